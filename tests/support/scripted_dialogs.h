#pragma once

// The dialog service of the tests: it answers from queues filled in advance and
// records what was shown and which addresses the desktop was asked to open, so that
// no test waits on a modal box or starts a browser. An unexpected question fails
// loudly: it is answered as a closed box would be, and counted.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

#include "dialogs.h"

namespace miramo::test {

class ScriptedDialogs : public ui::DialogService {
public:
    struct Shown {
        enum Kind { Message, Error, Open, Save } kind;
        QString caption;
        QString text;  // the message text, or the dialog title
        ui::Buttons buttons = ui::Buttons::Ok;
        ui::Icon icon = ui::Icon::None;
        ui::FileDialogRequest request;
        std::optional<ui::Answer> defaultAnswer;  // the safe default, when the box names one
    };

    ScriptedDialogs();            // installs itself
    ~ScriptedDialogs() override;  // puts the real service back
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the answer for the next message box.
    void setNextAnswer(ui::Answer answer) { answers_.push_back(answer); }
    // Queues the path for the next file dialog ("" means Cancel).
    void setNextFileName(const QString& path) { files_.push_back(path); }
    // Queues what happens in the next modal window, which must be a Window: answer runs
    // inside the window's event loop once it is shown, and the window is cancelled
    // afterwards if answer left it open. A window of another type is only cancelled.
    template <typename Window>
    void setNextModalAnswer(std::function<void(Window&)> answer) {
        modalAnswers_.push_back([answer = std::move(answer)](QDialog& dialog) {
            auto* window = dynamic_cast<Window*>(&dialog);
            if (window != nullptr) {
                answer(*window);
            }
            return window != nullptr;
        });
    }
    // Makes every later opening of an address fail with reason; empty: they succeed.
    void failOpeningWith(const QString& reason) { openFailure_ = reason; }

    // Returns everything shown so far, in order (message boxes and file dialogs).
    const std::deque<Shown>& shown() const { return shown_; }
    // Returns the texts of the message boxes and error reports shown so far.
    QStringList texts() const;
    // Returns whether a message box or error report shown so far contains part.
    bool wasShown(const QString& part) const;
    // Returns the addresses the desktop was asked to open so far, in order.
    const QList<QUrl>& opened() const { return opened_; }
    // Returns the number of questions and modal windows met without a queued answer.
    int unanswered() const { return unanswered_; }
    // Forgets what was shown and opened, what is still queued and the opening failure.
    void clear();
    // Returns the message box answers still queued.
    std::size_t pendingAnswers() const { return answers_.size(); }

    ui::Answer message(QWidget* parent, const QString& caption, const QString& text,
                       ui::Buttons buttons, ui::Icon icon,
                       std::optional<ui::Answer> defaultAnswer = std::nullopt) override;
    void error(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const ui::FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const ui::FileDialogRequest& request) override;
    // Runs dialog with the next queued answer; without one the dialog is not shown and
    // counts as cancelled.
    int runModal(QDialog& dialog) override;
    QString openAddress(const QUrl& url) override;

private:
    // Records a file dialog of kind and returns the next queued file name, or an
    // empty text (a cancelled dialog) when none is left.
    QString nextFileName(Shown::Kind kind, const ui::FileDialogRequest& request);

    std::deque<ui::Answer> answers_;
    std::deque<QString> files_;
    // Each returns whether the window was of the type it was queued for.
    std::deque<std::function<bool(QDialog&)>> modalAnswers_;
    std::deque<Shown> shown_;
    QList<QUrl> opened_;
    QString openFailure_;
    int unanswered_ = 0;
};

}  // namespace miramo::test

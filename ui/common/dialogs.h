#pragma once

// Every modal question, message and file dialog of the program goes through one
// service. The real one shows Qt's boxes; tests install a scripted one that
// answers in advance and records every text that was shown.

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace miramo::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Warning, Critical };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    QString title;
    QString folder;    // initial folder
    QString fileName;  // preset file name, may be empty
    QString filter;    // Windows-style filter "name|*.ext|name|*.ext"
    QString defaultSuffix;
    bool confirmOverwrite = true;  // ask before replacing an existing file
    bool confirmCreate = false;    // ask before creating a file that does not exist
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Returns the button the user chose in a modal message box; defaultAnswer names
    // the button that Enter presses when it is not the box's usual one (the safe
    // answer where the usual one would lose data).
    virtual Answer message(QWidget* parent, const QString& caption, const QString& text,
                           Buttons buttons, Icon icon,
                           std::optional<Answer> defaultAnswer = std::nullopt) = 0;
    // Shows the standard error report (a failure of the platform) and waits for OK.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Returns the chosen existing-or-new file to open, or an empty string on Cancel.
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // Returns the chosen file to save to, or an empty string on Cancel.
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;

    // Returns the service in use (the real one unless a test installed another).
    static DialogService& instance();
    // Installs service for the program (tests); nullptr puts the real one back.
    static void install(DialogService* service);
};

// Returns the Qt name filter list of a Windows-style "name|pattern|name|pattern" filter:
// each name as it is written, then its patterns in parentheses for Qt to match
// (a file dialog that hides the filters' details shows the names alone).
QStringList QtNameFilters(const QString& windowsFilter);

// Returns the extension that a name typed under the Qt name filter gets ("csv" for
// "... (*.csv)"), or an empty text when the filter has not exactly one extension.
QString SuffixOfFilter(const QString& qtNameFilter);

// Returns the question the file dialog asks before it creates path (a new file).
QString CreateQuestion(const QString& path);

// Returns the message box that the real service shows for these arguments, not yet shown.
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text, Buttons buttons, Icon icon,
                                           std::optional<Answer> defaultAnswer = std::nullopt);
// Returns the box of the standard error report, not yet shown.
std::unique_ptr<QMessageBox> NewErrorBox(QWidget* parent, const QString& text);
// Returns the file dialog that the real service shows for request (save or open), not yet shown.
std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, const FileDialogRequest& request,
                                           bool save);

// The real service: QMessageBox and QFileDialog.
class QtDialogService : public DialogService {
public:
    Answer message(QWidget* parent, const QString& caption, const QString& text, Buttons buttons,
                   Icon icon, std::optional<Answer> defaultAnswer = std::nullopt) override;
    void error(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
};

// A service for tests: answers from queues filled in advance and records what was shown.
// An unexpected question fails loudly (it answers Cancel/No and is recorded as such).
class ScriptedDialogs : public DialogService {
public:
    struct Shown {
        enum Kind { Message, Error, Open, Save } kind;
        QString caption;
        QString text;  // the message text, or the dialog title
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        FileDialogRequest request;
        std::optional<Answer> defaultAnswer;  // the safe default, when the box names one
    };

    ScriptedDialogs();            // installs itself
    ~ScriptedDialogs() override;  // puts the real service back

    // Queues the answer for the next message box.
    void setNextAnswer(Answer answer) { answers_.push_back(answer); }
    // Queues the path for the next file dialog ("" means Cancel).
    void setNextFileName(const QString& path) { files_.push_back(path); }

    // Returns everything shown so far, in order.
    const std::deque<Shown>& shown() const { return shown_; }
    // Returns the texts of the message boxes and error reports shown so far.
    QStringList texts() const;
    // Returns the number of questions asked without a queued answer.
    int unanswered() const { return unanswered_; }
    // Forgets what was shown and what is still queued.
    void clear();
    // Returns the answers still queued.
    std::size_t pendingAnswers() const { return answers_.size(); }

    Answer message(QWidget* parent, const QString& caption, const QString& text, Buttons buttons,
                   Icon icon, std::optional<Answer> defaultAnswer = std::nullopt) override;
    void error(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;

private:
    // Records a file dialog of kind and returns the next queued file name, or an
    // empty text (a cancelled dialog) when none is left.
    QString nextFileName(Shown::Kind kind, const FileDialogRequest& request);

    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::deque<Shown> shown_;
    int unanswered_ = 0;
};

}  // namespace miramo::ui

/*
 * Plays the user whenever code asks something through the dialog service. Once the constructor has
 * installed the object, a question takes the front entry of the queue for its kind: message
 * answers, file names or modal actions. Message boxes and file dialogs are recorded before their
 * queue is looked at, so unanswered ones show up in the record too.
 */
#include "scripted_dialogs.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "identity.h"

namespace miramo::test {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

ScriptedDialogs::ScriptedDialogs() {
    ui::DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    ui::DialogService::install(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown_) {
        if (s.kind == Shown::Message || s.kind == Shown::Error) {
            result << s.text;
        }
    }
    return result;
}

bool ScriptedDialogs::wasShown(const QString& part) const {
    const QStringList all = texts();
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const QString& text) { return text.contains(part); });
}

void ScriptedDialogs::clear() {
    answers_.clear();
    files_.clear();
    modalAnswers_.clear();
    shown_.clear();
    opened_.clear();
    openFailure_.clear();
    unanswered_ = 0;
}

Answer ScriptedDialogs::message(QWidget*, const QString& caption, const QString& text,
                                Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer) {
    shown_.push_back({Shown::Message, caption, text, buttons, icon, {}, defaultAnswer});
    // Returns before the queue is touched, so an answer queued earlier stays for the next real
    // question.
    if (buttons == Buttons::Ok) {
        return Answer::Ok;  // a plain message needs no scripted answer
    }
    if (answers_.empty()) {
        ++unanswered_;
        return ui::EscapeAnswer(buttons);
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::error(QWidget*, const QString& text) {
    shown_.push_back({Shown::Error, ui::ProductName(), text, Buttons::Ok, Icon::Critical, {}, {}});
}

QString ScriptedDialogs::openFileName(QWidget*, const ui::FileDialogRequest& request) {
    return nextFileName(Shown::Open, request);
}

QString ScriptedDialogs::saveFileName(QWidget*, const ui::FileDialogRequest& request) {
    return nextFileName(Shown::Save, request);
}

QString ScriptedDialogs::nextFileName(Shown::Kind kind, const ui::FileDialogRequest& request) {
    shown_.push_back({kind, {}, request.title, Buttons::Ok, Icon::None, request, {}});
    if (files_.empty()) {
        ++unanswered_;
        return {};
    }
    const QString path = files_.front();
    files_.pop_front();
    return path;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
    if (modalAnswers_.empty()) {
        ++unanswered_;
        return QDialog::Rejected;
    }
    // Taken off the queue before the dialog runs, so a modal window opened from inside this one
    // gets the next entry.
    std::function<bool(QDialog&)> answer = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    // exec() blocks until the dialog closes, so the action is posted first and fires from the
    // event loop that exec() runs. With the dialog as context, it is dropped if the dialog is
    // destroyed earlier.
    QTimer::singleShot(0, &dialog, [this, &dialog, answer = std::move(answer)] {
        // False means the window was of another type; the entry is used up, yet the window counts
        // as unanswered.
        if (!answer(dialog)) {
            ++unanswered_;
        }
        if (dialog.isVisible()) {
            dialog.reject();  // an answer that left the window open cancels it
        }
    });
    return dialog.exec();
}

QString ScriptedDialogs::openAddress(const QUrl& url) {
    opened_ << url;
    return openFailure_;
}

}  // namespace miramo::test

#pragma once

// Every modal question, message, file dialog and modal window of the program, and
// every address handed to the desktop, goes through one service. The real one shows
// Qt's boxes and asks the desktop; another one can be installed in its place.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QFileDialog;
class QMessageBox;
class QUrl;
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
    // Runs dialog modally; returns its result (QDialog::Accepted when it was confirmed).
    virtual int runModal(QDialog& dialog) = 0;
    // Asks the desktop to open url; returns an empty text, or the reason it could not.
    virtual QString openAddress(const QUrl& url) = 0;

    // Returns the service in use (the real one unless another was installed).
    static DialogService& instance();
    // Installs service in place of the real one; nullptr puts the real one back.
    static void install(DialogService* service);
};

// The short calls: the program's name as the caption, the usual icon.

// Returns the answer to a question box with buttons; defaultAnswer as in
// DialogService::message.
Answer Ask(QWidget* parent, const QString& text, Buttons buttons,
           std::optional<Answer> defaultAnswer = std::nullopt);
// Returns whether Yes was chosen in a Yes/No question box.
bool AskYes(QWidget* parent, const QString& text,
            std::optional<Answer> defaultAnswer = std::nullopt);
// Shows text in a box with an OK button and icon, and waits for OK.
void Inform(QWidget* parent, const QString& text, Icon icon = Icon::None);
// Shows the standard error report of text and waits for OK.
void ReportError(QWidget* parent, const QString& text);

// Returns the Qt name filter list of a Windows-style "name|pattern|name|pattern" filter:
// each name as it is written, then its patterns in parentheses for Qt to match
// (a file dialog that hides the filters' details shows the names alone).
QStringList QtNameFilters(const QString& windowsFilter);

// Returns the extension that a name typed under the Qt name filter gets ("csv" for
// "... (*.csv)"), or an empty text when the filter has not exactly one extension.
QString SuffixOfFilter(const QString& qtNameFilter);

// Returns the answer a box with buttons gives when it is closed without a choice.
Answer EscapeAnswer(Buttons buttons);

// Returns the question the file dialog asks before it creates path (a new file).
QString CreateQuestion(const QString& path);

// Returns the message box that the real service shows for these arguments, not yet shown.
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text, Buttons buttons, Icon icon,
                                           std::optional<Answer> defaultAnswer = std::nullopt);
// Returns the box of the standard error report, not yet shown.
std::unique_ptr<QMessageBox> NewErrorBox(QWidget* parent, const QString& text);
// Returns the file dialog that the real service shows for request (save or open), not yet
// shown. Where it is Qt's own dialog, its columns show their contents when it shows.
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
    int runModal(QDialog& dialog) override;
    QString openAddress(const QUrl& url) override;
};

}  // namespace miramo::ui

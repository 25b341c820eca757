/*
 * Runs the modal boxes and file dialogs, and holds the pointer that decides which service runs
 * them. The short calls such as Ask and ReportError go through DialogService::instance(), so an
 * installed replacement receives them too. The New... functions only build a Qt object;
 * QtDialogService executes it and turns the result back into an Answer or a path. An empty path
 * stands for a cancelled dialog, an empty text from openAddress for success.
 */
#include "dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cerrno>

#include "errorreason.h"
#include "identity.h"

namespace miramo::ui {

namespace {
// Null means the real service. The object is borrowed and never deleted here, so it must outlive
// its installation.
DialogService* installed = nullptr;

QMessageBox::StandardButtons toQt(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// NoButton, for a value outside the enum, leaves the default button of the box as it was.
QMessageBox::StandardButton toQt(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Makes the columns of Qt's own file dialog (the one shown where the desktop offers
// none) show their contents: size, type and date as wide as they need, the name
// the rest, and the dialog widened, within its screen, until the name keeps room.
void FitFileColumns(QFileDialog& dialog) {
    // The lookup relies on the object name that Qt gives the detail view inside its own dialog.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree == nullptr) {
        return;  // the desktop's own dialog
    }
    QHeaderView* header = tree->header();
    const QAbstractItemView* view = tree;  // the contents' widths are public here
    // A stretched last section would compete with the name column for the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Hidden columns get the resize mode too, but take no room.
        if (!header->isSectionHidden(c)) {
            others += std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        }
    }
    // Room for 28 average characters. With 7 pixels a character that is 196; if the others need
    // 300 and the viewport has 400, 96 are missing and a dialog 700 wide grows to 796, screen
    // permitting.
    const int nameRoom = tree->fontMetrics().averageCharWidth() * 28;
    const int missing = others + nameRoom - tree->viewport()->width();
    if (missing <= 0) {
        return;
    }
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen()) {
        width = std::min(width, screen->availableGeometry().width());
    }
    // False when the screen's limit is no wider than the dialog is now: it is widened or left
    // alone, never shrunk.
    if (width > dialog.width()) {
        dialog.resize(width, dialog.height());
    }
}

// Qt's file dialog with columns that show their contents (FitFileColumns) when it
// shows and whenever a folder's entries have come in.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* parent) : QFileDialog(parent) {}

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        FitFileColumns(*this);
        // The flag keeps a dialog that is shown again, as in the loop of saveFileName, from
        // connecting twice. Where no model is found it stays false, so the next show looks again.
        if (auto* model = findChild<QFileSystemModel*>(); model != nullptr && !watching_) {
            watching_ = true;
            connect(model, &QFileSystemModel::directoryLoaded, this,
                    [this] { FitFileColumns(*this); });
        }
    }

private:
    bool watching_ = false;
};

// Acceptance alone is not enough, as constFirst needs a non-empty list: an accepted dialog with
// nothing selected counts as cancelled.
QString selectedFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
}  // namespace

// The real service is built by the first call, even while another one is installed. A reference to
// it stays good until the program ends, one to an installed service only as long as that object
// lives.
DialogService& DialogService::instance() {
    static QtDialogService real;
    return installed ? *installed : real;
}

void DialogService::install(DialogService* service) {
    installed = service;
}

Answer Ask(QWidget* parent, const QString& text, Buttons buttons,
           std::optional<Answer> defaultAnswer) {
    return DialogService::instance().message(parent, ProductName(), text, buttons, Icon::Question,
                                             defaultAnswer);
}

// False covers both No and a box closed without a choice.
bool AskYes(QWidget* parent, const QString& text, std::optional<Answer> defaultAnswer) {
    return Ask(parent, text, Buttons::YesNo, defaultAnswer) == Answer::Yes;
}

void Inform(QWidget* parent, const QString& text, Icon icon) {
    DialogService::instance().message(parent, ProductName(), text, Buttons::Ok, icon);
}

void ReportError(QWidget* parent, const QString& text) {
    DialogService::instance().error(parent, text);
}

QStringList QtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs, so a trailing name without a pattern is dropped.
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file on the system this filter was written for.
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}

QString SuffixOfFilter(const QString& qtNameFilter) {
    // Anchored at the end and limited to one plain suffix: "Table (*.csv)" gives csv, while
    // "(*.txt *.log)", "(*)" and "(*.tar.gz)" do not match.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([A-Za-z0-9_]+)\\)$"));
    const QRegularExpressionMatch match = single.match(qtNameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Picks Cancel where the box has it, else No, and Ok only where there is nothing else.
Answer EscapeAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

QString CreateQuestion(const QString& path) {
    return QStringLiteral("%1 は存在しません。\n作成しますか？").arg(path);
}

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text, Buttons buttons, Icon icon,
                                           std::optional<Answer> defaultAnswer) {
    // Both the returned pointer and the Qt parent own the box, so it must be destroyed before its
    // parent.
    auto box = std::make_unique<QMessageBox>(toQt(icon), caption, text, toQt(buttons), parent);
    // The answer must be among the box's buttons: Cancel on a Yes/No box changes nothing.
    if (defaultAnswer) {
        box->setDefaultButton(toQt(*defaultAnswer));
    }
    return box;
}

std::unique_ptr<QMessageBox> NewErrorBox(QWidget* parent, const QString& text) {
    return NewMessageBox(parent, ProductName(), text, Buttons::Ok, Icon::Critical);
}

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, const FileDialogRequest& request,
                                           bool save) {
    std::unique_ptr<QFileDialog> dialog = std::make_unique<FileDialog>(parent);
    dialog->setWindowTitle(request.title);
    // The filters read as they are written, once: Qt would add the patterns again.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(QtNameFilters(request.filter));
    if (!request.folder.isEmpty()) {
        dialog->setDirectory(request.folder);
    }
    // Comes after the folder, so that a bare name refers to the directory just set.
    if (!request.fileName.isEmpty()) {
        dialog->selectFile(request.fileName);
    }
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    if (save) {
        // The option is the opposite of the request's flag: with confirmOverwrite true, Qt itself
        // asks before an existing file is chosen.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.defaultSuffix.isEmpty()) {
        // A name typed without an extension takes the one of the chosen type.
        QFileDialog* d = dialog.get();
        const QString fallback = request.defaultSuffix;
        QObject::connect(d, &QFileDialog::filterSelected, d, [d, fallback](const QString& f) {
            // With the fallback txt, picking "Table (*.csv)" sets csv, and picking "All (*)"
            // afterwards puts txt back.
            const QString suffix = SuffixOfFilter(f);
            d->setDefaultSuffix(suffix.isEmpty() ? fallback : suffix);
        });
    }
    return dialog;
}

Answer QtDialogService::message(QWidget* parent, const QString& caption, const QString& text,
                                Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer) {
    const std::unique_ptr<QMessageBox> box =
        NewMessageBox(parent, caption, text, buttons, icon, defaultAnswer);
    switch (box->exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        // A result that is none of the four buttons is answered as if the box had been closed.
        default:
            return EscapeAnswer(buttons);
    }
}

void QtDialogService::error(QWidget* parent, const QString& text) {
    NewErrorBox(parent, text)->exec();
}

QString QtDialogService::openFileName(QWidget* parent, const FileDialogRequest& request) {
    // The temporary dialog lives to the end of the statement, so it outlasts both its run and the
    // reading of the path.
    return selectedFile(*NewFileDialog(parent, request, false));
}

QString QtDialogService::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    // One dialog serves all rounds, so after a No the user returns to it rather than to a new one.
    const std::unique_ptr<QFileDialog> dialog = NewFileDialog(parent, request, true);
    for (;;) {
        const QString path = selectedFile(*dialog);
        // An existing file needs no question about creating it; a cancelled dialog ends the loop
        // too.
        if (path.isEmpty() || !request.confirmCreate || QFileInfo::exists(path)) {
            return path;
        }
        // Asks through this object's own message, not through instance().
        if (message(parent, request.title, CreateQuestion(path), Buttons::YesNo, Icon::Question) ==
            Answer::Yes) {
            return path;
        }
    }
}

int QtDialogService::runModal(QDialog& dialog) {
    return dialog.exec();
}

QString QtDialogService::openAddress(const QUrl& url) {
    // A local file must exist; then the desktop picks the program that opens it.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        return platform::SystemErrorReason(ENOENT);
    }
    // True means that the address was handed over, not that the program could show it.
    if (!QDesktopServices::openUrl(url)) {
        return QStringLiteral("開くためのアプリケーションを起動できません");
    }
    return {};
}

}  // namespace miramo::ui

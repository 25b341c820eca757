// The settings file (read at creation, written when the window closes) and the
// options dialog.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>

#include "dialogs.h"
#include "identity.h"
#include "partsforms.h"
#include "paths.h"
#include "placement.h"
#include "profile.h"
#include "radiogroup.h"
#include "settingsfile.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"

namespace miramo::ui {

namespace {

const QString kBlankLetter = QStringLiteral("＿");

// Reports why the settings could not be stored and asks whether to quit anyway;
// returns whether the program may close.
bool QuitWithoutSettings(QWidget* parent, const QString& reason) {
    ReportError(parent, reason);
    // Enter keeps the program running, with its settings still to be saved.
    return AskYes(parent,
                  QStringLiteral("設定を保存できませんでした。\n設定を保存せずに終了しますか？"),
                  Answer::No);
}

// Returns the parts windows the main window knows of (none in a window made alone).
QList<PartsWindow*> PartsWindows(TForm2* form2, TForm3* form3) {
    QList<PartsWindow*> windows;
    for (PartsWindow* window :
         {static_cast<PartsWindow*>(form2), static_cast<PartsWindow*>(form3)}) {
        if (window != nullptr) {
            windows << window;
        }
    }
    return windows;
}

}  // namespace

void TForm1::loadSettings() {
    // No file, an unreadable file, missing keys: the defaults apply, without a word. A
    // key that is there but cannot be read gets its default too, and is named once the
    // window shows (reportUnreadSettings).
    platform::ProfileFile profile;
    profile.load(platform::SettingsFilePath());
    UnreadSettings = profile.unreadKeys();

    WindowPlacement current = PlacementOf(this);
    current.normal = CentredFrame(this);
    ApplyPlacement(this, ReadPlacement(profile, current, &UnreadSettings));

    Options = ReadOptions(profile, Options, &UnreadSettings);
}

void TForm1::reportUnreadSettings() {
    if (UnreadSettings.isEmpty()) {
        return;
    }
    Inform(
        this,
        QStringLiteral("設定ファイル %1 の次の項目は読み取れなかったため、既定の値を使います。\n\n"
                       "%2\n\nほかの設定はそのまま読み込みました。"
                       "次に設定を書き込むとき、読み取れなかった行は書き直されます。")
            .arg(platform::SettingsFilePath(), UnreadSettings.join(QLatin1Char('\n'))),
        Icon::Warning);
    UnreadSettings.clear();
}

void TForm1::FormCloseQuery(bool& CanClose) {
    if (Options.CloseQuery && !AskYes(this, QStringLiteral("終了してもよいですか？"))) {
        CanClose = false;
        return;
    }
    // Edited parts lists are settled next, shown or hidden: Cancel, or a save that
    // does not happen, stops the exit before anything is closed or written.
    for (PartsWindow* parts : PartsWindows(Form2, Form3)) {
        if (!parts->settleForExit()) {
            CanClose = false;
            return;
        }
    }
    // The editor goes next: a save that fails or is refused there stops the exit
    // before anything is written.
    if (Form4 != nullptr && !Form4->closeForExit()) {
        CanClose = false;
        return;
    }

    QString error;
    CanClose = writeSettings(&error) || QuitWithoutSettings(this, error);
    if (CanClose) {
        // The program ends now: the parts windows close with it without asking again.
        for (PartsWindow* parts : PartsWindows(Form2, Form3)) {
            parts->closeWithoutAsking();
        }
    }
}

bool TForm1::writeSettings(QString* error) {
    // The file is read again so that what the program does not know survives, and
    // written back whole in one go: a failed write leaves the old file as it was.
    const QString path = platform::SettingsFilePath();
    platform::ProfileFile profile;
    if (!profile.load(path, error)) {
        return false;
    }
    ui::Options stored = Options;
    stored.RandomLength = UpDown1->value();
    PrepareExitProfile(profile, platform::ExecutablePath(), VersionText(), PlacementOf(this),
                       stored);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const platform::WriteResult written = profile.save(path);
    if (!written.ok) {
        *error = written.error;
    }
    return written.ok;
}

void TForm1::Setting1Click() {
    if (Form5 == nullptr) {
        return;
    }
    TForm5& f = *Form5;
    f.LabeledEdit1->setText(Options.BlankLetter);
    f.RadioGroup1->setItemIndex(Options.ImeOn ? 0 : 1);
    f.Edit1->setText(Options.FileName);
    f.RadioGroup2->setItemIndex(Options.Addtop ? 0 : 1);
    f.AutoFill1->setChecked(Options.AutoFill);
    f.CloseQueryF5->setChecked(Options.CloseQuery);
    f.SaveStatusF5->setChecked(Options.SaveStatus);
    f.FileName = Options.FileName;

    if (f.run(this) != QDialog::Accepted) {
        return;
    }

    const QString letter = f.LabeledEdit1->text();
    Options.BlankLetter = letter.isEmpty() ? kBlankLetter : letter;
    Options.ImeOn = f.RadioGroup1->itemIndex() == 0;

    // The palindrome file changes on any difference, letter case included; the
    // editor's unsaved text is settled first and the editor emptied after.
    const QString fileName = f.Edit1->text();
    if (fileName != Options.FileName) {
        if (Form4 != nullptr && Form4->isModified() &&
            AskYes(this, QStringLiteral("回文ファイルへの変更を保存しますか？")) &&
            !Form4->saveTo(Options.FileName)) {
            return;  // the old name, the text and the remaining options stay
        }
        Options.FileName = fileName;
        if (Form4 != nullptr) {
            Form4->clearText();
        }
    }

    Options.Addtop = f.RadioGroup2->itemIndex() == 0;
    Options.AutoFill = f.AutoFill1->isChecked();
    placeListBox1();
    Options.CloseQuery = f.CloseQueryF5->isChecked();
    Options.SaveStatus = f.SaveStatusF5->isChecked();
}

}  // namespace miramo::ui

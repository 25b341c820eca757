#include "write_paths.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTime>
#include <QtTest/QTest>
#include <type_traits>

#include "file_fixture.h"
#include "journal.h"
#include "keyboard.h"
#include "launcher.h"
#include "options.h"
#include "partsforms.h"
#include "paths.h"
#include "program.h"
#include "record.h"
#include "shellcommands.h"
#include "test_strings.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"

namespace miramo::test {

namespace {

const QString kSavedNote = QStringLiteral(" に保存しました。");

// A palindrome file of two records, as the program writes it.
const QByteArray kOldPalindromes =
    Cp932(QStringLiteral("2024/3/1,09:05,しんぶんし,\r\n2024/3/2,10:00,たけやぶやけた,\r\n"));

// Returns what the editor holds for the palindrome file; open says whether the window
// the write was to close is still open.
Observed EditorState(const ui::TForm4& editor, bool open) {
    Observed o;
    o.keptText = editor.text();
    o.modified = editor.isModified();
    o.open = open;
    return o;
}

// The palindrome-file editor of the program's windows, opened from the main menu.
class EditorPath : public WritePath {
public:
    enum class How {
        Save,    // 上書き保存 into the palindrome file
        SaveAs,  // 名前を付けて保存: a copy elsewhere; the palindrome file stays unsaved
        Close,   // closing the editor with changes, answering Yes to saving them
    };

    EditorPath(ScriptedDialogs& dialogs, How how)
        : WritePath(dialogs), how_(how), program_(std::make_unique<ui::Program>()) {}
    ~EditorPath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString& root) override {
        const QString files = QDir(root).filePath(QStringLiteral("files"));
        if (how_ != How::SaveAs) {
            options().FileName = files + QStringLiteral("/回文.csv");
            return options().FileName;
        }
        // The palindrome file lies in a healthy folder of its own.
        const QString own = QDir(root).filePath(QStringLiteral("own"));
        QDir().mkpath(own);
        options().FileName = own + QStringLiteral("/回文.csv");
        WriteFile(options().FileName, kOldPalindromes);
        copy_ = files + QStringLiteral("/写し.csv");
        return copy_;
    }

    QByteArray oldBytes() const override { return kOldPalindromes; }

    QString newTextPart() const override { return QStringLiteral("みなみ"); }

    void open() override {
        editor_ = &program_->form4();
        program_->form1().Logfile1->trigger();  // the editor reads the old file
        QApplication::processEvents();
        editor_->addRecord(
            ui::RecordLine(QDateTime(QDate(2024, 3, 3), QTime(11, 30)), QStringLiteral("みなみ")));
    }

    Observed state() const override { return EditorState(*editor_, editor_->isVisible()); }

protected:
    bool runWrite() override {
        switch (how_) {
            case How::Save:
                editor_->Save1->trigger();
                break;
            case How::SaveAs:
                dialogs_.setNextFileName(copy_);
                editor_->SaveAs1->trigger();
                break;
            case How::Close:
                dialogs_.setNextAnswer(ui::Answer::Yes);  // save the changes
                editor_->close();
                break;
        }
        return dialogs_.wasShown(kSavedNote);
    }

private:
    ui::Options& options() const { return program_->form1().Options; }

    How how_;
    std::unique_ptr<ui::Program> program_;
    QString copy_;
    ui::TForm4* editor_ = nullptr;
};

// The main window with the editor: a voicing variant is recorded from ListBox1 and
// the program is then closed, answering Yes to saving the palindrome file.
class RecordAndExitPath : public WritePath {
public:
    using WritePath::WritePath;
    ~RecordAndExitPath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString& root) override {
        target_ = QDir(root).filePath(QStringLiteral("files/回文.csv"));
        return target_;
    }

    QByteArray oldBytes() const override { return kOldPalindromes; }

    QString newTextPart() const override { return QStringLiteral("たけた"); }

    void open() override {
        program_ = std::make_unique<ui::Program>();
        form_ = &program_->form1();
        editor_ = &program_->form4();
        form_->Options.FileName = target_;
        program_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        Type(form_->Edit1, QStringLiteral("たけ"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QListView* list = form_->ListBox1;
        const QModelIndex index = list->selectionModel()->selectedIndexes().value(0);
        ASSERT_TRUE(index.isValid());
        ASSERT_EQ(index.data().toString(), QStringLiteral("たけた"));
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        dialogs_.setNextAnswer(ui::Answer::Ok);  // record it
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(editor_->isModified());
    }

    Observed state() const override {
        return EditorState(*editor_, form_->isVisible() && editor_->isVisible());
    }

protected:
    bool runWrite() override {
        dialogs_.setNextAnswer(ui::Answer::Yes);  // save the palindrome file
        const bool closed = form_->close();
        return closed && dialogs_.wasShown(kSavedNote);
    }

private:
    QString target_;
    std::unique_ptr<ui::Program> program_;
    ui::TForm1* form_ = nullptr;
    ui::TForm4* editor_ = nullptr;
};

// The options dialog given a new palindrome file while the editor holds changes:
// the program offers to save them into the old file first, and the user says Yes.
// A failed save keeps the old name along with the text.
class NewFileNamePath : public WritePath {
public:
    using WritePath::WritePath;
    ~NewFileNamePath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString& root) override {
        target_ = QDir(root).filePath(QStringLiteral("files/回文.csv"));
        newName_ = QDir(root).filePath(QStringLiteral("other/新しい回文.csv"));
        return target_;
    }

    QByteArray oldBytes() const override { return kOldPalindromes; }

    QString newTextPart() const override { return QStringLiteral("ひとひ"); }

    void open() override {
        program_ = std::make_unique<ui::Program>();
        form_ = &program_->form1();
        editor_ = &program_->form4();
        form_->Options.FileName = target_;
        program_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        form_->Logfile1->trigger();  // the editor reads the old file
        QApplication::processEvents();
        editor_->addRecord(
            ui::RecordLine(QDateTime(QDate(2024, 3, 4), QTime(8, 0)), QStringLiteral("ひとひ")));
    }

    Observed state() const override {
        Observed o;
        o.keptText =
            editor_->text() + QStringLiteral("\n[palindrome file] ") + form_->Options.FileName;
        o.modified = editor_->isModified();
        o.open = editor_->isVisible();
        return o;
    }

protected:
    bool runWrite() override {
        dialogs_.setNextAnswer(ui::Answer::Yes);  // save the changes first
        dialogs_.setNextModalAnswer<ui::TForm5>([name = newName_](ui::TForm5& f) {
            f.Edit1->setText(name);
            f.BitBtn1->click();
        });
        form_->Setting1->trigger();
        return dialogs_.wasShown(kSavedNote);
    }

private:
    QString target_;
    QString newName_;
    std::unique_ptr<ui::Program> program_;
    ui::TForm1* form_ = nullptr;
    ui::TForm4* editor_ = nullptr;
};

// A parts window of the program's windows whose list the user edited, saved
// through 名前を付けて保存.
template <typename Form>
class PartsPath : public WritePath {
public:
    using WritePath::WritePath;
    ~PartsPath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString& root) override {
        target_ = QDir(root).filePath(QStringLiteral("files/部品.txt"));
        return target_;
    }

    QByteArray oldBytes() const override {
        return Cp932(QStringLiteral("あいあ\r\nいあい\r\nかきか\r\n"));
    }

    QString newTextPart() const override { return QStringLiteral("やおや"); }

    void open() override {
        program_ = std::make_unique<ui::Program>();
        if constexpr (std::is_same_v<Form, ui::TForm2>) {
            form_ = &program_->form2();
        } else {
            form_ = &program_->form3();
        }
        form_->setList(QStringLiteral("とまと\nしるし\n"));
        form_->show();
        QPlainTextEdit* memo = form_->Memo1;
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(QStringLiteral("やおや\n"));
    }

    Observed state() const override {
        Observed o;
        o.keptText = form_->Memo1->toPlainText();
        o.modified = form_->isModified();
        o.open = form_->isVisible();
        return o;
    }

protected:
    bool runWrite() override {
        dialogs_.setNextFileName(target_);
        return form_->SaveAs1Click();
    }

private:
    QString target_;
    std::unique_ptr<ui::Program> program_;
    Form* form_ = nullptr;
};

// The settings file, written when the main window closes. The options changed in
// this run are what must not be lost: after a failed write the user is asked
// whether to quit without them, and answers No.
class SettingsPath : public WritePath {
public:
    using WritePath::WritePath;
    ~SettingsPath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString&) override { return platform::SettingsFilePath(); }

    QByteArray oldBytes() const override {
        return QByteArrayLiteral(
            "[Other]\r\nKeep=what the program does not know\r\n"
            "[OPTION]\r\nSaveStatus=1\r\n");
    }

    bool makesMissingFolder() const override { return true; }

    QString newTextPart() const override { return QStringLiteral("BlankLetter=") + kLetter; }

    void open() override {
        program_ = std::make_unique<ui::Program>();  // reads the old settings
        form_ = &program_->form1();
        program_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        form_->Options.BlankLetter = kLetter;
    }

    Observed state() const override {
        Observed o;
        o.keptText = form_->Options.BlankLetter;
        o.open = form_->isVisible();
        return o;
    }

protected:
    bool runWrite() override {
        dialogs_.setNextAnswer(ui::Answer::No);  // do not quit without the settings
        return form_->close();
    }

private:
    const QString kLetter = QStringLiteral("○");
    std::unique_ptr<ui::Program> program_;
    ui::TForm1* form_ = nullptr;
};

// The recovery journal: text typed into the editor, not saved, is written to the
// journal (as the journal's timer does a second after the typing).
class JournalPath : public WritePath {
public:
    using WritePath::WritePath;
    ~JournalPath() override {
        program_.reset();
        QApplication::processEvents();
    }

    QString target(const QString& root) override {
        // The palindrome file lies in a healthy folder of its own.
        const QString own = QDir(root).filePath(QStringLiteral("own"));
        QDir().mkpath(own);
        fileName_ = own + QStringLiteral("/回文.csv");
        WriteFile(fileName_, kOldPalindromes);
        journal_ = QDir(root).filePath(QStringLiteral("state/miramo.journal"));
        return journal_;
    }

    QByteArray oldBytes() const override { return QByteArrayLiteral("MIRAMO-JOURNAL\n1\n"); }

    bool makesMissingFolder() const override { return true; }

    bool writesOnlyIntoOwnFolder() const override { return true; }

    QString newTextPart() const override { return QStringLiteral("みなみ"); }

    QString writtenText(const QString& path) const override {
        const std::optional<platform::JournalContents> contents = platform::ReadJournal(path);
        return contents ? contents->text : QString();
    }

    void open() override {
        program_ = std::make_unique<ui::Program>();
        program_->form1().Options.FileName = fileName_;
        editor_ = &program_->form4();
        program_->form1().Logfile1->trigger();  // the editor reads the palindrome file
        QApplication::processEvents();
        // (A journal in use goes away whenever the text counts as unchanged, the
        // reading just now included: the old journal stays only when it starts after.)
        editor_->useJournal(journal_);
        editor_->Memo1->moveCursor(QTextCursor::End);
        editor_->Memo1->insertPlainText(QStringLiteral("みなみ"));  // typed, not yet written
    }

    Observed state() const override { return EditorState(*editor_, editor_->isVisible()); }

protected:
    bool runWrite() override { return editor_->flushJournal(); }

private:
    std::unique_ptr<ui::Program> program_;
    ui::TForm4* editor_ = nullptr;
    QString fileName_;
    QString journal_;
};

// A launcher in the application menu, for the running executable.
class LauncherPath : public WritePath {
public:
    using WritePath::WritePath;

    QString target(const QString&) override {
        const platform::LauncherFolderResult folder =
            platform::LauncherFolder(platform::LauncherPlace::Applications);
        return QDir(folder.path).filePath(platform::LauncherFileName());
    }

    QByteArray oldBytes() const override {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=ミラモ\nExec=/old/miramo\n")
            .toUtf8();
    }

    bool makesMissingFolder() const override { return true; }

    QString newTextPart() const override { return platform::ExecValue(platform::ExecutablePath()); }

    void open() override {}

    Observed state() const override { return {}; }

protected:
    bool runWrite() override {
        dialogs_.setNextAnswer(ui::Answer::Yes);  // 確認: write the launcher
        return ui::RegisterLauncher(&owner_, platform::LauncherPlace::Applications);
    }

private:
    QWidget owner_;
};

template <typename Path, typename... Args>
WritePathCase Case(const char* name, Args... args) {
    return {name, [=](ScriptedDialogs& dialogs) -> std::unique_ptr<WritePath> {
                return std::make_unique<Path>(dialogs, args...);
            }};
}

}  // namespace

Observed WritePath::write() {
    dialogs_.clear();
    const bool succeeded = runWrite();
    Observed o = state();
    o.succeeded = succeeded;
    for (const auto& shown : dialogs_.shown()) {
        if (shown.kind == ScriptedDialogs::Shown::Error) {
            o.errors << shown.text;
        } else if (shown.kind == ScriptedDialogs::Shown::Message) {
            o.messages << shown.text;
        }
    }
    o.unanswered = dialogs_.unanswered();
    return o;
}

QString WritePath::writtenText(const QString& path) const {
    const platform::ReadResult read = platform::ReadTextFile(path);
    return read.ok ? read.text : QStringLiteral("(not read: %1)").arg(read.error);
}

void PrintTo(const WritePathCase& path, std::ostream* out) {
    *out << path.name;
}

std::vector<WritePathCase> AllWritePaths() {
    return {
        Case<EditorPath>("EditorSave", EditorPath::How::Save),
        Case<EditorPath>("EditorSaveAs", EditorPath::How::SaveAs),
        Case<EditorPath>("EditorClose", EditorPath::How::Close),
        Case<RecordAndExitPath>("RecordAndExit"),
        Case<NewFileNamePath>("NewPalindromeFileName"),
        Case<PartsPath<ui::TForm2>>("TomatoPartsSaveAs"),
        Case<PartsPath<ui::TForm3>>("KesasakePartsSaveAs"),
        Case<SettingsPath>("SettingsAtExit"),
        Case<LauncherPath>("Launcher"),
        Case<JournalPath>("RecoveryJournal"),
    };
}

}  // namespace miramo::test

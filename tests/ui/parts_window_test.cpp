// The parts windows themselves: closing with unsaved edits, Save As, Copy, Select All,
// and the bytes of a saved list.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextCursor>

#include "file_fixture.h"
#include "identity.h"
#include "parts_fixture.h"
#include "paths.h"

namespace miramo::test {
namespace {

using engine::PartsKind;
using Shown = ScriptedDialogs::Shown;

const QString kSaveQuestion = QStringLiteral("名前を付けて保存しますか？");

// Returns the list of kind as a saved file holds it: code page 932, CR LF after every part.
QByteArray ExpectedBytes(PartsKind kind) {
    std::vector<engine::Text> parts;
    // The list comes straight from the engine, with a progress report and a yield that do nothing,
    // so the expected bytes owe nothing to the window or its save code.
    engine::MakeParts(
        kind, parts, [](std::size_t) {}, [] {});
    QStringEncoder encoder("windows-31j");
    QByteArray bytes;
    for (const engine::Text& part : parts) {
        bytes += encoder.encode(QStringView(part.data(), static_cast<qsizetype>(part.size())));
        bytes += "\r\n";
    }
    // EXPECT, because an ASSERT returns without a value and so does not compile in a function that
    // returns one. The encoder asked here is the one that converted every part.
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

class PartsWindowTest : public PartsFixture {
protected:
    // Fills the window of kind with a small list, as a build leaves it, and shows it.
    ui::PartsWindow& built(PartsKind kind) {
        // The two items stand in for the engine's output, so the memo holds two lines, each with
        // its break, and the tests can spell out the whole text.
        run(kind, ui::Answer::Ok, fakeBuilder({u"あいあ", u"かきか"}));
        // Forgets the dialogs of the build itself, so that shown()[0] in a test is the first
        // dialog the test caused.
        dialogs.clear();
        return windowOf(kind);
    }
    // Types text at the end of the memo, as the user does.
    static void edit(ui::PartsWindow& window, const QString& text) {
        // Text goes in at the cursor, so it has to move first. As the built list ends with a
        // break, the typed text starts a third line instead of lengthening the second.
        window.Memo1->moveCursor(QTextCursor::End);
        window.Memo1->insertPlainText(text);
    }

    // Made afresh for each test and removed with it, so files saved by one test cannot be found by
    // another. The cases inside one test do share it and need different names.
    QTemporaryDir folder;
};

TEST_F(PartsWindowTest, ClosingAfterABuildAsksNothing) {
    ui::PartsWindow& window = built(PartsKind::Tomato);
    window.Close1->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(window.isVisible());
    // Closing hides the window and keeps its list.
    EXPECT_EQ(window.lineCount(), 2);
}

TEST_F(PartsWindowTest, ClosingAfterAnEditAsksToSave) {
    struct Case {
        const char* name;
        ui::Answer answer;
        QString file;  // "" cancels the save dialog
        bool saveDialog;
        bool modifiedAfter;
    };
    const Case cases[] = {
        {"No", ui::Answer::No, {}, false, true},
        {"Yes then Cancel", ui::Answer::Yes, {}, true, true},
        {"Yes then a file", ui::Answer::Yes, QStringLiteral("list.txt"), true, false},
    };
    // All passes work on the same window, so each one has to undo its edit and its dialogs at the
    // end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::PartsWindow& window = built(PartsKind::Tomato);
        edit(window, QStringLiteral("さしさ\n"));
        const QString text = window.Memo1->toPlainText();
        dialogs.setNextAnswer(c.answer);
        // A file name is queued just when the save dialog should open. Queued for the "No" case as
        // well, it would be left over and break the unanswered() check below.
        if (c.saveDialog) {
            dialogs.setNextFileName(c.file.isEmpty() ? QString() : folder.filePath(c.file));
        }

        window.Close1->trigger();

        ASSERT_FALSE(dialogs.shown().empty());
        const Shown& question = dialogs.shown().front();
        EXPECT_EQ(question.text, kSaveQuestion);
        EXPECT_EQ(question.caption, ui::ProductName());
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(question.icon, ui::Icon::Question);
        // The size is tested first so that index 1 is not read when the question was the sole
        // dialog. For "No" the left side is then false, which is what that case expects.
        EXPECT_EQ(dialogs.shown().size() > 1 && dialogs.shown()[1].kind == Shown::Save,
                  c.saveDialog);
        EXPECT_EQ(dialogs.unanswered(), 0);
        // The window closes in all three cases, even when the save dialog is cancelled. The text
        // stays in the memo and the modified state alone tells whether it reached a file.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.Memo1->toPlainText(), text);
        EXPECT_EQ(window.isModified(), c.modifiedAfter);

        // Shown and closed again: the question comes back exactly when the edit is unsaved.
        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::No);
        window.show();
        window.close();
        EXPECT_EQ(dialogs.texts().contains(kSaveQuestion), c.modifiedAfter);
        dialogs.clear();
        // The next pass builds into this window again, so the edited text goes first.
        window.Memo1->clear();
    }
}

TEST_F(PartsWindowTest, SaveDialogDiffersBetweenTheWindows) {
    struct Case {
        PartsKind kind;
        bool confirmOverwrite;
        bool confirmCreate;
    };
    // The first window asks for both confirmations in its save dialog and the second for neither;
    // the rest of the request is the same for both.
    for (const Case& c :
         {Case{PartsKind::Tomato, true, true}, Case{PartsKind::Kesasake, false, false}}) {
        ui::PartsWindow& window = built(c.kind);
        // An empty name cancels the dialog. Nothing is written and no message follows, so the
        // request is the one entry to look at.
        dialogs.setNextFileName({});
        window.SaveAs1->trigger();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const ui::FileDialogRequest& request = dialogs.shown()[0].request;
        EXPECT_EQ(request.title, QStringLiteral("名前を付けて保存"));
        EXPECT_TRUE(request.fileName.isEmpty());
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("txt"));
        EXPECT_EQ(request.folder, platform::DefaultDialogFolder());
        EXPECT_EQ(request.filter,
                  QStringLiteral("テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv"));
        EXPECT_EQ(request.confirmOverwrite, c.confirmOverwrite);
        EXPECT_EQ(request.confirmCreate, c.confirmCreate);
    }
}

TEST_F(PartsWindowTest, SaveWritesCodePage932WithABreakAfterEveryLine) {
    ui::PartsWindow& window = built(PartsKind::Kesasake);
    // The user's last line has no break of its own; the file still ends with one.
    edit(window, QStringLiteral("わん　んわ"));
    const QString path = folder.filePath(QStringLiteral("edited.txt"));
    dialogs.setNextFileName(path);

    // Called directly, not through the menu action, because the return value tells whether the
    // list was saved.
    ASSERT_TRUE(window.SaveAs1Click());

    QStringEncoder encoder("windows-31j");
    const QByteArray expected =
        encoder.encode(QStringLiteral("あいあ\r\nかきか\r\nわん　んわ\r\n"));
    EXPECT_EQ(ReadBytes(path), expected);
    // The whole list of texts is compared, so this also shows that no question about the encoding
    // came up.
    EXPECT_EQ(dialogs.texts(), QStringList({path + QStringLiteral(" に保存しました。")}));
    EXPECT_FALSE(window.isModified());
}

TEST_F(PartsWindowTest, CharacterOutsideCodePage932OffersUtf8) {
    struct Case {
        ui::Answer answer;
        bool written;
    };
    for (const Case& c : {Case{ui::Answer::Yes, true}, Case{ui::Answer::No, false}}) {
        ui::PartsWindow& window = built(PartsKind::Tomato);
        // Code page 932 has no Hangul, so this one character keeps the list from being saved in
        // it.
        edit(window, QStringLiteral("한\n"));
        const QString path =
            folder.filePath(c.written ? QStringLiteral("yes.txt") : QStringLiteral("no.txt"));
        dialogs.setNextFileName(path);
        dialogs.setNextAnswer(c.answer);

        EXPECT_EQ(window.SaveAs1Click(), c.written);

        // Entry 0 is the save dialog and entry 1 the question about UTF-8. "Yes" adds a closing
        // message, hence at least two.
        ASSERT_GE(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[1].buttons, ui::Buttons::YesNo);
        EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("한")));
        EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("UTF-8")));
        EXPECT_EQ(QFile::exists(path), c.written);
        if (c.written) {
            // The UTF-8 file starts with the three-byte mark EF BB BF and keeps the CR LF breaks
            // of the code page 932 form.
            EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF") +
                                           QStringLiteral("あいあ\r\nかきか\r\n한\r\n").toUtf8());
            EXPECT_EQ(dialogs.shown().back().text, path + QStringLiteral(" に保存しました。"));
        } else {
            // After "No" nothing more is said, neither a success message nor an error, and no file
            // is left behind.
            EXPECT_EQ(dialogs.shown().size(), 2u);
        }
        EXPECT_EQ(window.isModified(), !c.written);
        window.Memo1->clear();
        dialogs.clear();
    }
}

TEST_F(PartsWindowTest, FailedWriteReportsTheReasonAndKeepsTheEdit) {
    ui::PartsWindow& window = built(PartsKind::Tomato);
    edit(window, QStringLiteral("さしさ\n"));
    // A folder stands where the file should go.
    const QString path = folder.filePath(QStringLiteral("taken"));
    // A folder cannot be opened for writing whatever rights the user has, so the save fails the
    // same way for an administrator too.
    ASSERT_TRUE(QDir().mkpath(path));
    dialogs.setNextFileName(path);

    EXPECT_FALSE(window.SaveAs1Click());

    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, Shown::Error);
    EXPECT_FALSE(dialogs.shown()[1].text.isEmpty());
    EXPECT_TRUE(window.isModified());
    // The failed save must leave what stood at the path as it was.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(PartsWindowTest, SelectAllThenCopyPutsTheWholeListOnTheClipboard) {
    ui::PartsWindow& window = built(PartsKind::Tomato);
    window.A1->trigger();
    // Qt gives the breaks in selected text as U+2029. The one at the end shows that the selection
    // runs past the last line's break, to the very end of the memo.
    EXPECT_EQ(window.Memo1->textCursor().selectedText(),
              QStringLiteral("あいあ\u2029かきか\u2029"));
    window.Copy1->trigger();
    // On the clipboard the same breaks have become ordinary line feeds.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("あいあ\nかきか\n"));
}

TEST_F(PartsWindowTest, WindowsHaveTheirCaptionsFontsAndSize) {
    struct Case {
        ui::PartsWindow* window;
        QString caption;
        int memoPixels;
    };
    for (const Case& c : {Case{&form2, QStringLiteral("トマト部品"), 12},
                          Case{&form3, QStringLiteral("今朝酒部品"), 13}}) {
        EXPECT_EQ(c.window->windowTitle(), c.caption);
        EXPECT_EQ(c.window->Memo1->font().pixelSize(), c.memoPixels);
        // This reads the family that was asked for, not the one the system found, so the test
        // passes without the font installed. With no family set, value(0) gives an empty string
        // and the check fails cleanly.
        EXPECT_EQ(c.window->Memo1->font().families().value(0), QStringLiteral("ＭＳ ゴシック"));
        EXPECT_FALSE(c.window->Memo1->isReadOnly());
        // The layout settles the memo's size when the window is shown, so the size is read after
        // this.
        c.window->show();
        EXPECT_EQ(c.window->Memo1->size(), QSize(182, 432));
        QStringList menus;
        // Flattens the menu bar into one list, each menu's title followed by its items. The
        // comparison therefore fixes the order too, and a separator would show up as an empty
        // text.
        for (QAction* action : c.window->menuBar()->actions()) {
            menus << action->text();
            for (QAction* item : action->menu()->actions()) {
                menus << item->text();
            }
        }
        EXPECT_EQ(
            menus,
            QStringList({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&S)"),
                         QStringLiteral("閉じる(&C)"), QStringLiteral("編集(&E)"),
                         QStringLiteral("コピー(&C)"), QStringLiteral("すべてを選択(&A)")}));
    }
}

// A complete build saved from each window, byte for byte.
TEST_F(PartsWindowTest, SavedBuildIsTheListInCodePage932) {
    for (PartsKind kind : {PartsKind::Tomato, PartsKind::Kesasake}) {
        // Without a builder argument the context keeps the main window's own, so this is a full
        // build.
        run(kind, ui::Answer::Ok);
        const QString path = folder.filePath(kind == PartsKind::Tomato ? QStringLiteral("t.txt")
                                                                       : QStringLiteral("k.txt"));
        dialogs.setNextFileName(path);
        ASSERT_TRUE(windowOf(kind).SaveAs1Click());
        // A file that is missing becomes an empty array, which fails the comparisons below.
        const QByteArray bytes = ReadBytes(path).value_or(QByteArray());
        EXPECT_EQ(bytes, ExpectedBytes(kind));
        // ExpectedBytes uses the same engine and would agree with a wrong list, so the first line
        // is also checked against fixed bytes.
        if (kind == PartsKind::Kesasake) {
            // ああ　ああ: the full-width space is 0x81 0x40.
            EXPECT_TRUE(
                bytes.startsWith(QByteArray("\x82\xA0\x82\xA0\x81\x40\x82\xA0\x82\xA0\r\n")));
        } else {
            // あああ is three times 0x82 0xA0, then CR LF: eight bytes.
            EXPECT_TRUE(bytes.startsWith(QByteArray("\x82\xA0\x82\xA0\x82\xA0\r\n")));
        }
    }
}

#ifdef MIRAMO_CLI_PATH
// The command line prints the same list as a window saves.
TEST_F(PartsWindowTest, SavedBuildIsWhatTheCommandLinePrints) {
    struct Case {
        PartsKind kind;
        const char* name;
    };
    for (const Case& c :
         {Case{PartsKind::Tomato, "tomato"}, Case{PartsKind::Kesasake, "kesasake"}}) {
        SCOPED_TRACE(c.name);
        run(c.kind, ui::Answer::Ok);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        dialogs.setNextFileName(path);
        ASSERT_TRUE(windowOf(c.kind).SaveAs1Click());

        QProcess cli;
        cli.start(
            QStringLiteral(MIRAMO_CLI_PATH),
            {QStringLiteral("parts"), QString::fromLatin1(c.name), QStringLiteral("--cp932")});
        // Also false when the program could not be started, so the error string is printed.
        // Waiting keeps reading the output, so a long list cannot block the child on a full pipe.
        ASSERT_TRUE(cli.waitForFinished(60000)) << cli.errorString().toStdString();
        // The exit code means something just after a normal exit, so this is checked along with
        // it.
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 0);
        const QByteArray printed = cli.readAllStandardOutput();
        // Without this, an empty file and an empty printout would count as equal.
        EXPECT_FALSE(printed.isEmpty());
        EXPECT_EQ(ReadBytes(path), printed);
    }
}
#endif

}  // namespace
}  // namespace miramo::test

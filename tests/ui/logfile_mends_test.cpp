// What the editor does so that no record is ever lost: no substituted character,
// no silent overwrite of a file that could not be read, and failed saves that
// keep the old file, the text, the modified flag and the window.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "logfile_fixture.h"
#include "textfile.h"

namespace miramo::test {
namespace {

// Drives the log editor through its real menu actions with scripted dialog answers, then compares
// four things: the bytes on disk, the dialogs shown, the modified flag and the window's
// visibility. Answers are queued before the action that raises the questions and are used up in
// that order, so a close that leads to a save needs the close answer first. The dialog record is
// cleared between the steps of a longer test, so that a count covers the latest step alone.
// Expected files are compared byte for byte, because the byte-order mark and the CRLF line ends
// are part of what must survive.
const QString kSaved = QStringLiteral(" に保存しました。");
const QByteArray kBom("\xEF\xBB\xBF");

TEST_F(EditorTest, ACharacterOutsideCodePage932IsNamedAndNeverSubstituted) {
    // Only the emoji lies outside code page 932; the half-width ｶﾞ is inside it, so the question
    // can be about nothing else.
    const QByteArray old = Cp932(QStringLiteral("old,\r\n"));
    WriteFile(options().FileName, old);
    Open();
    Type(QStringLiteral("ｶﾞ😀,"));

    // No: nothing written, still modified.
    dialogs.setNextAnswer(ui::Answer::No);
    editor->Save1->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // This reference points into the dialog record, so it is read only before the record is
    // cleared below.
    const auto& question = dialogs.shown().front();
    EXPECT_TRUE(question.text.contains(platform::CharDescription(QStringLiteral("😀"))))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("UTF-8")));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    // Comparing the whole old content shows that refusing leaves the file untouched, not truncated
    // or partly rewritten.
    EXPECT_EQ(ReadBytes(options().FileName), old);
    EXPECT_TRUE(editor->isModified());
    EXPECT_FALSE(dialogs.wasShown(kSaved));

    // Yes: UTF-8 with a byte-order mark, every character kept.
    dialogs.clear();
    dialogs.setNextAnswer(ui::Answer::Yes);
    editor->Save1->trigger();
    // The old line was read from code page 932 and is now written as UTF-8 along with the new
    // text, so the file never mixes two encodings.
    EXPECT_EQ(ReadBytes(options().FileName), kBom + QStringLiteral("old,\r\nｶﾞ😀,").toUtf8());
    EXPECT_TRUE(dialogs.wasShown(options().FileName + kSaved));
    EXPECT_FALSE(editor->isModified());

    // The file is UTF-8 now: later saves keep it so without asking.
    dialogs.clear();
    // The typed line feed reaches the file as CRLF, as the expected bytes below show.
    Type(QStringLiteral("\nあ"));
    editor->Save1->trigger();
    EXPECT_EQ(QuestionsShown(dialogs), 0);
    EXPECT_EQ(ReadBytes(options().FileName), kBom + QStringLiteral("old,\r\nｶﾞ😀,\r\nあ").toUtf8());
}

// The first answer goes to the close question and the second to the encoding question that its
// save raises. Refusing the second must cancel the close as well, or the typed text would vanish
// with the window. No file existed beforehand, so its absence afterwards proves that nothing was
// written.
TEST_F(EditorTest, RefusingUtf8InTheCloseQuestionKeepsTheWindowOpen) {
    Open();
    Type(QStringLiteral("😀"));
    dialogs.setNextAnswer(ui::Answer::Yes);  // save?
    dialogs.setNextAnswer(ui::Answer::No);   // in UTF-8?
    editor->Close1->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isModified());
    EXPECT_FALSE(QFile::exists(options().FileName));
    EXPECT_FALSE(option1().isEnabled());
}

// Hangul has no form in code page 932, so a save that fell back to that encoding would have to
// ask. No question, and a prefix equal to the one read, show that both the encoding and the
// presence of the mark are kept from the reading.
TEST_F(EditorTest, AUtf8FileIsSavedBackAsItCame) {
    struct Case {
        const char* name;
        QByteArray prefix;
    } const cases[] = {{"with BOM", kBom}, {"without BOM", QByteArray()}};
    for (const Case& c : cases) {
        WriteFile(options().FileName, c.prefix + QStringLiteral("한글,\r\n").toUtf8());
        // Drops the text left by the previous case, which would otherwise still be in the editor.
        editor->clearText();
        Open();
        EXPECT_EQ(editor->text(), QStringLiteral("한글,\n")) << c.name;
        Type(QStringLiteral("あ"));
        dialogs.clear();
        editor->Save1->trigger();
        EXPECT_EQ(QuestionsShown(dialogs), 0) << c.name;
        EXPECT_EQ(ReadBytes(options().FileName), c.prefix + QStringLiteral("한글,\r\nあ").toUtf8())
            << c.name;
        editor->hide();
    }
}

// In code page 932 the byte 0x82 starts a two-byte character. The first case ends before the
// second byte, and the next follows it with 0x20, which cannot be a second byte. UTF-8 fails too,
// since 0x82 may not begin a character there. The folder case fails before any decoding.
TEST_F(EditorTest, AFileThatCouldNotBeReadIsReplacedOnlyAfterAsking) {
    struct Case {
        const char* name;
        bool folder;
        QByteArray bytes;
    } const cases[] = {
        {"a lead byte cut off at the end", false, Cp932(QStringLiteral("あ,\r\n")) + "\x82"},
        {"bytes valid in neither encoding", false, QByteArray("ok,\r\n\x82\x20,\r\n")},
        {"a folder of that name", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // Set before Open, which reads this path; a name per case keeps the files of the cases
        // apart.
        options().FileName = Path(QString::fromUtf8(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(options().FileName));
        } else {
            WriteFile(options().FileName, c.bytes);
        }
        dialogs.clear();
        Open();
        // The error names the file; the editor opens empty.
        ASSERT_EQ(ErrorsShown(dialogs), 1);
        EXPECT_TRUE(dialogs.shown().front().text.contains(options().FileName));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->text().isEmpty());

        Type(QStringLiteral("new,"));
        // No (the default): the file stays as it was, the text goes to a file of its
        // own, and the text stays modified.
        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::No);
        editor->Save1->trigger();
        ASSERT_EQ(QuestionsShown(dialogs), 1);
        const auto& question = dialogs.shown().front();
        EXPECT_TRUE(question.text.contains(options().FileName));
        EXPECT_EQ(question.buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(question.defaultAnswer, ui::Answer::No);
        EXPECT_FALSE(dialogs.wasShown(kSaved));
        EXPECT_TRUE(editor->isModified());
        if (!c.folder) {
            EXPECT_EQ(ReadBytes(options().FileName), c.bytes);
        }
        const QStringList aside =
            QDir(editor->asideFolder()).entryList({QStringLiteral("*-未保存-*.txt")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        // The text set aside carries the mark although it is plain ASCII.
        EXPECT_EQ(ReadBytes(QDir(editor->asideFolder()).filePath(aside.front())),
                  QByteArray("\xEF\xBB\xBFnew,"));
        // Removed so that the next case can again expect exactly one such file.
        QFile::remove(QDir(editor->asideFolder()).filePath(aside.front()));

        // The close question's Yes asks again; Cancel there keeps the window open.
        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::Yes);
        dialogs.setNextAnswer(ui::Answer::Cancel);
        EXPECT_FALSE(editor->closeForExit());
        EXPECT_TRUE(editor->isVisible());

        // Yes moves the file aside whole and saves the text in its place (a folder is
        // not moved, and cannot be replaced: the write fails).
        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::Yes);
        editor->Save1->trigger();
        EXPECT_EQ(QuestionsShown(dialogs), 1);
        if (c.folder) {
            EXPECT_EQ(ErrorsShown(dialogs), 1);
            EXPECT_TRUE(editor->isModified());
            EXPECT_TRUE(QFileInfo(options().FileName).isDir());
        } else {
            // The replacement starts with no byte-order mark, unlike the copy set aside.
            EXPECT_EQ(ReadBytes(options().FileName), QByteArray("new,"));
            EXPECT_FALSE(editor->isModified());
            const QFileInfo file(options().FileName);
            const QStringList moved = file.dir().entryList(
                {file.completeBaseName() + QStringLiteral("-読み込めなかった-*")});
            ASSERT_EQ(moved.size(), 1);
            // The unreadable bytes must survive unchanged under the new name, since nothing could
            // be decoded from them.
            EXPECT_EQ(ReadBytes(file.dir().filePath(moved.front())), c.bytes);
            QFile::remove(file.dir().filePath(moved.front()));
            // Once replaced, later saves do not ask again.
            dialogs.clear();
            Type(QStringLiteral("x"));
            editor->Save1->trigger();
            EXPECT_EQ(QuestionsShown(dialogs), 0);
            EXPECT_EQ(ReadBytes(options().FileName), QByteArray("new,x"));
        }
        editor->hide();
    }
}

// Unlike Cancel, No lets the exit go on: the text is already in a file of its own, so closing
// loses nothing. The last check is that the user is told where that file is.
TEST_F(EditorTest, TheExitKeepsAFileThatCouldNotBeReadAndTheTextInAFileOfItsOwn) {
    const QByteArray bytes("ok,\r\n\x81\x20,\r\n");
    WriteFile(options().FileName, bytes);
    Open();
    Type(QStringLiteral("new,"));
    // 保存しますか？ Yes, then No (the default) at the question about the file that was
    // not read.
    dialogs.clear();
    dialogs.setNextAnswer(ui::Answer::Yes);
    dialogs.setNextAnswer(ui::Answer::No);
    EXPECT_TRUE(editor->closeForExit());
    EXPECT_EQ(ReadBytes(options().FileName), bytes);
    const QStringList aside =
        QDir(editor->asideFolder()).entryList({QStringLiteral("*-未保存-*.txt")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadBytes(QDir(editor->asideFolder()).filePath(aside.front())),
              QByteArray("\xEF\xBB\xBFnew,"));
    EXPECT_TRUE(dialogs.wasShown(QDir(editor->asideFolder()).filePath(aside.front())));
}

TEST_F(EditorTest, AFailedSaveKeepsTheOldFileTheTextAndTheFlag) {
    QByteArray old;
    for (int i = 0; i < 20; ++i) {
        old += "2024/1/1,10:00,old" + QByteArray::number(i) + ",\r\n";
    }
    WriteFile(options().FileName, old);
    Open();
    Type(QStringLiteral("new,"));
    {
        FileSizeLimit limit(old.size());  // the new text does not fit
        // Without a working limit the save would succeed and the checks below would mean nothing.
        ASSERT_TRUE(limit.active());
        editor->Save1->trigger();
    }
    EXPECT_EQ(ReadBytes(options().FileName), old);
    ASSERT_EQ(ErrorsShown(dialogs), 1);
    EXPECT_TRUE(dialogs.shown().front().text.contains(options().FileName));
    EXPECT_FALSE(dialogs.wasShown(kSaved));
    EXPECT_TRUE(editor->isModified());
    EXPECT_TRUE(editor->text().endsWith(QStringLiteral("new,")));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"palindromes.csv"});
}

// A plain file stands where the path needs a folder, so the save cannot succeed. The record is not
// cleared after Open, so the single error also shows that opening this path reports none.
TEST_F(EditorTest, AFailedSaveInTheCloseQuestionKeepsTheWindowOpen) {
    options().FileName = Path(QStringLiteral("not-a-folder/palindromes.csv"));
    WriteFile(Path(QStringLiteral("not-a-folder")), "x");
    Open();
    Type(QStringLiteral("new,"));
    dialogs.setNextAnswer(ui::Answer::Yes);
    editor->Close1->trigger();
    EXPECT_EQ(ErrorsShown(dialogs), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isModified());
    EXPECT_FALSE(option1().isEnabled());
}

// The exit may go on when there is nothing to save, when the save succeeded or when the user gave
// the text up. A failed save or Cancel must stop it, with the editor still visible and its menu
// item still disabled.
TEST_F(EditorTest, CloseForExitTellsWhetherTheExitMayGoOn) {
    struct Case {
        const char* name;
        bool modified;
        std::vector<ui::Answer> answers;
        bool blocked;  // the palindrome file cannot be written
        bool goesOn;
        bool written;
    } const cases[] = {
        {"unchanged", false, {}, false, true, false},
        {"Yes and saved", true, {ui::Answer::Yes}, false, true, true},
        {"Yes and the save failed", true, {ui::Answer::Yes}, true, false, false},
        {"No", true, {ui::Answer::No}, false, true, false},
        {"Cancel", true, {ui::Answer::Cancel}, false, false, false},
    };
    WriteFile(Path(QStringLiteral("file")), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options().FileName = c.blocked ? Path(QStringLiteral("file/palindromes.csv"))
                                       : Path(QStringLiteral("palindromes.csv"));
        // The case that saves leaves a file behind, which would spoil the later checks that
        // nothing was written.
        QFile::remove(options().FileName);
        editor->clearText();
        Open();
        if (c.modified) {
            Type(QStringLiteral("x"));
        }
        dialogs.clear();
        for (const ui::Answer answer : c.answers) {
            dialogs.setNextAnswer(answer);
        }
        EXPECT_EQ(editor->closeForExit(), c.goesOn);
        EXPECT_EQ(dialogs.unanswered(), 0);
        // A failed save reports an error, which is not counted as a question, so that case still
        // expects one.
        EXPECT_EQ(QuestionsShown(dialogs), c.modified ? 1 : 0);
        EXPECT_EQ(editor->isVisible(), !c.goesOn);
        EXPECT_EQ(option1().isEnabled(), c.goesOn);
        EXPECT_EQ(QFile::exists(options().FileName), c.written);
        editor->hide();
    }
}

// Covers an editor never opened and one closed with its changes refused. The one question counted
// at the end comes from close(); closeForExit adds none, or the user would be asked twice about
// the same text.
TEST_F(EditorTest, CloseForExitOfAHiddenEditorAsksNothing) {
    EXPECT_TRUE(editor->closeForExit());
    EXPECT_TRUE(dialogs.shown().empty());
    Open();
    dialogs.setNextAnswer(ui::Answer::No);
    Type(QStringLiteral("x"));
    editor->close();
    EXPECT_TRUE(editor->closeForExit());
    EXPECT_EQ(QuestionsShown(dialogs), 1);
}

}  // namespace
}  // namespace miramo::test

// The editor's unsaved text in the recovery journal, the text offered back at the next
// start, the orderly end without questions, and a palindrome file that another
// program changed before a save.

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "file_fixture.h"
#include "journal.h"
#include "logfile_fixture.h"
#include "paths.h"
#include "session.h"

namespace miramo::test {
namespace {

const QString kRecord = QStringLiteral("2026/3/1,09:05,たけた,");

// Returns the text the journal at path would give back (nothing without one).
std::optional<QString> Journaled(const QString& path) {
    const std::optional<platform::JournalContents> contents = platform::ReadJournal(path);
    return contents ? std::optional<QString>(contents->text) : std::nullopt;
}

class JournalTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        journal = Path(QStringLiteral("state/miramo.journal"));
        editor->useJournal(journal);
    }
    QString journal;
};

TEST_F(JournalTest, ARecordIsOnDiskAtOnceAndTypingWithinASecond) {
    WriteFile(options().FileName, Cp932(QStringLiteral("前からの行,\r\n")));
    Open();
    EXPECT_FALSE(QFileInfo::exists(journal));  // nothing unsaved yet
    editor->addRecord(kRecord);
    EXPECT_EQ(Journaled(journal), editor->text());
    EXPECT_EQ(editor->text(), QStringLiteral("前からの行,\n") + kRecord + u'\n');
    Type(QStringLiteral("メモ"));
    const QString typed = editor->text();
    EXPECT_NE(Journaled(journal), typed);
    QTest::qWait(ui::TForm4::kJournalDelayMs + 200);
    EXPECT_EQ(Journaled(journal), typed);
    // The file itself changes only on a save.
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("前からの行,\r\n")));
}

TEST_F(JournalTest, GoesAwayOnSaveAndOnNoAndComesBackWithTheNextChange) {
    Open();
    editor->addRecord(kRecord);
    ASSERT_TRUE(QFileInfo::exists(journal));
    editor->Save1->trigger();
    EXPECT_FALSE(QFileInfo::exists(journal));

    editor->addRecord(kRecord);
    ASSERT_TRUE(QFileInfo::exists(journal));
    dialogs.setNextAnswer(ui::Answer::No);
    editor->close();
    EXPECT_FALSE(QFileInfo::exists(journal));

    Open();
    editor->addRecord(kRecord);
    EXPECT_EQ(Journaled(journal), editor->text());
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsReportedOnce) {
    WriteFile(Path(QStringLiteral("blocked")), "a file where the folder should be");
    editor->useJournal(Path(QStringLiteral("blocked/miramo.journal")));
    Open();
    for (int i = 0; i < 3; ++i) {
        editor->addRecord(kRecord);
    }
    EXPECT_EQ(ErrorsShown(dialogs), 1);
    EXPECT_TRUE(dialogs.wasShown(QStringLiteral("復元用の記録を書き込めません")));
    EXPECT_EQ(editor->text().count(kRecord), 3);  // the program goes on
    EXPECT_TRUE(editor->isModified());
}

TEST_F(JournalTest, TheNextStartOffersTheTextBack) {
    WriteFile(options().FileName, Cp932(QStringLiteral("前からの行,\r\n")));
    Open();
    editor->addRecord(kRecord);
    const QString unsaved = editor->text();
    Rebuild();  // the program is gone without a save (a kill, a crash)

    struct Case {
        ui::Answer answer;
        bool restored;
    } const cases[] = {{ui::Answer::Yes, true}, {ui::Answer::No, false}};
    for (const Case& c : cases) {
        const QByteArray kept = *ReadBytes(journal);
        Rebuild();
        dialogs.clear();
        dialogs.setNextAnswer(c.answer);
        EXPECT_EQ(ui::OfferRecovery(*editor, nullptr, journal), c.restored);
        ASSERT_EQ(QuestionsShown(dialogs), 1);
        EXPECT_EQ(dialogs.shown().front().text, ui::RecoveryQuestion(options().FileName));
        if (c.restored) {
            // Back as unsaved text; the file is as it was until the user saves.
            EXPECT_EQ(editor->text(), unsaved);
            EXPECT_TRUE(editor->isModified());
            EXPECT_EQ(Journaled(journal), unsaved);
            Open();
            EXPECT_EQ(editor->text(), unsaved);
            EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("前からの行,\r\n")));
            Rebuild();
        } else {
            EXPECT_TRUE(editor->text().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(journal));
        }
        QDir().mkpath(QFileInfo(journal).absolutePath());
        WriteFile(journal, kept);
    }
}

TEST_F(RecordingTest, TheOrderlyEndAsksNothingAndKeepsTheRecord) {
    const QString journal = Path(QStringLiteral("state/miramo.journal"));
    editor->useJournal(journal);
    form->Options.CloseQuery = true;  // would ask at a normal exit
    Record(ui::Answer::Ok);
    const QString unsaved = editor->text();
    QFile::remove(platform::SettingsFilePath());
    dialogs.clear();
    ui::SessionEnd end(*form, *editor);
    end.endNow();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(Journaled(journal), unsaved);
    EXPECT_TRUE(
        ReadBytes(platform::SettingsFilePath()).value_or(QByteArray()).contains("[PROGRAM]"));
    EXPECT_FALSE(QFileInfo::exists(form->Options.FileName));
}

// The palindrome file changed by another program after the editor read it.
class OutsideChangeTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        WriteFile(options().FileName, Cp932(QStringLiteral("元の行,\r\n")));
        Open();
        editor->addRecord(kRecord);
        // Another program appends a line.
        WriteFile(options().FileName, Cp932(QStringLiteral("元の行,\r\n外からの行,\r\n")));
    }
};

TEST_F(OutsideChangeTest, YesOverwritesIt) {
    dialogs.setNextAnswer(ui::Answer::Yes);
    editor->Save1->trigger();
    EXPECT_TRUE(dialogs.wasShown(QStringLiteral("ほかのプログラムで変更されています")));
    EXPECT_EQ(ReadBytes(options().FileName),
              Cp932(QStringLiteral("元の行,\r\n") + kRecord + "\r\n"));
    EXPECT_FALSE(editor->isModified());
    // Saved by this editor: the next save asks nothing.
    editor->addRecord(kRecord);
    dialogs.clear();
    editor->Save1->trigger();
    EXPECT_EQ(QuestionsShown(dialogs), 0);
}

TEST_F(OutsideChangeTest, NoTakesTheFileAgainAndKeepsTheTextAside) {
    const QString unsaved = editor->text();
    dialogs.setNextAnswer(ui::Answer::No);
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("元の行,\r\n外からの行,\r\n")));
    EXPECT_EQ(editor->text(), QStringLiteral("元の行,\n外からの行,\n"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList aside = QDir(QFileInfo(journal).absolutePath())
                                  .entryList({QStringLiteral("palindromes-未保存-*.txt")});
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QFileInfo(journal).absolutePath() + u'/' + aside.first();
    EXPECT_TRUE(dialogs.wasShown(asidePath));
    EXPECT_EQ(ReadBytes(asidePath), "\xEF\xBB\xBF" + unsaved.toUtf8().replace("\n", "\r\n"));
}

TEST_F(OutsideChangeTest, CancelLeavesEverythingAndTheCloseQuestionAsksAgain) {
    const QString unsaved = editor->text();
    dialogs.setNextAnswer(ui::Answer::Cancel);
    editor->Save1->trigger();
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("元の行,\r\n外からの行,\r\n")));
    EXPECT_EQ(editor->text(), unsaved);
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(Journaled(journal), unsaved);
    // Yes in the close question goes through the same check; Cancel keeps it open.
    dialogs.clear();
    dialogs.setNextAnswer(ui::Answer::Yes);
    dialogs.setNextAnswer(ui::Answer::Cancel);
    EXPECT_FALSE(editor->closeForExit());
    EXPECT_EQ(QuestionsShown(dialogs), 2);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(OutsideChangeTest, AFileThatWentIsMadeAnewAndOneThatAppearedIsAskedAbout) {
    // Gone: nothing to lose there, the save makes it again from the editor's text.
    QFile::remove(options().FileName);
    editor->Save1->trigger();
    EXPECT_EQ(QuestionsShown(dialogs), 0);
    EXPECT_EQ(ReadBytes(options().FileName),
              Cp932(QStringLiteral("元の行,\r\n") + kRecord + "\r\n"));
    // Made by another program where there was none when the editor looked.
    editor->clearText();
    QFile::remove(options().FileName);
    Open();
    editor->addRecord(kRecord);
    WriteFile(options().FileName, Cp932(QStringLiteral("外からの行,\r\n")));
    dialogs.clear();
    dialogs.setNextAnswer(ui::Answer::Cancel);
    editor->Save1->trigger();
    EXPECT_TRUE(dialogs.wasShown(QStringLiteral("ほかのプログラムで変更されています")));
    EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("外からの行,\r\n")));
}

}  // namespace
}  // namespace miramo::test

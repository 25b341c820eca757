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
#include "textfile.h"
#include "tform4.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace miramo::test {
namespace {

const QString kRecord = QStringLiteral("2026/3/1,09:05,たけた,");

// Returns the text the journal at path would give back (nothing without one).
std::optional<QString> Journaled(const QString& path) {
    const std::optional<platform::JournalContents> contents = platform::ReadJournal(path);
    return contents ? std::optional<QString>(contents->text) : std::nullopt;
}

// Returns the one file of unsaved text kept beside the journal at journal (empty when
// there is not exactly one), after checking that only its owner may read it.
QString AsideFile(const QString& journal) {
    const QString folder = QFileInfo(journal).absolutePath();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*-未保存-*.txt")});
    if (names.size() != 1) {
        ADD_FAILURE() << "files set aside: " << names.join(u',').toStdString();
        return {};
    }
    const QString path = folder + u'/' + names.first();
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
    return path;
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
        EXPECT_EQ(ui::OfferRecovery(program->form1(), *editor, journal), c.restored);
        ASSERT_EQ(QuestionsShown(dialogs), 1);
        EXPECT_EQ(dialogs.shown().front().text, ui::RecoveryQuestion(options().FileName));
        if (c.restored) {
            // Back as unsaved text, shown at once; the file is as it was until the user
            // saves.
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), unsaved);
            EXPECT_TRUE(editor->isModified());
            EXPECT_EQ(Journaled(journal), unsaved);
            Open();
            EXPECT_EQ(editor->text(), unsaved);
            EXPECT_EQ(ReadBytes(options().FileName), Cp932(QStringLiteral("前からの行,\r\n")));
            Rebuild();
        } else {
            // Not destroyed: kept in a file of its own, which the message names.
            EXPECT_TRUE(editor->text().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(journal));
            const QString aside = AsideFile(journal);
            EXPECT_TRUE(dialogs.wasShown(ui::SetAsideNote(aside)));
            EXPECT_EQ(ReadBytes(aside), "\xEF\xBB\xBF" + unsaved.toUtf8().replace("\n", "\r\n"));
            QFile::remove(aside);
        }
        QDir().mkpath(QFileInfo(journal).absolutePath());
        WriteFile(journal, kept);
    }
}

// The text that comes back goes to the file it was recorded into, whatever file is set
// now. Where that is another file, or the file went away, the user is asked where it
// goes: Enter gives it back to its own file, and no answer writes over another file
// without the file dialog's own question.
TEST_F(JournalTest, RestoredTextGoesBackToTheFileItCameFrom) {
    const QString own = Path(QStringLiteral("B.csv"));
    const QString other = Path(QStringLiteral("miramo.csv"));
    const QString chosen = Path(QStringLiteral("C.csv"));
    const QByteArray ownBytes = Cp932(QStringLiteral("Bの行,\r\n"));
    const QByteArray otherBytes = Cp932(QStringLiteral("Aの行,\r\nAの二行目,\r\n"));
    enum class Goes { Own, Chosen, Aside };
    struct Case {
        const char* name;
        bool otherSetNow;  // the settings went back to another file meanwhile
        bool ownGone;      // the file was removed meanwhile
        std::vector<ui::Answer> answers;
        Goes goes;
    } const cases[] = {
        {"its own file is still set", false, false, {ui::Answer::Yes}, Goes::Own},
        {"another file is set: the default answers",
         true,
         false,
         {ui::Answer::Yes, ui::Answer::Yes},
         Goes::Own},
        {"another file is set: a place chosen",
         true,
         false,
         {ui::Answer::Yes, ui::Answer::No},
         Goes::Chosen},
        {"another file is set: not restored",
         true,
         false,
         {ui::Answer::Yes, ui::Answer::Cancel},
         Goes::Aside},
        {"its own file went away", false, true, {ui::Answer::Yes, ui::Answer::Yes}, Goes::Own},
        {"No to restoring", true, false, {ui::Answer::No}, Goes::Aside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(own, ownBytes);
        WriteFile(other, otherBytes);
        QFile::remove(chosen);
        options().FileName = own;
        editor->useJournal(journal);
        Open();
        editor->addRecord(kRecord);
        const QString unsaved = editor->text();
        Rebuild();  // killed before a save

        options().FileName = c.otherSetNow ? other : own;
        if (c.ownGone) {
            QFile::remove(own);
        }
        dialogs.clear();
        for (const ui::Answer answer : c.answers) {
            dialogs.setNextAnswer(answer);
        }
        dialogs.setNextFileName(chosen);
        const bool restored = ui::OfferRecovery(program->form1(), *editor, journal);
        EXPECT_EQ(restored, c.goes != Goes::Aside);
        EXPECT_EQ(QuestionsShown(dialogs), static_cast<int>(c.answers.size()));
        EXPECT_EQ(dialogs.unanswered(), 0);
        // Every question's default keeps the text with its own file.
        for (const auto& shown : dialogs.shown()) {
            if (shown.kind == ScriptedDialogs::Shown::Message && shown.buttons != ui::Buttons::Ok) {
                EXPECT_EQ(shown.defaultAnswer.value_or(ui::Answer::Yes), ui::Answer::Yes)
                    << shown.text.toStdString();
            }
        }
        if (c.goes == Goes::Aside) {
            EXPECT_FALSE(editor->isVisible());
            EXPECT_TRUE(editor->text().isEmpty());
            EXPECT_EQ(options().FileName, c.otherSetNow ? other : own);
            const QString aside = AsideFile(journal);
            EXPECT_TRUE(dialogs.wasShown(ui::SetAsideNote(aside)));
            EXPECT_EQ(ReadBytes(aside), "\xEF\xBB\xBF" + unsaved.toUtf8().replace("\n", "\r\n"));
            QFile::remove(aside);
        } else {
            const QString target = c.goes == Goes::Own ? own : chosen;
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), unsaved);
            EXPECT_EQ(options().FileName, target);
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("回文ファイル - ") + target);
            // Saved with the default answers: the text goes to its file and nowhere else.
            dialogs.clear();
            editor->Save1->trigger();
            EXPECT_EQ(QuestionsShown(dialogs), 0) << dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(ReadBytes(target), Cp932(QString(unsaved).replace(u'\n', "\r\n")));
            EXPECT_FALSE(QFileInfo::exists(journal));
        }
        EXPECT_EQ(ReadBytes(other), otherBytes);
        if (c.goes != Goes::Own && !c.ownGone) {
            EXPECT_EQ(ReadBytes(own), ownBytes);
        }
        Rebuild();
        QFile::remove(journal);
    }
}

// Restored into another file that exists, the text joins that file's own lines: the
// recovered lines it does not hold go where records go, and nothing is replaced.
TEST_F(JournalTest, RestoringIntoAFileThatExistsKeepsItsLines) {
    const QString own = Path(QStringLiteral("B.csv"));
    const QString chosen = Path(QStringLiteral("C.csv"));
    const QString chosenText = QStringLiteral("Cの行,\n共通の行,\n");
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "records at the top" : "records at the end");
        WriteFile(own, Cp932(QStringLiteral("Bの行,\r\n共通の行,\r\n")));
        WriteFile(chosen, Cp932(QString(chosenText).replace(u'\n', "\r\n")));
        options().FileName = own;
        options().Addtop = top;
        editor->useJournal(journal);
        Open();
        editor->addRecord(kRecord);
        Rebuild();  // killed before a save

        options().FileName = Path(QStringLiteral("miramo.csv"));
        options().Addtop = top;
        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::Yes);  // 復元しますか？
        dialogs.setNextAnswer(ui::Answer::No);   // into a file of my choice
        dialogs.setNextFileName(chosen);
        ASSERT_TRUE(ui::OfferRecovery(program->form1(), *editor, journal));
        for (const auto& shown : dialogs.shown()) {
            if (shown.kind == ScriptedDialogs::Shown::Save) {
                EXPECT_FALSE(shown.request.confirmOverwrite);  // nothing is replaced
            }
        }
        const QString added = top ? kRecord + QStringLiteral("\nBの行,\n")
                                  : QStringLiteral("Bの行,\n") + kRecord + u'\n';
        const QString expected = top ? added + chosenText : chosenText + added;
        EXPECT_EQ(editor->text(), expected);
        EXPECT_EQ(options().FileName, chosen);
        dialogs.clear();
        editor->Save1->trigger();
        EXPECT_EQ(QuestionsShown(dialogs), 0) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(ReadBytes(chosen), Cp932(QString(expected).replace(u'\n', "\r\n")));
        Rebuild();
        QFile::remove(journal);
    }
}

// A record made while a large file was still being read comes back into that file's
// text as it stands, where records go.
TEST_F(JournalTest, ARecordMadeAheadOfItsFileComesBackIntoIt) {
    const QString line = QStringLiteral("前からの行,\n");
    const QString fileText = line.repeated(int(ui::TForm4::kRecordAheadBytes / line.size()) + 1);
    WriteFile(options().FileName, Cp932(QString(fileText).replace(u'\n', "\r\n")));
    {
        // What a kill leaves while the file is read: the journal names it, with the record.
        platform::Journal ahead(journal);
        platform::JournalBase base;
        base.fileName = options().FileName;
        base.stamp = platform::FileStamp(options().FileName);
        QString error;
        ASSERT_TRUE(ahead.startAhead(base, {kRecord, false}, &error)) << qPrintable(error);
    }
    dialogs.clear();
    dialogs.setNextAnswer(ui::Answer::Yes);  // 復元しますか？
    ASSERT_TRUE(ui::OfferRecovery(program->form1(), *editor, journal));
    EXPECT_EQ(QuestionsShown(dialogs), 1);
    EXPECT_EQ(editor->text(), fileText + kRecord + u'\n');
    dialogs.clear();
    editor->Save1->trigger();
    EXPECT_EQ(QuestionsShown(dialogs), 0) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(ReadBytes(options().FileName),
              Cp932(QString(fileText + kRecord + u'\n').replace(u'\n', "\r\n")));
}

// A record into a large file is made through the journal at once; the journal holds
// the whole text once the file is read.
TEST_F(JournalTest, ARecordIntoALargeFileEndsWithTheWholeTextJournaled) {
    const QString line = QStringLiteral("前からの行,\n");
    const QString fileText = line.repeated(int(ui::TForm4::kRecordAheadBytes / line.size()) + 1);
    WriteFile(options().FileName, Cp932(QString(fileText).replace(u'\n', "\r\n")));
    editor->recordLine(kRecord);
    EXPECT_EQ(editor->text(), fileText + kRecord + u'\n');
    EXPECT_EQ(Journaled(journal), editor->text());
}

// Text set aside never goes into a state folder that others may write: it goes beside
// the palindrome file instead.
TEST_F(JournalTest, TextIsNeverSetAsideWhereOthersMayWrite) {
    const QString state = QFileInfo(journal).absolutePath();
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_TRUE(Chmod(state, 0777));
    const QString kept = editor->keepAside(QStringLiteral("みなみ"), QStringLiteral("回文"));
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(options().FileName).absolutePath());
    EXPECT_EQ(ReadBytes(kept), QByteArray("\xEF\xBB\xBF") + QStringLiteral("みなみ").toUtf8());
    EXPECT_TRUE(QDir(state).entryList(QDir::Files).isEmpty());
    Chmod(state, 0700);
}

// A palindrome file that could not be read is still not replaced by default after a
// kill and a restart: the journal remembers it.
TEST_F(JournalTest, AFileThatCouldNotBeReadIsKeptAfterARestart) {
    const QByteArray bytes("ok,\r\n\x81\x20,\r\n");
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::No ? "kept (the default)" : "moved aside");
        WriteFile(options().FileName, bytes);
        editor->useJournal(journal);
        Open();
        ASSERT_EQ(ErrorsShown(dialogs), 1);
        editor->addRecord(kRecord);
        Rebuild();  // killed before a save

        dialogs.clear();
        dialogs.setNextAnswer(ui::Answer::Yes);  // 復元しますか？
        ASSERT_TRUE(ui::OfferRecovery(program->form1(), *editor, journal));
        dialogs.clear();
        dialogs.setNextAnswer(answer);
        editor->Save1->trigger();
        ASSERT_EQ(QuestionsShown(dialogs), 1);
        EXPECT_EQ(dialogs.shown().front().defaultAnswer, ui::Answer::No);
        const QFileInfo file(options().FileName);
        if (answer == ui::Answer::No) {
            EXPECT_EQ(ReadBytes(options().FileName), bytes);
            EXPECT_TRUE(editor->isModified());
            const QString aside = AsideFile(journal);
            EXPECT_EQ(ReadBytes(aside),
                      "\xEF\xBB\xBF" + (kRecord + QStringLiteral("\r\n")).toUtf8());
            QFile::remove(aside);
        } else {
            EXPECT_EQ(ReadBytes(options().FileName), Cp932(kRecord + QStringLiteral("\r\n")));
            const QStringList moved = file.dir().entryList(
                {file.completeBaseName() + QStringLiteral("-読み込めなかった-*")});
            ASSERT_EQ(moved.size(), 1);
            EXPECT_EQ(ReadBytes(file.dir().filePath(moved.front())), bytes);
            QFile::remove(file.dir().filePath(moved.front()));
        }
        Rebuild();
        QFile::remove(journal);
    }
}

// When the journal cannot be written, the text goes beside the palindrome file, is kept
// up to date there (a signal's end included, without a question), and the one message
// says where.
TEST_F(JournalTest, TextTheJournalCannotTakeGoesBesideThePalindromeFile) {
    const QString blocked = Path(QStringLiteral("blocked"));
    WriteFile(blocked, "a file where the journal's folder should be");
    editor->useJournal(blocked + QStringLiteral("/miramo.journal"));
    Open();
    dialogs.clear();
    editor->addRecord(kRecord);
    const QFileInfo file(options().FileName);
    const QStringList kept =
        file.dir().entryList({file.completeBaseName() + QStringLiteral("-未保存-*.txt")});
    ASSERT_EQ(kept.size(), 1);
    const QString aside = file.dir().filePath(kept.front());
    EXPECT_EQ(editor->unjournaledTextPath(), aside);
    EXPECT_EQ(ErrorsShown(dialogs), 1);
    EXPECT_TRUE(dialogs.wasShown(aside));
    EXPECT_EQ(ReadBytes(aside), "\xEF\xBB\xBF" + (kRecord + QStringLiteral("\r\n")).toUtf8());

    dialogs.clear();
    editor->Memo1->moveCursor(QTextCursor::End);
    editor->Memo1->insertPlainText(QStringLiteral("みなみ"));
    EXPECT_FALSE(editor->flushJournal(true));
    EXPECT_EQ(ReadBytes(aside), "\xEF\xBB\xBF" + (kRecord + QStringLiteral("\r\nみなみ")).toUtf8());
    EXPECT_TRUE(dialogs.shown().empty());
}

// The writing of a record goes into its last field after the record itself is on disk;
// a line the user changed meanwhile is left as it is.
TEST_F(JournalTest, TheWritingCompletesTheRecordItBelongsTo) {
    Open();
    editor->addRecord(kRecord);
    EXPECT_EQ(Journaled(journal), kRecord + u'\n');
    editor->completeRecord(QStringLiteral("竹田"));
    EXPECT_EQ(editor->text(), kRecord + QStringLiteral("竹田\n"));
    EXPECT_EQ(Journaled(journal), editor->text());

    editor->addRecord(kRecord);
    editor->Memo1->moveCursor(QTextCursor::End);
    editor->Memo1->textCursor().deletePreviousChar();
    QTextCursor cursor = editor->Memo1->textCursor();
    cursor.deletePreviousChar();  // the line's last comma: the user's line now
    const QString changed = editor->text();
    editor->completeRecord(QStringLiteral("竹田"));
    EXPECT_EQ(editor->text(), changed);
}

// A program that found the journal in use kept its changes in a journal of its own
// beside it (the journal's name, a hyphen and its process number). Killed before a
// save, its text is not left there unseen: the next program set on the journal puts it
// into a file of its own (where unsaved text is set aside), says where, and removes
// that journal; a
// journal beside it that its program still holds is left alone.
TEST_F(JournalTest, TheJournalOfAProgramThatRanBesideIsSetAsideAtTheNextStart) {
    const QString beside = journal + QStringLiteral("-4242");
    editor->useJournal(beside);
    Open();
    editor->addRecord(kRecord);
    ASSERT_EQ(Journaled(beside), editor->text());
    Rebuild();  // the program is gone without a save
    const QString held = journal + QStringLiteral("-4343");
    WriteFile(held, *ReadBytes(beside));
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // as a running program holds its journal

    dialogs.clear();
    EXPECT_FALSE(ui::OfferRecovery(program->form1(), *editor, journal));
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_TRUE(QFileInfo::exists(held));
    const QString aside = AsideFile(journal);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(ReadBytes(aside)->contains(kRecord.toUtf8()));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.wasShown(aside));
    EXPECT_TRUE(dialogs.wasShown(beside));
    ::close(holder);

    // Once set aside, the next start says nothing of it.
    QFile::remove(held);
    Rebuild();
    dialogs.clear();
    EXPECT_FALSE(ui::OfferRecovery(program->form1(), *editor, journal));
    EXPECT_TRUE(dialogs.shown().empty());
}

// A journal that cannot be read is moved aside once, with a message that says where it
// went and what it held; the next start finds nothing and says nothing.
TEST_F(JournalTest, ADamagedJournalIsMovedAsideOnce) {
    Open();
    editor->addRecord(kRecord);
    QByteArray damaged = *ReadBytes(journal);
    damaged[damaged.size() - 3] = static_cast<char>(damaged[damaged.size() - 3] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool namesFile;  // the message can still name the palindrome file
    } const cases[] = {
        {"not a journal at all", "これは記録ではありません", false},
        {"its first record damaged", damaged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        QDir().mkpath(QFileInfo(journal).absolutePath());
        WriteFile(journal, c.bytes);
        dialogs.clear();
        EXPECT_FALSE(ui::OfferRecovery(program->form1(), *editor, journal));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const QString message = dialogs.shown().front().text;
        EXPECT_FALSE(QFileInfo::exists(journal));
        const QStringList moved = QDir(QFileInfo(journal).absolutePath())
                                      .entryList({QFileInfo(journal).fileName() + ".damaged-*"});
        ASSERT_EQ(moved.size(), 1);
        const QString movedPath = QFileInfo(journal).absolutePath() + u'/' + moved.first();
        EXPECT_EQ(ReadBytes(movedPath), c.bytes);
        EXPECT_TRUE(message.contains(movedPath)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("%1 バイト").arg(c.bytes.size())))
            << message.toStdString();
        EXPECT_EQ(message.contains(options().FileName), c.namesFile) << message.toStdString();

        Rebuild();
        dialogs.clear();
        EXPECT_FALSE(ui::OfferRecovery(program->form1(), *editor, journal));
        EXPECT_TRUE(dialogs.shown().empty());
        QFile::remove(movedPath);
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
    const QString asidePath = AsideFile(journal);
    EXPECT_TRUE(QFileInfo(asidePath).fileName().startsWith(QStringLiteral("palindromes-未保存-")));
    EXPECT_TRUE(dialogs.wasShown(asidePath));
    EXPECT_EQ(ReadBytes(asidePath), "\xEF\xBB\xBF" + unsaved.toUtf8().replace("\n", "\r\n"));
}

TEST_F(OutsideChangeTest, CancelLeavesEverythingAndTheCloseQuestionAsksAgain) {
    const QString unsaved = editor->text();
    dialogs.setNextAnswer(ui::Answer::Cancel);
    editor->Save1->trigger();
    // Cancel is what Enter gives: it loses nothing.
    ASSERT_EQ(QuestionsShown(dialogs), 1);
    EXPECT_EQ(dialogs.shown().front().defaultAnswer, ui::Answer::Cancel);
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

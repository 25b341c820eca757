// The recovery journal on disk: what it gives back after a crash at any byte, after
// damage, after being written anew, and where it lives.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "file_fixture.h"
#include "journal.h"
#include "temp_home.h"

namespace miramo::platform {
namespace {

using test::FileFolder;

// The fields other than the text are fixed samples, so a test that varies the text can compare
// them with the same literals after reading the file back.
JournalBase Base(const QString& text) {
    JournalBase base;
    base.fileName = QStringLiteral("/home/u/回文.csv");
    base.encoding = 2;
    base.stamp = "12 34 abcd";
    base.text = text;
    return base;
}

// Reads the file after each record while the journal object is still alive, so a record has to be
// readable on disk by the time record() returns true. record() takes the whole new text, not a
// difference, and the whole text is what must come back.
TEST(Journal, GivesBackTheTextAfterEveryRecordedChange) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("state/miramo.journal"));
    Journal journal(path);
    QString error;
    ASSERT_TRUE(journal.start(Base(QStringLiteral("あ,\n")), &error)) << qPrintable(error);
    // Appends, an insertion at the top, a deletion, a replacement in the middle, a lone
    // surrogate (any text round-trips), and back to the start.
    const QString steps[] = {
        QStringLiteral("あ,\nい,\n"),
        QStringLiteral("う,\nあ,\nい,\n"),
        QStringLiteral("う,\nい,\n"),
        QStringLiteral("う,\nかきく,\n"),
        QStringLiteral("う,\nか") + QChar(0xD800) + QStringLiteral("く,\n"),
        QStringLiteral("あ,\n"),
        QString(),
    };
    // The base counts as no change, so the first step reads back 1 and the seventh 7.
    int changes = 0;
    for (const QString& step : steps) {
        ASSERT_TRUE(journal.record(step, &error)) << qPrintable(error);
        ++changes;
        const std::optional<JournalContents> read = ReadJournal(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, step);
        EXPECT_EQ(read->changes, changes);
        EXPECT_EQ(read->base.fileName, QStringLiteral("/home/u/回文.csv"));
        EXPECT_EQ(read->base.encoding, 2);
        EXPECT_EQ(read->base.stamp, QByteArray("12 34 abcd"));
    }
    // The same text again writes nothing.
    const qint64 before = QFileInfo(path).size();
    // The last step left the text empty, so an empty string is a repeat here: it has to succeed
    // without growing the file.
    ASSERT_TRUE(journal.record(QString(), &error));
    EXPECT_EQ(QFileInfo(path).size(), before);
    journal.remove();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(ReadJournal(path).has_value());
}

TEST(Journal, ACrashAtAnyByteKeepsEveryCompleteRecord) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("miramo.journal"));
    Journal journal(path);
    QString error;
    ASSERT_TRUE(journal.start(Base(QString()), &error));
    QString text;
    QList<qint64> ends;  // the journal's size after each record
    QStringList texts;
    for (int i = 0; i < 5; ++i) {
        text += QStringLiteral("2026/3/1,09:0%1,たけた,\n").arg(i);
        ASSERT_TRUE(journal.record(text, &error));
        ends << QFileInfo(path).size();
        texts << text;
    }
    const QByteArray whole = *test::ReadBytes(path);
    const QString cut = folder.path(QStringLiteral("cut.journal"));
    // Starts one byte short of the first complete record, where the base is whole but no change
    // is, and ends with the uncut file. Cuts inside the base are left out, since a journal without
    // a base is refused.
    for (qint64 size = ends.first() - 1; size <= whole.size(); ++size) {
        test::WriteFile(cut, whole.left(size));
        const std::optional<JournalContents> read = ReadJournal(cut);
        ASSERT_TRUE(read.has_value()) << size;
        int complete = 0;
        // Counts the records that end at or before the cut. If two records ended at bytes 100 and
        // 150, a cut at 149 would keep one and a cut at 150 both.
        while (complete < ends.size() && ends[complete] <= size) {
            ++complete;
        }
        EXPECT_EQ(read->changes, complete) << size;
        EXPECT_EQ(read->text, complete == 0 ? QString() : texts[complete - 1]) << size;
    }
}

TEST(Journal, ADamagedRecordEndsItThere) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("miramo.journal"));
    Journal journal(path);
    QString error;
    ASSERT_TRUE(journal.start(Base(QStringLiteral("a")), &error));
    ASSERT_TRUE(journal.record(QStringLiteral("ab"), &error));
    const qint64 first = QFileInfo(path).size();
    ASSERT_TRUE(journal.record(QStringLiteral("abc"), &error));
    QByteArray bytes = *test::ReadBytes(path);
    // Flips one bit of the last byte. The file keeps its length, so the reader has to notice the
    // damage from the content, and the record of "ab" before it must still count.
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x40);
    folder.put(QStringLiteral("miramo.journal"), bytes);
    const std::optional<JournalContents> read = ReadJournal(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, QStringLiteral("ab"));
    EXPECT_EQ(read->changes, 1);
    EXPECT_GT(first, 0);
    // Not a journal at all, or no base: refused with a reason.
    for (const QByteArray& junk : {QByteArray("hello"), QByteArray("MIRAMO-JOURNAL\n1\n")}) {
        // The second sample has the opening lines but stops before a base, so a matching start is
        // not enough.
        folder.put(QStringLiteral("junk.journal"), junk);
        QString why;
        EXPECT_FALSE(ReadJournal(folder.path(QStringLiteral("junk.journal")), &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(Journal, IsWrittenAnewOnceItHasGrownPastItsText) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("miramo.journal"));
    constexpr qint64 kCompactAfter = 4096;
    Journal journal(path, kCompactAfter);
    QString error;
    ASSERT_TRUE(journal.start(Base(QString()), &error));
    QString text;
    for (int i = 0; i < 400; ++i) {
        text += QStringLiteral("2026/3/1,09:05,たけやぶやけた,\n");
        ASSERT_TRUE(journal.record(text, &error)) << i;
    }
    // Two bytes for each UTF-16 unit: a line has 24 units, so 400 lines make 9600 units and 19200
    // bytes. The file may then hold at most 57600 + 4096 + 256 = 61952 bytes.
    const qint64 textBytes = text.size() * 2;
    EXPECT_LE(QFileInfo(path).size(), 3 * textBytes + kCompactAfter + 256);
    EXPECT_GT(journal.bytesWritten(), QFileInfo(path).size());  // it was written anew
    EXPECT_EQ(ReadJournal(path)->text, text);
}

TEST(Journal, AFolderThatCannotBeMadeIsTheReason) {
    FileFolder folder;
    folder.put(QStringLiteral("blocked"), "a file where the folder should be");
    // The journal's parent is a regular file, so start() cannot make the folder. record() must
    // then fail too, because no base was written for a change to follow.
    Journal journal(folder.path(QStringLiteral("blocked/miramo.journal")));
    QString error;
    EXPECT_FALSE(journal.start(Base(QStringLiteral("x")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(journal.record(QStringLiteral("xy"), &error));
}

TEST(JournalFilePath, LivesInTheStateFolderOrBesideThePortableSettings) {
    test::TempHome home;
    FileFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("bin"))));
    const QString exe = folder.put(QStringLiteral("bin/miramo"), "");
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.path(QStringLiteral("state"))));
    EXPECT_EQ(JournalFilePath(exe), folder.path(QStringLiteral("state/miramo/miramo.journal")));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(JournalFilePath(exe),
              QDir::home().filePath(QStringLiteral(".local/state/miramo/miramo.journal")));
    // Written last: a settings file beside the executable moves the journal there as well, so the
    // two checks above need the folder without it.
    folder.put(QStringLiteral("bin/miramo.ini"), "[PROGRAM]\n");
    EXPECT_EQ(JournalFilePath(exe), folder.path(QStringLiteral("bin/miramo.journal")));
}

}  // namespace
}  // namespace miramo::platform

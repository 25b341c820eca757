// The recovery journal on disk: what it gives back after a crash at any byte, after
// damage, after being written anew, and where it lives.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "file_fixture.h"
#include "journal.h"
#include "temp_home.h"

namespace miramo::platform {
namespace {

using test::FileFolder;

// Builds a base in which only the text varies. The marks fileUnread and textIsFile keep their
// defaults, so a test that needs one sets it on the returned copy. The Japanese file name makes
// each round trip cover a name outside ASCII.
JournalBase Base(const QString& text) {
    JournalBase base;
    base.fileName = QStringLiteral("/home/u/回文.csv");
    base.encoding = 2;
    base.stamp = "12 34 abcd";
    base.text = text;
    return base;
}

// Reads the file back after every single record while the writer still holds it open, so each
// record must have reached the file by the time record() returns.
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
    // The base does not count as a change: after the first step the reader must report 1, after
    // the seventh and last step 7.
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
    // The last step left the text empty, so this empty string is the repeat. record() must still
    // report success, since having nothing to write is no failure.
    ASSERT_TRUE(journal.record(QString(), &error));
    EXPECT_EQ(QFileInfo(path).size(), before);
    journal.remove();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(ReadJournal(path).has_value());
}

// Plays the crash by cutting copies of a finished journal. The writer records five growing texts
// and notes the file's size after each; every cut must then give the text of the last record that
// fits in it whole.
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
    // The first cut is one byte short of the first record's end, so the base is whole in every cut
    // and a read must succeed. If the first two records ended at 100 and 140, size 99 gives no
    // changes, 100 to 139 give one, and 140 gives two.
    for (qint64 size = ends.first() - 1; size <= whole.size(); ++size) {
        test::WriteFile(cut, whole.left(size));
        const std::optional<JournalContents> read = ReadJournal(cut);
        ASSERT_TRUE(read.has_value()) << size;
        int complete = 0;
        // An end equal to the size counts as complete, because the sizes were taken after the
        // record's last byte was written.
        while (complete < ends.size() && ends[complete] <= size) {
            ++complete;
        }
        EXPECT_EQ(read->changes, complete) << size;
        // With no complete record the text is that of the base, which is empty here. The test for
        // zero also keeps the index from becoming -1.
        EXPECT_EQ(read->text, complete == 0 ? QString() : texts[complete - 1]) << size;
    }
}

// A bad record does not spoil the ones before it: the reader stops there and gives the text
// reached so far, here "ab" with one change.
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
    // Flipping one bit always changes the byte but leaves the file's length as it was, so a check
    // of lengths alone would not notice the damage.
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x40);
    folder.put(QStringLiteral("miramo.journal"), bytes);
    const std::optional<JournalContents> read = ReadJournal(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, QStringLiteral("ab"));
    EXPECT_EQ(read->changes, 1);
    EXPECT_GT(first, 0);
    // Not a journal at all, or no base: refused with a reason.
    for (const QByteArray& junk : {QByteArray("hello"), QByteArray("MIRAMO-JOURNAL\n1\n")}) {
        // The second sample is the complete 17-byte header with nothing after it, so what it lacks
        // is the base record.
        folder.put(QStringLiteral("junk.journal"), junk);
        QString why;
        EXPECT_FALSE(ReadJournal(folder.path(QStringLiteral("junk.journal")), &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// Bounds the file by the size of the text rather than by the number of changes made. The second
// constructor argument is the slack allowed before the journal is written anew; it is small here
// so that 400 rows are enough to pass it.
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
    // QString counts UTF-16 units of two bytes. A row has 24 units, so 400 rows are 9600 units or
    // 19200 bytes, and the limit below comes to 57600 + 4096 + 256 = 61952 bytes.
    const qint64 textBytes = text.size() * 2;
    EXPECT_LE(QFileInfo(path).size(), 3 * textBytes + kCompactAfter + 256);
    // A journal that was only ever appended to would be as large as all that was written to it. A
    // smaller file means earlier bytes were dropped.
    EXPECT_GT(journal.bytesWritten(), QFileInfo(path).size());  // it was written anew
    EXPECT_EQ(ReadJournal(path)->text, text);
}

// A plain file takes the place of the parent folder. Unlike a folder without write permission,
// this stops root as well, so the test holds whoever runs it.
TEST(Journal, AFolderThatCannotBeMadeIsTheReason) {
    FileFolder folder;
    folder.put(QStringLiteral("blocked"), "a file where the folder should be");
    Journal journal(folder.path(QStringLiteral("blocked/miramo.journal")));
    QString error;
    EXPECT_FALSE(journal.start(Base(QStringLiteral("x")), &error));
    EXPECT_FALSE(error.isEmpty());
    // After a failed start() there is no journal to add to, so record() must fail too and not
    // report a change as kept.
    EXPECT_FALSE(journal.record(QStringLiteral("xy"), &error));
}

// Goes through the three places in turn: the folder named by XDG_STATE_HOME, its usual default
// under the home when that is unset, and the program's own folder once a settings file lies there.
// The settings file comes last because its mere presence changes the answer.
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
    folder.put(QStringLiteral("bin/miramo.ini"), "[PROGRAM]\n");
    EXPECT_EQ(JournalFilePath(exe), folder.path(QStringLiteral("bin/miramo.journal")));
}

TEST(JournalFilePath, EverySettingsFileHasAJournalOfItsOwn) {
    test::TempHome home;
    FileFolder folder;
    const QString exe = folder.put(QStringLiteral("miramo"), "");
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.path(QStringLiteral("state"))));
    const QString usual = home.file(QStringLiteral(".config/miramo/miramo.ini"));
    // This path and the next end in the same folder and file name, so a journal name made from
    // those parts alone would be the same for both. The names must depend on the whole path.
    const QString other = folder.path(QStringLiteral("other/miramo/miramo.ini"));
    const QString third = folder.path(QStringLiteral("third/miramo/miramo.ini"));
    // The settings file in its usual place keeps the name journals always had.
    EXPECT_EQ(JournalFilePathFor(exe, usual),
              folder.path(QStringLiteral("state/miramo/miramo.journal")));
    const QString a = JournalFilePathFor(exe, other);
    const QString b = JournalFilePathFor(exe, third);
    EXPECT_NE(a, JournalFilePathFor(exe, usual));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, JournalFilePathFor(exe, other));  // the same settings file, the same journal
    // Only the file name tells the journals apart; they all share one state folder.
    EXPECT_EQ(QFileInfo(a).absolutePath(), folder.path(QStringLiteral("state/miramo")));
    qunsetenv("XDG_STATE_HOME");
}

// Checks the mark in both directions: its two values survive a journal being written anew, and a
// base record built by hand without the mark byte still reads, as not marked.
TEST(Journal, RemembersThatItsFileCouldNotBeRead) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("state/miramo.journal"));
    for (const bool unread : {false, true}) {
        // A slack of 0 lets the journal be written anew as soon as it has outgrown its text. Both
        // rounds use the same path, so the second start() also has to replace the journal the
        // first one left.
        Journal journal(path, 0);
        JournalBase base = Base(QStringLiteral("あ,\n"));
        base.fileUnread = unread;
        QString error;
        ASSERT_TRUE(journal.start(base, &error)) << qPrintable(error);
        // Written anew once grown past its text, the mark stays.
        ASSERT_TRUE(journal.record(QStringLiteral("あ,\nいいいいいいいいいいいい,\n"), &error));
        // Going from the long row back to a short one leaves a journal that is large for its text.
        ASSERT_TRUE(journal.record(QStringLiteral("あ,\nい,\n"), &error));
        const std::optional<JournalContents> read = ReadJournal(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->base.fileUnread, unread);
        EXPECT_EQ(read->text, QStringLiteral("あ,\nい,\n"));
    }
    // A journal of an earlier version, whose base ends with its text, has no mark.
    QByteArray payload;
    // Appends a number as four bytes, lowest first, whatever the machine's own byte order: the
    // name's length 6 becomes 06 00 00 00.
    const auto u32 = [&payload](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            payload.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const QByteArray name = "/a.csv";
    u32(name.size());
    payload += name;
    payload.append('\0');
    u32(0);
    // The text's length is in bytes, not characters: one UTF-16 unit makes 2.
    u32(2);
    // The explicit count keeps the zero byte, at which a plain C string would end.
    payload.append("B\0", 2);  // the text "B" as one UTF-16 unit
    // The 17-byte header is followed by the letter that opens the base record. Then come the
    // payload's length, its checksum and the payload itself, in that order.
    QByteArray bytes = "MIRAMO-JOURNAL\n1\nB";
    // 4 + 6 for the name, 1 for the zero byte, 4 + 4 for the two numbers and 2 for the text make
    // 21 bytes.
    const quint32 length = payload.size();
    for (int i = 0; i < 4; ++i) {
        bytes.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
    // The checksum is taken from a journal this version writes of the same base.
    Journal probe(folder.path(QStringLiteral("probe/j")));
    // Only the name and the text are set, to match the payload above; the other fields keep their
    // defaults.
    JournalBase old;
    old.fileName = QStringLiteral("/a.csv");
    old.text = QStringLiteral("B");
    QString error;
    ASSERT_TRUE(probe.start(old, &error));
    const QByteArray written = *test::ReadBytes(folder.path(QStringLiteral("probe/j")));
    // Same fields, one byte of marks more: the old record is the new one without it.
    QByteArray oldRecord = written.mid(17 + 9, payload.size());
    // The slice skips the header's 17 bytes and the 9 of letter, length and checksum, and stops
    // after 21 bytes, just before the mark. Equality proves the handmade payload has the layout
    // the writer really uses.
    ASSERT_EQ(oldRecord, payload);
    // This is the common CRC-32, worked out bit by bit over the payload alone. The probe's own
    // checksum would not fit, since its payload is one byte longer.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : payload) {
        // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits of
        // the checksum.
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        bytes.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    }
    bytes += payload;
    const QString earlier = folder.put(QStringLiteral("earlier/miramo.journal"), bytes);
    ::chmod(QFile::encodeName(earlier).constData(), 0600);
    const std::optional<JournalContents> read = ReadJournal(earlier);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, QStringLiteral("B"));
    EXPECT_FALSE(read->base.fileUnread);
}

// Puts a link to the victim first at the draft's name and then twice at the journal's own. The
// victim's bytes and permissions show whether anything went through it.
TEST(Journal, NoLinkInItsFolderIsEverFollowed) {
    FileFolder folder;
    const QString victim = folder.put(QStringLiteral("victim.txt"), "the user's notes\n");
    ::chmod(QFile::encodeName(victim).constData(), 0644);
    const QString state = folder.path(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    const QString path = state + QStringLiteral("/miramo.journal");

    // A draft planted as a link: the first record neither truncates nor writes its target.
    ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".new")));
    Journal journal(path);
    QString error;
    // A link at the draft's name is no reason to fail: start() succeeds, and the journal that
    // results must be a real file, not the link renamed into place.
    ASSERT_TRUE(journal.start(Base(QStringLiteral("あ,\n")), &error)) << qPrintable(error);
    EXPECT_EQ(test::ReadBytes(victim), QByteArray("the user's notes\n"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    // The name has to be free again, as QFile::link does not replace an existing file.
    journal.remove();

    // The journal itself a link: it is not read, and moving it aside moves the link, not
    // the rights of what it points at.
    ASSERT_TRUE(QFile::link(victim, path));
    QString why;
    EXPECT_FALSE(ReadJournal(path, &why).has_value());
    EXPECT_TRUE(why.contains(QStringLiteral("シンボリックリンク"))) << qPrintable(why);
    const QString moved = MoveJournalAside(path, &error);
    ASSERT_FALSE(moved.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
    // The victim was given mode 0644. Had the move tightened permissions through the link, to 0600
    // say, the right of others to read it would be gone.
    EXPECT_EQ(QFileInfo(victim).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);

    // A link in place of the journal is not written through either.
    ASSERT_TRUE(QFile::link(victim, path));
    Journal another(path);
    // Here start() must refuse, unlike with the link at the draft's name.
    EXPECT_FALSE(another.start(Base(QStringLiteral("x")), &error));
    EXPECT_EQ(test::ReadBytes(victim), QByteArray("the user's notes\n"));
}

// ReadJournal must look at what the path names before it opens or reads it. A reader that did not
// would hang here or read without end instead of failing an expectation.
TEST(Journal, WhatIsNoJournalIsRefusedAtOnce) {
    FileFolder folder;
    const QString state = folder.path(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    const QString path = state + QStringLiteral("/miramo.journal");
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* reason;
    } const cases[] = {
        // A FIFO would make an open wait for a writer for ever.
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "名前付きパイプ"},
        {"a link to a device", [&] { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "シンボリックリンク"},
        // Larger than any journal can grow: refused by its size, not read first.
        {"a file of 2 GiB",
         [&] {
             QFile file(path);
             // The file is only extended, not filled, so on most file systems it takes almost no
             // room. The qint64 matters: 2 << 30 is 2147483648, one more than a 32-bit int can
             // hold.
             return file.open(QIODevice::WriteOnly) && file.resize(qint64{2} << 30);
         },
         "MB を超える"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case made, since mkfifo and link both fail on a name in use.
        // For a link this removes the link and not its target.
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        QString why;
        EXPECT_FALSE(ReadJournal(path, &why).has_value());
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << qPrintable(why);
        // The description has to come back for these as well, without waiting on the FIFO.
        EXPECT_FALSE(DescribeJournalFile(path).isEmpty());
    }
    QFile::remove(path);
}

TEST(Journal, AFolderOthersMayWriteOrAnotherUsersIsRefused) {
    FileFolder folder;
    const QString state = folder.path(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    const QString path = state + QStringLiteral("/miramo.journal");
    QString error;
    // The temporary writer is gone at the end of this statement but its file stays. A good journal
    // is therefore in place, and the refusals below can only come from the folder.
    ASSERT_TRUE(Journal(path).start(Base(QStringLiteral("x")), &error)) << qPrintable(error);

    ASSERT_TRUE(test::Chmod(state, 0777));
    EXPECT_FALSE(ReadJournal(path, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("ほかのユーザーも書き込める"))) << qPrintable(error);
    Journal writer(path);
    EXPECT_FALSE(writer.start(Base(QStringLiteral("y")), &error));
    EXPECT_TRUE(MoveJournalAside(path, &error).isEmpty());
    EXPECT_TRUE(QFile::exists(path));  // nothing in such a folder is touched
    // Closes the folder again so that its owner is the only thing wrong with it in the next part.
    ASSERT_TRUE(test::Chmod(state, 0700));

    const struct passwd* nobody = ::getpwnam("nobody");
    // Only root can give a folder away. The checks above have already run by then, though the test
    // as a whole is reported as skipped.
    if (::geteuid() != 0 || nobody == nullptr) {
        GTEST_SKIP() << "another user's folder needs root to be made";
    }
    // Root could still read the journal by its rights, so the refusal has to come from comparing
    // the folder's owner.
    ASSERT_EQ(::chown(QFile::encodeName(state).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(ReadJournal(path, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("ほかのユーザーのフォルダー"))) << qPrintable(error);
    EXPECT_FALSE(Journal(path).start(Base(QStringLiteral("y")), &error));
    ::chown(QFile::encodeName(state).constData(), 0, 0);
}

// The inner block bounds the writer's life. The journal counts as in use from start() on, also
// after a record, and no longer once the writer is destroyed; the file itself stays to be
// recovered.
TEST(Journal, AJournalInUseIsKnownAsSuch) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("state/miramo.journal"));
    {
        Journal journal(path);
        QString error;
        ASSERT_TRUE(journal.start(Base(QStringLiteral("x")), &error));
        EXPECT_TRUE(JournalInUse(path));
        ASSERT_TRUE(journal.record(QStringLiteral("xy"), &error));
        EXPECT_TRUE(JournalInUse(path));
    }
    // Left by a program that ended: free to be read back.
    EXPECT_FALSE(JournalInUse(path));
    EXPECT_TRUE(ReadJournal(path).has_value());
}

// Covers a line recorded before its file has been read. Until the whole text is known the journal
// holds the pending line and a base that refers to the file; the first record() with the full text
// replaces both.
TEST(Journal, ARecordAheadOfItsFileIsDurableAndThenGivesWayToTheWholeText) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("state/miramo.journal"));
    Journal journal(path);
    JournalBase base = Base(QString());
    QString error;
    // The base text is empty because the file has not been read; textIsFile tells a reader not to
    // take that for an empty document. The true asks for the line to go at the top.
    ASSERT_TRUE(journal.startAhead(base, {QStringLiteral("2026/3/1,09:05,たけた,"), true}, &error))
        << qPrintable(error);
    std::optional<JournalContents> read = ReadJournal(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->base.textIsFile);
    EXPECT_EQ(read->base.fileName, base.fileName);
    ASSERT_EQ(read->records.size(), 1u);
    EXPECT_EQ(read->records[0].line, QStringLiteral("2026/3/1,09:05,たけた,"));
    EXPECT_TRUE(read->records[0].addTop);

    // Once the file's text is read, the journal holds the whole text.
    ASSERT_TRUE(journal.record(QStringLiteral("2026/3/1,09:05,たけた,\nもとの行,\n"), &error));
    read = ReadJournal(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->base.textIsFile);
    EXPECT_TRUE(read->records.empty());
    EXPECT_EQ(read->text, QStringLiteral("2026/3/1,09:05,たけた,\nもとの行,\n"));
    ASSERT_TRUE(journal.record(QStringLiteral("もとの行,\n"), &error));
    EXPECT_EQ(ReadJournal(path)->text, QStringLiteral("もとの行,\n"));
}

TEST(MoveFileAside, KeepsTheFileWholeUnderANewName) {
    FileFolder folder;
    // The bytes 81 20 are valid in neither UTF-8 nor Shift_JIS, and the line ends in CR LF. A move
    // that decoded the text or changed line ends would not give the same bytes back.
    const QString path = folder.put(QStringLiteral("回文.csv"), "\x81\x20,\r\n");
    QString error;
    const QString moved = MoveFileAside(path, QStringLiteral("読み込めなかった"), &error);
    ASSERT_FALSE(moved.isEmpty()) << qPrintable(error);
    EXPECT_FALSE(QFile::exists(path));
    // The reason goes between the base name and the extension, so the moved file keeps its type.
    // What follows the last hyphen is left unchecked.
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith(QStringLiteral("回文-読み込めなかった-")));
    EXPECT_TRUE(moved.endsWith(QStringLiteral(".csv")));
    EXPECT_EQ(test::ReadBytes(moved), QByteArray("\x81\x20,\r\n"));
}

}  // namespace
}  // namespace miramo::platform

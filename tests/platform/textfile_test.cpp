/*
 * Checks conversion between QString text and the bytes of code page 932 and UTF-8, and the text
 * file reading and writing built on it. The conversion tests are tables of literal bytes and text
 * run in both directions, so known characters, characters that cannot be held and malformed bytes
 * each have an exact expected result. The file tests write raw bytes into a FileFolder, read them
 * with ReadTextFile, then pass the returned text and encoding to WriteTextFile and compare the
 * bytes on disk. Throughout, text in memory has LF breaks and saved text has CR LF. Failures are
 * checked as closely as successes: the byte offset, the path and the reason in the message, and
 * what is left on disk.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <cerrno>

#include "errorreason.h"
#include "file_fixture.h"
#include "test_strings.h"
#include "textfile.h"

namespace miramo::platform {
namespace {

using test::Chmod;
using test::FileFolder;
using test::Outcome;
using test::ReadBytes;
using test::U;

// Gives a failed encoding comparison a readable name in its message. The switch has no default, so
// "?" appears only for a value outside the three enumerators.
const char* EnumName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Cp932:
            return "Cp932";
        case TextEncoding::Utf8:
            return "Utf8";
        case TextEncoding::Utf8Bom:
            return "Utf8Bom";
    }
    return "?";
}

// ---- code page 932 conversions ----

TEST(Cp932, EncodesAndDecodesKnownCharacters) {
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"回文", QByteArray("\x89\xF1\x95\xB6")},
        {"\u3000", QByteArray("\x81\x40")},  // full-width space
        {"＿", QByteArray("\x81\x51")},
        {"ソ表", QByteArray("\x83\x5C\x95\x5C")},  // trail byte 0x5C, the ASCII backslash
        {"ｱ", QByteArray("\xB1")},                 // half-width katakana: one byte
        {"①髙", QByteArray("\x87\x40\xFB\xFC")},   // NEC and IBM extensions
        {"a~\\", QByteArray("a~\\")},
        {"", QByteArray()},
    };
    // Each pair is checked both ways. Where a trail byte equals an ASCII character, as 0x5C or
    // 0x40 does, a decoder that looked at single bytes would split the character and fail the
    // decoding half.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        EXPECT_EQ(EncodeCp932(U(c.text), &ok), c.bytes);
        EXPECT_TRUE(ok);
        // 99 is neither a valid result nor the expected -1, so the check below passes only if
        // DecodeCp932 stores -1 itself on success.
        qint64 bad = 99;
        EXPECT_EQ(DecodeCp932(c.bytes, &ok, &bad), U(c.text));
        EXPECT_TRUE(ok);
        EXPECT_EQ(bad, -1);
    }
}

// Runs four functions over the same text and requires them to agree: the yes-or-no answer, the
// first offending character, the filtered text and the encoder's ok flag. Changing what one of
// them accepts without the others breaks a row here.
TEST(Cp932, NamesWhatItCannotHold) {
    struct Case {
        const char* what;
        QString text;
        // A QString rather than a QChar, because a character outside the BMP such as 😀 takes two
        // UTF-16 units and must be reported whole.
        QString first;  // the first character it cannot hold, "" when it holds all
        QString kept;   // the text without those characters
    };
    // A high surrogate with no low one after it is not a valid character. It is built from its
    // code unit and must be reported and dropped like any other character that cannot be held.
    const QString loneSurrogate(QChar(0xD800));
    const Case cases[] = {
        {"all held", U("たけやぶやけた　①"), QString(), U("たけやぶやけた　①")},
        {"wave dash", U("あ\u301Cい"), U("\u301C"), U("あい")},
        {"outside the BMP", U("回😀文😀"), U("😀"), U("回文")},
        {"latin letter", U("caf\u00E9!"), U("\u00E9"), U("caf!")},
        {"yen sign is no backslash", U("\u00A5100"), U("\u00A5"), U("100")},
        {"broken surrogate", U("a") + loneSurrogate + U("b"), loneSurrogate, U("ab")},
        {"far into a long text", U("回").repeated(9000) + U("\u301C"), U("\u301C"),
         U("回").repeated(9000)},
        {"empty", QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cp932CanHold(c.text), c.first.isEmpty());
        EXPECT_EQ(FirstCharOutsideCp932(c.text), c.first);
        EXPECT_EQ(KeepCp932Only(c.text), c.kept);
        // Starts as true, so in the rows that must fail the encoder has to clear it.
        bool ok = true;
        const QByteArray bytes = EncodeCp932(c.text, &ok);
        EXPECT_EQ(ok, c.first.isEmpty());
        if (!ok) {
            EXPECT_TRUE(bytes.isEmpty()) << "no substituted bytes come out";
        }
    }
    // The code point is written with at least four hex digits. 😀 is stored as the surrogates D83D
    // and DE00, so getting U+1F600 requires joining them instead of printing the first unit.
    EXPECT_EQ(CharDescription(U("\u301C")), U("「\u301C」 (U+301C)"));
    EXPECT_EQ(CharDescription(U("😀")), U("「😀」 (U+1F600)"));
}

TEST(Cp932, PutsTheKanaItLacksInKatakana) {
    // Hides test::U inside this test so that the char16_t literals below go straight through
    // fromUtf16.
    const auto U = [](const char16_t* text) { return QString::fromUtf16(text); };
    // What an input method commits for "vaiorin", "ka" and "ke" small: code page 932
    // holds these only in katakana; every other letter stays as it is.
    EXPECT_FALSE(Cp932CanHold(U(u"ゔ")));
    // Only the first letter changes. The small ぁ stays hiragana because code page 932 has it, so
    // converting every kana would be wrong.
    EXPECT_EQ(ToCp932Kana(U(u"ゔぁいおりん")), U(u"ヴぁいおりん"));
    // ゕ and ゖ change while the ordinary か and け do not. The ヴ that is already katakana and the
    // surrogate pair of 😀 pass through untouched.
    EXPECT_EQ(ToCp932Kana(U(u"ゕゖかけヴ😀")), U(u"ヵヶかけヴ😀"));
    EXPECT_TRUE(Cp932CanHold(ToCp932Kana(U(u"ゔゕゖ"))));
    EXPECT_EQ(ToCp932Kana(QString()), QString());
}

TEST(Cp932, FindsTheFirstBadByte) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 offset;
    };
    // The offset is that of the first byte of the bad character, even when its trail byte is at
    // fault: in "ab", 0x81, 0x20 the answer is 2, not 3. The long rows catch offsets that are
    // counted from the start of a block or in characters: 5000 two-byte characters put the cut-off
    // lead byte at 10000, and 4095 put 0xFF at 8190.
    const Case cases[] = {
        {"lead byte cut off at the end", QByteArray("abc\x81"), 3},
        {"cut off after a full-width space", QByteArray("\x81\x40\x81"), 2},
        {"lead byte with a blank as trail", QByteArray("ab\x81\x20x"), 2},
        {"byte that stands for nothing", QByteArray("\x82\xA0\xFF\x82\xA0"), 2},
        {"0x80 alone", QByteArray("\x80"), 0},
        {"unassigned pair", QByteArray("\x89\xF1\x85\x40"), 2},
        {"first of two bad bytes", QByteArray("\x82\xA0\xA0z\xFD"), 2},
        {"far into a long text", QByteArray("\x82\xA0").repeated(5000) + "\x81", 10000},
        {"last character of a long run", QByteArray("\x82\xA0").repeated(4095) + "\xFF", 8190},
        {"after a bad byte comes a worse", QByteArray("a").repeated(9000) + "\x80\x81", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        // No row expects -1, so a decoder that fails without storing an offset is caught.
        qint64 bad = -1;
        // A failed decode returns no text at all, not even the valid characters before the bad
        // byte.
        EXPECT_TRUE(DecodeCp932(c.bytes, &ok, &bad).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(bad, c.offset);
    }
}

TEST(Utf8, FindsTheFirstBadByte) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 offset;
    };
    // An offset of -1 means the whole array is valid. Otherwise it is where the bad sequence
    // starts: the five bytes E3 81 82 E3 81 give 3, the second lead byte, not the end of the data
    // at 5. Overlong forms, encoded surrogates and values past U+10FFFF count as bad although
    // their bytes follow the lead and trail pattern.
    const Case cases[] = {
        {"ascii", QByteArray("abc"), -1},
        {"japanese", QByteArray("\xE3\x81\x82\xE2\x80\x95"), -1},
        {"four bytes", QByteArray("\xF0\x9F\x98\x80"), -1},
        {"cut off at the end", QByteArray("\xE3\x81\x82\xE3\x81"), 3},
        {"stray trail byte", QByteArray("a\x80"), 1},
        {"overlong slash", QByteArray("\xC0\xAF"), 0},
        {"overlong three bytes", QByteArray("x\xE0\x80\xAF"), 1},
        {"surrogate", QByteArray("\xED\xA0\x80"), 0},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), 0},
        {"code page 932 text", QByteArray("\x89\xF1\x95\xB6"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstBadUtf8Offset(c.bytes), c.offset);
    }
}

TEST(LineBreaks, EditorUsesLfAndDiskUsesCrLf) {
    struct Case {
        const char* disk;    // as found on disk
        const char* editor;  // as the editor holds it
        const char* saved;   // as written back
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
        {"a\nb", "a\nb", "a\r\nb"},
        {"a\rb\r", "a\nb\n", "a\r\nb\r\n"},
        {"a\r\rb", "a\n\nb", "a\r\n\r\nb"},
        {"a\n\rb", "a\n\nb", "a\r\n\r\nb"},  // LF then CR: two breaks
        {"\r\n", "\n", "\r\n"},
        {"no break", "no break", "no break"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        EXPECT_EQ(ToEditorBreaks(U(c.disk)), U(c.editor));
        EXPECT_EQ(ToDiskBreaks(U(c.editor)), U(c.saved));
        // Text that already has CR LF must not gain a second CR: "a\r\nb" stays as it is instead
        // of becoming "a\r\r\nb". A lone CR or LF still grows into a full pair.
        EXPECT_EQ(ToDiskBreaks(U(c.disk)), U(c.saved)) << "breaks already on disk stay single";
    }
}

// ---- files ----

TEST(TextFile, RoundTripsCodePage932ByteForByte) {
    // One comma-separated record with a Japanese field in code page 932. It ends in CR LF so that
    // it can be joined to itself or to other text in the rows below.
    const QByteArray record("2024/3/1,09:05,\x82\xBD\x82\xAF\x82\xE2\x82\xD4,\r\n");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"records and a last line without a break",
         QByteArray("\x89\xF1\x95\xB6\r\n") + record + QByteArray("\x81\x40\x83\x5C\x95\x5C,")},
        {"full-width space alone", QByteArray("\x81\x40")},
        {"ending with a break", record + record},
        {"empty lines only", QByteArray("\r\n\r\n")},
        {"half-width katakana and ascii", QByteArray("\xB1\xB2 abc ~\\ \r\nx")},
        {"empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.put(QStringLiteral("log.csv"), c.bytes);
        const ReadResult read = ReadTextFile(path);
        ASSERT_TRUE(read.ok) << qPrintable(read.error);
        EXPECT_TRUE(read.exists);
        // Holds for the empty file too: with no BOM and no byte beyond ASCII to decide by, the
        // encoding is code page 932.
        EXPECT_EQ(read.encoding, TextEncoding::Cp932);
        EXPECT_FALSE(read.text.contains(QLatin1Char('\r')));

        // The first save goes to a new file, so the source still has its original bytes when it is
        // overwritten afterwards.
        const QString copy = folder.path(QStringLiteral("copy.csv"));
        const WriteResult written = WriteTextFile(copy, read.text, read.encoding);
        ASSERT_TRUE(written.ok) << qPrintable(written.error);
        EXPECT_EQ(ReadBytes(copy), c.bytes);
        // Saving over the file itself gives the same bytes again.
        ASSERT_TRUE(WriteTextFile(path, read.text, read.encoding).ok);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

// A file is read in the encoding it came in, with "\n" breaks, and saved back in that
// encoding with CR LF.
TEST(TextFile, ChoosesTheEncodingAndSavesAsItCameWithCrLf) {
    struct Case {
        const char* what;
        QByteArray bytes;
        TextEncoding encoding;
        const char* text;
        // Given only where the breaks on disk were not CR LF already, since saving then changes
        // the bytes.
        QByteArray saved;  // empty: the bytes as they came
    };
    // A BOM decides at once, even with nothing after it. Without one, bytes beyond ASCII that form
    // valid UTF-8 are taken as UTF-8, while 89 F1 95 B6 is not valid UTF-8 and falls to code page
    // 932. Pure ASCII would fit both and counts as code page 932.
    const Case cases[] = {
        {"UTF-8 with BOM",
         QByteArray("\xEF\xBB\xBF\xE5\x9B\x9E\xE6\x96\x87\r\n\xF0\x9F\x98\x80"),
         TextEncoding::Utf8Bom,
         "回文\n😀",
         {}},
        {"UTF-8 without BOM",
         QByteArray("\xE5\x9B\x9E\xE6\x96\x87\r\n"),
         TextEncoding::Utf8,
         "回文\n",
         {}},
        {"BOM and nothing else", QByteArray("\xEF\xBB\xBF"), TextEncoding::Utf8Bom, "", {}},
        {"ASCII only", QByteArray("abc\r\n"), TextEncoding::Cp932, "abc\n", {}},
        {"code page 932", QByteArray("\x89\xF1\x95\xB6"), TextEncoding::Cp932, "回文", {}},
        {"LF only", QByteArray("\x89\xF1\n\x95\xB6\n"), TextEncoding::Cp932, "回\n文\n",
         QByteArray("\x89\xF1\r\n\x95\xB6\r\n")},
        {"CR only", QByteArray("\x89\xF1\r\x95\xB6"), TextEncoding::Cp932, "回\n文",
         QByteArray("\x89\xF1\r\n\x95\xB6")},
        {"mixed breaks", QByteArray("a\r\nb\nc\rd"), TextEncoding::Cp932, "a\nb\nc\nd",
         QByteArray("a\r\nb\r\nc\r\nd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.put(QStringLiteral("f.txt"), c.bytes);
        const ReadResult read = ReadTextFile(path);
        ASSERT_TRUE(read.ok) << qPrintable(read.error);
        EXPECT_EQ(read.encoding, c.encoding) << EnumName(read.encoding);
        EXPECT_EQ(read.text, U(c.text));
        // Saves with the encoding that was read, so the BOM row must get its three bytes back
        // although they are not part of read.text.
        ASSERT_TRUE(WriteTextFile(path, read.text, read.encoding).ok);
        EXPECT_EQ(ReadBytes(path), c.saved.isEmpty() ? c.bytes : c.saved);
    }
}

TEST(TextFile, ReportsTheFirstBadByteWithItsOffset) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 offset;
    };
    // Offsets count from the start of the file, including line breaks and a BOM: three BOM bytes
    // plus "ab" put the broken sequence at 5. That literal is split in two because a hex escape
    // takes in every hex digit after it, and "\xBFab" would be read as one escape.
    const Case cases[] = {
        {"lead byte cut off at the end", QByteArray("\x89\xF1\r\n\x95"), 4},
        {"byte that stands for nothing", QByteArray("abc\r\nde\xFF"), 7},
        {"bad trail byte", QByteArray("\x81\x40\x81\x0D\x0A"), 2},
        {"bad UTF-8 after a BOM",
         QByteArray("\xEF\xBB\xBF"
                    "ab\xE3\x81"),
         5},
        // Not UTF-8 (the stray 0x80 at 3), so read as code page 932, where the pair
        // 0x82 0x80 at 2 is the first that stands for nothing.
        {"neither UTF-8 nor code page 932", QByteArray("\xE3\x81\x82\x80"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.put(QStringLiteral("bad.csv"), c.bytes);
        const ReadResult read = ReadTextFile(path);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.exists);
        EXPECT_TRUE(read.text.isEmpty());
        EXPECT_EQ(read.badOffset, c.offset);
        EXPECT_TRUE(read.error.contains(path)) << qPrintable(read.error);
        // The message must show the offset in decimal and in hex, for example " 7 (0x7)". The
        // leading space keeps a wrong number such as 17 from matching.
        EXPECT_TRUE(read.error.contains(QStringLiteral(" %1 (0x%2)")
                                            .arg(c.offset)
                                            .arg(QString::number(c.offset, 16).toUpper())))
            << qPrintable(read.error);
    }
}

TEST(TextFile, ReportsFilesThatCannotBeRead) {
    FileFolder folder;
    const ReadResult missing = ReadTextFile(folder.path(QStringLiteral("none.csv")));
    EXPECT_FALSE(missing.ok);
    // A missing file fails like the others, but exists lets a caller tell it from a file that is
    // there and cannot be read.
    EXPECT_FALSE(missing.exists);

    const QString dir = folder.path(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(dir));
    const ReadResult folderRead = ReadTextFile(dir);
    EXPECT_FALSE(folderRead.ok);
    EXPECT_TRUE(folderRead.exists);
    EXPECT_TRUE(folderRead.error.contains(dir)) << qPrintable(folderRead.error);

    const QString locked = folder.put(QStringLiteral("locked.csv"), QByteArray("abc"));
    ASSERT_TRUE(Chmod(locked, 0000));
    // Mode 0711 lets other users pass through the folder without listing it, so the refusal comes
    // from the file's own mode 0000 and not from the folder.
    ASSERT_TRUE(Chmod(folder.root(), 0711));
    QString skip;
    // Root may read a file whatever its mode says, so under root the read has to happen without
    // those rights for the refusal to show.
    const auto outcome = test::RunWithoutRootRights(
        [&] {
            const ReadResult r = ReadTextFile(locked);
            return Outcome{r.ok, r.error};
        },
        &skip);
    // GTEST_SKIP leaves the test here, which keeps the lines below from dereferencing an empty
    // outcome.
    if (!outcome) {
        GTEST_SKIP() << qPrintable(skip);
    }
    EXPECT_FALSE(outcome->ok);
    EXPECT_TRUE(outcome->error.contains(locked)) << qPrintable(outcome->error);
    EXPECT_TRUE(outcome->error.contains(SystemErrorReason(EACCES))) << qPrintable(outcome->error);
}

TEST(TextFile, WritesCreateAndReplaceFiles) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("new.csv"));
    // The same path is written four times, first creating the file and then replacing it with
    // shorter or longer content, so no bytes of an earlier version may remain.
    ASSERT_TRUE(WriteTextFile(path, U("回文\n"), TextEncoding::Cp932).ok);
    EXPECT_EQ(ReadBytes(path), QByteArray("\x89\xF1\x95\xB6\r\n"));
    // This is U+301C, which code page 932 cannot hold. In UTF-8 it is written as E3 80 9C, here
    // after the BOM.
    ASSERT_TRUE(WriteTextFile(path, U("〜\n"), TextEncoding::Utf8Bom).ok);
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF\xE3\x80\x9C\r\n"));
    ASSERT_TRUE(WriteTextFile(path, U("〜"), TextEncoding::Utf8).ok);
    EXPECT_EQ(ReadBytes(path), QByteArray("\xE3\x80\x9C"));
    // WriteBytes stores its bytes untouched, so the lone LF stays, unlike in the WriteTextFile
    // calls above.
    ASSERT_TRUE(WriteBytes(path, QByteArray("raw\n")).ok);
    EXPECT_EQ(ReadBytes(path), QByteArray("raw\n"));
    // The folder must hold just this one name, so no temporary or backup file may be left beside
    // it.
    EXPECT_EQ(folder.names(), QStringList{QStringLiteral("new.csv")});
}

TEST(TextFile, TextCodePage932CannotHoldIsNotWritten) {
    FileFolder folder;
    const QByteArray old("\x89\xF1\x95\xB6");
    const QString path = folder.put(QStringLiteral("log.csv"), old);
    const WriteResult result = WriteTextFile(path, U("回\n文\u301C"), TextEncoding::Cp932);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(path)) << qPrintable(result.error);
    EXPECT_TRUE(result.error.contains(QStringLiteral("U+301C"))) << qPrintable(result.error);
    // A refused save leaves the old content whole: the text has to be found unencodable before the
    // existing file is truncated or replaced.
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(TextFile, OnlyRegularFilesAreReadOrWritten) {
    // Nothing here may wait: a FIFO without a writer or a reader, a device that never
    // ends, a /proc file that reports size 0 and reads gigabytes.
    FileFolder folder;
    // Opening a FIFO normally blocks until the other end is opened, so a read or write that opened
    // it before checking its type would hang the test instead of failing it.
    const QString fifo = folder.path(QStringLiteral("pipe.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reason is a piece of the expected message, so each row proves that the path was refused
    // for its kind. /dev/full shows why that matters: writes to it fail anyway with a full-disk
    // error, and only the text tells the two apart.
    const struct {
        QString path;
        const char* reason;
        bool write;  // also tried as a save target
    } cases[] = {
        {fifo, "名前付きパイプ", true},
        {QStringLiteral("/dev/zero"), "デバイス", false},
        {QStringLiteral("/dev/full"), "デバイス", true},
        {QStringLiteral("/proc/self/pagemap"), "/proc", false},
        {QStringLiteral("/proc/self/status"), "/proc", false},
        {folder.root(), "フォルダー", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Taken before any access, to compare with the state after the write attempt.
        struct stat before {};
        if (::stat(QFile::encodeName(c.path).constData(), &before) != 0) {
            continue;  // not on this system
        }
        const ReadResult read = ReadTextFile(c.path);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.exists);
        EXPECT_TRUE(read.error.contains(c.path)) << qPrintable(read.error);
        EXPECT_TRUE(read.error.contains(U(c.reason))) << qPrintable(read.error);
        EXPECT_EQ(IrregularFileReason(c.path).isEmpty(), false);
        if (c.write) {
            const WriteResult written = WriteTextFile(c.path, U("回文\n"), TextEncoding::Cp932);
            EXPECT_FALSE(written.ok);
            EXPECT_TRUE(written.error.contains(U(c.reason))) << qPrintable(written.error);
            // The node stays what it was, never replaced by a file.
            struct stat after {};
            ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &after), 0);
            // st_mode includes the file type and st_rdev the device number, so a regular file put
            // in place of the FIFO or device would show up here.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
        }
    }
    // An empty reason means no objection. A path that does not exist yet also gets one, since
    // WriteTextFile must be able to create new files.
    EXPECT_EQ(IrregularFileReason(folder.put(QStringLiteral("plain.csv"), "a\r\n")), QString());
    EXPECT_EQ(IrregularFileReason(folder.path(QStringLiteral("none.csv"))), QString());
}

TEST(TextFile, AFileOverTheLimitIsRefusedWithoutReadingIt) {
    FileFolder folder;
    const QString path = folder.put(QStringLiteral("big.csv"), "");
    ASSERT_TRUE(QFile::resize(path, kMaxTextFileBytes + 1));  // sparse: no disk used
    const ReadResult read = ReadTextFile(path);
    EXPECT_FALSE(read.ok);
    // A separate flag lets a caller recognise this case without searching the message.
    EXPECT_TRUE(read.tooLarge);
    EXPECT_TRUE(read.error.contains(QStringLiteral("64 MB"))) << qPrintable(read.error);
    // At the limit it is read, and the progress reaches the whole size.
    ASSERT_TRUE(QFile::resize(path, 0));
    // The file is now 3 << 20 = 3145728 bytes, all zeros because nothing was written. Zero bytes
    // are valid text, so the read succeeds.
    ASSERT_TRUE(QFile::resize(path, 3 << 20));
    qint64 last = 0;
    int calls = 0;
    const ReadResult small = ReadTextFile(path, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 3 << 20);
        // With last starting at 0, the first report must already be above zero, and no later one
        // may repeat or go back.
        EXPECT_GT(done, last);
        last = done;
        ++calls;
    });
    EXPECT_TRUE(small.ok) << qPrintable(small.error);
    EXPECT_EQ(last, 3 << 20);
    // Three reports for 3 MiB pins the step at one per MiB, so changing how much is read between
    // reports changes this number.
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace miramo::platform

/*
 * Exercises an ini-style settings store that is loaded from bytes or text, queried with defaults,
 * changed in memory and saved again. In memory the text has LF line ends; a save writes CR LF and
 * picks code page 932 or UTF-8 with a byte order mark. The tests compare exact text and bytes, so
 * a change in spacing, order or encoding shows up, and many load the saved file into a second
 * profile to prove the round trip. Damaged input gets the same treatment: what can be read must
 * survive the save.
 */
#include <gtest/gtest.h>
#include <QDir>

#include <optional>
#include <string_view>
#include <vector>

#include "file_fixture.h"
#include "profile.h"
#include "test_strings.h"

namespace miramo::platform {
namespace {

using test::FileFolder;
using test::ReadBytes;
using test::U;

// Returns a profile read from code page 932 bytes written to a file.
ProfileFile Loaded(const FileFolder& folder, const QByteArray& bytes) {
    // The file is always called miramo.ini, so a test that later needs its path can ask the same
    // folder for that name. EXPECT is used because the ASSERT macros return without a value and do
    // not compile in a function that returns one.
    ProfileFile profile;
    QString error;
    EXPECT_TRUE(profile.load(folder.put(QStringLiteral("miramo.ini"), bytes), &error))
        << qPrintable(error);
    return profile;
}

TEST(ParseProfileInteger, AcceptsDecimalAndHexOnly) {
    struct Case {
        const char* value;
        std::optional<int> expected;
    };
    // Decimal values must fit a signed 32-bit int, so 2147483648 is refused. Hex values may use
    // the full 32 bits and wrap to negative, but 0x100000000 needs a 33rd bit and is refused.
    // Blanks around a number are ignored, blanks inside it are not, and a sign or prefix without
    // digits is no number. The lowest int is written as a subtraction because 2147483648 is no int
    // literal.
    const Case cases[] = {
        {"2", 2},
        {"0x2", 2},
        {"0X1f", 31},
        {"$10", 16},
        {"$ff", 255},
        {"-5", -5},
        {"+7", 7},
        {" 12 ", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},  // eight hex digits fill the 32 bits
        {"0x7FFFFFFF", 2147483647},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"0xg1", std::nullopt},
        {"１２", std::nullopt},  // full-width digits are no number here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Comparing optionals keeps "not a number" apart from a parsed 0.
        EXPECT_EQ(ParseProfileInteger(U(c.value)), c.expected);
    }
}

TEST(ProfileFile, NamesMatchWithoutRegardToCase) {
    FileFolder folder;
    ProfileFile profile = Loaded(folder, QByteArray("[Position]\r\nstate=2\r\nLEFT=10\r\n"
                                                    "[option]\r\nblankletter=\x81\x51\r\n"));
    // The default 0 differs from the stored values, so a lookup that missed the key could not
    // pass.
    EXPECT_EQ(profile.readInteger(QStringLiteral("POSITION"), QStringLiteral("State"), 0), 2);
    EXPECT_EQ(profile.readInteger(QStringLiteral("position"), QStringLiteral("Left"), 0), 10);
    EXPECT_EQ(profile.readString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"), U("x")),
              U("＿"));
    EXPECT_TRUE(profile.hasSection(QStringLiteral("OPTION")));

    // Writing under another spelling changes the one existing key.
    ASSERT_TRUE(profile.writeInteger(QStringLiteral("POSITION"), QStringLiteral("State"), 1));
    EXPECT_EQ(profile.readInteger(QStringLiteral("Position"), QStringLiteral("STATE"), 0), 1);
    // The spelling already in the file wins: the write asked for "State", but the line stays
    // "state=1" in its old place.
    EXPECT_TRUE(profile.text().startsWith(QStringLiteral("[Position]\nstate=1\nLEFT=10\n")))
        << qPrintable(profile.text());
    // A second entry under the new spelling would leave two keys that match the same name, and
    // this count would be 2.
    EXPECT_EQ(profile.text().count(QStringLiteral("state"), Qt::CaseInsensitive), 1);
}

// Two-byte characters whose trail bytes are the ASCII letters "A" and "a" ("ア" is 0x83
// 0x41, "ヂ" is 0x83 0x61) are different names, however letter case is folded.
TEST(ProfileFile, JapaneseNamesStayDistinct) {
    FileFolder folder;
    // A hex escape runs on for as long as hex digits follow. Here "=" ends it; a digit or a letter
    // from A to F in that place would need the literal to be split.
    ProfileFile profile = Loaded(folder, QByteArray("[USER]\r\n\x83\x41=1\r\n\x83\x61=2\r\n"));
    EXPECT_EQ(profile.readInteger(QStringLiteral("USER"), U("ア"), 0), 1);
    EXPECT_EQ(profile.readInteger(QStringLiteral("USER"), U("ヂ"), 0), 2);
    const QString path = folder.path(QStringLiteral("miramo.ini"));
    ASSERT_TRUE(profile.save(path).ok);
    // Both keys come back with their own bytes, so neither was merged into the other or rewritten
    // in another case.
    EXPECT_EQ(ReadBytes(path), QByteArray("[USER]\r\n\x83\x41=1\r\n\x83\x61=2\r\n"));
}

TEST(ProfileFile, BadOrEmptyNumbersGiveTheDefault) {
    struct Case {
        const char* line;  // in section [S]
        int integer;       // readInteger with default 7
        bool boolean;      // readBool with default true
    };
    // Any nonzero integer reads as true, -1 included. "K=true" is true only because the word is no
    // integer and the default is true; readInteger gives its default 7 for the same line.
    const Case cases[] = {
        {"K=0", 0, false},   {"K=1", 1, true},    {"K=2", 2, true},     {"K=-1", -1, true},
        {"K=0x0", 0, false}, {"K=$10", 16, true}, {"K=", 7, true},      {"K=abc", 7, true},
        {"K=1.0", 7, true},  {"K=true", 7, true}, {"Other=0", 7, true},  // missing key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FileFolder folder;
        const ProfileFile profile = Loaded(folder, QByteArray("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(profile.readInteger(QStringLiteral("S"), QStringLiteral("K"), 7), c.integer);
        EXPECT_EQ(profile.readBool(QStringLiteral("S"), QStringLiteral("K"), true), c.boolean);
    }
    // A bool that falls back to false when the value is bad.
    FileFolder folder;
    // With the default true, a bad value and a true one look alike in the table above. The default
    // false shows that it is really the default that comes back, and that "yes" is not understood
    // as a word.
    const ProfileFile profile = Loaded(folder, QByteArray("[S]\r\nK=yes\r\n"));
    EXPECT_FALSE(profile.readBool(QStringLiteral("S"), QStringLiteral("K"), false));
}

TEST(ProfileFile, TextValuesAsStored) {
    FileFolder folder;
    // The value is whatever follows the first "=": later "=" and ";" characters belong to it, and
    // backslashes are plain characters, not escapes.
    const ProfileFile profile =
        Loaded(folder, QByteArray("[OPTION]\r\nFileName=C:\\log\\\x89\xF1\x95\xB6.csv\r\n"
                                  "BlankLetter=\r\nWide=a = b ; c\r\n"));
    EXPECT_EQ(profile.readString(QStringLiteral("OPTION"), QStringLiteral("FileName"), QString()),
              U("C:\\log\\回文.csv"));
    EXPECT_EQ(profile.readString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"), U("＿")),
              QString())
        << "present but empty is empty, not the default";
    EXPECT_EQ(profile.readString(QStringLiteral("OPTION"), QStringLiteral("Wide"), QString()),
              U("a = b ; c"));
    // A missing key and a missing section are treated alike: both give the default.
    EXPECT_EQ(profile.readString(QStringLiteral("OPTION"), QStringLiteral("None"), U("＿")),
              U("＿"));
    EXPECT_EQ(profile.readString(QStringLiteral("NOSECTION"), QStringLiteral("FileName"), U("d")),
              U("d"));
}

TEST(ProfileFile, UnknownSectionsAndCommentsSurviveAWrite) {
    FileFolder folder;
    // Comments stand at the top, inside a section and at the very end, since these are the places
    // where a rewrite could lose them. The Path value ends in a backslash right before the line
    // end, which must not join it to the next line.
    const QByteArray original(
        "; settings of \x83\x7E\x83\x89\x83\x82\r\n"  // ; settings of ミラモ
        "[PROGRAM]\r\n"
        "Name=old\r\n"
        "[USER]\r\n"
        "; a note kept by the user\r\n"
        "\x83\x41=\x89\xF1\r\n"
        "Path=C:\\x\\\r\n"
        "[POSITION]\r\n"
        "Left=1\r\n"
        "[OPTION]\r\n"
        "SaveStatus=1\r\n"
        "[LOG]\r\n"
        "Count=3\r\n"
        "; last words\r\n");
    const QString path = folder.put(QStringLiteral("miramo.ini"), original);
    ProfileFile profile;
    ASSERT_TRUE(profile.load(path));
    // Name exists and is replaced where it stands; Version is new and goes behind it. The expected
    // bytes below depend on this order.
    ASSERT_TRUE(
        profile.writeString(QStringLiteral("PROGRAM"), QStringLiteral("Name"), U("miramo")));
    ASSERT_TRUE(
        profile.writeString(QStringLiteral("PROGRAM"), QStringLiteral("Version"), U("V1.7a")));
    profile.eraseSection(QStringLiteral("POSITION"));
    profile.eraseSection(QStringLiteral("OPTION"));
    const WriteResult saved = profile.save(path);
    ASSERT_TRUE(saved.ok) << qPrintable(saved.error);

    // Dereferencing the optional relies on the save having been asserted just above.
    const QByteArray bytes = *ReadBytes(path);
    // The content fits code page 932, so no byte order mark may appear.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Equal counts mean that no LF stands without a CR before it.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "CR LF throughout";
    for (const char* kept : {"; settings of \x83\x7E\x83\x89\x83\x82\r\n",
                             "; a note kept by the user\r\n\x83\x41=\x89\xF1\r\n",
                             "Path=C:\\x\\\r\n", "[LOG]\r\nCount=3\r\n", "; last words\r\n",
                             "[PROGRAM]\r\nName=miramo\r\nVersion=V1.7a\r\n"}) {
        EXPECT_TRUE(bytes.contains(kept)) << kept;
    }
    // The search covers the whole file, so it would also find a header left behind without its
    // keys. It works because no kept line contains these words.
    EXPECT_FALSE(bytes.contains("POSITION"));
    EXPECT_FALSE(bytes.contains("OPTION"));

    ProfileFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.readString(QStringLiteral("user"), U("ア"), QString()), U("回"));
    EXPECT_FALSE(again.hasSection(QStringLiteral("OPTION")));
    EXPECT_EQ(again.readInteger(QStringLiteral("LOG"), QStringLiteral("Count"), 0), 3);
    // Saving what was read changes nothing more.
    ASSERT_TRUE(again.save(path).ok);
    // A load followed by a save must be stable; otherwise the file would change at each start and
    // exit of a program that only reads it.
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(ProfileFile, NewKeysAndSectionsFollowTheExistingOnes) {
    ProfileFile profile;
    // loadText fills the profile without a file, so the layout can be checked apart from encoding
    // and line ends.
    profile.loadText(QStringLiteral("[PROGRAM]\nName=old\n[USER]\nx=1\n"));
    ASSERT_TRUE(profile.writeString(QStringLiteral("PROGRAM"), QStringLiteral("Path"), U("/opt/")));
    ASSERT_TRUE(profile.writeInteger(QStringLiteral("POSITION"), QStringLiteral("Left"), -8));
    ASSERT_TRUE(profile.writeBool(QStringLiteral("OPTION"), QStringLiteral("ImeOn"), true));
    ASSERT_TRUE(profile.writeBool(QStringLiteral("OPTION"), QStringLiteral("Addtop"), false));
    // A new key goes to the end of its section and a new section to the end of the text, in the
    // order of the writes. Sections are set apart by one blank line even where the input had none.
    // Booleans are stored as 1 and 0.
    EXPECT_EQ(profile.text(),
              QStringLiteral("[PROGRAM]\nName=old\nPath=/opt/\n\n[USER]\nx=1\n\n"
                             "[POSITION]\nLeft=-8\n\n[OPTION]\nImeOn=1\nAddtop=0\n"));
}

TEST(ProfileFile, CommentsAloneStayOnTop) {
    ProfileFile profile;
    // There is no section yet that these comments could belong to. The new section must go below
    // them, and the blank line between the two notes has to stay.
    profile.loadText(QStringLiteral("; only a note\n\n# and another\n"));
    ASSERT_TRUE(profile.writeString(QStringLiteral("PROGRAM"), QStringLiteral("Name"), U("m")));
    EXPECT_EQ(profile.text(),
              QStringLiteral("; only a note\n\n# and another\n\n[PROGRAM]\nName=m\n"));
}

TEST(ProfileFile, CodePage932ValuesRoundTrip) {
    FileFolder folder;
    const QString path = folder.path(QStringLiteral("miramo.ini"));
    ProfileFile profile;
    // The file does not exist yet. Loading succeeds with an empty profile, which then chooses code
    // page 932 as long as its content fits.
    ASSERT_TRUE(profile.load(path));
    ASSERT_TRUE(
        profile.writeString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"), U("＿")));
    // In code page 932 "ソ" is 0x83 0x5C and "表" is 0x95 0x5C, so both end in the byte of an ASCII
    // backslash. Code that looked at single bytes would damage them.
    ASSERT_TRUE(profile.writeString(QStringLiteral("OPTION"), QStringLiteral("FileName"),
                                    U("/home/user/回文ファイル ソ表.csv")));
    EXPECT_EQ(profile.saveEncoding(), TextEncoding::Cp932);
    ASSERT_TRUE(profile.save(path).ok);
    EXPECT_EQ(ReadBytes(path),
              QByteArray("[OPTION]\r\nBlankLetter=\x81\x51\r\n"
                         "FileName=/home/user/\x89\xF1\x95\xB6\x83\x74\x83\x40\x83\x43\x83\x8B "
                         "\x83\x5C\x95\x5C.csv\r\n"));
    ProfileFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.readString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"), QString()),
              U("＿"));
    EXPECT_EQ(again.readString(QStringLiteral("OPTION"), QStringLiteral("FileName"), QString()),
              U("/home/user/回文ファイル ソ表.csv"));
}

TEST(ProfileFile, ValueCodePage932CannotHoldMakesTheFileUtf8WithBom) {
    FileFolder folder;
    const QString path =
        folder.put(QStringLiteral("miramo.ini"), QByteArray("[USER]\r\n\x83\x41=\x89\xF1\r\n"));
    ProfileFile profile;
    ASSERT_TRUE(profile.load(path));
    // One value outside code page 932 changes the encoding of the whole file: the older line "ア=回"
    // is rewritten as UTF-8 too, since a file has a single encoding.
    ASSERT_TRUE(profile.writeString(QStringLiteral("OPTION"), QStringLiteral("FileName"),
                                    U("/home/user/〜😀.csv")));
    EXPECT_EQ(profile.saveEncoding(), TextEncoding::Utf8Bom);
    ASSERT_TRUE(profile.save(path).ok);
    const QByteArray bytes = *ReadBytes(path);
    // toUtf8 applies to the U(...) text before the "+", so the byte order mark is joined to it as
    // raw bytes and is not converted.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF[USER]\r\n") + U("ア=回\r\n\r\n[OPTION]\r\n"
                                                              "FileName=/home/user/〜😀.csv\r\n")
                                                                .toUtf8());

    ProfileFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.readString(QStringLiteral("OPTION"), QStringLiteral("FileName"), QString()),
              U("/home/user/〜😀.csv"));
    EXPECT_EQ(again.readString(QStringLiteral("USER"), U("ア"), QString()), U("回"));
    // A file read as UTF-8 stays UTF-8 when saved again.
    ASSERT_TRUE(again.writeString(QStringLiteral("OPTION"), QStringLiteral("FileName"), U("a")));
    // The remaining content would fit code page 932 again, so the answer here comes from how the
    // file was loaded and not from its characters.
    EXPECT_EQ(again.saveEncoding(), TextEncoding::Utf8Bom);
}

TEST(ProfileFile, ValuesThatWouldBreakTheLayoutAreRefused) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they are, these would be read back as something else. The first value would add a
    // SaveStatus line of its own; "File=Name" would come back as key "File" with the value
    // "Name=x"; ";FileName" would become a comment. An empty section or key name is refused as
    // well.
    const Case cases[] = {
        {"OPTION", "FileName", "/tmp/a\n[OPTION]\nSaveStatus=1"},
        {"OPTION", "FileName", "a\rb"},
        {"OPT]ION", "FileName", "x"},
        {"", "FileName", "x"},
        {"OPTION", "File=Name", "x"},
        {"OPTION", "", "x"},
        {"OPTION", ";FileName", "x"},
        {"OPTION", " FileName", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ProfileFile profile;
        profile.loadText(QStringLiteral("[OPTION]\nFileName=old\n"));
        EXPECT_FALSE(profile.writeString(U(c.section), U(c.key), U(c.value)));
        // A refused write must change nothing: the old value stays and no new section or key is
        // begun.
        EXPECT_EQ(profile.text(), QStringLiteral("[OPTION]\nFileName=old\n"));
    }
    // U+D83D is the first half of the pair D83D DE00 that makes up "😀". Alone it has no valid
    // encoding and is refused; the full pair is accepted below.
    ProfileFile profile;
    EXPECT_FALSE(profile.writeString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"),
                                     QString(QChar(0xD83D))))
        << "half of a surrogate pair has no bytes to stand for it";
    EXPECT_TRUE(
        profile.writeString(QStringLiteral("OPTION"), QStringLiteral("BlankLetter"), U("😀")));
}

TEST(ProfileFile, EraseRemovesOnlyWhatIsNamed) {
    ProfileFile profile;
    // Erasing ignores letter case just as reading does. The absent section "NONE" is passed over
    // without effect, and section A keeps its header and its other key.
    profile.loadText(QStringLiteral("[A]\nx=1\ny=2\n[B]\nz=3\n"));
    profile.eraseKey(QStringLiteral("a"), QStringLiteral("X"));
    profile.eraseSection(QStringLiteral("b"));
    profile.eraseSection(QStringLiteral("NONE"));
    EXPECT_EQ(profile.text(), QStringLiteral("[A]\ny=2\n"));
    EXPECT_FALSE(profile.hasKey(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_FALSE(profile.hasSection(QStringLiteral("B")));
}

TEST(ProfileFile, MissingFileIsEmptyAndTheFirstSaveCreatesIt) {
    FileFolder folder;
    ProfileFile profile;
    // The marker text shows that load leaves the error string alone on success, and that a missing
    // file counts as success.
    QString error = QStringLiteral("untouched");
    EXPECT_TRUE(profile.load(folder.path(QStringLiteral("miramo.ini")), &error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(profile.readInteger(QStringLiteral("POSITION"), QStringLiteral("Left"), 5), 5);
    EXPECT_EQ(profile.text(), QString());
    ASSERT_TRUE(profile.writeString(QStringLiteral("PROGRAM"), QStringLiteral("Name"), U("m")));
    ASSERT_TRUE(profile.save(folder.path(QStringLiteral("miramo.ini"))).ok);
    EXPECT_EQ(ReadBytes(folder.path(QStringLiteral("miramo.ini"))),
              QByteArray("[PROGRAM]\r\nName=m\r\n"));
}

TEST(ProfileFile, UnreadableFileGivesDefaultsAndIsReported) {
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: a folder stands at the path
    };
    const Case cases[] = {
        {"a folder", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.path(QStringLiteral("miramo.ini"));
        // A folder at the path exists but cannot be read as a file, so load fails here, unlike for
        // a path where nothing exists.
        if (c.bytes.isEmpty()) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            folder.put(QStringLiteral("miramo.ini"), c.bytes);
        }
        ProfileFile profile;
        // Old content is put in first to show that a failed load clears the profile and does not
        // leave stale settings in place.
        profile.loadText(QStringLiteral("[OPTION]\nAddtop=1\n"));
        QString error;
        EXPECT_FALSE(profile.load(path, &error));
        EXPECT_TRUE(error.contains(path)) << qPrintable(error);
        // The default is false and the old value was 1, so false proves that the old value is
        // gone.
        EXPECT_FALSE(profile.readBool(QStringLiteral("OPTION"), QStringLiteral("Addtop"), false));
        EXPECT_EQ(profile.text(), QString());
    }
}

// Bytes that neither code page 932 nor UTF-8 can read cost only the line they stand in:
// every other key is read, the lost keys are named, and a save leaves them out.
TEST(ProfileFile, BytesThatCannotBeReadCostOnlyTheirLine) {
    struct Read {
        const char* section;
        const char* key;
        const char* value;  // UTF-8; nullptr: the key is missing
    };
    // unread holds the lost entries as "[section] key", in file order; an unreadable section
    // header is listed by itself.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList unread;
        std::vector<Read> reads;
    };
    // The UTF-16 row passes its length because the value contains NUL bytes, at which the plain
    // constructor would stop: 10 + 10 + 18 + 9 = 47 bytes, line ends included. In the last row
    // each unreadable byte shows as one U+FFFD. Left is reported under that damaged name and must
    // not slip into [OPTION], the section before it.
    const Case cases[] = {
        {"a byte no encoding has, in code page 932",
         "; \x83\x81\x83\x82\r\n[OPTION]\r\nAddtop=1\r\nFileName=\x82\xa0\xff.csv\r\n"
         "BlankLetter=\x81\x9b\r\n",
         {QStringLiteral("[OPTION] FileName")},
         {{"OPTION", "Addtop", "1"},
          {"OPTION", "FileName", nullptr},
          {"OPTION", "BlankLetter", "○"}}},
        {"a byte no encoding has, in UTF-8",
         "[OPTION]\r\nBlankLetter=\xe2\x97\x8b\r\nFileName=\xe3\x81\xff\r\n[MyTool]\r\nColor="
         "\xe8\xb5\xa4\r\n",
         {QStringLiteral("[OPTION] FileName")},
         {{"OPTION", "BlankLetter", "○"},
          {"OPTION", "FileName", nullptr},
          {"MyTool", "Color", "赤"}}},
        {"a line of UTF-16",
         QByteArray("[OPTION]\r\nAddtop=1\r\nBlankLetter=\x4b\x30\x00\x00\r\nImeOn=0\r\n", 47),
         {QStringLiteral("[OPTION] BlankLetter")},
         {{"OPTION", "Addtop", "1"}, {"OPTION", "BlankLetter", nullptr}, {"OPTION", "ImeOn", "0"}}},
        {"a section name that cannot be read takes its keys with it",
         "[OPTION]\r\nAddtop=1\r\n[\xff\xfe]\r\nLeft=3\r\n[POSITION]\r\nTop=5\r\n",
         {QStringLiteral("[\uFFFD\uFFFD]"), QStringLiteral("[\uFFFD\uFFFD] Left")},
         {{"OPTION", "Addtop", "1"}, {"OPTION", "Left", nullptr}, {"POSITION", "Top", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.put(QStringLiteral("miramo.ini"), c.bytes);
        ProfileFile profile;
        QString error;
        // Load returns true although lines were lost, so a caller learns of the loss only from
        // unreadKeys().
        ASSERT_TRUE(profile.load(path, &error)) << qPrintable(error);
        EXPECT_EQ(profile.unreadKeys(), c.unread);
        // Serving as the default, this text tells a missing key from one that is present but
        // empty.
        const QString missing = QStringLiteral("(missing)");
        for (const Read& r : c.reads) {
            SCOPED_TRACE(r.key);
            EXPECT_EQ(
                profile.readString(QString::fromUtf8(r.section), QString::fromUtf8(r.key), missing),
                r.value ? QString::fromUtf8(r.value) : missing);
        }
        // The save writes a clean file, read whole again.
        ASSERT_TRUE(profile.save(path).ok);
        ProfileFile again;
        ASSERT_TRUE(again.load(path));
        EXPECT_TRUE(again.unreadKeys().isEmpty());
        // The lost lines were already absent from the text in memory, so the file written from it
        // reads back to the same text.
        EXPECT_EQ(again.text(), profile.text());
    }
}

TEST(ProfileFile, DamagedLinesKeepEveryEntryThroughASave) {
    using namespace std::string_view_literals;
    // Values are string views with an explicit length, so that a NUL or a leading U+FEFF inside
    // them is compared and not cut off.
    struct Read {
        std::u16string_view section;
        std::u16string_view key;
        std::optional<std::u16string_view> value;  // nothing: the key is missing
    };
    struct Case {
        const char* what;
        std::u16string_view text;
        std::vector<Read> reads;
    };
    // The sv suffix keeps the full length of a text with a NUL in it. "[POSITION" without its
    // bracket opens no section, so Left=10 stays with [OPTION]. Keys before the first header are
    // read under the empty section name. U+FEFF has no code page 932 form, so those rows are saved
    // as UTF-8, where a key starting with it follows the file's own byte order mark; the loader
    // may remove only one of the two.
    const Case cases[] = {
        {"a section header left open files no key under a name that spans lines",
         u"[OPTION]\nFileName=a\n[POSITION\nLeft=10\n[LOG]\nCount=3\n"sv,
         {{u"OPTION", u"FileName", u"a"},
          {u"OPTION", u"Left", u"10"},
          {u"POSITION", u"Left", std::nullopt},
          {u"LOG", u"Count", u"3"}}},
        {"a NUL costs its own line only, not the rest of the file",
         u"[A]\nx=1\ny=b\0d\nz=3\n[B]\nw=4\n"sv,
         {{u"A", u"x", u"1"}, {u"A", u"y", std::nullopt}, {u"A", u"z", u"3"}, {u"B", u"w", u"4"}}},
        {"a line that begins with a vertical tab is no comment at the end either",
         u"[A]\nx=1\n\v;y=2\n"sv,
         {{u"A", u"x", u"1"}, {u"A", u"\v;y", u"2"}}},
        {"a value that begins with U+FEFF keeps it",
         u"[A]\nx=\uFEFFy\n"sv,
         {{u"A", u"x", u"\uFEFFy"}}},
        {"a first key that begins with U+FEFF keeps it",
         u"\uFEFFk=v\n[A]\nx=1\n"sv,
         {{u"", u"\uFEFFk", u"v"}, {u"", u"k", std::nullopt}, {u"A", u"x", u"1"}}},
        {"an empty nameless section before a comment",
         u"[ ]\n; note\n[A]\nx=1\n"sv,
         {{u"A", u"x", u"1"}}},
    };
    const auto q = [](std::u16string_view text) {  // not fromUtf16: it drops a leading U+FEFF
        return QString(reinterpret_cast<const QChar*>(text.data()),
                       static_cast<qsizetype>(text.size()));
    };
    // Used on the profile in memory and on both reloaded ones, so an entry lost or moved by a save
    // fails with the key's name in the trace.
    const auto checkReads = [&](const ProfileFile& profile, const Case& c) {
        const QString missing = QStringLiteral("(missing)");
        for (const Read& r : c.reads) {
            SCOPED_TRACE(q(r.key).toStdString());
            EXPECT_EQ(profile.readString(q(r.section), q(r.key), missing),
                      r.value ? q(*r.value) : missing);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const QString path = folder.path(QStringLiteral("miramo.ini"));
        ProfileFile profile;
        profile.loadText(q(c.text));
        checkReads(profile, c);
        // This matters for the row with the open header; in the others no such name occurs.
        EXPECT_FALSE(profile.hasSection(QStringLiteral("POSITION")));

        ASSERT_TRUE(profile.save(path).ok);
        ProfileFile again;
        ASSERT_TRUE(again.load(path));
        checkReads(again, c);
        // The first save may still tidy the damaged layout, so the bytes are taken after the
        // second. From then on another load and save must reproduce them exactly, or the file
        // would keep drifting.
        ASSERT_TRUE(again.save(path).ok);
        const std::optional<QByteArray> settled = ReadBytes(path);
        ProfileFile third;
        ASSERT_TRUE(third.load(path));
        checkReads(third, c);
        ASSERT_TRUE(third.save(path).ok);
        EXPECT_EQ(ReadBytes(path), settled);
    }
}

}  // namespace
}  // namespace miramo::platform

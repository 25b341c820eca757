// miramo-cli run in-process: commands, their output, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli.h"
#include "run_cli.h"

namespace miramo::cli {
namespace {

using test::Result;
using test::RunCli;

// Runs the commands inside the test process on string streams and compares the output, the error
// text and the exit status exactly. Two tables hold most cases, one for commands that succeed or
// find invalid phrases and one for input that is refused; each row goes through RunCli, and
// Describe prints its arguments when a check fails. Further tests look at parts of long outputs,
// at the help and at the version. The last two call RunCommand directly, with streams made to fail
// in reading or writing.
std::string Describe(const std::vector<std::string>& args) {
    std::string all;
    for (const std::string& arg : args) {
        all += " [" + arg + "]";
    }
    return all;
}

// Builds phrases too long to write out, such as the one of 60 letters for --count; zero times
// gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// The status is success unless a row says otherwise, as the check rows with an invalid phrase do.
struct OutputCase {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status = kExitOk;
};

// The candidates rows show how a phrase is mirrored: たけ gives たけた, sharing the middle letter, and
// たけけた, doubling it, then the same from the reversed けた. With た alone the reversed forms equal the
// first ones and are marked duplicate. Spaces of either width become the blank text, ＿ by default;
// an empty --blank= drops them, which can leave an empty phrase.
TEST(MiramoCli, CommandsWriteTheirResults) {
    // The counts multiply the forms of each letter: カバ has か or が, then は, ば or ぱ, so 2 × 3 = 6,
    // and しんぶんし has 2 × 3 × 2 = 12. 3^60 has 29 digits, far beyond 64 bits. か＿＿か gives 69 with the
    // blank ＿, but 72 when --blank makes ＿＿ a single blank. The random and shuffle rows hold exact
    // letters, so a change in how the seeded numbers are drawn breaks them; with seed 1, counts 3,
    // 0 and 2 continue one sequence, こいす, nothing, ちほ.
    const OutputCase cases[] = {
        {{"candidates", "たけ"},
         "",
         "奇数句\tたけた\tok\n反転奇数句\tけたけ\tok\n偶数句\tたけけた\tok\n反転偶数句\tけたたけ\to"
         "k\n"},
        {{"candidates", "んか"},
         "",
         "奇数句\tんかん\tinvalid\n反転奇数句\tかんか\tok\n偶数句\tんかかん\tinvalid\n"
         "反転偶数句\tかんんか\tinvalid\n"},
        {{"candidates", "た"},
         "",
         "奇数句\tた\tok\n反転奇数句\tた\tduplicate\n偶数句\tたた\tok\n反転偶数句\tたた\tduplicate"
         "\n"},
        {{"candidates", " たけ　"},
         "",
         "奇数句\tたけ＿けた\tok\n反転奇数句\t＿けたけ＿\tok\n偶数句\tたけ＿＿けた\tok\n"
         "反転偶数句\t＿けたたけ＿\tok\n"},
        {{"candidates", "--blank", "＿＿", "た　け"},
         "",
         "奇数句\tた＿＿け＿＿た\tok\n反転奇数句\tけ＿＿た＿＿け\tok\n"
         "偶数句\tた＿＿けけ＿＿た\tok\n反転偶数句\tけ＿＿たた＿＿け\tok\n"},
        {{"candidates", "--blank=", "　"},
         "",
         "奇数句\t\tempty\n反転奇数句\t\tempty\n偶数句\t\tempty\n反転偶数句\t\tempty\n"},
        {{"candidates"},
         "  \nタケ\n",
         "奇数句\t\tempty\n反転奇数句\t\tempty\n偶数句\t\tempty\n反転偶数句\t\tempty\n"
         "奇数句\tタケた\tok\n反転奇数句\tけタケ\tok\n偶数句\tタケけた\tok\n反転偶数句\tけたタケ\to"
         "k\n"},
        {{"variants", "カバ"}, "", "かは\nかば\nかぱ\nがは\nがば\nがぱ\n"},
        {{"variants", "よるよ", "ヲッャ"}, "", "よるよ\n\nおっや\nおつや\nおづや\n\n"},
        {{"variants"}, "\xEF\xBB\xBFよるよ\r\nん\n", "よるよ\n\n\n"},
        {{"variants", "--count", "しんぶんし", "ん", "はひふへほははほへふひは"},
         "",
         "12\n0\n531441\n"},
        {{"variants", "--", "-"}, "", "-\n"},
        {{"fill", "たけ＿けた", "--count"}, "", "72\n"},
        {{"fill", "--count"}, "＿かき\nか＿＿か\n", "69\n69\n"},
        {{"fill", "--blank", "＿＿", "--count", "か＿＿か"}, "", "72\n"},
        // A small ya may follow only the i row.
        {{"fill", "--blank", "×", "×ゃ"},
         "",
         "きゃ\nしゃ\nちゃ\nにゃ\nひゃ\nみゃ\nりゃ\nぎゃ\nじゃ\nぢゃ\nびゃ\nぴゃ\n"},
        {{"parts", "tomato", "--count"}, "", "11116\n"},
        {{"parts", "--count", "kesasake"}, "", "18396\n"},
        {{"check", "あ", "きゃく", "キャ"}, "", "ok\nok\nok\n"},
        // An invalid phrase is followed by the first rule it breaks, as the window's
        // tooltip says it.
        {{"check", "あ", "ん", "かゃく"},
         "",
         "ok\ninvalid\t「ん」は先頭に置けません（1文字目）\ninvalid\t小さい「ゃ」は「か」の後に置け"
         "ません。イ段（きしちにひみりぎじぢびぴ）の後だけに置けます（2文字目）\n",
         kExitInvalidPhrase},
        {{"check"},
         "ッッ\nあーー\n",
         "ok\ninvalid\t「ーー」と続けられません（2文字目から）\n",
         kExitInvalidPhrase},
        {{"random", "9", "--seed", "1"}, "", "こいすちほれにせは\n"},
        {{"random", "--seed=1", "3", "0", "2"}, "", "こいす\n\nちほ\n"},
        {{"random", "--seed", "1"}, "12\n", "こいすちほれにせはさるい\n"},
        {{"shuffle", "あいうえおかきくけこ", "--seed", "1"}, "", "かきおえいけこくうあ\n"},
        {{"shuffle", "--seed", "1", "", "あ", "ああああ"}, "", "\nあ\nああああ\n"},
        // Counted over the letters: 3^12, and 3^60 (listing it would take longer than a life).
        {{"variants", "--count"}, "はひふへほははほへふひは\n", "531441\n"},
        {{"variants", "--count", Repeated("は", 60)}, "", "42391158275216203514294433201\n"},
        {{"variants", "--top", "2", "カバ", "ん", "よるよ"}, "", "かは\nかば\n\n\nよるよ\n\n"},
        {{"fill", "--top", "3", "--count", "たけ＿けた"}, "", "3\n"},
        {{"fill", "--top", "1"}, "たけ＿けた\n", "たけあけた\n"},
    };
    for (const OutputCase& c : cases) {
        const Result r = RunCli(c.args, c.input);
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args);
        // An invalid phrase found by check is an answer, not an error: it changes the status but
        // leaves the error stream empty.
        EXPECT_EQ(r.err, "") << Describe(c.args);
    }
}

TEST(MiramoCli, FillKeepsTheCycleOrderAndSkipsWhatTheRulesRefuse) {
    const Result r = RunCli({"fill", "たけ＿けた"});
    ASSERT_EQ(r.status, kExitOk);
    // The length is taken in bytes, as the output is UTF-8: each line has five letters of three
    // bytes and a newline, so 32 for the two.
    EXPECT_EQ(r.out.substr(0, std::string("たけあけた\nたけいけた\n").size()),
              "たけあけた\nたけいけた\n");
    // け is not of the i row, so a small ゃ may not follow it.
    EXPECT_EQ(r.out.find("たけゃけた"), std::string::npos);
    // The listing must have as many lines as --count reports for the same phrase.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 72);
}

TEST(MiramoCli, PartsListTheirTextsInGenerationOrder) {
    const Result r = RunCli({"parts", "kesasake"});
    ASSERT_EQ(r.status, kExitOk);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 18396);
    // Each of these lines takes 16 bytes: five letters of three bytes, the wide space among them,
    // and a newline. The second letter moves on first, and the half after the space mirrors the
    // half before it.
    EXPECT_EQ(r.out.substr(0, 4 * 16), "ああ　ああ\nあい　いあ\nあう　うあ\nあえ　えあ\n");
}

TEST(MiramoCli, PartsInCodePage932EndEveryLineWithCrLf) {
    const Result r = RunCli({"parts", "tomato", "--cp932"});
    ASSERT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out.size(), 11116u * 8u);  // three two-byte letters and CR LF a line
    // The first lines are あああ and あいあ: 82 A0 is あ and 82 A2 is い, so the middle letter changes
    // first.
    EXPECT_EQ(r.out.substr(0, 16), "\x82\xA0\x82\xA0\x82\xA0\r\n\x82\xA0\x82\xA2\x82\xA0\r\n");
    // The last line is んんん, which shows that the list runs through to the end of the letters.
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "\x82\xF1\x82\xF1\x82\xF1\r\n");
}

TEST(MiramoCli, HelpExplainsEveryCommand) {
    // The first list names its type because the loop cannot deduce an element type from bare
    // braces such as {"-h"}; the others are then converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"variants", "--help"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.status, kExitOk);
        // Asking for help after a command gives the same full text, not a part for that command.
        EXPECT_EQ(r.out, HelpText());
    }
    for (const char* command :
         {"candidates", "variants", "fill", "parts", "check", "random", "shuffle", "find",
          "reverse", "--count", "--cp932", "--seed", "--blank", "--top"}) {
        // The search finds the name anywhere in the text, so it proves that a command or option is
        // mentioned, not how it is explained.
        EXPECT_NE(HelpText().find(command), std::string::npos) << command;
    }
}

TEST(MiramoCli, VersionPrintsTheProgramsVersion) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"check", "--version"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.status, kExitOk);
        // The version macro is joined to the literals around it at compile time, so it must itself
        // be a string literal; the expected text then follows the version of the build.
        EXPECT_EQ(r.out, "miramo-cli (ミラモ) " MIRAMO_VERSION_TEXT "\n");
        EXPECT_TRUE(r.err.empty());
    }
    EXPECT_NE(HelpText().find("--version"), std::string::npos);
}

// The message is the whole error line without its newline, which the test adds.
struct ErrorCase {
    std::vector<std::string> args;
    std::string input;
    std::string message;
    std::string out = "";  // the answers to the lines of standard input before the bad one
};

// Bad arguments are found before anything is written: variants with あ and an empty phrase prints
// nothing, although あ is good. Lines of standard input are answered in turn, so the ones before
// the bad line keep their answers in out.
TEST(MiramoCli, BadInputGetsOneLineAndStatusTwo) {
    // Arguments and lines are numbered from 1, offsets in bytes from 0: in た followed by U+1F600
    // the offset is 3, the length of た. The rows with a NUL byte give the string's length, since a
    // plain literal would end at the NUL. Several numbers lie just past a limit, such as 1000001
    // for the count and 4294967296, which is 2^32, for the seed. -1 after --top is read as its
    // value, while -3 standing alone is taken for an option. Unprintable bytes are quoted as
    // escapes such as \x01.
    const ErrorCase cases[] = {
        {{}, "", "miramo-cli: no command given (see miramo-cli --help)"},
        {{"palindrome"}, "", "miramo-cli: unknown command 'palindrome' (see miramo-cli --help)"},
        {{"variants", "--verbose", "あ"},
         "",
         "miramo-cli: unknown option '--verbose' for variants (see miramo-cli --help)"},
        {{"variants", "--cp932", "あ"},
         "",
         "miramo-cli: unknown option '--cp932' for variants (see miramo-cli --help)"},
        {{"check", "--count", "あ"},
         "",
         "miramo-cli: unknown option '--count' for check (see miramo-cli --help)"},
        {{"candidates", "--blank"}, "", "miramo-cli: option '--blank' needs a value"},
        {{"variants", "--count=yes", "あ"}, "", "miramo-cli: option '--count' takes no value"},
        {{"variants", "\xE3\x81"},
         "",
         "miramo-cli: argument 1: invalid UTF-8 (sequence cut off at offset 0)"},
        {{"check"},
         "あ\n\xC0\xAF\n",
         "miramo-cli: line 2 of standard input: invalid UTF-8 (byte 0xC0 at offset 0)",
         "ok\n"},
        {{"check"},
         std::string("あ\nたけ\0た\n", 12),
         "miramo-cli: line 2 of standard input: a NUL byte at offset 6",
         "ok\n"},
        {{"variants"},
         std::string("\0", 1),
         "miramo-cli: line 1 of standard input: a NUL byte at offset 0"},
        {{"variants", "--top", "-1", "あ"},
         "",
         "miramo-cli: the number after --top must be a whole number from 1 to 1000000, not '-1'"},
        {{"check", "--top", "1", "あ"},
         "",
         "miramo-cli: unknown option '--top' for check (see miramo-cli --help)"},
        {{"candidates", "--blank", "\xFF", "た"},
         "",
         "miramo-cli: the blank text: invalid UTF-8 (byte 0xFF at offset 0)"},
        {{"variants", "た\xF0\x9F\x98\x80"},
         "",
         "miramo-cli: argument 1: U+1F600 at offset 3 lies outside the Basic Multilingual Plane "
         "(one letter must be one UTF-16 code unit)"},
        {{"variants", "あ", ""}, "", "miramo-cli: argument 2: empty phrase"},
        {{"check"}, "あ\n\nい\n", "miramo-cli: line 2 of standard input: empty phrase", "ok\n"},
        {{"fill", "--blank", "", "た＿"}, "", "miramo-cli: the blank text is empty"},
        {{"fill", "た＿", "たけ"},
         "",
         "miramo-cli: argument 2: the phrase does not contain the blank text ＿"},
        {{"parts"}, "", "miramo-cli: parts needs one kind: tomato or kesasake"},
        {{"parts", "トマト"}, "", "miramo-cli: parts needs one kind: tomato or kesasake"},
        {{"parts", "tomato", "kesasake"},
         "",
         "miramo-cli: parts needs one kind: tomato or kesasake"},
        {{"random", "many"},
         "",
         "miramo-cli: argument 1: the count must be a whole number from 0 to 1000000, not 'many'"},
        {{"random", "1000001"},
         "",
         "miramo-cli: argument 1: the count must be a whole number from 0 to 1000000, not "
         "'1000001'"},
        {{"random", "-3"},
         "",
         "miramo-cli: unknown option '-3' for random (see miramo-cli --help)"},
        {{"shuffle", "あ", "--seed", "4294967296"},
         "",
         "miramo-cli: the seed must be a whole number from 0 to 4294967295, not '4294967296'"},
        {{"random", "\x01\xFF"},
         "",
         "miramo-cli: argument 1: the count must be a whole number from 0 to 1000000, not "
         "'\\x01\\xFF'"},
    };
    for (const ErrorCase& c : cases) {
        const Result r = RunCli(c.args, c.input);
        EXPECT_EQ(r.status, kExitBadInput) << Describe(c.args);
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        // Comparing the whole error text also proves that nothing follows the one line.
        EXPECT_EQ(r.err, c.message + "\n") << Describe(c.args);
    }
}

TEST(MiramoCli, StandardInputIsAnsweredLineByLine) {
    // Each line is answered as it comes: a stream that fails after two lines has its
    // two answers written, and then the failure named with its own status.
    struct FailingBuffer : std::streambuf {
        std::string lines = "たけた\nきゃく\n";
        std::size_t at = 0;
        // The stream calls this when its buffer has run out. The first call hands over both lines
        // at once and moves at to the end; the next call finds nothing left and fails.
        int underflow() override {
            if (at < lines.size()) {
                setg(lines.data(), lines.data() + at, lines.data() + lines.size());
                at = lines.size();
                // to_int_type keeps a byte such as 0xE3, the first of た, from turning into a
                // negative number that could be mistaken for the end of the input.
                return traits_type::to_int_type(*gptr());
            }
            // Set before the throw, since the expected message ends with the system's text for
            // this error.
            errno = EIO;
            // The reading functions of std::istream catch this and set badbit, which tells a
            // failed read from a plain end of input, where only eofbit and failbit are set.
            throw std::ios_base::failure("read error");
        }
    } buffer;
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    // A failed read has its own status, apart from the one for bad input, as the lines themselves
    // were good.
    EXPECT_EQ(RunCommand({"check"}, in, out, err), kExitInputUnreadable);
    EXPECT_EQ(out.str(), "ok\nok\n");
    EXPECT_EQ(err.str(), "miramo-cli: standard input cannot be read: Input/output error\n");
}

TEST(MiramoCli, AFailedOutputIsReported) {
    std::istringstream in;
    std::ostringstream out;
    // With badbit set beforehand each write fails at once, as on a full disk, without needing one.
    // The error stream is separate and still takes the message.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunCommand({"parts", "tomato"}, in, out, err), kExitOutputFailed);
    EXPECT_EQ(err.str(), "miramo-cli: cannot write the output\n");
}

}  // namespace
}  // namespace miramo::cli

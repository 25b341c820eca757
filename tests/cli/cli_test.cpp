// miramo-cli run in-process: commands, their output, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli.h"
#include "engine.h"
#include "run_cli.h"
#include "textsource.h"
#include "utf8.h"

namespace miramo::cli {
namespace {

using test::Result;
using test::RunCli;

// Runs the commands inside the test's own process and compares output, error text and status
// exactly. Most tests hand RunCli the arguments and the text of standard input and check the
// Result; the last ones call RunCommand with streams of their own, to make reading or writing fail
// midway. Two tables hold most cases, OutputCase for runs that answer and ErrorCase for runs that
// are refused, and Describe puts the arguments of a failing case into its message.
std::string Describe(const std::vector<std::string>& args) {
    std::string all;
    for (const std::string& arg : args) {
        all += " [" + arg + "]";
    }
    return all;
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A case without a status expects kExitOk. There is no field for the error stream, since the loop
// expects it empty for each of them.
struct OutputCase {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status = kExitOk;
};

// The candidates cases join a phrase to its reverse: たけ gives たけ+た and け+たけ with the middle letter
// shared, then たけ+けた and けた+たけ with it doubled. For the single letter た the reversed forms equal
// the plain ones and are marked duplicate. An ASCII space at the edge is dropped, while a
// full-width space becomes the blank text, which may be several characters long or empty; a phrase
// left with nothing is marked empty.
TEST(MiramoCli, CommandsWriteTheirResults) {
    // Counts are products over the letters: しんぶんし has 2 forms of し, 3 of ぶ and 2 of し, so 12. In
    // か＿＿か the two blanks are filled together, giving 69 and not thousands, but with --blank ＿＿
    // the pair is one blank and gives 72. A seed starts one sequence for the whole run: seed 1
    // gives こいすちほ… for 9 letters, and the lengths 3, 0 and 2 take こいす, nothing and ちほ from that
    // same sequence.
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
        // From standard input every list ends with an empty line, so that each is
        // whole as soon as its line is read; a blank line is skipped, not answered.
        {{"fill", "--top", "1"}, "たけ＿けた\n", "たけあけた\n\n"},
        {{"check"}, "あ\n\n\r\nい\n", "ok\nok\n"},
        {{"shuffle", "--seed", "1"}, "\nあ\n", "あ\n"},
        // --top ends the work with the list, however many invalid states lie before its
        // first variant (3^30 of them here).
        {{"variants", "--top", "1", "っ" + Repeated("は", 30)},
         "",
         "つ" + Repeated("は", 30) + "\n"},
    };
    for (const OutputCase& c : cases) {
        const Result r = RunCli(c.args, c.input);
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args);
        // Holds for kExitInvalidPhrase too: an invalid phrase is an answer and belongs on the
        // output, with the reason after a tab.
        EXPECT_EQ(r.err, "") << Describe(c.args);
    }
}

TEST(MiramoCli, FillKeepsTheCycleOrderAndSkipsWhatTheRulesRefuse) {
    const Result r = RunCli({"fill", "たけ＿けた"});
    ASSERT_EQ(r.status, kExitOk);
    // The length is taken from the expected text itself, since substr counts bytes and each kana
    // takes three.
    EXPECT_EQ(r.out.substr(0, std::string("たけあけた\nたけいけた\n").size()),
              "たけあけた\nたけいけた\n");
    // A small ゃ may follow only the i row, and け is of the e row, so this filling must be left
    // out.
    EXPECT_EQ(r.out.find("たけゃけた"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 72);
}

TEST(MiramoCli, PartsListTheirTextsInGenerationOrder) {
    const Result r = RunCli({"parts", "kesasake"});
    ASSERT_EQ(r.status, kExitOk);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 18396);
    // Each line takes 16 bytes in UTF-8, five characters of three bytes and a line feed, so this
    // cuts out exactly the first four lines.
    EXPECT_EQ(r.out.substr(0, 4 * 16), "ああ　ああ\nあい　いあ\nあう　うあ\nあえ　えあ\n");
}

TEST(MiramoCli, PartsInCodePage932EndEveryLineWithCrLf) {
    const Result r = RunCli({"parts", "tomato", "--cp932"});
    ASSERT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out.size(), 11116u * 8u);  // three two-byte letters and CR LF a line
    // Two lines of 8 bytes, あああ and あいあ; the check after it expects んんん as the last line.
    EXPECT_EQ(r.out.substr(0, 16), "\x82\xA0\x82\xA0\x82\xA0\r\n\x82\xA0\x82\xA2\x82\xA0\r\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "\x82\xF1\x82\xF1\x82\xF1\r\n");
}

TEST(MiramoCli, HelpExplainsEveryCommand) {
    // Help must win even after a command name, where variants would otherwise go on to its
    // phrases.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"variants", "--help"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.status, kExitOk);
        EXPECT_EQ(r.out, HelpText());
    }
    // The list is kept by hand: a new command or option is not looked for in the help until its
    // name is added here.
    for (const char* command :
         {"candidates", "variants", "fill", "parts", "check", "random", "shuffle", "find",
          "reverse", "--count", "--cp932", "--seed", "--blank", "--top"}) {
        EXPECT_NE(HelpText().find(command), std::string::npos) << command;
    }
}

TEST(MiramoCli, VersionPrintsTheProgramsVersion) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"check", "--version"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.status, kExitOk);
        // The version macro must expand to a string literal, because it is joined to its
        // neighbours at compile time.
        EXPECT_EQ(r.out, "miramo-cli (ミラモ) " MIRAMO_VERSION_TEXT "\n");
        EXPECT_TRUE(r.err.empty());
    }
    EXPECT_NE(HelpText().find("--version"), std::string::npos);
}

// Describes a run that must end with kExitBadInput; that status is the same for the whole table,
// so it is not a field.
struct ErrorCase {
    std::vector<std::string> args;
    std::string input;
    // Written without its line end, which the loop adds; the comparison is exact, so a second line
    // on the error stream fails the case.
    std::string message;
    std::string out = "";  // the answers to the lines of standard input before the bad one
};

// Broken UTF-8, NUL bytes and characters beyond the basic plane are placed by byte, control
// characters by character, both counted from 1. In た followed by U+1F600 the fault is at byte 4,
// as た takes three bytes; in た, escape, け it is at character 2. The value -1 after --top is read
// as a number and found out of range, while -3 standing alone is taken for an option.
TEST(MiramoCli, BadInputGetsOneLineAndStatusTwo) {
    // Ends only the messages about a command or an option that does not exist, or no command at
    // all; messages about a wrong value say what is allowed instead.
    const std::string help = "（miramo-cli --help を見てください）";
    // Inputs that hold a NUL are built with an explicit length, since a plain literal would be cut
    // off at the NUL. In the second line of such an input たけ takes six bytes, so the NUL is byte
    // 7.
    const ErrorCase cases[] = {
        {{}, "", "miramo-cli: コマンドがありません" + help},
        {{"palindrome"}, "", "miramo-cli: コマンド「palindrome」はありません" + help},
        {{"variants", "--verbose", "あ"},
         "",
         "miramo-cli: variants にはオプション「--verbose」はありません" + help},
        {{"variants", "--cp932", "あ"},
         "",
         "miramo-cli: variants にはオプション「--cp932」はありません" + help},
        {{"check", "--count", "あ"},
         "",
         "miramo-cli: check にはオプション「--count」はありません" + help},
        {{"candidates", "--blank"}, "", "miramo-cli: オプション「--blank」には値が要ります"},
        {{"variants", "--count=yes", "あ"},
         "",
         "miramo-cli: オプション「--count」は値を取りません"},
        {{"variants", "\xE3\x81"},
         "",
         "miramo-cli: 1 番目の引数: UTF-8 ではありません（1 バイト目で文字が途切れています）"},
        {{"check"},
         "あ\n\xC0\xAF\n",
         "miramo-cli: 標準入力の 2 行目: UTF-8 ではありません（1 バイト目のバイト 0xC0）",
         "ok\n"},
        {{"check"},
         std::string("あ\nたけ\0た\n", 12),
         "miramo-cli: 標準入力の 2 行目: 7 バイト目に NUL バイトがあります",
         "ok\n"},
        {{"variants"},
         std::string("\0", 1),
         "miramo-cli: 標準入力の 1 行目: 1 バイト目に NUL バイトがあります"},
        {{"variants", "--top", "-1", "あ"},
         "",
         "miramo-cli: --top には 1 から 1000000 "
         "までの整数を指定してください（「-1」は使えません）"},
        {{"check", "--top", "1", "あ"},
         "",
         "miramo-cli: check にはオプション「--top」はありません" + help},
        {{"candidates", "--blank", "\xFF", "た"},
         "",
         "miramo-cli: --blank の文字: UTF-8 ではありません（1 バイト目のバイト 0xFF）"},
        {{"variants", "た\xF0\x9F\x98\x80"},
         "",
         "miramo-cli: 1 番目の引数: 4 バイト目の U+1F600 は基本多言語面の外の文字です"
         "（一文字は UTF-16 の一単位でなければなりません）"},
        {{"variants", "あ", ""}, "", "miramo-cli: 2 番目の引数: 句が空です"},
        {{"fill", "--blank", "", "た＿"}, "", "miramo-cli: --blank の文字が空です"},
        {{"fill", "た＿", "たけ"},
         "",
         "miramo-cli: 2 番目の引数: 句に --blank の文字「＿」がありません"},
        {{"parts"}, "", "miramo-cli: parts には種類を一つ指定してください: tomato か kesasake"},
        {{"parts", "トマト"},
         "",
         "miramo-cli: parts には種類を一つ指定してください: tomato か kesasake"},
        {{"parts", "tomato", "kesasake"},
         "",
         "miramo-cli: parts には種類を一つ指定してください: tomato か kesasake"},
        {{"random", "many"},
         "",
         "miramo-cli: 1 番目の引数: 文字数には 0 から 1000000 までの整数を指定してください"
         "（「many」は使えません）"},
        {{"random", "1000001"},
         "",
         "miramo-cli: 1 番目の引数: 文字数には 0 から 1000000 までの整数を指定してください"
         "（「1000001」は使えません）"},
        {{"random", "-3"}, "", "miramo-cli: random にはオプション「-3」はありません" + help},
        {{"shuffle", "あ", "--seed", "4294967296"},
         "",
         "miramo-cli: --seed には 0 から 4294967295 までの整数を指定してください"
         "（「4294967296」は使えません）"},
        // Quoted input never sends the terminal a control character, C0 or C1.
        {{"random", "\x01\xFF"},
         "",
         "miramo-cli: 1 番目の引数: 文字数には 0 から 1000000 までの整数を指定してください"
         "（「\\x01\\xFF」は使えません）"},
        {{"random", "\x1B[2J\xC2\x9B"},
         "",
         "miramo-cli: 1 番目の引数: 文字数には 0 から 1000000 までの整数を指定してください"
         "（「\\x1B[2J\\u009B」は使えません）"},
        // A text with a control character is refused, and the character named.
        {{"check", "た\x1Bけ"},
         "",
         "miramo-cli: 1 番目の引数: 2 文字目に制御文字 U+001B があります（制御文字は使えません）"},
        {{"variants", "た\tけ"},
         "",
         "miramo-cli: 1 番目の引数: 2 文字目に制御文字 U+0009 があります（制御文字は使えません）"},
        {{"candidates", "--blank", "\xC2\x85", "た"},
         "",
         "miramo-cli: --blank の文字: 1 文字目に制御文字 U+0085 "
         "があります（制御文字は使えません）"},
    };
    for (const ErrorCase& c : cases) {
        const Result r = RunCli(c.args, c.input);
        EXPECT_EQ(r.status, kExitBadInput) << Describe(c.args);
        // Answers given before the bad line stay on the output: for a good line and then a bad
        // one, check still writes ok for the first.
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_EQ(r.err, c.message + "\n") << Describe(c.args);
    }
}

TEST(MiramoCli, ABadLineOfStandardInputCostsOnlyItsOwnAnswer) {
    // Each bad line is named on the error stream; the lines after it are answered
    // and the status says that one failed.
    const std::string input = std::string("あ\n\xC0\n\nた\x1Bけ\n") + std::string("い\0\n", 5) +
                              "ん\n" + std::string(kMaxLineBytes + 1, 'a') + "\nう\n";
    const Result r = RunCli({"check"}, input);
    EXPECT_EQ(r.status, kExitBadInput);
    // Three answers, for あ, ん and う: the bad lines leave no gap or placeholder on the output, so
    // only the line numbers on the error stream tell which ones failed.
    EXPECT_EQ(r.out, "ok\ninvalid\t「ん」は先頭に置けません（1文字目）\nok\n");
    EXPECT_EQ(r.err,
              "miramo-cli: 標準入力の 2 行目: UTF-8 ではありません（1 バイト目のバイト 0xC0）\n"
              "miramo-cli: 標準入力の 4 行目: 2 文字目に制御文字 U+001B があります"
              "（制御文字は使えません）\n"
              "miramo-cli: 標準入力の 5 行目: 4 バイト目に NUL バイトがあります\n"
              "miramo-cli: 標準入力の 7 行目: 行が長すぎます（一行は 16777216 バイトまで）\n");
}

TEST(MiramoCli, StandardInputIsAnsweredLineByLine) {
    // Each line is answered as it comes: a stream that fails after two lines has its
    // two answers written, and then the failure named with its own status.
    struct FailingBuffer : std::streambuf {
        // Both lines are complete, so the failure comes where a third line would begin and no half
        // line is left over.
        std::string lines = "たけた\nきゃく\n";
        std::size_t at = 0;
        // The stream calls this when its buffer is used up. The first call hands over the whole
        // text at once and moves at to the end; the next call finds nothing left and fails.
        int underflow() override {
            if (at < lines.size()) {
                setg(lines.data(), lines.data() + at, lines.data() + lines.size());
                at = lines.size();
                return traits_type::to_int_type(*gptr());
            }
            // Set before the throw, as a failed read would leave it; the message expected below
            // names an input/output error.
            errno = EIO;
            // The reading functions of std::istream catch an exception from the buffer and set
            // badbit, unless the stream was told to throw. The program thus sees a bad stream,
            // which it must tell apart from an ordinary end of input.
            throw std::ios_base::failure("read error");
        }
    } buffer;
    // The stream keeps only a pointer to the buffer, so the buffer has to be declared first and
    // outlive it.
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    // Calls RunCommand directly, because RunCli takes the input as text and has no way to pass a
    // stream that fails.
    EXPECT_EQ(RunCommand({"check"}, in, out, err), kExitInputUnreadable);
    EXPECT_EQ(out.str(), "ok\nok\n");
    EXPECT_EQ(err.str(), "miramo-cli: 標準入力を読めません: 入出力エラーが起きました\n");
}

TEST(MiramoCli, AFailedOutputIsReported) {
    std::istringstream in;
    std::ostringstream out;
    // With badbit set before the run, writes to this stream do nothing and throw nothing. The
    // failure can be noticed only by asking for the stream's state, and it is reported on the
    // separate error stream, which still works.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunCommand({"parts", "tomato"}, in, out, err), kExitOutputFailed);
    EXPECT_EQ(err.str(), "miramo-cli: 出力を書き込めません\n");
}

}  // namespace
}  // namespace miramo::cli

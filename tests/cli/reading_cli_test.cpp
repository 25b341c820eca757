// rank and read: the commands that need the dictionary, run in-process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "reading.h"
#include "run_cli.h"
#include "small_dictionary.h"
#include "test_dictionary.h"
#include "utf8.h"

namespace miramo::cli {
namespace {

using test::Result;
using test::RunCli;

// Runs the rank, read, find and reverse commands through RunCli and checks exit status, standard
// output and standard error. Tests that need real rankings skip themselves when there is no
// sys.dic in the folder that reading::DictionaryFolder names. The others first put a
// DictionaryFolderSet on the stack, which points the process environment at a missing folder or at
// a small dictionary built for the test, so the installed one plays no part. It has to be built
// before the command runs and stay alive until the last RunCli of the test.
bool HaveDictionary() {
    return std::filesystem::exists(reading::DictionaryFolder() + "/sys.dic");
}

// Sets $MIRAMO_DICTIONARY for the life of the object.
class DictionaryFolderSet {
public:
    explicit DictionaryFolderSet(const char* folder) {
        if (const char* old = std::getenv("MIRAMO_DICTIONARY")) {
            // The value is copied because a later setenv may invalidate the pointer that getenv
            // returned.
            old_ = old;
        }
        ::setenv("MIRAMO_DICTIONARY", folder, 1);
        // The small dictionary is read alone, without the system's word list.
        ::setenv("MIRAMO_WORDLIST", "/nonexistent/edict", 1);
    }
    ~DictionaryFolderSet() {
        if (old_.empty()) {
            ::unsetenv("MIRAMO_DICTIONARY");
        } else {
            ::setenv("MIRAMO_DICTIONARY", old_.c_str(), 1);
        }
    }

private:
    // Empty when there was nothing to put back, in which case the destructor unsets the variable.
    std::string old_;
};

TEST(MiramoCliRank, PrintsVariantCostWordsAndWritingBestFirst) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"rank", "--top", "2", "しんふんし", "たけやふやけた"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Two phrases of two rows each, and an empty line after each phrase: 2 × (2 + 1) = 6. The
    // second phrase therefore starts at index 3.
    ASSERT_EQ(got.size(), 6u) << r.out;
    EXPECT_EQ(got[0].substr(0, got[0].find('\t')), "しんぶんし");
    EXPECT_NE(got[0].find("\tしんぶんし\t新聞紙"), std::string::npos) << got[0];
    EXPECT_EQ(got[2], "");
    // rfind with position 0 can match only at the very start, so a result of 0 is a prefix test;
    // the other tests here use it the same way.
    EXPECT_EQ(got[3].rfind("たけやぶやけた\t", 0), 0u) << got[3];
    EXPECT_NE(got[3].find("／"), std::string::npos) << "words are separated by ／";
    EXPECT_EQ(got[5], "");
    // Each line: four fields, the second a whole number.
    for (const std::string& line : {got[0], got[1], got[3], got[4]}) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
        const std::string cost = line.substr(line.find('\t') + 1);
        EXPECT_NE(cost.find_first_of("0123456789"), std::string::npos);
    }
    // Without --top every valid variant, one phrase without an empty line after it.
    const Result all = RunCli({"rank", "しんぶんし"});
    // し has 2 states, ふ 3 and the last し 2, and the phrase rules refuse none of them: 2 × 3 × 2 =
    // 12 rows. A closing empty line would make it 13.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 12) << all.out;
}

TEST(MiramoCliRead, PrintsTheReadingAndWhetherItReadsBackwards) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"read"}, "竹藪焼けた\n今日はいい天気\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    // The verdict is about the reading, not the writing: 竹藪焼けた is no palindrome as written, but
    // たけやぶやけた is.
    EXPECT_EQ(r.out, "たけやぶやけた\tpalindrome\nきょうはいいてんき\tnot palindrome\n");
}

// find --at-ends: the pair's words at the two ends, in either order, the short natural
// one near the top; --alternatives adds a fifth field of what each line stands for.
TEST(MiramoCliFind, AtEndsPutsThePairAtTheEndsAndAlternativesListWhatWasFolded) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"find", "--at-ends", "--alternatives", "--top", "10", "さけ／けさ"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> kana;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        kana.push_back(line.substr(0, line.find('\t')));
        const std::string& k = kana.back();
        EXPECT_TRUE((k.starts_with("さけ") && k.ends_with("けさ")) ||
                    (k.starts_with("けさ") && k.ends_with("さけ")))
            << k;
    }
    ASSERT_EQ(kana.size(), 10u) << r.out;
    EXPECT_NE(std::find(kana.begin(), kana.begin() + 5, "けさのさけ"), kana.begin() + 5) << r.out;
    // たけやぶやげた reads worse than たけやぶやけた, which stands for it.
    const Result folded = RunCli({"find", "--alternatives", "--top", "1", "たけやぶ"});
    ASSERT_EQ(folded.status, kExitOk) << folded.err;
    EXPECT_EQ(folded.out.rfind("たけやぶやけた\t", 0), 0u) << folded.out;
    const std::string fifth = folded.out.substr(folded.out.rfind('\t') + 1);
    EXPECT_NE(("、" + fifth.substr(0, fifth.size() - 1) + "、").find("、たけやぶやげた、"),
              std::string::npos)
        << folded.out;
}

// Checks the explanation that follows a row in lines from at on: a header, then each
// word with its cost and an item a line under it, then the sum. The items of a word
// sum to its cost, and all of them to the sum shown, which is the row's cost when it
// is given. Returns the line after the explanation.
std::size_t ExpectExplanation(const std::vector<std::string>& lines, std::size_t at,
                              std::optional<int> rowCost) {
    const std::regex word("^  (\\S.*?) +(-?[0-9]+)$");
    const std::regex item("^    \\S+ +([a-z-]+) +(-?[0-9]+)  \\S.*$");
    // A writing step says how the word is written and adds nothing.
    const std::regex writing("^    書き方 +[a-z-]+ +\\S.*$");
    // So does the line that names the homophone whose cost the word took.
    const std::regex homophone("^    同音 +コストは同じ読み・同じ種類の「\\S+」のもの$");
    EXPECT_LT(at, lines.size());
    EXPECT_NE(lines[at].find("コスト"), std::string::npos) << lines[at];
    int total = 0;
    int wordCost = 0;
    int wordSum = 0;
    bool inWord = false;
    for (++at; at < lines.size() && lines[at].rfind("  ", 0) == 0; ++at) {
        std::smatch match;
        if (std::regex_match(lines[at], writing) || std::regex_match(lines[at], homophone)) {
            EXPECT_TRUE(inWord) << lines[at];
            continue;
        }
        if (std::regex_match(lines[at], match, item)) {
            EXPECT_TRUE(inWord) << lines[at];
            wordSum += std::stoi(match[2]);
            total += std::stoi(match[2]);
            continue;
        }
        EXPECT_TRUE(std::regex_match(lines[at], match, word)) << lines[at];
        EXPECT_EQ(wordSum, wordCost) << "the items under a word sum to its cost";
        if (match[1] == "合計") {
            EXPECT_EQ(total, std::stoi(match[2]));
            EXPECT_EQ(total, rowCost.value_or(total));
            return at + 1;
        }
        inWord = true;
        wordCost = std::stoi(match[2]);
        wordSum = 0;
    }
    ADD_FAILURE() << "no sum after the row";
    return at;
}

TEST(MiramoCliRank, ExplainFollowsEachRowWithItsCostPartByPart) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const struct {
        std::vector<std::string> args;
        std::size_t rows;
    } cases[] = {
        {{"rank", "--top", "3", "--explain", "たけやふやけた"}, 3},
        {{"rank", "--explain", "かめのめか"}, 4},  // every variant, ranked in one pass
        {{"read", "--explain", "竹藪焼けた"}, 1},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.args);
        ASSERT_EQ(r.status, kExitOk) << r.err;
        std::vector<std::string> lines;
        std::istringstream text(r.out);
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        std::size_t rows = 0;
        for (std::size_t at = 0; at < lines.size();) {
            const std::string& row = lines[at];
            ASSERT_NE(row.rfind("  ", 0), 0u) << row;
            ++rows;
            const std::size_t tab = row.find('\t');
            ASSERT_NE(tab, std::string::npos) << row;
            if (c.args[0] == "read") {
                EXPECT_EQ(row, "たけやぶやけた\tpalindrome");
                at = ExpectExplanation(lines, at + 1, std::nullopt);
            } else {
                at = ExpectExplanation(lines, at + 1, std::stoi(row.substr(tab + 1)));
            }
        }
        EXPECT_EQ(rows, c.rows) << c.args.back();
    }
    EXPECT_NE(
        RunCli({"rank", "--top", "2", "--explain", "すんた"}).out.find("voiced-ending-mismatch"),
        std::string::npos);
}

TEST(MiramoCliRank, BadInputIsStatusTwoEvenWithoutTheDictionary) {
    const DictionaryFolderSet missing("/nonexistent/naist-jdic");
    const std::vector<std::string> cases[] = {
        {"rank", ""},
        {"rank", "--top", "0", "たけ"},
        {"rank", "--top", "x", "たけ"},
        {"rank", "--count"},
        {"read", "\xFF"},
        {"read", "--top", "1", "竹"},
        {"find", "竹藪"},
        {"find", "--top", "0", "たけ"},
        {"find", "--count", "たけ"},
        {"find", "--explain", "たけ"},
        {"reverse", "--explain", "たけ"},
        {"find", "をを"},
        {"find", "--at-ends", "さけ／さけ"},
        {"find", "--at-ends", "さけ/"},
        {"find", "さけ／けさ"},
        {"find", "--alternatives=1", "たけ"},
        {"reverse", "--at-ends", "さけ"},
        {"reverse", ""},
        {"reverse", "sake"},
        {"rank", "た\x1Bけ"},
        {"read", "竹\x1B[2J"},
    };
    for (const auto& args : cases) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.status, kExitBadInput) << args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("miramo-cli: ", 0), 0u) << r.err;
    }
}

TEST(MiramoCliRank, MissingDictionaryIsStatusFourNamingThePackage) {
    const DictionaryFolderSet missing("/nonexistent/naist-jdic");
    for (const char* command : {"rank", "read", "find", "reverse"}) {
        // たけ is acceptable input to all four commands, which leaves the dictionary as the only
        // thing that can fail.
        const Result r = RunCli({command, "たけ"});
        EXPECT_EQ(r.status, kExitNoDictionary) << command;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("mecab-naist-jdic"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The reason is the reason table's, in Japanese.
    const Result r = RunCli({"rank", "たけ"});
    EXPECT_NE(r.err.find("辞書「/nonexistent/naist-jdic/sys.dic」を読み込めません: "
                         "ファイルまたはフォルダーがありません"),
              std::string::npos)
        << r.err;
}

TEST(MiramoCliRank, ATooLongListIsRefusedBeforeAnyWorkNamingTop) {
    const DictionaryFolderSet missing("/nonexistent/naist-jdic");
    // 30 letters: 205891132094649 variants. The refusal comes before the dictionary
    // is opened and before anything is written, for operands and standard input alike.
    const std::string thirty = "はひふへほはひふへほはひふへほはひふへほはひふへほはひふへほ";
    for (const Result& r : {RunCli({"rank", "たけ", thirty}), RunCli({"rank"}, thirty + "\n")}) {
        EXPECT_EQ(r.status, kExitBadInput);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("205891132094649 件"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--top N"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // With --top the same phrase is ranked to its best rows (here: the dictionary is
    // missing, so it gets as far as opening it), but not to more of them than the
    // search's memory allows: 10000 for 30 letters.
    EXPECT_EQ(RunCli({"rank", "--top", "10000", thirty}).status, kExitNoDictionary);
    const Result many = RunCli({"rank", "--top", "10001", thirty});
    EXPECT_EQ(many.status, kExitBadInput);
    EXPECT_EQ(many.out, "");
    EXPECT_NE(many.err.find("上位 10000 件まで"), std::string::npos) << many.err;
    EXPECT_NE(many.err.find("--top N"), std::string::npos) << many.err;
}

TEST(MiramoCliRank, TheWholeListAgreesWithTheBestFirstSearchOnASmallDictionary) {
    // Declared before folder and so destroyed after it: the environment stops naming this
    // dictionary while the dictionary still exists.
    const miramo::test::TestDictionary small(reading::test::SmallWords());
    const DictionaryFolderSet folder(small.string().c_str());
    for (const char* phrase : {"たけやふやけた", "はひふへほは", "すんた"}) {
        const Result all = RunCli({"rank", phrase});
        ASSERT_EQ(all.status, kExitOk) << all.err;
        // One phrase prints one row a variant and no empty line, so newlines count variants. The
        // number is kept as text because CountVoicing answers in decimal digits and --top takes
        // the same string. For はひふへほは it is 3^6 = 729.
        const std::string count = std::to_string(std::count(all.out.begin(), all.out.end(), '\n'));
        EXPECT_EQ(count, engine::CountVoicing(engine::DecodeUtf8Lossy(phrase))) << phrase;
        const Result top = RunCli({"rank", "--top", count, phrase});
        ASSERT_EQ(top.status, kExitOk) << top.err;
        // Asking for exactly as many rows as there are must give the same bytes as leaving --top
        // out. Rows of equal cost therefore need the same order on both ways.
        EXPECT_EQ(all.out, top.out) << phrase;
    }
    // A long --top on a list that can be ranked whole gives its head.
    const Result all = RunCli({"rank", "はひふへほはひ"});  // 2187 variants
    const Result head = RunCli({"rank", "--top", "2000", "はひふへほはひ"});
    ASSERT_EQ(head.status, kExitOk) << head.err;
    EXPECT_EQ(std::count(head.out.begin(), head.out.end(), '\n'), 2000);
    // The 2000 rows must be the first 2000 of the 2187 byte for byte, not merely rows that occur
    // among them.
    EXPECT_EQ(all.out.rfind(head.out, 0), 0u);
    const Result first = RunCli({"rank", "--top", "1", "たけやふやけた"});
    EXPECT_EQ(first.out.rfind("たけやぶやけた\t", 0), 0u) << first.out;
    // The leading tab and the closing newline pin whole fields: ／ separates the words in the
    // reading and in the writing alike.
    EXPECT_NE(first.out.find("\tたけやぶ／やけ／た\t竹藪／焼け／た\n"), std::string::npos)
        << first.out;
}

TEST(MiramoCliFind, PrintsPalindromeCostWordsAndWritingPerWord) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"find", "--top", "3", "たけやぶ", "しんぶん"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Two words of three rows each, and an empty line after each: 2 × (3 + 1) = 8. The rows of the
    // second word start at index 4.
    ASSERT_EQ(got.size(), 8u) << r.out;
    EXPECT_EQ(got[0].rfind("たけやぶやけた\t", 0), 0u) << got[0];
    EXPECT_EQ(got[3], "");
    EXPECT_EQ(got[4].rfind("しんぶんし\t", 0), 0u) << got[4];
    EXPECT_NE(got[4].find("\t新聞紙"), std::string::npos) << got[4];
    EXPECT_EQ(got[7], "");
    for (const std::string& line : {got[0], got[1], got[2], got[4], got[5], got[6]}) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    }
}

TEST(MiramoCliReverse, PrintsBothReadingsAndBothWritings) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"reverse", "--top", "2"}, "さけ\n");
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out.rfind("さけ\t酒\tけさ\t今朝\n", 0), 0u) << r.out;
    // Two rows, and the empty line that ends a list of standard input.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n\n")) << r.out;
}

TEST(MiramoCliFind, EachLineOfStandardInputIsAnsweredABadOneCostingOnlyItself) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    for (const char* command : {"find", "reverse"}) {
        SCOPED_TRACE(command);
        const Result r = RunCli({command, "--top", "1"}, "いか\n\nー\nさけ\n");
        EXPECT_EQ(r.status, kExitBadInput);
        // いか and さけ are answered, each list ended; the blank line is skipped and
        // the third line is named on the error stream.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
        EXPECT_NE(r.out.find("いか"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n\nさけ"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.rfind("miramo-cli: 標準入力の 3 行目: ", 0), 0u) << r.err;
    }
}

std::string Letters(const char* letter, std::size_t count) {
    std::string all;
    for (std::size_t i = 0; i < count; ++i) {
        all += letter;
    }
    return all;
}

TEST(MiramoCliRank, APhraseBeyondTheLimitIsRefusedAtOnceNamingIt) {
    // Refused before the dictionary is opened, the limit in the message; from standard
    // input only that line, the lines after it still answered.
    const DictionaryFolderSet missing("/nonexistent/naist-jdic");
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"rank", Letters("た", reading::kMostRankedLetters + 1)},
         "句が長すぎます（1001 文字。1000 文字まで）"},
        {{"read", Letters("竹", reading::kMostReadLetters + 1)},
         "文が長すぎます（4001 文字。4000 文字まで）"},
        {{"variants", "--top", "1000000", Letters("た", 300)}, "一覧は合わせて 268435456 文字まで"},
        {{"variants", "--count", Letters("は", 300001)},
         "句が長すぎて数えられません（300001 文字。--count で数えられるのは 300000 文字まで）"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.status, kExitBadInput) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("1 番目の引数: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(MiramoCliRank, StandardInputIsRankedLineByLineABadLineCostingOnlyItself) {
    const miramo::test::TestDictionary small(reading::test::SmallWords());
    const DictionaryFolderSet folder(small.string().c_str());
    const Result r = RunCli({"rank", "--top", "1"},
                            "たけやふやけた\n" + Letters("た", 1001) + "\n\nー\nすんた\n");
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_EQ(r.out.rfind("たけやぶやけた\t", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;  // 2 rows, 3 ends
    EXPECT_NE(r.out.find("\n\n\nすん"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("標準入力の 2 行目: 句が長すぎます"), std::string::npos) << r.err;
    // A phrase that no variant makes valid is said so, not answered with nothing.
    EXPECT_NE(r.err.find("「ー」には仮名の決まりに合うバリエーションがありません"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    const Result dash = RunCli({"rank", "ー"});
    EXPECT_EQ(dash.status, kExitInvalidPhrase);
    EXPECT_EQ(dash.out, "");
}

TEST(MiramoCliRead, EachLineOfStandardInputIsAnsweredABlankOneSkipped) {
    if (!HaveDictionary()) {
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed";
    }
    const Result r = RunCli({"read"}, "たけやぶやけた\nしんぶんし\n\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "たけやぶやけた\tpalindrome\nしんぶんし\tpalindrome\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace miramo::cli

// The quality tables themselves: the hold-out files parse, every palindrome of them
// reads the same backwards, and none of their rows is one of the tuning part, which
// would let a rule chosen on it pass for unseen. Only the tuning part is held to marks
// (reading_test.cpp); the hold-out is measured by bench/reading_quality and find_bench.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "palindrome_table.h"
#include "palindromes.h"
#include "reader_fixture.h"

namespace miramo::reading {
namespace {

using test::Utf8;

const std::string kSource = MIRAMO_SOURCE_DIR;

std::set<Text> TuningPalindromes() {
    std::set<Text> tuning;
    for (const quality::Palindrome& row : quality::kPalindromes) {
        tuning.insert(Text(row.kana));
    }
    for (const quality::RankCase& c : quality::kRankCases) {
        tuning.insert(Text(c.meant));
    }
    return tuning;
}

// The hold-out parts: the first one, and a second and a third one set down later.
constexpr const char* kHeldOutPalindromeFiles[] = {"/bench/holdout_palindromes.tsv",
                                                   "/bench/holdout2_palindromes.tsv",
                                                   "/bench/holdout3_palindromes.tsv"};
constexpr const char* kHeldOutRankCaseFiles[] = {"/bench/holdout_rank_cases.tsv",
                                                 "/bench/holdout2_rank_cases.tsv",
                                                 "/bench/holdout3_rank_cases.tsv"};

TEST(QualityTables, HeldOutPalindromesParseReadBackwardsAndAreNoTuningRows) {
    const std::set<Text> tuning = TuningPalindromes();
    std::set<Text> seen;  // over both parts
    for (const char* file : kHeldOutPalindromeFiles) {
        SCOPED_TRACE(file);
        std::vector<quality::HeldOutPalindrome> rows;
        ASSERT_EQ(quality::ReadHeldOutPalindromes(kSource + file, rows), "");
        ASSERT_GE(rows.size(), 20u);
        for (const quality::HeldOutPalindrome& row : rows) {
            EXPECT_TRUE(ReadsBackwards(row.kana)) << Utf8(row.kana);
            EXPECT_EQ(engine::ToHiragana(row.kana), row.kana)
                << Utf8(row.kana) << " is not all hiragana";
            EXPECT_FALSE(row.writing.empty() || row.source.empty()) << Utf8(row.kana);
            EXPECT_FALSE(tuning.count(row.kana))
                << Utf8(row.kana) << " is a row of the tuning part";
            EXPECT_TRUE(seen.insert(row.kana).second) << Utf8(row.kana) << " twice";
        }
    }
}

// A hold-out rank case asks the ranking something only if the phrase has a mark that
// the typed form lacks (ちょっとまって, say, is typed as it is meant).
TEST(QualityTables, HeldOutRankCasesParseAndEachHasAMarkToRestore) {
    const std::set<Text> tuning = TuningPalindromes();
    std::set<Text> seen;
    for (const char* file : kHeldOutRankCaseFiles) {
        SCOPED_TRACE(file);
        std::vector<quality::HeldOutRankCase> cases;
        ASSERT_EQ(quality::ReadHeldOutRankCases(kSource + file, cases), "");
        ASSERT_GE(cases.size(), 10u);
        for (const quality::HeldOutRankCase& c : cases) {
            EXPECT_NE(engine::NormalizeVoicing(c.meant), c.meant) << Utf8(c.meant);
            EXPECT_TRUE(engine::IsValidPhrase(c.meant)) << Utf8(c.meant);
            EXPECT_FALSE(tuning.count(c.meant)) << Utf8(c.meant) << " is a row of the tuning part";
            EXPECT_TRUE(seen.insert(c.meant).second) << Utf8(c.meant) << " twice";
        }
    }
}

// The search's hold-out: each palindrome reads backwards and holds its word, and
// neither the word nor the palindrome is one the search's constants were chosen on.
TEST(QualityTables, FindHoldOutHoldsItsWordsAndLeavesTheTuningTableAlone) {
    std::set<Text> words;
    std::set<Text> palindromes;
    for (const test::KnownPalindrome& known : test::kKnownPalindromes) {
        words.insert(Text(known.word));
        palindromes.insert(Text(known.palindrome));
    }
    for (const test::KnownPalindrome& held : test::kHoldOutPalindromes) {
        const Text palindrome(held.palindrome);
        EXPECT_TRUE(ReadsBackwards(palindrome)) << Utf8(palindrome);
        EXPECT_NE(palindrome.find(held.word), Text::npos) << Utf8(palindrome);
        EXPECT_FALSE(words.count(Text(held.word))) << Utf8(held.word) << " is a tuning word";
        EXPECT_FALSE(palindromes.count(palindrome)) << Utf8(palindrome) << " is tuned on";
    }
}

// A writing is acceptable as usual or as one of the accepted writings whole, never as a
// part of one nor as the empty text between two bars.
TEST(QualityTables, AcceptableWritingTakesWholeWritingsPunctuationAside) {
    struct Case {
        std::u16string_view shown, usual, accepted;
        bool acceptable;
    };
    for (const Case& c : {
             Case{u"竹藪焼けた", u"竹藪、焼けた。", u"", true},
             Case{u"竹やぶ焼けた", u"竹藪焼けた", u"竹ヤブ焼けた｜竹やぶ焼けた", true},
             Case{u"竹ヤブ焼けた", u"竹藪焼けた", u"竹ヤブ焼けた｜竹やぶ焼けた", true},
             Case{u"竹やぶ", u"竹藪焼けた", u"竹やぶ焼けた", false},
             Case{u"竹やぶ焼けた", u"竹藪焼けた", u"竹やぶ", false},
             Case{u"", u"竹藪焼けた", u"｜｜竹やぶ焼けた", false},
             Case{u"竹藪焼けた", u"竹藪焼けた", u"｜", true},
             Case{u"タケヤブ焼けた", u"竹藪焼けた", u"", false},
         }) {
        EXPECT_EQ(quality::AcceptableWriting(c.shown, c.usual, c.accepted), c.acceptable)
            << Utf8(c.shown) << " / " << Utf8(c.accepted);
    }
}

// A line that breaks the table is named with its number instead of being measured
// wrong: a missing or extra field, an empty first field, bytes that are not UTF-8, no
// file at all.
TEST(QualityTables, ABrokenHoldOutFileIsRefusedWithItsLine) {
    const std::string path = ::testing::TempDir() + "/miramo_holdout_test.tsv";
    struct Case {
        const char* text;
        const char* problem;
    };
    for (const Case& c : {
             Case{"# comment\n\nたけやぶやけた\t竹藪焼けた\t\twell-known\n", ""},
             Case{"# comment\nたけやぶやけた\t竹藪焼けた\twell-known\n",
                  ":2: 3 fields instead of 4"},
             Case{"たけやぶやけた\t竹藪焼けた\t\tsource\textra\n", ":1: 5 fields instead of 4"},
             Case{"\t竹藪焼けた\t\tsource\n", ":1: the first field is empty"},
             Case{"たけ\xff\t竹藪焼けた\t\tsource\n", ":1: not UTF-8"},
         }) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<quality::HeldOutPalindrome> rows;
        const std::string problem = quality::ReadHeldOutPalindromes(path, rows);
        EXPECT_EQ(problem, std::string(c.problem).empty() ? "" : path + c.problem) << c.text;
        EXPECT_EQ(rows.size(), problem.empty() ? 1u : 0u) << c.text;
    }
    std::vector<quality::HeldOutPalindrome> rows;
    EXPECT_EQ(quality::ReadHeldOutPalindromes(path + ".none", rows),
              path + ".none: cannot be read");
}

}  // namespace
}  // namespace miramo::reading

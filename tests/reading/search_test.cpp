// The palindrome search and the reversed words, on the installed dictionary.

#include "search.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <utility>

#include "dictionary.h"
#include "palindrome_table.h"
#include "reader_fixture.h"

namespace miramo::reading {
namespace {

using test::Utf8;

// The letters the palindrome rules compare.
engine::Text Reduced(const engine::Text& text) {
    return engine::NormalizeVoicing(ToHiragana(text));
}

const WordTable* SharedTable() {
    static const std::unique_ptr<WordTable> table = [] {
        const Reader* reader = test::SharedReader();
        return reader != nullptr ? std::make_unique<WordTable>(*reader) : nullptr;
    }();
    return table.get();
}

#define MIRAMO_NEED_TABLE(table)                                                      \
    const WordTable* table = SharedTable();                                           \
    if ((table) == nullptr) {                                                         \
        GTEST_SKIP() << "the dictionary (package mecab-naist-jdic) is not installed"; \
    }

// Every result of every word of the table: a palindrome by the program's rules that
// holds the word as typed (voicing and small letters may differ on the other half
// only), read as the words it lists, and not another's letters but for voicing.
TEST(FindPalindromes, EveryResultOfTheTableIsAPalindromeHoldingItsWord) {
    MIRAMO_NEED_TABLE(table);
    for (const test::KnownPalindrome& known : test::kKnownPalindromes) {
        const engine::Text word(known.word);
        const std::vector<Palindrome> found = BestPalindromes(*table, word, 50);
        EXPECT_FALSE(found.empty()) << Utf8(word);
        std::set<engine::Text> seen;
        int previous = std::numeric_limits<int>::min();
        for (const Palindrome& p : found) {
            EXPECT_TRUE(ReadsBackwards(p.kana)) << Utf8(p.kana);
            EXPECT_TRUE(engine::IsValidPhrase(p.kana)) << Utf8(p.kana);
            EXPECT_NE(p.kana.find(word), engine::Text::npos)
                << Utf8(p.kana) << " does not hold " << Utf8(word) << " as typed";
            EXPECT_EQ(JoinReadings(p.words), JoinReadings(table->reader().Read(p.kana).words));
            EXPECT_TRUE(seen.insert(Reduced(p.kana)).second)
                << "the same letters but for voicing again: " << Utf8(p.kana);
            EXPECT_GE(p.cost, previous) << "not best first at " << Utf8(p.kana);
            previous = p.cost;
        }
    }
}

// The word's voicing marks and small letters are the user's: だきた, たぎだ or かたぎだが
// are no palindromes of たき. Typed in katakana, the word is held in hiragana.
TEST(FindPalindromes, EveryResultHoldsTheWordAsTyped) {
    MIRAMO_NEED_TABLE(table);
    for (const auto& [typed, held] :
         {std::pair{u"たき", u"たき"}, std::pair{u"タキ", u"たき"}, std::pair{u"ばか", u"ばか"},
          std::pair{u"きゃく", u"きゃく"}, std::pair{u"かっぱ", u"かっぱ"}}) {
        engine::Text problem;
        const std::optional<engine::Text> word = PrepareFragment(typed, problem);
        ASSERT_TRUE(word) << Utf8(problem);
        const std::vector<Palindrome> found = BestPalindromes(*table, *word, 50);
        EXPECT_GE(found.size(), 10u) << Utf8(typed);
        for (const Palindrome& p : found) {
            EXPECT_NE(p.kana.find(held), engine::Text::npos)
                << Utf8(p.kana) << " does not hold " << Utf8(held);
        }
    }
}

// As the window lists them: a palindrome that replaces others of its idea reads
// better than each, and was not delivered before; what stays is one palindrome per
// letters, and the word around something at both ends once (きつつき…きつつき).
TEST(FindPalindromes, EachIdeaStandsOnceByItsBestReading) {
    MIRAMO_NEED_TABLE(table);
    for (const char16_t* word : {u"きつつき", u"たけやぶ", u"しんぶん"}) {
        std::map<engine::Text, int> listed;  // kana, cost
        std::size_t replacements = 0;
        FindLimits limits;
        limits.results = 300;
        FindPalindromes(
            *table, word,
            [&](Palindrome&& p) {
                for (const engine::Text& replaced : p.replaces) {
                    const auto at = listed.find(replaced);
                    EXPECT_NE(at, listed.end()) << Utf8(replaced) << " was never listed";
                    if (at != listed.end()) {
                        EXPECT_LT(p.cost, at->second) << Utf8(p.kana) << " over " << Utf8(replaced);
                        listed.erase(at);
                    }
                    ++replacements;
                }
                EXPECT_TRUE(listed.emplace(p.kana, p.cost).second) << Utf8(p.kana);
                return true;
            },
            limits);
        std::set<engine::Text> letters;
        std::size_t around = 0;
        for (const auto& [kana, cost] : listed) {
            EXPECT_TRUE(letters.insert(Reduced(kana)).second) << Utf8(kana);
            around += kana.size() > std::u16string_view(word).size() && kana.starts_with(word) &&
                              kana.ends_with(word)
                          ? 1
                          : 0;
        }
        EXPECT_LE(around, 1u) << Utf8(word);
        EXPECT_GT(listed.size(), 20u) << Utf8(word);
    }
}

TEST(FindPalindromes, FindsTheWellKnownOnesFirst) {
    MIRAMO_NEED_TABLE(table);
    for (const auto& [word, palindrome] :
         {std::pair{u"たけやぶ", u"たけやぶやけた"}, std::pair{u"しんぶん", u"しんぶんし"}}) {
        const std::vector<Palindrome> found = BestPalindromes(*table, word, 5);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(Utf8(found.front().kana), Utf8(palindrome));
    }
}

// A fragment that is a whole palindrome of several words, beginning and ending on a
// word's edge (肉／の／国), is found as it stands (voicing aside), not only inside
// longer texts.
TEST(FindPalindromes, FindsAWholePalindromeTypedAsTheFragment) {
    MIRAMO_NEED_TABLE(table);
    for (const char16_t* whole : {u"にくのくに", u"ねこのこね", u"かめのめか", u"たしかにかした"}) {
        const std::vector<Palindrome> found = BestPalindromes(*table, whole, 5);
        ASSERT_FALSE(found.empty()) << Utf8(whole);
        EXPECT_EQ(Utf8(found.front().kana), Utf8(whole));
    }
}

// A palindrome a reader meets a vulgar word in (spelt out in kana, whatever words it
// was read as) is offered only when asked for, or when the user typed that word.
TEST(FindPalindromes, VulgarWordsOnlyWhenAskedFor) {
    MIRAMO_NEED_TABLE(table);
    if ((WordList::Shared().Marks("まんこ") & kVulgar) == 0) {
        GTEST_SKIP() << "the word list (package edict) is not installed";
    }
    const auto holdsOne = [](const std::vector<Palindrome>& found) {
        return std::any_of(found.begin(), found.end(), [](const Palindrome& palindrome) {
            return palindrome.kana.find(u"まんこ") != engine::Text::npos;
        });
    };
    FindLimits asked;
    asked.vulgar = true;
    EXPECT_TRUE(holdsOne(BestPalindromes(*table, u"まけ", 40, asked)));
    const std::vector<Palindrome> plain = BestPalindromes(*table, u"まけ", 40);
    EXPECT_FALSE(plain.empty());
    EXPECT_FALSE(holdsOne(plain));
    EXPECT_TRUE(holdsOne(BestPalindromes(*table, u"まんこ", 5)));
}

TEST(FindPalindromes, EndsWhenAskedOrWhenNoWordHoldsTheFragment) {
    MIRAMO_NEED_TABLE(table);
    std::size_t delivered = 0;
    EXPECT_EQ(FindPalindromes(*table, u"たけ", [&](Palindrome&&) { return ++delivered < 3; }, {}),
              FindEnd::Stopped);
    EXPECT_EQ(delivered, 3u);
    EXPECT_EQ(FindPalindromes(
                  *table, u"たけ", [](Palindrome&&) { return true; }, {}, [] { return true; }),
              FindEnd::Stopped);
    FindLimits few;
    few.results = 5;
    EXPECT_EQ(FindPalindromes(
                  *table, u"たけ", [](Palindrome&&) { return true; }, few),
              FindEnd::Limit);
    // No word of the dictionary holds it: nothing, at once, and a message that says so.
    delivered = 0;
    EXPECT_EQ(FindPalindromes(*table, u"ゖゖゖ", [&](Palindrome&&) { return ++delivered, true; }),
              FindEnd::Exhausted);
    EXPECT_EQ(delivered, 0u);
    EXPECT_NE(NothingFoundText(*table, u"ゖゖゖ").find(u"辞書にない"), engine::Text::npos);
}

TEST(PrepareFragment, TakesKanaAndExplainsEverythingElse) {
    const engine::Text kForty(kMostPalindromeLetters, u'た');
    const engine::Text kFortyOne(kMostPalindromeLetters + 1, u'た');
    const engine::Text kLong(60000, u'た');
    struct Case {
        std::u16string_view raw;
        std::u16string_view prepared;  // empty: refused
        std::u16string_view message;   // part of the reason when refused
    };
    const Case cases[] = {
        {u"たけやぶ", u"たけやぶ", u""},
        {u"  タケヤブ\u3000", u"たけやぶ", u""},
        {u"きゃ", u"きゃ", u""},
        {u"ゃく", u"ゃく", u""},  // after an i-row letter of the word before
        {u"", u"", u"入力"},
        {u"\u3000 ", u"", u"入力"},
        {u"竹藪", u"", u"「竹」はかなではありません"},
        {u"たけ1", u"", u"「1」"},
        {u"コーヒー", u"こーひー", u""},  // the long-vowel mark kept, as typed
        {u"だんさー", u"だんさー", u""},
        {u"ーー", u"", u"「ー」だけでは"},
        {u"ーか", u"ーか", u""},  // after a letter of the word before (ぱーかー)
        {u"をを", u"", u"「をを」"},
        {u"かゃ", u"", u"「かゃ」"},
        // No palindrome found is longer than 40 letters, so neither is the word.
        {std::u16string_view(kForty), std::u16string_view(kForty), u""},
        {std::u16string_view(kFortyOne), u"", u"（41文字）"},
        {std::u16string_view(kLong), u"", u"（60000文字）"},
    };
    for (const Case& c : cases) {
        engine::Text problem;
        const std::optional<engine::Text> prepared = PrepareFragment(engine::Text(c.raw), problem);
        if (!c.prepared.empty()) {
            ASSERT_TRUE(prepared) << Utf8(c.raw) << ": " << Utf8(problem);
            EXPECT_EQ(Utf8(*prepared), Utf8(c.prepared));
        } else {
            EXPECT_FALSE(prepared) << Utf8(c.raw);
            EXPECT_NE(problem.find(c.message), engine::Text::npos)
                << Utf8(c.raw) << ": " << Utf8(problem);
        }
    }
}

TEST(FindReversed, ListsWordsThatReadAsWordsBackwardsCommonFirst) {
    MIRAMO_NEED_TABLE(table);
    const std::vector<ReversedWord> words = FindReversed(*table, u"さけ", 20);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(Utf8(words.front().reading), "さけ");
    EXPECT_EQ(Utf8(words.front().writing), "酒");
    EXPECT_EQ(Utf8(words.front().reversedReading), "けさ");
    EXPECT_EQ(Utf8(words.front().reversedWriting), "今朝");
    for (const ReversedWord& w : words) {
        const engine::Text reading = Reduced(w.reading);
        EXPECT_EQ(Utf8(engine::Text(reading.rbegin(), reading.rend())),
                  Utf8(Reduced(w.reversedReading)));
        EXPECT_TRUE(w.reading.starts_with(u"さけ") || w.reading.ends_with(u"さけ"))
            << Utf8(w.reading) << " does not hold さけ as typed";
    }
    EXPECT_LE(FindReversed(*table, u"さけ", 3).size(), 3u);
    // Asked to stop, it ends with no list rather than finishing its reading.
    EXPECT_TRUE(FindReversed(*table, u"か", 0, [] { return true; }).empty());
    EXPECT_TRUE(FindReversed(*table, u"ゖゖゖ", 0).empty());
}

}  // namespace
}  // namespace miramo::reading

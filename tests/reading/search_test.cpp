// The palindrome search and the reversed words, on the installed dictionary.

#include "search.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Script is levelled first and voicing second, so ダンス and たんす come out the same. The tests
    // compare in this form wherever a result may differ from the typed letters in its marks.
    return engine::NormalizeVoicing(ToHiragana(text));
}

// Builds the table on the first call and shares it between the tests, which saves making it for
// each one. The static pointer owns it until the program ends, so callers must not delete it.
// Without a reader the result is null, and that is remembered too.
const WordTable* SharedTable() {
    static const std::unique_ptr<WordTable> table = [] {
        const Reader* reader = test::SharedReader();
        return reader != nullptr ? std::make_unique<WordTable>(*reader) : nullptr;
    }();
    return table.get();
}

// Declares the variable in the test's own scope, so the macro can't be wrapped in a block.
// GTEST_SKIP returns from the function around it, so the macro belongs directly in a test body,
// before the first use of the table.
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
// better than each (or is itself again, with one alternative more), and holds each
// among its alternatives; what stays is one palindrome per letters, and the word
// around something at both ends once (きつつき…きつつき). Its alternatives are of its
// idea, read no better, best first, and are never listed themselves.
TEST(FindPalindromes, EachIdeaStandsOnceByItsBestReading) {
    MIRAMO_NEED_TABLE(table);
    for (const char16_t* word : {u"きつつき", u"たけやぶ", u"しんぶん"}) {
        const std::u16string_view typed(word);
        std::map<engine::Text, Palindrome> listed;
        std::size_t again = 0;
        FindLimits limits;
        limits.results = 300;
        FindPalindromes(
            *table, word,
            [&](Palindrome&& p) {
                for (const engine::Text& replaced : p.replaces) {
                    const auto at = listed.find(replaced);
                    EXPECT_NE(at, listed.end()) << Utf8(replaced) << " was never listed";
                    if (at == listed.end()) {
                        continue;
                    }
                    if (replaced == p.kana) {
                        ++again;
                        EXPECT_EQ(p.cost, at->second.cost);
                        EXPECT_GE(p.alternatives.size(), at->second.alternatives.size());
                    } else {
                        EXPECT_LT(p.cost, at->second.cost)
                            << Utf8(p.kana) << " over " << Utf8(replaced);
                        EXPECT_TRUE(
                            std::any_of(p.alternatives.begin(), p.alternatives.end(),
                                        [&](const Alternative& a) { return a.kana == replaced; }) ||
                            p.alternatives.size() == kMostAlternatives)
                            << Utf8(p.kana) << " does not hold " << Utf8(replaced);
                    }
                    listed.erase(at);
                }
                EXPECT_TRUE(listed.emplace(p.kana, p).second) << Utf8(p.kana);
                return true;
            },
            limits);
        // The word at both ends around something, in the letters compared.
        const engine::Text reducedWord = Reduced(engine::Text(typed));
        const auto around = [&](const engine::Text& kana) {
            const engine::Text reduced = Reduced(kana);
            return reduced.size() > reducedWord.size() && reduced.starts_with(reducedWord) &&
                   reduced.ends_with(reducedWord);
        };
        std::set<engine::Text> letters;
        std::size_t arounds = 0;
        std::size_t alternatives = 0;
        for (const auto& [kana, p] : listed) {
            EXPECT_TRUE(letters.insert(Reduced(kana)).second) << Utf8(kana);
            arounds +=
                kana.size() > typed.size() && kana.starts_with(typed) && kana.ends_with(typed);
            EXPECT_LE(p.alternatives.size(), kMostAlternatives);
            int previous = p.cost;
            for (const Alternative& a : p.alternatives) {
                EXPECT_TRUE(Reduced(a.kana) == Reduced(kana) || (around(a.kana) && around(kana)))
                    << Utf8(a.kana) << " is no alternative of " << Utf8(kana);
                EXPECT_GE(a.cost, previous) << Utf8(a.kana) << " in " << Utf8(kana);
                previous = a.cost;
                EXPECT_EQ(listed.count(a.kana), 0u) << Utf8(a.kana) << " is listed too";
                EXPECT_EQ(JoinReadings(a.words), JoinReadings(table->reader().Read(a.kana).words));
            }
            alternatives += p.alternatives.size();
        }
        EXPECT_LE(arounds, 1u) << Utf8(word);
        EXPECT_GT(listed.size(), 20u) << Utf8(word);
        EXPECT_GT(alternatives, 0u) << Utf8(word) << ": nothing was folded";
        EXPECT_GT(again, 0u) << Utf8(word) << ": no worse reading joined a listed one";
    }
}

// What a palindrome stands for is kept with it: たけやぶやげた, folded into
// たけやぶやけた, is among its alternatives, with its own words.
TEST(FindPalindromes, KeepsTheReadingsItFolded) {
    MIRAMO_NEED_TABLE(table);
    const std::vector<Palindrome> found = BestPalindromes(*table, u"たけやぶ", 5);
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(Utf8(found.front().kana), "たけやぶやけた");
    const auto& alternatives = found.front().alternatives;
    const auto folded =
        std::find_if(alternatives.begin(), alternatives.end(),
                     [](const Alternative& a) { return a.kana == u"たけやぶやげた"; });
    ASSERT_NE(folded, alternatives.end());
    EXPECT_GE(folded->cost, found.front().cost);
    EXPECT_EQ(Utf8(JoinReadings(folded->words)),
              Utf8(JoinReadings(table->reader().Read(u"たけやぶやげた").words)));
}

TEST(FindPalindromes, FindsTheWellKnownOnesFirst) {
    MIRAMO_NEED_TABLE(table);
    // The fragment たけやぶ is the beginning of its palindrome and しんぶん all but the last letter of its
    // own, so the search has to complete both on the right.
    for (const auto& [word, palindrome] :
         {std::pair{u"たけやぶ", u"たけやぶやけた"}, std::pair{u"しんぶん", u"しんぶんし"}}) {
        const std::vector<Palindrome> found = BestPalindromes(*table, word, 5);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(Utf8(found.front().kana), Utf8(palindrome));
    }
}

// The short palindromes of a word are all looked at, however many cheaper chains of
// words its covers start: one letter between the word and its mirror (滝に来た), the word
// again overlapping itself (八百屋おや), a particle the mirror completes (牛の仕様).
// Within fewer letters allowed, none is longer and the short one is still found.
TEST(FindPalindromes, LooksAtEveryShortPalindromeOfTheWord) {
    MIRAMO_NEED_TABLE(table);
    const auto holds = [](const std::vector<Palindrome>& found, const engine::Text& palindrome) {
        return std::any_of(found.begin(), found.end(), [&](const Palindrome& p) {
            return Reduced(p.kana) == Reduced(palindrome);
        });
    };
    for (const auto& [word, palindrome] :
         {std::pair{u"たき", u"たきにきた"}, std::pair{u"すき", u"すきなきす"},
          std::pair{u"やおや", u"やおやおや"}, std::pair{u"うし", u"うしのしう"}}) {
        EXPECT_TRUE(holds(BestPalindromes(*table, word, 50), palindrome)) << Utf8(palindrome);
    }
    FindLimits five;
    five.letters = 5;
    const std::vector<Palindrome> found = BestPalindromes(*table, u"たき", 50, five);
    EXPECT_TRUE(holds(found, u"たきにきた"));
    for (const Palindrome& p : found) {
        EXPECT_LE(ComparedLetters(p.kana).size(), 5u) << Utf8(p.kana);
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
    // The deliver callback returns whether to go on. It says no on the third result, so exactly
    // three arrive, the refused one included.
    EXPECT_EQ(FindPalindromes(*table, u"たけ", [&](Palindrome&&) { return ++delivered < 3; }, {}),
              FindEnd::Stopped);
    EXPECT_EQ(delivered, 3u);
    // Here deliver would always go on, and the separate stop callback ends the search.
    EXPECT_EQ(FindPalindromes(
                  *table, u"たけ", [](Palindrome&&) { return true; }, {}, [] { return true; }),
              FindEnd::Stopped);
    // Reaching the limit of results is reported as Limit, apart from Stopped, so a caller can tell
    // a full list from a search that was broken off.
    FindLimits few;
    few.results = 5;
    EXPECT_EQ(FindPalindromes(
                  *table, u"たけ", [](Palindrome&&) { return true; }, few),
              FindEnd::Limit);
    // No word of the dictionary holds it: nothing, at once, and a message that says so.
    delivered = 0;
    // The comma counts the result and still returns true, so an end as Exhausted can't come from
    // the callback.
    EXPECT_EQ(FindPalindromes(*table, u"ゖゖゖ", [&](Palindrome&&) { return ++delivered, true; }),
              FindEnd::Exhausted);
    EXPECT_EQ(delivered, 0u);
    EXPECT_NE(NothingFoundText(*table, u"ゖゖゖ").find(u"辞書にない"), engine::Text::npos);
}

// A word at both ends: it stands as a whole word at one end, its mirror as a whole word
// at the other (a reader meets both), in either order; with the mirror named, that
// very word. The short natural ones come first: けさのさけ for さけ／けさ.
TEST(FindPalindromes, AtEndsHoldsTheWordAndItsMirrorAsTheEndWords) {
    MIRAMO_NEED_TABLE(table);
    struct Case {
        std::u16string_view word;
        std::u16string_view mirror;    // empty: any word that mirrors it
        std::u16string_view expected;  // among the first five
    };
    const Case cases[] = {
        {u"さけ", u"けさ", u"けさのさけ"},
        {u"けさ", u"", u"けさのさけ"},
        {u"たけ", u"けた", u"たけのけた"},
    };
    for (const Case& c : cases) {
        FindLimits limits;
        limits.atEnds = true;
        limits.mirror = engine::Text(c.mirror);
        const std::vector<Palindrome> found =
            BestPalindromes(*table, engine::Text(c.word), 50, limits);
        ASSERT_GE(found.size(), 10u) << Utf8(c.word);
        const auto expected =
            std::find_if(found.begin(), found.begin() + 5,
                         [&](const Palindrome& p) { return p.kana == c.expected; });
        EXPECT_NE(expected, found.begin() + 5)
            << Utf8(c.expected) << " is not among the first five";
        bool bothOrders[2] = {false, false};
        for (const Palindrome& p : found) {
            ASSERT_GE(p.words.size(), 2u) << Utf8(p.kana);
            const engine::Text first = ToHiragana(p.words.front().reading);
            const engine::Text last = ToHiragana(p.words.back().reading);
            EXPECT_TRUE(ReadsBackwards(p.kana)) << Utf8(p.kana);
            const bool wordFirst = first == c.word;
            const engine::Text other = wordFirst ? last : first;
            EXPECT_TRUE(wordFirst || last == c.word)
                << Utf8(p.kana) << ": " << Utf8(JoinReadings(p.words));
            if (c.mirror.empty()) {
                EXPECT_EQ(Utf8(Reduced(engine::Text(other.rbegin(), other.rend()))),
                          Utf8(Reduced(engine::Text(c.word))))
                    << Utf8(p.kana);
            } else {
                EXPECT_EQ(Utf8(other), Utf8(c.mirror)) << Utf8(p.kana);
            }
            bothOrders[wordFirst ? 0 : 1] = true;
            for (const Alternative& a : p.alternatives) {
                EXPECT_TRUE(a.kana.starts_with(c.word) || a.kana.ends_with(c.word)) << Utf8(a.kana);
            }
        }
        EXPECT_TRUE(bothOrders[0] && bothOrders[1]) << Utf8(c.word);
    }
}

// A word no dictionary word is spelt as, or whose mirror is none, gives nothing, and
// the reason names what is missing.
TEST(FindPalindromes, AtEndsSaysWhichEndHasNoWord) {
    MIRAMO_NEED_TABLE(table);
    struct Case {
        std::u16string_view word;
        std::u16string_view mirror;
        std::u16string_view reason;
    };
    const Case cases[] = {
        {u"たけやぶやけ", u"", u"「たけやぶやけ」という言葉が辞書にない"},
        {u"さけ", u"けざゃ", u"「けざゃ」という言葉が辞書にない"},
    };
    for (const Case& c : cases) {
        FindLimits limits;
        limits.atEnds = true;
        limits.mirror = engine::Text(c.mirror);
        std::size_t delivered = 0;
        EXPECT_EQ(FindPalindromes(
                      *table, engine::Text(c.word), [&](Palindrome&&) { return ++delivered, true; },
                      limits),
                  FindEnd::Exhausted);
        EXPECT_EQ(delivered, 0u);
        const engine::Text reason = NothingFoundText(*table, engine::Text(c.word), {}, limits);
        EXPECT_NE(reason.find(c.reason), engine::Text::npos) << Utf8(reason);
    }
}

TEST(PrepareEnds, SplitsThePairAndChecksThatItMirrors) {
    struct Case {
        std::u16string_view raw;
        std::u16string_view word;    // empty: refused
        std::u16string_view mirror;  // or part of the reason when refused
    };
    const engine::Text kTwenty = engine::Text(kMostPalindromeLetters / 2, u'た');
    const engine::Text kTwentyOne = engine::Text(kMostPalindromeLetters / 2 + 1, u'た');
    const Case cases[] = {
        {u"さけ", u"さけ", u""},
        {u" サケ／ケサ ", u"さけ", u"けさ"},
        {u"たけ/げだ", u"たけ", u"げだ"},  // voicing free on the mirror
        {u"こーひー／ひこ", u"こーひー", u"ひこ"},
        {u"さけ／さけ", u"", u"を逆から読んだ言葉ではありません"},
        {u"さけ／けさの", u"", u"を逆から読んだ言葉ではありません"},
        {u"さけ／", u"", u"入力"},
        {u"／けさ", u"", u"入力"},
        {u"酒／けさ", u"", u"「酒」はかなではありません"},
        {std::u16string_view(kTwenty), std::u16string_view(kTwenty), u""},
        {std::u16string_view(kTwentyOne), u"", u"両端に置く言葉は20文字まで"},
    };
    for (const Case& c : cases) {
        engine::Text problem;
        engine::Text mirror = u"前の値";
        const std::optional<engine::Text> word = PrepareEnds(engine::Text(c.raw), mirror, problem);
        if (!c.word.empty()) {
            ASSERT_TRUE(word) << Utf8(c.raw) << ": " << Utf8(problem);
            EXPECT_EQ(Utf8(*word), Utf8(c.word));
            EXPECT_EQ(Utf8(mirror), Utf8(c.mirror));
        } else {
            EXPECT_FALSE(word) << Utf8(c.raw);
            EXPECT_NE(problem.find(c.mirror), engine::Text::npos)
                << Utf8(c.raw) << ": " << Utf8(problem);
        }
    }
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

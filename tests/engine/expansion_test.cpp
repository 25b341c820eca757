// The voicing odometer, the voicing variants and the blank fillings.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine.h"
#include "reference_engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

using test::Events;

// Returns a phrase of 1 to 7 letters drawn from letters.
Text RandomPhrase(RandomSource& random, std::u16string_view letters) {
    Text phrase;
    const int length = 1 + Draw(random, 7);
    for (int i = 0; i < length; ++i) {
        // Letters are drawn independently, so a phrase can hold doubles such as んん or っっ, which
        // make states invalid whatever their neighbours are.
        phrase += letters[static_cast<std::size_t>(Draw(random, static_cast<int>(letters.size())))];
    }
    return phrase;
}

// The base is the letter a cycle starts from, which is not always the large or plain one: よ goes
// to ょ and ヲ to お. Katakana becomes hiragana on the way, ぁ and ゎ become あ and わ, and letters with
// no entry (ヴ, ＿, ー, 漢) pass through unchanged.
TEST(NormalizeVoicing, ReducesEveryLetterToItsCycleBase) {
    const struct {
        Text in;
        Text out;
    } cases[] = {
        {u"しんぶんし", u"しんふんし"},
        {u"がぱ", u"かは"},
        {u"カバ", u"かは"},
        {u"ヲッャ", u"おっゃ"},
        {u"よるよ", u"ょるょ"},
        {u"タケた", u"たけた"},
        {u"ぁゎヴ＿ー漢", u"あわヴ＿ー漢"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeVoicing(c.in), c.out) << test::Utf8(c.in);
    }
}

TEST(NormalizeVoicing, EachLetterGoesThroughTheThreeLookupsInTurn) {
    // The counter is wider than a letter on purpose: a char16_t would wrap from 0xFFFF to 0 and
    // the loop would never end. The range takes in lone surrogates too, since the lookup works on
    // single UTF-16 units.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const Text letter(1, static_cast<char16_t>(code));
        ASSERT_EQ(NormalizeVoicing(letter), reference::NormalizeVoicing(letter))
            << std::hex << static_cast<unsigned>(code);
    }
}

TEST(NextVariant, AddsOneAndYieldsOncePerPositionAdvanced) {
    const struct {
        Text in;
        Text out;
        int yields;
    } cases[] = {
        {u"を", u"お", 1},
        {u"づ", u"っ", 1},
        {u"つ", u"づ", 1},
        {u"かぱ", u"がは", 2},
        {u"がぱ", u"かは", 2},
        {u"かは", u"かば", 1},
        {u"あいう", u"あいう", 3},
        {u"ヴ", u"ヴ", 1},
        {u"ぱぴ", u"はひ", 2},
        {u"かか　かか", u"かか　かが", 1},
        {u"かが　がが", u"がか　かか", 5},
        {u"ゃあゃ", u"ゃあや", 1},
        {u"ゃあや", u"やあゃ", 3},
    };
    for (const auto& c : cases) {
        int yields = 0;
        EXPECT_EQ(NextVariant(c.in, [&yields] { ++yields; }), c.out) << test::Utf8(c.in);
        EXPECT_EQ(yields, c.yields) << test::Utf8(c.in);
    }
}

TEST(NextVariant, AgreesWithCopyAndCompareOnEveryLetterPair) {
    // The letters added to the cycle table have no voicing cycle of their own or, like ぁ, are no
    // member of one, so the pairs cover a carry into and out of such a letter as well as between
    // two cycling ones.
    const Text letters = Text(tables::CycleFrom) + u"ぁヴガー＿漢";
    for (char16_t a : letters) {
        for (char16_t b : letters) {
            const Text v{a, b};
            int yields = 0;
            int expectedYields = 0;
            const Text next = NextVariant(v, [&yields] { ++yields; });
            ASSERT_EQ(next, reference::NextVariant(v, [&expectedYields] { ++expectedYields; }))
                << test::Utf8(v);
            ASSERT_EQ(yields, expectedYields) << test::Utf8(v);
        }
    }
}

// One phrase with the variants expected in order. A negative yields means that the number of
// yields is not checked for that phrase.
struct VoicingCase {
    Text phrase;
    std::vector<Text> items;
    int yields;
};

TEST(ExpandVoicing, DeliversTheValidStatesInCountingOrder) {
    // Counting starts from the normalized phrase, so かは, がぱ and カバ give the same list. The yields
    // are written as advances plus states: かは has 2 × 3 = 6 states, は advances 6 times and か every
    // third time, so 8 + 6. The advance that wraps the last state back to the first is counted
    // too, which is why あいう, with a single state, still has 3 + 1.
    const VoicingCase cases[] = {
        {u"かは", {u"かは", u"かば", u"かぱ", u"がは", u"がば", u"がぱ"}, 8 + 6},
        {u"がぱ", {u"かは", u"かば", u"かぱ", u"がは", u"がば", u"がぱ"}, 8 + 6},
        {u"カバ", {u"かは", u"かば", u"かぱ", u"がは", u"がば", u"がぱ"}, 8 + 6},
        {u"しんぶんし",
         {u"しんふんし", u"しんふんじ", u"しんぶんし", u"しんぶんじ", u"しんぷんし", u"しんぷんじ",
          u"じんふんし", u"じんふんじ", u"じんぶんし", u"じんぶんじ", u"じんぷんし", u"じんぷんじ"},
         -1},
        {u"よるよ", {u"よるよ"}, -1},
        {u"ヲッャ", {u"おっや", u"おつや", u"おづや"}, -1},
        {u"タケた",
         {u"たけた", u"たけだ", u"たげた", u"たげだ", u"だけた", u"だけだ", u"だげた", u"だげだ"},
         -1},
        {u"あいう", {u"あいう"}, 3 + 1},
        {u"ヴ", {u"ヴ"}, 1 + 1},
        {u"ん", {}, 0},  // no valid state: nothing to walk
        {u"ぱぴ",
         {u"はひ", u"はび", u"はぴ", u"ばひ", u"ばび", u"ばぴ", u"ぱひ", u"ぱび", u"ぱぴ"},
         -1},
        {u"きゃ", {u"きゃ", u"きや", u"ぎゃ", u"ぎや"}, -1},
        // ヴ, ヵ and ヶ have no voicing cycle: they stand unchanged in every variant.
        {u"ヴぁいあヴ", {u"ヴあいあヴ"}, -1},
        {u"ヵヶかヶヵ", {u"ヵヶかヶヵ", u"ヵヶがヶヵ"}, -1},
    };
    for (const VoicingCase& c : cases) {
        Events events;
        EXPECT_TRUE(ExpandVoicing(c.phrase, events.receiver(), events.yield()));
        EXPECT_EQ(test::Utf8(events.items), test::Utf8(c.items)) << test::Utf8(c.phrase);
        if (c.yields >= 0) {
            EXPECT_EQ(events.yields, c.yields) << test::Utf8(c.phrase);
        }
    }
}

// The expansion delivers what the step-by-step walk through every state delivers;
// where every state is valid it also yields exactly as that walk does, and where
// some are not it passes over them with fewer yields.
TEST(ExpandVoicing, DeliversAsTheStepByStepExpansionAndYieldsAsItWhereAllAreValid) {
    std::vector<Text> phrases = {u"かは",           u"しんぶんし", u"ヲッャ", u"よるよ",
                                 u"ショップつよし", u"きゃっやき", u"つづっ", u"ゃゅょ",
                                 u"おをおを",       u"たけ＿けた", u"ヴァ",   u"ん",
                                 u"あいう",         u"ーーはー",   u"ほ漢ほ"};
    // Random phrases over the letters the rules name, where the neighbours matter most.
    const std::u16string_view letters = u"をんっゃゅょーきしつよおやはかヴ";
    RandomSource random(11);
    for (int trial = 0; trial < 300; ++trial) {
        phrases.push_back(RandomPhrase(random, letters));
    }
    int allValid = 0;
    for (const Text& phrase : phrases) {
        Events fast;
        Events slow;
        EXPECT_TRUE(ExpandVoicing(phrase, fast.receiver(), fast.yield()));
        reference::ExpandVoicing(phrase, slow.receiver(), slow.yield());
        ASSERT_EQ(test::Utf8(fast.items), test::Utf8(slow.items)) << test::Utf8(phrase);
        // CountStates counts the odometer's states whether valid or not, so equality with the
        // delivered items means that none was rejected. Only then do the traces, which hold items
        // and yields in order, have to match.
        if (slow.items.size() == CountStates(phrase)) {
            ++allValid;
            EXPECT_EQ(fast.trace, slow.trace) << test::Utf8(phrase);
        } else {
            EXPECT_LT(fast.yields, slow.yields) << test::Utf8(phrase);
        }
    }
    // Guards the test itself: if the phrases changed so that hardly any had only valid states, the
    // trace comparison above would rarely run and the test would pass without checking it.
    EXPECT_GE(allValid, 6) << "the table holds phrases whose every state is valid";
}

// Runs of invalid states are passed over, not walked: a long phrase whose first
// valid state lies behind 2 × 3^60 invalid ones delivers it at once, and one whose
// rules leave no valid state at all returns at once.
TEST(ExpandVoicing, ALongPhraseReachesItsFirstValidStateAtOnce) {
    // Sixty letters of radix 3 make 3^60 states, far too many to walk, so a run that does not skip
    // invalid stretches shows itself here.
    const Text ha(60, u'は');
    const struct {
        Text phrase;
        Text first;  // empty: no valid state
    } cases[] = {
        {u"や" + ha, u"や" + ha},      // ゃ may not begin: や must
        {u"づ" + ha, u"つ" + ha},      // っ may not begin: つ is the first that may
        {ha + u"っっ", ha + u"っつ"},  // っっ stands nowhere
        {u"か" + ha + u"んん", u""},   // んん stands nowhere, whatever the voicing
        {ha + u"ゃ", ha + u"や"},      // a small ゃ only after an i-row letter
        {u"ょ" + ha + u"ん", u"よ" + ha + u"ん"},
    };
    for (const auto& c : cases) {
        std::vector<Text> items;
        int yields = 0;
        const bool finished = ExpandVoicing(
            c.phrase, [&items](const Text& t) { items.push_back(t); }, [&yields] { ++yields; },
            [&items, &yields] { return !items.empty() || yields > 1000; });
        if (c.first.empty()) {
            EXPECT_TRUE(finished) << test::Utf8(c.phrase);
            EXPECT_TRUE(items.empty()) << test::Utf8(c.phrase);
            // With no valid state the run must end by itself before its first yield. It therefore
            // returns true, as stop was never asked.
            EXPECT_EQ(yields, 0) << test::Utf8(c.phrase);
            EXPECT_EQ(CountVoicing(c.phrase), "0") << test::Utf8(c.phrase);
        } else {
            EXPECT_FALSE(finished) << test::Utf8(c.phrase);
            ASSERT_EQ(items.size(), 1u) << test::Utf8(c.phrase);
            EXPECT_EQ(items.front(), c.first) << test::Utf8(c.phrase);
            EXPECT_EQ(yields, 1) << "stopped at the yield after the first item";
        }
    }
}

TEST(ExpandVoicing, CountsThroughEveryStateOfALongPhrase) {
    // Twelve letters of radix 3: 3^12 states, all valid.
    std::size_t count = 0;
    std::unordered_set<Text> seen;
    seen.reserve(531441);
    Text first;
    Text last;
    long yields = 0;
    ExpandVoicing(
        u"はひふへほははほへふひは",
        [&](const Text& text) {
            if (count++ == 0) {
                first = text;
            }
            last = text;
            seen.insert(text);
        },
        [&yields] { ++yields; });
    // The list is too long to spell out, so it is pinned by its size, its two ends and the set: as
    // many distinct texts as deliveries means that no state came twice.
    EXPECT_EQ(count, 531441u);
    EXPECT_EQ(seen.size(), 531441u);
    EXPECT_EQ(first, u"はひふへほははほへふひは");
    EXPECT_EQ(last, u"ぱぴぷぺぽぱぱぽぺぷぴぱ");
    // Position k from the right advances 3^12 / 3^(k-1) times, 3^12 + ... + 3 in all; the
    // loop yields once a state.
    EXPECT_EQ(yields, (1594323L - 3) / 2 + 531441L);
}

TEST(CountVoicing, CountsWhatTheExpansionDelivers) {
    const Text phrases[] = {
        u"",         u"かは",   u"しんぶんし",     u"ヲッャ",     u"よるよ",
        u"ん",       u"ゃゅょ", u"おをおを",       u"つづっ",     u"きゃっやき",
        u"ーーはー", u"ほ漢ほ", u"ショップつよし", u"たけ＿けた", u"はひふへほははほへふひは"};
    for (const Text& phrase : phrases) {
        std::size_t delivered = 0;
        ExpandVoicing(phrase, [&delivered](const Text&) { ++delivered; }, {});
        // The count is compared as decimal text because CountVoicing returns a string, which lets
        // it hold numbers larger than any integer type.
        EXPECT_EQ(CountVoicing(phrase), std::to_string(delivered)) << test::Utf8(phrase);
    }
    // Random phrases over the letters the rules name, where the neighbours matter most.
    const std::u16string_view letters = u"をんっゃゅょーきしつよおやはか";
    RandomSource random(3);
    for (int trial = 0; trial < 300; ++trial) {
        // At most seven letters with at most three voicings each keep the expansion to 3^7 = 2187
        // states, so listing them to check the count stays cheap.
        const Text phrase = RandomPhrase(random, letters);
        std::size_t delivered = 0;
        ExpandVoicing(phrase, [&delivered](const Text&) { ++delivered; }, {});
        ASSERT_EQ(CountVoicing(phrase), std::to_string(delivered)) << test::Utf8(phrase);
    }
}

TEST(CountVoicing, AnswersForPhrasesFarBeyondListing) {
    // は has the cycle は ば ぱ: 3^40 states, all valid; 3^40 = 12157665459056928801.
    EXPECT_EQ(CountVoicing(Text(40, u'は')), "12157665459056928801");
    // 3^100, past any machine word.
    EXPECT_EQ(CountVoicing(Text(100, u'は')), "515377520732011331036461129765621272702107522001");
    EXPECT_EQ(CountVoicing(Text(5000, u'ん')), "0");
}

TEST(ExpandVoicing, StopEndsTheRunAtTheYieldThatAskedIt) {
    Events full;
    ExpandVoicing(u"かは", full.receiver(), full.yield());
    ASSERT_EQ(full.yields, 14);
    // The 14 yields of かは are numbered from 1. The last value stops at the final yield, where
    // nothing is left to deliver, and the run must still report that it was stopped.
    for (int stopAt : {1, 2, 3, 5, 8, 13, 14}) {
        Events events;
        int asked = 0;
        const bool finished = ExpandVoicing(u"かは", events.receiver(), events.yield(),
                                            [&] { return ++asked == stopAt; });
        // The trace up to the yield that stopped it, and nothing after.
        std::vector<std::string> expected;
        // The expected trace is the full run's prefix up to and including the yield numbered
        // stopAt, so items delivered before that yield stay in it.
        int yields = 0;
        for (const std::string& event : full.trace) {
            expected.push_back(event);
            if (event == "Y" && ++yields == stopAt) {
                break;
            }
        }
        EXPECT_FALSE(finished) << stopAt;
        EXPECT_EQ(events.trace, expected) << stopAt;
        // A second call after stop has answered true would show here as a larger count.
        EXPECT_EQ(asked, stopAt) << "asked once per yield";
    }
}

// An empty yield function is allowed and does not switch off stop, which is still asked at the 14
// points where a yield would have come.
TEST(ExpandVoicing, WithoutStopOrYieldRunsToTheEnd) {
    std::vector<Text> items;
    int asked = 0;
    EXPECT_TRUE(ExpandVoicing(
        u"かは", [&items](const Text& t) { items.push_back(t); }, {},
        [&asked] {
            ++asked;
            return false;
        }));
    EXPECT_EQ(items.size(), 6u);
    EXPECT_EQ(asked, 14);
}

// The inner run starts at the outer run's first yield, while the outer one is still under way. If
// the two shared a buffer or a position, the outer list would lose or change items. The flag keeps
// the inner run to one: without it, each of the 14 outer yields would add another nine items.
TEST(ExpandVoicing, ANestedRunInsideTheYieldLeavesTheOuterRunWhole) {
    std::vector<Text> outer;
    std::vector<Text> inner;
    bool nested = false;
    ExpandVoicing(
        u"かは", [&outer](const Text& t) { outer.push_back(t); },
        [&] {
            if (!nested) {
                nested = true;
                ExpandVoicing(
                    u"ぱぴ", [&inner](const Text& t) { inner.push_back(t); }, [] {});
            }
        });
    EXPECT_EQ(outer.size(), 6u);
    EXPECT_EQ(outer.back(), u"がぱ");
    EXPECT_EQ(inner.size(), 9u);
}

// One phrase and the text that counts as its blank, which may be longer than one letter. The
// count, first and last describe the delivered list, and absent names fillings that must be left
// out as invalid.
struct BlankCase {
    Text phrase;
    Text blank;
    std::size_t count;
    Text first;
    Text last;
    std::vector<Text> absent;
};

TEST(ExpandBlank, FillsEveryBlankWithEachCycleLetter) {
    // A pass puts one letter into all the blanks at once, so か＿＿か gives かああか but no mixed pair.
    // With ＿＿ as the blank, the two signs are replaced together by a single letter. There are 75
    // passes: in たけ＿けた the three letters ゃ, ゅ and ょ are rejected, leaving 72, and in ＿かき six are,
    // leaving 69.
    const BlankCase cases[] = {
        {u"たけ＿けた",
         u"＿",
         72,
         u"たけあけた",
         u"たけっけた",
         {u"たけゃけた", u"たけゅけた", u"たけょけた"}},
        {u"＿かき",
         u"＿",
         69,
         u"あかき",
         u"ぽかき",
         {u"をかき", u"んかき", u"っかき", u"ゃかき", u"ゅかき", u"ょかき"}},
        {u"か＿＿か",
         u"＿",
         69,
         u"かああか",
         u"かぽぽか",
         {u"かををか", u"かんんか", u"かっっか", u"かゃゃか"}},
        {u"か＿＿か", u"＿＿", 72, u"かあか", u"かっか", {u"かゃか"}},
        {u"＿", u"＿", 69, u"あ", u"ぽ", {u"ー", u"ア"}},
    };
    for (const BlankCase& c : cases) {
        Events events;
        EXPECT_TRUE(ExpandBlank(c.phrase, c.blank, events.receiver(), events.yield()));
        // This has to be an ASSERT: front() and back() below need a list that is not empty.
        ASSERT_EQ(events.items.size(), c.count) << test::Utf8(c.phrase);
        EXPECT_EQ(events.items.front(), c.first);
        EXPECT_EQ(events.items.back(), c.last);
        // A pass whose filling is rejected yields as well, so the number stays 75 whether 72 or 69
        // items are delivered.
        EXPECT_EQ(events.yields, 75) << "one yield a pass";
        for (const Text& t : c.absent) {
            EXPECT_EQ(std::count(events.items.begin(), events.items.end(), t), 0) << test::Utf8(t);
        }
        EXPECT_EQ(std::set<Text>(events.items.begin(), events.items.end()).size(), c.count);
    }
}

TEST(ExpandBlank, DeliversAndYieldsExactlyAsReplacingOccurrenceAfterOccurrence) {
    // The cases include a blank that overlaps itself (＿＿ in ＿＿＿), where it matters which two signs
    // are taken, one next to a small letter, and an ordinary letter serving as the blank.
    const struct {
        Text phrase;
        Text blank;
    } cases[] = {
        {u"たけ＿けた", u"＿"}, {u"＿＿＿", u"＿＿"}, {u"か＿＿か", u"＿"},   {u"ＸＹＸ", u"Ｘ"},
        {u"＿ゃ＿", u"＿"},     {u"ん＿", u"＿"},     {u"＿＿か＿", u"＿＿"},
    };
    for (const auto& c : cases) {
        Events fast;
        Events slow;
        ExpandBlank(c.phrase, c.blank, fast.receiver(), fast.yield());
        reference::ExpandBlank(c.phrase, c.blank, slow.receiver(), slow.yield());
        EXPECT_EQ(fast.trace, slow.trace) << test::Utf8(c.phrase);
    }
}

// Having nothing to fill counts as a finished run: it returns true without an item or a yield. In
// the last case the phrase holds only one sign of a two-sign blank, which is no match.
TEST(ExpandBlank, WithoutABlankInThePhraseThereIsNothingToFill) {
    const struct {
        Text phrase;
        Text blank;
    } cases[] = {{u"たけた", u"＿"}, {u"たけた", u""}, {u"た＿", u"＿＿"}};
    for (const auto& c : cases) {
        Events events;
        EXPECT_TRUE(ExpandBlank(c.phrase, c.blank, events.receiver(), events.yield()));
        EXPECT_TRUE(events.trace.empty()) << test::Utf8(c.phrase);
    }
}

TEST(ExpandBlank, StopEndsTheRunAtTheYieldThatAskedIt) {
    for (int stopAt : {1, 40, 75}) {
        Events events;
        // Stop reads the count that the yield function has just raised, so this relies on yield
        // being called before stop at each pass. Stopping at 75, the last pass, still returns
        // false.
        EXPECT_FALSE(ExpandBlank(u"たけ＿けた", u"＿", events.receiver(), events.yield(),
                                 [&events, stopAt] { return events.yields == stopAt; }));
        EXPECT_EQ(events.yields, stopAt);
        EXPECT_EQ(events.trace.back(), "Y");
    }
}

}  // namespace
}  // namespace miramo::engine

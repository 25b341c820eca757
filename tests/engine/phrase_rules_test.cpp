// The mirrored half, the kana sequence rules, the prepared half and the four
// candidate shapes.

#include <gtest/gtest.h>

#include <array>

#include "engine.h"
#include "reference_engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

// Follows a typed half on its way to the phrases offered: PrepareHalf trims it and fills its
// blanks, BuildCandidates joins it with its mirror into four shapes, and IsValidPhrase decides
// which of them may be offered. The mirror follows the letter mapping of ReverseHalf.
// FirstBrokenRule must agree with IsValidPhrase and adds the rule, place and letters that
// BrokenRuleText turns into a message. Small tables give worked cases, and nested loops over
// chosen letters compare results in bulk.
TEST(ReverseHalf, ReversesAndMakesTheMirrorLargeHiragana) {
    // Only size and script change, never voicing: がっこう gives うこつが with が kept. Letters without a
    // counterpart in the tables, such as ヴ, ヵ, ー and ＿, are moved but not altered.
    const struct {
        Text in;
        Text out;
    } cases[] = {
        {u"", u""},
        {u"ァ", u"あ"},
        {u"がっこう", u"うこつが"},
        {u"ヴァ", u"あヴ"},
        {u"タケ", u"けた"},
        {u"ショップ", u"ぷつよし"},
        {u"きゃっ", u"つやき"},
        {u"たけ＿", u"＿けた"},
        {u"ラーメン", u"んめーら"},
        {u"ヵゎa 漢", u"漢 aわヵ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReverseHalf(c.in), c.out) << test::Utf8(c.in);
    }
}

TEST(ReverseHalf, EachLetterGoesThroughBothTableLookupsInTurn) {
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const auto letter = static_cast<char16_t>(code);
        // The second lookup works on the result of the first: ッ becomes ツ and then つ.
        char16_t expected = MapLetter(letter, Text(tables::SmallKana), Text(tables::LargeKana));
        expected =
            MapLetter(expected, Text(tables::KatakanaLetters), Text(tables::HiraganaLetters));
        ASSERT_EQ(ReverseHalf(Text(1, letter)), Text(1, expected))
            << std::hex << static_cast<unsigned>(code);
    }
}

TEST(IsValidPhrase, AppliesTheKanaSequenceRules) {
    // The rules name hiragana and ー only, so ッッ, ヲヲ and キャ pass. The order inside a pair counts:
    // をん is refused, あんを is not. A small ゃ, ゅ or ょ needs an i-row letter right before it, so きょゃ
    // fails at ゃ, which follows ょ.
    const struct {
        Text phrase;
        bool valid;
    } cases[] = {
        {u"ん", false},     {u"あ", true},      {u"きゃく", true},
        {u"かゃく", false}, {u"ぢゃ", true},    {u"ぴゅ", true},
        {u"いゃ", false},   {u"キャ", true},    {u"あーー", false},
        {u"おをん", false}, {u"あーあ", true},  {u"ッッ", true},
        {u"を", false},     {u"っぱ", false},   {u"ゃあ", false},
        {u"ーあ", false},   {u"あをを", false}, {u"あんん", false},
        {u"あっっ", false}, {u"あんを", true},  {u"あっつ", true},
        {u"しょう", true},  {u"じょ", true},    {u"きょゃ", false},
        {u"ぁあ", true},    {u"ヲヲ", true},    {u"たけ＿けた", true},
        {u"", false},  // no phrase at all is nothing to offer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidPhrase(c.phrase), c.valid) << test::Utf8(c.phrase);
    }
}

TEST(IsValidPhrase, AgreesWithTheRulesCheckedOneByOne) {
    // Every text of one, two and three letters over the letters that the rules name and
    // their neighbours.
    const Text letters = Text(tables::CycleFrom) + u"ぁぃゎァッャヲンー＿ゐゑ漢a";
    for (char16_t a : letters) {
        ASSERT_EQ(IsValidPhrase(Text{a}), reference::IsValidPhrase(Text{a}));
        for (char16_t b : letters) {
            const Text pair{a, b};
            ASSERT_EQ(IsValidPhrase(pair), reference::IsValidPhrase(pair)) << test::Utf8(pair);
            // The third letter comes from seven only, which keeps the number of texts down. They
            // still include a plain letter, an i-row letter, a small ゃ and the letters that can
            // complete a forbidden pair.
            for (char16_t c : std::u16string_view(u"あきゃをんっー")) {
                const Text three{a, b, c};
                ASSERT_EQ(IsValidPhrase(three), reference::IsValidPhrase(three))
                    << test::Utf8(three);
            }
        }
    }
}

TEST(FirstBrokenRule, NamesTheFirstRuleThatFailsAndWhere) {
    // Positions are 1-based, and 0 goes with None and Empty. For a pair the position is that of
    // its first letter. For a small letter it is that of the small letter itself, although letters
    // also holds the one before it: かゃく gives 2 and かゃ.
    const struct {
        Text phrase;
        PhraseRule rule;
        std::size_t position;
        Text letters;
    } cases[] = {
        {u"たけた", PhraseRule::None, 0, u""},
        {u"", PhraseRule::Empty, 0, u""},
        {u"んかん", PhraseRule::BadInitial, 1, u"ん"},
        {u"ーあ", PhraseRule::BadInitial, 1, u"ー"},
        // The bad initial decides before a forbidden pair further on.
        {u"んんか", PhraseRule::BadInitial, 1, u"ん"},
        {u"あんんあ", PhraseRule::ForbiddenPair, 2, u"んん"},
        // The pairs are tested in their order, each over the whole text: をん is
        // tested before んん although it stands later.
        {u"かんんをん", PhraseRule::ForbiddenPair, 4, u"をん"},
        {u"あーー", PhraseRule::ForbiddenPair, 2, u"ーー"},
        // A forbidden pair decides before a small ya after the wrong letter.
        {u"かゃっっ", PhraseRule::ForbiddenPair, 3, u"っっ"},
        {u"かゃく", PhraseRule::SmallYaYuYo, 2, u"かゃ"},
        {u"きゃきょいゅ", PhraseRule::SmallYaYuYo, 6, u"いゅ"},
    };
    for (const auto& c : cases) {
        const BrokenRule broken = FirstBrokenRule(c.phrase);
        EXPECT_EQ(broken.rule, c.rule) << test::Utf8(c.phrase);
        EXPECT_EQ(broken.position, c.position) << test::Utf8(c.phrase);
        EXPECT_EQ(broken.letters, c.letters) << test::Utf8(c.phrase);
    }
}

TEST(FirstBrokenRule, FindsARuleExactlyWhenThePhraseIsInvalid) {
    const Text letters = Text(tables::CycleFrom) + u"ぁゎッャヲンー＿漢";
    for (char16_t a : letters) {
        for (char16_t b : letters) {
            for (char16_t c : std::u16string_view(u"あきゃをんっー")) {
                const Text three{a, b, c};
                const BrokenRule broken = FirstBrokenRule(three);
                // Ties the two functions together, so a rule changed in one of them has to change
                // in the other.
                ASSERT_EQ(broken.rule == PhraseRule::None, IsValidPhrase(three))
                    << test::Utf8(three);
                if (broken.rule != PhraseRule::None) {
                    // The letters named stand in the phrase where the position says.
                    const std::size_t start =
                        broken.position - (broken.rule == PhraseRule::SmallYaYuYo ? 2 : 1);
                    ASSERT_EQ(three.substr(start, broken.letters.size()), broken.letters)
                        << test::Utf8(three);
                }
            }
        }
    }
}

TEST(BrokenRuleText, SaysWhichLetterBreaksWhichRuleAndWhere) {
    // The pair message gives where the pair starts, the small-letter message where the small
    // letter stands. An unbroken phrase gives no text.
    const struct {
        Text phrase;
        Text text;
    } cases[] = {
        {u"たけた", u""},
        {u"んかん", u"「ん」は先頭に置けません（1文字目）"},
        {u"あんんあ", u"「んん」と続けられません（2文字目から）"},
        {u"かゃく",
         u"小さい「ゃ」は「か」の後に置けません。イ段（きしちにひみりぎじぢびぴ）の後"
         u"だけに置けます（2文字目）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrokenRuleText(FirstBrokenRule(c.phrase)), c.text) << test::Utf8(c.phrase);
    }
}

TEST(PrepareHalf, TrimsAndReplacesFullWidthSpaces) {
    // A full-width space is above U+0020, so it is not trimmed at the ends but replaced by the
    // whole blank, as in ＿たけ. An ordinary space goes at the ends and stays inside, as in た け.
    const struct {
        Text raw;
        Text blank;
        Text half;
    } cases[] = {
        {u"\u3000たけ ", u"＿", u"＿たけ"},
        {u"\u3000", u"", u""},
        {u"た\u3000け", u"＿＿", u"た＿＿け"},
        {u"\t\r\n たけ\x01\x20", u"＿", u"たけ"},
        {u"た け", u"＿", u"た け"},
        {u"たけ\u3000\u3000", u"＿", u"たけ＿＿"},
        {u"た\u3000け\u3000", u"", u"たけ"},
        {u"   ", u"＿", u""},
        {u"", u"＿", u""},
        {u"たけ＿", u"＿", u"たけ＿"},
        {u"\u00a0た", u"＿", u"\u00a0た"},  // only codes up to U+0020 are trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrepareHalf(c.raw, c.blank), c.half) << test::Utf8(c.raw);
    }
}

TEST(BuildCandidates, MirrorsTheHalfIntoFourShapes) {
    using Four = std::array<Text, 4>;
    const struct {
        Text typed;
        Four candidates;
    } cases[] = {
        {u"たけ", {u"たけた", u"けたけ", u"たけけた", u"けたたけ"}},
        {u"タケ", {u"タケた", u"けタケ", u"タケけた", u"けたタケ"}},
        {u"ショップ",
         {u"ショップつよし", u"ぷつよショップ", u"ショップぷつよし", u"ぷつよしショップ"}},
        {u"きゃっ", {u"きゃっやき", u"つやきゃっ", u"きゃっつやき", u"つやききゃっ"}},
        {u"たけ\u3000", {u"たけ＿けた", u"＿けたけ＿", u"たけ＿＿けた", u"＿けたたけ＿"}},
        {u"んか", {u"んかん", u"かんか", u"んかかん", u"かんんか"}},
        {u"た", {u"た", u"た", u"たた", u"たた"}},
        // ヴ, ヵ and ヶ (what the box makes of ゔ, ゕ, ゖ) are in no table: the mirror
        // keeps them as they are, the small ぁ beside them grows.
        {u"ヴぁい", {u"ヴぁいあヴ", u"いあヴぁい", u"ヴぁいいあヴ", u"いあヴヴぁい"}},
        {u"ヵヶ", {u"ヵヶヵ", u"ヶヵヶ", u"ヵヶヶヵ", u"ヶヵヵヶ"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildCandidates(PrepareHalf(c.typed, u"＿")), c.candidates)
            << test::Utf8(c.typed);
    }
}

TEST(BuildCandidates, ValidityOfTheWorkedExamples) {
    // んか: only the reversed odd candidate may be offered.
    const auto candidates = BuildCandidates(u"んか");
    // んかん and んかかん begin with ん, and かんんか holds the forbidden pair んん. かんか breaks no rule.
    const std::array<bool, 4> valid = {false, true, false, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(IsValidPhrase(candidates[i]), valid[i]) << i;
    }
}

}  // namespace
}  // namespace miramo::engine

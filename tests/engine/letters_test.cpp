// The engine's answers about single letters: voicing cycles, state counts, where
// the phrase rules let a letter stand, and katakana to hiragana.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

// Checks the single-letter functions against tables and against each other. Letters copies the
// range that CycleOf returns into a Text, so that a cycle can be compared with a literal. One row
// a letter ties cycle, successor, base, place and NormalizeVoicing together; CountStates is held
// against NextVariant stepped round to its start, and the letter rules against IsValidPhrase. The
// last tests turn katakana into hiragana and back, which covers letters that the voicing tables
// leave alone.
Text Letters(const VoicingCycle& cycle) {
    return Text(cycle.begin(), cycle.end());
}

TEST(VoicingCycle, LettersFollowTheSuccessorsFromTheGivenLetter) {
    const struct {
        char16_t letter;
        // Begins with the letter itself, so ば has ばぱは, and the second letter, where there is one,
        // is the successor.
        Text cycle;
        char16_t base;
        // Steps from the base to the letter: は 0, ば 1, ぱ 2. It is also 0 for a letter outside the
        // cycle of its base, such as ガ with the base か.
        int place;
    } cases[] = {
        {u'は', u"はばぱ", u'は', 0},
        {u'ば', u"ばぱは", u'は', 1},
        {u'ぱ', u"ぱはば", u'は', 2},
        {u'か', u"かが", u'か', 0},
        {u'が', u"がか", u'か', 1},
        {u'っ', u"っつづ", u'っ', 0},
        {u'つ', u"つづっ", u'っ', 1},
        {u'づ', u"づっつ", u'っ', 2},
        {u'お', u"おを", u'お', 0},
        {u'を', u"をお", u'お', 1},
        {u'ゃ', u"ゃや", u'ゃ', 0},
        {u'よ', u"よょ", u'ょ', 1},
        {u'あ', u"あ", u'あ', 0},
        {u'ん', u"ん", u'ん', 0},
        // Katakana and small letters reduce to a base whose cycle does not hold them.
        {u'ガ', u"ガ", u'か', 0},
        {u'ぁ', u"ぁ", u'あ', 0},
        {u'ッ', u"ッ", u'っ', 0},
        // Letters that no table names stand alone.
        {u'ヴ', u"ヴ", u'ヴ', 0},
        {u'ゔ', u"ゔ", u'ゔ', 0},
        {u'ー', u"ー", u'ー', 0},
        {u'漢', u"漢", u'漢', 0},
        {u'A', u"A", u'A', 0},
    };
    for (const auto& c : cases) {
        const std::string name = test::Utf8(Text(1, c.letter));
        const VoicingCycle cycle = CycleOf(c.letter);
        EXPECT_EQ(Letters(cycle), c.cycle) << name;
        // A letter alone in its cycle is its own successor, so あ is followed by あ.
        EXPECT_EQ(CycleSuccessor(c.letter), c.cycle.size() > 1 ? c.cycle[1] : c.letter) << name;
        EXPECT_EQ(CycleBase(c.letter), c.base) << name;
        EXPECT_EQ(CyclePlace(c.letter), c.place) << name;
        EXPECT_EQ(NormalizeVoicing(Text(1, c.letter)), Text(1, c.base)) << name;
        for (char16_t member : c.cycle) {
            EXPECT_TRUE(cycle.Holds(member)) << name;
        }
        EXPECT_FALSE(cycle.Holds(u'＿')) << name;
    }
}

TEST(VoicingCycle, EveryCycleIsTheSameSetFromEachOfItsLetters) {
    for (char16_t letter : tables::CycleFrom) {
        const VoicingCycle cycle = CycleOf(letter);
        ASSERT_GE(cycle.size, 1u);
        ASSERT_LE(cycle.size, 3u);
        for (char16_t member : cycle) {
            const VoicingCycle other = CycleOf(member);
            // Equal sizes, and each letter of one held by the other, make the two sets equal,
            // because the letters within a cycle differ.
            EXPECT_EQ(other.size, cycle.size) << test::Utf8(Text(1, member));
            for (char16_t m : other) {
                EXPECT_TRUE(cycle.Holds(m)) << test::Utf8(Text(1, letter));
            }
        }
    }
}

TEST(CountStates, IsTheProductOfTheCyclesOfTheBases) {
    // The count stays at this value once the product no longer fits: 3^40 still does, 3^41 and
    // 2^200 do not.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    const struct {
        Text phrase;
        // Counted before the phrase rules sift anything: よ has 2 states although ょ may not begin a
        // phrase. The empty phrase has 1, the empty product.
        std::uint64_t states;
    } cases[] = {
        {u"", 1},
        {u"あいう", 1},
        {u"ヴ", 1},
        {u"は", 3},
        {u"はは", 9},
        {u"かつ", 6},
        {u"ガ", 2},  // counted from its base か
        {u"よ", 2},
        {u"はひふへほははほへふひは", 531441},
        {Text(40, u'は'), 12157665459056928801u},
        {Text(41, u'は'), kMost},
        {Text(200, u'か'), kMost},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountStates(c.phrase), c.states) << test::Utf8(c.phrase);
    }
}

TEST(CountStates, CountsTheOdometersStepsUntilItWraps) {
    for (const Text phrase : {u"はか", u"たつを", u"ゃあぽ", u"がっこう", u"ヲッャ", u"ん"}) {
        // The walk must begin at the bases. ッ as written stands alone in its cycle and would never
        // turn, while its base っ goes through っ, つ and づ.
        const Text start = NormalizeVoicing(phrase);
        std::uint64_t steps = 0;
        Text variant = start;
        // The test comes after the step because variant equals start at the outset. はか is back at
        // its start after 3 × 2 = 6 steps.
        do {
            variant = NextVariant(variant, {});
            ++steps;
        } while (variant != start);
        EXPECT_EQ(CountStates(phrase), steps) << test::Utf8(phrase);
    }
}

TEST(PhraseRules, LetterRulesAgreeWithTheWholePhraseRule) {
    const Text letters = Text(tables::CycleFrom) + u"ぁゎッャヲンー＿漢";
    for (char16_t first : letters) {
        EXPECT_EQ(MayBegin(first), IsValidPhrase(Text(1, first))) << test::Utf8(Text(1, first));
        for (char16_t second : letters) {
            const Text pair{first, second};
            // MayFollow looks only at the two letters beside each other, so it allows を after ん.
            // The pair んを is refused because ん may not begin, hence both rules are needed to match
            // IsValidPhrase.
            EXPECT_EQ(MayBegin(first) && MayFollow(first, second), IsValidPhrase(pair))
                << test::Utf8(pair);
        }
    }
}

// The rules go by the letter as written: を may neither begin a phrase nor follow を, while the
// katakana ヲ may do both. ゃ, ゅ and ょ depend on the letter before them: き and ぴ carry one, か and ん
// do not.
TEST(PhraseRules, LetterRulesByCase) {
    const struct {
        char16_t before;
        char16_t after;
        bool mayFollow;
    } cases[] = {
        {u'き', u'ゃ', true},  {u'か', u'ゃ', false}, {u'ぴ', u'ょ', true}, {u'ん', u'ゅ', false},
        {u'を', u'を', false}, {u'を', u'ん', false}, {u'ん', u'を', true}, {u'ん', u'ん', false},
        {u'っ', u'っ', false}, {u'ー', u'ー', false}, {u'あ', u'ん', true}, {u'ヲ', u'ヲ', true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MayFollow(c.before, c.after), c.mayFollow) << test::Utf8(Text{c.before, c.after});
    }
    for (char16_t letter : Text(u"をんっゃゅょー")) {
        EXPECT_FALSE(MayBegin(letter)) << test::Utf8(Text(1, letter));
    }
    for (char16_t letter : Text(u"あつやヲンッ漢")) {
        EXPECT_TRUE(MayBegin(letter)) << test::Utf8(Text(1, letter));
    }
}

// Half-width katakana is not folded: ｱ comes back unchanged.
TEST(ToHiragana, TurnsEveryKatakanaWithAHiraganaFormAndNothingElse) {
    const struct {
        char16_t in;
        char16_t out;
    } cases[] = {
        {u'ア', u'あ'},
        {u'ァ', u'ぁ'},
        {u'ッ', u'っ'},
        {u'ガ', u'が'},
        {u'ポ', u'ぽ'},
        {u'ヲ', u'を'},
        {u'ン', u'ん'},
        {u'ヰ', u'ゐ'},
        {u'ヱ', u'ゑ'},
        {u'ヴ', u'ゔ'},
        {u'ヵ', u'ゕ'},
        {u'ヶ', u'ゖ'},
        {u'ヮ', u'ゎ'},
        // No hiragana form, or not katakana: as it is.
        {u'ヷ', u'ヷ'},
        {u'ー', u'ー'},
        {u'・', u'・'},
        {u'あ', u'あ'},
        {u'ゔ', u'ゔ'},
        {u'漢', u'漢'},
        {u'A', u'A'},
        {u'ｱ', u'ｱ'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHiragana(c.in), c.out) << test::Utf8(Text(1, c.in));
    }
    EXPECT_EQ(ToHiragana(u"ヴァイオリンとピアノー"), u"ゔぁいおりんとぴあのー");
    EXPECT_EQ(ToHiragana(u""), u"");
}

TEST(ToHiragana, TheMirroredHalfFollowsTheTablesInstead) {
    // The kana tables leave ヴ, ヵ and ヶ as written; the mirror and the cycle bases
    // follow them, while words and readings are turned whole.
    EXPECT_EQ(ReverseHalf(u"ヴァ"), u"あヴ");
    // Here ヴ becomes ゔ and ァ keeps its small size. ReverseHalf went the other way on both: it left
    // ヴ as written and took ァ down to its base あ.
    EXPECT_EQ(ToHiragana(u"ヴァ"), u"ゔぁ");
    // The two tables run in step, so entry i of one must be the turned form of entry i of the
    // other; a letter added to one needs its partner at the same index.
    for (std::size_t i = 0; i < tables::KatakanaLetters.size(); ++i) {
        EXPECT_EQ(ToHiragana(tables::KatakanaLetters[i]), tables::HiraganaLetters[i]);
    }
}

// Hiragana and katakana turn into each other letter for letter, ぁ..ゖ only; marks,
// the long-vowel mark, kanji and Latin letters stay as they are. Only hiragana with a
// voicing mark count as voiced (ゔ, which no phrase holds, aside).
TEST(ToKatakana, TurnsEveryHiraganaLetterAndNothingElse) {
    const struct {
        char16_t letter;
        bool hiragana;
        bool voiced;
    } cases[] = {
        {u'ぁ', true, false},  {u'あ', true, false},  {u'ゔ', true, false},  {u'ゖ', true, false},
        {u'が', true, true},   {u'ぱ', true, true},   {u'ぽ', true, true},   {u'っ', true, false},
        {u'ゝ', false, false}, {u'゛', false, false}, {u'ア', false, false}, {u'ガ', false, false},
        {u'ー', false, false}, {u'猫', false, false}, {u'a', false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHiragana(c.letter), c.hiragana) << test::Utf8(Text(1, c.letter));
        EXPECT_EQ(IsVoiced(c.letter), c.voiced) << test::Utf8(Text(1, c.letter));
    }
    EXPECT_EQ(ToKatakana(u"ゔぁいおりんとぴあのー猫"), u"ヴァイオリントピアノー猫");
    EXPECT_EQ(ToKatakana(u"ゖ"), u"ヶ");
    // The letter comes back only if no two hiragana of the table share a katakana form, which
    // checking one direction would not show.
    for (std::size_t i = 0; i < tables::HiraganaLetters.size(); ++i) {
        EXPECT_EQ(ToHiragana(ToKatakana(Text(1, tables::HiraganaLetters[i]))),
                  Text(1, tables::HiraganaLetters[i]));
    }
}

}  // namespace
}  // namespace miramo::engine

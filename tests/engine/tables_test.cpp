// The kana tables as maps and as voicing cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

using test::T;

// Checks the kana tables in the three roles they play: as pairs for MapLetter, as a successor
// table that runs in closed cycles, and as the route by which NormalizeVoicing reaches the lowest
// letter of a cycle. CycleOf follows successors from one letter until it returns, and the cycle
// tests compare its results. The voicing walks depend on these properties: they end only because
// each cycle closes.
struct MapCase {
    char16_t letter;
    std::u16string_view source;
    std::u16string_view target;
    char16_t expected;
};

TEST(KanaTables, PairsMapPositionByPosition) {
    // The base of a voiced letter is the lowest form of its cycle, not always the plain large one:
    // づ and つ both map to っ, and よ maps to ょ.
    const MapCase cases[] = {
        {u'ぁ', tables::SmallKana, tables::LargeKana, u'あ'},
        {u'ゎ', tables::SmallKana, tables::LargeKana, u'わ'},
        {u'ッ', tables::SmallKana, tables::LargeKana, u'ツ'},
        {u'ヮ', tables::SmallKana, tables::LargeKana, u'ワ'},
        {u'ア', tables::KatakanaLetters, tables::HiraganaLetters, u'あ'},
        {u'ヲ', tables::KatakanaLetters, tables::HiraganaLetters, u'を'},
        {u'ン', tables::KatakanaLetters, tables::HiraganaLetters, u'ん'},
        {u'ガ', tables::KatakanaLetters, tables::HiraganaLetters, u'が'},
        {u'ポ', tables::KatakanaLetters, tables::HiraganaLetters, u'ぽ'},
        {u'が', tables::VoicedLetters, tables::VoicedBases, u'か'},
        {u'づ', tables::VoicedLetters, tables::VoicedBases, u'っ'},
        {u'つ', tables::VoicedLetters, tables::VoicedBases, u'っ'},
        {u'ぱ', tables::VoicedLetters, tables::VoicedBases, u'は'},
        {u'を', tables::VoicedLetters, tables::VoicedBases, u'お'},
        {u'よ', tables::VoicedLetters, tables::VoicedBases, u'ょ'},
        {u'お', tables::CycleFrom, tables::CycleTo, u'を'},
        {u'を', tables::CycleFrom, tables::CycleTo, u'お'},
        {u'っ', tables::CycleFrom, tables::CycleTo, u'つ'},
        {u'づ', tables::CycleFrom, tables::CycleTo, u'っ'},
        {u'ぽ', tables::CycleFrom, tables::CycleTo, u'ほ'},
        {u'ん', tables::CycleFrom, tables::CycleTo, u'ん'},
        // Not in the source table: the letter itself.
        {u'ヴ', tables::KatakanaLetters, tables::HiraganaLetters, u'ヴ'},
        {u'ヵ', tables::KatakanaLetters, tables::HiraganaLetters, u'ヵ'},
        {u'ヰ', tables::KatakanaLetters, tables::HiraganaLetters, u'ヰ'},
        {u'ゃ', tables::VoicedLetters, tables::VoicedBases, u'ゃ'},
        {u'ー', tables::CycleFrom, tables::CycleTo, u'ー'},
        {u'A', tables::SmallKana, tables::LargeKana, u'A'},
        // A source with repeats answers by the first occurrence.
        {u'っ', tables::VoicedBases, tables::VoicedLetters, u'づ'},
        {u'は', tables::VoicedBases, tables::VoicedLetters, u'ば'},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(MapLetter(c.letter, T(c.source), T(c.target)), c.expected)
            << test::Utf8(std::u16string(1, c.letter)) << " in " << test::Utf8(c.source);
    }
}

// Returns the letters of the voicing cycle that starts at letter, in successor order.
Text CycleOf(char16_t letter) {
    Text cycle(1, letter);
    for (char16_t c = MapLetter(letter, T(tables::CycleFrom), T(tables::CycleTo)); c != letter;
         c = MapLetter(c, T(tables::CycleFrom), T(tables::CycleTo))) {
        cycle += c;
    }
    return cycle;
}

TEST(KanaTables, SuccessorsSplitIntoTheVoicingCycles) {
    std::set<Text> cycles;
    for (char16_t letter : tables::CycleFrom) {
        Text cycle = CycleOf(letter);
        // Starts the text at its lowest letter, so that the same cycle entered at different
        // letters is stored once: はばぱ, ばぱは and ぱはば all become はばぱ.
        std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
        cycles.insert(cycle);
    }
    std::map<std::size_t, int> bySize;
    for (const Text& cycle : cycles) {
        ++bySize[cycle.size()];
    }
    // The 45 cycles hold 21 + 2 * 18 + 3 * 6 = 75 different letters.
    EXPECT_EQ(bySize[1], 21);
    EXPECT_EQ(bySize[2], 18);
    EXPECT_EQ(bySize[3], 6);
    // With the three sizes above present, a size of three rules out cycles of any other length.
    EXPECT_EQ(bySize.size(), 3u);
    for (const Text expected : {u"おを", u"ゃや", u"っつづ", u"はばぱ", u"ほぼぽ", u"ん"}) {
        EXPECT_TRUE(cycles.count(expected)) << test::Utf8(expected);
    }
}

TEST(KanaTables, EveryFormOfACycleLetterNormalisesToTheCycleBase) {
    // Letters in any size or script reach the lowest letter of their cycle.
    const struct {
        std::u16string_view forms;
        char16_t base;
    } cases[] = {
        {u"かがカガ", u'か'}, {u"はばぱハバパ", u'は'}, {u"っつづッツヅ", u'っ'},
        {u"ゃやャヤ", u'ゃ'}, {u"おをぉォオヲ", u'お'}, {u"ょよョヨ", u'ょ'},
        {u"わゎワヮ", u'わ'}, {u"んン", u'ん'},
    };
    for (const auto& c : cases) {
        for (char16_t form : c.forms) {
            // ォ needs all the steps but the last: it is enlarged to オ and turned into お, which is
            // already the base. ヲ needs the last one, from を to お.
            EXPECT_EQ(NormalizeVoicing(Text(1, form)), Text(1, c.base))
                << test::Utf8(Text(1, form));
        }
    }
    // Goes through the whole successor table, so the table of bases and the cycles cannot drift
    // apart for a letter that the cases above leave out.
    for (char16_t letter : tables::CycleFrom) {
        const Text cycle = CycleOf(letter);
        EXPECT_EQ(NormalizeVoicing(Text(1, letter)),
                  Text(1, *std::min_element(cycle.begin(), cycle.end())))
            << test::Utf8(Text(1, letter));
    }
}

}  // namespace
}  // namespace miramo::engine

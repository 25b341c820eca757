// Compile-time checks of the kana tables: their lengths, the pairs that form maps,
// the letters that searches rely on being unique, and the two properties of the
// voicing cycles that the odometer rests on.

#include "kana_tables.h"

#include <cstddef>

#include "letter_index.h"

namespace miramo::engine::tables {

namespace {

constexpr bool EachLetterOnce(std::u16string_view table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.find(table[i]) != i) {
            return false;
        }
    }
    return true;
}

constexpr bool SameLetters(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (char16_t letter : a) {
        if (b.find(letter) == std::u16string_view::npos) {
            return false;
        }
    }
    return EachLetterOnce(a) && EachLetterOnce(b);
}

// Returns the letter with the lowest code in the voicing cycle of letter.
constexpr char16_t LowestOfCycle(char16_t letter) {
    char16_t lowest = letter;
    for (char16_t c = detail::kSuccessor(letter); c != letter; c = detail::kSuccessor(c)) {
        if (c < lowest) {
            lowest = c;
        }
    }
    return lowest;
}

// Walking a cycle from its base every step raises the code; only the step back
// to the base lowers it.
constexpr bool StepsRiseUntilTheBase() {
    for (char16_t letter : CycleFrom) {
        const char16_t next = detail::kSuccessor(letter);
        if (next <= letter && next != LowestOfCycle(letter)) {
            return false;
        }
    }
    return true;
}

// Normalising any letter whose base lies in a cycle gives the lowest letter of that cycle.
constexpr bool NormalisingGivesTheBase() {
    for (std::size_t slot = 0; slot < detail::kIndexSize; ++slot) {
        const auto letter = static_cast<char16_t>(detail::kIndexFirst + slot);
        const char16_t base = detail::kCycleBase(letter);
        if (CycleFrom.find(letter) != std::u16string_view::npos && base != LowestOfCycle(letter)) {
            return false;
        }
        if (CycleFrom.find(base) != std::u16string_view::npos && base != LowestOfCycle(base)) {
            return false;
        }
    }
    return true;
}

static_assert(RandomAlphabet.size() == 46 && VoicedLetters.size() == 30 &&
              VoicedBases.size() == 30 && CycleFrom.size() == 75 && CycleTo.size() == 75 &&
              SmallKana.size() == 20 && LargeKana.size() == 20 && KatakanaLetters.size() == 71 &&
              HiraganaLetters.size() == 71 && BadInitials.size() == 7 && SmallYaYuYo.size() == 3 &&
              IRowLetters.size() == 12);
static_assert(EachLetterOnce(RandomAlphabet) && EachLetterOnce(VoicedLetters) &&
                  EachLetterOnce(CycleFrom) && EachLetterOnce(SmallKana) &&
                  EachLetterOnce(KatakanaLetters) && EachLetterOnce(BadInitials) &&
                  EachLetterOnce(SmallYaYuYo) && EachLetterOnce(IRowLetters),
              "a searched table must hold each letter once");
static_assert(SameLetters(CycleFrom, CycleTo), "the successor map must split into cycles");
static_assert(StepsRiseUntilTheBase());
static_assert(NormalisingGivesTheBase());

}  // namespace

}  // namespace miramo::engine::tables

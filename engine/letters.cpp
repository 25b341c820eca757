// What the engine knows of single letters: their voicing cycles, where the phrase
// rules let them stand, and their hiragana.

#include <algorithm>
#include <limits>

#include "engine.h"
#include "letter_index.h"

namespace miramo::engine {

namespace {

// Returns whether following successors from every letter of the cycle table comes
// back to it within three steps.
constexpr bool CyclesCloseWithinThree() {
    for (char16_t letter : tables::CycleFrom) {
        char16_t c = letter;
        int steps = 0;
        // The cap of four steps ends the walk, and so the compile-time evaluation, even if a chain
        // falls into a loop that misses its start.
        do {
            c = detail::kSuccessor(c);
            ++steps;
        } while (c != letter && steps < 4);
        if (c != letter || steps > 3) {
            return false;
        }
    }
    return true;
}

static_assert(CyclesCloseWithinThree(), "a voicing cycle holds one to three letters");

constexpr char16_t kFirstKatakana = u'\u30A1';  // ァ
constexpr char16_t kLastKatakana = u'\u30F6';   // ヶ
// One offset serves the whole range, small letters included: ッ (U+30C3) less 0x60 is っ (U+3063).
constexpr char16_t kKatakanaOffset = 0x60;      // ア (U+30A2) to あ (U+3042)

}  // namespace

bool MayBegin(char16_t letter) {
    return !detail::kPhraseRules.IsBadInitial(letter);
}

// Judges the pair alone; the first letter of a phrase still needs MayBegin. Letters no rule names
// share class 0, which refuses a small ya, yu or yo after it: きゃ passes, かゃ does not.
bool MayFollow(char16_t before, char16_t after) {
    const detail::PhraseRules& rules = detail::kPhraseRules;
    return !rules.Forbidden(rules.ClassOf(before), rules.ClassOf(after));
}

char16_t ToHiragana(char16_t letter) {
    return letter >= kFirstKatakana && letter <= kLastKatakana
               ? static_cast<char16_t>(letter - kKatakanaOffset)
               : letter;
}

Text ToHiragana(std::u16string_view text) {
    Text hiragana(text);
    for (char16_t& letter : hiragana) {
        letter = ToHiragana(letter);
    }
    return hiragana;
}

bool IsHiragana(char16_t letter) {
    return letter >= kFirstKatakana - kKatakanaOffset && letter <= kLastKatakana - kKatakanaOffset;
}

bool IsKatakana(char32_t letter) {
    // Ends past kLastKatakana, since U+30F7 to U+30FA are katakana with no hiragana 0x60 below
    // them.
    return letter >= kFirstKatakana && letter <= u'\u30FA';
}

bool IsKanji(char32_t letter) {
    return (letter >= 0x3400 && letter <= 0x9FFF) || (letter >= 0xF900 && letter <= 0xFAFF);
}

bool HasKanji(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t letter) { return IsKanji(letter); });
}

bool IsVoiced(char16_t letter) {
    // Narrower than tables::VoicedLetters, which also holds を, つ, や, ゆ and よ.
    constexpr std::u16string_view kVoiced = u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
    return kVoiced.find(letter) != std::u16string_view::npos;
}

Text ToKatakana(std::u16string_view text) {
    Text katakana(text);
    for (char16_t& letter : katakana) {
        if (IsHiragana(letter)) {
            letter = static_cast<char16_t>(letter + kKatakanaOffset);
        }
    }
    return katakana;
}

bool VoicingCycle::Holds(char16_t letter) const {
    for (char16_t member : *this) {
        if (member == letter) {
            return true;
        }
    }
    return false;
}

// Lists the cycle from the given letter on, not from its base: ば gives ば, ぱ, は. A letter without a
// successor maps to itself and stands alone, so size is at least 1.
VoicingCycle CycleOf(char16_t letter) {
    VoicingCycle cycle;
    char16_t c = letter;
    do {
        cycle.letters[cycle.size++] = c;
        c = detail::kSuccessor(c);
    } while (c != letter && cycle.size < cycle.letters.size());
    return cycle;
}

char16_t CycleSuccessor(char16_t letter) {
    return detail::kSuccessor(letter);
}

char16_t CycleBase(char16_t letter) {
    return detail::kCycleBase(letter);
}

int CyclePlace(char16_t letter) {
    // Starting at the base gives all members one shared order: づ has base っ, the cycle runs っ, つ,
    // づ, and the place is 2.
    const VoicingCycle cycle = CycleOf(CycleBase(letter));
    for (std::size_t place = 0; place < cycle.size; ++place) {
        if (cycle.letters[place] == letter) {
            return static_cast<int>(place);
        }
    }
    // Reached when the base's cycle lacks the letter itself, as for カ, whose base is か.
    return 0;
}

// Multiplies the cycle sizes: はか gives 3 * 2 = 6, and an empty phrase gives 1.
std::uint64_t CountStates(const Text& phrase) {
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t count = 1;
    for (char16_t letter : phrase) {
        const std::uint64_t size = CycleOf(CycleBase(letter)).size;
        // Dividing first detects overflow before it happens; once at kMost, the count stays there
        // for any further size.
        count = count > kMost / size ? kMost : count * size;
    }
    return count;
}

}  // namespace miramo::engine

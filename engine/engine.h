#pragma once

// The kana engine: pure operations on wide text (one kana per UTF-16 code unit),
// with no dependency on any GUI toolkit. Long operations hand their items one at
// a time to a receiver and call a yield hook so that a window can stay live.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kana_tables.h"

namespace miramo::engine {

using Text = std::u16string;

// Receives one delivered text; the order of calls is the order of the result.
using Receiver = std::function<void(const Text&)>;
// Lets the user interface run pending events; may run any other handler.
using YieldToUi = std::function<void()>;
// Asked at every yield of a long operation; true ends the operation there.
using StopRequest = std::function<bool()>;
// Receives the parts list's new count after each appended variant.
using Progress = std::function<void(std::size_t)>;

// The program's one pseudo-random generator.
using RandomSource = std::mt19937;

// Calls yield (when set) and then asks stop (when set): the pause of a long
// operation between two steps.
class YieldPoint {
public:
    YieldPoint(const YieldToUi& yield, const StopRequest& stop)
        : yield_(yield ? &yield : nullptr), stop_(stop ? &stop : nullptr) {}

    // Returns false when the stop request asks to end the operation.
    bool operator()() const {
        if (yield_ != nullptr) {
            (*yield_)();
        }
        return stop_ == nullptr || !(*stop_)();
    }

private:
    const YieldToUi* yield_;
    const StopRequest* stop_;
};

enum class PartsKind { Tomato, Kesasake };

// --- Phrase rules ----------------------------------------------------------

// Returns target[k] when letter occurs at position k of source, else letter.
char16_t MapLetter(char16_t letter, const Text& source, const Text& target);

// Returns the reverse of text with small kana made large and katakana made hiragana.
Text ReverseHalf(const Text& text);

// Returns whether text obeys the kana sequence rules (bad initials, forbidden pairs,
// small ya/yu/yo only after an i-row letter); false for the empty text.
bool IsValidPhrase(const Text& text);

// The kana rule a phrase breaks first.
enum class PhraseRule {
    None,           // the phrase obeys every rule
    Empty,          // the empty text
    BadInitial,     // its first letter may not begin a phrase
    ForbiddenPair,  // two letters that may stand together nowhere
    SmallYaYuYo,    // a small ya, yu or yo not after an i-row letter
};

// The first broken rule of a phrase and where: position counts letters from 1 (the
// letter that may not begin, the first letter of the pair, the small ya, yu or yo).
struct BrokenRule {
    PhraseRule rule = PhraseRule::None;
    std::size_t position = 0;
    Text letters;  // the offending letter or pair
};

// Returns the first rule that text breaks, in the order in which IsValidPhrase tests
// them; rule None exactly when IsValidPhrase(text) holds.
BrokenRule FirstBrokenRule(const Text& text);

// Returns a Japanese sentence saying which rule the phrase breaks and where, or an
// empty text when it breaks none.
Text BrokenRuleText(const BrokenRule& broken);

// Returns raw trimmed of code units <= U+0020 at both ends, each U+3000 replaced by blank.
Text PrepareHalf(const Text& raw, const Text& blank);

// Returns the four candidates of a non-empty half: odd, reversed odd, even, reversed even.
std::array<Text, 4> BuildCandidates(const Text& half);

// Returns whether letter may begin a phrase.
bool MayBegin(char16_t letter);

// Returns whether after may stand right after before in a phrase. A text obeys the
// rules exactly when its first letter may begin it and each letter may follow the
// one before it.
bool MayFollow(char16_t before, char16_t after);

// --- Letters ------------------------------------------------------------------

// Returns letter in hiragana when it is a katakana letter with a hiragana form
// (U+30A1..U+30F6: ァ..ヶ, ヴ to ゔ included), small kept small; any other letter as
// it is. This is the conversion of words and readings; the mirrored half and the
// cycle bases follow the kana tables instead, which leave ヴ, ヵ and ヶ as written.
char16_t ToHiragana(char16_t letter);
Text ToHiragana(std::u16string_view text);
// Returns whether letter is a hiragana letter (U+3041..U+3096: ぁ..ゖ).
bool IsHiragana(char16_t letter);
// Returns whether letter is a katakana letter (U+30A1..U+30FA: ァ..ヺ); ー, ・ and the
// iteration marks are signs, not letters.
bool IsKatakana(char32_t letter);
// Returns whether letter is a kanji: the unified ideographs with extension A, and the
// compatibility ideographs.
bool IsKanji(char32_t letter);
// Returns whether text holds a kanji.
bool HasKanji(std::u16string_view text);
// Returns whether letter is a hiragana letter with a voicing mark (が, ぱ).
bool IsVoiced(char16_t letter);
// Returns text with each hiragana letter in katakana (あ to ア, ゔ to ヴ); any other
// letter as it is.
Text ToKatakana(std::u16string_view text);

// --- Voicing cycles -------------------------------------------------------------

// The letters of one voicing cycle in successor order, from a given letter on:
// は gives はばぱ, ば gives ばぱは, っ gives っつづ, a letter without a successor
// gives itself alone. A cycle holds at most three letters.
struct VoicingCycle {
    std::array<char16_t, 3> letters{};
    std::size_t size = 0;

    const char16_t* begin() const { return letters.data(); }
    const char16_t* end() const { return letters.data() + size; }
    // Returns whether letter is one of the cycle's letters.
    bool Holds(char16_t letter) const;
};

// Returns the voicing cycle that holds letter, starting at letter.
VoicingCycle CycleOf(char16_t letter);

// Returns the letter after letter in its voicing cycle (letter itself when it has none).
char16_t CycleSuccessor(char16_t letter);

// Returns the base of letter's voicing cycle, the letter that NormalizeVoicing puts in
// its place (small kana and table katakana are made large hiragana first: ガ gives か).
char16_t CycleBase(char16_t letter);

// Returns how many steps after its base letter comes in the base's cycle (0 for the
// base itself, and for a letter that cycle does not hold, such as ガ).
int CyclePlace(char16_t letter);

// Returns the number of voicing states of phrase, the states the odometer walks
// (valid or not): the product of the sizes of its letters' cycles once reduced to
// their bases; the largest std::uint64_t when the product is larger.
std::uint64_t CountStates(const Text& phrase);

// --- Variant expansion ------------------------------------------------------

// Returns text with every letter reduced to the base of its voicing cycle.
Text NormalizeVoicing(const Text& text);

// Returns the next state of the odometer over the voicing cycles; yields once per
// position advanced.
Text NextVariant(const Text& variant, const YieldToUi& yield);

// Delivers every voicing variant of phrase that passes IsValidPhrase, in counting
// order from the all-bases state. The states that break the rules are passed over
// without a visit, so the time to each item grows with the phrase's length only;
// yields once for every position looked at from the right to find the next item
// (as NextVariant does where every state is valid) and once after each item, and
// not at all when no state is valid. Returns false when stop ended it early.
bool ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield,
                   const StopRequest& stop = {});

// Returns, in decimal, how many voicing variants of phrase pass IsValidPhrase (the
// number ExpandVoicing delivers), counted letter by letter without listing them.
std::string CountVoicing(const Text& phrase);

// Returns CountVoicing(phrase) as a number, or the largest std::uint64_t when it is
// larger.
std::uint64_t CountVoicingAtMost(const Text& phrase);

// Delivers every filling of blank in phrase by one letter of the cycle table that
// passes IsValidPhrase, in table order; nothing, without a yield, when blank is empty
// or does not occur in phrase. Returns false when stop ended it early.
bool ExpandBlank(const Text& phrase, const Text& blank, const Receiver& receive,
                 const YieldToUi& yield, const StopRequest& stop = {});

// --- Random input -------------------------------------------------------------

// Returns a uniform integer from 0 to bound - 1 (the same on every standard library);
// 0 without drawing when bound <= 0.
int Draw(RandomSource& random, int bound);

// Returns count letters drawn from the basic hiragana; empty for count <= 0.
Text RandomKana(int count, RandomSource& random);

// Returns the letters of text in a random order (a draw without replacement).
Text ShuffleText(const Text& text, RandomSource& random);

// --- Parts generator ----------------------------------------------------------

// Returns the number of parts in the complete list of kind.
std::size_t CompletePartsCount(PartsKind kind);

// Appends the complete parts list of kind to parts in generation order. Returns
// false when stop ended it early; what was appended stays in parts.
bool MakeParts(PartsKind kind, std::vector<Text>& parts, const Progress& progress,
               const YieldToUi& yield, const StopRequest& stop = {});

}  // namespace miramo::engine

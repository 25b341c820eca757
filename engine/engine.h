#pragma once

// The kana engine: pure operations on wide text (one kana per UTF-16 code unit),
// with no dependency on any GUI toolkit. Long operations hand their items one at
// a time to a receiver and call a yield hook so that a window can stay live.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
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

// --- Variant expansion ------------------------------------------------------

// Returns text with every letter reduced to the base of its voicing cycle.
Text NormalizeVoicing(const Text& text);

// Returns the next state of the odometer over the voicing cycles; yields once per
// position advanced.
Text NextVariant(const Text& variant, const YieldToUi& yield);

// Delivers every voicing variant of phrase that passes IsValidPhrase, in counting
// order from the all-bases state. Returns false when stop ended it early.
bool ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield,
                   const StopRequest& stop = {});

// Returns, in decimal, how many voicing variants of phrase pass IsValidPhrase (the
// number ExpandVoicing delivers), counted letter by letter without listing them.
std::string CountVoicing(const Text& phrase);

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

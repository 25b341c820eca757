#pragma once

// The order of the palindromes a search finds: the Reader's cost of each, and on top of
// it the steps below, each a named judgement of how the whole reads as Japanese (its
// shape as a phrase, and whether the same words came before). A palindrome pays the
// cost of every step it meets; the search ranks by the sum. No GUI toolkit.

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reading.h"
#include "wordclass.h"

namespace miramo::reading {

// The steps of the order.
enum class OrderStep : std::uint8_t {
    ObjectWithoutVerb,  // 酒を今朝, イルカを軽い: を or へ with no verb after it
    CutOffForm,         // 円くっ車: a form made for た or て, and something else after it
    OldForm,            // 痛き対, 憎し, 痛きゃ: an old or contracted form
    OneLetterAtEdge,  // 帰化機, 多新聞紙だ, 酢豚の多附子: a word of one letter filling a gap
    GrammarFirst,  // の新聞紙の, が新聞紙か: a particle, an auxiliary or such a letter first
    PersonName,  // 津祢子ねッ, コネ三年子: the name of a person
    UnfinishedEnd,  // リスク刷り, 竹藪暗く: a verb or adjective ending on a form made to go on
    TypedWordTwice,  // 新聞新聞紙, 新聞紙の新聞紙: the word searched for, twice
    SameWordsAgain,  // 妻へ待つ after 妻を待つ, 妻が待つ: the same words, another particle
};

// One step: its stable name, why it moves a palindrome down, an example it moves down,
// and what it adds to the cost (SameWordsAgain: for each palindrome of the same words
// that costs less, beyond the best two).
struct OrderStepRow {
    OrderStep step;
    std::string_view name;
    std::string_view reason;   // UTF-8
    std::string_view example;  // UTF-8
    int cost;
};

// Returns every step, in the order of OrderStep.
std::span<const OrderStepRow> OrderStepRows();
const OrderStepRow& RowOf(OrderStep step);

// One word of a phrase as the steps see it: its kana in hiragana, its classes (0 for a
// letter no dictionary word covers), and which word it is among those of its letters
// (the same for the same word in any form it is written, another for a homophone).
struct ShapedWord {
    Text letters;
    WordClass classes = 0;
    std::uint32_t word = 0;
};

// Returns kana read as Reader::Read reads it, with its words as the steps see them in
// words: one reading serves both.
Reading ReadShaped(const Reader& reader, const Text& kana, std::vector<ShapedWord>& words);
// Returns the words of kana as the Reader reads it, with their classes.
std::vector<ShapedWord> ShapedWords(const Reader& reader, const Text& kana);

// Returns the steps of the phrase's shape that words meet, each once, in the order of
// OrderStep (TypedWordTwice and SameWordsAgain aside, which look at the word searched
// for and at what came before).
std::vector<OrderStep> ShapeSteps(const std::vector<ShapedWord>& words);

// Returns the content words of a phrase (particles and endings left out) in their order:
// two palindromes with the same are the same words with other particles (妻を待つ, 妻が待つ,
// 妻待つ; not 妻の松).
Text SameWordsKey(const std::vector<ShapedWord>& words);

// The order of one search's palindromes: remembers the ideas met with each content words.
class ResultOrder {
public:
    // The order of a search for typed (none: TypedWordTwice is never met).
    explicit ResultOrder(const Text& typed = {});

    // Returns what the steps add to cost, the Reader's cost of the phrase read as words
    // (ReadShaped), whose letters compared are idea, and the steps it meets in steps when
    // given. TypedWordTwice: idea holds the typed word's letters twice, apart. SameWordsAgain
    // counts the other ideas of the same words met so far that cost less with their
    // steps: the best two of them stand, each after pays for each one before it beyond
    // those two.
    int Cost(const std::vector<ShapedWord>& words, const Text& idea, int cost,
             std::vector<OrderStep>* steps = nullptr);

private:
    Text typed_;  // the word searched for, its letters compared
    // The ideas met with each content words' key, with the least cost of each and its
    // steps but SameWordsAgain.
    std::unordered_map<Text, std::unordered_map<Text, int>> ideas_;
};

}  // namespace miramo::reading

#pragma once

// The words of a lattice's path, each with the writing a person would use. A word's
// writing comes out of named steps, in order: the first ones choose among the
// dictionary's writings of the word (the first step that tells two writings apart
// decides between them), the others rewrite the one chosen. Which steps changed a
// word's writing can be asked for, to explain it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lattice.h"
#include "reading.h"

namespace miramo::reading {
class WordList;
class KanjiList;
}  // namespace miramo::reading

namespace miramo::reading::detail {

// The steps, in the order they apply.
enum class WritingStep : std::uint8_t {
    // Choosing among the dictionary's writings of the word.
    WordListStanding,  // common, listed, not listed, old or rare
    KanaWordFirst,     // a word usually in kana: 烏賊 (イカ), not 医科
    ScriptOrder,       // kanji with kana, kana alone, a mix with katakana
    OwnKanjiWord,      // one kanji read as its own word: 滝, not 多岐
    FrequentKanji,     // kanji that newspapers use more: 名, not 菜
    WordSequence,      // the writing the words around it go with: 木の実の木, not 気
    DictionaryCost,    // the dictionary's cost
    MoreKanji,         // 竹薮 before 竹やぶ
    KanaEnding,        // 鯛焼き before 鯛焼
    // Rewriting the writing chosen.
    CounterAfterNumber,      // 何びき: 匹
    StandardKanjiForm,       // 竹薮: 竹藪
    UsuallyKana,             // 良く: よく
    AnimalPlantKatakana,     // 鰐: ワニ, but 狐
    AfterHonorificHiragana,  // おナス: おなす
};

// What a step is called, what it does and an example, for explanations (Japanese).
struct WritingStepInfo {
    WritingStep step;
    std::string_view name;  // a short name, as in "word-list-standing"
    std::string_view what;
    std::string_view example;
};

// Returns every step, in the order they apply.
std::span<const WritingStepInfo> WritingSteps();
// Returns the description of one step.
const WritingStepInfo& InfoOf(WritingStep step);

// A set of steps, one bit each.
using WritingStepSet = std::uint32_t;
constexpr WritingStepSet StepBit(WritingStep step) {
    return WritingStepSet{1} << static_cast<unsigned>(step);
}

// How a word's writing is chosen beyond the usual: steps to leave out (to show what
// each one does), and where to report the steps that changed the writing.
struct WritingOptions {
    WritingStepSet skipped = 0;
    // Receives, in order, each step that made the writing differ from the one the
    // lattice kept for the word: the choosing step that preferred another of the
    // dictionary's writings, and each rewriting step that changed it.
    std::vector<WritingStep>* changed = nullptr;
    // The words before and after it as the model of word sequences sees them, when the
    // writing may be chosen by them (both or neither).
    const SequenceWord* before = nullptr;
    const SequenceWord* after = nullptr;
};

// What the writing of words is judged by: the word list, the kanji list and the model
// of word sequences (null: none).
struct WritingLists {
    const WordList& words;
    const KanjiList& kanji;
    const SequenceSource* sequence = nullptr;
};

// Returns what the cost model judges writings by: its lists and its model of word
// sequences.
inline WritingLists ListsOf(const CostModel& model) {
    return {model.words(), model.kanji(), model.sequenceSource()};
}

// Returns whether a node of the lattice is the honorific prefix お or ご.
bool IsHonorific(const Dictionary& dictionary, const Lattice& lattice, std::uint32_t node);

// Returns the word that a node of the lattice reads as, with its writing, the word
// before it being the honorific お or ご when afterHonorific is set.
Word WordOf(const Dictionary& dictionary, const WritingLists& lists, const Lattice& lattice,
            const Node& node, bool afterHonorific, const WritingOptions& options = {});

// Returns the word of a node as the model of word sequences (which lists must have)
// sees it, in the lattice's own writing.
SequenceWord SequenceWordOf(const Dictionary& dictionary, const WritingLists& lists,
                            const Lattice& lattice, const Node& node);

// Returns the words of a path (nodes) as the model of word sequences sees them, in the
// lattice's own writings, after the start of the phrase and before its end; none
// without a model.
std::vector<SequenceWord> SequenceWords(const Dictionary& dictionary, const WritingLists& lists,
                                        const Lattice& lattice,
                                        std::span<const std::uint32_t> nodes);

// Returns the reading of a path: its variant, its cost and its words; with steps, the
// steps that changed each word's writing, word by word.
Reading ToReading(const Dictionary& dictionary, const WritingLists& lists, const Lattice& lattice,
                  Lattice::Path&& path, std::vector<std::vector<WritingStep>>* steps = nullptr);

}  // namespace miramo::reading::detail

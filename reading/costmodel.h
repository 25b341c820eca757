#pragma once

// The one cost model of readings. Every judgement of how a text reads (the ranking of
// variants, Read, the palindrome search) asks it what a word costs and what it costs
// after the word before it. A cost is the sum of what named sources add (CostRows):
// the dictionary (a word's own cost, the connection matrix), the rules (each a named
// row with its own weight), the word list's marks, and a model of word sequences
// when one is given. Asked with a list of parts, each function also says which item
// added what.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary.h"
#include "reading.h"
#include "sequencemodel.h"
#include "wordlist.h"

namespace miramo::reading::detail {

using Weights = RankWeights;

// A word standing in a lattice, or a lone letter, or the start or the end of a phrase
// (an empty node).
struct Node {
    std::uint16_t start;
    std::uint16_t end;
    std::uint16_t left;
    std::uint16_t right;
    std::int32_t cost;
    std::uint32_t token;    // kNoToken for a lone letter, BOS and EOS
    std::uint32_t writing;  // the homophone whose writing is shown
    std::int32_t writingScore;
    std::uint32_t letters;   // offset of the node's letters in the lattice's pool
    std::uint8_t flags;      // the dictionary's kWord... bits
    std::uint16_t form = 0;  // kForm... bits
};

// What the rules know of a word's form, from its classes (CostModel::FormOf).
// A form that something must follow (慕わ before ない, 住ん before だ): it cannot end
// a phrase, nor come right before a particle that ends a sentence (な, よ, わ).
inline constexpr std::uint16_t kFormGoesOn = 1;
// A particle that ends a sentence.
inline constexpr std::uint16_t kFormFinalParticle = 2;
// A compound noun of the word list that the dictionary lacks (柿の木): the node's
// writing is the number of the word list's compound, not a word of the dictionary.
inline constexpr std::uint16_t kFormCompound = 4;
// A form made to come before a noun (静かな, 住ん as in 住んの), and a noun or a
// prefix (お in おナス): only such a word, or one of の (の, ので, のに), follows
// the form well.
inline constexpr std::uint16_t kFormBeforeNoun = 8;
inline constexpr std::uint16_t kFormNoun = 16;
// A case particle (が, を), which a predicate must follow: neither an interjection nor
// the end of the phrase does.
inline constexpr std::uint16_t kFormCaseParticle = 32;
inline constexpr std::uint16_t kFormInterjection = 64;
// A form of the 未然 kind (歌お, だろ), and the auxiliary う or よう, which only such a
// form comes before.
inline constexpr std::uint16_t kFormIrrealis = 128;
inline constexpr std::uint16_t kFormVolitional = 256;
// The plain 連用形 of a 五段 verb whose た form changes its stem (炊き: 炊いた, not 炊きた).
inline constexpr std::uint16_t kFormPlainStem = 512;
// The 基本形 of an inflecting word (書く, ない): た and て do not follow it.
inline constexpr std::uint16_t kFormPlainForm = 1024;
// The honorific prefix お or ご (御), besides kFormNoun: no filler, though one letter.
inline constexpr std::uint16_t kFormHonorific = 2048;

inline constexpr std::uint32_t kNoToken = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint16_t kNoAttribute = std::numeric_limits<std::uint16_t>::max();

// The parts of a cost, when they are asked for.
using CostParts = std::vector<CostPart>;

// A word as a model of word sequences sees it: the model's first and last pieces of it
// (one piece for most words; the model may hold 行く as 行 and く, a compound as its
// parts), and what the pieces after the first cost, each after the one before.
struct SequenceWord {
    std::uint32_t first = kNoToken;
    std::uint32_t last = kNoToken;
    int inner = 0;
    bool operator==(const SequenceWord&) const = default;
};

// A model of word sequences: what a word costs after the word before it, beyond the
// dictionary's connection, in the model's unit (-log10 P times 1000). It looks one word
// back, from the last piece of the word before to the first piece of the word.
class SequenceSource {
public:
    virtual ~SequenceSource() = default;
    // Returns the word read reading (hiragana) and written writing.
    virtual SequenceWord WordOf(std::u16string_view reading, std::u16string_view writing) const = 0;
    // Returns whether the model holds the word itself, or pieces that read and write as
    // it does (not a likely word read or written the same in its place).
    virtual bool Holds(std::u16string_view reading, std::u16string_view writing) const = 0;
    // The start and the end of a phrase.
    virtual SequenceWord Start() const = 0;
    virtual SequenceWord End() const = 0;
    // Returns what a word whose first piece is next costs after one whose last piece is
    // previous.
    virtual int Cost(std::uint32_t previous, std::uint32_t next) const = 0;
};

// The model of word sequences over a SequenceModel (which outlives it). A word goes to
// the model's word of the same reading and writing; else to the model's pieces that,
// joined, read and write as it does (the likeliest such pieces; not for a word in kana
// alone); else to the likeliest word of the model written the same; else to the
// likeliest read the same; else to no word the model knows.
class ModelSequence final : public SequenceSource {
public:
    explicit ModelSequence(const SequenceModel& model);
    SequenceWord WordOf(std::u16string_view reading, std::u16string_view writing) const override;
    bool Holds(std::u16string_view reading, std::u16string_view writing) const override;
    SequenceWord Start() const override;
    SequenceWord End() const override;
    int Cost(std::uint32_t previous, std::uint32_t next) const override;

private:
    const SequenceModel& model_;
    SequenceWordMap words_;
};

class CostModel {
public:
    // A model of dictionary's words, judged by knowledge too (its lists outlive the model).
    CostModel(const Dictionary& dictionary, const WordKnowledge& knowledge);

    const Dictionary& dictionary() const { return dictionary_; }
    // The word list and the kanji list (empty ones when the model has none).
    const WordList& words() const { return *words_; }
    const KanjiList& kanji() const { return *kanji_; }
    const Weights& weights() const { return weights_; }
    void SetWeights(const Weights& weights) { weights_ = weights; }
    // Gives the model of word sequences (null: none); it outlives the model.
    void SetSequence(const SequenceSource* sequence) { sequence_ = sequence; }

    // Returns what a dictionary word read as letters costs: the dictionary's own cost,
    // the rules on a word alone, and the word list's marks (looked up only while one
    // of their weights is not 0). The palindrome search counts words alike.
    int WordCost(const Entry& entry, std::u16string_view letters, CostParts* parts = nullptr) const;
    // Returns what a compound of the word list that the dictionary lacks costs.
    int CompoundCost(const Compound& compound, CostParts* parts = nullptr) const;
    // Returns what a letter that no word covers costs.
    int LoneLetterCost(char16_t letter, CostParts* parts = nullptr) const;
    // Returns what the letters of a word cost for their voicing marks.
    int LetterCost(std::u16string_view letters, CostParts* parts = nullptr) const;

    // Returns the cost of next right after prev, next's first letter being first (any
    // letter when next is the end of the phrase): the dictionary's connection, the
    // rules on two words side by side, and, when both words are given as the model of
    // word sequences sees them, its cost. Nothing joins a lone letter.
    int Connect(const Node& prev, const Node& next, char16_t first, CostParts* parts = nullptr,
                const SequenceWord* prevWord = nullptr,
                const SequenceWord* nextWord = nullptr) const;

    // Whether the model of word sequences counts: one is given and its weight is not 0.
    bool Sequencing() const { return sequence_ != nullptr && weights_.sequence != 0; }
    // The model of word sequences (only while Sequencing()).
    const SequenceSource& sequence() const { return *sequence_; }
    // The model of word sequences, whether or not it is weighed in costs (null: none).
    const SequenceSource* sequenceSource() const { return sequence_; }
    // Returns what the pieces of word after its first add to its own cost.
    int InnerSequenceCost(const SequenceWord& word, CostParts* parts = nullptr) const;
    // Returns the dictionary's connection alone, of a word with left attribute next
    // after one with right attribute prev.
    int Connection(std::uint16_t prev, std::uint16_t next) const {
        return dictionary_.Connection(prev, next);
    }

    // Returns the kForm... bits of a dictionary word, from its classes. A form that
    // something must follow is a stem before ない or れる (慕わ), before た or て (住ん,
    // 書い, なく), before ば (書け as 仮定形), or before a noun (the old 体言接続 forms).
    std::uint16_t FormOf(std::uint32_t token) const;

private:
    const Dictionary& dictionary_;
    const WordList* words_;
    const KanjiList* kanji_;
    const SequenceSource* sequence_ = nullptr;
    Weights weights_;
};

}  // namespace miramo::reading::detail

#pragma once

// The lattice of a phrase: every dictionary word that some voicing variant of a
// stretch of the phrase spells (or, read exactly, that the stretch spells as
// written), the word list's compound nouns that the dictionary lacks, a lone-letter
// fallback at every position, and a best-first search for
// the cheapest paths, one per distinct variant.

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "dictionary.h"
#include "reading.h"

namespace miramo::reading::detail {

using Weights = RankWeights;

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
// The letters of the compounds a lattice takes from the word list.
inline constexpr std::size_t kShortestCompound = 3;
inline constexpr std::size_t kLongestCompound = 16;

inline constexpr std::uint32_t kNoToken = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint16_t kNoAttribute = std::numeric_limits<std::uint16_t>::max();
inline constexpr int kUnreachable = std::numeric_limits<int>::max() / 4;

// Returns what a dictionary word read as letters costs in a reading: the dictionary's
// own cost, the word itself, each voiced letter, and what the weights add for its
// kind and for the word list's judgement of it. Readings and the palindrome search
// count words alike.
int WordCost(const Dictionary& dictionary, const Weights& weights, const Entry& entry,
             std::u16string_view letters);
// Returns what the letters of a word cost for their voicing marks.
int LetterCost(const Weights& weights, std::u16string_view letters);

class Lattice {
public:
    // Builds the lattice of phrase; exact keeps every letter as written.
    Lattice(const Dictionary& dictionary, const Text& phrase, bool exact,
            const Weights& weights = {});

    // One complete path: the variant it spells, its cost and its words' nodes.
    struct Path {
        Text variant;
        int cost;
        std::vector<std::uint32_t> nodes;
    };

    // How a search ended.
    enum class SearchEnd {
        Done,     // found returned false, or the variants ran out
        Stopped,  // step returned false
        Full,     // it needed more than mostStates partial paths
    };

    // Calls found for the cheapest path of each distinct variant, cheapest first, until
    // it returns false or the variants run out; calls step every few thousand steps
    // and ends when step returns false, or when it holds mostStates partial paths.
    SearchEnd Search(const std::function<bool(Path&&)>& found, const std::function<bool()>& step,
                     std::size_t mostStates = kMostSearchStates) const;

    // Receives a variant's letters, its cheapest cost and, when asked for, the nodes
    // of its cheapest path (else nothing).
    using Scored = std::function<void(std::u16string_view, int, std::span<const std::uint32_t>)>;

    // Calls scored for every variant that obeys the kana rules, in counting order, with
    // its path's nodes when paths is set; calls step every 256 variants and ends
    // (returning false) when step returns false.
    bool ScoreEvery(const Scored& scored, const std::function<bool()>& step,
                    bool paths = false) const;

    const Weights& weights() const { return weights_; }
    const Node& NodeAt(std::uint32_t i) const { return nodes_[i]; }
    std::u16string_view LettersOf(const Node& node) const {
        return std::u16string_view(pool_).substr(node.letters, node.end - node.start);
    }
    std::size_t NodeCount() const { return nodes_.size(); }

private:
    // Returns the cost of next right after prev.
    int Connect(const Node& prev, const Node& next) const;
    void Add(Node node, std::u16string_view letters);
    // Adds the word list's compounds that begin at start and that fits allows.
    template <typename Fits>
    void AddCompounds(std::size_t start, const Fits& fits);

    const Dictionary& dictionary_;
    Weights weights_;
    std::size_t length_;
    Text base_;  // the phrase's letters reduced to their cycle bases
    std::vector<Node> nodes_;
    std::u16string pool_;
    std::vector<std::vector<std::uint32_t>> startingAt_;  // node indexes by start, EOS last
    std::vector<int> toEnd_;                              // cheapest cost from a node's end on
    std::uint32_t bos_ = 0;
    std::uint32_t eos_ = 0;
};

}  // namespace miramo::reading::detail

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

#include "costmodel.h"

namespace miramo::reading::detail {

// The letters of the compounds a lattice takes from the word list.
inline constexpr std::size_t kShortestCompound = 3;
inline constexpr std::size_t kLongestCompound = 16;

inline constexpr int kUnreachable = std::numeric_limits<int>::max() / 4;

class Lattice {
public:
    // Builds the lattice of phrase, its costs by model; exact keeps every letter as
    // written.
    Lattice(const CostModel& model, const Text& phrase, bool exact);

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
    // Returns the cheapest path, or an empty one of cost 0 for phrase when none exists.
    Path Best(const Text& phrase) const;

    // Receives a variant's letters, its cheapest cost and, when asked for, the nodes
    // of its cheapest path (else nothing).
    using Scored = std::function<void(std::u16string_view, int, std::span<const std::uint32_t>)>;

    // Calls scored for every variant that obeys the kana rules, in counting order, with
    // its path's nodes when paths is set; calls step every 256 variants and ends
    // (returning false) when step returns false.
    bool ScoreEvery(const Scored& scored, const std::function<bool()>& step,
                    bool paths = false) const;

    const CostModel& model() const { return model_; }
    const Node& NodeAt(std::uint32_t i) const { return nodes_[i]; }
    std::u16string_view LettersOf(const Node& node) const {
        return std::u16string_view(pool_).substr(node.letters, node.end - node.start);
    }
    std::size_t NodeCount() const { return nodes_.size(); }

    // Returns what each source added to a path's cost: for each of its nodes, the
    // connection from the node before (from the start of the phrase for the first)
    // and the node's own cost; then, last, the connection to the end of the phrase.
    std::vector<CostParts> Explain(const Path& path) const;

private:
    // Returns the cost of node next right after node prev (the model of word sequences'
    // too, when it counts), and its parts when they are asked for.
    int Connect(std::uint32_t prev, std::uint32_t next, CostParts* parts = nullptr) const {
        const Node& to = nodes_[next];
        const char16_t first = to.start == to.end ? u'\0' : pool_[to.letters];
        if (sequence_.empty()) {
            return model_.Connect(nodes_[prev], to, first, parts);
        }
        return model_.Connect(nodes_[prev], to, first, parts, &sequence_[prev], &sequence_[next]);
    }
    // Adds node with its letters and, while the model of word sequences counts, the word
    // it is to the model (whose inner cost the node's cost already holds).
    void Add(Node node, std::u16string_view letters, const SequenceWord& word = {});
    // Returns the word read letters and written writing to the model of word sequences,
    // when it counts (else any).
    SequenceWord SequenceWordOf(std::u16string_view letters, std::u16string_view writing) const {
        return model_.Sequencing() ? model_.sequence().WordOf(letters, writing) : SequenceWord{};
    }
    // Adds the dictionary's words that begin at start and that fits allows.
    template <typename Fits>
    void AddWords(std::size_t start, const Fits& fits);
    // Adds the word list's compounds that begin at start and that fits allows.
    template <typename Fits>
    void AddCompounds(std::size_t start, const Fits& fits);
    // The walk of ScoreEvery: its tables are prepared once; Advance takes letter k of
    // position at's cycle into the walk's prefix, and Finish returns the cheapest cost
    // of the variant walked (with its nodes in path, when paths is set).
    struct Walk;
    void PrepareWalk(Walk& walk) const;
    void Advance(Walk& walk, std::size_t at, std::size_t k) const;
    int Finish(const Walk& walk, bool paths, std::vector<std::uint32_t>& path) const;
    // Returns a path found by Search, its nodes gathered from the last back to the
    // first, in their order and with the variant they spell.
    Path Complete(Path&& path) const;
    // Appends what each source added to the node's own cost.
    void OwnParts(std::uint32_t node, CostParts& parts) const;
    // Finds the cheapest cost from each node's end to the end of the phrase.
    void CostsToEnd();

    const CostModel& model_;
    const Dictionary& dictionary_;
    std::size_t length_;
    Text base_;  // the phrase's letters reduced to their cycle bases
    std::vector<Node> nodes_;
    std::u16string pool_;
    std::vector<std::vector<std::uint32_t>> startingAt_;  // node indexes by start, EOS last
    std::vector<int> toEnd_;                              // cheapest cost from a node's end on
    // Each node as the model of word sequences sees it; empty while the model does not count.
    std::vector<SequenceWord> sequence_;
    std::uint32_t bos_ = 0;
    std::uint32_t eos_ = 0;
};

}  // namespace miramo::reading::detail

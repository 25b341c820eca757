// The variant lattice and its best-first search. The search is A* over partial
// paths with the exact cheapest cost from each node to the end as its estimate, so
// complete paths come out cheapest first. Partial paths that reach the same place
// with the same right attribute and the same letters so far have the same future:
// only the first (cheapest) of them goes on, so every variant comes out once.

#include "lattice.h"

#include <algorithm>
#include <array>
#include <queue>
#include <unordered_set>

#include "hash.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading::detail {

namespace {

// The bits that only choose a word's writing; homophones differing in them are merged.
constexpr std::uint8_t kWritingBits = kWordKanji | kWordAllKanji | kWordKatakana;
// How much dearer a word written with kanji may be and still give its writing to the
// homophones it is merged with. It chooses the writing only where no word list does
// (with one, ChooseWriting weighs every homophone itself), and adds to no cost.
constexpr int kKanjiWriting = 3000;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

std::uint64_t Extend(std::uint64_t hash, std::u16string_view letters) {
    return HashOf(letters, hash);
}

}  // namespace

namespace {

// Returns what the dictionary makes of a writing: the words it is written with, taken
// longest first, each at its cheapest cost, and a dear cost for each letter no word
// begins with. Of the writings of one compound (良い子 and 好い子) the cheapest is the
// one people use.
int WritingCost(const Dictionary& dictionary, std::u16string_view writing) {
    constexpr int kNoWordHere = 10000;
    int cost = 0;
    for (std::size_t at = 0; at < writing.size();) {
        std::size_t length = writing.size() - at;
        int word = -1;
        while (length > 0 && (word = dictionary.SurfaceCost(
                                  engine::EncodeUtf8(writing.substr(at, length)))) < 0) {
            --length;
        }
        cost += word < 0 ? kNoWordHere : word;
        at += std::max<std::size_t>(length, 1);
    }
    return cost;
}

}  // namespace

template <typename Fits>
void Lattice::AddCompounds(std::size_t start, const Fits& fits) {
    std::uint32_t noun = 0;
    if (model_.weights().compoundWord == 0 || !dictionary_.CommonNoun(noun)) {
        return;
    }
    const WordList& list = model_.words();
    if (list.empty()) {
        return;
    }
    const Token& nounToken = dictionary_.TokenAt(noun);
    for (std::size_t length = kShortestCompound;
         length <= kLongestCompound && start + length <= length_; ++length) {
        const std::u16string_view key = std::u16string_view(base_).substr(start, length);
        const auto [first, last] = list.CompoundsOf(key);
        std::vector<Entry> known;
        if (first != last) {
            known = dictionary_.Lookup(key);
        }
        // The writings of one reading lie together: the common one, else the one the
        // dictionary finds cheapest, stands for them all.
        for (std::size_t i = first; i < last;) {
            const Compound one = list.CompoundAt(i);
            std::size_t end = i + 1;
            while (end < last && list.CompoundAt(end).reading == one.reading) {
                ++end;
            }
            bool ok = true;
            for (std::size_t at = 0; at < length && ok; ++at) {
                ok = fits(one.reading[at], start + at);
            }
            std::size_t best = end;
            std::pair<bool, int> bestPlace{true, 0};
            for (std::size_t k = i; k < end && ok; ++k) {
                const Compound compound = list.CompoundAt(k);
                // A compound the dictionary has is the dictionary's (but not one it knows
                // only as a name: 柿の木, a place).
                for (const Entry& entry : known) {
                    ok = ok && !((entry.flags & kWordProperNoun) == 0 &&
                                 dictionary_.ReadingOf(entry) == compound.reading &&
                                 dictionary_.Writing(entry.token) == compound.writing);
                }
                const std::pair<bool, int> place{(compound.marks & kCommon) == 0,
                                                 WritingCost(dictionary_, compound.writing)};
                if (best == end || place < bestPlace) {
                    best = k;
                    bestPlace = place;
                }
            }
            i = end;
            if (!ok || best == end) {
                continue;
            }
            const Compound chosen = list.CompoundAt(best);
            const SequenceWord word = SequenceWordOf(chosen.reading, chosen.writing);
            const int cost = model_.CompoundCost(chosen) + model_.InnerSequenceCost(word);
            Add({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(start + length),
                 nounToken.left, nounToken.right, cost, noun, static_cast<std::uint32_t>(best), 0,
                 0, 0, kFormCompound | kFormNoun},
                chosen.reading, word);
        }
    }
}

void Lattice::Add(Node node, std::u16string_view letters, const SequenceWord& word) {
    node.letters = static_cast<std::uint32_t>(pool_.size());
    pool_ += letters;
    nodes_.push_back(node);
    if (model_.Sequencing()) {
        sequence_.push_back(word);
    }
}

Lattice::Lattice(const CostModel& model, const Text& phrase, bool exact)
    : model_(model), dictionary_(model.dictionary()), length_(phrase.size()) {
    const Text written = ToHiragana(phrase);
    base_ = engine::NormalizeVoicing(phrase);
    const auto fits = [&](char16_t letter, std::size_t at) {
        return exact ? letter == written[at] : engine::CycleOf(base_[at]).Holds(letter);
    };
    const bool sequencing = model_.Sequencing();
    Add({0, 0, 0, 0, 0, kNoToken, kNoToken, 0, 0, 0, 0}, {},
        sequencing ? model_.sequence().Start() : SequenceWord{});
    bos_ = 0;
    for (std::size_t start = 0; start < length_; ++start) {
        AddWords(start, fits);
        AddCompounds(start, fits);
        // A lone letter for every letter the position may hold, so that a path always exists.
        const engine::VoicingCycle letters =
            exact ? engine::VoicingCycle{{written[start]}, 1} : engine::CycleOf(base_[start]);
        for (const char16_t letter : letters) {
            Add({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(start + 1),
                 kNoAttribute, kNoAttribute, model_.LoneLetterCost(letter), kNoToken, kNoToken, 0,
                 0, 0, 0},
                std::u16string_view(&letter, 1));
        }
    }
    eos_ = static_cast<std::uint32_t>(nodes_.size());
    Add({static_cast<std::uint16_t>(length_), static_cast<std::uint16_t>(length_), 0, 0, 0,
         kNoToken, kNoToken, 0, 0, 0, 0},
        {}, sequencing ? model_.sequence().End() : SequenceWord{});
    startingAt_.assign(length_ + 1, {});
    for (std::uint32_t i = 1; i < nodes_.size(); ++i) {
        startingAt_[nodes_[i].start].push_back(i);
    }
    CostsToEnd();
}

template <typename Fits>
void Lattice::AddWords(std::size_t start, const Fits& fits) {
    for (std::size_t length = 1; length <= dictionary_.MaxReading() && start + length <= length_;
         ++length) {
        const std::size_t first = nodes_.size();
        const bool sequencing = model_.Sequencing();
        for (const Entry& entry :
             dictionary_.Lookup(std::u16string_view(base_).substr(start, length))) {
            const std::u16string_view reading = dictionary_.ReadingOf(entry);
            bool ok = true;
            for (std::size_t i = 0; i < length && ok; ++i) {
                ok = fits(reading[i], start + i);
            }
            if (!ok) {
                continue;
            }
            const Token& token = dictionary_.TokenAt(entry.token);
            // While the model of word sequences counts, homophones it tells apart stay apart.
            const SequenceWord word =
                sequencing ? SequenceWordOf(reading, dictionary_.Writing(entry.token))
                           : SequenceWord{};
            const int cost = model_.WordCost(entry, reading) + model_.InnerSequenceCost(word);
            // Of homophones, the writing of one with kanji is shown unless it is much dearer.
            const int writingScore = cost - ((entry.flags & kWordKanji) != 0 ? kKanjiWriting : 0) -
                                     ((entry.flags & kWordAllKanji) != 0 ? 1 : 0);
            // A homophone with the same attributes is only ever as good as the cheapest.
            bool merged = false;
            for (std::size_t k = first; k < nodes_.size() && !merged; ++k) {
                Node& other = nodes_[k];
                if (other.left == token.left && other.right == token.right &&
                    (other.flags | kWritingBits) == (entry.flags | kWritingBits) &&
                    LettersOf(other) == reading && (!sequencing || sequence_[k] == word)) {
                    merged = true;
                    if (cost < other.cost) {
                        other.cost = cost;
                        other.token = entry.token;
                    }
                    if (writingScore < other.writingScore) {
                        other.writingScore = writingScore;
                        other.writing = entry.token;
                    }
                }
            }
            if (!merged) {
                Add({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(start + length),
                     token.left, token.right, cost, entry.token, entry.token, writingScore, 0,
                     entry.flags, model_.FormOf(entry.token)},
                    reading, word);
            }
        }
    }
}

void Lattice::CostsToEnd() {
    // The cheapest cost from each node's end to the end of the phrase, latest ends first.
    toEnd_.assign(nodes_.size(), kUnreachable);
    toEnd_[eos_] = 0;
    std::vector<std::uint32_t> byEnd(nodes_.size());
    for (std::uint32_t i = 0; i < byEnd.size(); ++i) {
        byEnd[i] = i;
    }
    std::stable_sort(byEnd.begin(), byEnd.end(), [this](std::uint32_t a, std::uint32_t b) {
        return nodes_[a].end > nodes_[b].end;
    });
    for (std::uint32_t i : byEnd) {
        if (i == eos_) {
            continue;
        }
        const Node& node = nodes_[i];
        int best = kUnreachable;
        for (std::uint32_t next : startingAt_[node.end]) {
            if (toEnd_[next] >= kUnreachable) {
                continue;
            }
            best = std::min(best, Connect(i, next) + nodes_[next].cost + toEnd_[next]);
        }
        toEnd_[i] = best;
    }
}

std::vector<CostParts> Lattice::Explain(const Path& path) const {
    std::vector<CostParts> parts(path.nodes.size() + 1);
    if (path.nodes.empty()) {
        return parts;  // the empty phrase, which costs nothing
    }
    std::uint32_t prev = bos_;
    for (std::size_t k = 0; k < path.nodes.size(); ++k) {
        Connect(prev, path.nodes[k], &parts[k]);
        OwnParts(path.nodes[k], parts[k]);
        prev = path.nodes[k];
    }
    Connect(prev, eos_, &parts.back());
    return parts;
}

void Lattice::OwnParts(std::uint32_t n, CostParts& parts) const {
    const Node& node = nodes_[n];
    if (!sequence_.empty()) {
        model_.InnerSequenceCost(sequence_[n], &parts);
    }
    const std::u16string_view letters = LettersOf(node);
    if (node.token == kNoToken) {
        model_.LoneLetterCost(letters.front(), &parts);
    } else if ((node.form & kFormCompound) != 0) {
        model_.CompoundCost(model_.words().CompoundAt(node.writing), &parts);
    } else {
        // The homophone whose cost the node took.
        for (const Entry& entry : dictionary_.Lookup(engine::NormalizeVoicing(Text(letters)))) {
            if (entry.token == node.token && dictionary_.ReadingOf(entry) == letters) {
                model_.WordCost(entry, letters, &parts);
                return;
            }
        }
    }
}

Lattice::Path Lattice::Complete(Path&& path) const {
    std::reverse(path.nodes.begin(), path.nodes.end());
    for (std::uint32_t n : path.nodes) {
        path.variant += LettersOf(nodes_[n]);
    }
    return std::move(path);
}

Lattice::SearchEnd Lattice::Search(const std::function<bool(Path&&)>& found,
                                   const std::function<bool()>& step,
                                   std::size_t mostStates) const {
    struct State {
        std::uint32_t node;
        std::uint32_t parent;
        int cost;
        std::uint64_t hash;
    };
    struct Queued {
        int estimate;
        std::uint32_t state;
        bool operator>(const Queued& other) const {
            return estimate != other.estimate ? estimate > other.estimate : state > other.state;
        }
    };
    // The empty phrase has no words to find (Best gives it at no cost).
    if (toEnd_[bos_] >= kUnreachable || length_ == 0) {
        return SearchEnd::Done;
    }
    // Room for the most states at once: only the pages used are ever touched, and the
    // states are never copied to a larger store (which would hold both at once).
    std::vector<State> states;
    states.reserve(mostStates);
    std::vector<Queued> waiting;
    waiting.reserve(mostStates);
    std::priority_queue<Queued, std::vector<Queued>, std::greater<>> queue(std::greater<>(),
                                                                           std::move(waiting));
    std::unordered_set<std::uint64_t> settled;
    states.push_back({bos_, 0, 0, kHashStart});
    queue.push({toEnd_[bos_], 0});
    std::size_t steps = 0;
    while (!queue.empty()) {
        if (++steps % 4096 == 0 && !step()) {
            return SearchEnd::Stopped;
        }
        const std::uint32_t index = queue.top().state;
        queue.pop();
        const State state = states[index];
        const Node& node = nodes_[state.node];
        // While the model of word sequences counts, the future depends on the word's last
        // piece as well.
        const std::uint64_t last = sequence_.empty() ? 0 : sequence_[state.node].last;
        // The end of the phrase adds no letters and may share the right attribute of the
        // word before it (a dictionary may give a word the end's 0): it is told apart, or
        // that word's state would stand for it and no path would ever end.
        constexpr std::uint64_t kEndMark = 0x9E3779B97F4A7C15ull;
        const std::uint64_t key =
            Mix(state.hash ^ Mix((last << 32) | (std::uint64_t{node.end} << 16) | node.right) ^
                (state.node == eos_ ? kEndMark : 0));
        if (!settled.insert(key).second) {
            continue;
        }
        if (state.node == eos_) {
            Path path{{}, state.cost, {}};
            for (std::uint32_t at = state.parent; at != 0; at = states[at].parent) {
                path.nodes.push_back(states[at].node);
            }
            if (!found(Complete(std::move(path)))) {
                return SearchEnd::Done;
            }
            continue;
        }
        for (std::uint32_t next : startingAt_[node.end]) {
            if (toEnd_[next] >= kUnreachable) {
                continue;
            }
            if (states.size() >= mostStates) {
                return SearchEnd::Full;
            }
            const Node& to = nodes_[next];
            const int cost = state.cost + Connect(state.node, next) + to.cost;
            states.push_back({next, index, cost, Extend(state.hash, LettersOf(to))});
            queue.push({cost + toEnd_[next], static_cast<std::uint32_t>(states.size() - 1)});
        }
    }
    return SearchEnd::Done;
}

Lattice::Path Lattice::Best(const Text& phrase) const {
    Path best{phrase, 0, {}};
    Search(
        [&](Path&& path) {
            best = std::move(path);
            return false;
        },
        [] { return true; });
    return best;
}

// What the walk over every variant keeps: the tables made once for the lattice, and
// the cheapest costs from the start of the nodes that agree with the prefix walked.
struct Lattice::Walk {
    // The nodes ending at each position, by the place of their last letter in the
    // position's cycle.
    std::vector<std::array<std::vector<std::uint32_t>, 3>> endingWith;
    // The cost of each node's connection from every node that ends where it starts
    // (from fromStart[node] on, in the order of their places, slot), and to the end of
    // the phrase: the walk meets the same pairs again and again.
    std::vector<std::uint32_t> slot;
    std::vector<std::size_t> fromStart;
    std::vector<int> fromCost;
    std::vector<int> toEnd;
    // The live nodes ending at each position, each one's cheapest cost from the start,
    // and the node before it on that path.
    std::vector<std::vector<std::uint32_t>> live;
    std::vector<int> best;
    std::vector<std::uint32_t> before;
    Text variant;
};

void Lattice::PrepareWalk(Walk& walk) const {
    walk.endingWith.assign(length_ + 1, {});
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        if (i == eos_ || i == bos_ || node.end == 0) {
            continue;
        }
        const engine::VoicingCycle cycle = engine::CycleOf(base_[node.end - 1]);
        const char16_t last = pool_[node.letters + node.end - node.start - 1];
        for (std::size_t k = 0; k < cycle.size; ++k) {
            if (cycle.letters[k] == last) {
                walk.endingWith[node.end][k].push_back(i);
            }
        }
    }
    std::vector<std::vector<std::uint32_t>> endingAt(length_ + 1);
    walk.slot.assign(nodes_.size(), 0);
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
        if (i != eos_) {
            walk.slot[i] = static_cast<std::uint32_t>(endingAt[nodes_[i].end].size());
            endingAt[nodes_[i].end].push_back(i);
        }
    }
    walk.fromStart.assign(nodes_.size(), 0);
    walk.toEnd.assign(nodes_.size(), 0);
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
        walk.fromStart[i] = walk.fromCost.size();
        if (i != eos_ && i != bos_) {
            for (std::uint32_t prev : endingAt[nodes_[i].start]) {
                walk.fromCost.push_back(Connect(prev, i));
            }
            walk.toEnd[i] = Connect(i, eos_);
        }
    }
    walk.live.assign(length_ + 1, {});
    walk.live[0].push_back(bos_);
    walk.best.assign(nodes_.size(), kUnreachable);
    walk.best[bos_] = 0;
    walk.before.assign(nodes_.size(), bos_);
    walk.variant.assign(length_, u'\0');
}

inline void Lattice::Advance(Walk& walk, std::size_t at, std::size_t k) const {
    // The tables by their data: no write below moves them.
    int* const best = walk.best.data();
    std::uint32_t* const before = walk.before.data();
    const std::uint32_t* const slot = walk.slot.data();
    const std::u16string_view variant(walk.variant);
    const std::vector<std::uint32_t>& ending = walk.endingWith[at + 1][k];
    std::vector<std::uint32_t>& live = walk.live[at + 1];
    live.clear();
    for (std::uint32_t n : ending) {
        const Node& node = nodes_[n];
        const std::size_t leading = node.end - node.start - 1U;
        if (LettersOf(node).substr(0, leading) != variant.substr(node.start, leading)) {
            continue;
        }
        int cheapest = kUnreachable;
        const int* const from = walk.fromCost.data() + walk.fromStart[n];
        for (std::uint32_t prev : walk.live[node.start]) {
            const int through = best[prev] + from[slot[prev]];
            if (through < cheapest) {
                cheapest = through;
                before[n] = prev;
            }
        }
        if (cheapest < kUnreachable) {
            best[n] = cheapest + node.cost;
            live.push_back(n);
        }
    }
}

inline int Lattice::Finish(const Walk& walk, bool paths, std::vector<std::uint32_t>& path) const {
    int cost = kUnreachable;
    std::uint32_t last = bos_;
    for (std::uint32_t n : walk.live[length_]) {
        const int through = walk.best[n] + walk.toEnd[n];
        if (through < cost) {
            cost = through;
            last = n;
        }
    }
    path.clear();
    if (paths && cost < kUnreachable) {
        for (std::uint32_t n = last; n != bos_; n = walk.before[n]) {
            path.push_back(n);
        }
        std::reverse(path.begin(), path.end());
    }
    return cost;
}

bool Lattice::ScoreEvery(const Scored& scored, const std::function<bool()>& step,
                         bool paths) const {
    // A walk over the variants in counting order, one position after the other. At
    // each position, the nodes that end there and agree with the letters chosen so
    // far (the live ones) get their cheapest cost from the start; a branch shares the
    // columns of its prefix with its siblings, so each column is computed once per
    // prefix.
    if (length_ == 0) {
        return true;
    }
    Walk walk;
    PrepareWalk(walk);
    std::vector<std::uint32_t> path;
    std::size_t leaves = 0;
    // The walk goes down one position at a time and back up when a position has no
    // letter left; next[at] is the place in its cycle of the next letter to try there.
    // No recursion: the depth is the phrase's length.
    std::vector<std::uint8_t> next(length_ + 1, 0);
    std::size_t at = 0;
    for (;;) {
        if (at == length_) {
            const int cost = Finish(walk, paths, path);
            scored(walk.variant, cost, path);
            if (++leaves % 256 == 0 && !step()) {
                return false;
            }
            --at;
            continue;
        }
        const engine::VoicingCycle cycle = engine::CycleOf(base_[at]);
        bool down = false;
        while (next[at] < cycle.size && !down) {
            const std::size_t k = next[at]++;
            const char16_t letter = cycle.letters[k];
            const bool allowed = at == 0 ? engine::MayBegin(letter)
                                         : engine::MayFollow(walk.variant[at - 1], letter);
            if (allowed) {
                walk.variant[at] = letter;
                Advance(walk, at, k);
                down = true;
            }
        }
        if (down) {
            ++at;
            next[at] = 0;
        } else if (at == 0) {
            return true;
        } else {
            --at;
        }
    }
}

}  // namespace miramo::reading::detail

// The ranking of a phrase's voicing variants: best first by a search over the
// variant lattice, or every variant at once from the costs of its prefixes.

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

#include "lattice.h"
#include "reading.h"
#include "wordlist.h"
#include "writing.h"

namespace miramo::reading {

using detail::IsHonorific;
using detail::ToReading;
using detail::WordOf;

namespace {

// Returns whether a comes before b in the variants' own (counting) order.
bool CountsBefore(const Text& a, const Text& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int da = engine::CyclePlace(a[i]);
        const int db = engine::CyclePlace(b[i]);
        if (da != db) {
            return da < db;
        }
    }
    return false;
}

// The words of the paths of a lattice, each named once in a list of words: one word a
// node (two when it may follow the honorific お or ご), or, when a model of word
// sequences chooses among homophones, one for each pair of words around it too.
class PathWords {
public:
    PathWords(const Dictionary& dictionary, const detail::WritingLists& lists,
              const detail::Lattice& lattice)
        : dictionary_(dictionary),
          lists_(lists),
          lattice_(lattice),
          nodes_(lattice.NodeCount()),
          byNode_(lists.sequence == nullptr ? 2 * nodes_ : 0, kNoWord),
          sequenceWords_(lists.sequence != nullptr ? nodes_ : 0) {
        if (lists.sequence != nullptr) {
            start_ = lists.sequence->Start();
            end_ = lists.sequence->End();
        }
    }

    // Returns the place in words of the word of path[k], adding it the first time.
    std::uint32_t PlaceOf(std::span<const std::uint32_t> path, std::size_t k, bool afterHonorific,
                          std::vector<Word>& words) {
        const std::uint32_t n = path[k];
        if (lists_.sequence == nullptr) {
            std::uint32_t& place = byNode_[2 * std::size_t{n} + (afterHonorific ? 1 : 0)];
            if (place == kNoWord) {
                place = Add(n, afterHonorific, {}, words);
            }
            return place;
        }
        const std::uint64_t before = k > 0 ? path[k - 1] : nodes_;
        const std::uint64_t after = k + 1 < path.size() ? path[k + 1] : nodes_ + 1;
        const std::uint64_t key =
            ((before * (nodes_ + 2) + n) * (nodes_ + 2) + after) * 2 + (afterHonorific ? 1 : 0);
        const auto [at, added] = byContext_.try_emplace(key, kNoWord);
        if (added) {
            detail::WritingOptions options;
            options.before = k > 0 ? &SequenceWordAt(path[k - 1]) : &start_;
            options.after = k + 1 < path.size() ? &SequenceWordAt(path[k + 1]) : &end_;
            at->second = Add(n, afterHonorific, options, words);
        }
        return at->second;
    }

private:
    static constexpr std::uint32_t kNoWord = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t Add(std::uint32_t n, bool afterHonorific, const detail::WritingOptions& options,
                      std::vector<Word>& words) const {
        words.push_back(
            WordOf(dictionary_, lists_, lattice_, lattice_.NodeAt(n), afterHonorific, options));
        return static_cast<std::uint32_t>(words.size() - 1);
    }

    const detail::SequenceWord& SequenceWordAt(std::uint32_t n) {
        std::optional<detail::SequenceWord>& word = sequenceWords_[n];
        if (!word) {
            word = detail::SequenceWordOf(dictionary_, lists_, lattice_, lattice_.NodeAt(n));
        }
        return *word;
    }

    const Dictionary& dictionary_;
    const detail::WritingLists& lists_;
    const detail::Lattice& lattice_;
    std::uint64_t nodes_;
    std::vector<std::uint32_t> byNode_;
    std::unordered_map<std::uint64_t, std::uint32_t> byContext_;
    std::vector<std::optional<detail::SequenceWord>> sequenceWords_;
    detail::SequenceWord start_;
    detail::SequenceWord end_;
};

// The most states whose room is taken beforehand, and the slice of a sort step.
constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 24;
constexpr std::size_t kSortSlice = 1 << 13;

// Returns the number of voicing states of phrase (the product of its cycles' lengths),
// or more than kMostReserved when it is larger.
std::uint64_t StateCount(const Text& phrase) {
    return std::min(engine::CountStates(phrase), kMostReserved + 1);
}

// Sorts a ranking by cost, equal costs in counting order (the order of the variant
// numbers). The sort goes a slice at a time, then merges the slices, with a yield
// after each step, so that no step holds the window up for long. Returns false when
// the yield point asks to stop.
bool SortRanked(std::vector<std::pair<int, std::uint32_t>>& order,
                const engine::YieldPoint& yieldPoint) {
    const std::size_t slice = std::max<std::size_t>(kSortSlice, 1);
    for (std::size_t from = 0; from < order.size(); from += slice) {
        const auto to =
            order.begin() + static_cast<std::ptrdiff_t>(std::min(from + slice, order.size()));
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(from), to);
        if (!yieldPoint()) {
            return false;
        }
    }
    for (std::size_t width = slice; width < order.size(); width *= 2) {
        for (std::size_t from = 0; from + width < order.size(); from += 2 * width) {
            const auto first = order.begin() + static_cast<std::ptrdiff_t>(from);
            const auto middle = first + static_cast<std::ptrdiff_t>(width);
            const auto last = order.begin() +
                              static_cast<std::ptrdiff_t>(std::min(from + 2 * width, order.size()));
            std::inplace_merge(first, middle, last);
            if (!yieldPoint()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool RanksEvery(const Text& phrase) {
    const std::uint64_t count = engine::CountVoicingAtMost(phrase);
    return count <= kMostRankedEvery &&
           count * std::max<std::uint64_t>(phrase.size(), 1) <= kMostRankedEveryLetters;
}

bool Reader::Rank(const Text& phrase, std::size_t top, const RankedReceiver& receive,
                  const engine::YieldToUi& yield, const engine::StopRequest& stop,
                  bool* cut) const {
    const engine::YieldPoint yieldPoint(yield, stop);
    const detail::Lattice lattice(*model_, phrase, false);
    const detail::WritingLists lists = detail::ListsOf(*model_);
    // Variants of equal cost wait here until a dearer one shows that the group is whole.
    std::vector<detail::Lattice::Path> group;
    std::size_t delivered = 0;
    bool full = false;
    const auto flush = [&] {
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
            return CountsBefore(a.variant, b.variant);
        });
        for (auto& path : group) {
            if (top != 0 && delivered >= top) {
                full = true;
                break;
            }
            receive(ToReading(*dictionary_, lists, lattice, std::move(path)));
            ++delivered;
        }
        group.clear();
        full = full || (top != 0 && delivered >= top);
    };
    const detail::Lattice::SearchEnd end = lattice.Search(
        [&](detail::Lattice::Path&& path) {
            if (!engine::IsValidPhrase(path.variant)) {
                return true;
            }
            if (!group.empty() && path.cost != group.front().cost) {
                flush();
                if (full) {
                    return false;
                }
            }
            group.push_back(std::move(path));
            return true;
        },
        yieldPoint);
    if (end == detail::Lattice::SearchEnd::Stopped) {
        return false;
    }
    if (cut != nullptr) {
        *cut = end == detail::Lattice::SearchEnd::Full;
    }
    // A search cut short delivers only the groups it knows to be whole.
    if (!full && end == detail::Lattice::SearchEnd::Done) {
        flush();
    }
    return true;
}

Reading Reader::RankedList::reading(std::size_t i) const {
    Reading read{Text(variant(i)), cost(i), {}};
    for (std::uint32_t w : wordsOf(i)) {
        read.words.push_back(words[w]);
    }
    return read;
}

bool Reader::RankEvery(const Text& phrase, RankedList& list, const engine::YieldToUi& yield,
                       const engine::StopRequest& stop, bool words) const {
    const engine::YieldPoint yieldPoint(yield, stop);
    const detail::Lattice lattice(*model_, phrase, false);
    const detail::WritingLists lists = detail::ListsOf(*model_);
    list = RankedList{};
    list.length = phrase.size();
    // Room for every state at once: a store that grows by copying would hold the
    // window up for as long as the copy of a big one takes.
    const std::uint64_t states = StateCount(phrase);
    if (states <= kMostReserved) {
        list.order.reserve(static_cast<std::size_t>(states));
        list.letters.reserve(static_cast<std::size_t>(states) * phrase.size());
    }
    std::optional<PathWords> named;
    if (words) {
        named.emplace(*dictionary_, lists, lattice);
    }
    std::vector<std::uint8_t> honorific(words ? lattice.NodeCount() : 0, 2);  // 2: not known
    if (words) {
        list.wordStart.push_back(0);
        if (states <= kMostReserved) {
            list.wordStart.reserve(static_cast<std::size_t>(states) + 1);
            constexpr std::uint64_t kMostIds = std::uint64_t{1} << 25;
            list.wordIds.reserve(
                static_cast<std::size_t>(std::min(states * phrase.size(), kMostIds)));
        }
    }
    const bool finished = lattice.ScoreEvery(
        [&](std::u16string_view variant, int cost, std::span<const std::uint32_t> path) {
            list.order.emplace_back(cost, static_cast<std::uint32_t>(list.order.size()));
            list.letters += variant;
            if (!words) {
                return;
            }
            bool afterHonorific = false;
            for (std::size_t k = 0; k < path.size(); ++k) {
                const std::uint32_t n = path[k];
                list.wordIds.push_back(named->PlaceOf(path, k, afterHonorific, list.words));
                if (honorific[n] == 2) {
                    honorific[n] = IsHonorific(*dictionary_, lattice, n) ? 1 : 0;
                }
                afterHonorific = honorific[n] == 1;
            }
            list.wordStart.push_back(static_cast<std::uint32_t>(list.wordIds.size()));
        },
        yieldPoint, words);
    return finished && SortRanked(list.order, yieldPoint);
}

std::vector<Reading> Reader::RankList(const std::vector<Text>& phrases) const {
    std::vector<Reading> readings;
    readings.reserve(phrases.size());
    for (const Text& phrase : phrases) {
        readings.push_back(Read(phrase));
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.cost < b.cost; });
    return readings;
}

}  // namespace miramo::reading

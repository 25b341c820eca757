// The palindrome search and the reversed words. A partial palindrome is a run of
// words with a centre: around the centre its letters mirror each other as far as
// the shorter side reaches, and the longer side's extra letters, reversed, are what
// the other side still lacks. Each step puts one word on the lacking side (or, when
// nothing is lacking, on the left); a lacking text that no run of words can supply
// is dropped at once.

#include "search.h"

#include <algorithm>
#include <future>
#include <limits>
#include <queue>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "costmodel.h"
#include "dictionary.h"
#include "letterstore.h"
#include "resultorder.h"
#include "utf8.h"

namespace miramo::reading {

namespace {

// How many words a step may try, and how many covers of the word a search starts from.
constexpr std::size_t kStepBranches = 48;
constexpr std::size_t kRangeKept = 400;
constexpr std::size_t kFreeWords = 2500;
constexpr std::size_t kCoversKept = 1500;
constexpr std::size_t kEndsPerCover = 40;
constexpr std::size_t kOpenCovers = 60;
constexpr std::size_t kOptionsPerCover = 96;
// How many partial chains of words the covers of one word may grow through.
constexpr std::size_t kCoverSteps = 200000;
// A typical word's cost per letter, for a first guess of what lacking letters cost.
constexpr int kLetterCost = 1000;
// Short palindromes are looked at whole: every one of at most kShortLetters letters
// that holds the word and is spelt by dictionary words, with at most kShortFree letters
// that the word does not fix (spelt by common words), within kShortWork steps; the
// kShortSpelt cheapest by their words' costs are spelt in kana, and the kShortRead
// cheapest of those read by the Reader.
constexpr std::size_t kShortLetters = 9;
constexpr std::size_t kShortFree = 3;
constexpr std::size_t kShortRead = 120;
constexpr std::size_t kShortWork = 100000;
constexpr std::size_t kShortSpelt = 1000;
// The common words that may spell the letters the word leaves open: those the word
// list marks common among the kCommonLooked cheapest readings of at most kCommonLetters.
constexpr std::size_t kCommonLooked = 3000;
constexpr std::size_t kCommonLetters = 4;
// The long-vowel mark: kept where it stands, skipped when letters are compared.
constexpr char16_t kLongVowel = u'\u30FC';
// The cost of a lacking text that no run of words can supply.
constexpr int kDead = std::numeric_limits<int>::max() / 4;

Text Reversed(std::u16string_view text) {
    return Text(text.rbegin(), text.rend());
}

Text Number(std::size_t value) {
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

}  // namespace

// One word of the table: its reading as written, its cost and its attributes.
struct WordTable::Item {
    std::uint32_t text;  // offset of the reading in exact
    std::uint32_t key;   // offset of its compared letters in keys and reversed
    std::uint16_t textLength;
    std::uint16_t length;  // of the compared letters
    std::uint16_t left;
    std::uint16_t right;
    std::int32_t cost;
    std::uint32_t token;
    std::uint8_t flags;  // the dictionary's kWord... bits
};

struct WordTable::Index {
    std::vector<Item> items;
    std::u16string exact;     // the readings as written
    std::u16string keys;      // the letters compared: reduced, no ー
    std::u16string reversed;  // those reversed, word by word
    // Items by key (by reversed key), then cost: [0] the words without a long-vowel
    // mark, [1] all of them. The marked words serve only words typed with the mark.
    std::vector<std::uint32_t> byKey[2];
    std::vector<std::uint32_t> byReversed[2];
    detail::LetterStarts keyStarts[2];
    detail::LetterStarts reversedStarts[2];
    std::vector<std::uint32_t> cheapest;  // the cheapest items, one per reading
    std::vector<std::uint32_t> common;    // short common words, one per reading, by key

    std::u16string_view Exact(const Item& item) const {
        return std::u16string_view(exact).substr(item.text, item.textLength);
    }
    std::u16string_view Key(const Item& item) const {
        return std::u16string_view(keys).substr(item.key, item.length);
    }
    std::u16string_view ReversedKey(const Item& item) const {
        return std::u16string_view(reversed).substr(item.key, item.length);
    }
    // Key and ReversedKey as functions of an item alone, for the sorts and lookups of
    // the orders (called directly, not through a pointer).
    struct KeyOf {
        const Index* x;
        std::u16string_view operator()(const Item& item) const { return x->Key(item); }
    };
    struct ReversedKeyOf {
        const Index* x;
        std::u16string_view operator()(const Item& item) const { return x->ReversedKey(item); }
    };

    // Returns the items of order whose key (of view) begins with prefix; whole: equals it.
    template <class View>
    std::pair<std::size_t, std::size_t> Range(const std::vector<std::uint32_t>& order,
                                              const detail::LetterStarts& starts, View view,
                                              std::u16string_view prefix, bool whole) const {
        const auto [from, to] = starts.Stretch(prefix, order.size());
        const auto begin = order.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = order.begin() + static_cast<std::ptrdiff_t>(to);
        const auto first = std::partition_point(
            begin, end, [&](std::uint32_t i) { return view(items[i]) < prefix; });
        const auto last = std::partition_point(first, end, [&](std::uint32_t i) {
            const std::u16string_view key = view(items[i]);
            return whole ? key == prefix : key.substr(0, prefix.size()) == prefix;
        });
        return {static_cast<std::size_t>(first - order.begin()),
                static_cast<std::size_t>(last - order.begin())};
    }
    // Items whose key begins with prefix (or equals it).
    std::pair<std::size_t, std::size_t> Starting(std::u16string_view prefix, bool whole,
                                                 bool marks) const {
        return Range(byKey[marks], keyStarts[marks], KeyOf{this}, prefix, whole);
    }
    // Items whose key ends with suffix (or equals it), in byReversed.
    std::pair<std::size_t, std::size_t> Ending(std::u16string_view suffix, bool whole,
                                               bool marks) const {
        const Text reversedSuffix = Reversed(suffix);
        return Range(byReversed[marks], reversedStarts[marks], ReversedKeyOf{this}, reversedSuffix,
                     whole);
    }
};

namespace {

// Returns the first nine letters of a kana text packed so that the numbers sort as
// the texts do (a shorter text first); texts that share nine letters tie.
std::uint64_t SortCode(std::u16string_view text) {
    std::uint64_t code = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        code = (code << 7) | (i < text.size() ? static_cast<std::uint64_t>(text[i] - 0x3040) : 0);
    }
    return code;
}

// Returns the ids of items sorted by view (then by cost).
template <class View>
std::vector<std::uint32_t> SortedBy(const WordTable::Index& x, View view) {
    struct Keyed {
        std::uint64_t code;
        std::int32_t cost;
        std::uint32_t id;
    };
    std::vector<Keyed> keyed(x.items.size());
    for (std::uint32_t i = 0; i < keyed.size(); ++i) {
        keyed[i] = {SortCode(view(x.items[i])), x.items[i].cost, i};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.code != b.code) {
            return a.code < b.code;
        }
        const std::u16string_view ka = view(x.items[a.id]);
        const std::u16string_view kb = view(x.items[b.id]);
        if (ka.size() > 9 && kb.size() > 9 && ka != kb) {
            return ka < kb;
        }
        return a.cost != b.cost ? a.cost < b.cost : a.id < b.id;
    });
    std::vector<std::uint32_t> ids(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        ids[i] = keyed[i].id;
    }
    return ids;
}

}  // namespace

bool WordTable::HasVulgarWord(const Text& kana, const std::vector<Word>& words) const {
    const auto vulgar = [this](std::u16string_view writing, std::u16string_view reading) {
        return (wordList_.Marks(engine::EncodeUtf8(writing), engine::EncodeUtf8(reading)) &
                kVulgar) != 0;
    };
    for (const Word& word : words) {
        if (vulgar(word.writing, engine::ToHiragana(word.reading))) {
            return true;
        }
    }
    // Spelt out in kana: a vulgar headword of three letters or more anywhere in the
    // letters (shorter ones stand inside too many innocent words).
    constexpr std::size_t kShortest = 3;
    constexpr std::size_t kLongest = 8;
    const Text letters = engine::ToHiragana(kana);
    for (std::size_t at = 0; at + kShortest <= letters.size(); ++at) {
        for (std::size_t length = kShortest; length <= kLongest && at + length <= letters.size();
             ++length) {
            if (vulgar(std::u16string_view(letters).substr(at, length), {})) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// A word of the dictionary with its reading as the dictionary pools it.
struct RawWord {
    std::uint64_t code;
    std::u16string_view reading;
    WordTable::Item item;
};

// How many threads share the work of building the table's words.
constexpr std::size_t kBuildThreads = 4;
// A table of fewer entries is built by one thread: a thread would cost more than it saves.
constexpr std::size_t kEntriesForThreads = 20000;

// Fills raw[i] for each entry i from..to (raw as long as entries): the word with its
// cost by costs, or a word of no letters (length 0) for an entry without a letter to
// compare.
void FillRawWords(const Dictionary& dictionary, const detail::CostModel& costs,
                  std::span<const Entry> entries, std::size_t from, std::size_t to,
                  std::vector<RawWord>& raw) {
    for (std::size_t i = from; i < to; ++i) {
        const Entry& entry = entries[i];
        const std::u16string_view reading = dictionary.ReadingOf(entry);
        // The long-vowel mark is no letter the palindrome rules compare (こーひー
        // mirrors ひこ); a reading of nothing else has none.
        const auto letters = static_cast<std::size_t>(
            std::count_if(reading.begin(), reading.end(), engine::IsHiragana));
        if (letters == 0) {
            continue;
        }
        const Token& token = dictionary.TokenAt(entry.token);
        const int cost = costs.WordCost(entry, reading);
        raw[i] = {
            SortCode(reading),
            reading,
            {0, 0, static_cast<std::uint16_t>(reading.size()), static_cast<std::uint16_t>(letters),
             token.left, token.right, cost, entry.token, entry.flags}};
    }
}

// Returns whether word a comes before b among words of the same packed first letters:
// by reading, then attributes, then cost.
bool Before(const RawWord& a, const RawWord& b) {
    if (a.reading != b.reading) {
        return a.reading < b.reading;
    }
    if (a.item.left != b.item.left) {
        return a.item.left < b.item.left;
    }
    if (a.item.right != b.item.right) {
        return a.item.right < b.item.right;
    }
    return a.item.cost < b.item.cost;
}

// The words of the dictionary that have a letter to compare, with their costs, and
// their order: by reading, then attributes, then cost.
struct RawWords {
    std::vector<RawWord> words;
    std::vector<std::uint32_t> order;  // of words
};

// Returns the order of words: by their packed first letters, and as Before says where
// those tie. Only the packed letters and the word's number are moved and most
// comparisons stop at the letters; the comparisons are those of sorting the words
// themselves, and so is the order, ties and all.
std::vector<std::uint32_t> SortedOrder(const std::vector<RawWord>& words) {
    struct Sorted {
        std::uint64_t code;
        std::uint32_t id;
    };
    std::vector<Sorted> sorted(words.size());
    for (std::uint32_t i = 0; i < sorted.size(); ++i) {
        sorted[i] = {words[i].code, i};
    }
    std::sort(sorted.begin(), sorted.end(), [&words](const Sorted& a, const Sorted& b) {
        return a.code != b.code ? a.code < b.code : Before(words[a.id], words[b.id]);
    });
    std::vector<std::uint32_t> order(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        order[i] = sorted[i].id;
    }
    return order;
}

// Returns every word of the dictionary that has a letter to compare, with its cost by
// costs, and their order.
RawWords ReadRawWords(const Dictionary& dictionary, const detail::CostModel& costs) {
    const std::span<const Entry> entries = dictionary.Entries();
    std::vector<RawWord> raw(entries.size());
    // The costs are found in parts, each by a thread of its own, in the entries' order.
    const std::size_t threads = entries.size() >= kEntriesForThreads ? kBuildThreads : 1;
    const std::size_t part = std::max<std::size_t>((entries.size() + threads - 1) / threads, 1);
    std::vector<std::future<void>> parts;
    for (std::size_t from = part; from < entries.size(); from += part) {
        parts.push_back(std::async(std::launch::async, [&, from] {
            FillRawWords(dictionary, costs, entries, from, std::min(from + part, entries.size()),
                         raw);
        }));
    }
    FillRawWords(dictionary, costs, entries, 0, std::min(part, entries.size()), raw);
    for (std::future<void>& p : parts) {
        p.get();
    }
    std::erase_if(raw, [](const RawWord& word) { return word.item.length == 0; });
    std::vector<std::uint32_t> order = SortedOrder(raw);
    return {std::move(raw), std::move(order)};
}

// Puts the words, in their order, into the table's items, each reading once in its
// texts. Homophones with the same attributes: only the cheapest ever matters (its
// writing is chosen apart, among all of them).
void AddItems(WordTable::Index& x, const RawWords& raw) {
    x.items.reserve(raw.words.size());
    for (std::size_t k = 0; k < raw.order.size(); ++k) {
        const RawWord& word = raw.words[raw.order[k]];
        WordTable::Item item = word.item;
        const bool sameReading = k > 0 && word.reading == raw.words[raw.order[k - 1]].reading;
        if (sameReading && x.items.back().left == item.left && x.items.back().right == item.right) {
            continue;
        }
        if (sameReading) {
            item.text = x.items.back().text;
            item.key = x.items.back().key;
        } else {
            item.text = static_cast<std::uint32_t>(x.exact.size());
            item.key = static_cast<std::uint32_t>(x.keys.size());
            x.exact += word.reading;
            const Text key = ComparedLetters(word.reading);
            x.keys += key;
            x.reversed += Reversed(key);
        }
        x.items.push_back(item);
    }
}

// Sorts the items by one view of their keys, all of them into orders[1] and those
// without a long-vowel mark into orders[0], and notes where their first letters begin.
template <class View>
void SortItems(WordTable::Index& x, View view, std::vector<std::uint32_t> (&orders)[2],
               detail::LetterStarts (&starts)[2]) {
    orders[1] = SortedBy(x, view);
    const auto plain = [&x](std::uint32_t i) { return x.items[i].textLength == x.items[i].length; };
    orders[0].reserve(
        static_cast<std::size_t>(std::count_if(orders[1].begin(), orders[1].end(), plain)));
    std::copy_if(orders[1].begin(), orders[1].end(), std::back_inserter(orders[0]), plain);
    for (int marks = 0; marks < 2; ++marks) {
        const std::vector<std::uint32_t>& order = orders[marks];
        starts[marks].Build(order.size(), [&](std::size_t at) { return view(x.items[order[at]]); });
    }
}

// Chooses the cheapest words, each reading once: the words a finished text may grow by.
void ChooseCheapest(WordTable::Index& x) {
    std::vector<std::uint32_t> ids(x.items.size());
    for (std::uint32_t i = 0; i < ids.size(); ++i) {
        ids[i] = i;
    }
    const auto cheaper = [&x](std::uint32_t a, std::uint32_t b) {
        return x.items[a].cost != x.items[b].cost ? x.items[a].cost < x.items[b].cost : a < b;
    };
    const std::size_t pool = std::min(ids.size(), kFreeWords * 4);
    std::nth_element(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(pool), ids.end(),
                     cheaper);
    ids.resize(pool);
    std::sort(ids.begin(), ids.end(), cheaper);
    std::unordered_set<std::uint32_t> readings;
    for (std::uint32_t i : ids) {
        if (x.cheapest.size() >= kFreeWords) {
            break;
        }
        // A word with a long-vowel mark comes only where its letters are lacking.
        if (x.items[i].textLength == x.items[i].length && readings.insert(x.items[i].text).second) {
            x.cheapest.push_back(i);
        }
    }
}

// Chooses the short words that the word list marks common, looked up among the
// cheapest, each reading once, sorted by key: the words that may spell the letters a
// short palindrome's word leaves open.
void ChooseCommon(WordTable::Index& x, const Dictionary& dictionary, const WordList& list) {
    const auto cheaper = [&x](std::uint32_t a, std::uint32_t b) {
        return x.items[a].cost != x.items[b].cost ? x.items[a].cost < x.items[b].cost : a < b;
    };
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < x.items.size(); ++i) {
        if (x.items[i].length <= kCommonLetters && x.items[i].textLength == x.items[i].length) {
            ids.push_back(i);
        }
    }
    std::sort(ids.begin(), ids.end(), cheaper);
    std::unordered_set<std::uint32_t> readings;
    std::size_t looked = 0;
    for (std::uint32_t i : ids) {
        if (looked >= kCommonLooked) {
            break;
        }
        if (readings.contains(x.items[i].text)) {
            continue;
        }
        ++looked;
        if (list.empty() ||
            (WordMarks(dictionary, list, x.items[i].token, x.Exact(x.items[i])) & kCommon) != 0) {
            readings.insert(x.items[i].text);
            x.common.push_back(i);
        }
    }
    std::sort(x.common.begin(), x.common.end(), [&x](std::uint32_t a, std::uint32_t b) {
        const std::u16string_view ka = x.Key(x.items[a]);
        const std::u16string_view kb = x.Key(x.items[b]);
        return ka != kb ? ka < kb : x.items[a].cost < x.items[b].cost;
    });
}

}  // namespace

WordTable::WordTable(const Reader& reader)
    : reader_(reader), wordList_(reader.model().words()), index_(std::make_unique<Index>()) {
    // Words are counted as a reading counts them, but for the word list's judgement,
    // which would cost a lookup for each of the dictionary's words.
    detail::CostModel costs = reader.model();
    RankWeights weights = costs.weights();
    weights.unlistedWord = weights.uncommonWord = weights.oldWord = 0;
    costs.SetWeights(weights);
    Index& x = *index_;
    AddItems(x, ReadRawWords(reader.dictionary(), costs));
    // The orders by key and by reversed key are sorted beside the choice of words.
    auto byKey = std::async(std::launch::async,
                            [&x] { SortItems(x, Index::KeyOf{&x}, x.byKey, x.keyStarts); });
    auto byReversed = std::async(std::launch::async, [&x] {
        SortItems(x, Index::ReversedKeyOf{&x}, x.byReversed, x.reversedStarts);
    });
    ChooseCheapest(x);
    ChooseCommon(x, reader.dictionary(), wordList_);
    byKey.get();
    byReversed.get();
}

WordTable::~WordTable() = default;

const WordTable::Item& WordTable::item(std::uint32_t i) const {
    return index_->items[i];
}

std::optional<Text> PrepareFragment(const Text& raw, Text& problem) {
    Text fragment;
    for (char16_t letter : raw) {
        if (letter <= u' ' || letter == u'\u3000') {
            continue;
        }
        fragment += letter;
    }
    fragment = ToHiragana(fragment);
    if (fragment.empty()) {
        problem = u"探す言葉をかなで入力してください。";
        return std::nullopt;
    }
    for (char16_t letter : fragment) {
        if (!engine::IsHiragana(letter) && letter != kLongVowel) {
            problem = u"「" + Text(1, letter) +
                      u"」はかなではありません。探す言葉はひらがなかカタカナ（のばす音「ー」も使え"
                      u"ます）で入力してください。";
            return std::nullopt;
        }
    }
    if (ComparedLetters(fragment).empty()) {
        problem = u"「ー」だけでは探せません。のばす音のほかに、かなを入力してください。";
        return std::nullopt;
    }
    if (fragment.size() > kMostPalindromeLetters) {
        const std::string most = std::to_string(kMostPalindromeLetters);
        const std::string has = std::to_string(fragment.size());
        problem = u"探す言葉が長すぎます（" + Text(has.begin(), has.end()) +
                  u"文字）。見つける回文は" + Text(most.begin(), most.end()) +
                  u"文字までなので、言葉も" + Text(most.begin(), most.end()) +
                  u"文字までにしてください。";
        return std::nullopt;
    }
    // A letter before it, so that only what the fragment itself breaks counts.
    engine::BrokenRule broken = engine::FirstBrokenRule(u"き" + fragment);
    if (broken.rule != engine::PhraseRule::None) {
        problem = u"「" + broken.letters + u"」はどこにも置けない並びなので、回文にはなりません。";
        return std::nullopt;
    }
    return fragment;
}

std::optional<Text> PrepareEnds(const Text& raw, Text& mirror, Text& problem) {
    mirror.clear();
    const std::size_t slash = raw.find_first_of(u"/\uFF0F");
    const std::optional<Text> word = PrepareFragment(raw.substr(0, slash), problem);
    if (!word) {
        return std::nullopt;
    }
    const Text letters = ComparedLetters(*word);
    if (slash != Text::npos) {
        const std::optional<Text> other = PrepareFragment(raw.substr(slash + 1), problem);
        if (!other) {
            return std::nullopt;
        }
        if (ComparedLetters(*other) != Reversed(letters)) {
            problem = u"「" + *other + u"」は「" + *word +
                      u"」を逆から読んだ言葉ではありません。両端の二つの言葉は、逆から読むと"
                      u"同じになるものにしてください（さけ／けさ）。";
            return std::nullopt;
        }
        mirror = *other;
    }
    if (2 * letters.size() > kMostPalindromeLetters) {
        problem = u"両端に置く言葉が長すぎます。見つける回文は" + Number(kMostPalindromeLetters) +
                  u"文字までなので、両端に置く言葉は" + Number(kMostPalindromeLetters / 2) +
                  u"文字までにしてください。";
        return std::nullopt;
    }
    return word;
}

namespace {

using Item = WordTable::Item;
using Index = WordTable::Index;

enum Side : std::uint8_t { kNone = 0, kLeft = 1, kRight = 2 };

// Where a search with the word at both ends stands with its end words: still growing
// the middle; the word (or its mirror) put at the left end, the other still to come
// at the right; both ends in place, nothing more to add.
enum Ends : std::uint8_t { kMiddle = 0, kOpenWord = 1, kOpenMirror = 2, kClosed = 3 };

// How many words of each spelling the ends of a search at both ends try.
constexpr std::size_t kEndItems = 6;

// A partial palindrome: the word added last and the state it grew from. What its
// lacking side lacks, in reading order, lies in the search's blocks of lacking letters:
// missingLength letters from missingAt.
struct State {
    std::int32_t parent;  // -1: a cover, whose words are in covers[item]
    std::uint32_t item;
    std::int32_t cost;
    std::uint16_t leftAttribute;   // of the leftmost word
    std::uint16_t rightAttribute;  // of the rightmost word
    std::uint8_t side;             // where the word went
    std::uint8_t lacking;          // the side that lacks letters, or kNone
    std::uint8_t words;
    std::uint8_t letters;
    std::uint8_t ends;  // Ends: always kMiddle unless the word stands at both ends
    std::uint8_t missingLength = 0;
    std::uint32_t missingAt = 0;
};

struct Cover {
    std::vector<std::uint32_t> items;
    int cost;
};

class Search {
public:
    Search(const WordTable& table, const Text& fragment, const FindLimits& limits,
           const engine::StopRequest& stop)
        : table_(table),
          x_(table.index()),
          fragment_(ComparedLetters(fragment)),
          typed_(fragment),
          marks_(fragment.find(kLongVowel) != Text::npos ||
                 limits.mirror.find(kLongVowel) != Text::npos),
          atEnds_(limits.atEnds),
          limits_(limits),
          stop_(stop),
          order_(limits.atEnds ? Text() : fragment) {
        // Room for as many as may be kept, taken as it is used: growing by copies would
        // hold the old and the new arrays at once.
        states_.reserve(limits_.states);
        std::vector<Queued> queued;
        queued.reserve(limits_.states);
        queue_ = decltype(queue_)(std::greater<>{}, std::move(queued));
        // A word the user typed is asked for, vulgar or not.
        limits_.vulgar = limits_.vulgar || table.HasVulgarWord(fragment, {}) ||
                         (atEnds_ && table.HasVulgarWord(limits.mirror, {}));
    }

    FindEnd Run(const std::function<bool(Palindrome&&)>& found);
    // With the word at both ends: returns 0 when no word is spelt as the word, 1 when
    // none mirrors it, 2 when both ends have words.
    int EndsMissing() {
        MakeEnds();
        return endItems_[0].empty() ? 0 : endItems_[1].empty() ? 1 : 2;
    }
    bool Covered() {
        if (atEnds_) {
            return MakeEnds();
        }
        MakeCovers(fragment_, true);
        const Text reversed = Reversed(fragment_);
        if (reversed != fragment_) {
            MakeCovers(reversed, false);
        }
        return !covers_.empty();
    }

private:
    bool Stopped() const { return stop_ && stop_(); }
    int Connection(std::uint16_t prev, std::uint16_t next) const {
        return table_.reader().model().Connection(prev, next);
    }
    // Adds the covers of word: runs of words whose letters hold it. Those of the word
    // itself (forward) hold it as typed; those of its reverse, only its letters (the
    // other half, grown later, is to hold it as typed).
    void MakeCovers(const Text& word, bool forward);
    // Adds the cheapest covers of one word that holds all of word.
    void AddHoldingCovers(const Text& word, bool forward);
    // Returns the chains of several words that cover word.
    std::vector<Cover> Chains(const Text& word);
    // Adds the cheapest of the chains (those that hold word as typed, when forward).
    void KeepCheapestChains(std::vector<Cover> several, bool forward);
    // Returns whether the words' letters hold the word as typed.
    bool HoldsTyped(const std::vector<std::uint32_t>& items) const {
        Text exact;
        for (std::uint32_t i : items) {
            exact += x_.Exact(x_.items[i]);
        }
        return exact.find(typed_) != Text::npos;
    }
    void AddCover(std::vector<std::uint32_t> items);
    // With the word at both ends: finds the words of the ends and makes the covers of
    // the middle (each common word alone, its centre anywhere that mirrors); returns
    // whether both ends have words.
    bool MakeEnds();
    // Puts an end word on the left of finished text at (-1: with nothing between the
    // two ends), or the other end word on the right of an open one.
    void PushEnds(std::int32_t at);
    void Start();
    // Starts from cover c with each centre from..to (in half letters) that mirrors;
    // returns whether any did.
    bool PushCentres(std::uint32_t c, std::size_t from, std::size_t to);
    // Returns the least cost of words that supply what a side lacks (missing, in
    // reading order), or kDead when no run of words can.
    int Closing(std::uint8_t side, std::u16string_view missing);
    // Keeps state, which lacks missing, and queues it, unless nothing can close it.
    void Push(State state, std::u16string_view missing);
    // Returns what state's lacking side lacks, in reading order.
    std::u16string_view Missing(const State& state) const {
        return lacking_.Letters(state.missingAt, state.missingLength);
    }
    void Expand(std::int32_t at);
    // Returns the cached candidates for a lacking side: cheapest first.
    const std::vector<std::uint32_t>& Longer(std::uint8_t side, const Text& missing);
    bool Emit(std::int32_t at, const std::function<bool(Palindrome&&)>& found);
    // Returns whether a reader of reading meets the end words of the search where
    // they stand: as the first and the last word.
    bool ReadsEnds(const Reading& reading, std::u16string_view first,
                   std::u16string_view last) const;
    // Returns whether kana may be offered: a palindrome holding the word as typed that
    // was not seen before.
    bool Fresh(const Text& kana);
    // Offers kana read as reading, one idea once; returns false when found ends the search.
    bool Offer(Text kana, Reading reading, const std::vector<ShapedWord>& words,
               const std::function<bool(Palindrome&&)>& found);
    // Reads the short palindromes into short_, best first by the Reader's cost.
    void Short();
    // The letters of the short palindrome from pos on, words beginning there; the
    // letters of a word from pos + length on, the words whose key begins with its
    // letters before lying in all (any word) and in common (the common words, the only
    // ones that may choose a letter the word leaves open); cost: the words' so far.
    void ShortFrom(std::size_t pos, int cost);
    using Span = std::pair<std::size_t, std::size_t>;
    void ShortWord(std::size_t pos, std::size_t length, Span all, Span common, int cost);
    // Returns the cheapest kana that spell letters by words, the word as typed at
    // offset, and its cost (kDead when none do).
    std::pair<Text, int> ShortKana(const Text& letters, std::size_t offset) const;
    // Returns the keys of the idea of a palindrome: two palindromes that share one are
    // the same idea.
    std::vector<Text> Ideas(const Text& kana) const;

    const WordTable& table_;
    const Index& x_;
    Text fragment_;  // the letters compared
    Text typed_;     // as typed, in hiragana
    bool marks_;     // it has a long-vowel mark: the words with one serve it too
    bool atEnds_;    // the word at one end, its mirror at the other
    FindLimits limits_;
    // With the word at both ends: [0] the words spelt as the word, [1] those of its
    // mirror, cheapest first, and the cost of the cheapest of each.
    std::vector<std::uint32_t> endItems_[2];
    int endCost_[2] = {0, 0};
    engine::StopRequest stop_;
    ResultOrder order_;  // what each palindrome's shape and words add to its cost
    std::vector<Cover> covers_;
    std::vector<State> states_;
    detail::LetterBlocks lacking_;
    struct Queued {
        int priority;
        std::int32_t state;
        bool operator>(const Queued& other) const {
            return priority != other.priority ? priority > other.priority : state > other.state;
        }
    };
    std::priority_queue<Queued, std::vector<Queued>, std::greater<>> queue_;
    std::unordered_map<Text, int> closing_[3];
    std::unordered_map<Text, std::vector<std::uint32_t>> longer_[3];
    std::unordered_set<Text> seenKana_;
    // The palindromes delivered, each standing for its idea (with the alternatives it
    // holds) until a better one replaces it (by), and the keys of their ideas.
    struct Standing {
        Palindrome palindrome;
        std::size_t by;
    };
    static constexpr std::size_t kNoOne = std::numeric_limits<std::size_t>::max();
    std::size_t Head(std::size_t at) const {
        while (standing_[at].by != kNoOne) {
            at = standing_[at].by;
        }
        return at;
    }
    std::vector<Standing> standing_;
    std::unordered_map<Text, std::size_t> ideas_;
    std::size_t delivered_ = 0;
    std::size_t offered_ = 0;
    // The short palindromes read (best first) and the next to deliver.
    struct ShortRead {
        Text kana;
        Reading reading;
        std::vector<ShapedWord> words;
    };
    std::vector<ShortRead> short_;
    std::size_t shortNext_ = 0;
    // The short palindrome being spelt: its letters (0 where not yet chosen), the
    // states of its spelling already walked, and the letters found with the word's
    // offset.
    Text pattern_;
    std::unordered_set<Text> walked_;
    std::unordered_map<Text, int> spelt_;  // letters and offset, a rough cost
    std::size_t shortOffset_ = 0;
    std::size_t shortWork_ = 0;
};

// Keeps the kept cheapest items of order[range) (already sorted by key, then cost).
std::vector<std::uint32_t> Cheapest(const Index& x, const std::vector<std::uint32_t>& order,
                                    std::pair<std::size_t, std::size_t> range, std::size_t kept) {
    std::vector<std::uint32_t> ids(order.begin() + static_cast<std::ptrdiff_t>(range.first),
                                   order.begin() + static_cast<std::ptrdiff_t>(range.second));
    if (ids.size() > kept) {
        std::nth_element(
            ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kept), ids.end(),
            [&x](std::uint32_t a, std::uint32_t b) { return x.items[a].cost < x.items[b].cost; });
        ids.resize(kept);
    }
    std::sort(ids.begin(), ids.end(),
              [&x](std::uint32_t a, std::uint32_t b) { return x.items[a].cost < x.items[b].cost; });
    return ids;
}

void Search::AddCover(std::vector<std::uint32_t> items) {
    int cost = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        cost += x_.items[items[i]].cost;
        if (i > 0) {
            cost += Connection(x_.items[items[i - 1]].right, x_.items[items[i]].left);
        }
    }
    covers_.push_back({std::move(items), cost});
}

void Search::MakeCovers(const Text& word, bool forward) {
    AddHoldingCovers(word, forward);
    KeepCheapestChains(Chains(word), forward);
}

void Search::AddHoldingCovers(const Text& word, bool forward) {
    const std::size_t n = word.size();
    std::vector<std::pair<int, std::uint32_t>> holding;
    for (std::uint32_t i = 0; i < x_.items.size(); ++i) {
        if (x_.items[i].length >= n && (marks_ || x_.items[i].textLength == x_.items[i].length) &&
            x_.Key(x_.items[i]).find(word) != Text::npos &&
            (!forward || x_.Exact(x_.items[i]).find(typed_) != Text::npos)) {
            holding.emplace_back(x_.items[i].cost, i);
        }
    }
    const std::size_t kept = std::min(holding.size(), kCoversKept / 2);
    std::partial_sort(holding.begin(), holding.begin() + static_cast<std::ptrdiff_t>(kept),
                      holding.end());
    for (std::size_t k = 0; k < kept; ++k) {
        AddCover({holding[k].second});
    }
}

std::vector<Cover> Search::Chains(const Text& word) {
    const std::size_t n = word.size();
    // Several words: the first ends with its beginning or starts with it, the last
    // begins with its end or ends with it, the ones between spell its middle exactly
    // (肉／の／国 as well as 一気／に／句). The chains grow depth first from a stack of
    // their own, so that no word, however it splits, runs deeper than one loop.
    std::vector<Cover> several;
    struct Chain {
        std::vector<std::uint32_t> items;
        std::size_t at;  // the letters of word before at are spelt
    };
    std::vector<Chain> pending;
    pending.push_back({{}, 0});
    std::vector<Chain> firsts;
    for (std::size_t j = 1; j < n; ++j) {
        for (std::uint32_t first : Cheapest(
                 x_, x_.byReversed[marks_],
                 x_.Ending(std::u16string_view(word).substr(0, j), false, marks_), kEndsPerCover)) {
            firsts.push_back({{first}, j});
        }
    }
    pending.insert(pending.begin(), std::make_move_iterator(firsts.rbegin()),
                   std::make_move_iterator(firsts.rend()));
    std::size_t work = 0;
    std::vector<Chain> children;
    while (!pending.empty() && several.size() <= 20 * kCoversKept && work < kCoverSteps) {
        if (++work % 256 == 0 && Stopped()) {
            break;
        }
        Chain chain = std::move(pending.back());
        pending.pop_back();
        const std::size_t at = chain.at;
        if (!chain.items.empty()) {
            for (std::uint32_t last :
                 Cheapest(x_, x_.byKey[marks_],
                          x_.Starting(std::u16string_view(word).substr(at), false, marks_),
                          kEndsPerCover)) {
                chain.items.push_back(last);
                several.push_back({chain.items, 0});
                chain.items.pop_back();
            }
        }
        children.clear();
        for (std::size_t to = at + 1; to <= n; ++to) {
            for (std::uint32_t middle : Cheapest(
                     x_, x_.byKey[marks_],
                     x_.Starting(std::u16string_view(word).substr(at, to - at), true, marks_), 4)) {
                chain.items.push_back(middle);
                if (to < n) {
                    children.push_back({chain.items, to});
                } else if (chain.items.size() > 1) {
                    several.push_back({chain.items, 0});
                }
                chain.items.pop_back();
            }
        }
        // The first child on top, as a recursion would take them.
        pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                       std::make_move_iterator(children.rend()));
    }
    return several;
}

void Search::KeepCheapestChains(std::vector<Cover> several, bool forward) {
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t k = 0; k < several.size(); ++k) {
        const auto& items = several[k].items;
        if (forward && !HoldsTyped(items)) {
            continue;
        }
        int cost = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            cost += x_.items[items[i]].cost +
                    (i > 0 ? Connection(x_.items[items[i - 1]].right, x_.items[items[i]].left) : 0);
        }
        ranked.emplace_back(cost, k);
    }
    const std::size_t kept = std::min(ranked.size(), kCoversKept);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                      ranked.end());
    for (std::size_t k = 0; k < kept; ++k) {
        AddCover(std::move(several[ranked[k].second].items));
    }
}

int Search::Closing(std::uint8_t side, std::u16string_view missing) {
    if (missing.empty()) {
        return 0;
    }
    auto& cache = closing_[side];
    if (const auto known = cache.find(Text(missing)); known != cache.end()) {
        return known->second;
    }
    // The parts of missing that stay lacking after words that spell its beginning
    // (nearest the text): first which parts some words leave, then their costs,
    // shortest first, each from the shorter parts' costs already known.
    const std::size_t n = missing.size();
    const auto part = [&](std::size_t length) {
        return side == kRight ? missing.substr(n - length) : missing.substr(0, length);
    };
    const auto& order = side == kRight ? x_.byKey[marks_] : x_.byReversed[marks_];
    const auto spelt = [&](std::u16string_view rest, std::size_t j) {
        return side == kRight ? x_.Starting(rest.substr(0, j), true, marks_)
                              : x_.Ending(rest.substr(rest.size() - j), true, marks_);
    };
    std::vector<int> best(n + 1, kDead);  // by the length of the part
    std::vector<char> left(n + 1, 0);     // some words leave the part of that length
    best[0] = 0;
    left[n] = 1;
    for (std::size_t length = n; length >= 1; --length) {
        if (!left[length]) {
            continue;
        }
        if (const auto known = cache.find(Text(part(length))); known != cache.end()) {
            best[length] = known->second;
            left[length] = 2;  // known: what it leaves is not needed
            continue;
        }
        for (std::size_t j = 1; j <= length; ++j) {
            const auto range = spelt(part(length), j);
            if (range.first != range.second && !left[length - j]) {
                left[length - j] = 1;
            }
        }
    }
    for (std::size_t length = 1; length <= n; ++length) {
        if (left[length] != 1) {
            continue;
        }
        const std::u16string_view rest = part(length);
        const Text key(rest);
        int cost = kDead;
        // One word that holds all of it and reaches beyond ...
        if (const auto& longer = Longer(side, key); !longer.empty()) {
            cost = x_.items[longer.front()].cost;
        }
        // ... or a word that is the part nearest the text, and then the rest.
        for (std::size_t j = 1; j <= length; ++j) {
            if (best[length - j] >= kDead) {
                continue;
            }
            const auto range = spelt(rest, j);
            if (range.first != range.second) {
                cost = std::min(cost, x_.items[order[range.first]].cost + best[length - j]);
            }
        }
        best[length] = cost;
        cache.emplace(key, cost);
    }
    return best[n];
}

void Search::Push(State state, std::u16string_view missing) {
    if (states_.size() >= limits_.states) {
        return;
    }
    // An open end is closed only by the other end's word; a middle is still to be
    // closed by both.
    const bool open = state.ends == kOpenWord || state.ends == kOpenMirror;
    const int closing =
        open ? endCost_[state.ends == kOpenWord ? 1 : 0] : Closing(state.lacking, missing);
    if (closing >= kDead) {
        return;
    }
    int ends = 0;
    if (state.lacking == kNone && (!atEnds_ || state.ends == kClosed)) {
        // A finished text also pays for standing at the start and the end of a phrase.
        ends = Connection(0, state.leftAttribute) + Connection(state.rightAttribute, 0);
    } else if (atEnds_ && state.ends == kMiddle) {
        ends = endCost_[0] + endCost_[1];
    }
    const int priority = state.cost + closing + ends;
    state.missingLength = static_cast<std::uint8_t>(missing.size());
    state.missingAt = missing.empty() ? 0 : lacking_.Keep(missing);
    states_.push_back(state);
    queue_.push({priority, static_cast<std::int32_t>(states_.size() - 1)});
}

bool Search::PushCentres(std::uint32_t c, std::size_t from, std::size_t to) {
    const Cover& cover = covers_[c];
    Text text;
    for (std::uint32_t i : cover.items) {
        text += x_.Key(x_.items[i]);
    }
    const std::size_t length = text.size();
    if (length > limits_.letters) {
        return false;
    }
    bool pushed = false;
    // The centres from..to: between two letters (even) or on a letter (odd), in half letters.
    for (std::size_t centre = from; centre <= std::min(to, 2 * length); ++centre) {
        const std::size_t leftEnd = centre / 2;                  // letters left of it
        const std::size_t rightStart = centre / 2 + centre % 2;  // first letter right of it
        const std::size_t leftCount = leftEnd;
        const std::size_t rightCount = length - rightStart;
        const std::size_t reach = std::min(leftCount, rightCount);
        bool mirrors = true;
        for (std::size_t k = 0; k < reach && mirrors; ++k) {
            mirrors = text[leftEnd - 1 - k] == text[rightStart + k];
        }
        if (!mirrors) {
            continue;
        }
        State state{-1,
                    c,
                    cover.cost,
                    x_.items[cover.items.front()].left,
                    x_.items[cover.items.back()].right,
                    kNone,
                    kNone,
                    static_cast<std::uint8_t>(cover.items.size()),
                    static_cast<std::uint8_t>(length),
                    kMiddle};
        Text missing;
        if (leftCount > rightCount) {
            state.lacking = kRight;
            missing = Reversed(std::u16string_view(text).substr(0, leftCount - reach));
        } else if (rightCount > leftCount) {
            state.lacking = kLeft;
            missing = Reversed(std::u16string_view(text).substr(rightStart + reach));
        }
        if (Closing(state.lacking, missing) < kDead) {
            Push(state, missing);
            pushed = true;
        }
    }
    return pushed;
}

// Returns whether a centre on the half letter centre of a + b mirrors as far as it reaches.
bool Mirrors(std::u16string_view a, std::u16string_view b, std::size_t centre) {
    const std::size_t length = a.size() + b.size();
    const auto at = [&](std::size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; };
    const std::size_t leftEnd = centre / 2;
    const std::size_t rightStart = centre / 2 + centre % 2;
    const std::size_t reach = std::min(leftEnd, length - rightStart);
    for (std::size_t k = 0; k < reach; ++k) {
        if (at(leftEnd - 1 - k) != at(rightStart + k)) {
            return false;
        }
    }
    return true;
}

bool Search::MakeEnds() {
    const auto pick = [this](const Text& key, std::u16string_view exact,
                             std::vector<std::uint32_t>& ids) {
        const auto range = x_.Starting(key, true, marks_);
        for (std::size_t k = range.first; k < range.second; ++k) {
            const std::uint32_t i = x_.byKey[marks_][k];
            if (exact.empty() || x_.Exact(x_.items[i]) == exact) {
                ids.push_back(i);
            }
        }
        // Sorted by key, then cost: the cheapest of each spelling come first.
        std::stable_sort(ids.begin(), ids.end(), [this](std::uint32_t a, std::uint32_t b) {
            return x_.items[a].cost < x_.items[b].cost;
        });
        ids.resize(std::min(ids.size(), kEndItems));
    };
    pick(fragment_, typed_, endItems_[0]);
    pick(Reversed(fragment_), limits_.mirror, endItems_[1]);
    if (endItems_[0].empty() || endItems_[1].empty()) {
        return false;
    }
    for (int end = 0; end < 2; ++end) {
        endCost_[end] = x_.items[endItems_[end].front()].cost;
    }
    for (std::uint32_t w : x_.cheapest) {
        AddCover({w});
    }
    return true;
}

void Search::PushEnds(std::int32_t at) {
    if (at >= 0 && states_[at].ends != kMiddle) {
        // The other end's word, which mirrors the one on the left.
        const State state = states_[at];
        for (std::uint32_t i : endItems_[state.ends == kOpenWord ? 1 : 0]) {
            const Item& item = x_.items[i];
            if (x_.Key(item) != Missing(state) || state.words >= limits_.words) {
                continue;
            }
            Push({at, i, state.cost + item.cost + Connection(state.rightAttribute, item.left),
                  state.leftAttribute, item.right, kRight, kNone,
                  static_cast<std::uint8_t>(state.words + 1),
                  static_cast<std::uint8_t>(state.letters + item.length), kClosed},
                 {});
        }
        return;
    }
    const std::size_t words = at >= 0 ? states_[at].words : 0;
    const std::size_t letters = at >= 0 ? states_[at].letters : 0;
    for (int end = 0; end < 2; ++end) {
        for (std::uint32_t i : endItems_[end]) {
            const Item& item = x_.items[i];
            if (letters + 2 * item.length > limits_.letters || words + 2 > limits_.words) {
                continue;
            }
            State state{at,
                        i,
                        item.cost,
                        item.left,
                        item.right,
                        kLeft,
                        kRight,
                        static_cast<std::uint8_t>(words + 1),
                        static_cast<std::uint8_t>(letters + item.length),
                        end == 0 ? kOpenWord : kOpenMirror};
            if (at >= 0) {
                state.cost += states_[at].cost + Connection(item.right, states_[at].leftAttribute);
                state.rightAttribute = states_[at].rightAttribute;
            } else {
                // Nothing between the ends: the word alone is the cover it grows from.
                state.parent = -1;
                state.side = kNone;
                AddCover({i});
                state.item = static_cast<std::uint32_t>(covers_.size() - 1);
            }
            Push(state, Reversed(x_.Key(item)));
        }
    }
}

void Search::Start() {
    std::sort(covers_.begin(), covers_.end(),
              [](const Cover& a, const Cover& b) { return a.cost < b.cost; });
    const std::size_t bare = covers_.size();
    for (std::uint32_t c = 0; c < bare; ++c) {
        if (c % 64 == 0 && Stopped()) {
            return;
        }
        PushCentres(c, 0, std::numeric_limits<std::size_t>::max());
    }
    if (atEnds_) {
        // Every common word is a cover of the middle already; the ends may also meet.
        PushEnds(-1);
        return;
    }
    // The centre may also lie in a word beside the cover (ねこ の こね, いか たべ たかい):
    // one of the common words on either side, with the centre inside it. Each cheap
    // cover keeps the options that look cheapest, a lacking letter counted at a
    // typical word's cost.
    struct Option {
        int rough;
        std::uint32_t word;
        bool right;
        std::uint32_t centre;
    };
    std::vector<Option> options;
    // The covers most worth it: cheap, and with few letters beyond the word to mirror.
    std::vector<std::pair<int, std::uint32_t>> open;
    for (std::uint32_t c = 0; c < bare; ++c) {
        std::size_t letters = 0;
        for (std::uint32_t i : covers_[c].items) {
            letters += x_.items[i].length;
        }
        open.emplace_back(
            covers_[c].cost + kLetterCost * static_cast<int>(letters - fragment_.size()), c);
    }
    const std::size_t opened = std::min(bare, kOpenCovers);
    std::partial_sort(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(opened), open.end());
    for (std::size_t k = 0; k < opened; ++k) {
        const std::uint32_t c = open[k].second;
        if (Stopped()) {
            return;
        }
        Text text;
        for (std::uint32_t i : covers_[c].items) {
            text += x_.Key(x_.items[i]);
        }
        const Item& first = x_.items[covers_[c].items.front()];
        const Item& last = x_.items[covers_[c].items.back()];
        options.clear();
        for (std::uint32_t w : x_.cheapest) {
            const Item& word = x_.items[w];
            const std::u16string_view key = x_.Key(word);
            const std::size_t length = text.size() + key.size();
            if (length > limits_.letters) {
                continue;
            }
            for (const bool right : {true, false}) {
                const std::size_t from = right ? 2 * text.size() + 1 : 1;
                const std::size_t to = right ? 2 * length - 1 : 2 * key.size() - 1;
                const int join =
                    right ? Connection(last.right, word.left) : Connection(word.right, first.left);
                for (std::size_t centre = from; centre <= to; ++centre) {
                    if (!(right ? Mirrors(text, key, centre) : Mirrors(key, text, centre))) {
                        continue;
                    }
                    const std::size_t leftCount = centre / 2;
                    const std::size_t rightCount = length - (centre / 2 + centre % 2);
                    const std::size_t lacking =
                        leftCount > rightCount ? leftCount - rightCount : rightCount - leftCount;
                    options.push_back({word.cost + join + kLetterCost * static_cast<int>(lacking),
                                       w, right, static_cast<std::uint32_t>(centre)});
                }
            }
        }
        const std::size_t kept = std::min(options.size(), kOptionsPerCover);
        std::partial_sort(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(kept),
                          options.end(),
                          [](const Option& a, const Option& b) { return a.rough < b.rough; });
        for (std::size_t k = 0; k < kept; ++k) {
            const Option& option = options[k];
            std::vector<std::uint32_t> items = covers_[c].items;
            if (option.right) {
                items.push_back(option.word);
            } else {
                items.insert(items.begin(), option.word);
            }
            AddCover(std::move(items));
            if (!PushCentres(static_cast<std::uint32_t>(covers_.size() - 1), option.centre,
                             option.centre)) {
                covers_.pop_back();
            }
        }
    }
}

const std::vector<std::uint32_t>& Search::Longer(std::uint8_t side, const Text& missing) {
    auto& cache = longer_[side];
    if (const auto known = cache.find(missing); known != cache.end()) {
        return known->second;
    }
    std::vector<std::uint32_t> ids;
    if (side == kNone) {
        ids = x_.cheapest;
    } else if (side == kRight) {
        ids = Cheapest(x_, x_.byKey[marks_], x_.Starting(missing, false, marks_), kRangeKept);
    } else {
        ids = Cheapest(x_, x_.byReversed[marks_], x_.Ending(missing, false, marks_), kRangeKept);
    }
    // Words no longer than what is lacking are found by their whole key instead.
    std::erase_if(ids, [&](std::uint32_t i) { return x_.items[i].length <= missing.size(); });
    return cache.emplace(missing, std::move(ids)).first->second;
}

void Search::Expand(std::int32_t at) {
    const State state = states_[at];
    if (state.ends != kMiddle) {
        if (state.ends != kClosed) {
            PushEnds(at);
        }
        return;
    }
    if (atEnds_ && state.lacking == kNone) {
        PushEnds(at);
    }
    if (state.words >= limits_.words) {
        return;
    }
    const std::uint8_t side = state.lacking == kNone ? std::uint8_t{kLeft} : state.lacking;
    const std::u16string_view missing = Missing(state);
    struct Step {
        int cost;
        std::uint32_t item;
    };
    std::vector<Step> steps;
    const auto consider = [&](std::uint32_t i) {
        const Item& item = x_.items[i];
        if (state.letters + item.length > limits_.letters) {
            return;
        }
        const int join = side == kLeft ? Connection(item.right, state.leftAttribute)
                                       : Connection(state.rightAttribute, item.left);
        steps.push_back({state.cost + item.cost + join, i});
    };
    // Words that are a part of what is lacking (nearest the text first)...
    for (std::size_t j = 1; j <= missing.size(); ++j) {
        const auto range = side == kRight
                               ? x_.Starting(missing.substr(0, j), true, marks_)
                               : x_.Ending(missing.substr(missing.size() - j), true, marks_);
        const auto& order = side == kRight ? x_.byKey[marks_] : x_.byReversed[marks_];
        for (std::size_t k = range.first; k < range.second; ++k) {
            consider(order[k]);
        }
    }
    // ... and words that hold all of it and reach beyond.
    for (std::uint32_t i : Longer(state.lacking, Text(missing))) {
        consider(i);
    }
    if (steps.size() > kStepBranches) {
        std::nth_element(steps.begin(), steps.begin() + kStepBranches, steps.end(),
                         [](const Step& a, const Step& b) { return a.cost < b.cost; });
        steps.resize(kStepBranches);
    }
    for (const Step& step : steps) {
        const Item& item = x_.items[step.item];
        const std::u16string_view key = x_.Key(item);
        State next{at,
                   step.item,
                   step.cost,
                   side == kLeft ? item.left : state.leftAttribute,
                   side == kRight ? item.right : state.rightAttribute,
                   side,
                   kNone,
                   static_cast<std::uint8_t>(state.words + 1),
                   static_cast<std::uint8_t>(state.letters + item.length),
                   kMiddle};
        if (key.size() < missing.size()) {
            next.lacking = side;
            Push(next, side == kRight ? missing.substr(key.size())
                                      : missing.substr(0, missing.size() - key.size()));
        } else if (key.size() > missing.size()) {
            next.lacking = side == kRight ? kLeft : kRight;
            Push(next, side == kRight ? Reversed(key.substr(missing.size()))
                                      : Reversed(key.substr(0, key.size() - missing.size())));
        } else {
            Push(next, {});
        }
    }
}

void Search::Short() {
    const std::size_t n = fragment_.size();
    const std::size_t most = std::min(kShortLetters, limits_.letters);
    if (atEnds_ || marks_ || typed_.size() != n || n > most) {
        return;  // the word at both ends, or with a long-vowel mark, is left to the growth
    }
    // Each length and each place of the word in it: the letters it fixes, mirrored;
    // the others are chosen as words come.
    for (std::size_t length = std::max<std::size_t>(n, 2); length <= most; ++length) {
        for (std::size_t offset = 0; offset + n <= length; ++offset) {
            pattern_.assign(length, u'\0');
            bool fits = true;
            for (std::size_t i = 0; i < n && fits; ++i) {
                for (const std::size_t at : {offset + i, length - 1 - offset - i}) {
                    fits = fits && (pattern_[at] == u'\0' || pattern_[at] == fragment_[i]);
                    pattern_[at] = fragment_[i];
                }
            }
            const std::size_t free = static_cast<std::size_t>(std::count(
                pattern_.begin(), pattern_.begin() + static_cast<std::ptrdiff_t>((length + 1) / 2),
                u'\0'));
            if (!fits || free > kShortFree) {
                continue;
            }
            walked_.clear();
            shortOffset_ = offset;
            ShortFrom(0, 0);
        }
        if (Stopped()) {
            return;
        }
    }
    // The cheapest kana of each, and the cheapest of those read.
    std::vector<std::pair<int, const Text*>> rough;
    for (const auto& [letters, cost] : spelt_) {
        rough.emplace_back(cost, &letters);
    }
    const std::size_t spelt = std::min(rough.size(), kShortSpelt);
    std::partial_sort(rough.begin(), rough.begin() + static_cast<std::ptrdiff_t>(spelt),
                      rough.end());
    rough.resize(spelt);
    std::vector<std::pair<int, Text>> kana;
    for (const auto& [roughCost, key] : rough) {
        const Text& letters = *key;
        const std::size_t offset = letters.back() - 1;
        auto [text, cost] = ShortKana(letters.substr(0, letters.size() - 1), offset);
        if (cost < kDead) {
            kana.emplace_back(cost, std::move(text));
        }
    }
    const std::size_t read = std::min(kana.size(), kShortRead);
    std::partial_sort(kana.begin(), kana.begin() + static_cast<std::ptrdiff_t>(read), kana.end());
    for (std::size_t k = 0; k < read && !Stopped(); ++k) {
        if (Fresh(kana[k].second)) {
            std::vector<ShapedWord> words;
            Reading reading = ReadShaped(table_.reader(), kana[k].second, words);
            short_.push_back({std::move(kana[k].second), std::move(reading), std::move(words)});
        }
    }
    std::stable_sort(short_.begin(), short_.end(),
                     [](const auto& a, const auto& b) { return a.reading.cost < b.reading.cost; });
}

void Search::ShortFrom(std::size_t pos, int cost) {
    if (pos == pattern_.size()) {
        auto [it, added] = spelt_.try_emplace(pattern_ + char16_t(shortOffset_ + 1), cost);
        it->second = std::min(it->second, cost);
        return;
    }
    // What follows depends only on the letters chosen and where the next word begins.
    if (!walked_.insert(pattern_.substr(0, (pattern_.size() + 1) / 2) + char16_t(pos + 1)).second) {
        return;
    }
    ShortWord(pos, 0, {0, x_.byKey[0].size()}, {0, x_.common.size()}, cost);
}

void Search::ShortWord(std::size_t pos, std::size_t length, Span all, Span common, int cost) {
    const auto key = [&](const std::vector<std::uint32_t>& order, std::size_t k) {
        return x_.Key(x_.items[order[k]]);
    };
    // Words of exactly these letters come first in a range.
    int cheapest = kDead;
    const auto whole = [&](const std::vector<std::uint32_t>& order, Span& range) {
        std::size_t longer = range.first;
        while (longer < range.second && key(order, longer).size() == length) {
            cheapest = std::min(cheapest, x_.items[order[longer]].cost);
            ++longer;
        }
        range.first = longer;
    };
    whole(x_.byKey[0], all);
    whole(x_.common, common);
    if (length > 0 && cheapest < kDead) {
        ShortFrom(pos + length, cost + cheapest);
    }
    const std::size_t at = pos + length;
    if (at >= pattern_.size() || ++shortWork_ > kShortWork) {
        return;
    }
    if (shortWork_ % 4096 == 0 && Stopped()) {
        shortWork_ = kShortWork;  // no more steps
        return;
    }
    const auto narrowed = [&](const std::vector<std::uint32_t>& order, Span range,
                              char16_t letter) {
        const auto end = order.begin() + static_cast<std::ptrdiff_t>(range.second);
        const auto first = std::partition_point(
            order.begin() + static_cast<std::ptrdiff_t>(range.first), end,
            [&](std::uint32_t i) { return x_.Key(x_.items[i])[length] < letter; });
        const auto last = std::partition_point(
            first, end, [&](std::uint32_t i) { return x_.Key(x_.items[i])[length] == letter; });
        return Span(first - order.begin(), last - order.begin());
    };
    if (pattern_[at] != u'\0') {
        const Span nextAll = narrowed(x_.byKey[0], all, pattern_[at]);
        const Span nextCommon = narrowed(x_.common, common, pattern_[at]);
        if (nextAll.first != nextAll.second || nextCommon.first != nextCommon.second) {
            ShortWord(pos, length + 1, nextAll, nextCommon, cost);
        }
        return;
    }
    // A letter the word leaves open is spelt by a common word.
    const std::size_t mirror = pattern_.size() - 1 - at;
    for (std::size_t from = common.first; from < common.second;) {
        const char16_t letter = key(x_.common, from)[length];
        const Span next = narrowed(x_.common, {from, common.second}, letter);
        pattern_[at] = pattern_[mirror] = letter;
        ShortWord(pos, length + 1, {0, 0}, next, cost);
        pattern_[at] = pattern_[mirror] = u'\0';
        from = next.second;
    }
}

std::pair<Text, int> Search::ShortKana(const Text& letters, std::size_t offset) const {
    // The cheapest words spelling the letters up to each place, by the attribute of
    // the last word (the next word's connection depends on it).
    struct Best {
        int cost;
        std::size_t from;        // where the last word begins
        std::uint16_t previous;  // the attribute of the word before it
        std::uint32_t item;
    };
    const std::size_t n = letters.size();
    std::vector<std::unordered_map<std::uint16_t, Best>> best(n + 1);
    best[0].emplace(0, Best{0, 0, 0, 0});
    for (std::size_t from = 0; from < n; ++from) {
        if (best[from].empty()) {
            continue;
        }
        for (std::size_t to = from + 1; to <= n; ++to) {
            const auto range =
                x_.Starting(std::u16string_view(letters).substr(from, to - from), true, false);
            std::size_t tried = 0;
            for (std::size_t k = range.first; k < range.second && tried < 12; ++k, ++tried) {
                const std::uint32_t id = x_.byKey[0][k];
                const Item& item = x_.items[id];
                // The word's letters as written where the word stands as typed.
                const std::u16string_view exact = x_.Exact(item);
                bool typed = true;
                for (std::size_t q = std::max(from, offset);
                     q < std::min(to, offset + typed_.size()) && typed; ++q) {
                    typed = exact[q - from] == typed_[q - offset];
                }
                if (!typed) {
                    continue;
                }
                for (const auto& [attribute, before] : best[from]) {
                    int cost =
                        before.cost + item.cost +
                        (from == 0 ? Connection(0, item.left) : Connection(attribute, item.left));
                    if (to == n) {
                        cost += Connection(item.right, 0);
                    }
                    auto [it, added] =
                        best[to].try_emplace(item.right, Best{cost, from, attribute, id});
                    if (!added && cost < it->second.cost) {
                        it->second = {cost, from, attribute, id};
                    }
                }
            }
        }
    }
    if (best[n].empty()) {
        return {{}, kDead};
    }
    auto end = std::min_element(best[n].begin(), best[n].end(), [](const auto& a, const auto& b) {
        return a.second.cost < b.second.cost;
    });
    const int cost = end->second.cost;
    std::vector<std::uint32_t> words;
    std::size_t to = n;
    std::uint16_t attribute = end->first;
    while (to > 0) {
        const Best& b = best[to].at(attribute);
        words.push_back(b.item);
        attribute = b.previous;
        to = b.from;
    }
    Text kana;
    for (auto i = words.rbegin(); i != words.rend(); ++i) {
        kana += x_.Exact(x_.items[*i]);
    }
    return {kana, cost};
}

bool Search::Emit(std::int32_t at, const std::function<bool(Palindrome&&)>& found) {
    std::vector<std::uint32_t> left;
    std::vector<std::uint32_t> right;
    std::int32_t s = at;
    for (; states_[s].parent >= 0; s = states_[s].parent) {
        (states_[s].side == kLeft ? left : right).push_back(states_[s].item);
    }
    const std::vector<std::uint32_t>& middle = covers_[states_[s].item].items;
    Text kana;
    for (std::uint32_t i : left) {
        kana += x_.Exact(x_.items[i]);
    }
    for (std::uint32_t i : middle) {
        kana += x_.Exact(x_.items[i]);
    }
    for (auto i = right.rbegin(); i != right.rend(); ++i) {
        kana += x_.Exact(x_.items[*i]);
    }
    if (!Fresh(kana)) {
        return true;
    }
    std::vector<ShapedWord> words;
    Reading reading = ReadShaped(table_.reader(), kana, words);
    if (atEnds_ && !ReadsEnds(reading, x_.Exact(x_.items[left.empty() ? middle.front() : left[0]]),
                              x_.Exact(x_.items[right.empty() ? middle.back() : right[0]]))) {
        return true;  // a reader would not meet the two words at the ends
    }
    return Offer(std::move(kana), std::move(reading), words, found);
}

bool Search::Fresh(const Text& kana) {
    return seenKana_.insert(kana).second && ReadsBackwards(kana) && engine::IsValidPhrase(kana) &&
           kana.find(typed_) != Text::npos;
}

bool Search::Offer(Text kana, Reading reading, const std::vector<ShapedWord>& words,
                   const std::function<bool(Palindrome&&)>& found) {
    if (!limits_.vulgar && table_.HasVulgarWord(kana, reading.words)) {
        return true;  // not offered unless asked for
    }
    // One idea once: a palindrome that has the letters of another but for voicing
    // marks and small letters, or that is the word again at both ends around
    // anything (きつつきがきつつき), is the same idea. The better (cheaper) stands
    // for it and holds the others as its alternatives.
    const std::vector<Text> ideas = Ideas(kana);
    // Ranked by the Reader's cost and the steps of the order.
    reading.cost += order_.Cost(words, ideas.front(), reading.cost);
    std::vector<std::size_t> heads;
    for (const Text& idea : ideas) {
        if (const auto known = ideas_.find(idea); known != ideas_.end()) {
            const std::size_t head = Head(known->second);
            if (std::find(heads.begin(), heads.end(), head) == heads.end()) {
                heads.push_back(head);
            }
        }
    }
    const auto kept = [](std::vector<Alternative>& alternatives, Alternative&& alternative) {
        const auto place =
            std::upper_bound(alternatives.begin(), alternatives.end(), alternative.cost,
                             [](int cost, const Alternative& other) { return cost < other.cost; });
        if (static_cast<std::size_t>(place - alternatives.begin()) >= kMostAlternatives) {
            return false;
        }
        alternatives.insert(place, std::move(alternative));
        if (alternatives.size() > kMostAlternatives) {
            alternatives.pop_back();
        }
        return true;
    };
    // The cheapest palindrome of its idea that reads at least as well takes it in.
    std::size_t better = kNoOne;
    for (std::size_t head : heads) {
        const int cost = standing_[head].palindrome.cost;
        if (cost <= reading.cost &&
            (better == kNoOne || cost < standing_[better].palindrome.cost)) {
            better = head;
        }
    }
    if (better != kNoOne) {
        Palindrome& holder = standing_[better].palindrome;
        if (!kept(holder.alternatives, {std::move(kana), reading.cost, std::move(reading.words)})) {
            return true;
        }
        Palindrome again = holder;
        again.replaces = {holder.kana};
        return found(std::move(again));
    }
    Palindrome palindrome{std::move(kana), reading.cost, std::move(reading.words), {}, {}};
    const std::size_t self = standing_.size();
    for (std::size_t head : heads) {
        Palindrome& old = standing_[head].palindrome;
        palindrome.replaces.push_back(old.kana);
        kept(palindrome.alternatives, {old.kana, old.cost, std::move(old.words)});
        for (Alternative& alternative : old.alternatives) {
            kept(palindrome.alternatives, std::move(alternative));
        }
        old.alternatives.clear();
        standing_[head].by = self;
    }
    standing_.push_back({palindrome, kNoOne});
    for (const Text& idea : ideas) {
        ideas_.try_emplace(idea, self);
    }
    if (heads.empty()) {
        ++delivered_;
    }
    ++offered_;
    return found(std::move(palindrome));
}

bool Search::ReadsEnds(const Reading& reading, std::u16string_view first,
                       std::u16string_view last) const {
    return reading.words.size() >= 2 && reading.words.front().known && reading.words.back().known &&
           ToHiragana(reading.words.front().reading) == first &&
           ToHiragana(reading.words.back().reading) == last;
}

std::vector<Text> Search::Ideas(const Text& kana) const {
    std::vector<Text> ideas{ComparedLetters(kana)};
    // (At both ends the word stands so in every result: that is no idea of its own.)
    // The word twice, not once sharing its letters with itself: やおやおや is no
    // やおや…やおや but an idea of its own.
    if (!atEnds_ && kana.size() >= 2 * typed_.size() && kana.starts_with(typed_) &&
        kana.ends_with(typed_)) {
        ideas.push_back(u'=' + fragment_);
    }
    return ideas;
}

FindEnd Search::Run(const std::function<bool(Palindrome&&)>& found) {
    const auto begin = std::chrono::steady_clock::now();
    if (covers_.empty() && !Covered()) {
        return Stopped() ? FindEnd::Stopped : FindEnd::Exhausted;
    }
    // The short palindromes are spelt and read beside the start of the growth: the two
    // share nothing.
    auto shortRead = std::async(std::launch::async, [this] { Short(); });
    Start();
    shortRead.get();
    if (Stopped()) {
        return FindEnd::Stopped;
    }
    // The short palindromes, best first, take turns with those the growth finds.
    const auto nextShort = [&] {
        while (shortNext_ < short_.size()) {
            ShortRead& read = short_[shortNext_++];
            const std::size_t before = offered_;
            if (!Offer(std::move(read.kana), std::move(read.reading), read.words, found)) {
                return false;
            }
            if (offered_ > before) {
                break;
            }
        }
        return true;
    };
    // What is left of them when the growth ends first.
    const auto rest = [&] {
        while (shortNext_ < short_.size() && delivered_ < limits_.results) {
            if (!nextShort()) {
                return false;
            }
        }
        return true;
    };
    if (!nextShort()) {
        return FindEnd::Stopped;
    }
    std::size_t steps = 0;
    while (!queue_.empty()) {
        if (++steps % 64 == 0) {
            if (Stopped()) {
                return FindEnd::Stopped;
            }
            if (std::chrono::steady_clock::now() - begin > limits_.time) {
                return FindEnd::Limit;
            }
        }
        const std::int32_t at = queue_.top().state;
        queue_.pop();
        if (states_[at].lacking == kNone && (!atEnds_ || states_[at].ends == kClosed)) {
            const std::size_t before = offered_;
            if (!Emit(at, found) || (offered_ > before && !nextShort())) {
                return FindEnd::Stopped;
            }
            if (delivered_ >= limits_.results) {
                return FindEnd::Limit;
            }
        }
        if (states_.size() >= limits_.states) {
            // Full: what is queued may still finish, but nothing new is kept.
            if (queue_.empty()) {
                return rest() ? FindEnd::Limit : FindEnd::Stopped;
            }
            continue;
        }
        Expand(at);
    }
    if (!rest()) {
        return FindEnd::Stopped;
    }
    return states_.size() >= limits_.states || delivered_ >= limits_.results ? FindEnd::Limit
                                                                             : FindEnd::Exhausted;
}

}  // namespace

FindEnd FindPalindromes(const WordTable& table, const Text& fragment,
                        const std::function<bool(Palindrome&&)>& found, const FindLimits& limits,
                        const engine::StopRequest& stop) {
    Search search(table, fragment, limits, stop);
    return search.Run(found);
}

std::vector<Palindrome> BestPalindromes(const WordTable& table, const Text& fragment,
                                        std::size_t top, const FindLimits& limits) {
    const std::size_t wanted = std::max(top * 6, top + 60);
    std::vector<Palindrome> found;
    FindPalindromes(
        table, fragment,
        [&](Palindrome&& palindrome) {
            for (const Text& replaced : palindrome.replaces) {
                std::erase_if(found, [&](const Palindrome& p) { return p.kana == replaced; });
            }
            found.push_back(std::move(palindrome));
            return found.size() < wanted;
        },
        limits);
    std::stable_sort(found.begin(), found.end(),
                     [](const Palindrome& a, const Palindrome& b) { return a.cost < b.cost; });
    if (found.size() > top) {
        found.resize(top);
    }
    return found;
}

Text NothingFoundText(const WordTable& table, const Text& fragment, const engine::StopRequest& stop,
                      const FindLimits& limits) {
    Search search(table, fragment, limits, stop);
    if (limits.atEnds) {
        const Text mirror = limits.mirror.empty() ? u"「" + fragment + u"」を逆から読んだ言葉"
                                                  : u"「" + limits.mirror + u"」という言葉";
        switch (search.EndsMissing()) {
            case 0:
                return u"「" + fragment + u"」という言葉が辞書にないので、両端には置けません。";
            case 1:
                return mirror + u"が辞書にないので、「" + fragment + u"」を両端には置けません。";
            default:
                return u"「" + fragment + u"」と" + mirror +
                       u"を両端に置く回文は見つかりませんでした。";
        }
    }
    if (!search.Covered()) {
        return u"「" + fragment + u"」を含む言葉が辞書にないので、回文は作れません。";
    }
    return u"「" + fragment + u"」を含む回文は見つかりませんでした。";
}

std::vector<ReversedWord> FindReversed(const WordTable& table, const Text& fragment,
                                       std::size_t top, const engine::StopRequest& stop) {
    const Index& x = table.index();
    const Text key = ComparedLetters(fragment);
    struct Pair {
        int cost;
        std::uint32_t word;
        std::uint32_t reversed;
    };
    std::vector<Pair> pairs;
    std::unordered_set<std::uint32_t> readings;  // each reading once, its cheapest word
    const Text exactFragment = ToHiragana(fragment);
    const bool marks = exactFragment.find(kLongVowel) != Text::npos;
    const auto consider = [&](std::uint32_t i) {
        const Item& item = x.items[i];
        // The word holds the fragment as typed at its beginning or its end.
        const std::u16string_view exact = x.Exact(item);
        if (!exact.starts_with(exactFragment) && !exact.ends_with(exactFragment)) {
            return;
        }
        if (!readings.insert(item.text).second) {
            return;
        }
        const auto range = x.Starting(x.ReversedKey(item), true, marks);
        if (range.first == range.second) {
            return;
        }
        // The word spelt by exactly the letters reversed, else the cheapest of the
        // words that differ from it only in voicing.
        const Text mirrored = Reversed(exact);
        std::uint32_t reversed = x.byKey[marks][range.first];
        for (std::size_t k = range.first; k < range.second; ++k) {
            if (x.Exact(x.items[x.byKey[marks][k]]) == mirrored) {
                reversed = x.byKey[marks][k];
                break;
            }
        }
        const int voicing = x.Exact(x.items[reversed]) == mirrored ? 0 : 500;
        pairs.push_back({item.cost + x.items[reversed].cost + voicing, i, reversed});
    };
    std::vector<std::uint32_t> candidates;
    const auto starting = x.Starting(key, false, marks);
    for (std::size_t k = starting.first; k < starting.second; ++k) {
        candidates.push_back(x.byKey[marks][k]);
    }
    const auto ending = x.Ending(key, false, marks);
    for (std::size_t k = ending.first; k < ending.second; ++k) {
        candidates.push_back(x.byReversed[marks][k]);
    }
    std::sort(candidates.begin(), candidates.end(), [&x](std::uint32_t a, std::uint32_t b) {
        return x.items[a].cost != x.items[b].cost ? x.items[a].cost < x.items[b].cost : a < b;
    });
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (k % 1024 == 0 && stop && stop()) {
            return {};
        }
        consider(candidates[k]);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.cost < b.cost; });
    if (top != 0 && pairs.size() > top) {
        pairs.resize(top);
    }
    // The writing the Reader gives the reading alone, as the ranked lists show it.
    const auto writing = [&table](std::u16string_view reading) {
        return JoinWritings(table.reader().Read(Text(reading)).words, u"");
    };
    std::vector<ReversedWord> words;
    for (const Pair& pair : pairs) {
        if (stop && stop()) {
            break;
        }
        const std::u16string_view word = x.Exact(x.items[pair.word]);
        const std::u16string_view reversed = x.Exact(x.items[pair.reversed]);
        words.push_back({Text(word), writing(word), Text(reversed), writing(reversed), pair.cost});
    }
    return words;
}

}  // namespace miramo::reading

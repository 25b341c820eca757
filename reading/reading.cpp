// The reader: the dictionary, the ranking of variants and the analyser for texts
// with kanji.

#include "reading.h"

#include <mecab.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <tuple>

#include "dictionary.h"
#include "lattice.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading {

namespace {

Text Join(const std::vector<Word>& words, Text Word::*part) {
    Text joined;
    for (const Word& word : words) {
        if (!joined.empty()) {
            joined += kWordSeparator;
        }
        joined += word.*part;
    }
    return joined;
}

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

// The most states whose room is taken beforehand, and the slice of a sort step.
constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 24;
constexpr std::size_t kSortSlice = 1 << 13;

// Returns the number of voicing states of phrase (the product of its cycles' lengths),
// or more than kMostReserved when it is larger.
std::uint64_t StateCount(const Text& phrase) {
    return std::min(engine::CountStates(phrase), kMostReserved + 1);
}

// The order of a word's writings, best first: how the word list stands by it (common,
// listed, not listed, old or rare), its script (kanji with kana, kana alone, a mix
// with katakana such as タイ焼, which the dictionary lists cheaply but people seldom
// write), the dictionary's cost, then more kanji (竹薮 before 竹やぶ) and, with as many,
// the form with its kana ending (鯛焼き before 鯛焼).
using WritingRank = std::tuple<int, int, int, int, int>;

// Costs closer than this count as equal when writings are ranked.
constexpr int kCostStep = 10;

bool IsKanji(char16_t letter) {
    return (letter >= 0x3400 && letter <= 0x9FFF) || (letter >= 0xF900 && letter <= 0xFAFF);
}

bool HasKanji(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), IsKanji);
}

int KanjiCount(std::u16string_view form) {
    return static_cast<int>(std::count_if(form.begin(), form.end(), IsKanji));
}

int Standing(std::uint8_t marks) {
    if ((marks & kOldOrRare) != 0) {
        return 3;
    }
    if ((marks & kCommon) != 0) {
        return 0;
    }
    return (marks & kListed) != 0 ? 1 : 2;
}

int ScriptOrder(std::u16string_view form) {
    const bool katakana = std::any_of(form.begin(), form.end(), [](char16_t letter) {
        return letter >= 0x30A1 && letter <= 0x30FA;
    });
    if (HasKanji(form)) {
        return katakana ? 2 : 0;
    }
    return 1;
}

// Returns the writing of a word that the dictionary lists in kana alone: that kana,
// but a counter whose first letter has changed its sound after a number takes the
// kanji of the same counter as listed with its other sounds (何びき: 匹, listed as
// ひき and ぴき).
Text KanaWordWriting(const Dictionary& dictionary, std::uint32_t word,
                     std::u16string_view letters) {
    Text writing = dictionary.Writing(word);
    if (letters.empty() || engine::CyclePlace(letters.front()) == 0 ||
        dictionary.FeatureField(word, 2) != "助数詞") {
        return writing;
    }
    const Token& kind = dictionary.TokenAt(word);
    int cheapest = std::numeric_limits<int>::max();
    for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(Text(letters)))) {
        const Token& token = dictionary.TokenAt(entry.token);
        const std::u16string_view reading = dictionary.ReadingOf(entry);
        if (token.left != kind.left || token.right != kind.right || token.cost >= cheapest ||
            reading.size() != letters.size() || reading.front() == letters.front() ||
            reading.substr(1) != letters.substr(1)) {
            continue;
        }
        Text form = dictionary.Writing(entry.token);
        if (HasKanji(form)) {
            writing = std::move(form);
            cheapest = token.cost;
        }
    }
    return writing;
}

// Returns a writing with kanji in their standard forms (竹薮: 竹藪) where the word list
// lists the word so under its reading, as neither old nor rare; else the writing as it
// is. Only a word that does not inflect is written anew, and never a name.
Text StandardWriting(const Dictionary& dictionary, const WordList& list, std::uint32_t word,
                     std::u16string_view letters, const Text& writing) {
    if (dictionary.FeatureField(word, 4) != "*" || dictionary.FeatureField(word, 1) == "固有名詞") {
        return writing;
    }
    Text standard = writing;
    bool changed = false;
    for (char16_t& letter : standard) {
        const char32_t other = IsKanji(letter) ? KanjiList::Shared().StandardOf(letter) : 0;
        if (other != 0 && other <= 0xFFFF) {
            letter = static_cast<char16_t>(other);
            changed = true;
        }
    }
    if (!changed) {
        return writing;
    }
    // Not at the cost of a writing the list marks as common (遥か over 遙か).
    const std::string reading = engine::EncodeUtf8(letters);
    const std::uint8_t marks = list.Marks(engine::EncodeUtf8(standard), reading);
    return (marks & kListed) != 0 &&
                   Standing(marks) <= Standing(list.Marks(engine::EncodeUtf8(writing), reading))
               ? standard
               : writing;
}

// Returns how a word (a node of the lattice) is written: of the dictionary's writings
// of the same word, the one a person would use. The word list decides where it knows
// the word: a listed, common writing over one it does not list, a modern form over an
// old one, and kana for a word usually written in kana (katakana for a common noun,
// as with animals and plants, hiragana otherwise, and hiragana too after the
// honorific お or ご: おなす, not おナス).
Text ChooseWriting(const Dictionary& dictionary, const detail::Node& node,
                   std::u16string_view letters, bool afterHonorific) {
    const WordList& list = WordList::Shared();
    if (list.empty()) {
        const Text writing = dictionary.Writing(node.writing);
        return HasKanji(writing) ? writing : KanaWordWriting(dictionary, node.writing, letters);
    }
    constexpr std::uint8_t kWritingBits = kWordKanji | kWordAllKanji | kWordKatakana;
    const Token& chosen = dictionary.TokenAt(node.writing);
    std::uint32_t best = node.writing;
    std::uint8_t bestMarks = WordMarks(dictionary, list, node.writing, letters);
    WritingRank bestRank{4, 3, std::numeric_limits<int>::max(), 0, 0};
    for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(Text(letters)))) {
        const Token& token = dictionary.TokenAt(entry.token);
        if (dictionary.ReadingOf(entry) != letters || token.left != chosen.left ||
            token.right != chosen.right ||
            (entry.flags | kWritingBits) != (node.flags | kWritingBits)) {
            continue;
        }
        const std::uint8_t marks = WordMarks(dictionary, list, entry.token, letters);
        const Text form = dictionary.Writing(entry.token);
        const WritingRank rank{Standing(marks), ScriptOrder(form), token.cost / kCostStep,
                               -KanjiCount(form), -static_cast<int>(form.size())};
        if (rank < bestRank) {
            bestRank = rank;
            best = entry.token;
            bestMarks = marks;
        }
    }
    const Text listed = dictionary.Writing(best);
    if (!HasKanji(listed)) {
        return KanaWordWriting(dictionary, best, letters);
    }
    const Text writing = StandardWriting(dictionary, list, best, letters, listed);
    // A form of an adjective may be a word of its own, usually in kana (良く, the
    // adverb よく).
    if ((bestMarks & kUsuallyKana) == 0 &&
        (dictionary.FeatureField(best, 0) != "形容詞" ||
         (list.Marks(engine::EncodeUtf8(writing), engine::EncodeUtf8(letters)) & kUsuallyKana) ==
             0)) {
        return writing;
    }
    const bool commonNoun =
        dictionary.FeatureField(best, 0) == "名詞" && dictionary.FeatureField(best, 1) == "一般";
    // A noun of one kanji that newspapers use often keeps it (狐), one that they
    // seldom use is written in katakana (鰐: ワニ).
    if (commonNoun && writing.size() == 1 &&
        KanjiList::Shared().FrequencyRank(writing.front()) != 0) {
        return writing;
    }
    return commonNoun && !afterHonorific ? engine::ToKatakana(letters) : Text(letters);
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

// Returns whether a node of the lattice is the honorific prefix お or ご.
bool IsHonorific(const Dictionary& dictionary, const detail::Lattice& lattice, std::uint32_t node) {
    const detail::Node& prefix = lattice.NodeAt(node);
    const std::u16string_view letters = lattice.LettersOf(prefix);
    return prefix.token != detail::kNoToken && (prefix.form & detail::kFormCompound) == 0 &&
           (letters == u"お" || letters == u"ご") &&
           dictionary.FeatureField(prefix.token, 0) == "接頭詞";
}

// Returns the word that a node of the lattice reads as, with its writing, the word
// before it being the honorific お or ご when afterHonorific is set.
Word WordOf(const Dictionary& dictionary, const detail::Lattice& lattice, const detail::Node& node,
            bool afterHonorific) {
    Word word;
    word.reading = Text(lattice.LettersOf(node));
    word.known = node.token != detail::kNoToken;
    if ((node.form & detail::kFormCompound) != 0) {
        word.writing = Text(WordList::Shared().CompoundAt(node.writing).writing);
    } else {
        word.writing = word.known ? ChooseWriting(dictionary, node, word.reading, afterHonorific)
                                  : word.reading;
    }
    return word;
}

Reading ToReading(const Dictionary& dictionary, const detail::Lattice& lattice,
                  detail::Lattice::Path&& path) {
    Reading reading{std::move(path.variant), path.cost, {}};
    for (std::size_t k = 0; k < path.nodes.size(); ++k) {
        const bool afterHonorific = k > 0 && IsHonorific(dictionary, lattice, path.nodes[k - 1]);
        reading.words.push_back(
            WordOf(dictionary, lattice, lattice.NodeAt(path.nodes[k]), afterHonorific));
    }
    return reading;
}

}  // namespace

bool RanksEvery(const Text& phrase) {
    const std::uint64_t count = engine::CountVoicingAtMost(phrase);
    return count <= kMostRankedEvery &&
           count * std::max<std::uint64_t>(phrase.size(), 1) <= kMostRankedEveryLetters;
}

std::string DictionaryFolder() {
    const char* folder = std::getenv("MIRAMO_DICTIONARY");
    return folder != nullptr && *folder != '\0' ? folder : kDefaultDictionaryFolder;
}

Text JoinReadings(const std::vector<Word>& words) {
    return Join(words, &Word::reading);
}
Text JoinWritings(const std::vector<Word>& words) {
    return Join(words, &Word::writing);
}

struct Reader::Analyser {
    mecab_t* mecab = nullptr;
    ~Analyser() {
        if (mecab != nullptr) {
            mecab_destroy(mecab);
        }
    }
};

std::unique_ptr<Reader> Reader::Open(const std::string& folder, DictionaryError& error) {
    std::unique_ptr<Reader> reader(new Reader());
    // The word list is read meanwhile: it is only needed once a word is shown.
    WordList::Prepare();
    reader->dictionary_ = Dictionary::Open(folder, error);
    if (!reader->dictionary_) {
        return nullptr;
    }
    reader->folder_ = folder;
    return reader;
}

std::shared_ptr<const Reader> Reader::Shared(const std::string& folder, DictionaryError& error) {
    // Never destroyed: a thread still opening a reader when the process ends finds them.
    static std::mutex& mutex = *new std::mutex;
    static auto& shared = *new std::map<std::string, std::weak_ptr<const Reader>>;  // by folder
    const std::lock_guard lock(mutex);
    std::weak_ptr<const Reader>& held = shared[folder];
    if (std::shared_ptr<const Reader> reader = held.lock()) {
        return reader;
    }
    std::shared_ptr<const Reader> reader = Open(folder, error);
    held = reader;
    return reader;
}

Reader::~Reader() = default;

Reading Reader::Read(const Text& phrase) const {
    const detail::Lattice lattice(*dictionary_, phrase, true, weights_);
    Reading best{phrase, 0, {}};
    lattice.Search(
        [&](detail::Lattice::Path&& path) {
            best = ToReading(*dictionary_, lattice, std::move(path));
            return false;
        },
        [] { return true; });
    return best;
}

bool Reader::Rank(const Text& phrase, std::size_t top, const RankedReceiver& receive,
                  const engine::YieldToUi& yield, const engine::StopRequest& stop,
                  bool* cut) const {
    const engine::YieldPoint yieldPoint(yield, stop);
    const detail::Lattice lattice(*dictionary_, phrase, false, weights_);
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
            receive(ToReading(*dictionary_, lattice, std::move(path)));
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
    const detail::Lattice lattice(*dictionary_, phrase, false, weights_);
    list = RankedList{};
    list.length = phrase.size();
    // Room for every state at once: a store that grows by copying would hold the
    // window up for as long as the copy of a big one takes.
    const std::uint64_t states = StateCount(phrase);
    if (states <= kMostReserved) {
        list.order.reserve(static_cast<std::size_t>(states));
        list.letters.reserve(static_cast<std::size_t>(states) * phrase.size());
    }
    // The place in list.words of each node's word, once it has one: two places a
    // node, the second for the word after the honorific お or ご.
    constexpr std::uint32_t kNoWord = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> wordOfNode(words ? 2 * lattice.NodeCount() : 0, kNoWord);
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
            for (std::uint32_t n : path) {
                const std::size_t place = 2 * std::size_t{n} + (afterHonorific ? 1 : 0);
                if (wordOfNode[place] == kNoWord) {
                    wordOfNode[place] = static_cast<std::uint32_t>(list.words.size());
                    list.words.push_back(
                        WordOf(*dictionary_, lattice, lattice.NodeAt(n), afterHonorific));
                }
                list.wordIds.push_back(wordOfNode[place]);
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

namespace {

// How many of the analyser's best analyses of a text are looked at for a reading
// that reads backwards.
constexpr int kAnalyses = 200;

// Returns the letters of text in hiragana, voicing marks kept, anything else left out.
Text Letters(const Text& text) {
    Text letters;
    for (char16_t letter : ToHiragana(text)) {
        if (engine::IsHiragana(letter)) {
            letters += letter;
        }
    }
    return letters;
}

// One word of an analysis: where its writing lies in the text (bytes), its writing
// and its reading in hiragana.
struct Piece {
    std::size_t from;
    std::size_t to;
    Text writing;
    Text reading;
};

// Returns the reading of one word of an analysis in hiragana.
Text ReadingOfNode(const mecab_node_t* node) {
    const std::string_view feature(node->feature);
    std::size_t from = 0;
    for (int i = 0; i < 7 && from != std::string_view::npos; ++i) {
        from = feature.find(',', from);
        from = from == std::string_view::npos ? from : from + 1;
    }
    std::string_view field;
    if (from != std::string_view::npos) {
        field = feature.substr(from, feature.find(',', from) - from);
    }
    if (node->stat == MECAB_NOR_NODE && !field.empty() && field != "*") {
        return ToHiragana(engine::DecodeUtf8Lossy(field));
    }
    // A word the dictionary does not have (仔猫): each kanji by its own reading.
    const Text surface =
        ToHiragana(engine::DecodeUtf8Lossy(std::string_view(node->surface, node->length)));
    Text reading;
    for (char16_t letter : surface) {
        const std::u16string_view alone =
            IsKanji(letter) ? KanjiList::Shared().ReadingOf(letter) : std::u16string_view();
        if (alone.empty()) {
            reading += letter;
        } else {
            reading += alone;
        }
    }
    return reading;
}

// Returns the words of one analysis (the nodes after BOS).
std::vector<Piece> PiecesOfAnalysis(const mecab_node_t* node) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    for (; node != nullptr; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) {
            continue;
        }
        at += node->rlength;
        pieces.push_back({at - node->length, at,
                          engine::DecodeUtf8Lossy(std::string_view(node->surface, node->length)),
                          ReadingOfNode(node)});
    }
    return pieces;
}

// Returns the readings of an analysis's words joined, where the letters mirror with
// voicing marks aside: a word written with kanji that follows another may take a
// voicing mark on its first letter where the other side has it, as words do when
// they follow another (波乗り船: なみのりぶね, 何匹: なんびき). A letter the other side
// may change too is left as it is.
Text SettleVoicing(const std::vector<Piece>& pieces, const std::vector<Text>& readings) {
    Text reading;
    std::vector<std::size_t> letterAt;  // where each letter lies in reading
    std::vector<bool> free;             // whether it may take a voicing mark
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const bool kanji = HasKanji(pieces[k].writing);
        for (std::size_t i = 0; i < readings[k].size(); ++i) {
            if (engine::IsHiragana(readings[k][i])) {
                letterAt.push_back(reading.size());
                free.push_back(k > 0 && i == 0 && kanji);
            }
            reading += readings[k][i];
        }
    }
    for (std::size_t p = 0; p < letterAt.size(); ++p) {
        const std::size_t q = letterAt.size() - 1 - p;
        char16_t& letter = reading[letterAt[p]];
        const char16_t other = reading[letterAt[q]];
        if (free[p] && !free[q] && engine::IsVoiced(other) && !engine::IsVoiced(letter) &&
            engine::CycleBase(other) == engine::CycleBase(letter)) {
            letter = other;
        }
    }
    return reading;
}

Text JoinPieces(const std::vector<Piece>& pieces) {
    Text reading;
    for (const Piece& piece : pieces) {
        reading += piece.reading;
    }
    return reading;
}

// Reads the words of an analysis so that their letters mirror, voicing marks aside,
// from both ends inwards: each word takes one of the readings that the analyses gave
// its writing, or, for a word written with kanji, a reading that the word list has
// for the writing and that the other side asks for (夜 as よ, 眠り as ねぶり: old and
// poetic readings).
class Mirror {
public:
    Mirror(const std::vector<Piece>& pieces, std::vector<std::vector<Text>> readings)
        : pieces_(pieces), readings_(std::move(readings)), chosen_(pieces.size()) {}

    // Returns the reading of each word, or nothing when no choice mirrors.
    std::optional<std::vector<Text>> Find() {
        if (!Walk(0, pieces_.size(), {}, true)) {
            return std::nullopt;
        }
        return chosen_;
    }

private:
    // The most steps a search may take, and the longest stretch a word may be asked for.
    static constexpr std::size_t kMostSteps = 20000;
    static constexpr std::size_t kLongestAsked = 6;
    // The most readings looked up in the word list, so that a text which cannot be
    // read backwards is given up quickly.
    static constexpr std::size_t kMostLookups = 20000;

    // Pieces i to j are left; pending are the letters one side has beyond the other, in
    // the order the other side must match them (the left side's when leftAhead).
    bool Walk(std::size_t i, std::size_t j, const Text& pending, bool leftAhead) {
        if (++steps_ > kMostSteps) {
            return false;
        }
        if (i == j) {
            return std::equal(pending.begin(), pending.end(), pending.rbegin());
        }
        if (pending.empty()) {
            return Extend(i, j, pending, true) || Extend(i, j, pending, false);
        }
        return Extend(i, j, pending, !leftAhead);
    }

    // Puts a reading on piece i (left) or j - 1 (right) against pending.
    bool Extend(std::size_t i, std::size_t j, const Text& pending, bool left) {
        const std::size_t k = left ? i : j - 1;
        for (const Text& reading : Options(k, pending, left)) {
            Text letters = ComparedLetters(reading);
            if (!left) {
                std::reverse(letters.begin(), letters.end());
            }
            const std::size_t common = std::min(letters.size(), pending.size());
            if (!std::equal(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(common),
                            pending.begin())) {
                continue;
            }
            chosen_[k] = reading;
            const bool ahead = letters.size() > pending.size();
            const Text rest = ahead ? letters.substr(common) : pending.substr(common);
            if (Walk(left ? i + 1 : i, left ? j : j - 1, rest, ahead ? left : !left)) {
                return true;
            }
        }
        return false;
    }

    // The readings piece k may take: those the analyses gave it, then, for a writing
    // with kanji, those the word list has that begin (or end, on the right) with what
    // the other side asks for, its kana ending kept.
    std::vector<Text> Options(std::size_t k, const Text& pending, bool left) {
        std::vector<Text> options = readings_[k];
        const Text& writing = pieces_[k].writing;
        if (pending.empty() || !HasKanji(writing)) {
            return options;
        }
        std::size_t kanaEnd = writing.size();
        while (kanaEnd > 0 && !IsKanji(writing[kanaEnd - 1])) {
            --kanaEnd;
        }
        const Text ending = ToHiragana(writing.substr(kanaEnd));
        const WordList& list = WordList::Shared();
        const std::string written = engine::EncodeUtf8(writing);
        for (std::size_t m = 1; m <= std::min(pending.size(), kLongestAsked); ++m) {
            Text asked = pending.substr(0, m);
            if (!left) {
                std::reverse(asked.begin(), asked.end());
                if (!ComparedLetters(ending).empty() &&
                    !ComparedLetters(asked).ends_with(ComparedLetters(ending))) {
                    continue;
                }
            } else {
                asked += ending;
            }
            // The letters asked for are voicing bases: each of their voicings is tried.
            Text tried = asked;
            const std::function<void(std::size_t)> vary = [&](std::size_t at) {
                if (at == tried.size()) {
                    if (++lookups_ <= kMostLookups &&
                        std::find(options.begin(), options.end(), tried) == options.end() &&
                        (list.Marks(written, engine::EncodeUtf8(tried)) & kListed) != 0) {
                        options.push_back(tried);
                    }
                    return;
                }
                for (char16_t letter : engine::CycleOf(asked[at])) {
                    tried[at] = letter;
                    vary(at + 1);
                }
                tried[at] = asked[at];
            };
            vary(0);
        }
        return options;
    }

    const std::vector<Piece>& pieces_;
    std::vector<std::vector<Text>> readings_;
    std::vector<Text> chosen_;
    std::size_t steps_ = 0;
    std::size_t lookups_ = 0;
};

}  // namespace

bool Reader::StartAnalyser(DictionaryError& error) const {
    if (analyser_) {
        return true;
    }
    if (!CheckAnalyserFiles(folder_, error)) {
        return false;
    }
    auto analyser = std::make_unique<Analyser>();
    // The folder is named outright, and no resource file is read, so the system's
    // default dictionary does not matter. Lattice level 1 gives the best analyses
    // in order, not only the first.
    const std::string args = "-l 1 -r /dev/null -d " + folder_;
    analyser->mecab = mecab_new2(args.c_str());
    if (analyser->mecab == nullptr) {
        error = {DictionaryFault::NotDictionary, folder_ + "/dicrc", 0};
        return false;
    }
    analyser_ = std::move(analyser);
    return true;
}

std::optional<Text> Reader::ReadText(const Text& text) const {
    DictionaryError error;
    if (!StartAnalyser(error)) {
        return std::nullopt;
    }
    // A text that is meant to read backwards is read so where the words allow it (夜 as
    // よ, not よる, in 長き夜の): of the best analyses, the first whose letters mirror
    // exactly, else the first that mirrors with voicing marks aside, else the best.
    const std::string bytes = engine::EncodeUtf8(text);
    if (mecab_nbest_init2(analyser_->mecab, bytes.data(), bytes.size()) == 0) {
        return std::nullopt;
    }
    std::optional<std::vector<Piece>> best;
    std::optional<std::vector<Piece>> mirrored;  // the first that mirrors, voicing aside
    // The readings that the analyses give each stretch of the text, by its bytes.
    std::map<std::pair<std::size_t, std::size_t>, std::vector<Text>> readings;
    for (int n = 0; n < kAnalyses; ++n) {
        const mecab_node_t* node = mecab_nbest_next_tonode(analyser_->mecab);
        if (node == nullptr) {
            break;
        }
        std::vector<Piece> pieces = PiecesOfAnalysis(node);
        Text reading = JoinPieces(pieces);
        const Text letters = Letters(reading);
        if (!letters.empty() && std::equal(letters.begin(), letters.end(), letters.rbegin())) {
            return reading;
        }
        if (!mirrored && ReadsBackwards(reading)) {
            mirrored = pieces;
        }
        for (const Piece& piece : pieces) {
            std::vector<Text>& known = readings[{piece.from, piece.to}];
            if (std::find(known.begin(), known.end(), piece.reading) == known.end()) {
                known.push_back(piece.reading);
            }
        }
        if (!best) {
            best = std::move(pieces);
        }
    }
    if (mirrored) {
        std::vector<Text> readingsOfWords;
        for (const Piece& piece : *mirrored) {
            readingsOfWords.push_back(piece.reading);
        }
        return SettleVoicing(*mirrored, readingsOfWords);
    }
    if (!best) {
        return std::nullopt;
    }
    // No analysis reads backwards: the best one's words, each read as the other side
    // asks where the readings known for its writing allow it.
    std::vector<std::vector<Text>> options;
    for (const Piece& piece : *best) {
        options.push_back(readings[{piece.from, piece.to}]);
    }
    // The search goes one word deeper at each step: it is tried on texts of a bounded
    // number of words only, so that its depth stays bounded too.
    constexpr std::size_t kMostMirroredWords = 200;
    if (best->size() <= kMostMirroredWords) {
        if (const std::optional<std::vector<Text>> chosen =
                Mirror(*best, std::move(options)).Find()) {
            return SettleVoicing(*best, *chosen);
        }
    }
    return JoinPieces(*best);
}

Text ComparedLetters(std::u16string_view text) {
    Text letters;
    for (char16_t letter : engine::NormalizeVoicing(ToHiragana(text))) {
        if (engine::IsHiragana(letter)) {
            letters += letter;
        }
    }
    return letters;
}

bool ReadsBackwards(const Text& text) {
    const Text letters = ComparedLetters(text);
    return !letters.empty() && std::equal(letters.begin(), letters.end(), letters.rbegin());
}

}  // namespace miramo::reading

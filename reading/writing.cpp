// How the words of a path are written: of the dictionary's writings of a word, the
// one a person would use, and the words of a path with their writings.

#include "writing.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "dictionary.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading::detail {

namespace {

// The order of a word's writings, best first: how the word list stands by it (common,
// listed, not listed, old or rare), its script (kanji with kana, kana alone, a mix
// with katakana such as タイ焼, which the dictionary lists cheaply but people seldom
// write), the dictionary's cost, then more kanji (竹薮 before 竹やぶ) and, with as many,
// the form with its kana ending (鯛焼き before 鯛焼).
using WritingRank = std::tuple<int, int, int, int, int>;

// Costs closer than this count as equal when writings are ranked.
constexpr int kCostStep = 10;

using engine::HasKanji;
using engine::IsKanji;

int KanjiCount(std::u16string_view form) {
    return static_cast<int>(
        std::count_if(form.begin(), form.end(), [](char16_t letter) { return IsKanji(letter); }));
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
    const bool katakana = std::any_of(form.begin(), form.end(),
                                      [](char16_t letter) { return engine::IsKatakana(letter); });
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

}  // namespace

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

}  // namespace miramo::reading::detail

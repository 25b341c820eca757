#pragma once

// Reading kana phrases with a Japanese dictionary: the best split of a phrase into
// words with their usual writing, a naturalness cost, and the voicing variants of a
// candidate ranked best first. No GUI toolkit; the dictionary is MeCab's NAIST
// dictionary, opened by its own folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary_error.h"
#include "engine.h"

namespace miramo::reading {

using engine::Text;

class Dictionary;

// The dictionary folder used when none is named.
inline constexpr const char* kDefaultDictionaryFolder = "/var/lib/mecab/dic/naist-jdic";
// Returns the dictionary folder: $MIRAMO_DICTIONARY when set, else the default.
std::string DictionaryFolder();
// The Debian package that brings the dictionary.
inline constexpr const char* kDictionaryPackage = "mecab-naist-jdic";

// One word of a reading: how it sounds in the phrase and how it is usually written.
struct Word {
    Text reading;
    Text writing;
    bool known = true;  // false: no dictionary word, the letter stands alone
};

// A phrase read as words, with its cost (lower reads better).
struct Reading {
    Text phrase;
    int cost = 0;
    std::vector<Word> words;
};

// What separates the words of a reading when they are joined.
inline constexpr std::u16string_view kWordSeparator = u"／";

// Returns the words joined by separator (the readings, or the writings): the one
// joining of a reading's words that lists, rows and records use.
Text JoinReadings(const std::vector<Word>& words, std::u16string_view separator = kWordSeparator);
Text JoinWritings(const std::vector<Word>& words, std::u16string_view separator = kWordSeparator);

// The weights of the cost model's rules and of the word list's marks, tuned on
// well-known palindromes: each rule has its own (see CostRows for what each is).
struct RankWeights {
    int unknownLetter = 9000;  // a letter that no dictionary word covers
    int voicedLetter = 200;    // each letter with a voicing mark
    int word = 1000;           // each word: fewer, longer words read better
    int numeral = 2000;        // a number: seldom what a kana phrase means (二羽 for 庭)
    int properNoun = 2500;     // a name: common words read better
    // A form that must go on (慕わ, 住ん) ends the phrase or meets な, よ or わ.
    int endingGoesOn = 3000;
    // The auxiliary う or よう after a form not of the 未然 kind (うだうだ・う).
    int volitionalAfterWrongForm = 3000;
    // An interjection right after が or を (が・何だ).
    int interjectionAfterCaseParticle = 3000;
    // A form made to come before a noun followed by what is neither a noun nor の (静かな・を).
    int beforeNounNotNoun = 3000;
    // た after 住ん, だ after 書い: an ending voiced against its stem.
    int voicedEndingMismatch = 3000;
    int lateInterjection = 1000;    // an interjection after a word, not opening a sentence
    int caseParticleEnding = 1000;  // a phrase that ends on が or を: no predicate follows it
    // た or て after the plain 連用形 of a verb whose た form changes its stem (炊き・た).
    int plainStemBeforeEnding = 3000;
    // た or て after the 基本形 of an inflecting word (ない・て, 書く・た).
    int endingAfterPlainForm = 3000;
    // A phrase that ends on a particle of speech (ね, よ, わ): a credit, as the dictionary's
    // costs come from written text, where a sentence seldom ends so and a palindrome often does.
    int spokenEnding = -1500;
    // A noun or a prefix of one letter opening a phrase of more words (多・下野・が・焼け・た):
    // a word that mostly makes the letters fit.
    int oneLetterOpening = 2000;
    int katakanaWord = 1000;  // a word the dictionary lists in katakana only
    // A compound noun that the word list has and the dictionary lacks (柿の木, 木の実),
    // besides the word; 0 leaves such compounds out.
    int compoundWord = 5000;
    // The word list's judgement of a word as read (names aside): not listed with this
    // reading (鼓 read こ, ウブい), listed but not marked common, marked old or rare.
    int unlistedWord = 2000;
    int uncommonWord = 1000;
    int oldWord = 0;
    // The model of word sequences, in hundredths of its cost (-log10 P times 1000), when
    // the reader has one (Reader::UseSequenceModel); 0 leaves it out, and the lattice
    // then merges homophones as the dictionary alone tells them apart.
    int sequence = 0;
};

// Where a part of a cost comes from.
enum class CostSource : std::uint8_t {
    Dictionary,  // the dictionary's word costs and connection matrix
    Rules,       // the rules, each with its own weight
    WordList,    // the word list's marks of a word
    Sequence,    // a model of word sequences, when one is given
};

// Every named part that a cost is made of.
enum class CostItem : std::uint8_t {
    WordCost,    // the dictionary's own cost of a word
    Connection,  // the dictionary's cost of a word after the one before it
    // The rules on two words side by side.
    EndingGoesOn,
    VolitionalAfterWrongForm,
    InterjectionAfterCaseParticle,
    BeforeNounNotNoun,
    VoicedEndingMismatch,
    LateInterjection,
    CaseParticleEnding,
    PlainStemBeforeEnding,
    EndingAfterPlainForm,
    SpokenEnding,
    OneLetterOpening,
    // The rules on a word alone.
    Word,
    VoicedLetter,
    Numeral,
    ProperNoun,
    KatakanaWord,
    CompoundWord,
    UnknownLetter,
    // The word list's marks.
    Unlisted,
    Uncommon,
    OldOrRare,
    // The model of word sequences.
    Sequence,
};

// One row of the table of cost items: its source, its stable name (shown by
// explanations), what it means in the user's words, and its weight (none for what the
// dictionary or the sequence model say themselves).
struct CostRow {
    CostItem item;
    CostSource source;
    std::string_view name;
    std::string_view description;  // UTF-8
    int RankWeights::*weight;
};

// Returns every cost item, in the order of CostItem.
std::span<const CostRow> CostRows();
// Returns the row of item.
const CostRow& RowOf(CostItem item);
// Returns the stable name of a source ("dictionary", "rules", "word-list", "sequence")
// and what it is called in the user's words (UTF-8).
std::string_view SourceName(CostSource source);
std::string_view SourceDescription(CostSource source);

// What one item added to a cost.
struct CostPart {
    CostItem item;
    int cost;
};

// One word of an explained reading: the word, and what it added to the cost, the
// connection from the word before it (or from the start of the phrase) first. The
// end of the phrase is a word with no letters.
struct ExplainedWord {
    Word word;
    std::vector<CostPart> parts;
    // The writing steps that made the word's writing what it is, in order: each one's
    // name and what it does (UTF-8). They add nothing to the cost.
    std::vector<std::pair<std::string_view, std::string_view>> writingSteps;
    // How the dictionary writes the homophone whose cost the word took, when that is not
    // the writing shown: homophones of one kind are one word to the lattice, which costs
    // it as the cheapest of them (亀 costs what カメ costs); else empty.
    Text costedAs;
    int cost() const;
};

// A reading with the parts of its cost: they sum to reading.cost.
struct Explanation {
    Reading reading;
    std::vector<ExplainedWord> words;  // the reading's words, then the end of the phrase
};

class WordList;
class KanjiList;

// What a reader judges words by besides its dictionary: the word list (EDICT) and the
// kanji list (KANJIDIC). A null or empty list is no knowledge; they outlive the reader.
struct WordKnowledge {
    const WordList* words = nullptr;
    const KanjiList* kanji = nullptr;
};

// Returns the lists that the process shares (WordList::Shared, KanjiList::Shared),
// waiting until they are read.
WordKnowledge SharedKnowledge();

class SequenceModel;

namespace detail {
class CostModel;
class SequenceSource;
}  // namespace detail

// Receives one ranked variant; the order of calls is best first.
using RankedReceiver = std::function<void(const Reading&)>;

// The limits of the reading layer, so that no phrase or text takes more than about
// 500 MB or 20 seconds. A longer phrase is refused by the callers, with the limit.
//
// The most letters of a phrase that Rank, RankEvery and Read take: the lattice and the
// best-first search grow with the letters.
inline constexpr std::size_t kMostRankedLetters = 1000;
// The most letters of a text that ReadText reads: the analyser takes up to about 70 kB
// a letter (a run of ・ or ー, which it reads as unknown words of every length).
inline constexpr std::size_t kMostReadLetters = 4000;
// The most partial paths a best-first search (Rank) keeps, about 300 MB: a search
// that needs more ends there with the rows it has found.
inline constexpr std::size_t kMostSearchStates = 6000000;

// The most valid voicing variants that a ranking of every variant takes on at once:
// a list of them all takes memory in proportion (about 40 bytes a variant and 2 a
// letter of each), so a phrase with more, or with more letters in all its variants
// than kMostRankedEveryLetters, is ranked only to a number of best rows.
inline constexpr std::uint64_t kMostRankedEvery = 1594323;  // 3 to the 13th
inline constexpr std::uint64_t kMostRankedEveryLetters = kMostRankedEvery * 20;

// Returns whether RankEvery may rank every variant of phrase within those limits.
bool RanksEvery(const Text& phrase);

// Returns the most rows a best-first search may be asked for on phrase when it has
// more variants than that: the search's memory grows with the rows and with the
// phrase's length (about 75 MB for 10000 rows of 30 letters).
inline std::size_t MostBestFirst(const Text& phrase) {
    constexpr std::size_t kLetterRows = 300000;
    constexpr std::size_t kFewest = 1000;
    return std::max(kFewest, kLetterRows / std::max<std::size_t>(phrase.size(), 1));
}

class Reader {
public:
    // Returns the reader of the dictionary in folder, or null with what went wrong in
    // error. It judges words by what knowledge returns, asked once the dictionary is
    // open (so that lists read in the background are read meanwhile); without it, by
    // the lists the process shares and the model of word sequences installed in
    // SequenceModelFolder() that it shares too, when there is one (it chooses among
    // homophones; its weight in costs stays the weights' own).
    static std::unique_ptr<Reader> Open(const std::string& folder, DictionaryError& error,
                                        const std::function<WordKnowledge()>& knowledge = {});
    // Returns the one reader of the dictionary in folder that the whole process
    // shares (the windows of the program read through the same one): opened by the
    // first call, from any thread, while later calls wait for it; kept while anyone
    // holds it. Null, with what went wrong in error, when it cannot be opened; a later
    // call tries again. Its const members may be called from several threads at once,
    // all but ReadText.
    static std::shared_ptr<const Reader> Shared(const std::string& folder, DictionaryError& error);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Returns phrase (kana as written) split into its best words with their writing.
    Reading Read(const Text& phrase) const;
    // Returns the reading that Read gives, with what each source added to its cost.
    Explanation Explain(const Text& phrase) const;

    // Delivers at most top voicing variants of phrase that pass IsValidPhrase, best
    // first (equal costs in the variants' own order); all of them for top 0. Yields
    // now and then; returns false when stop ended it early. When the search needs more
    // than kMostSearchStates partial paths it ends with the rows found so far, and
    // sets *cut (when given).
    bool Rank(const Text& phrase, std::size_t top, const RankedReceiver& receive,
              const engine::YieldToUi& yield = {}, const engine::StopRequest& stop = {},
              bool* cut = nullptr) const;

    // Every valid voicing variant of a phrase with its cost, best first.
    struct RankedList {
        std::size_t length = 0;  // letters per variant
        std::u16string letters;  // the variants end to end, in counting order
        std::vector<std::pair<int, std::uint32_t>> order;  // cost and variant, best first

        std::size_t size() const { return order.size(); }
        // Returns the letters of the variant ranked at place i (0 is the best).
        std::u16string_view variant(std::size_t i) const {
            return std::u16string_view(letters).substr(order[i].second * length, length);
        }
        int cost(std::size_t i) const { return order[i].first; }

        // With the words asked for: every word that some variant's reading holds, once,
        // and the words of each variant (in counting order) as places in that table,
        // end to end: variant k's lie from wordStart[k] to wordStart[k + 1].
        std::vector<Word> words;
        std::vector<std::uint32_t> wordStart;
        std::vector<std::uint32_t> wordIds;

        // Returns the places in words of the words of the variant ranked at place i.
        std::span<const std::uint32_t> wordsOf(std::size_t i) const {
            const std::uint32_t k = order[i].second;
            return std::span<const std::uint32_t>(wordIds).subspan(wordStart[k],
                                                                   wordStart[k + 1] - wordStart[k]);
        }
        // Returns the reading of the variant ranked at place i (its words asked for).
        Reading reading(std::size_t i) const;
    };

    // Ranks every valid voicing variant of phrase (the same order as Rank with top 0,
    // but without a search per variant: each variant's cost comes from the costs of
    // its prefix), with each variant's words when words is set. Yields now and then;
    // returns false, with list unfinished, when stop ended it.
    bool RankEvery(const Text& phrase, RankedList& list, const engine::YieldToUi& yield = {},
                   const engine::StopRequest& stop = {}, bool words = false) const;

    // Returns the phrases read and sorted best first (a stable sort by cost).
    std::vector<Reading> RankList(const std::vector<Text>& phrases) const;

    // Returns the reading of text (kanji and kana) in hiragana, or nothing when the
    // analyser cannot be started.
    std::optional<Text> ReadText(const Text& text) const;
    // Starts the analyser that ReadText uses, when it is not yet; false, with what went
    // wrong in error, when it cannot be (its files are checked first: a FIFO or a
    // device in the dictionary folder is refused, not waited on).
    bool StartAnalyser(DictionaryError& error) const;

    const Dictionary& dictionary() const { return *dictionary_; }
    // The cost model that every judgement of the reader asks.
    const detail::CostModel& model() const { return *model_; }
    const RankWeights& weights() const;
    void SetWeights(const RankWeights& weights);
    // Gives the cost model a model of word sequences (null: none); it outlives the reader.
    void SetSequence(const detail::SequenceSource* sequence);
    // Opens the model of word sequences in folder (SequenceModelFolder()) and gives it to
    // the cost model, which weighs it by the weight sequence; false, with what went wrong
    // in error, when it cannot be opened.
    bool UseSequenceModel(const std::string& folder, DictionaryError& error);

private:
    Reader();
    // A model of word sequences and the cost model's view of it.
    struct OpenedSequence {
        std::unique_ptr<SequenceModel> model;
        std::unique_ptr<detail::SequenceSource> source;
    };
    static OpenedSequence OpenSequence(const std::string& folder, DictionaryError& error);
    // Returns the opening of the model of word sequences in SequenceModelFolder() that
    // the process shares, started by the first call; it gives null when there is none
    // or it cannot be read.
    static std::shared_future<const detail::SequenceSource*> SharedSequence();
    void GiveSequenceModel(OpenedSequence opened);
    std::unique_ptr<Dictionary> dictionary_;
    std::unique_ptr<detail::CostModel> model_;
    std::unique_ptr<SequenceModel> sequenceModel_;
    std::unique_ptr<detail::SequenceSource> sequence_;
    std::string folder_;
    struct Analyser;
    mutable std::unique_ptr<Analyser> analyser_;
};

// Returns whether text reads the same backwards, voicing marks and small kana aside.
bool ReadsBackwards(const Text& text);
// Returns the letters that judgement compares: the kana in hiragana, reduced to their
// voicing bases; anything else left out.
Text ComparedLetters(std::u16string_view text);

}  // namespace miramo::reading

#pragma once

// A model of word sequences: how likely a word is after the one or two words before
// it, from a word trigram model over reading/writing pairs (the model of the Debian
// package libkkc-data, read at run time from its files). Its files, in one folder:
//
//   data.1gram.index  a trie of the keys "reading/writing" (UTF-8, the reading in
//                     hiragana), whose key ids are the word ids; <s> and </s> too
//   data.1gram        per word id: u16 cost, u16 back-off, two bytes unused
//   data.2gram        u32 word, u32 previous word, u16 cost, u16 back-off
//   data.3gram        u32 word, u32 record number of the two words before it in
//                     data.2gram, u16 cost
//
// all little endian, the bigram and trigram records sorted by the bytes of their
// first eight. A stored value v stands for the log10 probability -8 v / 65535.
// Missing orders back off (Katz): P(w | a b) is the trigram when there is one, else
// back-off(a b) + P(w | b); P(w | b) is the bigram, else back-off(b) + P(w).
//
// The files are checked when the model opens (regular files of whole records, every
// id in range, the records in order, a trie that can be read: its keys are read in a
// process of its own, as the trie library trusts the file), the records mapped
// read-only and the trie's keys kept in a table of their own; the const members may
// be called from several threads at once.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary.h"
#include "dictionary_error.h"

namespace miramo::reading {

// The folder of the model used when none is named: where libkkc-data keeps it on the
// architecture built for (/usr/lib/x86_64-linux-gnu/libkkc/models/sorted3).
extern const char kDefaultSequenceModelFolder[];
// Returns the model's folder: $MIRAMO_SEQUENCE_MODEL when set, else the default.
std::string SequenceModelFolder();
// The Debian package that brings the model.
inline constexpr const char* kSequenceModelPackage = "libkkc-data";

// The largest file of the model (data.3gram is 17 MB in the package).
inline constexpr std::uint64_t kMostSequenceFileBytes = std::uint64_t{256} << 20;

class SequenceModel {
public:
    using WordId = std::uint32_t;
    // A word the model does not know.
    static constexpr WordId kUnknownWord = std::numeric_limits<WordId>::max();
    // Costs are -log10 P times kCostScale, rounded: 1000 is one tenth of the
    // probability, lower is likelier.
    static constexpr int kCostScale = 1000;
    // The cost of a word the model does not know (P = 10^-10: dearer than any word it
    // knows on its own, whose costs end at 8000).
    static constexpr int kUnknownWordCost = 10 * kCostScale;

    // Returns the model in folder, or null with what went wrong in error.
    static std::unique_ptr<SequenceModel> Open(const std::string& folder, DictionaryError& error);
    ~SequenceModel();
    SequenceModel(const SequenceModel&) = delete;
    SequenceModel& operator=(const SequenceModel&) = delete;

    // The start and the end of a sentence.
    WordId BeginId() const { return begin_; }
    WordId EndId() const { return end_; }
    // Returns how many words the model has (ids are below).
    std::size_t size() const { return words_; }

    // Returns the id of the word read reading (hiragana) and written writing, or
    // kUnknownWord.
    WordId Find(std::u16string_view reading, std::u16string_view writing) const;
    // One word of the model as its key spells it.
    struct Word {
        WordId id;
        std::u16string reading;  // empty for a key without a reading
        std::u16string writing;
    };
    // Returns every word read reading (every writing of it).
    std::vector<Word> WordsRead(std::u16string_view reading) const;
    // Calls visit with every word of the model, <s> and </s> included.
    void ForEachWord(const std::function<void(const Word&)>& visit) const;

    // Returns the cost of word on its own, after prev, and after prevPrev then prev
    // (kUnknownWordCost for an unknown word; an unknown word before it backs off to
    // the shorter history).
    int Cost(WordId word) const;
    int Cost(WordId prev, WordId word) const;
    int Cost(WordId prevPrev, WordId prev, WordId word) const;
    // Returns the cost of words as a whole sentence: each after the two before it,
    // the first after <s>, and </s> after the last.
    int SentenceCost(std::span<const WordId> words) const;

private:
    SequenceModel();
    bool Load(const std::string& folder, DictionaryError& error);
    // The steps of Load, each false with what went wrong in error. Maps the files of
    // records (paths one, two and three) and checks that they hold whole records, as
    // many as 32-bit ids and record numbers can count.
    bool MapRecords(const std::string& one, const std::string& two, const std::string& three,
                    DictionaryError& error);
    // Reads the keys of the trie in the file index apart (ReadKeysApart) into keys,
    // indexing the records of data.2gram and data.3gram meanwhile; whether each was in
    // order goes to bigramsInOrder and trigramsInOrder.
    bool ReadKeysIndexingRecords(const std::string& index, std::string& keys, bool& bigramsInOrder,
                                 bool& trigramsInOrder, DictionaryError& error);
    // Takes the keys that ReadKeysApart wrote into keys_ and keyText_, unsorted. They
    // must be whole records, every id once, and the reading must have ended well; else
    // error names index (not a dictionary when it is no trie), or one when the trie
    // holds another number of keys than data.1gram has words.
    bool TakeKeys(const std::string& keys, const std::string& index, const std::string& one,
                  DictionaryError& error);
    // Returns the record number in data.2gram of word after prev, or -1.
    std::int64_t FindBigram(WordId prev, WordId word) const;
    // Return the stored value (-log10 P times 65535 / 8) of word alone and after prev.
    std::uint32_t UnigramValue(WordId word) const;
    std::uint32_t BigramValue(WordId prev, WordId word) const;

    // The trie's keys, sorted: each one's bytes lie in keyText_ from at on.
    struct Key {
        std::uint32_t at;
        std::uint32_t length;
        WordId id;
    };
    std::string_view KeyText(const Key& key) const;
    // Returns the first key not before text.
    std::vector<Key>::const_iterator FirstKeyFrom(std::string_view text) const;

    MappedFile one_;
    MappedFile two_;
    MappedFile three_;
    std::vector<Key> keys_;
    std::string keyText_;
    std::size_t words_ = 0;
    std::size_t bigrams_ = 0;
    std::size_t trigrams_ = 0;
    // The records of word w in data.2gram and data.3gram lie from first[w] to before
    // last[w].
    std::vector<std::uint32_t> bigramFirst_;
    std::vector<std::uint32_t> bigramLast_;
    std::vector<std::uint32_t> trigramFirst_;
    std::vector<std::uint32_t> trigramLast_;
    WordId begin_ = kUnknownWord;
    WordId end_ = kUnknownWord;
};

// How a word of the dictionary is found among the model's words, which split some
// words (行く: 行 + く) and lack others: the likeliest pieces that spell it, the
// likeliest word written the same, or the likeliest read the same.
class SequenceWordMap {
public:
    using WordId = SequenceModel::WordId;
    // Takes the words of model, which must outlive the map.
    explicit SequenceWordMap(const SequenceModel& model);

    const SequenceModel& model() const { return model_; }
    // Returns the likeliest words of the model (by their costs alone) whose readings and
    // writings, joined, are reading and writing; none when none spell it, or when it is
    // written in kana alone (a word of its own, not pieces of kana: な + す).
    std::vector<WordId> Pieces(std::u16string_view reading, std::u16string_view writing) const;
    // Returns the likeliest word of the model written so, or kUnknownWord.
    WordId Written(std::u16string_view writing) const;
    // Returns the likeliest word of the model read so, or kUnknownWord.
    WordId Read(std::u16string_view reading) const;

private:
    const SequenceModel& model_;
    struct WritingHash {
        std::uint64_t hash;  // of the writing
        WordId word;
    };
    std::vector<WritingHash> byWriting_;  // by hash, the likeliest word of each first
};

}  // namespace miramo::reading

#pragma once

// The binary files of a MeCab dictionary folder (sys.dic and matrix.bin), mapped
// read-only, with an index of its words by reading. The index is keyed by the
// reading reduced to the bases of the voicing cycles, so that one lookup finds
// every word that some voicing variant of a stretch of a phrase could spell.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary_error.h"
#include "engine.h"
#include "wordclass.h"

namespace miramo::reading {

using engine::Text;

// One word of the dictionary: its connection attributes and its own cost.
struct Token {
    std::uint16_t left;
    std::uint16_t right;
    std::uint16_t partOfSpeech;
    std::int16_t cost;
    std::uint32_t feature;
    std::uint32_t compound;
};

// One index entry: a word and its reading in hiragana.
struct Entry {
    std::uint32_t token;
    std::uint32_t reading;  // offset into the reading pool
    std::uint16_t length;   // letters of the reading
    std::uint8_t flags;     // the kWord... bits
};

// What the index knows about a word besides its reading.
inline constexpr std::uint8_t kWordProperNoun = 1;  // a name of a person, place or group
inline constexpr std::uint8_t kWordKanji = 2;       // its base form is written with kanji
// A verb stem that takes た and て after it (書い, 待っ) or だ and で (住ん, 泳い).
inline constexpr std::uint8_t kWordTakesTa = 4;
inline constexpr std::uint8_t kWordTakesDa = 8;
// た, だ, て, で, たり, だり: the endings that follow such a stem.
inline constexpr std::uint8_t kWordTaEnding = 16;
inline constexpr std::uint8_t kWordNumeral = 32;  // 五, 百: a number read alone
inline constexpr std::uint8_t kWordAllKanji = 64;  // its base form is kanji only (竹薮, not 竹やぶ)
// Its base form is katakana only (ワ, コネ): the dictionary lists many words again in
// katakana, cheaper than in their usual writing, which no reader of kana would pick.
inline constexpr std::uint8_t kWordKatakana = 128;

// The largest files the reading layer reads: a dictionary's words (sys.dic, 84 MB in
// the installed one), any other file of the dictionary folder (matrix.bin, char.bin,
// unk.dic, dicrc), the word list (19 MB) and the kanji list (1.2 MB).
inline constexpr std::uint64_t kMostWordsFileBytes = std::uint64_t{512} << 20;
inline constexpr std::uint64_t kMostDictionaryFileBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMostWordListBytes = std::uint64_t{128} << 20;
inline constexpr std::uint64_t kMostKanjiListBytes = std::uint64_t{32} << 20;

// A file of the reading layer opened for reading: a regular file only, opened without
// waiting (a FIFO would wait for a writer for ever) and looked at through the open
// descriptor, of at most mostBytes. Closed with the object.
class DataFile {
public:
    // Opens path; false, with the reason in error, when it cannot be or may not be read.
    bool Open(const std::string& path, std::uint64_t mostBytes, DictionaryError& error);
    ~DataFile();
    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    // Reads up to bytes into to; returns how many were read (0 at the end), or -1.
    long Read(char* to, std::size_t bytes);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A file of the reading layer (opened as DataFile opens one, and not empty) mapped
// read-only for the life of the object.
class MappedFile {
public:
    // Maps path, with all its pages read at once when populate is set (else each as
    // it is first read); returns false with the reason in error when it cannot.
    bool Map(const std::string& path, bool populate, std::uint64_t mostBytes,
             DictionaryError& error);
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Gives the whole pages between from and to back to the page cache: they are read
    // from it again, as the file's, when next looked at.
    void Release(std::size_t from, std::size_t to) const;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Gives the whole pages of the mapped bytes of data between from and to back to the page
// cache (data is a part of a read-only file mapping).
void ReleasePages(std::string_view data, std::size_t from, std::size_t to);

// Returns the path in the environment variable name when it is set and not empty, else
// fallback: how each file and folder of the reading layer may be put elsewhere.
std::string PathFromEnvironment(const char* name, const char* fallback);

// Checks that every file the analyser of texts reads from folder (dicrc, char.bin,
// unk.dic, sys.dic, matrix.bin) is a regular file of bounded size, so that it never
// waits on a FIFO or reads a device without end; false, with the reason, when not.
bool CheckAnalyserFiles(const std::string& folder, DictionaryError& error);

class Dictionary {
public:
    // Returns the dictionary of folder, or null with what went wrong in error.
    static std::unique_ptr<Dictionary> Open(const std::string& folder, DictionaryError& error);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Returns the entries whose reading reduces to the cycle bases in key (key already reduced).
    std::vector<Entry> Lookup(std::u16string_view key) const;
    // Returns the reading of entry in hiragana.
    std::u16string_view ReadingOf(const Entry& entry) const;
    // Returns the word of index token.
    const Token& TokenAt(std::uint32_t token) const { return tokens_[token]; }
    // Returns the cost of a word with left attribute next after one with right attribute prev.
    int Connection(std::uint16_t prev, std::uint16_t next) const;
    // Returns the comma-separated feature text of token (part of speech, base form, reading ...).
    std::string_view Feature(std::uint32_t token) const;
    // Returns field k of the feature text of token (its base form and reading from a
    // copy kept apart, without reading the text again).
    std::string_view FeatureField(std::uint32_t token, int k) const;
    // Returns the classes of token (0 for a word the index leaves out).
    WordClass ClassOf(std::uint32_t token) const { return classes_[token]; }
    // Returns how token is written (its surface form) in UTF-16.
    Text Writing(std::uint32_t token) const;
    // Returns the cost of the cheapest word written surface (UTF-8), or -1 when no word
    // is written so.
    int SurfaceCost(std::string_view surface) const;
    // Returns the longest reading in the index.
    std::size_t MaxReading() const { return maxReading_; }
    // Returns every entry of the index (grouped by key hash, in no useful order).
    std::span<const Entry> Entries() const { return entries_; }
    // Returns a common noun (名詞,一般), whose attributes a noun the dictionary lacks may
    // borrow; false when the dictionary has none.
    bool CommonNoun(std::uint32_t& token) const {
        token = commonNoun_;
        return commonNoun_ < tokens_.size();
    }

private:
    Dictionary() = default;
    bool Load(const std::string& folder, DictionaryError& error);
    void BuildIndex();
    // An entry with the hash of its key, while the index is built.
    struct KeyedEntry {
        std::uint64_t hash;
        Entry entry;
    };
    // Returns every token as its feature text's offset << 32 | its number, sorted by the
    // offsets (tokens of one text in token order).
    std::vector<std::uint64_t> TokensByFeature() const;
    // How far the feature texts have been given back to the page cache, and brought
    // in, while the index reads them front to back.
    struct FeaturePages {
        std::size_t released = 0;
        std::size_t populated = 0;
    };
    // As the index reaches byte feature of the feature texts: gives back what lies well
    // before it (all but the last kReleaseBytes / 2) and brings in the stretch after it,
    // kReleaseBytes at a time.
    void MoveFeaturePages(FeaturePages& pages, std::size_t feature);
    // What one stretch of the words (in the order of their feature texts) adds to the
    // index while it is built, each stretch by a thread of its own: its entries, whose
    // readings lie in its own pool, and the base forms and readings it keeps, whose
    // offsets in forms_ count from the start of its own letters.
    struct IndexPart {
        std::size_t from = 0;  // in the tokens sorted by feature text
        std::size_t to = 0;
        std::vector<KeyedEntry> keyed;
        std::u16string pool;
        std::string formLetters;
        std::uint32_t commonNoun = std::numeric_limits<std::uint32_t>::max();
        std::size_t maxReading = 0;
    };
    // Reads the words byFeature[part.from, part.to) into part, and their classes and
    // forms into classes_ and forms_.
    void ReadIndexPart(const std::vector<std::uint64_t>& byFeature, IndexPart& part);
    // Joins the parts' pools and forms, in their order, into pool_ and formLetters_ as
    // one reading of all the words in order would have made them, their entries' and
    // forms' offsets moved to match; the parts keep only their entries.
    void JoinIndexParts(const std::vector<std::uint64_t>& byFeature, std::vector<IndexPart>& parts);
    // Puts the entries of the parts, in their order, into the buckets by their hashes'
    // top bits (bucketStart_,
    // hashes_, entries_), each bucket in token order.
    void FillBuckets(const std::vector<IndexPart>& parts);
    // Keeps the base form and the reading of token apart from its feature text (in
    // forms_ and letters), so that FeatureField gives them without the text.
    void KeepForms(std::uint32_t token, std::string_view base, std::string_view reading,
                   std::string& letters);
    // Lets the kernel drop the pages of the feature texts from byte from to byte to out of
    // memory (they come back when read).
    void ReleaseFeatures(std::size_t from, std::size_t to);
    // Asks the system to bring the feature texts' pages from byte from on, bytes of
    // them, into memory at once.
    void PopulateFeatures(std::size_t from, std::size_t bytes) const;
    // Returns the value stored for key in the double array (the first token << 8 | count), or -1.
    std::int64_t ExactMatch(std::string_view key) const;
    // Returns the tokens written surface (UTF-8), from first to before last; none when no
    // word is written so.
    std::pair<std::uint32_t, std::uint32_t> TokensWritten(std::string_view surface) const;

    struct Unit {
        std::int32_t base;
        std::uint32_t check;
    };

    std::unique_ptr<MappedFile> sys_;
    std::unique_ptr<MappedFile> matrix_;
    std::span<const Unit> units_;
    std::span<const Token> tokens_;
    std::string_view features_;
    std::span<const std::int16_t> costs_;
    std::uint16_t leftSize_ = 0;
    std::uint16_t rightSize_ = 0;

    // About one bucket per entry, up to 2^19 of them (a small dictionary gets few).
    static constexpr int kMostBucketBits = 19;
    int bucketBits_ = 1;
    std::size_t Bucket(std::uint64_t hash) const { return hash >> (64 - bucketBits_); }

    // The entries grouped by the top bits of their key's hash; a bucket's entries lie
    // from bucketStart_[b] to bucketStart_[b + 1].
    std::vector<std::uint32_t> bucketStart_;
    std::vector<std::uint64_t> hashes_;
    std::vector<Entry> entries_;
    std::vector<WordClass> classes_;  // by token
    std::u16string pool_;
    // The base form and the reading of each word (fields 6 and 7 of its feature text),
    // kept apart: they are all that is read of the feature texts once the index is
    // built, and the texts' pages then stay out of memory (they are most of the file).
    struct Forms {
        std::uint32_t at;  // where the base form begins in formLetters_ (kNoForms: none)
        std::uint16_t base;
        std::uint16_t reading;  // its letters follow the base form's
    };
    static constexpr std::uint32_t kNoForms = std::numeric_limits<std::uint32_t>::max();
    std::vector<Forms> forms_;  // by token
    std::string formLetters_;
    std::size_t maxReading_ = 0;
    std::uint32_t commonNoun_ = std::numeric_limits<std::uint32_t>::max();
};

// Returns the hash of a text reduced to cycle bases (the index key).
std::uint64_t KeyHash(std::u16string_view key);

// Katakana to hiragana, small and large kept apart: the engine's conversion.
using engine::ToHiragana;

}  // namespace miramo::reading

// The word trigram model's files: a trie from keys to word ids, and three arrays of
// fixed-size records, the last two searched by halving.

#include "sequencemodel.h"

#include <marisa.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "utf8.h"

namespace miramo::reading {

const char kDefaultSequenceModelFolder[] = MIRAMO_SEQUENCE_MODEL_FOLDER;

namespace {

constexpr std::size_t kUnigramBytes = 6;
constexpr std::size_t kBigramBytes = 12;
constexpr std::size_t kTrigramBytes = 10;
// A stored value of kValueRange stands for the log10 probability -kValueLog10.
constexpr std::uint64_t kValueRange = 65535;
constexpr std::uint64_t kValueLog10 = 8;

std::uint32_t U16(const char* at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    return bytes[0] | (std::uint32_t{bytes[1]} << 8);
}

std::uint32_t U32(const char* at) {
    return U16(at) | (U16(at + 2) << 16);
}

// Returns the first eight bytes of a record as one number in the order of the bytes,
// which is the order of the records in their file.
std::uint64_t RecordKey(const char* at) {
    std::uint64_t key;
    std::memcpy(&key, at, sizeof key);
    if constexpr (std::endian::native == std::endian::little) {
        key = __builtin_bswap64(key);
    }
    return key;
}

std::uint32_t ByteSwapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Returns the key of a record that starts with the little-endian numbers first and second.
std::uint64_t RecordKey(std::uint32_t first, std::uint32_t second) {
    return (std::uint64_t{ByteSwapped(first)} << 32) | ByteSwapped(second);
}

// Returns the number of the record of key among the records from first to before
// last, of bytes each, or -1.
std::int64_t FindRecord(const char* records, std::size_t first, std::size_t last, std::size_t bytes,
                        std::uint64_t key) {
    std::size_t low = first;
    std::size_t high = last;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (RecordKey(records + middle * bytes) < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < last && RecordKey(records + low * bytes) == key ? static_cast<std::int64_t>(low)
                                                                 : -1;
}

int ToCost(std::uint32_t value) {
    const std::uint64_t scaled = std::uint64_t{value} * kValueLog10 * SequenceModel::kCostScale;
    return static_cast<int>((scaled + kValueRange / 2) / kValueRange);
}

// Returns whether the records of a file are in strictly rising order of their keys,
// the word of each (its first number) below words and the second number below
// secondBound; then the records of word w lie from first[w] to last[w] (none when the
// two are equal).
bool IndexRecords(const MappedFile& file, std::size_t bytes, std::uint32_t words,
                  std::uint32_t secondBound, std::vector<std::uint32_t>& first,
                  std::vector<std::uint32_t>& last) {
    first.assign(words, 0);
    last.assign(words, 0);
    const std::size_t count = file.size() / bytes;
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char* at = file.data() + i * bytes;
        const std::uint64_t key = RecordKey(at);
        const std::uint32_t word = U32(at);
        if ((i > 0 && key <= previous) || word >= words || U32(at + 4) >= secondBound) {
            return false;
        }
        if (i == 0 || word != U32(at - bytes)) {
            first[word] = static_cast<std::uint32_t>(i);
        }
        last[word] = static_cast<std::uint32_t>(i + 1);
        previous = key;
    }
    return true;
}

SequenceModel::Word WordOfKey(std::string_view key, SequenceModel::WordId id) {
    const std::size_t slash = key.find('/');
    if (slash == std::string_view::npos) {
        return {id, {}, engine::DecodeUtf8Lossy(key)};
    }
    return {id, engine::DecodeUtf8Lossy(key.substr(0, slash)),
            engine::DecodeUtf8Lossy(key.substr(slash + 1))};
}

}  // namespace

std::string SequenceModelFolder() {
    const char* folder = std::getenv("MIRAMO_SEQUENCE_MODEL");
    return folder != nullptr && *folder != '\0' ? folder : kDefaultSequenceModelFolder;
}

SequenceModel::SequenceModel() = default;
SequenceModel::~SequenceModel() = default;

std::unique_ptr<SequenceModel> SequenceModel::Open(const std::string& folder,
                                                   DictionaryError& error) {
    std::unique_ptr<SequenceModel> model(new SequenceModel());
    error = {};
    if (!model->Load(folder, error)) {
        return nullptr;
    }
    return model;
}

bool SequenceModel::Load(const std::string& folder, DictionaryError& error) {
    const std::string index = folder + "/data.1gram.index";
    const std::string one = folder + "/data.1gram";
    const std::string two = folder + "/data.2gram";
    const std::string three = folder + "/data.3gram";
    if (!index_.Map(index, true, kMostSequenceFileBytes, error) ||
        !one_.Map(one, true, kMostSequenceFileBytes, error) ||
        !two_.Map(two, true, kMostSequenceFileBytes, error) ||
        !three_.Map(three, true, kMostSequenceFileBytes, error)) {
        return false;
    }
    const auto damaged = [&error](const std::string& path) {
        error = {DictionaryFault::Damaged, path, 0};
        return false;
    };
    if (one_.size() % kUnigramBytes != 0) {
        return damaged(one);
    }
    if (two_.size() % kBigramBytes != 0) {
        return damaged(two);
    }
    if (three_.size() % kTrigramBytes != 0) {
        return damaged(three);
    }
    words_ = one_.size() / kUnigramBytes;
    bigrams_ = two_.size() / kBigramBytes;
    trigrams_ = three_.size() / kTrigramBytes;
    // Ids and record numbers are 32 bits in the records.
    if (words_ > std::numeric_limits<std::uint32_t>::max()) {
        return damaged(one);
    }
    if (bigrams_ > std::numeric_limits<std::uint32_t>::max()) {
        return damaged(two);
    }

    trie_ = std::make_unique<marisa::Trie>();
    try {
        trie_->map(index_.data(), index_.size());
    } catch (const marisa::Exception&) {
        error = {DictionaryFault::NotDictionary, index, 0};
        return false;
    }
    if (trie_->num_keys() != words_) {
        return damaged(one);
    }
    begin_ = Find({}, u"<s>");
    end_ = Find({}, u"</s>");
    if (begin_ == kUnknownWord || end_ == kUnknownWord) {
        error = {DictionaryFault::NotDictionary, index, 0};
        return false;
    }
    const auto wordBound = static_cast<std::uint32_t>(words_);
    if (!IndexRecords(two_, kBigramBytes, wordBound, wordBound, bigramFirst_, bigramLast_)) {
        return damaged(two);
    }
    if (!IndexRecords(three_, kTrigramBytes, wordBound, static_cast<std::uint32_t>(bigrams_),
                      trigramFirst_, trigramLast_)) {
        return damaged(three);
    }
    return true;
}

SequenceModel::WordId SequenceModel::Find(std::u16string_view reading,
                                          std::u16string_view writing) const {
    std::string key;
    if (!reading.empty()) {
        engine::AppendUtf8(engine::ToHiragana(reading), key);
        key += '/';
    }
    engine::AppendUtf8(writing, key);
    marisa::Agent agent;
    agent.set_query(key.data(), key.size());
    try {
        if (trie_->lookup(agent)) {
            return static_cast<WordId>(agent.key().id());
        }
    } catch (const marisa::Exception&) {
    }
    return kUnknownWord;
}

std::vector<SequenceModel::Word> SequenceModel::WordsRead(std::u16string_view reading) const {
    std::string prefix;
    engine::AppendUtf8(engine::ToHiragana(reading), prefix);
    prefix += '/';
    std::vector<Word> words;
    marisa::Agent agent;
    agent.set_query(prefix.data(), prefix.size());
    try {
        while (trie_->predictive_search(agent)) {
            words.push_back(WordOfKey({agent.key().ptr(), agent.key().length()},
                                      static_cast<WordId>(agent.key().id())));
        }
    } catch (const marisa::Exception&) {
    }
    return words;
}

void SequenceModel::ForEachWord(const std::function<void(const Word&)>& visit) const {
    marisa::Agent agent;
    agent.set_query("", 0);
    try {
        while (trie_->predictive_search(agent)) {
            visit(WordOfKey({agent.key().ptr(), agent.key().length()},
                            static_cast<WordId>(agent.key().id())));
        }
    } catch (const marisa::Exception&) {
    }
}

std::int64_t SequenceModel::FindBigram(WordId prev, WordId word) const {
    return FindRecord(two_.data(), bigramFirst_[word], bigramLast_[word], kBigramBytes,
                      RecordKey(word, prev));
}

std::uint32_t SequenceModel::UnigramValue(WordId word) const {
    return U16(one_.data() + std::size_t{word} * kUnigramBytes);
}

std::uint32_t SequenceModel::BigramValue(WordId prev, WordId word) const {
    const std::int64_t at = FindBigram(prev, word);
    if (at >= 0) {
        return U16(two_.data() + static_cast<std::size_t>(at) * kBigramBytes + 8);
    }
    return U16(one_.data() + std::size_t{prev} * kUnigramBytes + 2) + UnigramValue(word);
}

int SequenceModel::Cost(WordId word) const {
    return word < words_ ? ToCost(UnigramValue(word)) : kUnknownWordCost;
}

int SequenceModel::Cost(WordId prev, WordId word) const {
    if (word >= words_ || prev >= words_) {
        return Cost(word);
    }
    return ToCost(BigramValue(prev, word));
}

int SequenceModel::Cost(WordId prevPrev, WordId prev, WordId word) const {
    if (word >= words_ || prev >= words_ || prevPrev >= words_) {
        return Cost(prev, word);
    }
    const std::int64_t pair = FindBigram(prevPrev, prev);
    if (pair < 0) {
        return ToCost(BigramValue(prev, word));
    }
    const std::int64_t at =
        FindRecord(three_.data(), trigramFirst_[word], trigramLast_[word], kTrigramBytes,
                   RecordKey(word, static_cast<std::uint32_t>(pair)));
    if (at >= 0) {
        return ToCost(U16(three_.data() + static_cast<std::size_t>(at) * kTrigramBytes + 8));
    }
    const std::uint32_t backoff =
        U16(two_.data() + static_cast<std::size_t>(pair) * kBigramBytes + 10);
    return ToCost(backoff + BigramValue(prev, word));
}

int SequenceModel::SentenceCost(std::span<const WordId> words) const {
    int cost = 0;
    WordId prevPrev = kUnknownWord;
    WordId prev = begin_;
    for (const WordId word : words) {
        cost += Cost(prevPrev, prev, word);
        prevPrev = prev;
        prev = word;
    }
    return cost + Cost(prevPrev, prev, end_);
}

}  // namespace miramo::reading

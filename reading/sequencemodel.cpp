// The word trigram model's files: a trie from keys to word ids, and three arrays of
// fixed-size records, the last two searched by halving.

#include "sequencemodel.h"

#include <marisa.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

#include "engine.h"
#include "hash.h"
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
// two are equal). first and last hold words zeros to begin with.
bool IndexRecords(const MappedFile& file, std::size_t bytes, std::uint32_t words,
                  std::uint32_t secondBound, std::vector<std::uint32_t>& first,
                  std::vector<std::uint32_t>& last) {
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

// How a reading of the trie's keys ended, in the last record of what it writes.
enum class KeysRead : std::uint32_t { Read = 0, NotTrie = 1, WrongCount = 2 };
constexpr std::uint32_t kEndOfKeys = std::numeric_limits<std::uint32_t>::max();

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Writes every key of the trie of bytes as its id, its length and its bytes, then
// kEndOfKeys and how the reading ended. The trie must hold most keys.
std::string WriteKeys(const char* bytes, std::size_t size, std::size_t most) {
    std::string out;
    KeysRead result = KeysRead::Read;
    try {
        marisa::Trie trie;
        trie.map(bytes, size);
        if (trie.num_keys() != most) {
            result = KeysRead::WrongCount;
        } else {
            marisa::Agent agent;
            agent.set_query("", 0);
            std::size_t count = 0;
            while (result == KeysRead::Read && trie.predictive_search(agent)) {
                if (++count > most) {
                    result = KeysRead::WrongCount;
                    break;
                }
                PutU32(out, static_cast<std::uint32_t>(agent.key().id()));
                PutU32(out, static_cast<std::uint32_t>(agent.key().length()));
                out.append(agent.key().ptr(), agent.key().length());
            }
        }
    } catch (const marisa::Exception&) {
        result = KeysRead::NotTrie;
    }
    PutU32(out, kEndOfKeys);
    PutU32(out, static_cast<std::uint32_t>(result));
    return out;
}

// How long reading the keys apart may take (the package's 118333 keys take about 50
// ms; a damaged trie can send the library round for ever).
constexpr int kMostKeysMilliseconds = 3000;

// Reads the keys of the trie of bytes in a process of its own into keys (as WriteKeys
// writes them). The trie library trusts what the file says about its own structure:
// a damaged trie can send it outside its memory, or round for ever, which would end
// or stall only that process. False, with the system's error number, when it could
// not be tried; a trie that crashed or took too long gives what it wrote until then.
// Calls meanwhile (which must not throw) while the other process reads.
bool ReadKeysApart(const char* bytes, std::size_t size, std::size_t most, std::string& keys,
                   int& errnum, const std::function<void()>& meanwhile) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        errnum = errno;
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        errnum = errno;
        ::close(pipe[0]);
        ::close(pipe[1]);
        return false;
    }
    if (child == 0) {
        // A crash here ends this process at once, with no core file and none of the
        // handlers the program may have for its own crashes; the parent reads it as a
        // damaged trie.
        const struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        for (const int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
            ::signal(fatal, SIG_DFL);
        }
        ::close(pipe[0]);
        const std::string out = WriteKeys(bytes, size, most);
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t written = ::write(pipe[1], out.data() + at, out.size() - at);
            if (written < 0 && errno != EINTR) {
                ::_exit(1);
            }
            at += written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    meanwhile();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kMostKeysMilliseconds);
    char chunk[65536];
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd wait{pipe[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0) {
            const ssize_t got = ::read(pipe[0], chunk, sizeof chunk);
            if (got > 0) {
                keys.append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ended = true;
            }
        }
    }
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(pipe[0]);
    return true;
}

}  // namespace

std::string SequenceModelFolder() {
    return PathFromEnvironment("MIRAMO_SEQUENCE_MODEL", kDefaultSequenceModelFolder);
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

namespace {

// Sets error to say that the file at path is damaged; returns false.
bool Damaged(const std::string& path, DictionaryError& error) {
    error = {DictionaryFault::Damaged, path, 0};
    return false;
}

}  // namespace

bool SequenceModel::Load(const std::string& folder, DictionaryError& error) {
    const std::string index = folder + "/data.1gram.index";
    const std::string one = folder + "/data.1gram";
    const std::string two = folder + "/data.2gram";
    const std::string three = folder + "/data.3gram";
    if (!MapRecords(one, two, three, error)) {
        return false;
    }
    std::string keys;
    bool bigramsInOrder = false;
    bool trigramsInOrder = false;
    if (!ReadKeysIndexingRecords(index, keys, bigramsInOrder, trigramsInOrder, error) ||
        !TakeKeys(keys, index, one, error)) {
        return false;
    }
    std::sort(keys_.begin(), keys_.end(),
              [this](const Key& a, const Key& b) { return KeyText(a) < KeyText(b); });
    begin_ = Find({}, u"<s>");
    end_ = Find({}, u"</s>");
    if (begin_ == kUnknownWord || end_ == kUnknownWord) {
        error = {DictionaryFault::NotDictionary, index, 0};
        return false;
    }
    if (!bigramsInOrder) {
        return Damaged(two, error);
    }
    if (!trigramsInOrder) {
        return Damaged(three, error);
    }
    return true;
}

bool SequenceModel::MapRecords(const std::string& one, const std::string& two,
                               const std::string& three, DictionaryError& error) {
    if (!one_.Map(one, true, kMostSequenceFileBytes, error) ||
        !two_.Map(two, true, kMostSequenceFileBytes, error) ||
        !three_.Map(three, true, kMostSequenceFileBytes, error)) {
        return false;
    }
    if (one_.size() % kUnigramBytes != 0) {
        return Damaged(one, error);
    }
    if (two_.size() % kBigramBytes != 0) {
        return Damaged(two, error);
    }
    if (three_.size() % kTrigramBytes != 0) {
        return Damaged(three, error);
    }
    words_ = one_.size() / kUnigramBytes;
    bigrams_ = two_.size() / kBigramBytes;
    trigrams_ = three_.size() / kTrigramBytes;
    // Ids and record numbers are 32 bits in the records.
    if (words_ > std::numeric_limits<std::uint32_t>::max()) {
        return Damaged(one, error);
    }
    if (bigrams_ > std::numeric_limits<std::uint32_t>::max()) {
        return Damaged(two, error);
    }
    return true;
}

bool SequenceModel::ReadKeysIndexingRecords(const std::string& index, std::string& keys,
                                            bool& bigramsInOrder, bool& trigramsInOrder,
                                            DictionaryError& error) {
    const auto wordBound = static_cast<std::uint32_t>(words_);
    for (std::vector<std::uint32_t>* bounds :
         {&bigramFirst_, &bigramLast_, &trigramFirst_, &trigramLast_}) {
        bounds->assign(words_, 0);
    }
    MappedFile file;
    if (!file.Map(index, false, kMostSequenceFileBytes, error)) {
        return false;
    }
    int errnum = 0;
    if (!ReadKeysApart(file.data(), file.size(), words_, keys, errnum, [&] {
            bigramsInOrder =
                IndexRecords(two_, kBigramBytes, wordBound, wordBound, bigramFirst_, bigramLast_);
            trigramsInOrder =
                IndexRecords(three_, kTrigramBytes, wordBound, static_cast<std::uint32_t>(bigrams_),
                             trigramFirst_, trigramLast_);
            // Each later look-up reads a few records: until then their pages go back
            // to the page cache.
            two_.Release(0, two_.size());
            three_.Release(0, three_.size());
        })) {
        error = {DictionaryFault::Unreadable, index, errnum};
        return false;
    }
    return true;
}

bool SequenceModel::TakeKeys(const std::string& keys, const std::string& index,
                             const std::string& one, DictionaryError& error) {
    keys_.reserve(words_);
    keyText_.reserve(keys.size());
    std::vector<bool> seen(words_, false);
    std::size_t at = 0;
    for (;;) {
        if (keys.size() - at < 8) {
            return Damaged(index, error);  // the reading crashed or stalled
        }
        const std::uint32_t id = U32(keys.data() + at);
        const std::uint32_t length = U32(keys.data() + at + 4);
        at += 8;
        if (id == kEndOfKeys) {
            // length: how the reading ended.
            if (at != keys.size()) {
                return Damaged(index, error);
            }
            if (length == static_cast<std::uint32_t>(KeysRead::NotTrie)) {
                error = {DictionaryFault::NotDictionary, index, 0};
                return false;
            }
            if (length == static_cast<std::uint32_t>(KeysRead::WrongCount)) {
                return Damaged(one, error);
            }
            if (length != static_cast<std::uint32_t>(KeysRead::Read) || keys_.size() != words_) {
                return Damaged(index, error);
            }
            return true;
        }
        if (id >= words_ || seen[id] || keys.size() - at < length) {
            return Damaged(index, error);
        }
        seen[id] = true;
        keys_.push_back({static_cast<std::uint32_t>(keyText_.size()), length, id});
        keyText_.append(keys, at, length);
        at += length;
    }
}

std::string_view SequenceModel::KeyText(const Key& key) const {
    return std::string_view(keyText_).substr(key.at, key.length);
}

std::vector<SequenceModel::Key>::const_iterator SequenceModel::FirstKeyFrom(
    std::string_view text) const {
    return std::lower_bound(
        keys_.begin(), keys_.end(), text,
        [this](const Key& key, std::string_view t) { return KeyText(key) < t; });
}

SequenceModel::WordId SequenceModel::Find(std::u16string_view reading,
                                          std::u16string_view writing) const {
    std::string key;
    if (!reading.empty()) {
        engine::AppendUtf8(engine::ToHiragana(reading), key);
        key += '/';
    }
    engine::AppendUtf8(writing, key);
    const auto at = FirstKeyFrom(key);
    return at != keys_.end() && KeyText(*at) == key ? at->id : kUnknownWord;
}

std::vector<SequenceModel::Word> SequenceModel::WordsRead(std::u16string_view reading) const {
    std::string prefix;
    engine::AppendUtf8(engine::ToHiragana(reading), prefix);
    prefix += '/';
    std::vector<Word> words;
    for (auto at = FirstKeyFrom(prefix); at != keys_.end() && KeyText(*at).starts_with(prefix);
         ++at) {
        words.push_back(WordOfKey(KeyText(*at), at->id));
    }
    return words;
}

void SequenceModel::ForEachWord(const std::function<void(const Word&)>& visit) const {
    for (const Key& key : keys_) {
        visit(WordOfKey(KeyText(key), key.id));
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

SequenceWordMap::SequenceWordMap(const SequenceModel& model) : model_(model) {
    // Each writing by its hash, the likeliest word first among words written the same
    // (two writings of the same 64-bit hash among the model's words are not expected).
    byWriting_.reserve(model.size());
    model.ForEachWord([this](const SequenceModel::Word& word) {
        byWriting_.push_back({detail::HashOf(word.writing), word.id});
    });
    std::sort(byWriting_.begin(), byWriting_.end(),
              [this](const WritingHash& a, const WritingHash& b) {
                  if (a.hash != b.hash) {
                      return a.hash < b.hash;
                  }
                  return model_.Cost(a.word) != model_.Cost(b.word)
                             ? model_.Cost(a.word) < model_.Cost(b.word)
                             : a.word < b.word;
              });
}

std::vector<SequenceWordMap::WordId> SequenceWordMap::Pieces(std::u16string_view reading,
                                                             std::u16string_view writing) const {
    if (std::all_of(writing.begin(), writing.end(),
                    [](char16_t letter) { return letter >= 0x3041 && letter <= 0x30FF; })) {
        return {};
    }
    // The cheapest pieces (by their costs alone) that cover the first i letters of the
    // reading and the first j of the writing.
    struct Best {
        int cost = -1;
        std::vector<WordId> ids;
    };
    const std::size_t n = reading.size();
    const std::size_t m = writing.size();
    std::vector<Best> best((n + 1) * (m + 1));
    best[0].cost = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            if (best[i * (m + 1) + j].cost < 0) {
                continue;
            }
            const Best from = best[i * (m + 1) + j];
            for (std::size_t l = 1; i + l <= n; ++l) {
                for (const SequenceModel::Word& piece : model_.WordsRead(reading.substr(i, l))) {
                    if (piece.writing.empty() || !writing.substr(j).starts_with(piece.writing)) {
                        continue;
                    }
                    Best& to = best[(i + l) * (m + 1) + j + piece.writing.size()];
                    const int cost = from.cost + model_.Cost(piece.id);
                    if (to.cost < 0 || cost < to.cost) {
                        to.cost = cost;
                        to.ids = from.ids;
                        to.ids.push_back(piece.id);
                    }
                }
            }
        }
    }
    return best.back().ids;
}

SequenceWordMap::WordId SequenceWordMap::Written(std::u16string_view writing) const {
    const std::uint64_t hash = detail::HashOf(writing);
    const auto at = std::lower_bound(
        byWriting_.begin(), byWriting_.end(), hash,
        [](const WritingHash& entry, std::uint64_t key) { return entry.hash < key; });
    return at != byWriting_.end() && at->hash == hash ? at->word : SequenceModel::kUnknownWord;
}

SequenceWordMap::WordId SequenceWordMap::Read(std::u16string_view reading) const {
    WordId likeliest = SequenceModel::kUnknownWord;
    for (const SequenceModel::Word& word : model_.WordsRead(reading)) {
        if (likeliest == SequenceModel::kUnknownWord ||
            model_.Cost(word.id) < model_.Cost(likeliest)) {
            likeliest = word.id;
        }
    }
    return likeliest;
}

}  // namespace miramo::reading

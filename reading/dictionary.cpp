// The dictionary's binary files: sys.dic holds a header, a double array from the
// written form of every word to its tokens, the tokens, and their feature texts;
// matrix.bin holds the connection costs between right and left attributes.

#include "dictionary.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <numeric>

#include "hash.h"
#include "utf8.h"

namespace miramo::reading {

bool DataFile::Open(const std::string& path, std::uint64_t mostBytes, DictionaryError& error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        error = {DictionaryFault::Unreadable, path, errno};
        return false;
    }
    struct statfs system {};
    const bool virtualFiles = ::fstatfs(fd_, &system) == 0 &&
                              (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC);
    if (!S_ISREG(info.st_mode) || virtualFiles) {
        error = {S_ISDIR(info.st_mode) ? DictionaryFault::Unreadable : DictionaryFault::NotRegular,
                 path, S_ISDIR(info.st_mode) ? EISDIR : 0};
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > mostBytes) {
        error = {DictionaryFault::TooLarge, path, 0};
        return false;
    }
    // A regular file: reading it never waits for a writer, and may block as usual.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(info.st_size);
    return true;
}

DataFile::~DataFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

long DataFile::Read(char* to, std::size_t bytes) {
    for (;;) {
        const ssize_t got = ::read(fd_, to, bytes);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

std::string PathFromEnvironment(const char* name, const char* fallback) {
    const char* path = std::getenv(name);
    return path != nullptr && *path != '\0' ? path : fallback;
}

bool CheckAnalyserFiles(const std::string& folder, DictionaryError& error) {
    for (const char* name : {"dicrc", "char.bin", "unk.dic", "matrix.bin"}) {
        DataFile file;
        if (!file.Open(folder + "/" + name, kMostDictionaryFileBytes, error)) {
            return false;
        }
    }
    DataFile words;
    return words.Open(folder + "/sys.dic", kMostWordsFileBytes, error);
}

bool MappedFile::Map(const std::string& path, bool populate, std::uint64_t mostBytes,
                     DictionaryError& error) {
    DataFile file;
    if (!file.Open(path, mostBytes, error)) {
        return false;
    }
    if (file.size() == 0) {
        error = {DictionaryFault::Empty, path, 0};
        return false;
    }
    size_ = static_cast<std::size_t>(file.size());
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0),
                        file.fd(), 0);
    if (data == MAP_FAILED) {
        size_ = 0;
        error = {DictionaryFault::Unreadable, path, errno};
        return false;
    }
    data_ = static_cast<const char*>(data);
    return true;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<char*>(data_), size_);
    }
}

namespace {

constexpr std::uint32_t kDictionaryMagic = 0xef718f77u;
constexpr std::uint32_t kDictionaryVersion = 102;
constexpr std::size_t kCharsetBytes = 32;
constexpr std::size_t kHeaderSize = 10 * 4 + kCharsetBytes;
constexpr int kBaseField = 6;
constexpr int kReadingField = 7;
constexpr std::size_t kMaxReading = 32;
// How many threads read the feature texts for the index, each a stretch of them, and
// how many words a dictionary needs to be read so: a small one is read at once by one
// (a thread would cost more than it saves).
constexpr std::size_t kIndexThreads = 4;
constexpr std::size_t kWordsForThreads = 20000;
// While the index is built, every so many words each thread's feature texts read up to
// then, all but the last stretch of this many bytes, go back to the page cache: the
// threads together hold about 4 MB of them.
constexpr std::uint32_t kReleaseEvery = 1024;
constexpr std::size_t kReleaseBytes = (std::size_t{4} << 20) / kIndexThreads;

// Sorts keys by their upper 32 bits, keeping the order of equal ones (a radix sort
// in three passes of eleven bits).
void SortByHighHalf(std::vector<std::uint64_t>& keys) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    std::vector<std::uint64_t> sorted(keys.size());
    for (int shift = 32; shift < 64; shift += kDigitBits) {
        std::vector<std::size_t> start(kDigits + 1, 0);
        for (std::uint64_t key : keys) {
            ++start[((key >> shift) & (kDigits - 1)) + 1];
        }
        for (std::size_t d = 0; d < kDigits; ++d) {
            start[d + 1] += start[d];
        }
        for (std::uint64_t key : keys) {
            sorted[start[(key >> shift) & (kDigits - 1)]++] = key;
        }
        keys.swap(sorted);
    }
}

std::uint32_t ReadU32(const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Returns field k of a comma-separated feature text (empty when it has fewer).
std::string_view Field(std::string_view feature, int k) {
    std::size_t from = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t comma = feature.find(',', from);
        if (comma == std::string_view::npos) {
            return {};
        }
        from = comma + 1;
    }
    const std::size_t to = feature.find(',', from);
    return feature.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

// Appends the reading bytes (UTF-8 kana) to pool in hiragana; false when it holds
// anything but kana and the long-vowel mark.
bool AppendKanaReading(std::string_view bytes, std::u16string& pool) {
    if (bytes.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t letter = 0;
        if (!engine::ReadUtf8Letter(bytes, i, letter)) {
            return false;
        }
        if (letter <= 0xFFFF) {
            letter = engine::ToHiragana(static_cast<char16_t>(letter));
        }
        if (!engine::IsHiragana(letter) && letter != 0x30FC) {
            return false;
        }
        pool += static_cast<char16_t>(letter);
    }
    return true;
}

// The first fields of a feature text: part of speech (0 to 3), conjugation type and
// form (4, 5), base form (6), reading (7).
struct Fields {
    static constexpr int kCount = 8;
    std::string_view field[kCount];
};

// Splits the feature text at at (ending at its NUL, or at end) at its commas;
// returns false when it has too few fields.
bool Split(const char* at, const char* end, Fields& fields) {
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    const char* const stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    for (int k = 0; k < Fields::kCount; ++k) {
        const void* comma = std::memchr(at, ',', static_cast<std::size_t>(stop - at));
        const char* const to = comma != nullptr ? static_cast<const char*>(comma) : stop;
        fields.field[k] = std::string_view(at, static_cast<std::size_t>(to - at));
        if (k + 1 < Fields::kCount && to == stop) {
            return false;
        }
        at = to + 1;
    }
    return true;
}

// Returns the features that a word's classes are told by.
WordFeatures FeaturesOf(const Fields& fields) {
    return {fields.field[0],
            {fields.field[1], fields.field[2], fields.field[3]},
            fields.field[4],
            fields.field[5],
            fields.field[6]};
}

// Returns the kWord... bits of a word of classes, written base, or false when the word
// is a symbol, a particle or an auxiliary in katakana, or written with letters outside
// Japanese script (Latin, Greek), which no reading of a kana phrase should ever show.
bool Classify(WordClass classes, std::string_view base, std::uint8_t& flags) {
    if ((classes & kClassSymbol) != 0) {
        return false;
    }
    flags = (classes & kClassProperNoun) != 0 ? kWordProperNoun : 0;
    if ((classes & kClassNumeral) != 0) {
        flags |= kWordNumeral;
    }
    if ((classes & kClassTaForm) != 0) {
        flags |= (classes & kClassVoicedStem) != 0 ? kWordTakesDa : kWordTakesTa;
    }
    if ((classes & kClassTaEnding) != 0) {
        flags |= kWordTaEnding;
    }
    bool allKanji = true;
    bool allKatakana = true;
    for (std::size_t i = 0; i < base.size();) {
        char32_t letter = 0;
        if (!engine::ReadUtf8Letter(base, i, letter)) {
            return false;
        }
        const bool kana = (letter >= 0x3041 && letter <= 0x30FF) || letter == 0x3005;
        const bool kanji = engine::IsKanji(letter);
        if (!kana && !kanji) {
            return false;
        }
        if (kanji) {
            flags |= kWordKanji;
        }
        allKanji = allKanji && kanji;
        // ・, ー and the iteration marks belong to a word written in katakana (コーヒー).
        allKatakana =
            allKatakana && (engine::IsKatakana(letter) || (letter >= 0x30FB && letter <= 0x30FF));
    }
    if (allKatakana && !base.empty()) {
        // A particle or an auxiliary in katakana (ワ, ネ) is the word of its hiragana
        // entry, which the index keeps: no reading of a kana phrase writes them so.
        if (IsGrammatical(classes)) {
            return false;
        }
        flags |= kWordKatakana;
    }
    if (allKanji && !base.empty()) {
        flags |= kWordAllKanji;
    }
    return true;
}

// Splits the feature text at byte at of features into fields and tells the word's
// classes and kWord... bits by it; false for a word that the index leaves out (a text
// outside features or of too few fields, or a word Classify refuses).
bool ReadFeatures(std::string_view features, std::uint32_t at, Fields& fields, WordClass& classes,
                  std::uint8_t& flags) {
    if (at >= features.size() ||
        !Split(features.data() + at, features.data() + features.size(), fields)) {
        return false;
    }
    classes = ClassifyWord(FeaturesOf(fields));
    return Classify(classes, fields.field[kBaseField], flags);
}

// Appends a reading (UTF-8 kana of at most kMaxReading letters) to pool in hiragana,
// and sets hash to the hash of its key, each letter's cycle base; false, with pool as
// it was, when the reading is longer or holds anything but kana.
bool AppendReadingKey(std::string_view reading, std::u16string& pool, std::uint64_t& hash) {
    const std::size_t offset = pool.size();
    if (reading.size() > kMaxReading * 3 || !AppendKanaReading(reading, pool)) {
        pool.resize(offset);
        return false;
    }
    hash = detail::kHashStart;
    for (const char16_t letter : std::u16string_view(pool).substr(offset)) {
        hash = detail::HashStep(hash, engine::CycleBase(letter));
    }
    return true;
}

}  // namespace

std::uint64_t KeyHash(std::u16string_view key) {
    return detail::HashOf(key);
}

std::unique_ptr<Dictionary> Dictionary::Open(const std::string& folder, DictionaryError& error) {
    std::unique_ptr<Dictionary> dictionary(new Dictionary());
    if (!dictionary->Load(folder, error)) {
        return nullptr;
    }
    dictionary->BuildIndex();
    dictionary->ReleaseFeatures(0, dictionary->features_.size());
    return dictionary;
}

Dictionary::~Dictionary() = default;

bool Dictionary::Load(const std::string& folder, DictionaryError& error) {
    sys_ = std::make_unique<MappedFile>();
    matrix_ = std::make_unique<MappedFile>();
    const std::string sysPath = folder + "/sys.dic";
    const std::string matrixPath = folder + "/matrix.bin";
    // The words' file is mostly feature texts, read once for the index and then let go
    // (see BuildIndex): its pages come in as they are read, so that they never all
    // take memory at once. The costs are read all over: they come in at once.
    if (!sys_->Map(sysPath, false, kMostWordsFileBytes, error) ||
        !matrix_->Map(matrixPath, true, kMostDictionaryFileBytes, error)) {
        return false;
    }
    const char* head = sys_->data();
    const std::size_t size = sys_->size();
    if (size < kHeaderSize || (ReadU32(head) ^ kDictionaryMagic) != size ||
        ReadU32(head + 4) != kDictionaryVersion) {
        error = {DictionaryFault::NotDictionary, sysPath, 0};
        return false;
    }
    const std::uint32_t lexicon = ReadU32(head + 12);
    const std::uint32_t arrayBytes = ReadU32(head + 24);
    const std::uint32_t tokenBytes = ReadU32(head + 28);
    const std::uint32_t featureBytes = ReadU32(head + 32);
    const char* const charsetField = head + 40;
    const std::string_view charset(charsetField, ::strnlen(charsetField, kCharsetBytes));
    if (charset != "UTF-8" && charset != "utf-8" && charset != "utf8" && charset != "UTF8") {
        error = {DictionaryFault::NotUtf8, sysPath, 0};
        return false;
    }
    // The parts fill the file exactly, and each starts where its records may lie.
    if (kHeaderSize + std::size_t{arrayBytes} + tokenBytes + featureBytes != size ||
        tokenBytes != std::size_t{lexicon} * sizeof(Token) || arrayBytes % sizeof(Unit) != 0) {
        error = {DictionaryFault::Damaged, sysPath, 0};
        return false;
    }
    const char* at = head + kHeaderSize;
    units_ = {reinterpret_cast<const Unit*>(at), arrayBytes / sizeof(Unit)};
    at += arrayBytes;
    tokens_ = {reinterpret_cast<const Token*>(at), lexicon};
    at += tokenBytes;
    features_ = {at, featureBytes};

    if (matrix_->size() < 4) {
        error = {DictionaryFault::Damaged, matrixPath, 0};
        return false;
    }
    std::uint16_t sizes[2];
    std::memcpy(sizes, matrix_->data(), sizeof sizes);
    leftSize_ = sizes[0];
    rightSize_ = sizes[1];
    if (matrix_->size() != 4 + std::size_t{leftSize_} * rightSize_ * 2) {
        error = {DictionaryFault::Damaged, matrixPath, 0};
        return false;
    }
    costs_ = {reinterpret_cast<const std::int16_t*>(matrix_->data() + 4),
              std::size_t{leftSize_} * rightSize_};
    return true;
}

void Dictionary::BuildIndex() {
    // The feature texts lie in the order the words were compiled in, not in token
    // order: read in their own order they are read front to back, and the pages the
    // reading has passed go back to the page cache as it goes, so that they never all
    // take memory at once (a text read again later comes back from the file). Each of
    // a few stretches of them is read so by a thread of its own.
    std::vector<std::uint64_t> byFeature = TokensByFeature();
    classes_.assign(tokens_.size(), 0);
    forms_.assign(tokens_.size(), {kNoForms, 0, 0});
    const std::size_t threads = byFeature.size() >= kWordsForThreads ? kIndexThreads : 1;
    std::vector<IndexPart> parts(threads);
    const std::size_t stretch = (byFeature.size() + threads - 1) / threads;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        parts[p].from = std::min(p * stretch, byFeature.size());
        parts[p].to = std::min(parts[p].from + stretch, byFeature.size());
    }
    std::vector<std::future<void>> reading;
    for (std::size_t p = 1; p < parts.size(); ++p) {
        reading.push_back(std::async(std::launch::async, [this, &byFeature, &parts, p] {
            ReadIndexPart(byFeature, parts[p]);
        }));
    }
    ReadIndexPart(byFeature, parts[0]);
    for (std::future<void>& part : reading) {
        part.get();
    }
    JoinIndexParts(byFeature, parts);
    byFeature = {};
    FillBuckets(parts);
}

void Dictionary::ReadIndexPart(const std::vector<std::uint64_t>& byFeature, IndexPart& part) {
    if (part.from >= part.to) {
        return;
    }
    const std::size_t firstFeature =
        tokens_[static_cast<std::uint32_t>(byFeature[part.from])].feature;
    const std::size_t lastFeature =
        tokens_[static_cast<std::uint32_t>(byFeature[part.to - 1])].feature;
    // About a fifth of the feature texts are base forms and readings.
    part.formLetters.reserve((std::max(lastFeature, firstFeature) - firstFeature) / 5);
    part.keyed.reserve(part.to - part.from);
    part.pool.reserve((part.to - part.from) * 5);
    Fields fields;
    FeaturePages pages{firstFeature, firstFeature};
    for (std::size_t k = part.from; k < part.to; ++k) {
        const auto t = static_cast<std::uint32_t>(byFeature[k]);
        if ((k - part.from) % kReleaseEvery == 0) {
            MoveFeaturePages(pages, tokens_[t].feature);
        }
        WordClass classes = 0;
        std::uint8_t flags = 0;
        if (!ReadFeatures(features_, tokens_[t].feature, fields, classes, flags)) {
            continue;
        }
        KeepForms(t, fields.field[kBaseField], fields.field[kReadingField], part.formLetters);
        classes_[t] = classes;
        if (t < part.commonNoun && (classes & kClassCommonNoun) != 0 &&
            (flags & kWordProperNoun) == 0) {
            part.commonNoun = t;
        }
        const std::size_t offset = part.pool.size();
        std::uint64_t hash = 0;
        if (!AppendReadingKey(fields.field[kReadingField], part.pool, hash)) {
            continue;
        }
        const std::size_t length = part.pool.size() - offset;
        part.keyed.push_back(
            {hash,
             {t, static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(length), flags}});
        part.maxReading = std::max(part.maxReading, length);
    }
    // What the stretch read goes back at once, but for the page the next stretch begins on.
    ReleaseFeatures(pages.released, lastFeature);
}

void Dictionary::JoinIndexParts(const std::vector<std::uint64_t>& byFeature,
                                std::vector<IndexPart>& parts) {
    std::size_t letters = 0;
    std::size_t formLetters = 0;
    for (const IndexPart& part : parts) {
        letters += part.pool.size();
        formLetters += part.formLetters.size();
    }
    pool_.reserve(letters);
    formLetters_.reserve(formLetters);
    for (IndexPart& part : parts) {
        for (KeyedEntry& k : part.keyed) {
            k.entry.reading += static_cast<std::uint32_t>(pool_.size());
        }
        for (std::size_t k = part.from; k < part.to; ++k) {
            Forms& forms = forms_[static_cast<std::uint32_t>(byFeature[k])];
            if (forms.at != kNoForms) {
                forms.at += static_cast<std::uint32_t>(formLetters_.size());
            }
        }
        pool_ += part.pool;
        formLetters_ += part.formLetters;
        commonNoun_ = std::min(commonNoun_, part.commonNoun);
        maxReading_ = std::max(maxReading_, part.maxReading);
        // Given back now, not when the parts go: the next part's letters take their place.
        std::u16string().swap(part.pool);
        std::string().swap(part.formLetters);
    }
}

std::vector<std::uint64_t> Dictionary::TokensByFeature() const {
    std::vector<std::uint64_t> byFeature(tokens_.size());
    for (std::uint32_t t = 0; t < tokens_.size(); ++t) {
        byFeature[t] = (std::uint64_t{tokens_[t].feature} << 32) | t;
    }
    SortByHighHalf(byFeature);
    return byFeature;
}

void Dictionary::MoveFeaturePages(FeaturePages& pages, std::size_t feature) {
    if (feature > pages.released + kReleaseBytes) {
        ReleaseFeatures(pages.released, feature - kReleaseBytes / 2);
        pages.released = feature - kReleaseBytes / 2;
    }
    // The next stretch comes in at once, not a page at a time.
    if (feature + kReleaseBytes / 2 > pages.populated) {
        PopulateFeatures(std::max<std::size_t>(pages.populated, feature), kReleaseBytes);
        pages.populated = std::max<std::size_t>(pages.populated, feature) + kReleaseBytes;
    }
}

void Dictionary::KeepForms(std::uint32_t token, std::string_view base, std::string_view reading,
                           std::string& letters) {
    if (base.size() <= std::numeric_limits<std::uint16_t>::max() &&
        reading.size() <= std::numeric_limits<std::uint16_t>::max() &&
        letters.size() + base.size() + reading.size() < kNoForms) {
        forms_[token] = {static_cast<std::uint32_t>(letters.size()),
                         static_cast<std::uint16_t>(base.size()),
                         static_cast<std::uint16_t>(reading.size())};
        letters.append(base).append(reading);
    }
}

void Dictionary::FillBuckets(const std::vector<IndexPart>& parts) {
    // A counting sort into buckets by the hash's top bits, then each bucket (a few
    // entries) in token order.
    std::size_t count = 0;
    for (const IndexPart& part : parts) {
        count += part.keyed.size();
    }
    bucketBits_ = 1;
    while (bucketBits_ < kMostBucketBits && (std::size_t{1} << bucketBits_) < count) {
        ++bucketBits_;
    }
    const std::size_t buckets = std::size_t{1} << bucketBits_;
    bucketStart_.assign(buckets + 1, 0);
    for (const IndexPart& part : parts) {
        for (const KeyedEntry& k : part.keyed) {
            ++bucketStart_[Bucket(k.hash) + 1];
        }
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStart_[b + 1] += bucketStart_[b];
    }
    hashes_.resize(count);
    entries_.resize(count);
    std::vector<std::uint32_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
    for (const IndexPart& part : parts) {
        for (const KeyedEntry& k : part.keyed) {
            const std::uint32_t at = next[Bucket(k.hash)]++;
            hashes_[at] = k.hash;
            entries_[at] = k.entry;
        }
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        for (std::size_t i = bucketStart_[b] + 1; i < bucketStart_[b + 1]; ++i) {
            for (std::size_t j = i;
                 j > bucketStart_[b] && entries_[j].token < entries_[j - 1].token; --j) {
                std::swap(entries_[j], entries_[j - 1]);
                std::swap(hashes_[j], hashes_[j - 1]);
            }
        }
    }
}

void Dictionary::PopulateFeatures(std::size_t from, std::size_t bytes) const {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || from >= features_.size()) {
        return;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(features_.data());
    const std::uintptr_t start = (base + from) / page * page;
    const std::uintptr_t end = base + std::min(from + bytes, features_.size());
    // Where the system cannot do this, the pages come in as they are read.
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
}

void ReleasePages(std::string_view data, std::size_t from, std::size_t to) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto base = reinterpret_cast<std::uintptr_t>(data.data());
    to = std::min(to, data.size());
    const std::uintptr_t start = (base + from + page - 1) / page * page;
    const std::uintptr_t end = (base + to) / page * page;
    if (page > 0 && end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}

void MappedFile::Release(std::size_t from, std::size_t to) const {
    ReleasePages(std::string_view(data_, size_), from, to);
}

void Dictionary::ReleaseFeatures(std::size_t from, std::size_t to) {
    // The feature texts were read once for the index; later only the few words shown
    // are looked at again, so their pages go back to the page cache until then.
    ReleasePages(features_, from, to);
}

std::vector<Entry> Dictionary::Lookup(std::u16string_view key) const {
    std::vector<Entry> found;
    const std::uint64_t hash = KeyHash(key);
    const std::size_t bucket = Bucket(hash);
    for (std::size_t i = bucketStart_[bucket]; i < bucketStart_[bucket + 1]; ++i) {
        if (hashes_[i] != hash) {
            continue;
        }
        const Entry& entry = entries_[i];
        if (entry.length != key.size()) {
            continue;
        }
        const std::u16string_view reading = ReadingOf(entry);
        bool same = true;
        for (std::size_t k = 0; k < key.size() && same; ++k) {
            same = engine::CycleBase(reading[k]) == key[k];
        }
        if (same) {
            found.push_back(entry);
        }
    }
    return found;
}

std::u16string_view Dictionary::ReadingOf(const Entry& entry) const {
    return std::u16string_view(pool_).substr(entry.reading, entry.length);
}

int Dictionary::Connection(std::uint16_t prev, std::uint16_t next) const {
    if (prev >= leftSize_ || next >= rightSize_) {
        return 0;
    }
    return costs_[prev + std::size_t{leftSize_} * next];
}

std::string_view Dictionary::Feature(std::uint32_t token) const {
    const std::size_t from = tokens_[token].feature;
    if (from >= features_.size()) {
        return {};
    }
    const std::size_t end = features_.find('\0', from);
    return features_.substr(from,
                            end == std::string_view::npos ? std::string_view::npos : end - from);
}

std::string_view Dictionary::FeatureField(std::uint32_t token, int k) const {
    if ((k == kBaseField || k == kReadingField) && token < forms_.size() &&
        forms_[token].at != kNoForms) {
        const Forms& forms = forms_[token];
        const std::string_view letters(formLetters_);
        return k == kBaseField ? letters.substr(forms.at, forms.base)
                               : letters.substr(forms.at + forms.base, forms.reading);
    }
    return Field(Feature(token), k);
}

std::int64_t Dictionary::ExactMatch(std::string_view key) const {
    if (units_.empty()) {
        return -1;
    }
    std::int64_t b = units_[0].base;
    for (char c : key) {
        const std::int64_t p = b + static_cast<unsigned char>(c) + 1;
        if (p < 0 || static_cast<std::size_t>(p) >= units_.size() ||
            static_cast<std::int64_t>(units_[p].check) != b) {
            return -1;
        }
        b = units_[p].base;
    }
    if (b < 0 || static_cast<std::size_t>(b) >= units_.size()) {
        return -1;
    }
    const std::int32_t n = units_[b].base;
    if (static_cast<std::int64_t>(units_[b].check) == b && n < 0) {
        return -static_cast<std::int64_t>(n) - 1;
    }
    return -1;
}

std::pair<std::uint32_t, std::uint32_t> Dictionary::TokensWritten(std::string_view surface) const {
    const std::int64_t value = ExactMatch(surface);
    if (value < 0) {
        return {0, 0};
    }
    const std::uint64_t first = static_cast<std::uint64_t>(value) >> 8;
    const std::uint64_t last = first + (static_cast<std::uint64_t>(value) & 0xFF);
    return {static_cast<std::uint32_t>(std::min<std::uint64_t>(first, tokens_.size())),
            static_cast<std::uint32_t>(std::min<std::uint64_t>(last, tokens_.size()))};
}

int Dictionary::SurfaceCost(std::string_view surface) const {
    const auto [first, last] = TokensWritten(surface);
    int cheapest = -1;
    for (std::uint32_t t = first; t < last; ++t) {
        const int cost = tokens_[t].cost;
        cheapest = cheapest < 0 ? cost : std::min(cheapest, cost);
    }
    return cheapest;
}

Text Dictionary::Writing(std::uint32_t token) const {
    // The double array maps written forms to tokens, not back; so try the forms the
    // word may have (its base form, its stem with the inflected ending of its reading,
    // its reading in either script) and keep the one whose tokens include this one.
    const auto holds = [this, token](const std::string& form) {
        const auto [first, last] = TokensWritten(form);
        return token >= first && token < last;
    };
    const std::string base(FeatureField(token, kBaseField));
    if (holds(base)) {
        return engine::DecodeUtf8Lossy(base);
    }
    const Text reading = ToHiragana(engine::DecodeUtf8Lossy(FeatureField(token, kReadingField)));
    Text stem = engine::DecodeUtf8Lossy(base);
    while (!stem.empty() && engine::IsHiragana(stem.back())) {
        stem.pop_back();
    }
    for (std::size_t j = 0; j <= reading.size(); ++j) {
        const std::string form = engine::EncodeUtf8(stem + reading.substr(reading.size() - j));
        if (holds(form)) {
            return engine::DecodeUtf8Lossy(form);
        }
    }
    const Text katakana = engine::ToKatakana(reading);
    if (holds(engine::EncodeUtf8(katakana))) {
        return katakana;
    }
    return base.empty() || base == "*" ? reading : engine::DecodeUtf8Lossy(base);
}

}  // namespace miramo::reading

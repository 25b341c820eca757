// The word list: EDICT lines "writing [reading] /(tags) gloss/.../(P)/", or
// "kana /(tags) gloss/" for a word written in kana, each turned into the hashes of
// its writing alone and of its writing with its reading.

#include "wordlist.h"

#include "dictionary.h"
#include "engine.h"
#include "hash.h"
#include "utf8.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>

namespace miramo::reading {

namespace {

using detail::HashStep;

constexpr std::uint64_t Step(std::uint64_t hash, unsigned char c) {
    return HashStep(hash, c);
}

// Returns the key of a writing with a reading (both EUC-JP), or of the writing alone
// for an empty reading. The reading's katakana count as hiragana: in JIS X 0208 they
// lie in row 5 and their hiragana at the same place in row 4 (ヴ, ヵ and ヶ, which
// have none there, stay as they are).
std::uint64_t Hash(std::string_view writing, std::string_view reading) {
    std::uint64_t hash = detail::kHashStart;
    for (char c : writing) {
        hash = Step(hash, static_cast<unsigned char>(c));
    }
    if (reading.empty()) {
        return hash;
    }
    hash = Step(hash, '\t');
    for (std::size_t i = 0; i < reading.size(); ++i) {
        auto lead = static_cast<unsigned char>(reading[i]);
        if (lead >= 0x80 && i + 1 < reading.size()) {
            const auto trail = static_cast<unsigned char>(reading[i + 1]);
            if (lead == 0xA5 && trail >= 0xA1 && trail <= 0xF3) {
                lead = 0xA4;
            }
            hash = Step(Step(hash, lead), trail);
            ++i;
        } else {
            hash = Step(hash, lead);
        }
    }
    return hash;
}

constexpr char kEucJp[] = "EUC-JP";
constexpr char kUtf8[] = "UTF-8";

// What Convert does with a byte that does not convert: gives nothing at all for the
// text, or passes over the byte (and keeps what fits when the room runs out).
enum class BadByte { Fail, Skip };

// Returns text converted from encoding From to encoding To, with room for size bytes;
// a byte that does not convert is dealt with as bad says. One converter per thread and
// direction, opened once: a lattice asks for thousands of words.
template <const char* To, const char* From>
std::string Convert(std::string_view text, std::size_t size, BadByte bad = BadByte::Fail) {
    struct Converter {
        iconv_t handle = ::iconv_open(To, From);
        ~Converter() {
            if (handle != reinterpret_cast<iconv_t>(-1)) {
                ::iconv_close(handle);
            }
        }
    };
    thread_local const Converter converter;
    const iconv_t convert = converter.handle;
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
    std::string out(size, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    bool ok = true;
    while (inLeft > 0 &&
           ::iconv(convert, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        if (bad == BadByte::Fail || (errno != EILSEQ && errno != EINVAL)) {
            ok = bad == BadByte::Skip;
            break;
        }
        ++in;
        --inLeft;
    }
    out.resize(ok ? static_cast<std::size_t>(to - out.data()) : 0);
    return out;
}

// Returns text (UTF-8) in EUC-JP, the word list's own encoding, or nothing when it has
// a letter that EUC-JP lacks.
std::string ToEucJp(std::string_view text) {
    return Convert<kEucJp, kUtf8>(text, text.size() + 8);
}

// Returns EUC-JP text in UTF-16, or nothing when it is not EUC-JP.
std::u16string FromEucJp(std::string_view text) {
    return engine::DecodeUtf8Lossy(Convert<kUtf8, kEucJp>(text, text.size() * 2 + 8));
}

// In EUC-JP, a hiragana letter is two bytes led by 0xA4, a kanji two bytes led by
// 0xB0 to 0xF4.
bool IsEucHiragana(unsigned char lead) {
    return lead == 0xA4;
}
bool IsEucKanji(unsigned char lead) {
    return lead >= 0xB0 && lead <= 0xF4;
}

// The longest reading and writing of a compound that the list keeps.
constexpr std::size_t kMostCompoundLetters = 32;

// Whether a writing (EUC-JP) is words joined: it begins with a kanji and has a kanji
// after a hiragana letter (柿の木, 田植え歌; not 竹藪, お金 or 焼き).
bool IsJoinedWriting(std::string_view writing) {
    if (writing.size() < 2 || !IsEucKanji(static_cast<unsigned char>(writing[0]))) {
        return false;
    }
    bool kana = false;
    for (std::size_t i = 0; i + 1 < writing.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(writing[i]);
        if (lead < 0xA1) {
            return false;  // not two-byte text all through
        }
        if (IsEucHiragana(lead)) {
            kana = true;
        } else if (kana && IsEucKanji(lead)) {
            return true;
        }
    }
    return false;
}

// Whether a reading (EUC-JP) is at least three hiragana letters and nothing else.
bool IsLongKanaReading(std::string_view reading) {
    if (reading.size() < 6 || reading.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < reading.size(); i += 2) {
        if (!IsEucHiragana(static_cast<unsigned char>(reading[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The shared list once it is read. The list lives as long as the process; this
// pointer, which is never destroyed, keeps it in reach after the future that handed
// it out is gone, so that a leak checker does not take it for lost.
std::atomic<const WordList*> sharedList{nullptr};

std::shared_future<const WordList*> StartLoading() {
    // The list is never destroyed, so a load still running when the program ends
    // writes into nothing freed; nor is the future (see Loading), whose destruction
    // would wait for the load.
    return std::async(std::launch::async,
                      [] {
                          auto* list = new WordList();
                          sharedList.store(list);
                          list->Load(PathFromEnvironment("MIRAMO_WORDLIST", kDefaultWordListPath));
                          return static_cast<const WordList*>(list);
                      })
        .share();
}

// Calls each with every line of text, without its line break.
template <typename Each>
void ForEachLine(std::string_view text, Each&& each) {
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        each(text.substr(from, end - from));
        from = end + 1;
    }
}

// Opens a list's file as DataFile does; a file that is not there is no problem (the
// list is simply missing), any other refusal is kept in problem.
bool OpenListFile(const std::string& path, std::uint64_t mostBytes, DataFile& file,
                  DictionaryError& problem) {
    problem = {};
    DictionaryError error;
    if (file.Open(path, mostBytes, error)) {
        return true;
    }
    if (error.fault != DictionaryFault::Unreadable || error.errnum != ENOENT) {
        problem = error;
    }
    return false;
}

// Never destroyed: the end of the program does not wait for a load still running.
const std::shared_future<const WordList*>& Loading() {
    static const auto* const loading = new std::shared_future<const WordList*>(StartLoading());
    return *loading;
}

}  // namespace

void WordList::Prepare() {
    Loading();
}

const WordList& WordList::Shared() {
    return *Loading().get();
}

bool WordList::Load(const std::string& path) {
    marks_.clear();
    compounds_.clear();
    compoundText_.clear();
    DataFile file;
    if (!OpenListFile(path, kMostWordListBytes, file, problem_)) {
        return false;
    }
    // A block at a time, so that the file is never held whole in memory.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string buffer;
    std::string block(kBlock, '\0');
    for (long got = 0; (got = file.Read(block.data(), block.size())) > 0;) {
        buffer.append(block.data(), static_cast<std::size_t>(got));
        const std::size_t lastLine = buffer.rfind('\n');
        if (lastLine != std::string::npos) {
            AddLines(std::string_view(buffer).substr(0, lastLine + 1));
            buffer.erase(0, lastLine + 1);
        }
    }
    AddLines(buffer);
    Finish();
    return !marks_.empty();
}

void WordList::Parse(std::string_view text) {
    marks_.clear();
    compounds_.clear();
    compoundText_.clear();
    AddLines(text);
    Finish();
}

void WordList::AddLines(std::string_view text) {
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t space = line.find(' ');
        const std::size_t slash = line.find(" /");
        if (space == std::string_view::npos || slash == std::string_view::npos || space == 0) {
            return;
        }
        const std::string_view writing = line.substr(0, space);
        std::string_view reading;
        if (line.size() > space + 1 && line[space + 1] == '[') {
            const std::size_t close = line.find(']', space);
            if (close != std::string_view::npos) {
                reading = line.substr(space + 2, close - space - 2);
            }
        }
        // The marks of the first sense speak for the word; a later sense (an old use,
        // a slang use written in kana) does not. Only (P) stands for the whole entry.
        const std::string_view glosses = line.substr(slash);
        std::uint8_t marks = kListed;
        bool firstSense = true;
        bool noun = false;
        for (std::size_t at = glosses.find('('); at != std::string_view::npos;
             at = glosses.find('(', at + 1)) {
            const std::string_view tag = glosses.substr(at, glosses.find(')', at) - at + 1);
            if (firstSense && tag.size() > 2) {
                // A noun by its first sense's parts of speech: n, n-adv or n-t among them.
                for (std::string_view rest = tag.substr(1, tag.size() - 2); !rest.empty();) {
                    const std::size_t comma = rest.find(',');
                    const std::string_view part = rest.substr(0, comma);
                    noun = noun || part == "n" || part == "n-adv" || part == "n-t";
                    rest = comma == std::string_view::npos ? std::string_view()
                                                           : rest.substr(comma + 1);
                }
            }
            if (tag == "(P)") {
                marks |= kCommon;
            } else if (tag == "(2)") {
                firstSense = false;
            } else if (firstSense && tag == "(uk)") {
                marks |= kUsuallyKana;
            } else if (firstSense &&
                       (tag == "(arch)" || tag == "(obs)" || tag == "(oK)" || tag == "(iK)" ||
                        tag == "(ok)" || tag == "(ik)" || tag == "(rare)")) {
                marks |= kOldOrRare;
            } else if (firstSense && (tag == "(X)" || tag == "(vulg)")) {
                marks |= kVulgar;
            }
        }
        Add(writing, reading, marks);
        if (noun && (marks & (kOldOrRare | kUsuallyKana)) == 0 && IsJoinedWriting(writing) &&
            IsLongKanaReading(reading)) {
            const std::u16string kana = FromEucJp(reading);
            const std::u16string written = FromEucJp(writing);
            if (!kana.empty() && !written.empty() && kana.size() <= kMostCompoundLetters &&
                written.size() <= kMostCompoundLetters) {
                compounds_.push_back({static_cast<std::uint32_t>(compoundText_.size()),
                                      static_cast<std::uint8_t>(kana.size()),
                                      static_cast<std::uint8_t>(written.size()), marks});
                compoundText_ += engine::NormalizeVoicing(kana);
                compoundText_ += kana;
                compoundText_ += written;
            }
        }
    });
}

void WordList::Finish() {
    std::sort(marks_.begin(), marks_.end());
    // One entry per key: listed, common or usually in kana when one of its lines says
    // so, old or rare, and vulgar, only when all of them do.
    constexpr std::uint64_t kAllMustSay = kOldOrRare | kVulgar;
    std::size_t out = 0;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        if (out > 0 && (marks_[out - 1] & ~kMarkBits) == (marks_[i] & ~kMarkBits)) {
            const std::uint64_t both = marks_[out - 1] & marks_[i];
            marks_[out - 1] = ((marks_[out - 1] | marks_[i]) & ~kAllMustSay) | (both & kAllMustSay);
        } else {
            marks_[out++] = marks_[i];
        }
    }
    marks_.resize(out);
    marks_.shrink_to_fit();

    std::stable_sort(compounds_.begin(), compounds_.end(),
                     [this](const StoredCompound& a, const StoredCompound& b) {
                         const std::u16string_view text(compoundText_);
                         return std::pair(KeyOf(a), text.substr(a.at + a.length, a.length)) <
                                std::pair(KeyOf(b), text.substr(b.at + b.length, b.length));
                     });
    compounds_.shrink_to_fit();
    compoundText_.shrink_to_fit();
}

void WordList::Add(std::string_view writing, std::string_view reading, std::uint8_t marks) {
    // Readings are compared in hiragana; a word written in kana is its own reading.
    marks_.push_back((Hash(writing, {}) & ~kMarkBits) | marks);
    marks_.push_back((Hash(writing, reading.empty() ? writing : reading) & ~kMarkBits) | marks);
    // A word usually written in kana is listed in kana too (為る read する: する); an
    // old or irregular kanji (oK, iK) says nothing of the kana.
    if ((marks & kUsuallyKana) != 0 && !reading.empty() && reading != writing) {
        Add(reading, {}, static_cast<std::uint8_t>(marks & ~kOldOrRare));
    }
}

std::pair<std::size_t, std::size_t> WordList::CompoundsOf(std::u16string_view key) const {
    const auto first =
        std::partition_point(compounds_.begin(), compounds_.end(),
                             [&](const StoredCompound& compound) { return KeyOf(compound) < key; });
    const auto last = std::partition_point(
        first, compounds_.end(),
        [&](const StoredCompound& compound) { return KeyOf(compound) == key; });
    return {static_cast<std::size_t>(first - compounds_.begin()),
            static_cast<std::size_t>(last - compounds_.begin())};
}

Compound WordList::CompoundAt(std::size_t i) const {
    const StoredCompound& compound = compounds_[i];
    const std::u16string_view text(compoundText_);
    return {text.substr(compound.at + compound.length, compound.length),
            text.substr(compound.at + 2 * compound.length, compound.writingLength), compound.marks};
}

std::uint8_t WordList::Marks(std::string_view writing, std::string_view reading) const {
    if (marks_.empty()) {
        return 0;
    }
    const std::string euc = ToEucJp(writing);
    if (euc.empty()) {
        return 0;
    }
    const std::string eucReading = reading.empty() ? std::string() : ToEucJp(reading);
    if (!reading.empty() && eucReading.empty()) {
        return 0;
    }
    const std::uint64_t key = Hash(euc, eucReading);
    const auto at = std::lower_bound(marks_.begin(), marks_.end(), key & ~kMarkBits);
    return at != marks_.end() && (*at & ~kMarkBits) == (key & ~kMarkBits)
               ? static_cast<std::uint8_t>(*at & kMarkBits)
               : 0;
}

std::uint8_t WordMarks(const Dictionary& dictionary, const WordList& list, std::uint32_t token,
                       std::u16string_view letters) {
    if (list.empty()) {
        return 0;
    }
    const std::string_view base = dictionary.FeatureField(token, 6);
    if ((dictionary.ClassOf(token) & kClassInflects) == 0) {
        return list.Marks(base, engine::EncodeUtf8(letters));
    }
    // An inflected form: the base form read as the form's reading with the base's
    // ending (悪かっ read わるかっ: 悪い read わるい, not 悪い read にくい).
    const Text form = dictionary.Writing(token);
    const Text baseText = engine::DecodeUtf8Lossy(base);
    const auto split = std::mismatch(form.begin(), form.end(), baseText.begin(), baseText.end());
    const std::u16string_view formEnd =
        std::u16string_view(form).substr(static_cast<std::size_t>(split.first - form.begin()));
    const std::u16string_view baseEnd = std::u16string_view(baseText).substr(
        static_cast<std::size_t>(split.second - baseText.begin()));
    const auto kana = [](std::u16string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char16_t letter) { return letter >= 0x3041 && letter <= 0x309F; });
    };
    if (!kana(formEnd) || !kana(baseEnd) || !letters.ends_with(formEnd)) {
        return list.Marks(base);
    }
    Text reading(letters.substr(0, letters.size() - formEnd.size()));
    reading += baseEnd;
    const std::string readingUtf8 = engine::EncodeUtf8(reading);
    const std::uint8_t marks = list.Marks(base, readingUtf8);
    if ((marks & kListed) != 0) {
        return marks;
    }
    // The stem of 来る changes its sound (来 read き, 来 read こ): the form is 来る as
    // the list reads it.
    if ((dictionary.ClassOf(token) & kClassKuruForm) != 0) {
        return list.Marks(base);
    }
    // A word the list gives only in kana under this reading (良い read いい: いい) is
    // judged by that kana headword; its kanji writing still stands.
    return static_cast<std::uint8_t>(list.Marks(readingUtf8) & ~kUsuallyKana);
}

const KanjiList& KanjiList::Shared() {
    static const KanjiList* const list = [] {
        auto* loaded = new KanjiList();
        loaded->Load(PathFromEnvironment("MIRAMO_KANJILIST", kDefaultKanjiListPath));
        return loaded;
    }();
    return *list;
}

bool KanjiList::Load(const std::string& path) {
    readings_.clear();
    DataFile file;
    if (!OpenListFile(path, kMostKanjiListBytes, file, problem_)) {
        return false;
    }
    std::string bytes;
    std::string block(std::size_t{1} << 16, '\0');
    for (long got = 0; (got = file.Read(block.data(), block.size())) > 0;) {
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
    // A byte that is not EUC-JP is passed over.
    Parse(Convert<kUtf8, kEucJp>(bytes, bytes.size() * 2, BadByte::Skip));
    return !readings_.empty();
}

namespace {

// Returns the number that digits spell (the 4088 of N4088), or -1 when they are none,
// hold anything but digits, or go on after reaching 100000.
int FieldNumber(std::u16string_view digits) {
    int value = 0;
    for (char16_t digit : digits) {
        if (digit < u'0' || digit > u'9' || value >= 100000) {
            return -1;
        }
        value = value * 10 + (digit - u'0');
    }
    return digits.empty() ? -1 : value;
}

// Returns the rank that a frequency field's digits give: any other letter among them
// is passed over, and so is any digit after the number has reached 100000.
int FrequencyDigits(std::u16string_view digits) {
    int rank = 0;
    for (char16_t digit : digits) {
        rank = digit >= u'0' && digit <= u'9' && rank < 100000 ? rank * 10 + (digit - u'0') : rank;
    }
    return rank;
}

// What one line of the kanji list says of its kanji.
struct KanjiFields {
    Text kun;            // its first Japanese reading, without the kana ending and the dashes
    Text on;             // its first Sino-Japanese reading in hiragana, without the dashes
    int grade = 0;       // G: the list gives one to the 常用漢字 and the 人名用漢字 alone
    int variantOf = -1;  // XN: the number in Nelson's dictionary of the kanji it is a variant of
    std::vector<int> numbers;  // N: its own numbers there
    std::vector<int> ranks;    // F: its place among the kanji that newspapers use most
};

// Reads the fields of a line after its kanji, each followed by a space, up to "T1" or
// "T2" (readings in names) or the first "{" (meanings).
KanjiFields ReadKanjiFields(std::u16string_view fields) {
    KanjiFields kanji;
    std::size_t at = 0;
    while (at < fields.size() && fields[at] != u'{') {
        std::size_t stop = fields.find(u' ', at);
        if (stop == std::u16string_view::npos) {
            stop = fields.size();
        }
        const std::u16string_view field = fields.substr(at, stop - at);
        at = stop + 1;
        if (field == u"T1" || field == u"T2") {
            break;
        }
        const char16_t first = field.empty() ? u' ' : field.front();
        if (first == u'N' && FieldNumber(field.substr(1)) >= 0) {
            kanji.numbers.push_back(FieldNumber(field.substr(1)));
        } else if (field.starts_with(u"XN") && kanji.variantOf < 0) {
            kanji.variantOf = FieldNumber(field.substr(2));
        } else if (first == u'G' && FieldNumber(field.substr(1)) >= 0) {
            kanji.grade = FieldNumber(field.substr(1));
        } else if (first == u'F' && field.size() > 1 && field[1] >= u'0' && field[1] <= u'9') {
            kanji.ranks.push_back(FrequencyDigits(field.substr(1)));
        } else if (kanji.kun.empty() && engine::IsHiragana(first)) {
            // "た.える": the letters after the dot are the kana ending.
            for (char16_t letter : field.substr(0, field.find(u'.'))) {
                if (letter != u'-') {
                    kanji.kun += letter;
                }
            }
        } else if (kanji.on.empty() && engine::IsKatakana(first)) {
            for (char16_t letter : field) {
                if (letter != u'-') {
                    kanji.on += engine::ToHiragana(letter);
                }
            }
        }
    }
    return kanji;
}

// A kanji with no number of its own in Nelson's dictionary that points to another
// kanji's entry there (薮 to 藪's), with its grade.
struct KanjiVariant {
    char32_t kanji;
    int number;
    int grade;
};

// Returns each variant with the kanji that owns its number (byNumber: each kanji by
// its own numbers), sorted by variant. A kanji of the 常用漢字 or the 人名用漢字 (the
// list gives them a grade) is standard whatever it points to.
std::vector<std::pair<char32_t, char32_t>> StandardsOf(
    const std::vector<KanjiVariant>& variants, std::vector<std::pair<int, char32_t>> byNumber) {
    std::sort(byNumber.begin(), byNumber.end());
    std::vector<std::pair<char32_t, char32_t>> standards;
    for (const KanjiVariant& variant : variants) {
        const auto standard = std::lower_bound(byNumber.begin(), byNumber.end(),
                                               std::pair<int, char32_t>(variant.number, 0));
        if (variant.grade == 0 && standard != byNumber.end() && standard->first == variant.number &&
            standard->second != variant.kanji) {
            standards.emplace_back(variant.kanji, standard->second);
        }
    }
    std::sort(standards.begin(), standards.end());
    return standards;
}

}  // namespace

void KanjiList::Parse(std::string_view text) {
    // A line: the kanji, codes and indexes, then its readings in katakana (Sino-
    // Japanese) and hiragana (Japanese; "-" marks a prefix or suffix).
    readings_.clear();
    sinoJapaneseOnly_.clear();
    ranks_.clear();
    std::vector<std::pair<int, char32_t>> byNumber;
    std::vector<KanjiVariant> variants;
    ForEachLine(text, [&](std::string_view line) {
        const Text letters = engine::DecodeUtf8Lossy(line);
        if (letters.size() < 2 || letters[1] != u' ' || letters[0] < 0x3400) {
            return;
        }
        const char32_t kanji = letters[0];
        const KanjiFields fields = ReadKanjiFields(std::u16string_view(letters).substr(2));
        for (const int number : fields.numbers) {
            byNumber.emplace_back(number, kanji);
        }
        for (const int rank : fields.ranks) {
            ranks_.emplace_back(kanji, rank);
        }
        const Text& reading = fields.kun.empty() ? fields.on : fields.kun;
        if (!reading.empty()) {
            readings_.emplace_back(kanji, reading);
            if (fields.kun.empty()) {
                sinoJapaneseOnly_.push_back(kanji);
            }
        }
        if (fields.variantOf >= 0 && fields.numbers.empty()) {
            variants.push_back({kanji, fields.variantOf, fields.grade});
        }
    });
    std::sort(readings_.begin(), readings_.end());
    std::sort(sinoJapaneseOnly_.begin(), sinoJapaneseOnly_.end());
    std::sort(ranks_.begin(), ranks_.end());
    standards_ = StandardsOf(variants, std::move(byNumber));
}

namespace {

// Returns what entries (sorted by kanji) give kanji, or null when they give it nothing.
template <typename Value>
const Value* ValueOf(const std::vector<std::pair<char32_t, Value>>& entries, char32_t kanji) {
    const auto at = std::lower_bound(
        entries.begin(), entries.end(), kanji,
        [](const std::pair<char32_t, Value>& entry, char32_t k) { return entry.first < k; });
    return at != entries.end() && at->first == kanji ? &at->second : nullptr;
}

}  // namespace

char32_t KanjiList::StandardOf(char32_t kanji) const {
    const char32_t* standard = ValueOf(standards_, kanji);
    return standard != nullptr ? *standard : 0;
}

int KanjiList::FrequencyRank(char32_t kanji) const {
    const int* rank = ValueOf(ranks_, kanji);
    return rank != nullptr ? *rank : 0;
}

std::u16string_view KanjiList::ReadingOf(char32_t kanji) const {
    const std::u16string* reading = ValueOf(readings_, kanji);
    return reading != nullptr ? std::u16string_view(*reading) : std::u16string_view();
}

std::u16string_view KanjiList::JapaneseReadingOf(char32_t kanji) const {
    return std::binary_search(sinoJapaneseOnly_.begin(), sinoJapaneseOnly_.end(), kanji)
               ? std::u16string_view()
               : ReadingOf(kanji);
}

}  // namespace miramo::reading

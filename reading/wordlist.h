#pragma once

// What a Japanese word list (EDICT, Debian package edict) says about how words are
// written: whether a writing is listed at all, whether it is marked as a common
// word, and whether the word is usually written in kana alone. Read once, on first
// use; without the file every answer is "nothing known" and reading goes on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary_error.h"

namespace miramo::reading {

inline constexpr const char* kDefaultWordListPath = "/usr/share/edict/edict";
// The Debian package that brings the word list.
inline constexpr const char* kWordListPackage = "edict";

// The marks of a writing in the word list.
inline constexpr std::uint8_t kListed = 1;       // the writing is a headword
inline constexpr std::uint8_t kCommon = 2;       // marked as a common word
inline constexpr std::uint8_t kUsuallyKana = 4;  // usually written in kana alone
inline constexpr std::uint8_t kOldOrRare = 8;    // an archaic, obsolete or rare form
// A rude or vulgar word by its first sense (tagged X or vulg): kept out of what the
// palindrome search offers unless asked for.
inline constexpr std::uint8_t kVulgar = 16;

// A noun of the word list written as words joined, kana between its kanji (柿の木,
// 田植え歌): the dictionary reads it as several words, if at all.
struct Compound {
    std::u16string_view reading;  // hiragana
    std::u16string_view writing;
    std::uint8_t marks;
};

class WordList {
public:
    // Starts reading the shared word list in the background, once.
    static void Prepare();
    // Returns the word list of $MIRAMO_WORDLIST, else of the default path, waiting
    // until it is read (read on the first call when Prepare was not called).
    static const WordList& Shared();

    // Reads the EDICT file at path (EUC-JP); false, and an empty list, when it cannot.
    // A file that is there but may not be read (not a regular file, larger than
    // kMostWordListBytes) leaves its reason in problem().
    bool Load(const std::string& path);
    // Returns why the file that Load was given was refused (fault None when it was read
    // or is not there at all).
    const DictionaryError& problem() const { return problem_; }
    // Returns the marks of writing (UTF-8) read as reading (hiragana, UTF-8); with an
    // empty reading, the marks of the writing under any reading.
    std::uint8_t Marks(std::string_view writing, std::string_view reading = {}) const;
    bool empty() const { return marks_.empty(); }
    // Returns the numbers, from first to before last, of the compounds whose reading,
    // voicing marks taken off, is key; those of one reading lie together.
    std::pair<std::size_t, std::size_t> CompoundsOf(std::u16string_view key) const;
    Compound CompoundAt(std::size_t i) const;

    // Reads EDICT lines in EUC-JP (the loader and the tests use it).
    void Parse(std::string_view text);

private:
    void AddLines(std::string_view text);
    void Add(std::string_view writing, std::string_view reading, std::uint8_t marks);
    // Sorts the keys and joins the marks of equal ones.
    void Finish();

    // The marks of each key in the low bits of its hash; sorted.
    static constexpr std::uint64_t kMarkBits = 0x1F;
    std::vector<std::uint64_t> marks_;
    // The compounds by key and reading: each one's key, reading and writing lie one
    // after another in compoundText_, from at on.
    struct StoredCompound {
        std::uint32_t at;
        std::uint8_t length;  // of the key, and of the reading
        std::uint8_t writingLength;
        std::uint8_t marks;
    };
    std::u16string_view KeyOf(const StoredCompound& compound) const {
        return std::u16string_view(compoundText_).substr(compound.at, compound.length);
    }
    std::vector<StoredCompound> compounds_;
    std::u16string compoundText_;
    DictionaryError problem_;
};

// What a kanji list (KANJIDIC, Debian package kanjidic) gives as the reading of a
// kanji read alone: its first Japanese reading (仔: こ), else its first Sino-Japanese
// one, in hiragana.
inline constexpr const char* kDefaultKanjiListPath = "/usr/share/edict/kanjidic";
inline constexpr const char* kKanjiListPackage = "kanjidic";

class KanjiList {
public:
    // Returns the kanji list of $MIRAMO_KANJILIST, else of the default path, read on
    // the first call; empty when there is none.
    static const KanjiList& Shared();
    // Reads a KANJIDIC file (EUC-JP); false, and an empty list, when it cannot. A file
    // refused as WordList::Load refuses one leaves its reason in problem().
    bool Load(const std::string& path);
    const DictionaryError& problem() const { return problem_; }
    // Reads KANJIDIC lines in UTF-8.
    void Parse(std::string_view text);
    // Returns the reading of kanji, or nothing when the list does not have it.
    std::u16string_view ReadingOf(char32_t kanji) const;
    // Returns the first Japanese reading of kanji, or nothing when the list gives it
    // none (only Sino-Japanese ones, or none at all).
    std::u16string_view JapaneseReadingOf(char32_t kanji) const;
    // Returns the place of kanji among the 2500 that newspapers use most (1 for the
    // commonest), or 0 when the list gives it no such rank.
    int FrequencyRank(char32_t kanji) const;
    // Returns the standard form of a kanji that is a variant of another (薮 of 藪, 龜 of
    // 亀: it has no entry of its own in Nelson's dictionary, and the list sends it to
    // the other's), or 0 when kanji is no such variant; a kanji of the 常用漢字 or the
    // 人名用漢字 is never one.
    char32_t StandardOf(char32_t kanji) const;

private:
    std::vector<std::pair<char32_t, std::u16string>> readings_;  // sorted by kanji
    std::vector<char32_t> sinoJapaneseOnly_;                // sorted: those read so in readings_
    std::vector<std::pair<char32_t, int>> ranks_;           // sorted by kanji
    std::vector<std::pair<char32_t, char32_t>> standards_;  // sorted by variant
    DictionaryError problem_;
};

class Dictionary;

// Returns the word list's marks of a word of the dictionary read as letters (hiragana):
// of its base form with that reading when the word does not inflect, else of its base
// form under any reading.
std::uint8_t WordMarks(const Dictionary& dictionary, const WordList& list, std::uint32_t token,
                       std::u16string_view letters);

}  // namespace miramo::reading

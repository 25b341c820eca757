#pragma once

// Lookups by code unit, computed at compile time from the kana tables, so that
// the hot loops need not scan a table for every letter. Each lookup answers
// exactly as the first-occurrence search over the tables would. Every letter of
// the tables lies in U+3000..U+30FF; letters outside that block occur in no
// table and map to themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kana_tables.h"

namespace miramo::engine::detail {

inline constexpr char16_t kIndexFirst = 0x3000;
inline constexpr std::size_t kIndexSize = 0x100;

// Returns the slot of letter in an index, or kIndexSize when it lies outside the block.
constexpr std::size_t Slot(char16_t letter) {
    const std::size_t offset = static_cast<std::uint16_t>(letter - kIndexFirst);
    return offset < kIndexSize ? offset : kIndexSize;
}

// Returns whether every letter of table lies inside the indexed block.
constexpr bool InsideIndex(std::u16string_view table) {
    for (char16_t letter : table) {
        if (Slot(letter) == kIndexSize) {
            return false;
        }
    }
    return true;
}

static_assert(InsideIndex(tables::RandomAlphabet) && InsideIndex(tables::VoicedLetters) &&
                  InsideIndex(tables::VoicedBases) && InsideIndex(tables::CycleFrom) &&
                  InsideIndex(tables::CycleTo) && InsideIndex(tables::SmallKana) &&
                  InsideIndex(tables::LargeKana) && InsideIndex(tables::KatakanaLetters) &&
                  InsideIndex(tables::HiraganaLetters) && InsideIndex(tables::BadInitials) &&
                  InsideIndex(tables::SmallYaYuYo) && InsideIndex(tables::IRowLetters),
              "the letter indexes cover U+3000..U+30FF only");

// A letter-to-letter map over the indexed block.
class LetterMap {
public:
    // Returns the identity map.
    constexpr LetterMap() {
        for (std::size_t i = 0; i < kIndexSize; ++i) {
            to_[i] = static_cast<char16_t>(kIndexFirst + i);
        }
    }

    // Returns the map of source to target by first occurrence, as MapLetter does.
    static constexpr LetterMap FromTables(std::u16string_view source, std::u16string_view target) {
        LetterMap map;
        for (std::size_t k = source.size(); k-- > 0;) {  // backwards: the first occurrence wins
            map.to_[Slot(source[k])] = target[k];
        }
        return map;
    }

    // Returns the map that applies this one, then next.
    constexpr LetterMap Then(const LetterMap& next) const {
        LetterMap map;
        for (std::size_t i = 0; i < kIndexSize; ++i) {
            map.to_[i] = next(to_[i]);
        }
        return map;
    }

    // Returns the image of letter.
    constexpr char16_t operator()(char16_t letter) const {
        const std::size_t slot = Slot(letter);
        return slot < kIndexSize ? to_[slot] : letter;
    }

private:
    std::array<char16_t, kIndexSize> to_{};
};

// Small kana to large kana, then katakana to hiragana: the mirrored half's letters.
inline constexpr LetterMap kLargeHiragana =
    LetterMap::FromTables(tables::SmallKana, tables::LargeKana)
        .Then(LetterMap::FromTables(tables::KatakanaLetters, tables::HiraganaLetters));

// Every letter to the base of its voicing cycle.
inline constexpr LetterMap kCycleBase =
    kLargeHiragana.Then(LetterMap::FromTables(tables::VoicedLetters, tables::VoicedBases));

// Every letter to its successor in its voicing cycle (itself when it has none).
inline constexpr LetterMap kSuccessor = LetterMap::FromTables(tables::CycleFrom, tables::CycleTo);

// The two-letter texts that may stand nowhere in a phrase.
inline constexpr std::array<std::u16string_view, 5> kForbiddenPairs = {u"をを", u"をん", u"んん",
                                                                       u"っっ", u"ーー"};

// The phrase rules as a classification of letters and a table of forbidden neighbours:
// a phrase is valid when its first letter is no bad initial and no two neighbouring
// letters form a forbidden pair (a forbidden text, or a small ya/yu/yo after a letter
// outside the i row).
class PhraseRules {
public:
    static constexpr std::size_t kMaxClasses = 8;

    constexpr PhraseRules() {
        std::uint8_t next = 1;  // class 0: every letter that no rule names
        for (std::u16string_view pair : kForbiddenPairs) {
            for (char16_t letter : pair) {
                if (class_[Slot(letter)] == 0) {
                    class_[Slot(letter)] = next++;
                }
            }
        }
        const std::uint8_t smallYaYuYo = next++;
        const std::uint8_t iRow = next++;
        AssignClass(tables::SmallYaYuYo, smallYaYuYo);
        AssignClass(tables::IRowLetters, iRow);
        for (std::u16string_view pair : kForbiddenPairs) {
            forbidden_[class_[Slot(pair[0])]][class_[Slot(pair[1])]] = true;
        }
        for (std::uint8_t before = 0; before < next; ++before) {
            if (before != iRow) {
                forbidden_[before][smallYaYuYo] = true;
            }
        }
        for (char16_t letter : tables::BadInitials) {
            badInitial_[Slot(letter)] = true;
        }
    }

    // Returns the rule class of letter (0 when no rule names it).
    constexpr std::uint8_t ClassOf(char16_t letter) const {
        const std::size_t slot = Slot(letter);
        return slot < kIndexSize ? class_[slot] : 0;
    }

    // Returns whether letter may not begin a phrase.
    constexpr bool IsBadInitial(char16_t letter) const {
        const std::size_t slot = Slot(letter);
        return slot < kIndexSize && badInitial_[slot];
    }

    // Returns whether a letter of class after may not follow one of class before.
    constexpr bool Forbidden(std::uint8_t before, std::uint8_t after) const {
        return forbidden_[before][after];
    }

    // Returns whether the letters of text obey the rules.
    template <class Letters>
    constexpr bool Accepts(const Letters& text) const {
        if (text.empty()) {
            return false;
        }
        if (IsBadInitial(text[0])) {
            return false;
        }
        std::uint8_t before = ClassOf(text[0]);
        for (std::size_t i = 1; i < text.size(); ++i) {
            const std::uint8_t after = ClassOf(text[i]);
            if (forbidden_[before][after]) {
                return false;
            }
            before = after;
        }
        return true;
    }

private:
    constexpr void AssignClass(std::u16string_view letters, std::uint8_t cls) {
        for (char16_t letter : letters) {
            if (class_[Slot(letter)] != 0) {
                throw "a letter may belong to one rule class only";
            }
            class_[Slot(letter)] = cls;
        }
    }

    std::array<std::uint8_t, kIndexSize> class_{};
    std::array<bool, kIndexSize> badInitial_{};
    std::array<std::array<bool, kMaxClasses>, kMaxClasses> forbidden_{};
};

inline constexpr PhraseRules kPhraseRules{};

}  // namespace miramo::engine::detail

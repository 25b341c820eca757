#pragma once

// Two stores of letters the palindrome search keeps: where the keys of a sorted order
// begin by their first two letters, and short runs of letters in blocks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace miramo::reading::detail {

// Where the keys of an order begin by their first two letters, so that a lookup
// searches only the stretch of its prefix's first two letters.
class LetterStarts {
public:
    // Notes where each pair of first letters begins in the keys, given in their order
    // (sorted letter by letter, a key before the longer keys it begins).
    template <class Keys>
    void Build(std::size_t count, const Keys& keyAt) {
        starts_.assign(kPairs + 1, 0);
        std::size_t at = 0;
        for (std::size_t pair = 0; pair < kPairs; ++pair) {
            while (at < count && Pair(keyAt(at)) < pair) {
                ++at;
            }
            starts_[pair] = static_cast<std::uint32_t>(at);
        }
        starts_[kPairs] = static_cast<std::uint32_t>(count);
        // A key outside the kana (none in a sane dictionary) would break the stretches:
        // then every lookup searches all of them.
        for (std::size_t i = 0; i < count; ++i) {
            if (Pair(keyAt(i)) >= kPairs || (i > 0 && Pair(keyAt(i)) < Pair(keyAt(i - 1)))) {
                starts_.clear();
                return;
            }
        }
    }
    // Returns the stretch of positions whose keys begin as prefix begins (its first
    // letter alone when it has one); from 0 to count when it cannot tell.
    std::pair<std::size_t, std::size_t> Stretch(std::u16string_view prefix,
                                                std::size_t count) const {
        if (starts_.empty() || prefix.empty() || Pair(prefix) >= kPairs) {
            return {0, count};
        }
        const std::size_t first = Pair(prefix.substr(0, 1));
        if (prefix.size() == 1) {
            return {starts_[first], starts_[first + kLetters]};
        }
        const std::size_t pair = Pair(prefix);
        return {starts_[pair], starts_[pair + 1]};
    }

private:
    // The letters a key holds: U+3040 (standing for no letter) to U+309F.
    static constexpr std::size_t kLetters = 0x60;
    static constexpr std::size_t kPairs = kLetters * kLetters;
    // Returns the number of the first two letters of key (no letter after a single one).
    static std::size_t Pair(std::u16string_view key) {
        const auto letter = [&key](std::size_t i) -> std::size_t {
            if (i >= key.size()) {
                return 0;
            }
            return key[i] > 0x3040 && key[i] < 0x3040 + kLetters ? key[i] - 0x3040 : kLetters;
        };
        const std::size_t first = letter(0);
        const std::size_t second = letter(1);
        return first >= kLetters || second >= kLetters ? kPairs : first * kLetters + second;
    }

    std::vector<std::uint32_t> starts_;
};

// Short runs of letters kept one after another in blocks that never move, each run
// found again by where it lies: what the partial palindromes of a search lack, so that
// a state is a few bytes (most lack a few letters). A block is a megabyte, which the
// allocator maps apart and gives back when the search ends.
class LetterBlocks {
public:
    // Keeps letters (far fewer than a block holds: a state's lack is at most 255);
    // returns where they lie.
    std::uint32_t Keep(std::u16string_view letters) {
        if (blocks_.empty() || used_ + letters.size() > kBlock) {
            // Not filled first: its pages are taken as the letters come.
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlock));
            used_ = 0;
        }
        std::copy(letters.begin(), letters.end(), blocks_.back().get() + used_);
        const auto at = static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + used_);
        used_ += letters.size();
        return at;
    }
    // Returns the length letters kept at at.
    std::u16string_view Letters(std::uint32_t at, std::size_t length) const {
        if (length == 0) {
            return {};
        }
        return {blocks_[at / kBlock].get() + at % kBlock, length};
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 19;
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t used_ = 0;
};

}  // namespace miramo::reading::detail

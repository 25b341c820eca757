#pragma once

// The one hash of texts in the reading layer: 64-bit FNV-1a over the text's units
// (bytes or UTF-16 letters), the key of the word tables and of the searches' sets.

#include <cstdint>
#include <string_view>

namespace miramo::reading::detail {

inline constexpr std::uint64_t kHashStart = 1469598103934665603ull;

constexpr std::uint64_t HashStep(std::uint64_t hash, std::uint32_t unit) {
    return (hash ^ unit) * 1099511628211ull;
}

constexpr std::uint64_t HashOf(std::u16string_view letters, std::uint64_t hash = kHashStart) {
    for (const char16_t letter : letters) {
        hash = HashStep(hash, letter);
    }
    return hash;
}

}  // namespace miramo::reading::detail

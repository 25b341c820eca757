/*
 * Encodes UTF-16 text by a binary search of the sorted table for each code unit, and drops the
 * whole result at the first one that has no row.
 */
#include "cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace miramo::cli {

namespace {

// One encodable letter: its bytes are one byte, or two as (lead << 8) | trail.
struct Row {
    char16_t code;
    std::uint16_t bytes;
};

// Sorted by code.
constexpr Row kRows[] = {
#include "cp932_table.inc"
};

}  // namespace

std::optional<std::string> EncodeCp932(std::u16string_view text, std::size_t* failedAt) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t letter = text[i];
        const Row* row = std::lower_bound(std::begin(kRows), std::end(kRows), letter,
                                          [](const Row& r, char16_t c) { return r.code < c; });
        // lower_bound gives the first row not below letter, so a larger code there means absent
        // just as the end does.
        if (row == std::end(kRows) || row->code != letter) {
            if (failedAt != nullptr) {
                *failedAt = i;
            }
            return std::nullopt;
        }
        // 0x82A0 goes out as 0x82, then 0xA0; 0x41 goes out as one byte.
        if (row->bytes > 0xFF) {
            out += static_cast<char>(row->bytes >> 8);
        }
        out += static_cast<char>(row->bytes & 0xFF);
    }
    return out;
}

}  // namespace miramo::cli

#pragma once

// Code page 932 output, with the encoding that the program's windows use when they
// save a parts list (Qt's "windows-31j"), taken from a table made at build time.

#include <optional>
#include <string>
#include <string_view>

namespace miramo::cli {

// Returns text encoded in code page 932, or nothing when a letter has no encoding
// (then *failedAt, when given, is set to that letter's index).
std::optional<std::string> EncodeCp932(std::u16string_view text, std::size_t* failedAt = nullptr);

}  // namespace miramo::cli

#pragma once

// UTF-8 to and from UTF-16 for the dictionary's texts, which are valid UTF-8 and
// hold letters of the Basic Multilingual Plane (anything else becomes U+FFFD).

#include <string>
#include <string_view>

namespace miramo::reading {

// Returns bytes decoded from UTF-8, every bad or astral sequence as U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

// Returns text encoded as UTF-8.
std::string ToUtf8(std::u16string_view text);

}  // namespace miramo::reading

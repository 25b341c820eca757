#pragma once

// UTF-8 to and from the engine's wide text, which holds one letter per UTF-16
// code unit and so only letters of the Basic Multilingual Plane.

#include <string>
#include <string_view>

#include "engine.h"

namespace miramo::cli {

// The outcome of decoding: the text, or why the bytes cannot become one.
struct Decoded {
    engine::Text text;
    // Empty on success; otherwise one sentence that says what is wrong and where.
    std::string error;
};

// Returns bytes decoded from strict UTF-8, refusing invalid sequences and letters
// outside the Basic Multilingual Plane.
Decoded DecodeUtf8(std::string_view bytes);

// Returns text encoded as UTF-8.
std::string EncodeUtf8(std::u16string_view text);

// Appends text encoded as UTF-8 to out.
void AppendUtf8(std::u16string_view text, std::string& out);

}  // namespace miramo::cli

#pragma once

// UTF-8 to and from the engine's text, which holds one letter per UTF-16 code unit
// and so only letters of the Basic Multilingual Plane.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine.h"

namespace miramo::engine {

// Why bytes are not UTF-8 that a text can hold, and where.
struct Utf8Fault {
    enum class Kind {
        None,     // the bytes decoded
        BadByte,  // a byte that starts no sequence, breaks one, or makes an overlong
                  // form, a surrogate or a value above U+10FFFF
        CutOff,   // the bytes end inside the sequence at offset
        Astral,   // the letter at offset lies beyond the Basic Multilingual Plane
    };
    Kind kind = Kind::None;
    std::size_t offset = 0;  // of the bad byte, the cut sequence or the astral letter
    char32_t value = 0;      // the bad byte or the astral letter
};

struct Utf8Decoded {
    Text text;        // whole when fault.kind is None
    Utf8Fault fault;  // the first fault
};

// Returns bytes decoded from strict UTF-8, stopping at the first fault.
Utf8Decoded DecodeUtf8(std::string_view bytes);

// Returns bytes decoded from UTF-8 with every bad sequence and every letter beyond
// the Basic Multilingual Plane as U+FFFD.
Text DecodeUtf8Lossy(std::string_view bytes);

// Returns the offset where the first sequence that breaks UTF-8 starts (letters
// beyond the Basic Multilingual Plane are fine), or std::string_view::npos.
std::size_t FirstBadUtf8(std::string_view bytes);

// Reads the letter whose sequence starts at bytes[at] into letter and moves at past
// it; returns false, with at unchanged, when no whole UTF-8 sequence starts there.
bool ReadUtf8Letter(std::string_view bytes, std::size_t& at, char32_t& letter);

// Appends text encoded as UTF-8 to out; a surrogate code unit becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);

// Returns text encoded as UTF-8, as AppendUtf8 writes it.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace miramo::engine

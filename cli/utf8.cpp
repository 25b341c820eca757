/*
 * Converts between UTF-8 and text of one UTF-16 code unit per letter. Decoding stops at the first
 * fault and leaves the letters before it in text, so callers must look at error to know whether
 * the text is whole. Encoding has no failure result and puts a replacement letter where a code
 * unit cannot be written.
 */
#include "utf8.h"

#include <cstdint>
#include <cstdio>

namespace miramo::cli {

namespace {

// digits is a least width: with 4, 0x41 gives 0041 and 0x1F600 gives 1F600.
std::string Hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

std::string BadByteAt(std::size_t offset, unsigned char byte) {
    return "invalid UTF-8 (byte 0x" + Hex(byte, 2) + " at offset " + std::to_string(offset) + ")";
}

}  // namespace

Decoded DecodeUtf8(std::string_view bytes) {
    Decoded out;
    out.text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.text += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t lowest = 0;
        // The lead byte sets the length and holds the top bits. 80 to BF only continue a sequence,
        // C0 and C1 could only start overlong forms, and F5 upward would pass U+10FFFF, so these
        // fall through to the error.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            lowest = 0x10000;
        } else {
            out.error = BadByteAt(i, lead);
            return out;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                out.error = "invalid UTF-8 (sequence cut off at offset " + std::to_string(i) + ")";
                return out;
            }
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                out.error = BadByteAt(i + k, next);
                return out;
            }
            // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
            code = (code << 6) | (next & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 is overlong (0 is below 0x800), ED A0
        // 80 is the surrogate D800, and F4 90 80 80 gives 0x110000.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.error = BadByteAt(i, lead);
            return out;
        }
        if (code > 0xFFFF) {
            out.error = "U+" + Hex(code, 4) + " at offset " + std::to_string(i) +
                        " lies outside the Basic Multilingual Plane (one letter must be one "
                        "UTF-16 code unit)";
            return out;
        }
        out.text += static_cast<char16_t>(code);
        i += length;
    }
    return out;
}

// Code units are encoded one by one, so a surrogate pair becomes two U+FFFD, not one four-byte
// letter.
void AppendUtf8(std::u16string_view text, std::string& out) {
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += "\xEF\xBF\xBD";  // a lone surrogate cannot be written: U+FFFD
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    // No code unit takes more than three bytes, so out need not grow again.
    out.reserve(text.size() * 3);
    AppendUtf8(text, out);
    return out;
}

}  // namespace miramo::cli

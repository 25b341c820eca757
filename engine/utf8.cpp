#include "utf8.h"

namespace miramo::engine {

namespace {

// One sequence read from its first byte: a letter of length bytes, or a fault.
struct Sequence {
    char32_t letter = 0;
    std::size_t length = 0;
    Utf8Fault fault;
};

// Returns the sequence that is the given fault.
Sequence Fault(Utf8Fault::Kind kind, std::size_t offset, char32_t value) {
    Sequence s;
    s.fault = {kind, offset, value};
    return s;
}

// Returns the sequence that starts at bytes[i]. A sequence cut off by the end is
// reported before a bad continuation byte after it, and an overlong form, a surrogate
// or a value above U+10FFFF at its lead byte.
[[gnu::always_inline]] inline Sequence ReadSequence(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        return {lead, 1, {}};
    }
    std::size_t length = 0;
    char32_t letter = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        letter = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        letter = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        letter = lead & 0x07;
        lowest = 0x10000;
    } else {
        return Fault(Utf8Fault::Kind::BadByte, i, lead);
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) {
            return Fault(Utf8Fault::Kind::CutOff, i, 0);
        }
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
            return Fault(Utf8Fault::Kind::BadByte, i + k, next);
        }
        letter = (letter << 6) | (next & 0x3F);
    }
    if (letter < lowest || letter > 0x10FFFF || (letter >= 0xD800 && letter <= 0xDFFF)) {
        return Fault(Utf8Fault::Kind::BadByte, i, lead);
    }
    return {letter, length, {}};
}

}  // namespace

Utf8Decoded DecodeUtf8(std::string_view bytes) {
    Utf8Decoded out;
    out.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence s = ReadSequence(bytes, i);
        if (s.fault.kind != Utf8Fault::Kind::None) {
            out.fault = s.fault;
            return out;
        }
        if (s.letter > 0xFFFF) {
            out.fault = {Utf8Fault::Kind::Astral, i, s.letter};
            return out;
        }
        out.text += static_cast<char16_t>(s.letter);
        i += s.length;
    }
    return out;
}

Text DecodeUtf8Lossy(std::string_view bytes) {
    Text text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence s = ReadSequence(bytes, i);
        switch (s.fault.kind) {
            case Utf8Fault::Kind::None:
                text += s.letter > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(s.letter);
                i += s.length;
                break;
            case Utf8Fault::Kind::BadByte:
                // Resume at the bad byte when it follows the lead, else after it.
                text += u'\uFFFD';
                i = s.fault.offset > i ? s.fault.offset : i + 1;
                break;
            default:
                text += u'\uFFFD';
                i = bytes.size();
        }
    }
    return text;
}

std::size_t FirstBadUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence s = ReadSequence(bytes, i);
        if (s.fault.kind != Utf8Fault::Kind::None) {
            return i;
        }
        i += s.length;
    }
    return std::string_view::npos;
}

bool ReadUtf8Letter(std::string_view bytes, std::size_t& at, char32_t& letter) {
    if (at >= bytes.size()) {
        return false;
    }
    // Kana and kanji at once: a three-byte sequence whose lead can be neither overlong
    // (E0) nor a surrogate (ED) is whole when its two continuation bytes are.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && at + 2 < bytes.size()) {
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const auto third = static_cast<unsigned char>(bytes[at + 2]);
        if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
            letter =
                (char32_t{lead & 0x0Fu} << 12) | (char32_t{second & 0x3Fu} << 6) | (third & 0x3Fu);
            at += 3;
            return true;
        }
    }
    const Sequence s = ReadSequence(bytes, at);
    if (s.fault.kind != Utf8Fault::Kind::None) {
        return false;
    }
    letter = s.letter;
    at += s.length;
    return true;
}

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
    out.reserve(text.size() * 3);
    AppendUtf8(text, out);
    return out;
}

}  // namespace miramo::engine

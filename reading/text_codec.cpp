/*
 * Both directions run in a single pass and keep no state: the lead byte or the letter's size fixes
 * the sequence length, and following bytes carry six bits each.
 */
#include "text_codec.h"

namespace miramo::reading {

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t letter = 0;
        if (lead < 0x80) {
            letter = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            letter = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            letter = lead & 0x0F;
        } else {
            // A four-byte lead takes its three followers along, giving one U+FFFD instead of four.
            extra = (lead & 0xF8) == 0xF0 ? 3 : 0;
            letter = 0xFFFD;
        }
        ++i;
        // あ (E3 81 82) grows from 3 to 0xC1 to 0x3042.
        for (int k = 0; k < extra && i < bytes.size(); ++k, ++i) {
            letter = (letter << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
        }
        // The shifts overwrite the 0xFFFD set for a four-byte lead, so extra is tested too.
        text += letter > 0xFFFF || extra == 3 ? u'\uFFFD' : static_cast<char16_t>(letter);
    }
    return text;
}

std::string ToUtf8(std::u16string_view text) {
    std::string bytes;
    // One UTF-16 unit takes at most three bytes, so appending never reallocates.
    bytes.reserve(text.size() * 3);
    for (char16_t letter : text) {
        if (letter < 0x80) {
            bytes += static_cast<char>(letter);
        } else if (letter < 0x800) {
            bytes += static_cast<char>(0xC0 | (letter >> 6));
            bytes += static_cast<char>(0x80 | (letter & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (letter >> 12));
            bytes += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (letter & 0x3F));
        }
    }
    return bytes;
}

}  // namespace miramo::reading

#pragma once

// Small helpers for the engine tests: readable wide texts in failure messages and
// a recorder of what a long operation delivered and when it yielded.

#include <string>
#include <string_view>
#include <vector>

#include "engine.h"

namespace miramo::engine::test {

// Returns text as UTF-8 (every letter is one BMP code unit).
inline std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Returns every text as UTF-8.
inline std::vector<std::string> Utf8(const std::vector<Text>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const Text& text : texts) {
        out.push_back(Utf8(text));
    }
    return out;
}

// Returns the letters of a constant table as a text.
inline Text T(std::u16string_view letters) {
    return Text(letters);
}

// What a long operation did, in order: deliveries and yields.
struct Events {
    std::vector<Text> items;
    // "Y" for each yield, "D<text>" for each delivery, as they happened.
    std::vector<std::string> trace;
    int yields = 0;

    Receiver receiver() {
        return [this](const Text& text) {
            items.push_back(text);
            trace.push_back("D" + Utf8(text));
        };
    }
    YieldToUi yield() {
        return [this] {
            ++yields;
            trace.push_back("Y");
        };
    }
};

}  // namespace miramo::engine::test

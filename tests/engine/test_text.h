#pragma once

// Small helpers for the engine tests: readable wide texts in failure messages and
// a recorder of what a long operation delivered and when it yielded.

#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "utf8.h"

namespace miramo::engine::test {

// Returns text as UTF-8.
inline std::string Utf8(std::u16string_view text) {
    return EncodeUtf8(text);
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

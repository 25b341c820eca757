// The per-letter lookup, the mirrored half, the kana sequence rules and the
// four candidate shapes.

#include "engine.h"
#include "letter_index.h"

namespace miramo::engine {

char16_t MapLetter(char16_t letter, const Text& source, const Text& target) {
    const std::size_t k = source.find(letter);
    return k == Text::npos || k >= target.size() ? letter : target[k];
}

Text ReverseHalf(const Text& text) {
    Text reversed(text.rbegin(), text.rend());
    for (char16_t& letter : reversed) {
        letter = detail::kLargeHiragana(letter);
    }
    return reversed;
}

bool IsValidPhrase(const Text& text) {
    return detail::kPhraseRules.Accepts(text);
}

Text PrepareHalf(const Text& raw, const Text& blank) {
    constexpr char16_t kFullWidthSpace = u'\u3000';
    std::size_t first = 0;
    std::size_t last = raw.size();
    while (first < last && raw[first] <= u' ') {
        ++first;
    }
    while (last > first && raw[last - 1] <= u' ') {
        --last;
    }
    Text half;
    half.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        if (raw[i] == kFullWidthSpace) {
            half += blank;
        } else {
            half += raw[i];
        }
    }
    return half;
}

std::array<Text, 4> BuildCandidates(const Text& half) {
    if (half.empty()) {
        return {};
    }
    const Text r = ReverseHalf(half);
    return {
        half + r.substr(1),
        r.substr(0, r.size() - 1) + half,
        half + r,
        r + half,
    };
}

}  // namespace miramo::engine

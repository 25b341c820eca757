// The per-letter lookup, the mirrored half, the kana sequence rules and the
// four candidate shapes.

#include <string>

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
        // Small kana must become large, since reversing parts a small letter from the one it
        // follows: きゃ reversed is ゃき, which becomes やき. Katakana turns into hiragana in the same
        // lookup.
        letter = detail::kLargeHiragana(letter);
    }
    return reversed;
}

bool IsValidPhrase(const Text& text) {
    return detail::kPhraseRules.Accepts(text);
}

// Names a broken rule exactly when IsValidPhrase rejects the text, so the two must change
// together.
BrokenRule FirstBrokenRule(const Text& text) {
    if (text.empty()) {
        return {PhraseRule::Empty, 0, {}};
    }
    if (tables::BadInitials.find(text[0]) != std::u16string_view::npos) {
        return {PhraseRule::BadInitial, 1, text.substr(0, 1)};
    }
    // The pairs are tested one after the other, each over the whole text.
    for (std::u16string_view pair : detail::kForbiddenPairs) {
        // The order of the pairs decides, not their place in the text: かんんをを reports をを at
        // position 4, although んん stands at 2.
        const std::size_t at = std::u16string_view(text).find(pair);
        if (at != std::u16string_view::npos) {
            return {PhraseRule::ForbiddenPair, at + 1, Text(pair)};
        }
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (tables::SmallYaYuYo.find(text[i]) != std::u16string_view::npos &&
            tables::IRowLetters.find(text[i - 1]) == std::u16string_view::npos) {
            // The position is that of the small letter, counted from 1, while the letters include
            // the one before it: かゃ gives 2 and both letters.
            return {PhraseRule::SmallYaYuYo, i + 1, text.substr(i - 1, 2)};
        }
    }
    return {};
}

Text BrokenRuleText(const BrokenRule& broken) {
    const auto number = [](std::size_t n) {
        const std::string digits = std::to_string(n);
        return Text(digits.begin(), digits.end());
    };
    switch (broken.rule) {
        case PhraseRule::None:
            return {};
        case PhraseRule::Empty:
            return u"文字がありません";
        case PhraseRule::BadInitial:
            return u"「" + broken.letters + u"」は先頭に置けません（1文字目）";
        case PhraseRule::ForbiddenPair:
            return u"「" + broken.letters + u"」と続けられません（" + number(broken.position) +
                   u"文字目から）";
        case PhraseRule::SmallYaYuYo:
            return u"小さい「" + broken.letters.substr(1) + u"」は「" +
                   broken.letters.substr(0, 1) + u"」の後に置けません。イ段（" +
                   Text(tables::IRowLetters) + u"）の後だけに置けます（" + number(broken.position) +
                   u"文字目）";
    }
    return {};
}

Text PrepareHalf(const Text& raw, const Text& blank) {
    constexpr char16_t kFullWidthSpace = u'\u3000';
    std::size_t first = 0;
    std::size_t last = raw.size();
    // Trims code units up to U+0020, control characters included. U+3000 is above that limit, so a
    // full-width space at either end survives as a blank.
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
            // Each full-width space becomes the whole blank text; an empty blank drops it.
            half += blank;
        } else {
            half += raw[i];
        }
    }
    return half;
}

std::array<Text, 4> BuildCandidates(const Text& half) {
    // With an empty r, substr(1) would throw, so an empty half returns four empty texts first.
    if (half.empty()) {
        return {};
    }
    const Text r = ReverseHalf(half);
    // The first two shapes share the middle letter, the last two double it: とま with r まと gives
    // とまと, まとま, とままと and まととま. The phrase rules are not applied here.
    return {
        half + r.substr(1),
        r.substr(0, r.size() - 1) + half,
        half + r,
        r + half,
    };
}

}  // namespace miramo::engine

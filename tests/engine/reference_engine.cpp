/*
 * Computes the engine's results by the most direct route, as a yardstick for the tests. The
 * central step is NextVariant, which moves a text to its next voicing form like an odometer;
 * ExpandVoicing and MakeParts call it until the starting text comes round again. Rules are checked
 * with IsValidPhrase, and callbacks receive results, progress and yields. The order and number of
 * those callbacks are part of the result, since MakeParts is compared on them.
 */
#include "reference_engine.h"

#include <algorithm>

namespace miramo::engine::reference {

namespace {
const Text kBadInitials(tables::BadInitials);
const Text kSmallYaYuYo(tables::SmallYaYuYo);
const Text kIRowLetters(tables::IRowLetters);
const Text kCycleFrom(tables::CycleFrom);
const Text kCycleTo(tables::CycleTo);
const Text kRandomAlphabet(tables::RandomAlphabet);

bool Occurs(char16_t letter, const Text& table) {
    return table.find(letter) != Text::npos;
}
}  // namespace

bool IsValidPhrase(const Text& text) {
    if (text.empty()) {
        return false;
    }
    if (Occurs(text[0], kBadInitials)) {
        return false;
    }
    for (const Text pair : {u"をを", u"をん", u"んん", u"っっ", u"ーー"}) {
        if (text.find(pair) != Text::npos) {
            return false;
        }
    }
    if (text.size() < 2) {
        return true;
    }
    // Starts at 1 because a small letter is judged by the one before it. A small letter at the
    // very front has to be caught by the initials check above.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (Occurs(text[i], kSmallYaYuYo) && !Occurs(text[i - 1], kIRowLetters)) {
            return false;
        }
    }
    return true;
}

Text NormalizeVoicing(const Text& text) {
    Text out;
    for (char16_t letter : text) {
        // The lookups build on each other, so their order matters: ッ becomes ツ, then つ, then っ.
        letter = MapLetter(letter, Text(tables::SmallKana), Text(tables::LargeKana));
        letter = MapLetter(letter, Text(tables::KatakanaLetters), Text(tables::HiraganaLetters));
        letter = MapLetter(letter, Text(tables::VoicedLetters), Text(tables::VoicedBases));
        out += letter;
    }
    return out;
}

Text NextVariant(const Text& variant, const YieldToUi& yield) {
    Text w = variant;
    for (std::size_t p = variant.size(); p >= 1; --p) {
        w[p - 1] = MapLetter(w[p - 1], kCycleFrom, kCycleTo);
        yield();
        // The letters to the right have wrapped to lower forms, so w is greater only if the letter
        // at p rose. Otherwise that letter wrapped or has one form only, and the step carries to
        // the left: かきが becomes かきか, then かぎか. If no position rises, the lowest state is returned,
        // which closes the round.
        if (w > variant) {
            return w;
        }
    }
    return w;
}

void ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield) {
    const Text start = NormalizeVoicing(phrase);
    if (IsValidPhrase(start)) {
        receive(start);
    }
    Text v = start;
    for (;;) {
        const Text w = NextVariant(v, yield);
        if (w != start) {
            if (IsValidPhrase(w)) {
                receive(w);
            }
            // Advances past invalid states too; otherwise the walk would stay on the first one.
            v = w;
        }
        yield();
        if (w == start) {
            return;
        }
    }
}

void ExpandBlank(const Text& phrase, const Text& blank, const Receiver& receive,
                 const YieldToUi& yield) {
    for (char16_t letter : kCycleFrom) {
        Text t;
        std::size_t i = 0;
        while (i < phrase.size()) {
            // blank must not be empty, as i would then never advance. Matches are taken from the
            // left without overlap, and all of them get the same letter. A phrase without the
            // blank comes out once per letter of the table.
            if (phrase.compare(i, blank.size(), blank) == 0) {
                t += letter;
                i += blank.size();
            } else {
                t += phrase[i];
                ++i;
            }
        }
        if (IsValidPhrase(t)) {
            receive(t);
        }
        yield();
    }
}

void MakeParts(PartsKind kind, std::vector<Text>& parts, const Progress& progress,
               const YieldToUi& yield) {
    const bool tomato = kind == PartsKind::Tomato;
    for (char16_t a : kRandomAlphabet) {
        for (char16_t b : kRandomAlphabet) {
            const Text base = tomato ? Text{a, b, a} : Text{a, b, u'\u3000', b, a};
            if (tomato || IsValidPhrase(base)) {
                // A base is appended without a lookup, even if it was already listed as a variant.
                parts.push_back(base);
            }
            // The walk starts from an invalid base as well, and from the base itself rather than
            // its lowest form. From つあつ it therefore passes づあづ, wraps to っあっ and ends at つあつ.
            Text prev = base;
            for (;;) {
                const Text cur = NextVariant(prev, yield);
                if (cur != base) {
                    // Scans the whole list, so texts that the caller put there count as listed.
                    const bool listed = std::find(parts.begin(), parts.end(), cur) != parts.end();
                    if (!listed && (tomato || IsValidPhrase(cur))) {
                        parts.push_back(cur);
                        progress(parts.size());
                    }
                    prev = cur;
                }
                yield();
                if (cur == base) {
                    break;
                }
            }
        }
    }
}

}  // namespace miramo::engine::reference

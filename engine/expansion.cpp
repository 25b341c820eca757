// The voicing variants of a phrase (the odometer over the voicing cycles) and the
// fillings of its blank letter.

#include <string_view>
#include <vector>

#include "engine.h"
#include "letter_index.h"
#include "odometer.h"

namespace miramo::engine {

Text NormalizeVoicing(const Text& text) {
    Text base = text;
    for (char16_t& letter : base) {
        letter = detail::kCycleBase(letter);
    }
    return base;
}

Text NextVariant(const Text& variant, const YieldToUi& yield) {
    Text next = variant;
    detail::StepOdometer(next, [&yield] {
        if (yield) {
            yield();
        }
        return true;
    });
    return next;
}

bool ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield,
                   const StopRequest& stop) {
    const detail::YieldPoint yieldPoint(yield, stop);
    const Text start = NormalizeVoicing(phrase);
    if (IsValidPhrase(start)) {
        receive(start);
    }
    // The current variant is stepped in place; it is always the previous state's successor.
    Text variant = start;
    for (;;) {
        if (!detail::StepOdometer(variant, yieldPoint)) {
            return false;
        }
        const bool wrapped = variant == start;
        if (!wrapped && IsValidPhrase(variant)) {
            receive(variant);
        }
        if (!yieldPoint()) {
            return false;
        }
        if (wrapped) {
            return true;
        }
    }
}

bool ExpandBlank(const Text& phrase, const Text& blank, const Receiver& receive,
                 const YieldToUi& yield, const StopRequest& stop) {
    // The phrase split at every occurrence of the blank text, left to right, without overlaps.
    std::vector<std::u16string_view> pieces;
    if (!blank.empty()) {
        const std::u16string_view whole = phrase;
        std::size_t from = 0;
        for (std::size_t at = whole.find(blank); at != std::u16string_view::npos;
             at = whole.find(blank, from)) {
            pieces.push_back(whole.substr(from, at - from));
            from = at + blank.size();
        }
        pieces.push_back(whole.substr(from));
    }
    // Without a blank in the phrase there is nothing to fill.
    if (pieces.size() < 2) {
        return true;
    }
    const detail::YieldPoint yieldPoint(yield, stop);
    Text filled;
    filled.reserve(phrase.size());
    for (const char16_t letter : tables::CycleFrom) {
        filled.assign(pieces.front());
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            filled += letter;
            filled += pieces[i];
        }
        if (IsValidPhrase(filled)) {
            receive(filled);
        }
        if (!yieldPoint()) {
            return false;
        }
    }
    return true;
}

}  // namespace miramo::engine

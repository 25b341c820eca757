// The voicing variants of a phrase (the odometer over the voicing cycles) and the
// fillings of its blank letter.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine.h"
#include "letter_index.h"
#include "odometer.h"

namespace miramo::engine {

Text NormalizeVoicing(const Text& text) {
    Text base = text;
    for (char16_t& letter : base) {
        letter = CycleBase(letter);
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
    const YieldPoint yieldPoint(yield, stop);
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

namespace {

// A count without bound: base 10^9 digits, least significant first.
class BigCount {
public:
    static constexpr std::uint32_t kBase = 1000000000;

    BigCount() = default;
    explicit BigCount(std::uint32_t value) {
        if (value != 0) {
            digits_.push_back(value);
        }
    }

    bool IsZero() const { return digits_.empty(); }

    // Adds other times factor.
    void AddTimes(const BigCount& other, std::uint32_t factor) {
        if (factor == 0 || other.IsZero()) {
            return;
        }
        if (digits_.size() < other.digits_.size()) {
            digits_.resize(other.digits_.size(), 0);
        }
        std::uint64_t carry = 0;
        std::size_t i = 0;
        for (; i < other.digits_.size(); ++i) {
            carry += digits_[i] + std::uint64_t{other.digits_[i]} * factor;
            digits_[i] = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
        for (; carry != 0; ++i) {
            if (i == digits_.size()) {
                digits_.push_back(0);
            }
            carry += digits_[i];
            digits_[i] = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
    }

    std::string Decimal() const {
        if (digits_.empty()) {
            return "0";
        }
        std::string text = std::to_string(digits_.back());
        for (std::size_t i = digits_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(digits_[i]);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

private:
    std::vector<std::uint32_t> digits_;
};

}  // namespace

std::string CountVoicing(const Text& phrase) {
    // The odometer visits every combination of the letters of each position's voicing
    // cycle once; the rules look at the first letter and at neighbouring pairs of rule
    // classes only, so the valid combinations are counted per class of the last letter.
    constexpr std::size_t kClasses = detail::PhraseRules::kMaxClasses;
    const detail::PhraseRules& rules = detail::kPhraseRules;
    std::array<BigCount, kClasses> ending{};
    bool first = true;
    for (const char16_t letter : NormalizeVoicing(phrase)) {
        // How many letters of this position's cycle fall in each class.
        std::array<std::uint32_t, kClasses> inClass{};
        std::array<std::uint32_t, kClasses> allowedFirst{};
        for (const char16_t c : CycleOf(letter)) {
            ++inClass[rules.ClassOf(c)];
            if (MayBegin(c)) {
                ++allowedFirst[rules.ClassOf(c)];
            }
        }
        std::array<BigCount, kClasses> next{};
        for (std::size_t after = 0; after < kClasses; ++after) {
            if (first) {
                next[after] = BigCount(allowedFirst[after]);
                continue;
            }
            if (inClass[after] == 0) {
                continue;
            }
            for (std::size_t before = 0; before < kClasses; ++before) {
                if (!rules.Forbidden(static_cast<std::uint8_t>(before),
                                     static_cast<std::uint8_t>(after))) {
                    next[after].AddTimes(ending[before], inClass[after]);
                }
            }
        }
        ending = std::move(next);
        first = false;
    }
    BigCount total;
    for (const BigCount& count : ending) {
        total.AddTimes(count, 1);
    }
    return total.Decimal();
}

std::uint64_t CountVoicingAtMost(const Text& phrase) {
    const std::string count = CountVoicing(phrase);
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char digit : count) {
        const std::uint64_t d = static_cast<std::uint64_t>(digit - '0');
        if (value > (kMost - d) / 10) {
            return kMost;
        }
        value = value * 10 + d;
    }
    return value;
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
    const YieldPoint yieldPoint(yield, stop);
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

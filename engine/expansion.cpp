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

namespace {

// The voicing states of a phrase that obey the phrase rules, walked in counting
// order without visiting the others. A state is valid when its first letter may
// begin a phrase and each letter may follow the one before it; which letters may
// still follow depends on the rule class of the letter before alone, so one pass
// from the end finds, for every position and class, whether the positions after it
// can still be filled validly. A letter is only ever put where a valid rest exists,
// so the walk never enters a run of invalid states: a phrase whose first letters
// can never begin a valid state costs one pass, not a count through its states.
class ValidStates {
public:
    explicit ValidStates(const Text& phrase) : text_(NormalizeVoicing(phrase)) {
        const std::size_t n = text_.size();
        cycles_.reserve(n);
        for (const char16_t letter : text_) {
            cycles_.push_back(CycleOf(letter));
        }
        place_.assign(n, 0);
        // finishes_[p] has bit c set when the positions after p can be filled validly
        // after a letter of class c at p.
        finishes_.assign(n, 0);
        if (n == 0) {
            return;
        }
        finishes_[n - 1] = kAllClasses;
        const detail::PhraseRules& rules = detail::kPhraseRules;
        for (std::size_t p = n - 1; p-- > 0;) {
            std::uint8_t finishes = 0;
            for (std::size_t before = 0; before < kClasses; ++before) {
                for (const char16_t after : cycles_[p + 1]) {
                    const std::uint8_t cls = rules.ClassOf(after);
                    if (!rules.Forbidden(static_cast<std::uint8_t>(before), cls) &&
                        (finishes_[p + 1] & Bit(cls)) != 0) {
                        finishes |= Bit(before);
                        break;
                    }
                }
            }
            finishes_[p] = finishes;
        }
    }

    // Makes the text the first valid state; returns false when there is none.
    bool First() { return !text_.empty() && FillFrom(0); }

    // Moves the text to the next valid state, examining positions from the last one
    // on, with examined() called after each; returns false when there is none
    // (after every position was examined) or when examined() returned false, with
    // stopped set in that case.
    template <class Examined>
    bool Next(Examined&& examined, bool& stopped) {
        stopped = false;
        for (std::size_t p = text_.size(); p-- > 0;) {
            const bool raised = Raise(p);
            if (!examined()) {
                stopped = true;
                return false;
            }
            if (raised) {
                FillFrom(p + 1);
                return true;
            }
        }
        return false;
    }

    const Text& text() const { return text_; }

private:
    static constexpr std::size_t kClasses = detail::PhraseRules::kMaxClasses;
    static constexpr std::uint8_t kAllClasses = 0xFF;
    static_assert(kClasses <= 8, "the classes fit the bits of one byte");

    static constexpr std::uint8_t Bit(std::size_t cls) {
        return static_cast<std::uint8_t>(1u << cls);
    }

    // Returns whether letter may stand at position p after the letters before it,
    // with a valid rest after it.
    bool Fits(std::size_t p, char16_t letter) const {
        const detail::PhraseRules& rules = detail::kPhraseRules;
        const std::uint8_t cls = rules.ClassOf(letter);
        const bool here =
            p == 0 ? MayBegin(letter) : !rules.Forbidden(rules.ClassOf(text_[p - 1]), cls);
        return here && (finishes_[p] & Bit(cls)) != 0;
    }

    // Puts the next letter of position p's cycle that fits there; false when none does.
    bool Raise(std::size_t p) {
        const VoicingCycle& cycle = cycles_[p];
        for (std::size_t k = place_[p] + 1; k < cycle.size; ++k) {
            if (Fits(p, cycle.letters[k])) {
                place_[p] = static_cast<std::uint8_t>(k);
                text_[p] = cycle.letters[k];
                return true;
            }
        }
        return false;
    }

    // Puts the first fitting letter at every position from p on; false when the
    // first position has none (a later one always has one once that one fits).
    bool FillFrom(std::size_t p) {
        for (; p < text_.size(); ++p) {
            const VoicingCycle& cycle = cycles_[p];
            std::size_t k = 0;
            while (k < cycle.size && !Fits(p, cycle.letters[k])) {
                ++k;
            }
            if (k == cycle.size) {
                return false;
            }
            place_[p] = static_cast<std::uint8_t>(k);
            text_[p] = cycle.letters[k];
        }
        return true;
    }

    Text text_;
    std::vector<VoicingCycle> cycles_;
    std::vector<std::uint8_t> place_;
    std::vector<std::uint8_t> finishes_;
};

}  // namespace

bool ExpandVoicing(const Text& phrase, const Receiver& receive, const YieldToUi& yield,
                   const StopRequest& stop) {
    const YieldPoint yieldPoint(yield, stop);
    ValidStates states(phrase);
    if (!states.First()) {
        return true;
    }
    receive(states.text());
    for (;;) {
        bool stopped = false;
        const bool next = states.Next(yieldPoint, stopped);
        if (stopped) {
            return false;
        }
        if (next) {
            receive(states.text());
        }
        if (!yieldPoint()) {
            return false;
        }
        if (!next) {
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

// Fuzzes the kana engine with arbitrary wide text and checks what must hold for
// any input: the shapes of the four candidates, the mirrored half, the voicing
// base, and the two expansions (no duplicates, the right items, a clean stop).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "fuzz_support.h"

namespace {

using miramo::engine::Text;
namespace engine = miramo::engine;
namespace tables = miramo::engine::tables;

// The letters a fuzz byte picks from: every letter of the voicing cycles, the small
// kana outside them, katakana (voiced and small ones too), the long-vowel mark, the
// usual blank letter, the full-width and ASCII spaces, and a few letters no table holds.
const Text& Alphabet() {
    static const Text alphabet =
        Text(tables::CycleFrom) +
        u"ぁぃぅぇぉゎアカガサザタダツッヅナハバパマヤャユュヨョラワヲンヴァ"
        u"ー＿\u3000 \tゐゑ回a？";
    return alphabet;
}

// Returns the blank text chosen by the first byte: the usual ones, empty, or letters
// of the alphabet (which may be kana that also fill a blank).
Text TakeBlank(miramo::fuzz::ByteReader& in) {
    switch (in.take() % 8) {
        case 0:
            return u"＿＿";
        case 1:
            return u"";
        case 2:
            return u"ー";
        case 3:
            return in.takeText(Alphabet(), 1);
        case 4:
            return in.takeText(Alphabet(), 2);
        case 5:
            return u"？";
        default:
            return u"＿";
    }
}

// A blank is filled by one letter of the voicing cycles at a time: at most this many items.
constexpr std::size_t kFillings = 75;
static_assert(tables::CycleFrom.size() == kFillings);

bool Contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// Returns whether any letter of text fills a blank (a letter of the voicing cycles).
bool HoldsFilling(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return Contains(tables::CycleFrom, {&c, 1});
    });
}

// Returns whether the odometer reaches text from its voicing base: every letter either
// lies on a voicing cycle or is its own base.
bool ReachableFromBase(const Text& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return Contains(tables::CycleFrom, {&c, 1}) ||
               engine::NormalizeVoicing(Text(1, c)) == Text(1, c);
    });
}

// A receiver and stop request that record the delivered items and end the operation
// at the stopAt-th yield (never when stopAt is 0).
struct Run {
    std::vector<Text> items;
    std::size_t yields = 0;
    std::size_t stopAt = 0;

    engine::Receiver receiver() {
        return [this](const Text& item) { items.push_back(item); };
    }
    engine::StopRequest stopper() {
        return [this] { return ++yields == stopAt; };
    }
};

bool IsPrefix(const std::vector<Text>& part, const std::vector<Text>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void CheckCandidates(const Text& half) {
    const std::array<Text, 4> c = engine::BuildCandidates(half);
    if (half.empty()) {
        MIRAMO_FUZZ_CHECK(std::all_of(c.begin(), c.end(), [](const Text& t) { return t.empty(); }));
        return;
    }
    const std::size_t n = half.size();
    MIRAMO_FUZZ_CHECK(c[0].size() == 2 * n - 1);
    MIRAMO_FUZZ_CHECK(c[1].size() == 2 * n - 1);
    MIRAMO_FUZZ_CHECK(c[2].size() == 2 * n);
    MIRAMO_FUZZ_CHECK(c[3].size() == 2 * n);
    // The odd and even shapes begin with the half; their reversed forms end with it.
    MIRAMO_FUZZ_CHECK(c[0].compare(0, n, half) == 0);
    MIRAMO_FUZZ_CHECK(c[2].compare(0, n, half) == 0);
    MIRAMO_FUZZ_CHECK(c[1].compare(c[1].size() - n, n, half) == 0);
    MIRAMO_FUZZ_CHECK(c[3].compare(c[3].size() - n, n, half) == 0);
    // Each reads the same backwards once small kana and katakana are folded.
    for (const Text& candidate : c) {
        const Text mirrored = engine::ReverseHalf(candidate);
        MIRAMO_FUZZ_CHECK(mirrored == engine::ReverseHalf(mirrored));
    }
}

void CheckFolding(const Text& text) {
    const Text reversed = engine::ReverseHalf(text);
    MIRAMO_FUZZ_CHECK(reversed.size() == text.size());
    const Text folded = engine::ReverseHalf(reversed);
    MIRAMO_FUZZ_CHECK(engine::ReverseHalf(engine::ReverseHalf(folded)) == folded);

    const Text base = engine::NormalizeVoicing(text);
    MIRAMO_FUZZ_CHECK(base.size() == text.size());
    MIRAMO_FUZZ_CHECK(engine::NormalizeVoicing(base) == base);
    // Mirroring does not change the voicing base, only its order.
    MIRAMO_FUZZ_CHECK(engine::NormalizeVoicing(reversed) == Text(base.rbegin(), base.rend()));
}

// The broken rule that a greyed-out candidate names is there exactly when the phrase
// is invalid, and its letters stand where it says.
void CheckBrokenRule(const Text& phrase) {
    const engine::BrokenRule broken = engine::FirstBrokenRule(phrase);
    MIRAMO_FUZZ_CHECK((broken.rule == engine::PhraseRule::None) == engine::IsValidPhrase(phrase));
    MIRAMO_FUZZ_CHECK(engine::BrokenRuleText(broken).empty() ==
                      (broken.rule == engine::PhraseRule::None));
    if (broken.rule == engine::PhraseRule::BadInitial ||
        broken.rule == engine::PhraseRule::ForbiddenPair) {
        MIRAMO_FUZZ_CHECK(
            phrase.compare(broken.position - 1, broken.letters.size(), broken.letters) == 0);
    } else if (broken.rule == engine::PhraseRule::SmallYaYuYo) {
        MIRAMO_FUZZ_CHECK(broken.position >= 2 &&
                          phrase.compare(broken.position - 2, 2, broken.letters) == 0);
    }
}

void CheckVoicing(const Text& phrase, std::size_t stopAt) {
    Run full;
    MIRAMO_FUZZ_CHECK(engine::ExpandVoicing(phrase, full.receiver(), {}));
    const Text base = engine::NormalizeVoicing(phrase);
    std::set<Text> seen;
    for (const Text& item : full.items) {
        MIRAMO_FUZZ_CHECK(seen.insert(item).second);
        MIRAMO_FUZZ_CHECK(item.size() == phrase.size());
        MIRAMO_FUZZ_CHECK(engine::NormalizeVoicing(item) == base);
        MIRAMO_FUZZ_CHECK(engine::IsValidPhrase(item));
    }
    if (engine::IsValidPhrase(phrase) && ReachableFromBase(phrase)) {
        MIRAMO_FUZZ_CHECK(seen.count(phrase) == 1);
    }

    Run stopped;
    stopped.stopAt = stopAt;
    const bool finished = engine::ExpandVoicing(phrase, stopped.receiver(), {}, stopped.stopper());
    MIRAMO_FUZZ_CHECK(IsPrefix(stopped.items, full.items));
    MIRAMO_FUZZ_CHECK(finished == (stopped.yields < stopAt || stopAt == 0));
    if (finished) {
        MIRAMO_FUZZ_CHECK(stopped.items == full.items);
    }
}

void CheckBlank(const Text& phrase, const Text& blank, std::size_t stopAt) {
    Run full;
    MIRAMO_FUZZ_CHECK(engine::ExpandBlank(phrase, blank, full.receiver(), {}));
    MIRAMO_FUZZ_CHECK(full.items.size() <= kFillings);
    if (blank.empty() || !Contains(phrase, blank)) {
        MIRAMO_FUZZ_CHECK(full.items.empty());
    }
    std::set<Text> seen;
    for (const Text& item : full.items) {
        MIRAMO_FUZZ_CHECK(seen.insert(item).second);
        MIRAMO_FUZZ_CHECK(engine::IsValidPhrase(item));
        MIRAMO_FUZZ_CHECK(item.size() < phrase.size() || blank.size() == 1);
        if (blank.size() == 1) {
            MIRAMO_FUZZ_CHECK(item.size() == phrase.size());
        }
        // A blank made of letters that never fill one cannot come back in a filling.
        if (!HoldsFilling(blank)) {
            MIRAMO_FUZZ_CHECK(!Contains(item, blank));
        }
    }

    Run stopped;
    stopped.stopAt = stopAt;
    const bool finished =
        engine::ExpandBlank(phrase, blank, stopped.receiver(), {}, stopped.stopper());
    MIRAMO_FUZZ_CHECK(IsPrefix(stopped.items, full.items));
    MIRAMO_FUZZ_CHECK(finished == (stopped.yields < stopAt || stopAt == 0));
    if (finished) {
        MIRAMO_FUZZ_CHECK(stopped.items == full.items);
    }
}

}  // namespace

// The odometer runs through every voicing state, so its phrase stays short.
constexpr std::size_t kVoicingLetters = 8;
constexpr std::size_t kTextLetters = 256;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    miramo::fuzz::ByteReader in(data, size);
    const Text blank = TakeBlank(in);
    const std::uint8_t pick = in.take();
    const std::size_t stopAt = in.take();
    const Text raw = in.takeText(Alphabet(), kTextLetters);

    CheckFolding(raw);

    const Text half = engine::PrepareHalf(raw, blank);
    if (!Contains(blank, u"\u3000")) {
        MIRAMO_FUZZ_CHECK(!Contains(half, u"\u3000"));
    }
    CheckCandidates(half);

    // The expansions work on a candidate, as the window gives them.
    const Text phrase = half.empty() ? raw : engine::BuildCandidates(half)[pick % 4];
    CheckBrokenRule(phrase);
    CheckVoicing(phrase.substr(0, kVoicingLetters), stopAt);
    CheckBlank(phrase, blank, stopAt);
    return 0;
}

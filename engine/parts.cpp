// The parts generator: every pair of basic hiragana as a base, walked through all
// its voicing variants, each new one appended to the caller's list.

#include <cassert>
#include <cstdint>
#include <vector>

#include "engine.h"
#include "letter_index.h"
#include "odometer.h"

namespace miramo::engine {

namespace {

constexpr char16_t kFullWidthSpace = u'\u3000';

// The longest text that packs into one key: 3 bits of length and 8 bits a letter.
constexpr std::size_t kMaxPackedLetters = 7;

// Returns whether text packs into a key: at most seven letters, all in the indexed block.
bool Packs(const Text& text) {
    if (text.empty() || text.size() > kMaxPackedLetters) {
        return false;
    }
    for (char16_t letter : text) {
        if (detail::Slot(letter) == detail::kIndexSize) {
            return false;
        }
    }
    return true;
}

// Returns the key of a text that Packs: distinct texts give distinct keys, and no key is 0.
std::uint64_t Pack(const Text& text) {
    assert(Packs(text));
    std::uint64_t key = text.size();
    unsigned shift = 3;
    for (char16_t letter : text) {
        key |= static_cast<std::uint64_t>(detail::Slot(letter)) << shift;
        shift += 8;
    }
    return key;
}

// The texts of the list, as an open-addressing set of packed keys. Every part is
// built from the letters of the tables (all inside the indexed block) and has
// three or five letters, so looking a part up here answers exactly as scanning
// the list for an equal text would.
class PartIndex {
public:
    explicit PartIndex(std::size_t expected) {
        std::size_t capacity = 64;
        while (FullAt(capacity) < expected) {
            capacity *= 2;
        }
        Resize(capacity);
    }

    // Returns whether key is in the set.
    bool Contains(std::uint64_t key) const { return slots_[Find(key)] == key; }

    // Adds key to the set.
    void Insert(std::uint64_t key) {
        std::size_t slot = Find(key);
        if (slots_[slot] == key) {
            return;
        }
        if (size_ + 1 > FullAt(slots_.size())) {
            Resize(2 * slots_.size());
            slot = Find(key);
        }
        slots_[slot] = key;
        ++size_;
    }

private:
    // Returns how many keys a table of capacity slots holds before it grows (three quarters).
    static std::size_t FullAt(std::size_t capacity) { return capacity / 4 * 3; }

    // Returns the slot that holds key, or the empty slot where it would go.
    std::size_t Find(std::uint64_t key) const {
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[slot] != 0 && slots_[slot] != key) {
            slot = (slot + 1) & mask_;
        }
        return slot;
    }

    void Resize(std::size_t capacity) {
        std::vector<std::uint64_t> old(capacity, 0);
        old.swap(slots_);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c /= 2) {
            --shift_;
        }
        for (std::uint64_t key : old) {
            if (key != 0) {
                slots_[Find(key)] = key;
            }
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

// Returns the base text of the pair (first, second) for kind.
Text MakeBase(PartsKind kind, char16_t first, char16_t second) {
    if (kind == PartsKind::Tomato) {
        return {first, second, first};
    }
    return {first, second, kFullWidthSpace, second, first};
}

}  // namespace

std::size_t CompletePartsCount(PartsKind kind) {
    return kind == PartsKind::Tomato ? 11116 : 18396;
}

bool MakeParts(PartsKind kind, std::vector<Text>& parts, const Progress& progress,
               const YieldToUi& yield, const StopRequest& stop) {
    const bool tomato = kind == PartsKind::Tomato;
    const YieldPoint yieldPoint(yield, stop);
    const std::size_t expected = CompletePartsCount(kind);
    parts.reserve(parts.size() + expected);

    // The list may already hold texts; a scan would see them too. A text that
    // does not pack can never equal a part.
    PartIndex index(parts.size() + expected);
    for (const Text& text : parts) {
        if (Packs(text)) {
            index.Insert(Pack(text));
        }
    }

    for (const char16_t first : tables::RandomAlphabet) {
        for (const char16_t second : tables::RandomAlphabet) {
            const Text base = MakeBase(kind, first, second);
            // Bases are appended without a look at the list, so a base that an
            // earlier base's variants produced stands twice.
            if (tomato || IsValidPhrase(base)) {
                parts.push_back(base);
                index.Insert(Pack(base));
            }
            Text variant = base;
            for (;;) {
                if (!detail::StepOdometer(variant, yieldPoint)) {
                    return false;
                }
                const bool back = variant == base;
                if (!back) {
                    const std::uint64_t key = Pack(variant);
                    if (!index.Contains(key) && (tomato || IsValidPhrase(variant))) {
                        parts.push_back(variant);
                        index.Insert(key);
                        if (progress) {
                            progress(parts.size());
                        }
                    }
                }
                if (!yieldPoint()) {
                    return false;
                }
                if (back) {
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace miramo::engine

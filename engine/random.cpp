// Random input: uniform draws from the program's generator, random kana and the
// shuffle of a text.

#include <cstdint>

#include "engine.h"

namespace miramo::engine {

int Draw(RandomSource& random, int bound) {
    if (bound <= 0) {
        return 0;
    }
    // Rejection sampling on the generator's 32-bit output: the accepted values
    // [2^32 mod n, 2^32) are a whole number of runs of n, so every remainder is
    // equally likely, and the result depends on the generator alone.
    const auto n = static_cast<std::uint32_t>(bound);
    const std::uint32_t rejectBelow = (0u - n) % n;
    for (;;) {
        const auto value = static_cast<std::uint32_t>(random());
        if (value >= rejectBelow) {
            return static_cast<int>(value % n);
        }
    }
}

Text RandomKana(int count, RandomSource& random) {
    Text text;
    if (count <= 0) {
        return text;
    }
    text.reserve(static_cast<std::size_t>(count));
    const int letters = static_cast<int>(tables::RandomAlphabet.size());
    for (int i = 0; i < count; ++i) {
        text += tables::RandomAlphabet[static_cast<std::size_t>(Draw(random, letters))];
    }
    return text;
}

Text ShuffleText(const Text& text, RandomSource& random) {
    Text rest = text;
    Text result;
    result.reserve(text.size());
    while (rest.size() > 1) {
        const auto k = static_cast<std::size_t>(Draw(random, static_cast<int>(rest.size())));
        result += rest[k];
        rest.erase(k, 1);
    }
    result += rest;
    return result;
}

}  // namespace miramo::engine

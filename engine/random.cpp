// Random input: uniform draws from the program's generator, random kana and the
// shuffle of a text.

#include <cstdint>
#include <vector>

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
    // The draws are those of the plain draw without replacement (bound n, n - 1, ..., 2,
    // each picking the k-th letter still left); a Fenwick tree over the letters still
    // left finds the k-th of them in log n steps instead of erasing from a string.
    const std::size_t n = text.size();
    Text result;
    result.reserve(n);
    if (n == 0) {
        return result;
    }
    std::vector<std::uint32_t> tree(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        tree[i] += 1;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) {
            tree[parent] += tree[i];
        }
    }
    std::size_t top = 1;
    while (top * 2 <= n) {
        top *= 2;
    }
    for (std::size_t left = n; left > 1; --left) {
        auto k = static_cast<std::uint32_t>(Draw(random, static_cast<int>(left)));
        // Finds the position p (1-based) whose prefix of letters left holds k + 1 of them.
        std::size_t p = 0;
        for (std::size_t step = top; step > 0; step /= 2) {
            if (p + step <= n && tree[p + step] <= k) {
                p += step;
                k -= tree[p];
            }
        }
        ++p;
        result += text[p - 1];
        for (std::size_t i = p; i <= n; i += i & (~i + 1)) {
            --tree[i];
        }
    }
    // The one letter left is the one whose count is still 1.
    std::size_t p = 0;
    std::uint32_t k = 0;
    for (std::size_t step = top; step > 0; step /= 2) {
        if (p + step <= n && tree[p + step] <= k) {
            p += step;
            k -= tree[p];
        }
    }
    result += text[p];
    return result;
}

}  // namespace miramo::engine

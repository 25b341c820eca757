// Uniform draws, random kana and the shuffle.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

// Tests the draws and the two functions built on them, RandomKana and ShuffleText. The seeds are
// fixed, so even the checks of even spread give the same result on each run. To count draws, a
// test copies the generator first, makes the expected draws on the copy and compares the two
// states. Fixed sequences also pin down the exact results for a seed.
TEST(Draw, StaysWithinTheBound) {
    RandomSource random(7);
    for (int bound : {1, 2, 3, 46, 1000, 0x40000001, 0x7FFFFFFF}) {
        for (int i = 0; i < 2000; ++i) {
            const int k = Draw(random, bound);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, bound);
        }
    }
}

TEST(Draw, ANonPositiveBoundGivesZeroWithoutDrawing) {
    for (int bound : {0, -1, -46}) {
        RandomSource random(3);
        // Equal states afterwards show that no number was taken from the generator.
        const RandomSource before = random;
        EXPECT_EQ(Draw(random, bound), 0);
        EXPECT_EQ(random, before);
    }
}

TEST(Draw, IsTheSameOnEveryStandardLibrary) {
    // The generator's output is fixed by the language and the draw adds nothing that
    // varies; these values were checked with an independent generator and draw.
    RandomSource random(2024);
    std::vector<int> draws;
    // The bounds share one generator, so a draw that took one number more or less would shift the
    // later results too.
    for (int bound : {46, 46, 46, 7, 2, 1000000, 0x7FFFFFFF, 0x40000001}) {
        draws.push_back(Draw(random, bound));
    }
    EXPECT_EQ(draws, (std::vector<int>{26, 26, 12, 5, 1, 999780, 188156350, 614383796}));
}

TEST(Draw, EveryValueIsAboutEquallyLikely) {
    // Bound 3 << 30 rejects a quarter of the generator's range; a plain remainder would
    // make the lower third twice as likely as the rest.
    const struct {
        int bound;
        int buckets;
    } cases[] = {{46, 46}, {6, 6}, {3 << 29, 3}};
    for (const auto& c : cases) {
        RandomSource random(11);
        std::map<int, int> counts;
        const int draws = 2000 * c.buckets;
        for (int i = 0; i < draws; ++i) {
            // Scales a draw to its bucket. With 46 buckets for bound 46 the bucket is the draw
            // itself; with three for 3 << 29, the draw 1 << 29 falls into bucket 1. The product
            // can exceed int, hence long long.
            ++counts[static_cast<int>(static_cast<long long>(Draw(random, c.bound)) * c.buckets /
                                      c.bound)];
        }
        // A bucket that was never hit has no entry in the map, so the loop below would not notice
        // it.
        ASSERT_EQ(static_cast<int>(counts.size()), c.buckets);
        for (const auto& [bucket, count] : counts) {
            // The standard deviation is below 45, so 200 leaves more than four of them.
            EXPECT_NEAR(count, 2000, 200) << "bound " << c.bound << " bucket " << bucket;
        }
    }
}

TEST(RandomKana, DrawsCountLettersOfTheBasicHiragana) {
    for (int count : {-5, 0, 1, 9, 200}) {
        // The offset keeps the seed positive for the count -5.
        RandomSource random(count + 100);
        RandomSource replay = random;
        const Text text = RandomKana(count, random);
        // A negative count gives an empty text, as 0 does.
        EXPECT_EQ(text.size(), static_cast<std::size_t>(std::max(count, 0)));
        for (char16_t letter : text) {
            ASSERT_NE(tables::RandomAlphabet.find(letter), std::u16string_view::npos);
            // The letter must be the one at the index that the copied generator draws with bound
            // 46, which fixes the order as well as the set of letters.
            ASSERT_EQ(letter, tables::RandomAlphabet[static_cast<std::size_t>(Draw(replay, 46))]);
        }
        EXPECT_EQ(random, replay) << "exactly one draw a letter";
    }
}

TEST(RandomKana, IsReproducibleFromTheSeed) {
    RandomSource random(1);
    EXPECT_EQ(RandomKana(12, random), u"こいすちほれにせはさるい");
}

TEST(ShuffleText, DrawsWithoutReplacement) {
    const Text texts[] = {u"", u"あ", u"たけ", u"しんぶんし", u"\u3000た け＿", u"ああああ"};
    for (const Text& text : texts) {
        RandomSource random(42);
        RandomSource replay = random;
        const Text shuffled = ShuffleText(text, random);
        // Sorted copies are equal only if each letter occurs equally often in both, so a lost or
        // doubled letter shows up even in a text with repeats.
        Text sortedIn = text;
        Text sortedOut = shuffled;
        std::sort(sortedIn.begin(), sortedIn.end());
        std::sort(sortedOut.begin(), sortedOut.end());
        EXPECT_EQ(sortedOut, sortedIn) << test::Utf8(text);
        // n - 1 draws with the bounds n, n - 1, ..., 2; none for texts of 0 or 1 letters.
        for (std::size_t n = text.size(); n >= 2; --n) {
            // The value is not needed; the call only moves replay on.
            Draw(replay, static_cast<int>(n));
        }
        EXPECT_EQ(random, replay) << test::Utf8(text);
    }
    RandomSource random(5);
    EXPECT_EQ(ShuffleText(u"ああああ", random), u"ああああ");
}

TEST(ShuffleText, EveryOrderingIsAboutEquallyLikely) {
    RandomSource random(9);
    std::map<Text, int> counts;
    for (int i = 0; i < 6000; ++i) {
        ++counts[ShuffleText(u"あいう", random)];
    }
    // Three different letters have 3! = 6 orderings, and each has to turn up.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        EXPECT_NEAR(count, 1000, 120) << test::Utf8(order);
    }
}

TEST(ShuffleText, PicksAsTheDrawFromTheLettersLeft) {
    // The letters left, erased one at a time: the plain form of the draw.
    const auto plain = [](Text rest, RandomSource& random) {
        Text result;
        while (rest.size() > 1) {
            const auto k = static_cast<std::size_t>(Draw(random, static_cast<int>(rest.size())));
            result += rest[k];
            rest.erase(k, 1);
        }
        return result + rest;
    };
    for (std::size_t length : {2u, 3u, 7u, 8u, 9u, 64u, 100u, 1000u}) {
        Text text;
        for (std::size_t i = 0; i < length; ++i) {
            // The letters repeat after 80, so the texts of 100 and 1000 letters hold duplicates
            // and the shorter ones do not.
            text += static_cast<char16_t>(u'ぁ' + i % 80);
        }
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            RandomSource a(seed);
            RandomSource b(seed);
            // Both sides start from the same seed, so they agree only if they draw the same bounds
            // in the same order and read k alike.
            ASSERT_EQ(ShuffleText(text, a), plain(text, b)) << length << " " << seed;
        }
    }
}

TEST(ShuffleText, IsReproducibleFromTheSeed) {
    RandomSource random(1);
    EXPECT_EQ(ShuffleText(u"あいうえおかきくけこ", random), u"かきおえいけこくうあ");
}

}  // namespace
}  // namespace miramo::engine

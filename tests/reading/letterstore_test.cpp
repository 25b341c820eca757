// The search's stores of letters: the stretches of a sorted order by the first two
// letters of its keys, and runs of letters kept in blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letterstore.h"

namespace miramo::reading::detail {
namespace {

// Keys sorted as the word table sorts them: letter by letter, a key first before the
// longer ones it begins.
const std::vector<std::u16string> kKeys = {u"あ",     u"あい", u"あいう", u"いか",
                                           u"いかだ", u"か",   u"かめ",   u"ん"};

LetterStarts StartsOf(const std::vector<std::u16string>& keys) {
    LetterStarts starts;
    starts.Build(keys.size(), [&keys](std::size_t at) { return std::u16string_view(keys[at]); });
    return starts;
}

TEST(LetterStarts, AStretchHoldsExactlyTheKeysThatBeginAsThePrefixBegins) {
    const LetterStarts starts = StartsOf(kKeys);
    struct Case {
        std::u16string prefix;
        std::size_t from;
        std::size_t to;
    };
    const Case cases[] = {
        {u"あ", 0, 3},                     // one letter: every key it begins, itself too
        {u"あい", 1, 3},                   // two letters: the key of just those and the longer one
        {u"あいう", 1, 3},                 // longer: the stretch of its first two letters
        {u"い", 3, 5},                     // no key of the letter alone
        {u"かめ", 6, 7},   {u"ん", 7, 8},  // the last letter: up to the end
        {u"え", 5, 5},                     // no key: an empty stretch where it would stand
        {u"かな", 6, 6},  // before かめ   {u"", 0, 8},    // nothing to tell by: all of them
        {u"ーか", 0, 8},  // a letter outside the kana: all of them
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto [from, to] = starts.Stretch(cases[k].prefix, kKeys.size());
        EXPECT_EQ(from, cases[k].from) << "case " << k;
        EXPECT_EQ(to, cases[k].to) << "case " << k;
    }
}

TEST(LetterStarts, AKeyOutsideTheKanaOrNoKeysLeavesEveryLookupTheWholeOrder) {
    const LetterStarts strange = StartsOf({u"あ", u"かＡ", u"ん"});
    EXPECT_EQ(strange.Stretch(u"あ", 3), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(strange.Stretch(u"ん", 3), (std::pair<std::size_t, std::size_t>{0, 3}));
    const LetterStarts none = StartsOf({});
    EXPECT_EQ(none.Stretch(u"あ", 0), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(LetterBlocks, EveryRunReadsBackAsKeptAcrossManyBlocks) {
    // Runs of every length up to the longest a state lacks, far more letters than one
    // block holds, so that many runs meet the end of a block.
    LetterBlocks blocks;
    std::vector<std::pair<std::uint32_t, std::u16string>> kept;
    for (std::size_t k = 0; k < 12000; ++k) {
        std::u16string run(k % 256, u'\0');
        for (std::size_t i = 0; i < run.size(); ++i) {
            run[i] = static_cast<char16_t>(u'ぁ' + (k + i) % 80);
        }
        kept.emplace_back(run.empty() ? 0 : blocks.Keep(run), run);
    }
    for (const auto& [at, run] : kept) {
        ASSERT_EQ(std::u16string(blocks.Letters(at, run.size())), run) << at;
    }
}

}  // namespace
}  // namespace miramo::reading::detail

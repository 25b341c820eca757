// The two parts lists: their sizes, order, duplicates, progress and yields.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "engine.h"
#include "reference_engine.h"
#include "test_text.h"

namespace miramo::engine {
namespace {

// Checks the two generated parts lists against known sizes, known lines and a slow reference
// build. Build runs MakeParts for one kind and records the list, the progress numbers and the
// yields in a PartsRun. The fixture shares one such run per kind among its tests, which therefore
// only read them. The two tests outside the fixture call MakeParts themselves, one on a list that
// already holds texts and one with a stop callback.
struct PartsRun {
    std::vector<Text> parts;
    std::vector<std::size_t> progress;
    long yields = 0;
    bool finished = false;
};

PartsRun Build(PartsKind kind) {
    PartsRun run;
    // No stop callback is passed, so the build runs to its end and finished is expected to be
    // true.
    run.finished = MakeParts(
        kind, run.parts, [&run](std::size_t count) { run.progress.push_back(count); },
        [&run] { ++run.yields; });
    return run;
}

// Both lists are built once for the whole suite.
class MakePartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tomato_ = new PartsRun(Build(PartsKind::Tomato));
        kesasake_ = new PartsRun(Build(PartsKind::Kesasake));
    }
    static void TearDownTestSuite() {
        delete tomato_;
        delete kesasake_;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, which own both runs.
    static const PartsRun& Of(PartsKind kind) {
        return kind == PartsKind::Tomato ? *tomato_ : *kesasake_;
    }

    static PartsRun* tomato_;
    static PartsRun* kesasake_;
};
PartsRun* MakePartsTest::tomato_ = nullptr;
PartsRun* MakePartsTest::kesasake_ = nullptr;

// bases counts the lines that come straight from a pair of alphabet letters; twice counts the
// texts that stand on two lines.
struct KindFacts {
    PartsKind kind;
    std::size_t lines;
    std::size_t bases;
    std::size_t twice;
    std::vector<Text> head;
    std::vector<Text> tail;
};

const KindFacts kFacts[] = {
    {PartsKind::Tomato,
     11116,
     2116,
     91,
     {u"あああ", u"あいあ", u"あうあ", u"あえあ", u"あおあ", u"あをあ", u"あかあ", u"あがあ",
      u"あきあ", u"あぎあ", u"あくあ", u"あぐあ"},
     {u"んわん", u"んをん", u"んんん"}},
    {PartsKind::Kesasake,
     18396,
     2024,
     44,
     {u"ああ　ああ", u"あい　いあ", u"あう　うあ", u"あえ　えあ", u"あお　おあ", u"あお　をあ",
      u"あを　おあ", u"あを　をあ", u"あか　かあ", u"あか　があ", u"あが　かあ", u"あが　があ"},
     {u"われ　れわ", u"わろ　ろわ", u"わわ　わわ", u"わを　をわ", u"わん　んわ"}},
};

TEST_F(MakePartsTest, ListsHaveTheirSizesHeadsAndTails) {
    for (const KindFacts& f : kFacts) {
        const PartsRun& run = Of(f.kind);
        EXPECT_TRUE(run.finished);
        // Must stop the test on failure, because the iterators below step 12 lines in from the
        // front and a whole tail back from the end.
        ASSERT_EQ(run.parts.size(), f.lines);
        const std::vector<Text> head(run.parts.begin(), run.parts.begin() + 12);
        const std::vector<Text> tail(run.parts.end() - f.tail.size(), run.parts.end());
        EXPECT_EQ(test::Utf8(head), test::Utf8(f.head));
        EXPECT_EQ(test::Utf8(tail), test::Utf8(f.tail));
        // A Tomato part is a, b, a; a Kesasake part is a, b, full-width space, b, a.
        const std::size_t length = f.kind == PartsKind::Tomato ? 3 : 5;
        for (const Text& part : run.parts) {
            ASSERT_EQ(part.size(), length) << test::Utf8(part);
        }
    }
}

TEST_F(MakePartsTest, ProgressFollowsEveryAppendedVariantAndOnlyThose) {
    for (const KindFacts& f : kFacts) {
        const PartsRun& run = Of(f.kind);
        ASSERT_FALSE(run.progress.empty());
        EXPECT_EQ(run.progress.front(), 6u);
        // Tomato makes 11116 - 2116 = 9000 calls, Kesasake 18396 - 2024 = 16372.
        EXPECT_EQ(run.progress.size(), f.lines - f.bases);
        // One call per appended variant, each with its own line number.
        EXPECT_LE(run.progress.back(), f.lines);
        // Searching for a neighbour pair with first >= second and finding none shows that the
        // numbers rise strictly.
        EXPECT_EQ(
            std::adjacent_find(run.progress.begin(), run.progress.end(), std::greater_equal<>()),
            run.progress.end());
    }
}

TEST_F(MakePartsTest, OnlyTheAppendedBasesWithWoStandTwice) {
    for (const KindFacts& f : kFacts) {
        std::map<Text, int> counts;
        for (const Text& part : Of(f.kind).parts) {
            ++counts[part];
        }
        std::size_t twice = 0;
        for (const auto& [part, count] : counts) {
            // A text is a base at most once, and a variant is appended only if it is not listed
            // yet, so two copies are the limit.
            ASSERT_LE(count, 2) << test::Utf8(part);
            if (count == 2) {
                ++twice;
                // お and を are both alphabet letters and forms of each other. A base with を was
                // therefore already reached as a variant of the base with お, and bases are
                // appended without a lookup.
                EXPECT_NE(part.find(u'を'), Text::npos) << test::Utf8(part);
            }
        }
        EXPECT_EQ(twice, f.twice);
    }
}

// Returns the 1-based line numbers of text in parts.
std::vector<std::size_t> LinesOf(const std::vector<Text>& parts, const Text& text) {
    std::vector<std::size_t> lines;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == text) {
            lines.push_back(i + 1);
        }
    }
    return lines;
}

TEST_F(MakePartsTest, PartsStandAtTheirLines) {
    const struct {
        PartsKind kind;
        Text part;
        std::vector<std::size_t> lines;
    } cases[] = {
        {PartsKind::Tomato, u"かきが", {639}},
        {PartsKind::Tomato, u"がきか", {642}},
        {PartsKind::Kesasake, u"あを　をあ", {8, 138}},
        {PartsKind::Kesasake, u"おを　をお", {570, 829}},
        {PartsKind::Kesasake, u"きゃ　ゃき", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinesOf(Of(c.kind).parts, c.part), c.lines) << test::Utf8(c.part);
    }
}

TEST_F(MakePartsTest, TomatoKeepsWhatTheRulesRejectAndRepeatsTheWoBases) {
    const std::vector<Text>& parts = Of(PartsKind::Tomato).parts;
    // The first two are variants of つあつ and やあや, the third is a base. Tomato appends them without
    // asking IsValidPhrase.
    for (const Text part : {u"っあっ", u"ゃあゃ", u"んあん"}) {
        EXPECT_FALSE(IsValidPhrase(part));
        EXPECT_EQ(LinesOf(parts, part).size(), 1u) << test::Utf8(part);
    }
    EXPECT_EQ(LinesOf(parts, u"ををを").size(), 2u);
    // The 46 bases をXを follow the last part beginning with わ, all second copies.
    const std::vector<std::size_t> wan = LinesOf(parts, u"わんわ");
    ASSERT_EQ(wan.size(), 1u);
    // The lines are consecutive because the variants of をXを were all listed under おXお, so nothing
    // is appended between these bases.
    for (std::size_t k = 0; k < 46; ++k) {
        const Text base{u'を', tables::RandomAlphabet[k], u'を'};
        const std::size_t line = wan[0] + 1 + k;
        ASSERT_EQ(parts[line - 1], base) << k;
        EXPECT_EQ(LinesOf(parts, base).front() < line, true) << test::Utf8(base);
    }
    EXPECT_EQ(LinesOf(parts, u"をあを"), (std::vector<std::size_t>{308, wan[0] + 1}));
}

TEST_F(MakePartsTest, KesasakeObeysTheRules) {
    for (const Text& part : Of(PartsKind::Kesasake).parts) {
        ASSERT_TRUE(IsValidPhrase(part)) << test::Utf8(part);
        ASSERT_NE(part[0], u'を');
        ASSERT_NE(part[0], u'ん');
        // The space has no other form, so it stays in place in the variants too.
        ASSERT_EQ(part[2], u'\u3000');
    }
    EXPECT_EQ(LinesOf(Of(PartsKind::Kesasake).parts, u"きゃ　やき").size(), 1u);
}

TEST_F(MakePartsTest, MatchesTheListScanningBuildExactly) {
    for (PartsKind kind : {PartsKind::Tomato, PartsKind::Kesasake}) {
        PartsRun slow;
        reference::MakeParts(
            kind, slow.parts, [&slow](std::size_t count) { slow.progress.push_back(count); },
            [&slow] { ++slow.yields; });
        const PartsRun& fast = Of(kind);
        // Compared as one truth value, so a mismatch does not print thousands of texts.
        EXPECT_TRUE(fast.parts == slow.parts);
        EXPECT_EQ(fast.progress, slow.progress);
        // Equal totals mean that the faster build hands control back as often as the plain one.
        EXPECT_EQ(fast.yields, slow.yields);
    }
}

TEST(MakeParts, TextsAlreadyInTheListCountAsListed) {
    // あがあ is a variant of the base あかあ: listed beforehand, it is not appended again.
    // A text of another shape changes nothing.
    std::vector<Text> parts = {u"あがあ", u"x"};
    std::size_t progressCalls = 0;
    EXPECT_TRUE(MakeParts(PartsKind::Tomato, parts, [&](std::size_t) { ++progressCalls; }, {}));
    // The two given texts stay and one variant is skipped: 2 + 11116 - 1 = 11117 lines. The
    // skipped variant reports no progress either, which leaves 8999 calls.
    EXPECT_EQ(parts.size(), 2u + 11116u - 1u);
    EXPECT_EQ(parts[0], u"あがあ");
    EXPECT_EQ(std::count(parts.begin(), parts.end(), u"あがあ"), 1);
    EXPECT_EQ(progressCalls, 11116u - 2116u - 1u);
}

TEST(MakeParts, StopKeepsWhatWasAppended) {
    for (int stopAt : {1, 2, 10, 5000}) {
        std::vector<Text> parts;
        long yields = 0;
        long asked = 0;
        // The stop callback answers true at its call number stopAt and would answer false if it
        // were asked again.
        const bool finished = MakeParts(
            PartsKind::Kesasake, parts, {}, [&yields] { ++yields; },
            [&asked, stopAt] { return ++asked == stopAt; });
        EXPECT_FALSE(finished);
        // Equal counts show one question per yield and no further yield once the answer was true.
        EXPECT_EQ(yields, stopAt);
        EXPECT_EQ(asked, stopAt);
        ASSERT_FALSE(parts.empty());
        std::vector<Text> full;
        MakeParts(PartsKind::Kesasake, full, {}, {});
        // The three-iterator std::equal below reads as many texts from full as parts has, so full
        // must not be shorter.
        ASSERT_LE(parts.size(), full.size());
        EXPECT_TRUE(std::equal(parts.begin(), parts.end(), full.begin())) << stopAt;
    }
}

}  // namespace
}  // namespace miramo::engine

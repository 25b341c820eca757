// The order of a search's palindromes: the steps each phrase meets, on the installed
// dictionary, and where they move the rows of a search.

#include "resultorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "reader_fixture.h"
#include "search.h"

namespace miramo::reading {
namespace {

using test::Utf8;

std::string Names(const std::vector<OrderStep>& steps) {
    std::string names;
    for (const OrderStep step : steps) {
        names += (names.empty() ? "" : " ") + std::string(RowOf(step).name);
    }
    return names;
}

std::vector<OrderStep> StepsOf(const Reader& reader, const char16_t* kana) {
    return ShapeSteps(ShapedWords(reader, kana));
}

// Each row names its own step, and its example (the kana before the writing in
// brackets) meets it: what the table tells a reader is what the order does.
TEST(ResultOrder, EveryStepsExampleMeetsIt) {
    MIRAMO_NEED_DICTIONARY(reader);
    std::set<std::string_view> names;
    for (const OrderStepRow& row : OrderStepRows()) {
        EXPECT_EQ(&RowOf(row.step), &row) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_GT(row.cost, 0) << row.name;
        if (row.step == OrderStep::SameWordsAgain || row.step == OrderStep::TypedWordTwice) {
            continue;  // they look at what came before and at the word searched for (below)
        }
        const std::string_view example = row.example.substr(0, row.example.find("（"));
        const Text kana = engine::DecodeUtf8Lossy(example);
        const std::vector<OrderStep> steps = ShapeSteps(ShapedWords(*reader, kana));
        EXPECT_NE(std::find(steps.begin(), steps.end(), row.step), steps.end())
            << row.name << ": " << example << " meets only " << Names(steps);
    }
}

// The shape of phrases as read: the faults each meets, and none for the palindromes a
// Japanese reader says as they stand (を before a verb, a literary たる that is no
// adjective, a one-letter noun after この or の), nor for a place's name or the polite
// prefixes.
TEST(ResultOrder, ShapeStepsOfPhrases) {
    MIRAMO_NEED_DICTIONARY(reader);
    using S = OrderStep;
    const struct {
        const char16_t* kana;
        std::vector<OrderStep> steps;
    } cases[] = {
        {u"いるかをかるい", {S::ObjectWithoutVerb}},
        {u"さけをけさ", {S::ObjectWithoutVerb}},
        {u"まるくっくるま", {S::CutOffForm}},
        {u"いたききたい", {S::OldForm}},
        {u"じくにくし", {S::OldForm}},
        {u"いたきゃきたい", {S::OldForm}},
        {u"たしんぶんしだ", {}},  // 多 opening it is the cost model's one-letter-opening
        {u"きかき", {S::OneLetterAtEdge}},
        {u"すぶたのたぶす", {S::OneLetterAtEdge}},
        {u"しまつまじ", {S::OldForm}},
        {u"ねこのおしごと", {}},
        {u"おげんきで", {}},
        {u"のしんぶんしの", {S::GrammarFirst}},
        {u"がしんぶんしか", {S::GrammarFirst}},
        {u"たろうがくる", {S::PersonName}},
        {u"りすくすり", {S::UnfinishedEnd}},
        {u"たけやぶくらく", {S::UnfinishedEnd}},
        {u"とうきょうにいく", {}},
        {u"たけやぶやけた", {}},
        {u"たけやぶをふやけた", {}},
        {u"しんぶんし", {}},
        {u"なんたるだんな", {}},
        {u"つまをまつ", {}},
        {u"すなばをはなす", {}},
        {u"たきにきた", {}},
        {u"かるいいるか", {}},
        {u"このこ", {}},
        {u"ねこのこね", {}},
        {u"にくのくに", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(StepsOf(*reader, c.kana)), Names(c.steps)) << Utf8(c.kana);
        // The words judged are the words the Reader shows.
        Text shaped;
        for (const ShapedWord& word : ShapedWords(*reader, c.kana)) {
            shaped += (shaped.empty() ? u"" : u"／") + word.letters;
        }
        EXPECT_EQ(Utf8(shaped), Utf8(engine::ToHiragana(JoinReadings(reader->Read(c.kana).words))));
        std::vector<ShapedWord> words;
        const Reading read = ReadShaped(*reader, c.kana, words);
        EXPECT_EQ(read.cost, reader->Read(c.kana).cost) << Utf8(c.kana);
        EXPECT_EQ(Utf8(JoinWritings(read.words)), Utf8(JoinWritings(reader->Read(c.kana).words)));
    }
}

// The same content words in the same order share a key whatever the particles between
// them; another order, or a homophone, does not.
TEST(ResultOrder, SameWordsKeyIgnoresOnlyTheParticles) {
    MIRAMO_NEED_DICTIONARY(reader);
    const auto key = [&](const char16_t* kana) { return SameWordsKey(ShapedWords(*reader, kana)); };
    EXPECT_EQ(key(u"たけやぶをふやけた"), key(u"たけやぶがふやけた"));
    EXPECT_EQ(key(u"たけやぶをふやけた"), key(u"たけやぶふやけた"));
    EXPECT_NE(key(u"たけやぶをふやけた"), key(u"ふやけたたけやぶ"));
    EXPECT_EQ(key(u"つまをまつ"), key(u"つまがまつ"));
    EXPECT_NE(key(u"つまをまつ"), key(u"つまのまつ")) << "待つ and 松 are two words";
}

// Within one search the best two ideas of the same words stand; a later one pays for
// every one met so far that costs less, beyond those two, and an idea met again pays by
// what is known then.
TEST(ResultOrder, SameWordsAgainLetsTwoStand) {
    MIRAMO_NEED_DICTIONARY(reader);
    ResultOrder order;
    const int again = RowOf(OrderStep::SameWordsAgain).cost;
    const auto added = [&](const char16_t* kana, int cost,
                           std::vector<OrderStep>* steps = nullptr) {
        const Text text(kana);
        return order.Cost(ShapedWords(*reader, text), ComparedLetters(text), cost, steps);
    };
    EXPECT_EQ(added(u"つまへまつ", 400), 0);
    EXPECT_EQ(added(u"つまをまつ", 100), 0);
    EXPECT_EQ(added(u"つまがまつ", 200), 0);
    EXPECT_EQ(added(u"つまにまつ", 300), again);
    EXPECT_EQ(added(u"つまへまつ", 400), 2 * again) << "met again, after three that cost less";
    EXPECT_EQ(added(u"つまのまつ", 900), 0) << "other words";
    std::vector<OrderStep> steps;
    added(u"つまもまつ", 500, &steps);
    EXPECT_EQ(Names(steps), "same-words-again");
}

// The word searched for met twice, apart, in the letters compared (voicing aside): once
// per phrase, on top of what its shape meets; never when it overlaps itself, and never
// for an order that was given no word.
TEST(ResultOrder, TypedWordTwiceOnlyApart) {
    MIRAMO_NEED_DICTIONARY(reader);
    const auto steps = [&](const char16_t* typed, const char16_t* kana, int* added = nullptr) {
        ResultOrder order(typed);
        const Text text(kana);
        std::vector<OrderStep> met;
        const int cost = order.Cost(ShapedWords(*reader, text), ComparedLetters(text), 0, &met);
        if (added != nullptr) {
            *added = cost;
        }
        return Names(met);
    };
    int added = 0;
    EXPECT_EQ(steps(u"しんぶん", u"しんぶんしんぶんし", &added), "typed-word-twice");
    EXPECT_EQ(added, RowOf(OrderStep::TypedWordTwice).cost);
    EXPECT_EQ(steps(u"しんぶん", u"のしんぶんしんぶんし", &added),
              "grammar-first typed-word-twice");
    EXPECT_EQ(added, RowOf(OrderStep::GrammarFirst).cost + RowOf(OrderStep::TypedWordTwice).cost)
        << "on top of what its shape meets";
    EXPECT_EQ(steps(u"しんぶん", u"しんぶんしのしんぶんし"), "typed-word-twice");
    EXPECT_EQ(steps(u"しんぶん", u"しんぶんし"), "");
    EXPECT_EQ(steps(u"やおや", u"やおやおや"), "") << "once, mirrored on itself";
    EXPECT_EQ(steps(u"", u"しんぶんしのしんぶんし"), "");
}

// The rows of a search that the order moves: the faults named above leave the first
// ten, the particle variants of one sentence no longer fill them, and what reads well
// stays on top.
TEST(ResultOrder, MovesTheRowsOfASearch) {
    MIRAMO_NEED_DICTIONARY(reader);
    const WordTable table(*reader);
    const struct {
        const char16_t* word;
        std::vector<const char16_t*> first;  // among the first ten
        std::vector<const char16_t*> gone;   // not among them
    } cases[] = {
        {u"たき", {u"たきだ", u"たきぎだ"}, {u"いたきたい", u"いたききたい", u"いたきてきたい"}},
        {u"たけやぶ",
         {u"たけやぶやけた"},
         {u"たけやぶふやけた", u"たけやぶはふやけた", u"たけやぶもふやけた",
          u"たけやぶのふやけた"}},
        {u"けさ", {u"けさのさけ", u"さけだけさ"}, {u"さけをけさ"}},
        {u"くるま", {}, {u"まるくっくるま", u"まるくくるま"}},
        {u"しんぶん",
         {u"しんぶんし"},
         {u"のしんぶんしの", u"しんぶんしんぶんし", u"しんぶんしのしんぶんし"}},
        {u"ねこ", {u"こねこ", u"ねこのこね"}, {u"のこねこの", u"つねこねっ", u"こねこねこ"}},
        {u"くすり",
         {u"くすりのりすく"},
         {u"りすくらくすり", u"りすくがふかくすり", u"りすくにくすり"}},
    };
    for (const auto& c : cases) {
        const std::vector<Palindrome> found = BestPalindromes(table, c.word, 10);
        const auto listed = [&](const char16_t* kana) {
            return std::any_of(found.begin(), found.end(),
                               [&](const Palindrome& p) { return p.kana == kana; });
        };
        for (const char16_t* kana : c.first) {
            EXPECT_TRUE(listed(kana))
                << Utf8(c.word) << ": " << Utf8(kana) << " left the first ten";
        }
        for (const char16_t* kana : c.gone) {
            EXPECT_FALSE(listed(kana)) << Utf8(c.word) << ": " << Utf8(kana) << " is still there";
        }
    }
}

}  // namespace
}  // namespace miramo::reading

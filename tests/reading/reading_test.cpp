// Ranking voicing variants by real words, reading phrases and texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "lattice.h"
#include "reader_fixture.h"

namespace miramo::reading {
namespace {

using test::Utf8;

// Returns every ranked variant of phrase (top 0: all of them).
std::vector<Reading> RankAll(const Reader& reader, const Text& phrase, std::size_t top = 0) {
    std::vector<Reading> ranked;
    reader.Rank(phrase, top, [&ranked](const Reading& r) { ranked.push_back(r); });
    return ranked;
}

// Well-known palindromes typed with the voicing wrong, so that only reading them can
// put them first. Where another variant reads about as well, the case allows the
// first three and says which variant that is.
struct QualityCase {
    std::u16string_view typed;
    std::u16string_view meant;
    std::size_t within;
    const char* why;
};

constexpr QualityCase kQuality[] = {
    {u"たけやふやけた", u"たけやぶやけた", 1, "竹薮焼けた"},
    {u"たんすかすんた", u"だんすがすんだ", 3,
     "ダンスが済んだ; 箪笥が済んだ (たんすがすんだ) is as good a sentence"},
    {u"しんふんし", u"しんぶんし", 1, "新聞紙: one word"},
    {u"だいやぎやいだ", u"たいやきやいた", 1, "鯛焼き焼いた"},
    {u"なつまてまつな", u"なつまでまつな", 1, "夏まで待つな"},
    {u"まざがさがざま", u"まさかさかさま", 1, "まさか逆さま"},
    {u"たんなかなんた", u"だんながなんだ", 1, "旦那が何だ"},
    {u"ようがんがうよ", u"ようかんかうよ", 3,
     "羊羹買うよ; 羊羹が紆余 (ようかんがうよ) is two common words and the commonest particle"},
    {u"るずになにずる", u"るすになにする", 1, "留守に何する"},
    {u"いるがばがるい", u"いるかはかるい", 1, "イルカは軽い"},
    {u"だじかにかじだ", u"たしかにかした", 1, "確かに貸した"},
    {u"わだじまげまじだわ", u"わたしまけましたわ", 1, "私負けましたわ"},
    {u"ごのごねごのご", u"このこねこのこ", 3,
     "この子猫の子; この子猫の五 (このこねこのご) differs in one short noun"},
    {u"いながのがない", u"いなかのかない", 1, "田舎の家内"},
    {u"すふたににたふす", u"すぶたににたぶす", 1, "酢豚に似たブス"},
    {u"つまかまつ", u"つまがまつ", 1, "妻が待つ"},
    {u"ぎづづぎ", u"きつつき", 1, "キツツキ: one word"},
    {u"どまど", u"とまと", 1, "トマト: one word"},
    {u"ねごのごね", u"ねこのこね", 1, "猫の子ね"},
    {u"わるいごいるわ", u"わるいこいるわ", 1, "悪い子いるわ"},
    {u"ははかはは", u"ぱぱがぱぱ", 1, "パパがパパ: semi-voiced letters"},
    {u"ままかまま", u"ままがまま", 1, "ママがママ"},
    {u"うだうだう", u"うたうたう", 3, "歌歌う; うだうだう reads as the word うだうだ and う"},
    {u"ぎずかずぎ", u"きすがすき", 3, "キスが好き; 傷が好き (きずがすき) is as good a sentence"},
};

TEST(RankQuality, WellKnownPalindromesComeFirst) {
    MIRAMO_NEED_DICTIONARY(reader);
    std::size_t first = 0;
    for (const QualityCase& c : kQuality) {
        const std::vector<Reading> ranked = RankAll(*reader, Text(c.typed), 10);
        const auto at = std::find_if(ranked.begin(), ranked.end(),
                                     [&c](const Reading& r) { return r.phrase == c.meant; });
        const std::size_t place = static_cast<std::size_t>(at - ranked.begin()) + 1;
        EXPECT_LE(place, c.within)
            << Utf8(c.typed) << " should read as " << Utf8(c.meant) << " (" << c.why
            << "), but the first is " << (ranked.empty() ? "nothing" : Utf8(ranked[0].phrase));
        first += place == 1 ? 1 : 0;
    }
    RecordProperty("first", static_cast<int>(first));
}

TEST(RankVariants, DeliversEachValidVariantOnceCheapestFirstTiesInCountingOrder) {
    MIRAMO_NEED_DICTIONARY(reader);
    for (const Text phrase : {u"しんふんし", u"よるよ", u"きゃ", u"たけ＿けた", u"ヲッャ",
                              u"はひふへほ", u"ん", u"あいう"}) {
        std::vector<Text> expected;
        engine::ExpandVoicing(phrase, [&expected](const Text& t) { expected.push_back(t); }, {});
        const std::vector<Reading> ranked = RankAll(*reader, phrase);
        std::vector<Text> got;
        for (const Reading& r : ranked) {
            got.push_back(r.phrase);
        }
        std::vector<Text> sortedGot = got;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedGot, expected) << Utf8(phrase);
        for (std::size_t i = 1; i < ranked.size(); ++i) {
            EXPECT_LE(ranked[i - 1].cost, ranked[i].cost) << Utf8(phrase);
            if (ranked[i - 1].cost == ranked[i].cost) {
                // The variants' own order: the one the expansion delivers first.
                std::vector<Text> own;
                engine::ExpandVoicing(phrase, [&own](const Text& t) { own.push_back(t); }, {});
                const auto a = std::find(own.begin(), own.end(), ranked[i - 1].phrase);
                const auto b = std::find(own.begin(), own.end(), ranked[i].phrase);
                EXPECT_LT(a, b) << Utf8(ranked[i - 1].phrase) << " and " << Utf8(ranked[i].phrase);
            }
        }
        for (const Reading& r : ranked) {
            Text letters;
            for (const Word& w : r.words) {
                letters += w.reading;
            }
            EXPECT_EQ(letters, r.phrase) << "the words spell the variant";
        }
    }
}

TEST(RankVariants, RankingEveryVariantAtOnceAgreesWithTheSearch) {
    MIRAMO_NEED_DICTIONARY(reader);
    for (const Text phrase : {u"しんふんし", u"よるよ", u"たけやふやけた", u"たけ＿けた", u"ヲッャ",
                              u"ごのごねごのご", u"ん"}) {
        const std::vector<Reading> searched = RankAll(*reader, phrase);
        Reader::RankedList every;
        ASSERT_TRUE(reader->RankEvery(phrase, every));
        ASSERT_EQ(every.size(), searched.size()) << Utf8(phrase);
        for (std::size_t i = 0; i < every.size(); ++i) {
            EXPECT_EQ(every.variant(i), searched[i].phrase) << Utf8(phrase) << " place " << i;
            EXPECT_EQ(every.cost(i), searched[i].cost) << Utf8(phrase) << " place " << i;
        }
    }
    int yields = 0;
    Reader::RankedList stopped;
    EXPECT_FALSE(reader->RankEvery(
        u"はひふへほははほへふひは", stopped, [&yields] { ++yields; },
        [&yields] { return yields >= 2; }));
}

TEST(RankVariants, TopGivesTheHeadOfTheFullRanking) {
    MIRAMO_NEED_DICTIONARY(reader);
    for (const Text phrase : {u"たけやふやけた", u"しんぶんし", u"ははかはは"}) {
        const std::vector<Reading> all = RankAll(*reader, phrase);
        for (std::size_t top : {1u, 3u, 7u}) {
            const std::vector<Reading> head = RankAll(*reader, phrase, top);
            ASSERT_EQ(head.size(), std::min(top, all.size()));
            for (std::size_t i = 0; i < head.size(); ++i) {
                EXPECT_EQ(head[i].phrase, all[i].phrase) << Utf8(phrase) << " top " << top;
                EXPECT_EQ(head[i].cost, all[i].cost);
            }
        }
    }
}

TEST(RankVariants, ManyVariantsNeedNoFullListing) {
    MIRAMO_NEED_DICTIONARY(reader);
    // 387 million variants: the best hundred come without visiting them all.
    const std::vector<Reading> ranked =
        RankAll(*reader, u"はひふへほはひふへへふひはほへふひは", 100);
    ASSERT_EQ(ranked.size(), 100u);
    std::set<Text> distinct;
    for (const Reading& r : ranked) {
        distinct.insert(r.phrase);
        EXPECT_TRUE(engine::IsValidPhrase(r.phrase));
        EXPECT_EQ(engine::NormalizeVoicing(r.phrase), u"はひふへほはひふへへふひはほへふひは");
    }
    EXPECT_EQ(distinct.size(), 100u);
}

TEST(RankVariants, StopEndsTheRankingAndYieldRunsMeanwhile) {
    MIRAMO_NEED_DICTIONARY(reader);
    int yields = 0;
    std::size_t delivered = 0;
    const bool finished = reader->Rank(
        u"はひふへほははほへふひは", 0, [&delivered](const Reading&) { ++delivered; },
        [&yields] { ++yields; }, [&yields] { return yields >= 3; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(yields, 3);
    EXPECT_LT(delivered, 531441u);
}

struct ReadCase {
    std::u16string_view phrase;
    std::u16string_view words;
    std::u16string_view writing;
};

TEST(ReadPhrase, SplitsIntoWordsWithTheirWriting) {
    MIRAMO_NEED_DICTIONARY(reader);
    const ReadCase cases[] = {
        {u"しんぶんし", u"しんぶんし", u"新聞紙"},
        {u"とまと", u"とまと", u"トマト"},
        {u"トマト", u"とまと", u"トマト"},
        {u"やけた", u"やけ／た", u"焼け／た"},
        {u"すぶたににたぶす", u"すぶた／に／に／た／ぶす", u"酢豚／に／煮／た／附子"},
        {u"＿かき", u"＿／かき", u"＿／火器"},
    };
    for (const ReadCase& c : cases) {
        const Reading reading = reader->Read(Text(c.phrase));
        EXPECT_EQ(JoinReadings(reading.words), c.words) << Utf8(c.phrase);
        EXPECT_EQ(JoinWritings(reading.words), c.writing) << Utf8(c.phrase);
    }
}

TEST(ReadPhrase, KeepsTheLettersAsWrittenAndRanksAListStably) {
    MIRAMO_NEED_DICTIONARY(reader);
    const Reading wrong = reader->Read(u"たけやふやけた");
    Text letters;
    for (const Word& w : wrong.words) {
        letters += w.reading;
    }
    EXPECT_EQ(letters, u"たけやふやけた");
    EXPECT_GT(wrong.cost, reader->Read(u"たけやぶやけた").cost);

    const std::vector<Reading> ranked =
        reader->RankList({u"たけやふやけた", u"たけやぶやけた", u"たけやふやけた"});
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].phrase, u"たけやぶやけた");
    EXPECT_EQ(ranked[1].phrase, u"たけやふやけた");
    EXPECT_EQ(ranked[2].phrase, u"たけやふやけた");
}

TEST(ReadText, GivesTheReadingOfKanji) {
    MIRAMO_NEED_DICTIONARY(reader);
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"竹藪焼けた", u"たけやぶやけた"},
        {u"新聞紙", u"しんぶんし"},
        {u"ダンスが済んだ", u"だんすがすんだ"},
        {u"今日はいい天気", u"きょうはいいてんき"},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<Text> reading = reader->ReadText(Text(text));
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(*reading, expected) << Utf8(text);
    }
}

TEST(ReadsBackwards, IgnoresVoicingSmallKanaScriptAndPunctuation) {
    const std::pair<std::u16string_view, bool> cases[] = {
        {u"たけやぶやけた", true},
        {u"たんすがすんだ", true},
        {u"ダンスガスンダ", true},
        {u"しんぶんし。", true},
        {u"きっつき", true},
        {u"きょうはいいてんき", false},
        {u"あいう", false},
        {u"", false},
        {u"。", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ReadsBackwards(Text(text)), expected) << Utf8(text);
    }
}

TEST(ReaderOpen, NamesTheMissingFolder) {
    DictionaryError error;
    EXPECT_EQ(Reader::Open("/nonexistent/naist-jdic", error), nullptr);
    EXPECT_EQ(error.file, "/nonexistent/naist-jdic/sys.dic");
    EXPECT_EQ(error.fault, DictionaryFault::Unreadable);
    EXPECT_EQ(error.errnum, ENOENT);
}

}  // namespace
}  // namespace miramo::reading

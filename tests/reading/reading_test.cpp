// Ranking voicing variants by real words, reading phrases and texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "lattice.h"
#include "palindromes.h"
#include "reader_fixture.h"

namespace miramo::reading {
namespace {

using test::Utf8;

// Returns every ranked variant of phrase (top 0: all of them).
std::vector<Reading> RankAll(const Reader& reader, const Text& phrase, std::size_t top = 0) {
    std::vector<Reading> ranked;
    // The callback runs once for each reading as Rank delivers it, so the vector keeps the
    // delivery order that the tests below compare.
    reader.Rank(phrase, top, [&ranked](const Reading& r) { ranked.push_back(r); });
    return ranked;
}

TEST(RankQuality, WellKnownPalindromesComeFirst) {
    // The macro declares reader and returns from the test when there is no dictionary, so it has
    // to stand before the first use of reader.
    MIRAMO_NEED_DICTIONARY(reader);
    std::size_t first = 0;
    for (const quality::RankCase& c : quality::kRankCases) {
        // PlaceOf looks at the first 10 places and gives 11 for a variant not among them. That is
        // above every bound in the table, so an absent variant fails the check below just as a
        // late one does.
        const std::size_t place = quality::PlaceOf(*reader, c.typed, c.meant, 10);
        EXPECT_LE(place, c.within)
            << Utf8(c.typed) << " should read as " << Utf8(c.meant) << " (" << c.why << ")";
        // A row with a bound of 3 passes at place 2 or 3 but is not counted here. The count goes
        // to the test report only and no check depends on it.
        first += place == 1 ? 1 : 0;
    }
    RecordProperty("first", static_cast<int>(first));
}

// The quality table: each well-known palindrome is written as people write it, comes
// first when typed without voicing marks and small kana, and its usual writing reads
// back as its kana and as a palindrome; a row that may miss a mark says why.
TEST(RankQuality, WellKnownPalindromesReadAsPeopleReadThem) {
    MIRAMO_NEED_DICTIONARY(reader);
    int written = 0;
    int ranked = 0;
    for (const quality::Palindrome& row : quality::kPalindromes) {
        const Text shown = quality::ShownWriting(*reader, row.kana);
        if (std::string_view(row.writingMiss).empty()) {
            EXPECT_EQ(shown, quality::WithoutPunctuation(row.writing)) << Utf8(row.kana);
        }
        // Rows excused by writingMiss are counted too, so the reported number shows when an
        // excused row comes to be written as usual.
        written += shown == quality::WithoutPunctuation(row.writing) ? 1 : 0;

        // The kana is typed in its NormalizeVoicing form and sought among the first 5; a miss
        // gives 6, which exceeds both bounds in use, 1 and 3.
        const std::size_t place = quality::RankPlace(*reader, row.kana, 5);
        // Places start at 1, so a bound of 0 could not be met; it marks a row whose place is only
        // counted.
        if (row.rankWithin != 0) {
            EXPECT_LE(place, row.rankWithin) << Utf8(row.kana) << ": " << row.rankMiss;
        }
        // This checks the table, not the reader: a bound loosened from 1 to 3 without a reason
        // fails, and so does a reason left behind after the bound returns to 1.
        EXPECT_EQ(row.rankWithin == 1, std::string_view(row.rankMiss).empty())
            << Utf8(row.kana) << ": a row allowed past first says why, and only such a row";
        ranked += place == 1 ? 1 : 0;

        const std::optional<Text> read = reader->ReadText(Text(row.writing));
        // An assertion that ends the test is needed here, since the lines below dereference the
        // optional.
        ASSERT_TRUE(read.has_value());
        if (std::string_view(row.readMiss).empty()) {
            EXPECT_EQ(*read, row.kana) << Utf8(row.writing);
        }
        // Every row is judged a palindrome, even one whose exact reading may differ.
        EXPECT_TRUE(ReadsBackwards(*read)) << Utf8(row.writing) << " read " << Utf8(*read);
    }
    RecordProperty("written", written);
    RecordProperty("first", ranked);
}

TEST(RankVariants, DeliversEachValidVariantOnceCheapestFirstTiesInCountingOrder) {
    MIRAMO_NEED_DICTIONARY(reader);
    for (const Text phrase : {u"しんふんし", u"よるよ", u"きゃ", u"たけ＿けた", u"ヲッャ",
                              u"はひふへほ", u"ん", u"あいう"}) {
        std::vector<Text> expected;
        // ExpandVoicing lists the variants without any dictionary, which makes it an independent
        // answer to hold the ranking against.
        engine::ExpandVoicing(phrase, [&expected](const Text& t) { expected.push_back(t); }, {});
        const std::vector<Reading> ranked = RankAll(*reader, phrase);
        std::vector<Text> got;
        for (const Reading& r : ranked) {
            got.push_back(r.phrase);
        }
        // Both lists are sorted before they are compared, so order plays no part, yet a missing,
        // extra or repeated variant still makes them differ. The ranked order stays intact in
        // ranked for the checks below.
        std::vector<Text> sortedGot = got;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedGot, expected) << Utf8(phrase);
        // Comparing neighbours is enough to prove the whole list ordered. Starting at 1 keeps i -
        // 1 in range and skips lists of fewer than two readings.
        for (std::size_t i = 1; i < ranked.size(); ++i) {
            EXPECT_LE(ranked[i - 1].cost, ranked[i].cost) << Utf8(phrase);
            if (ranked[i - 1].cost == ranked[i].cost) {
                // The variants' own order: the one the expansion delivers first.
                std::vector<Text> own;
                // The expansion is run again because expected has been sorted by now and no longer
                // holds the order in which the variants came.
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
        // Equal sizes are asserted, not just expected, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(every.size(), searched.size()) << Utf8(phrase);
        for (std::size_t i = 0; i < every.size(); ++i) {
            EXPECT_EQ(every.variant(i), searched[i].phrase) << Utf8(phrase) << " place " << i;
            EXPECT_EQ(every.cost(i), searched[i].cost) << Utf8(phrase) << " place " << i;
        }
        // With its words asked for, each row is written as the search writes it.
        Reader::RankedList words;
        // The two empty arguments stand where the yield and stop callbacks go; the final true asks
        // for the words, which reading(i) then supplies.
        ASSERT_TRUE(reader->RankEvery(phrase, words, {}, {}, true));
        ASSERT_EQ(words.size(), searched.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(Utf8(JoinWritings(words.reading(i).words)),
                      Utf8(JoinWritings(searched[i].words)))
                << Utf8(phrase) << " place " << i;
        }
    }
    int yields = 0;
    Reader::RankedList stopped;
    // The yield callback raises the counter and the stop callback reads it, so stop turns true
    // after the second yield. RankEvery must then report false instead of a finished list.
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
            // A phrase with fewer variants than top gives all it has, hence the smaller of the two
            // numbers.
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
        // A set drops repeats, so its size of 100 at the end shows that no variant came twice.
        distinct.insert(r.phrase);
        EXPECT_TRUE(engine::IsValidPhrase(r.phrase));
        // Taking the marks away again must give back the typed phrase, which shows that ranking
        // changed nothing but the voicing.
        EXPECT_EQ(engine::NormalizeVoicing(r.phrase), u"はひふへほはひふへへふひはほへふひは");
    }
    EXPECT_EQ(distinct.size(), 100u);
}

TEST(RankVariants, StopEndsTheRankingAndYieldRunsMeanwhile) {
    MIRAMO_NEED_DICTIONARY(reader);
    int yields = 0;
    std::size_t delivered = 0;
    // The top of 0 asks for every variant, so only the stop callback can end this ranking early.
    const bool finished = reader->Rank(
        u"はひふへほははほへふひは", 0, [&delivered](const Reading&) { ++delivered; },
        [&yields] { ++yields; }, [&yields] { return yields >= 3; });
    EXPECT_FALSE(finished);
    // Stop first answers true when the count is 3; a fourth yield would mean the ranking ran on
    // after being told to stop.
    EXPECT_EQ(yields, 3);
    // Each of the 12 letters has three forms, plain, voiced and semi-voiced, so a full ranking
    // would deliver 3^12 = 531441 variants.
    EXPECT_LT(delivered, 531441u);
}

struct ReadCase {
    std::u16string_view phrase;
    // The readings of the words in hiragana, with ／ between words; writing below is divided in the
    // same way, so both have the same number of parts.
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
        {u"すぶたににたぶす", u"すぶた／に／に／た／ぶす", u"酢豚／に／似／た／附子"},
        {u"＿かき", u"＿／かき", u"＿／カキ"},
    };
    for (const ReadCase& c : cases) {
        const Reading reading = reader->Read(Text(c.phrase));
        EXPECT_EQ(JoinReadings(reading.words), c.words) << Utf8(c.phrase);
        EXPECT_EQ(JoinWritings(reading.words), c.writing) << Utf8(c.phrase);
    }
}

TEST(ReadPhrase, KeepsTheLettersAsWrittenAndRanksAListStably) {
    MIRAMO_NEED_DICTIONARY(reader);
    // Unlike Rank, Read tries no other voicing: ふ must stay ふ in the words, even though the phrase
    // with ぶ costs less.
    const Reading wrong = reader->Read(u"たけやふやけた");
    Text letters;
    for (const Word& w : wrong.words) {
        letters += w.reading;
    }
    EXPECT_EQ(letters, u"たけやふやけた");
    EXPECT_GT(wrong.cost, reader->Read(u"たけやぶやけた").cost);

    // The list holds one phrase twice, and both copies must come back, after the cheaper phrase
    // that stood between them.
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
        // A text that can read backwards is read so: 良い as いい, 歌 as うた.
        {u"寝付き良い狐", u"ねつきいいきつね"},
        {u"田植え歌", u"たうえうた"},
        {u"竹藪、焼けた。", u"たけやぶ、やけた。"},
        // A kanji outside the dictionary's words, by its own reading.
        {u"仔猫", u"こねこ"},
        // Old and poetic readings that the word list has, where the other side asks for
        // them (夜 よ, 眠り ねぶり), and the voicing mark a word takes after another
        // (波乗り船 なみのりぶね, 何匹 なんびき); none where nothing reads backwards.
        {u"長き夜の遠の眠りの皆目醒め波乗り船の音の良きかな",
         u"ながきよのとおのねぶりのみなめざめなみのりぶねのおとのよきかな"},
        {u"軽い機敏な子猫何匹いるか", u"かるいきびんなこねこなんびきいるか"},
        {u"船の眠り", u"ふねのねむり"},
        {u"猫は何匹", u"ねこはなんひき"},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<Text> reading = reader->ReadText(Text(text));
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(*reading, expected) << Utf8(text);
    }
}

TEST(ReadsBackwards, IgnoresVoicingSmallKanaScriptAndPunctuation) {
    // Letters are compared without their marks and in full size: きっつき counts as きつつき, and in
    // たんすがすんだ the first た matches the last だ. A text with no letters left, empty or only
    // punctuation, does not count as a palindrome.
    const std::pair<std::u16string_view, bool> cases[] = {
        {u"たけやぶやけた", true},
        {u"たんすがすんだ", true},
        {u"ダンスガスンダ", true},
        {u"しんぶんし。", true},
        {u"たけやぶ　やけた", true},
        {u"たけやぶ、やけた！", true},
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
    // The error names the file inside the folder that could not be read, and errnum keeps the
    // system's own reason, here that no such file exists.
    EXPECT_EQ(error.file, "/nonexistent/naist-jdic/sys.dic");
    EXPECT_EQ(error.fault, DictionaryFault::Unreadable);
    EXPECT_EQ(error.errnum, ENOENT);
}

}  // namespace
}  // namespace miramo::reading

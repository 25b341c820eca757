// The lattice and the ranking on a small dictionary written by the test: word and
// connection costs, the voicing index, the lone-letter fallback, ties, and the two
// rankings (best first search, every variant scored) agreeing.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dictionary.h"
#include "lattice.h"
#include "small_dictionary.h"
#include "utf8.h"

namespace miramo::reading {
namespace {

using test::SmallReader;
using test::SmallWords;
using test::TestDictionary;
using test::TestMatrix;

std::string Utf8(std::u16string_view text) {
    return engine::EncodeUtf8(text);
}

std::vector<Reading> RankAll(const Reader& reader, const Text& phrase, std::size_t top = 0) {
    std::vector<Reading> ranked;
    reader.Rank(phrase, top, [&ranked](const Reading& r) { ranked.push_back(r); });
    return ranked;
}

class SmallDictionaryTest : public ::testing::Test {
protected:
    TestDictionary folder{SmallWords()};
    std::unique_ptr<Reader> reader = SmallReader(folder);
};

TEST_F(SmallDictionaryTest, ReadsTheCheapestSplitWithEveryCostCounted) {
    ASSERT_NE(reader, nullptr);
    const RankWeights w = reader->weights();
    const int connection = TestMatrix{}.cost;
    const struct {
        std::u16string_view phrase;
        std::u16string_view readings;
        std::u16string_view writings;
        int cost;
    } cases[] = {
        // Start, 竹藪 (one voiced letter), 焼け, た, end: four connections.
        {u"たけやぶやけた", u"たけやぶ／やけ／た", u"竹藪／焼け／た",
         4 * connection + (2000 + w.word + w.voicedLetter) + (3000 + w.word) + (500 + w.word)},
        {u"しんぶんし", u"しんぶんし", u"新聞紙", 2 * connection + 1000 + w.word + w.voicedLetter},
        // Katakana reads as its hiragana; the word keeps its own writing, and costs as
        // a word listed in katakana only.
        {u"トマト", u"とまと", u"トマト", 2 * connection + 1000 + w.word + w.katakanaWord},
        // No word: each letter stands alone, with no connection cost.
        {u"ぬぬ", u"ぬ／ぬ", u"ぬ／ぬ", 2 * w.unknownLetter},
        {u"ぬが", u"ぬ／が", u"ぬ／が", 2 * w.unknownLetter + w.voicedLetter},
        // Read exactly: たけやふ is no word of the dictionary, but た is.
        {u"たけやふ", u"た／け／や／ふ", u"た／け／や／ふ",
         connection + 500 + w.word + 3 * w.unknownLetter},
    };
    for (const auto& c : cases) {
        const Reading r = reader->Read(Text(c.phrase));
        EXPECT_EQ(JoinReadings(r.words), c.readings) << Utf8(c.phrase);
        EXPECT_EQ(JoinWritings(r.words), c.writings) << Utf8(c.phrase);
        EXPECT_EQ(r.cost, c.cost) << Utf8(c.phrase);
    }
    const Reading lone = reader->Read(u"ぬ");
    ASSERT_EQ(lone.words.size(), 1u);
    EXPECT_FALSE(lone.words[0].known);
    EXPECT_TRUE(reader->Read(u"とまと").words[0].known);
}

TEST_F(SmallDictionaryTest, FindsWordsByReadingWhateverTheVoicingAndSkipsForeignScript) {
    ASSERT_NE(reader, nullptr);
    const Dictionary& dictionary = reader->dictionary();
    const struct {
        std::u16string_view typed;
        std::set<Text> writings;
    } cases[] = {
        {u"たけやふ", {u"竹藪"}},
        {u"だげやぶ", {u"竹藪"}},
        {u"やけ", {u"焼け"}},
        {u"すんた", {}},
        {u"こめ", {}},          // a symbol
        {u"えーひーしー", {}},  // Latin letters
    };
    for (const auto& c : cases) {
        std::set<Text> writings;
        for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(Text(c.typed)))) {
            writings.insert(dictionary.Writing(entry.token));
        }
        EXPECT_EQ(writings, c.writings) << Utf8(c.typed);
    }
    EXPECT_EQ(dictionary.MaxReading(), 5u);  // しんぶんし
}

TEST_F(SmallDictionaryTest, RanksTheVariantThatReadsAsWordsFirst) {
    ASSERT_NE(reader, nullptr);
    const struct {
        std::u16string_view typed;
        std::vector<std::u16string_view> head;
    } cases[] = {
        {u"たけやふやけた", {u"たけやぶやけた"}},
        {u"しんふんし", {u"しんぶんし"}},
        // The ending agrees with the stem's voicing: 住ん takes だ, 書い takes た.
        {u"すんた", {u"すんだ", u"すんた"}},
        {u"かいだ", {u"かいた", u"かいだ"}},
        // No word: the fewest voiced letters, ties in the variants' own order.
        {u"はは", {u"はは", u"はば", u"はぱ", u"ばは", u"ぱは"}},
    };
    for (const auto& c : cases) {
        const std::vector<Reading> ranked = RankAll(*reader, Text(c.typed), c.head.size());
        ASSERT_EQ(ranked.size(), c.head.size()) << Utf8(c.typed);
        for (std::size_t i = 0; i < c.head.size(); ++i) {
            EXPECT_EQ(ranked[i].phrase, c.head[i]) << Utf8(c.typed) << " place " << i;
        }
    }
}

TEST_F(SmallDictionaryTest, TheEndingAgainstItsStemCostsItsOwnWeight) {
    ASSERT_NE(reader, nullptr);
    const int right = reader->Read(u"すんだ").cost;
    const int wrong = reader->Read(u"すんた").cost;
    EXPECT_EQ(JoinWritings(reader->Read(u"すんた").words), u"住ん／た");
    // だ is voiced, た not: the letter's own cost goes the other way.
    EXPECT_EQ(wrong - right,
              reader->weights().voicedEndingMismatch - reader->weights().voicedLetter);
}

// A phrase read exactly, with the writing it must get and what it must cost beyond a
// base reading.
struct CostedReading {
    const char16_t* phrase;
    const char16_t* writing;
    int extra;
};

void ExpectReadings(const Reader& reader, int base, std::initializer_list<CostedReading> cases) {
    for (const CostedReading& c : cases) {
        const Reading reading = reader.Read(c.phrase);
        EXPECT_EQ(JoinWritings(reading.words), c.writing) << Utf8(c.phrase);
        EXPECT_EQ(reading.cost - base, c.extra) << Utf8(c.phrase);
    }
}

// A form that something must follow (慕わ before ない, 慕っ before た) pays the weight
// of ending-goes-on when it ends the phrase or comes before a particle that ends a
// sentence; the base form and the 連用形, which may end one, do not. Every form costs
// the same in the dictionary, every connection 100.
// A word whose right attribute is the end's own 0 still ends a phrase: the search once
// took the end for the word's state, already settled, and found no path at all.
TEST(SmallDictionary, AWordWithTheEndsAttributeStillEndsThePhrase) {
    TestDictionary folder({
        test::Word("滝", "タキ", 1000, "名詞,一般,*,*,*,*", "滝", 0, 0),
        test::Word("竹", "タケ", 1000),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    for (const std::u16string_view phrase : {u"たき", u"たけたき"}) {
        SCOPED_TRACE(engine::EncodeUtf8(phrase));
        const Reading read = reader->Read(Text(phrase));
        ASSERT_FALSE(read.words.empty());
        EXPECT_EQ(read.words.back().writing, u"滝");
        std::size_t ranked = 0;
        bool cut = true;
        ASSERT_TRUE(reader->Rank(
            Text(phrase), 3, [&ranked](const Reading&) { ++ranked; }, {}, {}, &cut));
        EXPECT_FALSE(cut);
        EXPECT_EQ(ranked, 3u);
    }
}

TEST(SmallDictionary, AFormThatMustBeFollowedDoesNotEndThePhraseCheaply) {
    const std::string type = "動詞,自立,*,*,五段・ワ行促音便,";
    TestDictionary folder({
        test::Word("慕う", "シタウ", 1000, type + "基本形", "慕う", 2, 2),
        test::Word("慕わ", "シタワ", 1000, type + "未然形", "慕う", 2, 2),
        test::Word("慕っ", "シタッ", 1000, type + "連用タ接続", "慕う", 2, 2),
        test::Word("慕い", "シタイ", 1000, type + "連用形", "慕う", 2, 2),
        test::Word("ない", "ナイ", 500, "助動詞,*,*,*,特殊・ナイ,基本形", "ない", 3, 3),
        test::Word("よ", "ヨ", 500, "助詞,終助詞,*,*,*,*", "よ", 3, 3),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    const int base = reader->Read(u"したう").cost;
    const int wrong = reader->weights().endingGoesOn;
    const int oneMore = 500 + reader->weights().word + 100;  // a word of 500 after it
    const int spoken = reader->weights().spokenEnding;       // the phrase ends on よ
    ExpectReadings(*reader, base,
                   {
                       {u"したわ", u"慕わ", wrong},
                       {u"したっ", u"慕っ", wrong},
                       {u"したい", u"慕い", 0},
                       {u"したわよ", u"慕わ／よ", wrong + oneMore + spoken},
                       {u"したうよ", u"慕う／よ", oneMore + spoken},
                       {u"したわない", u"慕わ／ない", oneMore},
                   });
}

// A form made to come before a noun (な of だ) pays the weight of before-noun-not-noun when
// anything but a noun, a prefix or a word of の follows it. Every word costs the same
// in the dictionary, every connection 100.
TEST(SmallDictionary, AFormMadeForANounWantsANounAfterIt) {
    TestDictionary folder({
        test::Word("静か", "シズカ", 500, "名詞,形容動詞語幹,*,*,*,*"),
        test::Word("な", "ナ", 500, "助動詞,*,*,*,特殊・ダ,体言接続", "だ", 3, 3),
        test::Word("猫", "ネコ", 500),
        test::Word("を", "ヲ", 500, "助詞,格助詞,一般,*,*,*", "を", 3, 3),
        test::Word("のに", "ノニ", 500, "助詞,接続助詞,*,*,*,*", "のに", 3, 3),
        test::Word("お", "オ", 500, "接頭詞,名詞接続,*,*,*,*", "お"),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    const int base = reader->Read(u"しずかなねこ").cost;
    const int oneMore = 500 + reader->weights().word + 100;  // a word of 500 before 猫
    ExpectReadings(*reader, base,
                   {
                       // を also ends the phrase on a case particle
                       {u"しずかなを", u"静か／な／を",
                        reader->weights().beforeNounNotNoun + reader->weights().caseParticleEnding},
                       {u"しずかなのに", u"静か／な／のに", 0},
                       {u"しずかなおねこ", u"静か／な／お／猫", oneMore},
                   });
}

// Words stand where grammar puts them. A case particle wants a predicate after it:
// after が, なんだ reads as 何 and だ, not as the interjection 何だ (alone, it may be
// that), and a phrase that ends on が pays for the predicate it lacks. The auxiliary
// う follows only a form of the 未然 kind (歌お), and an interjection opens a phrase
// or follows the end of a sentence (a particle that ends one). Every word and
// connection costs the same, so only these rules part the phrases.
TEST(SmallDictionary, ParticlesAuxiliariesAndInterjectionsStandWhereTheyBelong) {
    TestDictionary folder({
        test::Word("旦那", "ダンナ", 500),
        test::Word("が", "ガ", 500, "助詞,格助詞,一般,*,*,*", "が", 3, 3),
        test::Word("何だ", "ナンダ", 500, "感動詞,*,*,*,*,*", "何だ"),
        test::Word("何", "ナン", 500, "名詞,代名詞,一般,*,*,*", "何"),
        test::Word("だ", "ダ", 500, "助動詞,*,*,*,特殊・ダ,基本形", "だ", 3, 3),
        test::Word("歌お", "ウタオ", 500, "動詞,自立,*,*,五段・ワ行促音便,未然ウ接続", "歌う", 2,
                   2),
        test::Word("う", "ウ", 500, "助動詞,*,*,*,不変化型,基本形", "う", 3, 3),
        test::Word("うだうだ", "ウダウダ", 500, "副詞,一般,*,*,*,*", "うだうだ"),
        test::Word("ああ", "アア", 500, "感動詞,*,*,*,*,*", "ああ"),
        test::Word("よ", "ヨ", 500, "助詞,終助詞,*,*,*,*", "よ", 3, 3),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    const RankWeights& weights = reader->weights();
    EXPECT_EQ(JoinReadings(reader->Read(u"だんながなんだ").words), u"だんな／が／なん／だ");
    EXPECT_EQ(JoinReadings(reader->Read(u"なんだ").words), u"なんだ");
    // Two words, no rule broken (the credit of ending on よ taken off).
    const int two = reader->Read(u"ああよ").cost - weights.spokenEnding;
    const int three = reader->Read(u"ああうだうだよ").cost - weights.spokenEnding;
    ExpectReadings(
        *reader, two,
        {
            {u"うたおう", u"歌お／う", 0},
            // two voiced letters, and う after an adverb
            {u"うだうだう", u"うだうだ／う",
             2 * weights.voicedLetter + weights.volitionalAfterWrongForm},
            {u"よああ", u"よ／ああ", 0},
            // two voiced letters, and が ends the phrase
            {u"だんなが", u"旦那／が", 2 * weights.voicedLetter + weights.caseParticleEnding},
        });
    ExpectReadings(*reader, three,
                   {
                       {u"うだうだよああ", u"うだうだ／よ／ああ", 0},
                       {u"うだうだああよ", u"うだうだ／ああ／よ",
                        weights.lateInterjection + weights.spokenEnding},
                   });
}

// A counter changes its first sound after a number (何匹 read なんびき); the
// dictionary may list that sound in kana alone, and the counter keeps its kanji all
// the same. A word that is not a counter keeps the dictionary's kana.
TEST(SmallDictionary, ACounterWhoseSoundChangedKeepsItsKanji) {
    const std::string counter = "名詞,接尾,助数詞,*,*,*";
    TestDictionary folder({
        test::Word("何", "ナン", 1000, "名詞,数,*,*,*,*", "何"),
        test::Word("匹", "ヒキ", 1000, counter, "匹"),
        test::Word("びき", "ビキ", 1000, counter, "びき"),
        test::Word("ぴょう", "ピョウ", 1000, counter, "ぴょう"),
        test::Word("本", "ホン", 1000, counter, "本"),
        test::Word("ぼん", "ボン", 1000, "名詞,一般,*,*,*,*", "ぼん"),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    const struct {
        const char16_t* phrase;
        const char16_t* writing;
    } cases[] = {
        {u"なんびき", u"何／匹"},
        {u"なんひき", u"何／匹"},
        {u"なんぼん", u"何／ぼん"},      // ぼん is listed, but not as a counter
        {u"なんぴょう", u"何／ぴょう"},  // no kanji for this counter at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinWritings(reader->Read(c.phrase).words), c.writing) << Utf8(c.phrase);
    }
}

// A noun that the word list writes as words joined (柿の木), which the dictionary
// would read as three words, reads as one word; of its writings (田植え歌, 田植え唄)
// it takes the one whose words the dictionary finds cheaper. The compounds are the
// installed word list's.
TEST(SmallDictionary, ACompoundOfTheWordListReadsAsOneWord) {
    const std::string particle = "助詞,格助詞,*,*,*,*";
    for (const bool songIsCheaper : {true, false}) {
        TestDictionary folder({
            test::Word("火器", "カキ", 3000),
            test::Word("柿", "カキ", 3000),
            test::Word("帰化", "キカ", 3000),
            test::Word("木", "キ", 3000),
            test::Word("の", "ノ", 500, particle, "の", 3, 3),
            test::Word("か", "カ", 500, "助詞,終助詞,*,*,*,*", "か", 3, 3),
            test::Word("田植え", "タウエ", 5000),
            test::Word("歌", "ウタ", songIsCheaper ? 1000 : 3000),
            test::Word("唄", "ウタ", songIsCheaper ? 3000 : 1000),
        });
        std::unique_ptr<Reader> reader = SmallReader(folder);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(JoinWritings(reader->Read(u"かきのきか").words), u"柿の木／か");
        EXPECT_EQ(JoinWritings(reader->Read(u"たうえうた").words),
                  songIsCheaper ? u"田植え歌" : u"田植え唄");
        RankWeights weights = reader->weights();
        weights.compoundWord = 0;  // no compounds
        reader->SetWeights(weights);
        EXPECT_EQ(JoinWritings(reader->Read(u"かきのきか").words), u"柿／の／帰化");
    }
}

// A common noun that the word list marks as usually written in kana is written in
// katakana (ナス), but in hiragana after the honorific お (おなす), whether a phrase
// is read alone or among every variant of a phrase. The word list is the installed
// one (茄子, usually in kana).
TEST(SmallDictionary, AfterTheHonorificANounUsuallyInKanaIsWrittenInHiragana) {
    TestDictionary folder({
        test::Word("茄子", "ナス", 1000),
        test::Word("お", "オ", 500, "接頭詞,名詞接続,*,*,*,*", "お"),
        test::Word("と", "ト", 500, "助詞,並立助詞,*,*,*,*", "と", 3, 3),
    });
    const std::unique_ptr<Reader> reader = SmallReader(folder);
    ASSERT_NE(reader, nullptr);
    const Text phrase = u"なすとおなす";
    const Text expected = u"ナス／と／お／なす";
    EXPECT_EQ(JoinWritings(reader->Read(phrase).words), expected);
    Reader::RankedList every;
    ASSERT_TRUE(reader->RankEvery(phrase, every, {}, {}, true));
    bool found = false;
    for (std::size_t i = 0; i < every.size(); ++i) {
        if (every.variant(i) == phrase) {
            found = true;
            EXPECT_EQ(JoinWritings(every.reading(i).words), expected);
        }
    }
    EXPECT_TRUE(found);
}

// The windows of the program read through one reader: every caller, from any
// thread, gets the same one while anyone holds it; a folder that cannot be opened
// gets nothing and its reason, and leaves the others alone.
TEST(SharedReader, OneReaderPerFolderForTheWholeProcess) {
    TestDictionary folder{SmallWords()};
    std::shared_ptr<const Reader> readers[4];
    DictionaryError errors[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] { readers[i] = Reader::Shared(folder.string(), errors[i]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_NE(readers[0], nullptr);
    for (const auto& reader : readers) {
        EXPECT_EQ(reader.get(), readers[0].get());
    }
    EXPECT_EQ(JoinWritings(readers[0]->Read(u"たけやぶやけた").words), u"竹藪／焼け／た");

    TestDictionary other{SmallWords()};
    DictionaryError error;
    const std::shared_ptr<const Reader> another = Reader::Shared(other.string(), error);
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another.get(), readers[0].get());
    EXPECT_EQ(Reader::Shared("/nonexistent/naist-jdic", error), nullptr);
    EXPECT_EQ(error.fault, DictionaryFault::Unreadable);
    EXPECT_EQ(Reader::Shared(folder.string(), error).get(), readers[0].get());
}

TEST(SmallDictionary, ConnectionCostsGoFromTheRightAttributeToTheLeft) {
    // 焼け after 竹藪 made dear: the letters alone read better than the word.
    TestMatrix matrix;
    matrix.pairs[{1, 2}] = 30000;
    const TestDictionary dear(SmallWords(), matrix);
    const auto reader = SmallReader(dear);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->dictionary().Connection(1, 2), 30000);
    EXPECT_EQ(reader->dictionary().Connection(2, 1), matrix.cost);
    EXPECT_EQ(JoinWritings(reader->Read(u"たけやぶやけた").words), u"竹藪／や／け／た");
    // The other way round costs nothing extra.
    matrix.pairs = {{{2, 1}, 30000}};
    const TestDictionary reversed(SmallWords(), matrix);
    EXPECT_EQ(JoinWritings(SmallReader(reversed)->Read(u"たけやぶやけた").words),
              u"竹藪／焼け／た");
}

TEST_F(SmallDictionaryTest, EveryVariantScoredAgreesWithTheSearchWordForWord) {
    ASSERT_NE(reader, nullptr);
    for (const Text phrase : {u"たけやふやけた", u"はは", u"すんた", u"かいだ", u"しんふんし",
                              u"よるよ", u"ヲッャ", u"ん", u"つつつ", u"はひふへほは"}) {
        const std::vector<Reading> searched = RankAll(*reader, phrase);
        std::vector<Text> expanded;
        engine::ExpandVoicing(phrase, [&expanded](const Text& t) { expanded.push_back(t); }, {});
        ASSERT_EQ(searched.size(), expanded.size()) << Utf8(phrase);
        for (bool words : {false, true}) {
            Reader::RankedList every;
            ASSERT_TRUE(reader->RankEvery(phrase, every, {}, {}, words));
            ASSERT_EQ(every.size(), searched.size()) << Utf8(phrase);
            for (std::size_t i = 0; i < every.size(); ++i) {
                EXPECT_EQ(every.variant(i), searched[i].phrase) << Utf8(phrase) << " " << i;
                EXPECT_EQ(every.cost(i), searched[i].cost) << Utf8(phrase) << " " << i;
                if (words) {
                    const Reading read = every.reading(i);
                    EXPECT_EQ(read.phrase, searched[i].phrase);
                    EXPECT_EQ(JoinReadings(read.words), JoinReadings(searched[i].words));
                    EXPECT_EQ(JoinWritings(read.words), JoinWritings(searched[i].words));
                }
            }
            EXPECT_EQ(every.words.empty(), !words || every.size() == 0) << Utf8(phrase);
        }
    }
}

TEST_F(SmallDictionaryTest, StopEndsEitherRankingAtAYield) {
    ASSERT_NE(reader, nullptr);
    const Text phrase = u"はひふへほははほへふひは";
    int yields = 0;
    Reader::RankedList stopped;
    EXPECT_FALSE(reader->RankEvery(
        phrase, stopped, [&yields] { ++yields; }, [&yields] { return yields >= 2; }, true));
    EXPECT_EQ(yields, 2);
    yields = 0;
    std::size_t delivered = 0;
    EXPECT_FALSE(reader->Rank(
        phrase, 0, [&delivered](const Reading&) { ++delivered; }, [&yields] { ++yields; },
        [&yields] { return yields >= 3; }));
    EXPECT_EQ(yields, 3);
    EXPECT_LT(delivered, 531441u);
}

TEST_F(SmallDictionaryTest, ASearchThatRunsOutOfRoomSaysSoAfterTheRowsItFound) {
    ASSERT_NE(reader, nullptr);
    const Text phrase = u"はひふへほははほへふひは";
    const detail::Lattice lattice(reader->model(), phrase, false);
    const auto first = [&](std::size_t mostStates, std::vector<Text>& found) {
        return lattice.Search(
            [&found](detail::Lattice::Path&& path) {
                found.push_back(path.variant);
                return found.size() < 200;
            },
            [] { return true; }, mostStates);
    };
    std::vector<Text> whole;
    EXPECT_EQ(first(kMostSearchStates, whole), detail::Lattice::SearchEnd::Done);
    std::vector<Text> cut;
    EXPECT_EQ(first(2000, cut), detail::Lattice::SearchEnd::Full);
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
}

TEST_F(SmallDictionaryTest, RankingEveryVariantOfAVeryLongPhraseNeedsNoDeepStack) {
    // One variant of 300000 letters: a walk that went one call deeper per letter
    // would overflow the stack.
    ASSERT_NE(reader, nullptr);
    const Text phrase(300000, u'あ');
    Reader::RankedList every;
    ASSERT_TRUE(reader->RankEvery(phrase, every));
    ASSERT_EQ(every.size(), 1u);
    EXPECT_EQ(every.variant(0), phrase);
}

}  // namespace
}  // namespace miramo::reading

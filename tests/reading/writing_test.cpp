// The writing of words: each named step's effect on a small dictionary, word list
// and kanji list written by the test, what a word reads as without the step, and the
// steps reported as having changed the writing.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "costmodel.h"
#include "dictionary.h"
#include "lattice.h"
#include "reading.h"
#include "sequencemodel.h"
#include "small_dictionary.h"
#include "small_sequence_model.h"
#include "utf8.h"
#include "wordlist.h"
#include "writing.h"

namespace miramo::reading {
namespace {

using detail::WritingStep;

std::string Utf8(std::u16string_view text) {
    return engine::EncodeUtf8(text);
}

using test::EucJp;
// Homophones with the same attributes, so that the steps choose among them; each
// group stands for one step.
std::vector<test::TestWord> Words() {
    const std::string counter = "名詞,接尾,助数詞,*,*,*";
    return {
        // Listed and common over old: 瀧 is cheaper.
        test::Word("瀧", "タキ", 1000),
        test::Word("滝", "タキ", 3000),
        // A word usually in kana over the cheaper one people write in kanji.
        test::Word("医科", "イカ", 1000),
        test::Word("烏賊", "イカ", 3000),
        // One kanji read as its own word over the cheaper compound.
        test::Word("火器", "カキ", 1000),
        test::Word("柿", "カキ", 3000),
        // Of one kanji each, the one newspapers use more.
        test::Word("菜", "ナ", 1000),
        test::Word("名", "ナ", 3000),
        // Kanji over kana, the cheaper.
        test::Word("ぶす", "ブス", 1000),
        test::Word("附子", "ブス", 3000),
        // The cheaper, though the other has more kanji.
        test::Word("銀杏", "イチョウ", 1000),
        test::Word("公孫樹", "イチョウ", 3000),
        // As cheap: more kanji, and the form with its kana ending.
        test::Word("夕やけ空", "ユウヤケゾラ", 2000),
        test::Word("夕焼け空", "ユウヤケゾラ", 2005),
        test::Word("焼鳥", "ヤキトリ", 2000),
        test::Word("焼き鳥", "ヤキトリ", 2005),
        // A counter whose sound changed after a number.
        test::Word("何", "ナン", 1000, "名詞,数,*,*,*,*"),
        test::Word("匹", "ヒキ", 1000, counter),
        test::Word("びき", "ビキ", 1000, counter),
        // A variant kanji.
        test::Word("薮", "ヤブ", 1000),
        // Usually in kana: an adverb, a form of an adjective, nouns.
        test::Word("流石", "サスガ", 1000, "副詞,一般,*,*,*,*"),
        test::Word("良く", "ヨク", 1000, "形容詞,自立,*,*,形容詞・アウオ段,連用テ接続", "良い"),
        test::Word("鰐", "ワニ", 1000),
        test::Word("狐", "キツネ", 1000),
        test::Word("茄子", "ナス", 1000),
        test::Word("お", "オ", 500, "接頭詞,名詞接続,*,*,*,*"),
    };
}

constexpr const char* kWordLines =
    "滝 [たき] /(n) waterfall/(P)/\n"
    "瀧 [たき] /(oK) (n) waterfall/\n"
    "藪 [やぶ] /(n) thicket/(P)/\n"
    "医科 [いか] /(n) medical science/(P)/\n"
    "烏賊 [いか] /(n) (uk) squid/(P)/\n"
    "流石 [さすが] /(adv) (uk) as one would expect/(P)/\n"
    "良い [よい] /(adj-i) good/(P)/\n"
    "良く [よく] /(adv) (uk) nicely/(P)/\n"
    "鰐 [わに] /(n) (uk) crocodile/\n"
    "狐 [きつね] /(n) (uk) fox/(P)/\n"
    "茄子 [なす] /(n) (uk) eggplant/(P)/\n";

constexpr const char* kKanjiLines =
    "薮 4C79 U85ae B140 S16 XJ06458 XJ0692E XN4088 F2109 ソウ やぶ {thicket}\n"
    "藪 692E U85ea B140 S18 XJ04C79 N4088 ソウ やぶ {thicket}\n"
    "狐 385F U72d0 B94 S8 F2185 N2923 V3458 コ きつね {fox}\n"
    "柿 3341 U67ff B75 G8 S9 F1745 N2231 シ かき {persimmon}\n"
    "器 346F U5668 B30 G4 S15 F525 N994 キ うつわ {vessel}\n"
    "名 4C3E U540d B36 G1 S6 F177 N1170 メイ ミョウ な {name}\n"
    "菜 3A5A U83dc B140 G4 S11 F1327 N3982 サイ な {vegetable}\n"
    "鰐 7C7D U9c10 B195 S20 N5323 V6784 ガク わに {crocodile}\n";

class WritingTest : public ::testing::Test {
protected:
    void SetUp() override {
        DictionaryError error;
        dictionary = Dictionary::Open(folder.string(), error);
        ASSERT_NE(dictionary, nullptr);
        words.Parse(EucJp(kWordLines));
        kanji.Parse(kKanjiLines);
        // The costs are the dictionary's own: the word list only writes.
        weights.unlistedWord = 0;
        weights.uncommonWord = 0;
        weights.oldWord = 0;
        weights.compoundWord = 0;
    }

    // Returns the cost model of the small dictionary with these lists and weights.
    detail::CostModel Model() const {
        detail::CostModel model(*dictionary, {&words, &kanji});
        model.SetWeights(weights);
        return model;
    }

    // Returns the writing of the cheapest reading of kana, its words joined by ／,
    // without the skipped steps; the steps that changed a word's writing go to changed.
    Text Write(std::u16string_view kana, detail::WritingStepSet skipped = 0,
               std::vector<WritingStep>* changed = nullptr) const {
        const detail::CostModel model = Model();
        const detail::Lattice lattice(model, Text(kana), true);
        const detail::WritingLists lists{words, kanji};
        std::vector<Word> read;
        lattice.Search(
            [&](detail::Lattice::Path&& path) {
                for (std::size_t k = 0; k < path.nodes.size(); ++k) {
                    const bool afterHonorific =
                        k > 0 && detail::IsHonorific(*dictionary, lattice, path.nodes[k - 1]);
                    read.push_back(detail::WordOf(*dictionary, lists, lattice,
                                                  lattice.NodeAt(path.nodes[k]), afterHonorific,
                                                  {skipped, changed}));
                }
                return false;
            },
            [] { return true; });
        return JoinWritings(read);
    }

    test::TestDictionary folder{Words()};
    std::unique_ptr<Dictionary> dictionary;
    WordList words;
    KanjiList kanji;
    RankWeights weights;
};

struct StepCase {
    std::u16string_view kana;
    std::u16string_view writing;  // with every step
    WritingStep step;
    std::u16string_view without;  // with every step but that one
    // Whether the step is reported as having changed the writing from the one the
    // lattice kept (its cheapest, kanji a little before kana: some steps only confirm it).
    bool reported;
};

// Each step's row is written as a reader would write it, and otherwise without the
// step; a step that changed the writing says so.
TEST_F(WritingTest, EachStepWritesItsRowsAsAReaderWouldAndOnlyWithIt) {
    const StepCase cases[] = {
        {u"たき", u"滝", WritingStep::WordListStanding, u"瀧", true},
        {u"いか", u"イカ", WritingStep::KanaWordFirst, u"医科", true},
        {u"ぶす", u"附子", WritingStep::ScriptOrder, u"ぶす", false},
        {u"かき", u"柿", WritingStep::OwnKanjiWord, u"火器", true},
        {u"な", u"名", WritingStep::FrequentKanji, u"菜", true},
        {u"いちょう", u"銀杏", WritingStep::DictionaryCost, u"公孫樹", false},
        {u"ゆうやけぞら", u"夕焼け空", WritingStep::MoreKanji, u"夕やけ空", true},
        {u"やきとり", u"焼き鳥", WritingStep::KanaEnding, u"焼鳥", true},
        {u"なんびき", u"何／匹", WritingStep::CounterAfterNumber, u"何／びき", true},
        {u"やぶ", u"藪", WritingStep::StandardKanjiForm, u"薮", true},
        {u"さすが", u"さすが", WritingStep::UsuallyKana, u"流石", true},
        {u"よく", u"よく", WritingStep::UsuallyKana, u"良く", true},
        {u"わに", u"ワニ", WritingStep::AnimalPlantKatakana, u"鰐", true},
        {u"おなす", u"お／なす", WritingStep::AfterHonorificHiragana, u"お／ナス", true},
        {u"なす", u"ナス", WritingStep::AfterHonorificHiragana, u"ナス", false},  // no honorific
    };
    for (const StepCase& c : cases) {
        const std::string name(detail::InfoOf(c.step).name);
        std::vector<WritingStep> changed;
        EXPECT_EQ(Utf8(Write(c.kana, 0, &changed)), Utf8(c.writing)) << Utf8(c.kana);
        EXPECT_EQ(Utf8(Write(c.kana, detail::StepBit(c.step))), Utf8(c.without))
            << Utf8(c.kana) << " without " << name;
        const bool reported = std::find(changed.begin(), changed.end(), c.step) != changed.end();
        EXPECT_EQ(reported, c.reported) << Utf8(c.kana) << " " << name;
    }
}

// A noun usually in kana keeps one kanji that newspapers use often (狐), whatever the
// steps left out; and a word no step changes reports none.
TEST_F(WritingTest, AFrequentKanjiStaysAndAnUnchangedWordReportsNothing) {
    std::vector<WritingStep> changed;
    EXPECT_EQ(Utf8(Write(u"きつね", 0, &changed)), "狐");
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(Utf8(Write(u"きつね", detail::StepBit(WritingStep::UsuallyKana))), "狐");
    EXPECT_EQ(Utf8(Write(u"おきつね")), "お／狐");
}

// A reading of a path tells, word by word, the steps that changed each writing.
TEST_F(WritingTest, AReadingTellsTheStepsOfEachWord) {
    const detail::CostModel model = Model();
    const detail::Lattice lattice(model, u"おなすたき", true);
    const detail::WritingLists lists{words, kanji};
    std::vector<std::vector<WritingStep>> steps;
    Reading reading;
    lattice.Search(
        [&](detail::Lattice::Path&& path) {
            reading = detail::ToReading(*dictionary, lists, lattice, std::move(path), &steps);
            return false;
        },
        [] { return true; });
    EXPECT_EQ(Utf8(JoinWritings(reading.words)), "お／なす／滝");
    const std::vector<std::vector<WritingStep>> expected = {
        {},
        {WritingStep::AnimalPlantKatakana, WritingStep::AfterHonorificHiragana},
        {WritingStep::WordListStanding},
    };
    EXPECT_EQ(steps, expected);
}

// Without a word list or a kanji list the dictionary's cheapest writing stands, but a
// counter after a number still takes its kanji.
TEST_F(WritingTest, WithoutTheListsTheDictionaryWrites) {
    words = WordList();
    kanji = KanjiList();
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"たき", u"瀧"}, {u"やぶ", u"薮"}, {u"わに", u"鰐"}, {u"なんびき", u"何／匹"}};
    for (const auto& [kana, writing] : cases) {
        EXPECT_EQ(Utf8(Write(kana)), Utf8(writing)) << Utf8(kana);
    }
}

// 木 and 気, homophones of one kind that nothing but their costs tells apart: the
// dictionary finds 気 cheaper.
std::vector<test::TestWord> HomophoneWords() {
    return {
        test::Word("気", "キ", 1000),
        test::Word("木", "キ", 3000),
        test::Word("実", "ミ", 1000),
        test::Word("の", "ノ", 500, "助詞,連体化,*,*,*,*"),
    };
}

class WordSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        words.Parse(EucJp("気 [き] /(n) spirit/(P)/\n木 [き] /(n) tree/(P)/\n"));
        DictionaryError error;
        reader = Reader::Open(folder.string(), error, [this] { return WordKnowledge{&words}; });
        ASSERT_NE(reader, nullptr);
    }
    // Gives the reader a model of word sequences of grams (its weight in costs stays 0).
    void UseModel(const std::vector<test::Gram>& grams) {
        test::WriteModel(modelFolder.path(), test::SequenceModelBytes(grams));
        DictionaryError error;
        ASSERT_TRUE(reader->UseSequenceModel(modelFolder.string(), error)) << error.file;
    }

    test::TestDictionary folder{HomophoneWords()};
    miramo::test::TestFolder modelFolder;
    WordList words;
    std::unique_ptr<Reader> reader;
};

// The model chooses between homophones by the words around them, only when it holds
// the writing (not a likely word read the same in its place) and clearly prefers it;
// it leaves the costs alone, and the best-first list writes as a reading does.
TEST_F(WordSequenceTest, TheModelWritesAHomophoneItClearlyPrefersBetweenItsNeighbours) {
    const std::vector<test::Gram> common = {
        {{"<s>"}, 8000, 500},
        {{"</s>"}, 3000},
        {{"み/実"}, 3000, 300},
        {{"の/の"}, 1000, 300},
        {{"き/気"}, 3000, 300},
        {{"<s>", "み/実"}, 2000},
        {{"<s>", "み/実", "の/の"}, 100}};  // a model holds a trigram
    struct Case {
        const char* what;
        std::vector<test::Gram> more;
        std::u16string_view writing;
    };
    const Case cases[] = {
        {"木 after の", {{{"き/木"}, 3500}, {{"の/の", "き/木"}, 500}}, u"実／の／木"},
        {"a slight preference", {{{"き/木"}, 3000}, {{"の/の", "き/木"}, 3200}}, u"実／の／気"},
        // Were 木 taken as 黄, the likeliest word read き, it would win.
        {"木 not held", {{{"き/黄"}, 1000}, {{"の/の", "き/黄"}, 100}}, u"実／の／気"},
    };
    const int cost = reader->Read(u"みのき").cost;
    EXPECT_EQ(Utf8(JoinWritings(reader->Read(u"みのき").words)), "実／の／気");  // no model
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<test::Gram> grams = common;
        grams.insert(grams.end(), c.more.begin(), c.more.end());
        UseModel(grams);
        const Reading read = reader->Read(u"みのき");
        EXPECT_EQ(Utf8(JoinWritings(read.words)), Utf8(c.writing));
        EXPECT_EQ(read.cost, cost);
        const Explanation explained = reader->Explain(u"みのき");
        const bool told = std::any_of(
            explained.words.begin(), explained.words.end(), [](const ExplainedWord& word) {
                return std::any_of(word.writingSteps.begin(), word.writingSteps.end(),
                                   [](const auto& step) { return step.first == "word-sequence"; });
            });
        EXPECT_EQ(told, c.writing == u"実／の／木");
        Reader::RankedList every;
        ASSERT_TRUE(reader->RankEvery(u"みのき", every, {}, {}, true));
        for (std::size_t i = 0; i < every.size(); ++i) {
            EXPECT_EQ(Utf8(JoinWritings(every.reading(i).words)),
                      Utf8(JoinWritings(reader->Read(Text(every.variant(i))).words)))
                << Utf8(every.variant(i));
        }
    }
}

// Explanations name the steps by the table: one entry per step, at the step's place,
// each name its own.
TEST(WritingSteps, EveryStepHasItsOwnNameAtItsPlace) {
    std::set<std::string_view> names;
    for (const detail::WritingStepInfo& info : detail::WritingSteps()) {
        EXPECT_EQ(&detail::InfoOf(info.step), &info) << info.name;
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        EXPECT_FALSE(info.what.empty()) << info.name;
    }
    EXPECT_EQ(detail::WritingSteps().size(),
              static_cast<std::size_t>(WritingStep::AfterHonorificHiragana) + 1);
}

}  // namespace
}  // namespace miramo::reading

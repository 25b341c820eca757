// The cost model's items, each on its own: a phrase where an item adds to the cost
// and one where it must not, what the explanation lists, and what its weight does;
// and explanations that sum to the cost of the reading they explain; the model of word
// sequences, how it sees a word, and what its weight changes. The small dictionary, a
// small word list and a small model are written by the test and given to the reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "costmodel.h"
#include "reader_fixture.h"
#include "reading.h"
#include "sequencemodel.h"
#include "small_dictionary.h"
#include "small_sequence_model.h"
#include "utf8.h"
#include "wordlist.h"

namespace miramo::reading {
namespace {

using test::EucJp;
using test::TestDictionary;
using test::Utf8;

// A word for each rule, every word 500 in the dictionary and every connection 100.
std::vector<test::TestWord> RuleWords() {
    const std::string verb = "動詞,自立,*,*,";
    return {
        test::Word("住ん", "スン", 500, verb + "五段・マ行,連用タ接続", "住む", 2, 2),
        test::Word("書い", "カイ", 500, verb + "五段・カ行イ音便,連用タ接続", "書く", 2, 2),
        test::Word("た", "タ", 500, "助動詞,*,*,*,特殊・タ,基本形", "た", 3, 3),
        test::Word("だ", "ダ", 500, "助動詞,*,*,*,特殊・ダ,基本形", "だ", 3, 3),
        test::Word("歌お", "ウタオ", 500, verb + "五段・ワ行促音便,未然ウ接続", "歌う", 2, 2),
        test::Word("う", "ウ", 500, "助動詞,*,*,*,不変化型,基本形", "う", 3, 3),
        test::Word("うだうだ", "ウダウダ", 500, "副詞,一般,*,*,*,*", "うだうだ"),
        test::Word("旦那", "ダンナ", 500),
        test::Word("が", "ガ", 500, "助詞,格助詞,一般,*,*,*", "が", 3, 3),
        test::Word("ああ", "アア", 500, "感動詞,*,*,*,*,*", "ああ"),
        test::Word("よ", "ヨ", 500, "助詞,終助詞,*,*,*,*", "よ", 3, 3),
        test::Word("静か", "シズカ", 500, "名詞,形容動詞語幹,*,*,*,*"),
        test::Word("な", "ナ", 500, "助動詞,*,*,*,特殊・ダ,体言接続", "だ", 3, 3),
        test::Word("を", "ヲ", 500, "助詞,格助詞,一般,*,*,*", "を", 3, 3),
        test::Word("猫", "ネコ", 500),
        test::Word("五", "ゴ", 500, "名詞,数,*,*,*,*"),
        test::Word("田中", "タナカ", 500, "名詞,固有名詞,人名,姓,*,*"),
        test::Word("トマト", "トマト", 500),
        test::Word("龜", "カメ", 500),
        test::Word("炊き", "タキ", 500, verb + "五段・カ行イ音便,連用形", "炊く", 2, 2),
        test::Word("炊い", "タイ", 500, verb + "五段・カ行イ音便,連用タ接続", "炊く", 2, 2),
        test::Word("話し", "ハナシ", 500, verb + "五段・サ行,連用形", "話す", 2, 2),
        test::Word("ない", "ナイ", 500, "助動詞,*,*,*,特殊・ナイ,基本形", "ない", 3, 3),
        test::Word("お", "オ", 500, "接頭詞,名詞接続,*,*,*,*"),
        test::Word("て", "テ", 500, "助詞,接続助詞,*,*,*,*", "て", 3, 3),
        // One word in two writings, the katakana one cheaper.
        test::Word("鯉", "コイ", 2000),
        test::Word("コイ", "コイ", 0),
        // The dictionary lists particles again in katakana, cheaper than in hiragana.
        test::Word("ヨ", "ヨ", 100, "助詞,終助詞,*,*,*,*", "ヨ", 3, 3),
    };
}

constexpr const char* kRuleWordList =
    "猫 [ねこ] /(n) cat/(P)/\n"
    "旦那 [だんな] /(n) master/\n"
    "龜 [かめ] /(oK) (n) tortoise/\n"
    "柿の木 [かきのき] /(n) persimmon tree/(P)/\n"
    // Homophones of grammatical words, which say nothing of the particle or the ending.
    "田 [た] /(n) rice field/\n"
    "蛾 [が] /(n) moth/\n";

class CostModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        words.Parse(EucJp(kRuleWordList));
        DictionaryError error;
        reader = Reader::Open(folder.string(), error, [this] {
            return WordKnowledge{&words, nullptr};
        });
        ASSERT_NE(reader, nullptr);
        // Old and rare forms cost nothing by default: here they do, to be seen.
        RankWeights weights = reader->weights();
        weights.oldWord = 700;
        reader->SetWeights(weights);
    }

    TestDictionary folder{RuleWords()};
    WordList words;
    std::unique_ptr<Reader> reader;
};

// Returns what item added to the cost of an explanation, over all its words.
int AddedBy(const Explanation& explained, CostItem item) {
    int sum = 0;
    for (const ExplainedWord& word : explained.words) {
        for (const CostPart& part : word.parts) {
            sum += part.item == item ? part.cost : 0;
        }
    }
    return sum;
}

bool Lists(const Explanation& explained, CostItem item) {
    return std::any_of(explained.words.begin(), explained.words.end(),
                       [item](const ExplainedWord& word) {
                           return std::any_of(word.parts.begin(), word.parts.end(),
                                              [item](const CostPart& p) { return p.item == item; });
                       });
}

// Each item with a weight: a phrase read with the words shown, where the item adds
// its weight once, and a phrase where it adds nothing.
struct ItemCase {
    CostItem item;
    std::u16string_view fires;
    std::u16string_view writing;  // of the phrase where it fires
    std::u16string_view quiet;
    // A weight of 0 leaves out what the item is on instead of making it free.
    bool zeroLeavesOut = false;
};

constexpr ItemCase kItemCases[] = {
    {CostItem::EndingGoesOn, u"すん", u"住ん", u"すんだ"},
    {CostItem::VolitionalAfterWrongForm, u"うだうだう", u"うだうだ／う", u"うたおう"},
    {CostItem::InterjectionAfterCaseParticle, u"がああ", u"が／ああ", u"よああ"},
    {CostItem::BeforeNounNotNoun, u"しずかなを", u"静か／な／を", u"しずかなねこ"},
    {CostItem::VoicedEndingMismatch, u"すんた", u"住ん／た", u"すんだ"},
    {CostItem::LateInterjection, u"うだうだああ", u"うだうだ／ああ", u"ああうだうだ"},
    {CostItem::CaseParticleEnding, u"だんなが", u"旦那／が", u"がだんな"},
    {CostItem::PlainStemBeforeEnding, u"たきた", u"炊き／た", u"はなした"},
    {CostItem::EndingAfterPlainForm, u"ないて", u"ない／て", u"かいて"},
    {CostItem::SpokenEnding, u"ねこよ", u"猫／よ", u"よねこ"},
    // Alone, after another word, or the polite お, a word of one letter is no filler.
    {CostItem::OneLetterOpening, u"ごねこ", u"五／猫", u"ご"},
    {CostItem::OneLetterOpening, u"ごねこ", u"五／猫", u"ねこご"},
    {CostItem::OneLetterOpening, u"ごねこ", u"五／猫", u"おねこ"},
    {CostItem::Word, u"ねこ", u"猫", u"ぬ"},
    {CostItem::VoicedLetter, u"だんな", u"旦那", u"ねこ"},
    {CostItem::Numeral, u"ご", u"五", u"ねこ"},
    {CostItem::ProperNoun, u"たなか", u"田中", u"ねこ"},
    {CostItem::KatakanaWord, u"とまと", u"トマト", u"ねこ"},
    {CostItem::CompoundWord, u"かきのき", u"柿の木", u"ねこ", true},
    {CostItem::UnknownLetter, u"ぬ", u"ぬ", u"ねこ"},
    {CostItem::Unlisted, u"とまと", u"トマト", u"ねこ"},
    {CostItem::Uncommon, u"だんな", u"旦那", u"ねこ"},
    {CostItem::OldOrRare, u"かめ", u"龜", u"ねこ"},
};

TEST_F(CostModelTest, EachItemAddsItsOwnWeightWhereItsConditionHoldsAndNowhereElse) {
    for (const ItemCase& c : kItemCases) {
        const CostRow& row = RowOf(c.item);
        SCOPED_TRACE(std::string(row.name));
        ASSERT_NE(row.weight, nullptr);
        const int weight = reader->weights().*row.weight;
        ASSERT_NE(weight, 0);

        const Explanation fires = reader->Explain(Text(c.fires));
        EXPECT_EQ(JoinWritings(fires.reading.words), c.writing);
        EXPECT_EQ(AddedBy(fires, c.item), weight);
        EXPECT_FALSE(Lists(reader->Explain(Text(c.quiet)), c.item)) << Utf8(c.quiet);

        // Without its weight the same reading costs that much less (the compounds of
        // the word list are left out instead).
        RankWeights without = reader->weights();
        without.*row.weight = 0;
        const RankWeights with = reader->weights();
        reader->SetWeights(without);
        const Reading lighter = reader->Read(Text(c.fires));
        reader->SetWeights(with);
        if (c.zeroLeavesOut) {
            EXPECT_NE(JoinWritings(lighter.words), c.writing);
            continue;
        }
        EXPECT_EQ(JoinWritings(lighter.words), c.writing);
        EXPECT_EQ(lighter.cost, fires.reading.cost - weight);
    }
}

TEST_F(CostModelTest, EveryRuleAndMarkHasARowWithANameAndAWeightOfItsOwn) {
    std::vector<std::string_view> names;
    std::vector<int RankWeights::*> weights;
    for (const CostRow& row : CostRows()) {
        EXPECT_EQ(&RowOf(row.item), &row);
        EXPECT_FALSE(row.name.empty());
        EXPECT_FALSE(row.description.empty());
        names.push_back(row.name);
        const bool weighed = row.source == CostSource::Rules || row.source == CostSource::WordList;
        // The model of word sequences has a weight too; its effect has tests of its own.
        EXPECT_EQ(row.weight != nullptr, weighed || row.source == CostSource::Sequence) << row.name;
        if (row.weight != nullptr) {
            EXPECT_EQ(std::count(weights.begin(), weights.end(), row.weight), 0)
                << row.name << " shares its weight";
            weights.push_back(row.weight);
        }
        const bool tested = std::any_of(std::begin(kItemCases), std::end(kItemCases),
                                        [&row](const ItemCase& c) { return c.item == row.item; });
        EXPECT_EQ(tested, weighed) << row.name << " has no case of its own";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// Returns what item added to the word read reading in an explanation.
int AddedTo(const Explanation& explained, std::u16string_view reading, CostItem item) {
    int sum = 0;
    for (const ExplainedWord& word : explained.words) {
        for (const CostPart& part : word.parts) {
            sum += word.word.reading == reading && part.item == item ? part.cost : 0;
        }
    }
    return sum;
}

TEST_F(CostModelTest, ParticlesAndEndingsAreNotJudgedByTheWordListsHomophones) {
    // The list knows た and が only as nouns (田, 蛾), not marked common: the ending
    // and the particle are grammar, not those words.
    for (const std::u16string_view phrase : {u"すんだ", u"かいた", u"だんなが"}) {
        SCOPED_TRACE(Utf8(phrase));
        const Explanation explained = reader->Explain(Text(phrase));
        for (const std::u16string_view grammar : {u"た", u"だ", u"が"}) {
            for (CostItem item : {CostItem::Unlisted, CostItem::Uncommon, CostItem::OldOrRare}) {
                EXPECT_EQ(AddedTo(explained, grammar, item), 0) << RowOf(item).name;
            }
        }
    }
    // A content word is still judged: 旦那 is listed but not common.
    EXPECT_EQ(AddedTo(reader->Explain(u"だんなが"), u"だんな", CostItem::Uncommon),
              reader->weights().uncommonWord);
}

TEST_F(CostModelTest, AParticleIsNeverReadAsItsKatakanaEntry) {
    // ヨ costs far less than よ in the dictionary, yet a kana phrase shows its particle
    // in hiragana.
    EXPECT_EQ(JoinWritings(reader->Read(u"ねこよ").words), u"猫／よ");
    EXPECT_EQ(JoinWritings(reader->Read(u"よ").words), u"よ");
}

TEST_F(CostModelTest, AnExplanationNamesTheHomophoneWhoseCostAWordTook) {
    // 鯉 is shown, but the word costs what the cheaper コイ costs, rules and all.
    const Explanation koi = reader->Explain(u"こい");
    ASSERT_EQ(koi.words.size(), 2u);
    EXPECT_EQ(koi.words[0].word.writing, u"鯉");
    EXPECT_EQ(koi.words[0].costedAs, u"コイ");
    EXPECT_EQ(AddedBy(koi, CostItem::KatakanaWord), reader->weights().katakanaWord);
    // A word that costs what its own writing costs says nothing more.
    for (const ExplainedWord& word : reader->Explain(u"ねこよ").words) {
        EXPECT_TRUE(word.costedAs.empty()) << Utf8(word.word.writing);
    }
}

// Checks that an explanation is of the reading Read gives and sums to its cost.
void ExpectExplained(const Reader& reader, const Text& phrase) {
    SCOPED_TRACE(Utf8(phrase));
    const Explanation explained = reader.Explain(phrase);
    const Reading read = reader.Read(phrase);
    EXPECT_EQ(explained.reading.cost, read.cost);
    EXPECT_EQ(JoinWritings(explained.reading.words), JoinWritings(read.words));
    ASSERT_EQ(explained.words.size(), read.words.size() + 1);
    int sum = 0;
    for (std::size_t k = 0; k < explained.words.size(); ++k) {
        const ExplainedWord& word = explained.words[k];
        EXPECT_EQ(word.word.reading, k < read.words.size() ? read.words[k].reading : Text());
        sum += word.cost();
    }
    EXPECT_EQ(sum, read.cost);
}

TEST_F(CostModelTest, AnExplanationSumsToTheCostOfTheReading) {
    for (const ItemCase& c : kItemCases) {
        ExpectExplained(*reader, Text(c.fires));
        ExpectExplained(*reader, Text(c.quiet));
    }
    // Lone letters beside words, a compound beside them, and nothing at all.
    for (const std::u16string_view phrase : {u"ぬねこぬ", u"かきのきのねこ", u""}) {
        ExpectExplained(*reader, Text(phrase));
    }
}

// On the installed dictionary and word list: a phrase's explanation sums to its
// cost, and a ranked row's cost is the cost of its variant explained.
TEST(CostModel, ExplanationsOfTheInstalledDictionarySumToTheirCosts) {
    MIRAMO_NEED_DICTIONARY(reader);
    for (const std::u16string_view phrase :
         {u"たけやぶやけた", u"かめのめか", u"しんぶんし", u"わたしまけましたわ", u"かきのきかき",
          u"すんだ", u"ぬぬぬ", u"トマト"}) {
        ExpectExplained(*reader, Text(phrase));
    }
    reader->Rank(u"たけやふやけた", 5, [reader](const Reading& row) {
        EXPECT_EQ(reader->Explain(row.phrase).reading.cost, row.cost) << Utf8(row.phrase);
    });
}

// Two homophones, the cheaper one (多岐) what the dictionary alone reads, and a model of
// word sequences that likes 滝 before に and 来 and 多岐 before 技.
std::vector<test::TestWord> SequenceWords() {
    return {
        test::Word("滝", "タキ", 600),
        test::Word("多岐", "タキ", 400),
        test::Word("に", "ニ", 500, "助詞,格助詞,一般,*,*,*", "に", 3, 3),
        test::Word("来", "キ", 500),
        test::Word("技", "ギ", 500),
    };
}

std::vector<test::Gram> SequenceGrams() {
    return {
        {{"<s>"}, 8000, 500},
        {{"</s>"}, 3000},
        {{"たき/滝"}, 4000, 300},
        {{"たき/多岐"}, 5000, 300},
        {{"に/に"}, 2000},
        {{"き/来"}, 4500},
        {{"ぎ/技"}, 4500},
        {{"<s>", "たき/滝"}, 3800},
        {{"たき/滝", "に/に"}, 1500},
        {{"たき/滝", "き/来"}, 1000},
        {{"たき/多岐", "ぎ/技"}, 1000},
        // A trigram, which the lattice does not look at (a model needs one).
        {{"<s>", "たき/滝", "に/に"}, 100},
    };
}

class SequenceCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteModel(modelFolder.path(), test::SequenceModelBytes(SequenceGrams()));
        DictionaryError error;
        reader = Reader::Open(folder.string(), error, [] { return WordKnowledge{}; });
        ASSERT_NE(reader, nullptr);
        plain = Reader::Open(folder.string(), error, [] { return WordKnowledge{}; });
        ASSERT_NE(plain, nullptr);
        ASSERT_TRUE(reader->UseSequenceModel(modelFolder.string(), error)) << error.file;
    }
    void SetSequenceWeight(int weight) {
        RankWeights weights = reader->weights();
        weights.sequence = weight;
        reader->SetWeights(weights);
    }
    // Returns every variant of phrase that Rank gives, with its cost.
    static std::map<Text, int> Ranked(const Reader& reader, const Text& phrase) {
        std::map<Text, int> costs;
        reader.Rank(phrase, 0, [&costs](const Reading& row) { costs[row.phrase] = row.cost; });
        return costs;
    }

    TestDictionary folder{SequenceWords()};
    miramo::test::TestFolder modelFolder;
    std::unique_ptr<Reader> reader;
    std::unique_ptr<Reader> plain;  // the same dictionary, no model given
};

TEST_F(SequenceCostTest, TheSequenceTheModelFavoursWinsOnlyWithItsWeight) {
    struct Case {
        std::u16string_view phrase;
        std::u16string_view without;  // the writing at weight 0
        std::u16string_view with;     // at weight 100
    };
    constexpr Case kCases[] = {
        {u"たきに", u"多岐／に", u"滝／に"},
        {u"たきき", u"多岐／来", u"滝／来"},
        {u"たきぎ", u"多岐／技", u"多岐／技"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Utf8(c.phrase));
        const Text phrase(c.phrase);
        SetSequenceWeight(0);
        const Reading off = reader->Read(phrase);
        EXPECT_EQ(JoinWritings(off.words), c.without);
        // Given but weighed 0, the model changes nothing.
        EXPECT_EQ(off.cost, plain->Read(phrase).cost);
        EXPECT_FALSE(Lists(reader->Explain(phrase), CostItem::Sequence));
        SetSequenceWeight(100);
        EXPECT_EQ(JoinWritings(reader->Read(phrase).words), c.with);
        EXPECT_TRUE(Lists(reader->Explain(phrase), CostItem::Sequence));
        ExpectExplained(*reader, phrase);
    }
}

TEST_F(SequenceCostTest, TheModelsCostIsCountedInHundredthsOfItsWeight) {
    // In the model's unit: 多岐 after the start (500 + 5000), に after 多岐 (300 + 2000),
    // the end after に (3000) make 10800; 滝 after the start (3800), に after 滝 (1500)
    // and the end (3000) make 8300. In the dictionary 滝 is 200 dearer.
    struct Case {
        int weight;
        std::u16string_view writing;
        int model;
    };
    constexpr Case kCases[] = {
        {1, u"多岐／に", 10800},  // 108 < 200 + 83
        {10, u"滝／に", 8300},    // 200 + 830 < 1080
        {50, u"滝／に", 8300},
    };
    SetSequenceWeight(0);
    const int off = reader->Explain(u"たきに").reading.cost;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.weight);
        SetSequenceWeight(c.weight);
        const Explanation explained = reader->Explain(u"たきに");
        EXPECT_EQ(JoinWritings(explained.reading.words), c.writing);
        const int added = c.model * c.weight / 100;
        EXPECT_EQ(AddedBy(explained, CostItem::Sequence), added);
        EXPECT_EQ(explained.reading.cost, off + (c.writing == u"滝／に" ? 200 : 0) + added);
    }
}

TEST_F(SequenceCostTest, RankingGivesEachVariantTheCostOfItsBestWords) {
    // たきき is best read with 滝, たきぎ with 多岐: a search that took the paths ending in
    // either after たき as one would give one of them the other's words, and cost.
    SetSequenceWeight(100);
    for (const std::u16string_view phrase : {u"たきき", u"たきに"}) {
        SCOPED_TRACE(Utf8(phrase));
        const std::map<Text, int> ranked = Ranked(*reader, Text(phrase));
        Reader::RankedList every;
        ASSERT_TRUE(reader->RankEvery(Text(phrase), every));
        ASSERT_EQ(every.size(), ranked.size());
        for (std::size_t i = 0; i < every.size(); ++i) {
            const Text variant(every.variant(i));
            ASSERT_EQ(ranked.count(variant), 1u) << Utf8(variant);
            EXPECT_EQ(ranked.at(variant), every.cost(i)) << Utf8(variant);
            EXPECT_EQ(reader->Read(variant).cost, every.cost(i)) << Utf8(variant);
        }
    }
    // At weight 0 the ranking is the one without a model.
    SetSequenceWeight(0);
    EXPECT_EQ(Ranked(*reader, u"たきき"), Ranked(*plain, u"たきき"));
}

TEST(ModelSequence, AWordIsTheModelsWordOrItsPiecesOrTheLikeliestWrittenOrReadTheSame) {
    const miramo::test::TestFolder modelFolder;
    test::WriteModel(modelFolder.path(), test::SequenceModelBytes(SequenceGrams()));
    DictionaryError error;
    const std::unique_ptr<SequenceModel> model = SequenceModel::Open(modelFolder.string(), error);
    ASSERT_NE(model, nullptr);
    const detail::ModelSequence sequence(*model);
    const std::uint32_t fall = model->Find(u"たき", u"滝");
    const std::uint32_t ni = model->Find(u"に", u"に");
    constexpr std::uint32_t kUnknown = SequenceModel::kUnknownWord;
    struct Case {
        std::u16string_view reading;
        std::u16string_view writing;
        detail::SequenceWord word;
    };
    const Case cases[] = {
        {u"たき", u"滝", {fall, fall, 0}},            // the model's own word
        {u"たきに", u"滝に", {fall, ni, 1500}},       // its pieces, with 滝→に inside
        {u"だき", u"滝", {fall, fall, 0}},            // written the same
        {u"たき", u"瀧", {fall, fall, 0}},            // the likelier of those read the same
        {u"にに", u"にに", {kUnknown, kUnknown, 0}},  // kana are not cut into pieces
        {u"ほげ", u"保下", {kUnknown, kUnknown, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.reading) + "/" + Utf8(c.writing));
        const detail::SequenceWord word = sequence.WordOf(c.reading, c.writing);
        EXPECT_EQ(word.first, c.word.first);
        EXPECT_EQ(word.last, c.word.last);
        EXPECT_EQ(word.inner, c.word.inner);
    }
    EXPECT_EQ(sequence.Start().first, model->BeginId());
    EXPECT_EQ(sequence.End().first, model->EndId());
}

}  // namespace
}  // namespace miramo::reading

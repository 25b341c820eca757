// The model of word sequences: finding words by reading and writing, the cost of a
// word after its history at each order of back-off, unknown words, and the refusal
// of files that are not a model it can read (without waiting on a FIFO).

#include "sequencemodel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "small_sequence_model.h"
#include "test_dictionary.h"
#include "utf8.h"

namespace miramo::reading {
namespace {

using miramo::test::MakeTestFile;
using miramo::test::TestFolder;
using miramo::test::WriteBytes;
using test::SequenceModelBytes;
using test::SequenceModelFiles;
using test::SmallGrams;
using WordId = SequenceModel::WordId;

using test::WriteModel;

class SmallModel : public ::testing::Test {
protected:
    void SetUp() override {
        WriteModel(folder_.path(), SequenceModelBytes(SmallGrams()));
        DictionaryError error;
        model_ = SequenceModel::Open(folder_.string(), error);
        ASSERT_NE(model_, nullptr) << static_cast<int>(error.fault) << " " << error.file;
        ASSERT_EQ(error.fault, DictionaryFault::None);
    }
    WordId Id(std::u16string_view reading, std::u16string_view writing) const {
        const WordId id = model_->Find(reading, writing);
        EXPECT_NE(id, SequenceModel::kUnknownWord);
        return id;
    }

    TestFolder folder_;
    std::unique_ptr<SequenceModel> model_;
};

TEST_F(SmallModel, FindsWordsByReadingAndWriting) {
    EXPECT_EQ(model_->size(), 7u);
    const WordId taki = Id(u"たき", u"滝");
    EXPECT_NE(taki, Id(u"たき", u"多岐"));
    EXPECT_EQ(model_->Find(u"タキ", u"滝"), taki);  // a reading in katakana reads as hiragana
    EXPECT_EQ(model_->Find(u"たき", u"竹"), SequenceModel::kUnknownWord);
    EXPECT_EQ(model_->Find(u"た", u"き滝"), SequenceModel::kUnknownWord);
    EXPECT_EQ(model_->Find({}, u"たき/滝"), taki);  // the key as a whole
    EXPECT_NE(model_->BeginId(), model_->EndId());
    EXPECT_EQ(model_->BeginId(), model_->Find({}, u"<s>"));
    EXPECT_EQ(model_->EndId(), model_->Find({}, u"</s>"));

    std::set<std::u16string> writings;
    for (const SequenceModel::Word& word : model_->WordsRead(u"たき")) {
        EXPECT_EQ(word.reading, u"たき");
        EXPECT_EQ(word.id, model_->Find(word.reading, word.writing));
        writings.insert(word.writing);
    }
    EXPECT_EQ(writings, (std::set<std::u16string>{u"滝", u"多岐"}));
    // た is the start of たき's keys, but no word is read た.
    EXPECT_TRUE(model_->WordsRead(u"た").empty());

    std::set<WordId> every;
    model_->ForEachWord([&every](const SequenceModel::Word& word) { every.insert(word.id); });
    EXPECT_EQ(every.size(), model_->size());
}

TEST_F(SmallModel, BacksOffFromEachOrderToTheNext) {
    const WordId taki = Id(u"たき", u"滝");
    const WordId tabun = Id(u"たき", u"多岐");
    const WordId ni = Id(u"に", u"に");
    const WordId ki = Id(u"き", u"来");
    const WordId hon = Id(u"ほん", u"本");
    const WordId unknown = SequenceModel::kUnknownWord;
    const struct {
        const char* name;
        std::function<int()> cost;
        int expected;
    } cases[] = {
        {"unigram", [&] { return model_->Cost(ki); }, 4500},
        {"bigram", [&] { return model_->Cost(ni, ki); }, 2800},
        {"no bigram: back-off of 本 + unigram", [&] { return model_->Cost(hon, ki); }, 200 + 4500},
        {"trigram", [&] { return model_->Cost(taki, ni, ki); }, 900},
        {"no trigram: back-off of 本 に + bigram", [&] { return model_->Cost(hon, ni, ki); },
         250 + 2800},
        {"history 多岐 に unknown: the bigram alone", [&] { return model_->Cost(tabun, ni, ki); },
         2800},
        {"no trigram, no bigram: both back-offs + unigram",
         [&] { return model_->Cost(hon, ni, taki); }, 250 + 700 + 4000},
        {"an unknown word", [&] { return model_->Cost(ni, unknown); },
         SequenceModel::kUnknownWordCost},
        {"an unknown word alone", [&] { return model_->Cost(unknown); },
         SequenceModel::kUnknownWordCost},
        {"after an unknown word: the unigram", [&] { return model_->Cost(unknown, ki); }, 4500},
        {"unknown two before: the bigram", [&] { return model_->Cost(unknown, ni, ki); }, 2800},
        {"unknown right before: the unigram", [&] { return model_->Cost(taki, unknown, ki); },
         4500},
        {"an id beyond the model is unknown", [&] { return model_->Cost(ni, 7); },
         SequenceModel::kUnknownWordCost},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cost(), c.expected) << c.name;
    }

    // <s> 滝 (bigram), 滝 に after <s> (trigram), 来 after 滝 に (trigram), then </s>
    // after に 来: no trigram and no bigram 来 </s>, so the unigram of </s>.
    const WordId sentence[] = {taki, ni, ki};
    EXPECT_EQ(model_->SentenceCost(sentence), 3800 + 1000 + 900 + 3000);
    EXPECT_EQ(model_->SentenceCost({}), 500 + 3000);  // </s> right after <s>
}

// Returns the files of the small model with spoil applied.
SequenceModelFiles Spoilt(const std::function<void(SequenceModelFiles&)>& spoil) {
    SequenceModelFiles files = SequenceModelBytes(SmallGrams());
    spoil(files);
    return files;
}

TEST(SequenceModelLoad, RefusesEachKindOfBadFileNamingItAndWhy) {
    const struct {
        const char* name;
        std::function<void(SequenceModelFiles&)> spoil;
        DictionaryFault fault;
        const char* file;
        int errnum = 0;
    } cases[] = {
        {"a good model", [](SequenceModelFiles&) {}, DictionaryFault::None, ""},
        {"no trigrams", [](SequenceModelFiles& f) { f.three = "<none>"; },
         DictionaryFault::Unreadable, "data.3gram", ENOENT},
        {"the index a folder", [](SequenceModelFiles& f) { f.index = "<folder>"; },
         DictionaryFault::Unreadable, "data.1gram.index", EISDIR},
        {"empty bigrams", [](SequenceModelFiles& f) { f.two.clear(); }, DictionaryFault::Empty,
         "data.2gram"},
        {"a bigram record cut short", [](SequenceModelFiles& f) { f.two.resize(f.two.size() - 5); },
         DictionaryFault::Damaged, "data.2gram"},
        {"a trigram record cut short",
         [](SequenceModelFiles& f) { f.three.resize(f.three.size() - 1); },
         DictionaryFault::Damaged, "data.3gram"},
        {"a unigram record cut short",
         [](SequenceModelFiles& f) { f.one.resize(f.one.size() - 2); }, DictionaryFault::Damaged,
         "data.1gram"},
        {"one word fewer than the index has",
         [](SequenceModelFiles& f) { f.one.resize(f.one.size() - 6); }, DictionaryFault::Damaged,
         "data.1gram"},
        {"bigrams out of order",
         [](SequenceModelFiles& f) {
             f.two = f.two.substr(12, 12) + f.two.substr(0, 12) + f.two.substr(24);
         },
         DictionaryFault::Damaged, "data.2gram"},
        {"a bigram of a word beyond the index",
         [](SequenceModelFiles& f) { f.two[f.two.size() - 9] = 0x7F; }, DictionaryFault::Damaged,
         "data.2gram"},
        {"a trigram after a bigram beyond the file",
         [](SequenceModelFiles& f) { f.three[f.three.size() - 3] = 0x7F; },
         DictionaryFault::Damaged, "data.3gram"},
        {"an index that is no trie",
         [](SequenceModelFiles& f) { f.index = std::string(f.index.size(), 'x'); },
         DictionaryFault::NotDictionary, "data.1gram.index"},
        {"an index cut short", [](SequenceModelFiles& f) { f.index.resize(f.index.size() / 2); },
         DictionaryFault::NotDictionary, "data.1gram.index"},
        {"an index without <s>",
         [](SequenceModelFiles& f) {
             f = SequenceModelBytes({{{"</s>"}, 100},
                                     {{"き/来"}, 100},
                                     {{"に/に"}, 100},
                                     {{"に/に", "き/来"}, 100},
                                     {{"き/来", "に/に"}, 100},
                                     {{"に/に", "き/来", "に/に"}, 100}});
         },
         DictionaryFault::NotDictionary, "data.1gram.index"},
        // A FIFO without a writer would hold the open for ever, a device would be read
        // without end.
        {"bigrams a FIFO", [](SequenceModelFiles& f) { f.two = "<fifo>"; },
         DictionaryFault::NotRegular, "data.2gram"},
        {"trigrams the endless device", [](SequenceModelFiles& f) { f.three = "<zero>"; },
         DictionaryFault::NotRegular, "data.3gram"},
        {"trigrams larger than may be read", [](SequenceModelFiles& f) { f.three = "<huge>"; },
         DictionaryFault::TooLarge, "data.3gram"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        const SequenceModelFiles files = Spoilt(c.spoil);
        const auto make = [&folder](const char* name, const std::string& bytes) {
            MakeTestFile(folder.path() / name, bytes, kMostSequenceFileBytes + 10);
        };
        make("data.1gram.index", files.index);
        make("data.1gram", files.one);
        make("data.2gram", files.two);
        make("data.3gram", files.three);
        // Opened apart, so that a wait on the FIFO fails the case instead of hanging.
        auto opening = std::async(std::launch::async, [&folder] {
            DictionaryError error;
            const bool opened = SequenceModel::Open(folder.string(), error) != nullptr;
            return std::make_pair(opened, error);
        });
        ASSERT_EQ(opening.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the open waits";
        const auto [opened, error] = opening.get();
        EXPECT_EQ(opened, c.fault == DictionaryFault::None);
        EXPECT_EQ(error.fault, c.fault);
        if (c.fault != DictionaryFault::None) {
            EXPECT_EQ(error.file, (folder.path() / c.file).string());
            EXPECT_EQ(error.errnum, c.errnum);
        }
    }
}

// The trie library trusts the trie's account of its own structure: a byte changed in
// it can send a reading outside the trie's memory (byte 49 of the small model's trie,
// with the library of Debian 12). Whatever byte is spoilt, opening ends with the
// model or with a reason naming the trie (or the unigrams, when the count of words
// changes), and this process lives on.
TEST(SequenceModelLoad, ADamagedTrieIsRefusedWithoutCrashing) {
    const SequenceModelFiles good = SequenceModelBytes(SmallGrams());
    const TestFolder folder;
    WriteModel(folder.path(), good);
    const std::string index = (folder.path() / "data.1gram.index").string();
    const std::string one = (folder.path() / "data.1gram").string();
    int damaged = 0;
    for (std::size_t at = 16; at < 200; ++at) {
        SCOPED_TRACE(at);
        std::string spoilt = good.index;
        spoilt[at] = static_cast<char>(0xFF);
        WriteBytes(index, spoilt);
        DictionaryError error;
        const std::unique_ptr<SequenceModel> model = SequenceModel::Open(folder.string(), error);
        if (model == nullptr) {
            EXPECT_TRUE(error.file == index || error.file == one) << error.file;
            EXPECT_NE(error.fault, DictionaryFault::None);
            damaged += error.fault == DictionaryFault::Damaged && error.file == index ? 1 : 0;
        } else {
            EXPECT_LE(model->Find(u"たき", u"滝"), model->size());
        }
    }
    EXPECT_GT(damaged, 0);
}

TEST(SequenceModelLoad, TheFolderMayBeNamedInTheEnvironment) {
    const char* before = std::getenv("MIRAMO_SEQUENCE_MODEL");
    const std::string kept = before != nullptr ? before : "";
    ::setenv("MIRAMO_SEQUENCE_MODEL", "/elsewhere/model", 1);
    EXPECT_EQ(SequenceModelFolder(), "/elsewhere/model");
    ::setenv("MIRAMO_SEQUENCE_MODEL", "", 1);
    EXPECT_EQ(SequenceModelFolder(), kDefaultSequenceModelFolder);
    if (before != nullptr) {
        ::setenv("MIRAMO_SEQUENCE_MODEL", kept.c_str(), 1);
    } else {
        ::unsetenv("MIRAMO_SEQUENCE_MODEL");
    }
}

// The installed model (package libkkc-data), when there is one: a few facts about
// Japanese word sequences that any reader agrees with.
TEST(InstalledSequenceModel, KnowsWhichWordsGoTogether) {
    const std::string folder = kDefaultSequenceModelFolder;
    if (!std::filesystem::exists(folder + "/data.1gram.index")) {
        GTEST_SKIP() << "no model in " << folder << " (package " << kSequenceModelPackage << ")";
    }
    DictionaryError error;
    const std::unique_ptr<SequenceModel> model = SequenceModel::Open(folder, error);
    ASSERT_NE(model, nullptr) << static_cast<int>(error.fault) << " " << error.file;
    const auto id = [&model](std::u16string_view reading, std::u16string_view writing) {
        const WordId word = model->Find(reading, writing);
        EXPECT_NE(word, SequenceModel::kUnknownWord) << engine::EncodeUtf8(writing);
        return word;
    };
    const WordId begin = model->BeginId();
    const WordId ga = id(u"が", u"が");
    const WordId wo = id(u"を", u"を");
    // A sentence opens with 滝 sooner than with 多岐.
    EXPECT_LT(model->Cost(begin, id(u"たき", u"滝")), model->Cost(begin, id(u"たき", u"多岐")));
    // Rain falls, sweets do not: 降 after 雨が, not after 飴が.
    const WordId fall = id(u"ふ", u"降");
    EXPECT_LT(model->Cost(id(u"あめ", u"雨"), ga, fall) + 2000,
              model->Cost(id(u"あめ", u"飴"), ga, fall));
    // A book is read more often than it is written.
    const WordId book = id(u"ほん", u"本");
    EXPECT_LT(model->Cost(book, wo, id(u"よ", u"読")), model->Cost(book, wo, id(u"か", u"書")));
    // Alone, し is 市 sooner than 紙; after 新聞 it is 紙 (新聞紙).
    const WordId city = id(u"し", u"市");
    const WordId paper = id(u"し", u"紙");
    const WordId news = id(u"しんぶん", u"新聞");
    EXPECT_LT(model->Cost(city), model->Cost(paper));
    EXPECT_LT(model->Cost(news, paper), model->Cost(news, city));
    // Every word the model knows is likelier than one it does not.
    EXPECT_LT(model->Cost(begin, book), SequenceModel::kUnknownWordCost);
    EXPECT_EQ(model->Find(u"たけやぶ", u"竹林"), SequenceModel::kUnknownWord);
}

}  // namespace
}  // namespace miramo::reading

// The dictionary's binary files as this program reads them, checked against MeCab
// reading the same folder.

#include <gtest/gtest.h>
#include <mecab.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "dictionary.h"
#include "reader_fixture.h"

namespace miramo::reading {
namespace {

using test::Utf8;

TEST(Dictionary, WordAndConnectionCostsAgreeWithMeCab) {
    MIRAMO_NEED_DICTIONARY(reader);
    const Dictionary& dictionary = reader->dictionary();
    // The empty resource file keeps the machine's own MeCab settings out, and -d makes it read the
    // same folder as the reader.
    const std::string args = "-r /dev/null -d " + DictionaryFolder();
    mecab_t* mecab = mecab_new2(args.c_str());
    ASSERT_NE(mecab, nullptr);
    for (const char* text : {"竹藪焼けた", "ダンスが済んだ", "私負けましたわ",
                             "今日はいい天気ですね", "すもももももももものうち"}) {
        const mecab_node_t* node = mecab_sparse_tonode(mecab, text);
        ASSERT_NE(node, nullptr);
        long sum = 0;
        // Context 0 stands for the start of the sentence, so the first word is joined to it.
        unsigned short right = 0;
        for (node = node->next; node != nullptr; node = node->next) {
            // Adds up the best path as MeCab does: the joining cost to the left neighbour, then
            // the word's own cost. For a single word that is Connection(0, left) + wcost +
            // Connection(right, end). The end node has no cost of its own, and its cost field
            // holds the total to compare with.
            sum += dictionary.Connection(right, node->lcAttr);
            if (node->stat == MECAB_EOS_NODE) {
                EXPECT_EQ(sum, node->cost) << text;
                break;
            }
            sum += node->wcost;
            right = node->rcAttr;
        }
    }
    mecab_destroy(mecab);
}

TEST(Dictionary, FindsWordsByTheirReadingWhateverTheVoicing) {
    MIRAMO_NEED_DICTIONARY(reader);
    const Dictionary& dictionary = reader->dictionary();
    // Every word whose reading is some voicing variant of たけやふ, one lookup.
    std::set<Text> writings;
    // Lookup takes a reading with the voicing normalized, so one key finds たけやぶ along with its
    // other voicings.
    for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(u"たけやふ"))) {
        EXPECT_EQ(engine::NormalizeVoicing(Text(dictionary.ReadingOf(entry))),
                  engine::NormalizeVoicing(u"たけやふ"));
        writings.insert(dictionary.Writing(entry.token));
    }
    EXPECT_TRUE(writings.count(u"竹薮")) << writings.size();
    EXPECT_TRUE(writings.count(u"竹やぶ")) << writings.size();
    // An inflected word is written with its own ending, not its base form's.
    std::set<Text> inflected;
    for (const Entry& entry : dictionary.Lookup(engine::NormalizeVoicing(u"やけ"))) {
        // The lookup also returns other voicings, so only the exact reading is kept here.
        if (dictionary.ReadingOf(entry) == u"やけ") {
            inflected.insert(dictionary.Writing(entry.token));
        }
    }
    EXPECT_TRUE(inflected.count(u"焼け"));
    EXPECT_FALSE(inflected.count(u"焼ける"));
    EXPECT_TRUE(dictionary.Lookup(u"ー＿").empty());
}

TEST(Dictionary, RefusesFilesThatAreNoDictionary) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("miramo-dic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "sys.dic") << std::string(200, 'x');
    // matrix.bin is there too, so the refusal cannot be for a missing file; the error must name
    // sys.dic.
    std::ofstream(folder / "matrix.bin") << std::string(8, '\0');
    DictionaryError error;
    EXPECT_EQ(Dictionary::Open(folder.string(), error), nullptr);
    EXPECT_EQ(error.fault, DictionaryFault::NotDictionary);
    EXPECT_EQ(error.file, (folder / "sys.dic").string());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace miramo::reading

// The dictionary loader refuses what is not a dictionary it can read, saying which
// file and why, and the reason reads in Japanese.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "dictionary.h"
#include "errorreason.h"
#include "small_dictionary.h"
#include "utf8.h"

namespace miramo::reading {
namespace {

using miramo::test::MakeTestFile;
using miramo::test::MatrixBytes;
using miramo::test::SysDicBytes;
using miramo::test::TestFolder;
using miramo::test::WriteBytes;

using miramo::test::GetWord;
using miramo::test::SetWord;
// Positions inside the sys.dic image, used below to patch it in place. They come from the same
// helper as SysDicBytes, so the cases keep hitting the right words if that layout moves.
constexpr std::size_t kVersionAt = miramo::test::kSysDicVersionAt;
constexpr std::size_t kArrayBytesAt = miramo::test::kSysDicArrayBytesAt;
constexpr std::size_t kTokenBytesAt = miramo::test::kSysDicTokenBytesAt;
constexpr std::size_t kFeatureBytesAt = miramo::test::kSysDicFeatureBytesAt;
constexpr std::size_t kCharsetAt = miramo::test::kSysDicCharsetAt;

// Each case starts from a good pair of images and spoils at most one of them, so the error can
// name only that file. A fault of None means that the load must succeed; file and errnum are then
// not compared.
struct LoadCase {
    const char* name;
    std::function<void(std::string& sys, std::string& matrix)> spoil;
    DictionaryFault fault;
    const char* file;  // the file named in the error
    // Set only in the Unreadable cases, where the system gives the reason. The zero is compared
    // too, so a refusal based on the contents must not carry a system error number.
    int errnum = 0;
};

TEST(DictionaryLoad, RefusesEachKindOfBadFileNamingItAndWhy) {
    const LoadCase cases[] = {
        {"a good dictionary", [](std::string&, std::string&) {}, DictionaryFault::None, ""},
        {"no sys.dic", [](std::string& sys, std::string&) { sys = "<none>"; },
         DictionaryFault::Unreadable, "sys.dic", ENOENT},
        {"no matrix.bin", [](std::string&, std::string& matrix) { matrix = "<none>"; },
         DictionaryFault::Unreadable, "matrix.bin", ENOENT},
        {"sys.dic a folder", [](std::string& sys, std::string&) { sys = "<folder>"; },
         DictionaryFault::Unreadable, "sys.dic", EISDIR},
        {"empty sys.dic", [](std::string& sys, std::string&) { sys.clear(); },
         DictionaryFault::Empty, "sys.dic"},
        {"empty matrix.bin", [](std::string&, std::string& matrix) { matrix.clear(); },
         DictionaryFault::Empty, "matrix.bin"},
        {"shorter than a header", [](std::string& sys, std::string&) { sys.resize(40); },
         DictionaryFault::NotDictionary, "sys.dic"},
        {"another magic number", [](std::string& sys, std::string&) { sys[1] ^= 0x10; },
         DictionaryFault::NotDictionary, "sys.dic"},
        {"another version", [](std::string& sys, std::string&) { SetWord(sys, kVersionAt, 101); },
         DictionaryFault::NotDictionary, "sys.dic"},
        {"cut short", [](std::string& sys, std::string&) { sys.resize(sys.size() - 8); },
         DictionaryFault::NotDictionary, "sys.dic"},
        {"EUC-JP",
         [](std::string& sys, std::string&) { std::memcpy(&sys[kCharsetAt], "EUC-JP\0", 7); },
         DictionaryFault::NotUtf8, "sys.dic"},
        {"a character set name without its end",
         [](std::string& sys, std::string&) { std::memset(&sys[kCharsetAt], 'U', 32); },
         DictionaryFault::NotUtf8, "sys.dic"},
        {"parts that do not fill the file",
         [](std::string& sys, std::string&) {
             // The file keeps its length while the features claim one byte less, so the declared
             // parts add up to one byte short of the file.
             SetWord(sys, kFeatureBytesAt, GetWord(sys, kFeatureBytesAt) - 1);
         },
         DictionaryFault::Damaged, "sys.dic"},
        {"tokens that are not whole",
         [](std::string& sys, std::string&) {
             // Eight bytes pass from the tokens to the features, so the sum of the parts still
             // equals the file's length. A check of the sum alone would let this through; the size
             // of the token part itself has to be tested.
             SetWord(sys, kTokenBytesAt, GetWord(sys, kTokenBytesAt) - 8);
             SetWord(sys, kFeatureBytesAt, GetWord(sys, kFeatureBytesAt) + 8);
         },
         DictionaryFault::Damaged, "sys.dic"},
        {"an array that ends inside a unit",
         [](std::string& sys, std::string&) {
             // The same exchange with four bytes: the sum is unchanged, and only the array's own
             // size shows that its last unit is cut.
             SetWord(sys, kArrayBytesAt, GetWord(sys, kArrayBytesAt) - 4);
             SetWord(sys, kFeatureBytesAt, GetWord(sys, kFeatureBytesAt) + 4);
         },
         DictionaryFault::Damaged, "sys.dic"},
        {"a matrix shorter than its sizes",
         [](std::string&, std::string& matrix) { matrix.resize(matrix.size() - 2); },
         DictionaryFault::Damaged, "matrix.bin"},
        {"a matrix without its sizes", [](std::string&, std::string& matrix) { matrix.resize(3); },
         DictionaryFault::Damaged, "matrix.bin"},
        // Files that are not regular are refused at once: a FIFO without a writer would
        // hold the open for ever, a device would be read without end.
        {"sys.dic a FIFO", [](std::string& sys, std::string&) { sys = "<fifo>"; },
         DictionaryFault::NotRegular, "sys.dic"},
        {"matrix.bin a FIFO", [](std::string&, std::string& matrix) { matrix = "<fifo>"; },
         DictionaryFault::NotRegular, "matrix.bin"},
        {"sys.dic the endless device", [](std::string& sys, std::string&) { sys = "<zero>"; },
         DictionaryFault::NotRegular, "sys.dic"},
        {"sys.dic larger than may be read", [](std::string& sys, std::string&) { sys = "<huge>"; },
         DictionaryFault::TooLarge, "sys.dic"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        // Built anew for every case because spoil changes them in place; a shared image would
        // carry one case's damage into the next.
        std::string sys = SysDicBytes(test::SmallWords());
        std::string matrix = MatrixBytes({});
        c.spoil(sys, matrix);
        // The size passed last is one byte over the limit, so the <huge> case tests the boundary
        // itself and not some far larger file.
        const auto make = [&folder](const char* name, const std::string& bytes) {
            MakeTestFile(folder.path() / name, bytes, kMostWordsFileBytes + 1);
        };
        make("sys.dic", sys);
        make("matrix.bin", matrix);
        DictionaryError error;
        const std::unique_ptr<Dictionary> dictionary = Dictionary::Open(folder.string(), error);
        // Checked in both directions: a refused dictionary must give null, and the good one must
        // not.
        EXPECT_EQ(dictionary == nullptr, c.fault != DictionaryFault::None);
        EXPECT_EQ(error.fault, c.fault);
        // The good case has an empty file name, and joining that to the folder would give the
        // folder's path, not an empty string.
        if (c.fault != DictionaryFault::None) {
            EXPECT_EQ(error.file, (folder.path() / c.file).string());
            EXPECT_EQ(error.errnum, c.errnum);
        }
    }
}

// The errors are made by hand and no file is opened, so the wording is tested apart from the
// loader. Unreadable stands twice because its reason depends on errnum: ENOENT and EACCES must
// read differently.
TEST(DictionaryLoad, EveryReasonReadsInJapaneseAndNamesTheFile) {
    const struct {
        DictionaryError error;
        const char* reason;
    } cases[] = {
        {{DictionaryFault::Unreadable, "/d/sys.dic", ENOENT},
         "ファイルまたはフォルダーがありません"},
        {{DictionaryFault::Unreadable, "/d/sys.dic", EACCES}, "アクセスする権限がありません"},
        {{DictionaryFault::Empty, "/d/matrix.bin", 0}, "ファイルが空です"},
        {{DictionaryFault::NotDictionary, "/d/sys.dic", 0}, "読める形式の辞書ではありません"},
        {{DictionaryFault::NotUtf8, "/d/sys.dic", 0}, "UTF-8 の辞書ではありません"},
        {{DictionaryFault::Damaged, "/d/matrix.bin", 0}, "辞書が壊れています"},
        {{DictionaryFault::NotRegular, "/d/sys.dic", 0}, "通常のファイルではありません"},
        {{DictionaryFault::TooLarge, "/d/sys.dic", 0}, "ファイルが大きすぎます"},
    };
    for (const auto& c : cases) {
        const std::string text = platform::DictionaryFailure(c.error).toStdString();
        // The whole path has to appear inside the brackets, as in 「/d/sys.dic」, not just the last
        // part of it.
        EXPECT_NE(text.find("「" + c.error.file + "」を読み込めません"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // No word of English: only the file's name and UTF-8 are written in Latin letters.
        std::string rest = text;
        // These are taken out before letters are counted, since a path such as /d/sys.dic would
        // otherwise count as English.
        for (const std::string& allowed : {c.error.file, std::string("UTF-8")}) {
            // Searches again from the start after each removal, until no copy is left. It ends
            // because every round shortens rest, which requires that the allowed text is not
            // empty: an empty one would be found at 0 for ever.
            for (std::size_t at; (at = rest.find(allowed)) != std::string::npos;) {
                rest.erase(at, allowed.size());
            }
        }
        // The cast is needed because the bytes of Japanese letters in UTF-8 are above 127, hence
        // negative where char is signed, and isalpha is undefined for such values.
        EXPECT_EQ(
            std::count_if(rest.begin(), rest.end(),
                          [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }),
            0)
            << text;
    }
    // An error with no fault in it yields no message at all, so a caller can tell the two apart by
    // the text.
    EXPECT_TRUE(platform::DictionaryFailure({}).isEmpty());
}

// Returns field k of a comma-separated text, empty when it has fewer.
std::string_view FieldOf(std::string_view text, int k) {
    // Drops one field and its comma per round. With "a,b,c" and k = 1, "b,c" is left and "b" is
    // returned; with k = 3 the third round finds no comma and the result is empty.
    for (int i = 0; i < k; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(comma + 1);
    }
    // In the last field find returns npos, and substr then takes everything to the end.
    return text.substr(0, text.find(','));
}

// FieldOf splits the text in the plainest way and serves as the reference for FeatureField and for
// the readings held by the index.
TEST(DictionaryLoad, EveryFieldOfEveryWordReadsAsItsFeatureTextSays) {
    // The base form and the reading are kept apart from the feature texts; a word whose
    // text has too few fields for them is read from the text itself. The index reads the
    // words in a few stretches at once: enough words for each to hold several, a word it
    // leaves out among them.
    const std::vector<miramo::test::TestWord> words = {
        miramo::test::Word("竹藪", "タケヤブ", 2000),
        miramo::test::Word("焼け", "ヤケ", 3000, "動詞,自立,*,*,一段,連用形", "焼ける"),
        miramo::test::Word("ん", "ン", 3000, "記号"),
        miramo::test::Word("ヶ月", "カゲツ", 3000, "名詞,接尾,助数詞,*,*,*"),
        miramo::test::Word("新聞紙", "シンブンシ", 1000),
        miramo::test::Word("書い", "カイ", 3000, "動詞,自立,*,*,五段・カ行イ音便,連用タ接続",
                           "書く"),
        miramo::test::Word("トマト", "トマト", 1000),
        miramo::test::Word("猫", "ネコ", 1000),
        miramo::test::Word("烏賊", "イカ", 1000),
    };
    const miramo::test::TestDictionary folder(words);
    DictionaryError error;
    const std::unique_ptr<Dictionary> dictionary = Dictionary::Open(folder.string(), error);
    ASSERT_NE(dictionary, nullptr) << error.file;
    // Each token is compared with its own feature text, so the test does not depend on which word
    // got which number.
    for (std::uint32_t t = 0; t < words.size(); ++t) {
        const std::string_view feature = dictionary->Feature(t);
        // With an empty text both sides below would be empty for every field, and the comparison
        // would pass without testing anything.
        ASSERT_FALSE(feature.empty()) << t;
        // Where a text has no field k, FeatureField must give an empty one, as FieldOf does.
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(dictionary->FeatureField(t, k), FieldOf(feature, k))
                << "token " << t << " field " << k << " of " << feature;
        }
    }
    // Every entry of the index has its own word's reading.
    std::size_t read = 0;
    // Field 7 holds the reading in katakana while ReadingOf gives hiragana, so タケヤブ is turned into
    // たけやぶ before the two are compared.
    for (const Entry& entry : dictionary->Entries()) {
        const std::string_view reading = FieldOf(dictionary->Feature(entry.token), 7);
        EXPECT_EQ(Text(dictionary->ReadingOf(entry)), ToHiragana(engine::DecodeUtf8Lossy(reading)))
            << "token " << entry.token;
        ++read;
    }
    // The count keeps an index that lost words from passing the loop above: nine words were
    // written, and eight must be found.
    EXPECT_EQ(read, words.size() - 1);  // all but the symbol
    // Each written form is found again by its base form and reading.
    EXPECT_EQ(
        dictionary->Writing(dictionary->Lookup(engine::NormalizeVoicing(u"たけやぶ")).at(0).token),
        u"竹藪");
    // An inflected form is found by its own reading: やけ leads to 焼け, without the る of its base
    // form 焼ける.
    EXPECT_EQ(
        dictionary->Writing(dictionary->Lookup(engine::NormalizeVoicing(u"やけ")).at(0).token),
        u"焼け");
}

}  // namespace
}  // namespace miramo::reading

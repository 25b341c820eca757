#pragma once

// The words the reading logic is tested on: a handful, each there for a case, in a
// dictionary written by the test (no installed dictionary needed).

#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "reading.h"
#include "test_dictionary.h"

namespace miramo::reading::test {

using miramo::test::TestDictionary;
using miramo::test::TestMatrix;
using miramo::test::TestWord;
using miramo::test::Word;

// Attributes: 1 nouns, 2 verb stems, 3 endings; 0 is the start and end of a phrase.
inline std::vector<TestWord> SmallWords() {
    return {
        Word("竹藪", "タケヤブ", 2000),
        Word("焼け", "ヤケ", 3000, "動詞,自立,*,*,一段,連用形", "焼ける", 2, 2),
        Word("焼ける", "ヤケル", 3000, "動詞,自立,*,*,一段,基本形", "焼ける", 2, 2),
        Word("た", "タ", 500, "助動詞,*,*,*,特殊・タ,基本形", "た", 3, 3),
        Word("だ", "ダ", 500, "助動詞,*,*,*,特殊・ダ,基本形", "だ", 3, 3),
        Word("住ん", "スン", 3000, "動詞,自立,*,*,五段・マ行,連用タ接続", "住む", 2, 2),
        Word("書い", "カイ", 3000, "動詞,自立,*,*,五段・カ行イ音便,連用タ接続", "書く", 2, 2),
        Word("新聞紙", "シンブンシ", 1000),
        Word("トマト", "トマト", 1000),
        // Words no reading may show: a symbol, and Latin letters.
        Word("※", "コメ", 100, "記号,一般,*,*,*,*"),
        Word("ABC", "エービーシー", 100),
    };
}

// Returns UTF-8 text in EUC-JP, the encoding of EDICT files (word lists written by
// the tests).
inline std::string EucJp(const std::string& text) {
    const iconv_t convert = ::iconv_open("EUC-JP", "UTF-8");
    std::string out(text.size() * 2, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    ::iconv(convert, &in, &inLeft, &to, &toLeft);
    ::iconv_close(convert);
    out.resize(out.size() - toLeft);
    return out;
}

// Returns a reader of the small dictionary in folder (kept by the caller).
// The word list's judgement of words is left out: the costs are the small
// dictionary's own and the weights', whatever word list the machine has.
inline std::unique_ptr<Reader> SmallReader(const TestDictionary& folder) {
    DictionaryError error;
    std::unique_ptr<Reader> reader = Reader::Open(folder.string(), error);
    if (reader) {
        RankWeights weights = reader->weights();
        weights.unlistedWord = 0;
        weights.uncommonWord = 0;
        weights.oldWord = 0;
        reader->SetWeights(weights);
    }
    return reader;
}

}  // namespace miramo::reading::test

// rank and read: the commands that need the dictionary.

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "errorreason.h"
#include "reading.h"

namespace miramo::cli {

namespace {

// Returns the sentence that names the package bringing the dictionary.
std::string PackageNote() {
    return std::string("（辞書はパッケージ ") + reading::kDictionaryPackage + " に入っています）";
}

// Returns the reader of the dictionary, or throws NoDictionary.
std::unique_ptr<reading::Reader> OpenReader() {
    reading::DictionaryError error;
    std::unique_ptr<reading::Reader> reader =
        reading::Reader::Open(reading::DictionaryFolder(), error);
    if (!reader) {
        throw NoDictionary(platform::DictionaryFailure(error).toStdString() + PackageNote());
    }
    return reader;
}

// Writes every variant of phrase, best first, as print does. Each word's bytes are
// made once: the lines repeat the same few words many times.
void PrintEvery(const reading::Reader& reader, const engine::Text& phrase, Output& out) {
    reading::Reader::RankedList list;
    reader.RankEvery(phrase, list, {}, {}, true);
    struct WordBytes {
        std::string reading;
        std::string writing;
    };
    std::vector<WordBytes> words;
    words.reserve(list.words.size());
    for (const reading::Word& word : list.words) {
        words.push_back({engine::EncodeUtf8(word.reading), engine::EncodeUtf8(word.writing)});
    }
    const std::string separator = engine::EncodeUtf8(reading::kWordSeparator);
    std::string line;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::span<const std::uint32_t> ids = list.wordsOf(i);
        line.clear();
        for (std::uint32_t w : ids) {
            line += words[w].reading;
        }
        line += '\t';
        line += std::to_string(list.cost(i));
        line += '\t';
        for (std::size_t k = 0; k < ids.size(); ++k) {
            line += k == 0 ? std::string_view() : std::string_view(separator);
            line += words[ids[k]].reading;
        }
        line += '\t';
        for (std::size_t k = 0; k < ids.size(); ++k) {
            line += k == 0 ? std::string_view() : std::string_view(separator);
            line += words[ids[k]].writing;
        }
        line += '\n';
        out.Bytes(line);
    }
}

}  // namespace

// Returns every text of the source (ranking and reading start with all of them).
std::vector<Input> AllInputs(TextSource& texts) {
    std::vector<Input> inputs;
    while (std::optional<Input> input = texts.Next()) {
        inputs.push_back(std::move(*input));
    }
    return inputs;
}

int RunRank(const Options& options, TextSource& texts, Output& out) {
    const std::vector<Input> inputs = AllInputs(texts);
    const std::vector<engine::Text> phrases = DecodeAll(inputs, true, "phrase");
    // Every variant ranked at once takes memory in proportion to their number: a phrase
    // with more than that is ranked only to its best rows, which --top asks for.
    if (options.top == 0) {
        for (const engine::Text& phrase : phrases) {
            if (engine::CountVoicingAtMost(phrase) > reading::kMostRankedEvery) {
                throw BadInput("「" + engine::EncodeUtf8(phrase) + "」のバリエーションは " +
                               engine::CountVoicing(phrase) +
                               " 件あり、多すぎて全部は順位付けできません（全部を" +
                               "並べられるのは " + std::to_string(reading::kMostRankedEvery) +
                               " 件まで）。--top N で上位 N 件を指定してください");
            }
        }
    }
    const std::unique_ptr<reading::Reader> reader = OpenReader();
    const auto print = [&out](const reading::Reading& ranked) {
        const std::string cost = std::to_string(ranked.cost);
        out.Line(ranked.phrase + u'\t' + engine::Text(cost.begin(), cost.end()) + u'\t' +
                 reading::JoinReadings(ranked.words) + u'\t' + reading::JoinWritings(ranked.words));
    };
    for (const engine::Text& phrase : phrases) {
        // The best rows come from a search that visits few variants; the whole list
        // from the pass that scores every variant once.
        if (options.top != 0) {
            reader->Rank(phrase, options.top, print);
        } else {
            PrintEvery(*reader, phrase, out);
        }
        if (phrases.size() > 1) {
            out.Bytes("\n");
        }
    }
    return kExitOk;
}

int RunRead(const Options&, TextSource& source, Output& out) {
    const std::vector<Input> inputs = AllInputs(source);
    const std::vector<engine::Text> texts = DecodeAll(inputs, true, "text");
    const std::unique_ptr<reading::Reader> reader = OpenReader();
    for (const engine::Text& text : texts) {
        const std::optional<engine::Text> reading = reader->ReadText(text);
        if (!reading) {
            throw NoDictionary("MeCab を辞書「" + reading::DictionaryFolder() +
                               "」で起動できません" + PackageNote());
        }
        out.Line(*reading +
                 (reading::ReadsBackwards(*reading) ? u"\tpalindrome" : u"\tnot palindrome"));
    }
    return kExitOk;
}

}  // namespace miramo::cli

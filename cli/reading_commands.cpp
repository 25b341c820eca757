// rank and read: the commands that need the dictionary.

#include <cstdlib>

#include "cli.h"
#include "commands.h"
#include "reading.h"

namespace miramo::cli {

// Returns the reader of the dictionary, or throws NoDictionary.
std::unique_ptr<reading::Reader> OpenReader() {
    std::string error;
    std::unique_ptr<reading::Reader> reader =
        reading::Reader::Open(reading::DictionaryFolder(), error);
    if (!reader) {
        throw NoDictionary(error + " (the package " + reading::kDictionaryPackage +
                           " brings the dictionary)");
    }
    return reader;
}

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
    const std::unique_ptr<reading::Reader> reader = OpenReader();
    for (const engine::Text& phrase : phrases) {
        reader->Rank(phrase, options.top, [&out](const reading::Reading& ranked) {
            const std::string cost = std::to_string(ranked.cost);
            out.Line(ranked.phrase + u'\t' + engine::Text(cost.begin(), cost.end()) + u'\t' +
                     reading::JoinReadings(ranked.words) + u'\t' +
                     reading::JoinWritings(ranked.words));
        });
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
            throw NoDictionary("MeCab cannot start with the dictionary in " +
                               reading::DictionaryFolder() + " (the package " +
                               reading::kDictionaryPackage + " brings it)");
        }
        out.Line(*reading +
                 (reading::ReadsBackwards(*reading) ? u"\tpalindrome" : u"\tnot palindrome"));
    }
    return kExitOk;
}

}  // namespace miramo::cli

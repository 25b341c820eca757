// find and reverse: palindromes grown from a word, and words that read as words backwards.

#include "cli.h"
#include "commands.h"
#include "search.h"

namespace miramo::cli {

namespace {

// How many palindromes find lists when --top does not say.
constexpr std::size_t kFindDefaultTop = 20;

// Returns every word of the source prepared for the search; throws BadInput at the
// first one that cannot be searched, with the reason.
std::vector<engine::Text> PreparedWords(TextSource& texts, const char* what) {
    const std::vector<Input> inputs = AllInputs(texts);
    std::vector<engine::Text> words;
    for (const Input& input : inputs) {
        const engine::Text raw = DecodeInput(input, true, what);
        engine::Text problem;
        const std::optional<engine::Text> word = reading::PrepareFragment(raw, problem);
        if (!word) {
            throw BadInput(input.Where() + ": " + engine::EncodeUtf8(problem));
        }
        words.push_back(*word);
    }
    return words;
}

engine::Text Number(int value) {
    const std::string digits = std::to_string(value);
    return engine::Text(digits.begin(), digits.end());
}

}  // namespace

int RunFind(const Options& options, TextSource& texts, Output& out) {
    const std::vector<engine::Text> words = PreparedWords(texts, "word");
    const std::unique_ptr<reading::Reader> reader = OpenReader();
    const reading::WordTable table(*reader);
    const std::size_t top = options.top != 0 ? options.top : kFindDefaultTop;
    for (const engine::Text& word : words) {
        for (const reading::Palindrome& found : reading::BestPalindromes(table, word, top)) {
            out.Line(found.kana + u'\t' + Number(found.cost) + u'\t' +
                     reading::JoinReadings(found.words) + u'\t' +
                     reading::JoinWritings(found.words));
        }
        if (words.size() > 1) {
            out.Bytes("\n");
        }
    }
    return kExitOk;
}

int RunReverse(const Options& options, TextSource& texts, Output& out) {
    const std::vector<engine::Text> fragments = PreparedWords(texts, "fragment");
    const std::unique_ptr<reading::Reader> reader = OpenReader();
    const reading::WordTable table(*reader);
    for (const engine::Text& fragment : fragments) {
        for (const reading::ReversedWord& word :
             reading::FindReversed(table, fragment, options.top)) {
            out.Line(word.reading + u'\t' + word.writing + u'\t' + word.reversedReading + u'\t' +
                     word.reversedWriting);
        }
        if (fragments.size() > 1) {
            out.Bytes("\n");
        }
    }
    return kExitOk;
}

}  // namespace miramo::cli

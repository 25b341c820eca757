// find and reverse: palindromes grown from a word, and words that read as words backwards.

#include <optional>

#include "cli.h"
#include "commands.h"
#include "search.h"

namespace miramo::cli {

namespace {

// How many palindromes find lists when --top does not say.
constexpr std::size_t kFindDefaultTop = 20;

// Returns the word of input prepared for the search; throws BadInput, with the
// reason, when it cannot be searched.
engine::Text PreparedWord(const Input& input, const char* what) {
    const engine::Text raw = DecodeInput(input, true, what);
    engine::Text problem;
    const std::optional<engine::Text> word = reading::PrepareFragment(raw, problem);
    if (!word) {
        throw BadInput(input.Where() + ": " + engine::EncodeUtf8(problem));
    }
    return *word;
}

// The words of the dictionary the search uses, made when the first word is answered.
class LazyTable {
public:
    const reading::WordTable& operator*() {
        if (!table_) {
            table_.emplace(*reader_);
        }
        return *table_;
    }

private:
    LazyReader reader_;
    std::optional<reading::WordTable> table_;
};

engine::Text Number(int value) {
    const std::string digits = std::to_string(value);
    return engine::Text(digits.begin(), digits.end());
}

}  // namespace

int RunFind(const Options& options, TextSource& texts, Output& out) {
    LazyTable table;
    const std::size_t top = options.top != 0 ? options.top : kFindDefaultTop;
    reading::FindLimits limits;
    limits.vulgar = options.vulgar;
    limits.atEnds = options.atEnds;
    // At both ends a word may name the word for the other end after a slash.
    struct Word {
        engine::Text word;
        engine::Text mirror;
    };
    const auto check = [&options](const Input& input) {
        if (!options.atEnds) {
            return Word{PreparedWord(input, "言葉"), {}};
        }
        engine::Text problem;
        Word word;
        const std::optional<engine::Text> prepared =
            reading::PrepareEnds(DecodeInput(input, true, "言葉"), word.mirror, problem);
        if (!prepared) {
            throw BadInput(input.Where() + ": " + engine::EncodeUtf8(problem));
        }
        word.word = *prepared;
        return word;
    };
    ForEachText(texts, out, check, [&](const Word& word) {
        limits.mirror = word.mirror;
        for (const reading::Palindrome& found :
             reading::BestPalindromes(*table, word.word, top, limits)) {
            engine::Text line = found.kana + u'\t' + Number(found.cost) + u'\t' +
                                reading::JoinReadings(found.words) + u'\t' +
                                reading::JoinWritings(found.words);
            if (options.alternatives) {
                line += u'\t';
                for (std::size_t i = 0; i < found.alternatives.size(); ++i) {
                    line += (i == 0 ? u"" : u"、") + found.alternatives[i].kana;
                }
            }
            out.Line(line);
        }
        if (texts.Several()) {
            out.Bytes("\n");
        }
    });
    return kExitOk;
}

int RunReverse(const Options& options, TextSource& texts, Output& out) {
    LazyTable table;
    const auto check = [](const Input& input) { return PreparedWord(input, "言葉"); };
    ForEachText(texts, out, check, [&](const engine::Text& fragment) {
        for (const reading::ReversedWord& word :
             reading::FindReversed(*table, fragment, options.top)) {
            out.Line(word.reading + u'\t' + word.writing + u'\t' + word.reversedReading + u'\t' +
                     word.reversedWriting);
        }
        if (texts.Several()) {
            out.Bytes("\n");
        }
    });
    return kExitOk;
}

}  // namespace miramo::cli

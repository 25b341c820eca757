// rank and read: the commands that need the dictionary.

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "errorreason.h"
#include "reading.h"
#include "wordlist.h"

namespace miramo::cli {

namespace {

// Returns the sentence that names the package bringing the dictionary.
std::string PackageNote() {
    return std::string("（辞書はパッケージ ") + reading::kDictionaryPackage + " に入っています）";
}

}  // namespace

// Returns the reader of the dictionary, or throws NoDictionary. A word list or kanji
// list that is there but refused (a FIFO, a device, too large) is no list to go
// without silently: it ends the command too.
std::unique_ptr<reading::Reader> OpenReader() {
    reading::DictionaryError error;
    std::unique_ptr<reading::Reader> reader =
        reading::Reader::Open(reading::DictionaryFolder(), error);
    if (!reader) {
        throw NoDictionary(platform::DictionaryFailure(error).toStdString() + PackageNote());
    }
    for (const reading::DictionaryError* problem :
         {&reading::WordList::Shared().problem(), &reading::KanjiList::Shared().problem()}) {
        if (problem->fault != reading::DictionaryFault::None) {
            throw NoDictionary(platform::DictionaryFailure(*problem).toStdString() +
                               "（単語リスト・漢字リストとして使えません）");
        }
    }
    return reader;
}

namespace {

// The most rows asked for that a best-first search finds faster than a ranking of
// every variant.
constexpr std::size_t kFewRows = 1000;

// Writes every variant of phrase (the first top of them, unless top is 0), best
// first, as print does. Each word's bytes are
// made once: the lines repeat the same few words many times.
void PrintEvery(const reading::Reader& reader, const engine::Text& phrase, std::size_t top,
                Output& out) {
    reading::Reader::RankedList list;
    reader.RankEvery(phrase, list, {}, {}, true);
    // Each word's pieces of a line, in UTF-8: its reading and its writing, each alone
    // and after a separator.
    struct WordBytes {
        std::string reading;
        std::string nextReading;
        std::string nextWriting;
        std::size_t lineBytes;  // the three together
    };
    const std::string separator = engine::EncodeUtf8(reading::kWordSeparator);
    std::vector<WordBytes> words;
    words.reserve(list.words.size());
    for (const reading::Word& word : list.words) {
        WordBytes bytes{engine::EncodeUtf8(word.reading),
                        separator + engine::EncodeUtf8(word.reading),
                        separator + engine::EncodeUtf8(word.writing), 0};
        bytes.lineBytes =
            bytes.reading.size() + bytes.nextReading.size() + bytes.nextWriting.size();
        words.push_back(std::move(bytes));
    }
    // The lines are put together in a block that goes out whole when it is full.
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block;
    block.reserve(2 * kBlock);
    const auto put = [](char*& at, std::string_view piece) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    };
    const std::size_t rows = top == 0 ? list.size() : std::min(top, list.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::span<const std::uint32_t> ids = list.wordsOf(i);
        std::size_t most = 32;  // the tabs, the cost and the newline
        for (std::uint32_t w : ids) {
            most += words[w].lineBytes;
        }
        const std::size_t from = block.size();
        block.resize(from + most);
        char* at = block.data() + from;
        for (std::uint32_t w : ids) {
            put(at, words[w].reading);
        }
        *at++ = '\t';
        at = std::to_chars(at, at + 16, list.cost(i)).ptr;
        *at++ = '\t';
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const std::string& piece = words[ids[k]].nextReading;
            put(at, k == 0 ? std::string_view(piece).substr(separator.size()) : piece);
        }
        *at++ = '\t';
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const std::string& piece = words[ids[k]].nextWriting;
            put(at, k == 0 ? std::string_view(piece).substr(separator.size()) : piece);
        }
        *at++ = '\n';
        block.resize(static_cast<std::size_t>(at - block.data()));
        if (block.size() >= kBlock) {
            out.Bytes(block);
            block.clear();
        }
    }
    out.Bytes(block);
}

}  // namespace

namespace {

// Returns the columns text takes on a terminal: two for a wide letter (kana, kanji,
// full-width forms), one for any other.
std::size_t Columns(std::u16string_view text) {
    std::size_t columns = 0;
    for (char16_t letter : text) {
        const bool wide =
            (letter >= 0x1100 && letter <= 0x115F) || (letter >= 0x2E80 && letter <= 0xA4CF) ||
            (letter >= 0xAC00 && letter <= 0xD7A3) || (letter >= 0xF900 && letter <= 0xFAFF) ||
            (letter >= 0xFE30 && letter <= 0xFE4F) || (letter >= 0xFF00 && letter <= 0xFF60) ||
            (letter >= 0xFFE0 && letter <= 0xFFE6) || (letter >= 0xD800 && letter <= 0xDBFF);
        columns += letter >= 0xDC00 && letter <= 0xDFFF ? 0 : (wide ? 2 : 1);
    }
    return columns;
}

// Returns text followed by spaces up to columns.
engine::Text Padded(engine::Text text, std::size_t columns) {
    const std::size_t taken = Columns(text);
    text.append(columns > taken ? columns - taken : 0, u' ');
    return text;
}

engine::Text FromUtf8(std::string_view text) {
    return engine::DecodeUtf8Lossy(text);
}

// Returns a cost right-aligned in columns.
engine::Text CostColumn(int cost, std::size_t columns) {
    const std::string digits = std::to_string(cost);
    engine::Text text(columns > digits.size() ? columns - digits.size() : 0, u' ');
    return text + engine::Text(digits.begin(), digits.end());
}

// Writes what each source added to the cost of a reading, word by word, in aligned
// columns: the word and its cost, then a line for each item (its source, its name,
// what it added, what it means), then the sum.
void PrintExplanation(const reading::Explanation& explained, Output& out) {
    constexpr std::size_t kSource = 14;
    std::size_t name = 6;
    for (const reading::ExplainedWord& word : explained.words) {
        for (const reading::CostPart& part : word.parts) {
            name = std::max(name, reading::RowOf(part.item).name.size());
        }
        for (const auto& step : word.writingSteps) {
            name = std::max(name, step.first.size());
        }
    }
    constexpr std::size_t kCost = 8;
    const std::size_t head = 4 + kSource + name;
    out.Line(u"  " + Padded(u"言葉・出どころ", kSource + 2) + Padded(u"項目", name) +
             Padded(u"", kCost - Columns(u"コスト")) + u"コスト  説明");
    for (const reading::ExplainedWord& word : explained.words) {
        const engine::Text shown =
            word.word.reading.empty() ? engine::Text(u"（句の終わり）")
                                      : word.word.reading + (word.word.writing != word.word.reading
                                                                 ? u"（" + word.word.writing + u"）"
                                                                 : engine::Text());
        out.Line(u"  " + Padded(shown, head - 2) + CostColumn(word.cost(), kCost));
        // The homophone the cost is of, when another writing is shown.
        if (!word.costedAs.empty()) {
            out.Line(u"    " + Padded(u"同音", kSource) + Padded(u"", name + kCost) + u"  " +
                     u"コストは同じ読み・同じ種類の「" + word.costedAs + u"」のもの");
        }
        for (const reading::CostPart& part : word.parts) {
            const reading::CostRow& row = reading::RowOf(part.item);
            out.Line(u"    " + Padded(FromUtf8(reading::SourceDescription(row.source)), kSource) +
                     Padded(FromUtf8(row.name), name) + CostColumn(part.cost, kCost) + u"  " +
                     FromUtf8(row.description));
        }
        // How the writing was chosen: it adds nothing to the cost.
        for (const auto& [step, what] : word.writingSteps) {
            out.Line(u"    " + Padded(u"書き方", kSource) + Padded(FromUtf8(step), name) +
                     Padded(u"", kCost) + u"  " + FromUtf8(what));
        }
    }
    out.Line(u"  " + Padded(u"合計", head - 2) + CostColumn(explained.reading.cost, kCost));
}

// Throws BadInput when phrase is longer than most letters, naming the limit.
void RefuseLong(const Input& input, const engine::Text& phrase, std::size_t most,
                const char* what) {
    if (phrase.size() > most) {
        throw BadInput(input.Where() + ": " + what + "が長すぎます（" +
                       std::to_string(phrase.size()) + " 文字。" + std::to_string(most) +
                       " 文字まで）");
    }
}

}  // namespace

int RunRank(const Options& options, TextSource& texts, Output& out) {
    // Every variant ranked at once takes memory in proportion to their number and
    // length: a phrase with more is ranked only to its best rows, which --top asks
    // for, and to no more of them than the search's memory allows.
    const auto check = [&](const Input& input) {
        engine::Text phrase = DecodeInput(input, true, "句");
        RefuseLong(input, phrase, reading::kMostRankedLetters, "句");
        if (reading::RanksEvery(phrase)) {
            return phrase;
        }
        const std::string shown = input.Where() + ": " + Shown(phrase) + "のバリエーションは " +
                                  engine::CountVoicing(phrase) + " 件あり、";
        if (options.top == 0) {
            throw BadInput(shown + "多すぎて全部は順位付けできません（全部を並べられるのは " +
                           std::to_string(reading::kMostRankedEvery) + " 件まで、全部の文字が " +
                           std::to_string(reading::kMostRankedEveryLetters) +
                           " 文字まで）。--top N で上位 N 件を指定してください");
        }
        if (options.top > reading::MostBestFirst(phrase)) {
            throw BadInput(shown + "読みやすい順に並べられるのは上位 " +
                           std::to_string(reading::MostBestFirst(phrase)) +
                           " 件までです。--top N にはそれ以下を指定してください");
        }
        return phrase;
    };
    LazyReader reader;
    const auto print = [&](const reading::Reading& ranked) {
        const std::string cost = std::to_string(ranked.cost);
        out.Line(ranked.phrase + u'\t' + engine::Text(cost.begin(), cost.end()) + u'\t' +
                 reading::JoinReadings(ranked.words) + u'\t' + reading::JoinWritings(ranked.words));
        if (options.explain) {
            PrintExplanation((*reader).Explain(ranked.phrase), out);
        }
    };
    ForEachText(texts, out, check, [&](const engine::Text& phrase) {
        const auto separate = [&] {
            if (texts.Several()) {
                out.Bytes("\n");
            }
        };
        if (engine::CountVoicingAtMost(phrase) == 0) {
            separate();
            out.Problem(Shown(phrase) + "には仮名の決まりに合うバリエーションがありません",
                        kExitInvalidPhrase);
            return;
        }
        // The best rows come from a search that visits few variants; the whole list
        // from the pass that scores every variant once.
        if (options.top != 0 && (options.top <= kFewRows || !reading::RanksEvery(phrase))) {
            std::size_t rows = 0;
            bool cut = false;
            (*reader).Rank(
                phrase, options.top,
                [&](const reading::Reading& ranked) {
                    print(ranked);
                    ++rows;
                },
                {}, {}, &cut);
            separate();
            if (cut) {
                out.Problem(Shown(phrase) + "の順位付けは探索の上限（途中の経路 " +
                                std::to_string(reading::kMostSearchStates) +
                                " 個）に達したので、上位 " + std::to_string(rows) +
                                " 件で打ち切りました。--top を小さくするか、句を短くしてください",
                            kExitBadInput);
            }
            return;
        }
        if (options.explain) {
            reading::Reader::RankedList list;
            (*reader).RankEvery(phrase, list, {}, {}, true);
            const std::size_t rows =
                options.top == 0 ? list.size() : std::min(options.top, list.size());
            for (std::size_t i = 0; i < rows; ++i) {
                print(list.reading(i));
            }
        } else {
            PrintEvery(*reader, phrase, options.top, out);
        }
        separate();
    });
    return kExitOk;
}

int RunRead(const Options& options, TextSource& source, Output& out) {
    const auto check = [](const Input& input) {
        engine::Text text = DecodeInput(input, true, "文");
        RefuseLong(input, text, reading::kMostReadLetters, "文");
        return text;
    };
    LazyReader reader;
    ForEachText(source, out, check, [&](const engine::Text& text) {
        reading::DictionaryError error;
        if (!(*reader).StartAnalyser(error)) {
            throw NoDictionary(platform::DictionaryFailure(error).toStdString() + PackageNote());
        }
        const std::optional<engine::Text> reading = (*reader).ReadText(text);
        if (!reading) {
            throw NoDictionary("MeCab を辞書「" + reading::DictionaryFolder() +
                               "」で起動できません" + PackageNote());
        }
        out.Line(*reading +
                 (reading::ReadsBackwards(*reading) ? u"\tpalindrome" : u"\tnot palindrome"));
        if (options.explain) {
            PrintExplanation((*reader).Explain(*reading), out);
        }
    });
    return kExitOk;
}

}  // namespace miramo::cli

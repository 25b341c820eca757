// A measurement of the model of word sequences (libkkc-data's word trigrams) as a
// rescorer of ranking, on the quality table's tuning part (tests/reading/palindromes.h)
// and its hold-out part (bench/holdout_palindromes.tsv). Not timed, not a test: it
// prints how many palindromes come first and are written as people write them.
//
// Two uses of the model are measured:
//  - reordering: the best N of Rank for the palindrome typed without voicing marks
//    and small kana, each given the cost  Reader's cost + weight * model's cost  of
//    its words as a sentence; "first" counts the palindrome ranked first, "usual"
//    the first one written as people usually write it, "accepted" written as usual or
//    in a writing the table accepts. Each word of a reading goes to the
//    model's word of the same reading and writing (exact), else to the likeliest word
//    written the same (+writing), else to the likeliest word read the same (+reading);
//    +split looks first for the model's pieces of the word (行く as 行 and く), and
//    then goes on as +reading.
//  - choosing writings: the words that Read gives the palindrome keep their readings,
//    and each word the model knows may take another of the model's writings of its
//    reading, the likeliest sentence winning; a writing other than Read's must gain
//    more than a margin (in the model's cost unit) per word.
//
// Usage: sequence_rescore [-v] [--top N] [WEIGHT...]
//   -v      prints each row, and the words of Read that the model does not know
//   WEIGHT  weights of the model's cost to try (default 0 0.1 0.25 0.5 1 2 4)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "palindromes.h"
#include "reading.h"
#include "sequencemodel.h"
#include "utf8.h"

namespace {

using miramo::engine::Text;
using miramo::reading::Reader;
using miramo::reading::Reading;
using miramo::reading::SequenceModel;
using miramo::reading::SequenceWordMap;
using miramo::reading::Word;
using WordId = SequenceModel::WordId;
namespace quality = miramo::reading::quality;

std::string Utf8(std::u16string_view text) {
    return miramo::engine::EncodeUtf8(text);
}

struct Row {
    Text kana;
    Text usual;     // without punctuation
    Text accepted;  // the other writings a careful reader accepts, separated by ｜
};

std::vector<Row> TuningRows() {
    std::vector<Row> rows;
    for (const quality::Palindrome& p : quality::kPalindromes) {
        rows.push_back({Text(p.kana), quality::WithoutPunctuation(p.writing), Text(p.accepted)});
    }
    return rows;
}

Text Writing(const std::vector<Word>& words) {
    return miramo::reading::JoinWritings(words, u"");
}

enum class Mapping { Exact, Writing, Reading, Split };
constexpr int kMappings = 4;
constexpr const char* kMappingNames[] = {"exact", "+writing", "+reading", "+split"};

// The model's words for the dictionary's, found as each mapping allows.
class ModelWords {
public:
    explicit ModelWords(const SequenceModel& model) : model_(model), words_(model) {
        model.ForEachWord([this](const SequenceModel::Word& word) {
            key_[word.id] = Utf8(word.reading) + "/" + Utf8(word.writing);
        });
    }

    // Returns the model's words for a word of the dictionary: one, or none when the
    // mapping finds nothing (and, with Split, the pieces of a word that the model
    // splits, such as 行く into 行 and く).
    std::vector<WordId> Map(const Word& word, Mapping mapping) const {
        const WordId exact = model_.Find(word.reading, word.writing);
        if (exact != SequenceModel::kUnknownWord || mapping == Mapping::Exact) {
            return {exact};
        }
        if (mapping == Mapping::Split) {
            std::vector<WordId> pieces = words_.Pieces(word.reading, word.writing);
            if (!pieces.empty()) {
                return pieces;
            }
        }
        if (const WordId written = words_.Written(word.writing);
            written != SequenceModel::kUnknownWord) {
            return {written};
        }
        if (mapping == Mapping::Writing) {
            return {SequenceModel::kUnknownWord};
        }
        // +reading, and +split when the word has no pieces.
        return {words_.Read(word.reading)};
    }

    int SentenceCost(const std::vector<Word>& words, Mapping mapping) const {
        std::vector<WordId> ids;
        for (const Word& word : words) {
            for (const WordId id : Map(word, mapping)) {
                ids.push_back(id);
            }
        }
        return model_.SentenceCost(ids);
    }

    // Returns the likeliest words of the model that spell the word, or none.
    std::vector<WordId> Pieces(const Word& word) const {
        return words_.Pieces(word.reading, word.writing);
    }

    // Returns the keys of ids joined by +.
    std::string Spell(const std::vector<WordId>& ids) const {
        std::string out;
        for (const WordId id : ids) {
            out += (out.empty() ? "" : "+") + key_.at(id);
        }
        return out;
    }

private:
    const SequenceModel& model_;
    SequenceWordMap words_;
    std::unordered_map<WordId, std::string> key_;
};

// The best N of Rank for a row typed without voicing marks, with each one's model
// cost under every mapping.
struct Ranked {
    Reading reading;
    int modelCost[kMappings];
};

std::vector<Ranked> RankRow(const Reader& reader, const ModelWords& words, const Row& row,
                            std::size_t top) {
    std::vector<Ranked> ranked;
    reader.Rank(miramo::engine::NormalizeVoicing(row.kana), top, [&](const Reading& r) {
        Ranked one{r, {}};
        for (int m = 0; m < kMappings; ++m) {
            one.modelCost[m] = words.SentenceCost(r.words, static_cast<Mapping>(m));
        }
        ranked.push_back(std::move(one));
    });
    return ranked;
}

// Returns the reading that comes first when the model's cost counts weight times.
const Ranked* FirstRescored(const std::vector<Ranked>& ranked, Mapping mapping, double weight) {
    const Ranked* first = nullptr;
    double best = 0;
    for (const Ranked& r : ranked) {
        const double cost = r.reading.cost + weight * r.modelCost[static_cast<int>(mapping)];
        if (first == nullptr || cost < best) {
            first = &r;
            best = cost;
        }
    }
    return first;
}

// Chooses the writings of words (their readings kept) that make the likeliest
// sentence; a writing other than the word's own pays margin.
Text ChooseWritings(const SequenceModel& model, const std::vector<Word>& words, int margin) {
    struct State {
        int cost;
        Text writing;
    };
    std::map<std::pair<WordId, WordId>, State> states{
        {{SequenceModel::kUnknownWord, model.BeginId()}, {0, {}}}};
    for (const Word& word : words) {
        std::vector<std::pair<WordId, Text>> choices;
        const WordId own = model.Find(word.reading, word.writing);
        choices.emplace_back(own, word.writing);
        if (own != SequenceModel::kUnknownWord) {
            for (const SequenceModel::Word& other : model.WordsRead(word.reading)) {
                if (other.writing != word.writing) {
                    choices.emplace_back(other.id, other.writing);
                }
            }
        }
        std::map<std::pair<WordId, WordId>, State> next;
        for (const auto& [history, state] : states) {
            for (const auto& [id, writing] : choices) {
                const int cost = state.cost + model.Cost(history.first, history.second, id) +
                                 (writing == word.writing ? 0 : margin);
                const std::pair<WordId, WordId> key{history.second, id};
                const auto at = next.find(key);
                if (at == next.end() || cost < at->second.cost) {
                    next[key] = {cost, state.writing + writing};
                }
            }
        }
        states = std::move(next);
    }
    const State* best = nullptr;
    int bestCost = 0;
    for (const auto& [history, state] : states) {
        const int cost = state.cost + model.Cost(history.first, history.second, model.EndId());
        if (best == nullptr || cost < bestCost) {
            best = &state;
            bestCost = cost;
        }
    }
    return best->writing;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::size_t top = 20;
    std::vector<double> weights;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--top") == 0 && i + 1 < argc) {
            top = static_cast<std::size_t>(std::atoi(argv[++i]));
        } else {
            weights.push_back(std::atof(argv[i]));
        }
    }
    if (weights.empty()) {
        weights = {0, 0.1, 0.25, 0.5, 1, 2, 4};
    }
    // The hold-out rows are found in the source tree, wherever this runs from.
    std::vector<quality::HeldOutPalindrome> heldOut;
    const std::string problem = quality::ReadHeldOutPalindromes(
        std::string(MIRAMO_SOURCE_DIR "/bench/holdout_palindromes.tsv"), heldOut);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::vector<Row> heldOutRows;
    for (const quality::HeldOutPalindrome& p : heldOut) {
        heldOutRows.push_back({p.kana, quality::WithoutPunctuation(p.writing), p.accepted});
    }
    miramo::reading::DictionaryError error;
    const std::unique_ptr<Reader> reader = Reader::Open(miramo::reading::DictionaryFolder(), error);
    if (!reader) {
        std::fprintf(stderr, "cannot open the dictionary: %s\n", error.file.c_str());
        return 1;
    }
    const std::unique_ptr<SequenceModel> model =
        SequenceModel::Open(miramo::reading::SequenceModelFolder(), error);
    if (!model) {
        std::fprintf(stderr, "cannot open the model of word sequences: %s (package %s)\n",
                     error.file.c_str(), miramo::reading::kSequenceModelPackage);
        return 1;
    }
    const ModelWords words(*model);
    const std::pair<const char*, std::vector<Row>> parts[] = {{"tuning", TuningRows()},
                                                              {"hold-out", heldOutRows}};

    // How the dictionary's words of the table's readings map to the model's.
    std::map<std::string, int> unknown;
    int wordCount = 0;
    int mapped[kMappings] = {};
    for (const auto& [name, rows] : parts) {
        for (const Row& row : rows) {
            for (const Word& word : reader->Read(row.kana).words) {
                ++wordCount;
                for (int m = 0; m < kMappings; ++m) {
                    mapped[m] +=
                        words.Map(word, static_cast<Mapping>(m))[0] != SequenceModel::kUnknownWord;
                }
                if (words.Map(word, Mapping::Exact)[0] == SequenceModel::kUnknownWord) {
                    const std::vector<WordId> pieces = words.Pieces(word);
                    ++unknown[Utf8(word.reading) + "/" + Utf8(word.writing) +
                              (pieces.empty() ? "" : " → " + words.Spell(pieces))];
                }
            }
        }
    }
    std::printf(
        "words of Read on both parts: %d; the model has %d exactly, %d with +writing, "
        "%d with +reading, %d with +split\n",
        wordCount, mapped[0], mapped[1], mapped[2], mapped[3]);
    if (verbose) {
        std::printf("words the model lacks (reading/writing → the model's pieces):\n");
        for (const auto& [key, count] : unknown) {
            std::printf("  %s\n", key.c_str());
        }
    }

    for (const auto& [name, rows] : parts) {
        std::vector<std::vector<Ranked>> ranked;
        int readUsual = 0;
        int readAccepted = 0;
        for (const Row& row : rows) {
            ranked.push_back(RankRow(*reader, words, row, top));
            const Text shown = Writing(reader->Read(row.kana).words);
            readUsual += shown == row.usual ? 1 : 0;
            readAccepted += quality::AcceptableWriting(shown, row.usual, row.accepted) ? 1 : 0;
        }
        std::printf("\n%s: %zu rows; Read alone writes %d as usual, %d as accepted\n", name,
                    rows.size(), readUsual, readAccepted);
        std::printf(
            "reordering the best %zu of Rank (typed without voicing marks), "
            "first/usual/accepted:\n",
            top);
        for (int m = 0; m < kMappings; ++m) {
            std::printf("  %-9s", kMappingNames[m]);
            for (const double weight : weights) {
                int first = 0;
                int usual = 0;
                int accepted = 0;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const Ranked* best = FirstRescored(ranked[i], static_cast<Mapping>(m), weight);
                    if (best == nullptr || best->reading.phrase != rows[i].kana) {
                        continue;
                    }
                    const Text shown = Writing(best->reading.words);
                    ++first;
                    usual += shown == rows[i].usual ? 1 : 0;
                    accepted +=
                        quality::AcceptableWriting(shown, rows[i].usual, rows[i].accepted) ? 1 : 0;
                }
                std::printf("  w=%-4g %2d/%2d/%2d", weight, first, usual, accepted);
            }
            std::printf("\n");
        }
        std::printf(
            "choosing writings of Read's words (margin per changed word), usual/accepted:\n ");
        for (const int margin : {0, 500, 1000, 1500, 2000, 3000}) {
            int usual = 0;
            int accepted = 0;
            for (const Row& row : rows) {
                const Text chosen = ChooseWritings(*model, reader->Read(row.kana).words, margin);
                usual += chosen == row.usual ? 1 : 0;
                accepted += quality::AcceptableWriting(chosen, row.usual, row.accepted) ? 1 : 0;
            }
            std::printf("  margin %4d: %2d/%2d", margin, usual, accepted);
        }
        std::printf("\n");
        if (verbose) {
            const double weight = weights.size() > 1 ? weights[1] : weights[0];
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Ranked* before = FirstRescored(ranked[i], Mapping::Exact, 0);
                const Ranked* after = FirstRescored(ranked[i], Mapping::Exact, weight);
                std::printf(
                    "  %s\t%s\t%s (w=%g)\t%s\n", Utf8(rows[i].kana).c_str(),
                    before != nullptr
                        ? Utf8(miramo::reading::JoinWritings(before->reading.words)).c_str()
                        : "-",
                    after != nullptr
                        ? Utf8(miramo::reading::JoinWritings(after->reading.words)).c_str()
                        : "-",
                    weight,
                    Utf8(ChooseWritings(*model, reader->Read(rows[i].kana).words, 1000)).c_str());
            }
        }
    }
    return 0;
}

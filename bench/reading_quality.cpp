// The quality report of reading, in parts reported apart: the tuning part (the tests'
// table of well-known palindromes and its rank cases) and the hold-out parts that no
// rule or weight is chosen on (bench/holdout_palindromes.tsv with
// bench/holdout_rank_cases.tsv, and a second one set down later,
// bench/holdout2_palindromes.tsv with bench/holdout2_rank_cases.tsv). For every
// palindrome it measures the writing that Read shows (the usual one, or one a careful
// reader accepts), the place that ranking gives it when typed without voicing marks or
// small kana, and what ReadText makes of its usual writing; then the totals of each
// part. `reading_quality -v` prints the rows that miss with what was shown; an argument
// name=value sets the weight of an item of the cost model by its name (reading_quality
// katakana-word=2000) to try it on every part; sequence=N weighs the model of word
// sequences at N hundredths of its cost.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "palindromes.h"
#include "reading.h"
#include "sequencemodel.h"
#include "utf8.h"

namespace {

using miramo::engine::Text;
using miramo::reading::Reader;
namespace quality = miramo::reading::quality;

// The hold-out parts: the first, and a second and a third one set down later, reported
// apart so that the earlier ones' figures stay comparable with earlier reports.
struct HeldOutPart {
    const char* name;
    const char* palindromes;
    const char* rankCases;
};
constexpr HeldOutPart kHeldOutParts[] = {
    {"hold-out", "bench/holdout_palindromes.tsv", "bench/holdout_rank_cases.tsv"},
    {"second hold-out", "bench/holdout2_palindromes.tsv", "bench/holdout2_rank_cases.tsv"},
    {"third hold-out", "bench/holdout3_palindromes.tsv", "bench/holdout3_rank_cases.tsv"},
};

std::string Utf8(std::u16string_view text) {
    return miramo::engine::EncodeUtf8(text);
}

// A palindrome of either part, as the report measures it.
struct Row {
    std::u16string_view kana;
    std::u16string_view writing;
    std::u16string_view accepted;
};

// A rank case of either part: typed, it should read as meant.
struct Case {
    Text typed;
    std::u16string_view meant;
};

struct Totals {
    int rows = 0;
    int writing = 0;
    int acceptable = 0;
    int first = 0;
    int withinFive = 0;
    int readExact = 0;
    int judged = 0;
    int cases = 0;
    int caseFirst = 0;
    int caseWithinThree = 0;
};

// Measures rows and cases on reader; verbose prints each row or case that misses.
Totals Measure(const Reader& reader, const std::vector<Row>& rows, const std::vector<Case>& cases,
               bool verbose) {
    Totals totals;
    for (const Row& row : rows) {
        ++totals.rows;
        const Text shown = quality::ShownWriting(reader, row.kana);
        const bool sameWriting = shown == quality::WithoutPunctuation(row.writing);
        const bool acceptable = quality::AcceptableWriting(shown, row.writing, row.accepted);
        const std::size_t place = quality::RankPlace(reader, row.kana, 5);
        const Text read = reader.ReadText(Text(row.writing)).value_or(Text());
        const bool exact = read == row.kana;
        const bool palindrome = miramo::reading::ReadsBackwards(read);
        totals.writing += sameWriting ? 1 : 0;
        totals.acceptable += acceptable ? 1 : 0;
        totals.first += place == 1 ? 1 : 0;
        totals.withinFive += place <= 5 ? 1 : 0;
        totals.readExact += exact ? 1 : 0;
        totals.judged += palindrome ? 1 : 0;
        if (verbose && !(sameWriting && place == 1 && exact && palindrome)) {
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", Utf8(row.kana).c_str(),
                        sameWriting ? "=" : (acceptable ? "≈" : "≠"), Utf8(shown).c_str(),
                        place <= 5 ? std::to_string(place).c_str() : ">5", exact ? "=" : "≠",
                        Utf8(read).c_str(), palindrome ? "回文" : "回文でない");
        }
    }
    for (const Case& c : cases) {
        ++totals.cases;
        const std::size_t place = quality::PlaceOf(reader, c.typed, c.meant, 3);
        totals.caseFirst += place == 1 ? 1 : 0;
        totals.caseWithinThree += place <= 3 ? 1 : 0;
        if (verbose && place != 1) {
            std::string first;
            reader.Rank(c.typed, 1,
                        [&first](const miramo::reading::Reading& r) { first = Utf8(r.phrase); });
            std::printf("rank case %s → %s\t%s\t(first: %s)\n", Utf8(c.typed).c_str(),
                        Utf8(c.meant).c_str(), place <= 3 ? std::to_string(place).c_str() : ">3",
                        first.c_str());
        }
    }
    return totals;
}

void Print(const Totals& t, const char* cases) {
    std::printf("writing equal to the usual one: %d/%d, acceptable: %d/%d\n", t.writing, t.rows,
                t.acceptable, t.rows);
    std::printf("ranked first: %d/%d, within five: %d/%d\n", t.first, t.rows, t.withinFive, t.rows);
    std::printf("read exactly: %d/%d, judged a palindrome: %d/%d\n", t.readExact, t.rows, t.judged,
                t.rows);
    std::printf("rank cases%s: first %d/%d, within three %d/%d\n", cases, t.caseFirst, t.cases,
                t.caseWithinThree, t.cases);
}

}  // namespace

// Sets the weight named in an argument name=value, by the name of its item in the
// cost model's table; false when there is none such.
bool SetWeight(miramo::reading::RankWeights& weights, const std::string& argument) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    for (const miramo::reading::CostRow& row : miramo::reading::CostRows()) {
        if (row.weight != nullptr && argument.compare(0, equals, row.name) == 0 &&
            equals == row.name.size()) {
            weights.*row.weight = std::atoi(argument.c_str() + equals + 1);
            return true;
        }
    }
    return false;
}

int main(int argc, char** argv) {
    bool verbose = false;
    std::vector<std::string> weightArguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else {
            weightArguments.emplace_back(argv[i]);
        }
    }
    // The hold-out files are found in the source tree, wherever the report runs from.
    std::vector<std::vector<quality::HeldOutPalindrome>> heldOut(std::size(kHeldOutParts));
    std::vector<std::vector<quality::HeldOutRankCase>> heldOutCases(std::size(kHeldOutParts));
    for (std::size_t part = 0; part < std::size(kHeldOutParts); ++part) {
        const std::string source = MIRAMO_SOURCE_DIR "/";
        for (const std::string& problem :
             {quality::ReadHeldOutPalindromes(source + kHeldOutParts[part].palindromes,
                                              heldOut[part]),
              quality::ReadHeldOutRankCases(source + kHeldOutParts[part].rankCases,
                                            heldOutCases[part])}) {
            if (!problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                return 1;
            }
        }
    }
    miramo::reading::DictionaryError error;
    const std::unique_ptr<Reader> reader = Reader::Open(miramo::reading::DictionaryFolder(), error);
    if (!reader) {
        std::fprintf(stderr, "cannot open the dictionary: %s\n", error.file.c_str());
        return 1;
    }
    miramo::reading::RankWeights weights = reader->weights();
    for (const std::string& argument : weightArguments) {
        if (!SetWeight(weights, argument)) {
            std::fprintf(stderr, "unknown argument %s\n", argument.c_str());
            return 2;
        }
    }
    reader->SetWeights(weights);
    // The model of word sequences is read only when its weight asks for it.
    if (weights.sequence != 0 &&
        !reader->UseSequenceModel(miramo::reading::SequenceModelFolder(), error)) {
        std::fprintf(stderr, "cannot open the model of word sequences: %s\n", error.file.c_str());
        return 1;
    }

    std::vector<Row> tuningRows;
    for (const quality::Palindrome& row : quality::kPalindromes) {
        tuningRows.push_back({row.kana, row.writing, row.accepted});
    }
    std::vector<Case> tuningCases;
    for (const quality::RankCase& c : quality::kRankCases) {
        tuningCases.push_back({Text(c.typed), c.meant});
    }
    std::printf("tuning (tests/reading/palindromes.h): %zu well-known palindromes\n",
                tuningRows.size());
    Print(Measure(*reader, tuningRows, tuningCases, verbose), "");
    for (std::size_t part = 0; part < std::size(kHeldOutParts); ++part) {
        std::vector<Row> rows;
        for (const quality::HeldOutPalindrome& row : heldOut[part]) {
            rows.push_back({row.kana, row.writing, row.accepted});
        }
        std::vector<Case> cases;
        for (const quality::HeldOutRankCase& c : heldOutCases[part]) {
            cases.push_back({miramo::engine::NormalizeVoicing(c.meant), c.meant});
        }
        std::printf("%s (%s): %zu palindromes\n", kHeldOutParts[part].name,
                    kHeldOutParts[part].palindromes, rows.size());
        const std::string label = std::string(" (") + kHeldOutParts[part].rankCases + ")";
        Print(Measure(*reader, rows, cases, verbose), label.c_str());
    }
    return 0;
}

// The quality report of reading: for every well-known palindrome of the tests'
// table, the writing that Read shows, the place that ranking gives it when typed
// without voicing marks or small kana, and what ReadText makes of its usual
// writing; then the totals. `reading_quality -v` prints every row; an argument
// name=value sets a ranking weight (reading_quality katakanaWord=2000) to try it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "palindromes.h"
#include "reading.h"
#include "utf8.h"

namespace {

using miramo::engine::Text;
using miramo::reading::Reader;
using miramo::reading::Reading;
namespace quality = miramo::reading::quality;

std::string Utf8(std::u16string_view text) {
    return miramo::engine::EncodeUtf8(text);
}

}  // namespace

// Sets the weight named in an argument name=value; false when there is none such.
bool SetWeight(miramo::reading::RankWeights& weights, const std::string& argument) {
    // Each name is paired with a pointer to the int member it sets, so one loop can write to any
    // of the weights listed. A weight can be set from the command line only if it has a row here;
    // other names make main stop with status 2.
    const std::pair<const char*, int miramo::reading::RankWeights::*> fields[] = {
        {"unknownLetter", &miramo::reading::RankWeights::unknownLetter},
        {"voicedLetter", &miramo::reading::RankWeights::voicedLetter},
        {"word", &miramo::reading::RankWeights::word},
        {"numeral", &miramo::reading::RankWeights::numeral},
        {"properNoun", &miramo::reading::RankWeights::properNoun},
        {"wrongEnding", &miramo::reading::RankWeights::wrongEnding},
        {"caseParticleEnding", &miramo::reading::RankWeights::caseParticleEnding},
        {"lateInterjection", &miramo::reading::RankWeights::lateInterjection},
        {"compoundWord", &miramo::reading::RankWeights::compoundWord},
        {"katakanaWord", &miramo::reading::RankWeights::katakanaWord},
        {"kanjiWriting", &miramo::reading::RankWeights::kanjiWriting},
        {"unlistedWord", &miramo::reading::RankWeights::unlistedWord},
        {"uncommonWord", &miramo::reading::RankWeights::uncommonWord},
        {"oldWord", &miramo::reading::RankWeights::oldWord},
    };
    // For oldWord=30, equals is 7, the first seven characters match the name oldWord, and atoi
    // reads the number from position 8. Without an equals sign, find gives npos and compare takes
    // the whole argument, so a bare oldWord would match; the second test in the loop turns it
    // down.
    const std::size_t equals = argument.find('=');
    for (const auto& [name, field] : fields) {
        if (argument.compare(0, equals, name) == 0 && equals != std::string::npos) {
            weights.*field = std::atoi(argument.c_str() + equals + 1);
            return true;
        }
    }
    return false;
}

int main(int argc, char** argv) {
    miramo::reading::DictionaryError error;
    // The dictionary is opened before the arguments are read, because the weights to be changed
    // start from the ones the reader holds.
    const std::unique_ptr<Reader> reader = Reader::Open(miramo::reading::DictionaryFolder(), error);
    if (!reader) {
        std::fprintf(stderr, "cannot open the dictionary: %s\n", error.file.c_str());
        return 1;
    }
    bool verbose = false;
    // A local copy: weights that no argument names keep the reader's values, and nothing reaches
    // the reader until SetWeights below.
    miramo::reading::RankWeights weights = reader->weights();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (!SetWeight(weights, argv[i])) {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Reached only when every argument was understood, so both tables below are ranked with the
    // same complete set of weights.
    reader->SetWeights(weights);
    int writing = 0;
    int first = 0;
    int withinFive = 0;
    int readExact = 0;
    int judged = 0;
    int rows = 0;
    for (const quality::Palindrome& row : quality::kPalindromes) {
        ++rows;
        const Text shown = quality::ShownWriting(*reader, row.kana);
        // Punctuation is taken out of the table's writing before the comparison, so a row does not
        // fail just because its usual writing has some.
        const bool sameWriting = shown == quality::WithoutPunctuation(row.writing);
        // Places count from 1. The limit 5 must agree with the tests and the >5 label below, where
        // a place above 5 means not among the first five.
        const std::size_t place = quality::RankPlace(*reader, row.kana, 5);
        // A text without a reading becomes an empty one, so the row still counts in the totals
        // instead of ending the report.
        const Text read = reader->ReadText(Text(row.writing)).value_or(Text());
        const bool exact = read == row.kana;
        // Judged apart from exact: a reading may differ from the table's kana and still read the
        // same backwards, so the two totals can differ.
        const bool palindrome = miramo::reading::ReadsBackwards(read);
        writing += sameWriting ? 1 : 0;
        first += place == 1 ? 1 : 0;
        withinFive += place <= 5 ? 1 : 0;
        readExact += exact ? 1 : 0;
        judged += palindrome ? 1 : 0;
        if (verbose) {
            // The strings made by Utf8 and to_string are temporaries that live until the whole
            // printf call ends, which is why their c_str pointers can be passed directly.
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", Utf8(row.kana).c_str(),
                        sameWriting ? "=" : "≠", Utf8(shown).c_str(),
                        place <= 5 ? std::to_string(place).c_str() : ">5", exact ? "=" : "≠",
                        Utf8(read).c_str(), palindrome ? "回文" : "回文でない");
        }
    }
    int oldFirst = 0;
    int oldWithinThree = 0;
    int oldRows = 0;
    // The second table gives a typed text and the writing meant by it. It is searched to place 3,
    // not 5, and its counters are kept apart from those of the palindromes.
    for (const quality::RankCase& c : quality::kRankCases) {
        ++oldRows;
        const std::size_t place = quality::PlaceOf(*reader, c.typed, c.meant, 3);
        oldFirst += place == 1 ? 1 : 0;
        oldWithinThree += place <= 3 ? 1 : 0;
        // Only cases that miss the first place are listed, so the verbose output shows what a
        // change of weights leaves unsolved.
        if (verbose && place != 1) {
            std::printf("rank case %s → %s\t%s\n", Utf8(c.typed).c_str(), Utf8(c.meant).c_str(),
                        place <= 3 ? std::to_string(place).c_str() : ">3");
        }
    }
    std::printf("well-known palindromes: %d\n", rows);
    std::printf("writing equal to the usual one: %d/%d\n", writing, rows);
    std::printf("ranked first: %d/%d, within five: %d/%d\n", first, rows, withinFive, rows);
    std::printf("read exactly: %d/%d, judged a palindrome: %d/%d\n", readExact, rows, judged, rows);
    std::printf("rank cases: first %d/%d, within three %d/%d\n", oldFirst, oldRows, oldWithinThree,
                oldRows);
    // The scores do not affect the exit status: 0 says that the report ran, 1 that the dictionary
    // did not open, 2 that an argument was unknown.
    return 0;
}

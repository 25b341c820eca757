// The palindrome search: building its word table, the first results of a search, the
// reversed words, the whole find command as a process (time and peak memory), and how
// early the search finds the palindromes of the known table (within 50, within 10,
// first). Every benchmark is skipped when the dictionary is not installed.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dictionary.h"
#include "palindrome_table.h"
#include "reading.h"
#include "search.h"

namespace {

using miramo::engine::Text;
using namespace miramo::reading;

const Reader* SharedReader() {
    static const std::unique_ptr<Reader> reader = [] {
        miramo::reading::DictionaryError error;
        return Reader::Open(DictionaryFolder(), error);
    }();
    return reader.get();
}

const WordTable* SharedTable() {
    static const std::unique_ptr<WordTable> table =
        SharedReader() != nullptr ? std::make_unique<WordTable>(*SharedReader()) : nullptr;
    return table.get();
}

Text Reduced(const Text& text) {
    return miramo::engine::NormalizeVoicing(ToHiragana(text));
}

// The table of words by reading, built once when a search first needs it.
void BM_BuildTable(benchmark::State& state) {
    const Reader* reader = SharedReader();
    if (reader == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    for (auto _ : state) {
        WordTable table(*reader);
        benchmark::DoNotOptimize(&table);
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

// The first 20 (and 50) palindromes a search delivers, in the order found.
void FindFirst(benchmark::State& state, const Text& word, std::size_t count) {
    const WordTable* table = SharedTable();
    if (table == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    for (auto _ : state) {
        std::size_t found = 0;
        FindPalindromes(*table, word, [&](Palindrome&&) { return ++found < count; });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(FindFirst, たけやぶ_20, u"たけやぶ", 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindFirst, まけ_20, u"まけ", 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindFirst, よのなか_50, u"よのなか", 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindFirst, さかさま_50, u"さかさま", 50)->Unit(benchmark::kMillisecond);

// The reversed words of a fragment: all of them, or as many as the window shows.
void Reverse(benchmark::State& state, const Text& fragment, std::size_t top) {
    const WordTable* table = SharedTable();
    if (table == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindReversed(*table, fragment, top));
    }
}
BENCHMARK_CAPTURE(Reverse, さけ, u"さけ", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reverse, か, u"か", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reverse, か_300, u"か", 300)->Unit(benchmark::kMillisecond);

// How early the palindromes of a known table come among the 50 best of their word.
struct TableScore {
    int within50 = 0;
    int within10 = 0;
    int first = 0;
    int results = 0;   // how many the 50 best of every word are
    int notTyped = 0;  // how many of them lack the word's letters as typed
};

template <std::size_t N>
TableScore Score(const WordTable& table, const miramo::reading::test::KnownPalindrome (&known)[N]) {
    TableScore score;
    for (const auto& entry : known) {
        const std::vector<Palindrome> found = BestPalindromes(table, Text(entry.word), 50);
        score.results += static_cast<int>(found.size());
        for (const Palindrome& palindrome : found) {
            score.notTyped += palindrome.kana.find(entry.word) == Text::npos ? 1 : 0;
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (Reduced(found[i].kana) == Reduced(Text(entry.palindrome))) {
                ++score.within50;
                score.within10 += i < 10 ? 1 : 0;
                score.first += i == 0 ? 1 : 0;
                break;
            }
        }
    }
    return score;
}

// The tuning table and its hold-out part (holdout_...), reported apart.
void BM_KnownTable(benchmark::State& state) {
    const WordTable* table = SharedTable();
    if (table == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    TableScore tuning;
    TableScore holdOut;
    for (auto _ : state) {
        tuning = Score(*table, miramo::reading::test::kKnownPalindromes);
        holdOut = Score(*table, miramo::reading::test::kHoldOutPalindromes);
    }
    state.counters["table"] =
        static_cast<double>(std::size(miramo::reading::test::kKnownPalindromes));
    state.counters["within50"] = tuning.within50;
    state.counters["within10"] = tuning.within10;
    state.counters["first"] = tuning.first;
    state.counters["results"] = tuning.results;
    state.counters["not_typed"] = tuning.notTyped;
    state.counters["holdout"] =
        static_cast<double>(std::size(miramo::reading::test::kHoldOutPalindromes));
    state.counters["holdout_within50"] = holdOut.within50;
    state.counters["holdout_within10"] = holdOut.within10;
    state.counters["holdout_first"] = holdOut.first;
    state.counters["holdout_not_typed"] = holdOut.notTyped;
}
BENCHMARK(BM_KnownTable)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef MIRAMO_CLI_PATH
// The whole command as a process: start, open the dictionary, build the table,
// search, print; peak_MB is the largest resident size of any such process so far.
void CliFind(benchmark::State& state, const std::string& word, int top) {
    if (SharedReader() == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    const std::string command = std::string("'") + MIRAMO_CLI_PATH + "' find --top " +
                                std::to_string(top) + " " + word + " >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("miramo-cli find failed");
            return;
        }
    }
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(CliFind, たけやぶ_20, "たけやぶ", 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CliFind, たけやぶ_50, "たけやぶ", 50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CliFind, たき_20, "たき", 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CliFind, たき_50, "たき", 50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CliFind, まけ_20, "まけ", 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CliFind, まけ_50, "まけ", 50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CliFind, よのなかほか_20, "よのなかほか", 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CliFind, よのなかほか_50, "よのなかほか", 50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The longest word searched, and one far too long, refused before any search.
BENCHMARK_CAPTURE(
    CliFind, たけ40文字_20,
    [] {
        std::string word;
        for (int i = 0; i < 20; ++i) {
            word += "たけ";
        }
        return word;
    }(),
    20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_CliRefusesALongWord(benchmark::State& state) {
    std::string word;
    for (int i = 0; i < 10000; ++i) {
        word += "たけ";
    }
    const std::string command =
        std::string("'") + MIRAMO_CLI_PATH + "' find " + word + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) == 0) {
            state.SkipWithError("miramo-cli find took a word of 20000 letters");
            return;
        }
    }
}
BENCHMARK(BM_CliRefusesALongWord)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CliReverse(benchmark::State& state) {
    const std::string command = std::string("'") + MIRAMO_CLI_PATH + "' reverse さけ >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("miramo-cli reverse failed");
            return;
        }
    }
}
BENCHMARK(BM_CliReverse)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

// Speed of reading with the dictionary: opening it and the word list, ranking the variants of long
// candidates, reading a list of fillings, and the whole rank command as a process.
// Every benchmark is skipped when the dictionary is not installed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "reading.h"
#include "wordlist.h"

namespace {

using miramo::engine::Text;
using miramo::reading::Reader;
using miramo::reading::Reading;

const Reader* SharedReader() {
    static const std::unique_ptr<Reader> reader = [] {
        miramo::reading::DictionaryError error;
        return Reader::Open(miramo::reading::DictionaryFolder(), error);
    }();
    return reader.get();
}

// The first use: mapping the files and indexing every word by its reading.
void BM_OpenDictionary(benchmark::State& state) {
    for (auto _ : state) {
        miramo::reading::DictionaryError error;
        std::unique_ptr<Reader> reader = Reader::Open(miramo::reading::DictionaryFolder(), error);
        if (!reader) {
            state.SkipWithError(("cannot open " + error.file).c_str());
            return;
        }
        benchmark::DoNotOptimize(reader.get());
    }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

// The word list (EDICT), read in the background while the dictionary opens.
void BM_LoadWordList(benchmark::State& state) {
    for (auto _ : state) {
        miramo::reading::WordList list;
        if (!list.Load(miramo::reading::kDefaultWordListPath)) {
            state.SkipWithError("no word list (package edict)");
            return;
        }
        benchmark::DoNotOptimize(list.empty());
    }
}
BENCHMARK(BM_LoadWordList)->Unit(benchmark::kMillisecond);

void RankTop(benchmark::State& state, const Text& phrase, std::size_t top) {
    const Reader* reader = SharedReader();
    if (reader == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        reader->Rank(phrase, top, [&count](const Reading&) { ++count; });
        benchmark::DoNotOptimize(count);
    }
    state.counters["delivered"] = static_cast<double>(count);
}

// 531441 variants (the odd candidate of はひふへほはは): the best 100.
void BM_RankTop100Odd(benchmark::State& state) {
    RankTop(state, u"はひふへほははほへふひは", 100);
}
BENCHMARK(BM_RankTop100Odd)->Unit(benchmark::kMillisecond);

// 387 million variants (the even candidate of はひふへほはひふへ): the best 100.
void BM_RankTop100Even(benchmark::State& state) {
    RankTop(state, u"はひふへほはひふへへふひはほへふひは", 100);
}
BENCHMARK(BM_RankTop100Even)->Unit(benchmark::kMillisecond);

// The first screenful of the best-first view.
void BM_RankTop30Odd(benchmark::State& state) {
    RankTop(state, u"はひふへほははほへふひは", 30);
}
BENCHMARK(BM_RankTop30Odd)->Unit(benchmark::kMillisecond);

// Every variant of はひふへほははほへふひは ranked at once, with each variant's words
// (as the rank command prints them) or without.
void RankEveryOdd(benchmark::State& state, bool words) {
    const Reader* reader = SharedReader();
    if (reader == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    Reader::RankedList list;
    for (auto _ : state) {
        reader->RankEvery(u"はひふへほははほへふひは", list, {}, {}, words);
        benchmark::DoNotOptimize(list.order.data());
        benchmark::DoNotOptimize(list.wordIds.data());
    }
    state.counters["variants"] = static_cast<double>(list.size());
}

// The whole best-first view of 531441 variants: every variant ranked.
void BM_RankEveryOdd(benchmark::State& state) {
    RankEveryOdd(state, false);
}
BENCHMARK(BM_RankEveryOdd)->Unit(benchmark::kMillisecond);

// The same with each variant's words.
void BM_RankEveryWithWordsOdd(benchmark::State& state) {
    RankEveryOdd(state, true);
}
BENCHMARK(BM_RankEveryWithWordsOdd)->Unit(benchmark::kMillisecond);

// The 72 fillings of たけ＿けた, read and sorted best first, as the blank list ranks them.
void BM_RankFillings(benchmark::State& state) {
    const Reader* reader = SharedReader();
    if (reader == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    std::vector<Text> fillings;
    miramo::engine::ExpandBlank(u"たけやぶ＿やけた", u"＿",
                                [&fillings](const Text& t) { fillings.push_back(t); }, {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader->RankList(fillings));
    }
    state.counters["phrases"] = static_cast<double>(fillings.size());
}
BENCHMARK(BM_RankFillings)->Unit(benchmark::kMillisecond);

#ifdef MIRAMO_CLI_PATH
// The whole command as a process: start, open the dictionary, rank, print (goal:
// 1 s for each).
void CliRank(benchmark::State& state, const std::string& arguments) {
    if (SharedReader() == nullptr) {
        state.SkipWithError("no dictionary");
        return;
    }
    const std::string command =
        std::string("'") + MIRAMO_CLI_PATH + "' rank " + arguments + " >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("miramo-cli rank failed");
            return;
        }
    }
}
void BM_CliRankTop100Odd(benchmark::State& state) {
    CliRank(state, "--top 100 はひふへほははほへふひは");
}
BENCHMARK(BM_CliRankTop100Odd)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CliRankTop100Even(benchmark::State& state) {
    CliRank(state, "--top 100 はひふへほはひふへへふひはほへふひは");
}
BENCHMARK(BM_CliRankTop100Even)->Unit(benchmark::kMillisecond)->UseRealTime();
// Every one of the 531441 variants, each line with its words and writing.
void BM_CliRankEveryOdd(benchmark::State& state) {
    CliRank(state, "はひふへほははほへふひは");
}
BENCHMARK(BM_CliRankEveryOdd)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

// Speed of the model of word sequences (libkkc-data): opening it (mapping and checking
// its files), the reader that opens it beside the dictionary, and a million trigram
// costs.
// Every benchmark is skipped when the model is not installed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "reading.h"
#include "sequencemodel.h"

namespace {

using miramo::reading::DictionaryError;
using miramo::reading::SequenceModel;
using WordId = SequenceModel::WordId;

constexpr std::size_t kLookups = 1000000;

const SequenceModel* SharedModel() {
    static const std::unique_ptr<SequenceModel> model = [] {
        DictionaryError error;
        return SequenceModel::Open(miramo::reading::SequenceModelFolder(), error);
    }();
    return model.get();
}

void BM_OpenSequenceModel(benchmark::State& state) {
    for (auto _ : state) {
        DictionaryError error;
        std::unique_ptr<SequenceModel> model =
            SequenceModel::Open(miramo::reading::SequenceModelFolder(), error);
        if (!model) {
            state.SkipWithError(("cannot open " + error.file).c_str());
            return;
        }
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_OpenSequenceModel)->Unit(benchmark::kMillisecond);

// What a process waits for before its first reading: the dictionary's reader alone
// (arg 0), and the dictionary with the model of word sequences opened on a thread of
// its own beside it (arg 1), as the first reader of a process opens the one model the
// process shares. The goal is 300 ms.
void BM_OpenReader(benchmark::State& state) {
    const bool withModel = state.range(0) != 0;
    for (auto _ : state) {
        std::unique_ptr<SequenceModel> model;
        std::thread opening;
        if (withModel) {
            opening = std::thread([&model] {
                DictionaryError modelError;
                model = SequenceModel::Open(miramo::reading::SequenceModelFolder(), modelError);
            });
        }
        DictionaryError error;
        std::unique_ptr<miramo::reading::Reader> reader = miramo::reading::Reader::Open(
            miramo::reading::DictionaryFolder(), error, &miramo::reading::SharedKnowledge);
        if (opening.joinable()) {
            opening.join();
        }
        if (!reader || (withModel && !model)) {
            state.SkipWithError("no dictionary or no model");
            return;
        }
        benchmark::DoNotOptimize(reader.get());
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_OpenReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Returns kLookups triples of words: of the model's commonest words when common is
// set (most histories are in the model: trigrams and bigrams are found), else of any
// of its words (most back off to the unigram, after two searches that fail).
std::vector<WordId> Triples(const SequenceModel& model, bool common) {
    std::vector<std::pair<int, WordId>> words;
    for (WordId id = 0; id < model.size(); ++id) {
        words.emplace_back(model.Cost(id), id);
    }
    std::sort(words.begin(), words.end());
    const std::size_t pool = common ? 300 : words.size();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, pool - 1);
    std::vector<WordId> triples(3 * kLookups);
    for (WordId& word : triples) {
        word = words[pick(random)].second;
    }
    return triples;
}

void TrigramCosts(benchmark::State& state, bool common) {
    const SequenceModel* model = SharedModel();
    if (model == nullptr) {
        state.SkipWithError("no model (package libkkc-data)");
        return;
    }
    const std::vector<WordId> triples = Triples(*model, common);
    long long total = 0;
    for (auto _ : state) {
        total = 0;
        for (std::size_t i = 0; i < triples.size(); i += 3) {
            total += model->Cost(triples[i], triples[i + 1], triples[i + 2]);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["mean cost"] = static_cast<double>(total) / kLookups;
    state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(kLookups),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// A million costs of a word after two others, common words.
void BM_MillionTrigramCostsCommon(benchmark::State& state) {
    TrigramCosts(state, true);
}
BENCHMARK(BM_MillionTrigramCostsCommon)->Unit(benchmark::kMillisecond);

// A million costs of a word after two others, any words.
void BM_MillionTrigramCostsAny(benchmark::State& state) {
    TrigramCosts(state, false);
}
BENCHMARK(BM_MillionTrigramCostsAny)->Unit(benchmark::kMillisecond);

// A million lookups of a word by reading and writing.
void BM_MillionFinds(benchmark::State& state) {
    const SequenceModel* model = SharedModel();
    if (model == nullptr) {
        state.SkipWithError("no model (package libkkc-data)");
        return;
    }
    const std::pair<std::u16string, std::u16string> keys[] = {
        {u"たき", u"滝"}, {u"あめ", u"雨"}, {u"ほん", u"本"},   {u"たけやぶ", u"竹藪"},
        {u"に", u"に"},   {u"たけ", u"竹"}, {u"やけ", u"焼け"}, {u"しんぶん", u"新聞"},
        {u"き", u"来"},   {u"たき", u"竹"},  // not in the model
    };
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::size_t i = 0; i < kLookups; ++i) {
            const auto& [reading, writing] = keys[i % std::size(keys)];
            found += model->Find(reading, writing) != SequenceModel::kUnknownWord;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_MillionFinds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Speed of the engine's long operations, each with a counting receiver and an
// empty yield hook, as a window with a throttled hook would drive them.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "engine.h"

namespace {

using miramo::engine::PartsKind;
using miramo::engine::Text;

// 531441 states (3 to the 12th), every one of them valid.
void BM_ExpandVoicing(benchmark::State& state) {
    const Text phrase = u"はひふへほははほへふひは";
    std::size_t count = 0;
    const miramo::engine::Receiver receive = [&count](const Text&) { ++count; };
    const miramo::engine::YieldToUi yield = [] {};
    for (auto _ : state) {
        count = 0;
        miramo::engine::ExpandVoicing(phrase, receive, yield);
        benchmark::DoNotOptimize(count);
    }
    state.counters["states"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ExpandVoicing)->Unit(benchmark::kMillisecond);

// The longest candidate the window makes (twice 64 letters), beginning with や, whose
// base ゃ may not begin a phrase: half of its 2 x 3^127 states are invalid before the
// first valid one. The first million variants, as the window's list takes them.
void BM_ExpandVoicingLongestCandidate(benchmark::State& state) {
    Text phrase = u"や";
    const Text cycle = u"はひふへほ";
    while (phrase.size() < 128) {
        phrase += cycle[(phrase.size() - 1) % cycle.size()];
    }
    constexpr std::size_t kVariants = 1000000;
    std::size_t count = 0;
    const miramo::engine::Receiver receive = [&count](const Text&) { ++count; };
    const miramo::engine::YieldToUi yield = [] {};
    const miramo::engine::StopRequest stop = [&count] { return count >= kVariants; };
    for (auto _ : state) {
        count = 0;
        miramo::engine::ExpandVoicing(phrase, receive, yield, stop);
        benchmark::DoNotOptimize(count);
    }
    state.counters["variants"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ExpandVoicingLongestCandidate)->Unit(benchmark::kMillisecond);

// A 15-letter phrase with two blanks: 75 fillings.
void BM_ExpandBlank(benchmark::State& state) {
    const Text phrase = u"たけやぶ＿やけたたけやぶ＿やけ";
    std::size_t count = 0;
    const miramo::engine::Receiver receive = [&count](const Text&) { ++count; };
    const miramo::engine::YieldToUi yield = [] {};
    for (auto _ : state) {
        count = 0;
        miramo::engine::ExpandBlank(phrase, u"＿", receive, yield);
        benchmark::DoNotOptimize(count);
    }
    state.counters["fillings"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ExpandBlank)->Unit(benchmark::kMicrosecond);

void RunMakeParts(benchmark::State& state, const std::vector<PartsKind>& kinds) {
    const miramo::engine::Progress progress = [](std::size_t) {};
    const miramo::engine::YieldToUi yield = [] {};
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (PartsKind kind : kinds) {
            std::vector<Text> parts;
            miramo::engine::MakeParts(kind, parts, progress, yield);
            lines += parts.size();
            benchmark::DoNotOptimize(parts.data());
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_MakePartsTomato(benchmark::State& state) {
    RunMakeParts(state, {PartsKind::Tomato});
}
BENCHMARK(BM_MakePartsTomato)->Unit(benchmark::kMillisecond);

void BM_MakePartsKesasake(benchmark::State& state) {
    RunMakeParts(state, {PartsKind::Kesasake});
}
BENCHMARK(BM_MakePartsKesasake)->Unit(benchmark::kMillisecond);

// Both lists, as the two parts windows build them.
void BM_MakePartsBoth(benchmark::State& state) {
    RunMakeParts(state, {PartsKind::Tomato, PartsKind::Kesasake});
}
BENCHMARK(BM_MakePartsBoth)->Unit(benchmark::kMillisecond);

}  // namespace

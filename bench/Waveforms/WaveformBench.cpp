/*
 * Times three bulk operations over a million samples: selecting and converting a time range,
 * listing all sample times, and evaluating a signal model. The first two work on a record of raw
 * counts from countsRecord, with one or two time segments; the third needs no record, only a
 * vector of times. Records and inputs are built before the timed loops, so the loops hold just the
 * calls measured.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

namespace {

constexpr std::size_t kSamples = 1'000'000;

std::shared_ptr<Waveform> countsRecord(RawDataConversionMethod method, bool segmented) {
    std::mt19937 generator(42);
    std::uniform_int_distribution<int> count(0, 4095);
    std::vector<std::uint16_t> counts(kSamples);
    for (auto& c : counts) c = static_cast<std::uint16_t>(count(generator));
    auto w = std::make_shared<Waveform>(std::vector<float>{}, counts, std::vector<double>{0},
                                        std::vector<double>{1e-8}, platform::UUID::random(), -1, "",
                                        RawDataSource::dnSignal, method, "", 0.5f);
    if (segmented) {
        // Half the samples at 1e-8 s take 500,000 × 1e-8 = 5e-3 s, which is where the second
        // segment starts, at twice the interval.
        w->setT0({0, 5e-3});
        w->setDt({1e-8, 2e-8});
    }
    return w;
}

// Selecting the samples of a time range (times and index range) and converting them.
void BM_SelectAndConvert(benchmark::State& state) {
    const bool segmented = state.range(0) != 0;
    const auto w = countsRecord(RawDataConversionMethod::factor, segmented);
    const auto range = w->timeRange().value();
    // The selection spans the record's full time range, so its cost is that of the whole record.
    const std::vector<double> all{range[0], range[1]};
    for (auto _ : state) {
        auto times = w->times(all);
        auto amplitudes = w->physicalAmplitudes(all);
        benchmark::DoNotOptimize(times);
        benchmark::DoNotOptimize(amplitudes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSamples));
    state.SetLabel(segmented ? "two segments" : "one segment");
}
BENCHMARK(BM_SelectAndConvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllSampleTimes(benchmark::State& state) {
    const auto w = countsRecord(RawDataConversionMethod::none, true);
    for (auto _ : state) benchmark::DoNotOptimize(w->times());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_AllSampleTimes)->Unit(benchmark::kMillisecond);

// Every signal model on 10^6 ascending times around the impact.
void BM_ModelEvaluation(benchmark::State& state) {
    const WaveformModel model(static_cast<WaveformModel::Kind>(state.range(0)));
    std::vector<double> times(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) times[i] = static_cast<double>(i) * 1e-10;
    // The same eleven values go to each model, whatever its kind.
    const std::vector<double> parameters{1e-13, 2e-6, 2e-5, 1e-15, 2e-5, 3e-6, 2.5e-5, 4e-6, 3e-5, 5e-6, 3.5e-5};
    for (auto _ : state) benchmark::DoNotOptimize(model.evaluate(times, parameters));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSamples));
    state.SetLabel(std::string(model.description()));
}
// Each argument is cast unchecked to a Kind, so renumbering that enum changes which model a row
// times.
BENCHMARK(BM_ModelEvaluation)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Arg(7)->Arg(8)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

// Fitting many impact waveforms: baseline and noise, the sine trend of the pre-trigger samples,
// then the signal model, one record after the other and on every core at once.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

namespace {

constexpr int kWaveforms = 100;
constexpr int kSamples = 10'000;
constexpr double kStart = -5e-5;
constexpr double kInterval = 2e-8;
constexpr double kNoise = 1e-3;

// An impact signal (amplitude, rise and decay varying from record to record) on a 60 kHz
// oscillation with white noise.
std::vector<std::shared_ptr<Waveform>> makeRecords() {
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, kNoise);
    std::uniform_real_distribution<double> spread(0.8, 1.2);
    const WaveformModel model(WaveformModel::Kind::noShielding);
    std::vector<double> times(kSamples);
    for (int k = 0; k < kSamples; ++k) times[static_cast<std::size_t>(k)] = kStart + k * kInterval;
    std::vector<std::shared_ptr<Waveform>> records;
    for (int i = 0; i < kWaveforms; ++i) {
        const std::vector<double> p{spread(generator), 2e-6 * spread(generator), 3e-5 * spread(generator), 0,
                                    5e-6 * spread(generator)};
        const auto clean = model.evaluate(times, p);
        std::vector<float> values(kSamples);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = static_cast<float>(0.1 + clean[k] + 0.01 * std::sin(2 * M_PI * 60000 * times[k] + 1) +
                                           noise(generator));
        auto w = std::make_shared<Waveform>();
        w->setRawAmplitudesUnsafe(std::move(values));
        w->setT0({kStart});
        w->setDt({kInterval});
        w->setFitModel(model);
        records.push_back(std::move(w));
    }
    return records;
}

void fitRecord(Waveform& w) {
    w.estimateBaselineAndNoise({kStart, -2e-6});
    w.fitTrendingModel(TrendingModel::sine, {kStart, -2e-6}, {});
    w.prepareFitParameters(false);
    w.fit();
}

void BM_FitWaveforms(benchmark::State& state) {
    const bool parallel = state.range(0) != 0;
    const unsigned workers = parallel ? std::max(1u, std::thread::hardware_concurrency()) : 1u;
    std::int64_t fitted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto records = makeRecords();
        state.ResumeTiming();
        std::atomic<int> next{0};
        const auto work = [&] {
            for (int i = next++; i < kWaveforms; i = next++) fitRecord(*records[static_cast<std::size_t>(i)]);
        };
        if (workers == 1) {
            work();
        } else {
            std::vector<std::jthread> threads;
            for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
        }
        state.PauseTiming();
        for (const auto& w : records) fitted += w->isFitted() ? 1 : 0;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWaveforms);
    const double perRun = static_cast<double>(fitted) / static_cast<double>(state.iterations());
    state.counters["fitted"] = benchmark::Counter(perRun);
    state.SetLabel(parallel ? "all cores (" + std::to_string(workers) + " threads)" : "serial");
}
BENCHMARK(BM_FitWaveforms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

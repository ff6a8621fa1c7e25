// Fitting many impact waveforms: baseline and noise, the sine trend of the pre-trigger samples,
// then the signal model, records in parallel on a worker pool of 1, 2, 3 and all cores' threads.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>

#include "Primitives/Executors/PoolExecutor.hpp"
#include "Primitives/Threads/WorkerPool.hpp"
#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "Waveforms/Record/WaveformBatch.hpp"

using namespace waveforms;

namespace {

constexpr int kWaveforms = 1000;
constexpr int kSamples = 10'000;
constexpr double kStart = -5e-5;
// 10,000 samples at this interval cover 2e-4 s, from -5e-5 s to just under 1.5e-4 s.
constexpr double kInterval = 2e-8;
constexpr double kNoise = 1e-3;

// An impact signal (amplitude, rise and decay varying from record to record) on a 60 kHz
// oscillation with white noise.
std::vector<std::shared_ptr<Waveform>> makeRecords() {
    // The generator is local with a fixed seed, so each call builds the same records and the rows
    // for different thread counts fit equal data.
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, kNoise);
    std::uniform_real_distribution<double> spread(0.8, 1.2);
    const WaveformModel model(WaveformModel::Kind::noShielding);
    std::vector<double> times(kSamples);
    for (int k = 0; k < kSamples; ++k) times[static_cast<std::size_t>(k)] = kStart + k * kInterval;
    std::vector<std::shared_ptr<Waveform>> records;
    for (int i = 0; i < kWaveforms; ++i) {
        // Braces evaluate their elements left to right, which fixes the order of the random draws;
        // each factor lies between 0.8 and 1.2.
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

// Both early steps use the samples up to 2e-6 s before time zero: 4.8e-5 s, or about 2,400 samples
// and 2.9 periods of the 60 kHz oscillation. The function touches no state but its own record, so
// calls on different records can run in parallel.
void fitRecord(Waveform& w) {
    w.estimateBaselineAndNoise({kStart, -2e-6});
    w.fitTrendingModel(TrendingModel::sine, {kStart, -2e-6}, {});
    w.prepareFitParameters(false);
    w.fit();
}

// arg: worker threads, 0 for one per core
void BM_FitWaveforms(benchmark::State& state) {
    // hardware_concurrency may return 0 when the count is unknown; the pool then gets one thread.
    const auto threads = state.range(0) > 0 ? state.range(0)
                                            : static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    primitives::WorkerPool pool(threads, primitives::WaitType::waitForAll);
    const auto executor = std::make_shared<primitives::PoolExecutor>(pool);
    std::int64_t fitted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fitting changes the records, so each iteration starts from new ones, built while the
        // clock is paused.
        auto records = makeRecords();
        state.ResumeTiming();
        const auto outcomes = forEachConcurrently(records, fitRecord, {}, executor);
        state.PauseTiming();
        // A record counts only if its outcome is empty and it also reports a fit.
        for (std::size_t i = 0; i < records.size(); ++i) fitted += !outcomes[i] && records[i]->isFitted() ? 1 : 0;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWaveforms);
    const double perRun = static_cast<double>(fitted) / static_cast<double>(state.iterations());
    state.counters["fitted"] = benchmark::Counter(perRun);
    state.counters["threads"] = static_cast<double>(threads);
}
// Real time is used because the fits run on pool threads, whose work the main thread's CPU time
// would not show.
BENCHMARK(BM_FitWaveforms)->Arg(1)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

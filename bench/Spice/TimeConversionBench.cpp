// Speed of the time conversions through the call layer: UTC text → ephemeris time → UTC text,
// and spacecraft-clock values → ephemeris time and back, 10^6 of each.

#include <filesystem>
#include <mutex>
#include <string>

#include <benchmark/benchmark.h>

#include "Spice/Spice.hpp"
#include "Spice/Time/EventTime.hpp"
#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/Pool.hpp"

namespace {

// The three benchmarks convert a value that moves on by a second per iteration, so no loop repeats
// a single input. Their kernels are loaded once per process: leap seconds from a fixture file, and
// a spacecraft clock defined by text placed directly in the kernel pool.
void loadKernels() {
    static std::once_flag once;
    std::call_once(once, [] {
        spice::Spice::initialize();
        spice::Spice::furnsh((std::filesystem::path(VELO_FIXTURES_DIR) / "Spice" / "leapseconds.tls").string());
        std::lock_guard lock(spice::Spice::cspiceLock());
        // The clock counts seconds of 256 ticks. Each coefficient triple holds ticks, et and rate:
        // 2.56e11 ticks are 1e9 seconds, which the first triple takes from et -1e9 to 0, just
        // where the second begins.
        spice::toolkit::lmpool_c({"\\begindata", "SCLK_DATA_TYPE_82 = 1", "SCLK01_N_FIELDS_82 = 2",
                                  "SCLK01_MODULI_82 = ( 4294967296 256 )", "SCLK01_OFFSETS_82 = ( 0 0 )",
                                  "SCLK01_OUTPUT_DELIM_82 = 1", "SCLK_PARTITION_START_82 = ( 0 4.1D11 )",
                                  "SCLK_PARTITION_END_82 = ( 4.0D11 1.099511627775D12 )",
                                  "SCLK01_COEFFICIENTS_82 = ( 0 -1.0D9 1.0  2.56D11 0 1.000001 )"});
    });
}

void utcRoundTrip(benchmark::State& state) {
    loadKernels();
    double et = spice::EventTime::utc2et("2004-07-01T02:48:00");
    for (auto _ : state) {
        const std::string text = spice::EventTime::et2utc(et);
        // The result feeds the next iteration, so the conversions form a dependent chain.
        et = spice::EventTime::utc2et(text) + 1.0;
        benchmark::DoNotOptimize(et);
    }
    state.SetItemsProcessed(state.iterations());
}

void clockToEphemerisTime(benchmark::State& state) {
    loadKernels();
    // This is about 3.752e11 ticks, and a million seconds more gives 3.755e11, still below the
    // first partition's end at 4.0e11.
    double sclk = 1465644281.165;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spice::EventTime::sclk2et(sclk, spice::SpiceObject::cassini, 1, false));
        sclk += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}

void ephemerisTimeToClock(benchmark::State& state) {
    loadKernels();
    double et = 4.6e8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spice::EventTime::et2sclk(et, spice::SpiceObject::cassini));
        et += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(utcRoundTrip)->Iterations(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(clockToEphemerisTime)->Iterations(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ephemerisTimeToClock)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

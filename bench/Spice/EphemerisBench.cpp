// Speed of state lookups: a spacecraft relative to a planet through three chained segments
// (spacecraft about Titan, type 13 Hermite; Titan about Saturn's barycentre, type 2; Saturn about
// the barycentre, type 2; the barycentre about the Sun's, type 3 for light time), 10^6 lookups
// through the call layer, geometric and with one-way (LT) and converged (CN) light time.

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Spice/Spice.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"

namespace {

// Synthetic segments are built in memory, written to a temporary SPK file once per process and
// loaded from there. Three benchmarks then share one lookup loop and differ only in the aberration
// correction. Each reaches loadKernels through that loop, so the kernels are in place whichever
// runs first. Every segment covers et 0 to span, and lookups must stay inside it.
constexpr double span = 30 * 86400.0;

std::vector<double> chebyshev(double radius, double period, int records, int degree, bool withVelocity) {
    std::vector<double> data;
    const double length = span / records;
    const int components = withVelocity ? 6 : 3;
    for (int k = 0; k < records; ++k) {
        const double mid = (k + 0.5) * length;
        // A record opens with its midpoint and half-length, which map an epoch to the Chebyshev
        // argument in -1..1.
        data.insert(data.end(), {mid, length / 2});
        for (int c = 0; c < components; ++c)
            for (int j = 0; j <= degree; ++j) data.push_back(j == 0 ? radius * std::cos(2 * 3.14159 * mid / period + c) : radius * 1e-3 / (j * j));
    }
    // The segment ends with start epoch, interval length, doubles per record and record count.
    // Degree 12 with three components gives 2 + 3 * 13 = 41 doubles per record.
    data.insert(data.end(), {0, length, static_cast<double>(2 + components * (degree + 1)), static_cast<double>(records)});
    return data;
}

std::vector<double> hermite(int count) {
    std::vector<double> data, epochs;
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last state exactly on span; 43,201 states lie 60 s apart.
        const double t = span * i / (count - 1), w = 2 * 3.14159 / 40000;
        data.insert(data.end(), {5000 * std::cos(w * t), 5000 * std::sin(w * t), 100.0, -5000 * w * std::sin(w * t), 5000 * w * std::cos(w * t), 0});
        epochs.push_back(t);
    }
    data.insert(data.end(), epochs.begin(), epochs.end());
    // Epoch directory with every 100th epoch: 43,201 states give 432 entries, the first being
    // epochs[99].
    for (int i = 1; i <= (count - 1) / 100; ++i) data.push_back(epochs[static_cast<std::size_t>(100 * i - 1)]);
    data.insert(data.end(), {7.0, static_cast<double>(count)});
    return data;
}

void loadKernels() {
    static std::once_flag once;
    std::call_once(once, [] {
        spice::Spice::initialize();
        spice::toolkit::daf::DafWriter writer("DAF/SPK", 2, 6, "BENCHMARK");
        // The integers are target, centre, frame and segment type, so -82 is chained through 606
        // to 6, where 699 joins.
        writer.addArray({0, span}, {6, 0, 1, 3}, "SATURN BARYCENTER", chebyshev(1.4e9, 1e9, 30, 10, true));
        writer.addArray({0, span}, {699, 6, 1, 2}, "SATURN", chebyshev(300, 3e6, 60, 12, false));
        writer.addArray({0, span}, {606, 6, 1, 2}, "TITAN", chebyshev(1.2e6, 1.38e6, 120, 12, false));
        writer.addArray({0, span}, {-82, 606, 1, 13}, "SPACECRAFT", hermite(43201));
        const auto path = std::filesystem::temp_directory_path() / ("spice-bench-" + std::to_string(::getpid()) + ".bsp");
        writer.write(path);
        spice::Spice::furnsh(path.string());
        std::filesystem::remove(path); // the file is read whole when it is loaded
    });
}

void stateLookups(benchmark::State& state, spice::SpiceAberationCorrection correction) {
    loadKernels();
    double et = 1000.0, sum = 0;
    for (auto _ : state) {
        const auto [s, lt] = spice::Spice::spkez(spice::SpiceObject::cassini, et, spice::SpiceFrame::j2000, correction,
                                                 spice::SpiceObject::saturn);
        sum += s[0] + lt;
        et += 2.5;
        // A million steps of 2.5 s end at 2,501,000, below the limit of 2,591,000; the wrap keeps
        // longer runs inside the segments.
        if (et > span - 1000) et = 1000.0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void geometric(benchmark::State& state) { stateLookups(state, spice::SpiceAberationCorrection::none); }
void lightTime(benchmark::State& state) { stateLookups(state, spice::SpiceAberationCorrection::lighttime); }
void convergedLightTime(benchmark::State& state) { stateLookups(state, spice::SpiceAberationCorrection::convergedNewtonianLT); }

// With a fixed count all three benchmarks pass through the same epochs.
BENCHMARK(geometric)->Iterations(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(lightTime)->Iterations(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(convergedLightTime)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

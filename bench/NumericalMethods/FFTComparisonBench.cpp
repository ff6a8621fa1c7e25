// Our transforms beside FFTW's own measured plans on the same data, in one run: BM_Ours/... and
// BM_FFTW/... with the same arguments do the same work; the label of ours gives ours/FFTW from a
// side-by-side timing of both.
//
// A transform is repeated in place on its own output, as FFT benchmarks do: the values grow without
// bound, which does not change the time of a transform (they never become subnormal).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <fftw3.h>
#include <fmt/format.h>

#include "NumericalMethods/Signal/FFT.hpp"

using namespace numericalmethods;

namespace {

template <typename T>
struct FFTW;

template <>
struct FFTW<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static Plan complexPlan(int n, double* d) {
        auto* c = reinterpret_cast<Complex*>(d);
        return fftw_plan_dft_1d(n, c, c, FFTW_BACKWARD, FFTW_MEASURE);
    }
    static Plan realPlan(int n, double* in, double* out) {
        return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_MEASURE);
    }
    static void execute(Plan p) { fftw_execute(p); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static double* allocate(std::size_t n) { return fftw_alloc_real(n); }
    static void release(double* p) { fftw_free(p); }
};

template <>
struct FFTW<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static Plan complexPlan(int n, float* d) {
        auto* c = reinterpret_cast<Complex*>(d);
        return fftwf_plan_dft_1d(n, c, c, FFTW_BACKWARD, FFTW_MEASURE);
    }
    static Plan realPlan(int n, float* in, float* out) {
        return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_MEASURE);
    }
    static void execute(Plan p) { fftwf_execute(p); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static float* allocate(std::size_t n) { return fftwf_alloc_real(n); }
    static void release(float* p) { fftwf_free(p); }
};

template <typename T>
std::vector<T> noise(std::size_t n) {
    std::mt19937 gen(7);
    std::normal_distribution<T> dist;
    std::vector<T> x(n);
    for (auto& v : x)
        v = dist(gen);
    return x;
}

enum Kind : std::int64_t { complexKind = 0, realKind = 1 };

// One case: n values of a complex (2n reals) or real (n reals) transform, forward.
template <typename T>
class Case {
public:
    Case(Kind kind, std::size_t n) : kind_(kind), n_(n), input_(noise<T>(kind == complexKind ? 2 * n : n)) {
        ours_ = input_;
        in_ = FFTW<T>::allocate(input_.size());
        out_ = kind == realKind ? FFTW<T>::allocate(n + 2) : in_;
        plan_ = kind == complexKind ? FFTW<T>::complexPlan(static_cast<int>(n), in_)
                                    : FFTW<T>::realPlan(static_cast<int>(n), in_, out_);
        // Our plans for this size settle after a few uses.
        for (int i = 0; i < 32; ++i)
            runOurs();
        reset();
    }
    ~Case() {
        FFTW<T>::destroy(plan_);
        if (out_ != in_)
            FFTW<T>::release(out_);
        FFTW<T>::release(in_);
    }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    void reset() {
        ours_ = input_;
        std::copy(input_.begin(), input_.end(), in_);
    }
    void runOurs() {
        if (kind_ == complexKind)
            FFT::complexFFT(ours_, true);
        else
            FFT::realft(ours_, true);
    }
    void runFFTW() { FFTW<T>::execute(plan_); }

    // Largest difference of the two results on the input, relative to the largest magnitude.
    double difference() {
        reset();
        runOurs();
        runFFTW();
        double largest = 0, diff = 0;
        const std::size_t bins = kind_ == complexKind ? n_ : n_ / 2;
        for (std::size_t k = 0; k < bins; ++k) {
            std::complex<double> a, b(out_[2 * k], out_[2 * k + 1]);
            if (kind_ == complexKind) {
                a = {ours_[2 * k], ours_[2 * k + 1]};
            } else {
                // Packed: F(0) in element 0, F(n/2) in element 1; FFTW's sign is the other one.
                a = k == 0 ? std::complex<double>(ours_[0], 0) : std::complex<double>(ours_[2 * k], -ours_[2 * k + 1]);
            }
            largest = std::max(largest, std::abs(b));
            diff = std::max(diff, std::abs(a - b));
        }
        if (kind_ == realKind)
            diff = std::max(diff, std::abs(double(ours_[1]) - out_[n_]));
        reset();
        return diff / largest;
    }

    // ours/FFTW: the smaller of several alternating timings of each.
    double ratio() {
        using Clock = std::chrono::steady_clock;
        const int repeats = n_ >= (1u << 20) ? 5 : 50;
        double bestOurs = 1e30, bestFFTW = 1e30;
        for (int r = 0; r < 5; ++r) {
            auto t = Clock::now();
            for (int i = 0; i < repeats; ++i)
                runOurs();
            bestOurs = std::min(bestOurs, std::chrono::duration<double>(Clock::now() - t).count());
            t = Clock::now();
            for (int i = 0; i < repeats; ++i)
                runFFTW();
            bestFFTW = std::min(bestFFTW, std::chrono::duration<double>(Clock::now() - t).count());
        }
        reset();
        return bestOurs / bestFFTW;
    }

private:
    Kind kind_;
    std::size_t n_;
    std::vector<T> input_, ours_;
    T* in_ = nullptr;
    T* out_ = nullptr;
    typename FFTW<T>::Plan plan_;
};

template <typename T>
void BM_Ours(benchmark::State& state) {
    Case<T> c(static_cast<Kind>(state.range(0)), std::size_t{1} << state.range(1));
    const double difference = c.difference();
    const double ratio = c.ratio();
    for (auto _ : state)
        c.runOurs();
    state.SetLabel(fmt::format("ours/FFTW {:.2f}, results differ by {:.1e}", ratio, difference));
}

template <typename T>
void BM_FFTW(benchmark::State& state) {
    Case<T> c(static_cast<Kind>(state.range(0)), std::size_t{1} << state.range(1));
    for (auto _ : state)
        c.runFFTW();
}

// The packed real transform by each of its routes (0: FFTW's half spectrum copied into the packed
// layout, 1: complex transform of half the length into scratch and a separating pass back, 2: the
// same in place), of which the transform takes the fastest per length and precision; the label
// gives route/FFTW.
template <typename T>
void BM_RealRoute(benchmark::State& state) {
    const unsigned log2n = static_cast<unsigned>(state.range(0));
    const auto route = static_cast<fftdetail::RealRoute>(state.range(1));
    const std::size_t n = std::size_t{1} << log2n;
    Case<T> reference(realKind, n);
    auto data = noise<T>(n);
    auto run = [&] { fftdetail::engineRealFFT(data.data(), log2n, true, route); };
    for (int i = 0; i < 8; ++i)
        run();
    using Clock = std::chrono::steady_clock;
    const int repeats = log2n >= 20 ? 5 : 50;
    double bestRoute = 1e30, bestFFTW = 1e30;
    for (int r = 0; r < 5; ++r) {
        auto t = Clock::now();
        for (int i = 0; i < repeats; ++i)
            run();
        bestRoute = std::min(bestRoute, std::chrono::duration<double>(Clock::now() - t).count());
        t = Clock::now();
        for (int i = 0; i < repeats; ++i)
            reference.runFFTW();
        bestFFTW = std::min(bestFFTW, std::chrono::duration<double>(Clock::now() - t).count());
    }
    for (auto _ : state)
        run();
    state.SetLabel(fmt::format("route/FFTW {:.2f}", bestRoute / bestFFTW));
}

void routes(benchmark::internal::Benchmark* b) {
    for (std::int64_t log2n : {10, 13, 16, 18, 20})
        for (std::int64_t route : {0, 1, 2})
            b->Args({log2n, route});
    b->ArgNames({"log2n", "route"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RealRoute<double>)->Apply(routes);
BENCHMARK(BM_RealRoute<float>)->Apply(routes);

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {complexKind, realKind})
        for (std::int64_t log2n : {10, 16, 20})
            b->Args({kind, log2n});
    b->ArgNames({"real", "log2n"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Ours<double>)->Apply(sizes);
BENCHMARK(BM_FFTW<double>)->Apply(sizes);
BENCHMARK(BM_Ours<float>)->Apply(sizes);
BENCHMARK(BM_FFTW<float>)->Apply(sizes);

} // namespace

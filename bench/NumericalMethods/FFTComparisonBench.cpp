// Our transforms beside FFTW's best plans on the same data, in one run: BM_Ours/... and
// BM_FFTW/... with the same first arguments do the same work. FFTW runs in place and out of place
// (its default of keeping the input), each planned with FFTW_PATIENT without a time limit and
// reusing the process's wisdom (which our first transform reads from the cache folder); the label
// of ours gives ours/FFTW against the faster of the two, and against each, from side-by-side
// timings of all three, and how far our result lies from FFTW's.
//
// A transform is repeated on its own output, as FFT benchmarks do: the values grow without bound,
// which does not change the time of a transform (they never become subnormal).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fftw3.h>
#include <fmt/format.h>

#include "NumericalMethods/Signal/FFT.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "SideBySide.hpp"

using namespace numericalmethods;

namespace {

template <typename T>
struct FFTW;

template <>
struct FFTW<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static Plan complexPlan(int n, double* in, double* out) {
        fftw_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftw_plan_dft_1d(n, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out), FFTW_BACKWARD,
                                FFTW_PATIENT);
    }
    static Plan realPlan(int n, double* in, double* out) {
        fftw_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_PATIENT);
    }
    static void execute(Plan p) { fftw_execute(p); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static double* allocate(std::size_t n) { return fftw_alloc_real(n); }
    static void release(double* p) { fftw_free(p); }
    static void importWisdom(const char* file) { fftw_import_wisdom_from_filename(file); }
    static void exportWisdom(const char* file) { fftw_export_wisdom_to_filename(file); }
    static constexpr const char* wisdomFileName = "fftw-wisdom-double-benchmark";
};

// FFTW's patient plans of the anchor take minutes at 2^20; the benchmark keeps what FFTW learnt
// planning them in a file of its own beside the program's, so that only its first run pays.
template <typename T>
std::string benchmarkWisdomFile() {
    return (platform::cacheDirectory() / FFTW<T>::wisdomFileName).string();
}

template <>
struct FFTW<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static Plan complexPlan(int n, float* in, float* out) {
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftwf_plan_dft_1d(n, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out), FFTW_BACKWARD,
                                 FFTW_PATIENT);
    }
    static Plan realPlan(int n, float* in, float* out) {
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_PATIENT);
    }
    static void execute(Plan p) { fftwf_execute(p); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static float* allocate(std::size_t n) { return fftwf_alloc_real(n); }
    static void release(float* p) { fftwf_free(p); }
    static void importWisdom(const char* file) { fftwf_import_wisdom_from_filename(file); }
    static void exportWisdom(const char* file) { fftwf_export_wisdom_to_filename(file); }
    static constexpr const char* wisdomFileName = "fftw-wisdom-float-benchmark";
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
enum Placement : std::int64_t { outOfPlace = 0, inPlace = 1 };

int repeatsFor(std::size_t n) { return n >= (1u << 20) ? 5 : n >= (1u << 16) ? 50 : 2000; }

// One case: n values of a complex (2n reals) or real (n reals) transform, forward, by us and by
// FFTW in both placements.
template <typename T>
class Case {
public:
    Case(Kind kind, std::size_t n) : kind_(kind), n_(n), input_(noise<T>(kind == complexKind ? 2 * n : n)) {
        ours_ = input_;
        // Ours first, which reads the wisdom kept in the cache folder, and then as it runs once
        // its plans are found; FFTW's planner must not run beside our background planning.
        runOurs();
        fftdetail::finishPlanning();
        FFTW<T>::importWisdom(benchmarkWisdomFile<T>().c_str());
        // FFTW's real transform in place needs room for n/2 + 1 complex values.
        const std::size_t room = kind == complexKind ? 2 * n : n + 2;
        inPlace_ = FFTW<T>::allocate(room);
        in_ = FFTW<T>::allocate(room);
        out_ = FFTW<T>::allocate(room);
        const int size = static_cast<int>(n);
        if (kind == complexKind) {
            inPlacePlan_ = FFTW<T>::complexPlan(size, inPlace_, inPlace_);
            outOfPlacePlan_ = FFTW<T>::complexPlan(size, in_, out_);
        } else {
            inPlacePlan_ = FFTW<T>::realPlan(size, inPlace_, inPlace_);
            outOfPlacePlan_ = FFTW<T>::realPlan(size, in_, out_);
        }
        FFTW<T>::exportWisdom(benchmarkWisdomFile<T>().c_str());
        for (int i = 0; i < 8; ++i)
            runOurs();
        reset();
    }
    ~Case() {
        FFTW<T>::destroy(inPlacePlan_);
        FFTW<T>::destroy(outOfPlacePlan_);
        FFTW<T>::release(out_);
        FFTW<T>::release(in_);
        FFTW<T>::release(inPlace_);
    }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    void reset() {
        ours_ = input_;
        std::copy(input_.begin(), input_.end(), inPlace_);
        std::copy(input_.begin(), input_.end(), in_);
    }
    void runOurs() {
        if (kind_ == complexKind)
            FFT::complexFFT(ours_, true);
        else
            FFT::realft(ours_, true);
    }
    void runFFTW(Placement placement) { FFTW<T>::execute(placement == inPlace ? inPlacePlan_ : outOfPlacePlan_); }

    // Largest difference of our result from FFTW's in either placement, relative to the largest
    // magnitude.
    double difference() {
        reset();
        runOurs();
        runFFTW(inPlace);
        runFFTW(outOfPlace);
        double largest = 0, diff = 0;
        const std::size_t bins = kind_ == complexKind ? n_ : n_ / 2;
        for (const T* theirs : {inPlace_, out_}) {
            for (std::size_t k = 0; k < bins; ++k) {
                std::complex<double> a, b(theirs[2 * k], theirs[2 * k + 1]);
                if (kind_ == complexKind) {
                    a = {ours_[2 * k], ours_[2 * k + 1]};
                } else {
                    // Packed: F(0) in element 0, F(n/2) in element 1; FFTW's sign is the other one.
                    a = k == 0 ? std::complex<double>(ours_[0], 0)
                               : std::complex<double>(ours_[2 * k], -ours_[2 * k + 1]);
                }
                largest = std::max(largest, std::abs(b));
                diff = std::max(diff, std::abs(a - b));
            }
            if (kind_ == realKind)
                diff = std::max(diff, std::abs(double(ours_[1]) - theirs[n_]));
        }
        reset();
        return diff / largest;
    }

    // Times of one transform: ours, FFTW in place, FFTW out of place.
    std::array<double, 3> times() {
        const auto t = bench::sideBySide<3>(
            {[this] { runOurs(); }, [this] { runFFTW(inPlace); }, [this] { runFFTW(outOfPlace); }}, repeatsFor(n_));
        reset();
        return t;
    }

private:
    Kind kind_;
    std::size_t n_;
    std::vector<T> input_, ours_;
    T* inPlace_ = nullptr;
    T* in_ = nullptr;
    T* out_ = nullptr;
    typename FFTW<T>::Plan inPlacePlan_, outOfPlacePlan_;
};

std::string ratioLabel(double ours, double inPlaceTime, double outOfPlaceTime) {
    return fmt::format("ours/FFTW {:.2f} (in place {:.2f}, out of place {:.2f}; {:.1f}/{:.1f}/{:.1f} us)",
                       ours / std::min(inPlaceTime, outOfPlaceTime), ours / inPlaceTime, ours / outOfPlaceTime,
                       1e6 * ours, 1e6 * inPlaceTime, 1e6 * outOfPlaceTime);
}

template <typename T>
void BM_Ours(benchmark::State& state) {
    Case<T> c(static_cast<Kind>(state.range(0)), std::size_t{1} << state.range(1));
    const double difference = c.difference();
    const auto t = c.times();
    for (auto _ : state)
        c.runOurs();
    state.SetLabel(fmt::format("{}, results differ by {:.1e}", ratioLabel(t[0], t[1], t[2]), difference));
}

template <typename T>
void BM_FFTW(benchmark::State& state) {
    Case<T> c(static_cast<Kind>(state.range(0)), std::size_t{1} << state.range(1));
    const auto placement = static_cast<Placement>(state.range(2));
    for (auto _ : state)
        c.runFFTW(placement);
}

// Each route of our complex and packed real transforms, of which a transform takes the fastest per
// size and precision (see `fftdetail::ComplexRoute` and `fftdetail::RealRoute`); the label gives
// route/FFTW.
template <typename T>
void BM_Route(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const unsigned log2n = static_cast<unsigned>(state.range(1));
    const std::size_t n = std::size_t{1} << log2n;
    Case<T> reference(kind, n);
    auto data = noise<T>(kind == complexKind ? 2 * n : n);
    const std::function<void()> run = [&] {
        if (kind == complexKind)
            fftdetail::engineComplexFFT(data.data(), log2n, true,
                                        static_cast<fftdetail::ComplexRoute>(state.range(2)));
        else
            fftdetail::engineRealFFT(data.data(), log2n, true, static_cast<fftdetail::RealRoute>(state.range(2)));
    };
    for (int i = 0; i < 8; ++i)
        run();
    const auto t = bench::sideBySide<3>(
        {run, [&] { reference.runFFTW(inPlace); }, [&] { reference.runFFTW(outOfPlace); }}, repeatsFor(n));
    for (auto _ : state)
        run();
    state.SetLabel(ratioLabel(t[0], t[1], t[2]));
}

void routes(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {complexKind, realKind})
        for (std::int64_t log2n : {10, 13, 16, 18, 20})
            for (std::int64_t route = 0;
                 route < (kind == complexKind ? fftdetail::complexRouteCount : fftdetail::realRouteCount); ++route)
                b->Args({kind, log2n, route});
    b->ArgNames({"real", "log2n", "route"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Route<double>)->Apply(routes);
BENCHMARK(BM_Route<float>)->Apply(routes);

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {complexKind, realKind})
        for (std::int64_t log2n : {10, 16, 20})
            b->Args({kind, log2n});
    b->ArgNames({"real", "log2n"})->Unit(benchmark::kMicrosecond);
}

void sizesAndPlacements(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {complexKind, realKind})
        for (std::int64_t log2n : {10, 16, 20})
            for (std::int64_t placement : {inPlace, outOfPlace})
                b->Args({kind, log2n, placement});
    b->ArgNames({"real", "log2n", "inPlace"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Ours<double>)->Apply(sizes);
BENCHMARK(BM_FFTW<double>)->Apply(sizesAndPlacements);
BENCHMARK(BM_Ours<float>)->Apply(sizes);
BENCHMARK(BM_FFTW<float>)->Apply(sizesAndPlacements);

} // namespace

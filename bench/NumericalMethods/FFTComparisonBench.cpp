// Our transforms beside FFTW's measured plans on the same data, in one run: BM_Ours/... and
// BM_FFTW/... with the same first arguments do the same work. FFTW runs in place and out of place
// (free to overwrite its input, which lets it take its fastest plans), on its own aligned arrays,
// each plan found by FFTW_MEASURE without a time limit once ours are planned; the label of ours
// gives ours/FFTW against the faster of the two, and against each, from side-by-side timings of
// all of them, the route ours takes and how far our result lies from FFTW's. A row above 1.05
// names our route and FFTW's faster placement.
//
// Ours runs on FFTW's plans as the program plans them, and reads and keeps its wisdom and routes in
// the cache folder as the program does. The program's wisdom would serve FFTW's plans as well, so
// FFTW plans from no wisdom, and the program's is read again once FFTW's plans are made. Run one
// row per process (--benchmark_filter) for figures of ours as a user gets them, planning
// included: the label gives how long ours took to plan, from nothing where the cache folder is new.
//
// A transform is repeated on its own output, as FFT benchmarks do: the values grow without bound,
// which does not change the time of a transform (they never become subnormal).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fftw3.h>
#include <fmt/format.h>
#include <unistd.h>

#include "NumericalMethods/Signal/FFT.hpp"
#include "Platform/Foundation/Paths.hpp"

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
                                FFTW_MEASURE | FFTW_DESTROY_INPUT);
    }
    static Plan realPlan(int n, double* in, double* out) {
        fftw_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_MEASURE | FFTW_DESTROY_INPUT);
    }
    static void execute(Plan p, double* in, double* out, bool real) {
        if (real)
            fftw_execute_dft_r2c(p, in, reinterpret_cast<Complex*>(out));
        else
            fftw_execute_dft(p, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out));
    }
    // FFTW's estimated plans, made without timing, with the program's flags
    static Plan estimatedComplexPlan(int n, double* in, double* out) {
        return fftw_plan_dft_1d(n, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out), FFTW_BACKWARD,
                                FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static Plan estimatedRealPlan(int n, double* in, double* out) {
        return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static double* allocate(std::size_t n) { return fftw_alloc_real(n); }
    static void release(double* p) { fftw_free(p); }
    static void importWisdom(const char* file) { fftw_import_wisdom_from_filename(file); }
    static void exportWisdom(const char* file) { fftw_export_wisdom_to_filename(file); }
    static void forgetWisdom() { fftw_forget_wisdom(); }
    static void importWisdomString(const std::string& text) {
        if (!text.empty())
            fftw_import_wisdom_from_string(text.c_str());
    }
    static std::string exportWisdomString() {
        char* text = fftw_export_wisdom_to_string();
        std::string copy = text ? text : "";
        std::free(text);
        return copy;
    }
    static constexpr const char* programWisdomFileName = "fftw-wisdom-double";
};

template <typename T>
std::string programWisdomFile() {
    return (platform::cacheDirectory() / FFTW<T>::programWisdomFileName).string();
}

template <>
struct FFTW<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static Plan complexPlan(int n, float* in, float* out) {
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftwf_plan_dft_1d(n, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out), FFTW_BACKWARD,
                                 FFTW_MEASURE | FFTW_DESTROY_INPUT);
    }
    static Plan realPlan(int n, float* in, float* out) {
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_MEASURE | FFTW_DESTROY_INPUT);
    }
    static void execute(Plan p, float* in, float* out, bool real) {
        if (real)
            fftwf_execute_dft_r2c(p, in, reinterpret_cast<Complex*>(out));
        else
            fftwf_execute_dft(p, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out));
    }
    // FFTW's estimated plans, made without timing, with the program's flags
    static Plan estimatedComplexPlan(int n, float* in, float* out) {
        return fftwf_plan_dft_1d(n, reinterpret_cast<Complex*>(in), reinterpret_cast<Complex*>(out), FFTW_BACKWARD,
                                FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static Plan estimatedRealPlan(int n, float* in, float* out) {
        return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static float* allocate(std::size_t n) { return fftwf_alloc_real(n); }
    static void release(float* p) { fftwf_free(p); }
    static void importWisdom(const char* file) { fftwf_import_wisdom_from_filename(file); }
    static void exportWisdom(const char* file) { fftwf_export_wisdom_to_filename(file); }
    static void forgetWisdom() { fftwf_forget_wisdom(); }
    static void importWisdomString(const std::string& text) {
        if (!text.empty())
            fftwf_import_wisdom_from_string(text.c_str());
    }
    static std::string exportWisdomString() {
        char* text = fftwf_export_wisdom_to_string();
        std::string copy = text ? text : "";
        std::free(text);
        return copy;
    }
    static constexpr const char* programWisdomFileName = "fftw-wisdom-float";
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

// Each side transforms arrays of its own, several of them, for the time of a large transform
// depends on where its array happens to lie in memory: the pages of one array fall on the cache
// sets more or less evenly than another's, and one array of 2^20 complex values runs up to a
// tenth faster or slower than the next with the same plan. Every side's time is the mean over its
// arrays of the fastest round on each.
constexpr std::size_t placements = 4;

// The median time of one call of each function over `rounds` rounds, each timing `repeats` calls
// of every function in turn: a busy machine slows the calls of a round alike, and the median
// leaves out the rounds it slowed most, and the few it left quietest.
template <std::size_t N>
std::array<double, N> medianSideBySide(const std::array<std::function<void()>, N>& calls, int repeats, int rounds) {
    using Clock = std::chrono::steady_clock;
    std::array<std::vector<double>, N> times;
    for (int r = 0; r < rounds; ++r)
        for (std::size_t f = 0; f < N; ++f) {
            const auto start = Clock::now();
            for (int i = 0; i < repeats; ++i)
                calls[f]();
            times[f].push_back(std::chrono::duration<double>(Clock::now() - start).count() / repeats);
        }
    std::array<double, N> median{};
    for (std::size_t f = 0; f < N; ++f) {
        auto& t = times[f];
        std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
        median[f] = t[t.size() / 2];
    }
    return median;
}

// The time of one call of each function on each of the `placements` arrays, in seconds: the
// functions timed side by side on each array in turn, their medians averaged over the arrays.
template <std::size_t N>
std::array<double, N> sideBySideOnEach(const std::array<std::function<void(std::size_t)>, N>& calls, int repeats,
                                       int roundsPerArray = 15) {
    std::array<double, N> mean{};
    for (std::size_t array = 0; array < placements; ++array) {
        std::array<std::function<void()>, N> onArray;
        for (std::size_t f = 0; f < N; ++f)
            onArray[f] = [&calls, f, array] { calls[f](array); };
        const auto t = medianSideBySide<N>(onArray, repeats, roundsPerArray);
        for (std::size_t f = 0; f < N; ++f)
            mean[f] += t[f] / placements;
    }
    return mean;
}

// One case: n values of a complex (2n reals) or real (n reals) transform, forward, by us and by
// FFTW in both placements, each on arrays of its own.
template <typename T>
class Case {
public:
    Case(Kind kind, std::size_t n) : kind_(kind), n_(n), input_(noise<T>(kind == complexKind ? 2 * n : n)) {
        // FFTW's real transform in place needs room for n/2 + 1 complex values.
        const std::size_t room = kind == complexKind ? 2 * n : n + 2;
        // The sides' arrays are allocated in turn, so that each side's lie all over the same span.
        for (std::size_t k = 0; k < placements; ++k) {
            ours_[k].assign(input_.begin(), input_.end());
            inPlace_[k] = FFTW<T>::allocate(room);
            in_[k] = FFTW<T>::allocate(room);
            out_[k] = FFTW<T>::allocate(room);
            control_[k] = FFTW<T>::allocate(room);
            controlIn_[k] = FFTW<T>::allocate(room);
            controlOut_[k] = FFTW<T>::allocate(room);
        }
        // Ours first, which reads the wisdom kept in the cache folder, and then as it runs once
        // its plans are found; FFTW's planner must not run beside our background planning.
        const auto planningBegan = std::chrono::steady_clock::now();
        runOurs(0);
        fftdetail::finishPlanning();
        // the first case of the size in the process plans; the benchmark makes several
        static std::map<std::pair<Kind, std::size_t>, double> planned;
        planningSeconds_ =
            planned.try_emplace({kind, n}, std::chrono::duration<double>(std::chrono::steady_clock::now() - planningBegan)
                                                   .count())
                .first->second;
        // FFTW measures its plans from no wisdom: the program's would serve them as well. What it
        // learns is kept for the process, so that later cases of the size run on the same plans.
        static std::string anchorWisdom;
        FFTW<T>::forgetWisdom();
        FFTW<T>::importWisdomString(anchorWisdom);
        const int size = static_cast<int>(n);
        if (kind == complexKind) {
            inPlacePlan_ = FFTW<T>::complexPlan(size, inPlace_[0], inPlace_[0]);
            outOfPlacePlan_ = FFTW<T>::complexPlan(size, in_[0], out_[0]);
        } else {
            inPlacePlan_ = FFTW<T>::realPlan(size, inPlace_[0], inPlace_[0]);
            outOfPlacePlan_ = FFTW<T>::realPlan(size, in_[0], out_[0]);
        }
        anchorWisdom = FFTW<T>::exportWisdomString();
        // Then FFTW holds the program's wisdom alone again, so that plans ours makes later in the
        // process are the program's and the program's file, which ours writes after each plan,
        // never takes in FFTW's.
        FFTW<T>::forgetWisdom();
        FFTW<T>::importWisdom(programWisdomFile<T>().c_str());
        for (int i = 0; i < 8; ++i)
            runOurs(0);
        reset();
    }
    ~Case() {
        FFTW<T>::destroy(inPlacePlan_);
        FFTW<T>::destroy(outOfPlacePlan_);
        for (std::size_t k = 0; k < placements; ++k) {
            FFTW<T>::release(out_[k]);
            FFTW<T>::release(in_[k]);
            FFTW<T>::release(inPlace_[k]);
            FFTW<T>::release(control_[k]);
            FFTW<T>::release(controlIn_[k]);
            FFTW<T>::release(controlOut_[k]);
        }
    }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    void reset() {
        for (std::size_t k = 0; k < placements; ++k) {
            ours_[k].assign(input_.begin(), input_.end());
            std::copy(input_.begin(), input_.end(), inPlace_[k]);
            std::copy(input_.begin(), input_.end(), in_[k]);
            std::copy(input_.begin(), input_.end(), control_[k]);
            std::copy(input_.begin(), input_.end(), controlIn_[k]);
        }
    }
    void runOurs(std::size_t k) {
        if (kind_ == complexKind)
            FFT::complexFFT(ours_[k], true);
        else
            FFT::realft(ours_[k], true);
    }
    // FFTW's plans on the arrays of placement k, which have the alignment of those planned on.
    void runFFTW(Placement placement, std::size_t k) {
        if (placement == inPlace)
            FFTW<T>::execute(inPlacePlan_, inPlace_[k], inPlace_[k], kind_ == realKind);
        else
            FFTW<T>::execute(outOfPlacePlan_, in_[k], out_[k], kind_ == realKind);
    }

    // FFTW's plans once more, on arrays of their own: how far two runs of one plan on different
    // arrays lie apart, against which to read the ratios.
    void runControl(Placement placement, std::size_t k) {
        if (placement == inPlace)
            FFTW<T>::execute(inPlacePlan_, control_[k], control_[k], kind_ == realKind);
        else
            FFTW<T>::execute(outOfPlacePlan_, controlIn_[k], controlOut_[k], kind_ == realKind);
    }

    // The route our transform takes on the case's vectors, by name.
    std::string route() const {
        const T* data = ours_[0].data();
        const auto log2 = static_cast<unsigned>(std::countr_zero(n_));
        if (kind_ == complexKind) {
            constexpr std::array<const char*, fftdetail::complexRouteCount> names{
                "in place", "out of place into a spare, swapped", "quarter lengths"};
            const auto r = fftdetail::complexRouteOf(data, log2, true);
            return r ? names[static_cast<std::size_t>(*r)] : "none yet";
        }
        constexpr std::array<const char*, fftdetail::realRouteCount> names{
            "half spectrum out of place", "half-length complex out of place", "half-length complex in place",
            "half spectrum in place", "fused last stage in place", "fused last stage out of place"};
        const auto r = fftdetail::realRouteOf(data, log2, true);
        return r ? names[static_cast<std::size_t>(*r)] : "none yet";
    }

    // Largest difference of our result from FFTW's in either placement, relative to the largest
    // magnitude.
    double difference() {
        reset();
        runOurs(0);
        runFFTW(inPlace, 0);
        runFFTW(outOfPlace, 0);
        double largest = 0, diff = 0;
        const std::size_t bins = kind_ == complexKind ? n_ : n_ / 2;
        const auto& ours = ours_[0];
        for (const T* theirs : {inPlace_[0], out_[0]}) {
            for (std::size_t k = 0; k < bins; ++k) {
                std::complex<double> a, b(theirs[2 * k], theirs[2 * k + 1]);
                if (kind_ == complexKind) {
                    a = {ours[2 * k], ours[2 * k + 1]};
                } else {
                    // Packed: F(0) in element 0, F(n/2) in element 1; FFTW's sign is the other one.
                    a = k == 0 ? std::complex<double>(ours[0], 0) : std::complex<double>(ours[2 * k], -ours[2 * k + 1]);
                }
                largest = std::max(largest, std::abs(b));
                diff = std::max(diff, std::abs(a - b));
            }
            if (kind_ == realKind)
                diff = std::max(diff, std::abs(double(ours[1]) - theirs[n_]));
        }
        reset();
        return diff / largest;
    }

    // Times of one transform: ours, FFTW in place, FFTW out of place, and FFTW in place and out of
    // place on the control arrays.
    std::array<double, 5> times() {
        const auto t = sideBySideOnEach<5>({[this](std::size_t k) { runOurs(k); },
                                            [this](std::size_t k) { runFFTW(inPlace, k); },
                                            [this](std::size_t k) { runFFTW(outOfPlace, k); },
                                            [this](std::size_t k) { runControl(inPlace, k); },
                                            [this](std::size_t k) { runControl(outOfPlace, k); }},
                                           repeatsFor(n_));
        reset();
        return t;
    }

    // How long the process's first transform of the size took to find its plans and route: the
    // background's planning of a user's first forward transform of the size (next to nothing
    // where the cache folder keeps them).
    double planningSeconds() const { return planningSeconds_; }

private:
    Kind kind_;
    std::size_t n_;
    std::vector<T> input_;
    std::array<SignalVector<T>, placements> ours_;
    std::array<T*, placements> inPlace_{}, in_{}, out_{}, control_{}, controlIn_{}, controlOut_{};
    double planningSeconds_ = 0;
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
        c.runOurs(0);
    const double best = std::min(t[1], t[2]);
    const char* faster = t[1] <= t[2] ? "in place" : "out of place";
    const double ratio = t[0] / best;
    state.counters["ours/best"] = ratio;
    state.SetLabel(fmt::format("{}{}, route {}; FFTW's faster plan {}; results differ by {:.1e}; FFTW against itself "
                               "on other arrays: in place {:.2f}, out of place {:.2f}; ours planned in {:.2f} s",
                               ratio > 1.05 ? "ABOVE 1.05: " : "", ratioLabel(t[0], t[1], t[2]), c.route(), faster,
                               difference, t[3] / t[1], t[4] / t[2], c.planningSeconds()));
}

template <typename T>
void BM_FFTW(benchmark::State& state) {
    Case<T> c(static_cast<Kind>(state.range(0)), std::size_t{1} << state.range(1));
    const auto placement = static_cast<Placement>(state.range(2));
    for (auto _ : state)
        c.runFFTW(placement, 0);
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
    const auto values = noise<T>(kind == complexKind ? 2 * n : n);
    std::array<SignalVector<T>, placements> data;
    for (auto& d : data)
        d.assign(values.begin(), values.end());
    const auto route = state.range(2);
    const std::function<void(std::size_t)> run = [&](std::size_t k) {
        if (kind == complexKind)
            fftdetail::engineComplexFFT(data[k].data(), log2n, true, static_cast<fftdetail::ComplexRoute>(route));
        else
            fftdetail::engineRealFFT(data[k].data(), log2n, true, static_cast<fftdetail::RealRoute>(route));
    };
    for (int i = 0; i < 8; ++i)
        run(0);
    const auto t = sideBySideOnEach<3>({run, [&](std::size_t k) { reference.runFFTW(inPlace, k); },
                                        [&](std::size_t k) { reference.runFFTW(outOfPlace, k); }},
                                       repeatsFor(n));
    for (auto _ : state)
        run(0);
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

// A size's transforms over the whole of the background's search for their route (it plans from
// nothing: the cache folder is a new one of the benchmark's own), beside FFTW's estimated plans in
// place and out of place, which FFTW makes at once without timing. The three run on the same
// inputs, on arrays of their own, in rounds that alternate between them from the first transform
// of the size until the planning has ended; each round starts from the inputs again. The label
// gives ours against the faster of FFTW's two plans and against each, from the total times of
// all rounds, the worst of those ratios over any tenth of the planning, when the planning ended,
// and the first transform of the size, ours against FFTW's in-place plan made and run once. FFTW's
// plans are made before ours starts (FFTW's planner must not run beside the background's), and
// FFTW shares its tables of twiddle factors between the plans alive: so FFTW's first plan is timed
// with those plans alive, as ours is, and once before from nothing. Run one row per process.
template <typename T>
void BM_WhilePlanning(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    const auto kind = static_cast<Kind>(state.range(0));
    const unsigned log2n = static_cast<unsigned>(state.range(1));
    const std::size_t n = std::size_t{1} << log2n;
    const std::size_t values = kind == complexKind ? 2 * n : n;
    fftdetail::finishPlanning();
    namespace fs = std::filesystem;
    // a folder made new for the run, and removed by the name it was made with
    std::string folderName = (fs::temp_directory_path() / "velorametrics-fft-while-planning-XXXXXX").string();
    if (!::mkdtemp(folderName.data())) {
        state.SkipWithError("no temporary cache folder");
        return;
    }
    const fs::path folder = folderName;
    const auto previousFolder = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(folder);

    const auto input = noise<T>(values);
    // FFTW's real transform in place needs room for n/2 + 1 complex values.
    const std::size_t room = kind == complexKind ? values : n + 2;
    std::array<SignalVector<T>, placements> ours;
    std::array<T*, placements> inside{}, in{}, out{};
    for (std::size_t k = 0; k < placements; ++k) {
        ours[k].assign(input.begin(), input.end());
        inside[k] = FFTW<T>::allocate(room);
        in[k] = FFTW<T>::allocate(room);
        out[k] = FFTW<T>::allocate(room);
    }
    const int size = static_cast<int>(n);
    auto estimated = [&](Placement placement) {
        T* from = placement == inPlace ? inside[0] : in[0];
        T* to = placement == inPlace ? inside[0] : out[0];
        return kind == complexKind ? FFTW<T>::estimatedComplexPlan(size, from, to)
                                   : FFTW<T>::estimatedRealPlan(size, from, to);
    };
    auto runFFTW = [&](typename FFTW<T>::Plan plan, Placement placement, std::size_t k) {
        if (placement == inPlace)
            FFTW<T>::execute(plan, inside[k], inside[k], kind == realKind);
        else
            FFTW<T>::execute(plan, in[k], out[k], kind == realKind);
    };
    // FFTW's in-place plan made and run once: from nothing, then beside the plans of the rounds
    auto firstFFTW = [&] {
        std::copy(input.begin(), input.end(), inside[0]);
        const auto began = Clock::now();
        const auto plan = estimated(inPlace);
        runFFTW(plan, inPlace, 0);
        const double t = seconds(began);
        FFTW<T>::destroy(plan);
        FFTW<T>::forgetWisdom();
        return t;
    };
    const double fftwFromNothing = firstFFTW();
    const auto inPlacePlan = estimated(inPlace);
    const auto outOfPlacePlan = estimated(outOfPlace);
    FFTW<T>::forgetWisdom();
    const double fftwFirst = firstFFTW();

    auto runOurs = [&](std::size_t k) {
        if (kind == complexKind)
            FFT::complexFFT(ours[k], true);
        else
            FFT::realft(ours[k], true);
    };
    const auto planningBegan = Clock::now();
    runOurs(0);
    const double oursFirst = seconds(planningBegan);

    // Rounds until the planning has ended: per side, its time and when the round began.
    struct Round {
        double began;
        std::array<double, 3> time;
    };
    std::vector<Round> rounds;
    const int repeats = repeatsFor(n);
    for (std::size_t r = 0; !fftdetail::planningFinished(); ++r) {
        const std::size_t k = r % placements;
        Round round{seconds(planningBegan), {}};
        const std::array<std::function<void()>, 3> sides{[&] { runOurs(k); },
                                                         [&] { runFFTW(inPlacePlan, inPlace, k); },
                                                         [&] { runFFTW(outOfPlacePlan, outOfPlace, k); }};
        // the sides take turns at going first
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            const std::size_t side = (turn + r) % sides.size();
            ours[k].assign(input.begin(), input.end());
            std::copy(input.begin(), input.end(), inside[k]);
            std::copy(input.begin(), input.end(), in[k]);
            const auto began = Clock::now();
            for (int i = 0; i < repeats; ++i)
                sides[side]();
            round.time[side] = seconds(began) / repeats;
        }
        rounds.push_back(round);
    }
    const double planningEnded = seconds(planningBegan);
    for (auto _ : state)
        runFFTW(inPlacePlan, inPlace, 0);

    // Ratios of summed times: over all rounds, and over each tenth of the planning.
    auto ratios = [&](double from, double to) {
        std::array<double, 3> total{};
        for (const auto& round : rounds)
            if (round.began >= from && round.began < to)
                for (std::size_t s = 0; s < 3; ++s)
                    total[s] += round.time[s];
        return std::array<double, 3>{total[0] / std::min(total[1], total[2]), total[0] / total[1],
                                     total[0] / total[2]};
    };
    const auto whole = ratios(0, HUGE_VAL);
    double worst = 0;
    std::string tenths;
    for (int tenth = 0; tenth < 10; ++tenth) {
        const auto part = ratios(planningEnded * tenth / 10, planningEnded * (tenth + 1) / 10);
        tenths += fmt::format(" {:.2f}", part[0]);
        if (std::isfinite(part[0]))
            worst = std::max(worst, part[0]);
    }
    std::array<double, 3> mean{};
    for (const auto& round : rounds)
        for (std::size_t s = 0; s < 3; ++s)
            mean[s] += round.time[s] / static_cast<double>(std::max<std::size_t>(rounds.size(), 1));
    state.counters["ours/FFTW"] = whole[0];
    state.counters["worstTenth"] = worst;
    state.SetLabel(fmt::format("whole planning ({:.1f} s, {} rounds) ours/FFTW estimated {:.2f} (in place {:.2f}, out "
                               "of place {:.2f}; {:.1f}/{:.1f}/{:.1f} us), worst tenth {:.2f} (by tenth{}); first transform ours "
                               "{:.2f} ms, FFTW's plan and one run {:.2f} ms ({:.2f} from nothing)",
                               planningEnded, rounds.size(), whole[0], whole[1], whole[2], 1e6 * mean[0],
                               1e6 * mean[1], 1e6 * mean[2], worst, tenths, 1e3 * oursFirst, 1e3 * fftwFirst,
                               1e3 * fftwFromNothing));
    FFTW<T>::destroy(inPlacePlan);
    FFTW<T>::destroy(outOfPlacePlan);
    for (std::size_t k = 0; k < placements; ++k) {
        FFTW<T>::release(inside[k]);
        FFTW<T>::release(in[k]);
        FFTW<T>::release(out[k]);
    }
    platform::setCacheDirectoryOverride(previousFolder);
    fs::remove_all(folder);
}

void whilePlanningSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {complexKind, realKind})
        for (std::int64_t log2n : {16, 20})
            b->Args({kind, log2n});
    b->ArgNames({"real", "log2n"})->Unit(benchmark::kMicrosecond)->Iterations(1);
}

BENCHMARK(BM_WhilePlanning<double>)->Apply(whilePlanningSizes);
BENCHMARK(BM_WhilePlanning<float>)->Apply(whilePlanningSizes);

BENCHMARK(BM_Ours<double>)->Apply(sizes);
BENCHMARK(BM_FFTW<double>)->Apply(sizesAndPlacements);
BENCHMARK(BM_Ours<float>)->Apply(sizes);
BENCHMARK(BM_FFTW<float>)->Apply(sizesAndPlacements);

} // namespace

#include "NumericalMethods/Signal/FFT.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fftw3.h>
#include <fmt/format.h>
#include <unistd.h>

#include "NumericalMethods/Signal/RealLastStage.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"

namespace numericalmethods {

std::int64_t FFT::nPadding(std::int64_t n) {
    if (n <= 1)
        return 0;
    const auto u = static_cast<std::uint64_t>(n);
    const std::uint64_t p = std::uint64_t{1} << std::bit_width(u); // smallest power of two above n
    return p == 2 * u ? 0 : static_cast<std::int64_t>(p - u);
}

namespace {

template <typename T>
std::vector<T> centredCorrelation(const std::vector<T>& x, const std::vector<T>& k) {
    const std::size_t n = x.size();
    const std::size_t m = k.size();
    std::vector<T> out(n, T(0));
    if (n == 0 || m == 0)
        return out;
    const std::ptrdiff_t h = static_cast<std::ptrdiff_t>(m / 2);
    const std::ptrdiff_t sn = static_cast<std::ptrdiff_t>(n);
    const std::ptrdiff_t sm = static_cast<std::ptrdiff_t>(m);
    auto single = [&](std::ptrdiff_t i) {
        // Only the kernel taps that fall inside the signal contribute.
        const std::ptrdiff_t pLo = std::max<std::ptrdiff_t>(0, h - i);
        const std::ptrdiff_t pHi = std::min<std::ptrdiff_t>(sm, sn - i + h);
        T sum = T(0);
        const T* xs = x.data() + (i - h);
        for (std::ptrdiff_t p = pLo; p < pHi; ++p)
            sum += xs[p] * k[static_cast<std::size_t>(p)];
        out[static_cast<std::size_t>(i)] = sum;
    };

    // Where the whole kernel lies inside the signal, blocks of outputs are summed side by side in
    // vector registers; each output still adds its taps from zero in kernel order.
    typedef T Lanes __attribute__((vector_size(16)));
    constexpr std::ptrdiff_t lanes = sizeof(Lanes) / sizeof(T);
    constexpr std::ptrdiff_t block = lanes * 4;
    auto load = [](const T* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const std::ptrdiff_t interiorBegin = std::min(h, sn);
    const std::ptrdiff_t interiorEnd = std::max(interiorBegin, sn - sm + h + 1); // pHi = m below it
    std::ptrdiff_t i = 0;
    for (; i < interiorBegin; ++i)
        single(i);
    for (; i + block <= interiorEnd; i += block) {
        Lanes s0 = {}, s1 = {}, s2 = {}, s3 = {};
        const T* xs = x.data() + (i - h);
        for (std::ptrdiff_t p = 0; p < sm; ++p) {
            Lanes kp;
            for (std::ptrdiff_t l = 0; l < lanes; ++l)
                kp[l] = k[static_cast<std::size_t>(p)];
            const T* xp = xs + p;
            s0 += load(xp) * kp;
            s1 += load(xp + lanes) * kp;
            s2 += load(xp + 2 * lanes) * kp;
            s3 += load(xp + 3 * lanes) * kp;
        }
        T* o = out.data() + i;
        std::memcpy(o, &s0, sizeof s0);
        std::memcpy(o + lanes, &s1, sizeof s1);
        std::memcpy(o + 2 * lanes, &s2, sizeof s2);
        std::memcpy(o + 3 * lanes, &s3, sizeof s3);
    }
    for (; i < sn; ++i)
        single(i);
    return out;
}

} // namespace

std::vector<float> FFT::convolDSP(const std::vector<float>& x, const std::vector<float>& k) {
    return centredCorrelation(x, k);
}

std::vector<double> FFT::convolDSP(const std::vector<double>& x, const std::vector<double>& k) {
    return centredCorrelation(x, k);
}

namespace {

// The two FFTW libraries (double and single precision) behind one interface.
template <typename T>
struct FFTW;

template <>
struct FFTW<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static Plan complexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags) {
        return fftw_plan_dft_1d(n, in, out, sign, flags);
    }
    static Plan batchPlan(int n, int count, Complex* in, int inStride, int inDistance, Complex* out, int outStride,
                          int outDistance, int sign, unsigned flags) {
        return fftw_plan_many_dft(1, &n, count, in, nullptr, inStride, inDistance, out, nullptr, outStride, outDistance,
                                  sign, flags);
    }
    static Plan realForwardPlan(int n, double* in, Complex* out, unsigned flags) {
        return fftw_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan realInversePlan(int n, Complex* in, double* out, unsigned flags) {
        return fftw_plan_dft_c2r_1d(n, in, out, flags);
    }
    static void execute(Plan plan, Complex* data) { fftw_execute_dft(plan, data, data); }
    static void execute(Plan plan, Complex* in, Complex* out) { fftw_execute_dft(plan, in, out); }
    static void execute(Plan plan, double* in, Complex* out) { fftw_execute_dft_r2c(plan, in, out); }
    static void execute(Plan plan, Complex* in, double* out) { fftw_execute_dft_c2r(plan, in, out); }
    static void* allocate(std::size_t bytes) { return fftw_malloc(bytes); }
    static void release(void* p) { fftw_free(p); }
    static int alignmentOf(double* p) { return fftw_alignment_of(p); }
    static void setTimeLimit(double seconds) { fftw_set_timelimit(seconds); }
    static bool importWisdom(const char* file) { return fftw_import_wisdom_from_filename(file) != 0; }
    static bool exportWisdom(const char* file) { return fftw_export_wisdom_to_filename(file) != 0; }
    static constexpr const char* wisdomFileName = "fftw-wisdom-double";
};

template <>
struct FFTW<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static Plan complexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags) {
        return fftwf_plan_dft_1d(n, in, out, sign, flags);
    }
    static Plan batchPlan(int n, int count, Complex* in, int inStride, int inDistance, Complex* out, int outStride,
                          int outDistance, int sign, unsigned flags) {
        return fftwf_plan_many_dft(1, &n, count, in, nullptr, inStride, inDistance, out, nullptr, outStride,
                                   outDistance, sign, flags);
    }
    static Plan realForwardPlan(int n, float* in, Complex* out, unsigned flags) {
        return fftwf_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan realInversePlan(int n, Complex* in, float* out, unsigned flags) {
        return fftwf_plan_dft_c2r_1d(n, in, out, flags);
    }
    static void execute(Plan plan, Complex* data) { fftwf_execute_dft(plan, data, data); }
    static void execute(Plan plan, Complex* in, Complex* out) { fftwf_execute_dft(plan, in, out); }
    static void execute(Plan plan, float* in, Complex* out) { fftwf_execute_dft_r2c(plan, in, out); }
    static void execute(Plan plan, Complex* in, float* out) { fftwf_execute_dft_c2r(plan, in, out); }
    static void* allocate(std::size_t bytes) { return fftwf_malloc(bytes); }
    static void release(void* p) { fftwf_free(p); }
    static int alignmentOf(float* p) { return fftwf_alignment_of(p); }
    static void setTimeLimit(double seconds) { fftwf_set_timelimit(seconds); }
    static bool importWisdom(const char* file) { return fftwf_import_wisdom_from_filename(file) != 0; }
    static bool exportWisdom(const char* file) { return fftwf_export_wisdom_to_filename(file) != 0; }
    static constexpr const char* wisdomFileName = "fftw-wisdom-float";
};

// FFTW's planners are not thread-safe (neither is planning in one precision while the other plans);
// executing a finished plan is.
std::mutex& plannerMutex() {
    static auto& mutex = *new std::mutex; // never destroyed: the planning thread may hold it at exit
    return mutex;
}

// Memory from FFTW's allocator, aligned for its vector code.
template <typename T>
struct FFTWArray {
    explicit FFTWArray(std::size_t bytes) : p(FFTW<T>::allocate(bytes)) {
        if (!p)
            platform::fatalError("NumericalMethods/FFT: no memory for a transform");
    }
    ~FFTWArray() { FFTW<T>::release(p); }
    FFTWArray(const FFTWArray&) = delete;
    FFTWArray& operator=(const FFTWArray&) = delete;
    void* p;
};

// The transforms behind the public routines: complex in place on the caller's array, in either
// direction; real to half spectrum out of place (from the caller's array into scratch) and back
// (from scratch into the caller's array); complex out of place, between the caller's array and
// scratch either way; real to half spectrum and back in place in scratch; the four complex
// transforms of a quarter of the length on the values taken four apart, from the caller's array
// into the quarters of scratch (see `quarterLengthsRoute`); the R complex transforms of an R-th of
// the half length on the values taken R apart, in place, each into its R-th of the array (see
// `fusedLastStageRoute`).
enum class Kind {
    complexForward,
    complexInverse,
    realForward,
    realInverse,
    complexForwardOut,
    complexInverseOut,
    realForwardIn,
    realInverseIn,
    quartersForward,
    quartersInverse,
    realPartsForward,
    realPartsForwardOut
};
constexpr std::size_t kindCount = 12;

// The radix of the last stage of the real transform that the separation joins (see
// `fusedLastStageRoute`), in place and out of place: the fastest measured at 2^20 and at 2^16 values
// in double precision. Radix 8 in place gives FFTW the parts its own real plans take there; out of
// place, radix 4 keeps the pass's values in registers, where radix 8 spills them.
constexpr std::size_t inPlaceRadix = 8;
constexpr std::size_t outOfPlaceRadix = 4;

// The quarters of the route through four transforms of a quarter of the length lie this many
// complex values apart beyond their length in scratch: at distances of a power of two, the four
// values the last pass reads at once, and the ones it writes, would compete for the same few
// cache sets.
constexpr std::size_t quarterPadding = 8;

// The cache folder of the background's planning: the one of the moment a transform asked for its
// plans, for the planning thread reads nothing of the rest of the program, which may be going away
// while it plans.
const std::filesystem::path*& planningFolder() {
    thread_local const std::filesystem::path* folder = nullptr;
    return folder;
}

// The stop of the planning task running on this thread, or none elsewhere.
const std::stop_token*& planningStop() {
    thread_local const std::stop_token* stop = nullptr;
    return stop;
}

// Whether a stop cut one of FFTW's searches short in this process. FFTW then records what a
// search cut short found as if the search had run its course (the search began without a time
// limit), so that its wisdom is kept no longer: the next start seeks those plans again.
std::atomic<std::size_t> planSearches{0};

template <typename T>
std::atomic<bool>& searchCut() {
    static std::atomic<bool> cut{false};
    return cut;
}

// FFTW's wisdom (what it learnt measuring plans) kept in the user's cache folder, one file per
// precision, so that measuring a size costs its pause once per machine instead of once per run.
// Used under the planner's lock.
template <typename T>
class Wisdom {
public:
    // Whether plans can be kept in the cache folder; a folder new to the process is read first (a
    // missing or damaged file reads as nothing: FFTW takes a file whole or not at all).
    static bool prepare(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || ::access(folder.c_str(), W_OK) != 0)
            return false;
        auto& read = readFolder();
        if (folder != read) {
            FFTW<T>::importWisdom((folder / FFTW<T>::wisdomFileName).c_str());
            read = folder;
        }
        return true;
    }

    // Writes the wisdom beside the file and puts it in the file's place, so that another run reading
    // the file meanwhile reads all of the old or all of the new.
    static void keep() {
        const auto file = readFolder() / FFTW<T>::wisdomFileName;
        auto written = file;
        written += fmt::format(".{}.tmp", ::getpid());
        std::error_code error;
        if (FFTW<T>::exportWisdom(written.c_str()))
            std::filesystem::rename(written, file, error);
        if (error || std::filesystem::exists(written, error))
            std::filesystem::remove(written, error);
    }

private:
    static std::filesystem::path& readFolder() {
        static auto& folder = *new std::filesystem::path; // never destroyed, as the planner's lock
        return folder;
    }
};

// Makes the stand-in plans that transforms asked for while FFTW's planner was busy (see
// `StandInPlans`). Under the planner's lock.
void serveStandInRequests();

// Plans, one per kind, size and alignment of the caller's array, made on first use and kept for the
// life of the process; reading a plan takes no lock. Plans are measured (see `planning`), once per
// machine where FFTW's wisdom can be kept; the transforms find their plans in the background (see
// `RouteChoice`); since a size keeps its one plan, repeated transforms give the same bits.
template <typename T>
class Plans {
public:
    static Plans& shared() {
        static auto& plans = *new Plans; // never destroyed: the planning thread may use it at exit
        return plans;
    }

    typename FFTW<T>::Plan get(Kind kind, unsigned log2n, bool aligned) {
        auto& slot =
            slots_[(static_cast<std::size_t>(log2n) * kindCount + static_cast<std::size_t>(kind)) * 2 + aligned];
        if (auto plan = slot.load(std::memory_order_acquire))
            return plan;
        std::lock_guard lock(plannerMutex());
        serveStandInRequests();
        if (auto plan = slot.load(std::memory_order_relaxed))
            return plan;
        const bool kept = Wisdom<T>::prepare(planningFolder() ? *planningFolder() : platform::cacheDirectory());
        const auto [level, timeLimit] = planning(kind, log2n, kept);
        FFTW<T>::setTimeLimit(timeLimit);
        typename FFTW<T>::Plan plan = nullptr;
        {
            // One search may take a minute, and FFTW offers no way to stop it but its time limit,
            // which it reads as it goes: the planning task's stop (the program quits) sets that
            // limit to nothing, and the search ends after the plan it is timing, with the best
            // plan of a shorter search. Set from the stopping thread while this one plans; FFTW's
            // planner reads the number and nothing else of it.
            const auto* stop = planningStop();
            std::optional<std::stop_callback<CutSearch>> cut;
            if (stop)
                cut.emplace(*stop, CutSearch{});
            planSearches.fetch_add(1, std::memory_order_relaxed);
            plan = make(kind, log2n, aligned, level);
        }
        if (planningStop() && planningStop()->stop_requested())
            searchCut<T>().store(true, std::memory_order_relaxed);
        if (kept && !searchCut<T>().load(std::memory_order_relaxed))
            Wisdom<T>::keep();
        slot.store(plan, std::memory_order_release);
        return plan;
    }

    // Planning works on scratch arrays of the plan's alignment, never on the caller's data.
    static typename FFTW<T>::Plan make(Kind kind, unsigned log2n, bool aligned, unsigned level);

private:
    struct CutSearch {
        void operator()() noexcept { FFTW<T>::setTimeLimit(0.0); }
    };

    // How thoroughly a plan is sought. FFTW's measured search takes a tenth of a second to a few
    // seconds per size and direction; its patient search took minutes per plan at 2^16 values and
    // a quarter of an hour at 2^20, and cut short by a time limit it gave plans slower than the
    // measured ones. The measured search never splits a large transform by a small radix, though,
    // and the plans that do (8 · 8 · 2^14 at 2^20) ran a tenth to a half faster from 2^15 values
    // on, in place nearly twice as fast from 2^19, in either precision. Those plans are sought by
    // the measured search with the small radices of large transforms added: FFTW's patient bit with
    // every other restriction of the measured search kept. It takes ten seconds to a minute per
    // plan, once per machine: for the in-place complex plans at every length from 2^15 on, for the
    // others (out of place, real, and the batches of the routes with passes of ours) up to 2^17,
    // beyond which it took minutes out of place. Where the wisdom cannot be kept, every run would
    // plan again: the measured search then gives up after two seconds and takes the plan it
    // estimates best.
    static std::pair<unsigned, double> planning(Kind kind, unsigned log2n, bool kept) {
        if (!kept)
            return {FFTW_MEASURE, 2.0};
        constexpr unsigned measuredWithSmallRadices = FFTW_PATIENT | FFTW_BELIEVE_PCOST | FFTW_NO_DFT_R2HC |
                                                      FFTW_NO_NONTHREADED | FFTW_NO_RANK_SPLITS |
                                                      FFTW_NO_VRANK_SPLITS;
        constexpr unsigned smallRadicesFrom = 15, smallRadicesElsewhereUpTo = 17;
        const bool inPlaceComplex = kind == Kind::complexForward || kind == Kind::complexInverse;
        const bool smallRadices =
            log2n >= smallRadicesFrom && (inPlaceComplex || log2n <= smallRadicesElsewhereUpTo);
        return {smallRadices ? measuredWithSmallRadices : FFTW_MEASURE, FFTW_NO_TIMELIMIT};
    }

    std::array<std::atomic<typename FFTW<T>::Plan>, 8 * sizeof(std::size_t) * kindCount * 2> slots_{};
};

template <typename T>
typename FFTW<T>::Plan Plans<T>::make(Kind kind, unsigned log2n, bool aligned, unsigned level) {
    using Complex = typename FFTW<T>::Complex;
    const std::size_t n = std::size_t{1} << log2n;
    const int size = static_cast<int>(n);
    // The out-of-place transforms may overwrite their input: it is scratch, or the array they
    // overwrite.
    const unsigned flags = level | (aligned ? 0u : FFTW_UNALIGNED) | FFTW_DESTROY_INPUT;
    typename FFTW<T>::Plan plan = nullptr;
    // Our forward transform uses exp(+2πi·jk/M), which is FFTW's backward sign.
    switch (kind) {
    case Kind::complexForward:
    case Kind::complexInverse: {
        FFTWArray<T> data(n * sizeof(Complex));
        auto* c = static_cast<Complex*>(data.p);
        plan = FFTW<T>::complexPlan(size, c, c, kind == Kind::complexForward ? FFTW_BACKWARD : FFTW_FORWARD, flags);
        break;
    }
    case Kind::complexForwardOut:
    case Kind::complexInverseOut: {
        FFTWArray<T> in(n * sizeof(Complex));
        FFTWArray<T> out(n * sizeof(Complex));
        plan = FFTW<T>::complexPlan(size, static_cast<Complex*>(in.p), static_cast<Complex*>(out.p),
                                    kind == Kind::complexForwardOut ? FFTW_BACKWARD : FFTW_FORWARD, flags);
        break;
    }
    case Kind::quartersForward:
    case Kind::quartersInverse: {
        const std::size_t quarter = n / 4;
        const std::size_t distance = quarter + quarterPadding;
        FFTWArray<T> in(n * sizeof(Complex));
        FFTWArray<T> out(4 * distance * sizeof(Complex));
        plan = FFTW<T>::batchPlan(static_cast<int>(quarter), 4, static_cast<Complex*>(in.p), 4, 1,
                                  static_cast<Complex*>(out.p), 1, static_cast<int>(distance),
                                  kind == Kind::quartersForward ? FFTW_BACKWARD : FFTW_FORWARD, flags);
        break;
    }
    case Kind::realForward:
    case Kind::realInverse: {
        FFTWArray<T> real(n * sizeof(T));
        FFTWArray<T> spectrum((n / 2 + 1) * sizeof(Complex));
        plan = kind == Kind::realForward
                   ? FFTW<T>::realForwardPlan(size, static_cast<T*>(real.p), static_cast<Complex*>(spectrum.p),
                                              flags)
                   : FFTW<T>::realInversePlan(size, static_cast<Complex*>(spectrum.p), static_cast<T*>(real.p),
                                              flags);
        break;
    }
    case Kind::realPartsForward:
    case Kind::realPartsForwardOut: {
        const std::size_t half = n / 2;
        const std::size_t radix = kind == Kind::realPartsForward ? inPlaceRadix : outOfPlaceRadix;
        const std::size_t part = half / radix;
        FFTWArray<T> data(half * sizeof(Complex));
        FFTWArray<T> parts(half * sizeof(Complex));
        auto* in = static_cast<Complex*>(data.p);
        auto* out = kind == Kind::realPartsForward ? in : static_cast<Complex*>(parts.p);
        plan = FFTW<T>::batchPlan(static_cast<int>(part), static_cast<int>(radix), in, static_cast<int>(radix), 1,
                                  out, 1, static_cast<int>(part),
                                  FFTW_BACKWARD, flags);
        break;
    }
    case Kind::realForwardIn:
    case Kind::realInverseIn: {
        FFTWArray<T> spectrum((n / 2 + 1) * sizeof(Complex));
        auto* c = static_cast<Complex*>(spectrum.p);
        auto* r = static_cast<T*>(spectrum.p);
        plan = kind == Kind::realForwardIn ? FFTW<T>::realForwardPlan(size, r, c, flags)
                                           : FFTW<T>::realInversePlan(size, c, r, flags);
        break;
    }
    }
    if (!plan)
        platform::fatalError("NumericalMethods/FFT: FFTW could not plan a transform");
    return plan;
}

// The plans a transform runs on while the background seeks its route: FFTW's estimated plans of
// the plain routes (the complex transform in place, the real one into its half spectrum), which
// FFTW makes in milliseconds without running a transform, where this file's own transform took up
// to half again as long at large sizes. They are made on the caller's thread when FFTW's planner is
// free; while the background's planning holds it (a plan's search may take a minute), the caller
// runs this file's own transform meanwhile and leaves a request, which the planning thread serves
// before the next plan it makes. Kept for the life of the process, as the measured plans.
//
// The interim routes (see `RouteChoice`) run on these plans too, and then on FFTW's measured plans
// of a quick search, cut short after half a second per plan: a plan's full search takes seconds to
// a minute, and a route is timed only once all of its plans are made, while the quick ones are
// made for every route in a few seconds and run nearly as fast.
template <typename T>
class StandInPlans {
public:
    static StandInPlans& shared() {
        static auto& plans = *new StandInPlans(FFTW_ESTIMATE, 0); // never destroyed, as the planner
        return plans;
    }
    static StandInPlans& quick() {
        static auto& plans = *new StandInPlans(FFTW_MEASURE, 0.5);
        return plans;
    }

    // The plan, or none for now.
    typename FFTW<T>::Plan get(Kind kind, unsigned log2n, bool aligned) {
        const std::size_t index =
            (static_cast<std::size_t>(log2n) * kindCount + static_cast<std::size_t>(kind)) * 2 + aligned;
        if (auto plan = slots_[index].load(std::memory_order_acquire))
            return plan;
        std::unique_lock lock(plannerMutex(), std::try_to_lock);
        if (!lock.owns_lock()) {
            requested_[index].store(true, std::memory_order_relaxed);
            pending_.store(true, std::memory_order_release);
            return nullptr;
        }
        return make(index);
    }

    // The plan, made now if need be: for the interim routes (see `RouteChoice`), whose plans the
    // planning thread makes before their timing, so that the callers find them made.
    typename FFTW<T>::Plan made(Kind kind, unsigned log2n, bool aligned) {
        const std::size_t index =
            (static_cast<std::size_t>(log2n) * kindCount + static_cast<std::size_t>(kind)) * 2 + aligned;
        if (auto plan = slots_[index].load(std::memory_order_acquire))
            return plan;
        std::lock_guard lock(plannerMutex());
        return make(index);
    }

    // Makes the plans asked for while the planner was busy. Under the planner's lock.
    void serve() {
        if (!pending_.exchange(false, std::memory_order_acquire))
            return;
        for (std::size_t index = 0; index < slots_.size(); ++index)
            if (requested_[index].exchange(false, std::memory_order_relaxed))
                make(index);
    }

private:
    StandInPlans(unsigned level, double timeLimit) : level_(level), timeLimit_(timeLimit) {}

    // Under the planner's lock.
    typename FFTW<T>::Plan make(std::size_t index) {
        auto& slot = slots_[index];
        if (auto plan = slot.load(std::memory_order_relaxed))
            return plan;
        const auto kind = static_cast<Kind>(index / 2 % kindCount);
        const auto log2n = static_cast<unsigned>(index / 2 / kindCount);
        if (level_ != FFTW_ESTIMATE)
            FFTW<T>::setTimeLimit(timeLimit_);
        auto plan = Plans<T>::make(kind, log2n, index % 2 != 0, level_);
        slot.store(plan, std::memory_order_release);
        return plan;
    }

    unsigned level_;
    double timeLimit_;

    std::array<std::atomic<typename FFTW<T>::Plan>, 8 * sizeof(std::size_t) * kindCount * 2> slots_{};
    std::array<std::atomic<bool>, 8 * sizeof(std::size_t) * kindCount * 2> requested_{};
    std::atomic<bool> pending_{false};
};

void serveStandInRequests() {
    StandInPlans<double>::shared().serve();
    StandInPlans<float>::shared().serve();
}

// The plans the routes run on: the measured ones, or on an interim run (see `RouteChoice`) FFTW's
// estimated ones or those of its quick search. Set on the thread for the length of one transform
// or timing.
enum class PlanSet { measured, estimated, quick };

PlanSet& currentPlanSet() {
    thread_local PlanSet set = PlanSet::measured;
    return set;
}

class OnPlans {
public:
    explicit OnPlans(PlanSet set) : previous_(std::exchange(currentPlanSet(), set)) {}
    ~OnPlans() { currentPlanSet() = previous_; }
    OnPlans(const OnPlans&) = delete;
    OnPlans& operator=(const OnPlans&) = delete;

private:
    PlanSet previous_;
};

template <typename T>
typename FFTW<T>::Plan planOf(Kind kind, unsigned log2n, bool aligned) {
    switch (currentPlanSet()) {
    case PlanSet::estimated:
        return StandInPlans<T>::shared().made(kind, log2n, aligned);
    case PlanSet::quick:
        return StandInPlans<T>::quick().made(kind, log2n, aligned);
    case PlanSet::measured:
        break;
    }
    return Plans<T>::shared().get(kind, log2n, aligned);
}

// Scratch of `count` complex values (the half spectrum of a real transform, the complex transform
// of half its length, or a complex transform's values), one growing array per thread, aligned for
// FFTW's vector code.
template <typename T>
typename FFTW<T>::Complex* scratch(std::size_t count) {
    thread_local std::unique_ptr<FFTWArray<T>> array;
    thread_local std::size_t capacity = 0;
    if (capacity < count) {
        array.reset();
        array = std::make_unique<FFTWArray<T>>(count * sizeof(typename FFTW<T>::Complex));
        capacity = count;
    }
    return static_cast<typename FFTW<T>::Complex*>(array->p);
}

template <typename T>
void complexInPlaceRoute(T* data, unsigned log2m, bool forward) {
    auto plan = planOf<T>(forward ? Kind::complexForward : Kind::complexInverse, log2m,
                                       FFTW<T>::alignmentOf(data) == 0);
    FFTW<T>::execute(plan, reinterpret_cast<typename FFTW<T>::Complex*>(data));
}

// The values are copied into scratch, and the out-of-place plan writes the transform back.
template <typename T>
void complexThroughScratchRoute(T* data, unsigned log2m, bool forward) {
    const std::size_t m = std::size_t{1} << log2m;
    auto plan = planOf<T>(forward ? Kind::complexForwardOut : Kind::complexInverseOut, log2m,
                                       FFTW<T>::alignmentOf(data) == 0);
    auto* s = scratch<T>(m);
    std::memcpy(s, data, m * sizeof(typename FFTW<T>::Complex));
    FFTW<T>::execute(plan, s, reinterpret_cast<typename FFTW<T>::Complex*>(data));
}

// The route through four transforms of a quarter of the length: FFTW transforms the values taken
// four apart, x(4j + r) for r = 0 … 3, from the caller's array into the quarters F_r of aligned
// scratch, and a pass of ours combines them back into the caller's array, the last radix-4 stage
// of a decimation in time: X(k + q·M/4) = sum_r i^(±qr) · w^(±rk) · F_r(k), w = exp(2πi/M).
// FFTW reads the caller's array at a stride, value by value, and all its wide loads and stores
// fall on scratch; the pass reads and writes the caller's array in 16-byte halves. So no access
// straddles two cache lines where the caller's array starts 16 bytes past a 32-byte boundary, as
// large plain vectors do (the allocator's header before them), which costs FFTW's own plans about
// a tenth of their time there.

// w^k and w^(2k) for the k of each vector of the pass, side by side (w^(3k) is their product):
// vectors of `lanes` complex values, the pair of each vector together. Built once per element
// type, size and vector width, from the angle in double precision, and kept for the life of the
// process; reading it needs no lock.
template <typename T, std::size_t lanes>
const T* quarterTwiddles(unsigned log2m) {
    const auto& table = fftdetail::keptPerLength<std::unique_ptr<FFTWArray<T>>>(log2m, [](unsigned log2m) {
        const std::size_t m = std::size_t{1} << log2m;
        const std::size_t quarter = m / 4;
        auto table = std::make_unique<FFTWArray<T>>(4 * quarter * sizeof(T));
        T* w = static_cast<T*>(table->p);
        for (std::size_t k = 0; k < quarter; ++k)
            for (std::size_t power = 1; power <= 2; ++power) {
                // k·power/m is exact in binary
                const double angle =
                    6.283185307179586 * (static_cast<double>(k * power) / static_cast<double>(m));
                T* slot = w + 2 * (2 * (k - k % lanes) + (power - 1) * lanes + k % lanes);
                slot[0] = static_cast<T>(std::cos(angle));
                slot[1] = static_cast<T>(std::sin(angle));
            }
        return table;
    });
    return static_cast<const T*>(table->p);
}

// The last pass on vectors of `VectorBytes` bytes: from the quarters in scratch, `distance` complex
// values apart, into the caller's array of M = 4·quarter values. Its helpers are inlined into the
// callers compiled for AVX and keep the vectors in registers: the calling convention GCC warns
// about is never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename T, std::size_t VectorBytes, bool Forward>
[[gnu::always_inline]] inline void lastRadix4(const T* scratch, std::size_t distance, T* data, std::size_t quarter,
                                              const T* w) {
    typedef T V __attribute__((vector_size(VectorBytes)));
    typedef T Half __attribute__((vector_size(16)));
    constexpr std::size_t lanes = VectorBytes / sizeof(T) / 2; // complex values per vector
    constexpr std::size_t halfValues = 16 / sizeof(T);
    static_assert(lanes == 1 || lanes == 2 || lanes == 4);
    // Loads and stores of the caller's array go in 16-byte halves, which never straddle a line.
    auto load = [](const T* p) __attribute__((always_inline)) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto store = [](T* p, V v) __attribute__((always_inline)) {
        if constexpr (VectorBytes == 16) {
            std::memcpy(p, &v, sizeof v);
        } else {
            Half low, high;
            std::memcpy(&low, &v, sizeof low);
            std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
            std::memcpy(p, &low, sizeof low);
            std::memcpy(p + halfValues, &high, sizeof high);
        }
    };
    using fftdetail::swapParts, fftdetail::realParts, fftdetail::imaginaryParts;
    V iSign, conjugateSign; // (−1, 1) and (1, −1) per complex value: a·i = swap(a)·(−1, 1)
    for (std::size_t l = 0; l < 2 * lanes; ++l) {
        iSign[l] = l % 2 == 0 ? T(-1) : T(1);
        conjugateSign[l] = -iSign[l];
    }
    const V rotate = Forward ? iSign : conjugateSign; // multiplies by i, or by −i for the inverse
    // a·w, or a·conj(w) for the inverse
    auto times = [&](V a, V w2) __attribute__((always_inline)) {
        return a * realParts<lanes>(w2) + swapParts<lanes>(a) * (imaginaryParts<lanes>(w2) * rotate);
    };
    const T* f0 = scratch;
    const T* f1 = scratch + 2 * distance;
    const T* f2 = scratch + 4 * distance;
    const T* f3 = scratch + 6 * distance;
    T* x0 = data;
    T* x1 = data + 2 * quarter;
    T* x2 = data + 4 * quarter;
    T* x3 = data + 6 * quarter;
    for (std::size_t k = 0; k < 2 * quarter; k += 2 * lanes, w += 4 * lanes) {
        const V w1 = load(w);
        const V w2 = load(w + 2 * lanes);
        const V w3 = w1 * realParts<lanes>(w2) + swapParts<lanes>(w1) * (imaginaryParts<lanes>(w2) * iSign); // w^k · w^(2k)
        const V a0 = load(f0 + k);
        const V a1 = times(load(f1 + k), w1);
        const V a2 = times(load(f2 + k), w2);
        const V a3 = times(load(f3 + k), w3);
        const V even0 = a0 + a2, even1 = a0 - a2;
        const V odd0 = a1 + a3, odd1 = swapParts<lanes>(a1 - a3) * rotate;
        store(x0 + k, even0 + odd0);
        store(x1 + k, even1 + odd1);
        store(x2 + k, even0 - odd0);
        store(x3 + k, even1 - odd1);
    }
}

template <typename T, bool Forward>
__attribute__((target("avx2,fma"))) void lastRadix4Wide(const T* scratch, std::size_t distance, T* data,
                                                        std::size_t quarter, const T* w) {
    lastRadix4<T, 32, Forward>(scratch, distance, data, quarter, w);
}
#pragma GCC diagnostic pop

template <typename T, bool Forward>
void lastRadix4Portable(const T* scratch, std::size_t distance, T* data, std::size_t quarter, const T* w) {
    lastRadix4<T, 16, Forward>(scratch, distance, data, quarter, w);
}

bool wideVectors() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}

// Each vector of the pass holds 4 complex values at most (single precision on 32-byte vectors):
// shorter transforms take the in-place route instead. So do longer ones than 2^17 values, for which
// the pass's own trip through memory costs more than it saves (measured at 2^18 and 2^20 in
// double precision), and whose plans would only lengthen the background's planning.
constexpr unsigned quarterLengthsMinimum = 4;
constexpr unsigned quarterLengthsMaximum = 17;

template <typename T>
void quarterLengthsRoute(T* data, unsigned log2m, bool forward) {
    if (log2m < quarterLengthsMinimum || log2m > quarterLengthsMaximum)
        return complexInPlaceRoute(data, log2m, forward);
    using Complex = typename FFTW<T>::Complex;
    const std::size_t quarter = std::size_t{1} << (log2m - 2);
    const std::size_t distance = quarter + quarterPadding;
    auto plan = planOf<T>(forward ? Kind::quartersForward : Kind::quartersInverse, log2m,
                                       FFTW<T>::alignmentOf(data) == 0);
    auto* s = scratch<T>(4 * distance);
    FFTW<T>::execute(plan, reinterpret_cast<Complex*>(data), s);
    const T* flat = reinterpret_cast<const T*>(s);
    if (wideVectors()) {
        const T* w = quarterTwiddles<T, 32 / sizeof(T) / 2>(log2m);
        forward ? lastRadix4Wide<T, true>(flat, distance, data, quarter, w)
                : lastRadix4Wide<T, false>(flat, distance, data, quarter, w);
    } else {
        const T* w = quarterTwiddles<T, 16 / sizeof(T) / 2>(log2m);
        forward ? lastRadix4Portable<T, true>(flat, distance, data, quarter, w)
                : lastRadix4Portable<T, false>(flat, distance, data, quarter, w);
    }
}

template <typename T>
void runComplex(T* data, unsigned log2m, bool forward, fftdetail::ComplexRoute route) {
    switch (route) {
    case fftdetail::ComplexRoute::inPlace:
        complexInPlaceRoute(data, log2m, forward);
        break;
    case fftdetail::ComplexRoute::throughScratch:
        complexThroughScratchRoute(data, log2m, forward);
        break;
    case fftdetail::ComplexRoute::quarterLengths:
        quarterLengthsRoute(data, log2m, forward);
        break;
    }
}

// to[j] = from[j]·scale[j mod 2] for j in [first, last), first even: the copy between FFTW's half
// spectrum and the packed layout, which conjugates (and for the inverse also halves, exactly).
// `to` may be `from`: each block is loaded whole before it is stored.
template <typename T>
void scaledCopy(T* to, const T* from, std::size_t first, std::size_t last, T even, T odd) {
    typedef T Lanes __attribute__((vector_size(16)));
    constexpr std::size_t lanes = sizeof(Lanes) / sizeof(T);
    Lanes scale;
    for (std::size_t l = 0; l < lanes; ++l)
        scale[l] = l % 2 == 0 ? even : odd;
    std::size_t j = first;
    for (; j + 4 * lanes <= last; j += 4 * lanes) {
        Lanes v[4];
        std::memcpy(v, from + j, sizeof v);
        for (auto& lane : v)
            lane *= scale;
        std::memcpy(to + j, v, sizeof v);
    }
    for (; j < last; ++j)
        to[j] = from[j] * (j % 2 == 0 ? even : odd);
}

// FFTW's half spectrum G(k) = sum_j x(j) exp(−2πi·jk/n), in n + 2 values, is the conjugate of the
// packed one, whose F(k) uses exp(+2πi·jk/n); F(0) and F(n/2) are real. `data` may be `g`.
template <typename T>
void packHalfSpectrum(T* data, const T* g, std::size_t n) {
    scaledCopy(data, g, 2, n, T(1), T(-1));
    data[0] = g[0];
    data[1] = g[n];
}

// The opposite: the packed spectrum into FFTW's half spectrum, halved. FFTW's inverse gives n times
// the sequence, the packed inverse n/2 times: halving the spectrum is exact.
template <typename T>
void unpackHalfSpectrum(T* g, const T* data, std::size_t n) {
    const T half = T(0.5);
    scaledCopy(g, data, 2, n, half, -half);
    g[0] = half * data[0];
    g[1] = 0;
    g[n] = half * data[1];
    g[n + 1] = 0;
}

template <typename T>
void halfSpectrumByPlan(typename FFTW<T>::Plan plan, T* data, unsigned log2n, bool forward) {
    const std::size_t n = std::size_t{1} << log2n;
    auto* g = scratch<T>(n / 2 + 1);
    T* flat = reinterpret_cast<T*>(g);
    if (forward) {
        FFTW<T>::execute(plan, data, g);
        packHalfSpectrum(data, flat, n);
    } else {
        unpackHalfSpectrum(flat, data, n);
        FFTW<T>::execute(plan, g, data);
    }
}

template <typename T>
void halfSpectrumRoute(T* data, unsigned log2n, bool forward) {
    const bool aligned = FFTW<T>::alignmentOf(data) == 0;
    halfSpectrumByPlan(planOf<T>(forward ? Kind::realForward : Kind::realInverse, log2n, aligned), data,
                       log2n, forward);
}

// The forward route into the half spectrum as the transforms of vectors take it: FFTW's
// out-of-place plan writes into `other`, aligned as FFTW's arrays and with room for n + 2 values,
// where the values are packed in place, with the bits of the route through scratch; the caller
// then swaps the arrays. So the transform takes no copy beside FFTW's plan.
template <typename T>
void halfSpectrumIntoOther(T* data, T* other, unsigned log2n) {
    const std::size_t n = std::size_t{1} << log2n;
    FFTW<T>::execute(planOf<T>(Kind::realForward, log2n, true), data,
                     reinterpret_cast<typename FFTW<T>::Complex*>(other));
    packHalfSpectrum(other, other, n);
}

// The same with FFTW's in-place plans, all in scratch.
template <typename T>
void halfSpectrumInPlaceRoute(T* data, unsigned log2n, bool forward) {
    const std::size_t n = std::size_t{1} << log2n;
    auto plan = planOf<T>(forward ? Kind::realForwardIn : Kind::realInverseIn, log2n, true);
    auto* g = scratch<T>(n / 2 + 1);
    T* flat = reinterpret_cast<T*>(g);
    if (forward) {
        std::memcpy(flat, data, n * sizeof(T));
        FFTW<T>::execute(plan, flat, g);
        packHalfSpectrum(data, flat, n);
    } else {
        unpackHalfSpectrum(flat, data, n);
        FFTW<T>::execute(plan, g, flat);
        std::memcpy(data, flat, n * sizeof(T));
    }
}

// The separating pass on 32-byte vectors, twice the values per operation of the portable 16-byte
// ones, where the processor has AVX. Without FMA in the target the products and sums round as
// in the portable pass, so both give the same bits.
// GCC repeats its warning on wide vectors in the pass's helpers (see FFT.hpp) at the end of the
// file, where the header's silencing no longer holds.
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename T>
__attribute__((target("avx"))) void separateHalvesWide(const T* from, T* to, std::size_t n, bool forward) {
    fftdetail::separateHalves<T, 32>(from, to, n, forward);
}

template <typename T>
void separateHalves(const T* from, T* to, std::size_t n, bool forward) {
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        separateHalvesWide(from, to, n, forward);
    else
        fftdetail::separateHalves(from, to, n, forward);
}

// The packed layout is that of the classic real transform built on a complex one of half the
// length. The complex transform runs out of place, between the caller's array and scratch, and the
// separating pass moves the values back: no more memory traffic than in place, and FFTW's
// out-of-place plans are the faster.
template <typename T>
void halfLengthRoute(T* data, unsigned log2n, bool forward) {
    using Complex = typename FFTW<T>::Complex;
    const std::size_t n = std::size_t{1} << log2n;
    const bool aligned = FFTW<T>::alignmentOf(data) == 0;
    auto plan = planOf<T>(forward ? Kind::complexForwardOut : Kind::complexInverseOut, log2n - 1, aligned);
    auto* s = scratch<T>(n / 2);
    T* flat = reinterpret_cast<T*>(s);
    if (forward) {
        FFTW<T>::execute(plan, reinterpret_cast<Complex*>(data), s);
        separateHalves(flat, data, n, true);
    } else {
        separateHalves(data, flat, n, false);
        FFTW<T>::execute(plan, s, reinterpret_cast<Complex*>(data));
    }
}

// The same in place: no scratch, so the transform's values stay in the faster caches at lengths
// where the caller's array and scratch together would not.
template <typename T>
void halfLengthInPlaceRoute(T* data, unsigned log2n, bool forward) {
    const std::size_t n = std::size_t{1} << log2n;
    if (forward) {
        complexInPlaceRoute(data, log2n - 1, true);
        separateHalves(data, data, n, true);
    } else {
        separateHalves(data, data, n, false);
        complexInPlaceRoute(data, log2n - 1, false);
    }
}

// The last stage of the packed transform in one pass of ours (see RealLastStage.hpp): FFTW's R
// complex transforms of an R-th of the half length, in place, on the values taken R apart, each
// written into its R-th of the array; then the pass does the last radix-R stage and the separation
// of the even and odd spectra together, so that the packed spectrum takes no pass of its own, as
// FFTW's own real plans join their first stage with their conversion. The inverse, and lengths
// below 4·R, take the route of the half length in place.
#pragma GCC diagnostic ignored "-Wpsabi"
template <std::size_t R, typename T>
__attribute__((target("avx2,fma"))) void realLastStageWide(const T* from, T* data, unsigned log2n) {
    fftdetail::realLastStage<T, 32, R>(from, data, std::size_t{1} << log2n,
                                       fftdetail::realLastStageTwiddles<T, R, 32 / sizeof(T) / 2>(log2n));
}

template <std::size_t R, typename T>
void realLastStagePortable(const T* from, T* data, unsigned log2n) {
    fftdetail::realLastStage<T, 16, R>(from, data, std::size_t{1} << log2n,
                                       fftdetail::realLastStageTwiddles<T, R, 16 / sizeof(T) / 2>(log2n));
}

template <std::size_t R, typename T>
void realLastStagePass(const T* from, T* data, unsigned log2n) {
    if (wideVectors())
        realLastStageWide<R>(from, data, log2n);
    else
        realLastStagePortable<R>(from, data, log2n);
}

template <typename T>
void fusedLastStageRoute(T* data, unsigned log2n, bool forward) {
    if (!forward || (std::size_t{1} << log2n) < 4 * inPlaceRadix)
        return halfLengthInPlaceRoute(data, log2n, forward);
    using Complex = typename FFTW<T>::Complex;
    auto plan = planOf<T>(Kind::realPartsForward, log2n, FFTW<T>::alignmentOf(data) == 0);
    FFTW<T>::execute(plan, reinterpret_cast<Complex*>(data));
    realLastStagePass<inPlaceRadix>(data, data, log2n);
}

// The same with FFTW's transforms from the caller's array into scratch, and the pass back.
template <typename T>
void fusedLastStageOutRoute(T* data, unsigned log2n, bool forward) {
    if (!forward || (std::size_t{1} << log2n) < 4 * outOfPlaceRadix)
        return halfLengthRoute(data, log2n, forward);
    using Complex = typename FFTW<T>::Complex;
    const std::size_t n = std::size_t{1} << log2n;
    auto plan = planOf<T>(Kind::realPartsForwardOut, log2n, FFTW<T>::alignmentOf(data) == 0);
    auto* s = scratch<T>(n / 2);
    FFTW<T>::execute(plan, reinterpret_cast<Complex*>(data), s);
    realLastStagePass<outOfPlaceRadix>(reinterpret_cast<const T*>(s), data, log2n);
}

template <typename T>
void runReal(T* data, unsigned log2n, bool forward, fftdetail::RealRoute route) {
    switch (route) {
    case fftdetail::RealRoute::halfSpectrum:
        halfSpectrumRoute(data, log2n, forward);
        break;
    case fftdetail::RealRoute::halfLengthComplex:
        halfLengthRoute(data, log2n, forward);
        break;
    case fftdetail::RealRoute::halfLengthInPlace:
        halfLengthInPlaceRoute(data, log2n, forward);
        break;
    case fftdetail::RealRoute::halfSpectrumInPlace:
        halfSpectrumInPlaceRoute(data, log2n, forward);
        break;
    case fftdetail::RealRoute::fusedLastStage:
        fusedLastStageRoute(data, log2n, forward);
        break;
    case fftdetail::RealRoute::fusedLastStageOut:
        fusedLastStageOutRoute(data, log2n, forward);
        break;
    }
}

// The routes of the complex and of the real transform: how each runs and how many values a
// transform of 2^log2 takes.
// The out-of-place plan from the caller's aligned array into another aligned one: the route through
// scratch without its copy, where the arrays can change places (see `complexTransform`).
template <typename T>
void complexIntoOther(T* data, T* other, unsigned log2m, bool forward) {
    using Complex = typename FFTW<T>::Complex;
    auto plan = planOf<T>(forward ? Kind::complexForwardOut : Kind::complexInverseOut, log2m, true);
    FFTW<T>::execute(plan, reinterpret_cast<Complex*>(data), reinterpret_cast<Complex*>(other));
}

template <typename T>
struct ComplexRoutes {
    using Route = fftdetail::ComplexRoute;
    static constexpr const char* name = "complex";
    static constexpr std::array all{Route::inPlace, Route::throughScratch, Route::quarterLengths};
    static std::size_t values(unsigned log2m) { return std::size_t{2} << log2m; }
    static void run(T* data, unsigned log2m, bool forward, Route route) { runComplex(data, log2m, forward, route); }
    // Whether the route runs a way of its own at the size, not another route's.
    static bool ownWay(unsigned log2m, bool, Route route) {
        return route != Route::quarterLengths ||
               (log2m >= quarterLengthsMinimum && log2m <= quarterLengthsMaximum);
    }
    // A route as the transforms of vectors take it: on aligned arrays the route through scratch
    // writes into `other`, and the two change places.
    static void timed(T*& data, T*& other, unsigned log2m, bool forward, Route route, bool aligned) {
        if (route != Route::throughScratch || !aligned)
            return run(data, log2m, forward, route);
        complexIntoOther(data, other, log2m, forward);
        std::swap(data, other);
    }
};

template <typename T>
struct RealRoutes {
    using Route = fftdetail::RealRoute;
    static constexpr const char* name = "real";
    static constexpr std::array all{Route::halfSpectrum, Route::halfLengthComplex, Route::halfLengthInPlace,
                                    Route::halfSpectrumInPlace, Route::fusedLastStage, Route::fusedLastStageOut};
    static std::size_t values(unsigned log2n) { return std::size_t{1} << log2n; }
    static void run(T* data, unsigned log2n, bool forward, Route route) { runReal(data, log2n, forward, route); }
    static bool ownWay(unsigned log2n, bool forward, Route route) {
        const std::size_t n = std::size_t{1} << log2n;
        switch (route) {
        case Route::fusedLastStage:
            return forward && n >= 4 * inPlaceRadix;
        case Route::fusedLastStageOut:
            return forward && n >= 4 * outOfPlaceRadix;
        default:
            return true;
        }
    }
    // On aligned arrays the forward route into the half spectrum writes into `other`, and the two
    // change places, as for the complex transform.
    static void timed(T*& data, T*& other, unsigned log2n, bool forward, Route route, bool aligned) {
        if (route != Route::halfSpectrum || !forward || !aligned)
            return run(data, log2n, forward, route);
        halfSpectrumIntoOther(data, other, log2n);
        std::swap(data, other);
    }
};

// Whether the background is planning, and how many of the program's transforms run meanwhile: the
// planner's timings give way to them (see `BackgroundPlanner::giveWay`). The transforms count
// themselves only while planning is under way, so that otherwise they pay one plain load.
std::atomic<bool> planningUnderWay{false};
std::atomic<int> transformsInFlight{0};

class InFlight {
public:
    InFlight() : counted_(planningUnderWay.load(std::memory_order_relaxed)) {
        if (counted_)
            transformsInFlight.fetch_add(1, std::memory_order_relaxed);
    }
    ~InFlight() {
        if (counted_)
            transformsInFlight.fetch_sub(1, std::memory_order_release);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    bool counted_;
};

// Finds the plans of the transforms in use, one job at a time, as a serial chain of tasks on the
// worker executor (each job a task of its own), so that no transform waits for planning. A stopped
// task (the program quits) ends its job at the next look at the stop, between plans and before
// each timing (FFTW's search for one plan cannot be stopped midway), and drops the jobs waiting:
// their transforms keep the plans they run on.
class BackgroundPlanner {
public:
    static BackgroundPlanner& shared() {
        static auto& planner = *new BackgroundPlanner;
        return planner;
    }

    // An urgent job goes before the others waiting.
    void submit(std::function<void()> job, bool urgent = false) {
        // Taken on the caller's thread: a planning task may still run as the program's statics go.
        auto executor = platform::installedWorkerExecutor();
        if (!executor)
            executor = primitives::PoolExecutor::shared(); // a program without executors of its own
        {
            std::lock_guard lock(mutex_);
            executor_ = std::move(executor);
            if (urgent)
                jobs_.push_front(std::move(job));
            else
                jobs_.push_back(std::move(job));
            if (busy_)
                return;
            busy_ = true;
        }
        launch();
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        // Plain wait: for benchmarks and tests (`finishPlanning`), never the program's workers; the planning takes the stop.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

    bool idle() {
        std::lock_guard lock(mutex_);
        return jobs_.empty() && !busy_;
    }

    // Throws platform::CancellationError in a planning job whose task is stopped; nothing elsewhere.
    static void checkStop() {
        if (const auto* stop = runningStop())
            platform::checkCancellation(*stop);
    }

    // Waits while transforms of the program run, up to a tenth of a second, so that the timings of
    // the routes neither share the caches and the memory's bandwidth with them nor are disturbed by
    // them. The bound keeps the planning going under transforms that never pause.
    static void giveWay() {
        checkStop();
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::milliseconds(100);
        while (transformsInFlight.load(std::memory_order_acquire) > 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

private:
    static const std::stop_token*& runningStop() { return planningStop(); }

    // The link of the chain that runs the next job; one dropped unrun (its task was stopped before
    // it began, or its executor went) ends the chain.
    struct Link {
        explicit Link(BackgroundPlanner* planner) : planner(planner) {}
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        BackgroundPlanner* planner;
        bool ran = false;
        ~Link() {
            if (!ran)
                planner->dropWaiting();
        }
    };

    void launch() {
        std::shared_ptr<platform::Executor> executor;
        {
            std::lock_guard lock(mutex_);
            executor = executor_;
        }
        auto link = std::make_shared<Link>(this);
        platform::startTask(std::move(executor), [link](std::stop_token stop) {
            link->ran = true;
            link->planner->runNext(stop);
        });
    }

    void runNext(const std::stop_token& stop) {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        planningUnderWay.store(true, std::memory_order_relaxed);
        runningStop() = &stop;
        try {
            checkStop();
            job();
        } catch (const platform::CancellationError&) {
        }
        runningStop() = nullptr;
        planningFolder() = nullptr;
        planningUnderWay.store(false, std::memory_order_relaxed);
        if (stop.stop_requested()) {
            dropWaiting();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) {
                busy_ = false;
                idle_.notify_all();
                return;
            }
        }
        launch();
    }

    void dropWaiting() {
        std::lock_guard lock(mutex_);
        jobs_.clear();
        busy_ = false;
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    // Where the chain runs: the worker executor of the last submission.
    std::shared_ptr<platform::Executor> executor_;
};

// Where an array starts, for the speed of every route depends on it: on a 32-byte boundary, as a
// `SignalVector`'s storage and FFTW's own arrays do; 16 bytes past one, as the storage of a large
// plain vector does (the heap's header before it), where FFTW's wide loads and stores straddle
// cache lines; or off FFTW's alignment altogether, where its plans take no vector loads at all.
enum class Start { unaligned, narrow, wide };
constexpr std::size_t startCount = 3;

template <typename T>
Start startOf(const T* data) {
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    return address % 32 == 0 ? Start::wide : address % 16 == 0 ? Start::narrow : Start::unaligned;
}

// The routes the timings chose, kept beside FFTW's wisdom in the cache folder, so that a new run
// makes the plans of the kept route (from the wisdom, at once) instead of timing every route again.
// One line per transform: precision, kind, log2 of the length, direction, start and route, after
// two lines that name the file and the FFTW libraries and processor the routes were timed with. The
// file is outside input: a file that is too large, damaged or from another machine or FFTW is read
// as none, the routes are timed and the file is written anew. Used on the planning thread alone.
class KeptRoutes {
public:
    static KeptRoutes& shared() {
        static auto& routes = *new KeptRoutes; // never destroyed, as the planner
        return routes;
    }

    // The route kept for `key` in `folder`, if any and below `count`.
    std::optional<int> find(const std::filesystem::path& folder, const std::string& key, int count) {
        if (folder != folder_) {
            routes_ = read(folder);
            folder_ = folder;
        }
        const auto found = routes_.find(key);
        if (found == routes_.end() || found->second >= count)
            return std::nullopt;
        return found->second;
    }

    // Keeps a timed route: the file as it stands now (another run may have added routes), with this
    // one, written beside it and put in its place, so that a reader reads all of one or the other.
    void keep(const std::filesystem::path& folder, const std::string& key, int route) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || ::access(folder.c_str(), W_OK) != 0)
            return;
        auto routes = read(folder);
        routes[key] = route;
        std::string text = header();
        for (const auto& [k, r] : routes)
            text += fmt::format("{} {}\n", k, r);
        const auto file = folder / fileName;
        auto written = file;
        written += fmt::format(".{}.tmp", ::getpid());
        if (std::FILE* out = std::fopen(written.c_str(), "wb")) {
            const bool complete = std::fwrite(text.data(), 1, text.size(), out) == text.size();
            if (std::fclose(out) == 0 && complete)
                std::filesystem::rename(written, file, error);
        }
        if (std::filesystem::exists(written, error))
            std::filesystem::remove(written, error);
        routes_ = std::move(routes);
        folder_ = folder;
    }

    static constexpr const char* fileName = "fft-routes";

private:
    static std::string header() {
        return fmt::format("velorametrics fft routes 4\n{} {} {}\n", fftw_version, fftwf_version, processor());
    }

    // The processor's model, for routes timed on another machine are no guide on this one.
    static std::string processor() {
        static const std::string model = [] {
            std::FILE* in = std::fopen("/proc/cpuinfo", "rb");
            std::string name = "unknown";
            if (!in)
                return name;
            char line[512];
            while (std::fgets(line, sizeof line, in))
                if (std::strncmp(line, "model name", 10) == 0) {
                    const char* value = std::strchr(line, ':');
                    name = value ? value + 1 : line;
                    name.erase(0, name.find_first_not_of(" \t"));
                    name.erase(name.find_last_not_of(" \t\r\n") + 1);
                    break;
                }
            std::fclose(in);
            return name;
        }();
        return model;
    }

    // Every line checked word for word; any fault and the file counts as none.
    static std::map<std::string, int> read(const std::filesystem::path& folder) {
        constexpr std::size_t largest = std::size_t{1} << 16; // far above the routes of every size
        std::map<std::string, int> routes;
        std::FILE* in = std::fopen((folder / fileName).c_str(), "rb");
        if (!in)
            return routes;
        std::string text(largest + 1, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), in));
        std::fclose(in);
        const std::string expected = header();
        if (text.size() > largest || text.compare(0, expected.size(), expected) != 0)
            return routes;
        std::size_t at = expected.size();
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                return {};
            const auto parsed = parse(std::string_view(text).substr(at, end - at));
            if (!parsed)
                return {};
            routes[parsed->first] = parsed->second;
            at = end + 1;
        }
        return routes;
    }

    static std::optional<std::pair<std::string, int>> parse(std::string_view line) {
        std::array<std::string_view, 6> words;
        std::size_t count = 0;
        while (!line.empty()) {
            const std::size_t space = line.find(' ');
            const auto word = line.substr(0, space);
            if (word.empty() || count == words.size())
                return std::nullopt;
            words[count++] = word;
            line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        }
        auto number = [](std::string_view word, int below) -> std::optional<int> {
            if (word.empty() || word.size() > 2)
                return std::nullopt;
            int value = 0;
            for (const char c : word) {
                if (c < '0' || c > '9')
                    return std::nullopt;
                value = 10 * value + (c - '0');
            }
            return value < below ? std::optional<int>(value) : std::nullopt;
        };
        const auto log2 = number(words[2], 8 * sizeof(std::size_t));
        const auto route = number(words[5], std::max(fftdetail::complexRouteCount, fftdetail::realRouteCount));
        if (count != words.size() || (words[0] != "double" && words[0] != "float") ||
            (words[1] != "complex" && words[1] != "real") || !log2 ||
            (words[3] != "forward" && words[3] != "inverse") ||
            (words[4] != "unaligned" && words[4] != "narrow" && words[4] != "wide") || !route)
            return std::nullopt;
        return std::pair{fmt::format("{} {} {} {} {}", words[0], words[1], *log2, words[3], words[4]), *route};
    }

    std::filesystem::path folder_;
    std::map<std::string, int> routes_;
};

// Which route is fastest depends on the length, the precision, the alignment and the machine:
// FFTW's in-place plans against its out-of-place ones, its real plans against its complex plans of
// half the length, the copies and passes each route adds, and scratch against the caches. The
// first use of a size, direction and alignment asks the background for its route: the one kept in
// the cache folder, whose plans it makes, or else it makes the plans of every route, times the
// routes on scratch of that alignment and keeps the fastest. The measured plans of a route take
// seconds to a minute each, and a size's search minutes: a transform that ran on FFTW's estimated
// plan all that while ran slower than the plain estimated plans of FFTW in place or out of place,
// for its route adds the copies and passes of the packed layout. So first, where no route is kept,
// the background times every route on FFTW's estimated plans (made at once) and then on those of
// a quick measured search (a few seconds for all), and the fastest is the interim route; the full
// search then seeks the plans of the routes in the order of those timings, and each route whose
// plans are made takes the interim's place when it runs faster. Before the first interim route the
// transform runs on a stand-in plan (see `StandInPlans`); from the switch on, on the measured
// route, for the life of the process. An interim route's plans are made before it is published,
// so its transforms take no lock while the search holds FFTW's planner.
template <typename T, typename Routes>
class RouteChoice {
public:
    using Route = typename Routes::Route;
    // The routes by their places in Routes::all, in the order their plans are sought.
    using Order = std::array<std::size_t, Routes::all.size()>;

    static RouteChoice& shared() {
        static auto& choice = *new RouteChoice; // never destroyed, as the planner
        return choice;
    }

    // The route of a transform; none while it is sought or before.
    std::optional<Route> get(unsigned log2, bool forward, Start start) {
        const int state = slot(log2, forward, start).load(std::memory_order_acquire);
        if (state >= found)
            return static_cast<Route>(state - found);
        return std::nullopt;
    }

    // The interim route while the route is sought, and the plans it runs on; none before it is
    // timed, or where a kept route is found at once.
    std::optional<std::pair<Route, PlanSet>> interim(unsigned log2, bool forward, Start start) {
        const int state = interim_[index(log2, forward, start)].load(std::memory_order_acquire);
        if (state > 0)
            return decodeInterim(state);
        return std::nullopt;
    }

    // Asks the background for the route, once. A transform asks after its first run on its stand-in
    // plan, which so finds FFTW's planner free.
    void seek(unsigned log2, bool forward, Start start) {
        auto& slot = this->slot(log2, forward, start);
        int state = slot.load(std::memory_order_relaxed);
        if (state != unused || !slot.compare_exchange_strong(state, sought, std::memory_order_acq_rel))
            return;
        auto& interim = interim_[index(log2, forward, start)];
        auto folder = platform::cacheDirectory();
        // both jobs run on the planning thread, one after the other
        auto order = std::make_shared<Order>();
        std::iota(order->begin(), order->end(), std::size_t{0});
        // the interim routes first, before the measured planning of other transforms waiting
        BackgroundPlanner::shared().submit(
            [&interim, order, log2, forward, start, folder] {
                if (KeptRoutes::shared().find(folder, key(log2, forward, start),
                                              static_cast<int>(Routes::all.size())))
                    return; // its plans come from the wisdom at once
                std::array<double, Routes::all.size()> times;
                Route estimated, quick;
                {
                    const OnPlans on(PlanSet::estimated);
                    estimated = fastest(log2, forward, start, 3, 15);
                }
                interim.store(encodeInterim(estimated, PlanSet::estimated), std::memory_order_release);
                {
                    const OnPlans on(PlanSet::quick);
                    quick = fastest(log2, forward, start, 3, 15, nullptr, nullptr, &times);
                }
                // A quick search cut short on a busy machine may give slower plans than FFTW's
                // estimate: they take over only when they run faster.
                if (faster(log2, forward, start, {quick, PlanSet::quick}, {estimated, PlanSet::estimated}))
                    interim.store(encodeInterim(quick, PlanSet::quick), std::memory_order_release);
                // the full search seeks first the plans of the routes fastest on the quick ones
                std::iota(order->begin(), order->end(), std::size_t{0});
                std::stable_sort(order->begin(), order->end(),
                                 [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
            },
            true);
        BackgroundPlanner::shared().submit([&slot, &interim, order, log2, forward, start, folder = std::move(folder)] {
            planningFolder() = &folder;
            const Route route = choose(folder, log2, forward, start, interim, *order);
            planningFolder() = nullptr;
            slot.store(static_cast<int>(route) + found, std::memory_order_release);
        });
    }

private:
    static constexpr int unused = 0, sought = 1, found = 2; // found + the route's value once known

    // An interim route and its plans in one value above 0 (0: none yet).
    static constexpr int planSets = 3;
    static int encodeInterim(Route route, PlanSet set) {
        return static_cast<int>(route) * planSets + static_cast<int>(set) + 1;
    }
    static std::pair<Route, PlanSet> decodeInterim(int state) {
        return {static_cast<Route>((state - 1) / planSets), static_cast<PlanSet>((state - 1) % planSets)};
    }

    static std::size_t index(unsigned log2, bool forward, Start start) {
        return (static_cast<std::size_t>(log2) * 2 + forward) * startCount + static_cast<std::size_t>(start);
    }

    std::atomic<int>& slot(unsigned log2, bool forward, Start start) { return slots_[index(log2, forward, start)]; }

    static std::string key(unsigned log2, bool forward, Start start) {
        constexpr std::array<const char*, startCount> starts{"unaligned", "narrow", "wide"};
        return fmt::format("{} {} {} {} {}", std::same_as<T, double> ? "double" : "float", Routes::name, log2,
                           forward ? "forward" : "inverse", starts[static_cast<std::size_t>(start)]);
    }

    static Route choose(const std::filesystem::path& folder, unsigned log2, bool forward, Start start,
                        std::atomic<int>& interim, const Order& order) {
        const auto name = key(log2, forward, start);
        if (const auto kept = KeptRoutes::shared().find(folder, name, static_cast<int>(Routes::all.size()))) {
            const auto route = static_cast<Route>(*kept);
            Arrays arrays(log2, start);
            Routes::run(arrays.data, log2, forward, route); // makes its plans
            return route;
        }
        const Route route = fastest(log2, forward, start, 7, 17, &interim, &order);
        KeptRoutes::shared().keep(folder, name, static_cast<int>(route));
        return route;
    }

    // Scratch for the routes where the callers' arrays start, on a cache line or as far off it,
    // with room for FFTW's half spectrum; zeros, which stay zeros however often transformed.
    struct Arrays {
        Arrays(unsigned log2, Start start)
            : values(Routes::values(log2)),
              offset(start == Start::wide ? 0 : start == Start::narrow ? 16 / sizeof(T) : 1),
              scratchData(values + offset + 2), otherData(values + offset + 2), data(scratchData.data() + offset),
              other(otherData.data() + offset) {}
        std::size_t values, offset;
        SignalVector<T> scratchData, otherData;
        T* data;
        T* other;
    };

    // Whether route `a` on its plans runs faster than route `b` on its own, in alternating timings
    // of transforms of 2^15 values, the best of three of each.
    static bool faster(unsigned log2, bool forward, Start start, std::pair<Route, PlanSet> a,
                       std::pair<Route, PlanSet> b) {
        using Clock = std::chrono::steady_clock;
        Arrays arrays(log2, start);
        const bool aligned = start != Start::unaligned;
        const unsigned log2Values = static_cast<unsigned>(std::countr_zero(arrays.values));
        const std::size_t repeats = std::max<std::size_t>(5, (std::size_t{1} << 15) >> std::min(log2Values, 15u));
        auto time = [&](std::pair<Route, PlanSet> way) {
            const OnPlans on(way.second);
            BackgroundPlanner::giveWay();
            Routes::timed(arrays.data, arrays.other, log2, forward, way.first, aligned);
            const auto began = Clock::now();
            for (std::size_t r = 0; r < repeats; ++r)
                Routes::timed(arrays.data, arrays.other, log2, forward, way.first, aligned);
            return std::chrono::duration<double>(Clock::now() - began).count();
        };
        double timeA = HUGE_VAL, timeB = HUGE_VAL;
        for (int round = 0; round < 3; ++round) {
            timeA = std::min(timeA, time(a));
            timeB = std::min(timeB, time(b));
        }
        return timeA < timeB;
    }

    // The fastest route in `rounds` rounds of timings, each of transforms of 2^log2Timed values
    // (and never fewer than five), on the plans the routes run on in this thread (see `PlanSet`).
    // On the measured plans, with `interim` given, each route whose plans are made is timed
    // against the interim route and takes its place when faster, so that the transforms speed up
    // as the search goes on; the plans are sought in the order of `order`, the routes' places
    // (none: the order of the routes). `times` receives each route's best time.
    static Route fastest(unsigned log2, bool forward, Start start, int rounds, unsigned log2Timed,
                         std::atomic<int>* interim = nullptr, const Order* order = nullptr,
                         std::array<double, Routes::all.size()>* times = nullptr) {
        using Clock = std::chrono::steady_clock;
        Arrays arrays(log2, start);
        const bool aligned = start != Start::unaligned;
        const unsigned log2Values = static_cast<unsigned>(std::countr_zero(arrays.values));
        const std::size_t repeats =
            std::max<std::size_t>(5, (std::size_t{1} << log2Timed) >> std::min(log2Values, log2Timed));
        // A route is timed as callers use a transform, again and again on one array (a wavelet
        // transform takes one per scale): after a first transform of its own, which brings its
        // arrays into the caches as far as they fit there. Left out, the largest transforms would be
        // timed on what the route before left in the caches, which favours the routes that touch
        // the most memory.
        auto time = [&](Route route) {
            BackgroundPlanner::giveWay();
            Routes::timed(arrays.data, arrays.other, log2, forward, route, aligned);
            const auto began = Clock::now();
            for (std::size_t r = 0; r < repeats; ++r)
                Routes::timed(arrays.data, arrays.other, log2, forward, route, aligned);
            return std::chrono::duration<double>(Clock::now() - began).count();
        };
        for (std::size_t place = 0; place < Routes::all.size(); ++place) {
            const auto route = Routes::all[order ? (*order)[place] : place];
            if (!Routes::ownWay(log2, forward, route))
                continue;
            BackgroundPlanner::checkStop();
            Routes::run(arrays.data, log2, forward, route); // makes the plans
            if (!interim)
                continue;
            const int state = interim->load(std::memory_order_relaxed);
            if (state > 0) {
                const auto [current, set] = decodeInterim(state);
                double ours = HUGE_VAL, theirs = HUGE_VAL;
                for (int round = 0; round < 3; ++round) {
                    ours = std::min(ours, time(route));
                    const OnPlans on(set);
                    theirs = std::min(theirs, time(current));
                }
                if (!(ours < theirs))
                    continue;
            }
            interim->store(encodeInterim(route, PlanSet::measured), std::memory_order_release);
        }
        // Alternating timings, the best of each: a busy machine slows all alike. A route that runs
        // another's way at this size is not timed again as a route of its own: its best of twice
        // the timings would win over a faster route on a busy machine.
        std::array<double, Routes::all.size()> best;
        best.fill(HUGE_VAL);
        for (int round = 0; round < rounds; ++round)
            for (std::size_t r = 0; r < Routes::all.size(); ++r)
                if (Routes::ownWay(log2, forward, Routes::all[r]))
                    best[r] = std::min(best[r], time(Routes::all[r]));
        if (times)
            *times = best;
        return Routes::all[static_cast<std::size_t>(std::min_element(best.begin(), best.end()) - best.begin())];
    }

    std::array<std::atomic<int>, 8 * sizeof(std::size_t) * 2 * startCount> slots_{};
    std::array<std::atomic<int>, 8 * sizeof(std::size_t) * 2 * startCount> interim_{};
};

// The spare array of a thread's complex transforms of vectors.
template <typename T>
SignalVector<T>& spare() {
    thread_local SignalVector<T> array;
    return array;
}

// The transforms while their routes are sought: on the stand-in plans (see `StandInPlans`), or
// this file's own transforms until those are made; then the route is sought.
template <typename T>
void standInComplex(T* data, unsigned log2m, bool forward, Start start) {
    {
        const InFlight counted;
        const auto kind = forward ? Kind::complexForward : Kind::complexInverse;
        if (auto plan = StandInPlans<T>::shared().get(kind, log2m, FFTW<T>::alignmentOf(data) == 0))
            FFTW<T>::execute(plan, reinterpret_cast<typename FFTW<T>::Complex*>(data));
        else
            fftdetail::ownComplexFFT(data, log2m, forward);
    }
    RouteChoice<T, ComplexRoutes<T>>::shared().seek(log2m, forward, start);
}

template <typename T>
void standInReal(T* data, unsigned log2n, bool forward, Start start) {
    {
        const InFlight counted;
        const auto kind = forward ? Kind::realForward : Kind::realInverse;
        if (auto plan = StandInPlans<T>::shared().get(kind, log2n, FFTW<T>::alignmentOf(data) == 0))
            halfSpectrumByPlan(plan, data, log2n, forward);
        else
            fftdetail::ownRealFFT(data, log2n, forward);
    }
    RouteChoice<T, RealRoutes<T>>::shared().seek(log2n, forward, start);
}

template <typename T>
void complexTransform(SignalVector<T>& data, unsigned log2m, bool forward) {
    const Start start = startOf(data.data());
    auto& choice = RouteChoice<T, ComplexRoutes<T>>::shared();
    auto route = choice.get(log2m, forward, start);
    std::optional<OnPlans> interimPlans;
    if (const auto interim = route ? std::nullopt : choice.interim(log2m, forward, start)) {
        route = interim->first;
        interimPlans.emplace(interim->second);
    }
    if (!route)
        return standInComplex(data.data(), log2m, forward, start);
    const InFlight counted;
    if (*route == fftdetail::ComplexRoute::throughScratch) {
        // The spare's storage starts on a cache line as the vector's does, so the plan and the
        // route chosen for the vector hold for it.
        auto& other = spare<T>();
        if (other.capacity() < data.size())
            other.clear(); // grown without copying values that are overwritten
        other.resize(data.size());
        complexIntoOther(data.data(), other.data(), log2m, forward);
        data.swap(other);
        return;
    }
    runComplex(data.data(), log2m, forward, *route);
}

template <typename T>
void complexTransform(T* data, unsigned log2m, bool forward) {
    const Start start = startOf(data);
    auto& choice = RouteChoice<T, ComplexRoutes<T>>::shared();
    if (const auto route = choice.get(log2m, forward, start)) {
        const InFlight counted;
        runComplex(data, log2m, forward, *route);
    } else if (const auto interim = choice.interim(log2m, forward, start)) {
        const InFlight counted;
        const OnPlans on(interim->second);
        runComplex(data, log2m, forward, interim->first);
    } else
        standInComplex(data, log2m, forward, start);
}

template <typename T>
void realTransform(T* data, unsigned log2n, bool forward) {
    const Start start = startOf(data);
    auto& choice = RouteChoice<T, RealRoutes<T>>::shared();
    if (const auto route = choice.get(log2n, forward, start)) {
        const InFlight counted;
        runReal(data, log2n, forward, *route);
    } else if (const auto interim = choice.interim(log2n, forward, start)) {
        const InFlight counted;
        const OnPlans on(interim->second);
        runReal(data, log2n, forward, interim->first);
    } else
        standInReal(data, log2n, forward, start);
}

template <typename T>
void realTransform(SignalVector<T>& data, unsigned log2n, bool forward) {
    const auto route = RouteChoice<T, RealRoutes<T>>::shared().get(log2n, forward, startOf(data.data()));
    if (route == fftdetail::RealRoute::halfSpectrum && forward) {
        // FFTW's half spectrum needs room for n + 2 values. The spare grows to it where the vector
        // brings as much room, whose storage it receives, or where it is too small for the
        // transform at all; otherwise, where it holds the storage of a vector of exactly n values,
        // the transform goes through scratch, with the same bits, so that a vector new to each
        // transform costs no allocation.
        const std::size_t n = data.size();
        auto& other = spare<T>();
        if (other.capacity() >= n + 2 || data.capacity() >= n + 2 || other.capacity() < n) {
            const InFlight counted;
            if (other.capacity() < n + 2)
                other.clear(); // nothing to keep: the values are overwritten
            other.resize(n + 2);
            halfSpectrumIntoOther(data.data(), other.data(), log2n);
            other.resize(n);
            data.swap(other);
            return;
        }
    }
    realTransform(data.data(), log2n, forward);
}

} // namespace

void fftdetail::engineComplexFFT(double* data, unsigned log2m, bool forward) {
    complexTransform(data, log2m, forward);
}
void fftdetail::engineComplexFFT(float* data, unsigned log2m, bool forward) { complexTransform(data, log2m, forward); }
void fftdetail::engineComplexFFT(SignalVector<double>& data, unsigned log2m, bool forward) {
    complexTransform(data, log2m, forward);
}
void fftdetail::engineComplexFFT(SignalVector<float>& data, unsigned log2m, bool forward) {
    complexTransform(data, log2m, forward);
}
void fftdetail::engineComplexFFT(double* data, unsigned log2m, bool forward, ComplexRoute route) {
    runComplex(data, log2m, forward, route);
}
void fftdetail::engineComplexFFT(float* data, unsigned log2m, bool forward, ComplexRoute route) {
    runComplex(data, log2m, forward, route);
}
void fftdetail::engineRealFFT(double* data, unsigned log2n, bool forward) { realTransform(data, log2n, forward); }
void fftdetail::engineRealFFT(SignalVector<double>& data, unsigned log2n, bool forward) {
    realTransform(data, log2n, forward);
}
void fftdetail::engineRealFFT(SignalVector<float>& data, unsigned log2n, bool forward) {
    realTransform(data, log2n, forward);
}
void fftdetail::engineRealFFT(float* data, unsigned log2n, bool forward) { realTransform(data, log2n, forward); }
void fftdetail::engineRealFFT(double* data, unsigned log2n, bool forward, RealRoute route) {
    runReal(data, log2n, forward, route);
}
void fftdetail::engineRealFFT(float* data, unsigned log2n, bool forward, RealRoute route) {
    runReal(data, log2n, forward, route);
}
std::optional<fftdetail::ComplexRoute> fftdetail::complexRouteOf(const double* data, unsigned log2m, bool forward) {
    return RouteChoice<double, ComplexRoutes<double>>::shared().get(log2m, forward, startOf(data));
}
std::optional<fftdetail::ComplexRoute> fftdetail::complexRouteOf(const float* data, unsigned log2m, bool forward) {
    return RouteChoice<float, ComplexRoutes<float>>::shared().get(log2m, forward, startOf(data));
}
std::optional<fftdetail::RealRoute> fftdetail::realRouteOf(const double* data, unsigned log2n, bool forward) {
    return RouteChoice<double, RealRoutes<double>>::shared().get(log2n, forward, startOf(data));
}
std::optional<fftdetail::RealRoute> fftdetail::realRouteOf(const float* data, unsigned log2n, bool forward) {
    return RouteChoice<float, RealRoutes<float>>::shared().get(log2n, forward, startOf(data));
}
void fftdetail::finishPlanning() { BackgroundPlanner::shared().waitUntilIdle(); }
bool fftdetail::planningFinished() { return BackgroundPlanner::shared().idle(); }
std::size_t fftdetail::planSearchesBegun() { return planSearches.load(std::memory_order_relaxed); }

} // namespace numericalmethods

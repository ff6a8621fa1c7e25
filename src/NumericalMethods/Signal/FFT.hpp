#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "NumericalMethods/Signal/SignalVector.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

/// Convolution and Fourier-transform routines of the numerics module (a namespace type).
///
/// The transforms follow the classic packed real / interleaved complex layouts:
/// - `realft`: element 0 holds F(0), element 1 holds F(n/2), elements 2k and 2k+1 the real and
///   imaginary parts of F(k), with F(k) = sum_j x(j) exp(+2πi·jk/n).
/// - `complexFFT`: M complex values stored as 2M reals (re, im interleaved), M a power of two.
/// Neither transform normalises. Double and single precision run on FFTW's plans, which a thread
/// of their own, at a low priority, makes while the transforms are in use: the first transform of
/// a length (per direction) starts the planning and runs at once on the transform of this file,
/// which needs no planning, and so do the transforms of that length until the plans are made and
/// the fastest way through them is timed (a fraction of a second for short transforms, a minute or
/// two at 2^20 values). Then they switch to that way. The two agree to rounding, not bit for bit; from the
/// switch on, transforms of that length, from any thread, give the same bits. FFTW's findings and
/// the ways chosen are kept in the user's cache folder, so that a later run makes its plans from
/// them at once and times nothing again.
struct FFT {
    FFT() = delete;

    /// Number of zeros that bring a signal of length n up to the smallest power of two not below n.
    static std::int64_t nPadding(std::int64_t n);

    /// Same-length centred correlation of `x` with the kernel `k` (kernel not reversed):
    /// out(i) = sum_p k(p)·x(i + p − m/2), x taken as 0 outside the signal.
    static std::vector<float> convolDSP(const std::vector<float>& x, const std::vector<float>& k);
    static std::vector<double> convolDSP(const std::vector<double>& x, const std::vector<double>& k);

    /// In-place complex transform of 2M interleaved values (M a power of two). `forward` uses
    /// exp(+2πi·jk/M), the inverse exp(−2πi·jk/M); no normalisation. The values live in a
    /// `SignalVector`, on a cache line, where FFTW's plans run at their full speed; the vector may
    /// come back holding other storage (see `fftdetail::engineComplexFFT`).
    template <std::floating_point T>
    static void complexFFT(SignalVector<T>& data, bool forward);

    /// In-place packed real transform of n values (n a power of two, at least 4). The inverse of a
    /// packed spectrum gives n/2 times the real sequence. The vector may come back holding other
    /// storage of the same values' size, as for `complexFFT`.
    template <std::floating_point T>
    static void realft(SignalVector<T>& data, bool forward);

    /// Circular convolution (`forward`) or deconvolution of `data` (n a power of two, at least 4)
    /// with a response of m ≤ n values stored in wrap-around order (lag 0, +1, +2, …, then −…, −2, −1).
    /// Deconvolving at a zero of the response spectrum prints a line and gives nothing. Either
    /// argument may be a plain or a signal vector.
    template <std::floating_point T, typename DataAllocator, typename ResponseAllocator>
    static std::optional<SignalVector<T>> convol(const std::vector<T, DataAllocator>& data,
                                                 const std::vector<T, ResponseAllocator>& response, bool forward) {
        return convolSpans<T>(data, response, forward);
    }

    static bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

private:
    template <std::floating_point T>
    static std::optional<SignalVector<T>> convolSpans(std::span<const T> data, std::span<const T> response,
                                                      bool forward);
};

// ---------------------------------------------------------------------------------------------

namespace fftdetail {

/// The element types whose transforms run on FFTW (double and single precision); other types use
/// the transform below.
template <typename T>
concept FFTWElement = std::same_as<T, double> || std::same_as<T, float>;

/// In-place complex transform of M = 2^log2m interleaved values on FFTW, with the sign convention of
/// `FFT::complexFFT` and no normalisation. It takes the fastest of its routes for the size, direction
/// and alignment of the array, timed on FFTW's plans in the background (or kept from an earlier
/// run); until then it runs on FFTW's estimated plan, or on `ownComplexFFT` while FFTW's planner is
/// busy with another plan. Plans are made once and shared by every thread.
void engineComplexFFT(double* data, unsigned log2m, bool forward);
void engineComplexFFT(float* data, unsigned log2m, bool forward);
/// The same on a vector, which may receive other storage of the same size: where FFTW's
/// out-of-place plan is the faster route, it writes the transform into a spare array of the
/// thread's, which then changes places with the vector's, instead of copying the values first.
/// The bits are those of the route through scratch.
void engineComplexFFT(SignalVector<double>& data, unsigned log2m, bool forward);
void engineComplexFFT(SignalVector<float>& data, unsigned log2m, bool forward);
/// In-place packed real transform of n = 2^log2n values on FFTW, with the layout, sign convention
/// and scaling of `FFT::realft`. It takes the fastest of its routes, found as the complex transform
/// finds its own, and runs until then on FFTW's estimated plan (or `ownRealFFT`); the length keeps
/// that route, so repeated transforms give the same bits.
void engineRealFFT(double* data, unsigned log2n, bool forward);
void engineRealFFT(float* data, unsigned log2n, bool forward);
/// The same on a vector, which may receive other storage of the same size (and some room beyond
/// it): where FFTW's out-of-place real plan is the faster route forward, it writes the half spectrum
/// into the thread's spare array, packs it there and changes places with the vector's, with the
/// bits of the route through scratch.
void engineRealFFT(SignalVector<double>& data, unsigned log2n, bool forward);
void engineRealFFT(SignalVector<float>& data, unsigned log2n, bool forward);

/// Waits until the background has found the plans and routes of every transform started so far,
/// so that from then on they run as fast as they will (for benchmarks and tests).
void finishPlanning();
/// Whether the background has found the plans and routes of every transform started so far,
/// without waiting.
bool planningFinished();
/// How many of FFTW's full searches for a plan the background has begun in this process (for
/// tests, which quit during one).
std::size_t planSearchesBegun();

/// The routes of the complex transform: FFTW's in-place plan on the caller's array; or a copy into
/// scratch and FFTW's out-of-place plan back into the caller's array, which FFTW often runs faster
/// than its in-place one by more than the copy costs; or FFTW's four transforms of a quarter of the
/// length, on the values taken four apart, into scratch, and a last radix-4 pass of this module's
/// back into the caller's array, which keeps FFTW's wide loads and stores off arrays that start
/// 16 bytes past a 32-byte boundary, as the storage of a large plain vector does (below 2^4 and above
/// 2^17 values it is the in-place route).
enum class ComplexRoute { inPlace, throughScratch, quarterLengths };
constexpr int complexRouteCount = 3;
/// The complex transform by the given route.
void engineComplexFFT(double* data, unsigned log2m, bool forward, ComplexRoute route);
void engineComplexFFT(float* data, unsigned log2m, bool forward, ComplexRoute route);

/// The routes of the packed real transform: FFTW's real transform into its half spectrum in
/// scratch, then copied into the packed layout; a complex transform of half the length into
/// scratch, whose even and odd spectra a last pass separates on the way back into the caller's
/// array; the same in place, the complex transform and the pass both in the caller's array, which
/// halves the memory a transform touches; or FFTW's real transform in place in scratch (it needs
/// room for n + 2 values), the values copied there first and the half spectrum copied back into
/// the packed layout, for FFTW's in-place real plans are often its fastest; or, forward, FFTW's R
/// complex transforms of an R-th of the half length in place, and one pass of this module's for the
/// last radix-R stage and the separation together (see RealLastStage.hpp); or the same with FFTW's
/// transforms from the caller's array into scratch and the pass back.
enum class RealRoute {
    halfSpectrum,
    halfLengthComplex,
    halfLengthInPlace,
    halfSpectrumInPlace,
    fusedLastStage,
    fusedLastStageOut
};
constexpr int realRouteCount = 6;
/// The packed real transform by the given route.
void engineRealFFT(double* data, unsigned log2n, bool forward, RealRoute route);
void engineRealFFT(float* data, unsigned log2n, bool forward, RealRoute route);

/// The route the transforms of 2^log2 values (complex or real) in the direction take on arrays
/// that start as `data` does, once found; none while it is sought or before. (On a vector, the
/// complex route through scratch and the real route into the half spectrum write into a spare
/// array instead, which changes places with the vector's.)
std::optional<ComplexRoute> complexRouteOf(const double* data, unsigned log2m, bool forward);
std::optional<ComplexRoute> complexRouteOf(const float* data, unsigned log2m, bool forward);
std::optional<RealRoute> realRouteOf(const double* data, unsigned log2n, bool forward);
std::optional<RealRoute> realRouteOf(const float* data, unsigned log2n, bool forward);

/// The table of the power-of-two length 2^log2 that `build(log2)` makes: built once and kept for
/// the life of the process, thread-safe to build and read without a lock. Each caller's `build` is
/// a type of its own, and so gets tables of its own; `Table` owns its values.
template <typename Table, typename Build>
const Table& keptPerLength(unsigned log2, Build build) {
    constexpr unsigned slots = 8 * sizeof(std::size_t);
    static std::array<std::once_flag, slots> built;
    // never destroyed: the planning thread may still read a table while the program exits
    static auto& tables = *new std::array<Table, slots>;
    std::call_once(built[log2], [&] { tables[log2] = build(log2); });
    return tables[log2];
}

/// exp(+2πi·k/s) for k = 0 … s/2 − 1, interleaved (re, im), s = 2^log2s ≥ 2. Each table is computed
/// once per element type and size, directly from the angle in double precision, and kept for the
/// life of the process; building it is thread-safe and reading it needs no lock.
template <std::floating_point T>
const T* twiddles(unsigned log2s) {
    return keptPerLength<std::unique_ptr<T[]>>(log2s, [](unsigned log2s) {
        const std::size_t s = std::size_t{1} << log2s;
        const std::size_t half = s / 2;
        auto table = std::make_unique<T[]>(2 * half);
        const std::size_t eighth = s / 8;
        for (std::size_t k = 0; k < half; ++k) {
            // Fold the angle into the first octant, where sin and cos are most accurate, and use
            // the symmetries of the circle for the rest; k/s is exact in binary.
            const auto ks = static_cast<std::ptrdiff_t>(k);
            const auto e = static_cast<std::ptrdiff_t>(eighth);
            auto angle = [s](std::ptrdiff_t j) {
                return 6.283185307179586 * (static_cast<double>(j) / static_cast<double>(s));
            };
            double c, sn;
            if (s == 4 && k == 1) { // π/2
                c = 0.0;
                sn = 1.0;
            } else if (s < 8 || ks <= e) {
                c = std::cos(angle(ks));
                sn = std::sin(angle(ks));
            } else if (ks <= 3 * e) { // π/2 + φ
                const double phi = angle(ks - 2 * e);
                c = 0.0 - std::sin(phi); // +0 rather than −0 at π/2
                sn = std::cos(phi);
            } else { // π − φ
                const double phi = angle(4 * e - ks);
                c = -std::cos(phi);
                sn = std::sin(phi);
            }
            table[2 * k] = static_cast<T>(c);
            table[2 * k + 1] = static_cast<T>(sn);
        }
        return table;
    }).get();
}

/// Reverses the lowest `bits` bits of i.
inline std::size_t reverseBits(std::size_t i, unsigned bits) {
    std::size_t r = 0;
    for (unsigned b = 0; b < bits; ++b, i >>= 1)
        r = (r << 1) | (i & 1);
    return r;
}

/// Puts the M = 2^log2m interleaved complex values into bit-reversed order. The index is split into
/// high, middle and low bit groups; one pass moves whole groups of short contiguous runs through a
/// small buffer, so that every cache line read is used whole.
template <std::floating_point T>
void bitReverse(T* d, unsigned log2m) {
    constexpr unsigned b = 4; // runs of 16 complex values
    if (log2m < 2 * b + 1) {
        const std::size_t m = std::size_t{1} << log2m;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t j = reverseBits(i, log2m);
            if (j > i) {
                std::swap(d[2 * i], d[2 * j]);
                std::swap(d[2 * i + 1], d[2 * j + 1]);
            }
        }
        return;
    }
    constexpr std::size_t run = std::size_t{1} << b;
    const unsigned midBits = log2m - 2 * b;
    const std::size_t mids = std::size_t{1} << midBits;
    const unsigned highShift = log2m - b;
    std::array<std::size_t, run> rev{};
    for (std::size_t i = 0; i < run; ++i)
        rev[i] = reverseBits(i, b);
    std::array<T, 2 * run * run> first{};
    std::array<T, 2 * run * run> second{};
    auto gather = [&](std::array<T, 2 * run * run>& buffer, std::size_t mid) {
        for (std::size_t a = 0; a < run; ++a) {
            const T* src = d + 2 * ((a << highShift) | (mid << b));
            std::copy(src, src + 2 * run, buffer.data() + 2 * run * a);
        }
    };
    // Element (a, mid, c) goes to (rev c, rev mid, rev a).
    auto scatter = [&](const std::array<T, 2 * run * run>& buffer, std::size_t revMid) {
        for (std::size_t c = 0; c < run; ++c) {
            T* dst = d + 2 * ((rev[c] << highShift) | (revMid << b));
            for (std::size_t a = 0; a < run; ++a) {
                dst[2 * rev[a]] = buffer[2 * (run * a + c)];
                dst[2 * rev[a] + 1] = buffer[2 * (run * a + c) + 1];
            }
        }
    };
    for (std::size_t mid = 0; mid < mids; ++mid) {
        const std::size_t revMid = reverseBits(mid, midBits);
        if (revMid < mid)
            continue;
        gather(first, mid);
        if (revMid == mid) {
            scatter(first, mid);
        } else {
            gather(second, revMid);
            scatter(first, revMid);
            scatter(second, mid);
        }
    }
}

/// The butterfly a ± w·b on one complex value (w conjugated for the inverse).
template <bool Forward, std::floating_point T>
inline void butterfly(T* a, T* b, const T* w) {
    const T wr = w[0];
    const T wi = Forward ? w[1] : -w[1];
    const T br = b[0], bi = b[1];
    const T tempr = wr * br - wi * bi;
    const T tempi = wr * bi + wi * br;
    b[0] = a[0] - tempr;
    b[1] = a[1] - tempi;
    a[0] += tempr;
    a[1] += tempi;
}

/// One Danielson-Lanczos stage over a block of s = 2^log2s complex values whose halves are already
/// transformed: the lower half gets a + w·b, the upper a − w·b, w = exp(±2πi·k/s) from the table
/// of size s.
template <bool Forward, std::floating_point T>
void combine(T* d, unsigned log2s, const T* w) {
    const std::size_t half = std::size_t{1} << (log2s - 1);
    T* a = d;
    T* b = d + 2 * half;
    for (std::size_t k = 0; k < half; ++k)
        butterfly<Forward>(a + 2 * k, b + 2 * k, w + 2 * k);
}

/// Two stages at once over a block of s = 2^log2s complex values whose quarters are already
/// transformed: the stage of size s/2 on both halves, then the stage of size s (with the tables of
/// those sizes). The operations are
/// those of two `combine` passes; each value is loaded and stored once instead of twice.
template <bool Forward, std::floating_point T>
void combineTwo(T* d, unsigned log2s, const T* wHalf, const T* wFull) {
    const std::size_t q = std::size_t{1} << (log2s - 2);
    T* p0 = d;
    T* p1 = d + 2 * q;
    T* p2 = d + 4 * q;
    T* p3 = d + 6 * q;
    for (std::size_t k = 0; k < q; ++k) {
        const std::size_t i = 2 * k;
        butterfly<Forward>(p0 + i, p1 + i, wHalf + i);
        butterfly<Forward>(p2 + i, p3 + i, wHalf + i);
        butterfly<Forward>(p0 + i, p2 + i, wFull + i);
        butterfly<Forward>(p1 + i, p3 + i, wFull + i + 2 * q);
    }
}

/// All stages of a bit-reversed block of 2^log2s complex values, depth first, so that the stages of a
/// block that fits the cache run while it is there.
template <bool Forward, std::floating_point T>
void butterflies(T* d, unsigned log2s) {
    constexpr unsigned leaf = 10; // 1024 complex values: 16 KiB of doubles
    if (log2s <= leaf) {
        const std::size_t s = std::size_t{1} << log2s;
        unsigned stage = 1;
        if (log2s % 2 == 1) {
            const T* w = twiddles<T>(1);
            for (std::size_t block = 0; block < s; block += 2)
                combine<Forward>(d + 2 * block, 1, w);
            stage = 2;
        }
        for (; stage < log2s; stage += 2) {
            const T* wHalf = twiddles<T>(stage);
            const T* wFull = twiddles<T>(stage + 1);
            for (std::size_t block = 0; block < s; block += std::size_t{1} << (stage + 1))
                combineTwo<Forward>(d + 2 * block, stage + 1, wHalf, wFull);
        }
        return;
    }
    const std::size_t quarter = std::size_t{1} << (log2s - 2);
    for (std::size_t part = 0; part < 4; ++part)
        butterflies<Forward>(d + 2 * part * quarter, log2s - 2);
    combineTwo<Forward>(d, log2s, twiddles<T>(log2s - 1), twiddles<T>(log2s));
}

// Callers on wide vectors are compiled for AVX, and the helpers below, inlined into them, keep
// the vectors in registers: the calling convention GCC warns about is never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
/// Shuffles of a vector of `lanes` interleaved complex values (1, 2 or 4): the parts of each value
/// swapped, (re, im) → (im, re), and each value's real or imaginary part in both of its places.
/// Always inlined, so that they take the vector width of the caller's target.
template <std::size_t lanes, typename V>
[[gnu::always_inline]] inline V swapParts(V v) {
    if constexpr (lanes == 1)
        return V(__builtin_shufflevector(v, v, 1, 0));
    else if constexpr (lanes == 2)
        return V(__builtin_shufflevector(v, v, 1, 0, 3, 2));
    else
        return V(__builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6));
}
template <std::size_t lanes, int part, typename V>
[[gnu::always_inline]] inline V partInBothPlaces(V v) {
    if constexpr (lanes == 1)
        return V(__builtin_shufflevector(v, v, part, part));
    else if constexpr (lanes == 2)
        return V(__builtin_shufflevector(v, v, part, part, 2 + part, 2 + part));
    else
        return V(__builtin_shufflevector(v, v, part, part, 2 + part, 2 + part, 4 + part, 4 + part, 6 + part, 6 + part));
}
template <std::size_t lanes, typename V>
[[gnu::always_inline]] inline V realParts(V v) {
    return partInBothPlaces<lanes, 0>(v);
}
template <std::size_t lanes, typename V>
[[gnu::always_inline]] inline V imaginaryParts(V v) {
    return partInBothPlaces<lanes, 1>(v);
}

/// The pass between the complex transform of half the length, of z(j) = x(2j) + i·x(2j+1), and the
/// packed spectrum of the n values x: after the forward complex transform it separates the
/// spectra of the even and odd values and combines them (`forward`); before the inverse it does
/// the opposite, so that the inverse gives n/2 times the sequence. It reads `from` and writes `to`,
/// which may be the same array or two that do not overlap. Float and double run on vectors
/// of `VectorBytes` bytes (16, or 32 where the caller is compiled for AVX); every width gives the
/// same bits.
template <std::floating_point T, std::size_t VectorBytes = 16>
[[gnu::always_inline]] inline void separateHalves(const T* from, T* to, std::size_t n, bool forward) {
    const T c1 = T(0.5);
    const T c2 = forward ? T(-0.5) : T(0.5);
    // exp(±2πi·k/n) for k below n/4: the first entries of the table of size n.
    const T* w = twiddles<T>(static_cast<unsigned>(std::countr_zero(n)));
    const T sign = forward ? T(1) : T(-1);
    std::size_t i = 1;
    if constexpr (std::same_as<T, double> || std::same_as<T, float>) {
        // Complex value i together with n/2 − i, a vector of them at a time; the operations are
        // those of the loop below, in its order, so both give the same bits.
        typedef T V __attribute__((vector_size(VectorBytes)));
        constexpr std::size_t lanes = VectorBytes / sizeof(T) / 2; // complex values per vector
        static_assert(lanes == 1 || lanes == 2 || lanes == 4);
        // The helpers are always inlined: a lambda is a function of its own, compiled without the
        // caller's AVX, and could not take wide vectors in registers.
        auto load = [](const T* p) __attribute__((always_inline)) {
            V v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        auto store = [](T* p, V v) __attribute__((always_inline)) { std::memcpy(p, &v, sizeof v); };
        auto reverse = [](V v) __attribute__((always_inline)) { // the complex values of a vector in reverse order
            if constexpr (lanes == 1)
                return v;
            else if constexpr (lanes == 2)
                return V(__builtin_shufflevector(v, v, 2, 3, 0, 1));
            else
                return V(__builtin_shufflevector(v, v, 6, 7, 4, 5, 2, 3, 0, 1));
        };
        V conjugate, negated; // (1, −1) and (−1, 1) per complex value
        for (std::size_t l = 0; l < 2 * lanes; ++l) {
            conjugate[l] = l % 2 == 0 ? T(1) : T(-1);
            negated[l] = -conjugate[l];
        }
        const V halves = V{} + c1;
        const V h2Scale = conjugate * -c2; // (−c2, c2)
        // Values i and n/2 − i with twiddles w(i), and i' = n/4 − i and n/2 − i' with w(i'), a
        // vector of each at a time: w(n/4 − k) is w(k) with its parts swapped (the table is built
        // with that symmetry, exactly), so half the table serves the whole pass.
        auto pair = [&](V a, V b, V twr, V twi, V& newA, V& newB) __attribute__((always_inline)) {
            const V h1 = halves * (a + b * conjugate);
            const V h2 = (swapParts<lanes>(a) + swapParts<lanes>(b) * conjugate) * h2Scale;
            newA = (h1 + twr * h2) + (twi * swapParts<lanes>(h2)) * negated;
            newB = ((h1 * conjugate) + (twr * h2) * negated) + twi * swapParts<lanes>(h2);
        };
        const std::size_t q = n / 4;
        for (; 2 * (i + lanes) <= q; i += lanes) {
            const V w2 = load(w + 2 * i);
            const V wr = realParts<lanes>(w2);
            const V wi = imaginaryParts<lanes>(w2);
            V newA, newB;
            const std::size_t ia = 2 * i;
            const std::size_t ib = n - 2 * (i + lanes - 1);
            pair(load(from + ia), reverse(load(from + ib)), wr, wi * sign, newA, newB);
            // i' runs down from n/4 − i, its partner n/2 − i' up from n/4 + i
            const std::size_t ma = 2 * (q - i - lanes + 1);
            const std::size_t mb = 2 * (q + i);
            V mirroredA, mirroredB;
            pair(reverse(load(from + ma)), load(from + mb), wi, wr * sign, mirroredA, mirroredB);
            store(to + ia, newA);
            store(to + ib, reverse(newB));
            store(to + ma, reverse(mirroredA));
            store(to + mb, mirroredB);
        }
    }
    // What the vectors left: i up to n/4 − i.
    for (std::size_t k = i, last = n / 4 - i; k <= last; ++k) {
        const std::size_t i1 = 2 * k, i2 = i1 + 1, i3 = n - i1, i4 = i3 + 1;
        const T h1r = c1 * (from[i1] + from[i3]);
        const T h1i = c1 * (from[i2] - from[i4]);
        const T h2r = -c2 * (from[i2] + from[i4]);
        const T h2i = c2 * (from[i1] - from[i3]);
        const T twr = w[2 * k];
        const T twi = sign * w[2 * k + 1];
        to[i1] = h1r + twr * h2r - twi * h2i;
        to[i2] = h1i + twr * h2i + twi * h2r;
        to[i3] = h1r - twr * h2r + twi * h2i;
        to[i4] = -h1i + twr * h2i + twi * h2r;
    }
    // F(n/4) is the value at n/4 as it stands; F(0) and F(n/2) come from the value at 0.
    to[n / 2] = from[n / 2];
    to[n / 2 + 1] = from[n / 2 + 1];
    const T h1r = from[0], h1i = from[1];
    if (forward) {
        to[0] = h1r + h1i;
        to[1] = h1r - h1i;
    } else {
        to[0] = c1 * (h1r + h1i);
        to[1] = c1 * (h1r - h1i);
    }
}
#pragma GCC diagnostic pop

/// The complex transform of this file, without FFTW: bit reversal, then the butterflies.
template <std::floating_point T>
void ownComplexFFT(T* data, unsigned log2m, bool forward) {
    bitReverse(data, log2m);
    if (log2m == 0)
        return;
    if (forward)
        butterflies<true>(data, log2m);
    else
        butterflies<false>(data, log2m);
}

/// The packed real transform of this file on n = 2^log2n values (n ≥ 4): the complex transform of
/// half the length and the separating pass.
template <std::floating_point T>
void ownRealFFT(T* data, unsigned log2n, bool forward) {
    const std::size_t n = std::size_t{1} << log2n;
    if (forward) {
        ownComplexFFT(data, log2n - 1, true);
        separateHalves(data, data, n, true);
    } else {
        separateHalves(data, data, n, false);
        ownComplexFFT(data, log2n - 1, false);
    }
}

} // namespace fftdetail

template <std::floating_point T>
void FFT::complexFFT(SignalVector<T>& data, bool forward) {
    const std::size_t n = data.size();
    if (n < 2)
        return;
    if (n % 2 != 0 || !isPowerOfTwo(n / 2))
        platform::fatalError("NumericalMethods/FFT: complexFFT needs a power-of-two number of complex values");
    const auto log2m = static_cast<unsigned>(std::countr_zero(n / 2));
    if constexpr (fftdetail::FFTWElement<T>)
        fftdetail::engineComplexFFT(data, log2m, forward);
    else
        fftdetail::ownComplexFFT(data.data(), log2m, forward);
}

template <std::floating_point T>
void FFT::realft(SignalVector<T>& data, bool forward) {
    const std::size_t n = data.size();
    if (n < 4 || !isPowerOfTwo(n))
        platform::fatalError("NumericalMethods/FFT: realft needs a power-of-two length of at least 4");
    const auto log2n = static_cast<unsigned>(std::countr_zero(n));
    if constexpr (fftdetail::FFTWElement<T>)
        fftdetail::engineRealFFT(data, log2n, forward);
    else
        fftdetail::ownRealFFT(data.data(), log2n, forward);
}

template <std::floating_point T>
std::optional<SignalVector<T>> FFT::convolSpans(std::span<const T> data, std::span<const T> response, bool forward) {
    const std::size_t n = data.size();
    const std::size_t m = response.size();
    if (n < 4 || !isPowerOfTwo(n))
        platform::fatalError("NumericalMethods/FFT: convol needs data of a power-of-two length of at least 4");
    if (m == 0 || m > n)
        platform::fatalError("NumericalMethods/FFT: convol needs a response of 1 to n values");

    SignalVector<T> r(n, T(0));
    r[0] = response[0];
    for (std::size_t i = 1; i < (m + 1) / 2; ++i) {
        r[i] = response[i];
        r[n - i] = response[m - i];
    }
    SignalVector<T> d(data.begin(), data.end());
    realft(d, true);
    realft(r, true);

    const T no2 = static_cast<T>(n / 2);
    if (forward) {
        // n/2 is a power of two, so multiplying by its reciprocal rounds exactly as dividing does.
        const T scale = T(1) / no2;
        for (std::size_t i = 2; i < n; i += 2) {
            const T a = d[i], b = d[i + 1];
            d[i] = (a * r[i] - b * r[i + 1]) * scale;
            d[i + 1] = (b * r[i] + a * r[i + 1]) * scale;
        }
        d[0] = d[0] * r[0] * scale;
        d[1] = d[1] * r[1] * scale;
    } else {
        for (std::size_t i = 2; i < n; i += 2) {
            const T mag2 = r[i] * r[i] + r[i + 1] * r[i + 1];
            if (mag2 == T(0)) {
                std::puts("convol: Deconvolving at response zero");
                return std::nullopt;
            }
            const T a = d[i], b = d[i + 1];
            d[i] = (a * r[i] + b * r[i + 1]) / (mag2 * no2);
            d[i + 1] = (b * r[i] - a * r[i + 1]) / (mag2 * no2);
        }
        if (r[0] == T(0) || r[1] == T(0)) {
            std::puts("convol: Deconvolving at response zero");
            return std::nullopt;
        }
        d[0] = d[0] / r[0] / no2;
        d[1] = d[1] / r[1] / no2;
    }
    realft(d, false);
    return d;
}

} // namespace numericalmethods

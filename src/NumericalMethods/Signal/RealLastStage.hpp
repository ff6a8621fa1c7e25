#pragma once

// The last stage of the packed real transform on R complex transforms of an R-th of the half
// length, in one pass: the last radix-R stage of the complex transform of half the length and the
// separation of the even and odd spectra together, in place or from one array into another.
//
// With N = n/2 complex values z(j) = x(2j) + i·x(2j+1), M = N/R and G_s(k) the transform of
// z(R·l + s) over l (sign +, length M), stored at s·M + k, the complex transform of half the
// length is Z(k + q·M) = sum_s exp(2πi·sq/R)·a_s with a_s = W^(sk)·G_s(k), W = exp(2πi/N). Its
// partner in the separation, Z(N − k − q·M), is sum_s exp(−2πi·sq/R)·b_s with
// b_s = conj(W^(sk))·G_s(M − k): the values of the group at M − k. So the groups at k and M − k
// together give the packed values at k + q·M and at M − k + (R − 1 − q)·M, which are where the
// groups were read: the pass can work in place. Included by the transforms' own file only.

#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "NumericalMethods/Signal/FFT.hpp"

namespace numericalmethods::fftdetail {

/// exp(2πi·numerator/denominator), from the angle in double precision.
inline std::pair<double, double> turn(double numerator, double denominator) {
    const double angle = 6.283185307179586 * (numerator / denominator);
    return {std::cos(angle), std::sin(angle)};
}

/// The packed values of the group pair at k and M − k (1 ≤ k < M/2), of the group at 0 (k = 0) or
/// of the group at M/2 alone (k = M/2), value by value, with the twiddles worked out from the angle:
/// the few groups the vector pass leaves.
template <std::size_t R, std::floating_point T>
void realLastStageGroup(const T* from, T* z, std::size_t n, std::size_t k) {
    const std::size_t N = n / 2;
    const std::size_t M = N / R;
    struct C {
        T re, im;
    };
    auto at = [from](std::size_t j) -> C { return {from[2 * j], from[2 * j + 1]}; };
    auto times = [](C a, double wr, double wi) -> C {
        return {T(a.re * T(wr) - a.im * T(wi)), T(a.re * T(wi) + a.im * T(wr))};
    };
    // R-point transform, by the sum, with the sign of `sign`
    auto dft = [](const std::array<C, R>& a, int sign) {
        std::array<C, R> out{};
        for (std::size_t q = 0; q < R; ++q) {
            T re = 0, im = 0;
            for (std::size_t s = 0; s < R; ++s) {
                const auto [c, sn] = turn(double(sign) * double(s * q % R), double(R));
                re += a[s].re * T(c) - a[s].im * T(sn);
                im += a[s].re * T(sn) + a[s].im * T(c);
            }
            out[q] = {re, im};
        }
        return out;
    };
    // F(j) into j and F(N − j) into N − j from Z(j) and Z(N − j).
    auto separate = [z, n, N](std::size_t j, C z1, C z2) {
        const auto [wr0, wi0] = turn(double(j), double(n));
        const T wr = T(wr0), wi = T(wi0);
        const T h1r = T(0.5) * (z1.re + z2.re), h1i = T(0.5) * (z1.im - z2.im);
        const T h2r = T(0.5) * (z1.im + z2.im), h2i = T(-0.5) * (z1.re - z2.re);
        const T pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
        z[2 * j] = h1r + pr;
        z[2 * j + 1] = h1i + pi;
        z[2 * (N - j)] = h1r - pr;
        z[2 * (N - j) + 1] = -h1i + pi;
    };
    std::array<C, R> a{}, b{};
    if (k == 0) {
        for (std::size_t s = 0; s < R; ++s)
            a[s] = at(s * M);
        const auto A = dft(a, 1);
        z[0] = A[0].re + A[0].im;
        z[1] = A[0].re - A[0].im;
        z[2 * (N / 2)] = A[R / 2].re; // F(N/2) is Z(N/2)
        z[2 * (N / 2) + 1] = A[R / 2].im;
        for (std::size_t q = 1; q < R / 2; ++q)
            separate(q * M, A[q], A[R - q]);
        return;
    }
    for (std::size_t s = 0; s < R; ++s) {
        const auto [wr, wi] = turn(double(s * k), double(N));
        a[s] = times(at(s * M + k), wr, wi);
        b[s] = times(at(s * M + M - k), wr, -wi);
    }
    const auto A = dft(a, 1);
    if (2 * k == M) {
        for (std::size_t q = 0; q < R / 2; ++q)
            separate(k + q * M, A[q], A[R - 1 - q]);
        return;
    }
    const auto P = dft(b, -1);
    for (std::size_t q = 0; q < R; ++q)
        separate(k + q * M, A[q], P[q]);
}

/// The first k of the vector pass: 2 where a vector holds two complex values, so that the vectors
/// of the groups at k start on 32 bytes (those of the partners are read and written as whole
/// aligned vectors too, see `realLastStage`); 1 otherwise.
constexpr std::size_t realLastStageFirst(std::size_t lanes) { return lanes == 2 ? 2 : 1; }

/// Twiddles of the vector pass for vectors of `lanes` complex values, block by block from the first k:
/// W^k, W^(2k), W^(4k), … (log2 R of them) and exp(2πi·k/n), each a vector of the block's k
/// side by side. Built once per element type, length, radix and width, from the angle in double
/// precision, and kept for the life of the process; reading it needs no lock.
template <std::floating_point T, std::size_t R, std::size_t lanes>
const T* realLastStageTwiddles(unsigned log2n) {
    return keptPerLength<std::unique_ptr<T[]>>(log2n, [](unsigned log2n) {
        constexpr std::size_t powers = std::countr_zero(R) + 1;
        const std::size_t n = std::size_t{1} << log2n;
        const std::size_t N = n / 2;
        const std::size_t M = N / R;
        const std::size_t blocks = (M / 2 + lanes - 1) / lanes;
        auto table = std::make_unique<T[]>(blocks * powers * 2 * lanes);
        for (std::size_t block = 0; block < blocks; ++block)
            for (std::size_t l = 0; l < lanes; ++l) {
                const std::size_t k = realLastStageFirst(lanes) + block * lanes + l;
                for (std::size_t p = 0; p < powers; ++p) {
                    // k·2^p/N and k/n are exact in binary
                    const auto [c, s] = p + 1 < powers ? turn(double(k << p), double(N)) : turn(double(k), double(n));
                    T* slot = table.get() + 2 * lanes * (block * powers + p) + 2 * l;
                    slot[0] = T(c);
                    slot[1] = T(s);
                }
            }
        return table;
    }).get();
}

// The pass's helpers are inlined into the callers compiled for AVX and keep the vectors in
// registers: the calling convention GCC warns about is never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

/// The pass on vectors of `VectorBytes` bytes over the group pairs the vectors cover, the rest
/// value by value: from the transforms G_s in `from` into the packed array z of n reals, which may
/// be the same array or one that does not overlap it.
template <std::floating_point T, std::size_t VectorBytes, std::size_t R>
[[gnu::always_inline]] inline void realLastStage(const T* from, T* z, std::size_t n, const T* table) {
    typedef T V __attribute__((vector_size(VectorBytes)));
    constexpr std::size_t lanes = VectorBytes / sizeof(T) / 2;
    constexpr std::size_t powers = std::countr_zero(R) + 1;
    static_assert(lanes == 1 || lanes == 2 || lanes == 4);
    static_assert(R == 4 || R == 8); // the radices in use, and tested
    const std::size_t N = n / 2;
    const std::size_t M = N / R;
    auto load = [](const T* p) __attribute__((always_inline)) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto store = [](T* p, V v) __attribute__((always_inline)) { std::memcpy(p, &v, sizeof v); };
    auto reverse = [](V v) __attribute__((always_inline)) { // the complex values in reverse order
        if constexpr (lanes == 1)
            return v;
        else if constexpr (lanes == 2)
            return V(__builtin_shufflevector(v, v, 2, 3, 0, 1));
        else
            return V(__builtin_shufflevector(v, v, 6, 7, 4, 5, 2, 3, 0, 1));
    };
    auto swap = [](V v) __attribute__((always_inline)) { return swapParts<lanes>(v); };
    V iSign, conjugateSign; // (−1, 1) and (1, −1) per complex value: a·i = swap(a)·(−1, 1)
    for (std::size_t l = 0; l < 2 * lanes; ++l) {
        iSign[l] = l % 2 == 0 ? T(-1) : T(1);
        conjugateSign[l] = -iSign[l];
    }
    // a·w and a·conj(w), w a vector of complex values
    auto times = [&](V a, V w) __attribute__((always_inline)) {
        return a * realParts<lanes>(w) + swap(a) * (imaginaryParts<lanes>(w) * iSign);
    };
    auto timesConjugate = [&](V a, V w) __attribute__((always_inline)) {
        return a * realParts<lanes>(w) + swap(a) * (imaginaryParts<lanes>(w) * conjugateSign);
    };
    // a·exp(±2πi·t/R), t below R/2 known when compiled: by the constants cos and (∓sin, ±sin)
    V cosines[R / 2], sinesPlus[R / 2], sinesMinus[R / 2];
    for (std::size_t t = 0; t < R / 2; ++t) {
        const auto [c, sn] = turn(double(t), double(R));
        for (std::size_t l = 0; l < 2 * lanes; ++l) {
            cosines[t][l] = T(c);
            sinesPlus[t][l] = l % 2 == 0 ? T(-sn) : T(sn);
            sinesMinus[t][l] = -sinesPlus[t][l];
        }
    }
    auto rotate = [&]<std::size_t t, bool plus>(V a) __attribute__((always_inline)) {
        if constexpr (t == 0)
            return a;
        else if constexpr (4 * t == R)
            return swap(a) * (plus ? iSign : conjugateSign);
        else
            return a * cosines[t] + swap(a) * (plus ? sinesPlus[t] : sinesMinus[t]);
    };
    // The R-point transform in place, decimation in time after a reversal of the index bits.
    auto dft = [&]<bool plus>(V (&a)[R]) __attribute__((always_inline)) {
        constexpr unsigned bits = std::countr_zero(R);
        [&]<std::size_t... i>(std::index_sequence<i...>) __attribute__((always_inline)) {
            V b[R];
            ((b[i] = a[reverseBits(i, bits)]), ...);
            ((a[i] = b[i]), ...);
        }(std::make_index_sequence<R>{});
        [&]<std::size_t... stage>(std::index_sequence<stage...>) __attribute__((always_inline)) {
            (
                [&]<std::size_t half>() __attribute__((always_inline)) {
                    [&]<std::size_t... j>(std::index_sequence<j...>) __attribute__((always_inline)) {
                        // butterfly j of the stage: block j / half, position j % half in it
                        (
                            [&]<std::size_t block, std::size_t t>() __attribute__((always_inline)) {
                                const std::size_t top = block * 2 * half + t;
                                const V x = a[top];
                                const V y = rotate.template operator()<t * (R / (2 * half)), plus>(a[top + half]);
                                a[top] = x + y;
                                a[top + half] = x - y;
                            }.template operator()<j / half, j % half>(),
                            ...);
                    }(std::make_index_sequence<R / 2>{});
                }.template operator()<(std::size_t{1} << stage)>(),
                ...);
        }(std::make_index_sequence<bits>{});
    };
    V halves;
    for (std::size_t l = 0; l < 2 * lanes; ++l)
        halves[l] = T(0.5);
    // The separation as F(j) = conj Z2 + α·(Z1 − conj Z2) and F(N − j) = conj(Z1 − α·(Z1 − conj Z2)),
    // with Z1 = Z(j), Z2 = Z(N − j) and α = ½(1 − i·exp(2πi·j/n)) = ½ + u·γ_q, u = exp(2πi·k/n)
    // and γ_q = −½i·exp(iπ·q/R): the constants γ_q in both places, and times (−1, 1).
    V gammaReal[R], gammaImaginary[R], gammaRealRotated[R], gammaImaginaryRotated[R];
    for (std::size_t q = 0; q < R; ++q) {
        const auto [c, sn] = turn(double(q), double(2 * R));
        for (std::size_t l = 0; l < 2 * lanes; ++l) {
            gammaReal[q][l] = T(0.5 * sn);
            gammaImaginary[q][l] = T(-0.5 * c);
            gammaRealRotated[q][l] = gammaReal[q][l] * iSign[l];
            gammaImaginaryRotated[q][l] = gammaImaginary[q][l] * iSign[l];
        }
    }
    // Where a vector holds two complex values, the partners M − k − 1 and M − k start 16 bytes past
    // a 32-byte boundary: they are read from whole aligned vectors, the one read for the previous k
    // (at M − k) and the next (at M − k − 2), and written as whole aligned vectors, at M − k, with
    // the value of the previous k at M − k + 1, which waits in `pending`.
    constexpr bool window = lanes == 2;
    constexpr std::size_t first = realLastStageFirst(lanes);
    V high[R], pending[R];
    if constexpr (window)
        for (std::size_t s = 0; s < R; ++s)
            high[s] = pending[s] = load(from + 2 * (s * M + M - 2));
    // the partners' values of stream s, in reverse order (M − k first)
    auto partnerValues = [&](std::size_t s, std::size_t partner) __attribute__((always_inline)) {
        if constexpr (window) {
            const V low = load(from + 2 * (s * M + partner - 1));
            const V v = __builtin_shufflevector(high[s], low, 0, 1, 6, 7);
            high[s] = low;
            return v;
        } else {
            return reverse(load(from + 2 * (s * M + partner)));
        }
    };
    auto storePartners = [&](std::size_t s, std::size_t partner, V v) __attribute__((always_inline)) {
        if constexpr (window) {
            store(z + 2 * (s * M + partner + 1), __builtin_shufflevector(v, pending[s], 0, 1, 6, 7));
            pending[s] = v;
        } else {
            store(z + 2 * (s * M + partner), reverse(v));
        }
    };
    std::size_t k = first;
    for (; k + lanes <= M / 2; k += lanes, table += 2 * lanes * powers) {
        const std::size_t partner = M - k - lanes + 1; // the first of the partners M − k, in reverse
        V w[powers];
#pragma GCC unroll 16
        for (std::size_t p = 0; p < powers; ++p)
            w[p] = load(table + 2 * lanes * p);
        // W^(sk) from the powers W^(2^p·k): the product over the bits of s
        V twiddle[R];
        twiddle[1] = w[0];
#pragma GCC unroll 16
        for (std::size_t s = 2; s < R; ++s) {
            const std::size_t highest = std::bit_width(s) - 1;
            const std::size_t low = s - (std::size_t{1} << highest); // s without its highest bit
            const V high = w[highest];
            twiddle[s] = low == 0 ? high : times(twiddle[low], high);
        }
        V a[R], b[R];
        a[0] = load(from + 2 * k);
        b[0] = partnerValues(0, partner);
#pragma GCC unroll 16
        for (std::size_t s = 1; s < R; ++s) {
            a[s] = times(load(from + 2 * (s * M + k)), twiddle[s]);
            b[s] = timesConjugate(partnerValues(s, partner), twiddle[s]);
        }
        dft.template operator()<true>(a);
        dft.template operator()<false>(b);
        const V u = w[powers - 1];
        const V ur = realParts<lanes>(u), ui = imaginaryParts<lanes>(u);
#pragma GCC unroll 16
        for (std::size_t q = 0; q < R; ++q) {
            // F(j) and F(N − j), j = k + qM, from Z(j) = a_q and Z(N − j) = b_q
            const V alphaReal = halves + ur * gammaReal[q] - ui * gammaImaginary[q];
            const V alphaImaginaryRotated = ur * gammaImaginaryRotated[q] + ui * gammaRealRotated[q];
            const V z1 = a[q];
            const V z2 = b[q] * conjugateSign; // conj Z2
            const V d = z1 - z2;
            const V e = d * alphaReal + swap(d) * alphaImaginaryRotated; // α·d
            store(z + 2 * (q * M + k), z2 + e);
            storePartners(R - 1 - q, partner, (z1 - e) * conjugateSign);
        }
    }
    if constexpr (window)
        if (k > first) // the values waiting, beside the first partner the vectors left
            for (std::size_t s = 0; s < R; ++s)
                store(z + 2 * (s * M + M - k), __builtin_shufflevector(high[s], pending[s], 0, 1, 6, 7));
    for (std::size_t j = 1; j < first && j < M / 2; ++j)
        realLastStageGroup<R>(from, z, n, j);
    realLastStageGroup<R>(from, z, n, 0);
    for (; k < M / 2; ++k)
        realLastStageGroup<R>(from, z, n, k);
    if (M >= 2)
        realLastStageGroup<R>(from, z, n, M / 2);
}

#pragma GCC diagnostic pop

} // namespace numericalmethods::fftdetail

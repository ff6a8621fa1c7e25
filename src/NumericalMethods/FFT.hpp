#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Error.hpp"

namespace numericalmethods {

/// Convolution and Fourier-transform routines of the numerics module (a namespace type).
///
/// The transforms follow the classic packed real / interleaved complex layouts:
/// - `realft`: element 0 holds F(0), element 1 holds F(n/2), elements 2k and 2k+1 the real and
///   imaginary parts of F(k), with F(k) = sum_j x(j) exp(+2πi·jk/n).
/// - `complexFFT`: M complex values stored as 2M reals (re, im interleaved), M a power of two.
/// Neither transform normalises.
struct FFT {
    FFT() = delete;

    /// Number of zeros that bring a signal of length n up to the smallest power of two not below n.
    static std::int64_t nPadding(std::int64_t n);

    /// Same-length centred correlation of `x` with the kernel `k` (kernel not reversed):
    /// out(i) = sum_p k(p)·x(i + p − m/2), x taken as 0 outside the signal.
    static std::vector<float> convolDSP(const std::vector<float>& x, const std::vector<float>& k);
    static std::vector<double> convolDSP(const std::vector<double>& x, const std::vector<double>& k);

    /// In-place complex transform of 2M interleaved values (M a power of two). `forward` uses
    /// exp(+2πi·jk/M), the inverse exp(−2πi·jk/M); no normalisation.
    template <std::floating_point T>
    static void complexFFT(std::vector<T>& data, bool forward);

    /// In-place packed real transform of n values (n a power of two, at least 4). The inverse of a
    /// packed spectrum gives n/2 times the real sequence.
    template <std::floating_point T>
    static void realft(std::vector<T>& data, bool forward);

    /// Circular convolution (`forward`) or deconvolution of `data` (n a power of two, at least 4)
    /// with a response of m ≤ n values stored in wrap-around order (lag 0, +1, +2, …, then −…, −2, −1).
    /// Deconvolving at a zero of the response spectrum prints a line and gives nothing.
    template <std::floating_point T>
    static std::optional<std::vector<T>> convol(const std::vector<T>& data, const std::vector<T>& response,
                                                bool forward);

    static bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }
};

// ---------------------------------------------------------------------------------------------

template <std::floating_point T>
void FFT::complexFFT(std::vector<T>& data, bool forward) {
    const std::size_t n = data.size();
    if (n < 2)
        return;
    if (n % 2 != 0 || !isPowerOfTwo(n / 2))
        platform::fatalError("NumericalMethods/FFT: complexFFT needs a power-of-two number of complex values");

    // Work with 1-based positions as the textbook routine does: element p lives at index p − 1.
    T* d = data.data() - 1;

    std::size_t j = 1;
    for (std::size_t i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(d[j], d[i]);
            std::swap(d[j + 1], d[i + 1]);
        }
        std::size_t m = n / 2;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    std::size_t mmax = 2;
    while (n > mmax) {
        const std::size_t istep = 2 * mmax;
        double theta = 6.283185307179586 / static_cast<double>(mmax);
        if (!forward)
            theta = -theta;
        const double s = std::sin(0.5 * theta);
        const double wpr = -2.0 * s * s;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::size_t m = 1; m < mmax; m += 2) {
            const T twr = static_cast<T>(wr);
            const T twi = static_cast<T>(wi);
            for (std::size_t i = m; i <= n; i += istep) {
                const std::size_t jj = i + mmax;
                const T tempr = twr * d[jj] - twi * d[jj + 1];
                const T tempi = twr * d[jj + 1] + twi * d[jj];
                d[jj] = d[i] - tempr;
                d[jj + 1] = d[i + 1] - tempi;
                d[i] += tempr;
                d[i + 1] += tempi;
            }
            const double wtemp = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wtemp * wpi);
        }
        mmax = istep;
    }
}

template <std::floating_point T>
void FFT::realft(std::vector<T>& data, bool forward) {
    const std::size_t n = data.size();
    if (n < 4 || !isPowerOfTwo(n))
        platform::fatalError("NumericalMethods/FFT: realft needs a power-of-two length of at least 4");

    double theta = M_PI / static_cast<double>(n / 2);
    const T c1 = T(0.5);
    T c2;
    if (forward) {
        c2 = T(-0.5);
        complexFFT(data, true);
    } else {
        c2 = T(0.5);
        theta = -theta;
    }
    const double s = std::sin(0.5 * theta);
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr;
    double wi = wpi;

    T* d = data.data();
    for (std::size_t i = 1; i < n / 4; ++i) {
        const std::size_t i1 = 2 * i, i2 = i1 + 1, i3 = n - i1, i4 = i3 + 1;
        const T h1r = c1 * (d[i1] + d[i3]);
        const T h1i = c1 * (d[i2] - d[i4]);
        const T h2r = -c2 * (d[i2] + d[i4]);
        const T h2i = c2 * (d[i1] - d[i3]);
        const T twr = static_cast<T>(wr);
        const T twi = static_cast<T>(wi);
        d[i1] = h1r + twr * h2r - twi * h2i;
        d[i2] = h1i + twr * h2i + twi * h2r;
        d[i3] = h1r - twr * h2r + twi * h2i;
        d[i4] = -h1i + twr * h2i + twi * h2r;
        const double wtemp = wr;
        wr = wr + (wr * wpr - wi * wpi);
        wi = wi + (wi * wpr + wtemp * wpi);
    }

    const T h1r = d[0];
    if (forward) {
        d[0] = h1r + d[1];
        d[1] = h1r - d[1];
    } else {
        d[0] = c1 * (h1r + d[1]);
        d[1] = c1 * (h1r - d[1]);
        complexFFT(data, false);
    }
}

template <std::floating_point T>
std::optional<std::vector<T>> FFT::convol(const std::vector<T>& data, const std::vector<T>& response,
                                          bool forward) {
    const std::size_t n = data.size();
    const std::size_t m = response.size();
    if (n < 4 || !isPowerOfTwo(n))
        platform::fatalError("NumericalMethods/FFT: convol needs data of a power-of-two length of at least 4");
    if (m == 0 || m > n)
        platform::fatalError("NumericalMethods/FFT: convol needs a response of 1 to n values");

    std::vector<T> r(n, T(0));
    r[0] = response[0];
    for (std::size_t i = 1; i < (m + 1) / 2; ++i) {
        r[i] = response[i];
        r[n - i] = response[m - i];
    }
    std::vector<T> d = data;
    realft(d, true);
    realft(r, true);

    const T no2 = static_cast<T>(n / 2);
    if (forward) {
        for (std::size_t i = 2; i < n; i += 2) {
            const T a = d[i], b = d[i + 1];
            d[i] = (a * r[i] - b * r[i + 1]) / no2;
            d[i + 1] = (b * r[i] + a * r[i + 1]) / no2;
        }
        d[0] = d[0] * r[0] / no2;
        d[1] = d[1] * r[1] / no2;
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

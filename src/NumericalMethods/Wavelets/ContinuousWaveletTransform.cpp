/*
 * Computes a continuous wavelet transform by multiplication in the frequency domain. The
 * mean-free, optionally padded signal is transformed once, and all scales share that spectrum. For
 * each scale the spectrum is multiplied by the wavelet's and transformed back in a buffer that is
 * refilled every time. The length is checked first, because the packed spectrum is unpacked on the
 * assumption of an even length.
 */
#include "NumericalMethods/Wavelets/ContinuousWaveletTransform.hpp"

#include <cmath>

#include <fmt/format.h>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

namespace {

constexpr double inverseFourthRootOfPi = 0.7511255444649425;
constexpr double twoPi = 6.283185307179586;
constexpr double fourPi = 12.566370614359172;

std::int64_t defaultParameter(WaveletType mother) {
    switch (mother) {
    case WaveletType::morlet: return 6;
    case WaveletType::dogOrder4: return 4;
    case WaveletType::dogOrder2: return 2;
    }
    // Reached only by a value outside the enumeration.
    return 2;
}

} // namespace

ContinuousWaveletTransformResult continuousWaveletTransform(const std::vector<double>& signal, WaveletType mother,
                                                            std::optional<std::int64_t> parameter,
                                                            std::optional<double> s0, std::optional<std::int64_t> J1,
                                                            bool pad, double dt, double dj, double /*lag1*/) {
    const std::size_t N = signal.size();
    SignalVector<double> x(signal.begin(), signal.end());
    if (N > 0) {
        double sum = 0.0;
        for (double v : x)
            sum += v;
        const double mean = sum / static_cast<double>(N);
        for (double& v : x)
            v -= mean;
    }
    // Padding follows the removal of the mean, so the zeros continue the signal at its average
    // level instead of adding a step.
    if (pad)
        x.resize(N + static_cast<std::size_t>(FFT::nPadding(static_cast<std::int64_t>(N))), 0.0);
    const std::size_t n = x.size();
    if (n < 4 || !FFT::isPowerOfTwo(n))
        throw NumericsError::invalidArgument(fmt::format(
            "continuousWaveletTransform: a transform length of {} is not a power of two of at least 4", n));

    const double smallest = s0.value_or(2.0 * dt);
    const std::int64_t m = parameter.value_or(defaultParameter(mother));
    std::int64_t lastScale = 0;
    if (J1) {
        lastScale = *J1;
    } else {
        // With n = 64, dt = 1, smallest = 2 and dj = 0.25 this is 5 / 0.25 = 20, that is 21 scales
        // counting index 0.
        const double levels = std::trunc(std::log2(static_cast<double>(n) * dt / smallest) / dj);
        // Checked before the cast, since converting a double outside the 64-bit range is
        // undefined. A smallest scale of zero, for example, gives an infinite level count.
        if (!std::isfinite(levels) || levels < -9.2e18 || levels > 9.2e18)
            throw NumericsError::invalidArgument(
                fmt::format("continuousWaveletTransform: the number of scales {} is not usable", levels));
        lastScale = static_cast<std::int64_t>(levels);
    }
    if (lastScale < -1)
        throw NumericsError::invalidArgument(
            fmt::format("continuousWaveletTransform: J1 = {} is below -1", lastScale));

    ContinuousWaveletTransformResult result;
    // −1 is a valid request for no scales and gives an empty result.
    if (lastScale == -1)
        return result;

    // Angular wavenumbers in FFT order: 0, δ, …, ⌊n/2⌋·δ, −⌊(n−1)/2⌋·δ, …, −δ.
    const double delta = twoPi / (static_cast<double>(n) * dt);
    std::vector<double> k(n);
    // For n = 8 the multiples of delta are 0, 1, 2, 3, 4, −3, −2, −1.
    for (std::size_t l = 0; l < n; ++l)
        k[l] = l <= n / 2 ? static_cast<double>(l) * delta : -static_cast<double>(n - l) * delta;
    const double k1 = delta;

    // Spectrum X_l = (1/n) Σ_t x_t e^(−2πi·l·t/n): the packed real transform uses e^(+2πi…), so the
    // imaginary parts change sign. The Nyquist bin is left at zero.
    FFT::realft(x, true);
    std::vector<double> re(n, 0.0), im(n, 0.0);
    const double scale = 1.0 / static_cast<double>(n);
    re[0] = x[0] * scale;
    for (std::size_t l = 1; l < n / 2; ++l) {
        re[l] = x[2 * l] * scale;
        im[l] = -x[2 * l + 1] * scale;
        // A real signal has conjugate values at opposite frequencies, so the upper half follows
        // from the lower.
        re[n - l] = re[l];
        im[n - l] = -im[l];
    }

    const auto count = static_cast<std::size_t>(lastScale + 1);
    result.waves.reserve(count);
    result.scales.reserve(count);
    result.periods.reserve(count);
    const double nDouble = static_cast<double>(n);
    const bool morlet = mother == WaveletType::morlet;
    const double k0 = static_cast<double>(m);
    // Converts a scale to its Fourier period: about 1.03 for Morlet with k0 = 6 and 3.97 for the
    // derivative of Gaussian with m = 2.
    const double fourierFactor =
        morlet ? fourPi / (k0 + std::sqrt(2.0 + k0 * k0)) : twoPi * std::sqrt(2.0 / (2.0 * k0 + 1.0));
    // Carries the real sign of i^m; for odd m the remaining factor i is applied in the product
    // below. m = 2 gives −1, which the minus in psi cancels.
    const double dogNorm = std::sqrt(1.0 / std::tgamma(k0 + 0.5)) * ((m / 2) % 2 == 0 ? 1.0 : -1.0);
    const bool oddOrder = !morlet && m % 2 != 0;

    SignalVector<double> product(2 * n);
    for (std::size_t j = 0; j < count; ++j) {
        const double s = smallest * std::exp2(static_cast<double>(j) * dj);
        // k1 * n equals 2π/dt, so padding does not change the normalisation.
        const double norm = std::sqrt(s * k1 * nDouble);
        for (std::size_t l = 0; l < n; ++l) {
            double psi = 0.0;
            if (morlet) {
                // Morlet passes positive frequencies only, which makes its waves complex; even
                // derivative orders give real ones, apart from rounding.
                if (k[l] > 0.0) {
                    const double e = -(s * k[l] - k0) * (s * k[l] - k0) / 2.0;
                    // Below this cut the exponential is under about 4e-44 and is taken as zero.
                    psi = e > -100.0 ? norm * inverseFourthRootOfPi * std::exp(e) : 0.0;
                }
            } else {
                const double q = s * k[l];
                const double e = -q * q / 2.0;
                psi = e > -100.0 ? -norm * dogNorm * std::pow(q, k0) * std::exp(e) : 0.0;
            }
            // X·ψ̂, with ψ̂ = i·v for odd orders.
            if (oddOrder) {
                // Multiplying by i swaps the parts: (re + i·im) · i·v = −im·v + i·re·v.
                product[2 * l] = -im[l] * psi;
                product[2 * l + 1] = re[l] * psi;
            } else {
                product[2 * l] = re[l] * psi;
                product[2 * l + 1] = im[l] * psi;
            }
        }
        // w_t = Σ_l X_l ψ̂_l e^(+2πi·l·t/n), without normalisation.
        FFT::complexFFT(product, true);
        // Only the samples of the signal itself remain (n ≥ N).
        Complex wave;
        wave.realp.resize(N);
        wave.imagp.resize(N);
        for (std::size_t t = 0; t < N; ++t) {
            wave.realp[t] = product[2 * t];
            wave.imagp[t] = product[2 * t + 1];
        }
        result.waves.push_back(std::move(wave));
        result.scales.push_back(s);
        result.periods.push_back(fourierFactor * s);
    }
    return result;
}

} // namespace numericalmethods

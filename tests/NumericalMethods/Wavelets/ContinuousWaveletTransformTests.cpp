/*
 * Tests the continuous wavelet transform from two sides: known properties, such as the scale at
 * which a pulse or a sine responds most strongly, and a slow direct summation that must give the
 * same numbers. The transform returns one wave per scale, stored as separate real and imaginary
 * arrays, together with the scales and their equivalent Fourier periods. The remaining tests fix
 * the default scale grid, the padding of lengths that are not powers of two, and which arguments
 * are rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "NumericalMethods/Wavelets/ContinuousWaveletTransform.hpp"
#include "NumericalMethods/NumericsError.hpp"

using namespace numericalmethods;

namespace {

/// The scale index where |w| at sample t is largest.
std::size_t strongestScale(const ContinuousWaveletTransformResult& r, std::size_t t) {
    std::size_t best = 0;
    // Starting below any magnitude lets the first scale win even when its response is 0. The
    // strict comparison then keeps the smallest scale on a tie.
    double bestValue = -1;
    for (std::size_t j = 0; j < r.waves.size(); ++j) {
        const double v = std::hypot(r.waves[j].realp[t], r.waves[j].imagp[t]);
        if (v > bestValue) {
            bestValue = v;
            best = j;
        }
    }
    return best;
}

// Samples a Gaussian of height 1; at one sigma from the centre it has dropped to e^(−1/2) ≈ 0.607.
// With an integer centre the samples are symmetric about it, which the odd-order test needs.
std::vector<double> gaussianPulse(std::size_t n, double centre, double sigma) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::exp(-0.5 * std::pow((double(i) - centre) / sigma, 2));
    return x;
}

} // namespace

TEST(ContinuousWaveletTransformTests, WaveletTypeRawValues) {
    EXPECT_EQ(platform::enumFromRawValue<WaveletType>(1), WaveletType::morlet);
    // The raw values do not follow the orders: order 4 is 2 and order 2 is 3. Raw values outside 1
    // to 3 give an empty optional.
    EXPECT_EQ(platform::enumFromRawValue<WaveletType>(2), WaveletType::dogOrder4);
    EXPECT_EQ(platform::enumFromRawValue<WaveletType>(3), WaveletType::dogOrder2);
    EXPECT_FALSE(platform::enumFromRawValue<WaveletType>(0).has_value());
    EXPECT_FALSE(platform::enumFromRawValue<WaveletType>(4).has_value());
    EXPECT_EQ(id(WaveletType::dogOrder2), 3);
}

// For a Gaussian pulse of width σ the Mexican-hat response at the pulse centre, normalised as
// s^(−1/2)·ψ(t/s), peaks at s = √5·σ.
TEST(ContinuousWaveletTransformTests, MexicanHatPeaksAtRootFiveSigma) {
    const double sigma = 8.0;
    // After the wavelet type come the order, the smallest scale, the index of the last scale, the
    // padding switch, the sample spacing and the scale spacing in octaves. Empty optionals select
    // defaults.
    const auto r = continuousWaveletTransform(gaussianPulse(1024, 512, sigma), WaveletType::dogOrder2, std::nullopt,
                                              std::nullopt, std::nullopt, true, 1.0, 0.02, 0.0);
    const std::size_t j = strongestScale(r, 512);
    // The expected scale is √5 · 8 ≈ 17.89. Neighbouring scales differ by a factor of 2^0.02 ≈
    // 1.014, so 1.5 % allows for the peak falling between grid points or one step off.
    EXPECT_NEAR(r.scales[j], std::sqrt(5.0) * sigma, r.scales[j] * 0.015);
    // Sign and normalisation against the time-domain sum Σ x_t·ψ((t − 512)/s)/√s with the
    // Mexican hat ψ(η) = (1 − η²)·e^(−η²/2)/√Γ(5/2).
    const auto pulse = gaussianPulse(1024, 512, sigma);
    // Comparing at about a third of the peak scale, at the peak and 20 steps above it (a factor of
    // 2^0.4 ≈ 1.32) shows that the normalisation holds across scales and not just at one.
    for (std::size_t scale : {j / 2, j, j + 20}) {
        const double s = r.scales[scale];
        double direct = 0;
        for (std::size_t t = 0; t < 1024; ++t) {
            const double eta = (double(t) - 512) / s;
            direct += pulse[t] * (1 - eta * eta) * std::exp(-eta * eta / 2) / std::sqrt(std::tgamma(2.5) * s);
        }
        EXPECT_NEAR(r.waves[scale].realp[512], direct, 1e-3 * std::fabs(direct)) << s;
    }
    // Even order: the response to a real signal is real.
    for (std::size_t t = 0; t < 1024; t += 37)
        EXPECT_NEAR(r.waves[j].imagp[t], 0.0, 1e-9);
}

// The Fourier factor makes the Morlet response to a sine peak at the sine's period.
TEST(ContinuousWaveletTransformTests, MorletPeaksAtTheSinePeriod) {
    const double period = 32.0;
    std::vector<double> x(2048);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(6.283185307179586 * double(i) / period);
    const auto r = continuousWaveletTransform(x, WaveletType::morlet, std::nullopt, std::nullopt, std::nullopt, true,
                                              1.0, 0.02, 0.0);
    // Sample 1024 is the middle of the series, as far as possible from the edges, where the sine
    // breaks off.
    const std::size_t j = strongestScale(r, 1024);
    EXPECT_NEAR(r.periods[j], period, period * 0.015);
    // A complex wavelet: the phase turns with the sine, the magnitude stays.
    const double a = std::hypot(r.waves[j].realp[1000], r.waves[j].imagp[1000]);
    // The two samples lie 8 apart, a quarter of the period of 32. A real-valued response could go
    // from its peak to 0 over that distance, while the magnitude of the complex one should hardly
    // move.
    const double b = std::hypot(r.waves[j].realp[1008], r.waves[j].imagp[1008]);
    EXPECT_NEAR(a, b, 1e-3 * a);
}

// An odd order gives an antisymmetric wavelet: no response at the centre of a symmetric pulse.
TEST(ContinuousWaveletTransformTests, OddOrderVanishesAtTheCentreOfASymmetricPulse) {
    // The explicit order 1 overrides the order in the name dogOrder4. Last index 20 means 21
    // scales, because index 0 counts too.
    const auto r = continuousWaveletTransform(gaussianPulse(512, 256, 6), WaveletType::dogOrder4, 1, std::nullopt, 20,
                                              false, 1.0, 0.25, 0.0);
    ASSERT_EQ(r.waves.size(), 21u);
    for (const auto& wave : r.waves) {
        EXPECT_NEAR(wave.realp[256], 0.0, 1e-9);
        EXPECT_NEAR(wave.imagp[256], 0.0, 1e-9);
        // Six samples off the centre, one sigma, the response must not vanish; otherwise a
        // transform that returned zeros everywhere would pass.
        EXPECT_GT(std::fabs(wave.realp[250]), 1e-6);
    }
}

TEST(ContinuousWaveletTransformTests, ScalesPeriodsAndLengths) {
    std::vector<double> x(1024);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.1 * double(i)) + 0.01 * double(i % 7);
    const auto r = continuousWaveletTransform(x, WaveletType::dogOrder2, std::nullopt, std::nullopt, std::nullopt,
                                              true, 1.0, 0.25, 0.0);
    // The default smallest scale is twice the sample spacing, 2, and the largest is the series
    // length, 1024. That is log2(1024/2) = 9 octaves at 0.25 each, so 36 steps and 37 scales.
    ASSERT_EQ(r.scales.size(), 37u);
    ASSERT_EQ(r.waves.size(), 37u);
    EXPECT_DOUBLE_EQ(r.scales.front(), 2.0);
    EXPECT_DOUBLE_EQ(r.scales.back(), 1024.0);
    // For the derivative-of-Gaussian wavelets the ratio of period to scale is 2π/√(m + 1/2): 3.974
    // for order 2 and 2.962 for order 4 below. The Morlet wavelet with wavenumber 6 has 4π/(6 +
    // √38) ≈ 1.033.
    EXPECT_NEAR(r.periods[0] / r.scales[0], 3.9738353063, 1e-10);

    const auto morlet = continuousWaveletTransform(x, WaveletType::morlet, std::nullopt, 4.0, 2, true, 1.0, 0.5, 0.0);
    EXPECT_NEAR(morlet.periods[0] / morlet.scales[0], 1.0330436477, 1e-10);
    // Scale j is the smallest scale times 2^(j · spacing), here 4 · 2^(2 · 0.5) = 8.
    EXPECT_DOUBLE_EQ(morlet.scales[2], 8.0);
    const auto dog4 = continuousWaveletTransform(x, WaveletType::dogOrder4, std::nullopt, std::nullopt, 0, true, 1.0,
                                                 0.5, 0.0);
    EXPECT_NEAR(dog4.periods[0] / dog4.scales[0], 2.9619219588, 1e-10);

    // 1000 samples are transformed on 1024 points; every wave keeps 1000 values.
    const std::vector<double> shorter(x.begin(), x.begin() + 1000);
    const auto padded = continuousWaveletTransform(shorter, WaveletType::dogOrder2, std::nullopt, std::nullopt,
                                                   std::nullopt, true, 1.0, 0.25, 0.0);
    EXPECT_EQ(padded.scales.size(), 37u);
    for (const auto& wave : padded.waves) {
        EXPECT_EQ(wave.realp.size(), 1000u);
        EXPECT_EQ(wave.imagp.size(), 1000u);
    }
}

TEST(ContinuousWaveletTransformTests, InvariancesAndDegenerateInputs) {
    std::vector<double> x(256);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::cos(0.3 * double(i)) * std::exp(-double(i) / 100);

    const auto dog2 = continuousWaveletTransform(x, WaveletType::dogOrder2, 2, std::nullopt, 10, false, 0.5, 0.3, 0.0);
    const auto dog4 = continuousWaveletTransform(x, WaveletType::dogOrder4, 2, std::nullopt, 10, false, 0.5, 0.3, 0.7);
    // With the order given, the two enumerators must produce identical results, so exact equality
    // is right. The last argument also differs, 0.0 against 0.7, and must have no effect on waves,
    // scales or periods.
    EXPECT_EQ(dog2.waves, dog4.waves);
    EXPECT_EQ(dog2.scales, dog4.scales);
    EXPECT_EQ(dog2.periods, dog4.periods);

    // A constant series lives entirely in the zero-frequency bin, where the Morlet daughter is 0,
    // so nothing may remain but rounding.
    const auto constant = continuousWaveletTransform(std::vector<double>(128, 3.5), WaveletType::morlet, std::nullopt,
                                                     std::nullopt, std::nullopt, false, 1.0, 0.5, 0.0);
    for (const auto& wave : constant.waves)
        for (std::size_t t = 0; t < 128; ++t) {
            EXPECT_NEAR(wave.realp[t], 0.0, 1e-12);
            EXPECT_NEAR(wave.imagp[t], 0.0, 1e-12);
        }

    // A last index of −1 means zero scales and is a valid, empty request; −2 below is an error.
    const auto none = continuousWaveletTransform(x, WaveletType::morlet, std::nullopt, std::nullopt, -1, false, 1.0, 0.5, 0.0);
    EXPECT_TRUE(none.waves.empty());
    EXPECT_TRUE(none.scales.empty());
    EXPECT_TRUE(none.periods.empty());

    // A length of 100 is not a power of two and padding is switched off, so the transform cannot
    // run. Two samples are refused even with padding.
    EXPECT_THROW(continuousWaveletTransform(std::vector<double>(100, 1.0), WaveletType::morlet, std::nullopt,
                                            std::nullopt, std::nullopt, false, 1.0, 0.5, 0.0),
                 NumericsError);
    EXPECT_THROW(continuousWaveletTransform({1.0, 2.0}, WaveletType::morlet, std::nullopt, std::nullopt, std::nullopt,
                                            true, 1.0, 0.5, 0.0),
                 NumericsError);
    EXPECT_THROW(continuousWaveletTransform(x, WaveletType::morlet, std::nullopt, std::nullopt, -2, false, 1.0, 0.5, 0.0),
                 NumericsError);
    // With a spacing of 0 the scales would never grow and the default number of steps would be a
    // division by zero.
    EXPECT_THROW(continuousWaveletTransform(x, WaveletType::morlet, std::nullopt, std::nullopt, std::nullopt, false,
                                            1.0, 0.0, 0.0),
                 NumericsError);
}

// The transform written out as sums over the bins: spectrum with e^(−2πi·l·t/n)/n, Nyquist bin 0,
// daughter in Fourier space, back with e^(+2πi·l·t/n) and no factor.
TEST(ContinuousWaveletTransformTests, EqualsTheDirectSumsOverTheBins) {
    const std::size_t n = 16;
    const double dt = 0.5, dj = 0.5;
    std::vector<double> x(n);
    // The mix of sine, sawtooth and parabola has no symmetry, so a swapped sign or a conjugated
    // spectrum changes the result instead of cancelling out.
    for (std::size_t t = 0; t < n; ++t)
        x[t] = std::sin(0.9 * double(t)) + 0.3 * double(t % 5) - 0.05 * double(t * t);
    double mean = 0;
    for (double v : x)
        mean += v / double(n);
    const double pi = 3.141592653589793;
    // The elements start at 0, so the Nyquist bin skipped in the loop stays 0.
    std::vector<std::complex<double>> X(n);
    for (std::size_t l = 0; l < n; ++l) {
        if (l == n / 2)
            continue;
        for (std::size_t t = 0; t < n; ++t)
            X[l] += (x[t] - mean) * std::polar(1.0, -2 * pi * double(l * t) / double(n)) / double(n);
    }
    // The spacing of the angular frequencies is 2π/(16 · 0.5) ≈ 0.785.
    const double delta = 2 * pi / (double(n) * dt);
    struct Case {
        WaveletType mother;
        std::int64_t m;
    };
    // The orders 2, 3 and 4 cover both signs and both the real and the imaginary form of the
    // daughter below.
    for (const auto& c : {Case{WaveletType::morlet, 6}, Case{WaveletType::dogOrder2, 2}, Case{WaveletType::dogOrder4, 3},
                          Case{WaveletType::dogOrder4, 4}}) {
        const auto r = continuousWaveletTransform(x, c.mother, c.m, std::nullopt, 3, false, dt, dj, 0.0);
        ASSERT_EQ(r.waves.size(), 4u);
        for (std::size_t j = 0; j < 4; ++j) {
            const double s = 2 * dt * std::exp2(double(j) * dj);
            EXPECT_NEAR(r.scales[j], s, 1e-12);
            // The factor √s in the norm balances the narrowing of the daughter in frequency as s
            // grows, which keeps its energy comparable between scales. At s = 1 the norm is
            // √(0.785 · 16) ≈ 3.54.
            const double norm = std::sqrt(s * delta * double(n));
            for (std::size_t t = 0; t < n; ++t) {
                std::complex<double> w;
                for (std::size_t l = 0; l < n; ++l) {
                    // Bins above n/2 stand for negative frequencies: l = 10 gives −6 · 0.785 ≈
                    // −4.71. The sign chosen for l = 8 does not matter, since X is 0 there.
                    const double k = l <= n / 2 ? double(l) * delta : -double(n - l) * delta;
                    std::complex<double> psi;
                    if (c.mother == WaveletType::morlet) {
                        // The Morlet daughter exists for positive frequencies alone, which makes
                        // the response complex even for real input.
                        if (k > 0)
                            psi = norm * std::pow(pi, -0.25) * std::exp(-std::pow(s * k - 6.0, 2) / 2);
                    } else {
                        const double q = s * k;
                        // The sign and the choice of real or imaginary part together form −i^m: +1
                        // for order 2, +i for order 3 and −1 for order 4. For odd orders the power
                        // keeps the sign of q, so the daughter is antisymmetric in frequency.
                        const double v = -norm / std::sqrt(std::tgamma(double(c.m) + 0.5)) *
                                         ((c.m / 2) % 2 ? -1.0 : 1.0) * std::pow(q, double(c.m)) * std::exp(-q * q / 2);
                        psi = c.m % 2 ? std::complex<double>(0, v) : std::complex<double>(v, 0);
                    }
                    // The division by n already happened in the forward sum; repeating it here
                    // would scale every wave down by 16.
                    w += X[l] * psi * std::polar(1.0, 2 * pi * double(l * t) / double(n));
                }
                EXPECT_NEAR(r.waves[j].realp[t], w.real(), 1e-10) << int(c.mother) << " " << c.m << " j " << j << " t " << t;
                EXPECT_NEAR(r.waves[j].imagp[t], w.imag(), 1e-10) << int(c.mother) << " " << c.m << " j " << j << " t " << t;
            }
        }
    }
}

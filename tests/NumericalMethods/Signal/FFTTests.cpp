#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/Signal/IRFilter.hpp"
#include "NormalNoise.hpp"
#include "Platform/Foundation/Paths.hpp"

using numericalmethods::FFT;
using numericalmethods::SignalVector;
using numericalmethods::IRFilter;

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(FFTTests, PaddingCountReachesNextPowerOfTwo) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 1}, {1000, 24}, {1023, 1}, {1024, 0}, {1025, 1023}, {-5, 0}};
    for (auto [n, expected] : cases)
        EXPECT_EQ(FFT::nPadding(n), expected) << n;
}

TEST(FFTTests, ConvolDSPIdentityMeansAndShift) {
    const std::vector<float> x{1, 2, 3, 4, 5};
    EXPECT_EQ(FFT::convolDSP(x, {1.0f}), x);

    const auto mean = FFT::convolDSP(x, {1.0f / 3, 1.0f / 3, 1.0f / 3});
    const std::vector<float> expected{1.0f, 2.0f, 3.0f, 4.0f, 3.0f};
    ASSERT_EQ(mean.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(mean[i], expected[i], 1e-6) << i;

    EXPECT_EQ(FFT::convolDSP(x, {0.0f, 0.0f, 1.0f}), (std::vector<float>{2, 3, 4, 5, 0}));

    const std::vector<double> xd{1, -1, 2};
    EXPECT_EQ(FFT::convolDSP(xd, {1.0, 2.0}), (std::vector<double>{2, -1, 3}));
    EXPECT_TRUE(FFT::convolDSP(std::vector<double>{}, {1.0}).empty());
}

TEST(FFTTests, RealTransformOfKnownSequence) {
    SignalVector<float> d{1, 2, 0.5f, -1, 3, 0, 2, 1};
    const SignalVector<float> input = d;
    FFT::realft(d, true);
    const std::vector<float> expected{8.5f, 4.5f, 0.828427f, -1.5f, 1.5f, 2.0f, -4.828427f, 1.5f};
    for (std::size_t i = 0; i < d.size(); ++i)
        EXPECT_NEAR(d[i], expected[i], 1e-5) << i;
    FFT::realft(d, false);
    for (std::size_t i = 0; i < d.size(); ++i)
        EXPECT_NEAR(d[i], 4 * input[i], 1e-5) << i;
}

TEST(FFTTests, ComplexAndRealTransformsMatchDirectDFT) {
    std::mt19937 gen(7);
    std::normal_distribution<double> noise;
    for (std::size_t M : {1u, 2u, 8u, 64u, 256u}) {
        std::vector<double> z(2 * M);
        for (auto& v : z)
            v = noise(gen);
        SignalVector<double> t(z.begin(), z.end());
        FFT::complexFFT(t, true);
        double maxErr = 0;
        for (std::size_t k = 0; k < M; ++k) {
            std::complex<double> s;
            for (std::size_t j = 0; j < M; ++j)
                s += std::complex<double>(z[2 * j], z[2 * j + 1]) *
                     std::polar(1.0, 2 * M_PI * double(j * k % M) / double(M));
            maxErr = std::max(maxErr, std::abs(s - std::complex<double>(t[2 * k], t[2 * k + 1])));
        }
        EXPECT_LT(maxErr, 1e-10) << M;
        FFT::complexFFT(t, false);
        for (std::size_t i = 0; i < z.size(); ++i)
            EXPECT_NEAR(t[i], double(M) * z[i], 1e-9);
    }

    const std::size_t n = 128;
    std::vector<double> x(n);
    for (auto& v : x)
        v = noise(gen);
    SignalVector<double> p(x.begin(), x.end());
    FFT::realft(p, true);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> s;
        for (std::size_t j = 0; j < n; ++j)
            s += x[j] * std::polar(1.0, 2 * M_PI * double(j * k % n) / double(n));
        if (k == 0)
            EXPECT_NEAR(p[0], s.real(), 1e-10);
        else if (k == n / 2)
            EXPECT_NEAR(p[1], s.real(), 1e-10);
        else {
            EXPECT_NEAR(p[2 * k], s.real(), 1e-10) << k;
            EXPECT_NEAR(p[2 * k + 1], s.imag(), 1e-10) << k;
        }
    }
}

// Twiddle factors that drift with the transform length (as a trigonometric recurrence does) leave
// errors of order 1e-11 at a million points; exact factors stay near the rounding of the sums.
TEST(FFTTests, LargeTransformsStayAccurate) {
    const std::size_t M = std::size_t{1} << 20;
    const std::vector<double> z = normalNoise(2 * M, 3);
    std::vector<long double> cosines(M), sines(M);
    for (std::size_t j = 0; j < M; ++j) {
        const long double angle = 2.0L * 3.141592653589793238462643383279502884L * static_cast<long double>(j) /
                                  static_cast<long double>(M);
        cosines[j] = cosl(angle);
        sines[j] = sinl(angle);
    }
    SignalVector<double> t(z.begin(), z.end());
    FFT::complexFFT(t, true);
    for (std::size_t k : {std::size_t{1}, std::size_t{1000}, std::size_t{262143}, M / 2, M - 1}) {
        long double re = 0, im = 0;
        for (std::size_t j = 0; j < M; ++j) {
            const std::size_t a = j * k % M;
            re += z[2 * j] * cosines[a] - z[2 * j + 1] * sines[a];
            im += z[2 * j] * sines[a] + z[2 * j + 1] * cosines[a];
        }
        EXPECT_LT(std::hypot(double(t[2 * k] - re), double(t[2 * k + 1] - im)), 4e-12) << k;
    }
    FFT::complexFFT(t, false);
    double roundTrip = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        roundTrip = std::max(roundTrip, std::abs(t[i] / double(M) - z[i]));
    EXPECT_LT(roundTrip, 2e-14);

    SignalVector<double> x(z.begin(), z.begin() + M);
    FFT::realft(x, true);
    FFT::realft(x, false);
    roundTrip = 0;
    for (std::size_t i = 0; i < M; ++i)
        roundTrip = std::max(roundTrip, std::abs(x[i] / double(M / 2) - z[i]));
    EXPECT_LT(roundTrip, 2e-14);
}

TEST(FFTTests, ConvolutionAndDeconvolution) {
    const std::size_t n = 16;
    std::vector<double> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = std::sin(0.7 * double(i)) + 0.1 * double(i);
    const std::vector<double> response{0.5, 0.25, 0.125, 0.125, 0.25};
    std::vector<double> r(n, 0.0);
    r[0] = 0.5, r[1] = 0.25, r[2] = 0.125, r[n - 2] = 0.125, r[n - 1] = 0.25;

    const auto conv = FFT::convol(data, response, true);
    ASSERT_TRUE(conv.has_value());
    for (std::size_t j = 0; j < n; ++j) {
        double s = 0;
        for (std::size_t k = 0; k < n; ++k)
            s += data[(j + n - k) % n] * r[k];
        EXPECT_NEAR((*conv)[j], s, 1e-12) << j;
    }
    const auto back = FFT::convol(*conv, response, false);
    ASSERT_TRUE(back.has_value());
    for (std::size_t j = 0; j < n; ++j)
        EXPECT_NEAR((*back)[j], data[j], 1e-12);

    // Zero of the response spectrum at the Nyquist frequency.
    testing::internal::CaptureStdout();
    const auto none = FFT::convol(data, std::vector<double>{0.5, 0.25, 0.25}, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "convol: Deconvolving at response zero\n");
    EXPECT_FALSE(none.has_value());
}

TEST(FFTTests, ConvolutionInSinglePrecision) {
    std::vector<float> data(8, 0.0f);
    data[3] = 1.0f;
    const auto c = FFT::convol(data, std::vector<float>{1.0f, 2.0f, 3.0f}, true);
    ASSERT_TRUE(c.has_value());
    const std::vector<float> expected{0, 0, 3, 1, 2, 0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR((*c)[i], expected[i], 1e-6) << i;
}

TEST(IRFilterTests, FeedForwardResponses) {
    const std::vector<float> x{1, 2, 4, -2, 0.5f};
    EXPECT_EQ(IRFilter(x, {1}, {1}), x);
    const auto avg = IRFilter(x, {0.5f, 0.5f}, {1});
    const std::vector<float> expected{0.5f, 1.5f, 3.0f, 1.0f, -0.75f};
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_FLOAT_EQ(avg[i], expected[i]);
    const auto halved = IRFilter(x, {1}, {2});
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_FLOAT_EQ(halved[i], 0.5f * x[i]);
    EXPECT_TRUE(IRFilter({}, {1}, {1}).empty());
}

TEST(IRFilterTests, RecursivePartIsApplied) {
    // y(i) = x(i) + 0.5·y(i−1): impulse response 1, 0.5, 0.25, …
    const std::vector<float> impulse{1, 0, 0, 0, 0};
    const auto y = IRFilter(impulse, {1}, {1, -0.5f});
    const std::vector<float> expected{1, 0.5f, 0.25f, 0.125f, 0.0625f};
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_FLOAT_EQ(y[i], expected[i]);

    // 2y(i) = x(i) + x(i−1) − y(i−1), hand-computed for x = 1, 2, 3.
    const auto z = IRFilter({1, 2, 3}, {1, 1}, {2, 1});
    // y0 = 0.5; y1 = (2 + 1 − 0.5)/2 = 1.25; y2 = (3 + 2 − 1.25)/2 = 1.875
    EXPECT_FLOAT_EQ(z[0], 0.5f);
    EXPECT_FLOAT_EQ(z[1], 1.25f);
    EXPECT_FLOAT_EQ(z[2], 1.875f);
}

TEST(IRFilterDeathTest, ZeroNormalisingValueStops) {
    EXPECT_DEATH(IRFilter({1}, {1}, {0}), "The normalizing value, d\\[0\\], cannot be zero");
}

namespace {

// The packed spectrum of x by the direct sum, F(k) = sum_j x(j) exp(+2πi·jk/n).
std::vector<double> directPacked(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> p(n);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        long double re = 0, im = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle = 2.0L * 3.141592653589793238462643383279502884L *
                                      static_cast<long double>(j * k % n) / static_cast<long double>(n);
            re += x[j] * cosl(angle);
            im += x[j] * sinl(angle);
        }
        if (k == 0)
            p[0] = double(re);
        else if (k == n / 2)
            p[1] = double(re);
        else {
            p[2 * k] = double(re);
            p[2 * k + 1] = double(im);
        }
    }
    return p;
}

template <typename T>
void checkRoute(numericalmethods::fftdetail::RealRoute route, double tolerance) {
    std::mt19937 gen(11);
    std::normal_distribution<double> noise;
    for (std::size_t log2n : {2, 3, 4, 5, 6, 10}) {
        const std::size_t n = std::size_t{1} << log2n;
        std::vector<double> x(n);
        for (auto& v : x)
            v = noise(gen);
        const auto expected = directPacked(x);
        std::vector<T> d(x.begin(), x.end());
        numericalmethods::fftdetail::engineRealFFT(d.data(), static_cast<unsigned>(log2n), true, route);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(d[i], expected[i], tolerance * double(n)) << "n " << n << ", element " << i;
        // Back again the values are n/2 times the input, and their rounding error grows with them.
        numericalmethods::fftdetail::engineRealFFT(d.data(), static_cast<unsigned>(log2n), false, route);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(d[i], double(n / 2) * x[i], tolerance * double(n) * std::max(1.0, std::abs(x[i])))
                << "n " << n << ", element " << i;
    }
}

} // namespace

// Every way to the packed spectrum, for the transform picks the fastest per length, gives it,
// and its inverse gives n/2 times the sequence; in single precision the vector pass covers two
// values at a time, with a last one alone where n/4 − 1 is odd.
TEST(FFTTests, EveryRealRouteGivesThePackedSpectrum) {
    using numericalmethods::fftdetail::RealRoute;
    for (const auto route :
         {RealRoute::halfSpectrum, RealRoute::halfLengthComplex, RealRoute::halfLengthInPlace,
          RealRoute::halfSpectrumInPlace, RealRoute::fusedLastStage, RealRoute::fusedLastStageOut}) {
        SCOPED_TRACE(static_cast<int>(route));
        checkRoute<double>(route, 1e-14);
        checkRoute<float>(route, 1e-6);
    }
}

namespace {

// Each complex route on an array FFTW counts as aligned and on one that it does not (one value
// further on), forward against a direct sum and back to M times the input.
template <typename T>
void checkComplexRoute(numericalmethods::fftdetail::ComplexRoute route, double tolerance) {
    for (unsigned log2m : {0u, 1u, 2u, 3u, 4u, 6u, 10u}) {
        const std::size_t m = std::size_t{1} << log2m;
        const std::vector<double> z = normalNoise(2 * m, 13 + log2m);
        std::vector<double> expected(2 * m);
        for (std::size_t k = 0; k < m; ++k) {
            std::complex<double> s;
            for (std::size_t j = 0; j < m; ++j)
                s += std::complex<double>(z[2 * j], z[2 * j + 1]) *
                     std::polar(1.0, 2 * M_PI * double(j * k % m) / double(m));
            expected[2 * k] = s.real();
            expected[2 * k + 1] = s.imag();
        }
        for (std::size_t offset : {0, 1}) {
            std::vector<T> buffer(offset + 2 * m);
            std::copy(z.begin(), z.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
            T* d = buffer.data() + offset;
            numericalmethods::fftdetail::engineComplexFFT(d, log2m, true, route);
            for (std::size_t i = 0; i < 2 * m; ++i)
                EXPECT_NEAR(d[i], expected[i], tolerance * double(m)) << "M " << m << ", offset " << offset << ", " << i;
            // Back again the values are m times the input, and their rounding error grows with them
            // (and with the plan FFTW measures fastest, which differs between runs).
            numericalmethods::fftdetail::engineComplexFFT(d, log2m, false, route);
            for (std::size_t i = 0; i < 2 * m; ++i)
                EXPECT_NEAR(d[i], double(m) * z[i], tolerance * double(m) * std::max(1.0, std::abs(z[i])))
                    << "M " << m << ", offset " << offset << ", " << i;
        }
    }
}

} // namespace

TEST(FFTTests, EveryComplexRouteGivesTheTransform) {
    using numericalmethods::fftdetail::ComplexRoute;
    for (const auto route : {ComplexRoute::inPlace, ComplexRoute::throughScratch, ComplexRoute::quarterLengths}) {
        SCOPED_TRACE(static_cast<int>(route));
        checkComplexRoute<double>(route, 1e-14);
        checkComplexRoute<float>(route, 1e-6);
    }
}

namespace {

#pragma GCC diagnostic ignored "-Wpsabi" // wide vectors stay inside the AVX function
template <typename T>
__attribute__((target("avx"))) void separateWide(const T* from, T* to, std::size_t n, bool forward) {
    numericalmethods::fftdetail::separateHalves<T, 32>(from, to, n, forward);
}

template <typename T>
void checkWidePassBits() {
    std::mt19937 gen(5);
    std::normal_distribution<T> noise;
    // 4 and 8 leave no room for a wide vector; the larger sizes leave some values to the scalar loop
    for (std::size_t n : {4, 8, 32, 64, 1024}) {
        for (const bool forward : {true, false}) {
            std::vector<T> narrow(n);
            for (auto& v : narrow)
                v = noise(gen);
            // the portable pass in place, the wide one from a copy into another array
            const std::vector<T> input = narrow;
            std::vector<T> wide(n, T(-1));
            numericalmethods::fftdetail::separateHalves(narrow.data(), narrow.data(), n, forward);
            separateWide(input.data(), wide.data(), n, forward);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(wide[i], narrow[i])
                    << "n " << n << (forward ? " forward" : " inverse") << ", element " << i;
        }
    }
}

} // namespace

// The separating pass on AVX vectors rounds exactly as the portable one, and writing into another
// array gives what in place gives, every element written.
TEST(FFTTests, WideSeparatingPassGivesTheSameBits) {
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no AVX on this processor";
    checkWidePassBits<double>();
    checkWidePassBits<float>();
}

// The separating pass takes w(s/4 − k) as w(k) with its parts swapped; the table must hold exactly
// that, or the vector and scalar parts of the pass would round differently. (At the eighth turn
// itself, cos and sin of π/4 round apart, and the pass reads the table.)
TEST(FFTTests, TwiddleTableIsExactlySymmetricAboutTheEighthTurn) {
    auto check = [](auto tag) {
        using T = decltype(tag);
        for (unsigned log2s = 2; log2s <= 20; ++log2s) {
            const T* w = numericalmethods::fftdetail::twiddles<T>(log2s);
            const std::size_t q = (std::size_t{1} << log2s) / 4;
            for (std::size_t k = 1; k < q; ++k) {
                if (2 * k == q)
                    continue;
                ASSERT_EQ(w[2 * (q - k)], w[2 * k + 1]) << "size 2^" << log2s << ", k " << k;
                ASSERT_EQ(w[2 * (q - k) + 1], w[2 * k]) << "size 2^" << log2s << ", k " << k;
            }
        }
    };
    check(double{});
    check(float{});
}

// A transform's plans go into FFTW's wisdom file in the cache folder; a damaged file there
// is read as nothing and replaced, and the transform is right all the same.
TEST(FFTTests, MeasuredPlansAreKeptInTheCacheFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / ("fft-wisdom-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "fftw-wisdom-double";
    std::ofstream(file) << "(fftw-3.3.10 fftw_wisdom #x0 damaged";
    const fs::path previous = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(folder);

    // a size no other test of this program transforms, so that it is planned here
    const std::size_t m = std::size_t{1} << 12;
    const std::vector<double> z = normalNoise(2 * m, 17);
    SignalVector<double> t(z.begin(), z.end());
    FFT::complexFFT(t, true);
    std::complex<double> first; // F(1) by a direct sum
    for (std::size_t j = 0; j < m; ++j)
        first += std::complex<double>(z[2 * j], z[2 * j + 1]) * std::polar(1.0, 2 * M_PI * double(j) / double(m));
    EXPECT_LT(std::abs(first - std::complex<double>(t[2], t[3])), 1e-11);
    FFT::complexFFT(t, false);
    for (std::size_t i = 0; i < z.size(); ++i)
        ASSERT_NEAR(t[i], double(m) * z[i], 1e-9) << i;
    numericalmethods::fftdetail::finishPlanning(); // the plans are sought in the background
    platform::setCacheDirectoryOverride(previous);

    const std::string kept = contents(file);
    EXPECT_EQ(kept.rfind("(fftw-3.3", 0), 0u) << kept.substr(0, 80);
    EXPECT_EQ(kept.find("damaged"), std::string::npos);
    // beside it the routes the timings chose, one per direction
    const std::string routes = contents(folder / "fft-routes");
    EXPECT_EQ(routes.rfind("velorametrics fft routes 4\n", 0), 0u) << routes;
    EXPECT_NE(routes.find("\ndouble complex 12 forward wide "), std::string::npos) << routes;
    EXPECT_NE(routes.find("\ndouble complex 12 inverse wide "), std::string::npos) << routes;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "a file left behind";
    fs::remove_all(folder);
}

namespace {

// A cache folder of the test's own for the time of a scope.
class CacheFolder {
public:
    explicit CacheFolder(const std::string& name)
        : folder_(std::filesystem::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()))),
          previous_(platform::cacheDirectory()) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        platform::setCacheDirectoryOverride(folder_);
    }
    ~CacheFolder() {
        numericalmethods::fftdetail::finishPlanning();
        platform::setCacheDirectoryOverride(previous_);
        std::filesystem::remove_all(folder_);
    }
    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path folder_, previous_;
};

// The header of a routes file this machine wrote: its first two lines.
std::string routesHeader() {
    static const std::string header = [] {
        CacheFolder folder("fft-routes-header");
        SignalVector<float> d(std::size_t{1} << 7, 1.0f);
        FFT::realft(d, true); // a length no other test transforms
        numericalmethods::fftdetail::finishPlanning();
        const std::string text = contents(folder.path() / "fft-routes");
        const auto second = text.find('\n', text.find('\n') + 1);
        return second == std::string::npos ? std::string() : text.substr(0, second + 1);
    }();
    return header;
}

template <typename T>
SignalVector<T> forwardByRoute(bool real, SignalVector<T> d, unsigned log2, int route) {
    using namespace numericalmethods::fftdetail;
    if (real)
        engineRealFFT(d.data(), log2, true, static_cast<RealRoute>(route));
    else
        engineComplexFFT(d.data(), log2, true, static_cast<ComplexRoute>(route));
    return d;
}

} // namespace

// A route kept in the cache folder is taken as it stands: the transform runs on it once its plans
// are made, and nothing is timed or written.
TEST(FFTTests, KeptRoutesAreTakenWithoutTiming) {
    const std::string header = routesHeader();
    ASSERT_FALSE(header.empty());
    CacheFolder folder("fft-routes-kept");
    // lengths no other test transforms, on routes that are not this file's own transform
    const std::string text = header + "double complex 13 forward wide 2\ndouble real 13 forward wide 5\n";
    std::ofstream(folder.path() / "fft-routes") << text;
    for (const bool real : {false, true}) {
        const std::size_t values = real ? std::size_t{1} << 13 : std::size_t{2} << 13;
        const std::vector<double> noise = normalNoise(values, 23);
        const SignalVector<double> input(noise.begin(), noise.end());
        auto transform = [&] {
            SignalVector<double> d = input;
            real ? FFT::realft(d, true) : FFT::complexFFT(d, true);
            return d;
        };
        transform();
        numericalmethods::fftdetail::finishPlanning();
        const int kept = real ? 5 : 2;
        EXPECT_EQ(transform(), forwardByRoute(real, input, 13, kept)) << "real " << real;
        EXPECT_NE(transform(), forwardByRoute(real, input, 13, kept == 2 ? 0 : 2)) << "real " << real;
    }
    EXPECT_EQ(contents(folder.path() / "fft-routes"), text);
}

// On a vector, the complex route through scratch and the forward real route into the half spectrum
// write into a spare array that changes places with the vector: the bits are those of the route on
// the array in place, whether the vector is new to each transform or transformed again and again,
// and the vector keeps its length.
template <typename T>
void checkSwappedRoute(bool real) {
    const unsigned log2 = 10;
    const std::size_t values = real ? std::size_t{1} << log2 : std::size_t{2} << log2;
    const std::vector<T> noise = normalNoise<T>(values, 31);
    const SignalVector<T> input(noise.begin(), noise.end());
    auto transform = [real](SignalVector<T>& d) { real ? FFT::realft(d, true) : FFT::complexFFT(d, true); };
    SignalVector<T> first = input;
    transform(first);
    numericalmethods::fftdetail::finishPlanning();
    const auto expected = forwardByRoute(real, input, log2, real ? 0 : 1);
    SignalVector<T> again;
    for (int round = 0; round < 4; ++round) {
        SignalVector<T> fresh = input;
        transform(fresh);
        EXPECT_EQ(fresh, expected) << "new vector, round " << round;
        again.assign(input.begin(), input.end());
        transform(again);
        EXPECT_EQ(again, expected) << "same vector, round " << round;
    }
}

TEST(FFTTests, SwappedRoutesGiveTheBitsOfTheirRoutes) {
    const std::string header = routesHeader();
    ASSERT_FALSE(header.empty());
    CacheFolder folder("fft-routes-swapped");
    std::ofstream(folder.path() / "fft-routes") << header
                                                << "double complex 10 forward wide 1\ndouble real 10 forward wide 0\n"
                                                   "float complex 10 forward wide 1\nfloat real 10 forward wide 0\n";
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "real" : "complex");
        checkSwappedRoute<double>(real);
        checkSwappedRoute<float>(real);
    }
}

// A routes file that is damaged, from another machine or FFTW, or too large is read as none: the
// routes are timed, the transform is right, and the file is written anew with the route found.
TEST(FFTTests, DamagedOrForeignRoutesAreTimedAgain) {
    const std::string header = routesHeader();
    ASSERT_FALSE(header.empty());
    const std::string valid = "float real 7 forward wide 1\n";
    const char bytes[] = "\xff\xfe\0\x80 7 forward wide 1\n";
    const std::vector<std::pair<std::string, std::string>> files{
        {"foreign", "velorametrics fft routes 1\nfftw-2.1 another machine\n" + valid},
        {"unknown route", header + "float real 7 forward wide 9\n"},
        {"unknown word", header + "float real 7 sideways wide 1\n"},
        {"extra word", header + "float real 7 forward wide 1 1\n"},
        {"cut off", header + "float real 7 forward wi"},
        {"bytes", header + std::string(bytes, sizeof bytes - 1)},
        {"too large", header + std::string(1 << 17, '#') + "\n"},
    };
    unsigned log2 = 2; // a length per case, each sought afresh, in a start no other test uses
    for (const auto& [what, text] : files) {
        CacheFolder folder("fft-routes-damaged-" + std::to_string(log2));
        std::ofstream(folder.path() / "fft-routes", std::ios::binary) << text;
        const std::size_t n = std::size_t{1} << log2;
        const std::vector<float> noise = normalNoise<float>(n, log2);
        SignalVector<float> buffer(n + 4);
        float* d = buffer.data() + 4; // 16 bytes past a cache line
        std::copy(noise.begin(), noise.end(), d);
        numericalmethods::fftdetail::engineRealFFT(d, log2, true);
        numericalmethods::fftdetail::finishPlanning();
        std::copy(noise.begin(), noise.end(), d);
        numericalmethods::fftdetail::engineRealFFT(d, log2, true);
        std::vector<float> expected = noise;
        numericalmethods::fftdetail::ownRealFFT(expected.data(), log2, true);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_NEAR(d[i], expected[i], 1e-5 * double(n)) << what << ", value " << i;
        const std::string rewritten = contents(folder.path() / "fft-routes");
        EXPECT_EQ(rewritten.rfind(header, 0), 0u) << what;
        const std::string line = fmt::format("float real {} forward narrow ", log2);
        EXPECT_NE(rewritten.find("\n" + line), std::string::npos) << what << ": " << rewritten;
        EXPECT_LT(rewritten.size(), header.size() + 2 * line.size()) << what << ": the old lines are dropped";
        ++log2;
    }
}

namespace {

// The largest difference of two transforms relative to the largest magnitude of the second.
template <typename T>
double relativeDifference(const SignalVector<T>& a, const SignalVector<T>& b) {
    double largest = 0, difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        largest = std::max(largest, std::abs(double(b[i])));
        difference = std::max(difference, std::abs(double(a[i]) - double(b[i])));
    }
    return difference / largest;
}

// One transform of a size no other test of this program uses, forward and back: the first runs
// at once, on a plan made without timing, and agrees with this file's own transform to rounding,
// as do the transforms until the plans are found, on the interim route among them;
// once the plans are found, the transform agrees with it to rounding and repeats its own bits.
template <typename T>
void checkSwitch(bool real, unsigned log2, double tolerance) {
    const std::size_t values = real ? std::size_t{1} << log2 : std::size_t{2} << log2;
    const std::vector<T> noise = normalNoise<T>(values, log2);
    const SignalVector<T> input(noise.begin(), noise.end());
    auto transform = [&](SignalVector<T> d, bool forward) {
        if (real)
            FFT::realft(d, forward);
        else
            FFT::complexFFT(d, forward);
        return d;
    };
    auto own = [&](SignalVector<T> d, bool forward) {
        if (real)
            numericalmethods::fftdetail::ownRealFFT(d.data(), log2, forward);
        else
            numericalmethods::fftdetail::ownComplexFFT(d.data(), log2, forward);
        return d;
    };
    const auto firstForward = transform(input, true);
    const auto firstInverse = transform(input, false);
    EXPECT_LT(relativeDifference(firstForward, own(input, true)), tolerance);
    EXPECT_LT(relativeDifference(firstInverse, own(input, false)), tolerance);
    // Every transform while the plans are sought, on the stand-in plans and then on the interim
    // route, agrees too.
    const auto ownForward = own(input, true), ownInverse = own(input, false);
    while (!numericalmethods::fftdetail::planningFinished()) {
        ASSERT_LT(relativeDifference(transform(input, true), ownForward), tolerance);
        ASSERT_LT(relativeDifference(transform(input, false), ownInverse), tolerance);
    }
    numericalmethods::fftdetail::finishPlanning();
    const auto plannedForward = transform(input, true);
    const auto plannedInverse = transform(input, false);
    EXPECT_LT(relativeDifference(firstForward, plannedForward), tolerance);
    EXPECT_LT(relativeDifference(firstInverse, plannedInverse), tolerance);
    EXPECT_EQ(transform(input, true), plannedForward);
    EXPECT_EQ(transform(input, false), plannedInverse);
    // The planned transform is one of the routes, bit for bit (a complex one on a vector may have
    // written into other storage).
    using numericalmethods::fftdetail::ComplexRoute;
    using numericalmethods::fftdetail::RealRoute;
    auto byRoute = [&](SignalVector<T> d, int route) {
        if (real)
            numericalmethods::fftdetail::engineRealFFT(d.data(), log2, true, static_cast<RealRoute>(route));
        else
            numericalmethods::fftdetail::engineComplexFFT(d.data(), log2, true, static_cast<ComplexRoute>(route));
        return d;
    };
    const int routes = real ? numericalmethods::fftdetail::realRouteCount : numericalmethods::fftdetail::complexRouteCount;
    bool found = false;
    for (int route = 0; route < routes; ++route)
        found = found || byRoute(input, route) == plannedForward;
    EXPECT_TRUE(found);
}

} // namespace

// No transform waits for FFTW's planning: the first ones run on a plan made at once, and the switch
// to the measured plans changes their results only within rounding.
TEST(FFTTests, ResultsAgreeBeforeAndAfterTheSwitchOfPlans) {
    checkSwitch<double>(false, 14, 1e-14);
    checkSwitch<double>(true, 15, 1e-14);
    checkSwitch<float>(false, 14, 1e-6);
    checkSwitch<float>(true, 15, 1e-6);
}

TEST(FFTTests, SignalVectorsStartOnACacheLineAtEverySize) {
    for (std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, std::size_t{1} << 20}) {
        SignalVector<double> v(n);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 64, 0u) << n;
        v.resize(3 * n + 1); // growth moves the values to new storage, aligned as well
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 64, 0u) << n;
        SignalVector<float> f(n);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.data()) % 64, 0u) << n;
    }
}

// The route of a transform is chosen per start of the caller's array, on a cache line, 16 bytes
// past a 32-byte boundary, or off FFTW's alignment: each gives the transform to rounding, and
// runs on a route made and timed for that start.
template <typename T>
void checkEveryStart(bool real, unsigned log2, double tolerance) {
    const std::size_t values = real ? std::size_t{1} << log2 : std::size_t{2} << log2;
    const std::vector<T> input = normalNoise<T>(values, 40 + log2);
    std::vector<T> expected = input;
    if (real)
        numericalmethods::fftdetail::ownRealFFT(expected.data(), log2, true);
    else
        numericalmethods::fftdetail::ownComplexFFT(expected.data(), log2, true);
    for (int pass = 0; pass < 2; ++pass) { // the first while the routes are sought, then on them
        for (std::size_t offset : {std::size_t{0}, 16 / sizeof(T), std::size_t{1}}) {
            SignalVector<T> buffer(offset + values);
            T* d = buffer.data() + offset;
            std::copy(input.begin(), input.end(), d);
            if (real)
                numericalmethods::fftdetail::engineRealFFT(d, log2, true);
            else
                numericalmethods::fftdetail::engineComplexFFT(d, log2, true);
            double largest = 0, difference = 0;
            for (std::size_t i = 0; i < values; ++i) {
                largest = std::max(largest, std::abs(double(expected[i])));
                difference = std::max(difference, std::abs(double(d[i]) - double(expected[i])));
            }
            EXPECT_LT(difference / largest, tolerance) << "offset " << offset << ", pass " << pass;
        }
        numericalmethods::fftdetail::finishPlanning();
    }
}

TEST(FFTTests, TransformsAgreeWhereverTheArrayStarts) {
    checkEveryStart<double>(false, 11, 1e-14);
    checkEveryStart<double>(true, 11, 1e-14);
    checkEveryStart<float>(false, 11, 1e-6);
    checkEveryStart<float>(true, 11, 1e-6);
}

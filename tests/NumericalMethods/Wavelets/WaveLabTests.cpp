/*
 * Checks the wavelet toolbox from the bottom up: the stored coefficient tables and the filters
 * built from them, then the transforms, then the thresholding rules that work on transform output.
 * Expected values come from hand-worked numbers, from mathematical identities such as
 * orthonormality and energy preservation, or from slow reference transforms composed here out of
 * the library's single-step functions. Coefficient vectors share one layout: the first 2^L entries
 * are the scaling block, and the details of level j fill positions 2^j to 2^(j+1) − 1. L counts
 * from the coarse end, so L equal to the dyad length J means no transform step at all. Random
 * signals come from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "NumericalMethods/CapturedLog.hpp"
#include "NumericalMethods/Signal/IRFilter.hpp"
#include "NumericalMethods/Wavelets/WaveLab.hpp"
#include "NumericalMethods/Wavelets/WaveletFilterTables.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"

using namespace numericalmethods;

namespace {

// One concrete wavelet: a family and the parameter that picks a filter within it. Families without
// parameters carry 0 here, which the filter builder ignores for them.
struct Member {
    WlWaveletType type;
    std::int64_t parameter;
};

// The three families without parameters are entered by hand; the other four ask
// validParameterNumber, so a parameter added to the library joins the loops below without a change
// here. A new family has to be added by hand.
std::vector<Member> everyMember() {
    std::vector<Member> members{{WlWaveletType::haar, 0}, {WlWaveletType::beylkin, 0}, {WlWaveletType::vaidyanathan, 0}};
    for (auto type : {WlWaveletType::coiflet, WlWaveletType::daubechies, WlWaveletType::symlet, WlWaveletType::battle})
        for (auto p : validParameterNumber(type))
            members.push_back({type, p});
    return members;
}

std::string label(const Member& m) { return fmt::format("{} {}", description(m.type), m.parameter); }

// The seed alone determines the signal on a given standard library. The standard fixes the
// sequence of mt19937 but not the algorithm of normal_distribution, so the tests compare results
// with each other and do not rely on particular sample values.
std::vector<float> randomSignal(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

// Widening one factor makes the product a double, which holds the square of a float without
// rounding; only the summation rounds. The energy comparisons below would otherwise measure the
// error of the sum itself.
double sumOfSquares(const std::vector<float>& v) {
    double s = 0;
    for (float x : v)
        s += double(x) * x;
    return s;
}

} // namespace

// --- Families and filters ----------------------------------------------------------------------

TEST(WlWaveletTypeTests, RawValuesDescriptionsAndParameters) {
    // The position in this list is the raw value. Since that integer is also what gets encoded
    // (see CodedAsRawValue), reordering the enumerators would change the meaning of stored data,
    // and this loop would notice.
    const char* names[] = {"Haar", "Beylkin", "Coiflet", "Daubechies", "Symlet", "Vaidyanathan", "Battle"};
    for (std::int64_t raw = 0; raw < 7; ++raw) {
        const auto type = platform::enumFromRawValue<WlWaveletType>(raw);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(platform::allCases<WlWaveletType>()[static_cast<std::size_t>(raw)], *type);
        EXPECT_EQ(rawValue(*type), raw);
        EXPECT_EQ(id(*type), raw);
        EXPECT_EQ(description(*type), names[raw]);
        EXPECT_EQ(name(*type), names[raw]);
    }
    // The first integers beyond either end of the range 0 to 6 give no value instead of an
    // enumerator without a name.
    EXPECT_FALSE(platform::enumFromRawValue<WlWaveletType>(7).has_value());
    EXPECT_FALSE(platform::enumFromRawValue<WlWaveletType>(-1).has_value());
    EXPECT_EQ(rawValue(WlWaveletType::symlet), 4);

    EXPECT_TRUE(hasParameters(WlWaveletType::battle));
    EXPECT_FALSE(hasParameters(WlWaveletType::haar));
    EXPECT_TRUE(validParameterNumber(WlWaveletType::vaidyanathan).empty());
    EXPECT_EQ(validParameterNumber(WlWaveletType::battle), (std::vector<std::int64_t>{1, 3, 5}));
    EXPECT_EQ(validParameterNumber(WlWaveletType::symlet), (std::vector<std::int64_t>{4, 5, 6, 7, 8, 9, 10}));
}

// The first stored coefficients of the reference lists, in single precision, pin down which member and
// which time direction the generated tables hold.
TEST(WlWaveletTypeTests, StoredTablesStartWithTheReferenceCoefficients) {
    // The stored length follows a different rule in each family: the parameter itself for
    // Daubechies, twice it for symlets, six times it for coiflets. The Battle entries 12, 21 and
    // 30 are one half plus the centre of symmetric filters with 23, 41 and 59 coefficients.
    struct Case {
        WlWaveletType type;
        std::int64_t parameter;
        std::size_t storedLength;
        double first;
    };
    const Case cases[] = {
        {WlWaveletType::beylkin, 0, 18, 0.0993057638},      {WlWaveletType::vaidyanathan, 0, 24, -0.0000629061178},
        {WlWaveletType::coiflet, 1, 6, 0.038580779},        {WlWaveletType::coiflet, 2, 12, 0.016387336},
        {WlWaveletType::coiflet, 3, 18, -0.00379351294},    {WlWaveletType::coiflet, 4, 24, 0.000892313663},
        {WlWaveletType::coiflet, 5, 30, -0.000212080864},   {WlWaveletType::daubechies, 4, 4, 0.482962906},
        {WlWaveletType::daubechies, 8, 8, 0.230377808},     {WlWaveletType::daubechies, 20, 20, 0.0266700573},
        {WlWaveletType::symlet, 4, 8, -0.107148901},        {WlWaveletType::symlet, 8, 16, 0.00267279334},
        {WlWaveletType::symlet, 10, 20, 0.00108917046},     {WlWaveletType::battle, 1, 12, 0.578163028},
        {WlWaveletType::battle, 3, 21, 0.541736007},        {WlWaveletType::battle, 5, 30, 0.528374016},
    };
    for (const auto& c : cases) {
        const auto stored = detail::waveletFilterTable(c.type, c.parameter);
        // A wrong length ends the test here, before the first element of a possibly empty table is
        // read.
        ASSERT_EQ(stored.size(), c.storedLength) << description(c.type) << c.parameter;
        EXPECT_FLOAT_EQ(stored[0], static_cast<float>(c.first)) << description(c.type) << c.parameter;
    }
    // Symmlets are stored summing to 2, the others with unit norm or (Battle) as half filters.
    const auto sym8 = detail::waveletFilterTable(WlWaveletType::symlet, 8);
    // The start value 0.0 makes accumulate add in double; a plain 0 would truncate each partial
    // sum to an integer. A finished filter has to sum to √2 (see the next test), so this table
    // still needs a factor of 1/√2.
    EXPECT_NEAR(std::accumulate(sym8.begin(), sym8.end(), 0.0), 2.0, 1e-5);
}

// Three conditions are tested: the squares sum to 1, the coefficients sum to √2, and the filter is
// orthogonal to itself moved by any even distance. For Haar, with both coefficients 0.7071, that
// is 0.5 + 0.5 = 1 and 2 · 0.7071 = 1.4142, and there is no even shift that still overlaps.
TEST(WlWaveletTypeTests, EveryFilterIsOrthonormal) {
    for (const auto& m : everyMember()) {
        const auto h = makeOrthonormalWaveletFilter(m.type, m.parameter);
        // Battle filters are truncated infinite filters: orthogonality holds to their truncation error.
        const double tolerance = m.type == WlWaveletType::battle ? 5e-4 : 2e-6;
        double sum = 0, squares = 0;
        for (float c : h) {
            sum += c;
            squares += double(c) * c;
        }
        EXPECT_NEAR(squares, 1.0, 2e-6) << label(m);
        EXPECT_NEAR(sum, std::sqrt(2.0), m.type == WlWaveletType::battle ? 5e-4 : 5e-6) << label(m);
        // Only even shifts count, because each transform step keeps every second output. Odd
        // shifts need not vanish: Haar moved by one gives 0.7071 · 0.7071 = 0.5. With four
        // coefficients the single shift 2 checks h0·h2 + h1·h3 = 0.
        for (std::size_t shift = 2; shift < h.size(); shift += 2) {
            double dot = 0;
            for (std::size_t i = 0; i + shift < h.size(); ++i)
                dot += double(h[i]) * h[i + shift];
            EXPECT_NEAR(dot, 0.0, tolerance) << label(m) << " shift " << shift;
        }
    }
}

TEST(WlWaveletTypeTests, FilterLengthsAndSymmetry) {
    EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::haar, 0), (std::vector<float>{0.70710677f, 0.70710677f}));
    // Haar has one member, so even an out-of-range parameter such as 99 yields the same two
    // coefficients.
    EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::haar, 99), (std::vector<float>{0.70710677f, 0.70710677f}));
    EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::beylkin, 0).size(), 18u);
    EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::vaidyanathan, 0).size(), 24u);
    for (std::int64_t p : {1, 2, 3, 4, 5})
        EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::coiflet, p).size(), std::size_t(6 * p));
    for (std::int64_t p = 4; p <= 20; p += 2)
        EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::daubechies, p).size(), std::size_t(p));
    for (std::int64_t p = 4; p <= 10; ++p)
        EXPECT_EQ(makeOrthonormalWaveletFilter(WlWaveletType::symlet, p).size(), std::size_t(2 * p));
    // Unfolding a stored half of m coefficients around its centre gives 2m − 1, because the centre
    // occurs once: 12 becomes 23, 21 becomes 41 and 30 becomes 59.
    const std::pair<std::int64_t, std::size_t> battle[] = {{1, 23}, {3, 41}, {5, 59}};
    for (auto [p, length] : battle) {
        const auto h = makeOrthonormalWaveletFilter(WlWaveletType::battle, p);
        ASSERT_EQ(h.size(), length);
        // Exact equality is right here, since both sides are meant to be the same stored number
        // and not two separately computed ones. The middle index is compared with itself.
        for (std::size_t i = 0; i < length; ++i)
            EXPECT_EQ(h[i], h[length - 1 - i]);
    }
}

TEST(WlWaveletTypeTests, InvalidParameterLogsAndFallsBack) {
    // Has to be constructed before the calls whose messages are looked up later. It collects over
    // the whole test, so the loop searches the list for its message and does not compare the list
    // as a whole.
    CapturedLog log("NumericalMethods", "Wavelab");
    struct Case {
        WlWaveletType type;
        std::int64_t parameter;
        std::int64_t fallback;
        const char* message;
    };
    // Each parameter is close to valid ones but not among them: 7 is odd, 0 and 11 lie just
    // outside their ranges, and 2 falls between 1 and 3. The message spells the family "Symmlet"
    // although description() returns "Symlet", so the text cannot be assembled from the
    // description.
    const Case cases[] = {
        {WlWaveletType::daubechies, 7, 8, "Invalid parameter value 7 for Daubechies wavelet. Will use default value 8 instead."},
        {WlWaveletType::coiflet, 0, 3, "Invalid parameter value 0 for Coiflet wavelet. Will use default value 3 instead."},
        {WlWaveletType::symlet, 11, 8, "Invalid parameter value 11 for Symmlet wavelet. Will use default value 8 instead."},
        {WlWaveletType::battle, 2, 3, "Invalid parameter value 2 for Battle wavelet. Will use default value 3 instead."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeOrthonormalWaveletFilter(c.type, c.parameter), makeOrthonormalWaveletFilter(c.type, c.fallback));
        const auto messages = log.messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end()) << c.message;
    }
    // Families of one member ignore the parameter, silently.
    const auto before = log.messages().size();
    for (auto type : {WlWaveletType::haar, WlWaveletType::beylkin, WlWaveletType::vaidyanathan})
        for (std::int64_t parameter : {-4, 3, 99})
            EXPECT_EQ(makeOrthonormalWaveletFilter(type, parameter), makeOrthonormalWaveletFilter(type, 0))
                << description(type) << " " << parameter;
    makeOrthonormalWaveletFilter(WlWaveletType::daubechies, 18);
    EXPECT_EQ(log.messages().size(), before);
}

// Both enumerations travel as their raw integer; other integers are data corrupted.
TEST(WlWaveletTypeTests, CodedAsRawValue) {
    const platform::JSONEncoder encoder;
    const platform::JSONDecoder decoder;
    EXPECT_EQ(encoder.encode(std::vector<WlWaveletType>{WlWaveletType::symlet, WlWaveletType::haar}), "[4,0]");
    EXPECT_EQ(decoder.decode<std::vector<WlWaveletType>>("[6,2]"),
              (std::vector<WlWaveletType>{WlWaveletType::battle, WlWaveletType::coiflet}));
    EXPECT_EQ(encoder.encode(std::vector<WlThresholding>{WlThresholding::mad}), "[4]");
    EXPECT_EQ(decoder.decode<std::vector<WlThresholding>>("[3]"), (std::vector<WlThresholding>{WlThresholding::minMax}));
    for (const char* text : {"[7]", "[-1]"}) {
        // EXPECT_THROW would check the type of the exception but not its kind, hence the explicit
        // catch. FAIL covers the path on which nothing is thrown.
        try {
            decoder.decode<std::vector<WlWaveletType>>(text);
            FAIL() << text;
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted) << text;
        }
    }
    EXPECT_THROW(decoder.decode<std::vector<WlThresholding>>("[5]"), platform::DecodingError);
}

// --- Transforms ---------------------------------------------------------------------------------

TEST(WaveLabTransformTests, DyadLengthAndIndices) {
    // The dyad length is log2 of the size, rounded up: 4 gives 2 and 5 already gives 3. Lengths
    // that are no power of two matter to the minimax rule, which picks its table entry by this
    // number.
    const std::pair<std::size_t, std::int64_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1024, 10}, {1 << 20, 20}};
    for (auto [n, J] : cases)
        EXPECT_EQ(dyadLength(std::vector<float>(n)), J) << n;
    // For level j these are the zero-based positions of its details, 2^j to 2^(j+1) − 1. Level 0
    // has the single position 1, since position 0 belongs to the scaling block.
    EXPECT_EQ(dyadIndices(0), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(dyadIndices(2), (std::vector<std::int64_t>{4, 5, 6, 7}));
    // The mirror filter changes the sign at odd indices only. Upsampling by 3 puts two zeros after
    // each value, the last one included, so the length grows from 2 to 6.
    EXPECT_EQ(mirrorFilter({1, 2, 3}), (std::vector<float>{1, -2, 3}));
    EXPECT_EQ(upSample({1, 2}, 3), (std::vector<float>{1, 0, 0, 2, 0, 0}));
}

// The periodic filters against their construction from an extended signal and the causal filter,
// including filters longer than the signal.
TEST(WaveLabTransformTests, PeriodicFiltersMatchTheExtendedSignalConstruction) {
    for (std::size_t n : {1u, 2u, 3u, 8u}) {
        for (std::size_t p : {1u, 2u, 5u, 20u}) {
            const auto x = randomSignal(n, unsigned(n * 31 + p));
            const auto f = randomSignal(p, unsigned(p * 17 + n));
            // The p samples that precede x in its periodic continuation. With n = 3 and p = 5 the
            // index (15 − 5 + i) % 3 runs 1, 2, 0, 1, 2 and so ends on the last sample, right
            // before x[0]. Adding p · n first keeps the unsigned difference from wrapping below
            // zero.
            std::vector<float> front(p);
            for (std::size_t i = 0; i < p; ++i)
                front[i] = p <= n ? x[n - p + i] : x[(p * n - p + i) % n];
            front.insert(front.end(), x.begin(), x.end());
            // With {1} as denominator the filter has no feedback, so output p + i is the sum of
            // f[k] · front[p + i − k]. It reaches back to index i + 1 at most, which means the
            // prefix is long enough for the start-up of the filter not to show.
            const auto conv = IRFilter(front, f, {1.0f});
            std::vector<float> back(x);
            for (std::size_t i = 0; i < p; ++i)
                back.push_back(x[i % n]);
            // Reversing f turns the causal filter into a correlation that arrives p − 1 samples
            // late: output p − 1 + i is the sum of f[k] · x[i + k], continued periodically. That
            // delay is the offset used in the comparison below.
            const auto corr = IRFilter(back, std::vector<float>(f.rbegin(), f.rend()), {1.0f});
            const auto c = periodicConvolution(x, f);
            const auto r = periodicCorrelation(x, f);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_NEAR(c[i], conv[p + i], 1e-5) << n << " " << p << " " << i;
                EXPECT_NEAR(r[i], corr[p - 1 + i], 1e-5) << n << " " << p << " " << i;
            }
        }
    }
}

TEST(WaveLabTransformTests, HaarOfFourValues) {
    const auto h = makeOrthonormalWaveletFilter(WlWaveletType::haar, 0);
    const std::vector<float> x{1, 2, 3, 4};
    const float r = 1.0f / std::sqrt(2.0f);
    // The first step gives sums 3r and 7r and differences (2 − 1)r and (4 − 3)r. The second works
    // on the sums alone: (3r + 7r)r = 5 and (7r − 3r)r = 2. The positive details also fix the sign
    // convention, second value minus first.
    const std::vector<float> level0{5, 2, r, r};
    const std::vector<float> level1{3 * r, 7 * r, r, r};
    const auto w0 = forwardWaveletTransform(x, h, 0);
    const auto w1 = forwardWaveletTransform(x, h, 1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(w0[i], level0[i], 1e-6) << i;
        EXPECT_NEAR(w1[i], level1[i], 1e-6) << i;
    }
    // Four values have dyad length 2, so L = 2 leaves no step to do. The input has to come back
    // bit for bit, hence no tolerance.
    EXPECT_EQ(forwardWaveletTransform(x, h, 2), x);
    EXPECT_EQ(inverseWaveletTransform(x, h, 2), x);
}

TEST(WaveLabTransformTests, PerfectReconstructionForEveryFilterLengthAndLevel) {
    for (const auto& m : everyMember()) {
        const auto h = makeOrthonormalWaveletFilter(m.type, m.parameter);
        const bool truncated = m.type == WlWaveletType::battle;
        // Length 1 has J = 0 and tests the transform without steps. The lengths 2, 4 and 32 are
        // shorter than many of the filters, the longest having 59 coefficients, so the periodic
        // wrap has to work more than once around the signal.
        for (std::size_t n : {1u, 2u, 4u, 32u, 256u}) {
            const auto x = randomSignal(n, unsigned(n + h.size()));
            const double energy = sumOfSquares(x);
            const std::int64_t J = dyadLength(x);
            for (std::int64_t L = 0; L <= J; ++L) {
                const auto w = forwardWaveletTransform(x, h, L);
                ASSERT_EQ(w.size(), n);
                // An orthonormal transform keeps the sum of squares. The allowed error grows with
                // the energy, and the added 1 keeps it from shrinking to nothing when a signal of
                // one or two values happens to be tiny.
                EXPECT_NEAR(sumOfSquares(w), energy, (truncated ? 5e-3 : 1e-5) * (energy + 1)) << label(m) << " n " << n << " L " << L;
                const auto y = inverseWaveletTransform(w, h, L);
                ASSERT_EQ(y.size(), n);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_NEAR(y[i], x[i], truncated ? 5e-3 : 2e-5) << label(m) << " n " << n << " L " << L << " i " << i;
            }
        }
    }
}

// --- Thresholding -------------------------------------------------------------------------------

TEST(WlThresholdingTests, RawValuesAndDescriptions) {
    const char* names[] = {"Visually Adaptive", "SURE", "Hybrid", "MinMax", "MAD"};
    for (std::int64_t raw = 0; raw < 5; ++raw) {
        const auto rule = platform::enumFromRawValue<WlThresholding>(raw);
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(platform::allCases<WlThresholding>()[static_cast<std::size_t>(raw)], *rule);
        EXPECT_EQ(description(*rule), names[raw]);
        EXPECT_EQ(name(*rule), names[raw]);
    }
    EXPECT_FALSE(platform::enumFromRawValue<WlThresholding>(5).has_value());
}

TEST(WlThresholdingTests, HardAndSoftRules) {
    // The values ±1 lie exactly on the threshold and are removed by both rules. Beyond it the hard
    // rule keeps 2 as it is, while the soft rule moves it towards zero by the threshold, to 1.
    const std::vector<float> y{-2, -1, 0, 1, 2};
    EXPECT_EQ(hardThreshold(y, 1), (std::vector<float>{-2, 0, 0, 0, 2}));
    EXPECT_EQ(softThreshold(y, 1), (std::vector<float>{-1, 0, 0, 0, 1}));
    EXPECT_EQ(softThreshold({0.5f, -3.5f}, 0), (std::vector<float>{0.5f, -3.5f}));
}

TEST(WlThresholdingTests, SureAndHybridChoices) {
    EXPECT_FLOAT_EQ(sureThreshold({-3.0f}), 3.0f);
    // Risks 2.04, 0.13, 16.05, 21.05: the second smallest magnitude wins.
    EXPECT_FLOAT_EQ(sureThreshold({3.0f, 0.1f, -0.2f, 4.0f}), 0.2f);

    // Little energy: the universal threshold √(2 ln 4) removes everything.
    EXPECT_EQ(hybridThreshold({0.5f, -0.5f, 0.5f, -0.5f}), (std::vector<float>(4, 0.0f)));
    // Much energy: the smaller of universal (1.665) and SURE (10) threshold.
    const float u = std::sqrt(2.0f * std::log(4.0f));
    // The expected 10 − 1.665 = 8.335 shows two things at once: the smaller threshold is used, and
    // it is applied by the soft rule. A hard rule would leave 10, and the SURE threshold would
    // leave 0.
    for (float v : hybridThreshold({10, 10, 10, 10}))
        EXPECT_FLOAT_EQ(v, 10.0f - u);
}

TEST(WlThresholdingTests, VisuAndMinMaxUseTheWholeDetailPart) {
    // 992 is 1024 − 2^5, the number of detail coefficients for L = 5. Counting all 1024 values
    // would raise the threshold from 3.715 to 3.723 and v[40] would come out near 0.991, outside
    // the tolerance.
    const float visu = std::sqrt(2.0f * std::log(992.0f));
    std::vector<float> w(1024, 0.0f);
    w[3] = 100.0f;                 // scaling coefficient: untouched
    w[40] = visu + 1.0f;           // coarsest detail level
    w[1000] = -(visu - 0.01f);     // finest level, below the threshold
    const auto v = thresholdWavelet(w, 5, WlThresholding::visu);
    EXPECT_EQ(v[3], 100.0f);
    EXPECT_NEAR(v[40], 1.0f, 1e-5);
    EXPECT_EQ(v[1000], 0.0f);

    struct Case {
        std::int64_t L;
        float lambda;
    };
    // The table entry follows the number of details: L = 5 leaves 992, whose dyad length is 10,
    // and L = 9 leaves 512 with dyad length 9. Positions 600 to 602 lie in the finest level, so
    // they are details in both cases.
    for (const auto& c : {Case{5, 2.05f}, Case{9, 1.86f}}) {
        std::vector<float> m(1024, 0.0f);
        m[0] = 0.5f;
        // Just above, just below and exactly on the threshold. The survivor keeps its full value,
        // so this is the hard rule, and a magnitude equal to the threshold is dropped.
        m[600] = c.lambda + 0.01f;
        m[601] = c.lambda - 0.01f;
        m[602] = -c.lambda;
        const auto r = thresholdWavelet(m, c.L, WlThresholding::minMax);
        EXPECT_EQ(r[0], 0.5f);
        EXPECT_EQ(r[600], m[600]) << c.L;
        EXPECT_EQ(r[601], 0.0f) << c.L;
        EXPECT_EQ(r[602], 0.0f) << c.L;
    }
    // Up to 32 values the table entries are 0: nothing changes.
    EXPECT_EQ(minMaxThreshold({0.1f, -0.2f, 0.3f}), (std::vector<float>{0.1f, -0.2f, 0.3f}));
    // A single value has dyad length 0, which has no table entry of its own; it must come back
    // unchanged.
    EXPECT_EQ(minMaxThreshold({0.25f}), (std::vector<float>{0.25f}));
}

TEST(WlThresholdingTests, MinMaxBeyondTheTableUsesItsLastEntryAndLogs) {
    CapturedLog log("NumericalMethods", "Wavelab");
    // 2^17 values need entry 17 of a table with 16. The last entry, 3.13, applies instead, which
    // removes 3.0 and keeps 3.2.
    std::vector<float> y(std::size_t{1} << 17, 3.0f);
    y[1] = 3.2f;
    const auto r = minMaxThreshold(y);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 3.2f);
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "j(17) >= lengths of lamlist"), messages.end());
}

TEST(WlThresholdingTests, LevelwiseRulesTreatEachLevelAlone) {
    // 16 values, L = 2: scaling block 0…3, levels 2 (4…7) and 3 (8…15).
    std::vector<float> w{9, 9, 9, 9, 0.1f, -0.2f, 0.3f, 8.0f, 1, -1, 1, -1, 1, -1, 1, 50};
    for (auto rule : {WlThresholding::sure, WlThresholding::hybrid, WlThresholding::mad}) {
        const auto r = thresholdWavelet(w, 2, rule);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], 9.0f) << description(rule);
    }
    const auto sure = thresholdWavelet(w, 2, WlThresholding::sure);
    std::vector<float> level2(w.begin() + 4, w.begin() + 8), level3(w.begin() + 8, w.end());
    // Level 2 has its lowest risk at 0.3 (4 − 6 + 0.14 + 0.09 = −1.77) and so keeps only the 8.
    // Level 3 picks 1 and keeps only the 50. One threshold for both levels could not match these
    // two separate results.
    const auto expected2 = hardThreshold(level2, sureThreshold(level2));
    const auto expected3 = hardThreshold(level3, sureThreshold(level3));
    EXPECT_TRUE(std::equal(expected2.begin(), expected2.end(), sure.begin() + 4));
    EXPECT_TRUE(std::equal(expected3.begin(), expected3.end(), sure.begin() + 8));

    // MAD, level 3: median |d| = 1, σ = 1/0.6745, threshold √(2 ln 8) in units of σ.
    const auto mad = thresholdWavelet(w, 2, WlThresholding::mad);
    const float sigma = 1.0f / 0.6745f;
    // About 2.039 in units of σ, or 3.023 after scaling with σ = 1.4826. The ones vanish, and the
    // soft rule takes 50 down to about 46.977.
    const float t = std::sqrt(2.0f * std::log(8.0f));
    EXPECT_EQ(mad[8], 0.0f);
    EXPECT_NEAR(mad[15], sigma * (50.0f / sigma - t), 1e-4);

    // Sixteen values at L = 4 are all scaling coefficients, so every rule returns its input.
    for (auto rule : platform::allCases<WlThresholding>())
        EXPECT_EQ(thresholdWavelet(w, 4, rule), w) << description(rule);
}

TEST(WlThresholdingTests, MadLeavesALevelWithoutNoiseEstimateUnchanged) {
    // Level 2 (4…7) has median magnitude 0; level 1 (2…3) is scaled as usual.
    std::vector<float> w{1, 2, 3, -3, 0, 0, 0, 7};
    const auto r = thresholdWavelet(w, 1, WlThresholding::mad);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(r[i], w[i]) << i;
    for (float v : r)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(r[0], 1.0f);
}

// --- The transforms against their building blocks ------------------------------------------------

namespace {

// Delays x by k around the circle, so y[i] = x[i − k]: {a, b, c, d} moved by 1 becomes {d, a, b,
// c}. In C++ the remainder of a negative number is negative or zero, and adding n before the
// second % brings −1 to 3 for n = 4.
std::vector<float> shifted(const std::vector<float>& x, std::int64_t k) {
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<float> y(x.size());
    for (std::int64_t i = 0; i < n; ++i)
        y[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(((i - k) % n + n) % n)];
    return y;
}

// Reference for the forward transform, one library step per level, from the finest level down to
// L. With eight values and L = 1, four details go to positions 4 to 7, two to 2 and 3, and the two
// remaining averages to 0 and 1.
std::vector<float> plainForward(const std::vector<float>& x, const std::vector<float>& h, std::int64_t L) {
    const std::int64_t J = dyadLength(x);
    std::vector<float> w(x.size());
    std::vector<float> beta = x;
    for (std::int64_t j = J - 1; j >= L; --j) {
        // Details and averages both come from the same beta, so the details have to be taken
        // before beta is replaced by its half-length average.
        const auto d = downsampleHighPass(beta, h);
        std::copy(d.begin(), d.end(), w.begin() + (std::int64_t{1} << j));
        beta = downsampleLowPass(beta, h);
    }
    std::copy(beta.begin(), beta.begin() + (std::int64_t{1} << L), w.begin());
    return w;
}

// Reference for the inverse, running from the coarsest level up and doubling c each time. Averages
// and details are upsampled and filtered separately, then added; the details are first delayed by
// one sample, which matches the alignment of the forward high-pass step.
std::vector<float> plainInverse(const std::vector<float>& w, const std::vector<float>& h, std::int64_t L) {
    const std::int64_t J = dyadLength(w);
    std::vector<float> c(w.begin(), w.begin() + (std::int64_t{1} << L));
    for (std::int64_t j = L; j < J; ++j) {
        const std::vector<float> d(w.begin() + (std::int64_t{1} << j), w.begin() + (std::int64_t{2} << j));
        const auto low = periodicConvolution(upSample(c, 2), h);
        const auto high = periodicCorrelation(shifted(upSample(d, 2), 1), mirrorFilter(h));
        c.resize(low.size());
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = low[i] + high[i];
    }
    return c;
}

// Equal values, a zero of either sign counting as equal (sums of zero products may differ in it).
void expectSameValues(const std::vector<float>& a, const std::vector<float>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << what << " i " << i << ": " << a[i] << " vs " << b[i];
}

} // namespace

TEST(WaveLabTransformTests, FastTransformsEqualTheLevelByLevelComposition) {
    for (const auto& m : everyMember()) {
        const auto h = makeOrthonormalWaveletFilter(m.type, m.parameter);
        for (std::size_t n : {1u, 2u, 8u, 64u, 256u}) {
            const auto x = randomSignal(n, unsigned(7 * n + h.size()));
            const std::int64_t J = dyadLength(x);
            for (std::int64_t L = 0; L <= J; ++L) {
                const std::string what = fmt::format("{} n {} L {}", label(m), n, L);
                expectSameValues(forwardWaveletTransform(x, h, L), plainForward(x, h, L), "forward " + what);
                expectSameValues(inverseWaveletTransform(x, h, L), plainInverse(x, h, L), "inverse " + what);
                // The denoising passes transform back in place, reusing one workspace.
                std::vector<float> inPlace = x;
                detail::WaveletWorkspace reused;
                detail::forwardWaveletTransform(x.data(), n, h, L, inPlace.data(), reused);
                detail::inverseWaveletTransform(x.data(), n, h, L, inPlace.data(), reused);
                inPlace = x;
                detail::inverseWaveletTransform(inPlace.data(), n, h, L, inPlace.data(), reused);
                expectSameValues(inPlace, plainInverse(x, h, L), "in place " + what);
                // The last argument makes the transform read its input as if delayed by k samples,
                // without a moved copy. Shifts of n or more are skipped.
                for (std::size_t k : {1u, 5u, 15u}) {
                    if (k >= n)
                        continue;
                    std::vector<float> w(n);
                    detail::WaveletWorkspace work;
                    detail::forwardWaveletTransform(x.data(), n, h, L, w.data(), work, k);
                    expectSameValues(w, plainForward(shifted(x, std::int64_t(k)), h, L),
                                     fmt::format("shift {} {}", k, what));
                }
            }
        }
    }
}

TEST(WlThresholdingTests, MinMaxUsesTheTableEntryOfEveryLength) {
    const float lamlist[16] = {0, 0, 0, 0, 0, 1.27f, 1.47f, 1.67f, 1.86f, 2.05f, 2.23f, 2.41f, 2.60f, 2.77f, 2.95f, 3.13f};
    for (std::int64_t J = 1; J <= 16; ++J) {
        const float lambda = lamlist[J - 1];
        std::vector<float> y(std::size_t{1} << J, 0.0f);
        // nextafter gives the smallest float above the entry, so a table value off by a single
        // rounding step is noticed. For J = 1 the last element is also y[1]; the entry is 0 there,
        // so the overlap does no harm.
        y[0] = std::nextafter(lambda, 10.0f);
        y[1] = -lambda;
        y.back() = lambda;
        const auto r = minMaxThreshold(y);
        EXPECT_EQ(r[0], y[0]) << J;
        EXPECT_EQ(r[1], 0.0f) << J;
        EXPECT_EQ(r.back(), 0.0f) << J;
    }
}

// Long enough for each level to be computed in many blocks, so that the in-place inverse overwrites
// details before the last block wraps around to the first ones; one workspace serves every length.
TEST(WaveLabTransformTests, BlockwiseTransformsOfLongSignalsEqualTheLevelByLevelComposition) {
    detail::WaveletWorkspace work;
    for (const Member m : {Member{WlWaveletType::daubechies, 4}, Member{WlWaveletType::coiflet, 5},
                           Member{WlWaveletType::battle, 5}}) {
        const auto h = makeOrthonormalWaveletFilter(m.type, m.parameter);
        // The lengths go down and up again, so the shared workspace holds leftovers of a longer
        // signal when the shorter ones are transformed.
        for (std::size_t n : {4096u, 64u, 1024u}) {
            const auto x = randomSignal(n, unsigned(n + 3 * h.size()));
            const std::int64_t J = dyadLength(x);
            for (std::int64_t L : {std::int64_t{0}, std::int64_t{3}, J - 1}) {
                for (std::size_t k : {0u, 7u}) {
                    const std::string what = fmt::format("{} n {} L {} shift {}", label(m), n, L, k);
                    std::vector<float> w(n);
                    detail::forwardWaveletTransform(x.data(), n, h, L, w.data(), work, k);
                    expectSameValues(w, plainForward(shifted(x, std::int64_t(k)), h, L), "forward " + what);
                    // Has to be computed before the next call, which overwrites w with its own
                    // inverse.
                    const auto expected = plainInverse(w, h, L);
                    detail::inverseWaveletTransform(w.data(), n, h, L, w.data(), work);
                    expectSameValues(w, expected, "in place " + what);
                }
            }
        }
    }
}

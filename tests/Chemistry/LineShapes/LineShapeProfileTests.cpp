/*
 * Compares the line shape models with a precomputed table and with closed formulas, from single
 * samples to peaks, half-height times, areas, temperatures and errors. The two table-driven tests
 * read one constant list, while the others build their own small parameter vectors, so no test
 * depends on another having run. A model takes a flat parameter vector, and an optional second
 * vector can carry the number of components to sum. Two kinds of refusal are kept apart: an empty
 * optional where a question has no answer, and a thrown LineShapeModelError where the vectors
 * break a precondition or a search fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Chemistry/LineShapes/LineShapeModel.hpp"

using namespace chemistry;

namespace {

// Values computed with mpmath by scripts/generate_line_shape_reference_values.py.
struct Reference {
    LineShapeModel model;
    std::vector<double> parameters;
    std::vector<double> times;
    std::vector<double> values;
    double peakTime;
    double peakHeight;
    std::array<double, 2> halfHeightTimes;
    double area;
};

// The included text becomes the body of this initializer list, so its entries must give the
// members in the order in which Reference declares them.
const std::vector<Reference> references{
#include "LineShapeReferenceValues.inc"
};

using Vector = std::optional<std::vector<double>>;

// The allowed error is the larger of the two bounds. With expected 0.5 and relative 1e-11 it is
// 5e-12; with expected 0 and the default absolute bound it is 0, so the values must then match
// exactly.
void expectNear(double actual, double expected, double relative, double absolute = 0) {
    EXPECT_NEAR(actual, expected, std::max(absolute, relative * std::abs(expected)));
}

} // namespace

// The same table checks both ways of evaluating a model, the whole axis at once and one time at a
// time, so the two cannot drift apart unnoticed.
TEST(LineShapeProfile, ValuesAgainstReference) {
    for (const auto& r : references) {
        SCOPED_TRACE(r.model.description());
        const auto profile = r.model.profile(r.times, r.parameters);
        // The loop below indexes profile by the positions in r.times, so a wrong length has to end
        // the test here.
        ASSERT_EQ(profile.size(), r.times.size());
        for (std::size_t i = 0; i < r.times.size(); ++i) {
            SCOPED_TRACE(r.times[i]);
            // The 1e-300 floor matters only in the far tails, where a reference value can be so
            // small, or exactly zero, that a relative bound leaves no room.
            expectNear(profile[i], r.values[i], 1e-11, 1e-300);
            expectNear(r.model.value(r.times[i], r.parameters), r.values[i], 1e-11, 1e-300);
        }
    }
}

// Each optional is asserted before it is dereferenced. A failed assertion leaves the whole test,
// so the remaining references are then not examined.
TEST(LineShapeProfile, PeaksWidthsAndAreasAgainstReference) {
    for (const auto& r : references) {
        SCOPED_TRACE(r.model.description());
        const Vector p = r.parameters;
        const auto tp = r.model.peakTime(p, 1e-13);
        ASSERT_TRUE(tp);
        EXPECT_NEAR(*tp, r.peakTime, 1e-13); // the golden-section searches stop at their tolerance
        const auto peak = r.model.peak(p, 1e-13);
        ASSERT_TRUE(peak);
        expectNear(peak->second, r.peakHeight, 1e-10);
        // Asking for the height alone has to agree with the height that comes paired with the peak
        // time.
        expectNear(*r.model.peakHeight(p, 1e-13), r.peakHeight, 1e-10);

        const auto half = r.model.halfHeightTimes(p, 1e-15);
        ASSERT_TRUE(half);
        // The search tolerance is 1e-15 and the accepted error twice that, which leaves room for
        // the rounding of the times themselves.
        EXPECT_NEAR((*half)[0], r.halfHeightTimes[0], 2e-15);
        EXPECT_NEAR((*half)[1], r.halfHeightTimes[1], 2e-15);
        const auto relative = r.model.relativeHalfHeightTimes(p, 1e-15);
        ASSERT_TRUE(relative);
        // Dividing by the peak time scales the error too: 2e-15 s at a peak time of 1e-6 s becomes
        // 2e-9.
        EXPECT_NEAR((*relative)[0], r.halfHeightTimes[0] / r.peakTime, 2e-9);
        EXPECT_NEAR((*relative)[1], r.halfHeightTimes[1] / r.peakTime, 2e-9);

        // The error list has one zero per parameter, so the propagated uncertainty must be exactly
        // zero, not merely small.
        const auto area = r.model.area(p, std::vector<double>(r.parameters.size(), 0.0));
        ASSERT_TRUE(area);
        expectNear((*area)[0], r.area, 1e-8);
        EXPECT_EQ((*area)[1], 0.0);
    }
}

TEST(LineShapeProfile, GaussianHalfHeightAndComponents) {
    const std::vector<double> p{1e-6, 1e-9, 0.5};
    // This is 1e-9 · sqrt(2 · ln 2), the distance from the centre at which a Gaussian with a
    // standard deviation of 1e-9 falls to half its height, here from 0.5 to 0.25.
    const double w = 1.1774100225154747e-9;
    const std::vector<double> x{1e-6, 1e-6 + w};
    const auto values = LineShapeModel::gs.profile(x, p);
    EXPECT_DOUBLE_EQ(values[0], 0.5);
    EXPECT_NEAR(values[1], 0.25, 1e-12); // t itself carries a rounding of 1e-22 s
    // The comparison is exact, so the result must round just as centre minus w and centre plus w
    // do. The zero tolerance shows that no iterative search is involved.
    EXPECT_EQ(LineShapeModel::gs.halfHeightTimes(p, 0), (std::array{1e-6 - w, 1e-6 + w}));
    EXPECT_EQ(LineShapeModel::gs.relativeHalfHeightTimes(p, 0), (std::array{(1e-6 - w) / 1e-6, (1e-6 + w) / 1e-6}));
    // Narrower than 1e-4 of the position: no width.
    const Vector narrow = std::vector{1e-6, 1e-11, 0.5};
    // The width here is 1e-11 / 1e-6 = 1e-5 of the position, below the limit; the vector p above,
    // at 1e-3, is well clear of it.
    EXPECT_EQ(LineShapeModel::gs.halfHeightTimes(narrow, 0), std::nullopt);
    EXPECT_EQ(LineShapeModel::gs.relativeHalfHeightTimes(narrow, 0), std::nullopt);

    // Components lie one after the other, three parameters each, and the external value 2.0 says
    // that both are to be summed.
    const std::vector<double> two{1e-6, 1e-9, 0.5, 1.002e-6, 2e-9, 0.25};
    const std::vector<double> t{0.999e-6, 1e-6, 1.001e-6, 1.002e-6};
    const auto sum = LineShapeModel::gs.profile(t, two, std::vector{2.0});
    const auto first = LineShapeModel::gs.profile(t, std::span(two).first(3));
    const auto second = LineShapeModel::gs.profile(t, std::span(two).subspan(3));
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_DOUBLE_EQ(sum[i], first[i] + second[i]);
        EXPECT_NEAR(LineShapeModel::gs.value(t[i], two, std::vector{2.0}), first[i] + second[i], 1e-12); // scale-and-add loses digits
    }
    EXPECT_EQ(LineShapeModel::gs.profile(t, two), first); // no external parameters: one component
    // A count of zero still gives one sample per time, all of them zero, and not an empty profile.
    EXPECT_EQ(LineShapeModel::gs.profile(t, two, std::vector{0.0}), std::vector<double>(4, 0.0));
    EXPECT_EQ(LineShapeModel::gs.value(1e-6, two, std::vector{0.0}), 0.0);
}

TEST(LineShapeProfile, LtePoissonAndExponentialEdges) {
    // Whatever the second parameter, the maximum must stay at the first one with the height stored
    // in the third; a step of one part in 10⁴ to either side must already lie lower.
    for (const double mach : {2.0, 30.0, 150.0, 900.0}) {
        const std::vector<double> p{2e-6, mach, 0.7};
        EXPECT_NEAR(LineShapeModel::lte.value(2e-6, p), 0.7, 1e-15);
        EXPECT_LT(LineShapeModel::lte.value(2e-6 * (1 + 1e-4), p), 0.7);
        EXPECT_LT(LineShapeModel::lte.value(2e-6 * (1 - 1e-4), p), 0.7);
    }
    // The height is read from its slot, without evaluating the shape.
    EXPECT_EQ(LineShapeModel::lte.peakHeight(std::vector{2e-6, std::nan(""), 0.7}, 1e-12), 0.7);

    const std::vector<double> poisson{1e-6, 2e-8, 3.0, 0.1};
    // The profile starts at 1e-6 − 2e-8 = 0.98e-6. The last of these times lies only 1e-15 before
    // that edge and must still give exactly zero.
    const std::vector<double> before{0.9e-6, 0.97e-6, 0.98e-6 - 1e-15};
    for (const double v : LineShapeModel::poisson.profile(before, poisson)) EXPECT_EQ(v, 0.0);
    // A third parameter of 1 or less leaves nothing at the peak position, while 3.0 in the vector
    // above gives the full height 0.1 there.
    EXPECT_EQ(LineShapeModel::poisson.value(1e-6, std::vector{1e-6, 2e-8, 1.0, 0.1}), 0.0);
    EXPECT_EQ(LineShapeModel::poisson.value(1e-6, std::vector{1e-6, 2e-8, 0.5, 0.1}), 0.0);
    EXPECT_DOUBLE_EQ(LineShapeModel::poisson.value(1e-6, poisson), 0.1);

    // emg3 weights act relative to their sum.
    const std::vector<double> emg3{1e-6, 1e-8, 2e-9, 1e-8, 2e-8, 1, 1, 2, 1};
    const double t = 1.01e-6;
    const double expected = 0.25 * LineShapeModel::emg.value(t, std::vector{1e-6, 1e-8, 2e-9, 1.0}) +
                            0.25 * LineShapeModel::emg.value(t, std::vector{1e-6, 1e-8, 1e-8, 1.0}) +
                            0.5 * LineShapeModel::emg.value(t, std::vector{1e-6, 1e-8, 2e-8, 1.0});
    EXPECT_NEAR(LineShapeModel::emg3.value(t, emg3), expected, 1e-15);
}

TEST(LineShapeProfile, GoldenSectionNeedsMoreThanOneStep) {
    const Vector p = std::vector{1e-6, 1e-8, 5e-9, 0.3};
    // A golden-section step keeps 0.618 of the interval, so 6e-8 shrinks to about 3.7e-8, which is
    // this tolerance. The search then stops too early to count as a result, and everything built
    // on the peak time is empty as well.
    const double coarse = 6e-8 * 0.6180339887498949; // at most one step
    EXPECT_EQ(LineShapeModel::nsemg.peakTime(p, coarse), std::nullopt);
    EXPECT_EQ(LineShapeModel::nsemg.peak(p, coarse), std::nullopt);
    EXPECT_EQ(LineShapeModel::nsemg.peakHeight(p, coarse), std::nullopt);
    EXPECT_EQ(LineShapeModel::nsemg.halfHeightTimes(p, coarse), std::nullopt);
    // A quarter of that tolerance is about 9.3e-9, reached from 6e-8 only after four steps, so a
    // peak time is returned.
    EXPECT_TRUE(LineShapeModel::nsemg.peakTime(p, coarse / 4));
}

// A tolerance of 1e-300 is practically out of reach, which provokes the failure. Should the
// inverse meet it exactly, the skip leaves the test at once and the later expectation does not
// run.
TEST(LineShapeProfile, EmgModeFailureIsAParameterSearchError) {
    const Vector p = std::vector{1e-6, 1e-8, 5e-9, 0.3};
    try {
        (void)LineShapeModel::emg.peakTime(p, 1e-300);
        GTEST_SKIP() << "the inverse of erfcx met the tolerance exactly";
    } catch (const LineShapeModelError& error) {
        EXPECT_EQ(error.kind(), LineShapeModelError::Kind::failedParameterSearch);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix; the rest of the message may vary.
        EXPECT_EQ(error.message().rfind("Failed to get t0 of EMG profile: erfcxinv(", 0), 0u) << error.message();
    }
    EXPECT_THROW((void)LineShapeModel::emg.halfHeightTimes(p, 1e-300), LineShapeModelError);
}

TEST(LineShapeProfile, LevelTimes) {
    const Vector gs = std::vector{1e-6, 1e-9, 0.5};
    // A level of 0.6 lies above the height 0.5 and a level of 0 is never reached by a Gaussian, so
    // neither has a pair of times.
    EXPECT_EQ(LineShapeModel::gs.computeTime(0.6, gs), std::nullopt);
    EXPECT_EQ(LineShapeModel::gs.computeTime(0.0, gs), std::nullopt);
    const auto half = LineShapeModel::gs.computeTime(0.25, gs);
    ASSERT_TRUE(half);
    // Doubles near 1e-6 are about 2e-22 apart, so this bound leaves room for the rounding of the
    // time and for nothing else.
    EXPECT_NEAR((*half)[1] - 1e-6, 1.1774100225154747e-9, 1e-22);
    EXPECT_EQ(LineShapeModel::fs.computeTime(0.1, std::vector{1e-6, 1e-8, 0.3, 0.2}), std::nullopt);
    EXPECT_EQ(LineShapeModel::gs.computeTime(0.1, std::nullopt), std::nullopt);

    const std::vector<double> emg{1e-6, 1e-8, 5e-9, 0.3};
    const auto times = LineShapeModel::emg.computeTime(0.1, emg);
    ASSERT_TRUE(times);
    EXPECT_LT((*times)[0], (*times)[1]);
    // Putting the times back into the shape checks both crossings without needing a closed formula
    // for them.
    for (const double t : *times) EXPECT_NEAR(LineShapeModel::emg.value(t, emg), 0.1, 1e-9);
}

TEST(LineShapeProfile, SetPeakTime) {
    Vector emg = std::vector{1e-6, 1e-8, 5e-9, 0.3};
    // The requested time is that of the maximum, not of the first parameter, so the parameter has
    // to be shifted by the distance between the two.
    LineShapeModel::emg.setPeakTime(2e-6, emg, 1e-13);
    EXPECT_NEAR(*LineShapeModel::emg.peakTime(emg, 1e-13), 2e-6, 1e-18);
    EXPECT_LT((*emg)[0], 2e-6); // μ lies before the maximum of a later-time tail
    Vector gs = std::vector{1e-6, 1e-9, 0.5};
    // Here the maximum is at the first parameter, which is simply replaced; width and height must
    // stay as they were.
    LineShapeModel::gs.setPeakTime(3e-6, gs, 0);
    EXPECT_EQ(gs, (std::vector{3e-6, 1e-9, 0.5}));
    Vector absent;
    // An absent vector stays absent; no parameters are made up for it.
    LineShapeModel::gs.setPeakTime(3e-6, absent, 0);
    EXPECT_FALSE(absent);
}

TEST(LineShapeProfile, Temperature) {
    const Vector p = std::vector{2e-6, 150.0, 0.7};
    // T = m·u·(v/M)²/kB with v² = 2|U|·e/(m·u): the mass cancels.
    const double expected = 2 * 1000 * 1.602176e-19 / (150.0 * 150.0 * 1.38065e-23);
    // Two masses and both signs of the voltage must give the same temperature, since the mass
    // cancels and only the magnitude of the voltage counts.
    expectNear(*LineShapeModel::lte.temperature(p, 1000, 56), expected, 1e-13);
    expectNear(*LineShapeModel::lte.temperature(p, -1000, 23), expected, 1e-13);
    EXPECT_EQ(LineShapeModel::gs.temperature(std::vector{2e-6, 1e-9, 0.5}, 1000, 56), std::nullopt);
    // A zero in the second slot would be a division by zero in the formula above, so no
    // temperature is returned.
    EXPECT_EQ(LineShapeModel::lte.temperature(std::vector{2e-6, 0.0, 0.7}, 1000, 56), std::nullopt);
    EXPECT_EQ(LineShapeModel::lte.temperature(p, 1000, 0), std::nullopt);
    EXPECT_EQ(LineShapeModel::lte.temperature(std::nullopt, 1000, 56), std::nullopt);
    EXPECT_EQ(LineShapeModel::lte.temperature(p, std::nan(""), 56), std::nullopt); // logged as NaN
}

TEST(LineShapeProfile, AreaUncertainties) {
    const Vector gs = std::vector{1e-6, 2e-9, 0.5};
    const auto plain = LineShapeModel::gs.area(gs, std::nullopt);
    EXPECT_DOUBLE_EQ((*plain)[0], gaussianArea(2e-9, 0.5));
    EXPECT_EQ((*plain)[1], 0.0);
    const auto withErrors = LineShapeModel::gs.area(gs, std::vector{0.0, 2e-10, 0.05});
    // Width and height each have a relative error of 0.1 (2e-10 / 2e-9 and 0.05 / 0.5). Added in
    // quadrature they give about 0.141 of the area.
    EXPECT_NEAR((*withErrors)[1], (*plain)[0] * std::sqrt(0.01 + 0.01), 1e-24);
    EXPECT_EQ(LineShapeModel::fs.area(std::vector{1e-6, 1e-8, 0.3, 0.2}, std::nullopt), std::nullopt);
    EXPECT_EQ(LineShapeModel::poisson.area(std::vector{1e-6, 2e-8, 3.0, 0.1}, std::nullopt), std::nullopt);
    const Vector lte = std::vector{2e-6, 150.0, 0.5};
    EXPECT_EQ((*LineShapeModel::lte.area(lte, std::vector{0.0, 15.0})) [1], 0.0); // error list of another length
    const auto lteErrors = LineShapeModel::lte.area(lte, std::vector{0.0, 15.0, 0.05});
    EXPECT_NEAR((*lteErrors)[1], (*lteErrors)[0] * std::sqrt(0.01 + 0.01), 1e-20);
}

// Models without a shape answer with empty results instead of throwing, even though parameters are
// present; a single value is 0 while a profile has no samples at all.
TEST(LineShapeProfile, NoneAndUserModelsHaveNoShape) {
    const std::vector<double> x{1e-6, 2e-6};
    for (const auto& model : {LineShapeModel::none, LineShapeModel::user(platform::UUID())}) {
        const Vector p = std::vector{1e-6, 1.0};
        EXPECT_TRUE(model.profile(x, *p).empty());
        EXPECT_EQ(model.value(1e-6, *p), 0.0);
        EXPECT_EQ(model.peakTime(p, 1e-12), std::nullopt);
        EXPECT_EQ(model.peakHeight(p, 1e-12), std::nullopt);
        EXPECT_EQ(model.halfHeightTimes(p, 1e-12), std::nullopt);
        EXPECT_EQ(model.area(p, std::nullopt), std::nullopt);
    }
    EXPECT_EQ(LineShapeModel::gs.peakTime(std::nullopt, 1e-12), std::nullopt);
}

TEST(LineShapeProfile, RingingFollowsTheDampedOscillation) {
    // 4τ/dt = 2.5 keeps two kernel samples, the first of which is sin(0) = 0, so
    // r_i = g_(i+1)·sin(2πf·dt)·exp(−dt/τ) and the last sample is 0.
    const double dt = 1e-9, tau = 2.5 * dt / 4, f = 1.5625e7;
    std::vector<double> x(40);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1e-6 + static_cast<double>(i) * dt;
    const std::vector<double> p{1.02e-6, 4e-9, 0.5, f, tau};
    const auto g = LineShapeModel::gs.profile(x, std::span(p).first(3));
    const auto r = LineShapeModel::gsRinging.profile(x, p, std::vector{3.0}); // the count is not read
    const double k1 = std::sin(2 * M_PI * f * dt) * std::exp(-dt / tau);
    // Each result depends on the following sample, so the loop stops one short of the end; the
    // last point has no successor and is checked separately.
    for (std::size_t i = 0; i + 1 < x.size(); ++i) EXPECT_NEAR(r[i], g[i + 1] * k1, 1e-12 * std::abs(g[i + 1] * k1) + 1e-300);
    EXPECT_EQ(r.back(), 0.0);
    // Closed Gaussian forms for the other operations.
    EXPECT_EQ(LineShapeModel::gsRinging.peakHeight(p, 0), 0.5);
    EXPECT_EQ(LineShapeModel::gsRinging.halfHeightTimes(p, 0), LineShapeModel::gs.halfHeightTimes(std::vector{1.02e-6, 4e-9, 0.5}, 0));
}

TEST(LineShapeProfile, LongRingingKernelsAgreeWithTheDirectSum) {
    // 4τ/dt = 800 (and the whole axis for τ = 1e-7) takes the long-kernel path.
    const double dt = 2.5e-10;
    std::vector<double> x(1500);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.9e-6 + static_cast<double>(i) * dt;
    for (const double tau : {5e-8, 1e-7}) {
        SCOPED_TRACE(tau);
        const std::vector<double> p{1.0e-6, 5e-9, 0.2, 1.5625e7, tau};
        const auto g = LineShapeModel::gs.profile(x, std::span(p).first(3));
        // The kernel cannot be longer than the axis: for τ = 1e-7 the quotient is 1600, and the
        // 1500 samples limit it.
        const auto k = std::min<std::size_t>(x.size(), static_cast<std::size_t>(std::floor(4 * tau / dt)));
        const auto r = LineShapeModel::gsRinging.profile(x, p);
        double largest = 0;
        std::vector<double> direct(x.size(), 0.0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // This is the defining sum, with the kernel reaching towards later samples and cut off
            // where the axis ends.
            for (std::size_t j = 0; j < k && i + j < x.size(); ++j)
                direct[i] += g[i + j] * std::sin(2 * M_PI * p[3] * (x[j] - x[0])) * std::exp(-(x[j] - x[0]) / tau);
            largest = std::max(largest, std::abs(direct[i]));
        }
        // The tolerance below scales with the largest value, so a signal that is almost zero would
        // make the comparison meaningless.
        ASSERT_GT(largest, 1.0);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(r[i], direct[i], 1e-12 * largest);
    }
}

TEST(LineShapeProfile, BrokenPreconditionsAreReported) {
    struct Case {
        const char* name;
        LineShapeModel model;
        std::vector<double> x;
        std::vector<double> p;
        // An absent vector means one component, whereas a vector that is present but empty is an
        // error, because the count is then missing.
        std::optional<std::vector<double>> ext;
        const char* text;
    };
    const std::vector<double> x{1e-6, 1.001e-6};
    const std::vector<double> gs{1e-6, 1e-9, 0.5};
    // For two components the need is 2 · 3 = 6 values. A count of 4e18 is a valid 64-bit integer,
    // but three times that is beyond the signed 64-bit range, so the length check must not
    // overflow; 1e19 is already too large as a count.
    const std::vector<Case> cases{
        {"short vector", LineShapeModel::fs, x, gs, std::nullopt, "too short: have 3, need 4"},
        {"short for components", LineShapeModel::gs, x, gs, std::vector{2.0}, "too short: have 3, need 6"},
        {"components beyond the vector", LineShapeModel::gs, x, gs, std::vector{4e18}, "too short"},
        {"missing count", LineShapeModel::gs, x, gs, std::vector<double>{}, "missing"},
        {"NaN count", LineShapeModel::gs, x, gs, std::vector{std::nan("")}, "not a whole number"},
        {"negative count", LineShapeModel::gs, x, gs, std::vector{-1.0}, "not a whole number"},
        {"fractional count", LineShapeModel::gs, x, gs, std::vector{1.5}, "not a whole number"},
        {"count beyond 64 bits", LineShapeModel::gs, x, gs, std::vector{1e19}, "not a whole number"},
        {"one sample", LineShapeModel::gsRinging, {1e-6}, {1e-6, 1e-9, 0.5, 1.5625e7, 5e-8}, std::nullopt, "at least 2"},
        {"no sample step", LineShapeModel::gsRinging, {1e-6, 1e-6}, {1e-6, 1e-9, 0.5, 1.5625e7, 5e-8}, std::nullopt, "sample step"},
        {"NaN sample", LineShapeModel::gsRinging, {1e-6, std::nan("")}, {1e-6, 1e-9, 0.5, 1.5625e7, 5e-8}, std::nullopt, "sample step"},
        {"negative damping", LineShapeModel::gsRinging, x, {1e-6, 1e-9, 0.5, 1.5625e7, -5e-8}, std::nullopt, "finite count"},
        {"short ringing vector", LineShapeModel::gsRinging, x, gs, std::nullopt, "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.model.profile(c.x, c.p, c.ext);
            ADD_FAILURE() << "no error";
        } catch (const LineShapeModelError& error) {
            // Every broken vector is reported under one kind, so only the text tells the cases
            // apart.
            EXPECT_EQ(error.kind(), LineShapeModelError::Kind::inproperProfileFitParameters);
            EXPECT_NE(error.message().find(c.text), std::string::npos) << error.message();
        }
        if (c.model != LineShapeModel::gsRinging) {
            EXPECT_THROW((void)c.model.value(1e-6, c.p, c.ext), LineShapeModelError);
        }
    }
    Vector shortVector = std::vector{1e-6, 1e-8};
    EXPECT_THROW((void)LineShapeModel::emg.peakTime(shortVector, 1e-12), LineShapeModelError);
    EXPECT_THROW((void)LineShapeModel::hemg22.halfHeightTimes(shortVector, 1e-12), LineShapeModelError);
    // An error list of the wrong length throws for this model, unlike the shorter list for lte
    // above, which leaves the uncertainty at zero.
    EXPECT_THROW((void)LineShapeModel::gs.area(std::vector{1e-6, 1e-9, 0.5}, std::vector{0.0}), LineShapeModelError);
    Vector empty = std::vector<double>{};
    EXPECT_THROW(LineShapeModel::user(platform::UUID()).setPeakTime(1e-6, empty, 0), LineShapeModelError);
}

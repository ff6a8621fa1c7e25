/*
 * Pins down table lookup, interpolation, the spline basis and the penalty scan with inputs whose
 * results can be worked out by hand. Polynomials serve as data because a fit of high enough order
 * must return them exactly, at the nodes, between them and beyond the ends. Where several nodes
 * could be used, a curve of higher degree than the fit reveals which ones were taken. The tests
 * share no state, but the scan is read from captured standard output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NumericalMethods/Signal/ConstrainedSplines.hpp"
#include "NumericalMethods/Signal/Interpolation.hpp"

using namespace numericalmethods;

// The result j brackets v between entries j and j + 1. Below the table it is -1 and above it the
// last index, 3 here. A value equal to the last entry still belongs to the last interval, so 4
// gives 2, not 3.
TEST(InterpolationTests, LocateBracketsInMonotoneTables) {
    const std::vector<float> up{1, 2, 3, 4};
    const std::pair<float, std::int64_t> cases[] = {{0.5f, -1}, {1, 0}, {2.5f, 1}, {4, 2}, {5, 3}};
    for (auto [v, j] : cases)
        EXPECT_EQ(locate(v, up), j) << v;
    // In a falling table 2.5 lies between 3 at index 1 and 2 at index 2.
    EXPECT_EQ(locate(2.5f, std::vector<float>{4, 3, 2, 1}), 1);
    EXPECT_EQ(locate(2.5, std::vector<double>{}), -1);
}

TEST(InterpolationTests, TwoPointTableIsAStraightLine) {
    const std::vector<double> x{1, 3}, y{2, 6};
    // The line through (1, 2) and (3, 6) is y = 2x, and it is continued past the table: 5 gives
    // 10.
    EXPECT_DOUBLE_EQ(interpol(y, x, 2.0), 4.0);
    EXPECT_DOUBLE_EQ(interpol(y, x, 5.0), 10.0);
    EXPECT_EQ(interpol(y, x, std::vector<double>{0, 1, 2}), (std::vector<double>{0, 2, 4}));
    EXPECT_TRUE(interpol(y, x, std::vector<double>{}).empty());
}

TEST(InterpolationTests, QuadraticsAreReproducedAtAndBetweenKnots) {
    auto f = [](double t) { return 2 * t * t - 3 * t + 1; };
    const std::vector<double> x{0, 0.5, 1.5, 2, 4};
    std::vector<double> y;
    for (double t : x)
        y.push_back(f(t));
    // At the knots, between them and beyond both ends (quadratic extrapolation from the end nodes).
    for (double t : {0.0, 0.5, 1.5, 4.0, 0.25, 1.0, 3.0, -1.0, 5.0})
        EXPECT_NEAR(interpol(y, x, t), f(t), 1e-12) << t;

    // A non-quadratic shows which nodes are used at the ends.
    const std::vector<float> xf{0, 1, 2, 3}, yf{0, 1, 8, 27};
    // The cubic t³ itself would give -1 here and 64 at t = 4, so 5 and 58 can come only from the
    // parabolas through the three end nodes.
    EXPECT_NEAR(interpol(yf, xf, -1.0f), 5.0f, 1e-5); // nodes 0,1,2: 3t² − 2t
    EXPECT_NEAR(interpol(yf, xf, 4.0f), 58.0f, 1e-4); // nodes 1,2,3: 6t² − 11t + 6
    const auto arr = interpol(yf, xf, std::vector<float>{-1, 0, 3, 4});
    EXPECT_NEAR(arr[0], 5.0f, 1e-5);
    EXPECT_EQ(arr[1], 0.0f);
    EXPECT_EQ(arr[2], 27.0f);
    EXPECT_NEAR(arr[3], 58.0f, 1e-4);
}

TEST(InterpolationTests, SplineBasisAtTheKnots) {
    // Three points sit at 0, 0.5 and 1 with one knot at 0.5. A row holds 1, x, x² and (x - 0.5)²,
    // the last being zero up to the knot: at x = 1 it is 0.25.
    const auto basis = generateSplines(3, 2, 1);
    EXPECT_EQ(basis.knots, (std::vector<double>{0.5}));
    ASSERT_EQ(basis.h.size(), 3u);
    EXPECT_EQ(basis.h[0], (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(basis.h[1], (std::vector<double>{1, 0.5, 0.25, 0}));
    EXPECT_EQ(basis.h[2], (std::vector<double>{1, 1, 1, 0.25}));

    const auto cubic = generateSplines(5, 3, 40);
    EXPECT_EQ(cubic.knots.size(), 40u);
    // A row has degree + 1 + knots columns, 3 + 1 + 40 = 44. The first knot is at 1/41, hence the
    // value (1 - 1/41)³ in column 4.
    ASSERT_EQ(cubic.h[4].size(), 44u);
    EXPECT_DOUBLE_EQ(cubic.h[4][3], 1.0);
    EXPECT_NEAR(cubic.h[4][4], std::pow(1 - 1.0 / 41, 3), 1e-15);
    EXPECT_EQ(generateSplines(1, 3, 2).h[0], (std::vector<double>{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(generateSplines(0, 3, 2).h.empty());
}

#include "NumericalMethods/NumericsError.hpp"

TEST(InterpolationTests, NevilleReproducesACubic) {
    auto f = [](double t) { return t * t * t - 2 * t + 1; };
    const std::vector<double> xa{0, 1, 2, 3, 4, 5};
    std::vector<double> ya;
    for (double t : xa)
        ya.push_back(f(t));
    // Four nodes already determine a cubic, so using six must not change the value.
    for (std::int64_t mm : {4, 6})
        for (double x : {0.3, 1.7, 3.9, 4.6, -0.5}) {
            const auto r = polynominalInterpolation(xa, ya, mm, x);
            EXPECT_NEAR(r.y, f(x), 1e-10) << mm << " " << x;
        }
    // One node gives a constant. The nodes are taken from the start of the table, not near x: at 7
    // the answer is ya[0], although 5 is the closest abscissa.
    const auto one = polynominalInterpolation(xa, ya, 1, 7.0);
    EXPECT_EQ(one.y, ya[0]);
    EXPECT_EQ(one.dy, 0.0);
    const auto three = polynominalInterpolation(xa, ya, 3, 1.5);
    EXPECT_NE(three.dy, 0.0);

    try {
        polynominalInterpolation({0, 1, 1}, {0, 1, 2}, 3, 0.5);
        ADD_FAILURE() << "equal abscissae accepted";
    } catch (const NumericsError& e) {
        EXPECT_EQ(e.kind(), NumericsError::Case::polyInterpolationError);
    }
}

#include <sstream>

namespace {
// rfind with position 0 can match only at the start of the line, so it works as a prefix test.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}
} // namespace

TEST(InterpolationTests, PenaltyScanReportsElevenLambdas) {
    std::vector<float> y(40);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = 0.02f * float(i) + (i == 20 ? 3.0f : 0.0f);
    // Capturing has to start before the call, since the scan is printed while findBaseline runs.
    testing::internal::CaptureStdout();
    const auto result = findBaseline(y, 0.1f, 123.0f, 0.9995f, 3, 5);
    const auto lines = linesStartingWith(testing::internal::GetCapturedStdout(), "lambda: ");
    EXPECT_EQ(result, (std::vector<float>{0.0f}));
    ASSERT_EQ(lines.size(), 11u);
    // The lambdas rise tenfold from 1e-10 to 1, so line i holds 10^(i - 10). The text switches
    // from exponent to decimal form between 1e-05 and 0.0001.
    EXPECT_EQ(lines[0].rfind("lambda: 1e-10 gacv: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[5].rfind("lambda: 1e-05 gacv: ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("lambda: 0.0001 gacv: ", 0), 0u) << lines[6];
    EXPECT_EQ(lines[10].rfind("lambda: 1.0 gacv: ", 0), 0u) << lines[10];
    EXPECT_NE(lines[10].find(" sic: "), std::string::npos);
}

#include "Platform/Units/Measurement.hpp"

TEST(InterpolationTests, MeasurementsInterpolateTheirValues) {
    using Time = platform::Measurement<platform::UnitDuration>;
    auto s = [](std::initializer_list<double> values) {
        std::vector<Time> out;
        for (double v : values)
            out.emplace_back(v, platform::UnitDuration::seconds());
        return out;
    };
    // The numeric values are used as they are: no unit conversion.
    std::vector<Time> at{Time(1.5, platform::UnitDuration::milliseconds()), Time(3, platform::UnitDuration::seconds())};
    // The table is y = x², so 1.5 gives 2.25 although it is in milliseconds, and 3 is extrapolated
    // to 9.
    EXPECT_EQ(interpol(s({0, 1, 4}), s({0, 1, 2}), at), (std::vector<double>{2.25, 9}));
}

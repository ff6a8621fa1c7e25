/*
 * Checks how a polyline is thinned for plotting and how the same choice of points is then applied
 * to another array. The constructor derives the interval size and tolerance, simplify picks the
 * points and records them in the object, and apply reuses that record, so simplify has to come
 * first. Depending on the method the record is a list of one-based keys or just a stride. The
 * expected points are small enough to trace by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "NumericalMethods/CapturedLog.hpp"
#include "NumericalMethods/Signal/SimplifyPolyline.hpp"

using numericalmethods::SimplifyPolyline;
using Method = SimplifyPolyline::Method;

namespace {
// Each x equals its index, so an expected x value also tells which sample it came from.
std::vector<double> ramp(std::size_t n) {
    std::vector<double> x(n);
    std::iota(x.begin(), x.end(), 0.0);
    return x;
}
} // namespace

TEST(SimplifyPolylineTests, ConstructionSizesTheIntervals) {
    struct Case { double X, V; std::int64_t N, S, ppi, culled; };
    // 1000 points in 100 intervals give 10 per interval. With V = 1 and X = 10 a tenth of them
    // counts, 100 / 100 = 1, while V = 0 behaves like the full range. The result never falls below
    // 1: 50 / 100 is raised to 1. The culled count is the integer quotient, 1005 / 10 = 100.
    const Case cases[] = {
        {10, 0, 1000, 100, 10, 100}, {10, 10, 1000, 100, 10, 100}, {10, 1, 1000, 100, 1, 1000},
        {10, 0, 1005, 100, 10, 100}, {10, 0, 50, 100, 1, 50},       {10, 0, 0, 100, 1, 0},
    };
    for (const auto& c : cases) {
        SimplifyPolyline s(c.X, c.V, 2.0f, c.N, c.S);
        EXPECT_EQ(s.pointsPerInterval, c.ppi) << c.N << " " << c.V;
        EXPECT_EQ(s.nCulled, c.culled) << c.N << " " << c.V;
        EXPECT_EQ(s.method, Method::nthPoint);
        EXPECT_FALSE(s.canApply);
    }
    EXPECT_EQ(SimplifyPolyline(10, 0, 2, 1000, 100).scale, 5.0f);
    EXPECT_EQ(platform::description(Method::maxInWindow), "Max. in Window");
    EXPECT_EQ(platform::enumFromRawValue<Method>(7), Method::absoluteMaxInWindow);
    EXPECT_FALSE(platform::enumFromRawValue<Method>(8).has_value());
    EXPECT_EQ(platform::allCases<Method>().size(), 8u);
}

TEST(SimplifyPolylineTests, NonThinningMethodsReturnTheInput) {
    CapturedLog log("NumericalMethods", "SimplifyPolylines");
    SimplifyPolyline s(10, 0, 1, 6, 3);
    const auto x = ramp(6);
    const std::vector<float> y{0, 5, 1, 1, 9, 2};
    // These methods record the chosen method but hand the points back and leave canApply false.
    // Each apply then logs one message, four in all, and returns its argument.
    for (Method m : {Method::douglasPeucker, Method::lang, Method::opheim, Method::reumannWitkam}) {
        const auto [xs, ys] = s.simplify(m, x, y);
        EXPECT_EQ(xs, x);
        EXPECT_EQ(ys, y);
        EXPECT_EQ(s.method, m);
        EXPECT_FALSE(s.canApply);
        EXPECT_EQ(s.apply(y), y); // logged: nothing simplified yet
    }
    EXPECT_EQ(log.messages(), std::vector<std::string>(4, "You need to simplify the polyline first!"));
}

TEST(SimplifyPolylineTests, RadialDistanceKeepsEndsAndFarPoints) {
    SimplifyPolyline s(3, 0, 1, 3, 1); // tolerance = 3 / 1
    // The point (1, 0.5) is about 1.12 from the first one, below the tolerance of 3, and is
    // dropped. The last point is 3.5 away and stays.
    const auto [xs, ys] = s.simplify(Method::radialDistance, {0, 1, 3.5}, {0, 0.5f, 0});
    EXPECT_EQ(s.tolerance, 3.0f);
    EXPECT_EQ(xs, (std::vector<double>{0, 3.5}));
    EXPECT_EQ(ys, (std::vector<float>{0, 0}));
    // Keys count from 1, so 1 and 3 mean indices 0 and 2, and apply picks 7 and 9.
    EXPECT_EQ(s.keys, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(s.apply({7, 8, 9}), (std::vector<float>{7, 9}));

    // A tolerance of zero thins nothing, so there is no selection to apply later.
    SimplifyPolyline zero(0, 0, 1, 3, 1);
    const auto same = zero.simplify(Method::radialDistance, {0, 1, 2}, {0, 1, 2});
    EXPECT_EQ(same.second, (std::vector<float>{0, 1, 2}));
    EXPECT_FALSE(zero.canApply);

    // A spike far from its neighbours survives.
    SimplifyPolyline spike(10, 0, 1, 10, 5); // tolerance 2
    const auto [sx, sy] = spike.simplify(Method::radialDistance, ramp(10), {0, 0, 0, 0, 0, 50, 0, 0, 0, 0});
    EXPECT_NE(std::find(sy.begin(), sy.end(), 50.0f), sy.end());
    EXPECT_EQ(spike.apply({0, 0, 0, 0, 0, 50, 0, 0, 0, 0}), sy);
}

TEST(SimplifyPolylineTests, WindowMaximaKeepExtremes) {
    SimplifyPolyline s(6, 0, 1, 6, 3);
    ASSERT_EQ(s.pointsPerInterval, 2);
    const auto x = ramp(6);
    const std::vector<float> y{0, 5, 1, 1, 9, 2};
    const auto [xs, ys] = s.simplify(Method::maxInWindow, x, y);
    // The windows are {0, 5}, {1, 1} and {9, 2}. The maxima sit at one-based positions 2, 3 and 5,
    // and on a tie the first sample wins.
    EXPECT_EQ(s.keys, (std::vector<std::uint64_t>{2, 3, 5}));
    EXPECT_EQ(ys, (std::vector<float>{5, 1, 9}));
    // The x values are the starts of the windows, not the places of the maxima: 5 is found at x =
    // 1 but reported at 0.
    EXPECT_EQ(xs, (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(s.apply(y), ys);

    SimplifyPolyline a(4, 0, 1, 4, 2);
    const auto [ax, ay] = a.simplify(Method::absoluteMaxInWindow, ramp(4), {1, -7, 3, 2});
    EXPECT_EQ(a.keys, (std::vector<std::uint64_t>{2, 3}));
    // Magnitudes are compared, but the value keeps its sign.
    EXPECT_EQ(ay, (std::vector<float>{-7, 3}));

    // The last window takes the remainder: 1005 samples, windows of 10, last one 990…1004.
    SimplifyPolyline big(1, 0, 1, 1005, 100);
    std::vector<float> yb(1005, 0.0f);
    yb[1004] = 3.0f;
    const auto [bx, by] = big.simplify(Method::maxInWindow, ramp(1005), yb);
    ASSERT_EQ(by.size(), 100u);
    // Key 1005 is index 1004, the last sample. It is reached only because the last window holds 15
    // samples instead of 10.
    EXPECT_EQ(big.keys.back(), 1005u);
    EXPECT_EQ(bx.back(), 990.0);
}

TEST(SimplifyPolylineTests, OneSamplePerIntervalKeepsApplyAligned) {
    SimplifyPolyline s(10, 1, 1, 4, 100); // zoomed: one point per interval
    ASSERT_EQ(s.pointsPerInterval, 1);
    // There is one more y than x. The plain maximum returns four values and the absolute one all
    // five, and apply must give the same length as the latest simplify.
    const std::vector<float> y{4, 3, 2, 1, 0};
    const auto [xs, ys] = s.simplify(Method::maxInWindow, ramp(4), y);
    EXPECT_EQ(ys, (std::vector<float>{4, 3, 2, 1}));
    EXPECT_EQ(s.apply(y), ys);
    const auto [ax, ay] = s.simplify(Method::absoluteMaxInWindow, ramp(4), y);
    EXPECT_EQ(ay, y);
    EXPECT_EQ(s.apply(y), ay);
}

TEST(SimplifyPolylineTests, NthPointAndAsync) {
    SimplifyPolyline s(10, 0, 1, 10, 5);
    const auto x = ramp(10);
    std::vector<float> y(x.begin(), x.end());
    auto future = s.simplifyAsync(Method::nthPoint, x, y);
    // get() has to come before apply: it waits until the other call has finished recording its
    // result in s.
    const auto [xs, ys] = future.get();
    EXPECT_EQ(xs, (std::vector<double>{0, 2, 4, 6, 8}));
    EXPECT_EQ(ys, (std::vector<float>{0, 2, 4, 6, 8}));
    EXPECT_EQ(s.apply(y), ys);
    // Taking every second point needs no keys; apply repeats the stride of 10 / 5 = 2.
    EXPECT_TRUE(s.keys.empty());
}

#include <cstdlib>
#include <filesystem>

#include "Platform/Foundation/UserDefaults.hpp"

TEST(SimplifyPolylineTests, MethodStoredInUserDefaults) {
    std::string pattern = (std::filesystem::temp_directory_path() / "simplify-defaults-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    {
        // The inner block ends the life of the defaults object before its folder is deleted.
        platform::UserDefaults defaults(folder / "settings.plist");
        EXPECT_FALSE(SimplifyPolyline::storedMethod(defaults).has_value());
        SimplifyPolyline::storeMethod(defaults, Method::maxInWindow);
        EXPECT_EQ(defaults.integerForKey("plotSimplifyMethod"), 6);
        EXPECT_EQ(SimplifyPolyline::storedMethod(defaults), Method::maxInWindow);
        // The number 8 is one past the last method, so reading it back must give no value instead
        // of an invalid one.
        defaults.set("plotSimplifyMethod", platform::PlistValue(std::int64_t{8}));
        EXPECT_FALSE(SimplifyPolyline::storedMethod(defaults).has_value());
    }
    std::filesystem::remove_all(folder);
}

/*
 * Checks the logistic curve p0 / (1 + p1·p2^(p3 − x)), its fit to data points, the formula text,
 * the markers and the axis ranges. Most fit tests compute points from known parameters with
 * logisticModel, pass them to logisticFit and compare what comes back. A fit request can end in
 * three ways: no object at all, an object with a curve and the formula as its annotation, or an
 * object with a failure text in place of the formula.
 */
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Chemistry/LineTypes/LineType.hpp"

namespace velorametrics {
namespace {

TEST(LogisticSequenceModel, ModelValuesAtTheTransition) {
    EXPECT_TRUE(logisticModel({}, {}).empty());
    EXPECT_TRUE(logisticModel({1.0}, {1, 2, 3}).empty()) << "fewer than four parameters give nothing";
    const double p0 = 6.0, p3 = 100.0;
    // At x = p3 the power is 1, which gives p0 / 2. One above, 0.5^-1 = 2 gives p0 / 3, and one
    // below, 0.5^1 gives p0 / 1.5. The fifth parameter, 99, has no effect on the values.
    const auto y = logisticModel({p3, p3 + 1, p3 - 1}, {p0, 1.0, 0.5, p3, 99.0});
    ASSERT_EQ(y.size(), 3u);
    EXPECT_DOUBLE_EQ(y[0], p0 / 2);
    EXPECT_DOUBLE_EQ(y[1], p0 / 3);
    EXPECT_DOUBLE_EQ(y[2], 2 * p0 / 3);
}

TEST(LogisticSequenceModel, FormulaRuns) {
    const auto color = support::Color::macOsBlack(1.0).nsColor();
    // The exponent is written to base e: p2 = 0.5 becomes −ln 0.5 = 0.693, so p2^(p3 − m) reads as
    // e to 0.693(m − p3). Numbers are cut to three significant digits, 45.678 to 45.7 and 120.4 to
    // 120.
    const auto formula = logisticFitFormula({45.678, 1.04, 0.5, 120.4}, 13, color);
    ASSERT_EQ(formula.runs().size(), 3u);
    const auto& runs = formula.runs();
    EXPECT_EQ(runs[0].text, "45.7 / (1 + 1.04 e");
    EXPECT_EQ(runs[1].text, "0.693(m - 120u)");
    // Areas in V·s and large factors keep their digits.
    EXPECT_EQ(logisticFitFormula({3.21e-11, 954269.5, 0.99, 15}, 13, color).runs()[0].text, "3.21e-11 / (1 + 9.54e+05 e");
    EXPECT_EQ(runs[2].text, ")");
    EXPECT_DOUBLE_EQ(runs[0].fontSize, 13);
    EXPECT_DOUBLE_EQ(runs[0].baselineOffset, 0);
    EXPECT_DOUBLE_EQ(runs[1].fontSize, 10) << "round(0.75 · 13)";
    // The exponent is raised by half the font size, 13 / 2.
    EXPECT_DOUBLE_EQ(runs[1].baselineOffset, 6.5);
    EXPECT_DOUBLE_EQ(runs[1].fontWeight, platform::FontWeight::medium);
    EXPECT_DOUBLE_EQ(runs[2].fontSize, 13);
    for (const auto& run : runs) EXPECT_EQ(run.color, color);
}

struct FitCase {
    const char* name;
    double xMin, xMax;
    std::vector<double> masses;
    double plateau;
};

TEST(LogisticSequenceModel, FitsRecoverPlateauAndSteepness) {
    const std::vector<FitCase> cases{
        {"logarithmic curve", 10.0, 150.0, {18, 36, 54, 72, 90, 108, 126, 144}, 40.0},
        {"linear curve from xMin <= 0", -20.0, 150.0, {0, 18, 36, 54, 72, 90, 108, 126, 144}, 40.0},
        {"areas in V·s", 10.0, 150.0, {18, 36, 54, 72, 90, 108, 126, 144}, 4e-11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With p2 below 1 the power grows with the mass, so the curve falls from the plateau
        // towards 0.
        const std::vector<double> truth{c.plateau, 2.0, 0.9, 60.0};
        const auto y = logisticModel(c.masses, truth);
        std::vector<DataPoint> points;
        // The uncertainty is 1% of the value plus a small part of the plateau. The second term
        // keeps it well above 0 where the curve has almost vanished: for a plateau of 40 the value
        // at mass 144 is about 0.003, its uncertainty about 0.01.
        for (std::size_t i = 0; i < y.size(); ++i)
            points.push_back({static_cast<std::int64_t>(i), {}, c.masses[i], 0, y[i], 0.01 * y[i] + 0.00025 * c.plateau});
        const auto fit = logisticFit(points, [](const DataPoint&) { return true; }, dataplot::PlotRange(c.xMin, c.xMax), 13,
                                     support::Color::macOsBlack(1.0).nsColor(), dataplot::PlotTheme::print, true);
        ASSERT_TRUE(fit);
        ASSERT_EQ(fit->fit.size(), 4u);
        // The tolerance scales with the plateau, 1e-4 for 40 but 1e-16 for 4e-11; a fixed one
        // would let any tiny result pass in the case of small areas.
        EXPECT_NEAR(fit->fit[0], truth[0], 2.5e-6 * c.plateau);
        // p1 and p3 are not compared one by one, since different pairs give the same curve: p3
        // raised by 1 and p1 divided by p2 leave all values as they were.
        EXPECT_NEAR(fit->fit[2], truth[2], 1e-6);
        // Only p1·p2^p3 is determined.
        EXPECT_NEAR(fit->fit[1] * std::pow(fit->fit[2], fit->fit[3]), truth[1] * std::pow(truth[2], truth[3]), 1e-4);
        ASSERT_EQ(fit->xFit.size(), 100u);
        ASSERT_EQ(fit->yFit.size(), 100u);
        EXPECT_NEAR(fit->xFit.front(), c.xMin, 1e-9);
        EXPECT_NEAR(fit->xFit.back(), c.xMax, 1e-9);
        // From 10 to 150 in 99 equal ratios the first step is about 0.28 and the last about 4; the
        // linear case has steps of 170 / 99, about 1.72, throughout. A range that starts at or
        // below 0 has no logarithm, hence the linear spacing.
        const double second = fit->xFit[1] - fit->xFit[0], last = fit->xFit[99] - fit->xFit[98];
        if (c.xMin > 0)
            EXPECT_GT(last, 2 * second) << "logarithmic spacing";
        else
            EXPECT_NEAR(last, second, 1e-9) << "linear spacing";
        ASSERT_EQ(fit->annotations.size(), 1u);
        EXPECT_EQ(fit->annotations[0].color(), support::Color::macOsBlack(1.0).nsColor()) << "print theme: black";
    }
}

TEST(LogisticSequenceModel, SelectionAndNoFit) {
    std::vector<DataPoint> points;
    // The values fall from 10 to 6 while x runs from 10 to 50, a direction the model can follow.
    for (int i = 0; i < 5; ++i) points.push_back({i, {}, 10.0 * (i + 1), 0, 10.0 - i, 1.0});
    const auto color = support::Color::macOsWhite(1.0).nsColor();
    const auto all = [](const DataPoint&) { return true; };
    EXPECT_FALSE(logisticFit(points, all, dataplot::PlotRange(5.0, 55.0), 13, color, dataplot::PlotTheme::none, false)) << "show-fit off";
    // Four points take part unless the one left out brings them to three.
    EXPECT_TRUE(logisticFit(points, [](const DataPoint& p) { return p.index != 0; }, dataplot::PlotRange(5.0, 55.0), 13, color,
                            dataplot::PlotTheme::none, true));
    // Indices 2, 3 and 4 remain, three points for four parameters.
    EXPECT_FALSE(logisticFit(points, [](const DataPoint& p) { return p.index > 1; }, dataplot::PlotRange(5.0, 55.0), 13, color,
                             dataplot::PlotTheme::none, true));
    const auto fit = logisticFit(points, all, dataplot::PlotRange(5.0, 55.0), 13, color, dataplot::PlotTheme::none, true);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->annotations[0].color(), support::Color::macOsWhite(1.0).nsColor()) << "theme none: white";
}

// A curve that cannot follow the points (a rise, where the model only falls; points all alike)
// ends flat at a bound of its parameters: no result, so no curve, and the reason in its place.
TEST(LogisticSequenceModel, ADegenerateOrUnconvergedFitIsNoResult) {
    const auto color = support::Color::macOsBlack(1.0).nsColor();
    const std::vector<std::pair<const char*, std::vector<double>>> cases{
        {"rising", {2, 4, 6, 8, 10, 12}},
        {"all alike", {5, 5, 5, 5, 5, 5}},
    };
    for (const auto& [name, values] : cases) {
        SCOPED_TRACE(name);
        std::vector<DataPoint> points;
        // The masses run from 62 to 372, inside the plotted range, and the uncertainties are
        // positive, so the values alone are what makes the fit fail.
        for (std::size_t i = 0; i < values.size(); ++i)
            points.push_back({static_cast<std::int64_t>(i), {}, 62.0 * static_cast<double>(i + 1), 0, values[i], 0.5});
        const auto fit = logisticFit(points, [](const DataPoint&) { return true; }, dataplot::PlotRange(50.0, 390.0),
                                     13, color, dataplot::PlotTheme::white, true);
        // A failed fit still returns an object, because the plot needs the reason as an
        // annotation. The empty result seen in the test before belongs to a fit that was never
        // tried.
        ASSERT_TRUE(fit);
        ASSERT_TRUE(fit->failure);
        EXPECT_TRUE(fit->failure->starts_with("No fit: the logistic fit ")) << *fit->failure;
        EXPECT_TRUE(fit->xFit.empty());
        EXPECT_TRUE(fit->yFit.empty());
        ASSERT_EQ(fit->annotations.size(), 1u);
        EXPECT_EQ(fit->annotations[0].label(), fit->failure) << "the reason where the formula would be";
    }
    // A good fit is a result; the same values from a fitter stopped at its limit are not.
    const std::vector<double> x{18, 36, 54, 72, 90, 108}, truth{40, 2, 0.9, 60};
    const auto y = logisticModel(x, truth);
    const std::vector<double> dy(x.size(), 1.0);
    // The values come from these very parameters, so the curve matches exactly; between this call
    // and the next the last argument alone changes the answer.
    EXPECT_FALSE(logisticFitFailure(x, y, dy, true, truth, true));
    EXPECT_EQ(logisticFitFailure(x, y, dy, true, truth, false), "No fit: the logistic fit did not converge");
    // Without the power term the model is 40 / (1 + 0) = 40 at all masses, which is a failure even
    // though the last argument is true.
    EXPECT_TRUE(logisticFitFailure(x, y, dy, false, {40, 0, 0.9, 60}, true)) << "p1 = 0: a flat line";
}

TEST(LogisticSequenceModel, MarkersAndRanges) {
    const auto type = chemistry::LineType::water();
    // The subscript comes from the point's first field, here 2 and 3, and not from its place in
    // the list.
    const auto markers = sequenceMarkers({{2, {}, 36, 0, 5, 0}, {3, {}, 54, 0, 7, 0}}, type, dataplot::PlotTheme::white);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1].label, "(" + type.name() + ")₃") << "the count reads as one, not as an atom's";
    // A count of 1 adds neither parentheses nor a subscript.
    EXPECT_EQ(sequenceMemberName("C", 1), "C");
    EXPECT_EQ(sequenceMemberName("C", 12), "(C)₁₂");
    EXPECT_EQ(markers[1].x, 54);
    EXPECT_EQ(markers[1].y, 7);
    EXPECT_EQ(markers[0].color->kind(), support::Color::Kind::macOsDarkGray);
    EXPECT_EQ(sequenceMarkers({{1, {}, 0, 0, 0, 0}}, type, dataplot::PlotTheme::black)[0].color->kind(),
              support::Color::Kind::macOsLightGray);

    // One value, or values all alike, stand inside an axis of some width.
    EXPECT_EQ(sequenceRange({}), dataplot::PlotRange(0.0, 1.0));
    // The margin is 5% of the spread, 36 · 0.05 = 1.8 for 18 to 54. Without a spread it is 5% of
    // the value's magnitude, 0.25 for 5 and 0.1 for −2, and for values of 0 it is a fixed 0.5.
    EXPECT_EQ(sequenceRange({5.0}), dataplot::PlotRange(4.75, 5.25));
    const auto range = sequenceRange({18, 36, 54});
    EXPECT_NEAR(range.x0, 16.2, 1e-12);
    EXPECT_NEAR(range.x1, 55.8, 1e-12);
    EXPECT_EQ(sequenceRange({10, 10}), dataplot::PlotRange(9.5, 10.5));
    EXPECT_EQ(sequenceRange({0, 0}), dataplot::PlotRange(-0.5, 0.5));
    EXPECT_NEAR(sequenceRange({-2}).x0, -2.1, 1e-12);
    EXPECT_NEAR(sequenceRange({-2}).x1, -1.9, 1e-12);
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

// Lines whose area uncertainty is unknown carry 0: such points weigh without bound in a
// weighted fit, so the fit is unweighted unless every point has a finite positive uncertainty.
TEST(LogisticSequenceModel, UnknownUncertaintiesGiveAnUnweightedFit) {
    const std::vector<double> truth{40.0, 2.0, 0.9, 60.0};
    // Both kinds of unknown are tried, since a test for "greater than 0" and a test for "finite"
    // each have to hold.
    for (const double unknown : {0.0, std::nan("")}) {
        std::vector<DataPoint> points;
        for (int i = 1; i <= 8; ++i) {
            const double x = 18.0 * i;
            // One unknown among eight points is enough to drop the weights of the other seven as
            // well.
            points.push_back({i, {}, x, 0, logisticModel({x}, truth)[0], i == 3 ? unknown : 0.5});
        }
        const auto fit = logisticFit(points, [](const DataPoint&) { return true; }, dataplot::PlotRange(10.0, 150.0),
                                     13, {}, dataplot::PlotTheme::black, true);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->fit[0], truth[0], 1e-4);
        EXPECT_NEAR(fit->fit[2], truth[2], 1e-6);
    }
}

} // namespace
} // namespace velorametrics

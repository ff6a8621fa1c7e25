/*
 * Checks how plotData turns a mass range and a list of lines into time-of-flight curves, peak
 * markers, labels and axis ranges. Masses go in as u and samples come out in microseconds: with
 * the stretch parameter of 1e-6 s, the range 1 to 4 covers 1 to 2 µs. The second argument picks
 * the mode, false for one summed curve and true for a cumulative curve per line. Helpers build the
 * lines and the model, and referenceSum recomputes the summed curve independently for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

namespace velorametrics {
namespace {

using dataplot::PlotMarker;
using dataplot::PlotRange;

constexpr double stretch = 1e-6; // mass m arrives at √m µs

/// A Gaussian line whose peak sits at its own time of flight.
Line gaussian(double mass, double height, double width = 2e-9) {
    // The width goes in twice: the shape parameter sets how broad the curve is, deltaTime sets the
    // window over which summed mode adds the line. A test can thus change the window alone by
    // overwriting deltaTime.
    Line line;
    line.massAtPeak = mass;
    line.shapeParameter = {stretch * std::sqrt(mass), width, height};
    line.deltaTime = width;
    return line;
}

// The model holds these settings through a shared pointer, so flipping a field between two
// plotData calls changes the next plot without rebuilding the model.
struct Labels : SpectrumPlotLabelSettings {
    bool show = true;
    bool major = false;
    bool showLineLabels() const override { return show; }
    bool onlyLabelMajor() const override { return major; }
};

VelorametricsPlotModel model(std::vector<Line> lines, double baseline = 1e-3) {
    VelorametricsPlotModel m;
    m.lines = std::move(lines);
    auto spectrum = Spectrum::makeUntitled();
    spectrum->stretchParameter = stretch;
    m.spectrum = spectrum;
    m.baseline = baseline;
    m.minimumAbundance = 1e-5;
    // Finding no line type makes the labels fall back to the mass, such as "2.2u".
    m.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    return m;
}

/// The sum the summed mode must give, evaluated sample by sample from each line's window.
std::vector<double> referenceSum(const VelorametricsPlotModel& m, const std::vector<double>& xMicro) {
    std::vector<double> y(xMicro.size(), m.baseline);
    // The loop below stops before this sample, which therefore keeps the bare baseline.
    const std::size_t last = xMicro.size() - 1;
    for (const Line& line : m.lines) {
        const double t = stretch * std::sqrt(line.mass());
        const double w = line.deltaTime.value_or(m.detectorResponse);
        // A line arriving outside the sampled times is dropped whole, even if its window reaches
        // into the range.
        if (t < xMicro.front() * 1e-6 || t > xMicro.back() * 1e-6) continue;
        for (std::size_t i = 0; i < last; ++i) {
            const double xi = xMicro[i] * 1e-6;
            // The window is lopsided, 5 widths before the arrival time and 10 after. For mass 2.25
            // and a width of 2 ns it runs from 1.49 to 1.52 µs.
            if (xi >= t - 5 * w && xi <= t + 10 * w) y[i] += line.shapeModel.value(xi, line.shapeParameter);
        }
    }
    return y;
}

// A negative mass has no real square root, so the lower end is raised to 0 and -0.5 to 4 becomes 0
// to 2 µs. A range of zero width gives no data at all.
TEST(VelorametricsPlotModel, EmptyRangeGivesNothingAndNegativeMassesStartAtTimeZero) {
    EXPECT_FALSE(model({}).plotData(PlotRange(10.0, 10.0), false).has_value());
    const auto data = model({}).plotData(PlotRange(-0.5, 4.0), false);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->xRange, PlotRange(0.0, 2.0));
    EXPECT_EQ(data->x.front(), 0.0);
}

TEST(VelorametricsPlotModel, WithoutLinesTheCurveIsTheBaseline) {
    const auto data = model({}).plotData(PlotRange(1.0, 4.0), false);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->x.size(), VelorametricsPlotModel::plotSampleCount);
    EXPECT_DOUBLE_EQ(data->x.front(), 1.0);
    EXPECT_DOUBLE_EQ(data->x.back(), 2.0);
    EXPECT_EQ(data->xRange, PlotRange(1.0, 2.0));
    for (double y : data->y) EXPECT_EQ(y, 1e-3);
    EXPECT_NEAR(data->yRange.x0, 1e-3, 1e-15);
    EXPECT_NEAR(data->yRange.x1, 1e-3, 1e-15);
    EXPECT_TRUE(data->xPeaks.empty());
    EXPECT_TRUE(data->fillSpectrum);
    EXPECT_TRUE(data->linePlotData.empty());
    EXPECT_EQ(data->yMin, 1e-5);
    EXPECT_EQ(data->yTitle, "Amplitude");
    EXPECT_EQ(data->title, "Spectrum");
    EXPECT_EQ(data->value(0, data->x.size() - 1), 2.0);
    EXPECT_FALSE(data->value(2, 0).has_value());
}

TEST(VelorametricsPlotModel, SummedModeAddsEachLineOverItsWindow) {
    // Widths differ so that the windows differ; the line at 3.9 u reaches past the last sample.
    auto m = model({gaussian(2.25, 0.5), gaussian(2.2501, 0.25, 5e-9), gaussian(3.9999, 1.0, 3e-9)});
    const auto data = m.plotData(PlotRange(1.0, 4.0), false);
    ASSERT_TRUE(data);
    const auto expected = referenceSum(m, data->x);
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(data->y[i], expected[i], 1e-12) << i;
    // The window's end falls back to the last sample and excludes it.
    EXPECT_EQ(data->y.back(), 1e-3);
    // √3.9999 is about 1.999975 µs, so the peak sits just before the end and the last sample but
    // one still catches most of its height.
    EXPECT_GT(data->y[data->y.size() - 2], 0.5);
}

TEST(VelorametricsPlotModel, SkipsLinesThatCannotBeAdded) {
    Line negative = gaussian(2.25, 0.5, 2e-9);
    // With w = -10 ns the window would open at t + 50 ns and close at t - 100 ns, so no sample
    // falls inside.
    negative.deltaTime = -1e-8; // window ends before it starts
    Line noShape = gaussian(2.56, 0.5);
    noShape.shapeModel = chemistry::LineShapeModel::none; // yields no values
    const auto summed = model({negative, noShape}).plotData(PlotRange(1.0, 4.0), false);
    for (double y : summed->y) ASSERT_EQ(y, 1e-3);
    // Line-profile mode evaluates every sample whatever the width; only the empty profile is left out.
    const auto profiles = model({noShape}).plotData(PlotRange(1.0, 4.0), true);
    for (double y : profiles->y) ASSERT_EQ(y, 1e-3);
    EXPECT_TRUE(profiles->linePlotData.empty());
}

TEST(VelorametricsPlotDataBuilder, BuildsWithItsLabelSettings) {
    auto labels = std::make_shared<Labels>();
    labels->show = false;
    VelorametricsPlotDataBuilder builder(labels);
    const auto m = model({gaussian(2.25, 0.5)});
    // The builder takes the mass bounds as two numbers and returns a null pointer where the model
    // returns an empty optional. Hidden labels remove the markers but not the curve.
    const auto data = builder.plotData(m, false, 1.0, 4.0, {});
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->xPeaks.empty());
    EXPECT_EQ(data->x.size(), VelorametricsPlotModel::plotSampleCount);
    EXPECT_EQ(builder.plotData(m, false, 2.0, 2.0, {}), nullptr);
}

// Summed mode marks the line inside the range and the one before it, but not the one after.
TEST(VelorametricsPlotModel, SummedModeMarksLinesAtTheirInterpolatedAmplitude) {
    const Line inside = gaussian(2.25, 0.5);
    const Line before = gaussian(0.25, 0.5); // 0.5 µs, before the first sample
    const Line after = gaussian(9.0, 0.5);   // 3 µs, after the last sample
    const auto data = model({inside, before, after}).plotData(PlotRange(1.0, 4.0), false);
    ASSERT_TRUE(data);
    // Two peak markers per marked line: the labelled symbol, then the plain one.
    ASSERT_EQ(data->peakLabels.size(), 4u);
    // Each marker fills two slots, its position and then an empty one: 2 lines × 2 markers × 2
    // slots = 8. peakLabels has one entry per marker, hence 4.
    ASSERT_EQ(data->xPeaks.size(), 8u);
    EXPECT_TRUE(data->markers.empty());
    const double t = 1.5;
    const auto v = VelorametricsPlotModel::interpolatedAmplitude(data->x, data->y, t);
    EXPECT_EQ(data->xPeaks[0], t);
    EXPECT_FALSE(data->xPeaks[1].has_value());
    EXPECT_EQ(data->xPeaks[2], t);
    EXPECT_EQ(data->yPeaks[0], v);
    EXPECT_FALSE(data->yPeaks[3].has_value());
    ASSERT_TRUE(data->peakLabels[0]);
    // 2.25 is exact in binary, so rounding to one decimal is a tie that goes to the even digit:
    // 2.2, not 2.3.
    EXPECT_EQ(data->peakLabels[0]->attributedText->string(), "2.2u");
    EXPECT_FALSE(data->peakLabels[1].has_value());
    // The line before the range keeps its own time and takes the first sample's amplitude.
    EXPECT_EQ(data->xPeaks[4], 0.5);
    EXPECT_EQ(data->yPeaks[4], data->y.front());
}

TEST(VelorametricsPlotModel, LabelSettings) {
    // Of one molecule the line of the larger area is its major line, whatever the flags the lines
    // carried over from before an edit say.
    Line major = gaussian(2.25, 0.5);
    major.molecule = "Mg";
    major.area = 2e-10;
    Line minor = gaussian(3.24, 0.5);
    minor.molecule = "Mg";
    minor.area = 1e-10;
    // The outdated flag sits on the line with the smaller area, so relying on it would mark 1.8 µs
    // instead of 1.5 µs.
    minor.isStrongestLine = true;
    auto m = model({minor, major});
    auto labels = std::make_shared<Labels>();
    m.labelSettings = labels;

    labels->show = false;
    EXPECT_TRUE(m.plotData(PlotRange(1.0, 4.0), false)->xPeaks.empty());
    labels->show = true;
    labels->major = true;
    const auto data = m.plotData(PlotRange(1.0, 4.0), false);
    ASSERT_EQ(data->xPeaks.size(), 4u);
    EXPECT_EQ(data->xPeaks[0], 1.5);
    // Line-profile mode labels every line in range whatever the settings.
    labels->show = false;
    EXPECT_EQ(m.plotData(PlotRange(1.0, 4.0), true)->xPeaks.size(), 8u);
}

// Curves are accumulated by rising peak height but returned by integer mass and, within one mass,
// by falling maximum. Large therefore comes before small in the list, although its curve already
// contains small.
TEST(VelorametricsPlotModel, LineProfileModeBuildsSortedCumulativeCurves) {
    Line small = gaussian(2.25, 0.2);
    Line large = gaussian(2.31, 0.6); // same integer mass, larger curve maximum
    Line other = gaussian(1.44, 0.4);
    auto m = model({small, large, other});
    m.colors[large.id] = support::Color::macOsSystemRed(1.0);
    m.colors[small.id] = std::nullopt;
    const auto data = m.plotData(PlotRange(1.0, 4.0), true);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->fillSpectrum);
    ASSERT_EQ(data->linePlotData.size(), 3u);
    EXPECT_EQ(data->linePlotData[0].integerMass, 1);
    EXPECT_EQ(data->linePlotData[1].integerMass, 2);
    EXPECT_EQ(data->linePlotData[2].integerMass, 2);
    EXPECT_GE(data->linePlotData[1].yMax, data->linePlotData[2].yMax);
    ASSERT_TRUE(data->linePlotData[1].color);
    EXPECT_EQ(data->linePlotData[1].color->kind(), support::Color::Kind::macOsSystemRed);
    EXPECT_FALSE(data->linePlotData[2].color.has_value());
    // Cumulative: the last curve added (the highest peak) equals the final amplitude curve.
    const auto& biggest = *std::max_element(data->linePlotData.begin(), data->linePlotData.end(),
                                            [](const auto& a, const auto& b) { return a.yMax < b.yMax; });
    EXPECT_EQ(biggest.y, data->y);
    // Markers: plain symbol first, at the first sample at or after the line's time, in curve order.
    ASSERT_EQ(data->xPeaks.size(), 12u);
    const double t = stretch * std::sqrt(1.44) * 1e6;
    EXPECT_EQ(data->xPeaks[0], t);
    EXPECT_FALSE(data->peakLabels[0].has_value());
    ASSERT_TRUE(data->peakLabels[1]);
    const auto k = static_cast<std::size_t>(std::find_if(data->x.begin(), data->x.end(), [&](double x) { return x >= t; }) -
                                            data->x.begin());
    EXPECT_EQ(data->yPeaks[0], data->linePlotData[0].y[k]);
}

TEST(VelorametricsPlotModel, EqualPeakHeightsKeepTheModelOrder) {
    // Curves are cumulative in the order of peak height: with equal heights the model's order
    // holds, so the first line's curve does not contain the second line.
    for (bool firstIsLight : {true, false}) {
        Line light = gaussian(1.44, 0.5);
        Line heavy = gaussian(2.25, 0.5);
        auto m = model(firstIsLight ? std::vector<Line>{light, heavy} : std::vector<Line>{heavy, light});
        const auto data = m.plotData(PlotRange(1.0, 4.0), true);
        ASSERT_EQ(data->linePlotData.size(), 2u);
        const auto& lightCurve = data->linePlotData[0]; // integer mass 1 sorts first
        // Index 1000 depends on this range and on plotSampleCount; changing either moves it off
        // the heavy peak.
        const double heavyPeak = lightCurve.y[1000]; // 1.5 µs, the heavy line's peak
        if (firstIsLight) {
            // Exact equality works because the light line peaks at 1.2 µs, 300 ns or 150 widths
            // away, where its Gaussian underflows to 0. In the other order heavy is added first,
            // so the light curve holds its peak of 0.5 too.
            EXPECT_EQ(heavyPeak, 1e-3);
        } else {
            EXPECT_GT(heavyPeak, 0.4);
        }
    }
}

TEST(VelorametricsPlotModel, MassScale) {
    struct Case {
        PlotRange range;
        std::vector<std::string> labels;
    };
    // The step follows the width of the mass range: 3 u gives steps of 0.5, 100 u steps of 10 and
    // 0.09 u steps of 0.01, with the decimals the step needs. The span of 0.04 u gives no ticks.
    const std::vector<Case> cases{
        {{10.0, 10.04}, {}},
        {{3.2, 6.2}, {"3.5u", "4.0u", "4.5u", "5.0u", "5.5u", "6.0u"}},
        {{95.0, 195.0}, {"100u", "110u", "120u", "130u", "140u", "150u", "160u", "170u", "180u", "190u"}},
        {{9.995, 10.085}, {"10.00u", "10.01u", "10.02u", "10.03u", "10.04u", "10.05u", "10.06u", "10.07u", "10.08u"}},
    };
    const auto m = model({});
    for (const auto& c : cases) {
        // massScale takes times in seconds but returns ticks in microseconds, so the tick for mass
        // m sits at √m.
        const auto ticks = m.massScale(stretch * std::sqrt(c.range.x0), stretch * std::sqrt(c.range.x1));
        std::vector<std::string> labels;
        for (const auto& tick : ticks) labels.push_back(tick.label.value_or(""));
        EXPECT_EQ(labels, c.labels) << c.range.description();
        if (!ticks.empty()) {
            const double mass = std::stod(*ticks.front().label);
            EXPECT_NEAR(ticks.front().x, std::sqrt(mass), 1e-9);
            EXPECT_EQ(ticks.front().y, 0.0);
            ASSERT_TRUE(ticks.front().color);
            EXPECT_EQ(ticks.front().color->kind(), support::Color::Kind::macOsWhite);
        }
    }
    EXPECT_EQ(VelorametricsPlotModel::massTickSpacing(-1)->first, 10.0);
    EXPECT_EQ(VelorametricsPlotModel::massTickSpacing(std::nan(""))->first, 10.0);
}

TEST(VelorametricsPlotModel, AmplitudeRange) {
    const auto log = VelorametricsPlotModel::amplitudeRange(0.001, 1.0);
    // The smallest amplitude belongs at 5 % of the logarithmic axis and the largest at 80 %. The
    // three decades from 0.001 to 1 thus fill 75 % of a four-decade axis, from about 10^-3.2 to
    // 10^0.8.
    const auto at = [&](double v) { return (std::log(v) - std::log(log.x0)) / (std::log(log.x1) - std::log(log.x0)); };
    EXPECT_NEAR(at(0.001), 0.05, 1e-12);
    EXPECT_NEAR(at(1.0), 0.8, 1e-12);
    // Zero has no logarithm, so here the range is padded linearly, by a quarter of the span at
    // each end.
    EXPECT_EQ(VelorametricsPlotModel::amplitudeRange(0, 1), PlotRange(-0.25, 1.25));
}

TEST(VelorametricsPlotModel, BaselineThatIsNotPositiveStaysOffTheLogarithmicAxis) {
    for (double baseline : {0.0, -1.0, std::nan(""), 1.0 / 0.0}) {
        const auto data = model({gaussian(2.25, 0.5)}, baseline).plotData(PlotRange(1.0, 4.0), false);
        ASSERT_TRUE(data);
        EXPECT_GT(data->yRange.x0, 0) << baseline;
        EXPECT_TRUE(std::isfinite(data->yRange.x1)) << baseline;
        // The first sample, at 1 µs, lies far outside the window of the line at 1.5 µs, so it
        // shows the baseline that was put in place of the unusable one.
        EXPECT_EQ(data->y.front(), VelorametricsPlotModel::fallbackBaseline);
    }
}

TEST(VelorametricsPlotModel, CancelledConstructionThrows) {
    std::stop_source source;
    // Stopping before the call keeps the outcome independent of timing. Both modes must notice the
    // token and throw rather than return partial data.
    source.request_stop();
    for (bool pinned : {false, true}) {
        EXPECT_THROW(model({gaussian(2.25, 0.5)}).plotData(PlotRange(1.0, 4.0), pinned, source.get_token()),
                     platform::CancellationError);
    }
}

TEST(VelorametricsPlotModel, LabelTexts) {
    chemistry::LineType type;
    type.abundance = 0.1;
    chemistry::LineType major;
    major.abundance = 0.9;
    const auto typeID = platform::UUID::random();
    const auto majorID = platform::UUID::random();
    auto m = model({});
    m.lineTypeLookup = [&](const std::optional<platform::UUID>& uuid) -> std::optional<chemistry::LineType> {
        if (uuid == typeID) return type;
        if (uuid == majorID) return major;
        return std::nullopt;
    };
    Line line = gaussian(18.0, 1.0);
    line.molecule = "H2O";
    line.massAtPeak = 18.04;
    EXPECT_EQ(m.lineLabel(line, true).string(), "18.0u"); // no line type
    line.lineTypeUUID = typeID;
    EXPECT_EQ(m.lineLabel(line, false).string(), "H2O"); // no isotopologues
    // Once isotopologues are listed, the line's abundance decides: 0.1 is below the other's 0.9
    // and calls for the full formula, while 0.9 brings back the plain molecule name.
    line.isotopologues = {typeID, majorID};
    line.abundance = 0.1;
    EXPECT_EQ(m.lineLabel(line, false).string(), type.formula()); // minor isotopologue
    line.abundance = 0.9;
    EXPECT_EQ(m.lineLabel(line, true).string(), "H2O"); // most abundant; gs has no deviation
    m.theme = dataplot::PlotTheme::white;
    // On the white theme "labelColor" is replaced by black and other colours pass unchanged. The
    // expectation covers both cases because the test does not fix the type's colour.
    EXPECT_EQ(m.lineLabel(line, false).runs().front().color, type.color().colorName == "labelColor"
                                                               ? support::Color::macOsBlack(1.0).nsColor()
                                                               : type.color());
}

} // namespace
} // namespace velorametrics

/*
 * Tests the plot view from its wiring to its pixels. Spectrum data is built by a plot model,
 * handed to the view in a show action, and turned into a graph that is grabbed as an image and
 * searched for known colours. An update action carries only a mass range and works on the data
 * already shown, or on none. The view also reports its plot to a shared view model, whose tracking
 * switch it follows while it lives.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>

#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {
namespace {

/// The plot data of a small spectrum (sodium, potassium, iron and their neighbours): summed, or
/// one curve per line with the mass deviation of the one skewed line in its label.
std::shared_ptr<const SpectrumPlotData> spectrumPicture(dataplot::PlotTheme theme, bool lineProfiles,
                                                        dataplot::PlotRange massRange = dataplot::PlotRange(0.5, 60.0)) {
    constexpr double stretch = 1e-6;
    // Mass, height and name of each line. Potassium occurs twice, at 39 and 41, which is why the
    // skewed line is picked by name and mass together.
    const std::vector<std::tuple<double, double, std::string>> peaks{
        {1.008, 0.02, "H"}, {12.0, 0.05, "C"}, {16.0, 0.08, "O"}, {22.99, 1.5, "Na"}, {24.0, 0.01, "Mg"},
        {27.0, 0.04, "Al"}, {39.0, 0.6, "K"}, {40.0, 0.02, "Ca"}, {41.0, 0.05, "K"}, {56.0, 0.2, "Fe"}};
    VelorametricsPlotModel model;
    model.theme = theme;
    auto spectrum = Spectrum::makeUntitled();
    spectrum->stretchParameter = stretch;
    model.spectrum = spectrum;
    model.baseline = 1e-3;
    // The smallest height in the table is 0.01, a hundred times this limit, so no line is near the
    // cut-off.
    model.minimumAbundance = 1e-4;
    for (const auto& [mass, height, name] : peaks) {
        Line line;
        line.massAtPeak = mass;
        line.molecule = name;
        line.lineTypeUUID = platform::UUID::random();
        line.deltaTime = 6e-9;
        // Position, width and height. The position is the stretch times the root of the mass: mass
        // 16 gives 4e-6. It uses the spectrum's own stretch, so the curves land at their masses.
        line.shapeParameter = {stretch * std::sqrt(mass), 6e-9, height};
        if (name == "K" && mass == 39.0) {
            // Skewed: its peak lies above its mass.
            line.shapeModel = chemistry::LineShapeModel(chemistry::LineShapeModel::Kind::emg);
            line.shapeParameter = {stretch * std::sqrt(mass), 6e-9, 8e-9, height};
        }
        model.lines.push_back(line);
        // Colours are looked up by line id. Only sodium gets one, which makes its orange a
        // reliable mark in the image; the others have an entry without a colour.
        model.colors[line.id] = name == "Na" ? std::optional(support::Color::macOsSystemOrange(1.0)) : std::nullopt;
    }
    // Each line above has a random type id, so each finds a type here; only a line without an id
    // would get none.
    model.lineTypeLookup = [](const std::optional<platform::UUID>& uuid) {
        return uuid ? std::optional(chemistry::LineType()) : std::nullopt;
    };
    auto data = model.plotData(massRange, lineProfiles);
    // An empty result becomes a null pointer, which callers check before they show it.
    return data ? std::make_shared<const SpectrumPlotData>(std::move(*data)) : nullptr;
}

// Counts exact matches only. Pixels blended at smoothed edges are left out, so the expected
// numbers are lower bounds for solid areas.
int pixelsOf(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
    return count;
}

TEST(VelorametricsPlotView, ReportsItsPlotOnceAndTracksOnlyWhenAsked) {
    testsupport::qtApplication();
    auto model = std::make_shared<VelorametricsPlotViewModel>();
    EXPECT_EQ(model->plot(), nullptr);
    // Weak, so that the test itself does not keep the plot alive and can see when it is released.
    std::weak_ptr<VelorametricsPlot> first;
    {
        VelorametricsPlotView view(model);
        view.resize(400, 300);
        view.show();
        EXPECT_EQ(model->plot(), view.coordinator().plot());
        // The assignment stores no ownership; the view and the model are left to hold the plot.
        first = model->plot();
        auto data = std::make_shared<SpectrumPlotData>();
        view.setPlotAction(PlotAction::show(data));
        view.setPlotAction(PlotAction::update(dataplot::PlotRange(5.0, 7.0)));
        // Neither action may replace the plot, and the update to 5 to 7 must keep the data shown
        // before it.
        EXPECT_EQ(model->plot(), first.lock());
        EXPECT_EQ(model->plot()->plotData, data);

        EXPECT_TRUE(view.eventView()->trackingAreas().empty());
        // Tracking is switched through the model while the view is open: one area covering the
        // whole event view when on, none when off.
        model->isTracking.send(true);
        ASSERT_EQ(view.eventView()->trackingAreas().size(), 1u);
        EXPECT_EQ(view.eventView()->trackingAreas()[0]->rect, QRectF(view.eventView()->rect()));
        model->isTracking.send(false);
        EXPECT_TRUE(view.eventView()->trackingAreas().empty());
    }
    // A new view reports a new plot; the previous one is released.
    VelorametricsPlotView second(model);
    // Checked after the second view exists, because the model may hold the old plot until a new
    // one is reported.
    EXPECT_TRUE(first.expired());
    EXPECT_NE(model->plot(), nullptr);
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

TEST(VelorametricsPlotView, ShowActionsDrawTheSpectrum) {
    testsupport::qtApplication();
    for (const auto theme : {dataplot::PlotTheme::black, dataplot::PlotTheme::white}) {
        // Both curve styles are drawn in both themes, each with a new model and view, so nothing
        // is carried over between the four images.
        for (const bool lineProfiles : {false, true}) {
            const bool light = theme == dataplot::PlotTheme::white;
            auto model = std::make_shared<VelorametricsPlotViewModel>();
            VelorametricsPlotView view(model);
            view.resize(900, 480);
            view.show();
            const QColor background = light ? Qt::white : Qt::black;
            const auto data = spectrumPicture(theme, lineProfiles);
            ASSERT_TRUE(data);
            view.setPlotAction(PlotAction::show(data));
            ASSERT_TRUE(view.graph()->graph());
            // The summed picture has two plots. With line profiles there is one for each line in
            // addition to two others.
            EXPECT_EQ(view.graph()->graph()->allPlots().size(), lineProfiles ? data->linePlotData.size() + 2 : 2u);
            const QImage image = view.grab().toImage();
            testsupport::writeScreenshot(view, std::string("spectrum-plot-") + (lineProfiles ? "profiles-" : "summed-") +
                                                   (light ? "light" : "dark"));
            // A pixel near the corner lies outside the axes and shows the plain background.
            EXPECT_EQ(image.pixelColor(2, 2), background);
            // The summed curve stands on a grey area; the line curves are filled in their colours.
            const QColor grey = light ? QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3) : QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
            if (lineProfiles) {
                // This is sodium's orange, which is the same in both themes, so one colour serves
                // for both.
                EXPECT_GT(pixelsOf(image, QColor(255, 149, 0)), 200);
            } else {
                // The grey depends on the theme: two thirds of full brightness on white, one third
                // on black.
                EXPECT_GT(pixelsOf(image, grey), 2000);
            }
        }
    }
}

TEST(VelorametricsPlotView, WithoutDataItShowsTheEmptyAxes) {
    testsupport::qtApplication();
    auto model = std::make_shared<VelorametricsPlotViewModel>();
    VelorametricsPlotView view(model);
    view.resize(600, 320);
    view.show();
    // An update with no show before it, and with a range of no width: the view must still build a
    // graph, with axes but no plots.
    view.setPlotAction(PlotAction::update(dataplot::PlotRange(0.0, 0.0)));
    ASSERT_TRUE(view.graph()->graph());
    EXPECT_TRUE(view.graph()->graph()->allPlots().empty());
    testsupport::writeScreenshot(view, "spectrum-plot-empty");
}

TEST(VelorametricsPlotView, AMassRangeWithoutLinesKeepsItsAxes) {
    testsupport::qtApplication();
    auto model = std::make_shared<VelorametricsPlotViewModel>();
    VelorametricsPlotView view(model);
    view.resize(900, 480);
    view.show();
    // The first range lies in the gap between oxygen at 16 and sodium at 22.99, the second beyond
    // iron at 56, the heaviest line.
    for (const auto& [range, name] : {std::pair{dataplot::PlotRange(17.5, 18.5), "no-lines"},
                                      std::pair{dataplot::PlotRange(90.0, 110.0), "beyond-lines"}}) {
        const auto data = spectrumPicture(dataplot::PlotTheme::white, false, range);
        // A range without lines still has to give data; a null pointer here would mean there are
        // no axes to draw.
        ASSERT_TRUE(data);
        view.setPlotAction(PlotAction::show(data));
        testsupport::writeScreenshot(view, std::string("spectrum-plot-") + name);
    }
}

} // namespace
} // namespace velorametrics

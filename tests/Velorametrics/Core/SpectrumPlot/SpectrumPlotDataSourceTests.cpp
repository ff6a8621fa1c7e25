/*
 * Checks how plot data is split into records, how plots are numbered, and when a picture is drawn.
 * A VelorametricsPlot answers questions about counts, numbers and labels by turning a plot number
 * into a part of its SpectrumPlotData, and the host coordinator turns show and update actions into
 * calls to the plot's renderer. A renderer that just records the ranges it is given stands in for
 * the graph, so the drawing rules can be tested by counting.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotHost.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"

namespace velorametrics {
namespace {

using dataplot::PlotMarker;
using dataplot::PlotRange;
using Identifier = VelorametricsPlot::PlotIdentifier;

std::shared_ptr<SpectrumPlotData> sampleData() {
    auto data = std::make_shared<SpectrumPlotData>();
    data->x = {1, 2, 3};
    data->y = {0.1, 0.2, 0.3};
    // The first two markers, a label and a point at the same place, both become peaks. The
    // vertical line and the box stay in markers as indices 0 and 1.
    data->setBuiltMarkers({PlotMarker(platform::RichText(platform::RichTextRun{"H2O", 11, 0, 0, {}}), 2, 0.2, false,
                                      std::nullopt, std::nullopt),
                           PlotMarker(2, 0.2, std::nullopt),
                           PlotMarker::verticalLine(PlotRange(0.01, 0.5), 2.5, std::nullopt, 1, std::nullopt,
                                                    std::nullopt, std::nullopt),
                           PlotMarker::box(PlotRange(1.0, 2.0), PlotRange(0.0, 1.0), std::nullopt, std::nullopt, false, 1,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt)});
    LinePlotData line;
    line.x = {1, 2};
    line.y = {5, 6};
    data->linePlotData.push_back(line);
    return data;
}

TEST(SpectrumPlotData, SplitsPeaksFromOtherMarkersAndComparesById) {
    const auto data = sampleData();
    EXPECT_EQ(data->peakLabels.size(), 2u);
    // Each peak takes two records, its position and an empty one behind it, so even records are
    // peaks and odd ones are gaps.
    EXPECT_EQ(data->xPeaks, (std::vector<std::optional<double>>{2.0, std::nullopt, 2.0, std::nullopt}));
    EXPECT_EQ(data->yPeaks, (std::vector<std::optional<double>>{0.2, std::nullopt, 0.2, std::nullopt}));
    ASSERT_EQ(data->markers.size(), 2u);
    SpectrumPlotData copy = *data;
    // Equality looks at the id alone: a copy with its markers removed is still equal, while newly
    // built data with the same content is not.
    copy.markers.clear();
    EXPECT_EQ(copy, *data);
    EXPECT_NE(*sampleData(), *data);
    // Vertical line: its x twice, the ends of its extent as y; a box gives nothing.
    EXPECT_EQ(data->markerValue(0, 1, 0), 2.5);
    EXPECT_EQ(data->markerValue(1, 0, 0), 0.01);
    EXPECT_EQ(data->markerValue(1, 1, 0), 0.5);
    EXPECT_FALSE(data->markerValue(2, 0, 0).has_value());
    for (std::uint64_t field : {0u, 1u}) EXPECT_FALSE(data->markerValue(field, 0, 1).has_value());
}

TEST(ResolutionType, RawValuesAndTexts) {
    EXPECT_FALSE(platform::enumFromRawValue<ResolutionType>(2));
    EXPECT_EQ(platform::enumFromRawValue<ResolutionType>(1), ResolutionType::spectrometerLimited);
    EXPECT_EQ(platform::description(ResolutionType::detectorLimited), "Dectector");
    EXPECT_EQ(platform::description(ResolutionType::spectrometerLimited), "Spectrometer");
}

TEST(VelorametricsPlotIdentifier, Numbers) {
    // Line curves are numbered from 10 and markers from 10000, each plus its index. The fixed
    // plots use 0, 1 and negative numbers.
    EXPECT_EQ(Identifier::lineValues(3).number(), 13);
    EXPECT_EQ(Identifier::fromNumber(13), Identifier::lineValues(3));
    EXPECT_EQ(Identifier::markers(0).number(), 10000);
    EXPECT_EQ(Identifier::fromNumber(11000), Identifier::markers(1000));
    EXPECT_EQ(Identifier::fromNumber(-15), Identifier::verticalMarker());
    EXPECT_EQ(Identifier::fromNumber(-10), Identifier::permanentHorizontalMarker());
    EXPECT_EQ(Identifier::fromNumber(0), Identifier::of(Identifier::Kind::values));
    EXPECT_EQ(Identifier::fromNumber(1), Identifier::of(Identifier::Kind::peaks));
    // These lie just outside the ranges in use or in the gaps between them. Marker index 1000 is
    // still accepted as 11000, but 11001 is not, so the ranges cannot run into other numbers.
    for (std::int64_t n : {-16, -13, -12, 2, 9, 1011, 9999, 11001}) EXPECT_FALSE(Identifier::fromNumber(n)) << n;
    EXPECT_FALSE(Identifier::fromNumber(std::nullopt));
}

TEST(VelorametricsPlot, DataSourceAnswers) {
    VelorametricsPlot plot;
    EXPECT_EQ(plot.numberOfRecords(0), 0u); // no data
    EXPECT_FALSE(plot.number(0, 0, 0));
    plot.plotData = sampleData();
    EXPECT_EQ(plot.numberOfRecords(0), 3u);
    EXPECT_EQ(plot.numberOfRecords(1), 4u);
    EXPECT_EQ(plot.numberOfRecords(10), 2u);
    EXPECT_EQ(plot.numberOfRecords(10000), 2u); // vertical line
    EXPECT_EQ(plot.numberOfRecords(10001), 0u); // box
    EXPECT_EQ(plot.numberOfRecords(-15), 0u);
    EXPECT_EQ(plot.numberOfRecords(std::nullopt), 0u);
    EXPECT_EQ(plot.number(0, 1, 2), 0.3);
    // Plot 10 is the first line curve, with y values 5 and 6; record 1 is the second of them.
    EXPECT_EQ(plot.number(10, 1, 1), 6.0);
    EXPECT_EQ(plot.number(10000, 1, 1), 0.5);
    EXPECT_EQ(plot.number(1, 0, 0), 2.0);
    EXPECT_FALSE(plot.number(1, 0, 1)); // the gap behind a peak
    EXPECT_FALSE(plot.number(1, 2, 0));
    // An odd record asks for the label of the even one before it.
    ASSERT_TRUE(plot.dataLabel(1, 1));
    EXPECT_EQ(plot.dataLabel(1, 1)->attributedText->string(), "H2O");
    // Record 2 is the second peak, made from the marker without text, so there is no label.
    EXPECT_FALSE(plot.dataLabel(1, 2));
    EXPECT_FALSE(plot.dataLabel(0, 0));
}

struct CountingRenderer : SpectrumGraphRenderer {
    std::vector<PlotRange> calls;
    void setupGraph(double x0, double x1) override { calls.emplace_back(x0, x1); }
};

TEST(VelorametricsPlotHost, ShowDrawsEachRecordOnceAndUpdateAlways) {
    VelorametricsPlotHostCoordinator host;
    auto renderer = std::make_shared<CountingRenderer>();
    host.plot()->renderer = renderer;

    host.apply(PlotAction::update(PlotRange(0.0, 0.0))); // before any show: the empty graph
    EXPECT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(host.plot()->spectrumData(), nullptr);

    auto data = sampleData();
    data->theme = dataplot::PlotTheme::white;
    // One draw is expected from the two shows: the second brings data with the id already on
    // display.
    host.apply(PlotAction::show(data, PlotRange(5.0, 7.0)));
    host.apply(PlotAction::show(data));
    ASSERT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(renderer->calls.back(), PlotRange(0.0, 0.0)); // the data's own range, not the action's
    EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::white);
    EXPECT_EQ(host.dataID(), data->id);

    // Showing nothing keeps the current picture and its data instead of clearing them.
    host.apply(PlotAction::show(nullptr));
    EXPECT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(host.plot()->plotData, data);

    auto same = std::make_shared<SpectrumPlotData>(*data);
    // The content is the same, but the new id makes it a new picture, which is drawn.
    same->id = platform::UUID::random();
    host.apply(PlotAction::show(same));
    EXPECT_EQ(renderer->calls.size(), 3u);

    const auto update = PlotAction::update(PlotRange(5.0, 7.0));
    host.apply(update);
    // Updates are not compared with the one before: both draw, taking the count from 3 to 5, and
    // they use their own range.
    host.apply(update);
    EXPECT_EQ(renderer->calls.size(), 5u);
    EXPECT_EQ(renderer->calls.back(), PlotRange(5.0, 7.0));
    EXPECT_EQ(host.dataID(), same->id);

    host.dismantle();
    host.apply(update);
    EXPECT_EQ(renderer->calls.size(), 5u);
}

TEST(VelorametricsPlotViewModel, KeepsTheLatestPlotAndStartsUntracked) {
    VelorametricsPlotViewModel model;
    EXPECT_FALSE(model.isTracking.value());
    EXPECT_EQ(model.plot(), nullptr);
    auto first = std::make_shared<VelorametricsPlot>();
    std::weak_ptr<VelorametricsPlot> weakFirst = first;
    // The move leaves the model as the sole owner, so the weak pointer expires as soon as the
    // second plot replaces the first. An extra reference held anywhere would show up here.
    model.setPlot(std::move(first));
    model.setPlot(std::make_shared<VelorametricsPlot>());
    EXPECT_TRUE(weakFirst.expired());
    std::vector<dataplot::MouseAction> received;
    auto subscription =
        model.mouseClickAction.publisher().sink([&](const dataplot::MousePlotAction& a) { received.push_back(a.action); });
    model.mouseClickAction.send({dataplot::MouseAction::rightMouseDown, {1.5, 0.2}, {10, 20}});
    EXPECT_EQ(received, std::vector{dataplot::MouseAction::rightMouseDown});
}

} // namespace
} // namespace velorametrics

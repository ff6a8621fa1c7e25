#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <regex>
#include <set>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/ColorbarPlot.hpp"
#include "DataPlot/DataPlotWithMarkers.hpp"
#include "DataPlot/PlotView.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "DataPlot/Render/SeriesPlottable.hpp"
#include <qcustomplot.h>
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Support/PowerFormatter.hpp"
#include "PdfSummary.hpp"
#include "EventLoopWaits.hpp"
#include "TemporaryFolder.hpp"
#include "TestPlots.hpp"

using namespace dataplot;
using namespace dataplot::testing;

namespace {

testsupport::PdfSummary summarize(const platform::Data& data) { return testsupport::summarizePdf(data); }

std::filesystem::path screenshot(const std::string& name) {
    const std::filesystem::path folder(VELO_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    return folder / name;
}

/// A spectrum-like plot: a curve with a gap, labelled peaks with their own symbols, bars,
/// four axes, a title, annotations and the four markers.
class ShowcasePlot : public MarkerPlot {
public:
    ShowcasePlot() {
        xs.clear();
        ys.clear();
        for (int i = 0; i <= 400; ++i) {
            const double x = 1 + i * 0.25;
            xs.push_back(x);
            const double peaks = 8 * std::exp(-std::pow(x - 23, 2) / 0.5) + 5 * std::exp(-std::pow(x - 39, 2) / 0.8) +
                                 3 * std::exp(-std::pow(x - 56, 2) / 1.2) + 0.4 + 0.2 * std::sin(x);
            ys.push_back(i > 300 && i < 312 ? std::nan("") : peaks);
        }
    }

    using MarkerPlot::show;
    std::shared_ptr<XYGraph> graph;
    const PlotRange xRange{0.0, 102.0};
    const PlotRange yRange{-1.0, 10.0};

    void show(const PlotRange&) override {
        graph = fourAxisGraph(xRange, yRange);
        add("Spectrum of impact 4711", graph, {0, 0});
        addPlotWithColor(graph, "spectrum", support::Color(support::Color::Kind::turquoiseBlueCrayola, 1), std::nullopt,
                {.lineWidth = 1.5f});
        addPlot(graph, "peaks", std::nullopt, std::nullopt, {.circle = true, .label = true});
        addBarPlot(graph, "bars", GraphColor{0.9, 0.5, 0.1, 0.6}, std::nullopt, {.barWidth = 2});
        addAnnotation("Na⁺ window", graph, std::vector<float>{70, 8}, std::nullopt, 13, std::nullopt, std::nullopt,
                      GraphColor{1, 0.8, 0.2, 1}, std::nullopt);
        platform::RichText formula(platform::RichTextRun{"C", 14, 0.4, 0, platform::PlatformColor::sRGB(0.5, 1, 0.5, 1)});
        formula.append(platform::RichTextRun{"2", 10, 0, -3, platform::PlatformColor::sRGB(0.5, 1, 0.5, 1)});
        formula.append(platform::RichTextRun{"H", 14, 0.4, 0, platform::PlatformColor::sRGB(0.5, 1, 0.5, 1)});
        formula.append(platform::RichTextRun{"+", 10, 0, 4, platform::PlatformColor::sRGB(0.5, 1, 0.5, 1)});
        addAnnotation(formula, graph, std::nullopt, std::vector<double>{0.05, 0.95});
        setVerticalPlotMarker(46, graph, xRange, 1);
        setPermanentVerticalMarker(80, graph, xRange, 1);
        setHorizontalPlotMarker(6.5, graph, yRange, 1);
        setPermanentHorizontalMarker(1.5, graph, yRange, 1);
    }

    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "spectrum") return xs.size();
        if (id == "peaks") return 3;
        if (id == "bars") return 4;
        return 2;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        const bool x = field == PlotField::scatterX;
        if (id == "spectrum") return MarkerPlot::number(plot, field, record);
        if (id == "peaks") return x ? std::array{23.0, 39.0, 56.0}[record] : std::array{8.4, 5.4, 3.4}[record];
        if (id == "bars") return x ? 80.0 + 4.0 * static_cast<double>(record) : 1.0 + static_cast<double>(record);
        if (id == "verti" || id == "perVerti") {
            const double at = id == "verti" ? xMarker : xPermanentMarker;
            return x ? at : yRange.value(record);
        }
        const double at = id == "hori" ? yMarker : yPermanentMarker;
        return x ? xRange.value(record) : at;
    }
    std::optional<TextLayer> dataLabel(const Plot& plot, std::uint64_t record) override {
        if (std::get<std::string>(plot.identifier) != "peaks") return std::nullopt;
        TextLayer label;
        label.text = std::array{"Na", "K", "Fe"}[record];
        label.textStyle.color = plotGraphColor(theme);
        label.textStyle.fontSize = 11;
        return label;
    }
    std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t record) override {
        if (std::get<std::string>(plot.identifier) != "peaks") return std::nullopt;
        return dataplot::symbol(std::array{PlotSymbol::circle, PlotSymbol::diamond, PlotSymbol::triangle}[record],
                                getLinePlotColor(static_cast<std::int64_t>(record) + 1).value(), theme);
    }
};

struct Rendering : ::testing::Test {
    void SetUp() override { ensureApplication(); }
};

TEST_F(Rendering, ThemedGraphScreenshots) {
    for (auto theme : {PlotTheme::black, PlotTheme::white}) {
        auto plot = std::make_shared<ShowcasePlot>();
        plot->theme = theme;
        render::PlotHostWidget widget(ChartView<DataPlot>::withUpdater(
            plot, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& source) { source->show(); }));
        widget.resize(900, 560);
        widget.updateChart();
        const QImage image = widget.grab().toImage();
        const auto file = screenshot(theme == PlotTheme::black ? "dataplot-graph-black.png" : "dataplot-graph-white.png");
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
        // The theme's background fills the graph.
        EXPECT_EQ(image.pixelColor(3, 3), theme == PlotTheme::black ? QColor(Qt::black) : QColor(Qt::white));
    }
}

TEST_F(Rendering, ColourBarPlotScreenshot) {
    class Coloured : public RecordPlot<XYColorbarPlot> {
    public:
        SymbolColorCode symbolColorCode() const override { return SymbolColorCode::Value::impactSpeed; }
        void createHostingView() override { setViews(); }
        void show(const PlotRange&) override {
            formatColorBarPlotViews();
            renderEmptyPlot();
            createColorbar(ColorBarDefinition({}, PlotCT::idl12, ColorBarDefinition::AxisType::log, {1.0, 100.0},
                                              ColorBarDefinition::FormatterType::none, "Speed (km/s)", std::nullopt));
        }
    };
    auto plot = std::make_shared<Coloured>();
    plot->theme = PlotTheme::white;
    render::PlotHostWidget widget(ChartView<DataPlot>::withUpdater(
        plot, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& source) { source->show(); }));
    widget.resize(700, 420);
    widget.updateChart();
    const QImage image = widget.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString(screenshot("dataplot-colorbar.png").string())));
    // Inside the colour bar's plot area (x 650 to 680 of 700) the strip shows table colours, not
    // the white background: the bottom and top of the strip differ.
    const QColor low = image.pixelColor(665, 420 - 60), high = image.pixelColor(665, 60);
    EXPECT_NE(low, high);
    EXPECT_NE(low, QColor(Qt::white));
}

TEST_F(Rendering, TimeAxisScreenshot) {
    // Three days of 2020 in Julian dates: the calendar labels are drawn one by one in their styles.
    auto plot = placed<SimplePlot>({0, 0, 800, 360}, PlotTheme::white);
    plot->xs.clear();
    plot->ys.clear();
    for (int i = 0; i <= 72; ++i) {
        plot->xs.push_back(2458850.5 + i / 24.0);
        plot->ys.push_back(2 + std::sin(i / 6.0));
    }
    auto graph = plot->format(plot->plotViews[0], {10, 10, 10, 10}, {60, 10, 20, 60});
    auto x1 = plot->formatXAxis(graph, {.xRange = {2458850.5, 2458853.5}, .gridLines = true, .timeAxis = true});
    auto y1 = plot->formatYAxis(graph, {.title = "Rate (1/h)", .yRange = {0.0, 4.0}, .gridLines = true});
    plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::linear);
    plot->addPlot(graph, "rate", GraphColor{0.1, 0.4, 0.9, 1}, std::nullopt, {.lineWidth = 2});
    ASSERT_FALSE(x1->axisLabels.empty());
    render::GraphRenderer renderer;
    const QImage image = renderer.image(*graph, {800, 360});
    ASSERT_TRUE(image.save(QString::fromStdString(screenshot("dataplot-time-axis.png").string())));
}

TEST_F(Rendering, AxisLabelsThatWouldCoverOneAlreadyDrawnAreLeftOut) {
    // Two labels a hair apart on the bottom axis: the first (red) is drawn, the second (green)
    // would cover it and is left out; a label far enough away (blue) is drawn.
    auto plot = placed<SimplePlot>({0, 0, 300, 120}, PlotTheme::white);
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {20, 10, 20, 40});
    auto label = [](const char* text, double at, GraphColor color) {
        AxisLabel l;
        l.text = text;
        l.textStyle.color = color;
        l.textStyle.fontSize = 14;
        l.tickLocation = at;
        return l;
    };
    const GraphColor red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    auto x1 = plot->formatXAxis(graph, {.xRange = {0.0, 10.0},
                                        .tickLocations = std::set<double>{2, 2.1, 8},
                                        .axisLabels = std::vector{label("MMMM", 2, red), label("MMMM", 2.1, green),
                                                                  label("MMMM", 8, blue)}});
    auto y1 = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}});
    plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::linear);
    render::GraphRenderer renderer;
    const QImage image = renderer.image(*graph, {300, 120});
    int reds = 0, greens = 0, blues = 0;
    for (int y = 70; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            const QColor c = image.pixelColor(x, y);
            reds += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            greens += c.green() > 200 && c.red() < 80 && c.blue() < 80;
            blues += c.blue() > 200 && c.red() < 80 && c.green() < 80;
        }
    EXPECT_GT(reds, 10);
    EXPECT_EQ(greens, 0);
    EXPECT_GT(blues, 10);
}

TEST_F(Rendering, HostedViewsArePlacedByTheirYUpFramesAndMouseEventsComeBackYUp) {
    class Stacked : public SimplePlot {
    public:
        void createHostingView() override { setViews(3, 30, 60); }
        void show(const PlotRange&) override {
            for (const auto& view : plotViews) plotGraphs.push_back(format(view, {0, 0, 0, 0}, {40, 10, 10, 30}));
        }
    };
    auto plot = std::make_shared<Stacked>();
    render::PlotHostWidget widget(ChartView<DataPlot>::withUpdater(
        plot, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& source) { source->show(); }));
    widget.resize(400, 300);
    widget.updateChart();
    std::vector<QRect> placed;
    for (auto* child : widget.findChildren<QWidget*>())
        if (child->isVisibleTo(&widget)) placed.push_back(child->geometry());
    std::sort(placed.begin(), placed.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
    // Top view first on screen: y-up frames (0, 198, 400, 99), (0, 129, 400, 69), (0, 0, 400, 129).
    EXPECT_EQ(placed, (std::vector{QRect(0, 3, 400, 99), QRect(0, 102, 400, 69), QRect(0, 171, 400, 129)}));

    std::optional<MouseEvent> seen;
    widget.mouseHandler = [&](QEvent::Type, const MouseEvent& event) { seen = event; };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->locationInWindow, (GraphPoint{10, 280}));
    EXPECT_EQ(plot->getViewIndex(*seen), 2u);
}

TEST_F(Rendering, RecordsAreReadOnceUntilThePlotIsMarkedForReloading) {
    class Counting : public SimplePlot {
    public:
        int reads = 0;
        std::vector<double> numbers(const Plot& plot, std::uint64_t field, std::uint64_t count) override {
            ++reads;
            return SimplePlot::numbers(plot, field, count);
        }
    };
    auto plot = placed<Counting>();
    auto graph = plot->fourAxisGraph({0.0, 5.0}, {0.0, 20.0});
    auto line = plot->addPlot(graph, "line", std::nullopt, std::nullopt);
    render::GraphRenderer renderer;
    EXPECT_FALSE(renderer.image(*graph, {300, 200}).isNull());
    EXPECT_EQ(plot->reads, 2); // x and y
    std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace)->xRange = {1, 2};
    renderer.image(*graph, {300, 200});
    EXPECT_EQ(plot->reads, 2);
    line->setDataNeedsReloading();
    renderer.image(*graph, {300, 200});
    EXPECT_EQ(plot->reads, 4);
}

TEST_F(Rendering, CurvesKeepRecordOrderAndLeaveGapsAtMissingValues) {
    // Out along y = 2, a missing record, back along y = 8: two strokes and nothing between them.
    auto plot = placed<SimplePlot>({0, 0, 300, 200});
    plot->xs = {0, 5, 10, std::nan(""), 10, 5, 0};
    plot->ys = {2, 2, 2, 5, 8, 8, 8};
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
    auto space = std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    space->xRange = {0, 12};
    space->yRange = {0, 10};
    plot->addPlot(graph, "curve", GraphColor{1, 0, 0, 1}, std::nullopt, {.lineWidth = 3});
    render::GraphRenderer renderer;
    const QImage image = renderer.image(*graph, {300, 200});
    auto red = [&](double x, double y) {
        const QColor c = image.pixelColor(static_cast<int>(x / 12 * 300), static_cast<int>(200 - y / 10 * 200));
        return c.red() > 200 && c.green() < 80;
    };
    EXPECT_TRUE(red(2.5, 2));
    EXPECT_TRUE(red(7.5, 8));
    EXPECT_FALSE(red(10, 5)); // the gap
    EXPECT_FALSE(red(5, 5));
}

TEST_F(Rendering, AreaFillsReachTheirBaseOrTheBottomOfALogarithmicAxis) {
    // A rising line over 0.1 to 10 on a logarithmic axis, filled down to a base of 0, which the
    // axis cannot show: the fill reaches its lower end.
    auto plot = placed<SimplePlot>({0, 0, 300, 200});
    plot->xs = {0, 12};
    plot->ys = {0.2, 8};
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
    auto space = std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    space->xRange = {0, 12};
    space->yRange = {0.1, 9.9};
    space->yScaleType = ScaleType::log;
    auto curve = plot->addPlot(graph, "curve", GraphColor{1, 0, 0, 1}, std::nullopt, {.lineWidth = 1});
    render::GraphRenderer renderer;
    auto green = [&](const QImage& image, double x, double fraction) {
        const QColor c = image.pixelColor(static_cast<int>(x / 12 * 300), static_cast<int>(200 - fraction * 200));
        return c.green() > 200 && c.red() < 80;
    };
    EXPECT_FALSE(green(renderer.image(*graph, {300, 200}), 9, 0.05)); // no fill asked for
    curve->areaFill = Fill{GraphColor{0, 1, 0, 1}};
    curve->areaBaseValue = 0;
    QImage image = renderer.image(*graph, {300, 200});
    EXPECT_TRUE(green(image, 9, 0.02));
    EXPECT_TRUE(green(image, 9, 0.6));
    EXPECT_FALSE(green(image, 3, 0.9)); // above the line
    // A base inside the range: nothing below it is filled.
    curve->areaBaseValue = 1;
    image = renderer.image(*graph, {300, 200});
    EXPECT_TRUE(green(image, 9, 0.6));
    EXPECT_FALSE(green(image, 9, 0.2));
}

TEST_F(Rendering, AutomaticLabelsOfALogarithmicAxisScreenshot) {
    // Many decades are labelled at their powers of ten; a range within one decade at 1, 2 and 5
    // times them.
    for (const auto& [low, high, name] : {std::tuple{1e-6, 10.0, "dataplot-log-axis-decades.png"},
                                          std::tuple{0.3, 4.0, "dataplot-log-axis-short.png"}}) {
        auto plot = placed<SimplePlot>({0, 0, 240, 320});
        auto graph = plot->format(plot->plotViews[0], {0, 0, 10, 10}, {70, 0, 10, 30});
        auto x1 = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
        auto y1 = plot->formatYAxis(graph, {.yRange = {low, high}, .gridLines = true});
        plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::log);
        y1->labelingPolicy = LabelingPolicy::automatic;
        y1->labelFormatter = std::make_shared<support::PowerFormatter>();
        render::GraphRenderer renderer;
        const QImage image = renderer.image(*graph, {240, 320});
        ASSERT_TRUE(image.save(QString::fromStdString(screenshot(name).string())));
        // Labels stand left of the axis: some dark pixels in the left margin.
        int ink = 0;
        for (int y = 10; y < 290; ++y)
            for (int x = 20; x < 68; ++x) ink += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(ink, 30) << name;
    }
}

/// The tick labels of a logarithmic axis from `low` to `high`, with automatic labels written
/// by the power formatter, as the renderer draws them.
QStringList logarithmicAxisLabels(SimplePlot& plot, double low, double high, std::optional<double> majorInterval = {}) {
    auto graph = plot.format(plot.plotViews[0], {0, 0, 10, 10}, {70, 0, 10, 30});
    auto x1 = plot.formatXAxis(graph, {.xRange = {0.0, 1.0}});
    auto y1 = plot.formatYAxis(graph, {.yRange = {low, high}});
    plot.setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::log);
    y1->labelingPolicy = LabelingPolicy::automatic;
    y1->labelFormatter = std::make_shared<support::PowerFormatter>();
    if (majorInterval) y1->majorIntervalLength = *majorInterval;
    QCustomPlot widget;
    widget.resize(240, 320);
    render::GraphRenderer renderer;
    renderer.build(widget, *graph);
    widget.replot();
    QStringList labels;
    for (int i = 0; i < widget.axisRectCount(); ++i)
        for (auto* axis : widget.axisRect(i)->axes())
            if (axis->scaleType() == QCPAxis::stLogarithmic) labels += axis->tickVectorLabels().toList();
    return labels;
}

TEST_F(Rendering, SmallPowersOfTenOnAWideLogarithmicAxisKeepTheirLabels) {
    // A range over fifteen decades has a major interval far above its smallest ticks: they
    // still read as powers of ten, not as 0.
    const auto labels = logarithmicAxisLabels(*placed<SimplePlot>({0, 0, 240, 320}), 1e-6, 1e9, 1e8);
    EXPECT_TRUE(labels.contains(QString::fromUtf8("10⁻⁴"))) << labels.join(' ').toStdString();
    EXPECT_FALSE(labels.contains("0")) << labels.join(' ').toStdString();
}

TEST_F(Rendering, ALogarithmicAxisWithinADecadeHasDistinctLabels) {
    // Too short for 1, 2 and 5 times a power of ten: plain steps, which the power formatter
    // alone would all write as one mantissa.
    for (const auto& [low, high, expected] : {std::tuple{0.98e-3, 1.39e-3, "1.1∙10⁻³"}, std::tuple{0.9e-3, 1.2e-3, "0.95∙10⁻³"},
                                              std::tuple{3.01, 3.02, "3.016"}}) {
        const auto labels = logarithmicAxisLabels(*placed<SimplePlot>({0, 0, 240, 320}), low, high);
        const auto joined = labels.join(' ').toStdString();
        EXPECT_GE(labels.size(), 2) << joined;
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << joined;
        EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << joined;
    }
}

TEST_F(Rendering, AxisOfTinyValuesHasSeveralLabelledTicks) {
    // Areas in V·s, 0 to 1.3e-9 with its margin: several major ticks, each labelled beside it
    // with a power of ten, not one tick at 0 with unlabelled minor ticks above.
    auto plot = placed<SimplePlot>({0, 0, 240, 320}, PlotTheme::white);
    auto graph = plot->format(plot->plotViews[0], {0, 0, 10, 10}, {70, 0, 10, 30});
    auto x1 = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
    auto y1 = plot->formatYAxis(graph, {.yRange = {-0.1e-9, 1.3e-9}, .yScale = 1});
    plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::linear);
    QCustomPlot widget;
    widget.resize(240, 320);
    render::GraphRenderer renderer;
    renderer.build(widget, *graph);
    widget.replot();
    QCPAxis* left = widget.axisRect(0)->axis(QCPAxis::atLeft);
    const QStringList labels = left->tickVectorLabels().toList();
    const auto joined = labels.join(' ').toStdString();
    EXPECT_GE(labels.size(), 4) << joined;
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << joined;
    for (const char* expected : {"0", "4e-10", "1.2e-09"}) EXPECT_TRUE(labels.contains(expected)) << joined;
    // The label of 4e-10 is drawn left of the axis, level with its tick.
    const QImage image = widget.toPixmap(240, 320).toImage();
    const int y = static_cast<int>(std::lround(left->coordToPixel(4e-10)));
    int ink = 0;
    for (int row = y - 4; row <= y + 4; ++row)
        for (int x = 5; x < left->axisRect()->left() - 4; ++x) ink += image.pixelColor(x, row).lightness() < 128;
    EXPECT_GT(ink, 10);
}

TEST_F(Rendering, ALegendStandsBesideThePlotAreaInColumnsSizedToItsEntries) {
    // Three entries in columns of two: the plot area gives up the room, and every entry is drawn
    // right of it, the first column's entries one under the other.
    auto plot = placed<SimplePlot>({0, 0, 400, 200}, PlotTheme::white);
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {40, 10, 20, 30});
    auto x1 = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
    auto y1 = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}});
    plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::linear);
    for (const char* text : {"MMMMMMMM", "MM", "MMMM"}) {
        TextLayer entry;
        entry.text = text;
        entry.textStyle.color = GraphColor{1, 0, 0, 1};
        entry.textStyle.fontSize = 12;
        graph->legendEntries.push_back(entry);
    }
    graph->legendRows = 2;
    QCustomPlot widget;
    widget.resize(400, 200);
    render::GraphRenderer renderer;
    renderer.build(widget, *graph);
    widget.replot();
    const int right = 400 - widget.axisRect(0)->margins().right();
    EXPECT_LT(right, 400 - 20 - 60) << "room for two columns of entries";
    const int top = widget.axisRect(0)->margins().top();
    const QImage image = widget.toPixmap(400, 200).toImage();
    int inside = 0, beside = 0, lowest = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!(c.red() > 200 && c.green() < 80 && c.blue() < 80)) continue;
            (x < right ? inside : beside)++;
            lowest = std::max(lowest, y);
        }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(beside, 30);
    EXPECT_GT(lowest, top + 20) << "a second row";
    EXPECT_LT(lowest, top + 50) << "no third row";
}

/// A graph of a statistics window's shape (plot area inset 50, 20, 20, 50) with `entries`.
std::shared_ptr<XYGraph> graphWithLegend(Rect frame, const std::vector<TextLayer>& entries) {
    auto plot = placed<SimplePlot>(frame, PlotTheme::white);
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {50, 20, 20, 50});
    auto x1 = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
    auto y1 = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}});
    plot->setupAxis(graph, x1, nullptr, y1, nullptr, ScaleType::linear, ScaleType::linear);
    graph->legendEntries = entries;
    graph->legendRows = 19;
    graph->legendEntriesName = "spectra";
    return graph;
}

/// One entry per spectrum as Sequence Speed Dependence makes them: the speed to a tenth, in one of
/// fourteen colours by position.
std::vector<TextLayer> speedEntries(std::size_t count) {
    std::vector<TextLayer> entries;
    for (std::size_t k = 0; k < count; ++k) {
        TextLayer entry;
        const double speed = 2.0 * std::pow(20.0, static_cast<double>(k) / static_cast<double>(count - 1));
        entry.text = platform::stringWithFormat("%.1f km/s", speed);
        entry.textStyle.color = GraphColor{(k % 14) / 14.0, 0.3, 0.6, 1};
        entry.textStyle.fontSize = 12;
        entries.push_back(entry);
    }
    return entries;
}

TEST_F(Rendering, ALegendThatCannotStandBesideThePlotIsShortenedAndLeavesItHalfTheWidth) {
    struct Case {
        std::size_t spectra;
        double width, height;
    };
    for (const auto& c : std::vector<Case>{{5, 640, 480}, {50, 1280, 720}, {200, 1600, 1000}, {200, 1280, 720},
                                           {200, 640, 480}, {5000, 1600, 1000}, {5000, 1280, 720}, {20000, 640, 480}}) {
        SCOPED_TRACE(std::to_string(c.spectra) + " spectra at " + std::to_string(int(c.width)));
        const auto entries = speedEntries(c.spectra);
        const auto graph = graphWithLegend({0, 0, c.width, c.height}, entries);
        const auto legend = render::legendLayout(*graph, QSize(int(c.width), int(c.height)));
        EXPECT_LE(legend.width, c.width / 2 - 20);
        EXPECT_EQ(std::set<std::string>(legend.texts.begin(), legend.texts.end()).size(), legend.texts.size())
            << "no label twice";
        if (c.spectra == 5) {
            EXPECT_EQ(legend.texts.size(), 5u) << "a short legend as it is";
        }
        if (c.spectra == 5 || c.spectra == 50) {
            EXPECT_EQ(legend.texts.front(), entries.front().text);
            EXPECT_EQ(legend.texts.back(), entries.back().text);
        }
        if (c.spectra >= 5000) {
            // Far too many for one entry per speed: the first and the last, and how many between.
            EXPECT_EQ(legend.texts, (std::vector<std::string>{entries.front().text,
                                                              "\u22EE " + std::to_string(c.spectra - 2) + " more spectra",
                                                              entries.back().text}));
        }
        // Shortened or not, the legend's spectra add up.
        std::size_t counted = 0;
        for (const auto& text : legend.texts) {
            std::smatch m;
            if (std::regex_search(text, m, std::regex("(\\d+) (more )?spectra")))
                counted += std::stoul(m[1]) ;
            else
                ++counted;
        }
        EXPECT_EQ(counted, c.spectra);

        // Drawn, the plot area keeps the rest.
        QCustomPlot widget;
        widget.resize(int(c.width), int(c.height));
        render::GraphRenderer renderer;
        renderer.build(widget, *graph);
        const auto margins = widget.axisRect(0)->margins();
        EXPECT_GE(c.width - margins.left() - margins.right(), c.width / 2 - 50);
    }
    // At 200 spectra one entry per speed, with its spectra counted.
    const auto legend = render::legendLayout(*graphWithLegend({0, 0, 1600, 1000}, speedEntries(200)), {1600, 1000});
    EXPECT_TRUE(std::any_of(legend.texts.begin(), legend.texts.end(),
                            [](const std::string& t) { return t.ends_with(" spectra)"); }));
}

TEST_F(Rendering, ALongLegendEntryIsWrappedBesideThePlot) {
    TextLayer entry;
    entry.text = "No fit: the fit did not converge after 200 iterations; the points may not fall off along a "
                 "logistic curve";
    entry.textStyle.fontSize = 12;
    const auto graph = graphWithLegend({0, 0, 640, 400}, {entry});
    const auto legend = render::legendLayout(*graph, {640, 400});
    EXPECT_EQ(legend.texts, std::vector<std::string>{entry.text});
    EXPECT_LE(legend.width, 640 / 2 - 20);
    QCustomPlot widget;
    widget.resize(640, 400);
    render::GraphRenderer renderer;
    renderer.build(widget, *graph);
    const auto margins = widget.axisRect(0)->margins();
    EXPECT_GE(640 - margins.left() - margins.right(), 640 / 2 - 50);
    ASSERT_TRUE(widget.toPixmap(640, 400).save(QString::fromStdString(screenshot("dataplot-wrapped-legend.png").string())));
}

TEST_F(Rendering, APlotOfThousandsOfGraphsHasNoHiddenLegendAndIsClearedWhole) {
    // Each graph would stand in QCustomPlot's own (hidden) legend, which a teardown empties entry
    // by entry with a new layout each.
    auto plot = placed<SimplePlot>({0, 0, 800, 500}, PlotTheme::white);
    auto graph = plot->fourAxisGraph({0.0, 20.0}, {0.0, 20.0});
    for (int k = 0; k < 5000; ++k) plot->addPlot(graph, "series " + std::to_string(k), std::nullopt, std::nullopt);
    TextLayer entry;
    entry.text = "a legend entry";
    graph->legendEntries = {entry};
    QCustomPlot widget;
    widget.resize(800, 500);
    render::GraphRenderer renderer;
    renderer.batchedSeriesRecords = 0; // a plottable for each
    renderer.build(widget, *graph);
    EXPECT_EQ(widget.plottableCount(), 5000);
    EXPECT_EQ(widget.legend->itemCount(), 0);
    renderer.build(widget, *graph); // a replot builds it anew
    EXPECT_EQ(widget.plottableCount(), 5000);
    EXPECT_EQ(widget.legend->itemCount(), 0);
    render::clearPlot(widget);
    EXPECT_EQ(widget.plottableCount(), 0);
    EXPECT_EQ(widget.itemCount(), 0);
    // The axes stay, ready for the next build.
    EXPECT_EQ(widget.axisRect(0)->axes().size(), 4);
    renderer.build(widget, *graph);
    EXPECT_EQ(widget.plottableCount(), 5000);
    render::clearPlot(widget);
}

TEST_F(Rendering, AClosedPlotOfThousandsOfGraphsGoesAShareAtATimeBetweenEvents) {
    // Labelled series: each has a plottable and an item of its own.
    class ManySeries : public SimplePlot {
    public:
        using SimplePlot::show;
        void show(const PlotRange&) override {
            auto graph = fourAxisGraph({0.0, 20.0}, {0.0, 20.0});
            for (int k = 0; k < 5000; ++k) addPlot(graph, "series " + std::to_string(k), std::nullopt, std::nullopt);
        }
        std::optional<TextLayer> dataLabel(const Plot&, std::uint64_t record) override {
            if (record > 0) return std::nullopt;
            TextLayer label;
            label.text = "a";
            return label;
        }
    };
    auto source = std::make_shared<ManySeries>();
    auto widget = std::make_unique<render::PlotHostWidget>(ChartView<DataPlot>::withUpdater(
        source, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& plot) { plot->show(); }));
    widget->resize(600, 400);
    widget->updateChart();
    // A graph this large is built between events.
    EXPECT_TRUE(widget->isBuilding());
    testsupport::turnEventLoopUntil([&] { return !widget->isBuilding(); });
    ASSERT_FALSE(widget->isBuilding());
    QPointer<QCustomPlot> plot;
    for (auto* shown : widget->findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
        if (!shown->isHidden()) plot = shown;
    ASSERT_TRUE(plot);
    EXPECT_GE(plot->plottableCount() + plot->itemCount(), 10000);
    widget.reset();
    // The window is gone at once; its plot, hidden, loses its graphs over a few turns.
    ASSERT_TRUE(plot);
    EXPECT_FALSE(plot->isVisible());
    EXPECT_EQ(plot->parent(), nullptr);
    int turns = 0;
    int last = plot->plottableCount() + plot->itemCount();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (plot && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        ++turns;
        if (plot) {
            EXPECT_LE(plot->plottableCount() + plot->itemCount(), last);
            last = plot->plottableCount() + plot->itemCount();
        }
    }
    EXPECT_FALSE(plot) << "deleted once empty";
    EXPECT_GE(turns, 2);
}

/// The series of a study over many spectra: for each a line in its colour through eight points
/// with symbols (the first of every third a diamond), and its error bars (the lower and the
/// upper end of each point, then a gap); a bar plot after the first half.
class StudySeries : public SimplePlot {
public:
    int count = 300;
    using SimplePlot::show;
    std::shared_ptr<XYGraph> graph;
    void show(const PlotRange&) override {
        graph = fourAxisGraph({0.0, 10.0}, {0.5, 12.0});
        for (int k = 0; k < count; ++k) {
            if (k == count / 2) addBarPlot(graph, "bars", GraphColor{0.9, 0.5, 0.1, 0.6}, std::nullopt, {.barWidth = 0.3});
            addPlot(graph, "v" + std::to_string(k), colour(k), std::nullopt, {.lineWidth = 1});
            addPlot(graph, "e" + std::to_string(k), std::nullopt, std::nullopt, {.lineWidth = 1});
        }
        TextLayer first, last;
        first.text = "2.0 km/s";
        last.text = "9.9 km/s";
        for (int k = 0; k < count; ++k) graph->legendEntries.push_back(k == 0 ? first : k + 1 == count ? last : [&] {
            TextLayer entry;
            entry.text = platform::stringWithFormat("%.1f km/s", 2.0 + k * 7.9 / count);
            return entry;
        }());
        graph->legendEntriesName = "spectra";
    }
    static GraphColor colour(int k) { return {(k % 3) / 2.0, (k % 5) / 4.0, 1 - (k % 7) / 6.0, 1}; }
    static double y(int k, int n, int count) { return 1 + 8 / (1 + std::exp(n - 2.0 - 4.0 * k / count)); }

    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        return id == "bars" ? xs.size() : id[0] == 'e' ? 24 : 8;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "bars") return SimplePlot::number(plot, field, record);
        const int k = std::stoi(id.substr(1));
        const int n = static_cast<int>(id[0] == 'e' ? record / 3 : record);
        if (field == PlotField::scatterX) return 1.0 + n;
        if (id[0] == 'v') return y(k, n, count);
        if (record % 3 == 2) return std::nullopt;
        return y(k, n, count) + (record % 3 == 0 ? -0.4 : 0.4);
    }
    std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id[0] != 'v') return std::nullopt;
        const int k = std::stoi(id.substr(1));
        auto s = dataplot::symbol(k % 3 == 0 && record == 0 ? PlotSymbol::diamond : PlotSymbol::circle,
                                  support::Color(support::Color::Kind::turquoiseBlueCrayola, 1), theme);
        s.fill = Fill{colour(k)};
        return s;
    }
};

/// The number of pixels that differ by more than `tolerance` in a channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 2) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    const QImage p = a.convertToFormat(QImage::Format_ARGB32), q = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb u = p.pixel(x, y), v = q.pixel(x, y);
            if (std::abs(qRed(u) - qRed(v)) > tolerance || std::abs(qGreen(u) - qGreen(v)) > tolerance ||
                std::abs(qBlue(u) - qBlue(v)) > tolerance || std::abs(qAlpha(u) - qAlpha(v)) > tolerance)
                ++count;
        }
    return count;
}

TEST_F(Rendering, ManySmallSeriesShareAPlottableAndDrawWhatAPlottableEachWouldDraw) {
    struct Case {
        const char* name;
        PlotRangeLocation x, y;
        ScaleType yScale;
    };
    const std::vector<Case> cases{
        {"linear", {0, 10}, {0.5, 11.5}, ScaleType::linear},
        {"logarithmic values", {0, 10}, {0.5, 11.5}, ScaleType::log},
        {"reversed masses, zoomed in", {6, -3}, {4, 3}, ScaleType::linear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = placed<StudySeries>({0, 0, 900, 600}, PlotTheme::black);
        source->show();
        auto space = std::static_pointer_cast<XYPlotSpace>(source->graph->defaultPlotSpace);
        space->xRange = c.x;
        space->yRange = c.y;
        space->yScaleType = c.yScale;
        for (const auto& axis : source->graph->axisSet->axes)
            if (axis->coordinate == AxisCoordinate::y) axis->labelingPolicy = LabelingPolicy::automatic;

        render::GraphRenderer each, shared;
        each.batchedSeriesRecords = 0;
        const QImage apart = each.image(*source->graph, {900, 600});
        const QImage together = shared.image(*source->graph, {900, 600});
        EXPECT_EQ(differingPixels(apart, together), 0);
        if (std::string(c.name) == "linear") {
            ASSERT_TRUE(together.save(QString::fromStdString(screenshot("dataplot-many-series.png").string())));
        }

        // What is drawn: the series before the bars in one plottable, the bars, the rest in another.
        QCustomPlot widget;
        widget.resize(900, 600);
        shared.build(widget, *source->graph);
        std::vector<const render::SeriesPlottable*> batches;
        for (int i = 0; i < widget.plottableCount(); ++i)
            if (auto* b = dynamic_cast<const render::SeriesPlottable*>(widget.plottable(i))) batches.push_back(b);
        EXPECT_EQ(widget.plottableCount(), 3);
        ASSERT_EQ(batches.size(), 2u);
        EXPECT_EQ(batches[0]->series().size(), 300u);
        EXPECT_EQ(batches[1]->series().size(), 300u);
        const auto& values = batches[0]->series()[2]; // series 1's line
        const auto& errors = batches[0]->series()[3];
        EXPECT_EQ(values.pen.color(), QColor::fromRgbF(0.5, 0.25, 1 - 1 / 6.0, 1));
        ASSERT_EQ(values.points.size(), 8u);
        EXPECT_DOUBLE_EQ(values.points[3].y(), StudySeries::y(1, 3, 300));
        ASSERT_EQ(values.symbols.size(), 1u); // one symbol on every point
        EXPECT_EQ(values.symbols[0].style.brush().color(), values.pen.color());
        EXPECT_TRUE(std::isnan(errors.points[2].y())); // the gap after the first bar
        EXPECT_TRUE(errors.symbols.empty());
        // A series with two kinds of symbol: each at its records, no line drawn through them.
        const auto& mixed = batches[0]->series()[0];
        ASSERT_EQ(mixed.symbols.size(), 2u);
        EXPECT_EQ(mixed.symbols[0].records, std::vector<std::uint32_t>{0});
        EXPECT_EQ(mixed.symbols[1].records.size(), 7u);
        render::clearPlot(widget);
    }
    // The legend of 300 speeds stands shortened beside the plot.
    auto source = placed<StudySeries>({0, 0, 900, 600}, PlotTheme::black);
    source->show();
    const auto legend = render::legendLayout(*source->graph, {900, 600});
    EXPECT_EQ(legend.texts, (std::vector<std::string>{"2.0 km/s", "\u22EE 298 more spectra", "9.9 km/s"}));
}

/// Whether a series of the plot waits for a picture drawn off the main thread.
bool anySeriesWaiting(QCustomPlot& plot) {
    for (int i = 0; i < plot.plottableCount(); ++i)
        if (auto* b = dynamic_cast<const render::SeriesPlottable*>(plot.plottable(i)); b && b->drawingInBackground())
            return true;
    return false;
}

/// Whether the plot the host is building now waits, as it is shown, for its picture drawn off the
/// main thread: read at the replot that shows it, before any event could bring the picture.
std::shared_ptr<std::optional<bool>> waitingAtShow(QWidget& host) {
    auto seen = std::make_shared<std::optional<bool>>();
    for (auto* plot : host.findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly)) {
        if (plot->isVisible()) continue;
        QObject::connect(plot, &QCustomPlot::afterReplot, plot, [plot, seen] {
            if (!*seen && plot->isVisible()) *seen = anySeriesWaiting(*plot);
        });
    }
    return seen;
}

/// Asks the plot at once for a picture of another look than the one it shows, so that a worker
/// draws it now, whenever the last one came.
void askForAnotherPicture(QCustomPlot& plot) {
    plot.setNotAntialiasedElements(plot.notAntialiasedElements() ^ QCP::aePlottables);
    plot.replot();
}

TEST_F(Rendering, AWindowOfThousandsOfSeriesDrawsThemOffTheMainThreadAndThenShowsThem) {
    auto source = std::make_shared<StudySeries>();
    source->count = 5000;
    source->theme = PlotTheme::black;
    auto widget = std::make_unique<render::PlotHostWidget>(ChartView<DataPlot>::withUpdater(
        source, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& plot) { plot->show(); }));
    widget->resize(900, 600);
    widget->show();
    widget->updateChart();
    const auto waitedAtShow = waitingAtShow(*widget);
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !widget->isBuilding(); }));
    QCustomPlot* plot = nullptr;
    for (auto* shown : widget->findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
        if (shown->isVisible()) plot = shown;
    ASSERT_TRUE(plot);
    auto waiting = [&] { return anySeriesWaiting(*plot); };
    EXPECT_EQ(*waitedAtShow, std::optional<bool>(true)) << "the window does not wait for the drawing";
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !waiting(); }));
    QCoreApplication::processEvents(); // the replot that shows the picture
    render::GraphRenderer renderer;
    const QImage atOnce = renderer.image(*source->graph, plot->size());
    QImage shown(plot->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    plot->render(&shown);
    EXPECT_LE(differingPixels(atOnce, shown), plot->width() * plot->height() / 1000);
    // A window closed while its picture is drawn leaves nothing behind.
    widget->updateChart();
    testsupport::turnEventLoopUntil([&] { return !widget->isBuilding(); });
    for (auto* shown : widget->findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
        if (shown->isVisible()) plot = shown;
    askForAnotherPicture(*plot);
    EXPECT_TRUE(waiting());
    widget.reset();
    testsupport::turnEventLoopFor(std::chrono::milliseconds(200));
}

/// The study's series, their values raised by `shift`.
class ShiftedStudySeries : public StudySeries {
public:
    double shift = 0;
    int recordCounts = 0; // how often a plot's records were counted
    std::uint64_t numberOfRecords(const Plot& plot) override {
        ++recordCounts;
        return StudySeries::numberOfRecords(plot);
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        auto value = StudySeries::number(plot, field, record);
        if (value && field == PlotField::scatterY && std::get<std::string>(plot.identifier) != "bars") *value += shift;
        return value;
    }
};

/// Turns the event loop until the widget has built its graph and its plot shows the pictures
/// drawn off the main thread; the plot it shows.
QCustomPlot* builtPlot(render::PlotHostWidget& widget) {
    testsupport::turnEventLoopUntil([&] { return !widget.isBuilding(); });
    EXPECT_FALSE(widget.isBuilding());
    QCustomPlot* shown = nullptr;
    for (auto* plot : widget.findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
        if (plot->isVisible()) {
            EXPECT_EQ(shown, nullptr) << "one plot shown";
            shown = plot;
        }
    if (!shown) return nullptr;
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&] { return !anySeriesWaiting(*shown); }));
    QCoreApplication::processEvents(); // the replot that shows the picture
    return shown;
}

QImage imageOf(QCustomPlot& plot) {
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    plot.render(&image);
    return image;
}

std::unique_ptr<render::PlotHostWidget> hostOf(const std::shared_ptr<DataPlot>& source, std::size_t plotsBuiltAtOnce,
                                               QSize size) {
    auto widget = std::make_unique<render::PlotHostWidget>(ChartView<DataPlot>::withUpdater(
        source, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& plot) { plot->show(); }));
    widget->plotsBuiltAtOnce = plotsBuiltAtOnce;
    widget->resize(size);
    widget->show();
    return widget;
}

/// A stacked area plot as a composition study draws it: a band per species over every record,
/// the last species first, each filled down to the base so that it shows between its own line
/// and the line of the species before it. The values jitter from record to record, as a study's
/// do; the second band has a gap.
class StackedAreas : public SimplePlot {
public:
    int species = 4;
    int records = 2000;
    PlotRangeLocation x{0, 10}, y{0, 110};
    ScaleType yScale = ScaleType::linear;
    double base = 0;
    float lineWidth = 1;
    using SimplePlot::show;
    std::shared_ptr<XYGraph> graph;
    void show(const PlotRange&) override {
        graph = fourAxisGraph({0.0, 10.0}, {0.0, 110.0});
        auto space = std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
        space->xRange = x;
        space->yRange = y;
        space->yScaleType = yScale;
        for (int k = species; k-- > 0;) {
            auto band = addPlot(graph, "s" + std::to_string(k), GraphColor{1, 1, 1, 1}, std::nullopt, {.lineWidth = lineWidth});
            band->areaFill = Fill{GraphColor{0.2 + 0.2 * k, 0.8 - 0.15 * k, 0.3 + 0.1 * k, 1}};
            band->areaBaseValue = base;
        }
    }
    std::uint64_t numberOfRecords(const Plot&) override { return static_cast<std::uint64_t>(records); }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const int k = std::stoi(std::get<std::string>(plot.identifier).substr(1));
        const double t = 10.0 * static_cast<double>(record) / (records - 1);
        if (field == PlotField::scatterX) return t;
        const auto r = static_cast<std::uint64_t>(records);
        if (k == 1 && record > r / 3 && record < r / 3 + r / 40) return std::nullopt;
        double sum = 0;
        for (int j = 0; j <= k; ++j)
            sum += 100.0 / species * (0.55 + 0.3 * std::sin(t * (j + 1) / 3 + j) + 0.1 * std::sin(record * 1.7 + j));
        return sum;
    }
};

TEST_F(Rendering, StackedAreasShareAPlottableAndDrawWhatTheLibrarysOwnFillDraws) {
    struct Case {
        const char* name;
        PlotRangeLocation x, y;
        ScaleType yScale;
        double base;
        float lineWidth = 1;
        // Pixels of a line drawn a little apart, and by how much in a channel.
        int moved = 0, by = 2;
    };
    const std::vector<Case> cases{
        {"linear", {0, 10}, {0, 110}, ScaleType::linear, 0},
        {"a base inside the range", {0, 10}, {0, 110}, ScaleType::linear, 30},
        {"logarithmic, a base it cannot show", {0, 10}, {1, 110}, ScaleType::log, 0},
        {"reversed keys", {10, -10}, {0, 110}, ScaleType::linear, 0},
        // Drawn segment by segment (much quicker): the turns differ from a polyline's joins.
        {"lines wider than a pixel", {0, 10}, {0, 110}, ScaleType::linear, 0, 2.5f, 200, 60},
        // Records far outside: the line is cut to the area segment by segment.
        {"zoomed far in", {4.99, 0.005}, {45, 0.5}, ScaleType::linear, 0, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = placed<StackedAreas>({0, 0, 360, 240}, PlotTheme::black);
        source->x = c.x;
        source->y = c.y;
        source->yScale = c.yScale;
        source->base = c.base;
        source->lineWidth = c.lineWidth;
        source->records = 300;
        source->show();
        render::GraphRenderer each, shared;
        each.batchedSeriesRecords = 0; // a QCPGraph filled towards a level line per band
        shared.batchedFillsAbove = 0;  // as in a graph over a campaign
        const QImage library = each.image(*source->graph, {360, 240});
        const QImage batched = shared.image(*source->graph, {360, 240});
        // A record or two per pixel column: the library draws each, as the plottable does (a
        // denser line it samples down, which moves pixels of its edge).
        EXPECT_LE(differingPixels(library, batched, c.by), c.moved);
        if (std::string(c.name) == "linear") {
            ASSERT_TRUE(batched.save(QString::fromStdString(screenshot("dataplot-stacked-areas.png").string())));
        }
        QCustomPlot widget;
        widget.resize(360, 240);
        shared.build(widget, *source->graph);
        ASSERT_EQ(widget.plottableCount(), 1);
        auto* bands = dynamic_cast<const render::SeriesPlottable*>(widget.plottable(0));
        ASSERT_TRUE(bands);
        ASSERT_EQ(bands->series().size(), 4u);
        EXPECT_EQ(bands->series()[0].fillBase, c.base);
        EXPECT_EQ(bands->series()[0].fill.color(), QColor::fromRgbF(0.8, 0.35, 0.6, 1));
        render::clearPlot(widget);
    }
}

/// A line-area study's series over many spectra: ratios joined by a line with a symbol at each,
/// their error bars (two records and a gap per point), and a plain line of many records above.
class RatioSeries : public SimplePlot {
public:
    std::uint64_t points = 300;
    using SimplePlot::show;
    std::shared_ptr<XYGraph> graph;
    void show(const PlotRange&) override {
        graph = fourAxisGraph({0.0, 10.0}, {0.0, 2.0});
        addPlot(graph, "errors", std::nullopt, std::nullopt, {.lineWidth = 1});
        addPlot(graph, "values", GraphColor{0.9, 0.4, 0.3, 1}, std::nullopt, {.lineWidth = 1});
        addPlot(graph, "plain", GraphColor{0.3, 0.8, 0.9, 1}, std::nullopt, {.lineWidth = 1});
    }
    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        return id == "errors" ? 3 * points : id == "plain" ? 5000 : points;
    }
    double ratio(std::uint64_t n) const { return 0.6 + 0.3 * std::sin(0.05 * n) + 0.1 * std::sin(1.3 * n); }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "plain")
            return field == PlotField::scatterX ? 10.0 * record / 5000 : 1.6 + 0.2 * std::sin(0.01 * record);
        const std::uint64_t n = id == "errors" ? record / 3 : record;
        if (field == PlotField::scatterX) return 0.2 + 9.6 * n / points;
        if (id == "values") return ratio(n);
        if (record % 3 == 2) return std::nullopt;
        return ratio(n) + (record % 3 == 0 ? -0.08 : 0.08);
    }
    std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t) override {
        if (std::get<std::string>(plot.identifier) != "values") return std::nullopt;
        return dataplot::symbol(PlotSymbol::circle, support::Color(support::Color::Kind::scarletCrayola, 1), theme);
    }
};

TEST_F(Rendering, PlotsOfManyRecordsWithSymbolsOrGapsShareAPlottableAndAPlainLineKeepsTheLibrarysGraph) {
    auto source = placed<RatioSeries>({0, 0, 900, 600}, PlotTheme::black);
    source->show();
    render::GraphRenderer each, shared;
    each.batchedSeriesRecords = 0;
    EXPECT_EQ(differingPixels(each.image(*source->graph, {900, 600}), shared.image(*source->graph, {900, 600})), 0);
    QCustomPlot widget;
    widget.resize(900, 600);
    shared.build(widget, *source->graph);
    ASSERT_EQ(widget.plottableCount(), 2);
    auto* series = dynamic_cast<const render::SeriesPlottable*>(widget.plottable(0));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->series().size(), 2u);
    // The plain line is sampled down by the library as a spectrum is.
    EXPECT_TRUE(dynamic_cast<const QCPGraph*>(widget.plottable(1)));
    render::clearPlot(widget);
}

TEST_F(Rendering, AStackedAreaPlotOfManyRecordsIsBuiltBetweenEventsDrawnOffTheMainThreadAndLeavesNothingBehind) {
    auto source = std::make_shared<StackedAreas>();
    source->species = 6;
    source->records = 20000;
    source->theme = PlotTheme::black;
    auto widget = hostOf(source, 100000, {640, 400});
    // The shown plot once built, and its bands.
    auto shown = [&]() -> const render::SeriesPlottable* {
        testsupport::turnEventLoopUntil([&] { return !widget->isBuilding(); });
        EXPECT_FALSE(widget->isBuilding());
        for (auto* plot : widget->findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
            if (plot->isVisible() && plot->plottableCount() == 1)
                return dynamic_cast<const render::SeriesPlottable*>(plot->plottable(0));
        return nullptr;
    };
    widget->updateChart();
    EXPECT_TRUE(widget->isBuilding()) << "six plots of 20,000 records are built between events";
    const auto waitedAtShow = waitingAtShow(*widget);
    const auto* bands = shown();
    ASSERT_TRUE(bands);
    EXPECT_EQ(*waitedAtShow, std::optional<bool>(true)) << "the window does not wait for the drawing";
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !bands->drawingInBackground(); }));
    QCoreApplication::processEvents(); // the replot that shows the picture
    auto* plot = bands->parentPlot();
    render::GraphRenderer renderer;
    EXPECT_LE(differingPixels(renderer.image(*source->graph, plot->size()), imageOf(*plot)),
              plot->width() * plot->height() / 1000);

    // A resize builds and draws anew; the window closes while that picture is drawn.
    const auto before = bands->heldSeries();
    widget->resize(600, 380);
    bands = shown();
    ASSERT_TRUE(bands);
    const auto drawn = bands->heldSeries();
    askForAnotherPicture(*bands->parentPlot());
    EXPECT_TRUE(bands->drawingInBackground());
    widget.reset();
    testsupport::turnEventLoopUntil([&] { return before.expired() && drawn.expired(); });
    EXPECT_TRUE(before.expired());
    EXPECT_TRUE(drawn.expired()) << "the records stay held after the window closed";
}

TEST_F(Rendering, AGraphOfManySeriesBuiltBetweenEventsShowsWhenCompleteWhatABuildAtOnceDraws) {
    // The same study twice: one window builds its graph at once, the other between events (the
    // road of tens of thousands of series).
    std::shared_ptr<ShiftedStudySeries> sources[2];
    std::unique_ptr<render::PlotHostWidget> widgets[2];
    for (int i = 0; i < 2; ++i) {
        sources[i] = std::make_shared<ShiftedStudySeries>();
        sources[i]->count = 400;
        sources[i]->theme = PlotTheme::black;
        widgets[i] = hostOf(sources[i], i == 0 ? 100000 : 0, {480, 320});
    }
    auto& atOnce = *widgets[0];
    auto& between = *widgets[1];
    atOnce.updateChart();
    EXPECT_FALSE(atOnce.isBuilding());
    between.updateChart();
    ASSERT_TRUE(between.isBuilding());
    // Nothing half built is shown meanwhile.
    for (auto* plot : between.findChildren<QCustomPlot*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(!plot->isVisible() || plot->plottableCount() == 0);
    auto compare = [&](const char* when) -> QImage {
        SCOPED_TRACE(when);
        auto* a = builtPlot(atOnce);
        auto* b = builtPlot(between);
        if (!a || !b || a->size() != b->size()) {
            ADD_FAILURE() << "each window shows a plot of the same size";
            return {};
        }
        const QImage shown = imageOf(*b);
        EXPECT_EQ(differingPixels(imageOf(*a), shown), 0);
        // The graph as an image is drawn at once, not off the main thread.
        render::GraphRenderer renderer;
        EXPECT_LE(differingPixels(renderer.image(*sources[1]->graph, b->size()), shown), b->width() * b->height() / 1000);
        return shown;
    };
    const QImage before = compare("opened");

    // New values: the plot layer makes its plots anew, a second update comes while the first is
    // still being built, and the plot shows the values as they are now.
    for (int i = 0; i < 2; ++i) sources[i]->shift = 1.5;
    between.updateChart();
    ASSERT_TRUE(between.isBuilding());
    for (int i = 0; i < 2; ++i) sources[i]->shift = 2.5;
    atOnce.updateChart();
    between.updateChart();
    const QImage after = compare("values changed");
    EXPECT_GT(differingPixels(before, after), 1000) << "the values moved";

    // A refresh with the same plots (a resize) builds again from the records read before.
    const int counted = sources[1]->recordCounts;
    atOnce.resize(400, 300);
    between.resize(400, 300);
    builtPlot(between);
    EXPECT_EQ(sources[1]->recordCounts, counted);
    compare("resized");

    // A window closed while its graph is being built leaves nothing behind.
    between.updateChart();
    ASSERT_TRUE(between.isBuilding());
    widgets[1].reset();
    testsupport::turnEventLoopFor(std::chrono::milliseconds(200));
}

/// Labels of the points of a sequence: upright, above their points, kept apart.
class LabelledPoints : public SimplePlot {
public:
    std::optional<TextLayer> dataLabel(const Plot&, std::uint64_t record) override {
        TextLayer label;
        label.text = "(H\u2082O)" + std::to_string(record + 1) + "H\u207A";
        label.textStyle.fontSize = 12;
        return label;
    }
};

TEST_F(Rendering, DataLabelsKeptApartStandInsideThePlotAreaWithoutCoveringEachOther) {
    struct Case {
        const char* name;
        std::vector<double> xs, ys;
        double rotation;
    };
    // Upright labels of points close together and at the top of the range, and flat ones.
    const std::vector<Case> cases{
        {"neighbours at the top", {1, 1.3, 1.6, 2, 5, 9.9}, {9.9, 9.8, 9.9, 5, 9.5, 9.9}, std::numbers::pi / 2},
        {"a crowd", {1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7}, {5, 5, 5, 5, 5, 5, 5, 5}, std::numbers::pi / 2},
        {"flat at the edges", {0.1, 3, 5, 9.9}, {9.9, 9.9, 0.1, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plot = placed<LabelledPoints>({0, 0, 500, 300}, PlotTheme::white);
        plot->xs = c.xs;
        plot->ys = c.ys;
        auto graph = plot->fourAxisGraph({0.0, 10.0}, {0.0, 10.0});
        auto labels = plot->addPlot(graph, "labels", std::nullopt, std::nullopt);
        labels->labelOffset = 5;
        labels->labelRotation = c.rotation;
        labels->labelsKeptApart = true;
        QCustomPlot widget;
        widget.resize(500, 300);
        // A widget never shown gets its resize event only when shown: the plot takes its size now.
        widget.setViewport(widget.rect());
        render::GraphRenderer renderer;
        renderer.build(widget, *graph);
        const auto drawn = render::drawnDataLabels(widget);
        EXPECT_GE(drawn.size(), std::min<std::size_t>(c.xs.size(), 4));
        const QRectF area = widget.axisRect(0)->rect();
        for (std::size_t k = 0; k < c.xs.size(); ++k) {
            const QPointF point(widget.axisRect(0)->axis(QCPAxis::atBottom)->coordToPixel(c.xs[k]),
                                widget.axisRect(0)->axis(QCPAxis::atLeft)->coordToPixel(c.ys[k]));
            for (const auto& rect : drawn) EXPECT_FALSE(rect.contains(point)) << "a label covers point " << k;
        }
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_TRUE(area.contains(drawn[i])) << "label " << i << " cut at the frame";
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(drawn[i].intersects(drawn[j])) << i << " covers " << j;
        }
        if (std::string(c.name) == "neighbours at the top") {
            ASSERT_TRUE(widget.toPixmap(500, 300).save(
                QString::fromStdString(screenshot("dataplot-labels-kept-apart.png").string())));
        }
        // Without the flag the labels stand where asked, cut or not.
        labels->labelsKeptApart = false;
        renderer.build(widget, *graph);
        EXPECT_EQ(render::drawnDataLabels(widget).size(), c.xs.size());
    }
}

/// A molecule sequence: the fractions of clusters of 1 to 10 molecules falling off along a
/// logistic curve, with error bars, the fitted curve drawn after the labels, and upright labels.
class SequenceOfClusters : public LabelledPoints {
public:
    static constexpr int members = 10;
    static double fraction(double n) { return 2 + 46 / (1 + std::exp(1.3 * (n - 5.5))); }
    // Measured points scatter about the curve.
    static double measured(int k) { return fraction(k + 1) + std::array{1.5, -2.0, 2.5, -1.0, 3.0, -2.5, 1.0, -1.5, 0.8, -0.6}[static_cast<std::size_t>(k)]; }
    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        return id == "fit" ? 200 : id == "errors" ? 3 * members : members;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "fit") {
            const double n = 0.5 + 10.0 * static_cast<double>(record) / 199;
            return field == PlotField::scatterX ? n : fraction(n);
        }
        const int k = static_cast<int>(id == "errors" ? record / 3 : record);
        if (field == PlotField::scatterX) return k + 1.0;
        if (id != "errors") return measured(k);
        if (record % 3 == 2) return std::nullopt;
        return measured(k) + (record % 3 == 0 ? -2.0 : 2.0);
    }
    std::optional<TextLayer> dataLabel(const Plot& plot, std::uint64_t record) override {
        if (std::get<std::string>(plot.identifier) != "labels") return std::nullopt;
        return LabelledPoints::dataLabel(plot, record);
    }
};

TEST_F(Rendering, SequenceLabelsKeepOffTheCurveTheErrorBarsEachOtherAndTheFrame) {
    for (const QSize size : {QSize(640, 420), QSize(1000, 700)}) {
        SCOPED_TRACE(size.width());
        auto plot = placed<SequenceOfClusters>({0, 0, double(size.width()), double(size.height())}, PlotTheme::white);
        auto graph = plot->fourAxisGraph({0.0, 11.0}, {0.0, 55.0});
        plot->addPlot(graph, "errors", std::nullopt, std::nullopt, {.lineWidth = 1});
        plot->addPlot(graph, "values", GraphColor{0, 0, 0.8, 1}, GraphColor{0.5, 0.6, 1, 1}, {.lineWidth = 1, .circle = true});
        auto labels = plot->addPlot(graph, "labels", std::nullopt, std::nullopt);
        labels->dataLineStyle.reset();
        labels->labelOffset = 5;
        labels->labelRotation = std::numbers::pi / 2;
        labels->labelsKeptApart = true;
        plot->addPlot(graph, "fit", GraphColor{0.8, 0, 0, 1}, std::nullopt, {.lineWidth = 2});
        QCustomPlot widget;
        widget.resize(size);
        widget.setViewport(widget.rect());
        render::GraphRenderer renderer;
        renderer.build(widget, *graph);
        const auto drawn = render::drawnDataLabels(widget);
        ASSERT_EQ(drawn.size(), std::size_t(SequenceOfClusters::members)) << "every label drawn";
        auto* x = widget.axisRect(0)->axis(QCPAxis::atBottom);
        auto* y = widget.axisRect(0)->axis(QCPAxis::atLeft);
        auto pixel = [&](double px, double py) { return QPointF(x->coordToPixel(px), y->coordToPixel(py)); };
        const QRectF area = widget.axisRect(0)->rect();
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_TRUE(area.adjusted(1, 1, -1, -1).contains(drawn[i])) << "label " << i << " at the frame";
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(drawn[i].intersects(drawn[j])) << i << " covers " << j;
            for (int k = 0; k < SequenceOfClusters::members; ++k) {
                EXPECT_FALSE(drawn[i].contains(pixel(k + 1, SequenceOfClusters::measured(k)))) << i << " on point " << k;
                // The error bar of each point.
                QPointF a = pixel(k + 1, SequenceOfClusters::measured(k) - 2), b = pixel(k + 1, SequenceOfClusters::measured(k) + 2);
                EXPECT_FALSE(render::clipSegment(a, b, drawn[i])) << i << " on the error bar of " << k;
            }
            // The curve, sampled finer than it is drawn.
            for (double n = 0.5; n <= 10.5; n += 0.01)
                EXPECT_FALSE(drawn[i].contains(pixel(n, SequenceOfClusters::fraction(n)))) << i << " on the curve at " << n;
            // Near its point: within a few label widths.
            const QPointF own = pixel(i + 1.0, SequenceOfClusters::measured(static_cast<int>(i)));
            const QPointF nearest(std::clamp(own.x(), drawn[i].left(), drawn[i].right()),
                                  std::clamp(own.y(), drawn[i].top(), drawn[i].bottom()));
            EXPECT_LE(std::hypot(nearest.x() - own.x(), nearest.y() - own.y()), 40) << "label " << i << " far off";
        }
        ASSERT_TRUE(widget.toPixmap(size.width(), size.height()).save(QString::fromStdString(
            screenshot("dataplot-sequence-labels-" + std::to_string(size.width()) + ".png").string())));
    }
}

/// Labelled points of a sequence with the fitted curve drawn through them and error bars where
/// given, as the statistics windows draw them.
class LabelledCurve : public LabelledPoints {
public:
    std::vector<double> dy;
    std::function<double(double)> curve;
    PlotRange fitted{0.0, 1.0};
    static constexpr std::uint64_t fitRecords = 300;

    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        return id == "fit" ? fitRecords : id == "errors" ? 3 * dy.size() : xs.size();
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "fit") {
            const double m = fitted.x0 + (fitted.x1 - fitted.x0) * static_cast<double>(record) / (fitRecords - 1);
            return field == PlotField::scatterX ? m : curve(m);
        }
        if (id != "errors") return LabelledPoints::number(plot, field, record);
        const std::size_t k = record / 3;
        if (field == PlotField::scatterX) return xs[k];
        if (record % 3 == 2) return std::nullopt;
        return ys[k] + (record % 3 == 0 ? -dy[k] : dy[k]);
    }
    std::optional<TextLayer> dataLabel(const Plot& plot, std::uint64_t record) override {
        if (std::get<std::string>(plot.identifier) != "labels") return std::nullopt;
        return LabelledPoints::dataLabel(plot, record);
    }
};

TEST_F(Rendering, EachLabelKeptApartStandsNearerItsOwnPointThanAnyOther) {
    struct Case {
        const char* name;
        QSize size;
        PlotRange x, y;
        std::function<double(double)> curve;
        std::vector<double> xs, ys, dy;
        // Error bars a label may cross where no place is clear of them: a label that reads as
        // another point's is worse than the end of a bar through it.
        int barsCrossed = 0;
    };
    auto falling = [](double top, double scale, double rate, double middle) {
        return [=](double m) { return top / (1 + scale * std::exp(rate * (m - middle))); };
    };
    auto on = [](const std::function<double(double)>& f, std::vector<double> xs) {
        for (auto& x : xs) x = f(x);
        return xs;
    };
    const auto steep = falling(40.5, 2.92, 0.105, 64);
    const auto flat = falling(13.6, 0.261, 0.0512, 112);
    const std::vector<Case> cases{
        // The last point at the right frame and the bottom, its neighbour up-left of it.
        {"last point at the frame", {520, 480}, {13.0, 112.0}, {-1.0, 41.0}, steep,
         {18, 36, 54, 72, 90, 108}, on(steep, {18, 36, 54, 72, 90, 108}), {}},
        // The first point under the top frame, the second close by to its right and below it,
        // the curve above the points that follow: right of the first point its label would stand
        // over the second.
        {"crowded first point", {640, 480}, {10.0, 190.0}, {0.8, 14.7}, flat,
         {18, 36, 54, 72, 90, 108, 126, 144, 162, 180}, {14.05, 13.8, 12.7, 13.4, 12.6, 10.6, 9.3, 6.0, 2.8, 1.3}, {}},
        // The same with error bars: the first label has no room between its own bar and the
        // second point's but over the end of that.
        {"crowded first point with error bars", {640, 480}, {10.0, 190.0}, {0.8, 14.7}, flat,
         {18, 36, 54, 72, 90, 108, 126, 144, 162, 180}, {14.05, 13.8, 12.7, 13.4, 12.6, 10.6, 9.3, 6.0, 2.8, 1.3},
         {0.4, 0.4, 0.5, 0.4, 0.5, 0.6, 0.6, 0.7, 0.5, 0.3}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plot = placed<LabelledCurve>({0, 0, double(c.size.width()), double(c.size.height())}, PlotTheme::white);
        plot->xs = c.xs;
        plot->ys = c.ys;
        plot->dy = c.dy;
        plot->curve = c.curve;
        plot->fitted = c.x;
        // The axes of a sequence window: ticks only on the bottom and left ones.
        auto graph = plot->format(plot->plotViews.at(0), {10, 10, 30, 10}, {60, 10, 60, 50});
        auto x1 = plot->formatXAxis(graph, {.title = "Mass (u)", .xRange = c.x});
        auto x2 = plot->formatXAxis(graph, {.xRange = c.x, .gridLines = true, .noLabels = true, .tickMarks = false, .upperAxis = true});
        auto y1 = plot->formatYAxis(graph, {.title = "Fraction (%)", .yRange = c.y});
        auto y2 = plot->formatYAxis(graph, {.yRange = c.y, .gridLines = true, .tickMarks = false, .rightAxis = true});
        plot->setupAxis(graph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
        if (!c.dy.empty()) plot->addPlot(graph, "errors", std::nullopt, std::nullopt, {.lineWidth = 1});
        plot->addPlot(graph, "values", GraphColor{0, 0, 0.8, 1}, GraphColor{0.5, 0.6, 1, 1}, {.lineWidth = 1, .circle = true});
        auto labels = plot->addPlot(graph, "labels", std::nullopt, std::nullopt);
        labels->dataLineStyle.reset();
        labels->labelOffset = 5;
        labels->labelsKeptApart = true;
        plot->addPlot(graph, "fit", GraphColor{0.8, 0, 0, 1}, std::nullopt, {.lineWidth = 2});
        QCustomPlot widget;
        widget.resize(c.size);
        widget.setViewport(widget.rect());
        render::GraphRenderer renderer;
        renderer.build(widget, *graph);
        const auto drawn = render::drawnDataLabels(widget);
        ASSERT_EQ(drawn.size(), c.xs.size()) << "every label drawn";
        auto* x = widget.axisRect(0)->axis(QCPAxis::atBottom);
        auto* y = widget.axisRect(0)->axis(QCPAxis::atLeft);
        auto pixel = [&](double px, double py) { return QPointF(x->coordToPixel(px), y->coordToPixel(py)); };
        auto distance = [](const QRectF& r, QPointF p) {
            return std::hypot(std::max({r.left() - p.x(), 0.0, p.x() - r.right()}),
                              std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()}));
        };
        const QRectF area = widget.axisRect(0)->rect();
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_TRUE(area.adjusted(1, 1, -1, -1).contains(drawn[i])) << "label " << i << " at the frame";
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(drawn[i].intersects(drawn[j])) << i << " covers " << j;
            for (double m = c.x.x0; m <= c.x.x1; m += (c.x.x1 - c.x.x0) / 2000)
                EXPECT_FALSE(drawn[i].contains(pixel(m, c.curve(m)))) << i << " on the curve at " << m;
            const double own = distance(drawn[i], pixel(c.xs[i], c.ys[i]));
            EXPECT_LE(own, 25) << "label " << i << " far off";
            int bars = 0;
            for (std::size_t k = 0; k < c.xs.size(); ++k) {
                const QPointF point = pixel(c.xs[k], c.ys[k]);
                EXPECT_FALSE(drawn[i].contains(point)) << i << " on point " << k;
                if (k < c.dy.size()) {
                    QPointF a = pixel(c.xs[k], c.ys[k] - c.dy[k]), b = pixel(c.xs[k], c.ys[k] + c.dy[k]);
                    bars += render::clipSegment(a, b, drawn[i]) ? 1 : 0;
                }
                if (k != i) {
                    // A label right over or under its own point reads as its own unless another
                    // stands nearer under it too; one over another point close by, its own off to
                    // the side, reads as that one's; otherwise the nearer edge tells.
                    const auto spans = [&](QPointF p) { return p.x() >= drawn[i].left() && p.x() <= drawn[i].right(); };
                    const QPointF mine = pixel(c.xs[i], c.ys[i]);
                    const double away = distance(drawn[i], point);
                    if (spans(mine)) {
                        EXPECT_FALSE(spans(point) && away <= own) << "label " << i << " reads as point " << k << "'s";
                    } else {
                        EXPECT_LT(own, away) << "label " << i << " reads as point " << k << "'s";
                        EXPECT_FALSE(spans(point) && away < own + 5) << "label " << i << " stands over point " << k;
                    }
                }
            }
            EXPECT_LE(bars, c.barsCrossed) << "label " << i << " on error bars";
        }
        const std::string name = std::regex_replace(c.name, std::regex(" "), "-");
        ASSERT_TRUE(widget.toPixmap(c.size.width(), c.size.height())
                        .save(QString::fromStdString(screenshot("dataplot-own-labels-" + name + ".png").string())));
    }
}

// PDF output.

std::shared_ptr<SimplePlot> stackedWithGraphs(std::initializer_list<bool> hosts) {
    auto plot = placed<SimplePlot>({0, 0, 400, 400});
    plot->setViews(static_cast<std::int64_t>(hosts.size()), 0, 0);
    plot->plotView->layoutSubtreeIfNeeded();
    std::size_t i = 0;
    for (bool host : hosts) {
        if (host) plot->fourAxisGraph({0.0, 4.0}, {0.0, 16.0});
        // fourAxisGraph formats the first hosting view: move its graph to view i.
        if (host && i > 0) {
            auto graph = plot->plotViews[0]->hostedGraph();
            plot->plotViews[0]->setHostedGraph(nullptr);
            plot->plotViews[i]->setHostedGraph(graph);
        }
        ++i;
    }
    return plot;
}

TEST_F(Rendering, PdfIsOnePageOfTheMediaBoxWithTheHostedGraphs) {
    auto empty = placed<SimplePlot>();
    empty->removeViews();
    const auto blank = empty->createPDF({0, 0, 400, 300});
    ASSERT_TRUE(blank);
    auto summary = summarize(*blank);
    EXPECT_TRUE(summary.header);
    EXPECT_EQ(summary.pages, 1);
    EXPECT_EQ(summary.mediaBox, (std::vector<double>{0, 0, 400, 300}));

    auto plot = stackedWithGraphs({true, false, true});
    const auto drawn = plot->createPDF({0, 0, 400, 400});
    ASSERT_TRUE(drawn);
    summary = summarize(*drawn);
    EXPECT_EQ(summary.pages, 1);
    EXPECT_GT(drawn->size(), blank->size() + 2000);
    // A smaller media box keeps its size and clips.
    const auto clipped = plot->createPDF({0, 0, 200, 100});
    EXPECT_EQ(summarize(*clipped).mediaBox, (std::vector<double>{0, 0, 200, 100}));
}

TEST_F(Rendering, SavePdfWritesTheFileAndReadsBack) {
    testsupport::TemporaryFolder folder;
    auto plot = std::make_shared<ShowcasePlot>();
    plot->theme = PlotTheme::white;
    auto window = View::make({0, 0, 900, 560});
    auto view = View::make({0, 0, 900, 560});
    window->addSubview(view);
    plot->initPlot(view, PlotTheme::white);
    plot->show();
    const auto file = folder.path / "plot.pdf";
    plot->savePDF(file, view->bounds());
    const auto data = platform::readWholeFile(file);
    const auto summary = summarize(data);
    EXPECT_TRUE(summary.header);
    EXPECT_EQ(summary.pages, 1);
    EXPECT_EQ(summary.mediaBox, (std::vector<double>{0, 0, 900, 560}));
    platform::writeFileAtomically(screenshot("dataplot-graph.pdf"), data);
}

TEST_F(Rendering, SavePdfReportsAFailureInsteadOfWritingNothing) {
    testsupport::TemporaryFolder folder;
    auto plot = stackedWithGraphs({true});
    const auto existing = folder.write("plot.pdf", "earlier export");
    // A media box without area makes no PDF: an error, and the earlier file stays.
    EXPECT_THROW(plot->savePDF(existing, {0, 0, 0, 300}), PlotExportError);
    EXPECT_EQ(platform::readWholeFile(existing).size(), std::string("earlier export").size());
    EXPECT_THROW(plot->savePDF(folder.path / "missing" / "plot.pdf", {0, 0, 400, 400}), platform::FileError);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
}

TEST(PlotViews, CopyBoundsOnlyBetweenViewsWithEqualSubviewCounts) {
    auto source = View::make({0, 0, 300, 300});
    auto a = GraphHostingView::make({0, 0, 300, 100});
    auto b = GraphHostingView::make({0, 100, 300, 200});
    source->addSubview(a);
    source->addSubview(b);
    auto three = View::make();
    for (int i = 0; i < 3; ++i) three->addSubview(GraphHostingView::make());
    copyBounds(*three, *source);
    for (const auto& v : three->subviews()) EXPECT_EQ(v->frame(), Rect{});

    auto two = View::make();
    two->addSubview(GraphHostingView::make());
    two->addSubview(View::make()); // not a hosting view: skipped
    copyBounds(*two, *source);
    EXPECT_EQ(two->subviews()[0]->frame(), a->frame());
    EXPECT_EQ(two->subviews()[1]->frame(), Rect{});
}

TEST(PlotViews, PlotViewTakesGeometryAndTellsItsDelegate) {
    struct Listener : PlotViewDelegate {
        std::vector<GraphPoint> sizes;
        void setFrameSize(GraphPoint size) override { sizes.push_back(size); }
    };
    auto screen = View::make({10, 20, 300, 200});
    auto copy = PlotView::make(*screen);
    EXPECT_EQ(copy->frame(), screen->frame());
    EXPECT_EQ(copy->bounds(), screen->bounds());
    auto listener = std::make_shared<Listener>();
    copy->delegate = listener;
    copy->setFrameSize({500, 400});
    EXPECT_EQ(listener->sizes, (std::vector{GraphPoint{500, 400}}));
    EXPECT_EQ(copy->bounds().width, 500);
    listener.reset(); // the view does not own its delegate
    copy->setFrameSize({1, 1});
    EXPECT_EQ(copy->bounds(*screen), copy);
    EXPECT_EQ(copy->frame(), screen->frame());
}

TEST(PlotViews, ChartViewPlacesTheDataSourceOnceAndPassesUpdatesOn) {
    auto plot = std::make_shared<SimplePlot>();
    plot->theme = PlotTheme::print;
    const auto chart = ChartView<SimplePlot>::model(plot);
    auto view = chart.makeNSView();
    EXPECT_EQ(plot->plotView, view);
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(plot->theme, PlotTheme::print);
    chart.updateNSView(view);
    EXPECT_EQ(plot->shows, 0);

    int calls = 0;
    const auto updating = ChartView<SimplePlot>::withUpdater(plot, [&](const auto& v, const auto& source) {
        ++calls;
        EXPECT_EQ(v, view);
        EXPECT_EQ(source, plot);
    });
    updating.updateNSView(view);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(updating.makeCoordinator().dataSource, plot);
}

} // namespace

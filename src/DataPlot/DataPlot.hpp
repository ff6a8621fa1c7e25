#pragma once

// The contract between a plot data source and the graphs it draws: placing the source in a
// view, stacking hosting views, making themed graphs, axes, scatter and bar plots, titles and
// annotations, hit tests of mouse events and PDF output. An adopter stores the state below,
// writes `show`, `createHostingView` and `pdfRepresentation`, answers the record callbacks of
// `PlotDataSource`, and takes everything else as it is. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DataPlot/DataPlotIdentifier.hpp"
#include "DataPlot/Model/XYGraph.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Support/Color.hpp"

namespace dataplot {

/// The custom colour with all four components 0.
inline support::Color clearColor() { return support::Color::custom(0, 0, 0, 0); }

/// Options of `formatXAxis`; ranges in data units, scaled into plot-space units by `xScale`.
struct XAxisOptions {
    std::optional<std::string> title{};
    std::optional<float> titleOffset{};
    PlotRange xRange{};
    double xScale = 1;
    /// In plot-space units; automatic when none.
    std::optional<double> xMajorIntervalLength{};
    std::optional<AxisConstraints> axisConstraints{};
    std::shared_ptr<const platform::Formatter> formatter{};
    bool gridLines = false;
    bool noLabels = false;
    bool tickMarks = true;
    std::optional<std::set<double>> tickLocations{};
    std::optional<std::vector<AxisLabel>> axisLabels{};
    bool timeAxis = false;
    bool upperAxis = false;
    bool onNewPlotSpace = false;
    bool separateLayers = false;
};

/// Options of `formatYAxis`.
struct YAxisOptions {
    std::optional<std::string> title{};
    std::optional<float> titleOffset{};
    std::optional<double> yMajorIntervalLength{};
    std::optional<AxisConstraints> axisConstraints{};
    PlotRange yRange{};
    double yScale = 1;
    std::shared_ptr<const platform::Formatter> formatter{};
    bool gridLines = false;
    bool minorGridLines = false;
    /// Replaces the 3 minor ticks per interval when ticks are styled; not negative.
    std::optional<std::int64_t> minorTicksPerInterval{};
    bool noLabels = false;
    bool tickMarks = true;
    std::optional<std::set<double>> tickLocations{};
    std::optional<std::vector<AxisLabel>> axisLabels{};
    bool rightAxis = false;
};

/// Options of the scatter plots; the defaults are what the application passes.
struct ScatterPlotOptions {
    float lineWidth = 1;
    std::optional<std::vector<double>> dashPattern{};
    bool circle = false;
    float circleSize = 6;
    bool label = false;
    float labelOffset = 5;
    float labelRotation = 1.57079632679489661923f;
};

/// Options of the bar plots.
struct BarPlotOptions {
    /// In plot coordinates.
    float barWidth = 0.5f;
    bool barBasesVary = false;
    float lineWidth = 1;
    bool barsAreHorizontal = false;
    bool labels = false;
    float labelOffset = 5;
    float labelRotation = 1.57079632679489661923f;
};

/// The failure of a PDF export.
class PlotExportError : public platform::Error {
public:
    using platform::Error::Error;
};

/// A plot data source. Create adopters with `std::make_shared` (or `DataPlot::make`): plots
/// refer to their data source weakly.
class DataPlot : public PlotDataSource, public std::enable_shared_from_this<DataPlot> {
public:
    ~DataPlot() override = default;

    // State every adopter stores.
    std::shared_ptr<View> plotView;
    std::vector<std::shared_ptr<GraphHostingView>> plotViews;
    std::vector<std::shared_ptr<XYGraph>> plotGraphs;
    std::map<std::string, std::shared_ptr<LayoutConstraint>> plotViewsConstraints;
    PlotTheme theme = PlotTheme::black;

    /// A new data source placed in the view with the theme.
    template <class T> static std::shared_ptr<T> make(const std::shared_ptr<View>& view, PlotTheme theme) {
        auto plot = std::make_shared<T>();
        plot->initPlot(view, theme);
        return plot;
    }

    /// Builds the graph anew; a range with equal ends shows the data's own range.
    virtual void show();
    virtual void show(const PlotRange& presented) = 0;
    virtual void update();
    virtual void update(const PlotRange& presented);

    /// The x range a graph shows, in data units; (0, 0) without graph or XY plot space.
    PlotRange getCurrentShowRange(const std::shared_ptr<XYGraph>& graph, double xScale) const;
    /// The stacked hosting view under the event; on a shared border the lower index wins.
    std::optional<std::size_t> getViewIndex(const MouseEvent& event) const;
    /// Whether the event lies in `plotView` (edges included).
    bool mouseInPlotView(const MouseEvent& event) const;
    /// The same, the event's location taken in the coordinates of `view`.
    bool mouseInPlotView(const MouseEvent& event, const std::shared_ptr<View>& view) const;
    /// Places the data source in a new view, keeping its theme.
    virtual void set(const std::shared_ptr<View>& view);
    /// Removes the old hosting views and makes new ones in `plotView`.
    virtual void createHostingView() = 0;
    /// A new graph hosted by the view, themed; paddings as (left, right, top, bottom) for the
    /// graph and (left, top, right, bottom) for the plot-area frame, four entries each.
    virtual std::shared_ptr<XYGraph> format(const std::shared_ptr<GraphHostingView>& view,
                                            const std::vector<double>& graphPadding,
                                            const std::vector<double>& frameLayerPadding);
    /// The same set-up of a graph that no view hosts yet (one built away from the main thread
    /// and hosted later).
    void formatGraph(XYGraph& graph, const std::vector<double>& graphPadding,
                     const std::vector<double>& frameLayerPadding) const;
    /// One of fifteen colours by exact name ("red", ..., "verylightgray", ..., "black").
    virtual std::optional<GraphColor> getGraphColor(const std::optional<std::string>& name) const;
    /// The PDF of the main graph by the adopter's own rendering, or none.
    virtual std::optional<platform::Data> pdfRepresentation() = 0;

    // Axes.
    virtual std::shared_ptr<XYAxis> formatXAxis(const std::shared_ptr<XYGraph>& graph, const XAxisOptions& options);
    virtual std::shared_ptr<XYAxis> formatYAxis(const std::shared_ptr<XYGraph>& graph, const YAxisOptions& options);
    /// Positions the bottom (x1), top (x2), left (y1) and right (y2) axes on the default plot
    /// space's ranges and sets its scale types; call after every range is set.
    void setupAxis(const std::shared_ptr<XYGraph>& graph, const std::shared_ptr<XYAxis>& x1,
                   const std::shared_ptr<XYAxis>& x2, const std::shared_ptr<XYAxis>& y1,
                   const std::shared_ptr<XYAxis>& y2, ScaleType xScaleType, ScaleType yScaleType,
                   const std::function<void(std::shared_ptr<XYAxis>, std::shared_ptr<XYAxis>)>& completion = {});

    // Scatter plots.
    template <DataPlotIdentifier Id>
    std::shared_ptr<ScatterPlot> addPlot(const std::shared_ptr<XYGraph>& graph, Id identifiedBy,
                                         const std::optional<support::Color>& color,
                                         const std::optional<support::Color>& circleFillColor,
                                         const ScatterPlotOptions& options = {}) {
        return addPlotIdentifiedBy(graph, identifierObject(identifiedBy), resolve(color), resolve(circleFillColor),
                                   options);
    }
    virtual std::shared_ptr<ScatterPlot> addPlot(const std::shared_ptr<XYGraph>& graph, const std::string& identifiedBy,
                                                 const std::optional<GraphColor>& color,
                                                 const std::optional<GraphColor>& circleFillColor,
                                                 const ScatterPlotOptions& options = {});
    virtual std::shared_ptr<ScatterPlot> addPlotWithNSColor(const std::shared_ptr<XYGraph>& graph,
                                                            const std::string& identifiedBy,
                                                            const std::optional<platform::PlatformColor>& color,
                                                            const std::optional<platform::PlatformColor>& circleFillColor,
                                                            const ScatterPlotOptions& options = {});
    /// The line in the theme's plot colour.
    virtual std::shared_ptr<ScatterPlot> addPlotInThemeColor(const std::shared_ptr<XYGraph>& graph,
                                                             const std::string& identifiedBy,
                                                             const std::optional<GraphColor>& circleFillColor,
                                                             const ScatterPlotOptions& options = {});
    std::shared_ptr<ScatterPlot> addPlotWithColor(const std::shared_ptr<XYGraph>& graph, const std::string& identifiedBy,
                                                  const std::optional<support::Color>& color,
                                                  const std::optional<support::Color>& circleFillColor,
                                                  const ScatterPlotOptions& options = {});

    // Bar plots; absent colours take the theme's fill and plot colours.
    template <DataPlotIdentifier Id>
    std::shared_ptr<BarPlot> addBarPlot(const std::shared_ptr<XYGraph>& graph, Id identifiedBy,
                                        const std::optional<support::Color>& fillColor,
                                        const std::optional<support::Color>& lineColor,
                                        const BarPlotOptions& options = {}) {
        auto plot = makeBarPlot(graph, resolve(fillColor).value_or(fillGraphColor(theme)),
                                resolve(lineColor).value_or(plotGraphColor(theme)), options);
        if (plot) plot->identifier = identifierObject(identifiedBy);
        return plot;
    }
    virtual std::shared_ptr<BarPlot> addBarPlot(const std::shared_ptr<XYGraph>& graph, const std::string& identifiedBy,
                                                const std::optional<GraphColor>& fillColor,
                                                const std::optional<GraphColor>& lineColor,
                                                const BarPlotOptions& options = {});
    virtual std::shared_ptr<BarPlot> addBarPlotWithNSColor(const std::shared_ptr<XYGraph>& graph,
                                                           const std::string& identifiedBy,
                                                           const std::optional<platform::PlatformColor>& fillColor,
                                                           const std::optional<platform::PlatformColor>& lineColor,
                                                           const BarPlotOptions& options = {});

    // Title and annotations.
    /// Titles the graph in the theme's plot colour; `displacement` needs two entries (x, y, points).
    virtual void add(const std::string& title, const std::shared_ptr<XYGraph>& graph,
                     const std::vector<std::int64_t>& displacement);
    /// A plain text at a point in data units (`anchorPlotPoint`) or at fractions of the ranges
    /// (`anchorPointNormal`); its colour is `graphcolor`, else `nsColor`, else the theme's plot
    /// colour (`color`, a colour name, is not consulted).
    virtual void addAnnotation(const std::string& text, const std::shared_ptr<XYGraph>& graph,
                               const std::optional<std::vector<float>>& anchorPlotPoint,
                               const std::optional<std::vector<double>>& anchorPointNormal, float fontSize,
                               const std::optional<std::string>& fontName, const std::optional<std::string>& color,
                               const std::optional<GraphColor>& graphcolor,
                               const std::optional<platform::PlatformColor>& nsColor);
    /// An attributed text, drawn below and to the right of its anchor.
    virtual void addAnnotation(const platform::RichText& text, const std::shared_ptr<XYGraph>& graph,
                               const std::optional<std::vector<float>>& anchorPlotPoint,
                               const std::optional<std::vector<double>>& anchorPointNormal);

    // Operations no adopter replaces.
    /// Empties the view, stores it and the theme, forgets the kept constraints and creates the
    /// hosting views.
    virtual void initPlot(const std::shared_ptr<View>& view, PlotTheme theme);
    /// Removes a hosting view with the constraints its superview holds on it.
    void cleanRemoveFromSuperview(const std::shared_ptr<View>& view);
    /// Detaches every graph, removes the hosting views, empties `plotViews` and `plotGraphs`.
    void removeViews();
    /// Removes the old hosting views and places one that fills `plotView` and resizes with it;
    /// none without `plotView`.
    std::shared_ptr<GraphHostingView> replaceWithFillingHostingView();
    /// Stacks `count` (at least 1) hosting views from bottom to top in `plotView`, sharing its
    /// height less the paddings.
    void setViews(std::int64_t count, double paddingTop, double paddingBottom);
    /// The axis range on which min(amplitudeRange[0], 0) lies at the fraction factor[0] and
    /// amplitudeRange[1] at factor[1], in single precision; the offset takes no part.
    static std::vector<float> getLinearPlotRange(float offset, const std::vector<float>& amplitudeRange,
                                                 const std::vector<float>& factor);
    /// Decimal logarithms of the logarithmic axis range on which offset and maximumAmplitude lie
    /// at the given fractions.
    static std::vector<float> getLogPlotRange(float offset, float maximumAmplitude, const std::vector<float>& factor);

    /// One PDF page of the media box (points, y up) with every hosted graph at its hosting
    /// view's position; none when no PDF could be made.
    std::optional<platform::Data> createPDF(const Rect& mediaBox);
    /// Writes `createPDF` atomically to the file. Throws PlotExportError when no PDF could be
    /// made and platform::FileError when the write fails; nothing is written then.
    void savePDF(const std::filesystem::path& to, const Rect& mediaBox);

protected:
    DataPlot() = default;

    /// The one builder of scatter plots.
    std::shared_ptr<ScatterPlot> makeScatterPlot(const std::shared_ptr<XYGraph>& graph,
                                                 const std::optional<GraphColor>& color,
                                                 const std::optional<GraphColor>& circleFillColor,
                                                 const ScatterPlotOptions& options);
    /// The one builder of bar plots.
    std::shared_ptr<BarPlot> makeBarPlot(const std::shared_ptr<XYGraph>& graph, const std::optional<GraphColor>& fillColor,
                                         const std::optional<GraphColor>& lineColor, const BarPlotOptions& options);
    std::shared_ptr<ScatterPlot> addPlotIdentifiedBy(const std::shared_ptr<XYGraph>& graph,
                                                     const PlotIdentifierObject& identifier,
                                                     const std::optional<GraphColor>& color,
                                                     const std::optional<GraphColor>& circleFillColor,
                                                     const ScatterPlotOptions& options);
    static std::optional<GraphColor> resolve(const std::optional<support::Color>& color);
    static std::optional<GraphColor> resolve(const std::optional<platform::PlatformColor>& color);
};

/// Gives each graph hosting view among `receiver`'s subviews the bounds and frame of the one at
/// the same index among `source`'s; nothing when the two have different numbers of subviews.
void copyBounds(View& receiver, const View& source);

} // namespace dataplot

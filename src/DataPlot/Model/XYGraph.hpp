#pragma once

// The graph model: an XY graph with its plot spaces, axis set, plots, title, plot-area frame
// and the annotations placed over it. It holds what the plot layer sets and nothing drawn;
// Render/GraphRenderer draws it. Main thread only, like the framework it stands for.

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/Axis.hpp"
#include "DataPlot/Model/GraphImage.hpp"
#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/Model/Plots.hpp"
#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/Model/View.hpp"
#include "DataPlot/PlotRange.hpp"

namespace dataplot {

/// A text layer anchored at a point of a plot space, moved by a displacement in points.
/// Without an anchor point the annotation is not drawn.
class PlotSpaceAnnotation {
public:
    PlotSpaceAnnotation(std::shared_ptr<PlotSpace> plotSpace, std::vector<double> anchorPlotPoint)
        : plotSpace(std::move(plotSpace)), anchorPlotPoint(std::move(anchorPlotPoint)) {}

    std::shared_ptr<PlotSpace> plotSpace;
    std::vector<double> anchorPlotPoint;
    std::shared_ptr<TextLayer> contentLayer;
    GraphPoint displacement;

    /// The plot area as it is drawn: the data values at the edges of the room labels may take
    /// (inside the frame and clear of its ticks; x0 left, y0 bottom), that room's size and the
    /// size of the annotation's text, in pixels.
    struct Room {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        double width = 0, height = 0;
        double textWidth = 0, textHeight = 0;
        friend bool operator==(const Room&, const Room&) = default;
    };
    /// When set, the text is centred where this answers for the plot area as it is drawn (asked
    /// again whenever it is drawn, on the main thread), and left out where it answers none;
    /// the anchor and the displacement are then not used.
    std::function<std::optional<PlotPoint>(const Room&)> placement;
};

/// What fills a plot area: a colour or an image stretched over it.
struct PlotAreaFill {
    std::optional<GraphColor> color;
    std::optional<GraphImage> image;
};

/// The layers of a plot area, in the framework's own order from the bottom up.
enum class PlotAreaLayer { minorGridLines, majorGridLines, axisLines, plots, axisLabels, axisTitles };

/// The area inside a graph's frame where data and annotations are drawn.
class PlotArea {
public:
    const std::vector<std::shared_ptr<PlotSpaceAnnotation>>& annotations() const noexcept { return annotations_; }
    void addAnnotation(std::shared_ptr<PlotSpaceAnnotation> annotation);
    /// Takes the annotation off when it is there.
    void removeAnnotation(const std::shared_ptr<PlotSpaceAnnotation>& annotation);

    std::optional<PlotAreaFill> fill;
    /// The layers drawn above all others, the topmost first; empty keeps the framework's order.
    /// (The renderer always draws axis lines above the plots.)
    std::vector<PlotAreaLayer> topDownLayerOrder;

private:
    std::vector<std::shared_ptr<PlotSpaceAnnotation>> annotations_;
};

/// The frame around the plot area; its paddings make room for the axes' labels and titles.
class PlotAreaFrame {
public:
    std::shared_ptr<PlotArea> plotArea = std::make_shared<PlotArea>();
    std::optional<LineStyle> borderLineStyle = LineStyle{};
    double cornerRadius = 5;
    bool masksToBorder = true;
    double paddingLeft = 0;
    double paddingTop = 0;
    double paddingRight = 0;
    double paddingBottom = 0;
};

/// An XY graph. A new graph has a default XY plot space and an XY axis set with an x and a y axis on it.
class XYGraph {
public:
    XYGraph();
    explicit XYGraph(const Rect& frame);

    /// The graph's bounds, in points (the hosting view's bounds).
    Rect frame;
    /// The framework theme applied last; none when no theme was applied.
    std::optional<GraphTheme> theme;
    /// Space between the graph's bounds and its plot-area frame.
    double paddingLeft = 20;
    double paddingTop = 20;
    double paddingRight = 20;
    double paddingBottom = 20;
    /// The graph's background; none is transparent.
    std::optional<GraphColor> fill;

    std::shared_ptr<PlotSpace> defaultPlotSpace = std::make_shared<XYPlotSpace>();
    std::shared_ptr<AxisSet> axisSet;
    std::shared_ptr<PlotAreaFrame> plotAreaFrame = std::make_shared<PlotAreaFrame>();

    std::optional<std::string> title;
    TextStyle titleTextStyle;
    GraphPoint titleDisplacement;

    /// A legend beside the plot area, right of its frame: the entries top down in columns of at
    /// most `legendRows`, each column as wide as its widest entry. The plot area gives up the
    /// room it takes, so that the legend covers no data.
    /// A legend takes at most half the graph's width: a longer entry is wrapped, and a legend
    /// that does not fit is shortened (entries of one text shown once with their number, else
    /// the first and the last entry with the number between), counted in `legendEntriesName`.
    /// Entries of the same text are always shown once, with their number.
    std::vector<TextLayer> legendEntries;
    std::int64_t legendRows = 20;
    /// What the entries stand for, in the plural ("spectra").
    std::string legendEntriesName = "entries";

    /// The hosting view while one hosts the graph.
    std::weak_ptr<GraphHostingView> hostingView;

    /// Plot spaces added besides the default one, in order.
    const std::vector<std::shared_ptr<PlotSpace>>& addedPlotSpaces() const noexcept { return addedPlotSpaces_; }
    void addPlotSpace(std::shared_ptr<PlotSpace> plotSpace);

    const std::vector<std::shared_ptr<Plot>>& allPlots() const noexcept { return plots_; }
    /// A new plot, made in blocks the graph's plots share: a graph of tens of thousands of plots
    /// is made, and let go of, with a few allocations instead of one each. The blocks go when
    /// the last of these plots does. Made by one thread at a time.
    template <class P> std::shared_ptr<P> makePlot() {
        if (!plotMemory_) plotMemory_ = std::make_shared<std::pmr::monotonic_buffer_resource>();
        return std::allocate_shared<P>(PlotAllocator<P>{plotMemory_});
    }
    /// Adds the plot into a plot space (the default one when none is given).
    void addPlot(const std::shared_ptr<Plot>& plot, std::shared_ptr<PlotSpace> plotSpace = nullptr);
    /// The first plot with the identifier, or none.
    std::shared_ptr<Plot> plotWithIdentifier(const PlotIdentifierObject& identifier) const;
    /// Removes the first plot with the identifier, when there is one.
    void removePlotWithIdentifier(const PlotIdentifierObject& identifier);

    /// Applies a framework theme: background, frame and axis colours of the plain black or
    /// plain white look.
    void applyTheme(GraphTheme theme);

    /// The plot area in the graph's coordinates (y up): the bounds less both paddings.
    Rect plotAreaRect() const;
    /// The point of the plot space under a mouse event, through the hosting view; none
    /// without hosting view or for a plot space that is not an XY one.
    std::optional<std::vector<double>> plotPoint(const PlotSpace& plotSpace, const MouseEvent& event) const;
    /// The reverse: where a plot point lies in the graph's coordinates.
    std::optional<GraphPoint> viewPoint(const PlotSpace& plotSpace, double x, double y) const;

private:
    /// Hands out the shared blocks; each plot keeps them alive. Freeing is left to the blocks.
    template <class T> struct PlotAllocator {
        using value_type = T;
        std::shared_ptr<std::pmr::monotonic_buffer_resource> memory;
        PlotAllocator(std::shared_ptr<std::pmr::monotonic_buffer_resource> m) noexcept : memory(std::move(m)) {}
        template <class U> PlotAllocator(const PlotAllocator<U>& other) noexcept : memory(other.memory) {}
        T* allocate(std::size_t n) { return static_cast<T*>(memory->allocate(n * sizeof(T), alignof(T))); }
        void deallocate(T*, std::size_t) noexcept {}
        template <class U> bool operator==(const PlotAllocator<U>& other) const noexcept { return memory == other.memory; }
    };

    std::vector<std::shared_ptr<PlotSpace>> addedPlotSpaces_;
    std::vector<std::shared_ptr<Plot>> plots_;
    std::shared_ptr<std::pmr::monotonic_buffer_resource> plotMemory_;
};

} // namespace dataplot

#pragma once

// Draws the graph model with QCustomPlot: into a widget, an image or one PDF page. The model
// holds what the plot layer set; this is the only place that turns it into pixels.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QSize>

#include "DataPlot/Model/XYGraph.hpp"
#include "Platform/Foundation/Data.hpp"

class QCustomPlot;
class QPainter;

namespace dataplot::render {

/// A graph at a frame of its container (y up).
struct PlacedGraph {
    std::shared_ptr<XYGraph> graph;
    Rect frame;
};

/// Draws graph models into QCustomPlot widgets. It keeps the records it read from each plot's
/// data source until the plot is marked for reloading, so a change of ranges or styles draws
/// again without asking the data source. Needs a QApplication; main thread only.
class GraphRenderer {
public:
    GraphRenderer();
    ~GraphRenderer();
    GraphRenderer(const GraphRenderer&) = delete;
    GraphRenderer& operator=(const GraphRenderer&) = delete;

    /// Replaces what the widget shows by the graph at the widget's size.
    void build(QCustomPlot& plot, const XYGraph& graph);

    /// The same building, spread over several calls: a graph of tens of thousands of plots takes
    /// longer than one turn of the event loop should. The building holds the graph and its plots;
    /// the plot (sized before) and this renderer must outlive it, and nothing else may change the
    /// plot meanwhile. Until the last call the plot holds part of the graph: show it only then.
    struct Building;
    std::shared_ptr<Building> startBuilding(QCustomPlot& plot, std::shared_ptr<const XYGraph> graph);
    /// Builds on for about `budget` (at least one plot); true once the graph is complete.
    bool continueBuilding(Building& building, std::chrono::nanoseconds budget);
    /// The graph drawn at a size in points.
    QImage image(const XYGraph& graph, QSize size);

    /// Forgets the cached records.
    void clearCache();

    /// Scatter plots of at most this many records, drawn one after another on the same axes,
    /// share one plottable (see SeriesPlottable); 0 gives each plot plottables of its own.
    std::size_t batchedSeriesRecords = 256;
    /// Filled plots join the batched series only in graphs of more records than this (0: in
    /// every graph). On screen a plottable of many points shows only once its picture, drawn off
    /// the main thread, is ready: in a spectrum's graph its line fills would vanish at every step
    /// of a zoom, in a stacked plot over a campaign the main thread would stall drawing them.
    std::uint64_t batchedFillsAbove = 100000;

    struct Records;

private:
    const Records& records(const std::shared_ptr<Plot>& plot);
    /// Forgets the records of plots gone, looking at most at `most` of them after `from`; true
    /// when it has looked at all (else `from` is the last one looked at).
    bool forgetPlotsGone(const Plot*& from, std::size_t most);
    void begin(Building& building);
    void add(Building& building, const std::shared_ptr<Plot>& plot);
    void end(Building& building);
    std::map<const Plot*, std::shared_ptr<Records>> cache_;
    std::unique_ptr<QCustomPlot> offscreen_;
};

/// The legend as `GraphRenderer::build` draws it beside the plot area of the graph at a size:
/// its entries' texts top down, column by column, and the room it takes (points).
struct LegendLayout {
    std::vector<std::string> texts;
    std::size_t columns = 0;
    std::size_t rows = 0;
    double width = 0;
    double widestEntry = 0;
};
LegendLayout legendLayout(const XYGraph& graph, QSize size);

/// Whether the plots of a graph hold more than `most` records together.
bool moreRecordsThan(const XYGraph& graph, std::uint64_t most);

/// The rectangles (pixels) of the data labels a plot built by `GraphRenderer::build` draws at its
/// size, of every plot in order; labels left out have none.
std::vector<QRectF> drawnDataLabels(QCustomPlot& plot);
/// The rectangles (pixels) of the annotations that place themselves on the plot area as drawn,
/// at the plot's size; those left out have none.
std::vector<QRectF> drawnPlacedAnnotations(QCustomPlot& plot);

/// Removes every item and plottable `GraphRenderer::build` put into the plot, in the time it took
/// to make them (QCustomPlot's own clearing takes time growing with the square of their number).
/// Call it before a plot of many graphs is deleted.
void clearPlot(QCustomPlot& plot);
/// Removes at most `most` of them; true when some are left.
bool clearPlot(QCustomPlot& plot, std::size_t most);

/// One PDF page of the media box (points, y up) with each graph drawn at its frame; none when
/// no PDF can be made (no QApplication, or the writer failed).
std::optional<platform::Data> pdfPage(const std::vector<PlacedGraph>& graphs, const Rect& mediaBox);

} // namespace dataplot::render

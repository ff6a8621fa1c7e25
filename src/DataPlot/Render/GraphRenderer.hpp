#pragma once

// Draws the graph model with QCustomPlot: into a widget, an image or one PDF page. The model
// holds what the plot layer set; this is the only place that turns it into pixels.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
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
    /// The graph drawn at a size in points.
    QImage image(const XYGraph& graph, QSize size);

    /// Forgets the cached records.
    void clearCache();

    struct Records;

private:
    const Records& records(const std::shared_ptr<Plot>& plot);
    std::map<const Plot*, std::shared_ptr<Records>> cache_;
    std::unique_ptr<QCustomPlot> offscreen_;
};

/// One PDF page of the media box (points, y up) with each graph drawn at its frame; none when
/// no PDF can be made (no QApplication, or the writer failed).
std::optional<platform::Data> pdfPage(const std::vector<PlacedGraph>& graphs, const Rect& mediaBox);

} // namespace dataplot::render

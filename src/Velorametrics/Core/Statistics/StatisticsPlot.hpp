#pragma once

// What the statistics plots' data sources share: the record they show (any plot
// data record; each plot draws only its own type), one hosting view filling the
// container they are placed in, a graph built anew from the record on every
// set-up (graph paddings 0, plot area inset left 50, top 20, right 20, bottom
// 50) and its PDF page. Main thread only.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/PlotAnnotation.hpp"

namespace velorametrics {

/// Places the annotations on the graph. Those in fractions of the plot area
/// (legends and fit texts) go beside it, as the graph's legend in columns of at
/// most `legendRows`, top down in the order their places give (right before
/// left, high before low), so that they cover no data; those in data units go
/// where they point. Annotations held by pointer are placed themselves; of those
/// held by value, the ones placed in data units are copied, as the records' copies
/// are, and the legend's are only read (a study of 20,000 spectra has as many).
void placeAnnotations(const std::shared_ptr<dataplot::XYGraph>& graph,
                      const std::vector<dataplot::PlotAnnotation*>& annotations, std::int64_t legendRows = 25);
/// The legend part of `placeAnnotations`: the entries of `beside` (all in fractions of the plot
/// area), in the order their places give.
void placeLegend(const std::shared_ptr<dataplot::XYGraph>& graph, std::vector<const dataplot::PlotAnnotation*> beside,
                 std::int64_t legendRows);
/// The road of both `placeAnnotations`: annotations held by value, by pointer or by smart
/// pointer.
template <class Annotations> void placeAnnotationsOf(const std::shared_ptr<dataplot::XYGraph>& graph,
                                                     const Annotations& annotations, std::int64_t legendRows) {
    if (!graph) return;
    constexpr bool byValue = std::is_same_v<typename Annotations::value_type, dataplot::PlotAnnotation>;
    std::vector<const dataplot::PlotAnnotation*> beside;
    for (const auto& held : annotations) {
        const dataplot::PlotAnnotation* annotation;
        if constexpr (byValue)
            annotation = &held;
        else
            annotation = std::to_address(held);
        if (!annotation) continue;
        if (annotation->coordinates() == dataplot::PlotAnnotation::Coordinates::normal) {
            beside.push_back(annotation);
        } else if constexpr (byValue) {
            dataplot::PlotAnnotation copy = *annotation;
            copy.annotate(graph);
        } else {
            held->annotate(graph);
        }
    }
    placeLegend(graph, std::move(beside), legendRows);
}
template <class Annotations> void placeAnnotations(const std::shared_ptr<dataplot::XYGraph>& graph,
                                                   const Annotations& annotations, std::int64_t legendRows = 25) {
    placeAnnotationsOf(graph, annotations, legendRows);
}

class StatisticsPlot : public dataplot::DataPlot {
public:
    double xMarker = 0, yMarker = 0, xPermanentMarker = 0, yPermanentMarker = 0;
    static constexpr double paddingTop = 0;
    static constexpr double paddingBottom = 0;
    /// The record shown.
    std::any plotData;
    /// Told after every rebuild of the graph, so that its view draws it again.
    std::function<void()> graphChanged;

    /// The graph built last (kept when the hosting views are removed).
    const std::shared_ptr<dataplot::XYGraph>& graph() const noexcept { return graph_; }
    /// The hosting view made last, or none.
    const std::shared_ptr<dataplot::GraphHostingView>& hostingView() const noexcept { return view_; }

    /// Builds a new graph in the hosting view from the record; nothing without a
    /// hosting view (none made yet, or taken down with the others).
    void setupGraph();

    // Every show and update rebuilds the graph; the range is not used.
    void show() override { setupGraph(); }
    void show(const dataplot::PlotRange&) override { setupGraph(); }
    void update() override { setupGraph(); }
    void update(const dataplot::PlotRange&) override { setupGraph(); }

    /// One hosting view filling the container, resizing with it; the old ones go
    /// first.
    void createHostingView() override;
    /// The graph's PDF page at the hosting view's size; none without hosting view
    /// or graph.
    std::optional<platform::Data> pdfRepresentation() override;

protected:
    StatisticsPlot() = default;
    /// Fills a new graph from the record (the empty axes without one of the
    /// plot's type).
    virtual void buildGraph(const std::shared_ptr<dataplot::XYGraph>& graph) = 0;
    /// A graph already built from the record (away from the main thread), which a set-up hosts
    /// as it is in place of building one; none (the default) builds one.
    virtual std::shared_ptr<dataplot::XYGraph> builtGraph() const { return nullptr; }
    /// A new graph built from the record and hosted by no view, on the calling thread; the
    /// worker lets it go when its last owner does so on the main thread.
    std::shared_ptr<dataplot::XYGraph> buildUnhostedGraph();

    std::shared_ptr<dataplot::XYGraph> graph_;
    /// Room left of the plot area for the y axis's labels and title.
    double plotAreaPaddingLeft_ = 50;

private:
    std::shared_ptr<dataplot::GraphHostingView> view_;
};

} // namespace velorametrics

#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotExport.hpp"

#include "DataPlot/PlotView.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"

namespace velorametrics {

std::optional<platform::Data> SpectrumPlotExport::pdfData(const SpectrumPlotData& data, const std::string& title) {
    const auto onScreen = onScreen_.lock();
    if (!onScreen || !onScreen->plotView) return std::nullopt;
    const auto& screenView = *onScreen->plotView;
    auto view = dataplot::PlotView::make(screenView);

    auto plot = std::make_shared<VelorametricsPlot>();
    plot->theme = dataplot::PlotTheme::white;
    auto graph = SpectrumPlotGraph::make(plot);
    graph->initPlot(view, dataplot::PlotTheme::white);
    plot->renderer = graph;
    dataplot::copyBounds(*view, screenView);
    // The copy lives only within this call: it borrows the caller's data instead of copying
    // curves that may hold millions of numbers.
    plot->plotData = std::shared_ptr<const SpectrumPlotData>(std::shared_ptr<const SpectrumPlotData>(), &data);
    plot->setupGraph(0, 0);
    // A page on its own says which spectrum it shows, in a row of its own above the mass labels,
    // which the plot's own top padding holds.
    if (!title.empty()) {
        graph->add(title, graph->graph(), {0, 0});
        if (const auto& xy = graph->graph()) xy->paddingTop += 20;
    }
    const auto bounds = view->bounds();
    auto page = graph->createPDF({0, 0, bounds.width, bounds.height});
    graph->removeViews();
    return page;
}

} // namespace velorametrics

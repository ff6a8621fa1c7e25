#pragma once

// The spectrum plot's graph over the plot layer: four axes (time of flight below, the mass scale
// above, the logarithmic amplitude on the left, a plain frame line on the right), the line
// curves, the filled amplitude curve, the peak symbols with their labels and the markers. The
// records come from `VelorametricsPlot`'s data-source answers; the plot layer's renderer turns the
// graph into pixels or a PDF page. Main thread only.

#include <functional>
#include <memory>

#include "DataPlot/DataPlotWithMarkers.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlot.hpp"

namespace velorametrics {

class SpectrumPlotGraph : public dataplot::DataPlotWithMarkers, public SpectrumGraphRenderer {
public:
    /// The graph of `plot`, not yet placed in a view: `initPlot` (or `set`) places it and makes
    /// its hosting view. Install it as the plot's renderer to have show and update actions draw.
    static std::shared_ptr<SpectrumPlotGraph> make(const std::shared_ptr<VelorametricsPlot>& plot);

    // The graph's left, top, right and bottom paddings of the plot area, in points. The left one
    // holds the amplitude labels (powers of ten, as wide as "5∙10⁻¹") and the axis title beside
    // them, which the axis draws close to its labels.
    static constexpr double plotAreaPaddingLeft = 66;
    static constexpr float amplitudeTitleOffset = 24;
    static constexpr double plotAreaPaddingTop = 0;
    static constexpr double plotAreaPaddingRight = 20;
    static constexpr double plotAreaPaddingBottom = 0;

    /// Told after every rebuild of the graph, so that its view draws it again.
    std::function<void()> graphChanged;

    /// The hosting view in which the graph is drawn (the last one made), or none.
    const std::shared_ptr<dataplot::GraphHostingView>& hostingView() const noexcept { return view_; }
    /// The graph of the last rebuild while its hosting view shows it, or none.
    std::shared_ptr<dataplot::XYGraph> graph() const { return view_ ? view_->hostedGraph() : nullptr; }

    /// Rebuilds the graph over (x0, x1) µs; equal bounds show the data's own time range (0 to 1
    /// for the empty graph). Without hosting view nothing happens.
    void setupGraph(double x0, double x1) override;

    using DataPlot::show;
    void show(const dataplot::PlotRange& presented) override { setupGraph(presented.x0, presented.x1); }
    /// One hosting view filling the plot view, resizing with it.
    void createHostingView() override;
    /// This plot's PDF pages come from `createPDF` over its hosting views.
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

    dataplot::PlotIdentifierObject markerIdentifier(dataplot::DataPlotMarker marker) const override;

    // Records of the graph's plots, answered by the plot's data source.
    std::uint64_t numberOfRecords(const dataplot::Plot& plot) override;
    std::optional<double> number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) override;
    std::vector<double> numbers(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t count) override;
    std::optional<dataplot::TextLayer> dataLabel(const dataplot::Plot& plot, std::uint64_t record) override;

    SpectrumPlotGraph() = default;

private:
    void buildSpectrumGraph(const std::shared_ptr<dataplot::XYGraph>& graph, const SpectrumPlotData& data, double x0,
                            double x1);
    void buildEmptyGraph(const std::shared_ptr<dataplot::XYGraph>& graph, double x0, double x1);

    std::weak_ptr<VelorametricsPlot> plot_;
    std::shared_ptr<dataplot::GraphHostingView> view_;
};

} // namespace velorametrics

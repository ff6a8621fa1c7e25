#pragma once

// The spectrum plot's data source: names every series of the graph and answers the record
// counts, values and labels the renderer asks for while it draws. The drawing of the graph
// itself (axes, series styles) is the renderer's, behind `SpectrumGraphRenderer`.

#include <cstdint>
#include <memory>
#include <optional>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

namespace velorametrics {

/// Draws a graph for a plot (the QCustomPlot renderer implements it).
class SpectrumGraphRenderer {
public:
    virtual ~SpectrumGraphRenderer() = default;
    /// Rebuilds the graph from the plot's data over (x0, x1) µs; equal bounds mean the data's
    /// own time range, or 0 to 1 for the empty graph.
    virtual void setupGraph(double x0, double x1) = 0;
};

class VelorametricsPlot {
public:
    /// The series of the graph and the numbers the graph knows them by.
    class PlotIdentifier {
    public:
        enum class Kind { lineValues, markers, values, peaks, permantentVerticalPlotMarker,
                          permantentHorizontalPlotMarker, horizontalPlotMarker, verticalPlotMarker };

        static PlotIdentifier lineValues(std::int64_t index) { return {Kind::lineValues, index}; }
        static PlotIdentifier markers(std::int64_t index) { return {Kind::markers, index}; }
        static PlotIdentifier of(Kind kind) { return {kind, 0}; }
        /// The four marker series of the plot layer, in its order.
        static PlotIdentifier verticalMarker() { return of(Kind::verticalPlotMarker); }
        static PlotIdentifier horizontalMarker() { return of(Kind::horizontalPlotMarker); }
        static PlotIdentifier permanentVerticalMarker() { return of(Kind::permantentVerticalPlotMarker); }
        static PlotIdentifier permanentHorizontalMarker() { return of(Kind::permantentHorizontalPlotMarker); }

        /// The identifier of a number; none outside the listed numbers.
        static std::optional<PlotIdentifier> fromNumber(std::optional<std::int64_t> number);
        std::int64_t number() const;

        Kind kind() const noexcept { return kind_; }
        /// The line or marker index (0 for the other kinds).
        std::int64_t index() const noexcept { return index_; }
        friend bool operator==(const PlotIdentifier&, const PlotIdentifier&) = default;

    private:
        PlotIdentifier(Kind kind, std::int64_t index) : kind_(kind), index_(index) {}
        Kind kind_;
        std::int64_t index_;
    };

    static constexpr double paddingTop = 30;
    static constexpr double paddingBottom = 55;

    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    double xMarker = 0, yMarker = 0, xPermanentMarker = 0, yPermanentMarker = 0;
    /// The current data; only a `SpectrumPlotData` is drawn.
    std::shared_ptr<const HostedPlotData> plotData;
    /// Draws the graph; none draws nothing (no view attached).
    std::shared_ptr<SpectrumGraphRenderer> renderer;

    /// `setupGraph(0, 0)`.
    void setupGraph() { setupGraph(0, 0); }
    void setupGraph(double x0, double x1) {
        if (renderer) renderer->setupGraph(x0, x1);
    }

    /// The spectrum data held, or none.
    const SpectrumPlotData* spectrumData() const { return dynamic_cast<const SpectrumPlotData*>(plotData.get()); }

    // Data source callbacks; identifiers are the graph's numbers.
    std::uint64_t numberOfRecords(std::optional<std::int64_t> identifier) const;
    std::optional<double> number(std::optional<std::int64_t> identifier, std::uint64_t field,
                                 std::uint64_t record) const;
    std::optional<dataplot::TextLayer> dataLabel(std::optional<std::int64_t> identifier, std::uint64_t record) const;
};

} // namespace velorametrics

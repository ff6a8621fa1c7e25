#pragma once

// The line-area speed-dependence plot's data source: builds the graph of a
// `LineAreaSpeedDependencePlotData` (per series the ratio line with its symbols and error bars,
// the reference line at ratio 1, titles and legend) over the plot layer, and answers the
// records the renderer asks for. The answers are pure functions of the data and a plot's
// identifier, so they are the same whether a graph is on screen or not. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotData.hpp"
#include "Velorametrics/Views/Statistics/SpeedDependencePlotBase.hpp"

namespace velorametrics {

class LineAreaSpeedDependencePlot : public SpeedDependencePlotBase {
public:
    /// The plots of the graph and the numbers they are known by: series n < 100 as n + 100
    /// (ratios), n + 200 (error bars), n + 10000 (marker labels); series from 100 on as
    /// 1,000,000 + n, 2,000,000 + n and 3,000,000 + n, so that no two plots share a number; the
    /// reference line as 0.
    struct PlotIdentifier {
        enum class Kind { values, errors, labels, marker };
        Kind kind = Kind::marker;
        std::int64_t series = 0;

        static PlotIdentifier values(std::int64_t n) { return {Kind::values, n}; }
        static PlotIdentifier errors(std::int64_t n) { return {Kind::errors, n}; }
        static PlotIdentifier labels(std::int64_t n) { return {Kind::labels, n}; }
        static PlotIdentifier marker() { return {Kind::marker, 0}; }

        /// The number handed to the plot layer.
        dataplot::PlotIdentifierObject identifier() const;
        /// The identifier of a plot's number (a whole number, also held as a real); none for
        /// anything else.
        static std::optional<PlotIdentifier> fromIdentifier(const dataplot::PlotIdentifierObject& object);
        friend bool operator==(const PlotIdentifier&, const PlotIdentifier&) = default;
    };

    LineAreaSpeedDependencePlot() = default;

    /// The line-area data held, or none.
    const LineAreaSpeedDependencePlotData* lineAreaData() const {
        return dynamic_cast<const LineAreaSpeedDependencePlotData*>(plotData.get());
    }

    /// Title, axes, reference line, series and legend of the line-area data; the empty axes
    /// without it.
    void configureGraph(const std::shared_ptr<dataplot::XYGraph>& graph) override;

    // The renderer's questions, answered from `plotData`.
    std::uint64_t numberOfRecords(const dataplot::Plot& plot) override;
    std::optional<double> number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) override;
    std::vector<double> numbers(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t count) override;
    std::optional<dataplot::TextLayer> dataLabel(const dataplot::Plot& plot, std::uint64_t record) override;

    // The same answers for any data (none: no line-area data) and plot identifier object.
    static std::uint64_t recordCount(const LineAreaSpeedDependencePlotData* data,
                                     const dataplot::PlotIdentifierObject& identifier);
    /// None without data; 0 for an identifier that cannot be read.
    static std::optional<double> numberFor(const LineAreaSpeedDependencePlotData* data,
                                           const dataplot::PlotIdentifierObject& identifier, std::uint64_t field,
                                           std::uint64_t record);
    static std::optional<dataplot::TextLayer> labelFor(const LineAreaSpeedDependencePlotData* data,
                                                       const dataplot::PlotIdentifierObject& identifier,
                                                       std::uint64_t record);
    /// The series' symbol (a circle when it has none) in its colour, for its ratio plot only: the
    /// plot's symbol, which every record takes.
    static std::optional<dataplot::GraphSymbol> symbolFor(const LineAreaSpeedDependencePlotData* data,
                                                          const dataplot::PlotIdentifierObject& identifier,
                                                          std::uint64_t record);
    /// The reference line: x from the lower to the upper end of the x range, y 1.
    static std::optional<double> markerValue(const LineAreaSpeedDependencePlotData& data, std::uint64_t field,
                                             std::uint64_t record);
};

} // namespace velorametrics

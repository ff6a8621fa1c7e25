#pragma once

// The composition speed-dependence plot's data source: one area per species between its
// cumulative fraction and 0, the last species drawn first so that each band shows between its
// line and the line of the species before it, with grid lines, axis lines above the areas and
// the species labels. The answers to the renderer are pure functions of the data and a plot's
// identifier. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotData.hpp"
#include "Velorametrics/Views/Statistics/SpeedDependencePlotBase.hpp"

namespace velorametrics {

class CompositionSpeedDependencePlot : public SpeedDependencePlotBase {
public:
    /// Species n (0 to 999) is the plot numbered n; a further species gets a plot without records.
    struct PlotIdentifier {
        std::int64_t species = 0;
        static constexpr std::int64_t count = 1000;

        dataplot::PlotIdentifierObject identifier() const { return species; }
        /// A whole number from 0 to 999 (also held as a real); none for anything else.
        static std::optional<PlotIdentifier> fromIdentifier(const dataplot::PlotIdentifierObject& object);
        friend bool operator==(const PlotIdentifier&, const PlotIdentifier&) = default;
    };

    /// Its left axis, labelled up to "100" and titled beside that, needs a wider inset than 50:
    /// there the title's top was cut off by the widget's edge.
    static constexpr double plotAreaPaddingLeft = 60;
    CompositionSpeedDependencePlot() : SpeedDependencePlotBase(plotAreaPaddingLeft) {}

    /// Set to 0; the x interval is chosen from the range.
    double xMajorIntervalLength = 0;

    /// The composition data held, or none.
    const CompositionSpeedDependencePlotData* compositionData() const {
        return dynamic_cast<const CompositionSpeedDependencePlotData*>(plotData.get());
    }

    /// Axes with grid lines, the species areas and the labels; the empty axes without data.
    void configureGraph(const std::shared_ptr<dataplot::XYGraph>& graph) override;

    // The renderer's questions, answered from `plotData`; no symbols.
    std::uint64_t numberOfRecords(const dataplot::Plot& plot) override;
    std::optional<double> number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) override;
    std::optional<dataplot::TextLayer> dataLabel(const dataplot::Plot& plot, std::uint64_t record) override;

    // The same answers for any data (none: no composition data) and plot identifier object.
    static std::uint64_t recordCount(const CompositionSpeedDependencePlotData* data,
                                     const dataplot::PlotIdentifierObject& identifier);
    static std::optional<double> numberFor(const CompositionSpeedDependencePlotData* data,
                                           const dataplot::PlotIdentifierObject& identifier, std::uint64_t field,
                                           std::uint64_t record);
    /// The text of marker `record` for the plot named "markers" (the graph adds none).
    static std::optional<dataplot::TextLayer> labelFor(const CompositionSpeedDependencePlotData* data,
                                                       const dataplot::PlotIdentifierObject& identifier,
                                                       std::uint64_t record);
};

} // namespace velorametrics

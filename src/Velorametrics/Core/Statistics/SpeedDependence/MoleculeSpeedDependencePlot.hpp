#pragma once

// The molecule speed-dependence plot: the molecule sequences of several spectra in one graph,
// one line per spectrum in its colour with its error bars, every point a cornflower-blue circle,
// the members' labels as marks of the top axis and one legend annotation per spectrum.

#include <cstdint>
#include <optional>
#include <stop_token>

#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

namespace velorametrics {

class MoleculeSpeedDependencePlot : public StatisticsPlot {
public:
    /// The plots and the numbers the renderer knows them by: member k < 100 as 100 + k (its line)
    /// and 200 + k (its error bars), labels of member k < 1000 as 10000 + k, the marker line as 0;
    /// members from there on as 1,000,000 + k, 2,000,000 + k and 3,000,000 + k.
    struct PlotIdentifier {
        enum class Kind { values, errors, labels, marker };
        Kind kind = Kind::marker;
        std::int64_t member = 0;

        static PlotIdentifier values(std::int64_t k) { return {Kind::values, k}; }
        static PlotIdentifier errors(std::int64_t k) { return {Kind::errors, k}; }
        static PlotIdentifier labels(std::int64_t k) { return {Kind::labels, k}; }
        static PlotIdentifier marker() { return {Kind::marker, 0}; }

        std::int64_t number() const;
        /// The identifier of a plot's number (a whole real counts as one); none outside the ranges.
        static std::optional<PlotIdentifier> fromIdentifier(const dataplot::PlotIdentifierObject& object);
        friend bool operator==(const PlotIdentifier&, const PlotIdentifier&) = default;
    };

    MoleculeSpeedDependencePlot() = default;

    /// The record with its graph (one line per spectrum, the legend), built on the calling
    /// thread, the study's worker; looks at `stop` as it goes. The graph's plots ask a plot of
    /// their own made with it, which holds the record without the graph.
    static MoleculeSpeedDependencePlotData withGraph(MoleculeSpeedDependencePlotData data, std::stop_token stop = {});

    const MoleculeSpeedDependencePlotData* record() const {
        return std::any_cast<MoleculeSpeedDependencePlotData>(&plotData);
    }

    // The answers, by plot identifier (none: a plot without a valid one). A member index past
    // the record's members answers nothing.
    std::uint64_t recordCount(const std::optional<PlotIdentifier>& id) const;
    std::optional<double> number(const std::optional<PlotIdentifier>& id, std::uint64_t field, std::uint64_t record) const;
    std::optional<dataplot::TextLayer> label(const std::optional<PlotIdentifier>& id, std::uint64_t record) const;
    std::optional<dataplot::GraphSymbol> recordSymbol(const std::optional<PlotIdentifier>& id,
                                                      std::uint64_t record) const;

    std::uint64_t numberOfRecords(const dataplot::Plot& plot) override;
    std::optional<double> number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) override;
    std::optional<dataplot::TextLayer> dataLabel(const dataplot::Plot& plot, std::uint64_t record) override;
    std::optional<dataplot::GraphSymbol> symbol(const dataplot::Plot& plot, std::uint64_t record) override;

protected:
    void buildGraph(const std::shared_ptr<dataplot::XYGraph>& graph) override;
    /// The record's own graph when it has one in the plot's theme.
    std::shared_ptr<dataplot::XYGraph> builtGraph() const override;

private:
    const MoleculeSequencePlotData* member(const PlotIdentifier& id) const;

    /// Looked at while the members' plots are made (a graph built on the worker).
    std::stop_token stop_;
};

/// A record's graph built on the worker, with the plot its plots ask.
struct MoleculeSpeedDependenceGraph {
    std::shared_ptr<dataplot::XYGraph> graph;
    std::shared_ptr<MoleculeSpeedDependencePlot> source;
};

/// The marker line's two points: y = 1 for any record; x the ends of the x range for records 0
/// and 1. Another record or field stops the program.
double moleculeSpeedDependenceMarkerValue(const MoleculeSpeedDependencePlotData& data, std::uint64_t field,
                                          std::uint64_t record);

} // namespace velorametrics

#pragma once

#include <memory>
#include <optional>

#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotData.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlot.hpp"

namespace velorametrics {

/// The cluster sequence plot: each point drawn with its own symbol and colour, the fit curve
/// when the record has a fit, and the line under a right click.
class ClusterSequencePlot : public SequencePlot<ClusterSequencePlotData> {
public:
    ClusterSequencePlot() = default;

    std::string xAxisTitle() const override { return "Cluster Mass (u)"; }
    std::string yAxisTitle() const override { return "Area"; }
    std::uint64_t fitRecordCount(const ClusterSequencePlotData& data) const override {
        return data.fitData ? data.fitData->xFit.size() : 0;
    }
    std::optional<dataplot::GraphSymbol> pointSymbol(const ClusterSequencePlotData& data,
                                                     std::uint64_t record) const override;

    /// The line whose point lies nearest to the event (window points of the plot's host, y up),
    /// within `tolerance` of the axes' spans; none without graph, point or record. Distances are
    /// measured on the scales the graph draws, which are linear.
    std::optional<platform::UUID> line(const dataplot::MouseEvent& event, double tolerance) const;
};

} // namespace velorametrics

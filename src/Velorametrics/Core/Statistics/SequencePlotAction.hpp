#pragma once

#include <optional>

#include "DataPlot/PlotRange.hpp"

namespace velorametrics {

/// What a statistics plot's host is to do: show a record (none, or the one shown last, changes
/// nothing) or rebuild the graph from what it holds; the ranges are not used.
template <class PlotData>
struct SequencePlotAction {
    enum class Kind { show, update };
    Kind kind = Kind::show;
    std::optional<PlotData> plotData;
    dataplot::PlotRange range{0.0, 1.0};

    static SequencePlotAction show(std::optional<PlotData> data, dataplot::PlotRange range) {
        return {Kind::show, std::move(data), range};
    }
    static SequencePlotAction update(dataplot::PlotRange range) { return {Kind::update, std::nullopt, range}; }
    friend bool operator==(const SequencePlotAction&, const SequencePlotAction&) = default;
};

} // namespace velorametrics

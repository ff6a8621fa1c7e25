#pragma once

#include <optional>

#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotData.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlot.hpp"

namespace velorametrics {

/// The molecule sequence plot: every point a cornflower-blue circle, the fit curve of `xFit`.
class MoleculeSequencePlot : public SequencePlot<MoleculeSequencePlotData> {
public:
    MoleculeSequencePlot() = default;

    std::string xAxisTitle() const override { return "Molecule Mass (u)"; }
    std::string yAxisTitle() const override { return "Fraction (%)"; }
    std::uint64_t fitRecordCount(const MoleculeSequencePlotData& data) const override { return data.xFit.size(); }
    std::optional<dataplot::GraphSymbol> pointSymbol(const MoleculeSequencePlotData& data,
                                                     std::uint64_t record) const override;
};

} // namespace velorametrics

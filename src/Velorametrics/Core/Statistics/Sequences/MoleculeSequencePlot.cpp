/*
 * Gives every point of the molecule sequence plot the same filled-in symbol settings whichever
 * record is asked for; only the theme comes from the data.
 */
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlot.hpp"

namespace velorametrics {

std::optional<dataplot::GraphSymbol> MoleculeSequencePlot::pointSymbol(const MoleculeSequencePlotData& data,
                                                                       std::uint64_t) const {
    return dataplot::symbol(dataplot::PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), data.theme);
}

} // namespace velorametrics

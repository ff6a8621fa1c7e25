#pragma once

// The isotopologue line types of a line type, for the windows and the line identification.

#include <optional>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry {

/// One new line type per isotopologue of the parent's molecule above `minimumAbundance`, with the
/// parent's names, note, source, charge, ion type and cluster ion; none when its molecule gives none.
std::optional<std::vector<LineType>> isotopologueLineTypes(const LineType& parent, double minimumAbundance);

/// Whether the type's formula names elements but no isotope (K, H₂O): its mass is then the
/// average of its elements' isotopes, and a line of it stands for all its isotopologues at once.
bool hasAverageMass(const LineType& type);

} // namespace chemistry

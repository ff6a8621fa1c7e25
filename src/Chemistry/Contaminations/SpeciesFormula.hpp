#pragma once

// The formula text by which contaminations and template types show their line type.

#include <string>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry {

/// The molecule's formula text (or its markup) followed by the charge suffix; the descriptive
/// string for a structure that could not be read.
inline std::string speciesFormula(const LineType& lineType, bool markup = false) {
    if (lineType.unknownStructure) return lineType.descriptiveString;
    return (markup ? lineType.molecule.descriptiveString() : lineType.molecule.formula()) + lineType.chargeSuffix();
}

} // namespace chemistry

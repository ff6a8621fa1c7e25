#pragma once

// Line types for the tests of records that name their species by UUID.

#include <string>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry::testing {

/// A cation read from formula markup, with the given mass (not recomputed).
inline LineType speciesLineType(const std::string& markup, double mass) {
    LineType type;
    type.molecule = Molecule::fromDescriptiveString(markup, 0.0);
    type.descriptiveString = markup;
    type.unknownStructure = type.molecule.atoms.empty();
    type.setMass(mass);
    return type;
}

} // namespace chemistry::testing

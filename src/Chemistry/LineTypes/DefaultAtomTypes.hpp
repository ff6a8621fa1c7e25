#pragma once

// The line types that stand as the default types of their elements: single atoms of count one,
// one per formula, ion type and charge. The reference database tool marks them in the shipped
// database and the line type maintenance repairs a database where they are not marked, with
// this one rule, so that a database as shipped needs no repair.

#include <cstddef>
#include <functional>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry {

/// The positions in `types` of the types to be marked as default and not marked yet, in list
/// order: single atoms whose condensed atom has multiplicity one, the first of each formula, ion
/// type and charge, where a default single atom holds its formula already. A type `eligible`
/// refuses is neither marked nor holds a formula.
std::vector<std::size_t> defaultAtomTypesToMark(const std::vector<LineType>& types,
                                                const std::function<bool(const LineType&)>& eligible);

} // namespace chemistry

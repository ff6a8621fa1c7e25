/*
 * Turns a line type into one line type per isotopologue of its molecule, and decides whether a
 * line type's mass averages over isotopes.
 */
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"

#include "Chemistry/Isotopologues/Isotopologue.hpp"

namespace chemistry {

std::optional<std::vector<LineType>> isotopologueLineTypes(const LineType& parent, double minimumAbundance) {
    const auto molecules = Isotopologue(parent.molecule).getMolecules(false, minimumAbundance, false);
    if (!molecules) return std::nullopt;
    std::vector<LineType> types;
    types.reserve(molecules->size());
    for (const auto& molecule : *molecules) types.push_back(LineType::fromIsotopologue(molecule, parent));
    return types;
}

bool hasAverageMass(const LineType& type) {
    bool element = false;
    for (const auto& atom : type.molecule.atoms) {
        if (!atom) continue;
        const auto kind = atom->type();
        // A single isotope settles the answer, even after an element was seen; a molecule without
        // atoms of either kind also gives false.
        if (kind == AtomType::isotope) return false;
        if (kind == AtomType::atom) element = true;
    }
    return element;
}

} // namespace chemistry

#pragma once

// A molecule as its coding holds it, before any atom object is made: the coded atoms with their
// elements looked up. `Molecule::decode` reads through it. A reader that needs no more than the
// formula text of many stored molecules (the rows of a line table) stops here: plain values, no
// atom objects and no pass through the chemistry queue per atom field, so that such reads can run
// side by side on several threads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"

namespace chemistry {

/// One coded atom and the element its symbol names (looked up as `Atom::fromRecord` does). Gives
/// the values under the names of `Atom`'s accessors.
struct CodedAtom {
    AtomRecord record;
    ElementPointer named;

    AtomType type() const noexcept { return record.type; }
    const std::string& string() const noexcept { return record.string; }
    const ElementPointer& element() const noexcept { return named; }
    std::int64_t massNumber() const noexcept { return record.massNumber; }
    std::int64_t multiplicity() const noexcept { return record.multiplicity; }
};

/// The formula text `formulaText` gives for the atoms made of these.
std::string formulaText(const std::vector<CodedAtom>& atoms);
/// The problem `tokenListProblem` finds in the atoms made of these, with the same text.
std::optional<std::string> tokenListProblem(const std::vector<CodedAtom>& atoms);

struct CodedMolecule {
    std::optional<platform::UUID> id;
    std::vector<CodedAtom> atoms;
    double abundance = 1.0;
    std::int64_t multiplicity = 1;
    std::string string;

    /// The keys and checks of a coded molecule, in the order `Molecule::decode` has always
    /// applied them: the same input fails with the same error.
    static CodedMolecule decode(platform::Decoder& decoder);
    /// `Molecule::formula()` of the molecule made of it.
    std::string formula() const { return formulaText(atoms); }
    /// The molecule, its atom objects made now.
    Molecule molecule() &&;
};

} // namespace chemistry

/*
 * Reads a molecule's coded form into plain values and, on request, turns those values into a
 * molecule with atom objects. Decoding checks the atom list before the remaining keys are read, so
 * a bad list is reported ahead of a problem in them.
 */
#include "Chemistry/Formulas/CodedMolecule.hpp"

#include "Platform/Coding/Coding.hpp"

namespace chemistry {

CodedMolecule CodedMolecule::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    CodedMolecule molecule;
    molecule.id = c.decodeIfPresent<platform::UUID>("id");
    auto records = c.decode<std::vector<AtomRecord>>("atoms");
    molecule.atoms.reserve(records.size());
    for (auto& record : records) {
        ElementPointer element;
        // A record without an element keeps a null pointer. The lookup must come before the record
        // is moved from.
        if (record.element) element = Element::element(*record.element);
        molecule.atoms.push_back(CodedAtom{std::move(record), std::move(element)});
    }
    if (const auto problem = tokenListProblem(molecule.atoms))
        throw platform::DecodingError::dataCorrupted(c.codingPath(), *problem);
    molecule.abundance = c.decode<double>("abundance");
    molecule.multiplicity = c.decode<std::int64_t>("multiplicity");
    molecule.string = c.decode<std::string>("string");
    return molecule;
}

// Strings and element pointers are moved out, so the coded molecule is spent afterwards.
Molecule CodedMolecule::molecule() && {
    Atoms made;
    made.reserve(atoms.size());
    for (auto& atom : atoms) {
        auto& r = atom.record;
        made.push_back(Atom::make(std::move(r.string), std::move(atom.named), r.massNumber, r.multiplicity, r.type,
                                  r.moleculeMass, r.moleculeAbundance));
    }
    return Molecule(id, std::move(made), abundance, multiplicity, std::move(string));
}

} // namespace chemistry

/*
 * Picks the atom types to mark in two passes: the first collects the keys that existing defaults
 * hold, the second walks the list in order and gives each free key to its first candidate.
 */
#include "Chemistry/LineTypes/DefaultAtomTypes.hpp"

#include <set>
#include <string>
#include <tuple>

namespace chemistry {

std::vector<std::size_t> defaultAtomTypesToMark(const std::vector<LineType>& types,
                                                const std::function<bool(const LineType&)>& eligible) {
    using Key = std::tuple<std::string, customunits::IonType, std::int64_t>;
    const auto key = [](const LineType& type) {
        return Key(type.formula(), type.ionType, static_cast<std::int64_t>(type.degreeOfIonisation));
    };
    std::set<Key> taken;
    // This pass has to finish first, because a default further down the list also blocks an
    // unmarked type before it.
    for (const auto& type : types)
        if (type.isDefault && type.isSingleAtom()) taken.insert(key(type));
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto& type = types[i];
        if (!type.isSingleAtom() || type.isDefault || (eligible && !eligible(type))) continue;
        // `insert` tests and claims the key in one step, so a later type with the same key is
        // passed over.
        if (!taken.insert(key(type)).second) continue;
        Atoms atoms;
        try {
            atoms = type.molecule.condensedAtoms();
        } catch (const std::exception&) {
            continue; // a malformed group is no single atom
        }
        if (atoms.empty() || atoms.front()->multiplicity() != 1) continue;
        marked.push_back(i);
    }
    return marked;
}

} // namespace chemistry

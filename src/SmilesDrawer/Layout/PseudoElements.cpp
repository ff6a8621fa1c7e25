// Compact drawing: small terminal groups of a branching chain atom (carboxyl, sulfonyl, nitro
// centres) fold into that atom's label.

#include <algorithm>
#include <string>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

void DrawerModel::condensePseudoElements() {
    // Neighbours are those bonded: a partner across the dot is no group of the atom, and a
    // hidden hydrogen is already part of its atom's label. Groups condensed here still count,
    // so that a centre never becomes the end of another.
    const auto shown = [&](std::int64_t id) {
        const Atom& atom = *vertex(id).value;
        return atom.isDrawn || atom.effectiveElement() != Element::H;
    };
    const auto shownNeighbours = [&](const Vertex& v) {
        std::vector<std::int64_t> ids;
        forEachBondedNeighbour(v, [&](std::int64_t id) {
            if (shown(id)) ids.push_back(id);
        });
        return ids;
    };
    const auto shownNeighbourCount = [&](const Vertex& v) {
        std::size_t count = 0;
        forEachBondedNeighbour(v, [&](std::int64_t id) { count += shown(id); });
        return count;
    };
    for (const auto& v : graph->vertices) {
        Atom& atom = *v->value;
        // Fewer than three neighbours cannot show three.
        if (!atom.isDrawn || !atom.rings.empty() || v->neighbours.size() < 3) continue;
        // A stereocentre keeps its neighbours, which carry its wedge; so does an atom whose bond
        // gives a double bond its geometry.
        if (atom.isStereoCenter && options.isomeric) continue;
        const auto directional = [&](std::int64_t id) {
            const auto edge = graph->edgeBetween(v->id, id);
            return edge && (edge->bondType == Bond::directionalLeft || edge->bondType == Bond::directionalRight);
        };
        const auto neighbours = shownNeighbours(*v);
        if (neighbours.size() < 3 || std::any_of(neighbours.begin(), neighbours.end(), directional)) continue;
        const auto element = atom.effectiveElement();
        if (element == Element::P || element == Element::p) continue;
        const auto isNitrogen = [&](std::int64_t id) {
            const auto e = vertex(id).value->effectiveElement();
            return e == Element::N || e == Element::n;
        };
        if (neighbours.size() == 3 && (element == Element::C || element == Element::c) &&
            std::all_of(neighbours.begin(), neighbours.end(), isNitrogen))
            continue;

        std::int64_t heteroAtoms = 0;
        std::int64_t branches = 0;
        bool plainHydrogens = true;
        std::string previousElement;
        std::vector<std::int64_t> terminals;
        for (const auto id : neighbours) {
            const Vertex& n = vertex(id);
            const auto e = n.value->effectiveElement();
            const auto count = shownNeighbourCount(n);
            if (count == 1 && e != Element::H && e != Element::C && e != Element::c) ++heteroAtoms;
            if (count > 1) {
                ++branches;
                previousElement = std::string(description(e));
            } else {
                terminals.push_back(id);
                plainHydrogens = plainHydrogens && n.value->hiddenIsotopicHydrogens.empty();
            }
        }
        if (heteroAtoms < 2 || branches > 1 || !plainHydrogens) continue;

        for (const auto id : terminals) {
            Atom& terminal = *vertex(id).value;
            terminal.isDrawn = false;
            const std::int64_t hydrogens = terminal.impliedHydrogens() + terminal.hiddenHydrogens;
            std::int64_t charge = 0;
            std::int64_t isotope = 0;
            if (terminal.bracket) {
                charge = terminal.bracket->charge.value_or(0);
                isotope = terminal.bracket->isotope.value_or(0);
            }
            atom.addPseudoElement(std::string(drawnSymbol(terminal.effectiveElement())), previousElement, hydrogens,
                                  charge, isotope);
        }
    }
}

} // namespace smilesdrawer

// Compact drawing: small terminal groups of a branching chain atom (carboxyl, sulfonyl, nitro
// centres) fold into that atom's label.

#include <algorithm>
#include <string>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

void DrawerModel::condensePseudoElements() {
    for (const auto& v : graph->vertices) {
        Atom& atom = *v->value;
        if (v->neighbourCount < 3 || !atom.rings.empty()) continue;
        const auto element = atom.effectiveElement();
        if (element == Element::P || element == Element::p) continue;
        const auto isNitrogen = [&](std::int64_t id) {
            const auto e = vertex(id).value->effectiveElement();
            return e == Element::N || e == Element::n;
        };
        if (v->neighbours.size() == 3 && (element == Element::C || element == Element::c) &&
            isNitrogen(v->neighbours[0]) && isNitrogen(v->neighbours[1]) && isNitrogen(v->neighbours[2]))
            continue;

        std::int64_t heteroAtoms = 0;
        std::int64_t branches = 0;
        std::string previousElement;
        for (const auto id : v->neighbours) {
            const Vertex& n = vertex(id);
            const auto e = n.value->effectiveElement();
            if (n.neighbourCount == 1 && e != Element::H && e != Element::C && e != Element::c) ++heteroAtoms;
            if (n.neighbourCount > 1) {
                ++branches;
                previousElement = std::string(description(e));
            }
        }
        if (heteroAtoms < 2 || branches > 1) continue;

        for (const auto id : v->neighbours) {
            const Vertex& t = vertex(id);
            if (t.neighbourCount >= 2) continue;
            Atom& terminal = *t.value;
            terminal.isDrawn = false;
            std::int64_t hydrogens = defaultValence(terminal.element).value_or(0) - terminal.bondCount;
            std::int64_t charge = 0;
            std::int64_t isotope = 0;
            if (terminal.bracket) {
                hydrogens = terminal.bracket->hcount.value_or(0);
                charge = terminal.bracket->charge.value_or(0);
                isotope = terminal.bracket->isotope.value_or(0);
            }
            atom.addPseudoElement(std::string(drawnSymbol(terminal.effectiveElement())), previousElement,
                                  std::max<std::int64_t>(hydrogens, 0), charge, isotope);
        }
    }
}

} // namespace smilesdrawer

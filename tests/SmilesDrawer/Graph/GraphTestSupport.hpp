#pragma once

// Graphs of SMILES texts for the tests, with the ring closures added the simple way: each atom
// is joined to the partners the parser paired it with that come before it.

#include <memory>
#include <string>

#include "SmilesDrawer/Graph/Graph.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"

namespace smilesdrawer::testing {

inline std::unique_ptr<Graph> graphOf(const std::string& text, bool withRingClosures = true) {
    auto graph = std::make_unique<Graph>(true);
    const auto root = Parser().parse(text);
    if (!root) return graph;
    graph->build(*root);
    if (!withRingClosures) return graph;
    for (const auto& vertex : graph->vertices) {
        const auto& atom = *vertex->value;
        for (std::size_t r = 0; r < atom.ringbonds.size(); ++r) {
            const auto other = atom.ringClosurePartners[r];
            if (other < 0 || other >= vertex->id) continue;
            const auto& partner = *graph->vertices[static_cast<std::size_t>(other)];
            std::int64_t otherIndex = 0;
            while (partner.value->ringClosurePartners[static_cast<std::size_t>(otherIndex)] != vertex->id) ++otherIndex;
            const Bond bond = atom.ringbonds[r].bond;
            graph->addEdge(std::make_shared<Edge>(vertex->id, other, bondWeight(bond), bond));
            vertex->insertRingClosureChild(other, static_cast<std::int64_t>(r));
            graph->vertices[static_cast<std::size_t>(other)]->insertRingClosureChild(vertex->id, otherIndex);
        }
    }
    return graph;
}

/// Perhydro-[n]acene: n cyclohexane rings fused in a line (decalin for two), ring numbers
/// written with "%" from 10 on; 80 rings take 766 characters.
inline std::string perhydroAcene(int rings) {
    if (rings == 1) return "C1CCCCC1";
    const auto number = [](int i) { return i < 10 ? std::to_string(i) : "%" + std::to_string(i); };
    std::string text = "C1CCC2";
    for (int i = 3; i <= rings; ++i) text += "CC" + number(i);
    text += "CCCC";
    for (int i = rings; i >= 3; --i) text += "C" + number(i) + "C";
    return text + "C2C1";
}

/// Bicyclo[k.k.k]alkane: two bridgeheads joined by three chains of k carbons, one bridged
/// system of 3k + 2 atoms in about as many characters (k = 198: 596 atoms).
inline std::string bicycloAlkane(int k) {
    const std::string chain(static_cast<std::size_t>(k), 'C');
    return "C12" + chain + "C(" + chain + "1)" + chain + "2";
}

} // namespace smilesdrawer::testing

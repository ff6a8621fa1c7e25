#pragma once

// Ring perception for the structure drawer: the smallest set of smallest rings, one ring system
// (a connected component of the bonds that are no bridges) at a time.
//
// Each ring system yields a minimum cycle basis: the candidates are the cycles made of a
// shortest path from a root atom to each end of a bond (Horton's set, from one breadth-first
// tree per root), taken shortest first and kept while they are independent of the rings chosen
// so far (Gaussian elimination over the bonds, modulo 2). This finds every ring of the smallest
// set, even and odd, in time polynomial in the size of the ring system (about atoms × bonds
// candidates, each checked in time linear in its length and in the number of rings).
//
// Bridged systems also keep the drawer's envelope: a cycle that is dependent but still brings an
// atom into fewer rings than it has ring bonds, has no chord and holds no chosen ring whole is
// taken as well, up to one ring beyond the ring count (norbornane: two five-membered rings and
// the six-membered envelope; cubane, whose atoms all have three ring bonds, six faces).
//
// Each ring lists its atoms in their order around the ring.

#include <cstdint>
#include <optional>
#include <vector>

#include "SmilesDrawer/Graph/Graph.hpp"

namespace smilesdrawer {

struct SSSR {
    /// The rings as lists of graph vertex ids, ring system by ring system, each in its order
    /// around the ring; none for a graph without vertices, an empty list without ring systems.
    /// With `experimental` every envelope that passes the test is kept, not only the first.
    static std::optional<std::vector<std::vector<std::int64_t>>> rings(Graph& graph, bool experimental);
};

} // namespace smilesdrawer

#pragma once

// One ring of the molecular graph as the drawer lays it out. Rings are shared objects: the
// drawer keeps the same ring in several lists (its rings, the rings before bridged rings were
// merged, the rings nested in a bridged ring) and changes it in place.

#include <cstdint>
#include <memory>
#include <vector>

#include "SmilesDrawer/Geometry/Vector2.hpp"

namespace smilesdrawer {

class Ring {
public:
    /// A ring of these vertex ids, every other field at its initial value.
    explicit Ring(std::vector<std::int64_t> members);

    /// Assigned by the drawer from its ring counter; -1 until then.
    std::int64_t id = -1;
    /// Vertex ids in the order ring perception delivered them.
    std::vector<std::int64_t> members;
    /// Edge ids of the ring bonds.
    std::vector<std::int64_t> edges;
    /// Vertices inside the ring (bridged rings).
    std::vector<std::int64_t> insiders;
    /// Ids of the rings that share vertices with this one.
    std::vector<std::int64_t> neighbours;
    bool isPositioned = false;
    std::shared_ptr<Vector2> center = std::make_shared<Vector2>();
    /// The rings merged into this one when it is a bridged ring.
    std::vector<std::shared_ptr<Ring>> rings;
    bool isBridged = false;
    bool isPartOfBridged = false;
    bool isSpiro = false;
    bool isFused = false;
    double centralAngle = 0;
    bool canFlip = true;

    /// A copy independent at every depth (own centre, deep copies of the nested rings), with the
    /// same id; `edges` is not carried over and stays empty.
    std::shared_ptr<Ring> deepCopy() const;
};

/// Equal in every field but `id`: centres by coordinates, nested rings pairwise by this equality.
bool operator==(const Ring& a, const Ring& b);

} // namespace smilesdrawer

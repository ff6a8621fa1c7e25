#pragma once

// The fact that two rings share vertices, with the shared vertex ids. A shared object, like the
// rings it joins.

#include <cstdint>
#include <vector>

#include "SmilesDrawer/Rings/Ring.hpp"

namespace smilesdrawer {

class RingConnection {
public:
    /// The connection of two rings: their ids, and the vertices they share in the first ring's
    /// member order, each once.
    RingConnection(const Ring& firstRing, const Ring& secondRing);

    /// Assigned by the drawer from its connection counter; -1 until then.
    std::int64_t id = -1;
    std::int64_t firstRingId;
    std::int64_t secondRingId;
    /// Each once, in the first ring's member order.
    std::vector<std::int64_t> vertices;
};

} // namespace smilesdrawer

#include "SmilesDrawer/Rings/RingConnection.hpp"

#include <algorithm>

namespace smilesdrawer {

RingConnection::RingConnection(const Ring& firstRing, const Ring& secondRing)
    : firstRingId(firstRing.id), secondRingId(secondRing.id) {
    for (const auto member : firstRing.members)
        for (const auto other : secondRing.members)
            if (member == other && std::find(vertices.begin(), vertices.end(), member) == vertices.end()) {
                // Fused rings share two atoms, spiro rings one: room for two at the first.
                if (vertices.empty()) vertices.reserve(2);
                vertices.push_back(member);
            }
}

} // namespace smilesdrawer

#include "SmilesDrawer/Rings/RingConnection.hpp"

namespace smilesdrawer {

RingConnection::RingConnection(const Ring& firstRing, const Ring& secondRing)
    : firstRingId(firstRing.id), secondRingId(secondRing.id) {
    for (const auto member : firstRing.members)
        for (const auto other : secondRing.members)
            if (member == other) vertices.append(member);
}

} // namespace smilesdrawer

/*
 * Builds rings from their vertex ids, copies them with all nested rings, and compares them by
 * value. Copying and comparison both recurse through `rings`, so the nesting must contain no
 * cycle.
 */
#include "SmilesDrawer/Rings/Ring.hpp"

namespace smilesdrawer {

Ring::Ring(std::vector<std::int64_t> members) : members(std::move(members)) {}

std::shared_ptr<Ring> Ring::deepCopy() const {
    auto copy = std::make_shared<Ring>(members);
    copy->id = id;
    copy->insiders = insiders;
    copy->neighbours = neighbours;
    copy->isPositioned = isPositioned;
    // The centre is a shared object, so copying the pointer would let a move of one ring shift the
    // other. It is dereferenced here and must not be null.
    copy->center = std::make_shared<Vector2>(*center);
    copy->rings.reserve(rings.size());
    for (const auto& ring : rings) copy->rings.push_back(ring->deepCopy());
    copy->isBridged = isBridged;
    copy->isPartOfBridged = isPartOfBridged;
    copy->isSpiro = isSpiro;
    copy->isFused = isFused;
    copy->centralAngle = centralAngle;
    copy->canFlip = canFlip;
    return copy;
}

bool operator==(const Ring& a, const Ring& b) {
    if (a.members != b.members || a.insiders != b.insiders || a.neighbours != b.neighbours || a.edges != b.edges ||
        a.isPositioned != b.isPositioned || *a.center != *b.center || a.rings.size() != b.rings.size())
        return false;
    // The sizes were found equal above, so one index serves both lists; nested rings must match in
    // order.
    for (std::size_t i = 0; i < a.rings.size(); ++i)
        if (!(*a.rings[i] == *b.rings[i])) return false;
    return a.isBridged == b.isBridged && a.isPartOfBridged == b.isPartOfBridged && a.isSpiro == b.isSpiro &&
           a.isFused == b.isFused && a.centralAngle == b.centralAngle && a.canFlip == b.canFlip;
}

} // namespace smilesdrawer

/*
 * Sets up a bond segment over two shared points and shortens it by moving those points in place,
 * so other holders of a point see it move; clone() copies the points first.
 */
#include "SmilesDrawer/Geometry/Line.hpp"

namespace smilesdrawer {

Line::Line(std::shared_ptr<Vector2> from, std::shared_ptr<Vector2> to, std::optional<Element> elementFrom,
           std::optional<Element> elementTo, bool chiralFrom, bool chiralTo)
    : from(std::move(from)), to(std::move(to)), elementFrom(elementFrom), elementTo(elementTo),
      chiralFrom(chiralFrom), chiralTo(chiralTo) {}

std::shared_ptr<Line> Line::clone() const {
    return std::make_shared<Line>(std::make_shared<Vector2>(*from), std::make_shared<Vector2>(*to), elementFrom,
                                  elementTo, chiralFrom, chiralTo);
}

Line& Line::shortenBothEnds(double l) {
    // Taken once, before either end moves, and pointing from `to` towards `from`: ends (0, 0) and
    // (10, 0) with l = 4 become (2, 0) and (8, 0).
    const Vector2 direction = (*from - *to).normalized();
    *to += direction * (l / 2.0);
    *from -= direction * (l / 2.0);
    return *this;
}

Line& Line::shortenAtStart(double l) {
    const Vector2 direction = (*from - *to).normalized();
    *from -= direction * l;
    return *this;
}

Line& Line::shortenAtEnd(double l) {
    const Vector2 direction = (*from - *to).normalized();
    *to += direction * l;
    return *this;
}

} // namespace smilesdrawer

#pragma once

// One drawable segment of a bond, between two shared points, with what the drawer needs to know
// of the atoms at its ends.

#include <memory>
#include <optional>

#include "SmilesDrawer/Geometry/Vector2.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

class Line {
public:
    Line(std::shared_ptr<Vector2> from, std::shared_ptr<Vector2> to, std::optional<Element> elementFrom = std::nullopt,
         std::optional<Element> elementTo = std::nullopt, bool chiralFrom = false, bool chiralTo = false);

    std::shared_ptr<Vector2> from;
    std::shared_ptr<Vector2> to;
    std::optional<Element> elementFrom;
    std::optional<Element> elementTo;
    /// The atom at the start is a stereocentre.
    bool chiralFrom = false;
    /// The atom at the end is a stereocentre.
    bool chiralTo = false;

    /// A line with new end points at the same coordinates and the same other fields.
    std::shared_ptr<Line> clone() const;

    // The shortening operations move the shared end points in place along the line. On a line
    // whose ends coincide the direction is not defined and the ends get coordinates that are not
    // finite (the wedge drawing tests for that).

    /// Both ends move towards each other by l / 2.
    Line& shortenBothEnds(double l);
    /// `from` moves towards `to` by l.
    Line& shortenAtStart(double l);
    /// `to` moves towards `from` by l.
    Line& shortenAtEnd(double l);
};

} // namespace smilesdrawer

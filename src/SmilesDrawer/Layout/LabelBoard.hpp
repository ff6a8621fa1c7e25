#pragma once

// The labels of one part as the painter sets them, with their score, shared by the passes
// that keep them apart.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "SmilesDrawer/Drawing/CanvasWrapper.hpp"

namespace smilesdrawer {

inline bool meet(const DrawingRect& a, const DrawingRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// The area two boxes share; 0 where they do not meet.
inline double sharedArea(const DrawingRect& a, const DrawingRect& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0;
}

/// Overlapping label pairs first, then bonds running through labels; with them the area the
/// overlapping labels cover of each other.
struct LabelScore {
    std::int64_t overlaps = 0;
    std::int64_t crossings = 0;
    double overlapArea = 0;
    bool operator<(const LabelScore& other) const {
        return overlaps != other.overlaps ? overlaps < other.overlaps : crossings < other.crossings;
    }
    /// Better, or as good with the labels covering each other less (by more than a square
    /// unit): where two labels cannot part, a charge may still stand off the other.
    bool meetsLessThan(const LabelScore& other) const {
        return *this < other || (!(other < *this) && overlapArea < other.overlapArea - 1);
    }
};

/// The atoms of a part, its labelled ones, the box of each label, and the score of them all.
struct LabelBoard {
    /// Per atom of the drawing, whether it is one of the part's.
    const std::vector<bool>& inPart;
    const std::vector<std::int64_t>& labelled;
    std::vector<DrawingRect>& boxes;
    /// Measures every label and bond again after atoms have moved.
    std::function<void()> remeasure;
    std::function<LabelScore()> score;
    LabelScore& current;
};

} // namespace smilesdrawer

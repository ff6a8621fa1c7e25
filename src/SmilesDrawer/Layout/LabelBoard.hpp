#pragma once

// The labels of one part as the painter sets them, with their score, shared by the passes
// that keep them apart.

#include <cstdint>
#include <functional>
#include <vector>

#include "SmilesDrawer/Drawing/CanvasWrapper.hpp"

namespace smilesdrawer {

inline bool meet(const DrawingRect& a, const DrawingRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// Overlapping label pairs first, then bonds running through labels.
struct LabelScore {
    std::int64_t overlaps = 0;
    std::int64_t crossings = 0;
    bool operator<(const LabelScore& other) const {
        return overlaps != other.overlaps ? overlaps < other.overlaps : crossings < other.crossings;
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

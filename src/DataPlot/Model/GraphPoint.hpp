#pragma once

namespace dataplot {

/// A point of a drawing path, a displacement or a size, in points (y up).
struct GraphPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

} // namespace dataplot

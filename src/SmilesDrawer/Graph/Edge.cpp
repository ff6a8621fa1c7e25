/*
 * Gives bond kinds their integer weights and turns edges and wedge directions into text, with the
 * wedge conversions going through tables indexed by the enumerator's value.
 */
#include "SmilesDrawer/Graph/Edge.hpp"

#include <array>

#include <fmt/format.h>

namespace smilesdrawer {

std::int64_t bondWeight(Bond bond) noexcept {
    switch (bond) {
    case Bond::single: return 1;
    case Bond::double_: return 2;
    case Bond::triple: return 3;
    case Bond::quadruple: return 4;
    case Bond::aromatic: return 0;
    case Bond::directionalLeft: return 1;
    case Bond::directionalRight: return 1;
    case Bond::noBond: return 0;
    }
    // Reached only by a value outside the cases above.
    return 0;
}

// The weight is stored as passed, not derived from `bondType`, so the caller keeps the two in
// step.
Edge::Edge(std::int64_t sourceID, std::int64_t targetID, std::int64_t weight, Bond bondType)
    : sourceID(sourceID), targetID(targetID), weight(weight), bondType(bondType) {}

std::string Edge::description() const {
    return fmt::format("ID: {} sourceID: {} targetID: {}) weight: {} bondType: {} center: {}", id, sourceID, targetID,
                       weight, smilesdrawer::description(bondType), center);
}

namespace {
// The order must follow the enumerators: `rawValue` indexes by them and the reverse search casts
// the index back, so "down", found at 2, becomes `WedgeDirection::down`.
constexpr std::array<std::string_view, 3> wedgeRawValues{"", "up", "down"};
constexpr std::array<std::string_view, 3> wedgeTexts{"none", "up", "down"};
} // namespace

std::string_view rawValue(Edge::WedgeDirection direction) noexcept {
    return wedgeRawValues[static_cast<std::size_t>(direction)];
}

std::string_view description(Edge::WedgeDirection direction) noexcept {
    return wedgeTexts[static_cast<std::size_t>(direction)];
}

// Matching is exact, case included: "Up" gives no direction.
std::optional<Edge::WedgeDirection> wedgeDirectionWithRawValue(std::string_view raw) noexcept {
    for (std::size_t i = 0; i < wedgeRawValues.size(); ++i)
        if (wedgeRawValues[i] == raw) return static_cast<Edge::WedgeDirection>(i);
    return std::nullopt;
}

} // namespace smilesdrawer

#pragma once

// A bond of the molecular graph: two vertex ids, the bond kind and its integer weight.

#include <cstdint>
#include <string>
#include <string_view>

#include <optional>
#include "SmilesDrawer/Vocabulary/Bond.hpp"

namespace smilesdrawer {

/// The weight of a bond kind: its order, 0 for aromatic bonds and for the dot.
std::int64_t bondWeight(Bond bond) noexcept;

class Edge {
public:
    /// The side of a stereo bond's wedge. Raw values "", "up", "down"; texts "none", "up", "down".
    enum class WedgeDirection : std::uint8_t { none, up, down };

    Edge(std::int64_t sourceID, std::int64_t targetID, std::int64_t weight, Bond bondType = Bond::single);

    /// Index in the graph's edge list; -1 until the graph adds the edge.
    std::int64_t id = -1;
    /// The first vertex: the parent in the parse tree, or the atom that closes a ring.
    std::int64_t sourceID;
    std::int64_t targetID;
    std::int64_t weight;
    Bond bondType;
    bool isPartOfAromaticRing = false;
    /// The drawer's centring flag.
    bool center = false;
    WedgeDirection wedge = WedgeDirection::none;
    /// The stereocentre at the narrow end of the wedge; -1 without a wedge.
    std::int64_t wedgeCentre = -1;

    /// "ID: 0 sourceID: 0 targetID: 1) weight: 1 bondType: Single Bond center: false" (the ")"
    /// has no opening one).
    std::string description() const;
};

/// The raw value of a wedge direction ("" for none).
std::string_view rawValue(Edge::WedgeDirection direction) noexcept;
/// "none", "up" or "down".
std::string_view description(Edge::WedgeDirection direction) noexcept;
/// The direction with this raw value, none for any other text.
std::optional<Edge::WedgeDirection> wedgeDirectionWithRawValue(std::string_view raw) noexcept;

} // namespace smilesdrawer

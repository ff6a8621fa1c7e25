#pragma once

// A ring closure as written in a SMILES text: the ring number with the bond written before it.

#include <cstdint>
#include <string>

#include "SmilesDrawer/Vocabulary/Bond.hpp"

namespace smilesdrawer {

struct RingBond {
    /// The ring-closure number as written.
    std::int64_t id = 0;
    /// `single` when the text writes no bond.
    Bond bond = Bond::single;

    /// "ID: 1, ring bond: Single Bond)" (the unmatched ")" is part of the text).
    std::string description() const;

    friend bool operator==(const RingBond&, const RingBond&) = default;
};

} // namespace smilesdrawer

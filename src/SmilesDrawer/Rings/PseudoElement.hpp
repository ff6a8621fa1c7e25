#pragma once

// A group that the drawer condenses into an atom label ("CH3", "OH"), counted when several
// equal groups hang on one atom.

#include <cstdint>
#include <optional>
#include <string>

namespace smilesdrawer {

struct PseudoElement {
    /// Symbol of the group's element.
    std::string element;
    /// Symbol of the element it is attached to, when known.
    std::optional<std::string> previousElement;
    /// How many such groups the label condenses.
    std::int64_t count = 0;
    std::int64_t hydrogenCount = 0;
    std::int64_t charge = 0;
    /// Mass number written for the group's atom; 0 when none was written.
    std::int64_t isotope = 0;

    friend bool operator==(const PseudoElement&, const PseudoElement&) = default;
};

} // namespace smilesdrawer

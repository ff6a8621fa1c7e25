/*
 * Formats a ring closure as text; the qualified call reaches the free function that the member
 * name hides.
 */
#include "SmilesDrawer/Rings/RingBond.hpp"

#include <fmt/format.h>

namespace smilesdrawer {

std::string RingBond::description() const {
    return fmt::format("ID: {}, ring bond: {})", id, smilesdrawer::description(bond));
}

} // namespace smilesdrawer

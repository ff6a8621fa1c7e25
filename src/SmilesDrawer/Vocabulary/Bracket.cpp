/*
 * Writes a bracket atom as text, adding optional parts only where set.
 */
#include "SmilesDrawer/Vocabulary/Bracket.hpp"

#include <fmt/format.h>

namespace smilesdrawer {

std::string Bracket::description() const {
    std::string text = "[";
    text += smilesdrawer::description(element);
    // Tests presence, not value: a charge of 0 still gives ", c: 0".
    if (charge) text += fmt::format(", c: {}", *charge);
    if (isotope) text += fmt::format(", i: {}", *isotope);
    if (hcount) text += fmt::format(", hc:{}", *hcount);
    text += "]";
    return text;
}

} // namespace smilesdrawer

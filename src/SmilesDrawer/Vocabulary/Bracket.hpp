#pragma once

// The record of one atom written in square brackets: "[13CH4]", "[NH4+]", "[C@@H]", "[O-:2]".

#include <cstdint>
#include <optional>
#include <string>

#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace smilesdrawer {

struct Bracket {
    Element element = Element::undefined;
    /// Explicit hydrogen count written after the symbol.
    std::optional<std::int64_t> hcount;
    /// Formal charge.
    std::optional<std::int64_t> charge;
    /// Mass number written before the symbol.
    std::optional<std::int64_t> isotope;
    /// The chirality mark as read: "@", "@@", or "@" with a chirality class ("@TH1", "@TB12").
    std::optional<std::string> chirality;
    /// The atom class digits written after ":", as written.
    std::optional<std::string> class_;

    /// "[N, c: 1, hc:4]": the symbol, then the charge, isotope and hydrogen count where present;
    /// chirality and class are not written.
    std::string description() const;

    friend bool operator==(const Bracket&, const Bracket&) = default;
};

} // namespace smilesdrawer

#pragma once

// Tokens of the element table for the formula token tests, printed by their display texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "Chemistry/Elements/Element.hpp"
#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"

namespace chemistryui {

inline void PrintTo(const MoleculeToken& token, std::ostream* out) { *out << token.description(); }

namespace testing {

inline chemistry::ElementPointer element(const char* symbol) {
    auto found = chemistry::Element::element(symbol);
    EXPECT_TRUE(found) << symbol;
    return found;
}

inline MoleculeToken atom(std::int64_t massNumber, const char* symbol, std::int64_t count) {
    return MoleculeToken::atom(massNumber, element(symbol), count);
}

} // namespace testing
} // namespace chemistryui

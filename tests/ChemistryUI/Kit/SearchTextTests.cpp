/*
 * Checks that typed plain text finds formulas stored with superscripts and subscripts, and that
 * flattening such text changes only the script characters.
 */
#include <gtest/gtest.h>

#include "ChemistryUI/Kit/SearchText.hpp"

namespace chemistryui {
namespace {

TEST(SearchTextTest, TypedDigitsFindScriptDigitsAndTheCaseStillCounts) {
    // Flattening alone would not pass these: "¹H₂¹⁶O" becomes "1H216O", which lacks "H2O". Mass
    // numbers must be skippable, yet "16O" still has to match. An empty search matches.
    const struct {
        const char* stored;
        const char* typed;
        bool found;
    } cases[] = {
        {"³⁹K", "39K", true},         {"¹H₂¹⁶O", "H2O", true},   {"¹⁴N¹H₃", "NH", true},
        {"¹⁴N¹H₃", "NH3", true},      {"³⁹K", "³⁹K", true},      {"Na⁺", "Na+", true},
        {"¹H₂¹⁶O", "16O", true},      {"³⁹K", "41K", false},     {"Na", "na", false},
        {"Water", "", true},          {"H₂O", "H3", false},      {"Caffeine", "Caff", true},
    };
    for (const auto& c : cases) EXPECT_EQ(searchMatches(c.stored, c.typed), c.found) << c.stored << " / " << c.typed;
    EXPECT_EQ(plainScriptText("¹³C₂ ⁺ é"), "13C2 + é");
}

} // namespace
} // namespace chemistryui

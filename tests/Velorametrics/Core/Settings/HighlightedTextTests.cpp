/*
 * Checks how a text is split into styled runs around the occurrences of a search term, ignoring
 * case. An empty term gives one plain run and a term that is not found gives one secondary run.
 * Otherwise n matches give 2n + 1 runs, because the secondary runs around them are kept even when
 * empty.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/Settings/HighlightedText.hpp"

namespace velorametrics {
namespace {

using Style = HighlightedRun::Style;
using Runs = std::vector<HighlightedRun>;

TEST(HighlightedText, OccurrencesAreStressedAndTheRestIsSecondary) {
    const struct {
        const char* term;
        const char* text;
        Runs runs;
    } cases[]{
        {"", "Ion Fraction", {{"Ion Fraction", Style::plain}}},
        {"ion", "Ion Fraction",
         {{"", Style::secondary}, {"Ion", Style::match}, {" Fract", Style::secondary}, {"ion", Style::match},
          {"", Style::secondary}}},
        {"ION", "ion", {{"", Style::secondary}, {"ion", Style::match}, {"", Style::secondary}}},
        {"xyz", "Ion Fraction", {{"Ion Fraction", Style::secondary}}},
        {"Ion Fraction and more", "Ion Fraction", {{"Ion Fraction", Style::secondary}}},
        // Occurrences never overlap.
        {"aa", "aaa", {{"", Style::secondary}, {"aa", Style::match}, {"a", Style::secondary}}},
    };
    for (const auto& c : cases) EXPECT_EQ(highlightedText(c.term, c.text), c.runs) << c.term << " in " << c.text;
    // The pairs are start and length, not start and end: the second "an" starts at 3 and is 2
    // long.
    EXPECT_EQ(ranges("an", "Banana"), (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {3, 2}}));
}

} // namespace
} // namespace velorametrics

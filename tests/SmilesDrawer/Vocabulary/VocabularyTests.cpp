/*
 * Pins the vocabulary of elements, bonds and bracket atoms: the order of the cases, their symbols,
 * numbers and valences, and the lookups from text back to a case. Most tests are tables of
 * expected rows walked by a loop. The element table holds samples, and a second loop covers the
 * numbered cases in between by rule; the bond table lists the full set, in the order of its cases.
 * The bracket test builds its values directly and compares their text form.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Coding/Enumeration.hpp"
#include "SmilesDrawer/Vocabulary/Bond.hpp"
#include "SmilesDrawer/Vocabulary/Bracket.hpp"
#include "SmilesDrawer/Vocabulary/Element.hpp"

namespace {

using smilesdrawer::Bond;
using smilesdrawer::Bracket;
using smilesdrawer::Element;

TEST(ElementTest, CasesKeepTheirOrderNumbersAndSymbols) {
    const auto& all = platform::allCases<Element>();
    // Stops the test on a wrong count, because the rows below index up to position 127.
    ASSERT_EQ(all.size(), 128u);
    struct Case {
        std::size_t ordinal;
        Element element;
        const char* symbol;
        std::int64_t atomicNumber;
    };
    // An aromatic form sits directly after its capital, so positions run ahead of atomic numbers:
    // B and b are at 5 and 6, both with number 5, and by Uuo the lead is six (124 against 118).
    // The lower-case se and as stand outside this pattern, at the end and without a number.
    const Case cases[] = {
        {0, Element::undefined, "undefined", -1},
        {1, Element::H, "H", 1},
        {5, Element::B, "B", 5},
        {6, Element::b, "b", 5},
        {7, Element::C, "C", 6},
        {8, Element::c, "c", 6},
        {14, Element::Ne, "Ne", 10},
        {20, Element::p, "p", 15},
        {22, Element::s, "s", 16},
        {39, Element::As, "As", 33},
        {40, Element::Se, "Se", 34},
        {60, Element::Xe, "Xe", 54},
        {124, Element::Uuo, "Uuo", 118},
        {125, Element::se, "se", -1},
        {126, Element::as, "as", -1},
        {127, Element::wildcard, "*", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(all[c.ordinal], c.element) << c.symbol;
        EXPECT_EQ(smilesdrawer::description(c.element), c.symbol);
        EXPECT_EQ(smilesdrawer::atomicNumber(c.element), c.atomicNumber) << c.symbol;
    }
    // Every element from H to Uuo in order of atomic number, the aromatic forms sharing theirs.
    std::int64_t previous = 0;
    // Ends at 124 because the cases after it report -1 and would break the running sequence.
    for (std::size_t i = 1; i <= 124; ++i) {
        const auto number = smilesdrawer::atomicNumber(all[i]);
        // A lower-case first letter marks the aromatic form. The cast is needed because islower is
        // undefined for negative char values.
        const bool aromatic = std::islower(static_cast<unsigned char>(smilesdrawer::description(all[i])[0]));
        // After B, previous is 5: b must repeat 5, and C must then give 6.
        EXPECT_EQ(number, aromatic ? previous : previous + 1) << smilesdrawer::description(all[i]);
        previous = number;
    }
}

TEST(ElementTest, LooksUpSymbolsExactly) {
    // Letter case decides, so Cl is found but CL and cl are not. Blanks are not trimmed, and the
    // word "undefined" finds nothing even though it is that case's own description.
    const std::pair<const char*, std::optional<Element>> cases[] = {
        {"c", Element::c},   {"C", Element::C},   {"CL", std::nullopt}, {"cl", std::nullopt},
        {"Cl", Element::Cl}, {"*", Element::wildcard}, {"Uuo", Element::Uuo}, {"se", Element::se},
        {"as", Element::as}, {"Se", Element::Se}, {"undefined", std::nullopt}, {"", std::nullopt},
        {"h", std::nullopt}, {"C ", std::nullopt},
    };
    for (const auto& [symbol, element] : cases) EXPECT_EQ(smilesdrawer::elementWithSymbol(symbol), element) << symbol;
}

TEST(ElementTest, DefaultValenceOfTheOrganicSubsetOnly) {
    // No value means that the element has no default valence, which is different from a valence of
    // zero.
    const std::pair<Element, std::optional<std::int64_t>> cases[] = {
        {Element::H, 1},  {Element::B, 3},  {Element::b, 3},  {Element::C, 4},  {Element::c, 4},
        {Element::N, 3},  {Element::n, 3},  {Element::O, 2},  {Element::o, 2},  {Element::F, 1},
        {Element::P, 3},  {Element::p, 3},  {Element::S, 2},  {Element::s, 2},  {Element::Cl, 1},
        {Element::Br, 1}, {Element::I, 1},  {Element::Se, std::nullopt}, {Element::se, std::nullopt},
        {Element::Fe, std::nullopt}, {Element::wildcard, std::nullopt}, {Element::undefined, std::nullopt},
    };
    for (const auto& [element, valence] : cases)
        EXPECT_EQ(smilesdrawer::defaultValence(element), valence) << smilesdrawer::description(element);
}

TEST(ElementTest, OrdersByAtomicNumberWhileEqualityStaysByCase) {
    EXPECT_NE(Element::B, Element::b);
    // Ordering looks at the atomic number alone, so B and b are neither less nor greater while
    // still being unequal. A sorted container that relies on this operator would treat them as one
    // key.
    EXPECT_FALSE(Element::B < Element::b);
    EXPECT_FALSE(Element::B > Element::b);
    EXPECT_TRUE(Element::B <= Element::b && Element::B >= Element::b);
    // These four report -1, which puts them below hydrogen's 1 and makes them tie with one
    // another.
    for (const Element unnumbered : {Element::se, Element::as, Element::wildcard, Element::undefined}) {
        EXPECT_LT(unnumbered, Element::H);
        EXPECT_GT(Element::Se, unnumbered);
        EXPECT_FALSE(unnumbered < Element::se || Element::se < unnumbered);
    }
    EXPECT_LT(Element::c, Element::N);
    EXPECT_GT(Element::Uuo, Element::Uus);
}

TEST(BondTest, SymbolsDisplaySymbolsAndDescriptions) {
    struct Case {
        Bond bond;
        const char* symbol;
        const char* display;
        const char* description;
    };
    const Case cases[] = {
        {Bond::single, "-", "-", "Single Bond"},
        {Bond::double_, "=", "=", "Double Bond"},
        {Bond::triple, "#", "\u2261", "Triple Bond"},
        {Bond::quadruple, "$", "\u2263", "Quadruple Bond"},
        {Bond::aromatic, ":", "\u2B21", "Aromatic Bond"},
        {Bond::directionalLeft, "\\", "\\", "Directional Left Bond"},
        {Bond::directionalRight, "/", "/", "Directional Right Bond"},
        {Bond::noBond, ".", ".", "No Bond"},
    };
    // The loop reads the row and the case at the same index, so the counts have to agree first and
    // the rows must stay in case order.
    ASSERT_EQ(platform::allCases<Bond>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(platform::allCases<Bond>()[i], c.bond);
        EXPECT_EQ(smilesdrawer::smilesSymbol(c.bond), c.symbol);
        EXPECT_EQ(smilesdrawer::displaySymbol(c.bond), c.display);
        EXPECT_EQ(smilesdrawer::description(c.bond), c.description);
        // The lookup has to bring each SMILES symbol back to the bond it came from.
        EXPECT_EQ(smilesdrawer::bondWithSymbol(c.symbol), c.bond);
    }
    // Display symbols and descriptions are for output only: the triple bond is found by "#", not
    // by the sign shown for it. The doubled slash shows that the whole string must match, not just
    // its first character.
    for (const char* other : {"//", "", "Single Bond", "\u2261", "~"})
        EXPECT_EQ(smilesdrawer::bondWithSymbol(other), std::nullopt) << other;
}

TEST(BracketTest, TextFormWritesChargeIsotopeAndHydrogenCountOnly) {
    // The initialiser takes the hydrogen count before the charge and isotope, whereas the text
    // puts the hydrogen count last: 4 and 1 become "c: 1, hc:4".
    EXPECT_EQ((Bracket{Element::N, 4, 1, std::nullopt, std::nullopt, std::nullopt}.description()), "[N, c: 1, hc:4]");
    Bracket iron;
    iron.element = Element::Fe;
    EXPECT_EQ(iron.description(), "[Fe]");
    EXPECT_EQ((Bracket{Element::C, 4, std::nullopt, 13, std::nullopt, std::nullopt}.description()), "[C, i: 13, hc:4]");
    // The last two fields are set here but leave no trace in the text.
    EXPECT_EQ((Bracket{Element::O, std::nullopt, -2, 18, "@", "7"}.description()), "[O, c: -2, i: 18]");
    // Zero is a value that was given, so it is written out; only an absent value is left out.
    EXPECT_EQ((Bracket{Element::wildcard, 0, 0, 0, "@@", "0"}.description()), "[*, c: 0, i: 0, hc:0]");
}

} // namespace

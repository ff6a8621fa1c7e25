#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChemistryUI/MoleculeToken/FormulaText.hpp"
#include "ChemistryUI/MoleculeToken/TokenFixtures.hpp"

namespace chemistryui {
namespace {

using testing::atom;

/// The display texts of the tokens, joined by spaces.
std::string shown(const std::vector<MoleculeToken>& tokens) {
    std::string text;
    for (const auto& token : tokens) text += (text.empty() ? "" : " ") + token.description();
    return text;
}

TEST(FormulaTextTest, ReadsPlainFormulasAsAChemistTypesThem) {
    const struct {
        const char* typed;
        const char* tokens;
    } cases[] = {
        {"K2O", "K₂ O"},
        {"C6H5OH", "C₆ H₅ O H"},
        {"(H2O)5H+", "( H₂ O )₅ H"},
        {"Na+", "Na"},
        {"NaCl", "Na Cl"},
        {"CO", "C O"},
        {"Co", "Co"},
        {"¹³CO", "¹³C O"},
        {"13CO2", "¹³C O₂"},
        {"H₂O", "H₂ O"},
        {"[Fe(CN)6]", "( Fe ( C N )₆ )"},
        {"Ca²⁺", "Ca"},
        {"K 2 O", "K₂ O"},
        {"K2,O,", "K₂ O"},
        {"13C2,¹⁶O", "¹³C₂ ¹⁶O"},
        {" , ,Na", "Na"},
    };
    for (const auto& c : cases) {
        const auto reading = readFormulaText(c.typed);
        EXPECT_EQ(shown(reading.tokens), c.tokens) << c.typed;
        EXPECT_FALSE(reading.problem) << c.typed << ": " << reading.problem.value_or("");
        EXPECT_TRUE(reading.unread.empty()) << c.typed;
    }
}

TEST(FormulaTextTest, SaysWhatCouldNotBeReadAndKeepsTheRest) {
    const struct {
        const char* typed;
        const char* problem;
    } cases[] = {
        {"K2Q", "Could not read K2Q: there is no element Q."},
        {"(H2O", "Could not read (H2O: a bracket is opened that is not closed."},
        {"H2O)", "Could not read H2O): a bracket is closed that was not opened."},
        {"h2o", "Could not read h2o: an element symbol starts with a capital letter, not h."},
        {"300K", "Could not read 300K: K has no isotope of mass number 300."},
        {"K*O", "Could not read K*O: the character * is no part of a formula."},
        {"H2O0", "Could not read H2O0: the count 0 is below 1."},
        {"²", "Could not read ²: the mass number ² stands before no element symbol."},
        {"C2 16", "Could not read C2 16: the number 16 follows no element or closing bracket."},
    };
    for (const auto& c : cases) {
        const auto reading = readFormulaText(c.typed);
        EXPECT_EQ(reading.problem.value_or(""), c.problem) << c.typed;
        EXPECT_TRUE(reading.tokens.empty()) << c.typed;
        EXPECT_EQ(reading.unread, std::vector<std::string>{c.typed});
    }
    const auto mixed = readFormulaText("K2O,Xx,NaCl");
    EXPECT_EQ(shown(mixed.tokens), "K₂ O Na Cl");
    EXPECT_EQ(mixed.unread, std::vector<std::string>{"Xx"});
    EXPECT_EQ(mixed.problem, "Could not read Xx: there is no element Xx.");
}

} // namespace
} // namespace chemistryui

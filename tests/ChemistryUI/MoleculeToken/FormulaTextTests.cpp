/*
 * Checks a reader that turns typed formula text into tokens, an optional trailing charge and,
 * where it fails, a message and the text left unread. Tables pair each typed text with the exact
 * outcome, and shown() turns the tokens into one line for comparison. The later tests deal with a
 * number before a sign, which may be a count or a charge, and feed the spellings that a refusal
 * suggests back into the reader. Messages are compared word for word, so a change of wording in
 * the reader has to be made here too.
 */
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

// A number before a symbol is its mass number and one after it a count: "13CO2" gives ¹³C and O₂.
// Capitals divide the symbols, so CO is two atoms and Co is one. Square brackets become round
// ones, and spaces and spare commas add no token. A trailing charge such as the one in "Na+" is
// not among the tokens.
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

// Text between commas is taken or refused as a whole. In "K2Q" the K₂ could be read, but no token
// is kept and the complete text is reported as unread.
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
    // The three parts are read independently, so the unknown Xx does not stop the one after it.
    // Only that part is unread, and the message names it alone.
    const auto mixed = readFormulaText("K2O,Xx,NaCl");
    EXPECT_EQ(shown(mixed.tokens), "K₂ O Na Cl");
    EXPECT_EQ(mixed.unread, std::vector<std::string>{"Xx"});
    EXPECT_EQ(mixed.problem, "Could not read Xx: there is no element Xx.");
}

/// A text and what it reads as: its tokens and the charge it ends in.
struct ChargedReading {
    const char* typed;
    const char* tokens;
    customunits::IonType ionType;
    // The number of charges, positive for anions too: the sign lies in ionType, so "SO4 2-" is an
    // anion of degree 2.
    std::int64_t degree;
};

// Superscript digits or a space before the number make it the charge, and subscript digits or a
// space after it make it a count: "Ca 2+" is Ca with 2 charges, "Ca2 +" is Ca₂ with one. Plain
// digits are the charge after a lone Ca or Fe, but a count after a bracket or in a formula of
// several atoms, as in "NH4+".
TEST(FormulaTextTest, ReadsATrailingChargeIntoIonTypeAndDegreeNeverIntoACount) {
    using customunits::IonType;
    // The electrons of the atom can settle a plain number. He has two, so "He2+" is a charge of 2;
    // H has one, so "H2+" can only be H₂ with one charge, and by the same rule "C60+" is C₆₀, as C
    // has six.
    const ChargedReading cases[] = {
        {"Ca2+", "Ca", IonType::cation, 2},
        {"40Ca2+", "⁴⁰Ca", IonType::cation, 2},
        {"Ca++", "Ca", IonType::cation, 2},
        {"Fe+++", "Fe", IonType::cation, 3},
        {"Ca²⁺", "Ca", IonType::cation, 2},
        {"Ca 2+", "Ca", IonType::cation, 2},
        {"Ca2 +", "Ca₂", IonType::cation, 1},
        {"Ca₂+", "Ca₂", IonType::cation, 1},
        {"CN-", "C N", IonType::anion, 1},
        {"Cl⁻", "Cl", IonType::anion, 1},
        {"SO4 2-", "S O₄", IonType::anion, 2},
        {"SO₄²⁻", "S O₄", IonType::anion, 2},
        {"CO3--", "C O₃", IonType::anion, 2},
        {"NH4+", "N H₄", IonType::cation, 1},
        {"(H2O)5H+", "( H₂ O )₅ H", IonType::cation, 1},
        {"(H2O)5+", "( H₂ O )₅", IonType::cation, 1},
        {"Na+ ", "Na", IonType::cation, 1},
        {"K2,O²⁻", "K₂ O", IonType::anion, 2},
        {"Fe3+", "Fe", IonType::cation, 3},
        {"H3O+", "H₃ O", IonType::cation, 1},
        // After an element found as molecules of its own, the four unambiguous ways.
        {"O₂⁺", "O₂", IonType::cation, 1},
        {"O2 +", "O₂", IonType::cation, 1},
        {"O²⁺", "O", IonType::cation, 2},
        {"O 2+", "O", IonType::cation, 2},
        {"H+", "H", IonType::cation, 1},
        {"He2+", "He", IonType::cation, 2},
        // Where the atom cannot lose that many electrons, only the count can be meant.
        {"H2+", "H₂", IonType::cation, 1},
        {"H3+", "H₃", IonType::cation, 1},
        {"2H2+", "²H₂", IonType::cation, 1},
        {"C60+", "C₆₀", IonType::cation, 1},
        {"U 92+", "U", IonType::cation, 92},
        // No ion holds more than the limit of charges: only the count can be meant.
        {"O1001-", "O₁₀₀₁", IonType::anion, 1},
    };
    for (const auto& c : cases) {
        const auto reading = readFormulaText(c.typed);
        EXPECT_EQ(shown(reading.tokens), c.tokens) << c.typed;
        EXPECT_FALSE(reading.problem) << c.typed << ": " << reading.problem.value_or("");
        // The parentheses are needed because the preprocessor would otherwise take the comma
        // inside the braces as dividing the macro's arguments.
        EXPECT_EQ(reading.charge, (FormulaCharge{c.ionType, c.degree})) << c.typed;
    }
    // Without a sign there is no charge at all, rather than a charge of degree 0.
    EXPECT_FALSE(readFormulaText("K2O").charge);
}

/// The end of the refusal of a plain number between a single atom and its sign.
std::string countOrCharge(const std::string& atom, const std::string& digits, const std::string& sign) {
    // Knows only the numbers 2 and 12: other digits would come out as 12. A case with another
    // number needs its own raised and lowered digits here first.
    const std::string sub = digits == "2" ? "₂" : "₁₂";
    const std::string sup = digits == "2" ? "²" : "¹²";
    const std::string superSign = sign == "+" ? "⁺" : "⁻";
    // For "O", "2" and "+" the four spellings are O₂⁺ and "O2 +" for the count, then O²⁺ and "O
    // 2+" for the charge.
    return " before the charge could be a count or the charge: write the count in subscript digits (" + atom + sub +
           superSign + ") or with a space after it (" + atom + digits + " " + sign +
           "), or the charge in superscript digits (" + atom + sup + superSign + ") or with a space before it (" +
           atom + " " + digits + sign + ").";
}

// The refusals fall into groups: signs that contradict each other, charges of 0 or above the limit
// of 1000, charges not at the end, plain numbers that can be read two ways, and cations missing
// more electrons than they have. The last one counts the whole formula: "H2 3+" fails because two
// H atoms have 2 electrons together.
TEST(FormulaTextTest, RefusesAChargeItCannotReadOrThatHasNoPlace) {
    // In "SO42-" the digits could be the count 42, or the count 4 followed by the charge 2. The
    // message names both digits and shows how to set the charge apart.
    const std::string ambiguous =
        " before the charge could be a count or the charge: write the charge with a space before it (SO4 2-) "
        "or in superscript digits (SO₄²⁻).";
    // The message is a std::string here, since several rows put theirs together from the helpers
    // above.
    const struct {
        const char* typed;
        std::string problem;
    } cases[] = {
        {"SO42-", "Could not read SO42-: the 42" + ambiguous},
        {"Ca2++", "Could not read Ca2++: the charge 2++ has both a number and repeated signs."},
        {"Ca+-", "Could not read Ca+-: the charge +- mixes + and −."},
        {"Ca0+", "Could not read Ca0+: a charge of 0 is no charge."},
        {"Ca 2++", "Could not read Ca 2++: the charge 2++ has both a number and repeated signs."},
        {"+", "Could not read +: it holds no element."},
        {"Ca+O", "Could not read Ca+O: the character + is no part of a formula."},
        {"Ca 2000+", "Could not read Ca 2000+: degree of ionisation 2000 exceeds the limit of 1000."},
        {"Na+,Cl", "Could not read Na+: a charge stands only at the end of the formula."},
        {"Ca99999999999999999999+", "Could not read Ca99999999999999999999+: the number 99999999999999999999 is too large."},
        // A plain number between an atom of a molecule-forming element and its sign: O₂⁺ or O²⁺?
        {"O2+", "Could not read O2+: the 2" + countOrCharge("O", "2", "+")},
        {"N2+", "Could not read N2+: the 2" + countOrCharge("N", "2", "+")},
        {"C2+", "Could not read C2+: the 2" + countOrCharge("C", "2", "+")},
        {" 16O2-", "Could not read  16O2-: the 2" + countOrCharge("16O", "2", "-")},
        {"S12+", "Could not read S12+: the 12" + countOrCharge("S", "12", "+")},
        // A 0 there counts no atom and gives no charge, however it is written.
        {"H0+", "Could not read H0+: the 0 before the charge is neither a count nor a charge, as neither can be 0: "
                "write H+ for the singly charged atom."},
        {"O0-", "Could not read O0-: the 0 before the charge is neither a count nor a charge, as neither can be 0: "
                "write O- for the singly charged atom."},
        {"Cl00+", "Could not read Cl00+: the 00 before the charge is neither a count nor a charge, as neither can be "
                  "0: write Cl+ for the singly charged atom."},
        {"H₀⁺", "Could not read H₀⁺: the count ₀ is below 1."},
        {"H0 +", "Could not read H0 +: the count 0 is below 1."},
        {"H⁰⁺", "Could not read H⁰⁺: a charge of 0 is no charge."},
        {"H 0+", "Could not read H 0+: a charge of 0 is no charge."},
        // No cation loses more electrons than it has.
        {"H 2+", "Could not read H 2+: charge 2+ exceeds the 1 electron of H."},
        {"H²⁺", "Could not read H²⁺: charge 2+ exceeds the 1 electron of H."},
        {"He+++", "Could not read He+++: charge 3+ exceeds the 2 electrons of He."},
        {"H2 3+", "Could not read H2 3+: charge 3+ exceeds the 2 electrons of H₂."},
        {"U 93+", "Could not read U 93+: charge 93+ exceeds the 92 electrons of U."},
    };
    // The message repeats the text as typed, outer spaces included, which is why " 16O2-" is
    // expected after two spaces. A refused text must not leave a charge behind either.
    for (const auto& c : cases) {
        const auto reading = readFormulaText(c.typed);
        EXPECT_EQ(reading.problem.value_or(""), c.problem) << c.typed;
        EXPECT_FALSE(reading.charge) << c.typed;
    }
    // By default the same text reads as Ca with 2 charges. With ChargeUse::refuse the charge makes
    // the whole text unreadable, so not even the Ca is kept.
    const auto molecule = readFormulaText("Ca2+", ChargeUse::refuse);
    EXPECT_EQ(molecule.problem, "Could not read Ca2+: a charge has no place in this formula.");
    EXPECT_TRUE(molecule.tokens.empty());
    // The stricter mode changes nothing for a formula without a charge.
    EXPECT_EQ(shown(readFormulaText("K2O", ChargeUse::refuse).tokens), "K₂ O");
    // Where no charge may stand, that is what is said, not how one could be written.
    EXPECT_EQ(readFormulaText("O2+", ChargeUse::refuse).problem, "Could not read O2+: a charge has no place in this formula.");
}

// A refusal that tells how else to write the text tells only ways that read, each as it says.
TEST(FormulaTextTest, EveryWayARefusalAdvisesReadsAsAdvised) {
    using customunits::IonType;
    // Pairs each refused text with the spellings its message suggests and with what each must read
    // as. The list is kept by hand, so a suggestion newly added to a message is checked only once
    // it is entered here. In the 16O2- row the 16 stays a mass number in all four spellings.
    const struct {
        const char* typed;
        std::vector<ChargedReading> advised;
    } cases[] = {
        {"O2+", {{"O₂⁺", "O₂", IonType::cation, 1}, {"O2 +", "O₂", IonType::cation, 1},
                 {"O²⁺", "O", IonType::cation, 2}, {"O 2+", "O", IonType::cation, 2}}},
        {"16O2-", {{"16O₂⁻", "¹⁶O₂", IonType::anion, 1}, {"16O2 -", "¹⁶O₂", IonType::anion, 1},
                   {"16O²⁻", "¹⁶O", IonType::anion, 2}, {"16O 2-", "¹⁶O", IonType::anion, 2}}},
        {"SO42-", {{"SO4 2-", "S O₄", IonType::anion, 2}, {"SO₄²⁻", "S O₄", IonType::anion, 2}}},
        {"H0+", {{"H+", "H", IonType::cation, 1}}},
        {"O0-", {{"O-", "O", IonType::anion, 1}}},
        {"Cl00+", {{"Cl+", "Cl", IonType::cation, 1}}},
    };
    for (const auto& c : cases) {
        // A text that is no longer refused gives an empty message here, and the search below then
        // fails for each of its suggestions.
        const auto problem = readFormulaText(c.typed).problem.value_or("");
        for (const auto& advice : c.advised) {
            SCOPED_TRACE(std::string(c.typed) + " advises " + advice.typed);
            // Ties the table to the message: the spelling has to occur in it word for word, so a
            // reworded refusal cannot leave this test checking advice that is no longer given.
            EXPECT_NE(problem.find(advice.typed), std::string::npos) << problem;
            const auto reading = readFormulaText(advice.typed);
            EXPECT_FALSE(reading.problem) << reading.problem.value_or("");
            EXPECT_EQ(shown(reading.tokens), advice.tokens);
            EXPECT_EQ(reading.charge, (FormulaCharge{advice.ionType, advice.degree}));
        }
    }
}

} // namespace
} // namespace chemistryui

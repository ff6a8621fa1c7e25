#include "Chemistry/ChemistryFixtures.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/Formulas/StructFormula.hpp"

using namespace chemistry;

class FormulaTest : public chemistry::testing::SmallTable {};

namespace {

// Atoms as compact text: type letter (a atom, i isotope, ( ) delimiters, u unknown), symbol,
// mass number and count, e.g. "iO16x1".
std::string shape(const Atoms& atoms) {
    std::string text;
    for (const auto& atom : atoms) {
        if (!text.empty()) text += " ";
        switch (atom->type()) {
        case AtomType::atom: text += "a"; break;
        case AtomType::isotope: text += "i"; break;
        case AtomType::leftDelimiter: text += "("; break;
        case AtomType::rightDelimiter: text += ")"; break;
        case AtomType::unknown: text += "u"; break;
        default: text += "?"; break;
        }
        text += (atom->element() ? atom->element()->symbol : std::string()) + std::to_string(atom->massNumber()) + "x" +
                std::to_string(atom->multiplicity());
    }
    return text;
}

} // namespace

TEST_F(FormulaTest, MoleculeMarkupReader) {
    struct Case {
        const char* markup;
        const char* atoms; // "-" when the read fails
        std::int64_t degree;
    };
    const Case cases[] = {
        {"", "", 1},
        {"!U1!NH!L2!N!U16!NO", "iH1x2 iO16x1", 1},
        {"H!L2!NO", "aH0x2 aO0x1", 1},
        {"!U13!NCH!L4!N", "iC13x1 iH1x4", 1},
        {"Na+", "aNa0x1", 1},
        {"Ca++", "aCa0x1", 2},
        {"C+++", "aC0x1", 3},
        {"Cl+", "aCl0x1", 1},
        {"(H!L2!NO)!L2!NNa", "(0x1 aH0x2 aO0x1 )0x2 aNa0x1", 1},
        {"(H!D3!NO)", "(0x1 aH0x3 aO0x1 )0x1", 1},
        {"(Na++)Cl+", "(0x1 aNa0x1 )0x1 aCl0x1", 2},
        {"((H)!L2!N)", "-", 0},
        {"(H)+", "-", 0},
        {"H2O", "-", 0},
        {"X", "-", 0},
        {"CX", "-", 0},
        {"C!N", "aC0x1 aN0x1", 1},
        {"C!L0!N", "aC0x0", 1},
        {"C!L-2!N", "aC0x-2", 1},
        {"C!L!N", "aC0x1", 1},
        {"C!L2", "aC0x2", 1},
        {"C!L2!", "aC0x2", 1},
        {"C!L2!XO", "-", 0},
        {"!U12!NC", "iC12x1", 1},
        {"!U0!NC", "aC0x1", 1},
        {"!U-12!NC", "aC0x1", 1},
        {"!Uab!NC", "aC0x1", 1},
        {"!U+13!NC", "iC13x1", 1},
        {"!U12C", "-", 0},
        {"!XC", "-", 0},
        {"!U99!NC", "iC99x1", 1},
        // texts ending inside a marker fail without reading past the end
        {"C!", "-", 0},
        {"!", "-", 0},
        {"!U12!", "-", 0},
        {"!U12!N", "-", 0},
        {"(C)!", "-", 0},
        {"C!U", "-", 0},
        // counts up to the atom bound are read, larger ones fail the read
        {"C!L1000000!N", "aC0x1000000", 1},
        {"C!L1000001!N", "-", 0},
        {"(H)!L99999999999!N", "-", 0},
        {"(C!L1000!N)!L1000!N", "(0x1 aC0x1000 )0x1000", 1},
        {"(C!L1000!N)!L1001!N", "-", 0},
        {"C!L1000000!NHC", "-", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto [atoms, degree] = Molecule::parse(c.markup);
        EXPECT_EQ(atoms ? shape(*atoms) : "-", c.atoms);
        EXPECT_EQ(degree, c.degree);
    }
}

TEST_F(FormulaTest, StructFormulaReader) {
    struct Case {
        const char* markup;
        bool flag;
        const char* atoms; // "-" when the read fails
        const char* written;
        std::int64_t charge;
    };
    const Case cases[] = {
        {"", true, "", "", 1},
        {"!U1!NH!L2!N!U16!NO", true, "aH0x2 iO16x1", "H!L2!N!U16!NO", 1},
        {"(H!L2!NO)!L2!NNa", false, "(0x1 aH0x2 aO0x1 )0x2 aNa0x1", "(H!L2!NO)!L2!NNa", 1},
        {"CH!L3!NCH!L2!NOH", false, "aC0x1 aH0x3 aC0x1 aH0x2 aO0x1 aH0x1", "CH!L3!NCH!L2!NOH", 1},
        {"!U12!NC", true, "iC12x1", "!U12!NC", 1},
        {"!U2!NH", true, "aH0x1", "H", 1},
        {"!U99!NC", true, "aC0x1", "C", 1},
        {"!Uab!NC", true, "aC0x1", "C", 1},
        {"!U+13!NC", true, "iC13x1", "!U13!NC", 1},
        {"H!L2", true, "aH0x2", "H!L2!N", 1},
        {"H!L!N", true, "aH0x1", "H", 1},
        {"C!L0!N", true, "aC0x0", "C", 1},
        {"C!NO", true, "aC0x1 aN0x1 aO0x1", "CNO", 1},
        {"(H)2", true, "-", "", 1},
        {"((H))", true, "-", "", 1},
        {"Na+", true, "-", "", 1},
        {"N+", true, "aN0x1", "N", 1},
        {"N++O", true, "aN0x1 aO0x1", "NO", 2},
        {"(O)!L3!N", true, "(0x1 aO0x1 )0x3", "(O)!L3!N", 1},
        {"C!", true, "-", "", 1},
        {"!U12!", true, "-", "", 1},
        {"!U12!N", true, "-", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        StructFormula node;
        std::int64_t charge = 0;
        node.build(c.markup, 0, 0, c.flag, charge);
        EXPECT_EQ(charge, c.charge);
        StructFormula reader;
        std::int64_t ignored = 0;
        const auto tree = reader.descriptiveString2strcuturalFormula(c.markup, ignored);
        if (std::string(c.atoms) == "-") {
            EXPECT_FALSE(tree);
            continue;
        }
        ASSERT_TRUE(tree);
        EXPECT_EQ(shape(node.atoms()), c.atoms);
        EXPECT_EQ(node.markup(), c.written);
    }
}

TEST_F(FormulaTest, StructFormulaShapes) {
    std::int64_t charge = 0;
    StructFormula reader;
    const auto group = reader.descriptiveString2strcuturalFormula("(O)!L3!N", charge);
    ASSERT_TRUE(group && group->isCompound());
    EXPECT_EQ(group->compounds->size(), 1u); // one group entry is not collapsed
    const auto leaf = reader.descriptiveString2strcuturalFormula("!U12!NC", charge);
    ASSERT_TRUE(leaf && leaf->isAtom());
    EXPECT_EQ(leaf->atomicNumber, 6);
    EXPECT_EQ(leaf->neutronNumber, 6);
    EXPECT_FALSE(leaf->isotopologue);

    StructFormula node;
    node.build("C", 6, 7, true, charge);
    EXPECT_EQ(node.neutronNumber, 7);
    EXPECT_EQ(node.markup(), "!U13!NC");
    node.build("!U12!NC", 6, 7, true, charge);
    EXPECT_EQ(node.neutronNumber, 6);
    node.build("?", 6, 7, true, charge);
    EXPECT_TRUE(node.isAtom());
    EXPECT_EQ(node.atomicNumber, 0);
    EXPECT_TRUE(node.isotopologue); // "?" reads nothing and keeps the flag
    node.build("", 0, 0, true, charge);
    EXPECT_TRUE(node.isCompound());
    EXPECT_TRUE(node.atoms().empty());
    EXPECT_EQ(node.markup(), "");

    // the marking rule
    EXPECT_FALSE(StructFormula::leaf("H", 1, 1, 1, true)->isotopologue);
    EXPECT_TRUE(StructFormula::leaf("C", 1, 6, 7, true)->isotopologue);
    EXPECT_FALSE(StructFormula::leaf("C", 1, 6, 0, true)->isotopologue);
    EXPECT_TRUE(StructFormula::leaf("?", 1, 0, 0, true)->isotopologue);
    const auto compound = StructFormula::compound(1, {StructFormula::leaf("O", 2, 8, 10, false)}, true);
    EXPECT_TRUE(compound->isotopologue);
    EXPECT_TRUE(compound->compounds->front()->isotopologue);
    EXPECT_EQ(compound->a(), 18);
    EXPECT_EQ(compound->markup(), "!U18!NO!L2!N");
    EXPECT_EQ(StructFormula::compound(1, {}, true)->a(), 0);

    StructFormula lists;
    lists.build({"C", "O"}, {6, 8}, {7, 8}, {1, 2}, true);
    EXPECT_EQ(lists.markup(), "!U13!NC!U16!NO!L2!N");
    lists.build({"Na"}, {11}, {12}, {3}, true);
    EXPECT_EQ(lists.markup(), "!U23!NNa!L3!N");
}

TEST_F(FormulaTest, StructFormulaFromTokens) {
    const auto [parsed, degree] = Molecule::parse("(!U1!NH!L2!NO)!L2!NNa");
    StructFormula node;
    node.build(*parsed);
    EXPECT_EQ(node.markup(), "(!U1!NH!L2!N!U16!NO)!L2!N!U23!NNa"); // tokens keep their isotope types
    node.build(Atoms{Atom::forToken("¹³C")});
    EXPECT_TRUE(node.isAtom());
    EXPECT_EQ(node.markup(), "!U13!NC");
    StructFormula reader;
    EXPECT_FALSE(reader.atoms2structuralFormula({Atom::forToken("("), Atom::forToken("C")}));
    EXPECT_FALSE(reader.atoms2structuralFormula(
        {Atom::forToken("("), Atom::forToken("("), Atom::forToken("C"), Atom::forToken(")"), Atom::forToken(")")}));
    const auto unknown = reader.atoms2structuralFormula({Atom::forToken("Qx"), Atom::forToken("O")});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->markup(), "?O");
}

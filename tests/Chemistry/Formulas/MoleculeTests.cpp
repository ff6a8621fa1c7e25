#include <algorithm>

#include <nlohmann/json.hpp>

#include "Chemistry/ChemistryFixtures.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/Formulas/StructFormula.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace chemistry;

class MoleculeTest : public chemistry::testing::SmallTable {};

namespace {
Molecule read(const char* markup) { return Molecule::fromDescriptiveString(markup, 0.0); }
} // namespace

TEST_F(MoleculeTest, MassesAgainstHandComputedValues) {
    struct Case {
        const char* markup;
        double mass;
        std::int64_t nominalMass;
        std::int64_t atomCount;
        const char* formula;
    };
    const Case cases[] = {
        {"H!L2!NO", 2 * 1.008 + 15.999, 0, 3, "H₂O"},
        {"!U1!NH!L2!N!U16!NO", 2 * 1.00782503223 + 15.99491461957, 18, 3, "¹H₂¹⁶O"},
        {"(H!L2!NO)!L2!NNa", 2 * (2 * 1.008 + 15.999) + 22.98976928, 0, 7, "(H₂O)₂Na"},
        {"!U13!NCH!L4!N", 13.00335483507 + 4 * 1.00782503223, 17, 5, "¹³C¹H₄"},
        {"Ca(OH)!L2!N", 40.078 + 2 * (15.999 + 1.008), 0, 5, "Ca(OH)₂"},
        {"(!U16!NO!U1!NH)!L2!N!U40!NCa", 2 * (15.99491461957 + 1.00782503223) + 39.962590863, 74, 5, "(¹⁶O¹H)₂⁴⁰Ca"},
        {"", 0.0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto molecule = read(c.markup);
        EXPECT_NEAR(molecule.mass(), c.mass, 1e-9);
        EXPECT_EQ(molecule.nominalMass(), c.nominalMass);
        EXPECT_EQ(molecule.atomCount(), c.atomCount);
        EXPECT_EQ(molecule.formula(), c.formula);
        EXPECT_EQ(molecule.string, c.markup);
    }
    auto heavy = read("!U1!NH!L2!N!U16!NO");
    heavy.multiplicity = 5;
    heavy.abundance = 0.1;
    EXPECT_NEAR(heavy.mass(), 18.01056468403, 1e-9); // count and abundance play no part
    EXPECT_EQ(read("!U1!NH!L2!N!U16!NO").descriptiveString(), "!U1!NH!L2!N!U16!NO");
    EXPECT_EQ(read("(H!L2!NO)!L2!NNa").descriptiveString(), "(H!L2!NO)!L2!NNa");
}

TEST_F(MoleculeTest, AbundanceOfAnIsotopicComposition) {
    struct Case {
        const char* markup;
        double abundance;
    };
    const Case cases[] = {
        {"!U13!NC!L2!N", 0.0107 * 0.0107},
        {"!U12!NC!U13!NC", 2 * 0.9893 * 0.0107},
        {"!U1!NH!L2!N!U16!NO", 0.999885 * 0.999885 * 0.99757},
        {"!U2!NH!U1!NH!U18!NO", 2 * 0.999885 * 0.000115 * 0.00205},
        {"!U23!NNa!U37!NCl", 0.2424},
        {"H!L2!NO", 1.0},
        {"!U13!NC!L25!N", 1.0},
        {"", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto molecule = read(c.markup);
        EXPECT_NEAR(molecule.abundance, c.abundance, 1e-15);
        EXPECT_NEAR(molecule.computeAbundance(true, 0.0), c.abundance, 1e-15);
    }
    EXPECT_FALSE(read("H!L2!NO").hasValidMultiplicities());
    EXPECT_FALSE(read("!U13!NC!L25!N").hasValidMultiplicities());
    EXPECT_FALSE(Molecule().hasValidMultiplicities());
    EXPECT_EQ(read("!U1!NH!L2!N!U16!NO").isotopologueCount(), 9); // 3 splits of H₂ × 3 isotopes of O

    Molecule::setMaximumMultiplicity(30);
    EXPECT_NEAR(read("!U13!NC!L25!N").abundance, std::pow(0.0107, 25), 1e-60);
    Molecule::setMaximumMultiplicity(20);
    EXPECT_EQ(read("!U13!NC!L25!N").abundance, 1.0);
    EXPECT_EQ(Molecule::maximumMultiplicity(), 20);
}

TEST_F(MoleculeTest, EqualityHashingAndOrdering) {
    const Molecule empty;
    EXPECT_EQ(empty.formula(), "");
    EXPECT_EQ(empty.abundance, 1.0);
    EXPECT_EQ(empty.multiplicity, 1);
    EXPECT_EQ(empty, Molecule());
    EXPECT_EQ(read("!U1!NH!L2!N!U16!NO"), read("!U16!NO!U1!NH!L2!N"));
    EXPECT_FALSE(read("H!L2!NO") == read("OH!L2!N"));
    EXPECT_EQ(read("C(H!L2!N)!L2!N"), read("CH!L4!N"));

    auto other = read("!U1!NH!L2!N!U16!NO");
    other.abundance = 0.5;
    other.multiplicity = 3;
    other.string = "x";
    EXPECT_EQ(other, read("!U1!NH!L2!N!U16!NO"));
    EXPECT_NE(std::hash<Molecule>{}(other), std::hash<Molecule>{}(read("!U1!NH!L2!N!U16!NO")));

    EXPECT_TRUE(read("CH!L4!N") < read("H!L2!NO"));
    EXPECT_TRUE(read("H!L2!NO") >= read("CH!L4!N"));
    const auto a = read("N!L2!N");
    const auto b = read("N!L2!N");
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);

    // formulas read before and after a reload of the element table stay equal
    const auto before = read("!U13!NCH!L4!N");
    Element::load(chemistry::testing::fixture("SmallElements.plist"));
    EXPECT_EQ(before, read("!U13!NCH!L4!N"));

    // a malformed atom list equals only itself
    Molecule open;
    open.atoms = {Atom::forToken("("), Atom::forToken("C")};
    EXPECT_THROW(open.mass(), FormulaError);
    EXPECT_EQ(open, open);
    EXPECT_FALSE(open == read("C"));
    EXPECT_EQ(open.computeAbundance(false, 0), 1.0);
}

TEST_F(MoleculeTest, ConstructorsAndEditing) {
    const auto failed = read("H2O");
    EXPECT_TRUE(failed.atoms.empty());
    EXPECT_EQ(failed.string, "H2O");
    EXPECT_EQ(failed.abundance, 1.0);

    Molecule molecule;
    EXPECT_EQ(molecule.update("Ca++", false, 0.0), 2);
    EXPECT_EQ(molecule.update("H2O", false, 0.0), 1);

    const auto carbon = Atom::forToken("C₂");
    const auto single = Molecule::fromAtom(carbon);
    EXPECT_EQ(single.atoms.front().get(), carbon.get());
    EXPECT_EQ(single.multiplicity, 2);
    EXPECT_TRUE(single.isSingleAtom());
    EXPECT_FALSE(single.isElement());
    EXPECT_FALSE(single.element());
    EXPECT_EQ(Molecule::fromElement(Element::element("Na")).element()->symbol, "Na");

    const auto oxygen = read("!U18!NO");
    EXPECT_EQ(oxygen.massNumber(), 18);
    EXPECT_EQ(oxygen.atomicNumber(), 8);
    EXPECT_EQ(oxygen.neutronNumber(), 10);
    EXPECT_FALSE(read("CO").ionisationEnergy());
    EXPECT_EQ(read("CO").massNumber(), 0);

    auto left = read("!U13!NC");
    const auto right = read("!U18!NO");
    const auto sum = left + right;
    EXPECT_EQ(sum.id(), left.id());
    EXPECT_EQ(sum.string, "!U13!NC");
    EXPECT_NEAR(sum.abundance, 0.0107 * 0.00205, 1e-15);
    const auto withAtom = left + Atom::forToken("H");
    EXPECT_EQ(withAtom.abundance, left.abundance);
    EXPECT_EQ(withAtom.formula(), "¹³CH");
    left += Atoms{Atom::forToken("O"), Atom::forToken("O")};
    left.insert(Atom::forToken("N"), 0);
    left.insert(Atoms{Atom::forToken("("), Atom::ofType(AtomType::rightDelimiter, 2)}, 1);
    EXPECT_EQ(left.formula(), "N()₂¹³COO");
    left.setAtoms({Atom::forToken("¹³C₂")}, false, 0.0);
    EXPECT_NEAR(left.abundance, 0.0107 * 0.0107, 1e-15);
    EXPECT_EQ(left.string, "!U13!NC");

    const auto isotopes = read("!U13!NCH!L4!N");
    const auto elemental = isotopes.elemental();
    EXPECT_EQ(elemental.formula(), "CH₄");
    EXPECT_EQ(isotopes.atoms.front()->type(), AtomType::isotope);
    EXPECT_NE(elemental.id(), isotopes.id());
    EXPECT_EQ(read("C(H!L2!N)!L2!N").condensedFormula(), "CH₄");
    EXPECT_EQ(read("!U13!NCH!L4!N").elementalFormula(), "CH₄");

    StructFormula formula;
    std::int64_t charge = 0;
    formula.build("(H!L2!NO)!L2!NNa", 0, 0, false, charge);
    const auto fromTree = Molecule::fromStructFormula(formula, 0.0);
    EXPECT_EQ(fromTree.string, "(H!L2!NO)!L2!NNa");
    EXPECT_EQ(fromTree, read("(H!L2!NO)!L2!NNa"));
    EXPECT_NEAR(Molecule::fromAtoms({Atom::forToken("¹³C₂")}, 0.0).abundance, 0.0107 * 0.0107, 1e-15);

    EXPECT_EQ(Molecule().description(), " mass: 0.0000000u abundance: 1.0000000 multiplicity: 1");
    EXPECT_EQ(read("!U13!NC!L2!N").description(),
              "¹³C₂ mass: 26.0067097u abundance: 0.0001145 multiplicity: 1");
    const platform::PlatformColor black;
    EXPECT_EQ(read("(H!L2!NO)!L2!N").attributedString(black, 10).string(), "(H2O)2");
}

TEST_F(MoleculeTest, CodedForm) {
    const auto molecule = read("(H!L2!NO)!L2!N!U23!NNa");
    const auto json = nlohmann::json::parse(molecule.jsonData());
    EXPECT_EQ(json["id"], molecule.id().uuidString());
    EXPECT_EQ(json["string"], "(H!L2!NO)!L2!N!U23!NNa");
    EXPECT_EQ(json["multiplicity"], 1);
    EXPECT_EQ(json["atoms"].size(), 5u);
    EXPECT_EQ(json["atoms"][1]["element"], "H");
    EXPECT_EQ(json["atoms"][1]["type"], 5); // mixed formula: hydrogen became its main isotope
    EXPECT_EQ(json["atoms"][0]["element"], nullptr);

    const auto back = Molecule::fromJSONData(molecule.jsonData());
    EXPECT_EQ(back.id(), molecule.id());
    EXPECT_EQ(back, molecule);
    EXPECT_EQ(back.descriptiveString(), molecule.descriptiveString());
    EXPECT_EQ(back.abundance, molecule.abundance);
    ASSERT_TRUE(molecule.jsonString());
    EXPECT_EQ(nlohmann::json::parse(*molecule.jsonString()), json);

    const auto plist = platform::PropertyListEncoder().encodeToValue(molecule);
    const auto fromPlist = platform::PropertyListDecoder().decode<Molecule>(plist);
    EXPECT_EQ(fromPlist.id(), molecule.id());
    EXPECT_EQ(fromPlist.formula(), molecule.formula());

    // older records without an id get a new one at every read
    auto withoutId = json;
    withoutId.erase("id");
    const auto first = Molecule::fromJSONData(withoutId.dump());
    const auto second = Molecule::fromJSONData(withoutId.dump());
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first, second);
    for (const auto* key : {"string", "atoms", "abundance", "multiplicity"}) {
        SCOPED_TRACE(key);
        auto incomplete = json;
        incomplete.erase(key);
        EXPECT_THROW(Molecule::fromJSONData(incomplete.dump()), platform::DecodingError);
    }
}

TEST_F(MoleculeTest, CodedTokenListsAreBounded) {
    // (H₂O)ₙ: the group's count multiplies the atoms inside it.
    auto json = nlohmann::json::parse(read("(H!L2!NO)!L2!N").jsonData());
    json["atoms"][3]["multiplicity"] = 500'000;
    EXPECT_EQ(Molecule::fromJSONData(json.dump()).atomCount(), 1'500'000);
    json["atoms"][3]["multiplicity"] = 500'001;
    EXPECT_THROW(Molecule::fromJSONData(json.dump()), platform::DecodingError);

    // brackets nested past the bound
    auto nested = nlohmann::json::parse(read("C").jsonData());
    const auto c = nested["atoms"][0];
    nested["atoms"] = nlohmann::json::array();
    const auto delimiter = [](int type) {
        return nlohmann::json{{"string", ""}, {"element", nullptr}, {"massNumber", 0}, {"multiplicity", 1}, {"type", type}};
    };
    for (int i = 0; i < 65; ++i) nested["atoms"].push_back(delimiter(0));
    nested["atoms"].push_back(c);
    for (int i = 0; i < 65; ++i) nested["atoms"].push_back(delimiter(1));
    EXPECT_THROW(Molecule::fromJSONData(nested.dump()), platform::DecodingError);
}

/*
 * Checks the line type itself: construction from molecules, markup, atoms, fields and library
 * entries, the upkeep of mass, mass window and charge, and the texts, equality and order built on
 * them. Masses follow one path: the formula gives the molecule, its mass is divided by the degree
 * of ionisation, and the window (lower bound, peak, upper bound) is fitted around the result.
 * Assigning a field directly does not run that path, so tests that change the degree or the markup
 * call an update method afterwards. The element table, machine identifier and category colours are
 * shared state set around the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../ChemistryFixtures.hpp"
#include <fmt/format.h>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

using namespace chemistry;
using customunits::IonType;

namespace {

// Isotopic masses and abundances of the element table (resources/Elements.plist).
constexpr double H1 = 1.0078250321, O16 = 15.9949146221, C12 = 12.0, C13 = 13.0033548378, Na23 = 22.98976967;
constexpr double aH1 = 0.999885, aO16 = 0.99757, aC12 = 0.9893, aC13 = 0.0107;
// 2 * 1.0078250321 + 15.9949146221 = 18.0105646863.
constexpr double waterMass = 2 * H1 + O16;
// The abundance is the product over the atoms, 0.999885² * 0.99757, about 0.99734.
const double waterAbundance = aH1 * aH1 * aO16;

const std::string plus = "\u207A", minus = "\u207B";

} // namespace

class LineTypes : public ::testing::Test {
protected:
    void SetUp() override {
        Element::load(chemistry::testing::elementsResource());
        // New types copy this identifier into createdOn; a fixed one makes that field comparable
        // on whatever machine the tests run.
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
    }
    // Both settings outlive the fixture, so they are put back for tests that rely on the defaults.
    void TearDown() override {
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        setMoleculeCategoryColors({});
    }
    static LineType water(IonType ionType = IonType::cation, std::int64_t degree = 1) {
        auto t = LineType::fromDescriptiveString("!U1!NH!L2!N!U16!NO", std::nullopt, ionType);
        t.degreeOfIonisation = degree;
        // The degree was assigned directly, so the mass follows only now: degree 2 gives 9.0053.
        // The 0.0 does not shrink the window set at construction;
        // ANewChargeBringsMassAndWindowToItsMassToCharge still finds 0.5 to either side for degree
        // 1.
        t.updateMasses(false, 0.0);
        return t;
    }
};

TEST_F(LineTypes, DefaultValues) {
    const LineType a, b;
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(a.createdOn, "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(a.massRange, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(a.mass(), 0.0);
    // _mass() tells "no mass stored" apart from a stored zero; mass() gives 0.0 here either way.
    EXPECT_EQ(a._mass(), std::nullopt);
    EXPECT_EQ(a.ionType, IonType::cation);
    EXPECT_EQ(a.degreeOfIonisation, 1);
    EXPECT_TRUE(a.molecule.atoms.empty());
    EXPECT_EQ(a.heatCapacity.unit()->symbol(), "kJ/mol∙K");
    EXPECT_EQ(a.speedOfSound.unit()->symbol(), "km/s");
    EXPECT_EQ(a.magneticOrdering, MagneticOrdering::undefined);
    const auto fixed = *platform::UUID::fromString("6A3E2450-645E-4746-B6C2-E7E0AA7A9D14");
    EXPECT_EQ(LineType(fixed).uuid, fixed);
}

TEST_F(LineTypes, ConstructionFromMoleculeMarkupAndAtoms) {
    const auto molecule = Molecule::fromDescriptiveString("!U1!NH!L2!N!U16!NO", 0.0);
    const auto main = platform::UUID::random();
    const auto t = LineType::fromMolecule(molecule, IonType::anion, std::nullopt, main, true, 0.25);
    EXPECT_NEAR(t.mass(), waterMass, 1e-9);
    EXPECT_EQ(t._mass(), t.mass());
    EXPECT_NEAR(t.abundance, waterAbundance, 1e-12);
    EXPECT_NEAR(t.molecule.abundance, waterAbundance, 1e-12);
    // The last argument of fromMolecule is the half width of the window, here 0.25 instead of the
    // usual 0.5.
    EXPECT_NEAR(t.lowerMass(), waterMass - 0.25, 1e-9);
    EXPECT_NEAR(t.upperMass(), waterMass + 0.25, 1e-9);
    EXPECT_EQ(t.ionType, IonType::anion);
    EXPECT_EQ(t.mainIsotopologue, main);
    EXPECT_EQ(t.isMainIsotopologue, true);

    // Degree of ionisation divides the mass; the ion type does not enter.
    auto doubly = LineType::fromDescriptiveString("!U1!NH!L2!N!U16!NO", std::nullopt, IonType::cation);
    doubly.degreeOfIonisation = 2;
    EXPECT_NEAR(doubly.computedMass(), waterMass / 2, 1e-9);
    doubly.ionType = IonType::undefined;
    EXPECT_NEAR(doubly.computedMass(), waterMass / 2, 1e-9);

    // An empty molecule has no mass to put a window around, so the window stays at zeros instead
    // of -0.5 to 0.5.
    const auto empty = LineType::fromMolecule(Molecule(), IonType::cation);
    EXPECT_TRUE(empty.unknownStructure);
    EXPECT_EQ(empty.mass(), 0.0);
    EXPECT_EQ(empty.massRange, (std::vector<double>{0, 0, 0}));

    // An atom of unknown type still counts as a structure: its name becomes the text, and the type
    // is not marked as unknown.
    const auto unknownAtom = Atom::make("Xyz", nullptr, 0, 1, AtomType::unknown);
    const auto fromAtoms = LineType::fromAtoms({unknownAtom}, IonType::cation);
    EXPECT_EQ(fromAtoms.descriptiveString, "Xyz");
    EXPECT_FALSE(fromAtoms.unknownStructure);

    // Unlike fromMolecule with an empty molecule, fromAtoms does not mark an empty list as unknown
    // structure, so a caller cannot detect that case by the flag.
    const auto none = LineType::fromAtoms({}, IonType::cation);
    EXPECT_FALSE(none.unknownStructure);
    EXPECT_TRUE(none.descriptiveName.empty());
}

TEST_F(LineTypes, FullInitialiserDerivesOnlyTheMissingIdentityMassAndAbundance) {
    LineType::Fields fields;
    fields.molecule = Molecule::fromDescriptiveString("!U1!NH!L2!N!U16!NO", 0.0);
    fields.degreeOfIonisation = 2;
    fields.massRange = {1, 2, 3};
    fields.shortName = "W";
    const auto derived = LineType::fromFields(fields);
    EXPECT_EQ(derived.createdOn, "0a:1b:2c:3d:4e:5f");
    EXPECT_NEAR(derived.mass(), waterMass / 2, 1e-9);
    // The mass 9.0053 is given without being stored, so _mass() stays empty although mass() has a
    // value.
    EXPECT_EQ(derived._mass(), std::nullopt);
    EXPECT_NEAR(derived.abundance, waterAbundance, 1e-12);
    // The given window is kept even though 9.0053 lies outside it: fromFields does not fit a
    // window to the mass.
    EXPECT_EQ(derived.massRange, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(derived.shortName, "W");
    // The fields hold no identifier yet, so each call draws a new one.
    EXPECT_NE(derived.uuid, LineType::fromFields(fields).uuid);

    fields.uuid = platform::UUID::random();
    fields.createdOn = "elsewhere";
    fields.mass = 7.0;
    fields.abundance = 0.5;
    const auto given = LineType::fromFields(fields);
    EXPECT_EQ(given.uuid, *fields.uuid);
    EXPECT_EQ(given.createdOn, "elsewhere");
    EXPECT_EQ(given.mass(), 7.0);
    EXPECT_EQ(given.abundance, 0.5);

    fields.mass.reset();
    fields.abundance.reset();
    fields.unknownStructure = true;
    const auto unknown = LineType::fromFields(fields);
    // With the structure unknown there is no formula to compute from, so the mass is the middle of
    // the given window {1, 2, 3}.
    EXPECT_EQ(unknown.mass(), 2.0);
    EXPECT_EQ(unknown.abundance, 0.0);
}

TEST_F(LineTypes, MarkupThatDoesNotParseGivesAnUnknownStructureAroundTheMass) {
    auto t = water();
    t.shortName = "W";
    const double before = t.mass();
    t.descriptiveString = "!!garbage";
    // The markup is parsed here, not when it is assigned. As it fails, the window becomes 100.0
    // with 0.5 to either side and the short name is cleared, while the mass stays that of the
    // former water.
    t.updateStructure(false, 100.0, 0.5);
    EXPECT_TRUE(t.unknownStructure);
    EXPECT_EQ(t.massRange, (std::vector<double>{99.5, 100.0, 100.5}));
    EXPECT_TRUE(t.shortName.empty());
    EXPECT_EQ(t.mass(), before);
    // The unreadable text survives as one atom of unknown type. A list of atoms that is not empty
    // therefore does not prove a known structure; unknownStructure does.
    EXPECT_EQ(t.atoms().size(), 1u);
    EXPECT_EQ(t.atoms().front()->type(), AtomType::unknown);
    EXPECT_EQ(t.atoms().front()->string(), "!!garbage");
}

TEST_F(LineTypes, SingleAtomTakesItsElementsNamesAndProperties) {
    auto carbon = LineType::fromDescriptiveString("!U13!NC", std::nullopt, IonType::cation);
    carbon.shortName = "kept?";
    carbon.moleculeCategory = MoleculeCategory::metal;
    // A single atom takes its names from the element even though the first argument is false, so
    // the short name set above is lost.
    carbon.updateMasses(false, 0.0);
    EXPECT_EQ(carbon.descriptiveName, "Carbon");
    EXPECT_EQ(carbon.iuapacName, "Carbon");
    EXPECT_TRUE(carbon.shortName.empty());
    EXPECT_EQ(carbon.moleculeCategory, MoleculeCategory::metal); // untouched for a single atom
    EXPECT_NEAR(carbon.mass(), C13, 1e-9);
    EXPECT_NEAR(carbon.abundance, aC13, 1e-12);
    EXPECT_EQ(carbon.density, *Element::element("C")->density);

    auto compound = water();
    compound.shortName = "Water";
    compound.moleculeCategory = MoleculeCategory::waterCluster;
    // For a compound the first argument decides: false keeps the short name and the category, true
    // resets both.
    compound.updateMasses(false, 0.0);
    EXPECT_EQ(compound.shortName, "Water");
    compound.updateMasses(true, 0.0);
    EXPECT_TRUE(compound.shortName.empty());
    EXPECT_EQ(compound.moleculeCategory, MoleculeCategory::undefined);
}

TEST_F(LineTypes, MassWindow) {
    struct Case {
        std::vector<double> before;
        std::vector<double> after;
    };
    // The mass is 18.0 and the half width 0.5. A bound stays if it lies on its own side of the
    // mass and no more than 0.5 away, otherwise it moves to 17.5 or 18.5; the middle becomes the
    // mass. In {17.9, 18.9, 19.0} the lower bound stays and the upper one, 1.0 away, becomes 18.5.
    // A short list is filled up, and a fourth value is left alone.
    const std::vector<Case> cases{
        {{0, 0, 0}, {17.5, 18.0, 18.5}},
        {{17.9, 18.0, 18.2}, {17.9, 18.0, 18.2}},
        {{17.0, 18.0, 18.2}, {17.5, 18.0, 18.2}},
        {{17.9, 18.9, 19.0}, {17.9, 18.0, 18.5}},
        {{}, {17.5, 18.0, 18.5}},
        {{1, 2, 3, 4}, {17.5, 18.0, 18.5, 4}},
    };
    for (const auto& c : cases) {
        LineType t;
        t.setMass(18.0);
        // The window is assigned after setMass because setMass writes the middle value itself and
        // would alter the starting window.
        t.massRange = c.before;
        t.setMassRange(0.5);
        EXPECT_EQ(t.massRange, c.after) << ::testing::PrintToString(c.before);
    }

    LineType t;
    t.setMass(18.0);
    t.massRange.clear();
    // On an empty window the bounds are first built from the mass, 17.5 and 18.5. The peak then
    // goes into the middle as given, without being held between them.
    t.setPeakMass(5.0);
    EXPECT_EQ(t.massRange, (std::vector<double>{17.5, 5.0, 18.5}));
    t.massRange = {1.0, 2.0, 3.0};
    // setMass moves only the middle: the bounds 1.0 and 3.0 stay although 12.0 lies beyond them.
    // Code that changes the mass has to call setMassRange to fit the bounds.
    t.setMass(12.0);
    EXPECT_EQ(t._mass(), 12.0);
    EXPECT_EQ(t.massRange, (std::vector<double>{1.0, 12.0, 3.0}));
    EXPECT_EQ(LineType().upperMass(), 0.0);
}

// A charge's m/z, and the window around it: a doubly charged type whose window stayed at its
// singly charged mass would not hold its own peak.
TEST_F(LineTypes, ANewChargeBringsMassAndWindowToItsMassToCharge) {
    auto t = water();
    ASSERT_EQ(t.massRange, (std::vector<double>{waterMass - 0.5, waterMass, waterMass + 0.5}));
    // The mass goes from 18.0106 to 9.0053 and the window from 17.51 to 18.51 to one from 8.51 to
    // 9.51.
    t.setDegreeOfIonisation(2, 0.5);
    EXPECT_EQ(t.degreeOfIonisation, 2);
    EXPECT_DOUBLE_EQ(t.mass(), waterMass / 2);
    EXPECT_EQ(t.massRange, (std::vector<double>{waterMass / 2 - 0.5, waterMass / 2, waterMass / 2 + 0.5}));
    // A narrower window that holds the new mass stays as it is.
    t.massRange = {waterMass / 2 - 0.1, waterMass / 2, waterMass / 2 + 0.2};
    t.setDegreeOfIonisation(2, 0.5);
    EXPECT_EQ(t.massRange, (std::vector<double>{waterMass / 2 - 0.1, waterMass / 2, waterMass / 2 + 0.2}));

    // A type of unknown structure keeps its mass and window.
    auto unknown = LineType::fromDescriptiveString("no formula", 40.0, IonType::cation);
    unknown.setDegreeOfIonisation(2, 0.5);
    // The 40.0 given at construction went into the window only; the mass itself is 0.0, and
    // without a formula there is nothing to divide by the degree.
    EXPECT_EQ(unknown.mass(), 0.0);
    EXPECT_EQ(unknown.massRange, (std::vector<double>{39.5, 40.0, 40.5}));

    // The isotopologues of a charged type stand at their own m/z.
    const auto doubly = water(IonType::cation, 2);
    // The charge is taken over from the second argument; the molecule carries none, so without it
    // the mass would be 18.0106.
    const auto isotopologue = LineType::fromIsotopologue(doubly.molecule, doubly);
    EXPECT_EQ(isotopologue.degreeOfIonisation, 2);
    EXPECT_NEAR(isotopologue.mass(), waterMass / 2, 1e-9);
    EXPECT_NEAR(isotopologue.lowerMass(), waterMass / 2 - 0.5, 1e-9);
    EXPECT_NEAR(isotopologue.upperMass(), waterMass / 2 + 0.5, 1e-9);
    // Calcium has several natural isotopes, so the list holds more than the type it starts from.
    auto calcium = LineType::fromMolecule(Molecule::fromElement(Element::element("Ca")), IonType::cation);
    calcium.setDegreeOfIonisation(2, 0.5);
    const auto listed = isotopologueLineTypes(calcium, 0.0);
    ASSERT_TRUE(listed && listed->size() > 1u);
    for (const auto& type : *listed) {
        SCOPED_TRACE(type.formula());
        EXPECT_EQ(type.degreeOfIonisation, 2);
        // Each entry is measured against its own molecule, not against the starting type: ⁴⁴Ca,
        // about 43.955, has to stand near 21.978.
        EXPECT_NEAR(type.mass(), type.molecule.mass() / 2, 1e-9);
        EXPECT_NEAR(type.lowerMass(), type.mass() - 0.5, 1e-9);
        EXPECT_NEAR(type.upperMass(), type.mass() + 0.5, 1e-9);
    }
}

TEST_F(LineTypes, DefaultLibraryEntries) {
    using platform::PlistValue;
    const auto entry = [](std::initializer_list<std::pair<const std::string, PlistValue>> values) {
        return PlistValue::Dictionary(values);
    };
    // An entry without a molecule, with a molecule that is not text, or with markup that does not
    // parse gives no type at all.
    EXPECT_EQ(LineType::fromDefaultLibraryEntry({}, 0.5), std::nullopt);
    EXPECT_EQ(LineType::fromDefaultLibraryEntry(entry({{"weight", PlistValue(1.0)}}), 0.5), std::nullopt);
    EXPECT_EQ(LineType::fromDefaultLibraryEntry(entry({{"molecule", PlistValue(std::int64_t{12})}}), 0.5),
              std::nullopt);
    EXPECT_EQ(LineType::fromDefaultLibraryEntry(entry({{"molecule", PlistValue(std::string("!!"))}}), 0.5),
              std::nullopt);

    const auto plain = LineType::fromDefaultLibraryEntry(entry({{"molecule", PlistValue(std::string("!U23!NNa"))}}), 0.5);
    ASSERT_TRUE(plain);
    // Keys the entry leaves out take defaults: weight 0, degree 1 and cation.
    EXPECT_EQ(plain->weight, 0.0);
    EXPECT_EQ(plain->degreeOfIonisation, 1);
    EXPECT_EQ(plain->ionType, IonType::cation);
    EXPECT_NEAR(plain->mass(), Na23, 1e-9);
    EXPECT_NEAR(plain->upperMass(), Na23 + 0.5, 1e-9);

    const auto full = LineType::fromDefaultLibraryEntry(
        entry({{"molecule", PlistValue(std::string("!U12!NC!L2!N"))},
               {"weight", PlistValue(0.75)},
               {"ionisationDegree", PlistValue(std::int64_t{2})},
               {"polarity", PlistValue(std::string("Cation"))}}),
        0.1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->weight, 0.75);
    EXPECT_EQ(full->degreeOfIonisation, 2);
    EXPECT_EQ(full->ionType, IonType::anion); // only "cation" exactly is a cation
    // Two carbon atoms divided by two charges: 2 * 12 / 2 = 12, the same value a single ¹²C⁺ has.
    EXPECT_NEAR(full->mass(), 2 * C12 / 2, 1e-9);
    // Charge does not enter the abundance: 0.9893² is about 0.97871.
    EXPECT_NEAR(full->abundance, aC12 * aC12, 1e-12);
    EXPECT_NEAR(full->lowerMass(), C12 - 0.1, 1e-9);
    EXPECT_FALSE(full->isMainIsotopologue) << "undecided unless the entry says";
    EXPECT_FALSE(full->clusterIon);

    // A cluster type is referred to by the text of its identifier. The cases below fail because
    // they give a name instead, a length of 0, or a length stored as text.
    const std::string wxNa = "1281DC86-2195-43D7-B1B8-2CEBA385D6E9";
    const auto cluster = LineType::fromDefaultLibraryEntry(
        entry({{"molecule", PlistValue(std::string("(!U1!NH!L2!N!U16!NO)!L3!N!U23!NNa"))},
               {"isMainIsotopologue", PlistValue(true)},
               {"clusterType", PlistValue(wxNa)},
               {"clusterLength", PlistValue(std::int64_t{3})}}),
        0.5);
    ASSERT_TRUE(cluster);
    EXPECT_EQ(cluster->isMainIsotopologue, true);
    ASSERT_TRUE(cluster->clusterIon);
    EXPECT_EQ(cluster->clusterIon->clusterTypeUUID, platform::UUID::fromString(wxNa));
    EXPECT_EQ(cluster->clusterIon->length, 3);
    // A cluster that cannot be read leaves the entry out rather than shipping a type of no cluster.
    for (const auto& [type, length] : std::vector<std::pair<PlistValue, PlistValue>>{
             {PlistValue(std::string("WxNa")), PlistValue(std::int64_t{3})},
             {PlistValue(wxNa), PlistValue(std::int64_t{0})},
             {PlistValue(wxNa), PlistValue(std::string("3"))}})
        EXPECT_EQ(LineType::fromDefaultLibraryEntry(
                      entry({{"molecule", PlistValue(std::string("!U23!NNa"))}, {"clusterType", type},
                             {"clusterLength", length}}),
                      0.5),
                  std::nullopt);
}

TEST_F(LineTypes, DegreeBelowOneIsTreatedAsOne) {
    // Dividing by these degrees as they stand would give an infinite mass for 0 and about -9.005
    // for -2. Mass and charge texts use 1 instead, but code that reads degreeOfIonisation directly
    // still sees 0 or -2.
    for (const std::int64_t degree : {0, -2}) {
        auto t = water();
        t.degreeOfIonisation = degree;
        t.updateMasses(false, 0.0);
        EXPECT_TRUE(std::isfinite(t.mass()));
        EXPECT_NEAR(t.mass(), waterMass, 1e-9);
        EXPECT_EQ(t.chargeNotation(), plus);
        EXPECT_EQ(t.chargeSuffix(), "");
        EXPECT_EQ(t.degreeOfIonisation, degree); // the stored value is kept
    }
}

TEST_F(LineTypes, ClusterIonAccessorsAndListLookups) {
    LineType t;
    EXPECT_EQ(t.clusterLength(), 0);
    // Without a cluster ion both setters do nothing: the 4 is not remembered, and the ion made
    // further down starts with length 1.
    t.setClusterLength(4);
    t.setClusterTypeUUID(platform::UUID::random());
    EXPECT_FALSE(t.isClusterIon());
    t.setIsClusterIon(true);
    const auto firstIon = t.clusterIon->uuid;
    // Switching on what is already on keeps the existing ion; replacing it would lose its length
    // and type.
    t.setIsClusterIon(true);
    EXPECT_EQ(t.clusterIon->uuid, firstIon);
    EXPECT_EQ(t.clusterLength(), 1);
    t.setClusterLength(3);
    EXPECT_EQ(t.clusterLength(), 3);
    t.setIsClusterIon(false);
    EXPECT_FALSE(t.clusterIon);

    LineType a, b, c;
    // Two entries with one identifier show that lookups and replacements take the first.
    c.uuid = a.uuid;
    c.note = "second";
    std::vector<LineType> list{a, b, c};
    EXPECT_EQ(firstIndex(list, a.uuid), 0u);
    EXPECT_EQ(first(list, a.uuid)->note, "");
    EXPECT_EQ(firstIndex(list, std::nullopt), std::nullopt);
    EXPECT_EQ(firstIndex({}, a.uuid), std::nullopt);
    const auto before = list;
    replaceLineType(list, platform::UUID::random(), LineType());
    // A missing replacement leaves the list as it is and does not remove the entry.
    replaceLineType(list, a.uuid, std::nullopt);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].uuid, before[i].uuid);
    LineType replacement;
    replacement.note = "new";
    replaceLineType(list, a.uuid, replacement);
    EXPECT_EQ(list[0].note, "new");
    EXPECT_EQ(list[2].note, "second");
    EXPECT_EQ(list.size(), 3u);
}

// ---- Texts ----------------------------------------------------------------------------------

TEST_F(LineTypes, ChargeAndFormulaTexts) {
    // orderedFormula leaves out the isotope numbers that formula() shows.
    const std::string h2o = "H\u2082O";
    struct Case {
        IonType ionType;
        std::int64_t degree;
        std::string shortName;
        std::string suffix, notation, formula, name, ionName;
    };
    // chargeNotation spells out the signs even for a single plus, while chargeSuffix is empty for
    // a singly charged cation. An undefined ion type is written like an anion. A short name
    // replaces the formula in name() and ionName() but not in formula() or ionFormula(), and the
    // signs repeat once per charge.
    const std::vector<Case> cases{
        {IonType::cation, 1, "", "", plus, "¹H₂¹⁶O", "¹H₂¹⁶O", "¹H₂¹⁶O" + plus},
        {IonType::anion, 3, "", minus + minus + minus, minus + minus + minus, "¹H₂¹⁶O" + minus + minus + minus,
         "¹H₂¹⁶O" + minus + minus + minus, "¹H₂¹⁶O" + minus + minus + minus},
        {IonType::undefined, 2, "", minus + minus, minus + minus, "¹H₂¹⁶O" + minus + minus,
         "¹H₂¹⁶O" + minus + minus, "¹H₂¹⁶O" + minus + minus},
        {IonType::cation, 1, "W", "", plus, "¹H₂¹⁶O", "W", "W" + plus},
        {IonType::cation, 2, "", plus + plus, plus + plus, "¹H₂¹⁶O" + plus + plus, "¹H₂¹⁶O" + plus + plus,
         "¹H₂¹⁶O" + plus + plus},
    };
    for (const auto& c : cases) {
        auto t = water(c.ionType, c.degree);
        t.shortName = c.shortName;
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(t.chargeSuffix(), c.suffix);
        EXPECT_EQ(t.chargeNotation(), c.notation);
        EXPECT_EQ(t.formula(), c.formula);
        EXPECT_EQ(t.name(), c.name);
        EXPECT_EQ(t.ionName(), c.ionName);
        EXPECT_EQ(t.ionFormula(), "¹H₂¹⁶O" + c.notation);
        EXPECT_EQ(t.descriptiveFormula(), "!U1!NH!L2!N!U16!NO" + c.suffix);
        EXPECT_EQ(t.orderedFormula(), h2o + c.suffix);
    }

    LineType unknown;
    unknown.unknownStructure = true;
    unknown.descriptiveString = "X?";
    unknown.ionType = IonType::anion;
    // For an unknown structure these return the text as it stands, without a charge even for an
    // anion; ionName() below is the one that adds it.
    for (const auto& text : {unknown.formula(), unknown.descriptiveFormula(), unknown.orderedFormula(),
                             unknown.moleculeString(), unknown.name()})
        EXPECT_EQ(text, "X?");
    EXPECT_EQ(unknown.ionName(), "X?" + minus);
    EXPECT_EQ(unknown.atomCount(), 0);
    EXPECT_EQ(unknown.nominalMass(), 0);
    EXPECT_EQ(unknown.moleculeAbundance(), 0.0);

    const auto co = LineType::fromDescriptiveString("!U13!NC!U16!NO", std::nullopt, IonType::cation);
    EXPECT_EQ(co.orderedFormula(), "CO");
    // 13 + 16 = 29, the sum of the mass numbers in the markup.
    EXPECT_EQ(co.nominalMass(), 29);
    EXPECT_EQ(co.atomCount(), 2);
}

TEST_F(LineTypes, StructureFlagsCountsAndElementProperties) {
    const auto c2 = LineType::fromDescriptiveString("!U12!NC!L2!N", std::nullopt, IonType::cation);
    // Single means one kind of atom, whatever its multiplicity: C₂ counts, and its mass number is
    // that of one atom, 12, not 24. The neutrons follow as 12 - 6 = 6.
    EXPECT_TRUE(c2.isSingleAtom());
    EXPECT_FALSE(c2.isCompound());
    EXPECT_EQ(c2.massNumber(), 12);
    EXPECT_EQ(c2.neutronNumber(), 6);
    EXPECT_EQ(c2.atomicNumber(), 6);
    ASSERT_TRUE(c2.element());
    EXPECT_EQ(c2.group(), Element::element("C")->group);
    EXPECT_EQ(c2.electronConfiguration(), Element::element("C")->electronConfiguration);

    // An empty type is neither a single atom nor a compound, so one of the two cannot be used as
    // the negation of the other.
    LineType empty;
    EXPECT_FALSE(empty.isSingleAtom());
    EXPECT_FALSE(empty.isCompound());
    EXPECT_TRUE(empty.hasNoMass());

    const auto w = water();
    EXPECT_TRUE(w.isCompound());
    // Element properties exist for a single kind of atom only; a compound gives a null element, no
    // group and mass number 0.
    EXPECT_EQ(w.element(), nullptr);
    EXPECT_EQ(w.group(), std::nullopt);
    EXPECT_EQ(w.massNumber(), 0);
    EXPECT_TRUE(w.hasValidMultiplicities());

    // Without an isotope number the atom is still recognised as carbon, but its mass number is 0
    // and hasValidMultiplicities fails.
    const auto plainCarbon = LineType::fromDescriptiveString("C", std::nullopt, IonType::cation);
    EXPECT_TRUE(plainCarbon.isSingleAtom());
    EXPECT_EQ(plainCarbon.massNumber(), 0);
    EXPECT_FALSE(plainCarbon.hasValidMultiplicities());
}

TEST_F(LineTypes, Colours) {
    LineType t;
    EXPECT_EQ(t.color(), labelColor());
    EXPECT_EQ(t.clusterColor(), labelColor());
    EXPECT_EQ(t.clusterTypeName(), std::nullopt);
    const auto red = platform::PlatformColor::sRGB(1, 0, 0, 1);
    setMoleculeCategoryColors({{MoleculeCategory::metal, red}});
    t.moleculeCategory = MoleculeCategory::metal;
    EXPECT_EQ(t.color(), red);
    // A category for which no colour was set falls back to the label colour, just like an
    // undefined one.
    t.moleculeCategory = MoleculeCategory::pah;
    EXPECT_EQ(t.color(), labelColor());
    t.setIsClusterIon(true); // no cluster type named
    EXPECT_EQ(t.clusterColor(), labelColor());
}

// ---- Equality, ordering, text form ------------------------------------------------------------

TEST_F(LineTypes, EqualityOnATableOfPairs) {
    const auto base = water();
    // Each variant is a copy of base, identifier included, so a pair differs only in what its
    // change touches.
    const auto with = [&](auto change) {
        auto copy = base;
        change(copy);
        return copy;
    };
    // Equality has to ignore all of these: who made the type and how it was measured do not change
    // which substance it is.
    const auto otherId = [](LineType& t) {
        t.uuid = platform::UUID::random();
        t.createdOn = "elsewhere";
        t.weight = 7;
        t.massRange = {1, 2, 3};
        t.abundance = 0.1;
    };
    // Cluster ions are compared by length. Two of length 3 make equal types although their cluster
    // types differ; 3 and 4 do not.
    ClusterIon three(std::nullopt, platform::UUID::random(), 3);
    ClusterIon threeOtherType(std::nullopt, platform::UUID::random(), 3);
    ClusterIon four(std::nullopt, std::nullopt, 4);
    struct Case {
        const char* what;
        LineType left, right;
        bool equal;
    };
    // With equal formulas the masses are not compared, so 18.0 and 18.3 pass. A short name
    // containing "Copy" switches that shortcut off: the decision then needs alternatives, and
    // without them even two identical types are unequal. To find such a type again, go by its
    // identifier, not by ==.
    const std::vector<Case> cases{
        {"identity fields differ", base, with(otherId), true},
        {"mass differs beyond 0.2, same formula", with([](LineType& t) { t.setMass(18.0); }),
         with([](LineType& t) { t.setMass(18.3); }), true},
        {"Copy in a short name, masses apart", with([](LineType& t) { t.shortName = "Copy"; t.setMass(18.0); }),
         with([](LineType& t) { t.shortName = "Copy"; t.setMass(18.3); }), false},
        {"Copy without alternatives is not even itself", with([](LineType& t) { t.shortName = "My Copy"; }),
         with([](LineType& t) { t.shortName = "My Copy"; }), false},
        {"cation and anion", base, with([](LineType& t) { t.ionType = IonType::anion; }), false},
        {"degree 1 and 2", base, with([](LineType& t) { t.degreeOfIonisation = 2; }), false},
        {"category", base, with([](LineType& t) { t.moleculeCategory = MoleculeCategory::waterCluster; }), false},
        {"cluster lengths 3 and 4", with([&](LineType& t) { t.clusterIon = three; }),
         with([&](LineType& t) { t.clusterIon = four; }), false},
        {"cluster length 3, types differ", with([&](LineType& t) { t.clusterIon = three; }),
         with([&](LineType& t) { t.clusterIon = threeOtherType; }), true},
        {"cluster ion on one side", base, with([&](LineType& t) { t.clusterIon = three; }), false},
        {"markup text", base, with([](LineType& t) { t.descriptiveString = "H2O"; }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.what;

    // Formulas differ: only the alternatives decide, and not symmetrically. (The names are
    // compared too, so both carry the same short name.)
    auto heavy = LineType::fromDescriptiveString("!U2!NH!L2!N!U16!NO", std::nullopt, IonType::cation);
    auto left = base;
    // Text, short name and mass are made the same, because a difference in any of them could
    // decide the comparison before the alternatives are reached.
    left.descriptiveString = heavy.descriptiveString = "water";
    left.shortName = heavy.shortName = "water";
    left.setMass(heavy.mass());
    EXPECT_FALSE(left == heavy);
    // What counts is whether the molecule of the right operand is among the alternatives. Heavy
    // water now is, so left == heavy holds; left's own molecule is not, so the reverse fails.
    left.alternatives = std::vector<Molecule>{heavy.molecule};
    EXPECT_TRUE(left == heavy);
    EXPECT_FALSE(heavy == left);
    // Once left's own molecule is listed, heavy == left holds as well, although heavy has no
    // alternatives: the list of the right operand is searched too.
    left.alternatives->push_back(left.molecule);
    EXPECT_TRUE(heavy == left);

    // Comparing with an empty optional gives false; it does not throw.
    EXPECT_FALSE(base == std::optional<LineType>());
    EXPECT_TRUE(base == std::optional<LineType>(base));

    // Equal by chemistry but hashed by identity: the hashes of two identities differ. (A hash
    // container would keep both only when they land in different buckets, so none is used here.)
    const auto twin = with(otherId);
    EXPECT_TRUE(base == twin);
    EXPECT_NE(std::hash<LineType>{}(base), std::hash<LineType>{}(twin));
    EXPECT_EQ(base.id(), base.uuid);
}

TEST_F(LineTypes, OrderingByMass) {
    std::vector<LineType> list(3);
    list[0].setMass(30.0);
    list[1].setMass(12.0);
    list[2].setMass(18.0);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list[0].mass(), 12.0);
    EXPECT_EQ(list[2].mass(), 30.0);
    // The order looks at the mass alone, so types of equal mass rank the same whatever their
    // chemistry, and std::sort may leave them in either order.
    LineType a, b;
    a.setMass(5);
    b.setMass(5);
    EXPECT_FALSE(a < b || a > b);
    EXPECT_TRUE(a <= b && b <= a && a >= b);
}

TEST_F(LineTypes, Description) {
    LineType unknown;
    unknown.unknownStructure = true;
    unknown.descriptiveString = "X";
    unknown.setMass(12.0);
    // An unknown structure is marked as such and has no abundance in its text; the mass is given
    // to two decimals.
    EXPECT_EQ(unknown.description(), unknown.uuid.uuidString() + ":  X (unknown structure) mass=12.00u");

    auto w = water();
    // A set value makes the text exact: 0.99733 is shown as a percentage with two decimals,
    // 99.73%.
    w.abundance = 0.99733;
    EXPECT_EQ(w.description(), w.uuid.uuidString() + ":  ¹H₂¹⁶O mass=18.01u abundance=99.73%");

    const auto plain = LineType::fromDescriptiveString("NaCl", std::nullopt, IonType::cation);
    // The markup names no isotopes, and the abundance is left out of the text. The expected mass
    // is read from the type itself, so this checks the format, not the value.
    EXPECT_EQ(plain.description(), plain.uuid.uuidString() + ":  NaCl mass=" + fmt::format("{:.2f}", plain.mass()) + "u");
}

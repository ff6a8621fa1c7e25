/*
 * Converts line types and materials to the records exchanged with the data service and back, and
 * checks units, defaults and the fields that get lost. The service expects fixed units, so
 * quantities are converted on the way out and may return in another unit with the same physical
 * value. The tests go from one fully filled line type through alternatives, unknown structures and
 * sparse records to enumerations and materials, and end with a sweep over every field. Element
 * data is loaded before each test, and the multiplicity limit, which is static, is put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../ChemistryFixtures.hpp"
#include "LineTypeFixtures.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/ServiceEnumerations.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "ZorvikModels/Coding/ContentConvertable.hpp"

using namespace chemistry;
using customunits::IonType;
namespace m = customunits::measurement;

// These are checked at compile time: if either type loses part of the conversion interface, the
// test program no longer builds.
static_assert(zorvikmodels::ContentConvertable<LineType>);
static_assert(zorvikmodels::ContentConvertable<Material>);

class LineTypeContent : public ::testing::Test {
protected:
    void SetUp() override { Element::load(chemistry::testing::elementsResource()); }
    // The limit decides whether a formula counts as an isotopologue, so a changed value would
    // alter the results of later tests in the same process.
    void TearDown() override { Molecule::setMaximumMultiplicity(20); }
};

TEST_F(LineTypeContent, RoundTripKeepsTheQuantitiesWhateverUnitTheyAreHeldIn) {
    auto t = LineType::fromDescriptiveString("!U1!NH!L2!N!U16!NO", std::nullopt, IonType::anion);
    t.degreeOfIonisation = 2;
    // Close to, but not equal to, the value worked out from the molecule (18.0106 / 2 = 9.0053),
    // so a mass recomputed on the way back would be noticed.
    t.setMass(9.005);
    t.iuapacName = "oxidane";
    t.pubChem = "962";
    t.smiles = "O";
    t.shortName = "W";
    t.note = "n";
    t.moleculeCategory = MoleculeCategory::heavyWaterCluster;
    t.isMainIsotopologue = true;
    t.mainIsotopologue = t.uuid;
    t.alternatives = std::vector<Molecule>{Molecule::fromDescriptiveString("!U2!NH!L2!N!U16!NO", 0.0)};
    // Held in units other than the service's: a round trip must not scale them by 10³ or 10⁶.
    t.meltingPoint = m::kelvin(273.15);
    t.boilingPoint = m::kelvin(373.15);
    t.heatCapacity = {0.0753, customunits::UnitMolarHeatCapacity::kilojoulesPerMoleKelvin()};
    t.resistivity = m::ohmMeters(2e5);
    t.susceptibility = {-1.3e-10, customunits::UnitMolarMagneticSusceptibility::cubicMetersPerMole()};
    t.density = {0.997, customunits::UnitDensity::gramsPerCubicCentimeter()};
    t.speedOfSound = m::kilometersPerSecond(1.48);
    t.youngModulus = {9.0, platform::UnitPressure::gigapascals()};
    t.bulkModulus = m::megapascals(2200);
    t.shearModulus = m::megapascals(1);
    t.poissonRatio = {0.3, customunits::UnitNumber::dimensionless()};
    t.mohsHardness = {1.5, customunits::UnitNumber::dimensionless()};
    t.brinellHardness = std::vector<LineType::Pressure>{{0.1, platform::UnitPressure::gigapascals()}};

    const auto record = t.content();
    EXPECT_EQ(record.id, t.uuid);
    EXPECT_EQ(record.primaryTypeID, std::nullopt);
    // The name is the formula markup followed by one superscript minus per charge, two in this
    // case.
    EXPECT_EQ(record.name, "!U1!NH!L2!N!U16!NO" "\u207B\u207B");
    EXPECT_EQ(record.ionType, zorvikmodels::IonType::anion);
    EXPECT_EQ(record.isIsotopologue, true);
    // From here on each stored number is converted to the unit in the trailing comment: 0.0753 kJ
    // becomes 75.3 J.
    EXPECT_DOUBLE_EQ(*record.heatCapacity, 75.3);        // J/(mol·K)
    // A cubic metre holds 10⁶ cm³, so −1.3e-10 becomes −1.3e-4.
    EXPECT_DOUBLE_EQ(*record.susceptibility, -1.3e-4);   // cm³/mol
    // 0.997 g/cm³ times 1000 gives 997 kg/m³.
    EXPECT_DOUBLE_EQ(*record.density, 997.0);            // kg/m³
    EXPECT_DOUBLE_EQ(*record.speedOfSound, 1480.0);      // m/s
    EXPECT_DOUBLE_EQ(*record.youngModulus, 9000.0);      // MPa
    // Hardness lists are converted element by element: 0.1 GPa is 100 MPa.
    EXPECT_DOUBLE_EQ(record.brinellHardness->front(), 100.0);
    EXPECT_EQ(LineType::contentName(), "Line Type");

    const auto back = LineType::fromContent(record);
    EXPECT_EQ(back.uuid, t.uuid);
    // The molecule keeps its identity as well as its formula, although it travels as part of the
    // line type's record.
    EXPECT_EQ(back.molecule.id(), t.molecule.id());
    EXPECT_EQ(back.molecule.formula(), t.molecule.formula());
    ASSERT_TRUE(back.alternatives);
    EXPECT_EQ(back.alternatives->front().formula(), t.alternatives->front().formula());
    EXPECT_EQ(back.mass(), 9.005);
    EXPECT_EQ(back.ionType, IonType::anion);
    EXPECT_EQ(back.degreeOfIonisation, 2);
    EXPECT_FALSE(back.unknownStructure);
    EXPECT_EQ(back.iuapacName, "oxidane");
    EXPECT_EQ(back.pubChem, "962");
    EXPECT_EQ(back.shortName, "W");
    EXPECT_EQ(back.note, "n");
    EXPECT_EQ(back.smiles, "O");
    // A text that was never set comes back as an empty string, not as an absent value.
    EXPECT_EQ(back.inChI, "");
    EXPECT_EQ(back.moleculeCategory, MoleculeCategory::heavyWaterCluster);
    EXPECT_EQ(back.isMainIsotopologue, true);
    EXPECT_EQ(back.mainIsotopologue, t.uuid);
    // The units may differ after the trip, so the comparison is made in base units. The bound is
    // relative above 1 and a fixed 1e-12 below it, which keeps a zero comparable.
    const auto near = [](const auto& a, const auto& b) {
        return std::abs(a.baseUnitValue() - b.baseUnitValue()) <= 1e-12 * std::max(1.0, std::abs(b.baseUnitValue()));
    };
    EXPECT_TRUE(near(back.meltingPoint, t.meltingPoint));
    EXPECT_TRUE(near(back.boilingPoint, t.boilingPoint));
    EXPECT_TRUE(near(back.heatCapacity, t.heatCapacity));
    EXPECT_TRUE(near(back.resistivity, t.resistivity));
    EXPECT_TRUE(near(back.susceptibility, t.susceptibility));
    EXPECT_TRUE(near(back.density, t.density));
    EXPECT_TRUE(near(back.speedOfSound, t.speedOfSound));
    EXPECT_TRUE(near(back.youngModulus, t.youngModulus));
    EXPECT_TRUE(near(back.bulkModulus, t.bulkModulus));
    EXPECT_TRUE(near(back.shearModulus, t.shearModulus));
    EXPECT_TRUE(near(back.poissonRatio, t.poissonRatio));
    EXPECT_TRUE(near(back.mohsHardness, t.mohsHardness));
    EXPECT_TRUE(near(back.brinellHardness->front(), t.brinellHardness->front()));
    // An absent list stays absent and does not turn into an empty one.
    EXPECT_FALSE(back.vickersHardness);
    // What the record does not carry.
    EXPECT_EQ(back.createdOn, "ZorvikDB");
    EXPECT_EQ(back.massRange, (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(back.isotopologue || back.clusterIon || back.info);
    EXPECT_TRUE(back.descriptiveName.empty() && back.source.empty() && back.descriptiveString.empty());
    EXPECT_EQ(back.weight, 0.0);
    EXPECT_EQ(back.magneticOrdering, MagneticOrdering::undefined);
    EXPECT_EQ(back.cristalStructure, CrystalStructure::undefined);
}

TEST_F(LineTypeContent, Alternatives) {
    // Without alternatives the record holds an empty list, and reading it back gives an absent
    // list again.
    auto t = LineType::water();
    EXPECT_TRUE(t.content().alternatives.empty());
    EXPECT_EQ(t.alternativeContents(), std::nullopt);
    EXPECT_FALSE(LineType::fromContent(t.content()).alternatives);

    // The parent becomes an anion so that it can be seen below that an alternative does not
    // inherit its ion type: the alternative's record says cation.
    t.ionType = IonType::anion;
    t.alternatives = std::vector<Molecule>{LineType::carbon().molecule};
    const auto first = t.content().alternatives;
    const auto second = t.content().alternatives;
    ASSERT_EQ(first.size(), 1u);
    // Alternatives have no identifier of their own to keep, so each conversion gives them a new
    // one; the link to the parent is what stays the same.
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_EQ(first[0].primaryTypeID, t.uuid);
    EXPECT_EQ(first[0].ionType, zorvikmodels::IonType::cation);
    // Nesting ends after one level, so an alternative's record has no alternatives itself.
    EXPECT_TRUE(first[0].alternatives.empty());
}

TEST_F(LineTypeContent, UnknownStructuresAndSparseRecords) {
    LineType unknown;
    unknown.unknownStructure = true;
    unknown.descriptiveString = "X";
    unknown.setMass(42.0);
    const auto record = unknown.content();
    // An unknown structure has no formula to name it, so its descriptive text travels in the name
    // and is restored from there.
    EXPECT_EQ(record.name, "X");
    EXPECT_TRUE(record.isStructureUnknown);
    const auto back = LineType::fromContent(record);
    EXPECT_EQ(back.descriptiveString, "X");
    EXPECT_EQ(back.abundance, 0.0);
    EXPECT_EQ(back.mass(), 42.0);

    // A missing molecule text and one that cannot be read, such as "{x", must be treated alike:
    // both give a molecule without atoms and raise no error.
    for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("{x")}) {
        zorvikmodels::ZorvikLineTypeDTO sparse;
        sparse.molecule = text;
        // The only quantity supplied. It must be read as 1500 m/s, while the absent ones below
        // become zero quantities.
        sparse.speedOfSound = 1500;
        // Reading the same record twice shows that missing identifiers are made anew each time and
        // are not shared.
        const auto a = LineType::fromContent(sparse), b = LineType::fromContent(sparse);
        EXPECT_TRUE(a.molecule.atoms.empty());
        EXPECT_NE(a.molecule.id(), b.molecule.id());
        EXPECT_NE(a.uuid, b.uuid);
        EXPECT_EQ(a.abundance, 1.0);
        EXPECT_EQ(a.degreeOfIonisation, 1);
        EXPECT_EQ(a.smiles, "");
        EXPECT_TRUE(a.meltingPoint.isIdentical(m::kelvin(0)));
        EXPECT_TRUE(a.speedOfSound.isIdentical(m::metersPerSecond(1500)));
        EXPECT_TRUE(a.heatCapacity.isIdentical(m::zeroKilojoulesPerMoleKelvin()));
    }
}

TEST_F(LineTypeContent, IsotopologueFlagFollowsTheMultiplicityLimit) {
    auto t = LineType::fromDescriptiveString("!U12!NC!L20!N", std::nullopt, IonType::cation);
    // A count of 20 is still within the default limit and 21 is just beyond it, so the same
    // isotope is flagged in the first case and not in the second.
    EXPECT_EQ(t.content().isIsotopologue, true);
    t = LineType::fromDescriptiveString("!U12!NC!L21!N", std::nullopt, IonType::cation);
    EXPECT_EQ(t.content().isIsotopologue, false);
    // Without a mass number the formula names no particular isotope, so the flag is false.
    EXPECT_EQ(LineType::fromDescriptiveString("C", std::nullopt, IonType::cation).content().isIsotopologue, false);
}

TEST_F(LineTypeContent, Enumerations) {
    struct Case {
        IonType ionType;
        zorvikmodels::IonType service;
        const char* display;
        const char* caseText;
    };
    // Each row is checked in both directions, so the two enumerations must map onto each other
    // without merging cases.
    for (const auto& c : {Case{IonType::cation, zorvikmodels::IonType::cation, "Cation", "cation"},
                          Case{IonType::anion, zorvikmodels::IonType::anion, "Anion", "anion"},
                          Case{IonType::undefined, zorvikmodels::IonType::undefined, "Undefined", "undefined"}}) {
        EXPECT_EQ(serviceIonType(c.ionType), c.service);
        EXPECT_EQ(ionType(c.service), c.ionType);
        EXPECT_EQ(displayName(c.service), c.display);
        EXPECT_EQ(caseName(c.service), c.caseText);
    }
    // The order counts here: the list is compared element by element, not as a set.
    EXPECT_EQ(serviceIonTypeDisplayNames(), (std::vector<std::string_view>{"Cation", "Anion", "Undefined"}));
    for (const auto category : platform::allCases<MoleculeCategory>()) {
        const auto service = serviceCategory(category);
        // The raw values of the two enumerations must agree for every category, so adding or
        // renumbering a case on one side alone breaks this test.
        EXPECT_EQ(platform::rawValue(service), platform::rawValue(category));
        EXPECT_EQ(moleculeCategory(service), category);
    }
}

TEST_F(LineTypeContent, Materials) {
    // An absent material gives an absent record, and the other way round, instead of an empty
    // object.
    EXPECT_EQ(Material::content(std::nullopt), std::nullopt);
    EXPECT_EQ(Material::fromContent(std::optional<zorvikmodels::ZorvikMaterialDTO>()), std::nullopt);
    // The last two dates are set so that their loss can be seen: the record carries no creation
    // date, and both are absent on the way back.
    Material material(platform::UUID::random(), "Olivine", "silicate", "b1", std::nullopt, "lab", platform::Date(1000),
                      Material::Density{3.3, customunits::UnitDensity::gramsPerCubicCentimeter()}, true, "gold",
                      platform::Measurement<platform::UnitLength>{20.0, platform::UnitLength::nanometers()},
                      m::kilogramsPerCubicMeter(19300), "note", platform::Date(5), platform::Date(6));
    const auto record = material.content();
    // The service takes kg/m³ and metres: 3.3 g/cm³ becomes 3300, and 20 nm becomes 2e-8.
    EXPECT_DOUBLE_EQ(*record.density, 3300.0);
    EXPECT_DOUBLE_EQ(*record.coatingThickness, 2e-8);
    EXPECT_EQ(record.createdAt, std::nullopt);
    EXPECT_EQ(Material::contentName(), "Material");
    const auto back = Material::fromContent(record);
    EXPECT_EQ(back.id(), material.id());
    EXPECT_EQ(back.name, "Olivine");
    EXPECT_EQ(back.batch, "b1");
    EXPECT_EQ(back.sample, std::nullopt);
    EXPECT_EQ(back.produced, platform::Date(1000));
    EXPECT_TRUE(back.isCoated);
    EXPECT_EQ(back.coating, "gold");
    EXPECT_EQ(*back.density(), *material.density());
    // The thickness has passed through a conversion from nanometres to metres, so it is compared
    // with a small margin instead of exactly.
    EXPECT_NEAR(back.coatingThickness()->baseUnitValue(), 2e-8, 1e-20);
    EXPECT_EQ(*back.coatingDensity(), *material.coatingDensity());
    EXPECT_EQ(back.note, "note");
    EXPECT_EQ(back.createdAt, std::nullopt);
    EXPECT_EQ(back.updatedAt, std::nullopt);

    zorvikmodels::ZorvikMaterialDTO bare;
    const auto fresh = Material::fromContent(bare);
    EXPECT_FALSE(fresh.density());
    // A record without an identifier gets a new one at each reading, so two readings never count
    // as the same material.
    EXPECT_NE(fresh.id(), Material::fromContent(bare).id());
}

// Every stored field, by the table of fields, either survives a round trip through the service
// record or is named as one the record does not carry.
TEST_F(LineTypeContent, EveryStoredFieldTheRecordCarriesSurvivesARoundTrip) {
    const auto full = chemistry::testing::lineTypeWithEveryField();
    // Each field is tried on a fresh copy of this known structure, so a failure points to one
    // field and not to a combination.
    const auto base = LineType::fromDescriptiveString("CO", std::nullopt, IonType::cation);
    // The record has no place for these; a known structure's markup is its molecule's.
    const std::set<std::string> notCarried{"descriptiveName", "clusterIon",     "massRange",        "isotopologue",
                                           "weight",          "canTrigger",     "descriptiveString", "source",
                                           "magneticOrdering", "cristalStructure", "privateAccess",  "isDefault"};
// Expanded once per table entry; further arguments of an entry are ignored. The expectation runs
// both ways: a carried field must come back equal, and a listed one must come back different. A
// field added to the table therefore fails here until it is either converted or named in the set.
// The listed fields need values in full that differ from what reading a record gives by default.
#define CHEMISTRY_CONTENT_FIELD(Type, name, ...)                                                                       \
    {                                                                                                                  \
        auto t = base;                                                                                                 \
        t.name = full.name;                                                                                            \
        const auto back = LineType::fromContent(t.content());                                                          \
        EXPECT_EQ(chemistry::lineTypeFields::same(back.name, t.name), !notCarried.contains(#name)) << #name;           \
    }
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_CONTENT_FIELD)
#undef CHEMISTRY_CONTENT_FIELD
}

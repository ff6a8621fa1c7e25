/*
 * Checks how the line type editor's view model reads, writes and publishes the LineType it holds.
 * The fixture owns a model, a counter fed by the model's change stream and a log capture. A
 * typical test loads a type with edit(), which must leave the edit flag false, then calls a setter
 * and compares the stored type, the flag, the alert or the captured log. Loading through
 * setLineType() and editing through the setters are different things here, and several
 * expectations rest on that difference. Most table-driven tests call renew() per case, so that
 * state from one case cannot colour the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "LogCapture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::Molecule;
using Range = std::vector<double>;

// Parses the markup into a molecule, unlike assigning descriptiveString, which stores the text and
// leaves the molecule as it is. Tests that need atoms and a mass start here.
LineType lineTypeOf(const std::string& markup) {
    return LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation);
}

// GoogleTest builds a new fixture for each test, so the counter starts at 0 every time. Calling
// renew() within a test swaps the model but does not reset the counter.
class LineTypeEditorViewModelTest : public ::testing::Test {
protected:
    LineTypeEditorViewModelTest() { renew(true); }
    /// A new model that counts its changes.
    void renew(bool developer) {
        model = std::make_shared<LineTypeEditorViewModel>(developer);
        // Assigning to changes_ replaces the subscription to the previous model. Subscribing does
        // not itself count as a change: the first test sees exactly 1 after a single
        // setLineType().
        changes_ = model->lineTypeChanges().sink([this](const LineType&) { ++changes; });
    }
    /// The model holding `type`, the flag still false.
    void edit(LineType type) {
        // This load is published too and raises the counter, so a test that counts edits must read
        // the counter after calling edit().
        model->setLineType(std::move(type));
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on, with the
        // failure recorded.
        ASSERT_FALSE(model->lineTypeDidChange());
    }

    std::shared_ptr<LineTypeEditorViewModel> model;
    int changes = 0;
    testsupport::LogCapture log{"ChemistryUI", "LineTypeEditorViewModel", spdlog::level::debug};

private:
    // Declared last and therefore destroyed first, before the counter that the sink writes to and
    // before the model.
    platform::Cancellable changes_;
};

TEST_F(LineTypeEditorViewModelTest, StartsEmptyAndAWholeReplacementIsNoEdit) {
    EXPECT_TRUE(model->developer);
    EXPECT_FALSE(LineTypeEditorViewModel(false).developer);
    EXPECT_FALSE(model->alert());
    EXPECT_FALSE(model->lineTypeDidChange());
    EXPECT_TRUE(model->clusterTypes.empty());
    EXPECT_TRUE(model->mainIsotopologues.empty());
    // A new type has a range of three zeros, not an empty one. The difference matters for
    // setMass(), which treats the two differently.
    EXPECT_EQ(model->lineType().massRange, (Range{0, 0, 0}));
    model->setLineType(lineTypeOf("!U12!NC"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(model->lineTypeDidChange());
    // Pins the identifier as text, so that an accidental change of the constant shows up here.
    EXPECT_EQ(notInLibraryClusterTypeUUID().uuidString(), "0C6A2119-CFF8-466C-A83A-EB93362D74C2");
}

// A line type is known by its formula and found at its mass: without either it is not saved.
TEST_F(LineTypeEditorViewModelTest, ATypeIsSavedOnlyWithAFormulaThatWeighs) {
    const std::string formula = "The line type needs a chemical formula: type it on the Definition page.";
    // Builds a type without a molecule. With unknownStructure set, the formula is not asked for; a
    // descriptive string and a mass other than 0 take its place. Each failing case below lacks
    // just one of the two.
    const auto unknown = [](std::string descriptive, double mass) {
        LineType type;
        type.unknownStructure = true;
        type.descriptiveString = std::move(descriptive);
        type.setMass(mass);
        type.setMassRange(0.5);
        return type;
    };
    LineType smilesOnly;
    smilesOnly.smiles = "CCO";
    LineType openGroup;
    // An opening delimiter alone makes the atom list non-empty, yet the type still counts as
    // having no formula. A check for an empty list would let it through.
    openGroup.molecule.atoms.push_back(chemistry::Atom::make("", nullptr, 0, 1, chemistry::AtomType::leftDelimiter));
    const struct {
        const char* what;
        LineType type;
        std::optional<std::string> problem;
    } cases[] = {
        {"a new type", LineType(), formula},
        {"SMILES alone", smilesOnly, formula},
        {"a group never closed", openGroup, formula},
        {"a formula", lineTypeOf("!U12!NC!U16!NO"), std::nullopt},
        {"unknown without its string", unknown("", 12), "The line type needs a descriptive name: type it on the Definition page."},
        {"unknown at mass 0", unknown("X", 0), "The line type needs a mass: enter it on the Ion page."},
        {"unknown with string and mass", unknown("X", 12), std::nullopt},
    };
    for (const auto& c : cases) {
        edit(c.type);
        // An absent problem means the type may be saved, so the comparison covers both the exact
        // message and the case of no message.
        EXPECT_EQ(model->saveProblem(), c.problem) << c.what;
    }
}

TEST_F(LineTypeEditorViewModelTest, EveryMemberReadsAndWritesInItsUnitAndMarksTheChange) {
    // One row per setter: stored prepares the type and may be left empty, write makes the edit,
    // check inspects the result. The write lambdas reach the model through the fixture when they
    // are called, so they act on the model that the loop has just renewed, not on the one alive
    // when the table was built.
    struct Case {
        const char* member;
        std::function<void(LineType&)> stored; // the line type before the write
        std::function<void()> write;
        std::function<void(const LineType&)> check;
    };
    const auto clusterType = platform::UUID::random();
    const std::vector<Case> cases{
        {"descriptiveName", {}, [&] { model->setDescriptiveName("Water"); },
         [](const LineType& t) { EXPECT_EQ(t.descriptiveName, "Water"); }},
        {"descriptiveString", {}, [&] { model->setDescriptiveString("!U12!NC"); },
         [](const LineType& t) {
             EXPECT_EQ(t.descriptiveString, "!U12!NC");
             // The text alone is stored; building the molecule from it is the work of convert().
             EXPECT_EQ(t.molecule.atoms.size(), 0u) << "no conversion";
         }},
        {"unknownStructure", {}, [&] { model->setUnknownStructure(true); },
         [](const LineType& t) { EXPECT_TRUE(t.unknownStructure); }},
        {"moleculeCategory", {}, [&] { model->setMoleculeCategory(chemistry::MoleculeCategory::metal); },
         [](const LineType& t) { EXPECT_EQ(t.moleculeCategory, chemistry::MoleculeCategory::metal); }},
        {"iuapacName", {}, [&] { model->setIuapacName("oxidane"); },
         [](const LineType& t) { EXPECT_EQ(t.iuapacName, "oxidane"); }},
        {"shortName", {}, [&] { model->setShortName("W"); }, [](const LineType& t) { EXPECT_EQ(t.shortName, "W"); }},
        {"mainIsotopologue", {}, [&] { model->setMainIsotopologue(clusterType); },
         [&](const LineType& t) { EXPECT_EQ(t.mainIsotopologue, clusterType); }},
        {"pubChem", {}, [&] { model->setPubChem("962"); }, [](const LineType& t) { EXPECT_EQ(t.pubChem, "962"); }},
        {"note", {}, [&] { model->setNote("n"); }, [](const LineType& t) { EXPECT_EQ(t.note, "n"); }},
        {"smiles text", {}, [&] { model->setSmiles("O"); }, [](const LineType& t) { EXPECT_EQ(t.smiles, "O"); }},
        {"smiles empty", [](LineType& t) { t.smiles = "O"; }, [&] { model->setSmiles(""); },
         [](const LineType& t) { EXPECT_EQ(t.smiles, std::nullopt); }},
        {"inChI empty", [](LineType& t) { t.inChI = "InChI=1S/H2O"; }, [&] { model->setInChI(""); },
         [](const LineType& t) { EXPECT_EQ(t.inChI, std::nullopt); }},
        {"ionType", {}, [&] { model->setIonType(customunits::IonType::anion); },
         [](const LineType& t) { EXPECT_EQ(t.ionType, customunits::IonType::anion); }},
        {"degreeOfIonisation", {}, [&] { model->setDegreeOfIonisation(-2); },
         [](const LineType& t) { EXPECT_EQ(t.degreeOfIonisation, -2) << "taken as entered"; }},
        {"mass on the default range", {}, [&] { model->setMass(20.5); },
         [](const LineType& t) {
             EXPECT_EQ(t.mass(), 20.5);
             EXPECT_EQ(t._mass(), 20.5);
             // The default range has three entries, so only the middle one, the peak, is replaced.
             // The empty range in the next case is instead built anew as mass ± 0.5.
             EXPECT_EQ(t.massRange, (Range{0, 20.5, 0}));
         }},
        {"mass on an empty range", [](LineType& t) { t.massRange.clear(); }, [&] { model->setMass(20.5); },
         [](const LineType& t) { EXPECT_EQ(t.massRange, (Range{20.0, 20.5, 21.0})); }},
        {"cluster type without cluster ion", {}, [&] { model->setClusterTypeUUID(clusterType); },
         [](const LineType& t) { EXPECT_FALSE(t.clusterIon); }},
        {"cluster length without cluster ion", {}, [&] { model->setClusterLength(4); },
         [](const LineType& t) { EXPECT_FALSE(t.clusterIon); }},
        {"cluster ion", {}, [&] { model->setIsClusterIon(true); },
         [](const LineType& t) {
             ASSERT_TRUE(t.clusterIon);
             // A new cluster ion starts with length 1 and no type. Without a cluster ion the two
             // cluster setters drop their value, as the cases above show, yet the loop still
             // expects the edit flag to be set.
             EXPECT_EQ(t.clusterIon->length, 1);
             EXPECT_FALSE(t.clusterIon->clusterTypeUUID);
         }},
        {"cluster type and length", [](LineType& t) { t.clusterIon = chemistry::ClusterIon(); },
         [&] {
             model->setClusterTypeUUID(clusterType);
             model->setClusterLength(0);
         },
         [&](const LineType& t) {
             EXPECT_EQ(t.clusterIon->clusterTypeUUID, clusterType);
             // Length 0 is stored as entered, without being raised to 1.
             EXPECT_EQ(t.clusterIon->length, 0);
         }},
        {"alternatives emptied", [](LineType& t) { t.alternatives = std::vector<Molecule>{Molecule()}; },
         [&] { model->setAlternatives({}); }, [](const LineType& t) { EXPECT_EQ(t.alternatives, std::nullopt); }},
        {"density", [](LineType& t) { t.density = {2.5, customunits::UnitDensity::gramsPerCubicCentimeter()}; },
         [&] {
             // The getter converts to kg/m³: 2.5 g/cm³ reads as 2500. The setter takes its number
             // in that same unit and replaces the stored unit with it, so 3000 is not read as
             // g/cm³.
             EXPECT_DOUBLE_EQ(model->density(), 2500);
             model->setDensity(3000);
         },
         [](const LineType& t) {
             EXPECT_EQ(t.density.value(), 3000);
             EXPECT_EQ(t.density.unit()->symbol(), "kg/m³");
         }},
        {"speed of sound", [](LineType& t) { t.speedOfSound = {2, platform::UnitSpeed::kilometersPerSecond()}; },
         [&] {
             EXPECT_DOUBLE_EQ(model->speedOfSound(), 2000);
             model->setSpeedOfSound(1500);
         },
         [](const LineType& t) {
             // Converts before comparing, so the check holds whichever speed unit the setter
             // stores.
             EXPECT_DOUBLE_EQ(t.speedOfSound.converted(platform::UnitSpeed::metersPerSecond()).value(), 1500);
         }},
        {"melting and boiling point", {},
         [&] {
             model->setMeltingPoint(273.15);
             model->setBoilingPoint(373.15);
         },
         [](const LineType& t) {
             EXPECT_EQ(t.meltingPoint.value(), 273.15);
             EXPECT_EQ(t.boilingPoint.unit()->symbol(), "K");
         }},
        {"heat capacity",
         [](LineType& t) { t.heatCapacity = {0.075, customunits::UnitMolarHeatCapacity::kilojoulesPerMoleKelvin()}; },
         [&] {
             // 0.075 kJ/(mol·K) reads as 75 J/(mol·K). EXPECT_DOUBLE_EQ allows for the rounding of
             // the conversion.
             EXPECT_DOUBLE_EQ(model->heatCapacity(), 75);
             model->setHeatCapacity(80);
         },
         [](const LineType& t) { EXPECT_EQ(t.heatCapacity.value(), 80); }},
        {"Mohs hardness keeps its unit", {}, [&] { model->setMohsHardness(2.5); },
         [](const LineType& t) { EXPECT_EQ(t.mohsHardness.value(), 2.5); }},
        {"magnetic ordering and crystal structure", {},
         [&] {
             model->setMagneticOrdering(chemistry::MagneticOrdering::paramagnetic);
             model->setCristalStructure(chemistry::CrystalStructure::hcp);
         },
         [](const LineType& t) {
             EXPECT_EQ(t.magneticOrdering, chemistry::MagneticOrdering::paramagnetic);
             EXPECT_EQ(t.cristalStructure, chemistry::CrystalStructure::hcp);
         }},
    };
    for (const auto& [member, stored, write, check] : cases) {
        SCOPED_TRACE(member);
        LineType type;
        // Calling an empty std::function throws std::bad_function_call, hence the test before the
        // call.
        if (stored) stored(type);
        renew(true);
        // edit() has asserted that the flag is false, so the true expected below can only come
        // from write().
        edit(type);
        write();
        EXPECT_TRUE(model->lineTypeDidChange());
        check(model->lineType());
    }

    // Reads of absent values.
    renew(false);
    EXPECT_EQ(model->smiles(), "");
    EXPECT_EQ(model->inChI(), "");
    EXPECT_TRUE(model->alternatives().empty());
    // Absent optionals read as plain values that a form can show: empty text, an empty list or 0.
    // A length of 0 here means there is no cluster ion, whereas a new one has length 1.
    EXPECT_EQ(model->clusterLength(), 0);
    EXPECT_EQ(model->clusterTypeUUID(), std::nullopt);
    EXPECT_EQ(model->ionisationEnergy(), 0);
    // The ionisation energies of a single atom in eV.
    model->setLineType(lineTypeOf("!U12!NC"));
    // The energies come from the molecule's single atom, so the same getter that gave 0 for the
    // empty type now gives carbon's first value.
    EXPECT_NEAR(model->ionisationEnergy(), 11.26, 0.01);
    EXPECT_NEAR(model->ionisationEnergySecond(), 24.38, 0.01);
    EXPECT_NEAR(model->ionisationEnergyThird(), 47.89, 0.01);
}

// The setters do not compare old and new values: writing back the same name sets the flag and
// publishes exactly one change.
TEST_F(LineTypeEditorViewModelTest, WritingTheHeldValueStillMarksTheChange) {
    edit(lineTypeOf("!U12!NC"));
    const int before = changes;
    model->setShortName(model->shortName());
    EXPECT_TRUE(model->lineTypeDidChange());
    EXPECT_EQ(changes, before + 1);
}

// Starts from a hydrogen type filled with outdated values, so that anything setMolecule() fails to
// recompute or clear stands out. A single element supplies its name; a compound gets empty names.
TEST_F(LineTypeEditorViewModelTest, AMoleculeRecomputesMassRangeCategoryAndNames) {
    struct Case {
        const char* markup;
        std::int64_t degree;
        double molecular;
        std::string name;
    };
    const Case cases[] = {
        {"!U12!NC", 1, 12.0, "Carbon"},
        {"!U12!NC!U16!NO", 1, 27.9949146, ""},
        {"!U12!NC!U16!NO", 2, 27.9949146, ""},
    };
    for (const auto& [markup, degree, molecular, name] : cases) {
        SCOPED_TRACE(std::string(markup) + " degree " + std::to_string(degree));
        renew(true);
        LineType type = lineTypeOf("!U1!NH");
        type.degreeOfIonisation = degree;
        type.moleculeCategory = chemistry::MoleculeCategory::metal;
        type.descriptiveName = type.iuapacName = type.shortName = type.pubChem = "old";
        // Arrives through setLineType() and so counts as stored, not typed. That is why the new
        // formula clears it.
        type.smiles = "[H]";
        edit(type);
        // Discards the lines logged while loading, so the comparison at the end sees those of
        // setMolecule() alone.
        log.take();
        model->setMolecule(Molecule::fromDescriptiveString(markup, 0));
        const LineType& t = model->lineType();
        // The mass is stored per charge: 27.9949146 at degree 2 gives 13.9974573, with a range
        // from 13.4974573 to 14.4974573. The degree set above survives the change of molecule.
        const double divided = molecular / static_cast<double>(degree);
        EXPECT_NEAR(t.mass(), divided, 1e-6);
        EXPECT_NEAR(*t._mass(), divided, 1e-6);
        // Stops here if the range is not complete, since the indexing below would otherwise run
        // past its end.
        ASSERT_EQ(t.massRange.size(), 3u);
        // The range lies around the m/z, as the peak does.
        EXPECT_NEAR(t.massRange[0], divided - 0.5, 1e-6);
        EXPECT_NEAR(t.massRange[1], divided, 1e-6);
        EXPECT_NEAR(t.massRange[2], divided + 0.5, 1e-6);
        EXPECT_EQ(t.moleculeCategory, chemistry::MoleculeCategory::undefined);
        EXPECT_EQ(t.descriptiveName, name);
        EXPECT_EQ(t.iuapacName, name);
        EXPECT_EQ(t.shortName, "");
        EXPECT_EQ(t.pubChem, "");
        EXPECT_EQ(t.smiles, std::nullopt);
        EXPECT_TRUE(model->lineTypeDidChange());
        // Compares the whole list, so a second update or an extra message within one setMolecule()
        // fails as well.
        EXPECT_EQ(log.take(), std::vector<std::string>{"debug|update() updated masses"});
    }
}

// What the user typed on the Molecule tab before the formula is the user's: the formula's
// update recomputes names and properties but keeps it. A new line type starts afresh.
TEST_F(LineTypeEditorViewModelTest, IdentifiersTypedBeforeTheFormulaSurviveItsChange) {
    edit(LineType());
    // Written through the setters, which is what marks these three as typed by the user. Loading
    // the same values with setLineType() would not protect them.
    model->setPubChem("962");
    model->setSmiles("O");
    model->setInChI("InChI=1S/H2O/h1H2");
    // Two formulas in a row show that the protection is not used up by the first update, and that
    // an element's own data does not overwrite the typed values.
    for (const char* markup : {"!U1!NH!L2!N!U16!NO", "!U16!NO"}) { // a compound, then one element
        SCOPED_TRACE(markup);
        model->setMolecule(Molecule::fromDescriptiveString(markup, 0));
        EXPECT_EQ(model->lineType().pubChem, "962");
        EXPECT_EQ(model->lineType().smiles, "O");
        EXPECT_EQ(model->lineType().inChI, "InChI=1S/H2O/h1H2");
    }
    // Emptying a field is an edit too, so the next formula must not fill it again.
    model->setSmiles("");
    model->setMolecule(Molecule::fromDescriptiveString("!U1!NH!L2!N!U16!NO", 0));
    EXPECT_EQ(model->lineType().smiles, std::nullopt) << "an emptied field stays empty";

    auto stored = lineTypeOf("!U1!NH");
    stored.smiles = "[H]";
    // A new model carries no typed identifiers over; the 962 entered above must not reappear in
    // the last check.
    renew(true);
    edit(stored);
    model->setMolecule(Molecule::fromDescriptiveString("!U12!NC!U16!NO", 0));
    EXPECT_EQ(model->lineType().smiles, std::nullopt) << "a stored text follows the formula as before";
    EXPECT_EQ(model->lineType().pubChem, "");
}

TEST_F(LineTypeEditorViewModelTest, ConvertRebuildsTheMoleculeAndWarnsWhenTheMassMoved) {
    // Empty text: nothing at all.
    LineType water = lineTypeOf("!U1!NH!L2!N!U16!NO");
    // Only the text is cleared; the molecule stays. convert() must then return before it logs,
    // sets the flag or replaces that molecule.
    water.descriptiveString.clear();
    edit(water);
    log.take();
    model->convert();
    EXPECT_FALSE(model->lineTypeDidChange());
    EXPECT_TRUE(log.take().empty());

    struct Case {
        const char* what;
        double oldMass;
        const char* text;
        double newMass;
        std::optional<std::string> message;
    };
    // An alert is due when the new mass differs noticeably from a known old one. Old mass 0 gives
    // nothing to compare with. For water, 18.0106 against 18.0105646837 differs by about 0.00004
    // and passes, while 12.0 is about 6 away and warns. The unparsable text yields no atoms, so
    // its message has an empty formula and a mass of 0.0.
    const Case cases[] = {
        {"unparsable", 18.0106, "!Q(((", 0.0,
         "The mass of  is 0.0, but should be 18.0106"},
        {"old mass 0", 0.0, "!U12!NC", 12.0, std::nullopt},
        {"close enough", 18.0106, "!U1!NH!L2!N!U16!NO", 18.0105646837, std::nullopt},
        {"moved", 18.0106, "!U12!NC", 12.0, "The mass of ¹²C is 12.0, but should be 18.0106"},
    };
    for (const auto& [what, oldMass, text, newMass, message] : cases) {
        SCOPED_TRACE(what);
        renew(true);
        LineType type = lineTypeOf("!U1!NH!L2!N!U16!NO");
        // Must follow the parsing above, which has already given the type the mass of water; this
        // overrides it with the old mass of the case.
        type.setMass(oldMass);
        type.descriptiveString = text;
        // A degree that no text here states. If convert() kept it, water would come out near
        // 6.0035 instead of 18.0106.
        type.degreeOfIonisation = 3;
        edit(type);
        log.take();
        model->convert();
        EXPECT_TRUE(model->lineTypeDidChange());
        EXPECT_NEAR(model->mass(), newMass, 1e-6);
        EXPECT_EQ(model->degreeOfIonisation(), 1) << "the degree the text states, 1 when it does not parse";
        // The molecule keeps the source text even when nothing could be parsed from it.
        EXPECT_EQ(model->lineType().molecule.string, text);
        if (std::string(what) == "unparsable") {
            EXPECT_TRUE(model->lineType().molecule.atoms.empty());
        }
        // Ends the test on a mismatch, before the alert is dereferenced below.
        ASSERT_EQ(model->alert().has_value(), message.has_value());
        if (message) {
            EXPECT_EQ(model->alert()->title, "Mass of converted molecule is incorrect!");
            EXPECT_EQ(model->alert()->message, *message);
        }
        const auto lines = log.take();
        ASSERT_FALSE(lines.empty());
        // Only the first line is pinned, because convert() may log more as it goes on.
        EXPECT_EQ(lines.front(), "info| convert " + std::string(text) + " + n 0 z 0");
    }
}

TEST_F(LineTypeEditorViewModelTest, MassRangeEntriesOnAnEmptyAndAFullRange) {
    struct Case {
        const char* what;
        bool emptyRange;
        std::function<void()> write;
        Range range;
    };
    // On an empty range, a single entry first fills the others from the mass of 10 as 9.5, 10 and
    // 10.5, then replaces its own. Entries are neither sorted nor clamped: minimum 12 stays above
    // peak 10. setMass(20) on an empty range builds it around the new mass, giving 19.5 to 20.5,
    // but on a full range it moves the peak alone.
    const Case cases[] = {
        {"minimum 12", true, [&] { model->setMinimumMass(12); }, {12, 10, 10.5}},
        {"peak 11", true, [&] { model->setPeakMass(11); }, {9.5, 11, 10.5}},
        {"maximum 11", true, [&] { model->setMaximumMass(11); }, {9.5, 10, 11}},
        {"mass 20 on a full range", false, [&] { model->setMass(20); }, {9.5, 20, 10.5}},
        {"mass 20 on an empty range", true, [&] { model->setMass(20); }, {19.5, 20, 20.5}},
    };
    for (const auto& [what, emptyRange, write, range] : cases) {
        SCOPED_TRACE(what);
        LineType type;
        type.setMass(10);
        // Assigned after setMass(), so the starting range is exactly the one given here.
        type.massRange = emptyRange ? Range{} : Range{9.5, 10, 10.5};
        renew(false);
        edit(type);
        if (emptyRange) {
            // Reading an empty range gives 0 and must not fill it. Otherwise the last case would
            // find three entries and end as 9.5, 20, 10.5.
            EXPECT_EQ(model->minimumMass(), 0);
            EXPECT_EQ(model->peakMass(), 0);
            EXPECT_EQ(model->maximumMass(), 0);
        }
        write();
        // Exact comparison works because all these values, being multiples of 0.5, are represented
        // exactly in a double.
        EXPECT_EQ(model->lineType().massRange, range);
    }
}

TEST_F(LineTypeEditorViewModelTest, AlternativesAddAndRemoveByIdentifier) {
    edit(lineTypeOf("!U12!NC"));
    // Adding nothing is no edit: the flag stays false and the list stays absent rather than
    // becoming empty.
    model->addAlternative(std::nullopt);
    EXPECT_FALSE(model->lineTypeDidChange());
    EXPECT_EQ(model->lineType().alternatives, std::nullopt);

    const auto a = Molecule::fromDescriptiveString("!U13!NC", 0);
    const auto b = Molecule::fromDescriptiveString("!U12!NC!U1!NH", 0);
    model->addAlternative(a);
    model->addAlternative(b);
    // The same molecule may be added twice; the list does not filter duplicates and keeps the
    // order of adding.
    model->addAlternative(a);
    ASSERT_EQ(model->alternatives().size(), 3u);
    // The identifier survives storage in the model, which is what makes removal by identifier
    // possible.
    EXPECT_EQ(model->alternatives()[1].id(), b.id());

    model->removeAlternative(std::nullopt);
    EXPECT_EQ(model->alternatives().size(), 3u);
    // Takes out the first and the third entry together, leaving b alone.
    model->removeAlternative(a.id());
    ASSERT_EQ(model->alternatives().size(), 1u) << "every alternative with that identifier goes";
    EXPECT_EQ(model->alternatives()[0].id(), b.id());

    // The additions above have already set the flag, so the next check needs a fresh start to show
    // that the removal sets it.
    renew(false);
    LineType one = lineTypeOf("!U12!NC");
    one.alternatives = std::vector<Molecule>{b};
    edit(one);
    model->removeAlternative(platform::UUID::random());
    EXPECT_TRUE(model->lineTypeDidChange()) << "also when nothing matched";
    // Removing the last entry turns the list into nullopt, the same state that setAlternatives({})
    // leaves.
    model->removeAlternative(b.id());
    EXPECT_EQ(model->lineType().alternatives, std::nullopt) << "an emptied list is absent";
}

} // namespace
} // namespace chemistryui

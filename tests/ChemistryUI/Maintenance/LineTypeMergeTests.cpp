/*
 * Tests how line types are merged, in two layers. The first group calls the static rule functions
 * on types held in memory: field checks that either throw or change the target in place, the
 * joining of alternative molecules, and the special treatment of default types. The second group
 * stores three sodium types and drives a view model over them: select rows, build a merged type
 * with mergeTypes, then commit it with mergeSelectedTypes or saveMerge. Building only reads, so
 * these tests compare database contents, rows and alerts before and after the commit, including
 * commits that a trigger or a locked database makes fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sqlite3.h>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "LogCapture.hpp"
#include "MaintenanceFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::MoleculeCategory;
using testing::IonType;
using Kind = LineTypeMaintenanceError::Kind;

// Builds a density in kg/m³ unless the flag asks for g/cm³. The two units let one case give equal
// densities as different numbers: 2.5 g/cm³ is 2500 kg/m³, so a comparison of the bare values
// would report a conflict.
platform::Measurement<customunits::UnitDensity> density(double value, bool gramsPerCm3 = false) {
    return {value, gramsPerCm3 ? customunits::UnitDensity::gramsPerCubicCentimeter()
                               : customunits::UnitDensity::kilogramsPerCubicMeter()};
}

// Flattens the optional list for comparison. An absent list and an empty one both give an empty
// vector, so a test that needs "no list at all" must look at the optional itself.
std::vector<std::string> formulas(const std::optional<std::vector<chemistry::Molecule>>& molecules) {
    std::vector<std::string> result;
    if (molecules)
        for (const auto& m : *molecules) result.push_back(m.formula());
    return result;
}

class LineTypeMergeRulesTest : public testing::MaintenanceTest {};

// Runs one table of cases through checkAndMerge. A case either merges, and may then inspect the
// target, or throws, and then both the user's text and the log line are compared.
TEST_F(LineTypeMergeRulesTest, ChecksEachFieldInOrderWithItsLogAndText) {
    struct Case {
        const char* name;
        std::function<void(LineType& target, LineType& type)> setUp;
        // Compared as the beginning of the error's text, so a case may leave out a tail such as
        // formatted property values.
        std::string description; // empty: merges
        // Compared in full, after the "error|" level mark, and looked at only when the merge
        // throws.
        std::string logLine;
        // Runs on the target after a successful merge. The empty default lets a case omit it when
        // merging without an error is all it has to show.
        std::function<bool(const LineType& merged)> check = {};
    };
    // Taken from the library's own descriptions, so the expected error text follows a change in
    // their wording.
    const auto metal = MoleculeCategory::metal, pah = MoleculeCategory::pah;
    const std::string metalText(platform::description(metal)), pahText(platform::description(pah));
    // Both types start as Na at 100.0, and setUp changes just what the case is about. The first
    // case differs in polarity and in mass and must report polarity, which pins the order of the
    // checks. The 0.1 steps sit on the edge in floating point: 100.1 - 100.0 comes out slightly
    // below 0.1 and merges, while 28.1 - 28.0 comes out slightly above it and is refused.
    const std::vector<Case> cases = {
        {"polarity before mass", [](auto&, auto& b) { b.ionType = IonType::anion; b.setMass(200); },
         "Types must have same polarity", "different ion types"},
        {"degree", [](auto&, auto& b) { b.degreeOfIonisation = 2; }, "Types must have same ionisation degree",
         "different degree of ionisation"},
        {"100.0 and 100.05", [](auto&, auto& b) { b.setMass(100.05); }, "", ""},
        {"100.0 and 100.1", [](auto&, auto& b) { b.setMass(100.1); }, "", ""},
        {"100.0 and 100.2", [](auto&, auto& b) { b.setMass(100.2); }, "Line masses are too different: 100.0 and 100.2",
         "Masses are too different"},
        {"28.0 and 28.1", [](auto& a, auto& b) { a.setMass(28.0); b.setMass(28.1); },
         "Line masses are too different: 28.0 and 28.1", "Masses are too different"},
        {"NaN passes", [](auto&, auto& b) { b.setMass(std::nan("")); }, "", ""},
        {"empty short name taken", [](auto&, auto& b) { b.shortName = "sodium"; }, "", "",
         [](const LineType& m) { return m.shortName == "sodium"; }},
        {"short names", [](auto& a, auto& b) { a.shortName = "A"; b.shortName = "B"; }, "Different short names: A and B",
         "different short names"},
        {"descriptive names", [](auto& a, auto& b) { a.descriptiveName = "A"; b.descriptiveName = "B"; },
         "Different names: A and B", "different descriptiveName"},
        {"IUPAC names", [](auto& a, auto& b) { a.iuapacName = "A"; b.iuapacName = "B"; }, "Different IUAPAC names: A and B",
         "different iuapacName"},
        {"PubChem", [](auto& a, auto& b) { a.pubChem = "1"; b.pubChem = "2"; }, "Different pubChem IDs: 1 and 2",
         "different pubChem"},
        {"cluster ion taken", [](auto&, auto& b) { b.clusterIon = chemistry::ClusterIon(std::nullopt, 2); }, "", "",
         [](const LineType& m) { return m.clusterIon && m.clusterIon->length == 2; }},
        {"cluster ions",
         [](auto& a, auto& b) {
             // Neither ion has a cluster type, so the lengths 2 and 3 are the sole difference, and
             // the message prints "(unknown)" in place of the type.
             a.clusterIon = chemistry::ClusterIon(std::nullopt, 2);
             b.clusterIon = chemistry::ClusterIon(std::nullopt, 3);
         },
         "Different cluster ions: (unknown) length: 2 and (unknown) length: 3", "different clusterIons"},
        {"categories", [&](auto& a, auto& b) { a.moleculeCategory = metal; b.moleculeCategory = pah; },
         "Molecule Categories are incompatible: " + metalText + " and " + pahText, "different moleculeCategory"},
        {"densities of a metal", [](auto& a, auto& b) { a.moleculeCategory = b.moleculeCategory = MoleculeCategory::metal;
                                                        // The category matters here: the same 2500 and 3000
                                                        // merge without complaint in the next case, where
                                                        // the target is a cluster.
                                                        a.density = density(2500); b.density = density(3000); },
         "Different properties: Density 2500.0 kg/m³ and 3000.0 kg/m³", "different density"},
        {"a cluster compares no density", [](auto& a, auto& b) { a.moleculeCategory = MoleculeCategory::cluster;
                                                                  a.density = density(2500); b.density = density(3000); },
         "", ""},
        {"the category taken decides the groups", [](auto& a, auto& b) { b.moleculeCategory = MoleculeCategory::cluster;
                                                                          // Only the type being merged has the category, so
                                                                          // the target must take it over before the densities
                                                                          // are compared. With the opposite order, 2500
                                                                          // against 3000 could be judged under the target's
                                                                          // former category.
                                                                          a.density = density(2500); b.density = density(3000); },
         "", "", [](const LineType& m) { return m.moleculeCategory == MoleculeCategory::cluster; }},
        {"zero never conflicts and is not filled", [](auto& a, auto& b) { b.density = density(2.5); a.density = density(0); },
         "", "", [](const LineType& m) { return m.density.value() == 0; }},
        {"equal after conversion", [](auto& a, auto& b) { a.density = density(2500); b.density = density(2.5, true); },
         "", ""},
        {"resistivity for every category",
         [](auto& a, auto& b) {
             // A cluster is chosen because its densities are not compared, which shows that
             // resistivity does not depend on the category in the same way.
             a.moleculeCategory = MoleculeCategory::cluster;
             a.resistivity.setValue(1);
             b.resistivity.setValue(2);
         },
         "Different properties: Resistivity ", "different resistivity"},
        {"crystal structure taken", [](auto&, auto& b) { b.cristalStructure = chemistry::CrystalStructure::bcc; }, "", "",
         [](const LineType& m) { return m.cristalStructure == chemistry::CrystalStructure::bcc; }},
        {"crystal structures",
         [](auto& a, auto& b) {
             // Two set values that differ are a conflict, whereas in the case before, a target
             // without a structure takes over the other's.
             a.cristalStructure = chemistry::CrystalStructure::bcc;
             b.cristalStructure = chemistry::CrystalStructure::fcc;
         },
         "Different properties: Crystal Structure ", "different cristalStructure"},
        {"weight, trigger and notes",
         [](auto& a, auto& b) {
             // The result has weight 3, not the sum 4. The trigger flag is set although the target
             // lacked it, and the notes are joined with the target's first and nothing between
             // them.
             a.weight = 1;
             b.weight = 3;
             b.canTrigger = true;
             a.note = "one";
             b.note = "two";
         },
         "", "", [](const LineType& m) { return m.weight == 3 && m.canTrigger && m.note == "onetwo"; }},
        {"equal notes stay one", [](auto& a, auto& b) { a.note = b.note = "same"; }, "", "",
         [](const LineType& m) { return m.note == "same"; }},
        {"provenance appended with duplicates",
         [](auto& a, auto& b) {
             // The lists are appended without looking for repeats: [L1] followed by [L1, L2] gives
             // L1, L1, L2. The target's empty template list simply receives "t".
             a.info = chemistry::LineTypeInfo{};
             a.info->libraries = {"L1"};
             b.info = chemistry::LineTypeInfo{};
             b.info->libraries = {"L1", "L2"};
             b.info->templateIdentifiers = {"t"};
         },
         "", "",
         [](const LineType& m) {
             return m.info->libraries == std::vector<std::string>{"L1", "L1", "L2"} &&
                    m.info->templateIdentifiers == std::vector<std::string>{"t"};
         }},
        {"a target without provenance gains none",
         [](auto&, auto& b) {
             // Only the merged type has provenance here. The target's optional stays empty, so
             // "L1" is not carried over.
             b.info = chemistry::LineTypeInfo{};
             b.info->libraries = {"L1"};
         },
         "", "", [](const LineType& m) { return !m.info; }},
    };
    for (const auto& c : cases) {
        // Made anew for each case, because checkAndMerge writes into the target and one case's
        // values would otherwise leak into the next.
        auto target = typeWithMass("Na", 100.0), type = typeWithMass("Na", 100.0);
        c.setUp(target, type);
        // Must be in place before the call to record its message. Being local to the loop, it
        // holds the entries of one case.
        testsupport::LogCapture log("ChemistryUI", "LineTypeMaintenanceViewModel");
        try {
            // The argument order is the reverse of setUp's: the type to merge comes first, the
            // target that receives its values second.
            LineTypeMaintenanceViewModel::checkAndMerge(type, target);
            // Reached only when nothing was thrown, so a case that expects an error fails here by
            // its non-empty description.
            EXPECT_EQ(c.description, "") << c.name << ": merged";
            if (c.check) {
                EXPECT_TRUE(c.check(target)) << c.name;
            }
        } catch (const LineTypeMaintenanceError& error) {
            EXPECT_EQ(error.description().rfind(c.description, 0), 0u) << c.name << ": " << error.description();
            // Needed beside the prefix check, since an empty prefix matches any text: without it,
            // a case that should merge but throws would pass unnoticed.
            EXPECT_FALSE(c.description.empty()) << c.name << ": " << error.description();
            // An error may come without a type. When it has one, it must be the type being merged
            // and not the target.
            if (error.type()) {
                EXPECT_EQ(error.type()->uuid, type.uuid) << c.name;
            }
            // Comparing the whole list also proves that a refused merge logs exactly once, so
            // checking stops at the first conflict.
            EXPECT_EQ(log.entries(), std::vector<std::string>{"error|" + c.logLine}) << c.name;
        }
    }
}

TEST_F(LineTypeMergeRulesTest, MoleculesAndAlternatives) {
    // Target M1 with [A], type M2 with [A, B]: [A, M2, B].
    auto target = type("Na"), merged = type("K");
    target.alternatives = std::vector{type("Li").molecule};
    merged.alternatives = std::vector{type("Li").molecule, type("Rb").molecule};
    // The target's own list stays in front, then comes the merged type's molecule, then those of
    // its alternatives that are new. Li is in both lists and appears once, and the target's own Na
    // is not listed.
    LineTypeMaintenanceViewModel::mergeAlternatives(merged, target);
    EXPECT_EQ(formulas(target.alternatives), (std::vector<std::string>{"Li", "K", "Rb"}));
    // A type whose molecule is already an alternative adds nothing for its molecule.
    auto lithium = type("Li");
    LineTypeMaintenanceViewModel::mergeAlternatives(lithium, target);
    EXPECT_EQ(formulas(target.alternatives), (std::vector<std::string>{"Li", "K", "Rb"}));
    auto none = type("Na");
    // The target starts with no list at all, so this also covers creating one.
    LineTypeMaintenanceViewModel::mergeAlternatives(type("Cs"), none);
    EXPECT_EQ(formulas(none.alternatives), std::vector<std::string>{"Cs"});

    // A target without isotope notation takes the labelled molecule, which does not become an
    // alternative.
    auto plain = typeWithMass("C", 12.0), labelled = typeWithMass("!U12!NC", 12.0);
    // Both types were given mass 12.0, so the mass check cannot stop the merge before the
    // molecules are compared.
    LineTypeMaintenanceViewModel::checkAndMerge(labelled, plain);
    EXPECT_EQ(plain.molecule.formula(), labelled.molecule.formula());
    // Tests the optional directly, because formulas() would not tell an absent list from an empty
    // one.
    EXPECT_FALSE(plain.alternatives);
}

TEST_F(LineTypeMergeRulesTest, DefaultTypesTakeOnlyAlternativesAndAreNeverMergedAway) {
    auto target = type("Na");
    target.isDefault = true;
    // Opposite polarity, a mass of 300 and a short name of its own: polarity alone would make
    // checkAndMerge throw. A default target skips those checks and takes nothing but the molecule.
    auto anion = typeWithMass("K", 300, IonType::anion);
    anion.shortName = "other";
    LineTypeMaintenanceViewModel::applyMergeRules({anion}, target);
    EXPECT_EQ(formulas(target.alternatives), std::vector<std::string>{"K"});
    EXPECT_EQ(target.shortName, "");
    EXPECT_EQ(target.ionType, IonType::cation);

    // Tried with an ordinary and a default target, because the two follow different merge paths
    // and both must refuse to remove a default type.
    for (const bool defaultTarget : {false, true}) {
        auto into = type("Na");
        into.isDefault = defaultTarget;
        auto fixed = type("K");
        fixed.isDefault = true;
        testsupport::LogCapture log("ChemistryUI", "LineTypeMaintenanceViewModel");
        try {
            // The order of the list is the point. The Li anion comes before the default type, so a
            // rule applied type by type would first raise a polarity error or, with a default
            // target, already have added Li. Getting defaultLineType instead shows that the whole
            // list is examined before anything is merged.
            LineTypeMaintenanceViewModel::applyMergeRules({type("Li", IonType::anion), fixed}, into);
            ADD_FAILURE() << "a default type merged away";
        } catch (const LineTypeMaintenanceError& error) {
            EXPECT_EQ(error.kind(), Kind::defaultLineType);
            EXPECT_EQ(error.description(), "Default line types cannot be removed: At least one line type to merge is default");
        }
        // The log holds just the reason, without the sentence that precedes it in the user's text.
        EXPECT_EQ(log.entries(), std::vector<std::string>{"error|At least one line type to merge is default"});
        EXPECT_FALSE(into.alternatives) << "nothing merged before the check";
    }
}

// ---- Building and committing ------------------------------------------------------------------------

class LineTypeMergeTest : public testing::MaintenanceTest {
protected:
    // Members are initialised in the order they are declared, and setRows below needs the model
    // and all three stored types, so the model and the types have to stay above rows.
    std::shared_ptr<LineTypeMaintenanceViewModel> model = makeModel();
    // The three masses span 0.02, close enough for any pair to pass the mass check, so a test that
    // wants a conflict has to create one.
    LineType a = store(typeWithMass("Na", 23.0));
    LineType b = store(typeWithMass("Na", 23.01));
    LineType c = store(typeWithMass("Na", 23.02));

    LineTypeMaintenanceViewModel::Rows rows = setRows(*model, {a, b, c});
    // Sends a complete new selection by UUID, replacing the previous one instead of adding to it.
    void select(const std::vector<LineType>& types) {
        LineTypeMaintenanceViewModel::Selection selection;
        for (const auto& t : types) selection.append(t.uuid);
        model->selectedRowIDs.send(selection);
    }
    // Gives the UUID of the type that t was merged into, or nothing if no merge is recorded for
    // it.
    std::optional<platform::UUID> compatibleWith(const LineType& t) const {
        return chemistry::compatibleType(*database.database, t.uuid);
    }
    // Turns the contents of the three tables into one string, so that equality before and after an
    // operation shows that it left no trace there. NULL is spelled out to keep it apart from an
    // empty text.
    std::string dump() const {
        std::string text;
        database.database->perform([&](referencedatabase::Connection& connection) {
            for (const char* table : {"LineType", "Compatability", "LineTypeLibrary"}) {
                referencedatabase::Statement rows(connection, std::string("SELECT * FROM \"") + table + "\"");
                while (rows.step())
                    for (int i = 0; i < rows.columnCount(); ++i)
                        text += rows.isNull(i) ? "NULL|" : rows.text(i) + "|";
            }
        });
        return text;
    }
};

TEST_F(LineTypeMergeTest, BuildsTheMergedTypeFromFreshCopiesOfTheShownSelection) {
    // A merge needs a target and at least one other selected type, so a single selection gives no
    // result.
    select({a});
    EXPECT_FALSE(model->mergeTypes(a));
    select({a, b});
    EXPECT_FALSE(model->mergeTypes(std::nullopt));
    // The selection still holds both types, but the filter hides them, and mergeTypes counts only
    // what is shown.
    model->setFilter("nothing");
    EXPECT_FALSE(model->mergeTypes(a)) << "the other type is hidden";
    model->setFilter("");

    // The copy passed in has a short name that was never stored. If it were used as the target,
    // "stale" would clash with the name given to b below and the merge would be refused.
    auto stale = a;
    stale.shortName = "stale";
    auto fresh = b;
    fresh.shortName = "from the database";
    // Changes the database but not the model's rows. The new name can reach the merged type only
    // if mergeTypes reads b again.
    store(fresh);
    select({a, b, c});
    const auto merged = model->mergeTypes(stale);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->uuid, a.uuid);
    EXPECT_EQ(merged->shortName, "from the database");
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(dump().find("Compatability"), std::string::npos);
    EXPECT_FALSE(compatibleWith(b)) << "building writes nothing";

    // The same trick for a conflict: the row still shows 23.02, and the alert's 40.0 can only come
    // from the database.
    auto far = c;
    far.setMass(40);
    store(far);
    EXPECT_FALSE(model->mergeTypes(a));
    // Building ends its title with an exclamation mark, while a failed commit uses the same words
    // without one.
    EXPECT_EQ(model->alert.value()->title, "Failed to merge types!");
    EXPECT_EQ(model->alert.value()->message, "Line masses are too different: 23.0 and 40.0");
}

TEST_F(LineTypeMergeTest, ATwinOfAnElementCanBeMergedAndStaysMergedAfterReopening) {
    // Two stored ³⁹K (as an earlier "+ Isotopologues" made them) and one merged away before.
    // The shipped database marks one of them as the element's default type.
    auto marked = type("!U39!NK");
    marked.isDefault = true;
    const auto first = store(marked), second = store(type("!U39!NK")), gone = store(type("!U39!NK"));
    // Records gone as merged into first: the type given up comes first, the survivor second.
    chemistry::setCompatible(*database.database, gone.uuid, first.uuid);
    ship({first, second, gone});
    // Stands for starting the application again: a new model on the same database, loaded and run
    // until the executor has no work left, so that its rows are filled before they are read.
    const auto opened = [this] {
        auto made = makeModel();
        made->load();
        executor->runUntilIdle();
        return made;
    };
    model = opened();
    // Comparing the two flags for inequality means exactly one of them is set, without fixing
    // which.
    EXPECT_NE(stored(first.uuid)->isDefault, stored(second.uuid)->isDefault) << "one default type per element";
    EXPECT_FALSE(stored(gone.uuid)->isDefault);
    EXPECT_FALSE(findRow(model->rows.value(), gone.uuid)) << "a merged type is not shown";
    // The default type must be the target, since a default type cannot be merged away. The test
    // therefore takes whichever one opening has left marked.
    const auto& target = stored(first.uuid)->isDefault ? first : second;
    const auto& twin = stored(first.uuid)->isDefault ? second : first;

    select({target, twin});
    const auto merged = model->mergeTypes(target);
    ASSERT_TRUE(merged) << (model->alert.value() ? model->alert.value()->message.value_or("") : "");
    model->mergeSelectedTypes(*merged);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(compatibleWith(twin), target.uuid);

    // Loading a second time is the real test: it must neither list the twin again nor make it the
    // element's default type.
    const auto reopened = opened();
    EXPECT_TRUE(findRow(reopened->rows.value(), target.uuid));
    EXPECT_FALSE(findRow(reopened->rows.value(), twin.uuid)) << "the merged type does not come back";
    EXPECT_FALSE(stored(twin.uuid)->isDefault);
}

TEST_F(LineTypeMergeTest, CommitsRecordsRedirectsAndRefreshesTheTargetsRow) {
    chemistry::LineTypeLibraryRecord catalog;
    catalog.uuid = platform::UUID::random();
    catalog.name = "Catalog";
    catalog.identifier = "catalog";
    // Holds a and c, which both end up as c, so the redirected list must also lose the duplicate.
    catalog.catalogItems = {a, c};
    chemistry::saveLineTypeLibrary(*database.database, catalog);

    // A into B, then B and C into C: the records A → C and B → C.
    select({a, b});
    auto intoB = model->mergeTypes(b);
    ASSERT_TRUE(intoB);
    // Edited between building and committing, to show that the commit saves the type it is given
    // and does not build it again.
    intoB->shortName = "bee";
    model->mergeSelectedTypes(*intoB);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(compatibleWith(a), b.uuid);
    EXPECT_EQ(ids(model->rows.value()), (std::vector{b.uuid, c.uuid}));
    EXPECT_EQ(findRow(model->rows.value(), b.uuid)->lineType().shortName, "bee") << "the row shows the merged type";
    EXPECT_EQ(stored(b.uuid)->shortName, "bee");
    EXPECT_TRUE(stored(a.uuid)) << "a merged type keeps its row";

    select({b, c});
    const auto intoC = model->mergeTypes(c);
    ASSERT_TRUE(intoC);
    model->mergeSelectedTypes(*intoC);
    // The earlier record a → b is moved on to c. Every merged type thus points straight at the
    // survivor, and no lookup has to follow a chain.
    EXPECT_EQ(compatibleWith(a), c.uuid);
    EXPECT_EQ(compatibleWith(b), c.uuid);
    EXPECT_EQ(ids(model->rows.value()), std::vector{c.uuid});
    // With one row left, nothing can share its UUID or mass, so the marks must have been worked
    // out again after the rows were removed.
    EXPECT_TRUE(model->rows.value()[0]->uniqueUUID && model->rows.value()[0]->uniqueMass);
    // c had no short name of its own and took the one that b was given in the first merge.
    EXPECT_EQ(findRow(model->rows.value(), c.uuid)->lineType().shortName, "bee");
    EXPECT_FALSE(model->isProcessing.value());
    const auto listed = chemistry::lineTypeLibraryNamed(*database.database, "Catalog");
    ASSERT_TRUE(listed);
    std::vector<platform::UUID> items;
    for (const auto& t : listed->catalogItems) items.push_back(t.uuid);
    EXPECT_EQ(items, (std::vector{c.uuid}));
}

// Makes each of the commit's three writes fail in turn, using a trigger that refuses that
// statement.
TEST_F(LineTypeMergeTest, AFailureAtAnyStepLeavesTheDatabaseAndTheRowsAsTheyWere) {
    // An earlier merge of a into b, so that the re-pointing step has work to do.
    chemistry::setCompatible(*database.database, a.uuid, b.uuid);
    struct Case {
        const char* name;
        // The event and table of the trigger, inserted into the CREATE TRIGGER statement below.
        std::string trigger;
        // The beginning of the alert's message. The alert's own title is the same in all cases.
        std::string title;
    };
    const std::vector<Case> cases = {
        {"re-pointing", "BEFORE UPDATE ON \"Compatability\"", "Failed to update compatible types in reference database: "},
        {"recording", "BEFORE INSERT ON \"Compatability\"", "Failed to insert compatible types into reference database: "},
        {"the target", "BEFORE UPDATE ON \"LineType\"", "Failed to update Na in reference database: "},
    };
    select({b, c});
    // Built once and reused, which works because a failed commit must leave everything as it was.
    auto merged = model->mergeTypes(c);
    ASSERT_TRUE(merged);
    // Edited in the editor, so that the target's row is written (a row holding its value is not).
    merged->note = "merged";
    for (const auto& k : cases) {
        // In SQLite, ABORT undoes just the statement that failed and leaves an open transaction
        // alive. Writes made by earlier steps disappear only if the commit rolls them back itself,
        // and the dump comparison checks this.
        referencedatabase::execute(*database.database->database(),
                                   "CREATE TRIGGER refuse " + k.trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const auto before = dump();
        model->mergeSelectedTypes(*merged);
        EXPECT_EQ(dump(), before) << k.name;
        EXPECT_EQ(model->rows.value().size(), 3u) << k.name;
        EXPECT_FALSE(model->isProcessing.value()) << k.name;
        ASSERT_TRUE(model->presentAlert.value()) << k.name;
        EXPECT_EQ(model->alert.value()->title, "Failed to merge types") << k.name;
        EXPECT_EQ(model->alert.value()->message->rfind(k.title, 0), 0u) << k.name << ": " << *model->alert.value()->message;
        // All cases use the same trigger name, so it has to go before the next one is created.
        referencedatabase::execute(*database.database->database(), "DROP TRIGGER refuse");
        // Cleared so that the next case cannot pass on this case's alert.
        model->presentAlert.send(false);
    }
}

// A merge saved while another connection writes (an update) waits its turn; one that waited too
// long is refused in words, without SQL, with nothing written: the merge editor gets the alert and
// stays open with what was typed, and the same save lands once the database is free.
TEST_F(LineTypeMergeTest, AMergeTheBusyDatabaseRefusesKeepsItsEditorAndWritesNothing) {
    select({b, c});
    auto merged = model->mergeTypes(c);
    ASSERT_TRUE(merged);
    merged->note = "merged in the editor";
    auto& connection = *database.database->database();
    // A short wait of 50 ms makes the refusal come quickly. The wait is set on the connection that
    // the model saves through.
    sqlite3_busy_timeout(connection.getHandle(), 50);
    // It takes a second connection to the same file, because a connection does not block itself.
    const auto other = referencedatabase::openConnection(database.folder.path / "reference.sqlite", false, false);
    // Takes the write lock at once, without writing. Reading stays possible, so the dump below
    // works while a save does not.
    referencedatabase::execute(*other, "BEGIN IMMEDIATE");
    const auto before = dump();
    // saveMerge returns its alert to the caller, whereas mergeSelectedTypes shows it through
    // presentAlert.
    const auto refused = model->saveMerge(*merged);
    // Released before the first assertion that can end the test, so the lock is not held longer
    // than the refused save needs.
    referencedatabase::execute(*other, "ROLLBACK");
    ASSERT_TRUE(refused);
    const auto message = refused->message.value_or("");
    EXPECT_NE(message.find("busy with another write"), std::string::npos) << message;
    EXPECT_NE(message.find("was not written"), std::string::npos) << message;
    for (const char* sql : {"INSERT", "Compatability", "SAVEPOINT", "Optional("})
        EXPECT_EQ(message.find(sql), std::string::npos) << message;
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(model->rows.value().size(), 3u);
    EXPECT_FALSE(model->presentAlert.value()) << "the editor shows it, not the window";

    sqlite3_busy_timeout(connection.getHandle(), 10'000);
    // No alert returned means the merge was saved. The same merged value is used, so the refusal
    // did not spoil it.
    EXPECT_FALSE(model->saveMerge(*merged));
    EXPECT_EQ(model->rows.value().size(), 2u);
    EXPECT_EQ(committed(c.uuid)->note, "merged in the editor");
}

} // namespace
} // namespace chemistryui

/*
 * Exercises the actions of the line type table's view model directly, with no widget in between. A
 * test hands line types to the model as rows, selects some of them by id and calls an action, then
 * compares the places that action can touch: the type held by the row, the stored record and the
 * alert. The fixture supplies the database, the rows and an executor whose queued work runs when
 * the test calls it. Rows come before a selection, because the selection is built from their ids,
 * and a write is made to fail after the type's own setup write.
 */
#include <gtest/gtest.h>

#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"

#include <functional>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "LogCapture.hpp"
#include "MaintenanceFixture.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using testing::IonType;

class LineTypeMaintenanceActionsTest : public testing::MaintenanceTest {
protected:
    std::shared_ptr<LineTypeMaintenanceViewModel> model = makeModel();

    // Replaces the whole selection instead of adding to it. The ids go in the order of the rows
    // passed, which matters to actions that take the first selected one, and a row that a filter
    // hides can be selected as well.
    void select(const LineTypeMaintenanceViewModel::Rows& rows) {
        LineTypeMaintenanceViewModel::Selection selection;
        for (const auto& row : rows) selection.append(row->id());
        model->selectedRowIDs.send(selection);
    }
    // Order is edit, delete, update; the tests compare all three at once.
    std::vector<std::string> labels() const { return {model->editLabel(), model->deleteLabel(), model->updateLabel()}; }
    int announcements() const { return announced; }

    int announced = 0;
    // Declared after the model and the counter because its initializer subscribes to the one and
    // its callback writes the other. Members are destroyed in reverse order, so the subscription
    // goes before both.
    platform::Cancellable announcedToken = model->objectWillChange.sink([this](auto) { ++announced; });
};

// The number of selected ids picks the wording, and the shown rows supply the name. One id with a
// shown row gives "Edit Na", one id without a shown row gives "Edit ?", and none or two give the
// general labels.
TEST_F(LineTypeMaintenanceActionsTest, LabelsNameTheOneSelectedShownType) {
    const auto rows = setRows(*model, {type("Na"), type("K", IonType::anion)});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Edit", "Delete Types", "Update Types"}));
    select({rows[0]});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Edit Na", "Delete Na", "Update Na"}));
    select({rows[1]});
    // K is an anion, so this filter hides it while its id stays selected. The filter is still on
    // when both rows are selected below: one of the two is shown, yet the labels are the general
    // ones.
    model->ionType.send(IonType::cation);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Edit ?", "Delete ?", "Update ?"}));
    select(rows);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Edit", "Delete Types", "Update Types"}));
}

// Runs one scenario for seven actions with four selected rows: Na is written, K is refused, Li
// shows that the loop went on after the refusal, and Ca is hidden by the filter.
TEST_F(LineTypeMaintenanceActionsTest, EachSelectionActionWritesEveryShownSelectedRowAndGoesOnAfterAFailure) {
    chemistry::ClusterType water;
    water.name = "Water";
    chemistry::saveClusterType(*database.database, water);
    const auto main = store(type("Mg"));
    // For a new case, `prepare` has to leave the type in a state where `changed` is false.
    // Otherwise the checks that the refused and the hidden row kept their type would fail whatever
    // the action did.
    struct Case {
        const char* name;
        std::function<void(LineTypeMaintenanceViewModel&)> action;
        std::function<void(LineType&)> prepare; // the types before the action
        std::function<bool(const LineType&)> changed;
        // The test appends "K", the formula of the refused row, to get the whole alert title.
        std::string titlePrefix;
    };
    const std::vector<Case> cases = {
        {"reset short name", [](auto& m) { m.resetShortName(); }, [](LineType& t) { t.shortName = "name"; },
         [](const LineType& t) { return t.shortName.empty(); }, "Failed to reset short name for "},
        {"reset physical properties", [](auto& m) { m.resetPhysicalProperties(); },
         [](LineType& t) { t.moleculeCategory = chemistry::MoleculeCategory::metal; },
         [](const LineType& t) { return t.moleculeCategory == chemistry::MoleculeCategory::undefined; },
         "Failed to reset physical properties for "},
        {"assign category", [](auto& m) { m.assignCategory(chemistry::MoleculeCategory::pah); }, [](LineType&) {},
         [](const LineType& t) { return t.moleculeCategory == chemistry::MoleculeCategory::pah; },
         "Failed to assign category to "},
        {"reset cluster ion", [](auto& m) { m.resetClusterIon(); },
         [&](LineType& t) { t.clusterIon = chemistry::ClusterIon(water, 3); },
         // (the table stores no cluster ion without a cluster type)
         [](const LineType& t) { return !t.clusterIon || !t.clusterIon->clusterTypeUUID; },
         "Failed to reset cluster ion for "},
        {"assign cluster type", [&](auto& m) { m.assignClusterType(water); }, [](LineType&) {},
         [&](const LineType& t) { return t.clusterIon && t.clusterIon->clusterTypeUUID == water.uuid && t.clusterIon->length == 1; },
         "Failed to assign cluster type Water to "},
        {"assign cluster length", [](auto& m) { m.assignClusterLength(7); },
         [&](LineType& t) { t.clusterIon = chemistry::ClusterIon(water, 3); },
         [](const LineType& t) { return t.clusterIon && t.clusterIon->length == 7; }, "Failed to assign cluster length 7 to "},
        {"assign main isotopologue", [&](auto& m) { m.assignMainIsotopologue(main); }, [](LineType&) {},
         [&](const LineType& t) { return t.mainIsotopologue == main.uuid; }, "Failed to assign main isotopologue to "},
    };
    for (const auto& c : cases) {
        // New types for each case, so what the previous action wrote cannot count as this one's
        // result.
        std::vector<LineType> types{type("Na"), type("K"), type("Li"), type("Ca")};
        for (auto& t : types) {
            c.prepare(t);
            store(t);
        }
        auto rows = setRows(*model, types);
        select({rows[0], rows[1], rows[2], rows[3]});
        model->ionType.send(IonType::cation);
        // Has to follow the loop that stores the types, since K's own setup write would be refused
        // too.
        refuseWrites(types[1].uuid);
        // Hide the fourth selected row: it must stay untouched.
        auto hidden = types[3];
        // None of the `changed` checks looks at the ion type, so this switch hides the row without
        // affecting them. Database and row both get it, which keeps the two in step.
        hidden.ionType = IonType::anion;
        store(hidden);
        rows[3]->update(hidden);
        // The model is shared by all cases. Without this reset the alert of the previous case
        // would satisfy the check for an alert below.
        model->presentAlert.send(false);

        c.action(*model);
        EXPECT_TRUE(c.changed(rows[0]->lineType())) << c.name;
        EXPECT_TRUE(c.changed(*committed(types[0].uuid))) << c.name;
        EXPECT_FALSE(c.changed(rows[1]->lineType())) << c.name << ": the failed row keeps its type";
        EXPECT_TRUE(c.changed(*stored(types[2].uuid))) << c.name << ": the action goes on";
        EXPECT_FALSE(c.changed(*stored(types[3].uuid))) << c.name << ": hidden rows are left alone";
        ASSERT_TRUE(model->presentAlert.value()) << c.name;
        EXPECT_EQ(model->alert.value()->title, c.titlePrefix + "K") << c.name;
        model->ionType.send(IonType::undefined);
    }
}

// One action that clears a value and one that sets a value, both without a selection: no write and
// no change announcement.
TEST_F(LineTypeMaintenanceActionsTest, SelectionActionsWithoutASelectionDoNothing) {
    auto sodium = type("Na");
    sodium.shortName = "sodium";
    store(sodium);
    setRows(*model, {sodium});
    model->resetShortName();
    model->assignClusterLength(2);
    EXPECT_EQ(announcements(), 0);
    EXPECT_EQ(stored(sodium.uuid)->shortName, "sodium");
}

TEST_F(LineTypeMaintenanceActionsTest, ClusterActionsCreateAnIonOnlyWhenAssigningAType) {
    chemistry::ClusterType water;
    water.name = "Water";
    auto bare = store(type("Na"));
    // Set after the store, so the row starts at 0.5 while the database does not. The row showing
    // 1.0 after the action proves that it takes back the type as written.
    bare.molecule.abundance = 0.5; // the write recomputes it
    const auto rows = setRows(*model, {bare});
    select(rows);
    // The message looked for is logged at debug level, so the capture has to include that level.
    testsupport::LogCapture log("ChemistryUI", "LineTypeMaintenanceViewModel", spdlog::level::debug);
    model->resetClusterIon();
    EXPECT_EQ(log.count("debug|Reseted cluster ion of Na"), 1u);
    EXPECT_FALSE(rows[0]->lineType().clusterIon);
    EXPECT_EQ(rows[0]->abundance(), 1.0);
    // Without an ion there is nothing to give a length to, and the action does not create one.
    model->assignClusterLength(4);
    EXPECT_FALSE(stored(bare.uuid)->clusterIon);
    model->assignClusterType(water);
    const auto ionUUID = stored(bare.uuid)->clusterIon->uuid;
    model->assignClusterLength(4);
    chemistry::ClusterType other;
    // A second cluster type goes into the existing ion: uuid and length 4 stay, and the cluster
    // type alone changes. Neither type was saved as a cluster type here, so the assignment does
    // not depend on that.
    model->assignClusterType(other);
    const auto ion = stored(bare.uuid)->clusterIon;
    EXPECT_EQ(ion->uuid, ionUUID);
    EXPECT_EQ(ion->length, 4);
    EXPECT_EQ(ion->clusterTypeUUID, other.uuid);
}

TEST_F(LineTypeMaintenanceActionsTest, RowActionsActOnlyOnASelectedShownRow) {
    auto odd = type("!U23!NNa");
    odd.setMass(99);
    store(odd);
    // Clearing the range in the row alone lets the check below see that recomputing the mass also
    // rebuilds the range, as three values: the mass and half a unit to either side.
    odd.massRange.clear(); // in the row only
    const auto rows = setRows(*model, {odd});
    std::vector<bool> processing;
    // The subscription delivers the current value at once, which is the single `false` expected
    // after the calls that do nothing. A recompute then adds `true` and `false`.
    const auto token = model->isProcessing.sink([&](bool v) { processing.push_back(v); });

    model->recomputeMass(odd);
    model->recomputeAbundance(odd);
    model->verifyIsotopologues(odd);
    model->recomputeMass(std::nullopt);
    EXPECT_EQ(processing, std::vector<bool>{false}) << "not selected: nothing";
    EXPECT_EQ(stored(odd.uuid)->mass(), 99);

    select(rows);
    model->recomputeMass(odd);
    const double m = type("!U23!NNa").molecule.mass();
    EXPECT_EQ(stored(odd.uuid)->mass(), m);
    EXPECT_EQ(rows[0]->lineType().massRange, (std::vector<double>{m - 0.5, m, m + 0.5}));
    EXPECT_EQ(processing, (std::vector<bool>{false, true, false}));

    auto rarer = rows[0]->lineType();
    rarer.molecule.abundance = 0.5;
    rows[0]->update(rarer);
    model->recomputeAbundance(rarer);
    EXPECT_EQ(stored(odd.uuid)->abundance, 1.0);

    processing.clear();
    bool done = false;
    model->verifyIsotopologues(rows[0]->lineType(), [&] { done = true; });
    EXPECT_TRUE(model->isProcessing.value());
    // Unlike the two recomputations, which have written by the time they return, the verification
    // is queued. The model stays in processing until the executor runs, and the callback has been
    // called by the time it is idle.
    executor->runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_EQ(rows[0]->isMainIsotopologue(), LineTypeTableRow::MainIsotope::yes);
    EXPECT_EQ(stored(odd.uuid)->isMainIsotopologue, true);
}

// All types share one formula, so mass, polarity and flag alone decide. Around 20 u, 25 and 15 are
// exactly 5 away and drop out, while 24.9 and 16.5 stay. 15.1 fails on polarity, 16 on its flag
// and 17 because its flag is undecided.
TEST_F(LineTypeMaintenanceActionsTest, CandidatesAreMainIsotopologuesOfThePolarityStrictlyWithinFiveUnits) {
    const auto make = [&](double mass, IonType ionType, std::optional<bool> main) {
        auto t = typeWithMass("Na", mass, ionType);
        t.isMainIsotopologue = main;
        return t;
    };
    const auto l = make(20, IonType::cation, true);
    const std::vector<LineType> types{make(25, IonType::cation, true),  make(15, IonType::cation, true),
                                      make(24.9, IonType::cation, true), make(15.1, IonType::anion, true),
                                      make(16, IonType::cation, false),  make(17, IonType::cation, std::nullopt),
                                      make(16.5, IonType::cation, true), l};
    setRows(*model, types);
    model->ionType.send(IonType::anion); // hidden rows count
    // Ascending mass (16.5, 20, 24.9), not the order in which the types were given. The type asked
    // about is among its own candidates.
    std::vector<platform::UUID> expected{types[6].uuid, l.uuid, types[2].uuid};
    std::vector<platform::UUID> found;
    for (const auto& t : model->mainIsotopologueCandidates(l)) found.push_back(t.uuid);
    EXPECT_EQ(found, expected);
}

TEST_F(LineTypeMaintenanceActionsTest, ShowingTheMainIsotopologueSelectsItsShownRow) {
    const auto main = type("Na");
    auto heavy = type("K");
    const auto rows = setRows(*model, {main, heavy});
    model->showMainIsotopologue(heavy);
    EXPECT_TRUE(model->selectedRowIDs.value().empty());
    // Set on the local copy; the row does not get it. The method therefore has to read the main
    // isotopologue from its argument.
    heavy.mainIsotopologue = main.uuid;
    model->setFilter("K");
    model->showMainIsotopologue(heavy);
    EXPECT_TRUE(model->selectedRowIDs.value().empty()) << "hidden by the filter";
    model->setFilter("");
    model->showMainIsotopologue(heavy);
    EXPECT_EQ(model->selectedRowIDs.value().elements(), std::vector{main.uuid});
    // A single entry, so the two calls that selected nothing did not scroll either.
    EXPECT_EQ(scrolls, std::vector{main.uuid});
}

TEST_F(LineTypeMaintenanceActionsTest, DeletingDropsTheRowsAndKeepsTheSelection) {
    const auto sodium = store(type("Na")), potassium = store(type("K"));
    const auto rows = setRows(*model, {sodium, potassium});
    select({rows[0]});
    // A second model whose database has no connection, given the same rows and selection: the
    // failed delete must keep both rows and say why.
    auto lost = LineTypeMaintenanceViewModel::make(chemistry::MockAppDataBase::shared());
    lost->rows.send(rows);
    lost->selectedRowIDs.send(model->selectedRowIDs.value());
    lost->deleteTypes();
    EXPECT_EQ(lost->rows.value().size(), 2u);
    EXPECT_EQ(lost->alert.value()->title, "Failed to delete types");
    EXPECT_EQ(lost->alert.value()->message, "No connection to reference data base");

    model->deleteTypes();
    EXPECT_EQ(ids(model->rows.value()), std::vector{potassium.uuid});
    EXPECT_FALSE(stored(sodium.uuid));
    // The deleted id stays selected, so one id without a row remains and the labels turn to "?".
    EXPECT_EQ(model->selectedRowIDs.value().elements(), std::vector{sodium.uuid});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Edit ?", "Delete ?", "Update ?"}));
}

TEST_F(LineTypeMaintenanceActionsTest, UpdatingTheSelectedTypeWritesOneRow) {
    std::vector<LineType> types{type("Na"), type("K")};
    for (auto& t : types) {
        t.molecule.abundance = 0.5;
        store(t);
    }
    const auto rows = setRows(*model, types);
    // K is selected first although it is the second row. The update follows the order of the
    // selection and writes that one type, leaving Na at 0.5.
    select({rows[1], rows[0]});
    model->updateSelectedType();
    EXPECT_EQ(stored(types[1].uuid)->abundance, 1.0);
    EXPECT_EQ(stored(types[0].uuid)->abundance, 0.5);
    model->updateSelectedType();
    EXPECT_FALSE(model->presentAlert.value()) << "nothing left to write";
    refuseWrites(types[0].uuid);
    select({rows[0]});
    model->updateSelectedType();
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to update line type");
    EXPECT_EQ(stored(types[0].uuid)->abundance, 0.5);
}

TEST_F(LineTypeMaintenanceActionsTest, WritingAnEditedTypeRefreshesItsNameWhereverItIsTheMainIsotopologue) {
    auto main = store(type("!U12!NC"));
    auto heavy = type("!U13!NC");
    heavy.mainIsotopologue = main.uuid;
    store(heavy);
    const auto rows = setRows(*model, {main, heavy});
    // Set by hand so that the check below can see a successful write clear it.
    rows[0]->hasConflict = true;
    main.shortName = "twelve";
    model->writeEditedType(main);
    EXPECT_EQ(rows[1]->mainIsotopologue(), "twelve");
    EXPECT_FALSE(rows[0]->hasConflict);
    EXPECT_EQ(stored(main.uuid)->shortName, "twelve");
    EXPECT_EQ(announcements(), 1);

    model->writeEditedType(type("Na"));
    EXPECT_FALSE(stored(type("Na").uuid));
    EXPECT_EQ(announcements(), 1) << "no row holds it: nothing";

    // After a refused write both rows must still show "twelve", so the edited type may not reach
    // them before the write has succeeded.
    refuseWrites(main.uuid);
    main.shortName = "refused";
    model->writeEditedType(main);
    EXPECT_EQ(model->alert.value()->title, "Failed to write edited type");
    EXPECT_EQ(rows[0]->lineType().shortName, "twelve");
    EXPECT_EQ(rows[1]->mainIsotopologue(), "twelve");
}

TEST_F(LineTypeMaintenanceActionsTest, DeleteAsksFirstNamingTheCatalogsThatHoldTheTypes) {
    const auto sodium = store(type("Na")), potassium = store(type("K")), caffeine = store(type("C!L8!NH!L10!NN!L4!NO!L2!N"));
    // Caffeine is in two catalogs and the other two types in one each, which gives the count of 2
    // in the first question.
    for (const auto& [name, items] : std::vector<std::pair<std::string, std::vector<LineType>>>{
             {"Dust Salts", {sodium, caffeine}}, {"Organics", {caffeine}}, {"Metals", {potassium}}}) {
        chemistry::LineTypeLibraryRecord catalog;
        catalog.uuid = platform::UUID::random();
        catalog.name = name;
        catalog.identifier = name;
        catalog.catalogItems = items;
        chemistry::saveLineTypeLibrary(*database.database, catalog);
    }
    const auto rows = setRows(*model, {sodium, potassium, caffeine});
    model->askToDeleteTypes();
    EXPECT_FALSE(model->deleteQuestion.value()) << "nothing selected, nothing asked";

    select({rows[2]});
    model->askToDeleteTypes();
    ASSERT_TRUE(model->deleteQuestion.value());
    EXPECT_EQ(model->deleteQuestion.value()->title, "Delete " + caffeine.formula() + " from the reference database?");
    const auto message = model->deleteQuestion.value()->message;
    EXPECT_EQ(message.find("It is held by 2 line catalogs: "), 0u) << message;
    EXPECT_NE(message.find("Dust Salts"), std::string::npos);
    EXPECT_NE(message.find("Organics"), std::string::npos);
    EXPECT_NE(message.find("Deleting removes it from every one of them. This cannot be undone."), std::string::npos);
    EXPECT_TRUE(stored(caffeine.uuid)) << "asking deletes nothing";
    EXPECT_EQ(model->rows.value().size(), 3u);

    select({rows[0], rows[1]});
    model->askToDeleteTypes();
    EXPECT_EQ(model->deleteQuestion.value()->title, "Delete 2 line types from the reference database?");
    select({});
    auto unheld = store(type("Li"));
    setRows(*model, {unheld});
    select(model->rows.value());
    model->askToDeleteTypes();
    EXPECT_EQ(model->deleteQuestion.value()->message, "No line catalog holds it. This cannot be undone.");

    // Open documents whose lines name the type are named too: their lines lose their type.
    const auto documents = chemistry::registerLineTypeHolders([&](const std::set<platform::UUID>& types) {
        // The holder gets the ids about to be deleted and answers with finished phrases, which the
        // message quotes word for word after "Open documents name it:".
        return types.contains(unheld.uuid) ? std::vector<std::string>{"19 lines of Dust Run 7"} : std::vector<std::string>{};
    });
    model->askToDeleteTypes();
    EXPECT_EQ(model->deleteQuestion.value()->message,
              "No line catalog holds it. Open documents name it: 19 lines of Dust Run 7. Those lines then show \"???\". "
              "This cannot be undone.");
}

TEST_F(LineTypeMaintenanceActionsTest, LoadingWritesNoDefaultFlagAndLoadsDespiteAClusterTypeFailure) {
    // A shipped single atom the user unticked, and the user's own Ca²⁺: opening the window
    // leaves every flag as it is stored.
    const auto sodium = store(type("Na"));
    const auto pair = store(type("Na!L2!N"));
    const auto water = store(type("H!L2!NO"));
    ship({sodium, pair, water});
    auto calcium = type("Ca");
    calcium.degreeOfIonisation = 2;
    store(calcium);
    model->load();
    // Loading is queued as well: nothing is checked until the executor has run and processing has
    // ended.
    EXPECT_TRUE(model->isProcessing.value());
    executor->runUntilIdle();
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_EQ(model->rows.value().size(), 4u);
    for (const auto& t : {sodium, pair, water, calcium}) EXPECT_FALSE(stored(t.uuid)->isDefault) << t.formula();
    EXPECT_FALSE(findRow(model->rows.value(), sodium.uuid)->lineType().isDefault);

    // Cluster types that cannot be read: the alert, and the rows load all the same.
    referencedatabase::execute(*database.database->database(), "DROP TABLE \"ClusterType\"");
    // A new model, so that the alert and the four rows come from this load and not from the one
    // before the table was dropped.
    auto again = makeModel();
    again->load();
    executor->runUntilIdle();
    EXPECT_EQ(again->alert.value()->title, "Failed to load cluster types!");
    EXPECT_EQ(again->rows.value().size(), 4u);
    EXPECT_FALSE(again->isProcessing.value());
}

} // namespace
} // namespace chemistryui

/*
 * Drives a LineTypeMaintenanceViewModel with no widgets, mostly on the fixture's executor, which
 * runs work only when a test advances or drains it. Tests either hand rows to the model with
 * setRows() or store types and call loadRows(), then send values to its subjects and read back
 * rows, selection, scroll requests, alerts and stored types. A refused write is the usual way to
 * reach an error path. Since scheduled work waits for the executor, a check before advance() or
 * runUntilIdle() sees the state in between, and moving it past that call changes what is tested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "LogCapture.hpp"
#include "MaintenanceFixture.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using testing::IonType;
using Key = LineTypeRowComparator::Key;

class LineTypeMaintenanceViewModelTest : public testing::MaintenanceTest {
protected:
    // Built by a member initializer, so after the base class's constructor but before any SetUp()
    // runs; what makeModel() needs must exist by the end of that constructor.
    std::shared_ptr<LineTypeMaintenanceViewModel> model = makeModel();

    // Replaces the whole selection at once. The ids need not belong to a row, which the tests use
    // to select something unknown.
    void select(std::initializer_list<platform::UUID> uuids) { model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection(uuids)); }
    // Keeps the order in which the selection holds its ids, and the tests compare that order
    // exactly.
    std::vector<platform::UUID> selection() const { return model->selectedRowIDs.value().elements(); }
};

// Both conditions must hold for a row to show, and the result keeps the order of the rows. The
// default polarity of type() is cation, so carbon monoxide and potassium are the cations here,
// water is the anion and sodium has no polarity.
TEST_F(LineTypeMaintenanceViewModelTest, FiltersByPolarityAndCaseSensitiveTextInTableOrder) {
    auto water = type("H!L2!NO", IonType::anion);
    water.shortName = "Water";
    auto carbonMonoxide = type("CO");
    auto sodium = type("Na", IonType::undefined);
    auto spaced = type("K");
    // The blank lets the filter " " find this row alone, which shows that the filter text is not
    // trimmed.
    spaced.shortName = "po tassium";
    const auto rows = setRows(*model, {water, carbonMonoxide, sodium, spaced});

    // The shown numbers are indexes into rows, in the order expected from filteredRows().
    struct Case {
        IonType polarity;
        std::string filter;
        std::vector<std::size_t> shown;
    };
    // An undefined polarity as the filter lets every type through, but a type of undefined
    // polarity passes neither the cation nor the anion filter: sodium appears in the first case
    // and is gone in the next two. "water" finds nothing because the short name begins with a
    // capital W.
    const std::vector<Case> cases = {
        {IonType::undefined, "", {0, 1, 2, 3}},
        {IonType::cation, "", {1, 3}},
        {IonType::anion, "", {0}},
        {IonType::undefined, "water", {}},
        {IonType::undefined, "Wat", {0}},  // through the short name
        {IonType::undefined, "H₂", {0}},   // through the formula
        {IonType::undefined, "co", {}},
        {IonType::undefined, "CO", {1}},
        {IonType::undefined, " ", {3}},
        {IonType::cation, "Na", {}},
    };
    // Each case sets both the polarity and the text, so none depends on what the one before left
    // behind. The executor is not advanced: filteredRows() answers from the current values
    // straight away.
    for (const auto& c : cases) {
        model->ionType.send(c.polarity);
        model->setFilter(c.filter);
        std::vector<platform::UUID> expected;
        for (const auto i : c.shown) expected.push_back(rows[i]->id());
        EXPECT_EQ(ids(model->filteredRows()), expected) << int(c.polarity) << " '" << c.filter << "'";
    }
}

// selectedRows() leaves out rows that the filters hide, while firstSelectedRow() finds its row
// even when it is hidden.
TEST_F(LineTypeMaintenanceViewModelTest, SelectionQueriesCountHiddenRowsOnlyForTheFirstSelected) {
    const auto rows = setRows(*model, {type("CO"), type("Na", IonType::anion), type("K")});
    EXPECT_TRUE(model->selectedRows().empty());
    EXPECT_EQ(model->firstSelectedRow(), nullptr);

    select({rows[1]->id(), rows[2]->id()});
    EXPECT_EQ(ids(model->selectedRows()), (std::vector{rows[1]->id(), rows[2]->id()}));
    // Sodium is the anion, so only potassium remains visible. The selection still holds both ids,
    // because its own adjustment to the polarity is delayed and the executor has not moved.
    model->ionType.send(IonType::cation);
    EXPECT_EQ(ids(model->selectedRows()), (std::vector{rows[2]->id()}));
    EXPECT_EQ(model->firstSelectedRow(), rows[1]) << "hidden, but still the first selected";

    // An id that matches no row gives null, so callers must check the result even when the
    // selection is not empty.
    select({platform::UUID::random()});
    EXPECT_EQ(model->firstSelectedRow(), nullptr);
}

// Two events ask for a scroll: the filter becoming empty and a new sort order. Neither does so
// without a selection.
TEST_F(LineTypeMaintenanceViewModelTest, EmptyingTheSearchAndSortingScrollToTheFirstSelectedRow) {
    const auto rows = setRows(*model, {typeWithMass("Na", 3), typeWithMass("K", 1), typeWithMass("H", 2)});
    model->setFilter("");
    // With true the order is ascending: the masses 3, 1, 2 come out as rows 1, 2, 0. The sort
    // rearranges the model's rows themselves, not just what filteredRows() returns.
    model->sortOrder.send({{Key::mass, true}});
    EXPECT_TRUE(scrolls.empty()) << "nothing selected";
    EXPECT_EQ(ids(model->rows.value()), (std::vector{rows[1]->id(), rows[2]->id(), rows[0]->id()}));

    // The order of the ids matters. After the ascending sort hydrogen stands above sodium in the
    // table, yet the scrolls below go to sodium, because "first" means first in the selection and
    // not topmost.
    select({rows[0]->id(), rows[2]->id()});
    model->setFilter("N");
    EXPECT_TRUE(scrolls.empty()) << "typing sends nothing";
    model->setFilter("");
    EXPECT_EQ(scrolls, std::vector{rows[0]->id()});
    model->sortOrder.send({{Key::mass, false}});
    EXPECT_EQ(ids(model->rows.value()), (std::vector{rows[0]->id(), rows[2]->id(), rows[1]->id()}));
    EXPECT_EQ(scrolls, (std::vector{rows[0]->id(), rows[0]->id()}));
    EXPECT_EQ(model->filter.value(), "");
}

// Sodium and potassium are anions, the other two cations. The delay is checked from both sides:
// nothing has changed after 0.09 seconds, and the selection is replaced by 0.11.
TEST_F(LineTypeMaintenanceViewModelTest, APolarityChangeRestrictsTheSelectionATenthOfASecondLater) {
    const auto rows = setRows(*model, {type("Na", IonType::anion), type("CO"), type("K", IonType::anion), type("H")});
    executor->advance(1); // the run scheduled at creation finds the rows and selects the first
    EXPECT_EQ(selection(), std::vector{rows[0]->id()});
    // Drops whatever the initial selection sent, so that the later check sees only the scroll
    // caused by the polarity change.
    scrolls.clear();

    select({rows[0]->id(), rows[2]->id()});
    model->ionType.send(IonType::cation);
    executor->advance(0.09);
    EXPECT_EQ(selection(), (std::vector{rows[0]->id(), rows[2]->id()}));
    // Neither selected anion is shown among the cations, so the selection falls back to the first
    // shown row, carbon monoxide, and the table is asked to scroll there.
    executor->advance(0.02);
    EXPECT_EQ(selection(), std::vector{rows[1]->id()});
    EXPECT_EQ(scrolls, std::vector{rows[1]->id()});

    // Shown selected rows stay, nothing is added.
    select({rows[3]->id(), rows[0]->id()});
    // Both selected rows are visible under this polarity, so the run has nothing to remove.
    model->ionType.send(IonType::undefined);
    model->ionType.send(IonType::undefined); // the same polarity reaches no handler
    EXPECT_EQ(executor->pendingCount(), 1u);
    executor->advance(0.1);
    // The ids were sent as row 3, then row 0, and come back in table order: the restriction
    // rebuilds the selection from the shown rows.
    EXPECT_EQ(selection(), (std::vector{rows[0]->id(), rows[3]->id()}));

    // Without a shown row the selection empties and nothing is sent.
    setRows(*model, {type("Na", IonType::anion)});
    scrolls.clear();
    // The only row left is an anion, so there is no shown row to fall back on.
    model->ionType.send(IonType::cation);
    executor->advance(0.1);
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(scrolls.empty());
}

// updateInDatabase() does not take the abundance it is given but works it out again, while other
// edits such as the short name are written as they are. A refused write comes out as a
// LineTypeMaintenanceError and is logged too.
TEST_F(LineTypeMaintenanceViewModelTest, WritesTypesWithTheirAbundanceRecomputed) {
    auto carbon = store(type("!U13!NC"));
    // Read before both abundances are overwritten with different wrong values, so that a write
    // which kept either 0.5 or 0.75 would be noticed.
    const double natural = carbon.molecule.abundance;
    carbon.molecule.abundance = 0.5;
    carbon.abundance = 0.75;
    carbon.shortName = "heavy carbon";
    const auto written = model->updateInDatabase(carbon);
    EXPECT_NEAR(written.abundance, natural, 1e-12);
    EXPECT_EQ(written.abundance, written.molecule.abundance);
    EXPECT_EQ(stored(carbon.uuid)->abundance, written.abundance);
    EXPECT_EQ(stored(carbon.uuid)->shortName, "heavy carbon");

    // Created before the write that fails, so that its log line is among the captured messages.
    testsupport::LogCapture log("ChemistryUI", "LineTypeMaintenanceViewModel");
    refuseWrites(carbon.uuid);
    try {
        model->updateInDatabase(carbon);
        // FAIL() returns from the test, so a write that unexpectedly succeeds cannot slip past the
        // checks after the try block.
        FAIL() << "the write must fail";
    } catch (const LineTypeMaintenanceError& error) {
        EXPECT_EQ(error.kind(), LineTypeMaintenanceError::Kind::databaseError);
        // The message names the type by its formula, although this one has the short name "heavy
        // carbon".
        EXPECT_EQ(error.message(), "Failed to update ¹³C in reference database");
        EXPECT_EQ(error.description(), error.message() + ": " + error.error()->description());
        EXPECT_NE(error.description().find("write refused"), std::string::npos);
    }
    EXPECT_EQ(stored(carbon.uuid)->shortName, "heavy carbon");
    ASSERT_FALSE(log.messages().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix check;
    // the cause that follows the colon is left open.
    EXPECT_EQ(log.messages().back().rfind("Failed to update ¹³C in reference database: ", 0), 0u);
}

// Setting the flag on a row passes through the model into the database. The row takes on the new
// value only if the write succeeds; otherwise it keeps its old one and the model shows an alert.
TEST_F(LineTypeMaintenanceViewModelTest, TheDefaultToggleWritesAndRefreshesOrAlertsAndKeepsTheRow) {
    auto sodium = store(type("Na"));
    auto potassium = store(type("K"));
    const auto rows = setRows(*model, {sodium, potassium});
    int announced = 0;
    const auto token = model->objectWillChange.sink([&](auto) { ++announced; });

    rows[0]->setIsDefault(true);
    EXPECT_TRUE(rows[0]->isDefault());
    EXPECT_TRUE(stored(sodium.uuid)->isDefault);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(model->presentAlert.value());

    refuseWrites(potassium.uuid);
    rows[1]->setIsDefault(true);
    EXPECT_FALSE(rows[1]->isDefault());
    EXPECT_FALSE(stored(potassium.uuid)->isDefault);
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to write edited type");
    EXPECT_EQ(model->alert.value()->message.value().rfind("Failed to update K in reference database: ", 0), 0u);
}

// Types are written in row order and the run ends at the first refusal. With the second of three
// refused, the first is updated, the third is never tried, and the completion is still called.
TEST_F(LineTypeMaintenanceViewModelTest, UpdatingEveryTypeStopsAtTheFirstFailureWithOneAlert) {
    std::vector<LineType> types{store(type("Na")), store(type("K")), store(type("H"))};
    // 0.125 is a marker for "not yet updated": recomputing gives 1.0 for these types, so each row
    // and each stored type tells whether the run reached it.
    for (auto& t : types) { // the stored abundance is the molecule's
        t.molecule.abundance = t.abundance = 0.125;
        store(t);
    }
    const auto rows = setRows(*model, types);
    refuseWrites(types[1].uuid);
    std::vector<bool> processing;
    // The sink is called at once with the current value, hence the leading false in the expected
    // sequence.
    const auto token = model->isProcessing.sink([&](bool value) { processing.push_back(value); });
    int alerts = 0;
    // Counts only alerts that are set, so an empty value, whether current at subscription or sent
    // later, adds nothing.
    const auto alertToken = model->alert.publisher().sink([&](const auto& alert) { alerts += alert.has_value(); });
    bool done = false;
    model->updateTypes([&] { done = true; });
    // Already true before the executor has run anything, so the busy state begins with the call
    // and not with the first write.
    EXPECT_TRUE(model->isProcessing.value());
    executor->runUntilIdle();

    EXPECT_TRUE(done);
    EXPECT_EQ(processing, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(model->alert.value()->title, "Failed to update types in database!");
    const auto message = model->alert.value()->message.value_or("");
    // The refused type counts as not updated: one written, then the refused one and the one never
    // tried make two.
    EXPECT_NE(message.find(" The first 1 of the 3 line types were updated. 2 line types were not updated."),
              std::string::npos)
        << message;
    EXPECT_FALSE(model->commandUnderWay.value()) << "the command has ended";
    EXPECT_EQ(rows[0]->abundance(), 1.0) << "refreshed before the failure";
    EXPECT_EQ(stored(types[0].uuid)->abundance, 1.0);
    EXPECT_EQ(rows[2]->abundance(), 0.125) << "not reached";
    EXPECT_EQ(stored(types[2].uuid)->abundance, 0.125);

    // The writes before the failure are committed.
    EXPECT_EQ(committed(types[0].uuid)->abundance, 1.0);
    EXPECT_EQ(committed(types[2].uuid)->abundance, 0.125);
}

// Without rows the busy flag still goes up and down once, so observers see a complete run. The
// completion callback may be left out.
TEST_F(LineTypeMaintenanceViewModelTest, UpdatingNoRowsOnlyTogglesTheBusyFlag) {
    std::vector<bool> processing;
    const auto token = model->isProcessing.sink([&](bool value) { processing.push_back(value); });
    model->updateTypes();
    executor->runUntilIdle();
    EXPECT_EQ(processing, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(model->presentAlert.value());
}

// ---- Loading and main isotopologues ---------------------------------------------------------------

TEST_F(LineTypeMaintenanceViewModelTest, LoadsSortedRowsAndSelectsTheFirstTypeInDatabaseOrder) {
    // Stored in an order that differs from the order of mass, so that the two can be told apart:
    // the rows come out as H, He, Li, while the selection goes to He, the first one stored.
    const auto b = store(typeWithMass("He", 2));
    const auto a = store(typeWithMass("H", 1));
    const auto c = store(typeWithMass("Li", 3));
    // Raised here by the test because loading is expected to lower it when it ends.
    model->isProcessing.send(true);
    bool done = false;
    model->loadRows([&] { done = true; });
    executor->runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(ids(model->rows.value()), (std::vector{a.uuid, b.uuid, c.uuid}));
    EXPECT_EQ(selection(), std::vector{b.uuid});
    EXPECT_EQ(scrolls, std::vector{b.uuid});
    EXPECT_FALSE(model->isProcessing.value());
    // The three masses and ids all differ, so both uniqueness flags must be set on every row.
    for (const auto& row : model->rows.value()) EXPECT_TRUE(row->uniqueUUID && row->uniqueMass);

    // The rows report their default toggle to the model.
    model->rows.value()[0]->setIsDefault(true);
    EXPECT_TRUE(stored(a.uuid)->isDefault);
}

TEST_F(LineTypeMaintenanceViewModelTest, LoadingNothingOrFailingKeepsTheRows) {
    const auto kept = setRows(*model, {type("Na")});
    select({kept[0]->id()});
    // The first pass loads from a database without types, the second through a model made on the
    // mock database, where loading fails. Only the failure raises an alert, but both leave rows
    // and selection alone and lower the busy flag.
    for (const bool failing : {false, true}) {
        auto loading = failing ? LineTypeMaintenanceViewModel::make(chemistry::MockAppDataBase::shared()) : model;
        // The model of the second pass is new, so it needs the rows and the selection before it
        // can be seen to keep them.
        loading->rows.send(kept);
        loading->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection{kept[0]->id()});
        loading->isProcessing.send(true);
        int announced = 0;
        const auto token = loading->objectWillChange.sink([&](auto) { ++announced; });
        loading->loadRows();
        executor->runUntilIdle();
        // Rows are compared as pointers, so this asks for the very same row objects and not for
        // equal copies.
        EXPECT_EQ(loading->rows.value(), kept) << failing;
        EXPECT_EQ(loading->selectedRowIDs.value().elements(), std::vector{kept[0]->id()});
        EXPECT_FALSE(loading->isProcessing.value());
        EXPECT_EQ(announced, 0) << "no main isotopologue decision ran";
        EXPECT_EQ(loading->presentAlert.value(), failing);
        if (failing) {
            EXPECT_EQ(loading->alert.value()->title, "Failed to load Line Type Database");
            EXPECT_EQ(loading->alert.value()->message, "No connection to reference data base");
        }
    }
}

// A decision can come from four places: the flag already stored, a high abundance, an abundance
// below the minimum, or a comparison with the other stored isotopologues. Types that average over
// all isotopologues are never main, whatever their abundance.
TEST_F(LineTypeMaintenanceViewModelTest, AfterLoadingDecidesUndecidedTypesAndStoresOnlyTheDecision) {
    auto decided = type("Na");
    decided.isMainIsotopologue = false; // stored as not main, although abundant: taken as it is
    store(decided);
    auto common = store(type("!U12!NC"));   // 0.989: main without asking the database
    auto rare = store(type("!U13!NC"));     // 0.011: the stored ¹²C is more abundant
    auto trace = type("!U2!NH");
    trace.molecule.abundance = trace.abundance = 0.0000115; // below the minimum: never main
    store(trace);
    auto average = store(type("K")); // all isotopologues at once, abundance 1: no isotopologue
    auto averageWater = store(type("H!L2!NO"));
    int announced = 0;
    const auto token = model->objectWillChange.sink([&](auto) { ++announced; });
    model->loadRows();
    executor->runUntilIdle();

    const auto rows = model->rows.value();
    // Rows are looked up by id, because loading sorts them and the order of storing no longer
    // gives their index.
    const auto state = [&](const LineType& t) { return findRow(rows, t.uuid)->isMainIsotopologue(); };
    EXPECT_EQ(state(decided), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(state(common), LineTypeTableRow::MainIsotope::yes);
    EXPECT_EQ(state(rare), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(state(trace), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(state(average), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(stored(average.uuid)->isMainIsotopologue, false);
    EXPECT_EQ(stored(averageWater.uuid)->isMainIsotopologue, false);
    EXPECT_EQ(stored(common.uuid)->isMainIsotopologue, true);
    EXPECT_EQ(stored(rare.uuid)->isMainIsotopologue, false);
    EXPECT_EQ(committed(trace.uuid)->isMainIsotopologue, false);
    // updateInDatabase() would have replaced this made-up value with a computed one; its survival
    // shows that loading writes the decision another way.
    EXPECT_EQ(stored(trace.uuid)->abundance, 0.0000115) << "the decision is written without recomputing";
    EXPECT_EQ(findRow(rows, rare.uuid)->lineType().isMainIsotopologue, false) << "the row shows the stored decision";
    EXPECT_EQ(announced, 2) << "the decisions, then the rows following the store";
    EXPECT_FALSE(model->presentAlert.value());
}

// One refused write ends the whole step. The loaded rows stay, the type decided earlier shows its
// stored flag, and the refused one remains undecided. No change is announced, since the
// announcement follows a completed assignment.
TEST_F(LineTypeMaintenanceViewModelTest, AFailedDecisionWriteEndsTheAssignmentWithAnAlert) {
    auto decided = type("Na");
    decided.isMainIsotopologue = true;
    store(decided);
    const auto refused = store(type("!U12!NC"));
    refuseWrites(refused.uuid);
    int announced = 0;
    const auto token = model->objectWillChange.sink([&](auto) { ++announced; });
    model->loadRows();
    executor->runUntilIdle();

    const auto rows = model->rows.value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(model->alert.value()->title, "Failed to find main isotope");
    EXPECT_NE(model->alert.value()->message->find("write refused"), std::string::npos);
    EXPECT_EQ(findRow(rows, decided.uuid)->isMainIsotopologue(), LineTypeTableRow::MainIsotope::yes);
    EXPECT_EQ(findRow(rows, refused.uuid)->isMainIsotopologue(), LineTypeTableRow::MainIsotope::tbd);
    EXPECT_EQ(announced, 0);
}

TEST_F(LineTypeMaintenanceViewModelTest, ResettingAMainIsotopologueAsksTheDatabaseAfresh) {
    store(type("!U12!NC"));
    auto rare = store(type("!U13!NC"));
    rare.abundance = 0.3; // the stored ¹²C is still more abundant
    store(rare);
    // Only the rare isotopologue becomes a row. The more common one exists in the database alone,
    // so the answer "no" can come only from a fresh lookup.
    const auto rows = setRows(*model, {rare});
    IsotopologueCache::insert(rare.uuid, {}); // stale: an empty list would make it main

    model->isProcessing.send(true);
    model->resetMainIsotopologue(rare, rows[0]);
    executor->runUntilIdle();
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(rows[0]->isMainIsotopologue(), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(stored(rare.uuid)->isMainIsotopologue, false);
    // The 0.3 stored above is gone: a reset recomputes the abundance, whereas the decision made
    // after loading leaves it as stored.
    EXPECT_NEAR(stored(rare.uuid)->abundance, 0.0107, 0.001) << "written through the single-type write";

    // Undecided again elsewhere, and the write of the decision fails.
    auto undecided = *stored(rare.uuid);
    undecided.isMainIsotopologue = std::nullopt;
    store(undecided);
    // Drains what the store set off before writes are refused and the row's line type is read
    // again below.
    executor->runUntilIdle();
    refuseWrites(rare.uuid);
    model->isProcessing.send(true);
    model->resetMainIsotopologue(rows[0]->lineType(), rows[0]);
    executor->runUntilIdle();
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to reset isMainIsotopologue for ¹³C");
}

TEST_F(LineTypeMaintenanceViewModelTest, LoadsAndDecidesOnTheWorkerPool) {
    // The read and the lookups on real worker threads, the rows and writes on this thread.
    const std::vector<std::string> markups{"!U12!NC", "!U13!NC", "H!L2!NO", "!U16!NO", "!U18!NO", "Na", "!U35!NCl",
                                           "!U37!NCl", "C!U16!NO", "!U13!NC!U16!NO"};
    // Ten markups in two polarities make 20 types, cation before anion for each markup. So index 0
    // is the ¹²C cation and index 2 the ¹³C cation, which the last checks rely on.
    std::vector<LineType> types;
    for (const auto& markup : markups)
        for (const auto polarity : {IonType::cation, IonType::anion}) types.push_back(store(type(markup, polarity)));
    // The fixture's executor stays first and the thread pool takes the second place. The call
    // hands back the pair it replaces, which must be installed again afterwards.
    const auto previous = platform::installExecutors({executor.executor(), primitives::PoolExecutor::shared()});
    // A plain bool without locking: this relies on the announcement arriving on this thread, which
    // runs the fixture's executor in the loop below.
    bool decided = false;
    const auto token = model->objectWillChange.sink([&](auto) { decided = true; });
    model->loadRows();
    // Bounds the wait, so that a result that never arrives fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // An alert ends the wait as well, since no announcement follows a failure. The thread sleeps
    // only when the executor had nothing to run, leaving time for the workers.
    while (!decided && !model->presentAlert.value() && std::chrono::steady_clock::now() < deadline)
        if (executor->runUntilIdle() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Must come before the assertions: ASSERT_TRUE returns from the test on failure and would
    // leave the pool installed for the tests that follow.
    platform::installExecutors(previous);

    ASSERT_TRUE(decided);
    const auto rows = model->rows.value();
    ASSERT_EQ(rows.size(), types.size());
    for (const auto& row : rows) {
        EXPECT_NE(row->isMainIsotopologue(), LineTypeTableRow::MainIsotope::tbd) << row->formula();
        // The stored flag is optional, and an empty optional equals neither true nor false, so a
        // type whose decision was not written fails here too.
        EXPECT_EQ(stored(row->id())->isMainIsotopologue, row->isMainIsotopologue() == LineTypeTableRow::MainIsotope::yes);
    }
    EXPECT_EQ(findRow(rows, types[0].uuid)->isMainIsotopologue(), LineTypeTableRow::MainIsotope::yes);
    EXPECT_EQ(findRow(rows, types[2].uuid)->isMainIsotopologue(), LineTypeTableRow::MainIsotope::no);
    EXPECT_EQ(chemistry::Molecule::maximumMultiplicity(), 20);
}

} // namespace
} // namespace chemistryui

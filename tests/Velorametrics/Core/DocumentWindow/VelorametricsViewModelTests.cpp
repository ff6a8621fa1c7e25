/*
 * Drives the view model of a spectrum document through its table, plot and line operations, and
 * checks what reaches the project, its spectra, the edit history and the reference database. One
 * fixture puts spectra into a project, wires the view model to a fake plot builder and records the
 * rows of each plot request; a second, derived from it, adds a snapshot of the editable state for
 * undo and redo. Loads, refits and plots are queued on a test executor, so a test acts, calls
 * settle() and then looks. An expectation placed before settle() checks that something happens at
 * once, or has not happened yet, so moving it changes what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "LogCapture.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/PreferencesPlotLabelSettings.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using Kind = ProjectStatus::Kind;

// The defaults matter to the tests: lines made without a molecule text all count as the molecule
// "C", and an area of 1 lies far above the 1e-9 that tests pass for a line the table is to hide.
Line massLine(double mass, double area = 1.0, const std::string& molecule = "C") {
    Line line = gaussianLine(mass, area, area);
    line.molecule = molecule;
    return line;
}

// Keeps the order of the rows, so one comparison checks both which rows are there and how they are
// sorted.
std::vector<double> massesOf(const std::vector<LineTableRow>& rows) {
    std::vector<double> masses;
    for (const auto& row : rows) masses.push_back(row.mass());
    return masses;
}

// The project, preferences and executor come from the base class; the members here hold the second
// spectrum a test loaded and what the view model asked for or built. They gather over the whole
// test, so most checks compare with a count taken just before the action.
class ViewModel : public ViewModelTest {
protected:
    // The order of calls decides which spectrum a view model starts from: construction takes the
    // first of the project's list, and this appends at the end. The returned pointer is the one
    // put into the list, so a test can watch the spectrum change through it.
    std::shared_ptr<Spectrum> addSpectrum(std::vector<Line> lines) {
        auto spectrum =
            std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), "S", 4.71e-7, std::nullopt);
        // The project takes its spectra as a whole list. Setting a list of just the new spectrum
        // would drop those that a test added before.
        auto spectra = testing::writable(project_->spectra());
        spectra.push_back(spectrum);
        project_->setSpectra(spectra);
        return spectrum;
    }
    // The view model gets a history of its own, so its step count starts at 0 even when the
    // project has been used by an earlier view model. Recording into sent_ begins after make() has
    // returned.
    std::shared_ptr<VelorametricsViewModel> makeViewModel() {
        auto model = VelorametricsViewModel::make(project_, preferences_, builder_, std::make_shared<ProjectEditHistory>(project_));
        // There is one member for the subscription, so a second view model in the same test takes
        // the place of the first as the source of sent_.
        plotRequests_ = model->plot().presentPlot.sink([this](const std::vector<LineTableRow>& rows) { sent_.push_back(rows); });
        return model;
    }
    /// A view model over a first, empty spectrum, with `lines` loaded as the second.
    std::shared_ptr<VelorametricsViewModel> loadedViewModel(std::vector<Line> lines) {
        // Without this spectrum the one to be loaded could be the project's first, which
        // construction already makes current, and loading a current spectrum builds no rows. A
        // test that has added a spectrum before calling this starts from that one instead.
        addSpectrum({});
        // A further call in the same test loads another spectrum and points spectrum_ at it, so
        // pointers needed from the earlier call must be kept by the test.
        spectrum_ = addSpectrum(std::move(lines));
        auto model = makeViewModel();
        model->loadSpectrum(spectrum_->id());
        settle();
        return model;
    }
    // Grows by one for each model handed to the fake builder. It is not the number of requests: a
    // burst of requests ends in a single plot, so sent_ may grow faster.
    std::size_t plotsBuilt() const { return builder_->models().size(); }

    // Shared with the view model, so a test can set `fails` in the middle of its run and read back
    // the models that were built.
    std::shared_ptr<FakePlotBuilder> builder_ = std::make_shared<FakePlotBuilder>();
    std::shared_ptr<Spectrum> spectrum_;
    platform::Cancellable plotRequests_;
    // One entry for each plot request, oldest first, holding the rows sent with it. An empty entry
    // is a request too: it asks for a plot of nothing.
    std::vector<std::vector<LineTableRow>> sent_;
    // Captures from debug level up because the load, cancel and plot messages are written at
    // debug. Counts are of whole entries of the form "level|message", and they add up over a test.
    testsupport::LogCapture log_{std::string(applicationIdentifier), "VelorametricsViewModel", spdlog::level::debug};
};

// ---- Construction and loading ---------------------------------------------------------------------

TEST_F(ViewModel, ConstructionTakesTheProjectsFirstSpectrumAndStartsNothing) {
    // Name and instrument are set before the view model exists, since the test is about what
    // construction reads from the project.
    project_->projectName = "Dust";
    project_->instrument = Instrument::kevu;
    auto empty = makeViewModel();
    EXPECT_FALSE(empty->spectrum());
    EXPECT_TRUE(empty->table().rows().empty());
    EXPECT_EQ(empty->windowTitle.value(), "Dust");
    EXPECT_EQ(empty->instrument.value(), Instrument::kevu);
    EXPECT_FALSE(empty->presentDialog.value());
    // With no spectrum the plot still gets an action: no data, and a range of 0 to 1 rather than
    // an empty one.
    EXPECT_EQ(empty->plot().plotAction.value(), PlotAction::show(nullptr, dataplot::PlotRange(0.0, 1.0)));
    EXPECT_EQ(executor_->pendingCount(), 0u);

    // A second view model over the same project, now that it has a spectrum. The one built above
    // stays without, as nothing told it to load.
    const auto first = addSpectrum({massLine(12)});
    EXPECT_EQ(makeViewModel()->spectrum(), first);
}

// The masses are given out of order to show the sorting. The line at 28 has a share of 1e-9 ÷ 2,
// about 5e-10, of the spectrum's area: it gets a row but is left out of the filtered rows.
TEST_F(ViewModel, LoadingBuildsSortedRowsAndSelectsTheFirstVisible) {
    const auto model = loadedViewModel({massLine(56), massLine(12), massLine(28, 1e-9)});
    EXPECT_EQ(model->spectrum(), spectrum_);
    EXPECT_EQ(massesOf(model->table().rows()), (std::vector<double>{12, 28, 56}));
    EXPECT_EQ(model->table().selectedRowID.value(), model->table().rows()[0].id());
    EXPECT_EQ(massesOf(model->table().filteredRows()), (std::vector<double>{12, 56})) << "the weak line is ignored";
    EXPECT_EQ(log_.count("debug|loaded spectrum " + spectrum_->id().uuidString()), 1u);
    EXPECT_EQ(plotsBuilt(), 1u) << "one plot when the load ends";
    // The fitted range is the lowest mass less 0.5 to the highest plus 0.5: 12 − 0.5 = 11.5 and 56
    // + 0.5 = 56.5. Other tests rely on the same margin.
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(11.5, 56.5));

    model->loadSpectrum(spectrum_->id()); // already loaded: no task
    EXPECT_EQ(executor_->pendingCount(), 0u);

    // Unloading works at once, which is why nothing is settled before the checks. The request with
    // no rows is what clears the plot of the spectrum that was shown.
    model->loadSpectrum(std::nullopt);
    EXPECT_TRUE(model->table().rows().empty());
    ASSERT_FALSE(sent_.empty());
    EXPECT_TRUE(sent_.back().empty()) << "a plot of no rows is asked for";
}

// Being current from construction is not the same as being loaded: the reload leaves the table
// without rows even though the spectrum has a line. The busy flag must still end lowered.
TEST_F(ViewModel, ReloadingTheFirstSpectrumBuildsNoRows) {
    addSpectrum({massLine(12)});
    const auto model = makeViewModel();
    model->reload(model->spectrum());
    settle();
    EXPECT_TRUE(model->table().rows().empty());
    EXPECT_FALSE(model->isProcessing.value());
}

// Covers two moments of cancellation: before the older load has run at all, and after its first
// block. In both, the newer load alone may decide the rows, the selection and the current
// spectrum.
TEST_F(ViewModel, ANewerLoadCancelsTheOlderOne) {
    addSpectrum({});
    const auto a = addSpectrum({massLine(12), massLine(13)});
    const auto b = addSpectrum({massLine(40)});
    const auto model = makeViewModel();

    model->loadSpectrum(a->id());
    model->loadSpectrum(b->id());
    // Both loads are still queued up to here, so the older one ends without ever reporting its
    // spectrum as loaded.
    settle();
    EXPECT_EQ(massesOf(model->table().rows()), (std::vector<double>{40}));
    EXPECT_EQ(log_.count("debug|loaded spectrum " + a->id().uuidString()), 0u);
    EXPECT_EQ(log_.count("debug|loaded spectrum " + b->id().uuidString()), 1u);
    EXPECT_EQ(log_.count("debug|loading spectrum " + a->id().uuidString() + " got cancelled"), 1u);

    // The older load is under way when the newer one starts; its cancellation leaves the newer
    // load's spectrum current.
    model->loadSpectrum(a->id());
    // Runs a single queued block, which puts the older load in the middle of its work when the
    // next call supersedes it. With settle() here it would finish, and there would be nothing to
    // cancel.
    executor_->runPendingBlock();
    model->loadSpectrum(b->id());
    settle();
    EXPECT_EQ(model->spectrum(), b);
    EXPECT_EQ(massesOf(model->table().rows()), (std::vector<double>{40}));
    EXPECT_EQ(model->table().selectedRowID.value(), model->table().rows()[0].id());
    // The log is never reset, so the count of 2 is one cancellation from each half of the test.
    EXPECT_EQ(log_.count("debug|loading spectrum " + a->id().uuidString() + " got cancelled"), 2u);
}

// Looks at a cancelled load from the outside: neither the listeners of the table nor the spectrum
// it was reading may notice it.
TEST_F(ViewModel, ACancelledLoadPublishesNothingAndLeavesItsSpectrumAlone) {
    const auto model = loadedViewModel({massLine(12), massLine(13)});
    const auto other = addSpectrum({massLine(40)});
    const auto shown = model->table().rows();
    // Taken before the load starts; an equal revision at the end shows that nothing was written to
    // the spectrum, which comparing its lines could miss if a write had put back equal values.
    const auto revision = other->revision();
    std::vector<std::vector<double>> published;
    // Each notice stores the masses as they are at that moment, so rows that were shown briefly
    // and then replaced are caught as well. The variable keeps the subscription until the test
    // ends.
    auto watch = model->table().rowsDidChange.sink([&](std::monostate) { published.push_back(massesOf(model->table().rows())); });

    // The other spectrum's rows are built when the load is taken back.
    model->loadSpectrum(other->id());
    // Asserted because the test depends on it: if no block ran, the load would be taken back
    // before it built any rows, and the checks below would prove nothing.
    ASSERT_TRUE(executor_->runPendingBlock());
    model->loadSpectrum(spectrum_->id());
    settle();
    // Publishing nothing passes too, and so does publishing the shown rows again. What fails is
    // any list with the mass 40 in it.
    for (const auto& rows : published) EXPECT_EQ(rows, massesOf(shown)) << "never the other spectrum's rows";
    EXPECT_EQ(model->spectrum(), spectrum_);
    EXPECT_EQ(massesOf(model->table().rows()), massesOf(shown));
    EXPECT_EQ(other->revision(), revision) << "the cancelled load wrote nothing into its spectrum";
}

/// Every line type row as stored, written time included.
std::string storedLineTypeRows(const referencedatabase::ReferenceDatabase& database) {
    // Turns the table into one text, so that two snapshots can be compared with ==. Because the
    // time of writing is part of it, a row that is saved again with the same content counts as
    // changed.
    std::string rows;
    database.perform([&](referencedatabase::Connection& c) {
        // quote() writes a missing value as the word NULL. Joined bare, a NULL would make the
        // whole || expression NULL and hide the rest of the row. ORDER BY gives both snapshots the
        // same order, whatever order the rows are stored in.
        referencedatabase::Statement statement(
            c, "SELECT hex(\"uuid\") || quote(\"updatedAt\") || hex(\"clusterIon\") || quote(\"clusterIonTypeUUID\") "
               "|| quote(\"clusterIonLength\") FROM \"LineType\" ORDER BY \"uuid\"");
        while (statement.step()) rows += statement.text(0) + "\n";
    });
    return rows;
}

TEST_F(ViewModel, IsotopologuesOfAClusterLineCarryItsClusterIonAndSelectingASpectrumWritesNothing) {
    // Low enough for the rarer isotopologues to be added: the test needs more than the one line it
    // starts with.
    project_->minimumAbundance = 1e-4;
    // (H₂O)₃H⁺ of a water cluster type, and, in another spectrum, an isotopologue type of it that
    // an earlier build stored without the cluster ion.
    auto cluster = database_.storeClusterLineType("H!L7!NO!L3!N", "Water cluster");
    // The length is part of the cluster ion that the added isotopologues are compared with later,
    // so the type is saved again before any line refers to it.
    cluster.clusterIon->length = 3;
    chemistry::saveLineType(*database_.database, cluster);
    const auto bare =
        database_.store(chemistry::LineType::fromDescriptiveString("H!L7!NO!L2!N!U18!NO", std::nullopt, customunits::IonType::cation));
    // Another cluster whose isotopologue type lacks the cluster ion, in that spectrum alone.
    const auto pair = database_.storeClusterLineType("H!L5!NO!L2!N", "Water pair");
    const auto barePair =
        database_.store(chemistry::LineType::fromDescriptiveString("H!L5!NO!U18!NO", std::nullopt, customunits::IonType::cation));
    // Each type without a cluster ion sits beside its cluster's line under the same molecule text.
    // If a load filled in the missing ion and saved it, the snapshots would differ. This is also
    // the project's first spectrum, so the view model starts from it.
    const auto other = addSpectrum({lineOfType(cluster, 2.0, "W3"), lineOfType(bare, 0.01, "W3"),
                                    lineOfType(pair, 1.0, "W2"), lineOfType(barePair, 0.005, "W2")});
    // Taken before the view model exists, so that the comparison covers its construction as well
    // as the first load.
    const auto unopened = storedLineTypeRows(*database_.database);
    const auto model = loadedViewModel({lineOfType(cluster, 2.0, "W3")});
    EXPECT_EQ(storedLineTypeRows(*database_.database), unopened) << "the first selection writes nothing";
    EXPECT_EQ(model->history()->count(), 0u);

    model->lineOperations().addIsotopologuesOfRow(model->table().rows()[0].id());
    settle();
    EXPECT_FALSE(model->alert());
    // Copied after the operation has settled; the size check keeps the loop below from passing on
    // the original line alone.
    const auto lines = spectrum_->lines();
    ASSERT_GT(lines.size(), 1u);
    chemistry::LineType::clearReferenceTypes();
    for (const auto& line : lines) {
        const auto type = chemistry::lineType(*database_.database, *line.lineTypeUUID);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->clusterIon, cluster.clusterIon) << type->formula() << ": made with the cluster's ion";
    }
    EXPECT_EQ(model->history()->index(), 1u);
    EXPECT_EQ(model->history()->undoName(), "Add Isotopologues");
    // Stands in for saving. From here on isClean() turns false as soon as an edit is recorded,
    // while the step count stays at 1 as long as nothing is added.
    model->history()->markClean(); // saved

    // Selecting the other spectrum and back changes nothing stored: not the document, not its
    // history, not a row of the reference database.
    const auto stored = storedLineTypeRows(*database_.database);
    // Goes to the other spectrum, back, and there again, so both are entered by a switch and one
    // of them twice. The walk ends on the other spectrum, whose four lines are the rows counted
    // below.
    for (const auto& id : {other->id(), spectrum_->id(), other->id()}) {
        model->loadSpectrum(id);
        settle();
        EXPECT_EQ(model->spectrum()->id(), id);
    }
    EXPECT_FALSE(model->alert());
    EXPECT_EQ(model->table().rows().size(), 4u);
    EXPECT_TRUE(model->history()->isClean());
    EXPECT_EQ(model->history()->count(), 1u);
    EXPECT_EQ(model->history()->undoName(), "Add Isotopologues");
    EXPECT_EQ(storedLineTypeRows(*database_.database), stored);
}

// ---- Visible rows, selection and sort -----------------------------------------------------------------

TEST_F(ViewModel, SearchFilterAndSelection) {
    // The cluster's identifier is made up, and the type is stored with it, so that the filter by
    // removed clusters has one line to hide.
    const platform::UUID cluster = platform::UUID::random();
    auto clustered = chemistry::LineType::water();
    clustered.clusterIon = chemistry::ClusterIon(std::nullopt, cluster, 3);
    clustered = database_.store(clustered);
    const auto model =
        loadedViewModel({massLine(12, 1, "Fe"), massLine(14, 1, "fe"), lineOfType(clustered, 1, "W"), massLine(30, 1e-9)});
    ASSERT_EQ(model->table().rows().size(), 4u);

    // The search respects case: "Fe" finds the line at 12 and not "fe" at 14.
    model->table().search.send("Fe");
    EXPECT_EQ(massesOf(model->table().filteredRows()), (std::vector<double>{12}));
    // The lines made by massLine() have no type and so no formula to match; the typed line is
    // found by its formula although its molecule text is "W".
    model->table().search.send(clustered.formula().substr(0, 1)); // the formula (name) matches as well
    EXPECT_EQ(model->table().filteredRows().size(), 1u);
    // Cleared again, because a row hidden by the search could not stand for the selectable rows
    // needed next.
    model->table().search.send("");

    const auto selected = model->table().rows()[1].id();
    model->table().selectRow(selected);
    EXPECT_EQ(model->table().selectedRowID.value(), selected);
    // Rows are in mass order, so index 3 is the weak line at 30. Selecting it does not clear the
    // selection either: the earlier one stays.
    model->table().selectRow(model->table().rows()[3].id()); // ignored: not selectable
    EXPECT_EQ(model->table().selectedRowID.value(), selected);

    // Turns filtering on by itself, so a removed cluster takes effect without a second switch.
    model->lineOperations().setRemovedClusters({cluster});
    EXPECT_TRUE(project_->windowState().isFiltering);
    EXPECT_EQ(massesOf(model->table().filteredRows()), (std::vector<double>{12, 14}));
    model->table().selectRow(model->table().filteredRows()[1].id());
    // The selection is now on "fe" at 14, which this search hides. Validating moves it to the
    // first row still visible, the one at 12.
    model->table().search.send("Fe");
    model->table().validateSelection();
    EXPECT_EQ(model->table().selectedRowID.value(), model->table().filteredRows()[0].id()) << "the hidden selection moves";
}

TEST_F(ViewModel, ANewSortOrderSortsTheRows) {
    const auto model = loadedViewModel({massLine(12, 1, "B"), massLine(14, 1, "C"), massLine(16, 1, "A")});
    // The `false` asks for descending order: the molecules C, B, A belong to the masses 14, 12,
    // 16.
    model->table().sortOrder.send({{RowSortKey::molecule, false}});
    EXPECT_EQ(massesOf(model->table().rows()), (std::vector<double>{14, 12, 16}));
}

// ---- Plot range and plot requests --------------------------------------------------------------------------

TEST_F(ViewModel, PlotRangeStoredPinnedAndEdited) {
    const auto model = loadedViewModel({massLine(12), massLine(56)});
    // Written straight into the window state, as a range restored with a document would be. The
    // refresh below must not fit it to the lines again.
    project_->windowState().plotRange = dataplot::PlotRange(10.0, 20.0);
    model->refreshPlot();
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(10.0, 20.0)) << "a stored range is kept";
    // A bound may pass the other one. The lower bound 30 with an upper bound of 20 is stored as 20
    // to 30; then the upper bound 5 with a lower bound of 20 becomes 5 to 20. The stored range is
    // in ascending order both times.
    model->plot().setPlotRangeLowerBound(30);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(20.0, 30.0));
    model->plot().setPlotRangeUpperBound(5);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(5.0, 20.0));

    preferences_->pins = true;
    // With the pin on, the range comes from the selected line. With no line selected that is the
    // empty range, while the stored range stays as it was.
    model->table().selectedRowID.send(std::nullopt);
    EXPECT_EQ(model->plot().plotRange(), dataplot::PlotRange(0.0, 0.0));
    model->plot().setPlotRangeLowerBound(1);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(5.0, 20.0)) << "writes are ignored while pinned";

    Line line = gaussianLine(28.3, 1.0); // no row at mass 28: no profile to follow
    // The type's mass wins over the measured 28.3: the range is 27.98 ± 0.5, which gives 27.48 to
    // 28.48.
    line.typeMass = 27.98;
    const auto range = model->plot().plotRangeFor(line);
    EXPECT_DOUBLE_EQ(range.x0, 27.48);
    EXPECT_DOUBLE_EQ(range.x1, 28.48);
    // A known mass deviation narrows the range to five times its size on either side: 5 × 0.02 =
    // 0.1, so 27.98 gives 27.88 to 28.08.
    line.deltaMass = 0.02;
    EXPECT_DOUBLE_EQ(model->plot().plotRangeFor(line).x0, 27.88);
    EXPECT_DOUBLE_EQ(model->plot().plotRangeFor(line).x1, 28.08);
    line.massAtPeak = std::nan("");
    // Without the type's mass the line falls back on its peak mass, which is not a number here.
    // Such a value compares false with everything, so the search for a matching row has to cope
    // with it.
    line.typeMass.reset();
    EXPECT_NO_THROW(model->plot().plotRangeFor(line)) << "a mass that is not a number has no candidates";

    // The row at 12 has a profile: the range covers where it rises above the noise.
    model->table().selectedRowID.send(model->table().rows()[0].id());
    // The exact bounds depend on the line's profile, so the test asks only that the range encloses
    // the line.
    const auto pinned = model->plot().plotRange();
    EXPECT_LT(pinned.x0, 12.0);
    EXPECT_GT(pinned.x1, 12.0);
}

// Covers the three ways in which a request shows no new plot: it is merged into a burst, cancelled
// by a newer task, or its build fails. The action shown must belong to the last plot that
// succeeded.
TEST_F(ViewModel, OnePlotPerBurstOfRequestsAndTheLastOneShows) {
    const auto model = loadedViewModel({massLine(12), massLine(56)});
    const auto before = plotsBuilt();
    for (int i = 0; i < 10; ++i) {
        model->refreshPlot();
        // Lets time pass between the requests, but less than it takes for a waiting request to
        // start its plot. All ten end in one plot.
        executor_->advance(0.01);
    }
    settle();
    EXPECT_EQ(plotsBuilt(), before + 1);
    EXPECT_EQ(model->plot().plotAction.value().plotData, model->plot().plotData());
    EXPECT_EQ(model->plot().plotAction.value().range, project_->windowState().plotRange);

    // Two plot tasks in quick succession: the first is cancelled, the second shows.
    model->plot().startPlotTask({});
    model->plot().startPlotTask({});
    settle();
    EXPECT_EQ(plotsBuilt(), before + 2);
    // The message is written once for each finished plot, the one of the load included, so its
    // count equals the number of plots built. The cancelled task writes none.
    EXPECT_EQ(log_.count("debug|finished plotting spectrum " + spectrum_->id().uuidString()), before + 2);
    EXPECT_FALSE(model->isProcessing.value());

    // The plot is built from the rows whose lines are not ignored, not from the rows sent.
    model->lineOperations().setIgnored(true, model->table().rows()[1].id());
    settle();
    // The ignored line is left out of the plotted lines, but there are still two colours for the
    // two rows.
    EXPECT_EQ(builder_->models().back().lines.size(), 1u);
    EXPECT_EQ(builder_->models().back().colors.size(), 2u);

    builder_->fails = true;
    // Remembered before the failing refresh. A failed build must leave the earlier plot on screen
    // and still lower the busy flag.
    const auto shown = model->plot().plotAction.value();
    model->refreshPlot();
    settle();
    EXPECT_EQ(model->plot().plotAction.value(), shown) << "a failed build shows nothing new";
    EXPECT_FALSE(model->isProcessing.value());
}

TEST_F(ViewModel, PinnedPlotsLeaveTheBusyFlagAlone) {
    const auto model = loadedViewModel({massLine(12)});
    preferences_->pins = true;
    std::vector<bool> busy;
    // dropFirst() skips the value present at subscription, so `busy` holds just what is sent
    // later. With the pin on, no `true` is sent; what remains is the `false` at the end.
    auto watch = model->isProcessing.publisher().dropFirst().sink([&](bool value) { busy.push_back(value); });
    model->refreshPlot();
    settle();
    EXPECT_EQ(busy, (std::vector<bool>{false}));
}

// ---- Change notices --------------------------------------------------------------------------------------------

TEST_F(ViewModel, ProjectNotices) {
    const auto model = loadedViewModel({massLine(12)});
    // The load has already asked for a plot; without the reset the counts below would include it.
    sent_.clear();
    project_->send(Kind::projectDidChange);
    project_->send(Kind::projectDidChange);
    executor_->runUntilIdle();
    EXPECT_EQ(sent_.size(), 1u) << "the repeated notice is dropped";
    // Identical notices in a row count once, but a different one in between makes the next
    // projectDidChange count again. That gives one more request, two in all. The line shape notice
    // itself shows up as the dialog.
    project_->send(Kind::lineShapesDidChange);
    project_->send(Kind::projectDidChange);
    executor_->runUntilIdle();
    EXPECT_EQ(sent_.size(), 2u);
    EXPECT_EQ(model->presentDialog.value(), VelorametricsViewModel::Dialogs::presentAssignDefaultLineShapeDialog);

    // Cleared so that the next checks see a dialog opened by their own notice and not the one left
    // from before.
    model->presentDialog.send(std::nullopt);
    project_->send(ProjectStatus::spectrometerDidChange(Instrument::kevu));
    executor_->runUntilIdle();
    EXPECT_FALSE(model->presentDialog.value()) << "another instrument's spectrometer";
    project_->send(ProjectStatus::spectrometerDidChange(project_->instrument));
    executor_->runUntilIdle();
    EXPECT_EQ(model->presentDialog.value(), VelorametricsViewModel::Dialogs::presentUpdateLinesDialog);

    project_->instrument = Instrument::kevu; // another instrument without settings: no stretch parameter
    project_->setSpectrometer(Instrument::kevu, nullptr);
    // A copy from before the notice. Without a stretch parameter no time of flight can be worked
    // out, so the first row's line has to equal it afterwards.
    const auto rows = model->table().rows();
    project_->send(Kind::stretchDidChange);
    settle();
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Project's stretch parameter is not set!");
    EXPECT_FALSE(model->alert()->message);
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->table().rows()[0].line, rows[0].line);
}

// The first shape parameter is the line's time of flight, the stretch parameter times the root of
// the mass. Mass 16 is convenient: its root is 4, the factor that the tests on stretch and drift
// length use.
TEST_F(ViewModel, StretchChangesReachLinesAndRows) {
    const auto model = loadedViewModel({massLine(16)});
    project_->send(Kind::stretchDidChange);
    settle();
    const double stretch = *project_->stretchParameter();
    EXPECT_EQ(spectrum_->stretchParameter, stretch);
    EXPECT_EQ(model->table().rows()[0].stretchParameter, stretch);
    EXPECT_DOUBLE_EQ(model->table().rows()[0].line.shapeParameter[0], stretch * 4.0);
}

// The undo has to bring back the value the spectrum had, which cannot be derived from the
// settings, as the two differ from the start.
TEST_F(ViewModel, UndoingASettingsEditBringsBackTheSpectrumsOwnStretchAndTimesOfFlight) {
    // The spectrum carries its recording's stretch parameter, not the one the settings give.
    const auto model = loadedViewModel({massLine(16)});
    const auto history = model->history();
    const double own = spectrum_->stretchParameter;
    // If both were equal, an undo that derived the value from the settings would pass just as well
    // as one that restored it.
    ASSERT_NE(own, *project_->stretchParameter());
    // Fetches the row again on each call, since the operations below replace the rows.
    const auto shown = [&] { return model->table().rows()[0]; };
    // The locale is fixed so that the text does not depend on the machine. Comparing the cell's
    // text shows that the change reaches what the user reads.
    const auto time = [&] { return cellText(shown(), LineTableColumnID::time, platform::Locale("en_US")); };
    const auto lines = spectrum_->lines();
    const auto timeText = time();
    {
        ProjectSheetModel sheet(project_, history);
        sheet.settings().driftLength.send(0.9); // the instrument the spectra were recorded with
        // Confirming records the settings' step. The spectrum gets its new stretch and times
        // later, when the queue is settled outside this block.
        ASSERT_TRUE(sheet.confirm());
    }
    settle();
    const double after = *project_->stretchParameter();
    ASSERT_NE(after, own);
    EXPECT_EQ(spectrum_->stretchParameter, after);
    // Kept for the redo, which must give exactly these lines again; equality here is of whole
    // lines, not of one parameter.
    const auto moved = spectrum_->lines();
    EXPECT_DOUBLE_EQ(moved.front().shapeParameter[0], after * 4.0);
    EXPECT_NE(time(), timeText);

    history->undo();
    settle();
    EXPECT_EQ(spectrum_->stretchParameter, own);
    EXPECT_EQ(spectrum_->lines(), lines);
    EXPECT_EQ(shown().stretchParameter, own);
    EXPECT_EQ(shown().line, lines.front());
    EXPECT_EQ(time(), timeText);
    history->redo();
    settle();
    EXPECT_EQ(spectrum_->stretchParameter, after);
    EXPECT_EQ(spectrum_->lines(), moved);
    EXPECT_EQ(shown().stretchParameter, after);
    // The times of flight that follow from the settings join the settings' step. As a step of
    // their own they would take the user two undos to go back.
    EXPECT_EQ(history->count(), 1u) << "the spectrum's new stretch records no step of its own";
}

// The counterpart of the test above: here the times of flight are worked out too late to join the
// settings' step, so the way back is a fresh derivation and not a restored value.
TEST_F(ViewModel, TimesOfFlightDerivedAfterALaterEditFollowAnUndoOfTheSettings) {
    const auto model = loadedViewModel({massLine(16)});
    const auto history = model->history();
    // The value to expect after both undos is the one the settings give, not the one the spectrum
    // carried at first: the derivation runs again from the settings put back.
    const double before = *project_->stretchParameter();
    {
        ProjectSheetModel sheet(project_, history);
        sheet.settings().driftLength.send(0.9);
        ASSERT_TRUE(sheet.confirm());
    }
    // Another edit is applied before the new times are worked out: they cannot join the
    // settings' step, and an undo of it derives them again.
    history->apply({"Rename", Kind::projectDidChange, {},
                    [](const ProjectWriter& w) { w.project().projectName = "Plume"; }});
    settle();
    const double after = *project_->stretchParameter();
    EXPECT_EQ(spectrum_->stretchParameter, after);
    // Steps come off in reverse order: first the renaming, then the settings. Both are undone
    // before the queue is settled, so the times are derived for the settings as they are at the
    // end.
    history->undo();
    history->undo();
    settle();
    EXPECT_EQ(spectrum_->stretchParameter, before);
    EXPECT_DOUBLE_EQ(spectrum_->lines().front().shapeParameter[0], before * 4.0);
    EXPECT_EQ(model->table().rows()[0].stretchParameter, before);
}

// A new drift length moves the time of flight of a line. Its fitted shape has to move along;
// otherwise the plot, which samples around the time of flight, would miss the peak.
TEST_F(ViewModel, NewSpectrometerSettingsAppliedToTheLinesKeepTheFittedLinesInThePlot) {
    // A line as a data set brings it: fitted at the time of flight of the recording's stretch
    // parameter, with the instrument it was recorded with.
    const double recorded = *project_->stretchParameter();
    // The first of the three parameters is the time of flight at mass 16, the recorded stretch
    // times 4. The other two come from the fit.
    Line fitted(LineParameters::make(chemistry::LineShapeModel::gs, {recorded * 4.0, 1e-9, 5.0}, 0, {1}, {}));
    fitted.massAtPeak = 16;
    const auto model = loadedViewModel({fitted});
    {
        ProjectSheetModel sheet(project_, model->history());
        sheet.settings().driftLength.send(0.9);
        ASSERT_TRUE(sheet.confirm());
    }
    settle();
    // New settings do not refit the lines by themselves: the dialog asks, and the call below is
    // the answer.
    ASSERT_EQ(model->presentDialog.value(), VelorametricsViewModel::Dialogs::presentUpdateLinesDialog);
    model->lineOperations().updateLines(); // "Yes"
    settle();

    const double stretch = spectrum_->stretchParameter;
    ASSERT_NE(stretch, recorded);
    const auto line = spectrum_->lines().front();
    // Three parameters, as before, show that the line kept its fitted model and was not given
    // another with a different number of them.
    EXPECT_EQ(line.shapeParameter.size(), 3u) << "the fitted shape";
    EXPECT_DOUBLE_EQ(line.shapeParameter[0], stretch * 4.0) << "at the line's time of flight";
    EXPECT_EQ(model->table().rows().front().line, line);
    // The plot samples the model around each line's time of flight: the peak is there.
    const auto peakDrawn = [&] {
        // Evaluates the model handed over last over the present range. Data that missed the peak
        // would stay low, so a largest value above 1 is taken as the peak being drawn.
        const auto data = builder_->models().back().plotData(project_->windowState().plotRange, false, {});
        return data && *std::max_element(data->y.begin(), data->y.end()) > 1.0;
    };
    ASSERT_FALSE(builder_->models().empty());
    EXPECT_TRUE(peakDrawn());

    // "Update Shape" of the one line restores its fit the same way.
    const auto plots = plotsBuilt();
    model->table().selectRow(model->table().rows().front().id());
    model->lineOperations().updateSelectedLine();
    settle();
    EXPECT_DOUBLE_EQ(spectrum_->lines().front().shapeParameter[0], stretch * 4.0);
    ASSERT_GT(plotsBuilt(), plots);
    EXPECT_TRUE(peakDrawn());
}

// The picker's present value may be sent again, for instance when a window is set up, and must not
// start a refit. `busy` is empty just when no operation has begun.
TEST_F(ViewModel, InstrumentChanges) {
    const auto model = loadedViewModel({massLine(12)});
    std::vector<bool> busy;
    auto watch = model->isProcessing.publisher().dropFirst().sink([&](bool value) { busy.push_back(value); });
    model->instrument.send(project_->instrument);
    settle();
    EXPECT_TRUE(busy.empty()) << "the current instrument starts nothing";

    // A real change goes through an operation that ends without an alert. The row and the spectrum
    // are compared with each other, because the new instrument decides the value itself.
    model->instrument.send(Instrument::kevu);
    settle();
    EXPECT_EQ(project_->instrument, Instrument::kevu);
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_DOUBLE_EQ(model->table().rows()[0].line.shapeParameter[0], spectrum_->lines()[0].shapeParameter[0]);
}

// ---- Row edits -------------------------------------------------------------------------------------------------

TEST_F(ViewModel, IgnoringAVisibleRow) {
    const auto model = loadedViewModel({massLine(12, 3), massLine(14, 1)});
    std::vector<Kind> notices;
    // Records the order of the notices as well: a listener must hear that the spectrum will change
    // before the change and that it did afterwards.
    auto watch = project_->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });
    // The ignored line no longer counts towards the spectrum's area: 3 + 1 becomes 3. The row of
    // the other line has to show the new total as well, since its share is worked out from it.
    model->lineOperations().setIgnored(true, model->table().rows()[1].id());
    EXPECT_EQ(notices, (std::vector<Kind>{Kind::spectrumWillChange, Kind::spectrumDidChange}));
    EXPECT_TRUE(spectrum_->lines()[1].isIgnored);
    EXPECT_EQ(spectrum_->area, 3.0);
    EXPECT_EQ(model->table().rows()[0].spectrumArea, 3.0);
    // An ignored line stays listed (greyed, marked) so that it can be used again; only the plot
    // leaves it out. Loading the spectrum anew lists it the same way.
    const auto listedIgnored = [](const VelorametricsViewModel& m) {
        const auto visible = m.table().filteredRows();
        return std::count_if(visible.begin(), visible.end(), [](const LineTableRow& r) { return r.line.isIgnored; });
    };
    EXPECT_EQ(model->table().filteredRows().size(), 2u);
    EXPECT_EQ(listedIgnored(*model), 1);
    // A second view model on the same project shows that the flag is read from the spectrum and
    // not remembered by the table of the first.
    const auto reloaded = makeViewModel();
    reloaded->loadSpectrum(spectrum_->id());
    settle();
    EXPECT_EQ(reloaded->table().filteredRows().size(), 2u);
    EXPECT_EQ(listedIgnored(*reloaded), 1);
    model->lineOperations().setIgnored(false, model->table().rows()[1].id());
    EXPECT_FALSE(spectrum_->lines()[1].isIgnored);
    EXPECT_EQ(listedIgnored(*model), 0);
    model->lineOperations().setIgnored(true, model->table().rows()[1].id());
    // Drops the notices of the calls in between and keeps the first two, so that the size check at
    // the end shows whether the call on a hidden row sent any.
    notices.erase(notices.begin() + 2, notices.end());

    // Matches no row, so the ignored line is hidden. An operation on a row that the user cannot
    // see must leave the spectrum alone and send no notice.
    model->table().search.send("nothing");
    model->lineOperations().setIgnored(false, model->table().rows()[1].id()); // hidden by the search
    EXPECT_TRUE(spectrum_->lines()[1].isIgnored);
    EXPECT_EQ(notices.size(), 2u);
}

// Walks through the places a line can be removed from: the end, the beginning, and the last one
// left. Each time the selection, the scrolling and the plot range have to follow.
TEST_F(ViewModel, RemovingTheSelectedLine) {
    const auto model = loadedViewModel({massLine(12), massLine(14), massLine(16)});
    std::vector<platform::UUID> scrolled;
    auto watch = model->table().scrollToRowSubject.sink([&](const platform::UUID& id) { scrolled.push_back(id); });
    // Wide and not empty, so a plain refresh would keep it. Removing a line fits it all the same:
    // 12 and 14 remain, which gives 11.5 to 14.5.
    project_->windowState().plotRange = dataplot::PlotRange(0.0, 100.0);

    model->table().selectRow(model->table().rows()[2].id());
    model->lineOperations().removeSelectedLine();
    EXPECT_EQ(massesOf(model->table().rows()), (std::vector<double>{12, 14}));
    EXPECT_EQ(spectrum_->lines().size(), 2u);
    EXPECT_EQ(model->table().selectedRowID.value(), model->table().rows()[1].id()) << "the row before the last";
    EXPECT_EQ(scrolled.back(), model->table().rows()[1].id());
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(11.5, 14.5)) << "fitted although not empty";
    EXPECT_FALSE(model->history()->isClean());

    // Removing the first row selects the one that moves up into its place, the line at 14.
    // Removing the last row selected the one before it.
    model->table().selectRow(model->table().rows()[0].id());
    model->lineOperations().removeSelectedLine();
    EXPECT_EQ(model->table().selectedRowID.value(), model->table().rows()[0].id()) << "the next row";
    model->lineOperations().removeSelectedLine();
    EXPECT_TRUE(model->table().rows().empty());
    EXPECT_FALSE(model->table().selectedRowID.value());
    // Three lines were removed but there are two scrolls: with no row left there is nothing to
    // scroll to. The range then stays at 14 ± 0.5, as fitted for the last line.
    EXPECT_EQ(scrolled.size(), 2u);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(13.5, 14.5)) << "no line left: the range stays";
}

// The data source belongs to a group of isotopologues: setting it on one line sets it on the
// others its list names, and lines outside keep theirs.
TEST_F(ViewModel, DataSourceOfTheSelectedGroup) {
    Line a = massLine(12), b = massLine(13), c = massLine(20);
    // Both lines carry the same list, which names both of them. The line c has an empty list and
    // serves as the outsider.
    a.isotopologues = b.isotopologues = {a.id, b.id};
    const auto model = loadedViewModel({a, b, c});
    model->table().selectRow(a.id);
    // Choosing the source that the line already has records no step, so the document is not marked
    // as edited by it.
    model->lineOperations().setSelectedLineSource(LineDataSource::unknown); // already so
    EXPECT_TRUE(model->history()->isClean());
    model->lineOperations().setSelectedLineSource(LineDataSource::fitted);
    EXPECT_FALSE(model->history()->isClean());
    EXPECT_EQ(model->lineOperations().selectedLineSource(), LineDataSource::fitted);
    EXPECT_EQ(model->table().rows()[1].source, LineDataSource::fitted);
    EXPECT_EQ(model->table().rows()[2].source, LineDataSource::unknown);
    EXPECT_EQ(spectrum_->lines()[1].source, LineDataSource::fitted);

    // A line outside any group (its list empty) or one its group list does not name takes the source too.
    Line lone = massLine(30), listed = massLine(31), partner = massLine(32);
    // The selected line's list names its partner but not the line itself. Going by the list alone
    // would leave out the very line the user selected.
    listed.isotopologues = partner.isotopologues = {partner.id};
    for (const auto& [selected, others] : {std::pair{lone, std::vector<Line>{}}, std::pair{listed, std::vector{partner}}}) {
        // The selected line and its partners make up the whole spectrum, so every row and line has
        // to show the new source. Each pass loads a spectrum of its own, and spectrum_ points to
        // that one.
        std::vector<Line> lines{selected};
        lines.insert(lines.end(), others.begin(), others.end());
        const auto groupModel = loadedViewModel(lines);
        groupModel->table().selectRow(selected.id);
        groupModel->lineOperations().setSelectedLineSource(LineDataSource::data);
        EXPECT_EQ(groupModel->lineOperations().selectedLineSource(), LineDataSource::data);
        for (const auto& row : groupModel->table().rows()) EXPECT_EQ(row.source, LineDataSource::data);
        for (const auto& line : spectrum_->lines()) EXPECT_EQ(line.source, LineDataSource::data);
    }
}

// ---- Line operations -----------------------------------------------------------------------------------------------

TEST_F(ViewModel, RefitsAndTheirFailure) {
    const auto model = loadedViewModel({massLine(12), massLine(14)});
    // The default profile has four parameters, unlike the three of a fitted gs line, so the size
    // of the parameter list shows that the lines were really given the new model.
    project_->defaultLineProfile = chemistry::LineShapeModel::emg;
    project_->instrument = Instrument::kevu;
    model->lineOperations().assignDefaultLineShape();
    settle();
    for (const auto& line : spectrum_->lines()) EXPECT_EQ(line.shapeModel, chemistry::LineShapeModel::emg);
    EXPECT_EQ(model->table().rows()[0].line.shapeParameter.size(), 4u);
    EXPECT_EQ(model->history()->undoName(), "Assign Default Line Shape") << "an edit of the document";

    // Without settings for any instrument the refit cannot work out times of flight. The failure
    // must reach the user as an alert and still lower the busy flag.
    project_->setSpectrometers({});
    model->lineOperations().updateLines();
    settle();
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Failed to Update Lines!");
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_FALSE(model->isProcessing.value());

    model->table().selectRow(model->table().rows()[0].id());
    // The refit of one line reports under a title of its own, "Line" in place of "Lines". It works
    // at once, so nothing is settled before the check.
    model->lineOperations().updateSelectedLine();
    EXPECT_EQ(model->alert()->title, "Failed to Update Line!");
}

// Works on the selected row alone, so the row must be selected first. The new time of flight is
// the stretch parameter times √14, and the spectrum has to hold the same parameters as the row.
TEST_F(ViewModel, UpdatingTheSelectedLineReachesTheSpectrum) {
    const auto model = loadedViewModel({massLine(12), massLine(14)});
    project_->instrument = Instrument::kevu;
    model->table().selectRow(model->table().rows()[1].id());
    model->lineOperations().updateSelectedLine();
    EXPECT_DOUBLE_EQ(model->table().rows()[1].line.shapeParameter[0], *project_->stretchParameter() * std::sqrt(14.0));
    EXPECT_EQ(spectrum_->lines()[1].shapeParameter, model->table().rows()[1].line.shapeParameter);
    EXPECT_FALSE(model->history()->isClean()) << "an edit of the document";
}

// Follows one spectrum through successful additions, additions of nothing and failures. Counts are
// taken relative to `added`, the number of isotopologues found, so that the test does not depend
// on how many there are.
TEST_F(ViewModel, AddingIsotopologuesAndLineTypes) {
    project_->minimumAbundance = 1e-4;
    const auto water = database_.store(chemistry::LineType::water());
    const auto model = loadedViewModel({lineOfType(water, 2.0), massLine(40)});

    model->lineOperations().addIsotopologuesOfRow(platform::UUID::random());
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_TRUE(model->history()->isClean()) << "no such row: nothing";

    // The row at index 0 is the water line, as rows are in mass order and the other line lies at
    // 40. That other line has no type and could not have isotopologues worked out.
    model->lineOperations().addIsotopologuesOfRow(model->table().rows()[0].id());
    settle();
    // Two lines were there before, so the rest are new. The spectrum must end with as many lines
    // as the table has rows.
    const auto added = model->table().rows().size() - 2;
    EXPECT_GT(added, 0u);
    EXPECT_EQ(spectrum_->lines().size(), model->table().rows().size());
    EXPECT_FALSE(model->history()->isClean());
    EXPECT_TRUE(std::is_sorted(model->table().rows().begin(), model->table().rows().end(),
                               [](const auto& a, const auto& b) { return a.mass() < b.mass(); }));
    // The area was 2 + 1 = 3 before. The added lines raise it, and each row has to carry the new
    // total, or the shares shown would not fit together.
    EXPECT_GT(spectrum_->area, 3.0);
    for (const auto& row : model->table().rows())
        EXPECT_EQ(row.spectrumArea, spectrum_->area) << row.mass() << " u: a share of the spectrum with the added lines";

    // No type means that the selection was cancelled, which passes in silence. A type that is
    // already there, as in the next call, needs an answer for the user.
    model->lineOperations().addLineType(std::nullopt);
    settle();
    EXPECT_EQ(model->table().rows().size(), 2 + added) << "no type: nothing added";
    EXPECT_FALSE(model->alert()) << "no type chosen: nothing to say";

    model->lineOperations().addLineType(water);
    settle();
    ASSERT_TRUE(model->alert()) << "a chosen type that adds nothing is said so";
    EXPECT_EQ(model->alert()->title, "Failed to add " + water.formula() + " to spectrum");
    EXPECT_EQ(model->table().rows().size(), 2 + added);

    const auto request = model->lineOperations().presentLineTypeSelection();
    EXPECT_EQ(request.title, "Add Line");
    EXPECT_EQ(request.minimumIsotopologueAbundance, 0.02);
    EXPECT_EQ(request.lineTypeLibrary, project_->lineCatalogUUID);
    // The types in use are left out of the choice: water and its added isotopologues. The line at
    // 40 has no type and adds nothing to the count.
    EXPECT_EQ(request.excludedTypes->size(), 1 + added);

    const auto carbon = database_.store(chemistry::LineType::carbon());
    // Taken away after the request was made, so that its callback meets the failure. The callback
    // behaves as addLineType() does, down to the title of the alert.
    project_->setSpectrometers({});
    request.onDismiss(carbon);
    settle();
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Failed to add " + carbon.formula() + " to spectrum");
    EXPECT_EQ(model->table().rows().size(), 2 + added);
    EXPECT_EQ(spectrum_->lines().size(), 2 + added) << "a failure adds no line";

    model->lineOperations().addIsotopologues();
    settle();
    EXPECT_EQ(model->alert()->title, "Failed to add isotopologues!");
}

// A type without a nucleon number stands for the natural mixture and has an average mass. Adding
// isotopologues splits it, and the line itself has to become one of them.
TEST_F(ViewModel, ALineOfAverageMassBecomesItsMainIsotopologueInOneUndoStep) {
    project_->minimumAbundance = 1e-4;
    const auto potassium =
        database_.store(chemistry::LineType::fromDescriptiveString("K", std::nullopt, customunits::IonType::cation));
    const auto k39 = database_.store(chemistry::LineType::potassium());
    // The identifier of this line is kept when it changes its type, which is how the test finds it
    // again among the three.
    const Line line = lineOfType(potassium, 2.0, "K");
    const auto model = loadedViewModel({line});
    model->lineOperations().addIsotopologuesOfRow(model->table().rows()[0].id());
    settle();
    EXPECT_FALSE(model->alert());
    ASSERT_EQ(spectrum_->lines().size(), 3u) << "³⁹K, ⁴⁰K and ⁴¹K";
    EXPECT_EQ(model->table().rows().size(), 3u);
    const auto lines = spectrum_->lines();
    const auto retyped = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.id == line.id; });
    ASSERT_NE(retyped, lines.end());
    EXPECT_EQ(retyped->lineTypeUUID, k39.uuid);
    EXPECT_EQ(retyped->area, 2.0) << "the measured line is the ³⁹K peak";

    // One undo has to take back both the two added lines and the change of type. In two steps, a
    // single undo would leave a ³⁹K line without its partners or the reverse.
    model->history()->undo();
    settle();
    ASSERT_EQ(spectrum_->lines().size(), 1u);
    EXPECT_EQ(spectrum_->lines()[0].lineTypeUUID, potassium.uuid) << "the undo takes the type back too";
    EXPECT_TRUE(model->history()->isClean());
}

// Operations queue up behind one another. The second is asked for while the first is pending, and
// it must work on the spectrum the first leaves behind.
TEST_F(ViewModel, OperationsRunOneAtATime) {
    project_->minimumAbundance = 1e-4;
    const auto water = database_.store(chemistry::LineType::water());
    const auto model = loadedViewModel({lineOfType(water, 2.0)});
    model->lineOperations().addIsotopologues();
    // Checked before anything is settled, as are the rows below: the single row shows that the
    // clearing has not overtaken the first operation.
    EXPECT_TRUE(model->lineOperations().hasPendingOperations());
    model->lineOperations().clearSpectrum(); // waits for the isotopologues
    EXPECT_EQ(model->table().rows().size(), 1u);
    settle();
    EXPECT_FALSE(model->lineOperations().hasPendingOperations());
    // An empty spectrum at the end means that the clearing came last. Isotopologues arriving after
    // it would have left lines behind.
    EXPECT_TRUE(model->table().rows().empty());
    EXPECT_TRUE(spectrum_->lines().empty());
    EXPECT_EQ(spectrum_->area, 0.0);
    EXPECT_FALSE(model->history()->isClean());
}

// With no other operation pending, clearing takes effect at once, so nothing is settled. Values
// derived from the lines, such as the largest amplitude, must be reset along with them.
TEST_F(ViewModel, ClearingKeepsTheOtherSpectra) {
    const auto model = loadedViewModel({massLine(12)});
    const auto other = addSpectrum({massLine(20)});
    model->lineOperations().clearSpectrum();
    EXPECT_TRUE(spectrum_->lines().empty());
    EXPECT_EQ(spectrum_->largestLineAmplitude, 0.0);
    EXPECT_EQ(other->lines().size(), 1u);
}

// Aligning copies the cluster ion of a group's main type to the type of the selected line. The
// result goes to the reference database, not to the document.
TEST_F(ViewModel, AligningClusterTypes) {
    const platform::UUID cluster = platform::UUID::random();
    auto main = chemistry::LineType::water();
    auto minor = chemistry::LineType::fromDescriptiveString("!U1!NH!L2!N!U18!NO", std::nullopt, customunits::IonType::cation);
    main = database_.store(main);
    minor = database_.store(minor);
    // The more abundant type is the main one, so the test depends on this order. The message names
    // the minor type if the reference data ever says otherwise.
    ASSERT_LT(minor.abundance, main.abundance) << minor.formula() << " " << minor.mass();
    // Different molecule texts: the load's cluster-ion assignment leaves them alone.
    Line a = lineOfType(main, 2.0, "W1"), b = lineOfType(minor, 0.1, "W2");
    // The less abundant line is named first on purpose: the main type is not simply the first of
    // the list.
    a.isotopologues = b.isotopologues = {b.id, a.id};
    const auto model = loadedViewModel({a, b});

    model->table().selectRow(b.id);
    model->lineOperations().alignClusterType();
    settle();
    EXPECT_TRUE(model->history()->isClean()) << "the main type is no cluster ion";
    EXPECT_FALSE(model->isProcessing.value());

    // Now the main type has a cluster ion to pass on. It is saved under its old identifier, so the
    // lines already loaded refer to the changed type.
    main.clusterIon = chemistry::ClusterIon(std::nullopt, cluster, 3);
    chemistry::saveLineType(*database_.database, main);
    model->lineOperations().alignClusterType();
    settle();
    EXPECT_TRUE(model->history()->isClean()) << "the reference database changed; the lines were already as it gives them";
    // Read back from the database, since the lines themselves do not hold the ion. Their masses
    // are unchanged, which is why the history stays clean.
    const auto stored = chemistry::LineType::fromReferenceDatabase(minor.uuid);
    ASSERT_TRUE(stored && stored->clusterIon);
    EXPECT_EQ(*stored->clusterIon, *main.clusterIon);
    const auto lines = spectrum_->lines();
    EXPECT_EQ(lines[1].id, b.id);
    EXPECT_EQ(lines[1].typeMass, minor.mass());
    EXPECT_EQ(model->table().rows()[1].line.typeMass, minor.mass());
}

// The line editor confirmed with nothing changed is no edit: the document stays unchanged, the
// group's names ("¹²C") and shapes as they were.
TEST_F(ViewModel, ALineEditorConfirmedUnchangedChangesNothing) {
    // Both names start with superscript digits, written as escapes so that the source file's
    // encoding plays no part. Line names of this form must come back unaltered.
    Line a = massLine(12, 2.0, "\u00B9\u00B2C"), b = massLine(13, 0.02, "\u00B9\u00B2C");
    a.abundance = 0.99;
    b.abundance = 0.01;
    a.isotopologues = b.isotopologues = {b.id, a.id};
    const auto model = loadedViewModel({a, b});
    const auto before = spectrum_->lines();
    const auto editor = model->lineOperations().makeLineEditor(model->table().rows()[0]);
    ASSERT_TRUE(editor);
    // Hands back the line just as the editor received it, like a user who confirms without
    // touching anything.
    editor->onDismiss(editor->line);
    settle();
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_TRUE(model->history()->isClean());
    // A step that was recorded and then taken back could leave the history clean too; the count of
    // 0 rules that out.
    EXPECT_EQ(model->history()->count(), 0u);
    EXPECT_EQ(spectrum_->lines(), before);
    EXPECT_EQ(spectrum_->lines()[0].molecule, "\u00B9\u00B2C");
}

// An edit of one line reaches further: area and shape go to its group, and the new name to the
// rows of the old molecule. Lines outside, here c, must stay as they are.
TEST_F(ViewModel, EditingALineAndItsGroup) {
    Line a = massLine(12, 2.0, "C"), b = massLine(13, 0.02, "C"), c = massLine(20, 1.0, "X");
    a.abundance = 0.99;
    b.abundance = 0.01;
    a.isotopologues = b.isotopologues = {b.id, a.id};
    const auto model = loadedViewModel({a, b, c});
    const auto row = model->table().rows()[0];

    const auto editor = model->lineOperations().makeLineEditor(row);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->line.id, a.id);
    EXPECT_EQ(editor->spectrum, spectrum_);
    Line edited = editor->line;
    // Together with the area of 4 this gives a total of 4 ÷ 0.5 = 8 for the group. Each line then
    // gets its own share of the total by the abundance it had: 0.99 × 8 = 7.92 and 0.01 × 8 =
    // 0.08.
    edited.abundance = 0.5;
    edited.area = 4.0;
    edited.molecule = "C12";
    edited.shapeModel = chemistry::LineShapeModel::emg;
    edited.shapeParameter = {1e-6, 1e-9, 1e-9, 1.0};
    editor->onDismiss(edited);
    settle();

    EXPECT_FALSE(model->history()->isClean());
    EXPECT_EQ(model->table().selectedRowID.value(), a.id);
    const auto lines = spectrum_->lines();
    EXPECT_DOUBLE_EQ(lines[0].area, 0.99 * 8.0) << "area ÷ abundance shared by the group";
    EXPECT_DOUBLE_EQ(lines[1].area, 0.01 * 8.0);
    EXPECT_EQ(lines[1].shapeModel, chemistry::LineShapeModel::emg);
    EXPECT_EQ(lines[0].molecule, "C12");
    EXPECT_EQ(lines[1].molecule, "C12") << "every row of the old molecule is renamed";
    EXPECT_EQ(lines[2].molecule, "X");
    EXPECT_DOUBLE_EQ(model->table().rows()[1].line.area, 0.08);

    // A new line type drops the type mass; abundance 0 is refused and changes nothing.
    Line retyped = Line::copying(model->table().rows()[2].line);
    retyped.lineTypeUUID = platform::UUID::random();
    model->lineOperations().edit(model->table().rows()[2], retyped);
    settle();
    EXPECT_FALSE(spectrum_->lines()[2].typeMass);
    EXPECT_EQ(spectrum_->lines()[2].lineTypeUUID, retyped.lineTypeUUID);

    // The total is the area divided by the abundance, so 0 has no meaningful result. The edit is
    // refused before any line changes, and the user is told.
    const auto before = spectrum_->lines();
    Line zero = Line::copying(model->table().rows()[0].line);
    zero.abundance = 0;
    model->lineOperations().edit(model->table().rows()[0], zero);
    settle();
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Failed to edit ???");
    EXPECT_EQ(spectrum_->lines(), before);
    EXPECT_FALSE(model->isProcessing.value());

    // The editor's callback is used a second time, now without a line. Cancelling must not fall
    // back on the line it was opened with.
    editor->onDismiss(std::nullopt); // Cancel
    settle();
    EXPECT_EQ(spectrum_->lines(), before);

    const auto none = VelorametricsViewModel::make(project_, preferences_, builder_, std::make_shared<ProjectEditHistory>(project_));
    project_->setSpectra({});
    EXPECT_FALSE(VelorametricsViewModel::make(project_, preferences_, builder_, std::make_shared<ProjectEditHistory>(project_))->lineOperations().makeLineEditor(row));
}

// The editor shows the chosen type's abundance at once, and the same value must reach the
// spectrum. The area the user measured belongs to the line and stays, so the total has to give
// way.
TEST_F(ViewModel, RetypingALineInTheEditorAppliesTheChosenTypesAbundanceAtOnce) {
    using chemistry::LineType;
    const auto cation = customunits::IonType::cation;
    const auto potassium = database_.store(LineType::fromDescriptiveString("K", std::nullopt, cation));
    const auto k39 = database_.store(LineType::fromDescriptiveString("!U39!NK", std::nullopt, cation));
    const auto k41 = database_.store(LineType::fromDescriptiveString("!U41!NK", std::nullopt, cation));
    // Were the abundance close to 1, the total and the measured area would be nearly equal, and a
    // mix-up of the two could go unnoticed.
    ASSERT_LT(k39.abundance, 0.95);
    const auto model = loadedViewModel({lineOfType(potassium, 2.0, "K")});
    const double measured = spectrum_->lines()[0].area;

    const auto request = model->lineOperations().makeLineEditor(model->table().rows()[0]);
    ASSERT_TRUE(request);
    // The settings live in the test's own folder, so the run neither reads nor changes those of
    // the user.
    platform::UserDefaults settings(database_.folder.path / "editor.plist");
    LineEditorViewModel editor(request->spectrum, request->project, LineEditorLineTypes::referenceDatabase(), &settings);
    editor.setup(request->line);
    settle();
    // No settle() follows: abundance and total have to be right as soon as the type is chosen,
    // since the user may confirm straight away.
    editor.lineTypeID.send(k39.uuid);
    EXPECT_EQ(editor.line.abundance, k39.abundance);
    EXPECT_EQ(editor.area.value(), measured) << "the measured area stays";
    // With an area of 2 and an abundance of about 0.933 for ³⁹K, the total is about 2.14.
    EXPECT_DOUBLE_EQ(editor.totalArea.value(), measured / k39.abundance);
    request->onDismiss(editor.line);
    settle();

    const Line retyped = spectrum_->lines()[0];
    EXPECT_EQ(retyped.lineTypeUUID, k39.uuid);
    EXPECT_EQ(retyped.abundance, k39.abundance) << "before any save and reopen";
    EXPECT_DOUBLE_EQ(retyped.area, measured);
    // Works out the partners from the edited line. Their areas come from the total, so ⁴¹K gets
    // the total times its own abundance; a stale abundance in the edited line would show up here.
    const auto isotopologues = makeIsotopologueLines(retyped, *project_, ReportingLevel::none);
    ASSERT_TRUE(isotopologues);
    const auto heavy = std::find_if(isotopologues->begin(), isotopologues->end(),
                                    [&](const Line& line) { return line.lineTypeUUID == k41.uuid; });
    ASSERT_NE(heavy, isotopologues->end());
    EXPECT_DOUBLE_EQ(heavy->area, measured / k39.abundance * k41.abundance);
}

// ---- The edit path: edited state, undo and redo --------------------------------------------------------------

/// What an edit may change: the loaded spectrum's lines and the project's analysis settings.
struct EditedState {
    // The lines are compared in the order the spectrum holds them, so an undo that restored them
    // in another order would not be equal.
    std::vector<Line> lines;
    std::vector<platform::UUID> removedClusters;
    double driftLength = 0;
    // Compares exactly, the floating-point values included. Undo has to put the former values
    // back; deriving them again could differ in the last digits.
    bool operator==(const EditedState&) const = default;
};

// One row of the table of edits. The name serves twice, as the label in a failure message and as
// the name the history must show for the step. The notice has to be among those sent, but others
// may come with it.
struct EditCase {
    const char* name;
    Kind notice;
    std::function<void(VelorametricsViewModel&, Project&)> act;
    /// Changes the project outside the edit first (the settings a refit is for).
    std::function<void(Project&)> prepare = nullptr;
};

// For tests of the edit path. It adds a snapshot to compare before, after and across undo, and a
// check that table, selection and plot agree with the spectrum.
class ViewModelEdits : public ViewModel {
protected:
    // Needs settings for the project's instrument: at() throws if there is no entry, and a null
    // entry would be dereferenced. Tests that take the settings away compare the lines alone.
    EditedState state() const {
        return {spectrum_->lines(), project_->removedClusters,
                project_->spectrometers().at(project_->instrument)->driftLength.value()};
    }
    /// One row per line of the spectrum, showing the line as the spectrum holds it, with the flags
    /// and area share the spectrum gives; the selection is a row as the rows hold it, and the last
    /// plot asked for shows the visible rows.
    void expectRowsFollow(const VelorametricsViewModel& model, const Spectrum& spectrum, const std::string& when) const {
        const auto lines = spectrum.lines();
        const auto& rows = model.table().rows();
        // A failed ASSERT here leaves just this helper, and the test goes on after the call.
        // `when` is added to the messages because one test calls it several times.
        ASSERT_EQ(rows.size(), lines.size()) << when;
        for (const auto& line : lines) {
            // Matched by identifier, as the rows follow the table's sort order and the lines the
            // spectrum's own. With the equal sizes checked above, no row can be left over if the
            // identifiers differ.
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const LineTableRow& r) { return r.id() == line.id; });
            ASSERT_NE(row, rows.end()) << when;
            EXPECT_EQ(row->line, line) << when;
            EXPECT_EQ(row->source, line.source) << when;
            // The flags are worked out afresh from the line and compared with those in the row, so
            // a row that kept a flag from before the edit is found.
            EXPECT_EQ(row->isIgnored, line.shouldBeIgnored(&spectrum, project_.get())) << when;
            EXPECT_EQ(row->isSelected, line.shouldBeSelected(&spectrum, project_.get())) << when;
            EXPECT_EQ(row->spectrumArea, spectrum.area) << when;
        }
        const auto visible = model.table().filteredRows();
        // Having no selection is accepted only when no row is visible. A selected row must be
        // among the visible ones and show the line as it is now, not as it was when it was
        // selected.
        if (const auto& selected = model.table().selectedRow()) {
            const auto row = std::find_if(visible.begin(), visible.end(), [&](const LineTableRow& r) { return r.id() == selected->id(); });
            ASSERT_NE(row, visible.end()) << when << ": the selection is visible";
            EXPECT_EQ(selected->line, row->line) << when;
        } else {
            EXPECT_TRUE(visible.empty()) << when;
        }
        ASSERT_FALSE(sent_.empty()) << when;
        // The lines are compared in order, so the last request must have been sent after the
        // latest change to the filter, the sorting or a line.
        std::vector<Line> plotted, shown;
        for (const auto& row : sent_.back()) plotted.push_back(row.line);
        for (const auto& row : visible) shown.push_back(row.line);
        EXPECT_EQ(plotted, shown) << when << ": the plot shows the visible rows";
    }
};

// Runs the same cycle for each edit: act, undo, redo. A new line operation is covered by adding a
// case to the table.
TEST_F(ViewModelEdits, EveryLineOperationIsOneUndoableStepThatMarksTheDocumentEdited) {
    project_->minimumAbundance = 1e-4;
    const auto water = database_.store(chemistry::LineType::water());
    const auto carbon = database_.store(chemistry::LineType::carbon());
    // Changes the settings through the project and not through the history, so that the refit
    // which follows is the one step to be counted.
    const auto longer = [](Project& project) {
        project.changeSpectrometer(project.instrument, [&](Spectrometer& s) { s.driftLength = customunits::measurement::meters(2.5); });
    };
    // The cases address rows by index and rely on the mass order of the lines loaded below: water
    // first, then 40, then 56.
    const EditCase cases[] = {
        {"Add Line", Kind::spectrumDidChange, [&](VelorametricsViewModel& m, Project&) { m.lineOperations().addLineType(carbon); }},
        {"Add Isotopologues", Kind::spectrumDidChange, [](VelorametricsViewModel& m, Project&) { m.lineOperations().addIsotopologues(); }},
        {"Remove Line", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) {
             m.table().selectRow(m.table().rows()[1].id());
             m.lineOperations().removeSelectedLine();
         }},
        {"Edit Line", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) {
             Line edited = Line::copying(m.table().rows()[0].line);
             edited.area *= 2;
             edited.molecule = "H2O";
             m.lineOperations().edit(m.table().rows()[0], edited);
         }},
        {"Clear Spectrum", Kind::spectrumDidChange, [](VelorametricsViewModel& m, Project&) { m.lineOperations().clearSpectrum(); }},
        // Lines of the instrument that recorded them keep their fitted shapes: the refit is for another.
        {"Update Lines", Kind::spectrumDidChange, [](VelorametricsViewModel& m, Project&) { m.lineOperations().updateLines(); },
         [&](Project& project) {
             project.recordedWith = Instrument::kevu;
             longer(project);
         }},
        {"Update Line", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) {
             m.table().selectRow(m.table().rows()[1].id());
             m.lineOperations().updateSelectedLine();
         },
         longer},
        {"Assign Default Line Shape", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) { m.lineOperations().assignDefaultLineShape(); },
         [](Project& project) { project.defaultLineProfile = chemistry::LineShapeModel::emg; }},
        {"Set Data Source", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) {
             m.table().selectRow(m.table().rows()[1].id());
             m.lineOperations().setSelectedLineSource(LineDataSource::fitted);
         }},
        {"Ignore Line", Kind::spectrumDidChange,
         [](VelorametricsViewModel& m, Project&) { m.lineOperations().setIgnored(true, m.table().rows()[2].id()); }},
        {"Set Drift Length", Kind::spectrumDidChange, [](VelorametricsViewModel& m, Project&) { m.lineOperations().setDriftLength(1.5); }},
        {"Filter Clusters", Kind::projectDidChange,
         [](VelorametricsViewModel& m, Project&) { m.lineOperations().setRemovedClusters({platform::UUID::random()}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases change the settings, the default profile and the recording instrument, and
        // the project is the same for all. Without the reset, a later refit might find nothing to
        // change.
        project_->setSpectrometers(Spectrometer::predefinedSettingsCopies());
        project_->defaultLineProfile = chemistry::LineShapeModel::gs;
        project_->recordedWith = project_->instrument;
        // A fresh spectrum, view model and history for each case, so that the count of one step
        // and the clean state belong to this case alone.
        const auto model = loadedViewModel({lineOfType(water, 2.0), massLine(40), massLine(56)});
        const auto history = model->history();
        // Comes after loading and before the snapshot: the undo is to return to the prepared
        // state, not to the one before it.
        if (c.prepare) c.prepare(*project_);
        const auto before = state();
        std::vector<Kind> notices;
        auto watch = project_->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });

        const auto plots = plotsBuilt();
        c.act(*model, *project_);
        settle();
        // The alert is read only if the check fails, as the message is built just then; in the
        // normal case there may be no alert to read.
        ASSERT_FALSE(model->presentAlert.value()) << model->alert()->title << ": " << model->alert()->message.value_or("");
        EXPECT_FALSE(history->isClean()) << "the document is edited";
        EXPECT_EQ(history->undoName(), c.name);
        EXPECT_EQ(history->count(), 1u) << "one step";
        const auto after = state();
        // Guards the checks that follow: an operation that changed nothing would also be "undone
        // exactly".
        EXPECT_NE(after, before);
        EXPECT_NE(std::find(notices.begin(), notices.end(), c.notice), notices.end()) << "the notice that says what changed";
        expectRowsFollow(*model, *spectrum_, "after the edit");
        // More than, not exactly one more: an edit may lead to several plots, and the test asks
        // only that the display is renewed.
        EXPECT_GT(plotsBuilt(), plots) << "the plot follows";

        const auto undonePlots = plotsBuilt();
        history->undo();
        settle();
        // The former state exactly, and a clean history: after the undo the document is again as
        // it was saved.
        EXPECT_EQ(state(), before) << "undone exactly";
        EXPECT_TRUE(history->isClean());
        expectRowsFollow(*model, *spectrum_, "after undo");
        EXPECT_GT(plotsBuilt(), undonePlots);

        history->redo();
        settle();
        EXPECT_EQ(state(), after) << "redone exactly";
        expectRowsFollow(*model, *spectrum_, "after redo");
        EXPECT_FALSE(model->isProcessing.value());
    }
}

// Compares the share of a line with the setting, never its bare area. The line at 13 has 2e-13 of
// about 3.02e-11, a share of about 0.007 and well above 1e-6; its area alone would fall far below.
TEST_F(ViewModelEdits, AnEditedLineKeepsTheDisplayRuleWithMeasuredAreas) {
    // Areas are measured in V·s: about 1e-11, far below the minimum abundance setting (1e-6), which
    // is a share of the spectrum's area, not an area.
    const platform::UUID removed = platform::UUID::random();
    auto clustered = chemistry::LineType::water();
    clustered.clusterIon = chemistry::ClusterIon(std::nullopt, removed, 1);
    Line a = massLine(12, 2e-11, "C"), b = massLine(13, 2e-13, "C");
    a.abundance = 0.99;
    b.abundance = 0.01;
    a.isotopologues = b.isotopologues = {a.id, b.id};
    const auto model = loadedViewModel({a, b, lineOfType(database_.store(clustered), 1e-11, "W")});
    // Set here so that the value in the comment above applies to the filter and to the edit,
    // whatever the project had at loading.
    project_->minimumAbundance = 1e-6;
    model->lineOperations().setRemovedClusters({removed});
    settle();
    ASSERT_TRUE(project_->windowState().isFiltering);
    ASSERT_EQ(model->table().filteredRows().size(), 2u) << "the removed cluster's line is hidden";

    // Looked up by identifier and copied. The edit replaces the rows of the table, so a reference
    // into them might not last.
    const auto row = *std::find_if(model->table().rows().begin(), model->table().rows().end(),
                                   [&](const LineTableRow& r) { return r.id() == a.id; });
    Line edited = Line::copying(row.line);
    edited.area = 3e-11;
    model->lineOperations().edit(row, edited);
    settle();
    ASSERT_FALSE(model->presentAlert.value());
    // Looks at every row after the edit. The edit works out the flags of its group anew, and the
    // removed cluster's line must stay hidden while the group stays visible.
    for (const auto& each : model->table().rows())
        EXPECT_EQ(each.isSelected, each.line.molecule != "W") << each.line.molecule << ": the cluster filter alone decides";
    EXPECT_EQ(model->table().filteredRows().size(), 2u) << "the edited group stays visible";
    expectRowsFollow(*model, *spectrum_, "after the edit");
    model->history()->undo();
    settle();
    EXPECT_EQ(model->table().filteredRows().size(), 2u);
    expectRowsFollow(*model, *spectrum_, "after undo");
}

// A failure in the middle of an edit must leave no trace: not in the lines, not in the history,
// and not in rows that already showed the new values.
TEST_F(ViewModelEdits, AFailedEditLeavesTheRowsAsTheSpectrum) {
    Line a = massLine(12, 2.0, "C"), b = massLine(13, 0.02, "C");
    a.abundance = 0.99;
    b.abundance = 0.01;
    a.isotopologues = b.isotopologues = {a.id, b.id};
    const auto model = loadedViewModel({a, b, massLine(20)});
    // The lines are kept on their own, because the full snapshot needs the settings that this test
    // removes.
    const auto before = spectrum_->lines();
    // Without settings for the instrument the group's shapes cannot be computed: the edit throws
    // after it has written the lines.
    project_->setSpectrometer(project_->instrument, nullptr);
    Line edited = Line::copying(model->table().rows()[0].line);
    edited.area = 5.0;
    model->lineOperations().edit(model->table().rows()[0], edited);
    settle();
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(spectrum_->lines(), before) << "the history put the lines back";
    EXPECT_EQ(model->history()->count(), 0u);
    expectRowsFollow(*model, *spectrum_, "after the failed edit");
}

// An operation belongs to the spectrum it was started for, whichever is shown when it ends. Its
// result goes there, or is dropped if that spectrum has changed in the meantime.
TEST_F(ViewModelEdits, ASpectrumSwitchedWhileAnOperationRunsReceivesNothingOfIt) {
    project_->minimumAbundance = 1e-4;
    const auto water = database_.store(chemistry::LineType::water());
    const auto model = loadedViewModel({lineOfType(water, 2.0)});
    const auto first = spectrum_;
    const auto other = addSpectrum({massLine(40)});
    const auto otherLines = other->lines();
    // Gives the refit something to do: with the settings unchanged it could end without an edit,
    // and nothing would be under way during the switch.
    project_->changeSpectrometer(project_->instrument, [&](Spectrometer& s) { s.driftLength = customunits::measurement::meters(2.5); });

    // The refit runs, the isotopologues wait for it, and meanwhile the user selects another spectrum.
    model->lineOperations().updateLines();
    model->lineOperations().addIsotopologues();
    model->loadSpectrum(other->id());
    settle();
    EXPECT_EQ(model->spectrum(), other);
    EXPECT_EQ(massesOf(model->table().rows()), std::vector<double>{40});
    // The load gave it its times of flight; nothing else reached it.
    const auto loaded = other->lines();
    ASSERT_EQ(loaded.size(), 1u) << "nothing of the first spectrum's operations";
    EXPECT_EQ(loaded[0].id, otherLines[0].id);
    // The area and the third shape parameter are compared, and the first is not: that is the time
    // of flight, which the load itself may set.
    EXPECT_EQ(loaded[0].area, otherLines[0].area);
    EXPECT_EQ(loaded[0].shapeParameter[2], otherLines[0].shapeParameter[2]);
    EXPECT_GT(first->lines().size(), 1u) << "the isotopologues went to the spectrum they were computed for";
    EXPECT_EQ(model->history()->undoName(), "Add Isotopologues");
    EXPECT_FALSE(model->lineOperations().hasPendingOperations());
    EXPECT_FALSE(model->isProcessing.value());

    // A result computed from lines that have changed since is dropped.
    const auto steps = model->history()->count();
    // Another drift length, so that the refit has a new result which could be written if the check
    // for changed lines were lacking.
    project_->changeSpectrometer(project_->instrument, [&](Spectrometer& s) { s.driftLength = customunits::measurement::meters(3.0); });
    model->lineOperations().updateLines();
    // Changes the lines after the refit has been started and before the queue runs. Writing its
    // result would bring back the old molecule text.
    other->modifyLines([](std::vector<Line>& lines) { lines[0].molecule = "Changed meanwhile"; });
    settle();
    EXPECT_EQ(model->history()->count(), steps);
    EXPECT_EQ(other->lines()[0].molecule, "Changed meanwhile");
    // The shape is that from before the refit, so its result was dropped as a whole and not merged
    // with the changed line.
    EXPECT_EQ(other->lines()[0].shapeParameter, loaded[0].shapeParameter);
    EXPECT_FALSE(model->isProcessing.value());
}

// The undo sets the picker back through the same property that a user's choice goes through. Taken
// for a choice, it would refit the lines, record a second step and so cut off the redo.
TEST_F(ViewModelEdits, UndoingAnInstrumentChangePutsThePickerBackWithoutRefittingAgain) {
    const auto model = loadedViewModel({massLine(12)});
    const auto before = project_->instrument;
    const auto lines = spectrum_->lines();
    model->instrument.send(Instrument::kevu);
    settle();
    ASSERT_EQ(project_->instrument, Instrument::kevu);
    EXPECT_EQ(model->history()->undoName(), "Change Instrument");
    model->history()->undo();
    settle();
    EXPECT_EQ(project_->instrument, before);
    EXPECT_EQ(model->instrument.value(), before);
    EXPECT_EQ(spectrum_->lines(), lines);
    // The count includes the step just undone, which is still there to be redone.
    EXPECT_EQ(model->history()->count(), 1u) << "the picker's return is no new change";
    EXPECT_TRUE(model->history()->canRedo());
}

TEST_F(ViewModelEdits, AViewModelLetGoIsFreedWithItsWorkUnfinished) {
    std::weak_ptr<VelorametricsViewModel> weak;
    {
        // The one owning pointer lives in this block. If a task or a subscription held another,
        // the weak pointer would still find the view model after it.
        auto model = loadedViewModel({massLine(12), massLine(14)});
        weak = model;
        model->lineOperations().updateLines();
        // Waits behind the refit, and the plot request waits for its turn as well. The view model
        // is thus let go with work running, queued and requested.
        model->lineOperations().clearSpectrum();
        model->refreshPlot();
        model->close();
    }
    EXPECT_TRUE(weak.expired()) << "no task, queued operation or subscription keeps it";
    // Runs what is still queued after the view model is gone. The blocks have to notice this and
    // must not touch it.
    settle();
}

// ---- Plot settings, cluster filter and dynamic range ------------------------------------------------------------

TEST_F(ViewModel, PlotSettingSettersStoreTheSettingAndPlotAgain) {
    const auto model = loadedViewModel({massLine(12), massLine(56)});
    struct Setting {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> read;
        // Refers to the stored preference itself, so each check reads the value after the setter
        // has run and not a copy from when the table was made.
        bool& stored;
    };
    const Setting settings[] = {
        {"showLineLabels", [&](bool on) { model->plot().setShowLineLabels(on); }, [&] { return model->plot().showLineLabels(); },
         preferences_->labels},
        {"onlyLabelMajor", [&](bool on) { model->plot().setOnlyLabelMajor(on); }, [&] { return model->plot().onlyLabelMajor(); },
         preferences_->onlyMajor},
        {"restrictToDynamicRange", [&](bool on) { model->plot().setRestrictToDynamicRange(on); },
         [&] { return model->plot().restrictToDynamicRange(); }, preferences_->restrict},
    };
    for (const auto& setting : settings)
        for (const bool on : {true, false}) {
            // Counted anew for each value. The request must come at once from the setter, and the
            // plot after settling, one of each.
            const auto requests = sent_.size();
            const auto built = plotsBuilt();
            setting.set(on);
            EXPECT_EQ(setting.stored, on) << setting.name;
            EXPECT_EQ(setting.read(), on) << setting.name;
            ASSERT_EQ(sent_.size(), requests + 1) << setting.name << ": the setter asks for a plot";
            EXPECT_EQ(massesOf(sent_.back()), massesOf(model->table().filteredRows())) << setting.name;
            settle();
            EXPECT_EQ(plotsBuilt(), built + 1) << setting.name;
        }

    // The baseline follows the dynamic range only while the setting is on.
    project_->minimumAbundance = 1e-4;
    // With the restriction on, the baseline is the reciprocal of the dynamic range; with it off,
    // it is the project's minimum abundance, here 1e-4.
    model->plot().setRestrictToDynamicRange(true);
    settle();
    EXPECT_DOUBLE_EQ(builder_->models().back().baseline, 1.0 / project_->dynamicRange);
    model->plot().setRestrictToDynamicRange(false);
    settle();
    EXPECT_DOUBLE_EQ(builder_->models().back().baseline, 1e-4);
}

// An empty range cannot be drawn, so one is fitted when the pin no longer provides a range. A
// range that the user set before pinning must come back untouched.
TEST_F(ViewModel, TurningThePinOffFitsAnEmptyRangeOnly) {
    const auto model = loadedViewModel({massLine(12), massLine(56)});
    project_->windowState().plotRange = dataplot::PlotRange(0.0, 0.0);
    const auto requests = sent_.size();
    model->plot().setPinsPlotRangeToLine(true);
    EXPECT_TRUE(preferences_->pins);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(0.0, 0.0)) << "turning the pin on never changes the range";
    model->plot().setPinsPlotRangeToLine(false);
    EXPECT_FALSE(preferences_->pins);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(11.5, 56.5));
    // One request for each of the two switches; the fitting of the range asks for no plot of its
    // own.
    EXPECT_EQ(sent_.size(), requests + 2);

    project_->windowState().plotRange = dataplot::PlotRange(20.0, 30.0);
    model->plot().setPinsPlotRangeToLine(true);
    model->plot().setPinsPlotRangeToLine(false);
    EXPECT_EQ(project_->windowState().plotRange, dataplot::PlotRange(20.0, 30.0)) << "a stored range is kept";
}

TEST_F(ViewModel, TheProgramsPlotBuilderLabelsAsTheSettingsSayWhenItBuilds) {
    const auto model = loadedViewModel({massLine(12), massLine(28), massLine(56)});
    // Given the same preferences as the view model but used directly. The settings object reads
    // them when a plot is built, so the loop can change them without making a new builder.
    VelorametricsPlotDataBuilder builder(std::make_shared<PreferencesPlotLabelSettings>(preferences_));
    auto plotModel = model->plot().plotModel(model->spectrum(), dataplot::PlotTheme::white);
    ASSERT_EQ(plotModel.lines.size(), 3u);
    // The one major line: of one molecule, the line of the largest area.
    for (auto& line : plotModel.lines) line.area = line.massAtPeak == 28 ? 2.0 : 1.0;
    const auto range = model->plot().plotRange();
    struct Case {
        bool labels, onlyMajor;
        std::size_t labelled;
    };
    // "Only major" narrows the labels from three to one, but it has no effect while labels are
    // off: both of the last cases expect none.
    for (const auto& c : {Case{true, false, 3}, Case{true, true, 1}, Case{false, false, 0}, Case{false, true, 0}}) {
        preferences_->labels = c.labels;
        preferences_->onlyMajor = c.onlyMajor;
        const auto data = builder.plotData(plotModel, false, range.x0, range.x1, {});
        ASSERT_TRUE(data);
        const auto labelled = std::count_if(data->peakLabels.begin(), data->peakLabels.end(),
                                            [](const auto& label) { return label.has_value(); });
        EXPECT_EQ(static_cast<std::size_t>(labelled), c.labelled) << c.labels << c.onlyMajor;
    }
}

// The list given replaces the earlier one and is not added to it, so a cluster that was removed
// before and is missing from the new list is shown again.
TEST_F(ViewModel, RemovedClustersReplaceTheProjectsListAndFilterTheRows) {
    platform::UUID clusters[2] = {platform::UUID::random(), platform::UUID::random()};
    std::vector<Line> lines{massLine(12, 1, "Fe")};
    // Two cluster types with different identifiers, and before them a line without any cluster,
    // which no filter of this kind may hide.
    for (int i = 0; i < 2; ++i) {
        auto type = i == 0 ? chemistry::LineType::water()
                           : chemistry::LineType::fromDescriptiveString("CO", std::nullopt, customunits::IonType::cation);
        type.clusterIon = chemistry::ClusterIon(std::nullopt, clusters[i], 1);
        lines.push_back(lineOfType(database_.store(type), 1, i == 0 ? "W" : "CO"));
    }
    const auto model = loadedViewModel(lines);
    // Set directly on the project, which leaves filtering off. It includes the water cluster, so
    // that its return proves the replacement.
    project_->removedClusters = {clusters[0], platform::UUID::random()};
    ASSERT_FALSE(project_->windowState().isFiltering);
    const auto requests = sent_.size();

    model->lineOperations().setRemovedClusters({clusters[1]});
    EXPECT_EQ(project_->removedClusters, std::vector<platform::UUID>{clusters[1]}) << "replaced as a whole";
    EXPECT_TRUE(project_->windowState().isFiltering);
    std::vector<std::string> selected;
    for (const auto& row : model->table().rows())
        if (row.isSelected) selected.push_back(row.line.molecule);
    // Rows come in mass order, with CO above water; sorting the names makes the comparison
    // independent of this.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"Fe", "W"}));
    ASSERT_GT(sent_.size(), requests);
    EXPECT_EQ(sent_.back().size(), 2u) << "the plot is asked for with the filtered rows";
    EXPECT_EQ(model->table().filteredRows().size(), 2u);

    // An empty list (every cluster type switched on) still turns filtering on.
    project_->windowState().isFiltering = false;
    model->lineOperations().setRemovedClusters({});
    EXPECT_TRUE(project_->removedClusters.empty());
    EXPECT_TRUE(project_->windowState().isFiltering);
    EXPECT_EQ(model->table().filteredRows().size(), 3u);
}

// The reciprocal of the range becomes the plot's baseline, so 0, negative and non-finite values
// are refused: the stored value stays and no plot is asked for.
TEST_F(ViewModel, DynamicRangeTakesOnlyFiniteValuesAboveZero) {
    const auto model = loadedViewModel({massLine(12)});
    // The baseline depends on the dynamic range only with this setting on, and the last check in
    // the loop reads it there: 500 gives 0.002.
    preferences_->restrict = true;
    struct Case {
        double entered, stored;
        bool plots;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // 500 is entered twice because entering the present value again still asks for a plot. The
    // last case shows that a valid value is taken after several refused ones.
    for (const auto& c : {Case{500, 500, true}, Case{500, 500, true}, Case{0, 500, false}, Case{-20, 500, false},
                          Case{nan, 500, false}, Case{inf, 500, false}, Case{1.5e4, 1.5e4, true}}) {
        const auto requests = sent_.size();
        model->plot().applyDynamicRange(c.entered);
        EXPECT_EQ(project_->dynamicRange, c.stored) << c.entered;
        EXPECT_EQ(sent_.size(), requests + (c.plots ? 1 : 0)) << c.entered;
        settle();
        // After a refused value no plot is built, so this reads the model of the last accepted
        // one, whose baseline must still fit the stored range.
        EXPECT_DOUBLE_EQ(builder_->models().back().baseline, 1.0 / c.stored) << c.entered;
    }
}

// ---- Drift length and PDF ------------------------------------------------------------------------------------------

TEST_F(ViewModel, DriftLengthFromTheMassResolutionSheet) {
    const auto model = loadedViewModel({massLine(12)});
    // Kept to show that cancelling the sheet, the first dismissal below, leaves the length as it
    // was.
    const auto before = project_->spectrometers().at(project_->instrument)->driftLength;
    const auto sheet = model->lineOperations().makeMassResolutionView(model->table().rows()[0]);
    EXPECT_EQ(sheet.line.id, model->table().rows()[0].id());
    sheet.onDismiss(std::nullopt);
    settle();
    EXPECT_EQ(log_.count("info|new drift length: 1.500000"), 0u);
    EXPECT_EQ(project_->spectrometers().at(project_->instrument)->driftLength.value(), before.value());

    // The same sheet is dismissed a second time, now with a length. It goes the way of
    // setDriftLength(), so the log entry and the refit follow from it.
    sheet.onDismiss(1.5);
    settle();
    const auto length = project_->spectrometers().at(project_->instrument)->driftLength;
    EXPECT_EQ(length.value(), 1.5);
    EXPECT_EQ(length.unit()->symbol(), "m");
    EXPECT_EQ(log_.count("info|new drift length: 1.500000"), 1u);
    EXPECT_FALSE(model->presentAlert.value());

    // No instrument has a drift length of 0 or just above, nor one of a kilometre.
    for (const double refused : {0.0, -1.5, 1e-300, 0.009, 101.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        model->lineOperations().setDriftLength(refused);
        settle();
        EXPECT_EQ(project_->spectrometers().at(project_->instrument)->driftLength.value(), 1.5) << refused;
    }
    EXPECT_EQ(log_.count("error|drift length 0 m refused: not a length from 10 mm to 100 m"), 1u);
    EXPECT_EQ(log_.count("error|drift length 1e-300 m refused: not a length from 10 mm to 100 m"), 1u);

    // 2 m is a valid length, so it is logged as the new one. The refit that follows has no
    // settings to work with and reports the failure.
    project_->setSpectrometers({});
    model->lineOperations().setDriftLength(2.0);
    settle();
    EXPECT_EQ(log_.count("info|new drift length: 2.000000"), 1u);
    EXPECT_EQ(model->alert()->title, "Failed to Update Lines!") << "the refit runs and reports";
}

// Each failing export has one thing missing, which is put back before the next, so that an alert
// can be traced to its cause. The successful export comes last, since the earlier checks need the
// file to be absent.
TEST_F(ViewModel, PdfExport) {
    const auto model = loadedViewModel({massLine(12)});
    testsupport::TemporaryFolder folder;
    const auto file = folder.path / "plot.pdf";
    const auto view = std::make_shared<FakeExportView>();

    // Runs the queued export and then checks its failure. It lowers the alert flag at the end, so
    // that the next failure has to raise it again.
    const auto failsWithoutFile = [&](const std::string& why) {
        settle();
        EXPECT_FALSE(std::filesystem::exists(file)) << why;
        ASSERT_TRUE(model->alert()) << why;
        EXPECT_EQ(model->alert()->title, "Failed to write PDF") << why;
        EXPECT_TRUE(model->presentAlert.value()) << why;
        EXPECT_FALSE(model->isProcessing.value()) << why;
        model->presentAlert.send(false);
    };
    model->savePDF(file, nullptr);
    failsWithoutFile("no plot view");

    // Saved and put back with the pin after this case; with an empty range left behind, the cases
    // below would not fail for their own reasons.
    const auto range = project_->windowState().plotRange;
    project_->windowState().plotRange = dataplot::PlotRange(0.0, 0.0);
    preferences_->pins = true; // keeps the empty range
    model->savePDF(file, view);
    failsWithoutFile("empty range");
    preferences_->pins = false;
    project_->windowState().plotRange = range;

    builder_->fails = true;
    model->savePDF(file, view);
    failsWithoutFile("failed build");
    builder_->fails = false;

    // The view then has no page to give, so the plot is built but there is nothing to write.
    view->page.reset();
    model->savePDF(file, view);
    failsWithoutFile("no page");
    view->page = platform::dataFromString("%PDF-1.4 page");

    // The folder "missing" does not exist, so the write itself fails after plot and page were
    // made.
    model->savePDF(folder.path / "missing" / "plot.pdf", view);
    failsWithoutFile("unwritable folder");

    // The window may use a dark theme, but the export does not follow it: the model built for the
    // page has the white theme.
    preferences_->theme.send(dataplot::PlotTheme::black);
    model->savePDF(file, view);
    settle();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Compares the whole file with the page's bytes, so nothing may be added or cut off on the way
    // to the disk.
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.4 page");
    EXPECT_EQ(builder_->models().back().theme, dataplot::PlotTheme::white);
    ASSERT_TRUE(model->spectrum());
    EXPECT_EQ(view->titles.back(), model->spectrum()->name) << "the page names its spectrum";
    EXPECT_FALSE(model->presentAlert.value());
}

} // namespace
} // namespace velorametrics

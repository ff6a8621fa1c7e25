/*
 * Drives the line-area speed dependence view model over a project, its edit history and fakes for
 * settings, file chooser and renderer. The model puts its work off on a simulated clock, so a test
 * makes the model, advances the executor and only then reads menus or plots. The choices (cluster
 * number, reference, compared clusters) live in the project: tests write them there before make()
 * to set a starting state and read them back afterwards. The last test builds the menu items from
 * the same model and fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

#include "../SequenceFakes.hpp"
#include "../SpeedDependenceFixture.hpp"
#include "LogCapture.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/SpeedDependenceMenuItems.hpp"

namespace velorametrics {
namespace {

using chemistry::ClusterType;
using chemistry::LineType;
using namespace testing::fakes;
using Model = LineAreaSpeedDependenceViewModel;

/// Two spectra with cluster lines of lengths 2 to 5 (an ignored one of length 9) of three cluster
/// types, the default (water) one among them: its line #3 is the one of length 4.
class LineAreaSpeedDependenceModel : public testing::SpeedDependenceFixture {
protected:
    // The numbers expected further down come from this data. Cluster number 3 means Alpha's A3
    // against water's W4, so the ratio at the first spectrum is 2 / 10 = 0.2. Changing an area or
    // a length here changes the expectations of several tests.
    LineAreaSpeedDependenceModel() {
        alpha = storeCluster("Alpha");
        beta = storeCluster("Beta");
        a2 = storeType("A2", 40, alpha, 2);
        a3 = storeType("A3", 60, alpha, 3);
        a9 = storeType("A9", 200, alpha, 9);
        b5 = storeType("B5", 100, beta, 5);
        w4 = storeType("W4", 72, waterCluster, 4);
        // Has no cluster type and is in neither spectrum below; a later test builds a project from
        // it that has nothing to compare.
        plain = storeType("X", 10);
        // The trailing blanks and the line end are there for the PDF name, which must come out as
        // "Run 7_...".
        project_->projectName = "Run 7  \n";
        // A9 is flagged as ignored, which is why the menus end at number 5 and not at 9. Beta
        // occurs in the second spectrum only, so a model that read just the first would miss it.
        setSpectra({spectrumAt(2.0, {line(a2, 3), line(a3, 2, 0.1), line(w4, 10, 0.2)}),
                    spectrumAt(6.0, {line(a3, 4, 0.1), line(b5, 1), line(w4, 10, 0.2), line(a9, 1, 0, true)})});
    }

    void setSpectra(std::vector<std::shared_ptr<Spectrum>> spectra) { project_->setSpectra(std::move(spectra)); }
    // Without a worker, advancing the fixture's executor is enough to see results. A test that
    // must control the order in which background jobs finish passes a ManualExecutor, which holds
    // each job until it is run by index.
    std::shared_ptr<Model> make(std::shared_ptr<platform::Executor> worker = nullptr) {
        return Model::make(project_, history_, settings_, {chooser_, renderer_}, std::move(worker));
    }
    // Keeps the order of the menu, so comparing the result checks the order as well as the
    // content.
    static std::vector<std::string> lineNames(const Model& model) {
        std::vector<std::string> names;
        for (const auto& line : model.clusterLines) names.push_back(line->clusterType.name);
        return names;
    }

    ClusterType alpha, beta;
    LineType a2, a3, a9, b5, w4, plain;
    std::shared_ptr<Project> project_ = Project::makeNew();
    // Built from project_, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeChooser> chooser_ = std::make_shared<FakeChooser>();
    std::shared_ptr<FakeRenderer<LineAreaSpeedDependencePlotData>> renderer_ =
        std::make_shared<FakeRenderer<LineAreaSpeedDependencePlotData>>();
    testsupport::TemporaryFolder folder_;
};

// Each row writes raw choices into the project, opens a new model on it and checks both what the
// model answers and what is left stored. All rows share one project, so each must set all three
// choices, or it would start from the repaired values of the row before.
TEST_F(LineAreaSpeedDependenceModel, SetUpRepairsTheStoredChoices) {
    struct Case {
        std::int64_t storedNumber, number;
        std::optional<platform::UUID> storedReference;
        std::vector<platform::UUID> storedClusters;
        platform::UUID reference;
        std::vector<platform::UUID> clusters;
    };
    // A random identifier matches no stored cluster type, like a choice left over from a type that
    // is gone.
    const auto stranger = platform::UUID::random();
    const std::vector<Case> table{
        // Outside the run: the smallest; a foreign reference: the first cluster line's; nothing
        // selected: the first line that is not the reference.
        {7, 2, stranger, {}, alpha.uuid, {ClusterType::wxH()}},
        // Inside the run, though no line has it; none stored: the default cluster type, not written.
        {3, 3, std::nullopt, {}, ClusterType::wxH(), {alpha.uuid}},
        // Stale identifiers dropped, the rest in cluster-line order; a selected reference stays selected.
        {4, 4, beta.uuid, {beta.uuid, stranger, alpha.uuid}, beta.uuid, {alpha.uuid, beta.uuid}},
    };
    for (const auto& row : table) {
        project_->speedStatisticsClusterNumber = row.storedNumber;
        project_->speedStatisticsReferenceCluster = row.storedReference;
        project_->speedStatisticsClusters = row.storedClusters;
        // Marked clean and counted before the model is made, so a repair that went through the
        // history as an edit would show in both checks below.
        history_->markClean();
        const auto steps = history_->count();
        const auto model = make();
        // Checked before the clock moves: make() alone fills no menu, so code that reads the lists
        // right after it finds them empty.
        EXPECT_TRUE(model->clusterNumbers.empty() && model->clusterLines.empty()) << "they come with the study";
        executor->advance(0.1);
        EXPECT_EQ(history_->count(), steps) << "a repair on opening is no edit";
        EXPECT_TRUE(history_->isClean());
        EXPECT_EQ(model->clusterNumbers, (std::vector<std::int64_t>{2, 3, 4, 5})) << "ignored lines do not count";
        EXPECT_EQ(lineNames(*model), (std::vector<std::string>{"Alpha", "Water", "Beta"}));
        // The menu runs from 2 to 5. A stored 7 lies outside and becomes 2, while 3 and 4 stay as
        // they are.
        EXPECT_EQ(model->clusterNumber(), row.number);
        EXPECT_EQ(model->referenceCluster(), row.reference);
        // Only the foreign reference is replaced in the project. An empty optional is unequal to
        // stranger, so the second row expects it to stay empty, although the model itself then
        // answers with the default cluster type.
        EXPECT_EQ(project_->speedStatisticsReferenceCluster,
                  row.storedReference == stranger ? std::optional(alpha.uuid) : row.storedReference);
        EXPECT_EQ(project_->speedStatisticsClusters, row.clusters);
        EXPECT_EQ(model->windowTitle.value(), "Line Area Speed Dependence");
    }
}

// Opening such a project has to report the problem once, keep the stored number and still send a
// plot action, only without data. The stored choices are all invalid here, so a repair that should
// not happen would be visible.
TEST_F(LineAreaSpeedDependenceModel, ProjectsWithoutUsableClusterLines) {
    const auto stranger = platform::UUID::random();
    const std::vector<std::vector<Line>> table{
        {line(a3, 1, 0, true), line(b5, 1, 0, true)}, // every cluster line ignored
        {line(plain, 1)},                             // no cluster type at all
    };
    for (std::size_t k = 0; k < table.size(); ++k) {
        setSpectra({spectrumAt(3.0, table[k])});
        project_->speedStatisticsClusterNumber = 7;
        project_->speedStatisticsReferenceCluster = stranger;
        project_->speedStatisticsClusters = {stranger};
        // Has to exist before the model does, since the message comes during the opening. It stays
        // alive through the later status change, so the second count covers both moments.
        testsupport::LogCapture log(std::string(applicationIdentifier), "LineAreaSpeedDependenceViewModel");
        const auto model = make();
        // Connected before the clock moves, so the first plot is counted too.
        const auto plots = countPlots(*model);
        executor->advance(0.1);
        EXPECT_EQ(log.count("error|Data Set does not contain any clusters"), 1u) << k;
        EXPECT_TRUE(model->clusterNumbers.empty());
        EXPECT_EQ(project_->speedStatisticsClusterNumber, 7) << "kept unchanged";
        EXPECT_EQ(model->windowTitle.value(), "Line Area Speed Dependence");
        EXPECT_EQ(*plots, 1) << "still one plot request";
        // This status makes the model study the spectra again, which still hold no usable line.
        // The count must stay at 1, or each later edit would repeat the message.
        project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
        executor->advance(0.1);
        EXPECT_EQ(log.count("error|Data Set does not contain any clusters"), 1u) << k << ": told on opening alone";
        EXPECT_FALSE(model->plotAction.value().plotData);
        // Only the project without a cluster type must end with an empty line menu. There the
        // foreign reference stays stored, because no line can replace it, while the foreign
        // selection is dropped.
        if (k == 1) {
            EXPECT_TRUE(model->clusterLines.empty());
            EXPECT_EQ(project_->speedStatisticsReferenceCluster, stranger) << "nothing to take a reference from";
            EXPECT_TRUE(project_->speedStatisticsClusters.empty());
        }
    }
}

// The menus must follow the spectra whichever way they change, while the stored choices and the
// history stay untouched by that. Otherwise an undo would be followed by a new step of the model's
// own and redo would be lost.
TEST_F(LineAreaSpeedDependenceModel, TheMenusFollowAnEditItsUndoAndRedo) {
    const auto model = make();
    executor->advance(0.1);
    const auto firstLine = model->clusterLines.front();
    const auto choices = project_->storedValues();
    const auto steps = history_->count();
    // A line of a fourth cluster type, longer than any before.
    const auto gamma = storeCluster("Gamma");
    const auto g7 = storeType("G7", 150, gamma, 7);
    const auto spectrum = project_->spectra().front();
    // The edit goes through the history, not straight to the spectrum, so that undo() and redo()
    // below can take it back and repeat it.
    history_->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {spectrum}, [&](const ProjectWriter& w) {
                         w.spectrum(spectrum).modifyLines([&](std::vector<Line>& all) { all.push_back(line(g7, 2)); });
                     }});
    struct Road {
        std::function<void()> step;
        std::vector<std::string> lines;
        std::int64_t longest;
    };
    // The first road does nothing because the edit is already applied. Undo removes G7, so the
    // longest length falls from 7 back to B5's 5, and redo brings 7 and Gamma back.
    const std::vector<Road> roads{
        {[] {}, {"Alpha", "Gamma", "Water", "Beta"}, 7},
        {[&] { history_->undo(); }, {"Alpha", "Water", "Beta"}, 5},
        {[&] { history_->redo(); }, {"Alpha", "Gamma", "Water", "Beta"}, 7},
    };
    for (std::size_t k = 0; k < roads.size(); ++k) {
        roads[k].step();
        executor->advance(0.1);
        EXPECT_EQ(lineNames(*model), roads[k].lines) << k;
        ASSERT_FALSE(model->clusterNumbers.empty());
        EXPECT_EQ(model->clusterNumbers.front(), 2) << k;
        EXPECT_EQ(model->clusterNumbers.back(), roads[k].longest) << k;
        // Compares pointers, not names: the line object has to survive the refresh, so whoever
        // holds it keeps seeing the current one.
        EXPECT_EQ(model->clusterLines.front(), firstLine) << k << ": a type that stays keeps its line";
        EXPECT_TRUE(project_->storedValues() == choices) << k << ": the choices stay as they are";
    }
    // The one extra step is "Add Line" itself; three refreshes of the menus have added none.
    EXPECT_EQ(history_->count(), steps + 1) << "following the edit writes nothing";
}

// A new project stores no reference, and the model then shows water as the reference. The plot and
// the file name have to use that same fallback, not the empty stored value.
TEST_F(LineAreaSpeedDependenceModel, TheDefaultReferencePlotsAndNamesTheFile) {
    project_->speedStatisticsClusterNumber = 3;
    const auto model = make();
    ASSERT_FALSE(project_->speedStatisticsReferenceCluster) << "a new project's state";
    const auto plots = countPlots(*model);
    // The two advances lie on either side of the 0.05 s delay: at 0.04 s nothing may be plotted,
    // at 0.06 s exactly one plot must be there.
    executor->advance(0.04);
    EXPECT_EQ(*plots, 0) << "the first plot waits 0.05 s";
    executor->advance(0.02);
    EXPECT_EQ(*plots, 1) << "the set-up's own writes request nothing more";
    const auto& shown = model->plotAction.value();
    ASSERT_TRUE(shown.plotData) << "the reference the menu shows is the one plotted";
    // One series, because the set-up selected only Alpha, the first line that is not the
    // reference.
    ASSERT_EQ(shown.plotData->plotData.size(), 1u);
    // A3 has area 2 in the first spectrum and water's line #3, W4, has area 10, so the ratio is 2
    // / 10 = 0.2.
    EXPECT_DOUBLE_EQ(shown.plotData->plotData[0].y[0], 0.2);
    EXPECT_EQ(shown.plotData->theme, dataplot::PlotTheme::black);
    EXPECT_EQ(shown.range.x1, 0.0);
    EXPECT_FALSE(model->isProcessing.value());
    EXPECT_EQ(model->pdfFileName(), "Run 7_" + backbone.name() + "3-SpeedDependency");

    // Changed after the opening, so no repair runs and the foreign reference stays. The name then
    // leaves out the cluster name and number together with their hyphen, and a project name of
    // blanks alone is not trimmed to nothing.
    project_->projectName = "   ";
    project_->speedStatisticsReferenceCluster = platform::UUID::random();
    EXPECT_EQ(model->pdfFileName(), "   _SpeedDependency") << "blanks only kept; an unreadable reference";
}

// Separates what must replot from what must not, and checks that several requests within the delay
// become one plot.
TEST_F(LineAreaSpeedDependenceModel, ChoicesStatusesAndTheThemeReplot) {
    project_->speedStatisticsClusterNumber = 3;
    const auto model = make();
    executor->advance(0.1);
    const auto plots = countPlots(*model);
    using Kind = ProjectStatus::Kind;
    // The clock moves after each status, so a plot wrongly caused by one of them cannot merge with
    // that of another; the count stays 0 for all four.
    for (const auto kind : {Kind::linesDidChange, Kind::lineParametersDidChange, Kind::lineShapesDidChange,
                            Kind::selectionDidChange}) {
        project_->statusSubject().send(kind);
        executor->advance(0.1);
    }
    EXPECT_EQ(*plots, 0);
    int expected = 0;
    // Advancing inside the loop ties each plot to its own status: after the fourth the count is 4.
    for (const auto kind : {Kind::spectraDidChange, Kind::spectrumDidChange, Kind::lineCatalogDidChange,
                            Kind::clusterCatalogDidChange}) {
        project_->statusSubject().send(kind);
        executor->advance(0.1);
        EXPECT_EQ(*plots, ++expected) << static_cast<int>(kind);
    }
    // The theme arrives through the default notification centre and not through the project's
    // statuses, so the model needs a second subscription for it.
    platform::NotificationCenter::defaultCenter().post(std::string(dataplot::plotThemeDidChange));
    executor->advance(0.1);
    EXPECT_EQ(*plots, ++expected) << "the theme";

    // A burst of choices is one plot; the switch is the setting.
    model->setShowUncertainties(false);
    model->setReferenceCluster(ClusterType::wxH());
    // Index 2 is Beta. Setting the flag is followed by updateSelectedClusters(), which writes the
    // selection to the project; the order stored is that of the lines, Alpha and then Beta.
    model->clusterLines[2]->isSelected = true;
    model->updateSelectedClusters();
    executor->advance(0.1);
    EXPECT_EQ(*plots, ++expected);
    EXPECT_FALSE(settings_->clusterSpeedUncertainties);
    EXPECT_EQ(project_->speedStatisticsClusters, (std::vector{alpha.uuid, beta.uuid}));
    EXPECT_TRUE(model->plotAction.value().plotData->plotData[0].dy.empty()) << "no uncertainties drawn";
    model->setClusterNumber(5);
    executor->advance(0.1);
    EXPECT_EQ(*plots, ++expected);
    EXPECT_EQ(project_->speedStatisticsClusterNumber, 5);
}

// Each choice has to be one undoable step with its own name that sends one notice before and one
// after the change. Undo must restore all stored values and the clean state, and redo must give
// exactly the written values again.
TEST_F(LineAreaSpeedDependenceModel, TheStudysChoicesAreNamedStepsOfTheDocumentsHistory) {
    const auto model = make();
    executor->advance(0.1);
    using Kind = ProjectStatus::Kind;
    struct Case {
        std::string name;
        std::function<void()> write;
    };
    // Each writer picks a value that differs from the present one, since writing an equal value
    // makes no step. The number goes to 4 if it is 3, and to 3 otherwise.
    const std::vector<Case> cases{
        {"Line Cluster #", [&] { model->setClusterNumber(model->clusterNumber() == 3 ? 4 : 3); }},
        {"Reference Line", [&] {
             // Returns after the first line that is not the reference. Going on would write more
             // than one step, and the single undo below would no longer restore the values.
             for (const auto& line : model->clusterLines)
                 if (line->clusterType.uuid != model->referenceCluster()) {
                     model->setReferenceCluster(line->clusterType.uuid);
                     return;
                 }
         }},
        {"Select Clusters", [&] {
             model->clusterLines.back()->isSelected = !model->clusterLines.back()->isSelected;
             model->updateSelectedClusters();
         }},
    };
    for (const auto& c : cases) {
        const auto values = project_->storedValues();
        history_->markClean();
        std::vector<Kind> notices;
        // Cancelled right after the write, so the notices of undo and redo do not enter the list
        // that is compared.
        auto watch = project_->statusSubject().sink([&](const ProjectStatus& status) { notices.push_back(status.kind()); });
        c.write();
        watch.cancel();
        EXPECT_FALSE(history_->isClean()) << c.name << ": the document is edited";
        EXPECT_EQ(history_->undoName(), c.name);
        EXPECT_EQ(notices, (std::vector{Kind::projectWillChange, Kind::projectDidChange})) << c.name;
        const auto written = project_->storedValues();
        EXPECT_FALSE(written == values) << c.name;
        history_->undo();
        EXPECT_TRUE(project_->storedValues() == values) << c.name;
        EXPECT_TRUE(history_->isClean());
        history_->redo();
        EXPECT_TRUE(project_->storedValues() == written) << c.name;
        // Lets the delayed plot of this case run before the next case starts.
        executor->advance(0.1);
    }
    // Writing the value a choice already has is no step.
    const auto steps = history_->count();
    model->setClusterNumber(model->clusterNumber());
    EXPECT_EQ(history_->count(), steps);
}

// Two jobs that finish in the wrong order must leave the newer plot on show, and a job that fails
// must leave the last good plot. In both cases the processing flag has to go down again.
TEST_F(LineAreaSpeedDependenceModel, AFailedUpdateKeepsThePlotAndTheNewestResultWins) {
    project_->speedStatisticsClusterNumber = 3;
    // Collects the jobs without running them. Index 0 is the job of the opening and index 1 the
    // one asked for by the switch while the first still waits.
    const auto worker = std::make_shared<ManualExecutor>();
    const auto model = make(worker);
    executor->advance(0.1);
    model->setShowUncertainties(false);
    executor->advance(0.1);
    ASSERT_EQ(worker->blocks.size(), 2u);
    const auto plots = countPlots(*model);
    worker->run(1);
    // The result travels back through the fixture's executor, so that has to be emptied before the
    // plot is read.
    executor->runUntilIdle();
    ASSERT_EQ(*plots, 1);
    const auto newest = model->plotAction.value().plotData->id;
    EXPECT_FALSE(model->isProcessing.value());
    worker->run(0); // the older, slower one finishes last: it shows nothing
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1);
    EXPECT_EQ(model->plotAction.value().plotData->id, newest);
    EXPECT_FALSE(model->isProcessing.value());

    // Without this table the next study cannot read its line types, which gives a failure that
    // does not depend on the data.
    execute("DROP TABLE \"LineType\"");
    model->setClusterNumber(4);
    executor->advance(0.1);
    // Starts at 2 because the two jobs already run stay in the list; starting at 0 would run them
    // again.
    for (std::size_t k = 2; k < worker->blocks.size(); ++k) worker->run(k);
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1) << "the failure is dropped";
    EXPECT_EQ(model->plotAction.value().plotData->id, newest);
    EXPECT_FALSE(model->isProcessing.value());
}

// Covers a cancelled export, confirmed ones, and the two failures of this model: no data for the
// plot and a file that cannot be written.
TEST_F(LineAreaSpeedDependenceModel, PDFExport) {
    project_->speedStatisticsClusterNumber = 3;
    const auto model = make();
    executor->advance(0.1);
    // The fake chooser has no answer yet, which acts as a cancelled panel. The name is still
    // proposed, but the renderer must not be asked.
    model->savePDF(PlotViewSize{400, 300});
    EXPECT_EQ(chooser_->proposed, (std::vector{"Run 7_" + backbone.name() + "3-SpeedDependency"}));
    EXPECT_TRUE(renderer_->themes.empty()) << "cancelled: nothing drawn";

    // Confirmed exports that write nothing say why.
    expectConfirmedPDFExports(*model, *chooser_, *renderer_, folder_.path / "ratio.pdf", [&] { executor->runUntilIdle(); });
    model->presentAlert.send(false);
    // Written straight to the project, so neither the menu nor a repair stands between it and the
    // export, which reads the choice anew.
    project_->speedStatisticsClusterNumber = 9; // the reference has no line #9: no plot model
    model->savePDF(PlotViewSize{400, 300});
    executor->runUntilIdle();
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->message, noPlotDataMessage);
    model->presentAlert.send(false);
    // Back to a number with data, so that the missing folder is the one thing that can make the
    // next export fail.
    project_->speedStatisticsClusterNumber = 3;
    chooser_->answer = folder_.path / "missing" / "ratio.pdf";
    model->savePDF(PlotViewSize{400, 300});
    executor->runUntilIdle();
    EXPECT_TRUE(model->presentAlert.value()) << "an unwritable place";
    EXPECT_EQ(model->alert->title, "Failed to write PDF");
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

using Item = SpeedDependenceMenuItem;

// Reduces a menu item to titles and check marks, so a whole menu can be compared at once, order
// included. Identifiers are left out here and checked on their own.
std::vector<std::pair<std::string, bool>> offered(const Item& item) {
    std::vector<std::pair<std::string, bool>> result;
    for (const auto& choice : item.choices) result.emplace_back(choice.title, choice.isOn);
    return result;
}

// A cluster divided by itself says nothing, so the ratio submenu leaves out the current reference
// while the reference picker lists every line.
TEST_F(LineAreaSpeedDependenceModel, MenuItemsNeverOfferTheReferenceForARatio) {
    using Offered = std::vector<std::pair<std::string, bool>>;
    project_->speedStatisticsClusterNumber = 3;
    const auto model = make();
    executor->advance(0.1);
    auto items = lineAreaSpeedDependenceMenuItems(*model);
    std::vector<std::tuple<Item::Role, std::string, std::optional<std::string>>> layout;
    for (const auto& item : items) layout.emplace_back(item.role, item.title, item.undoName);
    using R = Item::Role;
    // Entries that change a choice or a setting have an undo name; dividers, the submenu and the
    // export have none.
    EXPECT_EQ(layout, (decltype(layout){{R::clusterNumberPicker, "Line Cluster #", "Line Cluster #"},
                                        {R::lineRatioSubmenu, "Line Ratio for", std::nullopt},
                                        {R::referencePicker, "Reference Line", "Reference Line"},
                                        {R::divider, "", std::nullopt},
                                        {R::showUncertainties, "Show Uncertainties", "Show Uncertainties"},
                                        {R::divider, "", std::nullopt},
                                        {R::savePDF, "Save as PDF...", std::nullopt}}));
    EXPECT_EQ(offered(items[0]), (Offered{{"2", false}, {"3", true}, {"4", false}, {"5", false}}));
    EXPECT_EQ(offered(items[1]), (Offered{{"Alpha", true}, {"Beta", false}})) << "none stored: water is the reference";
    EXPECT_EQ(offered(items[2]), (Offered{{"Alpha", false}, {"Water", true}, {"Beta", false}}));
    // The two menus identify their entries differently: the ratio submenu by the id of the cluster
    // line, the reference picker by the identifier of the cluster type.
    EXPECT_EQ(items[1].choices[0].id, model->clusterLines[0]->id);
    EXPECT_EQ(items[2].choices[2].id, beta.uuid);
    EXPECT_TRUE(items[4].choices.at(0).isOn);

    // The selected Alpha made the reference: no longer offered, still selected and compared.
    model->setReferenceCluster(alpha.uuid);
    // The items are a snapshot, so they have to be built again after the reference changed.
    items = lineAreaSpeedDependenceMenuItems(*model);
    // No entry is on: the one selected cluster is Alpha, which the submenu no longer lists, yet it
    // stays in the project's selection.
    EXPECT_EQ(offered(items[1]), (Offered{{"Water", false}, {"Beta", false}}));
    EXPECT_EQ(project_->speedStatisticsClusters, (std::vector{alpha.uuid}));

    EXPECT_EQ(compositionSpeedDependenceMenuItems(),
              (std::vector<Item>{{R::divider, "", std::nullopt, {}},
                                 {R::savePDF, "Save as PDF...", std::nullopt, {}},
                                 {R::saveCSV, "Save as CSV...", std::nullopt, {}}}));
}

} // namespace
} // namespace velorametrics

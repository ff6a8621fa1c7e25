/*
 * Runs the view models of the cluster and molecule sequence windows over one spectrum of six
 * lines, with an executor whose time the tests move by hand. Choices, switches and project
 * statuses are gathered for 0.05 s and then end in one plot published through plotAction, so a
 * test advances the executor before it reads a plot. Edits pass through the project's history,
 * which sends the notices both windows follow and can undo and redo each step. Settings, file
 * chooser and PDF renderer are fakes, which lets the tests count writes and provoke failures.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../SequenceFakes.hpp"
#include "../SequenceFixture.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceContextMenuItems.hpp"

namespace velorametrics {
namespace {

using namespace testing::fakes;

// Each test gets its own project, history, settings and folder. Some tests rely on the spectrum's
// unknown molecule type, which the molecule model has to repair before its first plot.
class SequenceViewModel : public testing::SequenceFixture {
protected:
    SequenceViewModel() {
        for (int n = 1; n <= 6; ++n) {
            // The masses are 18, 36 and so on up to 108. The areas fall along an S-shaped curve,
            // from about 391 at 18 to about 1.3 at 108, so the members form a smooth series that
            // can be fitted.
            const double x = 18.0 * n;
            lines_.push_back(line(memberType(n), 400.0 / (2 * std::pow(0.9, -(x - 60)) + 1), x, 1.0));
        }
        spectrum_ = spectrumOf(lines_, "S1");
        spectrum_->moleculeSequence = platform::UUID::random(); // no molecule type of the project
        project_->projectName = "P";
        project_->setSpectra({spectrum_});
    }

    /// The number of plots published from now on.
    std::shared_ptr<int> countPlots(auto& model) {
        auto count = std::make_shared<int>(-1); // the current value arrives at once
        // The subscription is stored in the model and lives as long as it does. The closure shares
        // ownership of the counter, which stays valid even if the test drops its own pointer
        // first.
        model.plotAction.publisher().sink([count](const auto&) { ++*count; }).store(model.subscriptions);
        return count;
    }

    std::vector<Line> lines_;
    std::shared_ptr<Spectrum> spectrum_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    // The history is built from project_, so it has to be declared after it: members are
    // initialized in the order of their declaration.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    testsupport::TemporaryFolder folder_;
};

// Both stored choices name types that do not exist. The models put valid ones into the spectrum
// without going through the history, since merely opening a window must not mark the document as
// edited or leave an undo step.
TEST_F(SequenceViewModel, OpeningRepairsAChoiceThatNamesNothingWithoutAnEdit) {
    spectrum_->clusterSequence = platform::UUID::random(); // no cluster type of the spectrum
    const auto clusters = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    const auto molecules = MoleculeSequenceWindowState::makeModel(project_, history_, spectrum_->id(), settings_);
    // The molecule model repairs its choice with its first study, so time has to pass before the
    // spectrum is read.
    executor->advance(0.1);
    ASSERT_FALSE(clusters->clusterTypes.empty());
    EXPECT_EQ(spectrum_->clusterSequence, clusters->clusterTypes.front().uuid);
    EXPECT_EQ(clusters->clusterSequence.value(), spectrum_->clusterSequence);
    EXPECT_EQ(spectrum_->moleculeSequence, molecule.uuid);
    EXPECT_EQ(history_->count(), 0u) << "no undo step";
    EXPECT_TRUE(history_->isClean()) << "the document is not edited";
    EXPECT_EQ(settings_->writes, 0) << "no setting is written";
}

TEST_F(SequenceViewModel, MoleculeSetUpRepairsTheChoiceAndPlotsOnce) {
    const auto model = MoleculeSequenceWindowState::makeModel(project_, history_, spectrum_->id(), settings_);
    EXPECT_TRUE(model->moleculeTypes.empty()) << "the menu comes with the first study";
    EXPECT_TRUE(model->showMoleculeFit.value());
    const auto plots = countPlots(*model);
    // 0.04 s is still inside the gathering time of 0.05 s. The next step brings the total to 0.06
    // s, past its end.
    executor->advance(0.04);
    EXPECT_EQ(*plots, 0);
    executor->advance(0.02);
    EXPECT_EQ(*plots, 1) << "the burst of the set-up is one plot";
    ASSERT_EQ(model->moleculeTypes.size(), 1u);
    EXPECT_EQ(model->moleculeTypes[0].uuid, molecule.uuid);
    EXPECT_EQ(model->moleculeSequence.value(), molecule.uuid);
    EXPECT_EQ(spectrum_->moleculeSequence, molecule.uuid) << "stored into the spectrum with the first study";
    EXPECT_EQ(history_->count(), 0u) << "the repair is no edit";
    EXPECT_EQ(model->windowTitle.value(), "S1: " + molecule.name() + " Sequence");
    // Repairing the choice changes a published value, which could set off another plot. The extra
    // time would let such a second plot appear.
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "the repaired choice is the one the first plot shows";
    ASSERT_TRUE(model->plotAction.value().plotData);
    EXPECT_EQ(model->plotAction.value().plotData->x.size(), 6u);
    EXPECT_EQ(model->plotAction.value().range, dataplot::PlotRange(0.0, 0.0));
    EXPECT_FALSE(model->isProcessing.value());

    // Switches write their settings back and replot once per burst.
    model->showMoleculeFit.send(false);
    model->showMoleculeFractionUncertainties.send(true);
    executor->advance(0.1);
    EXPECT_FALSE(settings_->moleculeFit);
    EXPECT_TRUE(settings_->moleculeUncertainties);
    EXPECT_EQ(settings_->writes, 2) << "only the changes are written";
    EXPECT_EQ(*plots, 2);
    EXPECT_TRUE(model->plotAction.value().plotData->xFit.empty());
    // The errors hold three entries per point, so six points make 18.
    EXPECT_EQ(model->plotAction.value().plotData->dy.size(), 18u);

    // A project without spectrum: water, the plain title, plots without data.
    const auto lonely = MoleculeSequenceWindowState::makeModel(Project::makeNew(), nullptr, std::nullopt, settings_);
    executor->advance(0.1);
    EXPECT_TRUE(lonely->moleculeTypes.empty());
    EXPECT_EQ(lonely->moleculeSequence.value(), chemistry::LineType::waterUUID());
    EXPECT_EQ(lonely->windowTitle.value(), "Molecule Sequence");
    EXPECT_FALSE(lonely->plotAction.value().plotData);
}

TEST_F(SequenceViewModel, TheMoleculeMenuFollowsAnEditItsUndoAndRedo) {
    // A second molecule with a cluster type of its own, named before "Water".
    auto methanol = chemistry::LineType::water();
    // A new UUID alone is not enough here: the description is changed too, so that the type stands
    // for a molecule other than water.
    methanol.uuid = platform::UUID::random();
    methanol.shortName = "CH3OH";
    methanol.descriptiveString = "methanol"; // another molecule than water
    methanol = database.store(methanol);
    chemistry::ClusterType methanolCluster;
    methanolCluster.name = "Methanol";
    methanolCluster.clusterUUID = methanol.uuid;
    chemistry::ClusterTypeTable::insert(methanolCluster, *database.database->database());
    auto member = chemistry::LineType::water();
    member.uuid = platform::UUID::random();
    // This closes the chain the menu follows: a line names its member type, the member's cluster
    // ion names the cluster type, and that names the molecule. Methanol is therefore offered once
    // the spectrum holds a line of this member.
    member.clusterIon = chemistry::ClusterIon(std::nullopt, methanolCluster.uuid, 2);
    member = database.store(member);

    const auto model = MoleculeSequenceWindowState::makeModel(project_, history_, spectrum_->id(), settings_);
    executor->advance(0.1);
    // Reads the menu anew on each call, because the model replaces its types whenever it follows a
    // change.
    const auto offered = [&] {
        std::vector<platform::UUID> ids;
        for (const auto& type : model->moleculeTypes) ids.push_back(type.uuid);
        return ids;
    };
    ASSERT_EQ(offered(), std::vector{molecule.uuid});
    const auto steps = history_->count();
    history_->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {spectrum_}, [&](const ProjectWriter& w) {
                         w.spectrum(spectrum_).modifyLines([&](std::vector<Line>& all) {
                             all.push_back(line(member, 5.0, 64.0));
                         });
                     }});
    // The first road does nothing, as the edit has already been applied. Undo and redo then start
    // from the state the previous road left, so the order of the rows matters.
    const std::vector<std::pair<std::function<void()>, std::vector<platform::UUID>>> roads{
        {[] {}, {methanol.uuid, molecule.uuid}},
        {[&] { history_->undo(); }, {molecule.uuid}},
        {[&] { history_->redo(); }, {methanol.uuid, molecule.uuid}},
    };
    for (std::size_t k = 0; k < roads.size(); ++k) {
        roads[k].first();
        // The menu catches up only after the gathering time, so reading it straight after the undo
        // would show the old types.
        executor->advance(0.1);
        EXPECT_EQ(offered(), roads[k].second) << k;
        EXPECT_EQ(model->moleculeSequence.value(), molecule.uuid) << k << ": the choice stays";
    }
    // One edit, one undo and one redo leave a single step more than before. A higher count would
    // mean that the model recorded a change of its own.
    EXPECT_EQ(history_->count(), steps + 1) << "following the edit writes nothing";
}

TEST_F(SequenceViewModel, StatusesThatReplot) {
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    executor->advance(0.1);
    const auto plots = countPlots(*model);
    struct Case {
        ProjectStatus::Kind kind;
        int plots;
    };
    using Kind = ProjectStatus::Kind;
    // The rows run in order on one model and depend on each other: the second spectrumDidChange
    // gives no plot because it equals the status before it, while the catalog statuses differ and
    // do replot.
    const std::vector<Case> cases{{Kind::linesDidChange, 0},       {Kind::lineShapesDidChange, 0},
                                  {Kind::projectDidChange, 0},     {Kind::spectrumDidChange, 1},
                                  {Kind::spectrumDidChange, 0},    {Kind::lineCatalogDidChange, 1},
                                  {Kind::clusterCatalogDidChange, 1}};
    for (const auto& c : cases) {
        *plots = 0;
        project_->statusSubject().send(c.kind);
        executor->advance(0.1);
        EXPECT_EQ(*plots, c.plots) << static_cast<int>(c.kind) << " (the same status twice counts once)";
    }
    *plots = 0;
    // Three different sources report within the same burst. The plot that follows has to carry the
    // switch's new value, hence the check for missing fit data at the end.
    platform::NotificationCenter::defaultCenter().post(std::string(dataplot::plotThemeDidChange));
    project_->statusSubject().send(Kind::spectrumDidChange);
    model->showClusterFit.send(false);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "theme, status and switch within 0.05 s: one plot";
    EXPECT_FALSE(settings_->clusterFit);
    EXPECT_FALSE(model->plotAction.value().plotData->fitData);
}

TEST_F(SequenceViewModel, TheNewestRequestWins) {
    // This worker keeps its blocks until the test runs them by index, which lets the test choose
    // when each plot task finishes.
    const auto worker = std::make_shared<ManualExecutor>();
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_, {}, worker);
    executor->advance(0.1); // the set-up's plot task waits on the manual worker
    ASSERT_EQ(worker->blocks.size(), 1u);
    EXPECT_TRUE(model->isProcessing.value());
    const auto plots = countPlots(*model);
    // A second request starts while the first still waits, so two tasks with different switches
    // are now open.
    model->showClusterFit.send(false);
    executor->advance(0.1);
    ASSERT_EQ(worker->blocks.size(), 2u);

    worker->run(0); // the older task finishes last of all: it is superseded
    // Finishing a task on the worker is not enough: its result returns through the executor, which
    // has to run before the model can take or drop it.
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 0);
    // A superseded task must not clear the busy flag, or the window would look finished while the
    // newest plot is still being computed.
    EXPECT_TRUE(model->isProcessing.value()) << "left to the newest";
    worker->run(1);
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1);
    EXPECT_FALSE(model->isProcessing.value());
    ASSERT_TRUE(model->plotAction.value().plotData);
    EXPECT_FALSE(model->plotAction.value().plotData->fitData) << "the newest request's switches";
}

// No time is advanced before the first checks: the cluster model sets its types, choice and title
// inside make, unlike the molecule model, which waits for its first study.
TEST_F(SequenceViewModel, ClusterSetUpTitlesAndLinePicks) {
    spectrum_->clusterSequence = platform::UUID::random();
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    ASSERT_EQ(model->clusterTypes.size(), 1u);
    EXPECT_EQ(model->clusterSequence.value(), cluster.uuid);
    EXPECT_EQ(spectrum_->clusterSequence, cluster.uuid) << "written back";
    EXPECT_EQ(model->windowTitle.value(), "S1: Water Sequence");
    // A type that is not among the offered ones gets the plain title, without the spectrum's name.
    EXPECT_EQ(model->windowTitleFor(platform::UUID::random()), "Cluster Sequence");

    model->selectLine(lines_[2].id);
    ASSERT_TRUE(model->selectedLine);
    EXPECT_EQ(model->line.value().id, lines_[2].id);
    // An id that matches no line clears selectedLine but leaves the working copy in line
    // untouched, so the two can differ after a failed pick.
    model->selectLine(platform::UUID::random());
    EXPECT_FALSE(model->selectedLine);
    EXPECT_EQ(model->line.value().id, lines_[2].id) << "no line found: the working copy stays";
    model->selectLine(std::nullopt);
    EXPECT_FALSE(model->selectedLine);

    const auto orphan = ClusterSequenceViewModel::make(nullptr, project_, history_, settings_);
    // Checked before countPlots, which puts a subscription of its own into the same set.
    EXPECT_TRUE(orphan->subscriptions.empty());
    EXPECT_TRUE(orphan->clusterTypes.empty());
    EXPECT_EQ(orphan->windowTitle.value(), "Cluster Sequence");
    const auto plots = countPlots(*orphan);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 0) << "no plot without a spectrum";
}

TEST_F(SequenceViewModel, AreaToFitSendsTheNoticesOfAnEdit) {
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    std::vector<ProjectStatus::Kind> notices;
    auto watch = project_->statusSubject().sink([&](const ProjectStatus& status) { notices.push_back(status.kind()); });

    model->selectLine(lines_[3].id);
    // The plot data is not there until the executor has moved on, so there is no fitted value to
    // write and the call must return without an edit.
    model->setSelectedLineAreaToFit();
    EXPECT_TRUE(notices.empty()) << "no fit yet: nothing happens";

    executor->advance(0.1);
    ASSERT_TRUE(model->plotData && model->plotData->fitData);
    const auto expected = model->fitValue(lines_[3].mass());
    ASSERT_TRUE(expected);
    model->setSelectedLineAreaToFit();
    EXPECT_EQ(notices, (std::vector{ProjectStatus::Kind::spectrumWillChange, ProjectStatus::Kind::spectrumDidChange}));
    const auto stored = spectrum_->lines()[3];
    EXPECT_DOUBLE_EQ(stored.area, *expected);
    // selectedLine is a copy taken when the line was picked. Whoever needs the new area has to
    // read it from the spectrum.
    EXPECT_DOUBLE_EQ(model->selectedLine->area, lines_[3].area) << "the picked copy keeps its area";
    EXPECT_FALSE(model->presentAlert.value());

    settings_->clusterFit = false;
    model->showClusterFit.send(false);
    // The data shown keeps its fit until the next plot arrives, so time has to pass before the
    // call can find the fit missing.
    executor->advance(0.1);
    notices.clear();
    model->setSelectedLineAreaToFit();
    EXPECT_TRUE(notices.empty()) << "the fit is off";
}

// Walks savePDF through a cancelled panel, a successful export and then the ways it can fail, each
// of which must end in an alert.
TEST_F(SequenceViewModel, PDFExport) {
    auto chooser = std::make_shared<FakeChooser>();
    auto renderer = std::make_shared<FakeRenderer<MoleculeSequencePlotData>>();
    const auto model =
        MoleculeSequenceWindowState::makeModel(project_, history_, spectrum_->id(), settings_, {chooser, renderer});
    executor->advance(0.1); // the first study repairs the choice the title names
    const PlotViewSize view{400, 300};

    // The chooser has no answer yet, which stands for a cancelled panel. The proposed name joins
    // the project's name and the window title with an underscore.
    model->savePDF(view);
    executor->runUntilIdle();
    ASSERT_EQ(chooser->proposed.size(), 1u);
    EXPECT_EQ(chooser->proposed[0], "P_S1: " + molecule.name() + " Sequence");
    EXPECT_FALSE(model->presentAlert.value()) << "a cancelled panel writes and shows nothing";
    EXPECT_TRUE(renderer->themes.empty());

    const auto file = folder_.path / "plot.pdf";
    chooser->answer = file;
    model->savePDF(view);
    executor->runUntilIdle();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 4u);
    EXPECT_EQ(renderer->themes, std::vector{dataplot::PlotTheme::white}) << "drawn in white whatever the setting";

    // One way to fail, with the step that brings it about. An empty message means that some text
    // must be there but its wording is not fixed.
    struct Failure {
        const char* name;
        std::function<void()> arrange;
        std::optional<PlotViewSize> view;
        std::string message;
    };
    // The rows build on each other: the second takes the page away, and the third has to put one
    // back so that the missing folder is what stops the write.
    const std::vector<Failure> failures{
        {"no plot view", [] {}, std::nullopt, noPlotViewMessage},
        {"no PDF page", [&] { renderer->page.reset(); }, view, noPDFDataMessage},
        {"an unwritable file", [&] { renderer->page = platform::Data{1}; chooser->answer = folder_.path / "none" / "x.pdf"; },
         view, ""},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // The alert of the previous case is cleared first, otherwise it would satisfy the checks
        // of this one.
        model->presentAlert.send(false);
        model->alert.reset();
        failure.arrange();
        model->savePDF(failure.view);
        executor->runUntilIdle();
        EXPECT_TRUE(model->presentAlert.value());
        ASSERT_TRUE(model->alert);
        EXPECT_EQ(model->alert->title, "Failed to write PDF");
        ASSERT_TRUE(model->alert->message);
        if (!failure.message.empty()) {
            EXPECT_EQ(*model->alert->message, failure.message);
        }
    }

    // No plot data: a molecule type with no member in the spectrum.
    model->presentAlert.send(false);
    model->moleculeSequence.send(platform::UUID::random());
    // The chooser points to the writable file again and the renderer still has its page, so the
    // lack of data is the one thing left to fail.
    chooser->answer = file;
    model->savePDF(view);
    executor->runUntilIdle();
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->message, std::optional<std::string>(noPlotDataMessage));
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

TEST_F(SequenceViewModel, SelectForFitWritesTheFlagThroughAndBack) {
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    executor->advance(0.1);
    std::vector<ProjectStatus::Kind> notices;
    auto watch = project_->statusSubject().sink([&](const ProjectStatus& status) { notices.push_back(status.kind()); });
    // Counting starts after the first plot has been published, so the number below belongs to the
    // change of the flag alone.
    const auto plots = countPlots(*model);

    // Every line takes part in the fit at first; the menu takes the picked one out.
    model->selectLine(lines_[2].id);
    ASSERT_TRUE(model->line.value().useForFit);
    // The flag exists in three places, the spectrum, the working line and the picked copy, and one
    // call has to keep them in step. The notices show that the spectrum's share went through an
    // edit.
    model->setUseForFit(false);
    EXPECT_EQ(notices, (std::vector{ProjectStatus::Kind::spectrumWillChange, ProjectStatus::Kind::spectrumDidChange}));
    EXPECT_FALSE(spectrum_->lines()[2].useForFit);
    EXPECT_FALSE(model->line.value().useForFit);
    EXPECT_FALSE(model->selectedLine->useForFit);
    EXPECT_TRUE(spectrum_->lines()[1].useForFit) << "only the picked line";
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "the notices and the request make one plot";
    // Symbols follow the order of the members, so index 2 is the picked line. The rectangle marks
    // a point left out of the fit.
    EXPECT_EQ(model->plotAction.value().plotData->symbols[2], dataplot::PlotSymbol::rectangle);

    // Undo writes the old value back the same way.
    model->setUseForFit(true);
    EXPECT_TRUE(spectrum_->lines()[2].useForFit);
    EXPECT_TRUE(model->selectedLine->useForFit);

    // A working line the spectrum does not hold changes alone, without notices.
    notices.clear();
    // A default Line matches none in the spectrum, so there is nothing to edit in the document and
    // just the working copy changes.
    model->line.send(Line());
    model->setUseForFit(false);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(model->line.value().useForFit);
}

// Puts each write through the same cycle: the document becomes edited, one named step appears,
// undo restores the exact earlier state and redo the exact written one.
TEST_F(SequenceViewModel, EveryWriteOfTheSequenceWindowsIsANamedStepOfTheDocumentsHistory) {
    const auto clusters = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    const auto molecules = MoleculeSequenceWindowState::makeModel(project_, history_, spectrum_->id(), settings_);
    executor->advance(0.1); // the fits are there
    using Kind = ProjectStatus::Kind;
    struct Case {
        std::string name;
        std::function<void()> write;
    };
    // The rows share one spectrum and each leaves its change in place after the redo, so they use
    // different lines. A repeated write to the same line would change nothing and leave no new
    // step.
    const std::vector<Case> cases{
        {"Select for Fit", [&] {
             clusters->selectLine(lines_[1].id);
             clusters->setUseForFit(false);
         }},
        {"Set Area to Fit", [&] {
             clusters->selectLine(lines_[3].id);
             clusters->setSelectedLineAreaToFit();
         }},
        {"Cluster Type", [&] { clusters->clusterSequence.send(platform::UUID::random()); }},
        {"Select for Fit", [&] {
             // The molecule side sets its working line directly. It must be a line the spectrum
             // holds now, so it is read from there and not from the fixture's copies.
             molecules->line.send(spectrum_->lines()[2]);
             molecules->setUseForFit(false);
         }},
        {"Molecule Type", [&] { molecules->moleculeSequence.send(platform::UUID::random()); }},
    };
    for (const auto& c : cases) {
        const auto lines = spectrum_->lines();
        const auto values = spectrum_->storedValues();
        // Marks the current state as the saved one. That makes isClean turn false with the write
        // and true again after exactly one undo.
        history_->markClean();
        std::vector<Kind> notices;
        auto watch = project_->statusSubject().sink([&](const ProjectStatus& status) { notices.push_back(status.kind()); });
        c.write();
        // Ends the watch before the undo and redo, whose own notices would otherwise join the
        // expected pair.
        watch.cancel();
        EXPECT_FALSE(history_->isClean()) << c.name << ": the document is edited";
        EXPECT_EQ(history_->undoName(), c.name);
        EXPECT_EQ(notices, (std::vector{Kind::spectrumWillChange, Kind::spectrumDidChange})) << c.name;
        const auto writtenLines = spectrum_->lines();
        const auto written = spectrum_->storedValues();
        // A flag or an area changes the lines, while a chosen type changes the stored values, so
        // either difference counts as a write.
        EXPECT_TRUE(writtenLines != lines || !(written == values)) << c.name << " writes the spectrum";
        history_->undo();
        EXPECT_EQ(spectrum_->lines(), lines) << c.name;
        EXPECT_TRUE(spectrum_->storedValues() == values) << c.name;
        EXPECT_TRUE(history_->isClean());
        history_->redo();
        EXPECT_EQ(spectrum_->lines(), writtenLines) << c.name;
        EXPECT_TRUE(spectrum_->storedValues() == written) << c.name;
        // Lets both windows follow the redo and compute their fits, which a later "Set Area to
        // Fit" needs.
        executor->advance(0.1);
    }
    // An undone choice shows in its window again.
    history_->undo();
    executor->advance(0.1);
    EXPECT_EQ(molecules->moleculeSequence.value(), spectrum_->moleculeSequence);
    EXPECT_EQ(history_->undoName(), "Select for Fit") << "following the undo records nothing";
}

TEST_F(SequenceViewModel, UndoInTheDocumentTakesBackTheFitStepAloneAndRedoBringsItBack) {
    const auto model = ClusterSequenceViewModel::make(spectrum_, project_, history_, settings_);
    executor->advance(0.1);
    // The document window edits line 1; then the sequence window fits line 3.
    history_->apply({"Edit Line", ProjectStatus::Kind::spectrumDidChange, {spectrum_}, [this](const ProjectWriter& w) {
                         w.spectrum(spectrum_).modifyLines([](std::vector<Line>& all) { all[1].area = 99; });
                     }});
    model->selectLine(lines_[3].id);
    model->setSelectedLineAreaToFit();
    const double fitted = spectrum_->lines()[3].area;
    // If the fit happened to equal the old area, the comparisons after undo and redo would hold
    // without proving anything.
    ASSERT_NE(fitted, lines_[3].area);
    EXPECT_EQ(history_->undoName(), "Set Area to Fit");
    history_->undo();
    EXPECT_EQ(spectrum_->lines()[3].area, lines_[3].area);
    EXPECT_EQ(spectrum_->lines()[1].area, 99) << "the document's edit stays";
    history_->redo();
    EXPECT_EQ(spectrum_->lines()[3].area, fitted) << "redo brings the fit back";
    // The first undo removes the fit again and the second the document's edit. The two redo calls
    // then apply them in their original order, the edit first.
    history_->undo();
    history_->undo();
    EXPECT_EQ(spectrum_->lines()[1].area, lines_[1].area);
    history_->redo();
    history_->redo();
    EXPECT_EQ(spectrum_->lines()[1].area, 99);
    EXPECT_EQ(spectrum_->lines()[3].area, fitted);
}

TEST_F(SequenceViewModel, MenuItemsWithAndWithoutAPickedLine) {
    using Role = SequenceMenuItem::Role;
    // Reduces the items to their roles, so the layout of a menu can be compared without its
    // titles.
    const auto roles = [](const std::vector<SequenceMenuItem>& items) {
        std::vector<Role> result;
        for (const auto& item : items) result.push_back(item.role);
        return result;
    };
    EXPECT_EQ(roles(clusterSequenceMenuItems(std::nullopt)),
              (std::vector{Role::seriesPicker, Role::divider, Role::showFit, Role::showUncertainties, Role::divider,
                           Role::savePDF}));
    const auto picked = clusterSequenceMenuItems("H2O");
    // A picked line adds three entries after the first divider: its flag, its fit and a divider
    // that closes the group. The indices below count with them, so the fit switch is at 5 here.
    EXPECT_EQ(roles(picked), (std::vector{Role::seriesPicker, Role::divider, Role::selectForFit, Role::setToFit,
                                          Role::divider, Role::showFit, Role::showUncertainties, Role::divider,
                                          Role::savePDF}));
    EXPECT_EQ(picked[0].title, "Cluster Type");
    // The title names the picked formula, while the undo name is fixed and equals the name of the
    // step that setUseForFit records in the history.
    EXPECT_EQ(picked[2], (SequenceMenuItem{Role::selectForFit, "Select H2O", "Select for Fit"}));
    EXPECT_EQ(picked[3], (SequenceMenuItem{Role::setToFit, "Set H2O to Fit", std::nullopt}));
    EXPECT_EQ(picked[5], (SequenceMenuItem{Role::showFit, "Show Cluster Fit", "Show Cluster Fit"}));
    EXPECT_EQ(picked[6], (SequenceMenuItem{Role::showUncertainties, "Show Uncertainties", "Show Uncertainties"}));
    EXPECT_EQ(picked[8].title, "Save as PDF...");

    // The molecule menu has no entry for setting a line to the fit, so the items after it move up
    // by one and the fit switch is at 4.
    const auto molecule = moleculeSequenceMenuItems("H2O");
    EXPECT_EQ(roles(molecule), (std::vector{Role::seriesPicker, Role::divider, Role::selectForFit, Role::divider,
                                            Role::showFit, Role::showUncertainties, Role::divider, Role::savePDF}));
    EXPECT_EQ(molecule[0].title, "Molecule Type");
    EXPECT_EQ(molecule[4].title, "Show Molecule Fit");
    EXPECT_EQ(molecule[4].undoName, "Show Molecule Fit");

    // The formula of the picked line's type; "???" without one or for an unknown one.
    EXPECT_EQ(sequenceLineFormula(lines_[0]), chemistry::LineType::fromReferenceDatabase(lines_[0].lineTypeUUID)->formula());
    Line unknown;
    // A new Line has no known type. The second check gives it a random type UUID, so the lookup
    // itself finds nothing, and both roads end in the same placeholder.
    EXPECT_EQ(sequenceLineFormula(unknown), "???");
    unknown.lineTypeUUID = platform::UUID::random();
    EXPECT_EQ(sequenceLineFormula(unknown), "???");
}

} // namespace
} // namespace velorametrics

/*
 * Tests the model that turns the selected spectra of a project into ion fractions over the impact
 * speed, together with its alerts, its missing-data text and its PDF and CSV exports. The fixture
 * wires the model to fakes for settings, file choosers and renderer. A test changes the project,
 * sends a status, then moves the executor's clock by 0.1 so that the computation starts and its
 * result is published. Tests about overlapping computations pass a manual worker instead, whose
 * blocks wait until the test runs them by index. Alerts stay raised until a test sends false, so
 * each check for a fresh alert needs that reset first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../ModelFixtures.hpp"
#include "../SequenceFakes.hpp"
#include "../SpeedDependenceFixture.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {
namespace {

using chemistry::LineType;
using namespace testing::fakes;
using Model = CompositionSpeedDependenceViewModel;
using Error = CompositionSpeedDependencError;

// Only the inconsistent areas carry advice; the other two problems expect no message at all, which
// differs from an empty one. The cluster type's name has to appear in its title.
TEST(CompositionSpeedDependenceAlerts, TitlesAndMessagesOfTheDataProblems) {
    const std::string advice = "If the spectra contain lines that are selected to be ignored, please verify that "
                               "these types are indeed being ignored in all spectra.";
    const std::vector<std::tuple<Error, std::string, std::optional<std::string>>> table{
        {Error::inconsistentData(4.25), "Inconsistent line area data!", advice},
        {Error::undefinedClusterType("WxOH"), "Undefined cluster type WxOH!", std::nullopt},
        {Error::undefinedLineType(), "Undefined line type!", std::nullopt}};
    for (const auto& [error, title, message] : table) {
        const auto alert = compositionErrorAlert(error);
        EXPECT_EQ(alert.title, title);
        EXPECT_EQ(alert.message, message) << title;
        // The same error is converted a second time: equal title and message, but another id.
        EXPECT_NE(compositionErrorAlert(error).id, alert.id) << "a new alert every time";
    }
}

/// Two selected spectra with species A and B (A 40 % and 30 %), and one that is not selected.
class CompositionSpeedDependenceModel : public testing::SpeedDependenceFixture {
protected:
    // The spectra are stored with 4.0 before 2.5, so results in ascending order show that the
    // model sorts them. The unselected one at 1.0 would add a point at the low end if it were
    // counted. The blanks after the P are there for the file name that the PDF export proposes.
    CompositionSpeedDependenceModel() {
        a = storeType("A", 1);
        b = storeType("B", 2);
        auto unselected = spectrumAt(1.0, {line(a, 1)});
        unselected->isSelected = false;
        project_->projectName = "P  ";
        project_->setSpectra({spectrumAt(4.0, {line(a, 30), line(b, 70)}), spectrumAt(2.5, {line(a, 40), line(b, 60)}),
                              unselected});
    }
    // Without a worker, advancing the fixture's executor is enough to get a result. With a
    // ManualExecutor each computation stays in its blocks until run() is called, and the result
    // still needs the fixture's executor to be published.
    std::shared_ptr<Model> make(std::shared_ptr<platform::Executor> worker = nullptr) {
        return Model::make(project_, settings_, {chooser_, renderer_}, csvChooser_, std::move(worker));
    }
    /// Makes the first selected spectrum's areas add up to nothing: inconsistent data.
    void spoil() { testing::writable(project_->spectra()[0])->setLines({line(a, 0)}); }
    // An empty index equals no k, so passing std::nullopt deselects every spectrum.
    void selectOnly(std::optional<std::size_t> index) {
        const auto spectra = testing::writable(project_->spectra());
        for (std::size_t k = 0; k < spectra.size(); ++k) spectra[k]->isSelected = index == k;
    }
    // Reads in binary mode, so that line ends are compared exactly as they were written.
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Both are stored in the constructor's body, before any test makes its model, and the
    // spectra's lines refer to them.
    LineType a, b;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    // Holds no answer until a test sets one, which the exports take as a cancelled panel.
    std::shared_ptr<FakeChooser> chooser_ = std::make_shared<FakeChooser>();
    std::shared_ptr<FakeCSVChooser> csvChooser_ = std::make_shared<FakeCSVChooser>();
    std::shared_ptr<FakeRenderer<CompositionSpeedDependencePlotData>> renderer_ =
        std::make_shared<FakeRenderer<CompositionSpeedDependencePlotData>>();
    testsupport::TemporaryFolder folder_;
};

TEST_F(CompositionSpeedDependenceModel, OnePlotPerBurstOnTheChangesThatMatter) {
    const auto model = make();
    EXPECT_EQ(model->windowTitle.value(), "Composition Speed Dependence");
    // The initial action has no plot data and a range ending at 1.0, while the one published after
    // the computation ends at 0.0; this is how the two are told apart below.
    EXPECT_FALSE(model->plotAction.value().plotData);
    EXPECT_EQ(model->plotAction.value().range.x1, 1.0) << "before any computation";
    const auto plots = countPlots(*model);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "opening gives one plot";
    ASSERT_TRUE(model->plotData);
    EXPECT_EQ(model->plotAction.value().plotData->id, model->plotData->id);
    EXPECT_EQ(model->plotAction.value().range.x1, 0.0);
    EXPECT_EQ(model->plotData->theme, dataplot::PlotTheme::black);

    using Kind = ProjectStatus::Kind;
    // Neither of these two statuses leads to a new plot, so the count stays at 1.
    project_->statusSubject().send(Kind::linesDidChange);
    project_->statusSubject().send(Kind::selectionDidChange);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1);
    // Both of these call for a new plot, but they arrive within one burst: the count goes from 1
    // to 2, not to 3.
    project_->statusSubject().send(Kind::lineCatalogDidChange);
    project_->statusSubject().send(Kind::spectraDidChange);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 2);
    // The theme has to be set before the notification is posted, so that the plot made in response
    // finds the new value.
    settings_->theme = dataplot::PlotTheme::print;
    platform::NotificationCenter::defaultCenter().post(std::string(dataplot::plotThemeDidChange));
    executor->advance(0.1);
    EXPECT_EQ(*plots, 3);
    EXPECT_EQ(model->plotData->theme, dataplot::PlotTheme::print);
    EXPECT_FALSE(model->isProcessing.value());
}

// A good plot is made first, so that the missing one afterwards shows that a failure clears the
// old result rather than leaving it in place.
TEST_F(CompositionSpeedDependenceModel, DataProblemsShowTheirAlertAndAnEmptyPlot) {
    const auto model = make();
    executor->advance(0.1);
    ASSERT_TRUE(model->plotData);
    spoil();
    project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    executor->advance(0.1);
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Inconsistent line area data!");
    EXPECT_FALSE(model->plotAction.value().plotData);
    EXPECT_FALSE(model->plotData);

    // Lowered by hand, so that the next check can only pass through a second alert.
    model->presentAlert.send(false);
    // The types held by LineType go as well as the table. The first spectrum is still spoilt at
    // this point, so the title expected below also shows that the line type problem is reported
    // ahead of the area problem.
    LineType::clearReferenceTypes();
    execute("DROP TABLE \"LineType\"");
    project_->statusSubject().send(ProjectStatus::Kind::lineCatalogDidChange);
    executor->advance(0.1);
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Undefined line type!");
}

// Lines still unidentified (no type, or a type of their own as imported) belong to no species, so
// that the species cannot make up their spectrum's area: the pane says which spectra hold them,
// with no alert, through every later change, until they are identified or ignored.
TEST_F(CompositionSpeedDependenceModel, UnidentifiedLinesAreWhatThePaneAsksForNotAFailure) {
    // All three lines have area 5 and no species. Only the untyped and the imported one count as
    // unidentified, which gives the 2 lines of the message; the ignored one does not.
    Line untyped;
    untyped.area = 5;
    Line imported = untyped;
    imported.lineTypeUUID = platform::UUID::random(); // named by the import, held by no database
    Line ignored = untyped;
    ignored.isIgnored = true;
    const auto partly = spectrumAt(3.0, {line(a, 20), untyped, imported, ignored, line(b, 70)});
    partly->name = "Impact 002";
    auto spectra = testing::writable(project_->spectra());
    // Placed between the spectra at 4.0 and 2.5, so that its speed of 3.0 is again out of order in
    // storage.
    spectra.insert(spectra.begin() + 1, partly);
    project_->setSpectra(spectra);

    const auto model = make();
    executor->advance(0.1);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_FALSE(model->plotData);
    EXPECT_EQ(model->missingData(),
              "1 selected spectrum with an impact speed still holds unidentified lines: Impact 002 (2 lines). The "
              "ion fractions need every line that is not ignored to be of a species: identify them (line editor, "
              "Specie) or mark them ignored to see the composition over the impact speed");
    project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    executor->advance(0.1);
    EXPECT_FALSE(model->presentAlert.value()) << "no alert on later changes either";
    // Asking for a file is different from looking at the pane: the same text now comes as an
    // alert, and no file is created.
    csvChooser_->answer = folder_.path / "partly.csv";
    model->saveCSV();
    executor->runUntilIdle();
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Failed to save data as CSV");
    EXPECT_EQ(model->alert->message, model->missingData());
    EXPECT_FALSE(std::filesystem::exists(folder_.path / "partly.csv"));
    model->presentAlert.send(false);

    // Identified (the imported one) and dropped (the untyped one): the composition shows.
    const auto c = storeType("C", 3);
    // The ignored line stays without a type and still does not stand in the way. C is stored after
    // the model was made, so the next computation has to pick up the new species.
    partly->setLines({line(a, 20), ignored, line(c, 5), line(b, 70)});
    partly->update();
    project_->statusSubject().send(ProjectStatus::Kind::spectraDidChange);
    executor->advance(0.1);
    EXPECT_FALSE(model->missingData());
    ASSERT_TRUE(model->plotData);
    // The completed spectrum now takes its place among the others, in ascending order of speed.
    EXPECT_EQ(model->plotData->x, (std::vector<double>{2.5, 3.0, 4.0}));
    EXPECT_FALSE(model->presentAlert.value());
}

TEST(CompositionSpeedDependenceNeeds, ManySpectraAreCountedBeyondTheFirstNamed) {
    std::vector<CompositionSpeedDependencePlotModel::UnidentifiedLines> spectra;
    // Eight spectra, of which the first holds a single line: this covers the singular "1 line",
    // the plural, and the six names after which the remaining 8 - 6 = 2 are only counted.
    for (int i = 1; i <= 8; ++i) spectra.push_back({"I" + std::to_string(i), i == 1 ? 1u : 3u});
    const auto text = unidentifiedLinesMessage(spectra);
    // Only the start is compared, as the advice on what to do follows it.
    EXPECT_TRUE(text.starts_with("8 selected spectra with an impact speed still hold unidentified lines: I1 (1 line), "
                                 "I2 (3 lines), I3 (3 lines), I4 (3 lines), I5 (3 lines), I6 (3 lines) and 2 more. "))
        << text;
}

TEST_F(CompositionSpeedDependenceModel, TheNewestResultWins) {
    const auto worker = std::make_shared<ManualExecutor>();
    const auto model = make(worker);
    executor->advance(0.1);
    project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    executor->advance(0.1);
    // A second change does not replace the block already waiting: index 0 is the older computation
    // and index 1 the newer.
    ASSERT_EQ(worker->blocks.size(), 2u);
    // Counting starts here, with both computations pending, so it covers only what they publish.
    const auto plots = countPlots(*model);
    worker->run(1);
    executor->runUntilIdle();
    ASSERT_EQ(*plots, 1);
    const auto newest = model->plotData->id;
    worker->run(0); // the older one finishes last: it publishes nothing, not even an empty plot
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1);
    EXPECT_EQ(model->plotAction.value().plotData->id, newest);
    EXPECT_FALSE(model->isProcessing.value());
}

TEST_F(CompositionSpeedDependenceModel, AnOlderTasksDataProblemShowsNothing) {
    const auto worker = std::make_shared<ManualExecutor>();
    spoil();
    const auto model = make(worker);
    executor->advance(0.1);
    // The areas are repaired while block 0 still waits. It can only fail later if it works on the
    // spectra as they were when it was scheduled.
    testing::writable(project_->spectra()[0])->setLines({line(a, 30), line(b, 70)});
    project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    executor->advance(0.1);
    ASSERT_EQ(worker->blocks.size(), 2u);
    worker->run(1);
    executor->runUntilIdle();
    ASSERT_TRUE(model->plotData);
    worker->run(0); // fails with inconsistent data after the newer one has shown its plot
    executor->runUntilIdle();
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_FALSE(model->alert);
    EXPECT_TRUE(model->plotAction.value().plotData);
    EXPECT_TRUE(model->plotData);
}

// Dropping the last outside reference while a block is pending must destroy the model at once.
// Running the block afterwards shows that it copes with the model being gone.
TEST_F(CompositionSpeedDependenceModel, TheWorkerHoldsNoModel) {
    const auto worker = std::make_shared<ManualExecutor>();
    auto model = make(worker);
    executor->advance(0.1);
    ASSERT_EQ(worker->blocks.size(), 1u);
    const std::weak_ptr<Model> weak = model;
    model.reset();
    EXPECT_TRUE(weak.expired()) << "the model goes on the main thread, not when the worker ends";
    worker->run(0);
    executor->runUntilIdle();
}

TEST_F(CompositionSpeedDependenceModel, PDFExport) {
    const auto model = make();
    executor->advance(0.1);
    model->savePDF(PlotViewSize{400, 300});
    // The project name "P  " loses its trailing blanks before the suffix is added.
    EXPECT_EQ(chooser_->proposed, (std::vector<std::string>{"P_CompositionSpeedDependency"}));
    EXPECT_FALSE(model->presentAlert.value()) << "cancelled";

    // Confirmed exports that write nothing say why.
    expectConfirmedPDFExports(*model, *chooser_, *renderer_, folder_.path / "composition.pdf", [&] { executor->runUntilIdle(); });

    // A data problem shows its own alert, and nothing is written.
    model->presentAlert.send(false);
    chooser_->answer = folder_.path / "spoilt.pdf";
    // The test announces no change after this, so the export itself has to meet the bad areas and
    // report them.
    spoil();
    model->savePDF(PlotViewSize{400, 300});
    executor->runUntilIdle();
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Inconsistent line area data!");
    EXPECT_FALSE(std::filesystem::exists(folder_.path / "spoilt.pdf"));
}

TEST_F(CompositionSpeedDependenceModel, CSVExport) {
    const auto model = make();
    executor->advance(0.1);
    // A name of nothing but blanks is not shortened, unlike the trailing blanks in the PDF test.
    project_->projectName = "   ";
    model->saveCSV();
    EXPECT_EQ(csvChooser_->proposed, (std::vector<std::string>{"   _CompositionSpeedDependency"})) << "blanks kept";
    executor->runUntilIdle();
    EXPECT_FALSE(model->presentAlert.value()) << "cancelled";

    // The spectra are fixed before the panel opens.
    const auto file = folder_.path / "composition.csv";
    csvChooser_->answer = file;
    // Adds a spectrum while the panel is open. If the export read the project only after the
    // answer, the file would have a third row for 9.0.
    csvChooser_->whileOpen = [this] {
        auto spectra = testing::writable(project_->spectra());
        spectra.push_back(spectrumAt(9.0, {line(a, 50), line(b, 50)}));
        project_->setSpectra(spectra);
    };
    model->saveCSV();
    executor->runUntilIdle();
    // The species columns are running sums, not single shares: at 2.5, A is 40 and B is 40 + 60 =
    // 100. Rows ascend by speed, and no line end follows the last one.
    EXPECT_EQ(contents(file), ",A,B\n2.5,40.0,100.0\n4.0,30.0,100.0");
    EXPECT_FALSE(model->presentAlert.value());
    csvChooser_->whileOpen = nullptr;

    // An empty message means that the text is not checked, not that the alert must lack one.
    struct Case {
        std::function<void()> prepare;
        std::filesystem::path target;
        std::string title;
        std::optional<std::string> message;
    };
    // The rows build on each other, so their order matters. The first spectrum stays spoilt after
    // row one; the last row selects only index 1, which is intact, so the export gets as far as
    // writing and fails on the folder that does not exist.
    const std::vector<Case> table{
        {[this] { spoil(); }, folder_.path / "spoilt.csv", "Inconsistent line area data!", std::nullopt},
        {[this] { selectOnly(std::nullopt); }, folder_.path / "empty.csv", "Failed to save data as CSV",
         *missingImpactSpeeds({})},
        {[this] { selectOnly(1); }, folder_.path / "missing" / "x.csv", "Failed to save data as CSV", std::nullopt},
    };
    for (const auto& row : table) {
        row.prepare();
        model->presentAlert.send(false);
        csvChooser_->answer = row.target;
        model->saveCSV();
        executor->runUntilIdle();
        ASSERT_TRUE(model->presentAlert.value()) << row.title;
        EXPECT_EQ(model->alert->title, row.title);
        if (row.message) {
            EXPECT_EQ(model->alert->message, row.message);
        }
        EXPECT_FALSE(std::filesystem::exists(row.target));
    }
}

} // namespace
} // namespace velorametrics

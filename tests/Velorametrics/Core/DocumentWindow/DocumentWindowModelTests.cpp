/*
 * Exercises a document window's model together with the view models, project and intent service
 * around it: a test acts on one of them and checks what arrives at the others. The selection is
 * kept in the project's windowState, and intents go through one AppIntentService to the window
 * registered for the project they name. Some effects are queued, and tests call settle() before
 * checking those; a check that follows its action directly expects the effect at once. Only the
 * plot builder and the H5 import are replaced by test doubles in the window's environment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumEditorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModels.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "../Intents/PostedIntents.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using Dialog = SpectrumPlotMenuTarget::Dialog;
using Dialogs = VelorametricsViewModel::Dialogs;

// Lines made here differ in mass and molecule only; the other two numbers stay at 1.0, so no line
// is stronger than another.
Line moleculeLine(double mass, const std::string& molecule) {
    Line line = gaussianLine(mass, 1.0, 1.0);
    line.molecule = molecule;
    return line;
}

// Keeps the order of the rows, so a comparison with the result checks sorting as well as
// filtering.
std::vector<std::string> moleculesOf(const std::vector<LineTableRow>& rows) {
    std::vector<std::string> molecules;
    for (const auto& row : rows) molecules.push_back(row.molecule);
    return molecules;
}

// Each call draws a random id, so tests read ids back through spectrum(index) instead of spelling
// them out.
std::shared_ptr<Spectrum> spectrumOf(const char* name, std::vector<Line> lines) {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), name, 4.71e-7, std::nullopt);
}

/// The window model of a project "Saturn dust" with the spectra "A" (lines of CO, CN and H2O),
/// "B" (one line) and "C" (none), opened; its intents go to the fixture's service, registered
/// in the fixture's lookup. Statistics postings are turned into the windows they would open,
/// imports are recorded.
class WindowModel : public ViewModelTest {
protected:
    // The project gets its spectra before a window is made over it, and the window is registered
    // before it opens. The two sinks are attached after the opening has settled, since the tests
    // are about what happens from then on.
    WindowModel() {
        project_->projectName = "Saturn dust";
        // The masses fall (28, 26, 18) while the table first lists H2O, CN, CO, so sorted rows can
        // be told from lines in stored order.
        project_->setSpectra({spectrumOf("A", {moleculeLine(28, "CO"), moleculeLine(26, "CN"), moleculeLine(18, "H2O")}),
                              spectrumOf("B", {moleculeLine(56, "Fe")}), spectrumOf("C", {})});
        model_ = makeWindow(project_);
        registration_ = windows_.add(model_);
        model_->open();
        settle();
        // Only a handled intent for which requestedLocator gives a locator is recorded; an empty
        // value or another kind of intent leaves opened_ as it is.
        scene_ = intents_.handledIntent.sink([this](const std::optional<AppIntentService::HandledIntent>& handled) {
            if (!handled) return;
            if (auto locator = requestedLocator(*handled)) opened_.push_back(*locator);
        });
        plots_ = main().plot().presentPlot.sink([this](const std::vector<LineTableRow>&) { ++plotRequests_; });
    }
    // A test may have reset model_, hence the check. Settling after close() lets queued work run
    // out while the fixture's members still exist.
    ~WindowModel() override {
        if (model_) model_->close();
        settle();
    }
    // Makes a window over the given project that shares the fixture's preferences, intent service
    // and current document. The caller registers, opens and closes it. Its import fails for a file
    // named broken.h5 and otherwise returns default values with a new project.
    std::shared_ptr<DocumentWindowModel> makeWindow(std::shared_ptr<Project> project) {
        auto document = std::make_shared<VelorametricsDocument>(std::move(project));
        DocumentWindowModel::Environment environment;
        environment.preferences = preferences_;
        environment.plotDataBuilder = std::make_shared<FakePlotBuilder>();
        environment.intents = &intents_;
        environment.currentDocumentProject = [this] { return currentDocumentProject_; };
        // The id is copied when the lambda is made, before document is moved into make() below, so
        // a record in imports_ tells which window's import ran.
        environment.services.importH5 = [this, id = document->project->id](const H5ImportRequest& request,
                                                                             std::stop_token) {
            // Recorded before the throw, so a failing import leaves an entry too.
            imports_.emplace_back(id, request.url);
            if (request.url.filename() == "broken.h5") throw std::runtime_error("no group \"Spectra\"");
            return H5ImportData{{}, {}, Project::makeNew()};
        };
        return DocumentWindowModel::make(std::move(document), std::move(environment));
    }
    // This and navigator() dereference model_ without a check, so neither may be called after a
    // test has reset it.
    VelorametricsViewModel& main() const { return *model_->viewModel(); }
    VelorametricsNavigatorViewModel& navigator() const { return *model_->navigator(); }
    // Looks into the project on each call: once an edit has replaced a spectrum, the same index
    // gives the new object. The index must be below the number of spectra.
    std::shared_ptr<const Spectrum> spectrum(std::size_t index) const { return project_->spectra()[index]; }

    // project_ is inherited and therefore set before this initialiser runs. The lambda in
    // makeWindow reads the field whenever it is called, so a test switches the current document by
    // assigning here, also for windows that exist already.
    std::shared_ptr<Project> currentDocumentProject_ = project_;
    // Declared before windows_ and model_ because members are destroyed in reverse order: each
    // window's environment holds the address of this service, which has to outlive them.
    AppIntentService intents_;
    DocumentWindowModels windows_{intents_};
    std::shared_ptr<DocumentWindowModel> model_;
    // Handles for the lookup entry and the two sinks. Tests cancel registration_ to take the
    // window out of the lookup, and plots_ before they free the model.
    platform::Cancellable registration_, scene_, plots_;
    std::vector<WindowLocator> opened_;
    std::vector<std::pair<platform::UUID, std::filesystem::path>> imports_;
    // Grows with each delivery of presentPlot; compare it with an earlier reading rather than with
    // a fixed number.
    int plotRequests_ = 0;
};

// ---- Selection between the view models --------------------------------------------------------

TEST_F(WindowModel, OpeningListsTheSpectraSelectsTheFirstAndLoadsIt) {
    // An assertion that ends the test, because the lines below index into the spectra.
    ASSERT_EQ(navigator().spectra.value().size(), 3u);
    EXPECT_EQ(navigator().selectedSpectrumID.value(), spectrum(0)->id());
    EXPECT_EQ(project_->windowState().selectedSpectrumIDSubject.value(), spectrum(0)->id());
    // Shared pointers compare by address, so the main view model must hold the project's own
    // spectrum and not an equal copy.
    EXPECT_EQ(main().spectrum(), spectrum(0));
    EXPECT_EQ(moleculesOf(main().table().filteredRows()), (std::vector<std::string>{"H2O", "CN", "CO"}));
    EXPECT_FALSE(model_->inspector()->isValid()) << "the hidden inspector computes nothing";
}

TEST_F(WindowModel, TheUsersChoiceAndTheNavigatorsSelectionReachTheProjectTheRowsAndTheInspector) {
    // The inspector follows the selection only while it is shown, so it has to be shown before its
    // name can be checked.
    main().showInspector.send(true);
    settle();
    ASSERT_TRUE(model_->inspector()->isValid());
    EXPECT_EQ(model_->inspector()->name(), "A");

    model_->selectSpectrum(spectrum(1)->id());
    settle();
    EXPECT_EQ(navigator().selectedSpectrumID.value(), spectrum(1)->id());
    EXPECT_EQ(project_->windowState().selectedSpectrumIDSubject.value(), spectrum(1)->id());
    EXPECT_EQ(main().spectrum(), spectrum(1));
    EXPECT_EQ(moleculesOf(main().table().filteredRows()), std::vector<std::string>{"Fe"});
    EXPECT_EQ(model_->inspector()->name(), "B");

    // A cleared choice stores none in the project; the navigator keeps its selection.
    model_->selectSpectrum(std::nullopt);
    settle();
    EXPECT_FALSE(project_->windowState().selectedSpectrumIDSubject.value());
    EXPECT_EQ(navigator().selectedSpectrumID.value(), spectrum(1)->id());
    EXPECT_TRUE(main().table().rows().empty());
    EXPECT_FALSE(model_->inspector()->isValid());

    // What the navigator selects itself (a new spectrum) is the project's selection too.
    navigator().addEmptySpectrum();
    settle();
    // The new spectrum is the fourth and has index 3; ending the test on another count keeps
    // spectrum(3) within range.
    ASSERT_EQ(project_->spectra().size(), 4u);
    EXPECT_EQ(project_->windowState().selectedSpectrumIDSubject.value(), spectrum(3)->id());
    EXPECT_EQ(main().spectrum(), spectrum(3));
    EXPECT_EQ(model_->inspector()->name(), "Untitled");

    // Hidden, the inspector keeps what it showed; shown again, it follows the selection.
    main().showInspector.send(false);
    model_->selectSpectrum(spectrum(0)->id());
    settle();
    EXPECT_EQ(model_->inspector()->name(), "Untitled");
    main().showInspector.send(true);
    settle();
    EXPECT_EQ(model_->inspector()->name(), "A");

    // A renamed spectrum shows there too, after the edit and after its undo.
    SpectrumEditorViewModel editor(spectrum(0));
    editor.name.send("Renamed");
    // The edit goes through the navigator, so its history() holds the step that undo() takes back
    // below.
    navigator().replaceSpectrum(editor.edited());
    settle();
    EXPECT_EQ(model_->inspector()->name(), "Renamed");
    navigator().history()->undo();
    settle();
    EXPECT_EQ(model_->inspector()->name(), "A");
}

// ---- The line table's commands -------------------------------------------------------------------

TEST_F(WindowModel, TableRowsFollowTheRowsSearchAndOrder) {
    // One entry per delivery, so the size counts deliveries and back() is the latest list: 1 on
    // subscription, 2 after the search, 3 after the sorting. There is no settle() here, as the
    // rows follow search and order at once.
    std::vector<std::vector<std::string>> shown;
    auto subscription = model_->filteredRows().sink(
        [&](const std::vector<LineTableRow>& rows) { shown.push_back(moleculesOf(rows)); });
    ASSERT_EQ(shown.size(), 1u) << "the current rows on subscription";
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"H2O", "CN", "CO"}));

    // "C" occurs in CN and CO but not in H2O.
    main().table().search.send("C");
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"CN", "CO"}));
    main().table().search.send("C"); // the same rows are not sent again
    // A plot request with unchanged rows must not cause a delivery either, so the count stays at
    // 2.
    main().plot().presentPlot.send(main().table().filteredRows());
    EXPECT_EQ(shown.size(), 2u);

    // false asks for descending order. Ascending by molecule would leave CN, CO as they stand and
    // could not show that the order was applied.
    model_->setSortOrder(RowSortKey::molecule, false);
    EXPECT_EQ(main().table().sortOrder.value(), (RowSortOrder{{RowSortKey::molecule, false}}));
    EXPECT_EQ(shown.back(), (std::vector<std::string>{"CO", "CN"}));

    subscription.cancel();
    // Clearing the search brings H2O back and so changes the rows; a live subscription would have
    // made a fourth delivery.
    main().table().search.send("");
    EXPECT_EQ(shown.size(), 3u) << "nothing after cancelling";
}

TEST_F(WindowModel, TableRowsAndSelectionAreTheShownOnes) {
    // Taken before the search, in the order H2O, CN, CO: back() is CO and front() is H2O
    // throughout the test.
    const auto rows = main().table().filteredRows();
    const auto co = rows.back().id();
    EXPECT_EQ(model_->filteredRow(co)->molecule, "CO");
    EXPECT_FALSE(model_->filteredRow(platform::UUID::random()));
    EXPECT_FALSE(model_->filteredRow(std::nullopt));

    std::optional<platform::UUID> selected;
    auto subscription = model_->selectedRowID().sink([&](const auto& id) { selected = id; });
    model_->selectRow(co);
    EXPECT_EQ(selected, co);
    // "H" is found in H2O only, so CO leaves the shown rows while H2O can still be selected.
    main().table().search.send("H");
    EXPECT_FALSE(model_->filteredRow(co)) << "a row the search hides is not shown";
    model_->selectRow(rows.front().id());
    EXPECT_EQ(selected, rows.front().id());

    // The row's id is also the id of its line, which is how the flag finds its way into the
    // spectrum. The lines are read after settle(), once the change has been carried out.
    model_->setIgnored(true, rows.front().id());
    settle();
    const auto lines = spectrum(0)->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.molecule == "H2O" && l.isIgnored; }))
        << "the spectrum's line is ignored";
}

TEST_F(WindowModel, ATablePublisherKeptBeyondTheWindowModelDeliversNothing) {
    // The publisher is taken while the model lives and subscribed to after it is gone. With a
    // living model a subscription delivers the current rows at once; here even that first delivery
    // must stay out, and subscribing must do no harm.
    auto rows = model_->filteredRows();
    model_->close();
    plots_.cancel();
    registration_.cancel();
    model_.reset();
    int delivered = 0;
    auto subscription = rows.sink([&](const std::vector<LineTableRow>&) { ++delivered; });
    EXPECT_EQ(delivered, 0);
}

// ---- The plot's context menu ---------------------------------------------------------------------

TEST_F(WindowModel, PlotSettingsTogglesReachTheSettingsAndPlotAgain) {
    // Ties a setter and a getter of the menu, held as pointers to members, to the preference they
    // stand for. stored is a reference, so the loop sees what the setter wrote into the
    // preferences themselves.
    struct Toggle {
        const char* name;
        void (SpectrumPlotMenuTarget::*set)(bool);
        bool (SpectrumPlotMenuTarget::*get)() const;
        bool& stored;
    };
    const Toggle toggles[] = {
        {"labels", &SpectrumPlotMenuTarget::setShowLineLabels, &SpectrumPlotMenuTarget::showLineLabels, preferences_->labels},
        {"major", &SpectrumPlotMenuTarget::setOnlyLabelMajor, &SpectrumPlotMenuTarget::onlyLabelMajor, preferences_->onlyMajor},
        {"range", &SpectrumPlotMenuTarget::setRestrictToDynamicRange, &SpectrumPlotMenuTarget::restrictToDynamicRange,
         preferences_->restrict},
    };
    // The window model is used through its base here, whose members the table points to.
    SpectrumPlotMenuTarget& target = *model_;
    for (const auto& toggle : toggles) {
        // Starting from the stored value makes sure that the setter changes something, whatever
        // the default is.
        const bool flipped = !toggle.stored;
        // Read anew for each toggle because the counter keeps growing. One change must ask for
        // exactly one plot, and do so before the setter returns.
        const int before = plotRequests_;
        (target.*toggle.set)(flipped);
        EXPECT_EQ(toggle.stored, flipped) << toggle.name;
        EXPECT_EQ((target.*toggle.get)(), flipped) << toggle.name;
        EXPECT_EQ(plotRequests_, before + 1) << toggle.name;
    }

    // Filtering is not in the table above because it is kept in the project's windowState and not
    // in the preferences.
    target.setFiltering(true);
    EXPECT_TRUE(project_->windowState().isFiltering);
    EXPECT_TRUE(target.isFiltering());
    target.setFiltering(false);
    EXPECT_FALSE(target.isFiltering());
}

TEST_F(WindowModel, PlotMenuDialogsProjectNameAndPdfRequests) {
    main().presentDialog.send(Dialogs::presentUpdateLinesDialog);
    // The menu and the view model each name dialogs in their own scope; the checks make sure that
    // a value asked for under one name arrives under the same name.
    model_->presentDialog(Dialog::presentClusterFilterDialog);
    EXPECT_EQ(main().presentDialog.value(), Dialogs::presentClusterFilterDialog) << "replaces the pending one";
    model_->presentDialog(Dialog::presentDynamicRangeDialog);
    EXPECT_EQ(main().presentDialog.value(), Dialogs::presentDynamicRangeDialog);

    EXPECT_EQ(model_->projectName(), "Saturn dust");
    std::vector<std::filesystem::path> requested;
    auto token = main().plot().requestSavePDF.sink([&](const std::filesystem::path& path) { requested.push_back(path); });
    model_->requestSavePDF("/tmp/Saturn dust.pdf");
    EXPECT_EQ(requested, std::vector<std::filesystem::path>{"/tmp/Saturn dust.pdf"});
}

TEST_F(WindowModel, PlotMenuLineOperationsReachTheLoadedSpectrum) {
    model_->addIsotopologues();
    settle();
    // With nothing pending, the clearing below starts from finished work and its result cannot be
    // mixed up with that of the isotopologues.
    EXPECT_FALSE(main().lineOperations().hasPendingOperations());
    // Acts on the spectrum loaded in the main view model, which is A since the opening; B has to
    // keep its line.
    model_->clearSpectrum();
    settle();
    EXPECT_TRUE(main().table().rows().empty());
    EXPECT_TRUE(spectrum(0)->lines().empty());
    EXPECT_FALSE(spectrum(1)->lines().empty());
}

TEST_F(WindowModel, StatisticsOpenForTheCurrentDocumentsSelectedSpectrum) {
    const auto selected = spectrum(0)->id();
    model_->openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    model_->openStatistics(SpectrumPlotMenuTarget::Statistics::moleculeSequence);
    // Both requests are recorded without settle(), in the order they were made, each with the ids
    // of project and spectrum.
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{ClusterSequenceWindowLocator{project_->id, selected},
                                                   MoleculeSequenceWindowLocator{project_->id, selected}}));

    // The current document is another window's: its project is the one opened.
    auto other = Project::makeNew();
    other->setSpectra({Spectrum::makeUntitled()});
    // No window is opened for this project, so nothing selects its spectrum and the selection has
    // to be sent by hand.
    other->windowState().selectedSpectrumIDSubject.send(other->spectra()[0]->id());
    currentDocumentProject_ = other;
    opened_.clear();
    model_->openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{ClusterSequenceWindowLocator{other->id, other->spectra()[0]->id()}}));

    // The environment's function now returns null, which openStatistics must accept without
    // posting anything.
    currentDocumentProject_ = nullptr;
    opened_.clear();
    model_->openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    EXPECT_TRUE(opened_.empty()) << "no document, no window";
}

// ---- Intents that name a project -----------------------------------------------------------------

TEST_F(WindowModel, IntentsReachTheWindowOfTheirProjectOnly) {
    auto otherProject = Project::makeNew();
    otherProject->setSpectra({spectrumOf("D", {})});
    // A second window beside the fixture's. Both share intents_ and windows_, so the project named
    // in an intent is what decides where it arrives.
    auto other = makeWindow(otherProject);
    auto otherRegistration = windows_.add(other);
    other->open();
    settle();
    EXPECT_EQ(windows_.windowModel(project_->id), model_);
    EXPECT_EQ(windows_.windowModel(otherProject->id), other);

    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, otherProject));
    settle();
    EXPECT_TRUE(other->documentModel()->presentExportCSVDialog.value());
    EXPECT_FALSE(model_->documentModel()->presentExportCSVDialog.value());

    // The navigator's "Add..." posts the import for its own project, with the chosen file.
    model_->addH5Data([](std::string_view extension) { return std::filesystem::path("run7." + std::string(extension)); });
    intents_.post(ImportDataIntent(ImportDataSource::addH5Data, std::filesystem::path("run8.h5"), otherProject));
    model_->addH5Data([](std::string_view) { return std::nullopt; }); // no file chosen: no intent
    settle();
    using Import = std::pair<platform::UUID, std::filesystem::path>;
    // The chooser is handed the extension "h5" and makes "run7.h5" of it. The entries keep the
    // order of posting, and the call without a chosen file adds no third one.
    EXPECT_EQ(imports_, (std::vector<Import>{{project_->id, "run7.h5"}, {otherProject->id, "run8.h5"}}));

    // Intents without a project, or for a project without an open window, reach no window.
    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, nullptr));
    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, Project::makeNew()));
    settle();
    EXPECT_FALSE(model_->documentModel()->presentExportCSVDialog.value());

    // A closed window is found no more, also while its registration lasts.
    other->close();
    EXPECT_FALSE(windows_.windowModel(otherProject->id));
    // Takes back the true left by the first export; otherwise the last check could not tell
    // whether the closed window took up the second one.
    other->documentModel()->presentExportCSVDialog.send(false);
    intents_.post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, otherProject));
    settle();
    EXPECT_FALSE(other->documentModel()->presentExportCSVDialog.value());
    otherRegistration.cancel();
    EXPECT_EQ(windows_.windowModel(project_->id), model_) << "the other registration leaves this one";
}

TEST_F(WindowModel, ProjectDialogAndCreateRequestsReachTheNamedWindowOnly) {
    auto otherProject = Project::makeNew();
    auto other = makeWindow(otherProject);
    auto otherRegistration = windows_.add(other);
    other->open();
    settle();

    // The project dialog opens in the window of the named project alone.
    OpenProjectIntent(otherProject).perform(intents_);
    // Neither a null project nor one without a window may fall back to a window that happens to be
    // open; the check on model_ below would show it.
    OpenProjectIntent(nullptr).perform(intents_);
    OpenProjectIntent(Project::makeNew()).perform(intents_);
    settle();
    EXPECT_TRUE(other->documentModel()->presentProjectDialog.value());
    EXPECT_FALSE(model_->documentModel()->presentProjectDialog.value());

    // Create: the named window reads the file and offers what it read for selection.
    CreateProjectIntent(std::filesystem::path("/runs/run9.h5"), project_).perform(intents_);
    CreateProjectIntent(std::filesystem::path("/runs/run10.h5"), nullptr).perform(intents_);
    CreateProjectIntent(std::nullopt, otherProject).perform(intents_); // no file: nothing to read
    settle();
    using Import = std::pair<platform::UUID, std::filesystem::path>;
    // Three requests give one import: run10.h5 comes without a project, and the last request
    // without a file.
    EXPECT_EQ(imports_, (std::vector<Import>{{project_->id, "/runs/run9.h5"}}));
    EXPECT_TRUE(model_->documentModel()->presentImportSelectionDialog.value());
    EXPECT_FALSE(other->documentModel()->presentImportSelectionDialog.value());
    EXPECT_FALSE(model_->documentModel()->presentProjectDialog.value());
}

TEST_F(WindowModel, AnIntentsOutcomeWaitsForTheWorkItStartedAndLearnsOfItsFailure) {
    std::vector<std::vector<std::string>> reports;
    // Gives each posting an outcome of its own, which adds one entry to reports when the intent is
    // done: an empty list for success, otherwise the failure texts. The size of reports thus
    // counts finished intents.
    const auto post = [&](const AppIntent& intent) {
        intents_.post(intent, IntentOutcome::make([&reports](std::vector<std::string> failures) {
                          reports.push_back(std::move(failures));
                      }));
    };
    const auto file = [](const char* name) { return std::optional<std::filesystem::path>(name); };
    post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, project_));
    EXPECT_TRUE(reports.empty()) << "the export runs on the main queue, after the posting";
    settle();
    // {{}} is one report without failures, which differs from having no report at all.
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{{}}));
    EXPECT_TRUE(model_->documentModel()->presentExportCSVDialog.value());

    // A failed import and a failed creation report the alert their window shows.
    reports.clear();
    // The alert's title, a space and the text of the exception that the fixture's import throws
    // for broken.h5.
    const std::vector<std::string> failed{"Failed to import H5 dataset! no group \"Spectra\""};
    post(ImportDataIntent(ImportDataSource::addH5Data, file("broken.h5"), project_));
    settle();
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{failed}));
    // reports is not cleared in between, so the same failure is expected twice afterwards.
    post(CreateProjectIntent(file("/runs/broken.h5"), project_));
    settle();
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{failed, failed}));
    // Ends the test if there is no alert, since the next line dereferences it.
    ASSERT_TRUE(model_->documentModel()->alert);
    EXPECT_EQ(model_->documentModel()->alert->title, "Failed to import H5 dataset!");

    // An intent no window takes up reports as soon as it is delivered, and says that nothing
    // was done: it is no success.
    reports.clear();
    const auto closed = Project::makeNew();
    post(ExportDataIntent(ExportDataType::exportCSV, std::nullopt, closed));
    // Checked without settle(): as no window has work to wait for, the report must be there when
    // post() returns.
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{
                           {"Export Data: no window shows the project " + closed->id.uuidString() +
                            "; nothing was done."}}));
}

TEST_F(WindowModel, ALaterWindowOfTheSameProjectKeepsItsEntryWhenTheEarlierOneEnds) {
    // Registering a second window for a project replaces the entry of the first. Cancelling the
    // first registration must then remove nothing, as the entry is no longer its own. The later
    // window is found although it was never opened.
    auto later = makeWindow(project_);
    auto laterRegistration = windows_.add(later);
    registration_.cancel();
    EXPECT_EQ(windows_.windowModel(project_->id), later);
    // The fixture's destructor closes model_ only, so a window made within a test is closed by the
    // test.
    later->close();
}

// ---- Closing ------------------------------------------------------------------------------------------

TEST_F(WindowModel, ClosingEndsTheWorkAndSubscriptionsAndFreesTheViewModels) {
    // Weak pointers keep nothing alive, so expired() tells below whether anything else still does.
    // The local names main and navigator hide the fixture's functions, hence the calls through
    // model_.
    const std::weak_ptr<VelorametricsViewModel> main = model_->viewModel();
    const std::weak_ptr<VelorametricsNavigatorViewModel> navigator = model_->navigator();
    const std::weak_ptr<VelorametricsInspectorViewModel> inspector = model_->inspector();
    const std::weak_ptr<VelorametricsDocumentModel> document = model_->documentModel();
    model_->viewModel()->lineOperations().updateLines(); // under way when the window goes
    // Not settled before close(), so the clearing is still queued when the window goes; had it
    // run, the line count at the end would be 0 instead of 3.
    model_->clearSpectrum();
    model_->close();
    EXPECT_TRUE(model_->isClosed());

    // No selection reaches the closed window's view models.
    project_->windowState().selectedSpectrumIDSubject.send(spectrum(1)->id());
    settle();
    EXPECT_EQ(model_->viewModel()->spectrum(), spectrum(0));
    model_->open();
    EXPECT_EQ(model_->viewModel()->spectrum(), spectrum(0)) << "a closed window does not open again";

    plots_.cancel();
    model_.reset();
    // Queued work can hold shared pointers to the view models, so it has to run out before the
    // expired() checks.
    settle();
    EXPECT_TRUE(main.expired());
    EXPECT_TRUE(navigator.expired());
    EXPECT_TRUE(inspector.expired());
    EXPECT_TRUE(document.expired());
    EXPECT_EQ(spectrum(0)->lines().size(), 3u) << "neither the refit nor the queued clearing reached it";
}

} // namespace
} // namespace velorametrics

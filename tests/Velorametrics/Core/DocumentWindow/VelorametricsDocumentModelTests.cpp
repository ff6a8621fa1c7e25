/*
 * Checks how a document model creates a project from a data set, imports into an open document,
 * answers import intents and exports, with the import and the database copy replaced by fakes.
 * Each fake notes its call and then throws the stored exception, if there is one, so a test steers
 * the outcome through importError or copyError. The tests drain the executor with runUntilIdle
 * before they read completions, alerts and sheet flags. One test leaves the services empty instead
 * and reads real files through the default importer.
 */
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <fstream>

#include <stdexcept>
#include <vector>

#include "../Import/H5FixtureBuilder.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

using Model = VelorametricsDocumentModel;

// The fakes capture the fixture and look at the stored errors when they are called, not when the
// model is made. A test can therefore set an error late: one test lets two imports succeed and
// then has the third fail on the same model.
class DocumentModelTest : public ::testing::Test {
protected:
    DocumentModelTest() {
        imported->projectName = "Impact run 7";
        services.importH5 = [this](const H5ImportRequest& request, std::stop_token) {
            // Noted before the throw, so a failed import counts as a request too; the test of a
            // failed creation expects exactly one.
            requests.push_back(request);
            if (importError) std::rethrow_exception(importError);
            // The same project object is handed out for each request, which lets tests tell by
            // pointer whether it came through.
            return H5ImportData{{}, {}, imported};
        };
        services.copyDatabaseFromApplicationSupport = [this](const std::filesystem::path& destination) {
            copies.push_back(destination);
            if (copyError) std::rethrow_exception(copyError);
        };
    }

    // The default argument is evaluated anew at each call, so two models made without an argument
    // have separate documents and projects.
    std::shared_ptr<VelorametricsDocumentModel> makeModel(std::shared_ptr<VelorametricsDocument> document =
                                                              std::make_shared<VelorametricsDocument>()) {
        return VelorametricsDocumentModel::make(std::move(document), services);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    platform::TestExecutor::Installation executor;
    DocumentModelServices services;
    std::shared_ptr<Project> imported = Project::makeNew();
    std::vector<H5ImportRequest> requests;
    std::vector<std::filesystem::path> copies;
    // Null means success: the fakes test the pointer before they rethrow. The same holds for
    // copyError.
    std::exception_ptr importError;
    std::exception_ptr copyError;
};

TEST_F(DocumentModelTest, StartsWithNothingShown) {
    const auto model = makeModel();
    EXPECT_FALSE(model->presentProjectDialog.value());
    EXPECT_FALSE(model->presentImportSelectionDialog.value());
    EXPECT_FALSE(model->alert);
    EXPECT_FALSE(model->presentAlertAndDismiss.value());
    EXPECT_EQ(model->windowTitle.value(), "");
    EXPECT_EQ(model->progressFraction.value(), 0.0);
    EXPECT_FALSE(model->operationProgress);
}

// A missing entity matches no document, and the imported project has an id of its own, so neither
// may pass for the document's project.
TEST_F(DocumentModelTest, IsProjectComparesTheEntityWithTheDocumentsProject) {
    const auto model = makeModel();
    EXPECT_FALSE(model->isProject(std::nullopt));
    EXPECT_FALSE(model->isProject(imported->id));
    EXPECT_TRUE(model->isProject(model->document->project->id));
}

TEST_F(DocumentModelTest, CreatingAProjectTakesTheImportedSettingsAndReloads) {
    const auto model = makeModel();
    std::vector<std::shared_ptr<const Project>> reloads;
    // Subscribed before the call, so that the one reload counted below is the one the creation
    // causes.
    auto subscription = model->requestReload.sink([&](const auto& project) { reloads.push_back(project); });
    std::optional<ImportedData> result;
    model->createProject(std::filesystem::path("run7.h5"),
                         [&](std::optional<ImportedData> data, auto) { result = std::move(data); });
    executor->runUntilIdle();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "run7.h5");
    // createProject was given nothing but the file, so these values are what the model itself puts
    // into the request. They are spelled out here so that a changed default fails the test.
    EXPECT_EQ(requests[0].dateFormat, "y-DDD/HH:mm:ss'.'SSS");
    EXPECT_EQ(requests[0].timeZone, "UTC");
    EXPECT_EQ(requests[0].locale, "en_US_POSIX");
    EXPECT_EQ(requests[0].version, 1);
    EXPECT_FALSE(requests[0].legacy);
    EXPECT_EQ(model->document->project->projectName, "Impact run 7");
    ASSERT_EQ(reloads.size(), 1u);
    // The document keeps its own project and takes over the settings: the reload carries the
    // document's project, while the completion below receives the imported one.
    EXPECT_EQ(reloads[0], model->document->project);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->project, imported);
}

TEST_F(DocumentModelTest, ADocumentReadFromAFileRefusesTheProjectButStillReloads) {
    testsupport::TemporaryFolder folder;
    VelorametricsDocument original;
    // Saving and reading back gives a document that comes from a file, unlike the new one that
    // makeModel builds by default.
    original.save(folder.path / "saved.vlr");
    const auto model = makeModel(VelorametricsDocument::read(folder.path / "saved.vlr"));
    const std::string name = model->document->project->projectName;
    int reloads = 0;
    auto subscription = model->requestReload.sink([&](const auto&) { ++reloads; });
    std::optional<ImportedData> result;
    model->createProject(std::filesystem::path("run7.h5"), [&](auto data, auto) { result = data; });
    executor->runUntilIdle();
    EXPECT_EQ(model->document->project->projectName, name);
    // The refusal concerns the project's settings alone: the reload still goes out once, and the
    // completion still gets the imported data.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(result);
}

TEST_F(DocumentModelTest, AFailedCreationAlertsAndDismissesTheWindow) {
    importError = std::make_exception_ptr(ProjectError(ProjectError::ErrorType::fileOperationError, "no such group"));
    const auto model = makeModel();
    bool called = false;
    std::optional<ImportedData> result;
    std::optional<platform::Alert> failure;
    model->createProject(std::filesystem::path("bad.h5"), [&](auto data, const auto& failed) {
        // Tells a completion that ran without data from one that did not run at all, since result
        // is empty in both cases.
        called = true;
        result = data;
        failure = failed;
    });
    executor->runUntilIdle();
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(failure, model->alert) << "the completion learns of the failure it alerts";
    EXPECT_EQ(model->alert->title, "Failed to import H5 dataset!");
    EXPECT_EQ(model->alert->message, "no such group");
    // A failed creation raises the flag that also dismisses the window. A failed import into an
    // open document raises presentAlert instead, and the tests of both check that the other flag
    // stays down.
    EXPECT_TRUE(model->presentAlertAndDismiss.value());
    EXPECT_FALSE(model->presentAlert.value());

    // Without a file nothing is imported and nothing changes.
    const auto untouched = makeModel();
    // importError is still set, so an import that ran here would raise an alert and add a second
    // request. The one request counted below is that of the failed creation above.
    untouched->createProject(std::nullopt, [&](auto data, auto) { result = data; });
    executor->runUntilIdle();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(untouched->alert);
}

TEST_F(DocumentModelTest, ImportsFillTheSelectionSheetAndFailuresAlert) {
    const auto model = makeModel();
    // Neither call may reach the importer: the first names a source other than H5 data, although
    // it has a file, and the second has no file.
    model->importData(Model::ImportSource::referenceDatabase, std::filesystem::path("ref.sqlite"));
    model->importData(Model::ImportSource::addH5Data, std::nullopt);
    executor->runUntilIdle();
    EXPECT_TRUE(requests.empty());

    model->importData(Model::ImportSource::addH5Data, std::filesystem::path("a.h5"));
    executor->runUntilIdle();
    const auto first = model->presentImportSelectionDialog.value();
    ASSERT_TRUE(first);
    model->importData(Model::ImportSource::addH5Data, std::filesystem::path("b.h5"));
    executor->runUntilIdle();
    const auto second = model->presentImportSelectionDialog.value();
    ASSERT_TRUE(second);
    // Both results hold the same imported project, so the id is what tells the second from the
    // first.
    EXPECT_NE(second->id, first->id) << "the second import replaces the first";
    EXPECT_EQ(model->document->project->projectName, "Untitled") << "an import leaves the project to the sheet";

    // A plain runtime_error, where the creation test throws a ProjectError: the alert shows the
    // text of either kind.
    importError = std::make_exception_ptr(std::runtime_error("truncated file"));
    model->importData(Model::ImportSource::addH5Data, std::filesystem::path("c.h5"));
    executor->runUntilIdle();
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(model->alert->title, "Failed to import H5 dataset!");
    EXPECT_EQ(model->alert->message, "truncated file");
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_FALSE(model->presentAlertAndDismiss.value());
}

TEST_F(DocumentModelTest, ImportIntentsOfItsProjectFillTheSelectionSheet) {
    AppIntentService service;
    const auto model = makeModel();
    const auto other = makeModel();
    std::vector<platform::Cancellable> windows;
    // Both models listen to one service, like two open windows. The predicate compares the
    // intent's project with the model's document, so an intent reaches the model it is meant for.
    for (const auto& m : {model, other})
        windows.push_back(observeImportDataIntents(
            service, [m](const auto& entity) { return m->isProject(entity ? std::optional(entity->id) : std::nullopt); },
            [m](const ImportDataIntent& intent) { m->handleImportDataIntent(intent); }));

    // A reference database, a missing file or an unset source reads nothing.
    ImportDataIntent(ImportDataSource::referenceDatabase, std::filesystem::path("/r.sqlite"), model->document->project)
        .perform(service);
    ImportDataIntent(ImportDataSource::addH5Data, std::nullopt, model->document->project).perform(service);
    // It names the model's project, so the project filter lets it pass; it is the unset source
    // that keeps it from reading anything.
    ImportDataIntent unset;
    unset.project = ProjectEntity::of(model->document->project);
    unset.perform(service);
    executor->runUntilIdle();
    EXPECT_TRUE(requests.empty());

    ImportDataIntent(ImportDataSource::addH5Data, std::filesystem::path("/data/run7.h5"), model->document->project)
        .perform(service);
    executor->runUntilIdle();
    // Exactly one request: the other model observes the same service and must not ask for the file
    // as well.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "/data/run7.h5");
    ASSERT_TRUE(model->presentImportSelectionDialog.value());
    EXPECT_EQ(model->presentImportSelectionDialog.value()->project, imported);
    EXPECT_FALSE(other->presentImportSelectionDialog.value());
}

TEST_F(DocumentModelTest, TheDefaultImporterIsTheDataSetReader) {
    testsupport::TemporaryFolder folder;
    const auto spectrumID = platform::UUID::random();
    {
        // The builder has a block of its own, so it is destroyed before the model opens the file.
        testing::H5FixtureBuilder file(folder.path / "run.h5");
        file.minimal("Gold target");
        // The group's name joins the spectrum's number and its id with a colon. The reader has to
        // split it again into the nr of 4 and the uuid checked below.
        file.group("Spectra").group("4:" + spectrumID.uuidString()).real("stretchParameter", 4.71e-7);
    }
    // A directory with the file's name exists but cannot be opened as an HDF5 file, which makes
    // the reader fail.
    std::filesystem::create_directories(folder.path / "broken.h5");
    const auto model = VelorametricsDocumentModel::make(std::make_shared<VelorametricsDocument>(), {});

    model->importData(Model::ImportSource::addH5Data, folder.path / "run.h5");
    executor->runUntilIdle();
    const auto data = model->presentImportSelectionDialog.value();
    ASSERT_TRUE(data) << (model->alert ? model->alert->message.value_or("") : "");
    ASSERT_EQ(data->spectra.size(), 1u);
    EXPECT_EQ(data->spectra[0].uuid, spectrumID);
    EXPECT_EQ(data->spectra[0].nr, 4);
    EXPECT_EQ(data->project->projectName, "Gold target");

    model->importData(Model::ImportSource::addH5Data, folder.path / "broken.h5");
    executor->runUntilIdle();
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(model->alert->title, "Failed to import H5 dataset!");
    ASSERT_TRUE(model->alert->message);
    // The wording is the reader's own, so the test asks for some text and not for a certain one.
    EXPECT_FALSE(model->alert->message->empty());
    EXPECT_TRUE(model->presentAlert.value());
}

TEST_F(DocumentModelTest, ExportsOpenTheCSVSheetWriteTheNamedFileOrCopyTheReferenceDatabase) {
    const auto model = makeModel();
    // Without a file the two exports differ: the CSV export opens its sheet, while the database
    // export does nothing.
    model->exportData(Model::ExportType::exportCSV, std::nullopt);
    model->exportData(Model::ExportType::exportReferenceDatabase, std::nullopt);
    executor->runUntilIdle();
    EXPECT_TRUE(model->presentExportCSVDialog.value());
    EXPECT_TRUE(copies.empty());

    // A request that names the file writes it, with the project's column choice.
    model->presentExportCSVDialog.send(false);
    testsupport::TemporaryFolder folder;
    Line line;
    line.typeMass = line.massAtPeak = 16.0;
    line.area = 2.5;
    // The spectra and the column choice are set on the project directly and not through the edit
    // history, so the history checks further down show what the export alone does.
    const auto project = testing::writable(model->document->project);
    project->setSpectra(
        {std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{line}, "S", 4.71e-7, std::nullopt)});
    model->exportData(Model::ExportType::exportCSV, folder.path / "lines.csv");
    executor->runUntilIdle();
    EXPECT_FALSE(model->presentExportCSVDialog.value());
    EXPECT_FALSE(model->alert);
    std::ifstream written(folder.path / "lines.csv");
    // The whole file is compared: one row for the one line and no header. The mass of 16.0 is
    // written with three decimals, the area of 2.5 as it is.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "???, 16.000, 2.5\n");
    // A stored choice of no column writes every column, from a choice of its own: the
    // document stays as it was, with no step in its history.
    std::map<CSVExportItem, bool> none;
    for (const auto item : csvColumnOrder) none[item] = false;
    project->csvExportItems = none;
    model->exportData(Model::ExportType::exportCSV, folder.path / "all.csv");
    executor->runUntilIdle();
    EXPECT_FALSE(model->alert);
    EXPECT_EQ(project->csvExportItems, none);
    EXPECT_FALSE(model->document->history()->canUndo());
    EXPECT_TRUE(model->document->history()->isClean());
    std::ifstream all(folder.path / "all.csv");
    const std::string text(std::istreambuf_iterator<char>(all), {});
    // The file again holds a single row; seven separators in it make eight columns, against three
    // in the export before.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 7) << text;
    // Without lines to write it says so.
    project->setSpectra({});
    model->exportData(Model::ExportType::exportCSV, folder.path / "none.csv");
    executor->runUntilIdle();
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(model->alert->title, "Failed to export the lines as CSV!");
    // Cleared by hand, so that the checks after the next exports see an alert of their own and not
    // this one.
    model->alert.reset();
    model->presentAlert.send(false);

    std::vector<std::optional<platform::Alert>> outcomes;
    const auto noteOutcome = [&](const std::optional<platform::Alert>& failure) { outcomes.push_back(failure); };
    model->exportData(Model::ExportType::exportReferenceDatabase, std::filesystem::path("/tmp/copy.sqlite"),
                      noteOutcome);
    executor->runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::filesystem::path>{"/tmp/copy.sqlite"});
    EXPECT_FALSE(model->alert);

    copyError = std::make_exception_ptr(ProjectError(ProjectError::ErrorType::referenceDatabaseDoesNotExist));
    model->exportData(Model::ExportType::exportReferenceDatabase, std::filesystem::path("/tmp/copy.sqlite"),
                      noteOutcome);
    executor->runUntilIdle();
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(model->alert->title, "Failed to copy reference database!");
    // The completion runs once for each export: with no failure for the copy that worked, then
    // with the same alert that the model shows.
    EXPECT_EQ(outcomes, (std::vector<std::optional<platform::Alert>>{std::nullopt, model->alert}));
    EXPECT_TRUE(model->presentAlert.value());
}

} // namespace
} // namespace velorametrics

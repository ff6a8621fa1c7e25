/*
 * Checks how the application model tracks open documents, hands out an empty one on request, and
 * passes catalog and line type notifications on to projects. A request for an empty document
 * either reuses the current one or calls the creator and waits, its state going from none to
 * created, loaded and appeared. The tests play the window's part themselves, reporting these steps
 * in order. Alerts and line type reloads arrive through the main queue, so those tests check
 * before and after running the executor.
 */
#include <gtest/gtest.h>

#include "../Core/ModelFixtures.hpp"

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "ProgramWindowsFixture.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {
namespace {

using Document = VelorametricsAppModel::DocumentPointer;
using Result = std::optional<std::optional<platform::UUID>>;

/// A document as read from a file (not new).
Document readDocument(std::size_t spectra = 0) {
    // The project is written to file data and read back, so the document counts as read rather
    // than new. Its untitled spectra have no impact speed, which the speed dependence test relies
    // on.
    const auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> list;
    for (std::size_t i = 0; i < spectra; ++i) list.push_back(Spectrum::makeUntitled());
    project->setSpectra(list);
    return VelorametricsDocument::read(VelorametricsDocument::fileData(*project));
}

class AppModel : public testing::ProgramStateFixture {
protected:
    /// The document window's part: shows a new document, registers it, reports it appeared.
    void showNewDocument(const Document& document) {
        // The order matters: the waiting request must have reached loaded before documentDidAppear
        // is called, since an appearance reported while it is still created is ignored.
        model.add(VelorametricsAppModel::NewDocument{document});
        model.pendingEmptyDocumentLoading.send(LoadingAction::loaded(document->project->id));
        model.setCurrentDocument(document);
        model.documentDidAppear(document->project->id);
    }

    VelorametricsAppModel& model = appModel;
};

// The current document has no spectra, so the request is answered at once with its id, the creator
// is not called and the loading state stays none.
TEST_F(AppModel, AnEmptyDocumentReadFromAFileIsReused) {
    const auto document = readDocument();
    model.add(document);
    model.setCurrentDocument(document);
    int created = 0;
    model.setDocumentCreator([&] { return ++created, true; });
    // The outer optional tells whether the callback ran, the inner one whether it was given a
    // document. An unset result therefore means still waiting, while a set result holding nothing
    // means failure.
    Result result;
    model.openEmptyDocument([&](auto id) { result = id; });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, document->project->id);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(model.pendingEmptyDocumentLoading.value(), LoadingAction::none());
}

TEST_F(AppModel, ANewDocumentIsCreatedAndAwaitedBySeveralCallers) {
    model.setCurrentDocument(readDocument(1)); // holds spectra: not reusable
    std::vector<LoadingAction> states;
    // The subject sends its present value on subscription, which is why the recorded states begin
    // with none.
    auto subscription = model.pendingEmptyDocumentLoading.publisher().sink([&](const auto& s) { states.push_back(s); });
    Document made;
    // The creator only makes the document and reports success. Registering and showing it is left
    // to showNewDocument, so the requests stay pending in between.
    model.setDocumentCreator([&] { return (made = std::make_shared<VelorametricsDocument>()), true; });
    Result first, second;
    model.openEmptyDocument([&](auto id) { first = id; });
    model.openEmptyDocument([&](auto id) { second = id; }); // shares the waiting request
    // The creator has already run inside the first call, yet no id has been delivered: creation
    // alone does not complete a request.
    ASSERT_TRUE(made);
    EXPECT_FALSE(first);

    model.documentDidAppear(made->project->id); // still `created`: nothing happens
    EXPECT_EQ(model.pendingEmptyDocumentLoading.value(), LoadingAction::created());
    showNewDocument(made);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, made->project->id);
    EXPECT_EQ(*second, made->project->id);
    // Two requests give a single created state, which shows that the second joined the first
    // instead of starting another creation.
    EXPECT_EQ(states, (std::vector<LoadingAction>{LoadingAction::none(), LoadingAction::created(),
                                                  LoadingAction::loaded(made->project->id),
                                                  LoadingAction::appeared(made->project->id)}));
    EXPECT_EQ(model.currentDocument(), made);
    EXPECT_EQ(model.documents().size(), 1u);

    // The new untitled document, untouched, takes what the caller brings, as it would in a new
    // window; once edited it is the user's, and a new one is made.
    int created = 0;
    // This creator counts its calls instead of making a document, so reuse shows as 0 and the
    // request after the edit as 1.
    model.setDocumentCreator([&] { return ++created, true; });
    Result reused;
    model.openEmptyDocument([&](auto id) { reused = id; });
    EXPECT_EQ(created, 0);
    ASSERT_TRUE(reused && *reused);
    EXPECT_EQ(**reused, made->project->id);
    // Renaming the project is enough to end the reuse, although the document still has no spectra.
    made->apply({"Project Name", ProjectStatus::Kind::projectDidChange, {},
                 [](const ProjectWriter& w) { w.project().projectName = "Mine"; }});
    // No window ever shows a document for this request, so it stays unanswered; only the creator
    // call is checked.
    model.openEmptyDocument([](auto) {});
    EXPECT_EQ(created, 1);
}

// Three ways to fail are covered: a creator that returns false, one that throws, and none at all.
// Each must answer the callback with an empty id and put the state back to none, otherwise the
// next request would join one that can no longer finish.
TEST_F(AppModel, ACreationThatFailsCompletesWithNothing) {
    for (auto creator : std::vector<VelorametricsAppModel::DocumentCreator>{
             [] { return false; }, []() -> bool { throw std::runtime_error("no window"); }, nullptr}) {
        model.setDocumentCreator(creator);
        Result result;
        model.openEmptyDocument([&](auto id) { result = id; });
        ASSERT_TRUE(result);
        EXPECT_FALSE(*result);
        EXPECT_EQ(model.pendingEmptyDocumentLoading.value(), LoadingAction::none());
    }
}

// Adding the same document twice leaves one entry. Registration and being current are separate:
// add does not make a read document current, but removal clears both.
TEST_F(AppModel, DocumentsAreRegisteredOnceAndForgottenWhenClosed) {
    const auto read = readDocument();
    model.add(read);
    model.add(read);
    EXPECT_EQ(model.documents().size(), 1u);
    EXPECT_FALSE(model.currentDocument()) << "a document read from a file is not made current";
    model.add(VelorametricsAppModel::NewDocument{read}); // not new: ignored
    EXPECT_FALSE(model.currentDocument());
    EXPECT_EQ(model.document(read->project->id), read);
    EXPECT_FALSE(model.document(platform::UUID::random()));

    model.setCurrentDocument(read);
    model.removeDocument(read);
    EXPECT_TRUE(model.documents().empty());
    EXPECT_FALSE(model.currentDocument()) << "a closed document is no longer current";
    model.removeDocument(read); // unknown: only logged
}

// The values are computed from the current document when asked for, so changes to its project show
// without any notification or executor run. With no document, the catalog ids fall back to the
// defaults.
TEST_F(AppModel, DerivedValuesFollowTheCurrentDocument) {
    EXPECT_TRUE(model.currentDocumentIsEmpty());
    EXPECT_FALSE(model.canShowSpeedDependence());
    EXPECT_EQ(model.currentLineCatalogID(), chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(model.currentClusterCatalogID(), chemistry::ClusterTypeLibrary::defaultLibraryUUID());

    const auto document = readDocument(2);
    model.setCurrentDocument(document);
    EXPECT_FALSE(model.currentDocumentIsEmpty());
    EXPECT_FALSE(model.canShowSpeedDependence()) << "no impact speed";
    const auto project = testing::writable(document->project);
    // One of the two spectra now has a speed, and that is enough. Keeping only that spectrum turns
    // the answer back to false, so both a speed and a second spectrum are needed.
    testing::writable(project->spectra()[1])->impactSpeed = customunits::measurement::kilometersPerSecond(5);
    EXPECT_TRUE(model.canShowSpeedDependence());
    project->setSpectra({testing::writable(project->spectra()[1])});
    EXPECT_FALSE(model.canShowSpeedDependence()) << "one spectrum";

    project->lineCatalogUUID.reset();
    EXPECT_EQ(model.currentLineCatalogID(), chemistry::LineTypeLibrary::defaultLibraryUUID());
    const auto catalog = platform::UUID::random();
    project->lineCatalogUUID = catalog;
    EXPECT_EQ(model.currentLineCatalogID(), catalog);
    const auto clusters = platform::UUID::random();
    // The cluster catalog id comes from the project's line type library, not from a field of the
    // project like the line catalog id. A copy is changed and then set on the project.
    const auto library = chemistry::LineTypeLibrary::copying(*project->lineTypeLibrary(), true);
    library->setClusterCatalogUUID(clusters);
    project->setLineTypeLibrary(library);
    EXPECT_EQ(model.currentClusterCatalogID(), clusters);
}

// Builds its own preferences and model instead of using the fixture, because the print theme has
// to be stored before the model's constructor reads it. The settings live in a temporary folder,
// apart from the user's own.
TEST(AppModelTheme, AStoredPrintThemeBecomesWhiteAndTheSwitchDrivesTheTheme) {
    auto executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults(folder.path / "settings.plist");
    PreferenceManager preferences(defaults);
    preferences.setProjectPlotTheme(dataplot::PlotTheme::print);
    platform::NotificationCenter center;
    VelorametricsAppModel model(preferences, center);
    EXPECT_FALSE(model.darkMode.value());
    EXPECT_EQ(preferences.projectPlotTheme(), dataplot::PlotTheme::white);
    // The stored theme changes within send, without the executor being run.
    model.darkMode.send(true);
    EXPECT_EQ(preferences.projectPlotTheme(), dataplot::PlotTheme::black);
}

TEST_F(AppModel, AlertsArePresentedAndCatalogNoticesReachEveryProject) {
    model.alert.send(platform::Alert("Title", std::optional<std::string>("message")));
    EXPECT_FALSE(model.presentAlert.value()) << "delivered on the main queue";
    executor->runUntilIdle();
    EXPECT_TRUE(model.presentAlert.value());
    // Cleared so that a true value further down can only come from the failed reload, not from
    // this first alert.
    model.presentAlert.send(false);

    const auto document = readDocument();
    model.add(document);
    std::vector<ProjectStatus::Kind> notices;
    // The subscription is kept in a variable so that it stays active while the notifications below
    // are posted.
    auto subscription =
        document->project->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });
    const auto uuid = document->project->lineTypeLibrary()->uuid();
    center.post(chemistry::LineTypeLibrary::didChangeNotification(), {}); // no "UUID": ignored
    // The key is present but holds text instead of a UUID, so this notice is dropped like the one
    // before it.
    center.post(chemistry::LineTypeLibrary::didChangeNotification(), {{"UUID", std::string("not a uuid")}});
    EXPECT_TRUE(notices.empty());
    center.post(chemistry::LineTypeLibrary::didChangeNotification(), {{"UUID", uuid}});
    // The catalog is not in any database here: the project's reload fails and is reported.
    executor->runUntilIdle();
    EXPECT_TRUE(model.presentAlert.value());
    ASSERT_TRUE(model.alert.value());
    EXPECT_EQ(model.alert.value()->title, "Failed to upate project " + document->project->projectName + "!");
}

// A line type written by any writer (a window of the user's, or the program, as Align Cluster
// Type in another document) reaches the documents whose catalog lists it, one reload for many
// writes; other types reload nothing.
TEST_F(AppModel, ALineTypeWrittenByAnyWriterReachesTheDocumentsListingIt) {
    const auto document = readDocument();
    model.add(document);
    const auto items = document->project->lineTypeLibrary()->catalogItems();
    // With an empty catalog the loops below would post nothing, and the test would have no change
    // to follow.
    ASSERT_FALSE(items.empty());
    const auto post = [&](const platform::UUID& uuid, chemistry::LineTypeWriter writer) {
        center.post(chemistry::lineTypeDidChangeNotification, {{"uuid", uuid}, {"writer", writer}});
    };
    // A random UUID is not in the document's catalog, so no reload is tried and no alert appears.
    post(platform::UUID::random(), chemistry::LineTypeWriter::user);
    executor->runUntilIdle();
    EXPECT_FALSE(model.presentAlert.value()) << "nothing to reload";

    for (const auto writer : {chemistry::LineTypeWriter::user, chemistry::LineTypeWriter::program}) {
        // Cleared for each writer, so that the alert seen at the end of a pass belongs to that
        // pass.
        model.presentAlert.send(false);
        std::vector<ProjectStatus::Kind> notices;
        auto subscription =
            document->project->statusSubject().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });
        // One notice per catalog item is posted before the main queue runs, so the whole burst is
        // waiting when the executor starts.
        for (const auto& item : items) post(item.uuid, writer);
        EXPECT_FALSE(model.presentAlert.value()) << "followed on the main queue";
        executor->runUntilIdle();
        // The catalog is not in any database here: the project's reload is tried once, and fails.
        EXPECT_TRUE(model.presentAlert.value());
        // However many items were posted, the project announces one catalog change per pass. A
        // count equal to the number of items would mean one reload for each write.
        EXPECT_EQ(std::count(notices.begin(), notices.end(), ProjectStatus::Kind::lineCatalogWillChange), 1);
    }
}

} // namespace
} // namespace velorametrics

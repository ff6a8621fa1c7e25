/*
 * Clicks the button that imports an H5 file and checks which project the import is posted to. The
 * fixture replaces the open panel with a lambda and the making of a window with a document
 * creator, and it collects the CreateProjectIntent values the service hands out. A click asks for
 * a file, takes the current document if that is still empty or has a new window made, then posts
 * the intent for that document's project. Failures end up in the log with nothing posted.
 */
#include <gtest/gtest.h>

#include "../AppModelState.hpp"

#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/ProjectSettings/CreateProjectButton.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {
namespace {

using Document = VelorametricsAppModel::DocumentPointer;

/// A document as read from a file (not new), with some spectra.
Document readDocument(std::size_t spectra) {
    const auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> list;
    for (std::size_t i = 0; i < spectra; ++i) list.push_back(Spectrum::makeUntitled());
    project->setSpectra(list);
    // The round trip through the file data makes this a read document; one constructed directly,
    // as the creator below does, is a new one.
    return VelorametricsDocument::read(VelorametricsDocument::fileData(*project));
}

/// The application with a fake open panel; postings are recorded.
class CreateProject : public ::testing::Test {
protected:
    CreateProject() {
        receiver = service.handledIntent.sink([this](const auto& handled) {
            // A null event or an intent of another type is passed over, so the size of posted
            // counts CreateProjectIntent values alone.
            if (const auto* intent = handled ? AppIntentService::intentAs<CreateProjectIntent>(*handled) : nullptr)
                posted.push_back(*intent);
        });
        appModel.setDocumentCreator([this] {
            ++windowsMade;
            // The new window shows a new document and reports it appeared.
            made = std::make_shared<VelorametricsDocument>();
            // Registering comes first so that the project id reported by the next two calls can be
            // found in the app model; without it the click ends in the "not found" error of
            // FailuresAreLoggedOnly.
            appModel.add(VelorametricsAppModel::NewDocument{made});
            appModel.pendingEmptyDocumentLoading.send(LoadingAction::loaded(made->project->id));
            appModel.documentDidAppear(made->project->id);
            return true;
        });
    }
    void click(std::optional<std::filesystem::path> chosen) {
        CreateProjectButton{}.click(
            [&](std::string_view extension) {
                asked.emplace_back(extension);
                return chosen;
            },
            appModel, service);
    }

    testing::AppModelState state;
    VelorametricsAppModel& appModel = state.appModel;
    AppIntentService service;
    // Declared after the service, so it is destroyed before the service it listens to.
    platform::Cancellable receiver;
    testsupport::LogCapture log{"edu.Marnwick.Vexa.Tolvo.Velorametrics", "CreateProjectButton"};
    std::vector<CreateProjectIntent> posted;
    std::vector<std::string> asked;
    int windowsMade = 0;
    Document made;
};

TEST_F(CreateProject, ACancelledChoiceDoesNothing) {
    click(std::nullopt);
    EXPECT_EQ(asked, std::vector<std::string>{"h5"});
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(windowsMade, 0);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(CreateProjectButton::title, "H5 Data...");
}

TEST_F(CreateProject, AnEmptyDocumentReadFromAFileTakesTheFile) {
    const auto empty = readDocument(0);
    appModel.add(empty);
    appModel.setCurrentDocument(empty);
    click(std::filesystem::path("/runs/run7.h5"));
    // The current document has no spectra, so it is the target itself and the creator stays
    // unused.
    EXPECT_EQ(windowsMade, 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].source, ProjectSource::h5Data);
    EXPECT_EQ(posted[0].file, URLEntity::of(std::filesystem::path("/runs/run7.h5")));
    EXPECT_EQ(posted[0].project, ProjectEntity::of(empty->project));
}

TEST_F(CreateProject, ADocumentWithSpectraGetsANewWindowFirst) {
    const auto full = readDocument(2);
    appModel.add(full);
    appModel.setCurrentDocument(full);
    click(std::filesystem::path("/runs/run8.h5"));
    EXPECT_EQ(windowsMade, 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].project, ProjectEntity::of(made->project));
    // The new window's document, still untouched, takes the next data set itself, as a fresh
    // "Untitled" window does.
    click(std::filesystem::path("/runs/run9.h5"));
    EXPECT_EQ(windowsMade, 1);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].project, ProjectEntity::of(made->project));
}

TEST_F(CreateProject, FailuresAreLoggedOnly) {
    appModel.setDocumentCreator([] { return false; });
    // No document is made current in this test, so the click depends on the creator, whose false
    // ends it with an error.
    click(std::filesystem::path("/runs/run9.h5"));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(log.count("error|No empty document has been created"), 1u);

    // A document that appears but is not registered.
    appModel.setDocumentCreator([this] {
        // The loading and the appearance are reported as usual, so the click gets as far as
        // looking up the project by its id, and that lookup fails.
        made = std::make_shared<VelorametricsDocument>();
        appModel.pendingEmptyDocumentLoading.send(LoadingAction::loaded(made->project->id));
        appModel.documentDidAppear(made->project->id);
        return true;
    });
    click(std::filesystem::path("/runs/run9.h5"));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(log.count("error|Project identified by " + made->project->id.uuidString() + " not found"), 1u);
}

} // namespace
} // namespace velorametrics

#include <gtest/gtest.h>

#include "../FileReferenceDatabase.hpp"
#include "../StoredLineCatalogs.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "LogCapture.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {
namespace {

/// A reference database whose connection has gone.
class DisconnectedDatabase : public referencedatabase::ReferenceDatabase {
public:
    std::optional<std::filesystem::path> databaseURL() const override { return std::nullopt; }
    referencedatabase::ConnectionPointer database() const override { return nullptr; }
    bool databaseAvailable() const override { return false; }
};

class ProjectCatalogLoading : public ::testing::Test {
protected:
    void SetUp() override { chemistry::setUpReferenceDatabase(database); }
    void TearDown() override { chemistry::setUpReferenceDatabase(nullptr); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FileReferenceDatabase> database =
        std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite");
};

TEST_F(ProjectCatalogLoading, ALoadedCatalogBecomesTheProjectsReference) {
    auto catalog = chemistry::LineTypeLibrary::withDefault(true);
    catalog->setName("Mine");
    catalog->save(std::nullopt, false);

    const auto project = Project::makeNew();
    const auto copy = project->copy(true);
    project->loadLineTypeLibrary(std::string("Mine"), std::nullopt, std::nullopt, "import:1");
    EXPECT_EQ(project->lineCatalogName, "Mine");
    EXPECT_EQ(project->lineTypeLibrary()->name(), "Mine");
    EXPECT_NE(copy->lineTypeLibrary()->name(), "Mine") << "a copy keeps the catalog it was made with";
    EXPECT_EQ(project->lineCatalogUUID, catalog->uuid());
    EXPECT_EQ(project->lineCatalogRevision, project->lineTypeLibrary()->revision());

    const auto before = project->lineCatalogUUID;
    try {
        project->loadLineTypeLibrary(std::string("Nobody's"), std::nullopt, std::nullopt, "import:2");
        FAIL() << "no error";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.thrower, "import:2");
        EXPECT_TRUE(error.details.ends_with(" is not in data base")) << error.details;
    }
    EXPECT_EQ(project->lineCatalogUUID, before) << "the reference is unchanged";
    EXPECT_EQ(project->lineCatalogName, "Mine");
}

TEST_F(ProjectCatalogLoading, TheBuiltInCatalogIsNeverLoadedAndAMissingOneFallsBackToIt) {
    testsupport::LogCapture log(std::string(applicationIdentifier), "Project", spdlog::level::debug);
    const auto project = Project::makeNew();
    project->lineCatalogName = "Default";
    project->lineCatalogUUID.reset();
    project->setUpCatalogs();
    EXPECT_FALSE(project->lineCatalogUUID);
    const auto library = project->lineTypeLibrary();
    EXPECT_EQ(library->name(), "Default");
    EXPECT_EQ(library->catalogItems().size(), chemistry::LineTypeLibrary::withDefault(true)->catalogItems().size())
        << "the built-in content";
    EXPECT_FALSE(library->clusterTypeLibrary()) << "no cluster catalog either";
    EXPECT_TRUE(log.take().empty());

    const auto missing = platform::UUID::random();
    project->lineCatalogName = "Gone";
    project->lineCatalogUUID = missing;
    project->loadCatalogs();
    EXPECT_EQ(project->lineCatalogUUID, missing) << "the reference is kept";
    const auto reset = project->lineTypeLibrary();
    EXPECT_NE(reset, library) << "a new catalog in place of the one that copies may hold";
    EXPECT_EQ(reset->uuid(), library->uuid());
    EXPECT_EQ(reset->catalogItems().size(), chemistry::LineTypeLibrary::withDefault(true)->catalogItems().size());
    const auto entries = log.take();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_TRUE(entries[0].starts_with("error|Failed to load Line Catalog -> ")) << entries[0];
    // Without a stored default catalog, the built-in content.
    EXPECT_TRUE(entries[1].starts_with("error|Failed to load the default Line Catalog -> ")) << entries[1];
    EXPECT_EQ(entries[2], "debug|Try to load cluster type libray");
    ASSERT_TRUE(project->lineCatalogFallback());
    EXPECT_NE(project->lineCatalogFallback()->informativeText.find("the program's built-in line catalog Default"),
              std::string::npos)
        << project->lineCatalogFallback()->informativeText;

    // The default catalog itself not stored: its built-in content, and nothing to tell.
    project->lineCatalogUUID = chemistry::LineTypeLibrary::defaultLibraryUUID();
    project->loadCatalogs();
    EXPECT_EQ(project->lineTypeLibrary()->catalogItems().size(), reset->catalogItems().size());
    EXPECT_FALSE(project->lineCatalogFallback());
    EXPECT_TRUE(log.take().front().starts_with("error|Failed to load Line Catalog -> "));
}

// A project whose line catalog is gone runs on the stored default catalog (not on a built-in one
// of another identity) and says so, naming both; it keeps the reference it has. So when the
// catalog is deleted while the project is open, and again after a save and a reopening.
TEST_F(ProjectCatalogLoading, AProjectWhoseCatalogIsGoneUsesTheStoredDefaultAndSaysSo) {
    testsupport::storeLineCatalog(3);
    auto mine = chemistry::LineTypeLibrary::withDefault(true);
    mine->setName("Lines Renamed");
    mine->save(std::nullopt, false);

    const auto project = Project::makeNew();
    project->projectName = "Sample campaign";
    project->lineCatalogName = "Lines Renamed";
    project->lineCatalogUUID = mine->uuid();
    project->loadCatalogs();
    ASSERT_EQ(project->lineTypeLibrary()->uuid(), mine->uuid());
    EXPECT_FALSE(project->lineCatalogFallback());

    const auto expectOnDefault = [&](const Project& p, const std::string& when, const std::string& named) {
        EXPECT_EQ(p.lineTypeLibrary()->uuid(), chemistry::LineTypeLibrary::defaultLibraryUUID()) << when;
        EXPECT_EQ(p.lineTypeLibrary()->catalogItems().size(), 3u) << when << ": the stored one";
        EXPECT_EQ(p.lineCatalogUUID, mine->uuid()) << when << ": the reference is kept";
        ASSERT_TRUE(p.lineCatalogFallback()) << when;
        EXPECT_EQ(p.lineCatalogFallback()->messageText, "The project's line catalog is gone");
        const auto& said = p.lineCatalogFallback()->informativeText;
        EXPECT_NE(said.find("The project Sample campaign names the line catalog " + named + ", which"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("It uses the stored line catalog Default (A2DC8871-28E6-489D-BB38-9B74DBC13671) instead."),
                  std::string::npos)
            << said;
    };
    // Deleted by another window, which tells so.
    chemistry::LineTypeLibrary::delete_(mine, false);
    std::vector<ProjectStatus::Kind> told;
    const auto subscription = project->statusSubject().publisher().sink(
        [&](const ProjectStatus& status) { told.push_back(status.kind()); });
    project->handle(ReferenceStatus{ReferenceStatus::Kind::lineCatalogDidChange, mine->uuid()});
    expectOnDefault(*project, "deleted while open", "Lines Renamed (" + mine->uuid().uuidString() + ")");
    EXPECT_EQ(told, (std::vector{ProjectStatus::Kind::lineCatalogWillChange, ProjectStatus::Kind::lineCatalogDidChange}));

    const auto file = folder.path / "Sample campaign.vlr";
    VelorametricsDocument::write(*project, file);
    const auto reopened = VelorametricsDocument::read(file);
    ASSERT_TRUE(reopened && reopened->project);
    // The file's catalog name may be an earlier catalog's: the identifier names it.
    expectOnDefault(*reopened->project, "reopened", mine->uuid().uuidString());

    // Another catalog chosen: the project says nothing more.
    project->lineCatalogName = "Default copy";
    project->lineCatalogUUID = chemistry::LineTypeLibrary::defaultLibraryUUID();
    project->loadCatalogs();
    EXPECT_FALSE(project->lineCatalogFallback());
}

// A project that names the default catalog, as an import of a data set analysed with it stores,
// is given another catalog in Project Settings: it runs on that catalog, stores its name and
// identifier, and runs on it again after a save and a reopening. Undo brings the stored Default
// back, not the built-in content under another identity.
TEST_F(ProjectCatalogLoading, ACatalogPickedForAProjectNamingDefaultIsLoadedStoredAndReopened) {
    const auto executor = platform::TestExecutor::install();
    testsupport::storeLineCatalog(3);
    const auto picked = testsupport::storeLineCatalog(2, "Default Copy");
    const auto pickedRevision =
        chemistry::LineTypeLibrary::withUUID(picked->uuid(), false, chemistry::CatalogSource::dataBase)->revision();

    const auto project = Project::makeNew();
    project->projectName = "Campaign";
    project->lineCatalogUUID = chemistry::LineTypeLibrary::defaultLibraryUUID();
    project->loadLineTypeLibrary(std::nullopt, std::nullopt, std::nullopt, "import:63");
    ASSERT_EQ(project->lineCatalogName, "Default");
    const auto document = std::make_shared<VelorametricsDocument>(project);
    {
        ProjectSheetModel sheet(document->project, document->history());
        sheet.settings().lineCatalogUUID.send(picked->uuid());
        ASSERT_TRUE(sheet.confirm());
    }
    const auto expectOnPicked = [&](const Project& p, const std::string& when, bool picking = true) {
        EXPECT_EQ(p.lineCatalogUUID, picked->uuid()) << when;
        EXPECT_EQ(p.lineCatalogName, "Default Copy") << when;
        if (picking) {
            EXPECT_EQ(p.lineCatalogRevision, pickedRevision) << when << ": the revision taken over";
        }
        ASSERT_TRUE(p.lineTypeLibrary()) << when;
        EXPECT_EQ(p.lineTypeLibrary()->uuid(), picked->uuid()) << when;
        EXPECT_EQ(p.lineTypeLibrary()->catalogItems().size(), 2u) << when << ": the picked catalog's lines";
        EXPECT_TRUE(p.lineTypeLibrary()->clusterTypeLibrary()) << when;
        EXPECT_FALSE(p.lineCatalogFallback()) << when;
    };
    expectOnPicked(*project, "confirmed");
    const auto file = folder.path / "Campaign.vlr";
    VelorametricsDocument::write(*project, file);
    const auto reopened = VelorametricsDocument::read(file);
    ASSERT_TRUE(reopened && reopened->project);
    expectOnPicked(*reopened->project, "reopened");

    document->history()->undo();
    EXPECT_EQ(project->lineCatalogName, "Default");
    EXPECT_EQ(project->lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(project->lineTypeLibrary()->uuid(), chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(project->lineTypeLibrary()->catalogItems().size(), 3u) << "the stored Default";

    // A file of an earlier build stored the picked catalog's identifier under the name "Default":
    // it opens on the picked catalog and stores that catalog's name.
    project->lineCatalogUUID = picked->uuid();
    VelorametricsDocument::write(*project, file);
    const auto earlier = VelorametricsDocument::read(file);
    ASSERT_TRUE(earlier && earlier->project);
    expectOnPicked(*earlier->project, "a file of an earlier build", false);

    // The name "Default" with an identifier the database does not hold: the built-in content,
    // without cluster catalog, and nothing to tell.
    chemistry::LineTypeLibrary::delete_(picked, false);
    const auto builtIn = VelorametricsDocument::read(file);
    ASSERT_TRUE(builtIn && builtIn->project);
    const auto& p = *builtIn->project;
    EXPECT_EQ(p.lineTypeLibrary()->catalogItems().size(),
              chemistry::LineTypeLibrary::withDefault(true)->catalogItems().size());
    EXPECT_NE(p.lineTypeLibrary()->uuid(), picked->uuid());
    EXPECT_FALSE(p.lineTypeLibrary()->clusterTypeLibrary());
    EXPECT_FALSE(p.lineCatalogFallback());
    EXPECT_EQ(p.lineCatalogName, "Default");
    EXPECT_EQ(p.lineCatalogUUID, picked->uuid());
}

/// Loads a project's line catalog from a database without connection.
void expectNoConnectionError() {
    const auto project = Project::makeNew();
    project->lineCatalogUUID = platform::UUID::random();
    try {
        project->loadLineTypeLibrary(std::nullopt, std::nullopt, std::nullopt, "caller");
        FAIL() << "no error";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.error, ProjectError::ErrorType::referenceDatabaseError);
        EXPECT_EQ(error.details, "No connection to reference data base");
        EXPECT_EQ(error.thrower, "caller");
    }
}

TEST_F(ProjectCatalogLoading, ADatabaseFailureBecomesAReferenceDatabaseError) {
    chemistry::setProgramDatabase(std::make_shared<DisconnectedDatabase>());
    expectNoConnectionError();
}

TEST(ProjectCatalogLoadingWithoutSetUp, TheSameFailureGivesTheSameMessage) {
    // The database handed to the catalogs alone, without the set-up of the chemistry module.
    chemistry::setProgramDatabase(std::make_shared<DisconnectedDatabase>());
    expectNoConnectionError();
    chemistry::setProgramDatabase(nullptr);
}

} // namespace
} // namespace velorametrics

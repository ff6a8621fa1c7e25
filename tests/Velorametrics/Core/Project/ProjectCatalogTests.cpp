#include <gtest/gtest.h>

#include "../FileReferenceDatabase.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "LogCapture.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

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
    const auto library = project->lineTypeLibrary();
    project->setUpCatalogs();
    EXPECT_FALSE(project->lineCatalogUUID);
    EXPECT_EQ(project->lineTypeLibrary(), library);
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
    ASSERT_GE(entries.size(), 2u);
    EXPECT_TRUE(entries[0].starts_with("error|Failed to load Line Catalog -> ")) << entries[0];
    EXPECT_EQ(entries[1], "debug|Try to load cluster type libray");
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

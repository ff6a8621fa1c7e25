#include <gtest/gtest.h>

#include "AppFixtures.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"

namespace velorametrics {
namespace {

std::int64_t count(referencedatabase::Connection& c, const std::string& sql) {
    referencedatabase::Statement statement(c, sql);
    return statement.scalarInt64().value_or(-1);
}

// The reference database that the build generates for new installations.
TEST(ShippedDatabase, HoldsTheDefaultCatalogsAtTheCurrentVersion) {
    auto database = std::make_shared<AppDatabase>();
    database->connect(std::filesystem::path(VELO_GENERATED_REFERENCE_DATABASE));
    auto& c = *database->database();
    EXPECT_EQ(AppDatabase::userVersion(c), AppDatabase::currentUserVersion);
    EXPECT_EQ(database->migrate(), AppDatabase::MigrationOutcome::unchanged);

    const auto lines = chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->isDefault);
    EXPECT_EQ(lines->catalogItems.size(), chemistry::LineTypeLibrary::withDefault(true)->catalogItems().size());
    EXPECT_GT(lines->catalogItems.size(), 10u);

    const auto clusterCatalogs = chemistry::ClusterTypeLibraryTable::allItems(c);
    ASSERT_EQ(clusterCatalogs.size(), 1u);
    EXPECT_TRUE(clusterCatalogs[0].isDefault);
    EXPECT_FALSE(clusterCatalogs[0].catalogItems.empty());
    const auto compositionCatalogs = chemistry::CompositionTypeLibraryTable::allItems(c);
    ASSERT_EQ(compositionCatalogs.size(), 1u);
    EXPECT_EQ(compositionCatalogs[0].uuid, chemistry::CompositionTypeLibrary::defaultLibraryUUID());
    EXPECT_TRUE(compositionCatalogs[0].isDefault);
    EXPECT_FALSE(compositionCatalogs[0].catalogItems.empty());

    EXPECT_EQ(count(c, "SELECT count(*) FROM \"TargetTable\" WHERE \"isDefault\" = 1"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) FROM \"SpectrumTemplateTable\" WHERE \"isDefault\" = 1"), 4);
    EXPECT_GT(count(c, "SELECT count(*) FROM \"TemplateType\""), 0);

    // Served for download, it passes the checks of a downloaded database within their limits.
    EXPECT_GT(AppDatabase::readDownloadedDatabase(VELO_GENERATED_REFERENCE_DATABASE), lines->catalogItems.size());
}

} // namespace
} // namespace velorametrics

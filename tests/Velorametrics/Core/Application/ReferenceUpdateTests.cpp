#include <gtest/gtest.h>

#include "AppFixtures.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace velorametrics {
namespace {

using namespace chemistry;
using referencedatabase::Connection;

LineType lineType(const std::string& formula, customunits::IonType ionType = customunits::IonType::cation) {
    return LineType::fromDescriptiveString(formula, std::nullopt, ionType);
}

LineTypeLibraryRecord lineCatalog(std::string name, std::int64_t revision, bool isDefault,
                                  std::vector<LineType> items) {
    LineTypeLibraryRecord record;
    record.uuid = platform::UUID::random();
    record.createdOn = "test";
    record.name = std::move(name);
    record.revision = revision;
    record.isDefault = isDefault;
    record.catalogItems = std::move(items);
    return record;
}

/// A newer reference database with default and user catalogs, and a user's database that has
/// some of their rows, some of them different.
class ReferenceUpdate : public ::testing::Test {
protected:
    ReferenceUpdate() {
        auto& s = *sourceDatabase->database();
        defaultA = lineCatalog("A", 3, true, {co, n2});
        defaultB = lineCatalog("B", 1, true, {n2, o2}); // n2 in both: handled once
        LineTypeLibraryTable::insert(defaultA, s);
        LineTypeLibraryTable::insert(defaultB, s);
        LineTypeLibraryTable::insert(lineCatalog("Mine", 9, false, {ar}), s);
        CompatibilityTable::insert(u1, v1, s);
        CompatibilityTable::insert(u2, v2, s);

        // Two cluster types share their ion (water): it is copied once.
        for (const auto& cluster : {co, o2}) {
            ClusterType type;
            type.uuid = platform::UUID::random();
            type.ionUUID = source.water.uuid;
            type.clusterUUID = cluster.uuid;
            type.name = "cluster of " + cluster.formula();
            clusters.catalogItems.push_back(type);
        }
        clusters.uuid = platform::UUID::random();
        clusters.createdOn = "test";
        clusters.name = "Clusters";
        clusters.version = 3.0f;
        clusters.revision = 2;
        clusters.isDefault = true;
        ClusterTypeLibraryTable::insert(clusters, s);

        auto& u = *user()->database();
        LineTypeTable::insert(coAnion, u); // differs from the source's
        LineTypeTable::insert(n2, u);      // equal
        auto newer = defaultA;
        newer.revision = 5;
        newer.catalogItems = {coAnion};
        LineTypeLibraryTable::insert(newer, u);
        CompatibilityTable::insert(u1, platform::UUID::random(), u);
    }

    std::shared_ptr<AppDatabase> user() {
        if (!database->database()) database->connect();
        return database;
    }
    std::optional<LineType> userLineType(const LineType& type) {
        return LineTypeTable::item(type.uuid, *user()->database());
    }

    testing::TemporaryApplication app;
    bool ready = (AppInfo::setup(app.preferences), true);
    testing::ReferenceFile source{app.folder.path / "download.sqlite", 33};
    testing::ReferenceFile userFile{app.userDatabase(), 33};
    std::shared_ptr<testsupport::FileReferenceDatabase> sourceDatabase =
        std::make_shared<testsupport::FileReferenceDatabase>(source.path);
    std::shared_ptr<AppDatabase> database = std::make_shared<AppDatabase>();

    LineType co = lineType("CO");
    LineType coAnion = [this] {
        auto anion = co;
        anion.ionType = customunits::IonType::anion;
        return anion;
    }();
    LineType n2 = lineType("NO");
    LineType o2 = lineType("CH");
    LineType ar = lineType("Ar");
    LineTypeLibraryRecord defaultA, defaultB;
    ClusterTypeCatalogRecord clusters;
    platform::UUID u1 = platform::UUID::random(), v1 = platform::UUID::random();
    platform::UUID u2 = platform::UUID::random(), v2 = platform::UUID::random();
};

TEST_F(ReferenceUpdate, DefaultCatalogsAndMissingCompatibilitiesReachTheUsersDatabase) {
    sourceDatabase.reset();
    database->update(source.path);
    auto& u = *user()->database();

    EXPECT_EQ(userLineType(co)->ionType, customunits::IonType::cation) << "a differing line type is overwritten";
    EXPECT_TRUE(userLineType(o2));
    EXPECT_FALSE(userLineType(ar)) << "user catalogs of the source are ignored";
    EXPECT_EQ(LineTypeLibraryTable::storedRevision(defaultA.uuid, u), 5) << "a higher revision is kept";
    EXPECT_EQ(LineTypeLibraryTable::storedRevision(defaultB.uuid, u), 1);

    EXPECT_NE(CompatibilityTable::compatibleType(u1, u), v1) << "an existing record is kept";
    EXPECT_EQ(CompatibilityTable::compatibleType(u2, u), v2);

    const auto stored = ClusterTypeLibraryTable::item(clusters.uuid, u);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->revision, 2);
    EXPECT_EQ(stored->catalogItems.size(), 2u);
    EXPECT_TRUE(userLineType(source.water)) << "the ion of the cluster types";

    // Again: everything is up to date, nothing changes.
    database->update(source.path);
    EXPECT_EQ(LineTypeLibraryTable::storedRevision(defaultB.uuid, u), 1);
    EXPECT_EQ(ClusterTypeLibraryTable::revision(clusters.uuid, u), 2);
}

TEST_F(ReferenceUpdate, ANewerCatalogRevisionReplacesTheUsersRow) {
    auto& s = *sourceDatabase->database();
    auto newer = defaultA;
    newer.revision = 8;
    newer.name = "A, revised";
    LineTypeLibraryTable::delete_(defaultA.uuid, s);
    LineTypeLibraryTable::insert(newer, s);
    sourceDatabase.reset();
    database->update(source.path);
    const auto stored = LineTypeLibraryTable::item(defaultA.uuid, *user()->database());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "A, revised");
    EXPECT_EQ(stored->revision, 8) << "the source's revision";
}

TEST_F(ReferenceUpdate, AFailureLeavesTheUsersDatabaseAsItWas) {
    sourceDatabase.reset();
    referencedatabase::execute(*user()->database(), "DROP TABLE \"ClusterTypeLibrary\"");
    EXPECT_THROW(database->update(source.path), referencedatabase::ReferenceDatabaseError);
    auto& u = *user()->database();
    EXPECT_EQ(userLineType(co)->ionType, customunits::IonType::anion);
    EXPECT_FALSE(LineTypeLibraryTable::storedRevision(defaultB.uuid, u));
    EXPECT_FALSE(CompatibilityTable::compatibleType(u2, u));
}

TEST_F(ReferenceUpdate, NothingHappensWithoutAUsersDatabaseOrWithAnUnreadableSource) {
    EXPECT_THROW(database->update(app.folder.write("broken.sqlite", "definitely not a database file, honestly")),
                 referencedatabase::ReferenceDatabaseError);
    std::filesystem::remove(app.userDatabase());
    EXPECT_NO_THROW(database->update(source.path));
    EXPECT_FALSE(std::filesystem::exists(app.userDatabase()));
}

} // namespace
} // namespace velorametrics

#include <gtest/gtest.h>

#include "AppFixtures.hpp"
#include "../../../Chemistry/LineTypes/LineTypeFixtures.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Application/InstalledContent.hpp"
#include "Primitives/Locking/Locked.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "Velorametrics/Core/Model/ProjectError.hpp"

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
        // The user's rows came with a download long ago and were not changed since: the program
        // recorded them as it wrote them.
        stamp(u, "LineType", "2020-01-01T00:00:00.000");
        InstalledContent::recordAll(u);
    }

    static void stamp(Connection& c, const char* table, const std::string& updatedAt) {
        referencedatabase::Statement s(c, std::string("UPDATE \"") + table + "\" SET \"updatedAt\" = ?");
        s.bind(1, updatedAt);
        s.run();
    }
    static std::string updatedAt(Connection& c, const char* table, const platform::UUID& uuid) {
        referencedatabase::Statement s(c, std::string("SELECT \"updatedAt\" FROM \"") + table + "\" WHERE uuid = ?");
        s.bind(1, uuid);
        return s.step() ? s.text(0) : "<none>";
    }
    /// The reason the update refuses the source for (ReferenceDatabaseError), "" when it runs.
    std::string updateRefusal(const referencedatabase::UntrustedLimits& limits = {}) {
        sourceDatabase.reset();
        try {
            database->update(source.path, limits);
            return "";
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            return error.what();
        }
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

// Whose a row is follows from its content against what the program installed, whatever the dates
// say: the user's edit from before the download was made is kept, a row the program wrote after
// it is brought up to date.
TEST_F(ReferenceUpdate, TheUsersChangeOfADefaultRowIsKeptAndAnUntouchedOneIsBroughtUpToDate) {
    auto& s = *sourceDatabase->database();
    auto& u = *user()->database();
    stamp(s, "LineType", "2024-01-01T00:00:00.000");
    stamp(s, "ClusterType", "2024-01-01T00:00:00.000");
    // The user changed water (a cluster ion of the cluster types) in 2023.
    auto water = *userLineType(source.water);
    water.ionType = customunits::IonType::anion;
    LineTypeTable::update(water, u);
    stamp(u, "ClusterType", "2023-06-01T00:00:00.000");
    referencedatabase::execute(u, "UPDATE \"LineType\" SET \"updatedAt\" = '2023-06-01T00:00:00.000' WHERE uuid = '" +
                                      source.water.uuid.uuidString() + "'");
    // The program rewrote the anion of CO in 2025 with its own decisions: still the program's row.
    auto decided = *userLineType(co);
    decided.isDefault = true;
    decided.isMainIsotopologue = true;
    LineTypeTable::update(decided, u);
    referencedatabase::execute(u, "UPDATE \"LineType\" SET \"updatedAt\" = '2025-06-01T00:00:00.000' WHERE uuid = '" +
                                      co.uuid.uuidString() + "'");
    sourceDatabase.reset();

    const auto report = database->update(source.path);
    EXPECT_EQ(userLineType(source.water)->ionType, customunits::IonType::anion) << "the user's change is kept";
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type " + source.water.formula()});
    EXPECT_EQ(userLineType(co)->ionType, customunits::IonType::cation) << "the newer default replaces the old row";
    EXPECT_EQ(updatedAt(u, "LineType", co.uuid), "2024-01-01T00:00:00.000") << "written rows keep the source's stamp";

    // The same download again: nothing is left to write, and the user's row is still kept.
    const auto again = database->update(source.path);
    EXPECT_EQ(again.keptUserRows, report.keptUserRows);
    EXPECT_EQ(updatedAt(u, "LineType", co.uuid), "2024-01-01T00:00:00.000");
    EXPECT_EQ(userLineType(source.water)->ionType, customunits::IonType::anion);
}

// A type the program installed and the user deleted stays deleted, named as kept so, however
// often the update runs; no catalog the update writes lists it. A type the program never
// installed is still added.
TEST_F(ReferenceUpdate, AShippedTypeTheUserDeletedStaysDeletedAndIsNamed) {
    auto& u = *user()->database();
    ASSERT_TRUE(InstalledContent::recorded(InstalledContent::lineTypes, n2.uuid, u));
    LineTypeTable::delete_(n2.uuid, u);
    sourceDatabase.reset();

    for (const char* run : {"first update", "second update"}) {
        const auto report = database->update(source.path);
        EXPECT_FALSE(userLineType(n2)) << run;
        EXPECT_EQ(report.keptDeletedRows, std::vector<std::string>{"line type NO of A"}) << run;
        EXPECT_EQ(std::count(report.keptUserRows.begin(), report.keptUserRows.end(), "line type NO of A"), 0) << run;
        EXPECT_TRUE(userLineType(o2)) << run << ": a type the program never installed is added";
        referencedatabase::Statement list(u, "SELECT \"lineTypes\" FROM \"LineTypeLibrary\" WHERE \"uuid\" = ?");
        list.bind(1, defaultB.uuid);
        ASSERT_TRUE(list.step()) << run << ": the catalog the update brought";
        const auto listed = chemistry::UUIDArray::fromColumnValue(list.blob(0));
        ASSERT_TRUE(listed) << run;
        EXPECT_EQ(listed->uuids(), std::vector<platform::UUID>{o2.uuid}) << run << ": the deleted type is not listed";
        EXPECT_TRUE(InstalledContent::recorded(InstalledContent::lineTypes, n2.uuid, u))
            << run << ": the record keeps the deletion known";
    }
}

// A deletion rewrites only the catalogs that list the type; a newer download's default catalog
// then puts what it changed since the program installed it onto the user's list, whatever the
// revisions say, while what the user deleted stays deleted and what the user took out of the list
// stays out, both named.
TEST_F(ReferenceUpdate, AfterADeletionANewlyShippedMemberReachesTheUsersList) {
    const auto clusterOf = [this](const LineType& cluster, std::string name) {
        ClusterType type;
        type.uuid = platform::UUID::random();
        type.ionUUID = source.water.uuid;
        type.clusterUUID = cluster.uuid;
        type.name = std::move(name);
        return type;
    };
    const auto uuids = [](const auto& items) {
        std::vector<platform::UUID> result;
        for (const auto& item : items) result.push_back(item.uuid);
        return result;
    };
    const auto lineList = [this](const platform::UUID& catalog) {
        return LineTypeLibraryTable::lineTypeUUIDsByLibrary(*user()->database()).at(catalog);
    };
    const auto clusterList = [this](const platform::UUID& catalog) {
        return ClusterTypeLibraryTable::clusterTypeUUIDs(*user()->database()).at(catalog);
    };
    const auto reopenSource = [this] {
        sourceDatabase = std::make_shared<testsupport::FileReferenceDatabase>(source.path);
        return sourceDatabase->database();
    };
    const auto contains = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    {
        SCOPED_TRACE("a line type deleted");
        sourceDatabase.reset();
        database->update(source.path);
        ASSERT_EQ(lineList(defaultB.uuid), (std::vector{n2.uuid, o2.uuid}));
        const auto own = lineCatalog("Own", 4, false, {co});
        LineTypeLibraryTable::insert(own, *user()->database());
        deleteLineTypesWith(*user(), {n2.uuid});
        EXPECT_EQ(LineTypeLibraryTable::storedRevision(own.uuid, *user()->database()), 4)
            << "a catalog that does not list the type keeps its revision";
        EXPECT_EQ(LineTypeLibraryTable::storedRevision(defaultB.uuid, *user()->database()), 2);

        // The download's B gains He and has the revision of the user's B now.
        const auto he = lineType("He");
        auto shipped = defaultB;
        shipped.catalogItems = {n2, o2, he};
        LineTypeLibraryTable::update(shipped, *reopenSource());
        sourceDatabase.reset();
        for (const char* run : {"first update", "second update"}) {
            const auto report = database->update(source.path);
            EXPECT_EQ(lineList(defaultB.uuid), (std::vector{o2.uuid, he.uuid})) << run;
            EXPECT_EQ(LineTypeLibraryTable::storedRevision(defaultB.uuid, *user()->database()), 2) << run;
            EXPECT_FALSE(userLineType(n2)) << run;
            EXPECT_TRUE(contains(report.keptDeletedRows, "line type NO of A")) << run;
        }
    }
    {
        SCOPED_TRACE("a cluster type deleted, another taken out of the list");
        const auto c1 = clusterOf(ar, "WxK"), c3 = clusterOf(o2, "WxNa");
        auto shipped = clusters;
        shipped.catalogItems = {clusters.catalogItems[0], clusters.catalogItems[1], c1, c3};
        ClusterTypeLibraryTable::update(shipped, *reopenSource());
        sourceDatabase.reset();
        database->update(source.path);
        auto& u = *user()->database();
        const auto before = ClusterTypeLibraryTable::revision(clusters.uuid, u).value_or(-1);
        ASSERT_EQ(clusterList(clusters.uuid), uuids(shipped.catalogItems));

        // The user deletes WxK, then takes WxNa out of the catalog's list.
        deleteClusterType(*user(), c1);
        auto kept = uuids(shipped.catalogItems);
        std::erase(kept, c1.uuid);
        ASSERT_EQ(clusterList(clusters.uuid), kept);
        std::erase(kept, c3.uuid);
        ClusterTypeLibraryTable::setClusterTypeUUIDs(kept, clusters.uuid, u);
        ASSERT_EQ(ClusterTypeLibraryTable::revision(clusters.uuid, u), before + 2);

        // The download ships WxNew11 after the first type and no longer ships the second, under a
        // newer revision and name.
        const auto fresh = clusterOf(co, "WxNew11");
        auto newer = shipped;
        newer.name = "Clusters 2027";
        newer.catalogItems = {shipped.catalogItems[0], fresh, c1, c3};
        auto& s = *reopenSource();
        ClusterTypeLibraryTable::update(newer, s);
        referencedatabase::execute(s, "UPDATE \"ClusterTypeLibrary\" SET \"revision\" = 40");
        sourceDatabase.reset();
        for (const char* run : {"first update", "second update"}) {
            const auto report = database->update(source.path);
            EXPECT_EQ(clusterList(clusters.uuid), (std::vector{clusters.catalogItems[0].uuid, fresh.uuid}))
                << run << ": what the shipped catalog gained comes in, what it dropped goes";
            EXPECT_TRUE(containsClusterType(*user(), clusters.catalogItems[1].uuid)) << run << ": the type stays";
            const auto stored = ClusterTypeLibraryTable::item(clusters.uuid, u);
            ASSERT_TRUE(stored) << run;
            EXPECT_EQ(stored->name, "Clusters 2027") << run;
            EXPECT_EQ(stored->revision, 40) << run;
            EXPECT_FALSE(containsClusterType(*user(), c1.uuid)) << run;
            EXPECT_TRUE(contains(report.keptDeletedRows, "cluster type WxK of Clusters 2027")) << run;
            EXPECT_EQ(report.keptRemovedMembers, std::vector<std::string>{"cluster type WxNa of Clusters 2027"})
                << run;
        }
    }
}

// A database of a build that kept no record: a row that holds what the download holds, but for
// the program's own decisions and stamps, is the program's; any other difference is the user's.
TEST_F(ReferenceUpdate, WithoutARecordOnlyTheProgramsDecisionsAreTakenForItsOwn) {
    auto& u = *user()->database();
    referencedatabase::execute(u, "DROP TABLE \"InstalledContent\"");
    auto decided = *userLineType(n2);
    decided.isDefault = true;
    decided.isMainIsotopologue = false;
    LineTypeTable::update(decided, u);
    sourceDatabase.reset();

    const auto report = database->update(source.path);
    EXPECT_EQ(userLineType(co)->ionType, customunits::IonType::anion) << "unknown whose: kept";
    EXPECT_EQ(report.keptUserRows, (std::vector<std::string>{"line type CO of A", "line type CO"}))
        << "an item of a line catalog, and the cluster of a cluster type";
    EXPECT_FALSE(userLineType(n2)->isDefault) << "the source's decisions replace the program's";
    EXPECT_EQ(userLineType(n2)->isMainIsotopologue, std::nullopt);
    EXPECT_TRUE(InstalledContent::holdsRecorded(InstalledContent::lineTypes, n2.uuid, u)) << "recorded from now on";
    EXPECT_FALSE(InstalledContent::recorded(InstalledContent::lineTypes, co.uuid, u));
}

// A database of version 26, migrated: its line type columns stand in another order than the
// download's, and water differs from the download's only in the program's decision. It is the
// program's row, not the user's.
TEST_F(ReferenceUpdate, AMigratedDatabaseWithoutARecordComparesItsRowsColumnByName) {
    database.reset();
    std::filesystem::remove(app.userDatabase());
    testing::ReferenceFile earlier{app.userDatabase(), 26};
    database = std::make_shared<AppDatabase>();
    database->connect();
    ASSERT_EQ(database->migrate(), AppDatabase::MigrationOutcome::migrated);
    database->setUpReferenceDatabase();
    // The download holds water as the migration rewrote it (its schema had no SMILES to keep).
    auto migrated = *userLineType(source.water);
    migrated.isMainIsotopologue = source.water.isMainIsotopologue;
    LineTypeTable::update(migrated, *sourceDatabase->database());
    auto decided = migrated;
    decided.isMainIsotopologue = false;
    LineTypeTable::update(decided, *user()->database());
    sourceDatabase.reset();

    const auto report = database->update(source.path);
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{});
    EXPECT_EQ(userLineType(source.water)->isMainIsotopologue, source.water.isMainIsotopologue);
}

TEST_F(ReferenceUpdate, AHostileSourceIsRefusedWithItsReasonAndChangesNothing) {
    const struct {
        const char* name;
        std::function<void(Connection&)> change;
        referencedatabase::UntrustedLimits limits;
        const char* reason;
    } cases[]{
        {"recursive view",
         [](Connection& c) {
             referencedatabase::execute(c, "DROP TABLE \"Compatability\"");
             referencedatabase::execute(c, "CREATE VIEW \"Compatability\" AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                           "ALL SELECT i + 1 FROM n) SELECT printf('%d', i) AS uuid, printf('%d', i) "
                                           "AS compatibleWith FROM n");
         },
         {},
         "it holds the view \"Compatability\""},
        {"trigger",
         [](Connection& c) {
             referencedatabase::execute(c, "CREATE TRIGGER t AFTER UPDATE ON \"LineType\" BEGIN SELECT 1; END");
         },
         {},
         "it holds the trigger \"t\""},
        {"huge row",
         [](Connection& c) {
             referencedatabase::execute(c, "UPDATE \"LineType\" SET \"note\" = printf('%.*c', 100000, 'x')");
         },
         [] {
             referencedatabase::UntrustedLimits limits;
             limits.maximumValueSize = 50'000;
             return limits;
         }(),
         "it holds a value larger than the 50000 bytes allowed"},
        {"unrelated schema",
         [](Connection& c) {
             for (const char* table : {"LineType", "LineTypeLibrary", "ClusterType", "ClusterTypeLibrary"})
                 referencedatabase::execute(c, std::string("DROP TABLE \"") + table + "\"");
         },
         {},
         "it lacks the table \"ClusterType\""},
    };
    const auto before = userLineType(co);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ReferenceFile hostile{app.folder.path / (std::string(c.name) + ".sqlite"), 33};
        {
            auto connection = referencedatabase::openConnection(hostile.path);
            LineTypeLibraryTable::insert(defaultB, *connection);
            c.change(*connection);
        }
        try {
            database->update(hostile.path, c.limits);
            ADD_FAILURE() << "accepted";
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            EXPECT_EQ(error.what(), "The reference database " + hostile.path.filename().string() + " was refused: " +
                                        c.reason);
        }
        EXPECT_EQ(userLineType(co)->ionType, before->ionType);
        EXPECT_FALSE(userLineType(o2));
        EXPECT_FALSE(LineTypeLibraryTable::storedRevision(defaultB.uuid, *user()->database()));
    }
}

TEST_F(ReferenceUpdate, TheWindowsNeedNotWaitForAnUpdate) {
    sourceDatabase.reset();
    // The shared connection is busy the whole time (a window reading the line types): the
    // update goes through a connection of its own and ends all the same.
    const auto shared = user()->database();
    std::future<AppDatabase::UpdateReport> running;
    {
        const referencedatabase::ConnectionLock reading(*shared);
        running = std::async(std::launch::async, [this] { return database->update(source.path); });
        ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    running.get();
    EXPECT_TRUE(userLineType(o2)) << "the shared connection sees the committed update";
}

TEST_F(ReferenceUpdate, AFirstInstallTakesOnlyAReferenceDatabaseWithADefaultLineCatalog) {
    std::filesystem::remove(app.userDatabase());
    const auto unrelated = app.folder.path / "photos.sqlite";
    referencedatabase::execute(*referencedatabase::openConnection(unrelated), "CREATE TABLE \"Photo\" (\"x\" BLOB)");
    testing::ReferenceFile empty{app.folder.path / "empty.sqlite", 33};
    const struct {
        std::filesystem::path file;
        const char* reason;
    } refused[]{
        {unrelated, "it holds the table \"Photo\", which is no table of a reference database"},
        {empty.path, "it holds no default line catalog"},
    };
    for (const auto& c : refused) {
        try {
            database->createDefaultDatabase(c.file);
            ADD_FAILURE() << c.file;
        } catch (const ProjectError& error) {
            EXPECT_EQ(error.details, "The reference database " + c.file.filename().string() + " was refused: " + c.reason);
        }
        EXPECT_FALSE(std::filesystem::exists(app.userDatabase()));
    }
    sourceDatabase.reset();
    database->createDefaultDatabase(source.path);
    EXPECT_TRUE(LineTypeLibraryTable::storedRevision(defaultA.uuid, *user()->database()));
}

// A type the user made that holds what a shipped one holds is the user's: an update neither
// merges nor deletes it, and the cluster type built on it keeps its ion. A row an earlier build
// installed (made elsewhere) and the user left is merged, and whatever named it names the
// successor.
TEST_F(ReferenceUpdate, AnUpdateMergesOnlyAnEarlierBuildsRowsAndRepointsWhatNamedThem) {
    auto& u = *user()->database();
    auto mine = co;
    mine.uuid = platform::UUID::random();
    mine.createdOn = chemistry::ChemistryInfo::machineIdentifier();
    LineTypeTable::insert(mine, u);
    auto earlier = n2;
    earlier.uuid = platform::UUID::random();
    earlier.createdOn = "02:fc:00:00:00:07";
    LineTypeTable::insert(earlier, u);
    auto isotopologue = lineType("!U14!NN!U16!NO");
    isotopologue.mainIsotopologue = earlier.uuid;
    LineTypeTable::insert(isotopologue, u);
    ClusterType built;
    built.uuid = platform::UUID::random();
    built.ionUUID = mine.uuid;
    built.clusterUUID = earlier.uuid;
    built.name = "CO/NO";
    ClusterTypeTable::insert(built, u);
    sourceDatabase.reset();

    const auto report = database->update(source.path);
    EXPECT_TRUE(userLineType(mine)) << "the user's own type stays";
    EXPECT_FALSE(userLineType(earlier)) << "merged into its successor";
    EXPECT_EQ(report.mergedEarlierRows, std::vector<std::string>{"line type NO"});
    const auto cluster = ClusterTypeTable::item(built.uuid, u);
    ASSERT_TRUE(cluster);
    EXPECT_EQ(cluster->ionUUID, mine.uuid);
    EXPECT_EQ(cluster->clusterUUID, n2.uuid) << "the cluster type names the successor";
    EXPECT_EQ(userLineType(isotopologue)->mainIsotopologue, n2.uuid);
    EXPECT_EQ(CompatibilityTable::compatibleType(earlier.uuid, u), n2.uuid);

    database->disconnect();
    const auto again = database->update(source.path);
    EXPECT_TRUE(again.mergedEarlierRows.empty());
    EXPECT_TRUE(userLineType(mine));
}

// A user's database, exported and brought to a new machine by Update Database, carries the
// user's edit: it stays the user's there, and the next ordinary update keeps it and says so.
TEST_F(ReferenceUpdate, AnEditThatCameBackWithAnExportedDatabaseStaysTheUsers) {
    sourceDatabase.reset();
    database->update(source.path);
    const auto exported = app.folder.path / "export.sqlite";
    {
        std::filesystem::copy_file(source.path, exported);
        auto connection = referencedatabase::openConnection(exported);
        InstalledContent::recordAll(*connection);
        auto edited = *LineTypeTable::item(n2.uuid, *connection);
        edited.iuapacName = "nitric oxide as I write it";
        ASSERT_TRUE(LineTypeTable::update(edited, *connection));
    }
    database->disconnect();
    database->update(exported);
    EXPECT_EQ(userLineType(n2)->iuapacName, "nitric oxide as I write it") << "the export brings the edit";
    database->disconnect();

    const auto report = database->update(source.path);
    EXPECT_EQ(userLineType(n2)->iuapacName, "nitric oxide as I write it");
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type NO of A"});
}

// A flag the user set in maintenance is the user's: an update that brings a fix of the row
// leaves it, also after a restart; one the program decided follows the download.
TEST_F(ReferenceUpdate, AFlagTheUserSetSurvivesAnUpdateThatFixesTheRow) {
    auto shipped = n2;
    shipped.isDefault = true;
    shipped.isMainIsotopologue = true;
    LineTypeTable::update(shipped, *sourceDatabase->database());
    sourceDatabase.reset();
    database->update(source.path);
    ASSERT_TRUE(userLineType(n2)->isDefault);
    auto unticked = *userLineType(n2);
    unticked.isDefault = false;
    ASSERT_TRUE(chemistry::saveLineType(*user(), unticked));

    {
        auto connection = referencedatabase::openConnection(source.path);
        auto fixed = shipped;
        fixed.note = "a fix";
        fixed.isMainIsotopologue = false;
        LineTypeTable::update(fixed, *connection);
    }
    database->disconnect();
    const auto report = database->update(source.path);
    EXPECT_EQ(userLineType(n2)->note, "a fix") << "the fix arrives";
    EXPECT_FALSE(userLineType(n2)->isDefault) << "the user's untick stays";
    EXPECT_EQ(userLineType(n2)->isMainIsotopologue, false) << "the program's flag follows the download";
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{});
    database->disconnect();
    database->update(source.path);
    EXPECT_FALSE(userLineType(n2)->isDefault) << "after a restart too";
}

// The program's own writes (a cluster ion it assigns) keep a row the program's, so a fix still
// reaches it; the user's write makes it the user's. A column added to the table later with a
// default changes no row's digest.
TEST_F(ReferenceUpdate, TheProgramsOwnWritesKeepARowItsOwn) {
    sourceDatabase.reset();
    database->update(source.path);
    database->setUpReferenceDatabase();
    auto& u = *user()->database();
    auto clustered = *userLineType(n2);
    clustered.clusterIon = chemistry::ClusterIon(std::nullopt, platform::UUID::random(), 2);
    ASSERT_TRUE(chemistry::saveLineType(*user(), clustered, chemistry::LineTypeWriter::program));
    EXPECT_TRUE(InstalledContent::holdsRecorded(InstalledContent::lineTypes, n2.uuid, u));
    auto edited = *userLineType(o2);
    edited.note = "mine";
    ASSERT_TRUE(chemistry::saveLineType(*user(), edited));
    EXPECT_FALSE(InstalledContent::holdsRecorded(InstalledContent::lineTypes, o2.uuid, u));
    referencedatabase::execute(u, "ALTER TABLE \"LineType\" ADD COLUMN \"addedLater\" INTEGER NOT NULL DEFAULT 7");
    EXPECT_TRUE(InstalledContent::holdsRecorded(InstalledContent::lineTypes, n2.uuid, u));

    {
        auto connection = referencedatabase::openConnection(source.path);
        for (auto type : {n2, o2}) {
            type.note = "a fix";
            LineTypeTable::update(type, *connection);
        }
    }
    database->disconnect();
    const auto report = database->update(source.path);
    EXPECT_EQ(userLineType(n2)->note, "a fix");
    EXPECT_EQ(userLineType(o2)->note, "mine");
    EXPECT_EQ(report.keptUserRows, (std::vector<std::string>{"line type CH of B", "line type CH"}))
        << "an item of a line catalog, and the cluster of a cluster type";
    chemistry::setProgramWriteRecording(nullptr);
}

// Every stored field of a line type, by the table of fields, reaches the user's database through
// an update, and a new machine through an export of it brought in by another update.
TEST_F(ReferenceUpdate, EveryStoredFieldSurvivesAnUpdateAndAnExportBroughtInAgain) {
    const auto full = chemistry::testing::lineTypeWithEveryField();
    {
        auto& s = *sourceDatabase->database();
        LineTypeTable::insert(full, s);
        LineTypeLibraryTable::insert(lineCatalog("Full", 1, true, {full}), s);
    }
    sourceDatabase.reset();
    const auto expectEveryField = [&](const std::string& road) {
        const auto stored = userLineType(full);
        ASSERT_TRUE(stored) << road;
#define EXPECT_FIELD(Type, name, ...)                                                                                  \
    EXPECT_TRUE(chemistry::lineTypeFields::same(stored->name, full.name)) << road << " loses " #name;
        CHEMISTRY_LINE_TYPE_FIELDS(EXPECT_FIELD)
#undef EXPECT_FIELD
        EXPECT_EQ(stored->mass(), full.mass()) << road;
    };
    database->update(source.path);
    expectEveryField("an update");

    const auto exported = app.folder.path / "export.sqlite";
    database->copyDatabaseFromApplicationSupport(exported);
    database->disconnect();
    std::filesystem::remove(app.userDatabase());
    testing::ReferenceFile fresh{app.userDatabase(), 33};
    database->update(exported);
    expectEveryField("an export brought in");
}

// Every stored field, by the table of fields, on the digest's road and the update's: a user's
// edit of any single field makes the row the user's, and an update keeps it (a flag, recorded
// apart, stays the user's while the update's fix of the row arrives); a newer shipped value of a
// field the user did not edit arrives.
TEST_F(ReferenceUpdate, EveryStoredFieldTakesTheDigestsRoadAndTheUpdatesRoad) {
    const auto full = chemistry::testing::lineTypeWithEveryField();
    const auto unknown = chemistry::testing::unknownLineTypeWithEveryField();
    const auto base = lineType("CO");
    const std::set<std::string> flags(InstalledContent::flagColumns(InstalledContent::lineTypes).begin(),
                                      InstalledContent::flagColumns(InstalledContent::lineTypes).end());
    struct Road {
        std::string field;
        LineType edited, arriving; // the user edits the first; the download changes the second
        std::function<bool(const LineType&)> holdsNewValue;
    };
    std::vector<Road> roads;
#define CHEMISTRY_ROAD(Type, name, ...)                                                                                \
    {                                                                                                                  \
        auto value = chemistry::lineTypeFields::same(base.name, full.name) ? unknown.name : full.name;                 \
        Road road{#name, base, base,                                                                                   \
                  [value](const LineType& t) { return chemistry::lineTypeFields::same(t.name, value); }};              \
        road.edited.uuid = platform::UUID::random();                                                                   \
        road.arriving.uuid = platform::UUID::random();                                                                 \
        ASSERT_FALSE(road.holdsNewValue(base)) << #name;                                                               \
        road.edited.name = value;                                                                                      \
        road.arriving.name = value;                                                                                    \
        roads.push_back(std::move(road));                                                                              \
    }
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_ROAD)
#undef CHEMISTRY_ROAD

    std::vector<LineType> shipped;
    {
        auto& s = *sourceDatabase->database();
        for (const auto& road : roads)
            for (const auto& uuid : {road.edited.uuid, road.arriving.uuid}) {
                auto type = base;
                type.uuid = uuid;
                LineTypeTable::insert(type, s);
                shipped.push_back(type);
            }
        LineTypeLibraryTable::insert(lineCatalog("Fields", 1, true, shipped), s);
    }
    sourceDatabase.reset();
    database->update(source.path);

    for (const auto& road : roads) {
        SCOPED_TRACE(road.field);
        ASSERT_TRUE(InstalledContent::holdsRecorded(InstalledContent::lineTypes, road.edited.uuid, *user()->database()));
        ASSERT_TRUE(chemistry::saveLineType(*user(), road.edited));
        EXPECT_EQ(InstalledContent::holdsRecorded(InstalledContent::lineTypes, road.edited.uuid, *user()->database()),
                  flags.contains(road.field))
            << "the user's edit of the field makes the row the user's (a flag is recorded apart)";
    }
    {
        auto connection = referencedatabase::openConnection(source.path);
        for (const auto& road : roads) {
            auto fixed = base;
            fixed.uuid = road.edited.uuid;
            (road.field == "note" ? fixed.shortName : fixed.note) = "a fix";
            LineTypeTable::update(fixed, *connection);
            LineTypeTable::update(road.arriving, *connection);
        }
    }
    database->disconnect();
    const auto report = database->update(source.path);

    for (const auto& road : roads) {
        SCOPED_TRACE(road.field);
        const auto kept = userLineType(road.edited);
        const auto arrived = userLineType(road.arriving);
        ASSERT_TRUE(kept && arrived);
        EXPECT_TRUE(road.holdsNewValue(*kept)) << "the update overwrites the user's edit";
        const bool fixArrived = (road.field == "note" ? kept->shortName : kept->note) == "a fix";
        EXPECT_EQ(fixArrived, flags.contains(road.field)) << "a row the user changed is kept whole, but for a flag";
        EXPECT_TRUE(road.holdsNewValue(*arrived)) << "the download's new value does not arrive";
    }
    EXPECT_EQ(std::count(report.keptUserRows.begin(), report.keptUserRows.end(), "line type CO of Fields"),
              std::ptrdiff_t(roads.size() - flags.size()))
        << "the window names each row kept as the user changed it";
}


/// Three cluster types the program installed in the user's database from a default cluster catalog
/// (recorded as the program's), and a newer set that renames one of them.
class ClusterTypeUpdate : public ReferenceUpdate {
protected:
    ClusterTypeUpdate() {
        // The user's database holds water, CO (as its anion) and NO already.
        auto& u = *user()->database();
        for (auto* type : {&wxNa, &wxK, &wxH}) {
            type->uuid = platform::UUID::random();
            type->ionUUID = source.water.uuid;
            type->clusterUUID = co.uuid;
        }
        wxNa.name = "WxNa";
        wxK.name = "WxK";
        wxH.name = "WxH";
        waterClusters.catalogItems = {wxNa, wxK, wxH};
        waterClusters.uuid = platform::UUID::random();
        waterClusters.createdOn = "test";
        waterClusters.name = "Water";
        waterClusters.version = 3.0f;
        waterClusters.revision = 2;
        waterClusters.isDefault = true;
        ClusterTypeLibraryTable::insert(waterClusters, u);
        InstalledContent::recordAll(u);

        auto newer = waterClusters;
        newer.revision = 3;
        newer.catalogItems[0].name = "WxNa-2027";
        ClusterTypeLibraryTable::insert(newer, *sourceDatabase->database());
        sourceDatabase.reset();
    }
    std::optional<ClusterType> userClusterType(const ClusterType& type) {
        return ClusterTypeTable::item(type.uuid, *user()->database());
    }

    ClusterType wxNa, wxK, wxH;
    ClusterTypeCatalogRecord waterClusters;
};

// The update brings a changed cluster type, keeps and names the user's (renamed, or with another
// molecule), records only what it installed, and keeps them so at the next update.
TEST_F(ClusterTypeUpdate, BringsAChangedClusterTypeAndKeepsAndNamesTheUsers) {
    auto renamed = *userClusterType(wxK);
    renamed.name = "WxK_mine";
    ASSERT_TRUE(saveClusterType(*user(), renamed));
    auto withMolecule = *userClusterType(wxH);
    withMolecule.moleculeUUID = n2.uuid;
    ASSERT_TRUE(saveClusterType(*user(), withMolecule));
    auto& u = *user()->database();
    const auto usersRecord = InstalledContent::recorded(InstalledContent::clusterTypes, wxK.uuid, u);

    const auto report = database->update(source.path);
    EXPECT_EQ(userClusterType(wxNa)->name, "WxNa-2027") << "the changed cluster type arrives";
    EXPECT_EQ(userClusterType(wxK)->name, "WxK_mine");
    EXPECT_EQ(userClusterType(wxH)->moleculeUUID, n2.uuid);
    EXPECT_EQ(report.keptUserRows,
              (std::vector<std::string>{"cluster type WxK of Water", "cluster type WxH of Water"}));
    EXPECT_EQ(InstalledContent::recorded(InstalledContent::clusterTypes, wxK.uuid, u), usersRecord)
        << "the user's content is not recorded as the program's";
    EXPECT_FALSE(InstalledContent::holdsRecorded(InstalledContent::clusterTypes, wxH.uuid, u));
    EXPECT_TRUE(InstalledContent::holdsRecorded(InstalledContent::clusterTypes, wxNa.uuid, u));

    database->disconnect();
    const auto again = database->update(source.path);
    EXPECT_EQ(again.keptUserRows, report.keptUserRows) << "still the user's after a restart";
    EXPECT_EQ(userClusterType(wxK)->name, "WxK_mine");
}

// A cluster type that an update adds to the stored cluster Default is in the Default the cluster
// window and the projects load, beside the members it had: the catalog lists what is stored.
TEST_F(ClusterTypeUpdate, AMemberAnUpdateAddsToTheClusterDefaultIsInTheDefault) {
    const auto& defaultUUID = ClusterTypeLibrary::defaultLibraryUUID();
    auto shipped = waterClusters;
    shipped.uuid = defaultUUID;
    shipped.name = "Default";
    shipped.catalogItems = {wxH, wxNa};
    auto& u = *user()->database();
    ClusterTypeLibraryTable::insert(shipped, u);
    InstalledContent::recordAll(u);
    database->setUpReferenceDatabase();
    const auto names = [&] {
        std::vector<std::string> result;
        for (const auto& type : ClusterTypeLibrary::withUUID(defaultUUID, false)->catalogItems())
            result.push_back(type.name);
        return result;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"WxH", "WxNa"}));

    // The download's Default, of the same revision, gains WxNew2027 after WxH.
    ClusterType fresh;
    fresh.uuid = platform::UUID::random();
    fresh.ionUUID = source.water.uuid;
    fresh.clusterUUID = o2.uuid;
    fresh.name = "WxNew2027";
    auto download = shipped;
    download.catalogItems = {wxH, fresh, wxNa};
    download.catalogItems[2].name = "WxNa-2027";
    sourceDatabase = std::make_shared<testsupport::FileReferenceDatabase>(source.path);
    ClusterTypeLibraryTable::insert(download, *sourceDatabase->database());
    sourceDatabase.reset();
    database->update(source.path);

    EXPECT_EQ(ClusterTypeLibraryTable::clusterTypeUUIDs(u).at(defaultUUID),
              (std::vector<platform::UUID>{wxH.uuid, fresh.uuid, wxNa.uuid}));
    ClusterType::reset();
    EXPECT_EQ(names(), (std::vector<std::string>{"WxH", "WxNew2027", "WxNa-2027"}));
    const auto loaded = ClusterTypeLibrary::withUUID(defaultUUID, false);
    EXPECT_EQ(loaded->name(), "Default");
    EXPECT_TRUE(loaded->isDefault()) << "still offered read-only";
}

// A window's write arriving while the update holds its transaction waits for it and lands after
// it, checked against what the update wrote: the store's revisions are stamped only once the
// update has committed. The database keeps its rollback journal here, as it does for a run whose
// switch to the write-ahead log another program's read refused: a reader on a third connection
// then holds the update at its COMMIT.
TEST_F(ClusterTypeUpdate, AStoreWriteDuringTheUpdatesTransactionWaitsThenLands) {
    const auto shared = user();
    referencedatabase::execute(*shared->database(), "PRAGMA journal_mode = DELETE");
    const auto beforeNa = *readClusterType(*shared, wxNa.uuid);
    const auto beforeK = *readClusterType(*shared, wxK.uuid);
    const auto beforeN2 = *readLineType(*shared, n2.uuid);
    const auto revisionBefore = clusterTypeRevision(*shared);
    // Without a main queue the notice comes on the writer's thread.
    primitives::Locked<std::set<platform::UUID>> heard;
    const auto following = observeClusterTypeChanges([&](const std::set<platform::UUID>& changed) {
        heard.modify([&](std::set<platform::UUID>& all) { all.insert(changed.begin(), changed.end()); });
    });

    auto reader = referencedatabase::openConnection(app.userDatabase(), true, false);
    referencedatabase::execute(*reader, "BEGIN");
    referencedatabase::Statement(*reader, "SELECT count(*) FROM \"ClusterType\"").step();
    auto update = std::async(std::launch::async, [this] { return database->update(source.path); });
    // The update waits at its COMMIT once new readers are shut out (SQLite's pending lock).
    auto probe = referencedatabase::openConnection(app.userDatabase(), true, false);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        try {
            referencedatabase::Statement(*probe, "SELECT count(*) FROM sqlite_master").step();
        } catch (const std::exception&) {
            break;
        }
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the update reached no commit";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(clusterTypeRevision(*shared), revisionBefore) << "nothing stamped before the commit";

    auto edits = std::async(std::launch::async, [&] {
        auto renamed = beforeK.value;
        renamed.name = "WxK_mine";
        writeClusterTypeEdit(*shared, beforeK.value, renamed, beforeK.revision);
        auto noted = beforeN2.value;
        noted.note = "mine";
        writeLineTypeEdit(*shared, beforeN2.value, noted, beforeN2.revision);
        auto stale = beforeNa.value;
        stale.name = "WxNa_mine";
        try {
            writeClusterTypeEdit(*shared, beforeNa.value, stale, beforeNa.revision);
            return std::string("not refused");
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_EQ(edits.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "the edits wait their turn";
    referencedatabase::execute(*reader, "COMMIT");
    const auto report = update.get();
    const auto refusal = edits.get();
    EXPECT_NE(refusal.find("cluster type WxNa-2027 was changed since it was read (Name)"), std::string::npos)
        << "the update's rename is not undone: " << refusal;

    EXPECT_EQ(userClusterType(wxNa)->name, "WxNa-2027");
    EXPECT_EQ(userClusterType(wxK)->name, "WxK_mine");
    EXPECT_EQ(userLineType(n2)->note, "mine");
    EXPECT_TRUE(report.keptUserRows.empty());
    EXPECT_TRUE(heard.wrappedValue().contains(wxNa.uuid)) << "the windows hear of the update's change";
}

} // namespace
} // namespace velorametrics

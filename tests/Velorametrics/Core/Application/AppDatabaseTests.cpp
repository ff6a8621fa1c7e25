/*
 * Runs AppDatabase against real SQLite files built at a chosen user version. The migration tests
 * go from connect() to migrate() and compare the columns, the stored version and the outcome,
 * including files whose number lags behind their layout and steps that fail midway. The remaining
 * tests cover opening and closing files, the journal mode of the user's database, installing a
 * reference file and exporting a copy. The user's database is found through the folders that
 * AppInfo::setup() prepares, so those tests call it before connecting without a path.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AppFixtures.hpp"
#include "LogCapture.hpp"
#include "Platform/Foundation/Files.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {
namespace {

using Outcome = AppDatabase::MigrationOutcome;
using testing::columnsAddedFrom;
using testing::hasColumn;
using testing::ReferenceFile;
using testing::textOf;

// The parameter is the user version that the file has before it is migrated.
class Migration : public ::testing::TestWithParam<int> {
protected:
    testsupport::TemporaryFolder folder;
    std::shared_ptr<AppDatabase> database = std::make_shared<AppDatabase>();
};

TEST_P(Migration, EveryVersionFrom23ReachesTheCurrentLayout) {
    const int version = GetParam();
    ReferenceFile file(folder.path / "reference.sqlite", version);
    database->connect(file.path);
    EXPECT_TRUE(database->databaseAvailable());
    auto& c = *database->database();
    // Checks the starting point first: a column is there exactly when its step lies below the
    // version. At 26, "notes" (step 24) exists and "isMainIsotopologue" (step 26) does not.
    // Without this, a file that already had the full layout would pass the checks after the
    // migration.
    for (const auto& [from, columns] : columnsAddedFrom())
        for (const auto& [table, column] : columns) ASSERT_EQ(hasColumn(c, table, column), from < version) << column;

    EXPECT_EQ(database->migrate(), Outcome::migrated);
    EXPECT_EQ(AppDatabase::userVersion(c), 33);
    for (const auto& [from, columns] : columnsAddedFrom())
        for (const auto& [table, column] : columns) EXPECT_TRUE(hasColumn(c, table, column)) << table << "." << column;
    // Only the step from 23 moves the molecule's UUID into "cluster" and empties "molecule". An
    // empty text also shows that the row is still there, since textOf() gives "<no row>"
    // otherwise.
    if (version == 23) {
        EXPECT_EQ(textOf(c, "SELECT \"cluster\" FROM \"ClusterType\""), file.moleculeOfCluster.uuidString());
        EXPECT_EQ(textOf(c, "SELECT \"molecule\" FROM \"ClusterType\""), "");
    }
    // Columns added from 28 on start empty; the rewrite of the line types fills them in.
    EXPECT_FALSE(textOf(c, "SELECT \"orderedChemicalFormula\" FROM \"LineType\"").empty());
    EXPECT_EQ(database->migrate(), Outcome::unchanged) << "nothing left to do";
}

// Range() leaves out its end, so the versions run from 23 to 32; 33 is the current one and has
// nothing to migrate.
INSTANTIATE_TEST_SUITE_P(UserVersions, Migration, ::testing::Range(23, 33));

TEST(MigrationEdges, VersionsOutsideTheHistoryAndMissingConnectionsChangeNothing) {
    testsupport::TemporaryFolder folder;
    auto database = std::make_shared<AppDatabase>();
    EXPECT_EQ(database->migrate(), Outcome::noConnection);
    // 33 is current, 40 is newer than the program knows and 12 is older than the first step. The
    // file for 12 has the same columns as one for 23, so the number alone keeps it from being
    // migrated.
    for (int version : {33, 40, 12}) {
        ReferenceFile file(folder.path / ("v" + std::to_string(version) + ".sqlite"), version);
        database->connect(file.path);
        EXPECT_EQ(database->migrate(), Outcome::unchanged) << version;
        EXPECT_EQ(AppDatabase::userVersion(*database->database()), version);
    }
}

TEST(MigrationEdges, AChangeAlreadyInTheFileIsNotMadeAgain) {
    testsupport::TemporaryFolder folder;
    testsupport::LogCapture log(std::string(applicationIdentifier), "AppDatabase");
    auto database = std::make_shared<AppDatabase>();
    ReferenceFile at30(folder.path / "a.sqlite", 31); // carries the change of the step from 30
    database->connect(at30.path);
    // The number now says 30 while the columns of that step already exist. Adding them again would
    // fail in SQLite as duplicates, so the step has to be recognised as done.
    AppDatabase::setUserVersion(*database->database(), 30);
    EXPECT_EQ(database->migrate(), Outcome::migrated);
    EXPECT_EQ(AppDatabase::userVersion(*database->database()), 33);
    EXPECT_EQ(log.count("error| User version is 30, but the true database version at least 31"), 1u);

    ReferenceFile at28(folder.path / "b.sqlite", 29);
    database->connect(at28.path);
    auto& c = *database->database();
    // A marker value: if the step from 28 ran its rewrite again, it would replace this text with a
    // computed formula.
    referencedatabase::execute(c, "UPDATE \"LineType\" SET \"orderedChemicalFormula\" = 'kept'");
    AppDatabase::setUserVersion(c, 28);
    EXPECT_EQ(database->migrate(), Outcome::migrated);
    EXPECT_EQ(textOf(c, "SELECT \"orderedChemicalFormula\" FROM \"LineType\""), "kept") << "no rewrite";
}

TEST(MigrationEdges, AFailedStepIsRolledBackAndRunsAgainNextTime) {
    testsupport::TemporaryFolder folder;
    auto database = std::make_shared<AppDatabase>();
    ReferenceFile file(folder.path / "reference.sqlite", 26);
    database->connect(file.path);
    auto& c = *database->database();
    // The step from 31 cannot add its columns: steps 26 and 27 stay, 28 to 30 go with the rewrite.
    referencedatabase::execute(c, "ALTER TABLE \"AuxiliaryDefinitionTable\" RENAME TO \"Elsewhere\"");
    EXPECT_THROW(database->migrate(), referencedatabase::ReferenceDatabaseError);
    // The version stops at 28 because steps 26 and 27 were kept. The "isDefault" column of
    // "ClusterType" comes from step 30, which had succeeded before the failure at 31, and its
    // absence below shows that finished steps of the same group are undone too.
    EXPECT_EQ(AppDatabase::userVersion(c), 28);
    EXPECT_TRUE(hasColumn(c, "LineType", "mainIsotopologue"));
    EXPECT_FALSE(hasColumn(c, "LineType", "orderedChemicalFormula"));
    EXPECT_FALSE(hasColumn(c, "ClusterType", "isDefault"));

    // Once the obstacle is gone, the same connection goes on from 28; the failure leaves no open
    // transaction in the way.
    referencedatabase::execute(c, "ALTER TABLE \"Elsewhere\" RENAME TO \"AuxiliaryDefinitionTable\"");
    EXPECT_EQ(database->migrate(), Outcome::migrated);
    EXPECT_EQ(AppDatabase::userVersion(c), 33);
    EXPECT_FALSE(textOf(c, "SELECT \"orderedChemicalFormula\" FROM \"LineType\"").empty()) << "rewritten";

    // A cluster type row without a molecule cannot be moved: its step leaves no trace.
    ReferenceFile old(folder.path / "old.sqlite", 23);
    database->connect(old.path);
    auto& o = *database->database();
    referencedatabase::execute(o, "UPDATE \"ClusterType\" SET \"molecule\" = ''");
    try {
        database->migrate();
        // Reached only if migrate() returns normally. The try block is used instead of
        // EXPECT_THROW because the description is checked as well.
        FAIL() << "no error";
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        EXPECT_EQ(error.description(), "molecule UUID must not be nil");
    }
    EXPECT_EQ(AppDatabase::userVersion(o), 23);
    EXPECT_FALSE(hasColumn(o, "ClusterType", "cluster"));
}

TEST(Connecting, OnlyExistingDatabaseFilesAreOpened) {
    testsupport::TemporaryFolder folder;
    auto database = std::make_shared<AppDatabase>();
    const auto missing = folder.path / "missing.sqlite";
    EXPECT_THROW(database->connect(missing), referencedatabase::ReferenceDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "no empty file is left behind";
    EXPECT_FALSE(database->databaseAvailable());

    ReferenceFile file(folder.path / "reference.sqlite", 33);
    database->connect(file.path);
    // Kept to compare with the connection after the failed attempt.
    const auto connection = database->database();
    try {
        // This file exists, so it gets past the check for a missing one and fails on its content.
        database->connect(folder.write("text.sqlite", "this is not a database, just some text of a file"));
        FAIL() << "no error";
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        EXPECT_EQ(error.description(), "No connection to reference data base");
    }
    EXPECT_EQ(database->database(), connection) << "the previous connection stays";
    // The old connection object is still held, yet the database counts as unavailable, so callers
    // cannot take a non-null connection as a sign of availability.
    EXPECT_FALSE(database->databaseAvailable());
}

// The user's database logs ahead while the program uses it and goes back to its rollback journal
// at the end, a single file again; another program on it at that moment keeps the log for now.
TEST(Connecting, TheUsersDatabaseLogsAheadOnlyWhileConnected) {
    testing::TemporaryApplication app;
    AppInfo::setup(app.preferences);
    ReferenceFile file(app.userDatabase(), 33);
    const auto journal = [&] {
        // Looks through a connection of its own, which closes when the lambda returns and so does
        // not hold the file during later steps.
        const auto look = referencedatabase::openConnection(file.path, true, false);
        return textOf(*look, "PRAGMA journal_mode");
    };
    const auto beside = [&](const char* suffix) { return std::filesystem::exists(file.path.string() + suffix); };
    for (const bool otherReads : {false, true}) {
        SCOPED_TRACE(otherReads ? "another program has it open" : "alone");
        auto database = std::make_shared<AppDatabase>();
        database->connect();
        EXPECT_EQ(textOf(*database->database(), "PRAGMA journal_mode"), "wal");
        // Writes while the log is in use but leaves the version at 33.
        referencedatabase::execute(*database->database(), "PRAGMA user_version = 33");
        referencedatabase::ConnectionPointer other;
        if (otherReads) {
            other = referencedatabase::openConnection(file.path, false, false);
            // SQLite touches the file only with the first statement, so without this query the
            // other connection would not yet count as a user of the log.
            textOf(*other, "SELECT count(*) FROM \"LineType\"");
        }
        database->disconnect();
        if (otherReads) {
            EXPECT_TRUE(beside("-wal")) << "kept for the other";
            // SQLite cannot leave the write-ahead mode while another connection is using the file,
            // so this one has to go before the next disconnect(). The mode is stored in the file,
            // which is why it still reads "wal" after the last user has closed it.
            other.reset();
            EXPECT_EQ(journal(), "wal");
            // The next clean end of the program's use puts it back.
            database->connect();
            database->disconnect();
        }
        EXPECT_EQ(journal(), "delete");
        for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(beside(suffix)) << suffix;
    }
}

TEST(Installing, TheUsersDatabaseIsNeverReplacedAndExportsAreConsistentCopies) {
    testing::TemporaryApplication app;
    auto database = std::make_shared<AppDatabase>();
    EXPECT_THROW(database->copyDatabaseFromApplicationSupport(app.folder.path / "out.sqlite"), ProjectError)
        << "before the set-up";
    AppInfo::setup(app.preferences);
    EXPECT_FALSE(database->databaseExists());
    // After the set-up an absent database is no error: the call returns without writing a file.
    database->copyDatabaseFromApplicationSupport(app.folder.path / "out.sqlite");
    EXPECT_FALSE(std::filesystem::exists(app.folder.path / "out.sqlite")) << "nothing to export";

    try {
        database->createDefaultDatabase(app.folder.write("download.sqlite", "truncated download"));
        FAIL() << "no error";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.error, ProjectError::ErrorType::fileOperationError);
        EXPECT_EQ(error.details, "The reference database download.sqlite was refused: it is no SQLite database");
    }
    EXPECT_FALSE(database->databaseExists());

    // The two files differ in version, 33 and 31, so the number read back tells which one was
    // installed. Both carry the default line catalog that an installation requires.
    ReferenceFile first(app.folder.path / "first.sqlite", 33, true);
    ReferenceFile second(app.folder.path / "second.sqlite", 31, true);
    database->createDefaultDatabase(first.path);
    ASSERT_TRUE(database->databaseExists());
    database->createDefaultDatabase(second.path);
    database->connect();
    EXPECT_EQ(AppDatabase::userVersion(*database->database()), 33) << "the first stays";

    // Exporting over an existing file replaces it with a copy of the live database.
    const auto destination = app.folder.write("export.sqlite", "old content");
    // This table is made through the live connection and may still sit in the log. Finding it in
    // the export shows that the copy holds more than the main file alone might.
    referencedatabase::execute(*database->database(), "CREATE TABLE \"Fresh\" (x)");
    database->copyDatabaseFromApplicationSupport(destination);
    auto exported = std::make_shared<AppDatabase>();
    exported->connect(destination);
    EXPECT_TRUE(hasColumn(*exported->database(), "Fresh", "x"));
    EXPECT_EQ(AppDatabase::userVersion(*exported->database()), 33);
}

} // namespace
} // namespace velorametrics

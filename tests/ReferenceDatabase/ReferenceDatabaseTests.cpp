/*
 * Tests the database layer with a small sample table, then the handle a module uses, the backup of
 * a database file and the wording of failures. In the fixture tests, calls go from the database
 * object to the table type's static functions, and those run statements on the one connection of
 * the test. Failures travel the other way: SQLite errors become the layer's own error type, which
 * the tests catch and inspect. The backup tests make their own files and also read results back
 * through new connections, to see what is on disk.
 */
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "Platform/Foundation/Files.hpp"
#include "ReferenceDatabase/Backup.hpp"
#include "ReferenceDatabase/ProgramDatabaseHandle.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "TemporaryFolder.hpp"

using namespace referencedatabase;
using platform::UUID;

namespace {

// A database whose file path and connection may both be absent, so tests can ask what the layer
// does without them; the connection can also be swapped while a call runs.
class TestDatabase : public ReferenceDatabase {
public:
    explicit TestDatabase(std::optional<std::filesystem::path> url, ConnectionPointer connection)
        : url_(std::move(url)), connection_(std::move(connection)) {}

    std::optional<std::filesystem::path> databaseURL() const override { return url_; }
    ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return connection_ != nullptr; }
    void replaceConnection(ConnectionPointer connection) { connection_ = std::move(connection); }

private:
    std::optional<std::filesystem::path> url_;
    ConnectionPointer connection_;
};

// Sample::appDatabase is static and cannot reach the fixture, so the current test's database is
// held here. The fixture sets it in SetUp and clears it in TearDown; outside the fixture tests it
// is null.
std::shared_ptr<TestDatabase>& sampleDatabase() {
    static std::shared_ptr<TestDatabase> database;
    return database;
}

struct Sample {
    UUID id;
    std::string name;
    static std::shared_ptr<ReferenceDatabase> appDatabase() { return sampleDatabase(); }
};
static_assert(ReferenceDatabaseItem<Sample>);

/// A minimal table type built the way the application's tables are built.
struct SampleTable {
    using Item = Sample;
    static constexpr std::string_view tableName = "samples";
    static constexpr std::string_view uuidColumn = "uuid";

    static void dropTable(Connection& c) { table::dropTable(c, tableName); }
    static void createTable(Connection& c) {
        // The uuid column has no unique constraint, so two rows with one UUID are possible; a test
        // below depends on it.
        convertingErrors([&] { execute(c, "CREATE TABLE IF NOT EXISTS samples (uuid TEXT NOT NULL, name TEXT)"); });
    }
    static bool tableExists(Connection& c) { return table::tableExists(c, tableName); }
    static bool columnExists(const std::string& column, Connection& c) {
        return table::columnExists(c, tableName, column);
    }
    static bool contains(const UUID& id, Connection& c) { return table::containsUUID(c, tableName, uuidColumn, id); }
    static bool containsItem(const Sample& item, Connection& c) { return contains(item.id, c); }
    static void insert(const Sample& item, Connection& c) {
        convertingErrors([&] { Statement(c, "INSERT INTO samples (uuid, name) VALUES (?, ?)").bindAll(item.id, item.name).run(); });
    }
    static bool update(const Sample& item, Connection& c) {
        return convertingErrors([&] {
            // True only for exactly one changed row: no match gives 0 and false, and a UUID stored
            // twice gives 2 and false. NOCASE also finds UUID text stored in lower case.
            return Statement(c, "UPDATE samples SET name = ? WHERE uuid = ? COLLATE NOCASE").bindAll(item.name, item.id).run() == 1;
        });
    }
    static void delete_(const UUID& id, Connection& c) { table::deleteUUID(c, tableName, uuidColumn, id); }
    // Column 0 must be the UUID and column 1 the name, as in the SELECTs below. A UUID that cannot
    // be read makes value() throw instead of giving a half-filled item.
    static std::vector<Sample> read(Statement& s) {
        std::vector<Sample> items;
        while (s.step()) items.push_back({s.uuid(0).value(), s.text(1)});
        return items;
    }
    static std::vector<Sample> allItems(Connection& c) {
        return convertingErrors([&] {
            Statement s(c, "SELECT uuid, name FROM samples ORDER BY name");
            return read(s);
        });
    }
    static std::optional<Sample> item(const UUID& id, Connection& c) {
        // The one-element vector picks the overload for ids, not the one for a name filter. Should
        // several rows share the id, the first is returned.
        auto found = query(std::vector<UUID>{id}, c);
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    static std::vector<Sample> query(const std::vector<UUID>& ids, Connection& c) {
        return convertingErrors([&] {
            std::vector<Sample> items;
            // One statement per id keeps the answer in the order of the ids; an unknown id adds
            // nothing and an id given twice adds its rows twice.
            for (const auto& id : ids) {
                Statement s(c, "SELECT uuid, name FROM samples WHERE uuid = ? COLLATE NOCASE");
                s.bind(1, id);
                auto rows = read(s);
                items.insert(items.end(), rows.begin(), rows.end());
            }
            return items;
        });
    }
    static std::vector<Sample> query(const std::string& filter, Connection& c) {
        return convertingErrors([&] {
            Statement s(c, "SELECT uuid, name FROM samples WHERE name LIKE ? ORDER BY name");
            // The wildcards are part of the bound text: "ssi" becomes "%ssi%" and finds Potassium.
            // An empty filter gives "%%", which matches every name that is not NULL.
            s.bind(1, "%" + filter + "%");
            return read(s);
        });
    }
    static std::map<std::string, UUID> getNameDictionary(Connection& c) {
        std::map<std::string, UUID> names;
        // emplace keeps the entry already there, so of several items with one name the first read
        // stays.
        for (const auto& item : allItems(c)) names.emplace(item.name, item.id);
        return names;
    }
};
static_assert(ReferenceDatabaseTable<SampleTable>);

class ReferenceDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("refdb-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        path_ = folder_ / "reference.sqlite";
        database_ = std::make_shared<TestDatabase>(path_, openConnection(path_));
        sampleDatabase() = database_;
        database_->perform([](Connection& c) { SampleTable::createTable(c); });
    }
    void TearDown() override {
        // The static holder shares the database and would keep its connection open past the test,
        // so it is cleared before the folder is removed.
        sampleDatabase().reset();
        database_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Runs the body and returns its failure for a closer look. An exception of another type passes
    // through and fails the test; with no exception at all a failure is recorded and an error of
    // kind unknown returned, so that the test can go on.
    template <typename F>
    static ReferenceDatabaseError caught(F&& body) {
        try {
            body();
        } catch (const ReferenceDatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "no ReferenceDatabaseError";
        return ReferenceDatabaseError::unknown("none");
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::shared_ptr<TestDatabase> database_;
};

} // namespace

TEST(ReferenceDatabaseError, DescriptionsAndCaseOrder) {
    using Kind = ReferenceDatabaseError::Kind;
    EXPECT_EQ(static_cast<int>(Kind::sqliteError), 0);
    EXPECT_EQ(static_cast<int>(Kind::deleteFaild), 4);
    EXPECT_EQ(static_cast<int>(Kind::noDefaultReferenceDatabase), 8);
    EXPECT_STREQ(ReferenceDatabaseError::noDataBaseConnection().what(), "No connection to reference data base");
    EXPECT_STREQ(ReferenceDatabaseError::noDefaultReferenceDatabase().what(), "No reference data base bundled.");
    EXPECT_STREQ(ReferenceDatabaseError::deleteFaild("could not delete").what(), "could not delete");
    EXPECT_STREQ(ReferenceDatabaseError::notFound("Electrode with UUID X is not in data base").what(),
                 "Electrode with UUID X is not in data base");
    EXPECT_STREQ(ReferenceDatabaseError::sqliteError("no such table: t", 1, "SELECT * FROM t").what(),
                 "SQLite error 1: no such table: t, in Optional(SELECT * FROM t)");
    EXPECT_STREQ(ReferenceDatabaseError::sqliteError("disk I/O error", 10, std::nullopt).what(),
                 "SQLite error 10: disk I/O error, in nil");
}

TEST(ReferenceDatabaseError, ConversionWrapsWithoutUnwrapping) {
    const auto inner = ReferenceDatabaseError::notFound("missing");
    // Even an error of the layer's own type is wrapped: the outer kind is execute, and the
    // notFound stays reachable through underlyingError.
    const auto converted = ReferenceDatabaseError::from(std::make_exception_ptr(inner));
    EXPECT_EQ(converted.kind(), ReferenceDatabaseError::Kind::execute);
    EXPECT_STREQ(converted.what(), "Error in execution block");
    try {
        std::rethrow_exception(converted.underlyingError());
    } catch (const ReferenceDatabaseError& e) {
        EXPECT_EQ(e.kind(), ReferenceDatabaseError::Kind::notFound);
    }
    EXPECT_EQ(ReferenceDatabaseError::from(std::make_exception_ptr(std::runtime_error("x"))).kind(),
              ReferenceDatabaseError::Kind::execute);
    // An SQLite failure is the exception to wrapping: its code and statement are carried over into
    // an error of kind sqliteError.
    const auto sqlite = ReferenceDatabaseError::from(
        std::make_exception_ptr(SQLiteResultError("constraint failed", 2067, "INSERT INTO t VALUES (?)")));
    EXPECT_EQ(sqlite.kind(), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(sqlite.code(), 2067);
    EXPECT_EQ(sqlite.statementSQL(), "INSERT INTO t VALUES (?)");
}

TEST(ReferenceDatabaseLayer, WithoutConnection) {
    const TestDatabase none(std::nullopt, nullptr);
    const auto expectNoConnection = [](auto&& body) {
        try {
            body();
            ADD_FAILURE() << "no failure";
        } catch (const ReferenceDatabaseError& e) {
            EXPECT_EQ(e.kind(), ReferenceDatabaseError::Kind::noDataBaseConnection);
            EXPECT_STREQ(e.what(), "No connection to reference data base");
        }
    };
    bool ran = false;
    expectNoConnection([&] { none.tableExists<SampleTable>(); });
    expectNoConnection([&] { none.perform([&](Connection&) { ran = true; }); });
    expectNoConnection([&] { none.allItems<SampleTable>(); });
    expectNoConnection([&] { none.save<SampleTable>(Sample{UUID(), "x"}); });
    expectNoConnection([&] { none.nameDictionary<SampleTable>(); });
    expectNoConnection([&] { none.contains<SampleTable>(UUID()); });
    EXPECT_FALSE(ran);
    // The same object threw for a real UUID above, so an absent argument must be answered before
    // the connection is asked for.
    EXPECT_FALSE(none.contains<SampleTable>(std::nullopt));
    EXPECT_TRUE(none.itemsMatching<SampleTable>(std::nullopt).empty());
    EXPECT_FALSE(none.firstItemMatching<SampleTable>(std::nullopt));
    EXPECT_FALSE(none.item<SampleTable>(std::nullopt));
    EXPECT_FALSE(none.databaseExists());
}

TEST_F(ReferenceDatabaseTest, SaveTwiceLeavesOneRow) {
    Sample sample{UUID(), "Water"};
    database_->save<SampleTable>(sample);
    EXPECT_TRUE(database_->contains<SampleTable>(sample.id));
    sample.name = "Heavy water";
    database_->save<SampleTable>(sample);
    const auto all = Sample::appDatabase()->allItems<SampleTable>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Heavy water");
    EXPECT_EQ(database_->item<SampleTable>(sample.id)->name, "Heavy water");
    EXPECT_EQ(database_->nameDictionary<SampleTable>().at("Heavy water"), sample.id);
    EXPECT_TRUE(database_->databaseExists());
}

// Readers and savepoint writers on one connection from several threads: every operation runs as
// a whole, so a rolled-back savepoint takes back exactly its own thread's row and every reader
// sees whole rows.
TEST_F(ReferenceDatabaseTest, OneConnectionServesParallelReadersAndWriters) {
    constexpr int presetCount = 40;
    for (int i = 0; i < presetCount; ++i) database_->save<SampleTable>(Sample{UUID(), "preset " + std::to_string(i)});
    constexpr int threadCount = 8;
    constexpr int rounds = 25;
    {
        // A jthread joins when destroyed, so closing this block waits for all eight threads before
        // the counts are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([this, t] {
                const bool keeps = t % 2 == 0;
                for (int round = 0; round < rounds; ++round) {
                    const auto all = database_->allItems<SampleTable>();
                    // At least 40, not exactly: the presets stay, and the even threads may have
                    // added rows by then.
                    EXPECT_GE(all.size(), static_cast<std::size_t>(presetCount));
                    for (const auto& sample : all) EXPECT_FALSE(sample.name.empty());
                    // The whole savepoint sequence must run in one closure. Savepoints belong to
                    // the connection, so a row that another thread wrote in between would be
                    // undone by this thread's rollback as well.
                    database_->perform([&](Connection& c) {
                        execute(c, "SAVEPOINT change");
                        SampleTable::insert(Sample{UUID(), "thread " + std::to_string(t)}, c);
                        // ROLLBACK TO undoes the insert but leaves the savepoint open, so the
                        // RELEASE below is needed on both paths.
                        if (!keeps) execute(c, "ROLLBACK TO change");
                        execute(c, "RELEASE change");
                    });
                }
            });
        }
    }
    const auto names = database_->withConnection([](Connection& c) {
        std::map<std::string, int> counts;
        Statement s(c, "SELECT name, COUNT(*) FROM samples GROUP BY name");
        while (s.step()) counts[s.text(0)] = static_cast<int>(s.int64(1));
        return counts;
    });
    for (int t = 0; t < threadCount; ++t) {
        const auto found = names.find("thread " + std::to_string(t));
        // A thread that rolled back leaves no group at all, which counts as 0; a keeping thread
        // has one row per round, 25.
        EXPECT_EQ(found == names.end() ? 0 : found->second, t % 2 == 0 ? rounds : 0) << t;
    }
    // 40 presets plus 4 keeping threads with 25 rows each: 40 + 8 / 2 * 25 = 140.
    EXPECT_EQ(database_->allItems<SampleTable>().size(), static_cast<std::size_t>(presetCount + threadCount / 2 * rounds));
}

TEST_F(ReferenceDatabaseTest, ContainsWithDuplicateRowsAndLowerCaseText) {
    const UUID id;
    // The rows go in through the table type directly, since save would update the first row
    // instead of adding the second.
    database_->perform([&](Connection& c) {
        SampleTable::insert({id, "a"}, c);
        SampleTable::insert({id, "b"}, c);
    });
    // Two rows with one UUID still count as contained, so saving updates instead of adding a third.
    EXPECT_TRUE(database_->contains<SampleTable>(id));
    database_->save<SampleTable>(Sample{id, "c"});
    EXPECT_EQ(database_->withConnection([](Connection& c) { return table::count(c, "samples"); }), 2);

    std::string lower = UUID().uuidString();
    // tolower is defined only for unsigned char values and EOF, hence the cast before the call.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    database_->perform([&](Connection& c) { Statement(c, "INSERT INTO samples VALUES (?, 'lower')").bindAll(lower).run(); });
    EXPECT_TRUE(database_->contains<SampleTable>(UUID::fromString(lower)));
    database_->delete_<SampleTable>(*UUID::fromString(lower));
    EXPECT_FALSE(database_->contains<SampleTable>(UUID::fromString(lower)));
}

TEST_F(ReferenceDatabaseTest, QueriesAndExistenceChecks) {
    const Sample a{UUID(), "Sodium"}, b{UUID(), "Potassium"};
    database_->save<SampleTable>(a);
    database_->save<SampleTable>(b);
    EXPECT_EQ(database_->items<SampleTable>({a.id, b.id}).size(), 2u);
    EXPECT_EQ(database_->firstItemMatching<SampleTable>(std::string("ssi"))->id, b.id);
    EXPECT_FALSE(database_->firstItemMatching<SampleTable>(std::string("Xenon")));
    EXPECT_FALSE(database_->item<SampleTable>(UUID()));

    EXPECT_TRUE(database_->tableExists<SampleTable>());
    EXPECT_TRUE(database_->columnExists<SampleTable>("name"));
    EXPECT_FALSE(database_->columnExists<SampleTable>("mass"));
    // Outside text is bound, never spliced into the SQL.
    EXPECT_FALSE(database_->columnExists<SampleTable>("name' OR '1'='1"));
    EXPECT_EQ(database_->allItems<SampleTable>().size(), 2u);

    database_->perform([](Connection& c) { SampleTable::dropTable(c); });
    EXPECT_FALSE(database_->tableExists<SampleTable>());
}

TEST_F(ReferenceDatabaseTest, SQLiteFailuresCarryStatementAndExtendedCode) {
    database_->perform([](Connection& c) { execute(c, "CREATE UNIQUE INDEX one_name ON samples(name)"); });
    database_->save<SampleTable>(Sample{UUID(), "Iron"});
    // The new UUID is not stored yet, so save takes the insert path and the unique index refuses
    // the name; the failing INSERT is what the error carries.
    const auto duplicate = caught([&] { database_->save<SampleTable>(Sample{UUID(), "Iron"}); });
    EXPECT_EQ(duplicate.kind(), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(duplicate.code(), 2067);  // SQLITE_CONSTRAINT_UNIQUE
    EXPECT_EQ(duplicate.statementSQL(), "INSERT INTO samples (uuid, name) VALUES (?, ?)");
    EXPECT_EQ(std::string(duplicate.what()),
              "SQLite error 2067: UNIQUE constraint failed: samples.name, in "
              "Optional(INSERT INTO samples (uuid, name) VALUES (?, ?))");

    const auto noTable = caught([&] {
        // Building the statement is enough to fail, because SQLite looks up the table while
        // preparing; no row is ever asked for.
        database_->perform([](Connection& c) { Statement(c, "SELECT * FROM absent_table"); });
    });
    EXPECT_EQ(std::string(noTable.what()), "SQLite error 1: no such table: absent_table, in Optional(SELECT * FROM absent_table)");

    const auto cannotOpen = caught([&] {
        // The folder "absent" does not exist, so opening fails before there is any statement, and
        // the text ends in nil.
        convertingErrors([&] { openConnection(folder_ / "absent" / "x.sqlite", true); });
    });
    EXPECT_EQ(cannotOpen.kind(), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(cannotOpen.code(), 14);  // SQLITE_CANTOPEN
    EXPECT_TRUE(std::string(cannotOpen.what()).ends_with(", in nil"));
}

TEST_F(ReferenceDatabaseTest, ClosureFailuresPassUnchanged) {
    const auto notFound = caught([&] {
        // perform lets the layer's own errors through as they are, unlike
        // ReferenceDatabaseError::from, which wraps them; the runtime_error below does become kind
        // execute.
        database_->perform([](Connection&) { throw ReferenceDatabaseError::notFound("gone"); });
    });
    EXPECT_EQ(notFound.kind(), ReferenceDatabaseError::Kind::notFound);
    EXPECT_STREQ(notFound.what(), "gone");
    const auto other = caught([&] { database_->perform([](Connection&) { throw std::runtime_error("x"); }); });
    EXPECT_EQ(other.kind(), ReferenceDatabaseError::Kind::execute);
}

TEST_F(ReferenceDatabaseTest, ConnectionIsHeldWhileTheClosureRuns) {
    const auto count = database_->withConnection([&](Connection& c) {
        database_->replaceConnection(nullptr);  // a concurrent replacement does not end this connection
        // c still works although the database object no longer holds it, so withConnection must
        // keep its own share until the closure returns.
        SampleTable::insert({UUID(), "kept"}, c);
        return table::count(c, "samples");
    });
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(database_->databaseAvailable());
}

// A module's handle on the program's database: the empty answer without one, and a call that
// keeps the database it started with while another thread replaces it.
TEST(ProgramDatabaseHandle, EmptyAnswerWithoutADatabaseAndTheCallKeepsItsOwn) {
    ProgramDatabaseHandle handle;
    EXPECT_EQ(handle.with(-1, [](const ReferenceDatabase&) { return 1; }), -1);

    auto first = std::make_shared<TestDatabase>(std::nullopt, nullptr);
    // A weak pointer watches without owning. After the move the handle is the only owner, so
    // expired() tells when the last use of the first database ends.
    const std::weak_ptr<TestDatabase> watched = first;
    handle.set(std::move(first));
    const auto second = std::make_shared<TestDatabase>(std::nullopt, nullptr);
    const bool sawFirst = handle.with(false, [&](const ReferenceDatabase& d) {
        // The temporary thread is joined at once, so the replacement is complete while the call is
        // still running. If `with` held a lock that `set` needs, this join would never return.
        std::jthread([&] { handle.set(second); }).join();
        EXPECT_FALSE(watched.expired()) << "the replaced database lives until the call ends";
        return &d != second.get();
    });
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(handle.get(), second);
    handle.set(nullptr);
    EXPECT_FALSE(handle.get());
}

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<std::int64_t> storedValue(const fs::path& file) {
    auto connection = openConnection(file, true, false);
    Statement value(*connection, "SELECT x FROM t");
    return value.scalarInt64();
}

} // namespace

// A copy of the database takes the road of every file the program writes: a file the user made
// read-only is kept with the refusal every save gives, a replaced one keeps its mode, a name as
// long as the folder takes is written, and nothing else is left beside them.
TEST(BackupDatabase, WritesAsEverySaveDoes) {
    testsupport::TemporaryFolder folder;
    const auto source = folder.path / "source.sqlite";
    {
        // The inner block closes the connection, so the source is complete on disk with nobody
        // using it when the copies start.
        auto connection = openConnection(source);
        execute(*connection, "CREATE TABLE t (x)");
        execute(*connection, "INSERT INTO t VALUES (42)");
    }
    const auto readOnly = folder.write("kept.sqlite", "old");
    const auto readOnlyMode = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(readOnly, readOnlyMode);
    std::string everySave;
    try {
        // The refusal comes from the constructor, before any content is written. Its text is kept
        // as the measure for the backup's refusal.
        platform::AtomicFile refused(readOnly);
    } catch (const platform::FileError& error) {
        everySave = error.what();
    }
    // If nothing was thrown the text is empty, and comparing against it would prove nothing, so
    // the test stops here.
    ASSERT_NE(everySave.find("could not be written"), std::string::npos) << everySave;
    try {
        backupDatabase(source, readOnly);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(std::string(error.what()), everySave);
    }
    EXPECT_EQ(contentOf(readOnly), "old");
    EXPECT_EQ(fs::status(readOnly).permissions(), readOnlyMode);

    const auto shared = folder.write("shared.sqlite", "old");
    const auto sharedMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(shared, sharedMode, fs::perm_options::replace);
    backupDatabase(source, shared);
    EXPECT_EQ(storedValue(shared), 42);
    EXPECT_EQ(fs::status(shared).permissions(), sharedMode);

    // ".sqlite" has 7 characters, so 248 letters make a name of 255, the limit on common Linux
    // file systems. A temporary name made by lengthening this one would be refused.
    const auto longest = folder.path / (std::string(255 - 7, 'n') + ".sqlite");
    backupDatabase(source, longest);
    EXPECT_EQ(storedValue(longest), 42);

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"source.sqlite", "kept.sqlite", "shared.sqlite",
                                            longest.filename().string()}));
}

// A database in the write-ahead log keeps its newest rows in the log while a connection has it
// open: its copy takes them in, and is a single file in a rollback journal, with nothing beside
// it. A destination in use, its log beside it, is written through SQLite: the connection that has
// it open reads the copy, and the file stays sound once that connection has ended.
TEST(BackupDatabase, TakesInTheLogAndNeverReplacesADatabaseInUse) {
    testsupport::TemporaryFolder folder;
    // Makes a database whose rows are still in its log and returns the open connection. The caller
    // must hold on to it: closing the last connection moves the log into the database file and
    // removes it.
    const auto inLog = [](const fs::path& file, int value) {
        auto connection = openConnection(file);
        EXPECT_EQ(useWriteAheadLog(*connection), std::nullopt);
        // The rows stay in the log while the connection is open.
        execute(*connection, "PRAGMA wal_autocheckpoint = 0");
        execute(*connection, "CREATE TABLE t (x)");
        execute(*connection, "INSERT INTO t VALUES (" + std::to_string(value) + ")");
        // A log with content shows that the set-up worked; without it the copy could pass by
        // reading the main file alone.
        EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);
        return connection;
    };
    const auto source = folder.path / "source.sqlite";
    const auto writer = inLog(source, 42);

    const auto copy = folder.path / "copy.sqlite";
    backupDatabase(source, copy);
    // Bytes 18 and 19 of an SQLite file give its write and read format: 1 for a rollback journal,
    // 2 for the write-ahead log.
    EXPECT_EQ(contentOf(copy).substr(18, 2), std::string("\x01\x01", 2)) << "a rollback journal's file format";
    EXPECT_EQ(storedValue(copy), 42);
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(copy.string() + beside)) << beside;

    const auto inUse = folder.path / "inUse.sqlite";
    auto user = inLog(inUse, 7);
    // The destination holds 7 in its own log, so a 42 read through its open connection can only
    // come from the copy.
    backupDatabase(*writer, inUse);
    {
        // The statements live in an inner block because an unfinished statement would keep the
        // connection from closing below.
        Statement value(*user, "SELECT x FROM t");
        EXPECT_EQ(value.scalarInt64(), 42) << "the open connection reads the copy";
        Statement check(*user, "PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), "ok");
    }
    // Closing the last connection works the remaining log into the file; had the file been
    // replaced under it, old pages could land in the copy.
    user.reset();
    EXPECT_EQ(storedValue(inUse), 42);
}

// A copy asked for while another connection commits to the database (a rollback journal holds
// every reader off meanwhile) waits for the commit, as the program's own reads do, and takes it in.
TEST(BackupDatabase, ACopyWaitsForACommitUnderWay) {
    testsupport::TemporaryFolder folder;
    const auto source = folder.path / "source.sqlite";
    auto writer = openConnection(source);
    execute(*writer, "CREATE TABLE t (x)");
    execute(*writer, "BEGIN EXCLUSIVE");
    execute(*writer, "INSERT INTO t VALUES (42)");
    // The commit comes from another thread, because backupDatabase blocks this one. The 300 ms
    // leave the copy time to start and meet the lock; this thread does not touch writer in the
    // meantime.
    auto commit = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        execute(*writer, "COMMIT");
    });
    const auto copy = folder.path / "copy.sqlite";
    EXPECT_NO_THROW(backupDatabase(source, copy));
    commit.get();
    EXPECT_EQ(storedValue(copy), 42);
}

// What the user reads of an SQLite failure says why in words, without the statement; the
// description stays whole for the log.
TEST(ReferenceDatabaseError, AlertsSayWhyInWords) {
    struct Case {
        int code;
        int systemError;
        const char* words;
    };
    // SQLITE_IOERR_WRITE appears with two system errors: ENOSPC reads as a full disk and EFBIG as
    // the system's own text, so the code alone does not decide the words.
    for (const auto& c : {Case{SQLITE_FULL, 0, "the disk is full"}, Case{SQLITE_IOERR_WRITE, ENOSPC, "the disk is full"},
                          Case{SQLITE_IOERR_WRITE, EFBIG, "File too large"},
                          Case{SQLITE_IOERR_FSYNC, 0, "the disk could not be written"},
                          Case{SQLITE_IOERR_SHORT_READ, EIO, "Input/output error"},
                          Case{SQLITE_READONLY, 0, "the database may only be read"},
                          Case{SQLITE_BUSY, 0, "the database is in use elsewhere"},
                          Case{SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: t.x"}}) {
        SCOPED_TRACE(c.words);
        // Except for the constraint case each error carries the message "database or disk is
        // full", so the other words must come from the code or the system error and not from the
        // message.
        const auto error = ReferenceDatabaseError::sqliteError(c.code == SQLITE_CONSTRAINT_UNIQUE
                                                                   ? "UNIQUE constraint failed: t.x"
                                                                   : "database or disk is full",
                                                               c.code, "INSERT INTO t VALUES (?)", c.systemError);
        EXPECT_EQ(platform::alertMessage(error), c.words);
        EXPECT_NE(std::string(error.what()).find("INSERT INTO t"), std::string::npos);
        EXPECT_EQ(platform::alertMessage(SQLiteResultError("x", c.code, "INSERT", c.systemError)).find("INSERT"),
                  std::string::npos);
    }
    // A wrapped failure says what the one under it says.
    const auto wrapped = ReferenceDatabaseError::from(
        std::make_exception_ptr(SQLiteResultError("database or disk is full", SQLITE_FULL, "COMMIT")));
    EXPECT_EQ(platform::alertMessage(wrapped), "the disk is full");
}

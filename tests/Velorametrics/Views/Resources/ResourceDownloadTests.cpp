// The resource download as a user meets it: the window, the real transport, a server on this
// machine and the user's own reference database.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include <QPushButton>

#include "../QtTestApplication.hpp"
#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "FullDisk.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/Application/AppFixtures.hpp"
#include "Velorametrics/Core/Application/LoopbackHTTPServer.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"
#include "ZorvikQuery/CurlTransport.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;
using Phase = FetchResourcesViewModel::Phase;

// Reads in binary so the bytes match what is served and hashed. A file that cannot be opened gives
// an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// What the database holds as SQLite reads it, its log with it: every row of every table, and its
/// version. The file's own bytes change without a change of content as the log is copied into it.
std::string storedRows(const fs::path& file) {
    const auto connection = referencedatabase::openConnection(file, true, false);
    sqlite3* db = connection->getHandle();
    std::string rows;
    // Appends the rows of one query, columns ended by tabs and rows by newlines. A statement that
    // does not prepare adds nothing.
    const auto read = [&](const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The blob is asked for before its length because SQLite may convert the value
                // first, numbers to text for example. A null pointer comes back for NULL, and
                // append must not be given one.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
                rows.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
                rows += '\t';
            }
            rows += '\n';
        }
        sqlite3_finalize(statement);
    };
    // The version lives in the file's header and not in a table, so it needs a query of its own.
    read("PRAGMA user_version");
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    // The schema goes into the result too, so an added index or view counts as a change even if no
    // row differs.
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        rows += std::string(name ? name : "") + ": " + (sql ? sql : "") + "\n";
        // Views and indexes are recorded by their SQL only; rows are read from tables. Automatic
        // indexes have no SQL, hence the null checks.
        if (sql && std::string_view(sql).starts_with("CREATE TABLE")) tables.emplace_back(name);
    }
    sqlite3_finalize(statement);
    // Sorting by rowid fixes the order, so two readings of the same content give equal strings.
    for (const auto& table : tables) read("SELECT * FROM " + referencedatabase::quoteIdentifier(table) + " ORDER BY rowid");
    return rows;
}

std::string sha(const std::string& bytes) {
    return platform::SHA256::hexDigest(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

/// The variable that points the program at a resource server, set for one test.
class ResourceServerVariable {
public:
    // The 1 lets this address replace one already in the environment. The destructor removes the
    // variable, which also ends any value a test has set in the meantime.
    explicit ResourceServerVariable(const std::string& url) { ::setenv(AppResources::hostVariable, url.c_str(), 1); }
    ~ResourceServerVariable() { ::unsetenv(AppResources::hostVariable); }
};

/// The real transport, on a disk that takes no more while it downloads.
class FullTemporaryFolder : public zorvikquery::HTTPTransport {
public:
    // Requests answered in memory pass through unhindered, so the file list and the manifest
    // arrive and the failure falls on the file itself.
    zorvikquery::HTTPAnswer send(const zorvikquery::URLRequest& request, std::stop_token stop) override {
        return curl_.send(request, stop);
    }
    zorvikquery::HTTPURLResponse download(const zorvikquery::URLRequest& request, const fs::path& destination,
                                          std::uint64_t maximumSize, const Received& received,
                                          std::stop_token stop) override {
        // The guard lasts exactly as long as this call; the disk takes writes again once the
        // download has returned or thrown.
        const testsupport::FullDisk full;
        return curl_.download(request, destination, maximumSize, received, stop);
    }

private:
    zorvikquery::CurlTransport curl_;
};

// Each test gets its own user database, file to download, server and temporary folder. A test
// shapes the server's answers with serve() and sets the flags for full disks, then runs the window
// with fetch() and compares the database with the content noted in the constructor.
class ResourceDownload : public ::testing::Test {
protected:
    ResourceDownload() {
        testsupport::qtApplication();
        // The download: a newer reference database with a default line catalog the user lacks.
        {
            // The block lets go of the source database before the file's bytes are read below.
            auto source = std::make_shared<testsupport::FileReferenceDatabase>(download.path);
            chemistry::LineTypeLibraryRecord record;
            // The catalog's identifier is random and written to the download alone, so finding it
            // in the user's database later proves that the update went through.
            record.uuid = catalog;
            record.createdOn = "server";
            record.name = "Served";
            record.revision = 2;
            record.isDefault = true;
            record.catalogItems = {download.water};
            chemistry::LineTypeLibraryTable::insert(record, *source->database());
        }
        // The bytes are taken once. A test that changes the download file afterwards has to read
        // them again before serving.
        downloadBytes = contents(download.path);
        // This is the content before any update, against which the failing cases compare.
        userRows = storedRows(app.userDatabase());
        fs::create_directories(app.folder.path / "tmp");
    }

    // Serves the list of files, the manifest with the file's digest, and the file. The digest is
    // the caller's, so it can be made to disagree with the bytes; stopsHalfway touches only the
    // file, never the list or the manifest.
    void serve(const std::string& manifestDigest, bool stopsHalfway = false) {
        server.set("/VelorametricsResources/files.json", {200, R"(["reference.sqlite"])", {}, false});
        server.set("/VelorametricsResources/manifest.json",
                   {200, R"({"reference.sqlite":")" + manifestDigest + R"("})", {}, false});
        server.set("/VelorametricsResources/reference.sqlite", {200, downloadBytes, {}, stopsHalfway});
    }

    /// The window the Update Database command opens, over the user's database, fetched to its end.
    std::unique_ptr<FetchResourcesView> fetch() {
        FetchResourcesViewModel::Environment environment;
        environment.temporaryDirectory = app.folder.path / "tmp";
        if (fullTemporaryFolder) environment.transport = std::make_shared<FullTemporaryFolder>();
        // These functions look up `database` when they are called, so a test may put a new
        // AppDatabase there between two fetches.
        environment.userDatabase = {[this] { return database->databaseExists(); },
                                    [this](const fs::path& source) {
                                        // The data folder is full only during the update; the
                                        // download before it is written normally.
                                        std::optional<testsupport::FullDisk> full;
                                        if (fullDataFolder) full.emplace();
                                        // The kept rows decide the ending: with none the program
                                        // restarts by itself, otherwise the window names them and
                                        // waits for the user.
                                        return database->update(source).keptUserRows;
                                    },
                                    [this](const fs::path& source) { database->createDefaultDatabase(source); }};
        environment.restarter = [this] { ++restarts; };
        // The address is read from the environment at this point, so a test can still change the
        // variable before it calls fetch().
        model = FetchResourcesViewModel::make(AppResources::configured(app.preferences.resourcesHost()),
                                              std::move(environment));
        // The wish is raised in both places before the window exists, so that the tests can watch
        // the window end it.
        app.preferences.setPendingRessourceUpdate(true);
        appModel.needsToFetchResources.send(true);
        auto window = std::make_unique<FetchResourcesView>(model, appModel, app.preferences);
        window->show();
        window->fetchButton()->click();
        while (model->isRunning()) executor->runUntilIdle();
        // The window is returned still open, because some tests check what closing it does.
        return window;
    }

    // Connects if nothing has done so yet and leaves the connection open, so later lines of a test
    // may use the database directly.
    bool userHasServedCatalog() {
        if (!database->database()) database->connect();
        return chemistry::LineTypeLibraryTable::storedRevision(catalog, *database->database()).has_value();
    }

    platform::TestExecutor::Installation executor;
    testing::TemporaryApplication app;
    // The setup has to run after `app` exists and before the reference files and the AppDatabase
    // are made. The comma expression gives it a place in the order of the members.
    bool ready = (AppInfo::setup(app.preferences), true);
    testing::ReferenceFile userFile{app.userDatabase(), 33};
    testing::ReferenceFile download{app.folder.path / "served.sqlite", 33};
    platform::UUID catalog = platform::UUID::random();
    std::string downloadBytes, userRows;
    std::shared_ptr<AppDatabase> database = std::make_shared<AppDatabase>();
    VelorametricsAppModel appModel{app.preferences};
    // The server comes before the variable, which needs its address, and so also outlives it.
    testsupport::LoopbackHTTPServer server;
    ResourceServerVariable variable{server.url("/VelorametricsResources")};
    std::shared_ptr<FetchResourcesViewModel> model;
    int restarts = 0;
    /// The user's data folder takes no more while the update writes.
    bool fullDataFolder = false;
    /// The temporary folder takes no more while the files are downloaded.
    bool fullTemporaryFolder = false;
};

TEST_F(ResourceDownload, AGoodSetIsInstalledIntoTheUsersDatabaseAndTheProgramRestarts) {
    serve(sha(downloadBytes));
    auto window = fetch();
    EXPECT_EQ(model->action.value(), "Resources installed. Restarting...");
    // Nobody clicked Restart: with no kept rows the model calls the restarter itself, and only
    // once.
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(userHasServedCatalog());
    EXPECT_FALSE(appModel.needsToFetchResources.value());
    EXPECT_FALSE(app.preferences.pendingRessourceUpdate());
    EXPECT_TRUE(fs::is_empty(app.folder.path / "tmp"));
}

TEST_F(ResourceDownload, AFailedDownloadInstallsNothingAndEndsTheWishWithItsWindow) {
    const struct {
        const char* name;
        std::string digest;
        bool stopsHalfway;
        const char* action;
    } cases[]{
        {"digest mismatch", sha("other bytes"), false, "Hash mismatch for reference.sqlite"},
        {"server stops mid-file", sha(downloadBytes), true, ""},
    };
    // Both cases run over the same fixture, so the second also shows that a failed fetch leaves
    // nothing behind that disturbs the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.digest, c.stopsHalfway);
        auto window = fetch();
        EXPECT_EQ(window->message(), "Resource Installation Failed. Please try later.");
        EXPECT_EQ(window->reason().toStdString(), model->action.value()) << "the window says what failed";
        EXPECT_TRUE(model->action.value().starts_with("Failed to fetch resources: ")) << model->action.value();
        EXPECT_NE(model->action.value().find(c.action), std::string::npos) << model->action.value();
        EXPECT_EQ(restarts, 0);
        // Content is compared rather than bytes, since merely opening the database may move its
        // log into the file.
        EXPECT_EQ(storedRows(app.userDatabase()), userRows) << "the old database stays as it was";
        EXPECT_FALSE(userHasServedCatalog());
        EXPECT_TRUE(fs::is_empty(app.folder.path / "tmp"));
        // Closing the window ends the pending update: the next start asks for nothing.
        EXPECT_TRUE(app.preferences.pendingRessourceUpdate());
        window->close();
        EXPECT_FALSE(app.preferences.pendingRessourceUpdate());
        EXPECT_FALSE(appModel.needsToFetchResources.value());
        // The catalog check above has connected the old object, so the next case starts with a
        // fresh one that is not connected.
        database = std::make_shared<AppDatabase>();
    }
}

TEST_F(ResourceDownload, AnUpdateKeepsTheUsersEditOfADefaultLineType) {
    // The user marked water as a cluster ion of the cluster type WxH after the download was made.
    const auto wxh = platform::UUID::random();
    {
        // The edit is made over a connection of its own and closed again, so the update finds the
        // database as it would after an earlier session.
        database->connect();
        // The user's row is looked up by the identifier of the download's water: both databases
        // hold this line type, which is what makes the edit and the update meet.
        auto water = *chemistry::LineTypeTable::item(download.water.uuid, *database->database());
        water.clusterIon = chemistry::ClusterIon(std::nullopt, wxh, 1);
        chemistry::LineTypeTable::update(water, *database->database());
        database->disconnect();
    }
    serve(sha(downloadBytes));
    auto window = fetch();
    // The window names the kept row and waits for the user to restart.
    executor->runUntilIdle();
    const std::string said = "Resources installed. Kept as you changed them: line type " + download.water.formula() + " of Served.";
    EXPECT_EQ(model->action.value(), said);
    EXPECT_EQ(window->message().toStdString(), "Installed the App resources. Restart App!");
    EXPECT_EQ(window->reason().toStdString(), said);
    EXPECT_EQ(restarts, 0);
    // Keeping the edited row does not hold back the rest: the served catalog is installed all the
    // same. This check also makes sure of the connection that the next line uses.
    EXPECT_TRUE(userHasServedCatalog());
    const auto water = chemistry::LineTypeTable::item(download.water.uuid, *database->database());
    ASSERT_TRUE(water && water->clusterIon);
    // The cluster type is the random one from the edit, so the row cannot have come from the
    // download.
    EXPECT_EQ(water->clusterIon->clusterTypeUUID, wxh);
}

TEST_F(ResourceDownload, ARefusedDatabaseSaysWhyInTheWindow) {
    {
        auto c = referencedatabase::openConnection(download.path);
        // The table is replaced by a view of the same name whose recursion has no end. Reading its
        // rows would never finish, so the refusal has to come from the kind of object and not from
        // its content.
        referencedatabase::execute(*c, "DROP TABLE \"Compatability\"");
        referencedatabase::execute(*c, "CREATE VIEW \"Compatability\" AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                       "SELECT i + 1 FROM n) SELECT i AS uuid, i AS compatibleWith FROM n");
    }
    // Served with the digest of the changed bytes, the file passes the check of the download, and
    // it is the update that turns it down.
    downloadBytes = contents(download.path);
    serve(sha(downloadBytes));
    auto window = fetch();
    EXPECT_EQ(window->message(), "Resource Installation Failed. Please try later.");
    EXPECT_EQ(window->reason(), "Failed to update user's reference database: The reference database reference.sqlite "
                                "was refused: it holds the view \"Compatability\"");
    EXPECT_EQ(storedRows(app.userDatabase()), userRows);
}

// A full disk is told in words: what was not written, where, and why; nothing of the user's is
// lost and nothing is left in the temporary folder.
TEST_F(ResourceDownload, AFullDiskSaysWhatWasNotWrittenWhereAndWhy) {
    serve(sha(downloadBytes));
    // The digest is right and the server sends everything, so the full folder is the one thing
    // that can fail.
    fullTemporaryFolder = true;
    auto window = fetch();
    EXPECT_EQ(window->message(), "Resource Installation Failed. Please try later.");
    const std::string said = model->action.value();
    EXPECT_EQ(window->reason().toStdString(), said);
    // The name after "resources-" differs from run to run, so the message is checked by its
    // beginning and its end.
    const std::string where = "Failed to fetch resources: The downloaded data could not be written to the file \"" +
                              (app.folder.path / "tmp").string() + "/resources-";
    EXPECT_TRUE(said.starts_with(where)) << said;
    // These are the system's words for the error EFBIG.
    EXPECT_TRUE(said.ends_with("\": File too large.")) << said;
    EXPECT_TRUE(fs::is_empty(app.folder.path / "tmp"));
    EXPECT_EQ(storedRows(app.userDatabase()), userRows);
    window->close();
    // The second half begins with a new database object, then swaps the flags: now the download
    // succeeds and the update is what cannot be written.
    database = std::make_shared<AppDatabase>();

    fullTemporaryFolder = false;
    fullDataFolder = true;
    // The new window is fetched before the assignment destroys the old one, which is already
    // closed by then.
    window = fetch();
    // This time the whole message can be compared, as the path of the user's database is known.
    EXPECT_EQ(window->reason().toStdString(), "Failed to update user's reference database: The update was not written "
                                              "to \"" + app.userDatabase().string() +
                                                  "\": File too large. The database is as it was.");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(storedRows(app.userDatabase()), userRows);
    EXPECT_FALSE(userHasServedCatalog());
    EXPECT_TRUE(fs::is_empty(app.folder.path / "tmp"));
}

TEST_F(ResourceDownload, TheAddressComesFromTheEnvironmentThenTheSiteThenTheBuild) {
    // The fixture has set the variable, so it wins over the site's address. Once it is unset the
    // site's address counts, and without one the address built in.
    EXPECT_EQ(AppResources::configured("https://lab.example/R").resourcesHost(), server.url("/VelorametricsResources"));
    ::unsetenv(AppResources::hostVariable);
    EXPECT_EQ(AppResources::configured("https://lab.example/R").resourcesHost(), "https://lab.example/R");
    EXPECT_EQ(AppResources::configured().resourcesHost(), AppResources::builtInHost());
    EXPECT_TRUE(AppResources::configured().resourcesToFetch().empty());

    // An address that is neither HTTPS nor this machine's is refused with a message, not a stop.
    ::setenv(AppResources::hostVariable, "http://lab.example/R", 1);
    // The fixture's variable still unsets the name at the end, so this address does not reach the
    // next test.
    auto window = fetch();
    EXPECT_EQ(model->action.value(), "Failed to fetch resources: The resources host http://lab.example/R is neither an "
                                     "HTTPS address nor an HTTP address of this machine.");
    // The refusal does not fall back to the server on this machine, which would have answered.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace velorametrics

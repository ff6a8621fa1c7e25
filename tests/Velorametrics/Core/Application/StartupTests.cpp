/*
 * Drives a whole application start against a temporary folder and compares its outcome with the
 * model's flag, the preferences, the alerts raised and the files left on disk. Each fixture test
 * first arranges that state, then calls `start()`, which loads the resources and drains the test
 * executor before the expectations run. To act as a later launch, a test may disconnect `database`
 * and put a fresh object in its place, while preferences and files carry over. The two tests on a
 * read-only folder may run their checks in a child process, where the folder can be mounted
 * read-only. The closing test checks the recording of the build number without the fixture.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "AppFixtures.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Velorametrics/Core/Application/AppStartup.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;

// Alerts and terminations add up over all the starts of one test, since `start()` does not reset
// them. A count of 1 at the end of a test therefore also says that its earlier starts raised none.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // The presenter that was installed before is kept for `TearDown`. Both callbacks capture
        // `this`, so they must not stay installed once the fixture is gone.
        previousPresenter =
            platform::installAlertPresenter([this](const platform::UserAlert& a) { alerts.push_back(a); });
        // A fatal start is only counted here, so the test goes on and can check what led to it.
        setApplicationTerminator([this] { ++terminations; });
    }
    void TearDown() override {
        platform::installAlertPresenter(previousPresenter);
        setApplicationTerminator(nullptr);
    }

    // Uses whatever object `database` holds at the time of the call. An empty `bundled` stands for
    // an application that ships no database.
    StartupOutcome start(std::optional<fs::path> bundled = std::nullopt) {
        const auto outcome = loadAppResources(model, false, StartupContext{app.preferences, database, bundled});
        // Work the start queued runs before the return, so expectations on the model see its
        // effect.
        executor->runUntilIdle();
        return outcome;
    }
    /// A current database in place, as an earlier launch left it.
    void installCurrentDatabase() {
        // The set-up comes first because it makes the folder the file is written into. The 33 is
        // the layout version that a start also migrates older files to, so this file needs no
        // migration.
        AppInfo::setup(app.preferences);
        testing::ReferenceFile file(app.userDatabase(), 33);
    }

    // Declared first and so destroyed last: the executor outlives the database and the model.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testing::TemporaryApplication app;
    std::shared_ptr<AppDatabase> database = std::make_shared<AppDatabase>();
    platform::NotificationCenter center;
    // Takes references to members declared above it, so it has to stay below `app` and `center`.
    VelorametricsAppModel model{app.preferences, center};
    platform::AlertPresenter previousPresenter;
    std::vector<platform::UserAlert> alerts;
    int terminations = 0;
};

TEST_F(Startup, AFirstLaunchWithoutAShippedDatabaseAsksForResources) {
    // Has to be in place before the start, as it counts only lines logged while it exists.
    testsupport::LogCapture log(std::string(applicationIdentifier), "AppInfo", spdlog::level::debug);
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded);
    EXPECT_TRUE(model.needsToFetchResources.value());
    for (const auto* folder : {"support", "support/Scripts", "group/Reference"})
        EXPECT_TRUE(fs::is_directory(app.folder.path / folder)) << folder;
    EXPECT_EQ(log.count("info|Created Application Support directory"), 1u);
    EXPECT_EQ(log.count("info| Created reference for SQL data bases"), 1u);
    EXPECT_EQ(log.count("info| Created the scripts directory within the application support directory!"), 1u);
    ASSERT_TRUE(app.preferences.installationID());
    EXPECT_EQ(AppInfo::installationID(), app.preferences.installationID());
    EXPECT_EQ(AppInfo::referenceDatabaseURL(), app.userDatabase());
    EXPECT_FALSE(AppInfo::legacyReferenceDatabaseURL());
    EXPECT_FALSE(fs::exists(app.userDatabase()));
    EXPECT_TRUE(app.preferences.accounts().empty()) << "accounts stay untouched";

    // The second start finds the preferences of the first and has to keep the identifier stored
    // there.
    const auto id = app.preferences.installationID();
    start();
    EXPECT_EQ(app.preferences.installationID(), id) << "created once";
}

TEST_F(Startup, AFirstLaunchInstallsTheShippedDatabaseAndIsReady) {
    testing::ReferenceFile shipped(app.folder.path / "shipped.sqlite", 33);
    {
        chemistry::LineTypeLibraryRecord defaults;
        defaults.uuid = platform::UUID::random();
        defaults.createdOn = "test";
        defaults.name = "Default";
        defaults.revision = 1;
        defaults.isDefault = true;
        defaults.catalogItems = {shipped.water};
        // The connection is a temporary that ends with this statement, so the test no longer holds
        // the shipped file open when the start reads it.
        chemistry::LineTypeLibraryTable::insert(defaults, *referencedatabase::openConnection(shipped.path));
    }
    // Ready although no last version was recorded. A database already in place with last version 0
    // would ask for resources instead, so installing the shipped one is what makes the difference.
    EXPECT_EQ(start(shipped.path), StartupOutcome::ready);
    EXPECT_FALSE(model.needsToFetchResources.value());
    EXPECT_TRUE(fs::is_regular_file(app.userDatabase()));
    EXPECT_TRUE(database->databaseAvailable());
    EXPECT_EQ(chemistry::LineType::appDatabase(), database) << "the item types use the user's database";
    ASSERT_EQ(app.preferences.accounts().size(), 1u);

    // A first run that ends without a clean quit records no termination: the next start is ready.
    database->disconnect();
    database = std::make_shared<AppDatabase>();
    EXPECT_EQ(start(shipped.path), StartupOutcome::ready);
    EXPECT_FALSE(model.needsToFetchResources.value());
}

TEST_F(Startup, ACurrentDatabaseEndsReadyWithOneDefaultAccount) {
    installCurrentDatabase();
    // Without this the last version would be 0, below the running build, and the start would ask
    // for resources.
    app.preferences.setLastVersion(AppInfo::buildNumber());
    EXPECT_EQ(start(), StartupOutcome::ready);
    EXPECT_FALSE(model.needsToFetchResources.value());
    const auto accounts = app.preferences.accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->user(), "User");
    EXPECT_EQ(accounts[0]->host(), ZorvikDatabase::shared().defaultHost);
    EXPECT_EQ(accounts[0]->port(), 8080);
    EXPECT_EQ(app.preferences.currentAccount(), accounts[0]->id());

    // Accounts the store cannot read are never replaced; a current account stays as chosen.
    const auto stranger = platform::UUID::random();
    // The one stored entry is text that cannot be parsed as an account. The size of 1 checked
    // after the start shows that the entry was neither dropped nor joined by a default account.
    app.defaults.set("accounts", platform::PlistValue(platform::PlistValue::Array{platform::PlistValue("{oops")}));
    // This identifier belongs to no stored account, and the start must still leave it as the
    // current one.
    app.preferences.setCurrentAccount(stranger);
    EXPECT_EQ(start(), StartupOutcome::ready);
    EXPECT_EQ(app.defaults.object("accounts")->asArray().size(), 1u);
    EXPECT_EQ(app.preferences.currentAccount(), stranger);
}

TEST_F(Startup, ANewerBuildOrAPendingUpdateAsksForResourcesUntilTheUpdateIsDone) {
    installCurrentDatabase();
    // With a build number of 0, a last version of 0 would not be older and the next expectation
    // would prove nothing.
    ASSERT_GT(AppInfo::buildNumber(), 0);
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded) << "lastVersion 0";
    // The first start stores this flag. It then holds the outcome at `resourcesNeeded` by itself
    // even after the last version has caught up, until it is cleared below.
    EXPECT_TRUE(app.preferences.pendingRessourceUpdate());
    app.preferences.setLastVersion(AppInfo::buildNumber());
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded) << "still pending";
    app.preferences.setPendingRessourceUpdate(false);
    EXPECT_EQ(start(), StartupOutcome::ready);
}

TEST_F(Startup, AMigratedDatabaseAsksForResources) {
    AppInfo::setup(app.preferences);
    // Layout 30 is raised to 33 by the start, which is read back at the end through the connection
    // the start opened.
    testing::ReferenceFile old(app.userDatabase(), 30);
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded);
    EXPECT_TRUE(model.needsToFetchResources.value());
    EXPECT_EQ(AppDatabase::userVersion(*database->database()), 33);
}

TEST_F(Startup, TheDatabaseOfAnEarlierBuildMovesIntoTheContainer) {
    fs::create_directories(app.folder.path / "support" / "Reference");
    // The earlier place is under `support`, while the user's database lies under
    // `group/Reference`. After the start both paths hold a file, so the content is copied and not
    // renamed.
    testing::ReferenceFile legacy(app.folder.path / "support" / "Reference" / "reference.sqlite", 33);
    testing::ReferenceFile shipped(app.folder.path / "shipped.sqlite", 33);
    app.preferences.setLastVersion(AppInfo::buildNumber());
    EXPECT_EQ(start(shipped.path), StartupOutcome::ready);
    EXPECT_EQ(AppInfo::legacyReferenceDatabaseURL(), legacy.path);
    EXPECT_TRUE(fs::is_regular_file(app.userDatabase()));
    EXPECT_TRUE(fs::is_regular_file(legacy.path)) << "the old file stays";
    EXPECT_TRUE(app.preferences.finishedAppGroupMigration());
}

TEST_F(Startup, AnUnreadableDatabaseEndsInAFatalAlert) {
    AppInfo::setup(app.preferences);
    // A file at this path counts as a database in place, so the start tries to open it and fails,
    // where a missing file would only lead to a request for resources.
    app.folder.write("group/Reference/reference.sqlite", "garbage that is not a database at all, not even close");
    EXPECT_EQ(start(), StartupOutcome::fatal);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Failed to migrate the database to the latest version");
    EXPECT_EQ(alerts[0].informativeText, "No connection to reference data base");
    EXPECT_EQ(terminations, 1);
}

/// The folder made one the program cannot write while this lives. The superuser writes whatever
/// the file modes say: there the folder is bound read-only, in a mount namespace of the test's own
/// (`inRunThatChecks`), so that no other program sees it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
        // Taking the write bits off the folder stops files from being created, renamed or removed
        // in it. The modes of the files inside are not touched.
        if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            chmodded_ = true;
            return;
        }
        // The folder is bound onto itself because the read-only flag below belongs to a mount, and
        // the folder is not a mount point of its own before this.
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = std::string("the folder cannot be bound: ") + std::strerror(errno);
            return;
        }
        // Set before the second call, so the destructor undoes the bind even when making it
        // read-only fails.
        bound_ = true;
        // A separate remount is needed because Linux does not apply the read-only flag in the call
        // that creates a bind mount.
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            why_ = std::string("the folder cannot be bound read-only: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder() {
        if (chmodded_) fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
        // A lazy detach succeeds even while a file below the mount is still open, where a plain
        // unmount would report it busy.
        if (bound_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    // A copy would undo the permissions or the mount a second time, and too early for the object
    // still in use.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    /// Why the folder could not be made read-only; empty when it is.
    const std::string& failure() const noexcept { return why_; }

    /// As the superuser, outside a mount namespace of the test's own: runs the current test again
    /// in one (by unshare), reports its outcome and answers false (this run checks nothing), with
    /// why the test is skipped in `skipped` where it was, or no namespace can be made. True in the
    /// run that checks.
    static bool inRunThatChecks(std::string& skipped) {
        // The variable marks the child run. Without it the child, which is the superuser too,
        // would start another child, and so on without end.
        if (::geteuid() != 0 || std::getenv("VELO_TEST_PRIVATE_MOUNTS")) return true;
        // A trial with a command that does nothing tells a system that refuses namespaces, which
        // is a skip, from a test that fails inside one.
        if (std::system("unshare -m --propagation private true >/dev/null 2>&1") != 0) {
            skipped = "as the superuser, whom file modes do not stop, the folder is bound read-only in a mount "
                      "namespace of its own, and unshare -m fails here";
            return false;
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Starts the running test binary again, with a filter that matches this one test, such as
        // `Startup.AReadOnlyFolderWithALogAndNoIndexShowsTheNewestCommittedState`. Private
        // propagation keeps the mounts made there from reaching the outer system.
        const std::string command = "VELO_TEST_PRIVATE_MOUNTS=1 unshare -m --propagation private '" +
                                    fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter='" +
                                    test->test_suite_name() + "." + test->name() + "' 2>&1";
        std::string output;
        // Gives -1 when the child cannot be started, else its wait status, so 0 means it ran and
        // exited cleanly. The output is read to its end before `pclose`, so the child cannot block
        // on a full pipe.
        const int status = [&] {
            FILE* run = ::popen(command.c_str(), "r");
            if (!run) return -1;
            char buffer[4096];
            while (const auto read = std::fread(buffer, 1, sizeof buffer, run)) output.append(buffer, read);
            return ::pclose(run);
        }();
        EXPECT_EQ(status, 0) << output;
        // A skipped test also exits with 0, so only the summary line of GoogleTest tells a skip
        // from a pass. The child's whole output then serves as the reason.
        if (output.find("[  SKIPPED ] 1 test") != std::string::npos) skipped = output;
        return false;
    }

private:
    fs::path folder_;
    bool chmodded_ = false;
    bool bound_ = false;
    std::string why_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A reference folder the program cannot write: a database left in the write-ahead log (as earlier
// builds left it) or in its rollback journal opens to be read, each write of it is refused in
// words and nothing of the file changes; one that would need writing to be opened (its layout
// older) ends the start in the fatal alert.
TEST_F(Startup, AReferenceFolderTheProgramCannotWriteOpensToBeReadAndRefusesWritesInWords) {
    if (std::string skipped; !ReadOnlyFolder::inRunThatChecks(skipped)) {
        // The macro returns from the function it stands in, so the skip is made in the test body
        // and not in the helper.
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        return;
    }
    installCurrentDatabase();
    app.preferences.setLastVersion(AppInfo::buildNumber());
    // A first start where it can write sets the database up.
    ASSERT_EQ(start(), StartupOutcome::ready);
    // SQLite needs the file to itself to leave write-ahead logging, so the connection of the first
    // start must be gone before the journal mode is changed.
    database->disconnect();
    const auto folder = app.userDatabase().parent_path();
    for (const std::string journal : {"wal", "delete"}) {
        SCOPED_TRACE(journal);
        {
            const auto connection = referencedatabase::openConnection(app.userDatabase(), false, false);
            ASSERT_EQ(testing::textOf(*connection, "PRAGMA journal_mode = " + journal), journal);
        }
        // Read after the connection above has closed, so the change of mode is already part of the
        // bytes compared later.
        const auto before = bytesOf(app.userDatabase());
        database = std::make_shared<AppDatabase>();
        {
            // Lives until the end of this block, so the database is disconnected while the folder
            // is still read-only and cannot tidy up by writing.
            const ReadOnlyFolder readOnly(folder);
            if (!readOnly.failure().empty()) GTEST_SKIP() << readOnly.failure();
            EXPECT_EQ(start(), StartupOutcome::ready);
            for (const auto& alert : alerts) ADD_FAILURE() << alert.messageText << ": " << alert.informativeText;
            ASSERT_TRUE(database->databaseAvailable());
            const auto types = chemistry::allLineTypes(*database);
            ASSERT_TRUE(types && !types->empty()) << "what it holds is read";
            auto changed = types->front();
            changed.note = "changed where nothing may change";
            try {
                chemistry::saveLineType(*database, changed);
                // Reached only when the save did not throw.
                ADD_FAILURE() << "written";
            } catch (const referencedatabase::ReferenceDatabaseError& error) {
                const auto words = platform::alertMessage(error);
                EXPECT_NE(words.find("may only be read"), std::string::npos) << words;
                EXPECT_NE(words.find("was not written"), std::string::npos) << words;
                // The message is meant for the user, so it must not pass on the library's own
                // error text.
                EXPECT_EQ(words.find("SQLite"), std::string::npos) << words;
            }
            database->disconnect();
        }
        EXPECT_EQ(bytesOf(app.userDatabase()), before) << "nothing of the file changed";
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(folder)) beside.push_back(entry.path().filename().string());
        // Compared without sorting, since one name is expected. A leftover such as
        // `reference.sqlite-wal` or `reference.sqlite-shm` would make the list longer and fail.
        EXPECT_EQ(beside, std::vector<std::string>{"reference.sqlite"}) << "no journal, log or index was made";
    }

    // A database whose layout is older cannot be opened without writing: the start ends in the
    // fatal alert, which says why.
    fs::remove(app.userDatabase());
    // Layout 32 is one below 33, so opening it calls for a migration, which has to write.
    testing::ReferenceFile older(app.userDatabase(), 32);
    database = std::make_shared<AppDatabase>();
    const ReadOnlyFolder readOnly(folder);
    EXPECT_EQ(start(), StartupOutcome::fatal);
    // The starts in the loop raised no alert, so the single one here comes from this start.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Failed to migrate the database to the latest version");
    EXPECT_NE(alerts[0].informativeText.find("may only be read"), std::string::npos) << alerts[0].informativeText;
    EXPECT_EQ(terminations, 1);
}

// A read-only reference folder whose database holds committed writes in its write-ahead log
// without the log's index (a program killed after a write, the index gone): the start shows the
// newest committed state, not the file's older one, and leaves the folder as it was.
TEST_F(Startup, AReadOnlyFolderWithALogAndNoIndexShowsTheNewestCommittedState) {
    if (std::string skipped; !ReadOnlyFolder::inRunThatChecks(skipped)) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        return;
    }
    installCurrentDatabase();
    app.preferences.setLastVersion(AppInfo::buildNumber());
    ASSERT_EQ(start(), StartupOutcome::ready);
    database->disconnect();
    const auto folder = app.userDatabase().parent_path();
    // SQLite appends the suffix to the full file name, which is why the path is joined as text and
    // the extension is not replaced.
    const auto log = fs::path(app.userDatabase().string() + "-wal");
    {
        // Committed into the log, and the program gone before anything copied it into the file.
        const auto writer = referencedatabase::openConnection(app.userDatabase(), false, false);
        ASSERT_EQ(testing::textOf(*writer, "PRAGMA journal_mode = wal"), "wal");
        // Turns off the automatic copying of the log into the file, so the table and its row stay
        // in the log alone.
        referencedatabase::execute(*writer, "PRAGMA wal_autocheckpoint = 0");
        referencedatabase::execute(*writer, "CREATE TABLE \"Kept\" (\"what\" TEXT)");
        referencedatabase::execute(*writer, "INSERT INTO \"Kept\" VALUES ('in the log')");
        // Copied while the writer is still open, because closing the last connection would move
        // the log into the file and delete it. The copies get other names and replace the real
        // files once the writer is gone.
        fs::copy_file(app.userDatabase(), folder / "file", fs::copy_options::overwrite_existing);
        fs::copy_file(log, folder / "log", fs::copy_options::overwrite_existing);
    }
    fs::rename(folder / "file", app.userDatabase());
    fs::rename(folder / "log", log);
    // The index is built from the log and can be missing after a crash. Removing a file that does
    // not exist is no error here.
    fs::remove(fs::path(app.userDatabase().string() + "-shm"));
    // With an empty log, the file alone would hold the newest state and the test would show
    // nothing.
    ASSERT_GT(fs::file_size(log), 0u);
    const auto file = bytesOf(app.userDatabase());
    const auto logged = bytesOf(log);
    database = std::make_shared<AppDatabase>();
    fs::path readFrom;
    {
        const ReadOnlyFolder readOnly(folder);
        if (!readOnly.failure().empty()) GTEST_SKIP() << readOnly.failure();
        EXPECT_EQ(start(), StartupOutcome::ready);
        for (const auto& alert : alerts) ADD_FAILURE() << alert.messageText << ": " << alert.informativeText;
        ASSERT_TRUE(database->databaseAvailable());
        const auto connection = database->database();
        ASSERT_TRUE(connection);
        // The table itself was created in the log, so a connection that saw only the file would
        // fail on an unknown table instead of counting 0.
        EXPECT_EQ(testing::textOf(*connection, "SELECT count(*) FROM \"Kept\" WHERE \"what\" = 'in the log'"), "1")
            << "what the log holds is read";
        // Asks SQLite which file the connection really opened, and has to do so before the
        // disconnect, while the handle is still valid. The folder found here must be gone
        // afterwards, so it cannot be the reference folder.
        readFrom = fs::path(sqlite3_db_filename(connection->getHandle(), "main")).parent_path();
        database->disconnect();
    }
    EXPECT_FALSE(fs::exists(readFrom)) << "the copy it was read from is gone with the connection";
    EXPECT_EQ(bytesOf(app.userDatabase()), file) << "nothing of the file changed";
    EXPECT_EQ(bytesOf(log), logged) << "nothing of the log changed";
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(folder)) beside.push_back(entry.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"reference.sqlite", "reference.sqlite-wal"})) << "no index was made";
}

TEST_F(Startup, TheFolderSetUpFailingEndsInAFatalAlert) {
    // A plain file with the name of the support folder keeps the folder from being created.
    app.folder.write("support", "a file where the folder belongs");
    EXPECT_EQ(start(), StartupOutcome::fatal);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Failed to setup app info");
    EXPECT_EQ(terminations, 1);
}

TEST_F(Startup, RunsInTheBackgroundAndRecordsTheBuildAtTermination) {
    auto task = startApplication(model, StartupContext{app.preferences, database, std::nullopt});
    EXPECT_EQ(task.value(), StartupOutcome::resourcesNeeded);
    // The outcome is known before this, but the model's flag is checked only after the queued work
    // has run.
    executor->runUntilIdle();
    EXPECT_TRUE(model.needsToFetchResources.value());
    // Posted to the default center, not to the fixture's own `center` that the model was given.
    // The recording of the build that `startApplication` sets up listens there.
    platform::NotificationCenter::defaultCenter().post(std::string(applicationWillTerminateNotification));
    EXPECT_EQ(app.preferences.lastVersion(), AppInfo::buildNumber());
}

TEST(Termination, TheBuildNumberIsRecordedAndNeverDecreases) {
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults(folder.path / "settings.plist");
    PreferenceManager preferences(defaults);
    // Each case holds the stored number, the build text and the number expected afterwards. A
    // leading plus is accepted, so "+42" over 0 gives 42. Text that is not a whole number, such as
    // "42a", "-", "" or "1.2", leaves the stored value, and so does the lower "41" over 42. The
    // twenty digits of the last case exceed a 64-bit integer, so 7 stays.
    const std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> cases{
        {42, "42", 42}, {0, "+42", 42}, {42, "42a", 42}, {42, "-", 42}, {42, "", 42}, {42, "41", 42}, {7, "1.2", 7},
        {7, "99999999999999999999", 7}};
    for (const auto& [stored, build, expected] : cases) {
        // Stores the start value anew for each case, even a lower one such as 7 after 42. The rule
        // against decreasing therefore lies in `applicationWillTerminate` and not in this setter.
        preferences.setLastVersion(stored);
        applicationWillTerminate(preferences, build);
        EXPECT_EQ(preferences.lastVersion(), expected) << build;
    }
}

} // namespace
} // namespace velorametrics

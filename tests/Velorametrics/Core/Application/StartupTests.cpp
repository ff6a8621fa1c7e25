#include <gtest/gtest.h>

#include "AppFixtures.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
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

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        previousPresenter =
            platform::installAlertPresenter([this](const platform::UserAlert& a) { alerts.push_back(a); });
        setApplicationTerminator([this] { ++terminations; });
    }
    void TearDown() override {
        platform::installAlertPresenter(previousPresenter);
        setApplicationTerminator(nullptr);
    }

    StartupOutcome start(std::optional<fs::path> bundled = std::nullopt) {
        const auto outcome = loadAppResources(model, false, StartupContext{app.preferences, database, bundled});
        executor->runUntilIdle();
        return outcome;
    }
    /// A current database in place, as an earlier launch left it.
    void installCurrentDatabase() {
        AppInfo::setup(app.preferences);
        testing::ReferenceFile file(app.userDatabase(), 33);
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testing::TemporaryApplication app;
    std::shared_ptr<AppDatabase> database = std::make_shared<AppDatabase>();
    platform::NotificationCenter center;
    VelorametricsAppModel model{app.preferences, center};
    platform::AlertPresenter previousPresenter;
    std::vector<platform::UserAlert> alerts;
    int terminations = 0;
};

TEST_F(Startup, AFirstLaunchWithoutAShippedDatabaseAsksForResources) {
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
        chemistry::LineTypeLibraryTable::insert(defaults, *referencedatabase::openConnection(shipped.path));
    }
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
    app.defaults.set("accounts", platform::PlistValue(platform::PlistValue::Array{platform::PlistValue("{oops")}));
    app.preferences.setCurrentAccount(stranger);
    EXPECT_EQ(start(), StartupOutcome::ready);
    EXPECT_EQ(app.defaults.object("accounts")->asArray().size(), 1u);
    EXPECT_EQ(app.preferences.currentAccount(), stranger);
}

TEST_F(Startup, ANewerBuildOrAPendingUpdateAsksForResourcesUntilTheUpdateIsDone) {
    installCurrentDatabase();
    ASSERT_GT(AppInfo::buildNumber(), 0);
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded) << "lastVersion 0";
    EXPECT_TRUE(app.preferences.pendingRessourceUpdate());
    app.preferences.setLastVersion(AppInfo::buildNumber());
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded) << "still pending";
    app.preferences.setPendingRessourceUpdate(false);
    EXPECT_EQ(start(), StartupOutcome::ready);
}

TEST_F(Startup, AMigratedDatabaseAsksForResources) {
    AppInfo::setup(app.preferences);
    testing::ReferenceFile old(app.userDatabase(), 30);
    EXPECT_EQ(start(), StartupOutcome::resourcesNeeded);
    EXPECT_TRUE(model.needsToFetchResources.value());
    EXPECT_EQ(AppDatabase::userVersion(*database->database()), 33);
}

TEST_F(Startup, TheDatabaseOfAnEarlierBuildMovesIntoTheContainer) {
    fs::create_directories(app.folder.path / "support" / "Reference");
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
    app.folder.write("group/Reference/reference.sqlite", "garbage that is not a database at all, not even close");
    EXPECT_EQ(start(), StartupOutcome::fatal);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Failed to migrate the database to the latest version");
    EXPECT_EQ(alerts[0].informativeText, "No connection to reference data base");
    EXPECT_EQ(terminations, 1);
}

TEST_F(Startup, TheFolderSetUpFailingEndsInAFatalAlert) {
    app.folder.write("support", "a file where the folder belongs");
    EXPECT_EQ(start(), StartupOutcome::fatal);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Failed to setup app info");
    EXPECT_EQ(terminations, 1);
}

TEST_F(Startup, RunsInTheBackgroundAndRecordsTheBuildAtTermination) {
    auto task = startApplication(model, StartupContext{app.preferences, database, std::nullopt});
    EXPECT_EQ(task.value(), StartupOutcome::resourcesNeeded);
    executor->runUntilIdle();
    EXPECT_TRUE(model.needsToFetchResources.value());
    platform::NotificationCenter::defaultCenter().post(std::string(applicationWillTerminateNotification));
    EXPECT_EQ(app.preferences.lastVersion(), AppInfo::buildNumber());
}

TEST(Termination, TheBuildNumberIsRecordedAndNeverDecreases) {
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults(folder.path / "settings.plist");
    PreferenceManager preferences(defaults);
    const std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> cases{
        {42, "42", 42}, {0, "+42", 42}, {42, "42a", 42}, {42, "-", 42}, {42, "", 42}, {42, "41", 42}, {7, "1.2", 7},
        {7, "99999999999999999999", 7}};
    for (const auto& [stored, build, expected] : cases) {
        preferences.setLastVersion(stored);
        applicationWillTerminate(preferences, build);
        EXPECT_EQ(preferences.lastVersion(), expected) << build;
    }
}

} // namespace
} // namespace velorametrics

/*
 * Prepares the program at launch and records its build number when it quits. startApplication
 * subscribes to the termination notice, then hands loadAppResources to the worker executor, which
 * works in a fixed order: application info, element data, database, default account. A missing
 * database or a fatal failure ends that sequence early, while an outdated database only adds a
 * request for resources at its end. The setting lastVersion links one launch to the next: start-up
 * compares it with the running build, and termination or an install of the shipped database raises
 * it.
 */
#include "Velorametrics/Core/Application/AppStartup.hpp"

#include <cstdlib>
#include <mutex>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Properties/MoleculeCategory.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/Backup.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace fs = std::filesystem;

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsApp+Extensions");
    return instance;
}

// Guards the function held by terminator(), which may be replaced on one thread while a fatal
// alert reads it on another.
std::mutex terminatorMutex;
// Hands out a reference to the stored function itself, so callers hold terminatorMutex for as long
// as they use it.
std::function<void()>& terminator() {
    static std::function<void()> function = [] { std::exit(EXIT_FAILURE); };
    return function;
}

// Called from the worker thread, so the model is written by a queued block on the main queue. The
// block holds appModel by reference: the model must still exist when the block runs.
void requestResources(VelorametricsAppModel& appModel) {
    platform::mainQueue()->execute([&appModel] { appModel.needsToFetchResources.send(true); });
}

/// Puts a reference database in place when the user has none: the one of earlier builds from
/// the Application Support folder, else the one shipped with the program. True when the shipped
/// one was installed.
bool installMissingDatabase(AppDatabase& database, const StartupContext& context) {
    const auto target = AppInfo::referenceDatabaseURL();
    if (const auto legacy = AppInfo::legacyReferenceDatabaseURL(); legacy && target) {
        try {
            // The migration flag is set only after the copy has succeeded. If the copy throws,
            // control falls through to the shipped database below.
            referencedatabase::backupDatabase(*legacy, *target);
            context.preferences.setFinishedAppGroupMigration(true);
            logger().notice("Moved the reference database of an earlier build from {}", legacy->string());
            // False although a database is now in place: it comes from an earlier build, so the
            // caller must still compare versions and may offer an update.
            return false;
        } catch (const std::exception& error) {
            logger().error("Failed to take over the reference database {}: {}", legacy->string(), error.what());
        }
    }
    if (context.bundledDatabase) {
        try {
            database.createDefaultDatabase(*context.bundledDatabase);
            logger().info("Installed the reference database shipped with the application.");
            return true;
        } catch (const std::exception& error) {
            logger().error("Failed to install reference database: {}", error.what());
        }
    }
    return false;
}

} // namespace

StartupContext StartupContext::standard() {
    return StartupContext{PreferenceManager::shared(), AppDatabase::shared(),
                          platform::resourceFile("reference.sqlite")};
}

StartupOutcome loadAppResources(VelorametricsAppModel& appModel, bool verbose, const StartupContext& context) {
    auto& preferences = context.preferences;
    AppDatabase& database = *context.database;
    logger().debug("start loading app ressources....");

    try {
        // Comes first; a failure here ends the start before any data is loaded or the database is
        // touched.
        AppInfo::setup(preferences);
    } catch (const std::exception& error) {
        showFatalAlert("Failed to setup app info", error.what());
        return StartupOutcome::fatal;
    }

    logger().debug("start to load atomic data...");
    try {
        chemistry::Element::load({}, verbose);
    } catch (const std::exception&) {
        platform::fatalError("Could not locate the elements plist!");
    }
    logger().debug("finished to load atomic data.");

    bool installedShipped = false;
    // The result of the install is not trusted as proof of a database; the second databaseExists()
    // below decides, which covers a failed copy and a missing shipped file alike.
    if (!database.databaseExists()) installedShipped = installMissingDatabase(database, context);
    // The shipped database is as new as this build: record the build at once, so that a first
    // run that ends without a clean quit (killed, crashed, logged out) asks for no update next time.
    if (installedShipped && AppInfo::buildNumber() >= preferences.lastVersion())
        preferences.setLastVersion(AppInfo::buildNumber());
    if (!database.databaseExists()) {
        logger().info("Database does not exist and needs to be installed.");
        // Without a database there is nothing to connect or migrate, so the sequence stops here,
        // before the accounts and category colours are set up.
        requestResources(appModel);
        return StartupOutcome::resourcesNeeded;
    }

    // Has no initial value: it is assigned in the try block, and the catch returns, so the
    // comparison further down reads it only after migrate() has succeeded.
    AppDatabase::MigrationOutcome outcome;
    try {
        // The order matters: migration needs the open connection, and the set-up works on the
        // migrated schema.
        database.connect();
        outcome = database.migrate();
        database.setUpReferenceDatabase();
    } catch (const std::exception& error) {
        showFatalAlert("Failed to migrate the database to the latest version", platform::alertMessage(error));
        return StartupOutcome::fatal;
    }
    // An update of the database is offered, never waited for: the set-up below completes either
    // way, so that the user can go on with the database they have.
    bool needsUpdate = false;
    if (outcome == AppDatabase::MigrationOutcome::migrated) {
        logger().info("Database has been migrated and needs to be updated.");
        needsUpdate = true;
    } else if (!installedShipped &&
               (preferences.lastVersion() < AppInfo::buildNumber() || preferences.pendingRessourceUpdate())) {
        // The database shipped with this build is as new as this build.
        logger().info("The database needs to be updated after an app update.");
        // Keeps the offer alive across launches. With lastVersion 41 and build 42 the flag is set
        // here; quitting then stores 42, so at the next start 42 < 42 is false and the flag alone
        // brings the request back.
        preferences.setPendingRessourceUpdate(true);
        needsUpdate = true;
    }

    // Runs before the choice of the current account, so that a default account created here is in
    // the list from which that choice is made.
    if (preferences.accountsKeyIsEmpty()) {
        const auto service = ZorvikDatabase::shared();
        preferences.setAccounts({std::make_shared<zorvikquery::AccountData>(platform::UUID::random(), "User",
                                                                            service.defaultHost, service.defaultPort)});
    }
    // Only an absent id is filled in, with the first account of the list. A stored id is kept
    // without checking that an account still has it.
    if (!preferences.currentAccount()) {
        const auto accounts = preferences.accounts();
        if (!accounts.empty()) preferences.setCurrentAccount(accounts.front()->id());
    }

    chemistry::setMoleculeCategoryColors(chemistry::moleculeCategoryDefaultColors());
    logger().debug("finished loading app ressources.");
    if (needsUpdate) {
        requestResources(appModel);
        return StartupOutcome::resourcesNeeded;
    }
    return StartupOutcome::ready;
}

// The task copies the context, so its shared pointer keeps the database alive while the work runs.
// The model and the preferences are held by reference and must outlive the task, and the
// preferences must outlive the subscription too.
platform::Task<StartupOutcome> startApplication(VelorametricsAppModel& appModel, StartupContext context) {
    // One termination subscription for the process: a later start replaces it.
    static std::optional<platform::Cancellable> termination;
    auto& preferences = context.preferences;
    // The argument is evaluated first, so the new observer is registered before emplace destroys
    // the previous Cancellable.
    termination.emplace(platform::NotificationCenter::defaultCenter().addObserver(
        std::string(applicationWillTerminateNotification), [&preferences](const platform::Notification&) {
            applicationWillTerminate(preferences, AppInfo::buildString());
        }));
    return platform::startTask(platform::workerExecutor(),
                               [&appModel, context] { return loadAppResources(appModel, true, context); });
}

void showFatalAlert(const std::string& title, const std::string& message) {
    logger().fault("{}: {}", title, message);
    platform::presentAlert(platform::UserAlert{title, message});
    // Queued after the alert: runs once the modal alert has been dismissed.
    auto terminate = [] {
        std::function<void()> function;
        {
            // The function is copied under the lock and called after its release, so a terminator
            // that itself calls setApplicationTerminator does not deadlock.
            std::lock_guard lock(terminatorMutex);
            function = terminator();
        }
        // An empty function may have been installed; the program then stays running after the
        // alert.
        if (function) function();
    };
    // With no main queue installed, nothing could run a queued block, so termination happens
    // directly on the calling thread.
    if (auto queue = platform::installedMainQueue())
        queue->execute(terminate);
    else
        terminate();
}

void setApplicationTerminator(std::function<void()> function) {
    std::lock_guard lock(terminatorMutex);
    terminator() = std::move(function);
}

void applicationWillTerminate(PreferenceManager& preferences, std::string_view buildString) {
    const auto build = parseBuildNumber(buildString);
    if (!build) return;
    // The stored number does not go down here. If build 42 has been recorded and build 41 is run
    // and quit, 42 stays, and the next start of 42 sees no app update.
    if (*build >= preferences.lastVersion()) preferences.setLastVersion(*build);
}

} // namespace velorametrics

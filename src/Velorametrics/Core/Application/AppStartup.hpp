#pragma once

// What runs once per launch and at termination: the start-up sequence that prepares the folders,
// the installation identifier, the atomic data and the user's reference database, and decides
// whether resources must be fetched first; the fatal alert that ends a failed start-up; the
// termination handler that records the build number.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Observation/Cancellable.hpp"

namespace velorametrics {

class AppDatabase;
class PreferenceManager;
class VelorametricsAppModel;

/// How a start-up ended.
enum class StartupOutcome {
    /// Nothing visible; default account filled in when there was none.
    ready,
    /// `needsToFetchResources` set on the application model.
    resourcesNeeded,
    /// A fatal alert was shown and the program asked to terminate.
    fatal,
};

/// What the start-up works on; the program's own by default.
struct StartupContext {
    PreferenceManager& preferences;
    std::shared_ptr<AppDatabase> database;
    /// The reference database shipped with the program ("reference.sqlite" among the resources),
    /// installed when the user has none; none when it is not found.
    std::optional<std::filesystem::path> bundledDatabase;

    static StartupContext standard();
};

/// The start-up sequence; runs off the main thread, and writes the application model only on
/// the main queue. Never throws: failures end in a fatal alert.
StartupOutcome loadAppResources(VelorametricsAppModel& appModel, bool verbose, const StartupContext& context);

/// Starts the start-up on the worker executor and subscribes to the will-terminate notice of the
/// default notification centre (replacing the subscription of an earlier call).
platform::Task<StartupOutcome> startApplication(VelorametricsAppModel& appModel, StartupContext context);

/// The notice posted when the application is about to terminate.
inline constexpr std::string_view applicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

/// Logs the failure, presents a modal alert (`title` as message text, `message` as informative
/// text) on the main queue and then asks the application to terminate.
void showFatalAlert(const std::string& title, const std::string& message);
/// How the application terminates after a fatal alert (the program installs the event loop's
/// quit; tests record). The default exits the process with a failure status.
void setApplicationTerminator(std::function<void()> terminator);

/// Stores the build number of `buildString` in the setting `lastVersion` when it is a decimal
/// integer not below the stored value; anything else leaves the setting unchanged.
void applicationWillTerminate(PreferenceManager& preferences, std::string_view buildString);

} // namespace velorametrics

#pragma once

// The windows the program provides at start-up: the settings window, the document windows and
// the menu bar on every window that has room for one. Views of later parts of the program add
// their factories to the same window manager.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Observation/NotificationCenter.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

namespace platform {
class UserDefaults;
}
namespace referencedatabase {
class ReferenceDatabase;
}

namespace velorametrics {

class AppZorvik;
class PreferenceManager;
class VelorametricsAppModel;
class WindowManager;

/// The resource download window "fetchRessources": the download of the application's resources
/// while they are missing, an empty window otherwise; a successful download restarts the program
/// (its documents are closed the way Quit closes them first).
void installFetchResourcesWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel,
                                        PreferenceManager& preferences);

/// The command line a restart after a resource download starts the program with (the program's
/// name first); without one, what Qt left of the program's own.
void setRestartArguments(std::vector<std::string> arguments);

/// The "Line Types Database" window over the reference database; its table's column layout is
/// kept in `defaults` (which must outlive the window manager's windows).
void installLineDatabaseWindowFactory(WindowManager& windows,
                                      std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                                      platform::UserDefaults& defaults);

/// Every window of the program; the windows that read or edit reference data get `database`,
/// the program's reference database.
void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                            AppIntentService& service = AppIntentService::shared(),
                            platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter());

/// The factories of the statistics windows: the molecule and cluster sequence windows and the
/// molecule speed-dependence window.
void registerStatisticsWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences);

} // namespace velorametrics

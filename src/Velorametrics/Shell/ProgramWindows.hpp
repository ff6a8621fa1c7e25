#pragma once

// The windows the program provides at start-up: the settings window, the document windows and
// the menu bar on every window that has room for one. Views of later parts of the program add
// their factories to the same window manager.

#include "Platform/Observation/NotificationCenter.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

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

void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, AppIntentService& service = AppIntentService::shared(),
                            platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter());

} // namespace velorametrics

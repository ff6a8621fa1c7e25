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

void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, AppIntentService& service = AppIntentService::shared(),
                            platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter());

/// The factories of the statistics windows: the molecule and cluster sequence windows and the
/// molecule speed-dependence window.
void registerStatisticsWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences);

} // namespace velorametrics

#pragma once

// The view model of the settings window: the settings as published values that the window's
// pages bind to. Every change is written back to the settings at once; a new plot theme is also
// announced ("PlotTheme.didChange", with this model as object) so that open plots take it up.
// The user name and the reporting level are written only when they differ from the value
// handled before; the update switches and the theme at every assignment. The resource server is
// written only when it changes, and only an address the download accepts reaches it.
//
// Made and changed on the main thread; each handler runs on the assigning thread before the
// assignment returns.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"
#include "Velorametrics/Core/Settings/PreferenceSettings.hpp"

namespace velorametrics {

class PreferenceViewModel {
public:
    /// Reads the settings and subscribes: each handler runs once at once, so all five settings
    /// are written back (a key without a value gets its default) and one theme notice is posted.
    explicit PreferenceViewModel(std::shared_ptr<PreferenceSettings> settings,
                                 platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter());
    PreferenceViewModel(const PreferenceViewModel&) = delete;
    PreferenceViewModel& operator=(const PreferenceViewModel&) = delete;

    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    platform::Published<std::string> userName{std::string()};
    platform::Published<bool> automaticallyChecksForUpdates{true};
    platform::Published<bool> enablesBetaUpdates{false};
    platform::Published<dataplot::PlotTheme> plotTheme{dataplot::PlotTheme::black};
    platform::Published<ReportingLevel> reportingLevel{ReportingLevel::debug};
    /// The site's resource server; empty: the build's (`AppResources::builtInHost()`).
    platform::Published<std::string> resourcesHost{std::string()};

    /// The address typed for the resource server, blanks around it dropped, when the download
    /// accepts it or it is empty. Otherwise an alert says why and what to enter, and nothing is
    /// returned: the caller stores nothing.
    std::optional<std::string> checkedResourcesHost(const std::string& typed);

    /// "You are running version <version>, build <build>." (an empty text stands for a value
    /// the program's bundle lacks).
    static std::string versionText(const std::optional<std::string>& version, const std::optional<std::string>& build);

    /// Drops the subscriptions held and subscribes anew.
    void setupSubscriptions();

private:
    std::shared_ptr<PreferenceSettings> settings_;
    platform::NotificationCenter& center_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

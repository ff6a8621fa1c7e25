/*
 * Loads the stored settings into published values, then subscribes handlers that write later
 * assignments back through the shared settings object. Resource server addresses take an extra
 * step: checkedResourcesHost must approve the typed text before the caller assigns it, because the
 * subscription itself writes whatever it is given.
 */
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"

#include "Velorametrics/Core/Settings/AppResources.hpp"

namespace velorametrics {

PreferenceViewModel::PreferenceViewModel(std::shared_ptr<PreferenceSettings> settings,
                                         platform::NotificationCenter& center)
    : settings_(std::move(settings)), center_(center) {
    // The values are loaded before subscribing because a handler runs at once with the current
    // value; subscribed first, it would write the fields' initial values over the stored ones. An
    // absent name becomes an empty string here and is stored as such.
    userName.send(settings_->userName().value_or(std::string()));
    automaticallyChecksForUpdates.send(settings_->enablesAutomaticUpdates());
    enablesBetaUpdates.send(settings_->enablesBetaUpdates());
    plotTheme.send(settings_->projectPlotTheme());
    reportingLevel.send(settings_->reportingLevel());
    // This loaded address is the first value the subscription sees and drops, so opening the model
    // does not write it back.
    resourcesHost.send(settings_->resourcesHost());
    setupSubscriptions();
}

void PreferenceViewModel::setupSubscriptions() {
    // Without this a second call would leave two handlers on each value, and every theme change
    // would be stored and announced twice.
    subscriptions_.clear();
    // The handlers use only the value handed to them, never the model's fields.
    auto settings = settings_;
    userName.publisher()
        .removeDuplicates()
        .sink([settings](const std::string& name) { settings->setUserName(name); })
        .store(subscriptions_);
    automaticallyChecksForUpdates.publisher()
        .sink([settings](const bool& enabled) { settings->setEnablesAutomaticUpdates(enabled); })
        .store(subscriptions_);
    enablesBetaUpdates.publisher()
        .sink([settings](const bool& enabled) { settings->setEnablesBetaUpdates(enabled); })
        .store(subscriptions_);
    plotTheme.publisher()
        .sink([settings, this](const dataplot::PlotTheme& theme) {
            // Stored before the notice goes out, so that an observer reading the settings in
            // response finds the new theme.
            settings->setProjectPlotTheme(theme);
            center_.post(std::string(dataplot::plotThemeDidChange), {}, static_cast<const PreferenceViewModel*>(this));
        })
        .store(subscriptions_);
    reportingLevel.publisher()
        .removeDuplicates()
        .sink([settings](const ReportingLevel& level) { settings->setReportingLevel(level); })
        .store(subscriptions_);
    // The address as read stays as it is, even one written by hand that the download refuses.
    resourcesHost.publisher()
        .removeDuplicates()
        .dropFirst()
        .sink([settings](const std::string& address) { settings->setResourcesHost(address); })
        .store(subscriptions_);
}

std::optional<std::string> PreferenceViewModel::checkedResourcesHost(const std::string& typed) {
    const auto first = typed.find_first_not_of(" \t\r\n");
    // Text of blanks alone gives npos, which substr would reject with an exception, hence the
    // separate case. For two blanks, "host" and one blank, first is 2 and the last non-blank is 5,
    // so 4 characters are kept.
    const std::string address = first == std::string::npos ? std::string()
                                                            : typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1);
    // An empty address is a valid result that clears the setting; nullopt is kept for a refusal.
    if (address.empty()) return address;
    const auto problem = AppResources::addressProblem(address);
    if (!problem) return address;
    alert.send(platform::Alert("The resource server was not changed",
                               *problem + " Enter an https:// address (http:// only to localhost, 127.0.0.1 or "
                                          "[::1]), or leave the field empty for the program's own server."));
    return std::nullopt;
}

std::string PreferenceViewModel::versionText(const std::optional<std::string>& version,
                                             const std::optional<std::string>& build) {
    return "You are running version " + version.value_or("") + ", build " + build.value_or("") + ".";
}

} // namespace velorametrics

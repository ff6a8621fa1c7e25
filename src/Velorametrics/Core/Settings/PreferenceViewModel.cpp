#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"


namespace velorametrics {

PreferenceViewModel::PreferenceViewModel(std::shared_ptr<PreferenceSettings> settings,
                                         platform::NotificationCenter& center)
    : settings_(std::move(settings)), center_(center) {
    userName.send(settings_->userName().value_or(std::string()));
    automaticallyChecksForUpdates.send(settings_->enablesAutomaticUpdates());
    enablesBetaUpdates.send(settings_->enablesBetaUpdates());
    plotTheme.send(settings_->projectPlotTheme());
    reportingLevel.send(settings_->reportingLevel());
    setupSubscriptions();
}

void PreferenceViewModel::setupSubscriptions() {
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
            settings->setProjectPlotTheme(theme);
            center_.post(std::string(dataplot::plotThemeDidChange), {}, static_cast<const PreferenceViewModel*>(this));
        })
        .store(subscriptions_);
    reportingLevel.publisher()
        .removeDuplicates()
        .sink([settings](const ReportingLevel& level) { settings->setReportingLevel(level); })
        .store(subscriptions_);
}

std::string PreferenceViewModel::versionText(const std::optional<std::string>& version,
                                             const std::optional<std::string>& build) {
    return "You are running version " + version.value_or("") + ", build " + build.value_or("") + ".";
}

} // namespace velorametrics

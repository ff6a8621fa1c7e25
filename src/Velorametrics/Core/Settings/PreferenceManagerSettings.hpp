/*
 * Adapts a PreferenceManager to the PreferenceSettings interface by forwarding each call straight
 * to the store. It keeps no copy of a value, so a change made to the store elsewhere shows at the
 * next read.
 */
#pragma once

// The settings window's view of the settings store: the settings it edits, read from and
// written to the store.

#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Settings/PreferenceSettings.hpp"

namespace velorametrics {

class PreferenceManagerSettings final : public PreferenceSettings {
public:
    /// `store` must outlive this object.
    explicit PreferenceManagerSettings(PreferenceManager& store) : store_(store) {}

    std::optional<std::string> userName() const override { return store_.userName(); }
    // An absent name and an empty one are passed on as different values. PreferenceViewModel
    // publishes a plain string, so clearing the name there arrives as an empty string, not as
    // nullopt.
    void setUserName(const std::optional<std::string>& name) override { store_.setUserName(name); }
    bool enablesAutomaticUpdates() const override { return store_.enablesAutomaticUpdates(); }
    void setEnablesAutomaticUpdates(bool enabled) override { store_.setEnablesAutomaticUpdates(enabled); }
    bool enablesBetaUpdates() const override { return store_.enablesBetaUpdates(); }
    void setEnablesBetaUpdates(bool enabled) override { store_.setEnablesBetaUpdates(enabled); }
    dataplot::PlotTheme projectPlotTheme() const override { return store_.projectPlotTheme(); }
    void setProjectPlotTheme(dataplot::PlotTheme theme) override { store_.setProjectPlotTheme(theme); }
    ReportingLevel reportingLevel() const override { return store_.reportingLevel(); }
    void setReportingLevel(ReportingLevel level) override { store_.setReportingLevel(level); }
    std::string resourcesHost() const override { return store_.resourcesHost(); }
    void setResourcesHost(const std::string& address) override { store_.setResourcesHost(address); }

private:
    // Not owned. PreferenceViewModel and its handlers share ownership of this adapter, so the
    // store must outlive the last of them.
    PreferenceManager& store_;
};

} // namespace velorametrics

#pragma once

#include <memory>

#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"

namespace velorametrics {

/// The plot's label settings as the user's settings hold them at the moment the plot data is
/// built. Read on the plot's worker thread: the settings object must be safe to read from there
/// (the application's settings store is).
class PreferencesPlotLabelSettings : public SpectrumPlotLabelSettings {
public:
    explicit PreferencesPlotLabelSettings(std::shared_ptr<const VelorametricsViewModelPreferences> preferences)
        : preferences_(std::move(preferences)) {}

    bool showLineLabels() const override { return preferences_->showLineLabels(); }
    bool onlyLabelMajor() const override { return preferences_->onlyLabelMajor(); }

private:
    std::shared_ptr<const VelorametricsViewModelPreferences> preferences_;
};

} // namespace velorametrics

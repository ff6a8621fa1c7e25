#pragma once

// The settings that the settings window edits, as the window's view model reads and writes them.
// The application's settings store provides them; reading gives the stored value or the
// setting's default, writing stores at once.

#include <optional>
#include <string>

#include "DataPlot/PlotTheme.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

namespace velorametrics {

class PreferenceSettings {
public:
    virtual ~PreferenceSettings() = default;

    /// Key "userName", no default.
    virtual std::optional<std::string> userName() const = 0;
    virtual void setUserName(const std::optional<std::string>& name) = 0;
    /// Key "enablesAutomaticUpdates", default true.
    virtual bool enablesAutomaticUpdates() const = 0;
    virtual void setEnablesAutomaticUpdates(bool enabled) = 0;
    /// Key "enablesBetaUpdates", default false.
    virtual bool enablesBetaUpdates() const = 0;
    virtual void setEnablesBetaUpdates(bool enabled) = 0;
    /// Key "projectPlotTheme", default black.
    virtual dataplot::PlotTheme projectPlotTheme() const = 0;
    virtual void setProjectPlotTheme(dataplot::PlotTheme theme) = 0;
    /// Key "reportingLevel", default debug.
    virtual ReportingLevel reportingLevel() const = 0;
    virtual void setReportingLevel(ReportingLevel level) = 0;
    /// Key "resourcesHost", default empty: the site's resource server, empty for the build's.
    virtual std::string resourcesHost() const = 0;
    virtual void setResourcesHost(const std::string& address) = 0;
};

} // namespace velorametrics

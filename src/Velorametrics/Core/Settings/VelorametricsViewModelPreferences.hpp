#pragma once

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

namespace velorametrics {

/// The settings the main view model and the line table's context menu read and write. The
/// application's settings store implements it over the user's settings; tests use a fake.
/// Setters take `const bool&`, the form of the settings store's generated setters.
class VelorametricsViewModelPreferences {
public:
    virtual ~VelorametricsViewModelPreferences() = default;

    /// Delivers the plot theme on subscription and on every change.
    virtual platform::Publisher<dataplot::PlotTheme> projectPlotThemePublisher() const = 0;
    virtual dataplot::PlotTheme projectPlotTheme() const = 0;
    /// Whether the plot labels its lines.
    virtual bool showLineLabels() const = 0;
    virtual void setShowLineLabels(const bool& value) = 0;
    /// Whether only major lines are labelled.
    virtual bool onlyLabelMajor() const = 0;
    virtual void setOnlyLabelMajor(const bool& value) = 0;
    /// Whether the plot's amplitude baseline follows the project's dynamic range.
    virtual bool restrictToDynamicRange() const = 0;
    virtual void setRestrictToDynamicRange(const bool& value) = 0;
    /// Whether the plotted mass range follows the selected line.
    virtual bool pinsPlotRangeToLine() const = 0;
    virtual void setPinsPlotRangeToLine(const bool& value) = 0;
    /// How much the line operations report.
    virtual ReportingLevel reportingLevel() const = 0;
};

} // namespace velorametrics

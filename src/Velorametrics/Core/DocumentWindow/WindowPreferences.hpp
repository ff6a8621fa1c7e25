#pragma once

// Settings that a document window keeps for its lifetime, starting from the defaults of the
// user's settings: for windows opened without the user's settings (tests, screenshots).
// Main thread only.

#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"

namespace velorametrics {

class WindowPreferences final : public VelorametricsViewModelPreferences {
public:
    platform::Publisher<dataplot::PlotTheme> projectPlotThemePublisher() const override { return theme_.publisher(); }
    dataplot::PlotTheme projectPlotTheme() const override { return theme_.value(); }
    bool showLineLabels() const override { return labels_; }
    void setShowLineLabels(const bool& value) override { labels_ = value; }
    bool onlyLabelMajor() const override { return onlyMajor_; }
    void setOnlyLabelMajor(const bool& value) override { onlyMajor_ = value; }
    bool restrictToDynamicRange() const override { return restrict_; }
    void setRestrictToDynamicRange(const bool& value) override { restrict_ = value; }
    bool pinsPlotRangeToLine() const override { return pins_; }
    void setPinsPlotRangeToLine(const bool& value) override { pins_ = value; }
    ReportingLevel reportingLevel() const override { return ReportingLevel::info; }

private:
    platform::CurrentValueSubject<dataplot::PlotTheme> theme_{dataplot::PlotTheme::black};
    bool labels_ = true, onlyMajor_ = false, restrict_ = false, pins_ = false;
};

} // namespace velorametrics

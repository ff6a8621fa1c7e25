#pragma once

// What the spectrum plot's context menu acts on: the document window's model, reached through
// this interface so that the menu depends on nothing else of it.

#include <filesystem>
#include <string>

namespace velorametrics {

class SpectrumPlotMenuTarget {
public:
    /// The sheets the menu opens by making them the pending dialog (replacing a pending one).
    enum class Dialog { presentClusterFilterDialog, presentDynamicRangeDialog };
    /// The statistics windows the menu opens for the current project and spectrum.
    enum class Statistics { clusterSequence, moleculeSequence };

    virtual ~SpectrumPlotMenuTarget() = default;

    // Settings; each setter stores the setting and then re-presents the plot.
    virtual bool showLineLabels() const = 0;
    virtual void setShowLineLabels(bool on) = 0;
    virtual bool onlyLabelMajor() const = 0;
    virtual void setOnlyLabelMajor(bool on) = 0;
    virtual bool restrictToDynamicRange() const = 0;
    virtual void setRestrictToDynamicRange(bool on) = 0;

    virtual bool isFiltering() const = 0;
    virtual void setFiltering(bool on) = 0;
    virtual void presentDialog(Dialog dialog) = 0;
    virtual void openStatistics(Statistics window) = 0;
    virtual void clearSpectrum() = 0;
    /// Starts adding isotopologues; the menu does not wait for it.
    virtual void addIsotopologues() = 0;
    virtual std::string projectName() const = 0;
    /// Renders the plot into a PDF file there.
    virtual void requestSavePDF(const std::filesystem::path& path) = 0;
};

} // namespace velorametrics

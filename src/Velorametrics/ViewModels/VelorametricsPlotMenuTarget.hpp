#pragma once

#include <functional>
#include <memory>

#include "Velorametrics/Intents/AppIntentService.hpp"
#include "Velorametrics/SpectrumPlot/SpectrumPlotMenuTarget.hpp"

namespace velorametrics {

class Project;
class VelorametricsViewModel;

/// Makes a document window's main view model the target of the spectrum plot's context menu:
/// the settings, the pending dialog, filtering and the line operations go to the view model; the
/// statistics windows open through their intents for the current document's project and its
/// selected spectrum. Main thread only.
class VelorametricsPlotMenuTarget : public SpectrumPlotMenuTarget {
public:
    /// `currentDocumentProject` gives the project of the application's current document (none
    /// when there is none); the statistics intents are posted on `intents`.
    VelorametricsPlotMenuTarget(std::shared_ptr<VelorametricsViewModel> model,
                                std::function<std::shared_ptr<Project>()> currentDocumentProject,
                                AppIntentService& intents = AppIntentService::shared());

    bool showLineLabels() const override;
    void setShowLineLabels(bool on) override;
    bool onlyLabelMajor() const override;
    void setOnlyLabelMajor(bool on) override;
    bool restrictToDynamicRange() const override;
    void setRestrictToDynamicRange(bool on) override;
    bool isFiltering() const override;
    void setFiltering(bool on) override;
    void presentDialog(Dialog dialog) override;
    void openStatistics(Statistics window) override;
    void clearSpectrum() override;
    void addIsotopologues() override;
    std::string projectName() const override;
    void requestSavePDF(const std::filesystem::path& path) override;

private:
    std::shared_ptr<VelorametricsViewModel> model_;
    std::function<std::shared_ptr<Project>()> currentDocumentProject_;
    AppIntentService& intents_;
};

} // namespace velorametrics

/*
 * Adapts the spectrum plot's context menu to the main view model by forwarding its commands and
 * mapping the menu's enums to the view model's and the statistics viewer's. Statistics windows
 * take another path: they use the project supplied by a callback at the moment of the click, which
 * need not be the view model's project.
 */
#include "Velorametrics/ViewModels/VelorametricsPlotMenuTarget.hpp"

#include "Velorametrics/Intents/IntentButtons.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"

namespace velorametrics {

// The intent service is kept as a reference, so it must outlive this target.
VelorametricsPlotMenuTarget::VelorametricsPlotMenuTarget(std::shared_ptr<VelorametricsViewModel> model,
                                                         std::function<std::shared_ptr<Project>()> currentDocumentProject,
                                                         AppIntentService& intents)
    : model_(std::move(model)), currentDocumentProject_(std::move(currentDocumentProject)), intents_(intents) {}

bool VelorametricsPlotMenuTarget::showLineLabels() const { return model_->showLineLabels(); }
void VelorametricsPlotMenuTarget::setShowLineLabels(bool on) { model_->setShowLineLabels(on); }
bool VelorametricsPlotMenuTarget::onlyLabelMajor() const { return model_->onlyLabelMajor(); }
void VelorametricsPlotMenuTarget::setOnlyLabelMajor(bool on) { model_->setOnlyLabelMajor(on); }
bool VelorametricsPlotMenuTarget::restrictToDynamicRange() const { return model_->restrictToDynamicRange(); }
void VelorametricsPlotMenuTarget::setRestrictToDynamicRange(bool on) { model_->setRestrictToDynamicRange(on); }
// The flag is read straight from the project but written through the view model, which also
// corrects the selection and redraws the plot.
bool VelorametricsPlotMenuTarget::isFiltering() const { return model_->project()->isFiltering; }
void VelorametricsPlotMenuTarget::setFiltering(bool on) { model_->setFiltering(on); }

void VelorametricsPlotMenuTarget::presentDialog(Dialog dialog) {
    using Dialogs = VelorametricsViewModel::Dialogs;
    // Each value other than the cluster filter dialog selects the dynamic range dialog, so a new
    // Dialog value needs its own case here.
    model_->presentDialog.send(dialog == Dialog::presentClusterFilterDialog ? Dialogs::presentClusterFilterDialog
                                                                            : Dialogs::presentDynamicRangeDialog);
}

void VelorametricsPlotMenuTarget::openStatistics(Statistics window) {
    const auto statistics =
        window == Statistics::clusterSequence ? StatisticsViewer::clusterSequence : StatisticsViewer::moleculeSequence;
    // Both an empty callback and a callback without a current document give a null project.
    const auto current = currentDocumentProject_ ? currentDocumentProject_() : nullptr;
    OpenStatisticsButton(statistics, nullptr, nullptr, std::nullopt, current).click(intents_);
}

void VelorametricsPlotMenuTarget::clearSpectrum() { model_->clearSpectrum(); }
void VelorametricsPlotMenuTarget::addIsotopologues() { model_->addIsotopologues(); }
std::string VelorametricsPlotMenuTarget::projectName() const { return model_->project()->projectName; }
void VelorametricsPlotMenuTarget::requestSavePDF(const std::filesystem::path& path) { model_->requestSavePDF.send(path); }

} // namespace velorametrics

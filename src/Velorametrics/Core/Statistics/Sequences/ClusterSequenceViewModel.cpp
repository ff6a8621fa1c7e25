/*
 * Drives a cluster sequence window from the choice of a cluster type to the plot, the PDF and the
 * edit of a picked line. After construction, setUp settles on a valid cluster type, loads the
 * switches, subscribes and asks for the first plot. A new choice is stored in the spectrum as an
 * edit and then signalled through presentPlot. plot and savePDF each copy the present state into a
 * ClusterSequencePlotModel, so the work they start does not read the window. Fitted values come
 * from the latest plot record, not from a new fit.
 */
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"

#include <algorithm>

#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"

#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {


// The initialiser reads this->spectrum because the parameter of the same name has already been
// moved from. This relies on spectrum being declared before clusterSequence in the class.
ClusterSequenceViewModel::ClusterSequenceViewModel(std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project,
                                                   std::shared_ptr<ProjectEditHistory> history,
                                                   std::shared_ptr<SequenceSettings> settings,
                                                   SequencePDFExport<ClusterSequencePlotData> pdfExport,
                                                   std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker), std::move(history)),
      project(std::move(project)),
      spectrum(std::move(spectrum)),
      clusterSequence(this->spectrum ? this->spectrum->clusterSequence : chemistry::ClusterType::wxH()),
      settings_(std::move(settings)) {}

// Objects have to be made here and not through the constructor: setUp uses shared_from_this, which
// works only once a shared_ptr owns the object.
std::shared_ptr<ClusterSequenceViewModel> ClusterSequenceViewModel::make(
    std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
    std::shared_ptr<SequenceSettings> settings, SequencePDFExport<ClusterSequencePlotData> pdfExport,
    std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<ClusterSequenceViewModel>(std::move(spectrum), std::move(project), std::move(history),
                                                            std::move(settings), std::move(pdfExport),
                                                            std::move(worker));
    model->setUp();
    return model;
}

void ClusterSequenceViewModel::setUp() {
    if (!spectrum) return;
    clusterTypes = spectrum->clusterTypes();
    const auto chosen = clusterSequence.value();
    // The stored type may have no counterpart among the spectrum's types. With types A and B and a
    // stored C, the choice becomes A; with no types at all it becomes wxH.
    if (std::none_of(clusterTypes.begin(), clusterTypes.end(), [&](const auto& type) { return type.uuid == chosen; })) {
        const auto repaired = clusterTypes.empty() ? chemistry::ClusterType::wxH() : clusterTypes.front().uuid;
        // Stored before the window follows its choice, so that the choice's sink finds it stored.
        if (spectrum->clusterSequence != repaired) {
            const auto target = spectrum;
            applyRepair({"Cluster Type", ProjectStatus::Kind::spectrumDidChange, {target},
                         [target, repaired](const ProjectWriter& w) { w.spectrum(target).clusterSequence = repaired; }});
        }
        clusterSequence.send(repaired);
    }
    // Loaded before subscribe, so that the handlers writing the switches back to the settings do
    // not start from the false defaults.
    showClusterFit.send(settings_->showClusterFit());
    showClusterFractionUncertainties.send(settings_->showClusterFractionUncertainties());
    subscribe();
    presentPlot.send(true);
}

// Clearing first keeps a repeated call from doubling the handlers. The sink holds the model
// weakly, since the model owns its subscriptions and a strong reference would keep it alive for
// good.
void ClusterSequenceViewModel::subscribe() {
    subscriptions.clear();
    const auto self = shared_from_this();
    subscribeToProject(self, project);
    std::weak_ptr<ClusterSequenceViewModel> weak = self;
    // An undo or redo of the choice shows here too.
    followStoredChoice(self, project, [](ClusterSequenceViewModel& owner) {
        // The comparison ends the round trip: a choice stored by this window comes back equal and
        // is not sent again. After an undo it differs, is sent, and storeClusterSequence then
        // finds it already stored and records no new edit.
        if (owner.spectrum && owner.spectrum->clusterSequence != owner.clusterSequence.value())
            owner.clusterSequence.send(owner.spectrum->clusterSequence);
    });
    clusterSequence.publisher()
        .sink([weak](const platform::UUID& value) {
            auto owner = weak.lock();
            if (!owner) return;
            owner->storeClusterSequence(value);
            owner->windowTitle.send(owner->windowTitleFor(value));
            owner->presentPlot.send(true);
        })
        .store(subscriptions);
    subscribeToSwitches<ClusterSequenceViewModel>(
        self, showClusterFit, [](ClusterSequenceViewModel& owner, bool value) { owner.settings_->setShowClusterFit(value); }, showClusterFractionUncertainties,
        [](ClusterSequenceViewModel& owner, bool value) { owner.settings_->setShowClusterFractionUncertainties(value); });
}

// An equal value returns early, so that following the stored choice adds nothing to the history.
// The edit captures the spectrum and the value rather than the view model, so it does not depend
// on the window staying open.
void ClusterSequenceViewModel::storeClusterSequence(const platform::UUID& value) {
    if (!spectrum || spectrum->clusterSequence == value) return;
    const auto target = spectrum;
    applyEdit({"Cluster Type", ProjectStatus::Kind::spectrumDidChange, {target},
               [target, value](const ProjectWriter& w) { w.spectrum(target).clusterSequence = value; }});
}

void ClusterSequenceViewModel::plot() {
    // A plot follows every change of what the window shows, a written cluster type's name
    // included: the picker's types and the title are read afresh with it.
    if (spectrum) clusterTypes = spectrum->clusterTypes();
    windowTitle.send(windowTitleFor(clusterSequence.value()));
    // Made before the work starts and captured by value in both closures: switching the fit off
    // during a run affects the next plot, not this one.
    const auto model = makePlotModel();
    startPlot(
        shared_from_this(),
        [model](std::stop_token stop) -> std::optional<ClusterSequencePlotData> {
            if (!model) return std::nullopt;
            return model->plotData(false, stop);
        },
        [model](std::stop_token) {
            return missingClusterLines(model ? model->spectrum.get() : nullptr, "to see a sequence");
        });
}

std::optional<ClusterSequencePlotModel> ClusterSequenceViewModel::makePlotModel() const {
    if (!spectrum) return std::nullopt;
    ClusterSequencePlotModel model;
    model.theme = settings_->projectPlotTheme();
    model.spectrum = spectrum->snapshot(); // the worker reads a copy taken here
    model.clusterSequence = clusterSequence.value();
    model.showFit = showClusterFit.value();
    model.showUncertainties = showClusterFractionUncertainties.value();
    model.fontSize = fontSize;
    model.labelColor = labelColor;
    return model;
}

// A name "S1" and a type "Ar" give "S1: Ar Sequence". An unknown type or a failing look-up falls
// back to the general title, so an error here costs only the name and does not keep the window
// from plotting.
std::string ClusterSequenceViewModel::windowTitleFor(const platform::UUID& clusterType) const {
    if (spectrum) {
        try {
            if (const auto type = chemistry::ClusterType::withUUID(clusterType))
                return spectrum->name + ": " + type->name + " Sequence";
        } catch (const std::exception&) {
        }
    }
    return "Cluster Sequence";
}

void ClusterSequenceViewModel::selectLine(const std::optional<platform::UUID>& id) {
    if (!id) return;
    selectedLine.reset();
    if (spectrum) {
        // The id stems from a plot made of an earlier snapshot, so the line is looked up in the
        // present list, where it may be gone.
        const auto lines = spectrum->lines();
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const Line& candidate) { return candidate.id == *id; });
        if (found != lines.end()) selectedLine = *found;
    }
    if (selectedLine) line.send(*selectedLine);
}

// There is no curve when the fit is switched off, has fewer than four points or failed. Otherwise
// the model is evaluated at this one mass: parameters 1e-11, 1, 0.5 and 200 give 1e-11 / (1 + 1) =
// 5e-12 at mass 200.
std::optional<double> ClusterSequenceViewModel::fitValue(double mass) const {
    if (!plotData || !plotData->fitData || !plotData->fitData->fit || plotData->fitData->fit->empty())
        return std::nullopt;
    const auto values = logisticModel({mass}, *plotData->fitData->fit);
    if (values.empty()) return std::nullopt;
    return values.front();
}

void ClusterSequenceViewModel::setSelectedLineAreaToFit() {
    platform::assertMainThread();
    if (!spectrum || !selectedLine || !project) return;
    const auto value = fitValue(selectedLine->mass());
    if (!value) return;
    // The new area goes into a copy, and the edit holds its own line and spectrum.
    Line fitted = *selectedLine;
    fitted.area = *value;
    const auto target = spectrum;
    try {
        applyEdit({"Set Area to Fit", ProjectStatus::Kind::spectrumDidChange, {target},
                   [target, fitted](const ProjectWriter& w) {
                       Spectrum& written = w.spectrum(target);
                       updateLineAndIsotopologues(written, fitted, LineDataSource::fitted, w.project());
                       // Comes after the area update and inside the same edit, so that the heights
                       // are worked out from the new areas.
                       written.updateHeights();
                   }});
    } catch (const std::exception& error) {
        alert = platform::Alert("Failed to update line shapes", error);
        presentAlert.send(true);
    }
    presentPlot.send(true);
}

// Computes the record anew with the white theme instead of reusing plotData, whose colours were
// chosen for the window's theme. Without a project the file name starts with the underscore.
void ClusterSequenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    const auto model = makePlotModel();
    exportPDF(shared_from_this(), (project ? project->projectName : std::string()) + "_" + windowTitle.value(), view,
              [model](std::stop_token stop) -> std::optional<ClusterSequencePlotData> {
                  if (!model) return std::nullopt;
                  return model->plotData(true, stop);
              });
}

} // namespace velorametrics

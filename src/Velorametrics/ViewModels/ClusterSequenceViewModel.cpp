/*
 * Turns changes of the cluster type, the display switches, the project and the plot theme into
 * requests on presentPlot, whose debounced sink starts the plot. Plots and PDF exports each work
 * from a model that makePlotModel fills at that moment. The fit in plotData feeds fitValue, and
 * setSelectedLineAreaToFit writes that value to the spectrum and announces it on the project's
 * status subject.
 */
#include "Velorametrics/ViewModels/ClusterSequenceViewModel.hpp"

#include <algorithm>

#include "Platform/Observation/NotificationCenter.hpp"
#include "Velorametrics/Model/Spectra/SpectrumIsotopologues.hpp"
#include "Velorametrics/Model/Statistics/LogisticSequenceModel.hpp"

namespace velorametrics {

namespace {

bool replots(ProjectStatus::Kind kind) {
    using Kind = ProjectStatus::Kind;
    return kind == Kind::spectrumDidChange || kind == Kind::lineCatalogDidChange || kind == Kind::clusterCatalogDidChange;
}

} // namespace

// The initialiser of clusterSequence reads this->spectrum because the parameter of that name has
// been moved from and is null by then. Members are initialised in declaration order, so spectrum
// must be declared before clusterSequence.
ClusterSequenceViewModel::ClusterSequenceViewModel(std::shared_ptr<Spectrum> spectrum, std::shared_ptr<Project> project,
                                                   std::shared_ptr<SequenceSettings> settings,
                                                   SequencePDFExport<ClusterSequencePlotData> pdfExport,
                                                   std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker)),
      project(std::move(project)),
      spectrum(std::move(spectrum)),
      clusterSequence(this->spectrum ? this->spectrum->clusterSequence : chemistry::ClusterType::wxH()),
      settings_(std::move(settings)) {}

std::shared_ptr<ClusterSequenceViewModel> ClusterSequenceViewModel::make(
    std::shared_ptr<Spectrum> spectrum, std::shared_ptr<Project> project, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<ClusterSequencePlotData> pdfExport, std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<ClusterSequenceViewModel>(std::move(spectrum), std::move(project),
                                                            std::move(settings), std::move(pdfExport),
                                                            std::move(worker));
    // Must follow make_shared: subscribe calls weak_from_this, which is empty until a shared_ptr
    // owns the object, so the constructor cannot do this.
    model->setUp();
    return model;
}

// Without a spectrum this returns before subscribe, whose sinks dereference self->spectrum. The
// stored switches are sent before those sinks are connected, because the sinks write each value
// back to the settings.
void ClusterSequenceViewModel::setUp() {
    if (!spectrum) return;
    clusterTypes = spectrum->clusterTypes();
    // A stored type that the spectrum does not list gives way to the first listed one, or to wxH
    // when the list is empty: with types A and B and a stored C, A is chosen.
    const auto chosen = clusterSequence.value();
    if (std::none_of(clusterTypes.begin(), clusterTypes.end(), [&](const auto& type) { return type.uuid == chosen; }))
        clusterSequence.send(clusterTypes.empty() ? chemistry::ClusterType::wxH() : clusterTypes.front().uuid);
    showClusterFit.send(settings_->showClusterFit());
    showClusterFractionUncertainties.send(settings_->showClusterFractionUncertainties());
    subscribe();
    presentPlot.send(true);
}

// The sinks hold the model weakly because the model owns the subscriptions; a strong capture would
// keep it alive for ever. Clearing first keeps a repeated call from handling each value twice.
void ClusterSequenceViewModel::subscribe() {
    subscriptions.clear();
    std::weak_ptr<ClusterSequenceViewModel> weak = weak_from_this();
    const auto request = [weak] {
        if (auto self = weak.lock()) self->presentPlot.send(true);
    };
    if (project) {
        project->statusSubject()
            .publisher()
            .share()
            .receive(platform::mainQueue())
            .removeDuplicates()
            .sink([request](const ProjectStatus& status) {
                if (replots(status.kind())) request();
            })
            .store(subscriptions);
    }
    clusterSequence.publisher()
        .sink([weak](const platform::UUID& value) {
            auto self = weak.lock();
            if (!self) return;
            self->spectrum->clusterSequence = value;
            self->windowTitle.send(self->windowTitleFor(value));
            self->presentPlot.send(true);
        })
        .store(subscriptions);
    showClusterFit.publisher()
        .sink([weak](const bool& value) {
            auto self = weak.lock();
            if (!self) return;
            self->settings_->setShowClusterFit(value);
            self->presentPlot.send(true);
        })
        .store(subscriptions);
    showClusterFractionUncertainties.publisher()
        .sink([weak](const bool& value) {
            auto self = weak.lock();
            if (!self) return;
            self->settings_->setShowClusterFractionUncertainties(value);
            self->presentPlot.send(true);
        })
        .store(subscriptions);
    // Requests close together end in one plot: changing the type and then a switch within the
    // debounce interval runs plot once, with both new values, as the model is read only when plot
    // runs.
    presentPlot.publisher()
        .debounce(0.05)
        .sink([weak](const bool&) {
            if (auto self = weak.lock()) self->plot();
        })
        .store(subscriptions);
    themeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        std::string(dataplot::plotThemeDidChange),
        [request](const platform::Notification&) { platform::mainQueue()->execute(request); });
}

void ClusterSequenceViewModel::plot() {
    // Filled before the work is handed over, so the work reads this copy of the choices and not
    // live fields; the spectrum itself is still shared.
    const auto model = makePlotModel();
    startPlot(shared_from_this(), [model](std::stop_token stop) -> std::optional<ClusterSequencePlotData> {
        if (!model) return std::nullopt;
        return model->plotData(false, stop);
    });
}

std::optional<ClusterSequencePlotModel> ClusterSequenceViewModel::makePlotModel() const {
    if (!spectrum) return std::nullopt;
    ClusterSequencePlotModel model;
    model.theme = settings_->projectPlotTheme();
    model.spectrum = spectrum;
    model.clusterSequence = clusterSequence.value();
    model.showFit = showClusterFit.value();
    model.showUncertainties = showClusterFractionUncertainties.value();
    model.fontSize = fontSize;
    model.labelColor = labelColor;
    return model;
}

// A lookup that throws a standard exception or finds nothing falls through to the general title.
// Spectrum S1 with a type named W gives "S1: W Sequence".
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

// No id leaves the selection as it was. An id the spectrum does not have clears it, and line is
// then not sent.
void ClusterSequenceViewModel::selectLine(const std::optional<platform::UUID>& id) {
    if (!id) return;
    selectedLine.reset();
    if (spectrum) {
        const auto lines = spectrum->lines();
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const Line& candidate) { return candidate.id == *id; });
        if (found != lines.end()) selectedLine = *found;
    }
    if (selectedLine) line.send(*selectedLine);
}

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
    Line fitted = *selectedLine;
    fitted.area = *value;
    // The notices make the document count as edited, so closing it asks before the area is lost.
    project->statusSubject().send(ProjectStatus::Kind::spectrumWillChange);
    // A failure is caught here so that the did-change notice below still follows the will-change
    // one already sent. If the line update throws, the heights are not recomputed.
    try {
        updateLineAndIsotopologues(*spectrum, fitted, LineDataSource::fitted, *project);
        spectrum->updateHeights();
    } catch (const std::exception& error) {
        alert = VelorametricsAlert("Failed to update line shapes", error);
        presentAlert.send(true);
    }
    project->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    presentPlot.send(true);
}

// Builds the same model as plot() but calls plotData with true. Project P and title "S1: W
// Sequence" give the text "P_S1: W Sequence"; without a project it starts with the underscore.
void ClusterSequenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    const auto model = makePlotModel();
    exportPDF(shared_from_this(), (project ? project->projectName : std::string()) + "_" + windowTitle.value(), view,
              [model](std::stop_token stop) -> std::optional<ClusterSequencePlotData> {
                  if (!model) return std::nullopt;
                  return model->plotData(true, stop);
              });
}

} // namespace velorametrics

#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"

#include <algorithm>

#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlot.hpp"

#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {

namespace {

/// The record with its graph, built on the study's worker: one line per spectrum is too much
/// for the main thread (56–95 ms at 20,000 spectra).
std::optional<MoleculeSpeedDependencePlotData> withGraph(std::optional<MoleculeSpeedDependencePlotData> data,
                                                         const std::stop_token& stop) {
    if (!data) return data;
    return MoleculeSpeedDependencePlot::withGraph(std::move(*data), stop);
}

} // namespace

MoleculeSpeedDependenceViewModel::MoleculeSpeedDependenceViewModel(
    std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<MoleculeSpeedDependencePlotData> pdfExport, std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker)),
      project(std::move(project)),
      showFit(settings->showMoleculeSpeedStatisticsFit()),
      showUncertainties(settings->showMoleculeSpeedStatisticsUncertainties()),
      settings_(std::move(settings)) {}

std::shared_ptr<MoleculeSpeedDependenceViewModel> MoleculeSpeedDependenceViewModel::make(
    std::shared_ptr<const Project> project, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<MoleculeSpeedDependencePlotData> pdfExport, std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<MoleculeSpeedDependenceViewModel>(std::move(project), std::move(settings),
                                                                    std::move(pdfExport), std::move(worker));
    model->setUp();
    return model;
}

void MoleculeSpeedDependenceViewModel::setUp() {
    subscriptions.clear();
    // The molecule types, and the repair of the choice, come with the first study: read from
    // every spectrum, they took the main thread 25 ms at 20,000 spectra.
    windowTitle.send(windowTitleFor(moleculeSequence.value()));

    const auto self = shared_from_this();
    std::weak_ptr<MoleculeSpeedDependenceViewModel> weak = self;
    subscribeToSwitches<MoleculeSpeedDependenceViewModel>(
        self, showFit,
        [](MoleculeSpeedDependenceViewModel& owner, bool value) { owner.settings_->setShowMoleculeSpeedStatisticsFit(value); },
        showUncertainties,
        [](MoleculeSpeedDependenceViewModel& owner, bool value) {
            owner.settings_->setShowMoleculeSpeedStatisticsUncertainties(value);
        });
    subscribeToProject(self, project, true);
    // A new choice (the menu's picker, or its undo) retitles the window and replots at once.
    moleculeSequence.publisher()
        .dropFirst()
        .sink([weak](const platform::UUID& value) {
            auto owner = weak.lock();
            if (!owner) return;
            owner->windowTitle.send(owner->windowTitleFor(value));
            if (!owner->showingStudy_) owner->presentPlot.send(true);
        })
        .store(subscriptions);
    presentPlot.send(true);
}

void MoleculeSpeedDependenceViewModel::showMenus(const MoleculeMenus& menus) {
    moleculeTypes = menus.moleculeTypes;
    const auto repair = menus.repairToShow(menusShown_, moleculeSequence.value());
    if (!repair) return;
    showingStudy_ = true;
    moleculeSequence.send(*repair);
    showingStudy_ = false;
}

void MoleculeSpeedDependenceViewModel::plot() {
    // The title names the chosen type as the store holds it now (a plot follows its writes too).
    windowTitle.send(windowTitleFor(moleculeSequence.value()));
    // The molecule types are those of every spectrum, the study's of the selected ones.
    // The spectra studied are picked on the worker: the main thread's share is the same at any
    // size of the project.
    const auto spectra = project ? project->spectrumSnapshots() : noSpectra();
    const auto model = makePlotModel(settings_->projectPlotTheme(), {});
    startStudy(
        shared_from_this(),
        [spectra, asked = moleculeSequence.value(), repair = !menusShown_](std::stop_token stop) {
            return MoleculeMenus::of(*spectra, asked, repair, stop);
        },
        [model, spectra](std::stop_token stop, const MoleculeMenus& menus) {
            auto chosen = model;
            chosen.spectra = studiedSpectra(*spectra);
            chosen.moleculeSequence = menus.chosen;
            return withGraph(chosen.plotData(false, stop), stop);
        },
        [spectra](std::stop_token stop) -> std::optional<std::string> {
            // One speed is no lack here: each spectrum's sequence is drawn over the mass.
            if (auto speeds = missingImpactSpeeds(*spectra)) return speeds;
            return missingProjectClusterLines(*spectra, "to see a molecule sequence over the impact speed", stop);
        });
}

MoleculeSpeedDependencePlotModel MoleculeSpeedDependenceViewModel::makePlotModel(dataplot::PlotTheme theme) const {
    return makePlotModel(theme, project ? *project->spectrumSnapshots() : std::vector<std::shared_ptr<const Spectrum>>{});
}

std::vector<std::shared_ptr<const Spectrum>>
MoleculeSpeedDependenceViewModel::studiedSpectra(const std::vector<std::shared_ptr<const Spectrum>>& snapshots) {
    std::vector<std::shared_ptr<const Spectrum>> studied;
    for (const auto& spectrum : snapshots)
        // A study over the impact speed has no place for a spectrum without one.
        if (spectrum && spectrum->isSelected && spectrum->impactSpeed) studied.push_back(spectrum);
    return studied;
}

MoleculeSpeedDependencePlotModel MoleculeSpeedDependenceViewModel::makePlotModel(
    dataplot::PlotTheme theme, const std::vector<std::shared_ptr<const Spectrum>>& snapshots) const {
    MoleculeSpeedDependencePlotModel model;
    model.theme = theme;
    model.spectra = studiedSpectra(snapshots);
    model.moleculeSequence = moleculeSequence.value();
    model.showFit = settings_->showMoleculeSpeedStatisticsFit();
    model.showUncertainties = settings_->showMoleculeSpeedStatisticsUncertainties();
    model.fontSize = fontSize;
    model.labelColor = labelColor.value_or(dataplot::plotNSColor(theme));
    return model;
}

std::string MoleculeSpeedDependenceViewModel::windowTitleFor(const platform::UUID& moleculeType) const {
    std::string name = "Unknown Molecule";
    try {
        if (const auto type = chemistry::LineType::fromReferenceDatabase(moleculeType)) name = type->name();
    } catch (const std::exception&) {
        // An unreadable line type reads as an unknown one.
    }
    return name + " Sequence Speed Dependence";
}

std::string MoleculeSpeedDependenceViewModel::proposedPDFName() const {
    return withoutTrailingBlanks(project ? project->projectName : std::string()) + "_SequenceSpeedDependency";
}

void MoleculeSpeedDependenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    const auto model = makePlotModel(dataplot::PlotTheme::white);
    exportPDF(shared_from_this(), proposedPDFName(), view,
              [model](std::stop_token stop) { return withGraph(model.plotData(true, stop), stop); });
}

} // namespace velorametrics

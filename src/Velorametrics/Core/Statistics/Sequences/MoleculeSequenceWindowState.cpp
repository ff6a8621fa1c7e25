/*
 * Runs the molecule sequence window: it holds the chosen molecule type and the two display
 * switches, and starts a study whenever the plot must be made anew. A choice passes through the
 * `moleculeSequence` sink, which stores it in the project, renews the title and asks for a plot.
 * `plot` copies what the study needs, so its steps work without the view model; the menus come
 * back through `showMenus`, which may replace a choice the project does not offer. Such a repair
 * happens with the first menus shown or not at all.
 */
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"

#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Foundation/Collation.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"
#include "Velorametrics/Core/Statistics/StatisticsNeeds.hpp"

namespace velorametrics {


// `settings` must not be null. The parameters are moved from along the way, so the choice is read
// from the member `spectrum`, and `settings_` must be initialised after both switches have read
// the parameter. Without a spectrum the choice is water.
MoleculeSequenceViewModel::MoleculeSequenceViewModel(std::shared_ptr<const Spectrum> spectrum,
                                                     std::shared_ptr<const Project> project,
                                                     std::shared_ptr<ProjectEditHistory> history,
                                                     std::shared_ptr<SequenceSettings> settings,
                                                     SequencePDFExport<MoleculeSequencePlotData> pdfExport,
                                                     std::shared_ptr<platform::Executor> worker)
    : SequenceWindowCore(std::move(pdfExport), std::move(worker), std::move(history)),
      project(std::move(project)),
      spectrum(std::move(spectrum)),
      moleculeSequence(this->spectrum ? this->spectrum->moleculeSequence : chemistry::LineType::waterUUID()),
      showMoleculeFit(settings->showMoleculeFit()),
      showMoleculeFractionUncertainties(settings->showMoleculeFractionUncertainties()),
      settings_(std::move(settings)) {}

std::shared_ptr<MoleculeSequenceViewModel> MoleculeSequenceViewModel::make(
    std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history,
    std::shared_ptr<SequenceSettings> settings, SequencePDFExport<MoleculeSequencePlotData> pdfExport,
    std::shared_ptr<platform::Executor> worker) {
    auto model = std::make_shared<MoleculeSequenceViewModel>(std::move(spectrum), std::move(project), std::move(history),
                                                             std::move(settings), std::move(pdfExport),
                                                             std::move(worker));
    // Has to wait until the shared pointer exists, since `subscribe` calls `shared_from_this`,
    // which throws inside the constructor.
    model->setUp();
    return model;
}

std::vector<chemistry::LineType>
MoleculeSequenceViewModel::moleculeTypesOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                           const std::stop_token& stop) {
    // The cluster types as a project lists them: by name.
    auto clusterTypes = clusterTypesOfLines(spectra, false, stop);
    std::stable_sort(clusterTypes.begin(), clusterTypes.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    // The molecules keep the order of their first cluster type. Types A on water, B on methanol
    // and C on water give water, then methanol.
    std::vector<chemistry::LineType> types;
    for (const auto& clusterType : clusterTypes) {
        auto backbone = clusterType.cluster();
        // One entry per molecule type, by identity: the user's own type of a shipped species is another entry.
        if (std::none_of(types.begin(), types.end(), [&](const auto& type) { return type.uuid == backbone.uuid; }))
            types.push_back(std::move(backbone));
    }
    return types;
}

MoleculeMenus MoleculeMenus::of(const std::vector<std::shared_ptr<const Spectrum>>& spectra, const platform::UUID& asked,
                                bool repair, const std::stop_token& stop) {
    // Both ids start as `asked`; they differ afterwards only if a repair was wanted and the list
    // lacks the asked type. The first molecule then takes its place, or water when the list is
    // empty.
    MoleculeMenus menus{MoleculeSequenceViewModel::moleculeTypesOf(spectra, stop), asked, asked};
    const auto& types = menus.moleculeTypes;
    if (repair && std::none_of(types.begin(), types.end(), [&](const auto& type) { return type.uuid == asked; }))
        menus.chosen = types.empty() ? chemistry::LineType::waterUUID() : types.front().uuid;
    return menus;
}

std::optional<platform::UUID> MoleculeMenus::repairToShow(bool& shown, const platform::UUID& current) const {
    // The exchange comes first so that any first call uses up the repair, even when none is
    // needed. If the study asked for A and chose B, B is returned only while the window still
    // shows A; a user who has picked C meanwhile keeps C.
    if (std::exchange(shown, true) || chosen == asked || current != asked) return std::nullopt;
    return chosen;
}

void MoleculeSequenceViewModel::setUp() {
    // The molecule types, and the repair of a choice the project does not offer, come with the
    // first study: read from every spectrum, they took the main thread 25 ms at 20,000 spectra.
    subscribe();
    // Sent after subscribing, so the first request finds the sinks in place.
    presentPlot.send(true);
}

void MoleculeSequenceViewModel::showMenus(const MoleculeMenus& menus) {
    moleculeTypes = menus.moleculeTypes;
    const auto repair = menus.repairToShow(menusShown_, moleculeSequence.value());
    if (!repair) return;
    const auto repaired = *repair;
    // Stored before the window follows its choice, so that the choice's sink finds it stored.
    if (spectrum && spectrum->moleculeSequence != repaired) {
        // The write captures the spectrum and the id by value, so it does not depend on this view
        // model or on a later choice.
        const auto target = spectrum;
        applyRepair({"Molecule Type", ProjectStatus::Kind::spectrumDidChange, {target},
                     [target, repaired](const ProjectWriter& w) { w.spectrum(target).moleculeSequence = repaired; }});
    }
    // The study being shown was already computed for the repaired type, so the sink must not
    // request another plot. This relies on the sink running within `send`, before the flag is
    // cleared.
    showingStudy_ = true;
    moleculeSequence.send(repaired);
    showingStudy_ = false;
}

void MoleculeSequenceViewModel::subscribe() {
    // Dropping the old subscriptions first keeps a second call from doubling every sink.
    subscriptions.clear();
    const auto self = shared_from_this();
    subscribeToProject(self, project);
    // The sink is kept in the model's own `subscriptions`; a strong pointer in it would make the
    // model keep itself alive.
    std::weak_ptr<MoleculeSequenceViewModel> weak = self;
    // An undo or redo of the choice shows here too.
    followStoredChoice(self, project, [](MoleculeSequenceViewModel& owner) {
        // Sends only on a difference. The sink then finds the value already stored and writes
        // nothing, so store and window do not chase each other.
        if (owner.spectrum && owner.spectrum->moleculeSequence != owner.moleculeSequence.value())
            owner.moleculeSequence.send(owner.spectrum->moleculeSequence);
    });
    moleculeSequence.publisher()
        .sink([weak](const platform::UUID& value) {
            auto owner = weak.lock();
            if (!owner) return;
            // Stored before the plot is requested, so the spectrum already carries the new choice
            // when a study copies it.
            owner->storeMoleculeSequence(value);
            owner->windowTitle.send(owner->windowTitleFor(value));
            if (!owner->showingStudy_) owner->presentPlot.send(true);
        })
        .store(subscriptions);
    // Switches go to the settings, from which the constructor takes its starting values, and not
    // into the project as edits.
    subscribeToSwitches<MoleculeSequenceViewModel>(
        self, showMoleculeFit, [](MoleculeSequenceViewModel& owner, bool value) { owner.settings_->setShowMoleculeFit(value); }, showMoleculeFractionUncertainties,
        [](MoleculeSequenceViewModel& owner, bool value) { owner.settings_->setShowMoleculeFractionUncertainties(value); });
}

void MoleculeSequenceViewModel::plot() {
    // The title names the chosen type as the store holds it now (a plot follows its writes too).
    windowTitle.send(windowTitleFor(moleculeSequence.value()));
    const auto model = makePlotModel();
    // The molecule types, and whether the project holds cluster lines at all, are asked of all
    // its spectra: with the study.
    const auto spectra = project ? project->spectrumSnapshots() : noSpectra();
    // The steps run in order: the menus are settled first because the plot needs the type they
    // chose. The captures are taken here, so `asked` and `repair` describe the window at the start
    // of the study, and `repairToShow` compares against that later.
    startStudy(
        shared_from_this(),
        [spectra, asked = moleculeSequence.value(), repair = !menusShown_](std::stop_token stop) {
            return MoleculeMenus::of(*spectra, asked, repair, stop);
        },
        [model](std::stop_token stop, const MoleculeMenus& menus) -> std::optional<MoleculeSequencePlotData> {
            if (!model) return std::nullopt;
            // Works on a copy because the captured model is constant, then plots the repaired type
            // at once instead of an empty plot for a type the project lacks.
            auto chosen = *model;
            chosen.moleculeSequence = menus.chosen;
            return chosen.plotData(false, stop);
        },
        [spectra](std::stop_token stop) {
            return missingProjectClusterLines(*spectra, "to see a molecule sequence", stop);
        });
}

// Collects everything a plot depends on in one value, for the window and the PDF alike, so changes
// to the switches or the choice during a run do not reach it. None without a spectrum.
std::optional<MoleculeSequencePlotModel> MoleculeSequenceViewModel::makePlotModel() const {
    if (!spectrum) return std::nullopt;
    MoleculeSequencePlotModel model;
    model.theme = settings_->projectPlotTheme();
    model.spectrum = spectrum->snapshot(); // the worker reads a copy taken here
    model.moleculeSequence = moleculeSequence.value();
    model.showFit = showMoleculeFit.value();
    model.showUncertainties = showMoleculeFractionUncertainties.value();
    model.fontSize = fontSize;
    model.labelColor = labelColor;
    return model;
}

std::string MoleculeSequenceViewModel::windowTitleFor(const platform::UUID& moleculeType) const {
    if (spectrum) {
        // A title must not fail the window, so an error of the look-up falls through to the plain
        // title, as does an unknown type. Spectrum "Run 7" with type "Water" reads "Run 7: Water
        // Sequence".
        try {
            if (const auto type = chemistry::LineType::fromReferenceDatabase(moleculeType))
                return spectrum->name + ": " + type->name() + " Sequence";
        } catch (const std::exception&) {
        }
    }
    return "Molecule Sequence";
}

void MoleculeSequenceViewModel::storeMoleculeSequence(const platform::UUID& value) {
    // Ends the round trip for values that came from the store, such as an undo or a repair just
    // written, which would otherwise be recorded as new edits.
    if (!spectrum || spectrum->moleculeSequence == value) return;
    const auto target = spectrum;
    applyEdit({"Molecule Type", ProjectStatus::Kind::spectrumDidChange, {target},
               [target, value](const ProjectWriter& w) { w.spectrum(target).moleculeSequence = value; }});
}

void MoleculeSequenceViewModel::savePDF(const std::optional<PlotViewSize>& view) {
    const auto model = makePlotModel();
    // The name joins project and title, as in "Lake_Run 7: Water Sequence"; without a project it
    // starts with the underscore. The data is computed anew with the white theme forced, for the
    // type chosen now and without the menus' repair.
    exportPDF(shared_from_this(), (project ? project->projectName : std::string()) + "_" + windowTitle.value(), view,
              [model](std::stop_token stop) -> std::optional<MoleculeSequencePlotData> {
                  if (!model) return std::nullopt;
                  return model->plotData(true, stop);
              });
}

std::shared_ptr<MoleculeSequenceViewModel> MoleculeSequenceWindowState::makeModel(
    const std::shared_ptr<const Project>& project, std::shared_ptr<ProjectEditHistory> history,
    const std::optional<platform::UUID>& spectrumID, std::shared_ptr<SequenceSettings> settings,
    SequencePDFExport<MoleculeSequencePlotData> pdfExport) {
    // May be null when no spectrum is found; the view model then shows the plain title and makes
    // no plot data.
    auto spectrum = SequenceWindowContent::spectrum(project, spectrumID);
    return MoleculeSequenceViewModel::make(std::move(spectrum), project, std::move(history), std::move(settings),
                                           std::move(pdfExport));
}

MoleculeSequenceWindowState MoleculeSequenceWindowState::make(const std::shared_ptr<const Project>& project,
                                                              std::shared_ptr<ProjectEditHistory> history,
                                                              const std::optional<platform::UUID>& spectrumID,
                                                              std::shared_ptr<SequenceSettings> settings,
                                                              SequencePDFExport<MoleculeSequencePlotData> pdfExport) {
    // Each window state gets a plot view model of its own beside the sequence model.
    return {makeModel(project, std::move(history), spectrumID, std::move(settings), std::move(pdfExport)),
            std::make_shared<MoleculeSequencePlotViewModel>()};
}

} // namespace velorametrics

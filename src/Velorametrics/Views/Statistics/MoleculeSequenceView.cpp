/*
 * Builds the molecule sequence window's content and, on request, its context menu. One window
 * state supplies both the view model and the plot view model, and the three undo providers write
 * to that same view model. A menu is a snapshot: its choices, ticks and line formula are read when
 * it is made.
 */
#include "Velorametrics/Views/Statistics/MoleculeSequenceView.hpp"

#include "Velorametrics/Views/Statistics/SequenceContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {

namespace {

MoleculeSequenceWindowState makeState(const std::shared_ptr<Project>& project,
                                      const std::optional<platform::UUID>& spectrumID,
                                      const SequenceViewServices& services, QWidget* parent) {
    // The view does not exist yet at this point, so the export is given the view's parent as its
    // dialog parent.
    return MoleculeSequenceWindowState::make(
        project, services.history, spectrumID, services.settings,
        sequencePDFExport<MoleculeSequencePlot, MoleculeSequencePlotData>(services.fileChooser, parent));
}

} // namespace

// Delegating lets the state be made once and then split, so the view model and the plot view model
// reach the base class as a matching pair.
MoleculeSequenceView::MoleculeSequenceView(const std::shared_ptr<Project>& project,
                                           const std::optional<platform::UUID>& spectrumID,
                                           const SequenceViewServices& services, QWidget* parent)
    : MoleculeSequenceView(makeState(project, spectrumID, services, parent), parent, services.presentations) {}

// The base is initialised before the members, so model() is already set when the providers bind to
// it. After the moves, state no longer holds the two models.
MoleculeSequenceView::MoleculeSequenceView(MoleculeSequenceWindowState state, QWidget* parent,
                                           std::shared_ptr<platform::PresentationQueue> presentations)
    : SequenceContentView(std::move(state.model), std::move(state.plotModel), parent, std::move(presentations)),
      selectForFit_(useForFitBinding(model()), "Select for Fit"),
      showFit_(uiextensions::Binding<bool>::to(model()->showMoleculeFit), "Show Molecule Fit"),
      showUncertainties_(uiextensions::Binding<bool>::to(model()->showMoleculeFractionUncertainties),
                         "Show Uncertainties") {}

QMenu* MoleculeSequenceView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto& m = model();
    // Hands the undo stack to the providers before fillSequenceMenu asks them for their undo
    // bindings.
    for (auto* provider : {&selectForFit_, &showFit_, &showUncertainties_}) provider->viewShown(uiextensions::undoStack(this));
    SequenceMenuActions actions;
    for (const auto& type : m->moleculeTypes) actions.choices.push_back({type.name(), type.uuid});
    actions.chosen = m->moleculeSequence.value();
    std::weak_ptr<MoleculeSequenceViewModel> weak = m;
    // The type goes straight to the view model; chooseWithUndo stays null here, so picking a type
    // does not pass through one of this view's undo providers.
    actions.choose = [weak](const platform::UUID& id) {
        if (const auto model = weak.lock()) model->moleculeSequence.send(id);
    };
    actions.selectForFit = &selectForFit_;
    actions.showFit = &showFit_;
    actions.showUncertainties = &showUncertainties_;
    const std::weak_ptr<MoleculeSequencePlotViewModel> plotModel = this->plotModel();
    // Weak pointers keep an open menu from prolonging the models' lives. Without a plot model the
    // export still runs, with no size given; without a view model nothing happens.
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        const auto plot = plotModel.lock();
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    // The working line's formula is passed on only while a line is selected; otherwise the item
    // list is built without one.
    const auto formula = m->selectedLine ? std::optional(sequenceLineFormula(m->line.value())) : std::nullopt;
    fillSequenceMenu(*menu, moleculeSequenceMenuItems(formula), actions);
    return menu;
}

} // namespace velorametrics

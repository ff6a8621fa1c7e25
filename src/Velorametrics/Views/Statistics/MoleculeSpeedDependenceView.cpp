/*
 * Builds the content of the speed-dependence window for molecules and its context menu. The view
 * model is made from the project, settings and PDF export, while the plot view model starts out on
 * its own and is handed to the base class with it. The molecule type and both switches are changed
 * through undo providers bound to the view model.
 */
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceView.hpp"

#include "Velorametrics/Views/Statistics/SequenceContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {

namespace {

// Runs while the base class is still being initialised, hence a free function that touches nothing
// of the view.
std::shared_ptr<MoleculeSpeedDependenceViewModel> makeModel(const std::shared_ptr<Project>& project,
                                                            const SequenceViewServices& services, QWidget* parent) {
    return MoleculeSpeedDependenceViewModel::make(
        project, services.settings,
        sequencePDFExport<MoleculeSpeedDependencePlot, MoleculeSpeedDependencePlotData>(services.fileChooser, parent));
}

} // namespace

// The providers bind through model(), which works because the base class is complete before the
// members are initialised.
MoleculeSpeedDependenceView::MoleculeSpeedDependenceView(const std::shared_ptr<Project>& project,
                                                         const SequenceViewServices& services, QWidget* parent)
    : SequenceContentView(makeModel(project, services, parent), std::make_shared<MoleculeSpeedDependencePlotViewModel>(),
                          parent, services.presentations),
      moleculeType_(uiextensions::Binding<platform::UUID>::to(model()->moleculeSequence), "Molecule Type"),
      showFit_(uiextensions::Binding<bool>::to(model()->showFit), "Show Fits"),
      showUncertainties_(uiextensions::Binding<bool>::to(model()->showUncertainties), "Show Uncertainties") {}

QMenu* MoleculeSpeedDependenceView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto& m = model();
    QUndoStack* stack = uiextensions::undoStack(this);
    // All three providers need the stack before the menu is filled, as filling it takes their undo
    // bindings.
    moleculeType_.viewShown(stack);
    showFit_.viewShown(stack);
    showUncertainties_.viewShown(stack);
    SequenceMenuActions actions;
    for (const auto& type : m->moleculeTypes) actions.choices.push_back({type.name(), type.uuid});
    actions.chosen = m->moleculeSequence.value();
    // With this set, choose can stay empty: fillSequenceMenu takes the undo path for each choice
    // and never reaches the direct one.
    actions.chooseWithUndo = &moleculeType_;
    actions.showFit = &showFit_;
    actions.showUncertainties = &showUncertainties_;
    std::weak_ptr<MoleculeSpeedDependenceViewModel> weak = m;
    const std::weak_ptr<MoleculeSpeedDependencePlotViewModel> plotModel = this->plotModel();
    // The menu holds the models weakly, so a click after the view model is gone does nothing, and
    // a missing plot model only means that no size is passed.
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        const auto plot = plotModel.lock();
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    fillSequenceMenu(*menu, moleculeSpeedDependenceMenuItems(), actions);
    return menu;
}

} // namespace velorametrics

/*
 * Joins the cluster sequence model, its plot and the context menu. A pick in the plot goes from
 * the plot's model through a subscription to the sequence model, whose selected line the next menu
 * reads for its formula. The menu's choices act on the sequence model, and three of its entries
 * are toggles owned by the view and bound to that model.
 */
#include "Velorametrics/Views/Statistics/ClusterSequenceView.hpp"

#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"
#include "Velorametrics/Views/Statistics/SequenceContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {

namespace {

// A free function, because its result is an argument of the base constructor, which runs before
// the view is built. The PDF export therefore gets the parent widget and not the view.
std::shared_ptr<ClusterSequenceViewModel> makeModel(const std::shared_ptr<Project>& project,
                                                    const std::optional<platform::UUID>& spectrumID,
                                                    const SequenceViewServices& services, QWidget* parent) {
    return ClusterSequenceViewModel::make(
        SequenceWindowContent::spectrum(project, spectrumID), project, services.history, services.settings,
        sequencePDFExport<ClusterSequencePlot, ClusterSequencePlotData>(services.fileChooser, parent));
}

} // namespace

ClusterSequenceView::ClusterSequenceView(const std::shared_ptr<Project>& project,
                                         const std::optional<platform::UUID>& spectrumID,
                                         const SequenceViewServices& services, QWidget* parent)
    : SequenceContentView(makeModel(project, spectrumID, services, parent),
                          std::make_shared<ClusterSequencePlotViewModel>(), parent, services.presentations),
      selectForFit_(useForFitBinding(model()), "Select for Fit"),
      showFit_(uiextensions::Binding<bool>::to(model()->showClusterFit), "Show Cluster Fit"),
      showUncertainties_(uiextensions::Binding<bool>::to(model()->showClusterFractionUncertainties),
                         "Show Uncertainties") {
    // A right mouse-down first asks for the line under it; every pick reaches the view model.
    const std::weak_ptr<ClusterSequencePlotViewModel> plotModel = this->plotModel();
    plotView()->onRightMouseDown = [plotModel](const dataplot::MouseEvent& event) {
        if (const auto model = plotModel.lock()) model->selectLine(event);
    };
    std::weak_ptr<ClusterSequenceViewModel> weak = model();
    // Subscribes with a weak pointer, so the plot's model does not keep the sequence model alive.
    // An empty pick is passed on as well.
    pickSubscription_ = this->plotModel()->mouseClickLine.publisher().sink(
        [weak](const std::optional<platform::UUID>& line) {
            if (const auto model = weak.lock()) model->selectLine(line);
        });
}

QMenu* ClusterSequenceView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto& m = model();
    // Hands the toggles the view's undo stack each time a menu is made, before they are put into
    // it.
    for (auto* provider : {&selectForFit_, &showFit_, &showUncertainties_}) provider->viewShown(uiextensions::undoStack(this));
    SequenceMenuActions actions;
    for (const auto& type : m->clusterTypes) actions.choices.push_back({type.name, type.uuid});
    actions.chosen = m->clusterSequence.value();
    std::weak_ptr<ClusterSequenceViewModel> weak = m;
    actions.choose = [weak](const platform::UUID& id) {
        if (const auto model = weak.lock()) model->clusterSequence.send(id);
    };
    // Points at a member of the view, as the two other toggles do, so the menu must not be used
    // after the view is gone. The callbacks hold weak pointers instead and do nothing once the
    // sequence model has gone.
    actions.selectForFit = &selectForFit_;
    actions.setToFit = [weak] {
        if (const auto model = weak.lock()) model->setSelectedLineAreaToFit();
    };
    actions.showFit = &showFit_;
    actions.showUncertainties = &showUncertainties_;
    const std::weak_ptr<ClusterSequencePlotViewModel> plotModel = this->plotModel();
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        const auto plot = plotModel.lock();
        // If only the plot's model has gone, the save still goes ahead, without a view size.
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    // Read while the menu is built, so a later selection does not change its formula. Without a
    // selected line there is none, and the line's value is not read.
    const auto formula = m->selectedLine ? std::optional(sequenceLineFormula(m->line.value())) : std::nullopt;
    fillSequenceMenu(*menu, clusterSequenceMenuItems(formula), actions);
    return menu;
}

} // namespace velorametrics

/*
 * Connects the line-area plot to its view model and to a context menu with undoable settings.
 * Three members bind the cluster number, the reference line and the uncertainties switch to the
 * model; makeContextMenu gives them the undo stack and passes their addresses to the menu. Line
 * selection and PDF export go to the model directly.
 */
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceView.hpp"

#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"
#include "Velorametrics/Views/Statistics/SpeedDependenceContextMenu.hpp"

namespace velorametrics {

namespace {

std::shared_ptr<LineAreaSpeedDependenceViewModel> makeModel(const std::shared_ptr<Project>& project,
                                                            const SequenceViewServices& services, QWidget* parent) {
    return LineAreaSpeedDependenceViewModel::make(
        project, services.history, services.settings,
        sequencePDFExport<LineAreaSpeedDependencePlot, LineAreaSpeedDependencePlotData>(services.fileChooser, parent));
}

/// A binding to a property of the model, held weakly.
template <class T, class Get, class Set>
uiextensions::Binding<T> bindingTo(const std::shared_ptr<LineAreaSpeedDependenceViewModel>& model, Get get, Set set) {
    // The getter and setter outlive this call inside the binding, so they hold the model weakly.
    // Once it is gone, reading gives a default value, such as 0 or false, and writing does
    // nothing.
    std::weak_ptr<LineAreaSpeedDependenceViewModel> weak = model;
    return uiextensions::Binding<T>([weak, get] { const auto m = weak.lock(); return m ? get(*m) : T{}; },
                                    [weak, set](const T& value) {
                                        if (const auto m = weak.lock()) set(*m, value);
                                    });
}

} // namespace

// The base class is initialised before the members, so model() already returns the new model when
// the three bindings are made from it.
LineAreaSpeedDependenceView::LineAreaSpeedDependenceView(const std::shared_ptr<Project>& project,
                                                         const SequenceViewServices& services, QWidget* parent)
    : SequenceContentView(makeModel(project, services, parent), std::make_shared<LineAreaSpeedDependencePlotViewModel>(),
                          parent, services.presentations),
      clusterNumber_(bindingTo<std::int64_t>(
                         model(), [](const auto& m) { return m.clusterNumber(); },
                         [](auto& m, std::int64_t n) { m.setClusterNumber(n); }),
                     "Line Cluster #"),
      reference_(bindingTo<platform::UUID>(
                     model(), [](const auto& m) { return m.referenceCluster(); },
                     [](auto& m, const platform::UUID& id) { m.setReferenceCluster(id); }),
                 "Reference Line"),
      showUncertainties_(bindingTo<bool>(
                             model(), [](const auto& m) { return m.showUncertainties(); },
                             [](auto& m, bool on) { m.setShowUncertainties(on); }),
                         "Show Uncertainties") {}

QMenu* LineAreaSpeedDependenceView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const auto& m = model();
    QUndoStack* stack = uiextensions::undoStack(this);
    // The providers get the view's current undo stack each time a menu is made, before the menu is
    // filled.
    clusterNumber_.viewShown(stack);
    reference_.viewShown(stack);
    showUncertainties_.viewShown(stack);
    SpeedDependenceMenuActions actions;
    // These are addresses of the view's own members, so the actions must not be used after the
    // view is destroyed.
    actions.clusterNumber = &clusterNumber_;
    actions.reference = &reference_;
    actions.showUncertainties = &showUncertainties_;
    std::weak_ptr<LineAreaSpeedDependenceViewModel> weak = m;
    // Sets the flag on the lines with this id and then updates the model once, after the loop, so
    // that the update sees the finished selection. The update also runs if no line matched.
    actions.toggleLine = [weak](const platform::UUID& id, bool on) {
        const auto model = weak.lock();
        if (!model) return;
        for (const auto& line : model->clusterLines)
            if (line->id == id) line->isSelected = on;
        model->updateSelectedClusters();
    };
    const std::weak_ptr<LineAreaSpeedDependencePlotViewModel> plotModel = this->plotModel();
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        // The plot model supplies only the size on screen; without it the export still runs, with
        // no size given.
        const auto plot = plotModel.lock();
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    fillSpeedDependenceMenu(*menu, lineAreaSpeedDependenceMenuItems(*m), actions);
    return menu;
}

} // namespace velorametrics

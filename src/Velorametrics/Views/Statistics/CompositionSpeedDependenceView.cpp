/*
 * Connects the composition plot to its view model and its context menu. The constructor builds the
 * model with its PDF and CSV services and passes it to the base class with a new plot view model.
 * The menu's actions reach both models through weak pointers.
 */
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceView.hpp"

#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"
#include "Velorametrics/Views/Statistics/SpeedDependenceContextMenu.hpp"

namespace velorametrics {

namespace {

std::shared_ptr<CompositionSpeedDependenceViewModel> makeModel(const std::shared_ptr<Project>& project,
                                                               const SequenceViewServices& services, QWidget* parent) {
    return CompositionSpeedDependenceViewModel::make(
        project, services.settings,
        sequencePDFExport<CompositionSpeedDependencePlot, CompositionSpeedDependencePlotData>(services.fileChooser, parent),
        services.csvChooser ? services.csvChooser : std::make_shared<CSVSaveDialog>(parent));
}

} // namespace

CompositionSpeedDependenceView::CompositionSpeedDependenceView(const std::shared_ptr<Project>& project,
                                                               const SequenceViewServices& services, QWidget* parent)
    : SequenceContentView(makeModel(project, services, parent),
                          std::make_shared<CompositionSpeedDependencePlotViewModel>(), parent,
                          services.presentations) {}

QMenu* CompositionSpeedDependenceView::makeContextMenu(QWidget* parent) {
    // The parent widget owns the menu, as usual for Qt children.
    auto* menu = new QMenu(parent);
    std::weak_ptr<CompositionSpeedDependenceViewModel> weak = model();
    const std::weak_ptr<CompositionSpeedDependencePlotViewModel> plotModel = this->plotModel();
    SpeedDependenceMenuActions actions;
    // The export takes the size of the plot on screen. If the plot model is gone, the model is
    // asked to save without a size; if the model itself is gone, nothing happens.
    actions.savePDF = [weak, plotModel] {
        const auto model = weak.lock();
        const auto plot = plotModel.lock();
        if (model) model->savePDF(plot ? plot->plotViewSize() : std::nullopt);
    };
    actions.saveCSV = [weak] {
        if (const auto model = weak.lock()) model->saveCSV();
    };
    fillSpeedDependenceMenu(*menu, compositionSpeedDependenceMenuItems(), actions);
    return menu;
}

} // namespace velorametrics

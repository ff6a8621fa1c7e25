/*
 * Ties one plot view to one window model for the pane's lifetime: the subscription passes each
 * plot action on to the view, and a context menu request opens a new menu over the same model.
 */
#include "Velorametrics/Views/DocumentWindow/SpectrumPlotPane.hpp"

#include <QContextMenuEvent>
#include <QVBoxLayout>

#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {

SpectrumPlotPane::SpectrumPlotPane(std::shared_ptr<DocumentWindowModel> windowModel, QWidget* parent)
    : QWidget(parent), windowModel_(std::move(windowModel)) {
    setObjectName("plotPane");
    setMinimumHeight(200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plotView_ = new VelorametricsPlotView(windowModel_->plotViewModel(), this);
    plotView_->setObjectName("spectrumPlot");
    layout->addWidget(plotView_);
    actions_ = windowModel_->viewModel()->plot().plotAction.sink(
        [this](const PlotAction& action) { plotView_->setPlotAction(action); });
}

// The sink reaches plotView_ through this, so it ends here, before QWidget's destructor deletes
// the child view.
SpectrumPlotPane::~SpectrumPlotPane() { actions_.cancel(); }

void SpectrumPlotPane::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new SpectrumPlotContextMenu(*windowModel_, this);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise menus would
    // pile up as children of the pane.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

VelorametricsPlotView* spectrumPlotView(QWidget* plotPane) {
    // A null argument stays null through the cast and so yields none as well.
    const auto* pane = dynamic_cast<SpectrumPlotPane*>(plotPane);
    return pane ? pane->plotView() : nullptr;
}

} // namespace velorametrics

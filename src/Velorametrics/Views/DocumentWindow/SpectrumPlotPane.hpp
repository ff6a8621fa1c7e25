#pragma once

// The spectrum plot of a document window's data pane: the plot view showing each plot action of
// the window's main view model as it comes, and the plot's context menu (acting on the window
// model) on a secondary click anywhere over it.

#include <memory>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"

namespace velorametrics {

class DocumentWindowModel;
class VelorametricsPlotView;

class SpectrumPlotPane : public QWidget {
public:
    SpectrumPlotPane(std::shared_ptr<DocumentWindowModel> windowModel, QWidget* parent = nullptr);
    ~SpectrumPlotPane() override;

    VelorametricsPlotView* plotView() const noexcept { return plotView_; }

protected:
    // The plot's own views leave the event to their parents, so it ends here.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<DocumentWindowModel> windowModel_;
    VelorametricsPlotView* plotView_ = nullptr;
    platform::Cancellable actions_;
};

/// The plot view inside a spectrum plot pane; none for any other widget.
VelorametricsPlotView* spectrumPlotView(QWidget* plotPane);

} // namespace velorametrics

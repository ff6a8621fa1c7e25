#pragma once

// The plot of a sequence window: the plot layer's host widget, in which the host's plot data
// source draws its graph, with the mouse-event view behind it. The host's container and plot are
// recorded in the plot view model once, when the container is made; actions rebuild the graph
// inside the same container. A right mouse-down is handed on in the plot's window points (y up)
// before the context menu opens. Main thread only.

#include <functional>
#include <memory>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "DataPlot/PlotView.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/EventAccessor.hpp"

namespace velorametrics {

template <class Host, class PlotModel>
class SequencePlotView : public QWidget {
public:
    using PlotAction = typename Host::PlotAction;

    SequencePlotView(std::shared_ptr<PlotModel> model, QWidget* parent = nullptr)
        : QWidget(parent), model_(std::move(model)),
          host_([weak = std::weak_ptr<PlotModel>(model_)](const auto& container, const auto& plot) {
              if (auto model = weak.lock()) model->hostDidMake(container, plot);
          }) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        container_ = new QWidget(this);
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(container_);
        auto* containerLayout = new QVBoxLayout(container_);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        const auto& plot = host_.plot();
        graphView_ = new dataplot::render::PlotHostWidget(dataplot::ChartView<dataplot::DataPlot>::model(plot), container_);
        containerLayout->addWidget(graphView_);
        plot->graphChanged = [view = QPointer<dataplot::render::PlotHostWidget>(graphView_)] {
            if (view) view->refresh();
        };
        host_.didMakeNSView(graphView_->plotView());

        eventView_ = new uiextensions::PlotEventAccessorView(
            this, {.event = uiextensions::Binding<uiextensions::EventPointer>::constant(events_),
                   .isTracking = uiextensions::Binding<bool>::to(model_->isTracking),
                   .trackingOptions =
                       uiextensions::TrackingOption::mouseMoved | uiextensions::TrackingOption::activeAlways});
        eventView_->lower();
        eventView_->updateView();
        // The current, empty value arrives first and is passed over.
        rightMouseDown_ = events_->rightMouseDown.publisher().sink([this](const auto& event) {
            if (event && onRightMouseDown) onRightMouseDown(plotEvent(*event));
        });
    }

    ~SequencePlotView() override {
        rightMouseDown_.cancel();
        host_.plot()->graphChanged = nullptr;
        host_.dismantleNSView();
        eventView_->dismantle();
    }

    void setPlotAction(const PlotAction& action) { host_.updateNSView(action); }

    /// Told of every right mouse-down on the plot, in the plot's window points (y up).
    std::function<void(const dataplot::MouseEvent&)> onRightMouseDown;

    Host& host() noexcept { return host_; }
    dataplot::render::PlotHostWidget* graphView() const noexcept { return graphView_; }
    uiextensions::PlotEventAccessorView* eventView() const noexcept { return eventView_; }
    const uiextensions::EventPointer& events() const noexcept { return events_; }

    /// A mouse event of the window (y down) in the plot's window points (y up).
    dataplot::MouseEvent plotEvent(const uiextensions::MouseEvent& event) const {
        const QPointF local = graphView_->mapFrom(graphView_->QWidget::window(), event.locationInWindow);
        return {{local.x(), static_cast<double>(graphView_->height()) - local.y()}};
    }

private:
    std::shared_ptr<PlotModel> model_;
    Host host_;
    uiextensions::EventPointer events_ = std::make_shared<uiextensions::EventAccessor::Event>();
    QWidget* container_ = nullptr;
    dataplot::render::PlotHostWidget* graphView_ = nullptr;
    uiextensions::PlotEventAccessorView* eventView_ = nullptr;
    platform::Cancellable rightMouseDown_;
};

} // namespace velorametrics

/*
 * Captures mouse events over a plot and publishes them through a shared event object. The view
 * turns Qt events into MouseEvent values: button events go straight through routeButtonEvent,
 * while movements go to the owners of the tracking areas they fall in, here the coordinator, which
 * publishes them. updateView drives the setup, and has to run after the inputs change, since it
 * sizes the view, reports it to the event object and lets the coordinator install or remove its
 * area. The area list belongs to the view, and the coordinator remembers just the area it made.
 */
#include "UIExtensions/EventAccessor.hpp"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace uiextensions {

void PlotEventAccessorCoordinator::updateTracking(TrackingAreaHost& host, bool isTracking, TrackingOptions options) {
    if (!isTracking) {
        if (trackingArea_) {
            host.removeTrackingArea(trackingArea_);
            trackingArea_.reset();
        }
        // Forgets the old geometry along with the area, so that the accessors show no tracking
        // state while tracking is off.
        lastTrackingRect_ = QRectF();
        lastTrackingOptions_ = 0;
        return;
    }
    const QRectF bounds = host.trackingBounds();
    // Plot views update often with unchanged geometry; leave their mouse tracking untouched then.
    if (trackingArea_ && lastTrackingRect_ == bounds && lastTrackingOptions_ == options) return;
    if (trackingArea_) {
        host.removeTrackingArea(trackingArea_);
        trackingArea_.reset();
    }
    auto area = std::make_shared<TrackingArea>();
    area->rect = bounds;
    area->options = options;
    // The owner is held weakly because the coordinator holds the area: a strong pointer would
    // close a cycle and neither would be freed. weak_from_this gives a usable pointer only while a
    // shared_ptr owns the coordinator, as the view arranges.
    area->owner = weak_from_this();
    host.addTrackingArea(area);
    trackingArea_ = std::move(area);
    lastTrackingRect_ = bounds;
    lastTrackingOptions_ = options;
}

void PlotEventAccessorCoordinator::dismantle(TrackingAreaHost& host) {
    // trackingAreas returns its list by value, so the removals do not disturb the loop.
    for (const auto& area : host.trackingAreas()) host.removeTrackingArea(area);
    // The last rectangle and options stay, but with no area held the next updateTracking that
    // tracks installs a new one.
    trackingArea_.reset();
}

void PlotEventAccessorCoordinator::mouseMoved(const MouseEvent& event) {
    if (const EventPointer target = mouseEvent_.get()) target->mouseMoved.send(event);
}

// Runs synchronously, so passOn may refer to the Qt event being handled. An empty callback, target
// or passOn is skipped without stopping the remaining steps.
void routeButtonEvent(const MouseEvent& event, const MouseCallback& callback, const EventPointer& target,
                      const std::function<void()>& passOn) {
    if (callback) callback(event);
    if (target) {
        switch (event.type) {
        case MouseEvent::Type::leftMouseDown: target->mouseDown.send(event); break;
        case MouseEvent::Type::leftMouseUp: target->mouseUp.send(event); break;
        case MouseEvent::Type::rightMouseDown: target->rightMouseDown.send(event); break;
        case MouseEvent::Type::rightMouseUp: target->rightMouseUp.send(event); break;
        case MouseEvent::Type::mouseMoved: target->mouseMoved.send(event); break;
        }
    }
    if (passOn) passOn();
}

MouseEvent mouseEvent(const QMouseEvent& event, MouseEvent::Type type) {
    MouseEvent result;
    result.type = type;
    result.locationInWindow = event.scenePosition();
    result.modifiers = event.modifiers();
    // Qt sends the second press of a double click as its own event type, which QWidget hands on to
    // mousePressEvent; that press counts 2, other button events 1 and movements 0.
    result.clickCount = event.type() == QEvent::MouseButtonDblClick ? 2 : (type == MouseEvent::Type::mouseMoved ? 0 : 1);
    return result;
}

// The initialisers read representable_ and not the parameter, which has already been moved from.
// This relies on representable_ being declared before the other members.
PlotEventAccessorView::PlotEventAccessorView(QWidget* host, PlotEventAccessorRepresentable representable)
    : QWidget(host),
      representable_(std::move(representable)),
      coordinator_(std::make_shared<PlotEventAccessorCoordinator>(representable_.event)),
      onMouseDown_(representable_.onMouseDown),
      onMouseUp_(representable_.onMouseUp),
      onRightMouseDown_(representable_.onRightMouseDown),
      onRightMouseUp_(representable_.onRightMouseUp) {
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus); // accepts first responder, never asks for it
    // Watching the host lets eventFilter refill it whenever its size changes.
    if (host) host->installEventFilter(this);
}

PlotEventAccessorView::~PlotEventAccessorView() = default;

// The coordinator keeps its first event binding and the callbacks are constant copies, so a later
// value changes only isTracking and trackingOptions, at the next updateView.
void PlotEventAccessorView::setRepresentable(PlotEventAccessorRepresentable representable) {
    representable_ = std::move(representable);
}

void PlotEventAccessorView::updateView() {
    // The size comes first because reportToEvent and updateTracking both read the view's own
    // rectangle.
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    reportToEvent();
    coordinator_->updateTracking(*this, representable_.isTracking.get(), representable_.trackingOptions);
}

void PlotEventAccessorView::dismantle() { coordinator_->dismantle(*this); }

void PlotEventAccessorView::reportToEvent() {
    if (const EventPointer target = coordinator_->mouseEvent().get()) {
        target->view = this;
        target->frame = QRectF(rect());
    }
}

void PlotEventAccessorView::addTrackingArea(std::shared_ptr<TrackingArea> area) {
    areas_.push_back(std::move(area));
    updateMouseTracking();
}

void PlotEventAccessorView::removeTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    std::erase(areas_, area);
    updateMouseTracking();
}

void PlotEventAccessorView::updateMouseTracking() {
    // Without mouse tracking Qt delivers movements only while a button is held, and mouseMoveEvent
    // does not report those. One area with the bit is enough: options 0x82 & 0x02 is nonzero,
    // while 0x80 alone leaves tracking off.
    setMouseTracking(std::any_of(areas_.begin(), areas_.end(), [](const auto& area) {
        return (area->options & TrackingOption::mouseMoved) != 0;
    }));
}

void PlotEventAccessorView::mousePressEvent(QMouseEvent* event) {
    const bool right = event->button() == Qt::RightButton;
    // Buttons other than left and right get Qt's default handling and are not published.
    if (!right && event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The base handler, run last, ignores the event, which makes Qt offer it to the host widget.
    routeButtonEvent(mouseEvent(*event, right ? MouseEvent::Type::rightMouseDown : MouseEvent::Type::leftMouseDown),
                     right ? onRightMouseDown_ : onMouseDown_, coordinator_->mouseEvent().get(),
                     [this, event] { QWidget::mousePressEvent(event); });
}

void PlotEventAccessorView::mouseReleaseEvent(QMouseEvent* event) {
    const bool right = event->button() == Qt::RightButton;
    if (!right && event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    routeButtonEvent(mouseEvent(*event, right ? MouseEvent::Type::rightMouseUp : MouseEvent::Type::leftMouseUp),
                     right ? onRightMouseUp_ : onMouseUp_, coordinator_->mouseEvent().get(),
                     [this, event] { QWidget::mouseReleaseEvent(event); });
}

void PlotEventAccessorView::mouseMoveEvent(QMouseEvent* event) {
    // Movements with a button held are drags, which the accessor does not report.
    if (event->buttons() == Qt::NoButton) {
        const MouseEvent moved = mouseEvent(*event, MouseEvent::Type::mouseMoved);
        // Iterates over a copy, since an observer told of the movement may add or remove areas.
        const auto areas = areas_;
        for (const auto& area : areas) {
            // The hit test uses the view's coordinates, as the area's rectangle does, though the
            // reported location is in the window's.
            if ((area->options & TrackingOption::mouseMoved) == 0 || !area->rect.contains(event->position())) continue;
            if (auto owner = area->owner.lock()) owner->mouseMoved(moved);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void PlotEventAccessorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layout reports the new bounds but leaves the tracking area to the next update.
    reportToEvent();
}

bool PlotEventAccessorView::eventFilter(QObject* watched, QEvent* event) {
    // A new size of the host is a change of the accessor's inputs.
    if (watched == parentWidget() && event->type() == QEvent::Resize) updateView();
    // The event is not consumed here, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace uiextensions

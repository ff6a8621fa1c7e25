#pragma once

// Mouse-event capture for plot views. A plot view puts a `PlotEventAccessorView` behind its
// plot; the view fills its host widget and hands every mouse-button event to an optional
// callback and to an `EventAccessor::Event`, whose published properties hold the latest event of
// each kind. Mouse movements arrive only while tracking is on. Nothing is interpreted here:
// observers decide what a click or a movement means.
//
//     auto event = std::make_shared<uiextensions::EventAccessor::Event>();
//     auto accessor = new uiextensions::PlotEventAccessorView(plotWidget, {
//         .event = uiextensions::Binding<EventPointer>::constant(event),
//         .isTracking = viewModel.isTrackingBinding(),
//         .trackingOptions = uiextensions::TrackingOption::mouseMoved | uiextensions::TrackingOption::activeAlways});
//     accessor->updateView();
//     auto sub = event->mouseMoved.sink([](const auto& moved) { ... });
//
// Main thread only.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Binding.hpp"

namespace uiextensions {

/// One mouse event as the window delivered it: its location is in the window's coordinates
/// (Qt's, y down), not converted to any view.
struct MouseEvent {
    enum class Type { leftMouseDown, leftMouseUp, rightMouseDown, rightMouseUp, mouseMoved };
    Type type = Type::mouseMoved;
    QPointF locationInWindow;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 0;
    bool operator==(const MouseEvent&) const = default;
};

/// The tracking-area options, a bit set with the platform's bit values.
using TrackingOptions = std::uint64_t;
namespace TrackingOption {
inline constexpr TrackingOptions mouseEnteredAndExited = 0x01;
inline constexpr TrackingOptions mouseMoved = 0x02;
inline constexpr TrackingOptions cursorUpdate = 0x04;
inline constexpr TrackingOptions activeWhenFirstResponder = 0x10;
inline constexpr TrackingOptions activeInKeyWindow = 0x20;
inline constexpr TrackingOptions activeInActiveApp = 0x40;
inline constexpr TrackingOptions activeAlways = 0x80;
} // namespace TrackingOption

/// Receives the movements inside a tracking area it owns.
class TrackingAreaOwner {
public:
    virtual ~TrackingAreaOwner() = default;
    virtual void mouseMoved(const MouseEvent& event) = 0;
};

/// A region of a view in which mouse movements are reported to its owner.
struct TrackingArea {
    QRectF rect;
    TrackingOptions options = 0;
    std::weak_ptr<TrackingAreaOwner> owner;
};

/// A view that holds tracking areas (the event view; a fake in tests).
class TrackingAreaHost {
public:
    virtual ~TrackingAreaHost() = default;
    virtual QRectF trackingBounds() const = 0;
    virtual std::vector<std::shared_ptr<TrackingArea>> trackingAreas() const = 0;
    virtual void addTrackingArea(std::shared_ptr<TrackingArea> area) = 0;
    virtual void removeTrackingArea(const std::shared_ptr<TrackingArea>& area) = 0;
};

struct EventAccessor {
    /// The latest mouse events seen by an accessor. Each published property keeps its last event
    /// (none is ever cleared) and notifies its observers at every write, also of the same event.
    /// `view` and `frame` are plain values: the event view that last reported itself (held
    /// weakly) and its bounds in its own coordinates.
    class Event {
    public:
        platform::Published<std::optional<MouseEvent>> rightMouseDown{std::nullopt};
        platform::Published<std::optional<MouseEvent>> rightMouseUp{std::nullopt};
        platform::Published<std::optional<MouseEvent>> mouseDown{std::nullopt};
        platform::Published<std::optional<MouseEvent>> mouseUp{std::nullopt};
        platform::Published<std::optional<MouseEvent>> mouseMoved{std::nullopt};
        QPointer<QWidget> view;
        QRectF frame;
    };
};

using EventPointer = std::shared_ptr<EventAccessor::Event>;
using MouseCallback = std::function<void(const MouseEvent&)>;

/// What a plot view gives its accessor; the same seven values as the accessor it builds.
struct PlotEventAccessorRepresentable {
    Binding<EventPointer> event = Binding<EventPointer>::constant(nullptr);
    Binding<bool> isTracking = Binding<bool>::constant(false);
    TrackingOptions trackingOptions = 0;
    MouseCallback onMouseDown{};
    MouseCallback onMouseUp{};
    MouseCallback onRightMouseDown{};
    MouseCallback onRightMouseUp{};
};

/// Owns the tracking area of one event view and receives its movements. Keeps the event binding
/// it was made with; the binding is read anew at every use.
class PlotEventAccessorCoordinator : public TrackingAreaOwner,
                                     public std::enable_shared_from_this<PlotEventAccessorCoordinator> {
public:
    explicit PlotEventAccessorCoordinator(Binding<EventPointer> mouseEvent) : mouseEvent_(std::move(mouseEvent)) {}

    /// Installs, keeps or removes the tracking area: an installed area is rebuilt only when the
    /// host's bounds or the options differ from those it was made with.
    void updateTracking(TrackingAreaHost& host, bool isTracking, TrackingOptions options);
    /// Strips the host of every tracking area, also those installed by others.
    void dismantle(TrackingAreaHost& host);
    void mouseMoved(const MouseEvent& event) override;

    const Binding<EventPointer>& mouseEvent() const noexcept { return mouseEvent_; }
    const std::shared_ptr<TrackingArea>& trackingArea() const noexcept { return trackingArea_; }
    const QRectF& lastTrackingRect() const noexcept { return lastTrackingRect_; }
    TrackingOptions lastTrackingOptions() const noexcept { return lastTrackingOptions_; }

private:
    Binding<EventPointer> mouseEvent_;
    std::shared_ptr<TrackingArea> trackingArea_;
    QRectF lastTrackingRect_;
    TrackingOptions lastTrackingOptions_ = 0;
};

/// The order in which an event view treats a button event: the callback given when the view
/// was made, then the published property, then the rest of the event chain.
void routeButtonEvent(const MouseEvent& event, const MouseCallback& callback, const EventPointer& target,
                      const std::function<void()>& passOn);

/// The event view: fills the widget that hosts it, publishes the mouse events it receives and
/// lets them travel on to its host. Callbacks are fixed when it is made.
class PlotEventAccessorView : public QWidget, public TrackingAreaHost {
public:
    PlotEventAccessorView(QWidget* host, PlotEventAccessorRepresentable representable);
    ~PlotEventAccessorView() override;

    /// Runs whenever the accessor's inputs change: fills the host, reports itself to the event
    /// object and installs or removes tracking.
    void updateView();
    /// A later accessor value: only its bindings' current values and options are used.
    void setRepresentable(PlotEventAccessorRepresentable representable);
    /// Removes every tracking area; called when the accessor leaves its plot view.
    void dismantle();

    const std::shared_ptr<PlotEventAccessorCoordinator>& coordinator() const noexcept { return coordinator_; }

    QRectF trackingBounds() const override { return QRectF(rect()); }
    std::vector<std::shared_ptr<TrackingArea>> trackingAreas() const override { return areas_; }
    void addTrackingArea(std::shared_ptr<TrackingArea> area) override;
    void removeTrackingArea(const std::shared_ptr<TrackingArea>& area) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportToEvent();
    void updateMouseTracking();

    PlotEventAccessorRepresentable representable_;
    std::shared_ptr<PlotEventAccessorCoordinator> coordinator_;
    const MouseCallback onMouseDown_;
    const MouseCallback onMouseUp_;
    const MouseCallback onRightMouseDown_;
    const MouseCallback onRightMouseUp_;
    std::vector<std::shared_ptr<TrackingArea>> areas_;
};

/// The mouse event of a Qt event, its location in the window's coordinates.
MouseEvent mouseEvent(const QMouseEvent& event, MouseEvent::Type type);

} // namespace uiextensions

/*
 * Checks three things: when the coordinator installs and removes tracking areas, the order in
 * which a button event is handed on, and how the view behaves over a real widget. The tracking
 * tests drive the coordinator against a fake host whose log shows each add and remove. The view
 * tests place the event view over a host widget, send it simulated mouse input and read the
 * results back from the shared event object. In them, updateView is called after the binding or
 * the accessor value changes, before the effect is checked.
 */
#include "UIExtensions/EventAccessor.hpp"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

/// A host that records what is added and removed, in order.
class FakeHost : public TrackingAreaHost {
public:
    // Tests change this to act as a resized host. Nothing announces the change, so the coordinator
    // can notice it only at its next updateTracking.
    QRectF bounds{0, 0, 100, 50};
    std::vector<std::shared_ptr<TrackingArea>> areas;
    std::vector<std::string> log;

    QRectF trackingBounds() const override { return bounds; }
    std::vector<std::shared_ptr<TrackingArea>> trackingAreas() const override { return areas; }
    void addTrackingArea(std::shared_ptr<TrackingArea> area) override {
        log.push_back("add");
        areas.push_back(std::move(area));
    }
    void removeTrackingArea(const std::shared_ptr<TrackingArea>& area) override {
        log.push_back("remove");
        // Shared pointers compare by the object they point to, so an area with the same rect and
        // options but another identity would stay.
        std::erase(areas, area);
    }
};

// The two flags together make the 130 that the first test expects as the installed options.
constexpr TrackingOptions plotOptions = TrackingOption::mouseMoved | TrackingOption::activeAlways;

TEST(EventAccessorTracking, AreaIsRebuiltOnlyWhenBoundsOrOptionsChange) {
    FakeHost host;
    auto coordinator = std::make_shared<PlotEventAccessorCoordinator>(Binding<EventPointer>::constant(nullptr));

    coordinator->updateTracking(host, false, plotOptions); // nothing installed: nothing removed
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(coordinator->lastTrackingOptions(), 0u);

    coordinator->updateTracking(host, true, plotOptions);
    ASSERT_EQ(host.areas.size(), 1u);
    EXPECT_EQ(host.areas[0]->rect, host.bounds);
    EXPECT_EQ(host.areas[0]->options, 130u);
    // A second update with the same bounds and options must leave the area alone, so the log still
    // holds a single "add".
    coordinator->updateTracking(host, true, plotOptions);
    EXPECT_EQ(host.log, (std::vector<std::string>{"add"}));

    coordinator->updateTracking(host, true, TrackingOption::mouseMoved); // options only
    host.bounds = QRectF(0, 0, 120, 50);
    coordinator->updateTracking(host, true, TrackingOption::mouseMoved); // bounds only
    // The change of options and the change of bounds each append "remove" and "add". The old area
    // goes before the new one comes, so the host ends with one area and not three.
    EXPECT_EQ(host.log, (std::vector<std::string>{"add", "remove", "add", "remove", "add"}));
    ASSERT_EQ(host.areas.size(), 1u);
    EXPECT_EQ(host.areas[0]->rect, host.bounds);

    // Switching tracking off also forgets the remembered rect and options, unlike dismantling in
    // the next test.
    coordinator->updateTracking(host, false, plotOptions);
    EXPECT_TRUE(host.areas.empty());
    EXPECT_FALSE(coordinator->trackingArea());
    EXPECT_EQ(coordinator->lastTrackingRect(), QRectF());
    EXPECT_EQ(coordinator->lastTrackingOptions(), 0u);
}

TEST(EventAccessorTracking, DismantlingRemovesEveryAreaButKeepsTheRememberedGeometry) {
    FakeHost host;
    host.areas.push_back(std::make_shared<TrackingArea>()); // someone else's
    auto coordinator = std::make_shared<PlotEventAccessorCoordinator>(Binding<EventPointer>::constant(nullptr));
    coordinator->updateTracking(host, true, plotOptions);
    // Dismantling clears whatever the host reports, so the area that the coordinator never
    // installed goes too.
    coordinator->dismantle(host);
    EXPECT_TRUE(host.areas.empty());
    EXPECT_FALSE(coordinator->trackingArea());
    // The remembered rect is still 100 by 50 here, where updateTracking with false would have
    // reset it to an empty one.
    EXPECT_EQ(coordinator->lastTrackingRect(), host.bounds);
}

TEST(EventAccessorRouting, CallbackThenPropertyThenTheRestOfTheChain) {
    auto event = std::make_shared<EventAccessor::Event>();
    std::vector<std::string> log;
    // dropFirst skips the first value delivered, so "property" enters the log only for events that
    // are routed below.
    auto subscription = event->mouseDown.publisher().dropFirst().sink([&](const auto&) { log.push_back("property"); });
    const MouseEvent down{MouseEvent::Type::leftMouseDown, {3, 4}, {}, 1};

    routeButtonEvent(down, [&](const MouseEvent&) { log.push_back("callback"); }, event, [&] { log.push_back("super"); });
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "property", "super"}));

    log.clear();
    // An equal event is published again: two identical presses are two notifications, not one
    // change. A null callback is simply passed over.
    routeButtonEvent(down, nullptr, event, [&] { log.push_back("super"); }); // same event again, no callback
    EXPECT_EQ(log, (std::vector<std::string>{"property", "super"}));
    EXPECT_EQ(event->mouseDown.value(), down);
    // A left press fills mouseDown only; the release property stays empty until a release is
    // routed.
    EXPECT_FALSE(event->mouseUp.value());
}

/// A plot view that records the presses that reach it.
class PlotHost : public QWidget {
public:
    int presses = 0;

protected:
    // QWidget's own handler would ignore the press. Counting without calling it leaves the event
    // accepted, so it ends here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class EventAccessorViewTest : public testing::WidgetTest {};

TEST_F(EventAccessorViewTest, FillsItsHostPublishesClicksAndReportsMovesOnlyWhileTracking) {
    PlotHost host;
    host.resize(200, 100);
    auto event = std::make_shared<EventAccessor::Event>();
    // The copy of this binding given to the view shares its stored value, which is how set(true)
    // further down reaches the view.
    auto tracking = Binding<bool>::stored(false);
    int callbacks = 0;
    auto* view = new PlotEventAccessorView(&host, {.event = Binding<EventPointer>::constant(event),
                                                   .isTracking = tracking,
                                                   .trackingOptions = plotOptions,
                                                   .onMouseDown = [&](const MouseEvent&) { ++callbacks; }});
    view->updateView();
    host.show();
    EXPECT_EQ(view->geometry(), host.rect());
    EXPECT_EQ(event->view.data(), view);
    // The frame is that of the host, 200 by 100, as the view was never sized by the test itself.
    EXPECT_EQ(event->frame, QRectF(0, 0, 200, 100));

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(callbacks, 1);
    ASSERT_TRUE(event->mouseDown.value());
    EXPECT_EQ(event->mouseDown.value()->locationInWindow, QPointF(20, 30));
    EXPECT_EQ(host.presses, 1) << "the press travels on to the plot view";
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 30));
    // A click is a press and a release, so this one call has to fill both right button properties.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(event->mouseUp.value());
    EXPECT_TRUE(event->rightMouseDown.value());
    EXPECT_TRUE(event->rightMouseUp.value());

    // The binding still says false, so this move must leave no value behind.
    QTest::mouseMove(view, QPoint(40, 40));
    EXPECT_FALSE(event->mouseMoved.value());
    tracking.set(true);
    view->updateView();
    QTest::mouseMove(view, QPoint(50, 40));
    ASSERT_TRUE(event->mouseMoved.value());
    EXPECT_EQ(event->mouseMoved.value()->locationInWindow, QPointF(50, 40));
    // The single call dates from the left press; neither the release, the right click nor the
    // moves added to it.
    EXPECT_EQ(callbacks, 1) << "movements reach no callback";
}

TEST_F(EventAccessorViewTest, LayoutReportsTheNewFrameButLeavesTrackingToTheNextUpdate) {
    QWidget host;
    host.resize(200, 100);
    auto event = std::make_shared<EventAccessor::Event>();
    auto* view = new PlotEventAccessorView(&host, {.event = Binding<EventPointer>::constant(event),
                                                   .isTracking = Binding<bool>::constant(true),
                                                   .trackingOptions = plotOptions});
    view->updateView();
    host.show();
    // The host keeps its 200 by 100. The reported frame follows the view at once, while the
    // tracking area keeps the rect it was installed with.
    view->resize(150, 80); // a size change that reaches only the event view
    EXPECT_EQ(event->frame, QRectF(0, 0, 150, 80));
    EXPECT_EQ(view->coordinator()->trackingArea()->rect, QRectF(0, 0, 200, 100));

    int later = 0;
    view->setRepresentable({.event = Binding<EventPointer>::constant(event),
                            .isTracking = Binding<bool>::constant(true),
                            .trackingOptions = plotOptions,
                            .onMouseDown = [&](const MouseEvent&) { ++later; }});
    view->updateView();
    // Even after an update the area has the host's size, not the 150 by 80 given to the view.
    EXPECT_EQ(view->coordinator()->trackingArea()->rect, QRectF(0, 0, 200, 100));
    // The first accessor value had no onMouseDown and the later one is not consulted for it, so
    // the click calls nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(later, 0) << "callbacks of a later accessor value are not used";
}

} // namespace
} // namespace uiextensions

#include "UIExtensions/ViewAccessors.hpp"

#include <gtest/gtest.h>

#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

/// A binding that counts its writes.
struct RecordingBinding {
    QPointer<QWidget> value;
    int writes = 0;
    WidgetBinding binding() {
        return WidgetBinding([this] { return value; },
                             [this](const QPointer<QWidget>& widget) {
                                 value = widget;
                                 ++writes;
                             });
    }
};

class ViewAccessorsTest : public testing::WidgetTest {};

TEST_F(ViewAccessorsTest, NSViewAccessorReportsItsViewAfterTheUpdatePassOnce) {
    RecordingBinding bound;
    QWidget previous;
    bound.value = &previous;
    NSViewAccessor accessor(bound.binding());
    QWidget host;
    QWidget* view = accessor.makeView(&host);
    EXPECT_EQ(bound.value.data(), &previous) << "not written inside the update pass";
    executor->runUntilIdle();
    EXPECT_EQ(bound.value.data(), view);
    EXPECT_EQ(bound.writes, 1);

    // A second accessor on the same binding: its report finds another view and writes; the first
    // accessor's dismantling then leaves the newer view alone.
    NSViewAccessor newer(bound.binding());
    QWidget* newerView = newer.makeView(&host);
    executor->runUntilIdle();
    accessor.dismantleView(view);
    EXPECT_EQ(bound.value.data(), newerView);
    newer.dismantleView(newerView);
    EXPECT_FALSE(bound.value);
}

TEST_F(ViewAccessorsTest, NSViewAccessorDropsTheReportOfAViewAlreadyGone) {
    RecordingBinding bound;
    NSViewAccessor accessor(bound.binding());
    delete accessor.makeView();
    executor->runUntilIdle();
    EXPECT_EQ(bound.writes, 0);
}

TEST_F(ViewAccessorsTest, WindowAccessorFollowsItsViewThroughWindows) {
    RecordingBinding bound;
    WindowAccessor accessor(bound.binding());
    QWidget first;
    QWidget second;
    auto* content = new QWidget(&first);
    HookView* hook = accessor.makeView(content);
    EXPECT_EQ(bound.value.data(), &first);

    content->setParent(&second); // an ancestor moves: the hook moves with it
    EXPECT_EQ(bound.value.data(), &second);
    hook->setParent(nullptr);
    EXPECT_FALSE(bound.value);
    const int writes = bound.writes;
    hook->setParent(nullptr); // leaving no window again still writes
    hook->setParent(content);
    EXPECT_EQ(bound.value.data(), &second);
    EXPECT_GT(bound.writes, writes);

    // Dismantling clears the binding only when it holds the hook's own window (or both are none).
    bound.value = &first;
    accessor.dismantleView(hook);
    EXPECT_EQ(bound.value.data(), &first);
    bound.value = &second;
    accessor.dismantleView(hook);
    EXPECT_FALSE(bound.value);

    accessor.releaseCoordinator();
    hook->setParent(&first);
    EXPECT_FALSE(bound.value) << "reports after the coordinator is gone are dropped";
    delete hook;
}

} // namespace
} // namespace uiextensions

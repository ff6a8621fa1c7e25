/*
 * Checks a tab view driven by a binding that holds the selected index. A click on an item writes
 * the binding, and a write from elsewhere reaches the view through the main queue. In both cases
 * the content follows the binding. The other tests cover an index without a tab and the placing of
 * the bar.
 */
#include "UIExtensions/TabBarView.hpp"

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTest>

#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

class TabBarViewTest : public testing::WidgetTest {
protected:
    // Each call makes new labels, so views built one after another never share content.
    std::vector<TabBarView::Tab> tabs() {
        return {{"Lines", "view-list-details", new QLabel("lines")},
                {"Plot", "office-chart-line", new QLabel("plot")},
                {"Notes", "document-edit", new QLabel("notes")}};
    }
};

TEST_F(TabBarViewTest, SelectionChoosesContentAndHighlightBothWays) {
    auto selection = Binding<std::int64_t>::stored(1);
    TabBarView view(selection, TabBarView::TabBarPosition::top, tabs(), 50);
    view.resize(300, 200);
    view.show();
    ASSERT_EQ(view.tabNumber(), 3);
    EXPECT_EQ(static_cast<QLabel*>(view.currentContent())->text(), "plot");
    EXPECT_EQ(view.itemColor(1), view.palette().color(QPalette::Highlight));
    EXPECT_NE(view.itemColor(0), view.itemColor(1));
    // The content's position is mapped into the view's coordinates because its own y() would be
    // relative to its direct parent.
    EXPECT_LT(view.bar()->y(), view.currentContent()->mapTo(&view, QPoint()).y()) << "the bar is above the content";
    EXPECT_EQ(view.bar()->height(), 50);

    QTest::mouseClick(view.tabItem(2), Qt::LeftButton, {}, view.tabItem(2)->rect().center());
    EXPECT_EQ(selection.get(), 2);
    EXPECT_EQ(static_cast<QLabel*>(view.currentContent())->text(), "notes");

    selection.set(0); // from outside
    // The view follows an outside write only after the queue has run; the click above needed no
    // such step.
    executor->runUntilIdle();
    EXPECT_EQ(static_cast<QLabel*>(view.currentContent())->text(), "lines");
}

TEST_F(TabBarViewTest, ASelectionOutsideTheTabsShowsNothingAndHighlightsNothing) {
    // These are the nearest indices on either side of the valid 0 to 2.
    for (std::int64_t outside : {-1, 3}) {
        TabBarView view(Binding<std::int64_t>::constant(outside), TabBarView::TabBarPosition::bottom, tabs(), 40);
        EXPECT_EQ(view.currentContent(), nullptr);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(view.itemColor(i), view.palette().color(QPalette::Highlight));
    }
}

TEST_F(TabBarViewTest, ABottomBarSitsBelowAndCastsItsShadowUp) {
    TabBarView view(Binding<std::int64_t>::constant(0), TabBarView::TabBarPosition::bottom, tabs(), 44);
    view.resize(300, 200);
    view.show();
    EXPECT_EQ(view.bar()->geometry().bottom(), view.rect().bottom());
    const auto* shadow = dynamic_cast<QGraphicsDropShadowEffect*>(view.bar()->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // Qt's y axis points down, so -1 casts the shadow upwards, onto the content.
    EXPECT_EQ(shadow->offset(), QPointF(0, -1));
    // The addresses are compared: each call must return a reference to the same object.
    EXPECT_EQ(&windowBackgroundColor(), &windowBackgroundColor());
    EXPECT_EQ(controlBackgroundColor(), controlBackgroundColor());
    saveScreenshot(view, "tab-bar-bottom");
}

} // namespace
} // namespace uiextensions

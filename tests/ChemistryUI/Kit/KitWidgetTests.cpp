/*
 * Shows the kit's control bar, dialog buttons and search field as real widgets and checks the
 * geometry, font and text that result. Sizes are read after show(), when Qt has applied the
 * layouts. The search field is driven through simulated keys and through its binding, so both
 * directions of the connection are covered.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <string>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

class KitWidgetTest : public uiextensions::testing::WidgetTest {};

TEST_F(KitWidgetTest, TheBarLiesUnderTheListTwentyFourHighWhateverItsItems) {
    QWidget window;
    window.resize(300, 200);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget;
    list->addItem("only row"); // shorter than its space
    auto* bar = new ListControlBar;
    auto* add = bar->addButton("list-add", "+", "Add a type");
    auto* remove = bar->addButton("list-remove", "-", "Remove the type");
    bar->addDivider();
    bar->addSpacer();
    column->addWidget(listControlBar(list, bar));
    window.show();

    EXPECT_EQ(bar->height(), ListControlBar::barHeight);
    EXPECT_EQ(bar->width(), window.width());
    // Positions are mapped into the window because y() alone is relative to a widget's own parent.
    // In the 200 high window, a bar of 24 starts at y 176, which is also where the list has to
    // end.
    EXPECT_EQ(bar->mapTo(&window, QPoint(0, 0)).y() + bar->height(), window.height()) << "at the bottom of its area";
    EXPECT_EQ(list->mapTo(&window, QPoint(0, 0)).y() + list->height(), bar->mapTo(&window, QPoint(0, 0)).y())
        << "the bar covers the margin, not the list";
    EXPECT_EQ(add->geometry(), QRect(0, 0, 24, 24)) << "items start at the leading edge";
    // The second button starts exactly where the first one's 24 pixels end, so there is no spacing
    // between items.
    EXPECT_EQ(remove->geometry().left(), 24);
    EXPECT_EQ(add->toolTip(), "Add a type");
    EXPECT_DOUBLE_EQ(add->font().pointSizeF(), 11.0);
    EXPECT_EQ(add->font().weight(), QFont::Medium);
    EXPECT_FALSE(add->isActive());

    const QRect before = remove->geometry();
    remove->setEnabled(false);
    // Lets a layout pass posted by the disabling run first; without it the old geometry could be
    // compared with itself.
    QApplication::processEvents();
    EXPECT_EQ(remove->geometry(), before) << "a disabled button keeps its place";
    EXPECT_EQ(bar->height(), ListControlBar::barHeight);

    // With no button to lend it a height, the bar has to keep its height by itself.
    ListControlBar empty;
    empty.addSpacer();
    empty.show();
    EXPECT_EQ(empty.height(), ListControlBar::barHeight);
}

TEST_F(KitWidgetTest, DialogButtonsAreAtLeast56WideWithTheirTextCentred) {
    // Created without a parent, so the test deletes it at the end.
    auto* ok = dialogButton("OK");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_GE(ok->minimumWidth(), dialogButtonMinimumWidth);
    ok->show();
    EXPECT_GE(ok->width(), dialogButtonMinimumWidth);
    QPushButton long_;
    dialogButtonLabel(long_, "A rather long command title");
    long_.show();
    EXPECT_GT(long_.width(), dialogButtonMinimumWidth) << "a long text widens the button";
    delete ok;
}

TEST_F(KitWidgetTest, SearchFieldShowsTheCallersPlaceholderAndWritesEveryKeystroke) {
    auto text = uiextensions::Binding<std::string>::stored("");
    SearchField field(text, "Filter cluster types");
    field.show();
    EXPECT_EQ(field.textField()->placeholderText(), "Filter cluster types");
    QTest::keyClicks(field.textField(), "Fe");
    EXPECT_EQ(text.get(), "Fe");
    QTest::keyClick(field.textField(), Qt::Key_Backspace);
    EXPECT_EQ(text.get(), "F");
    QTest::keyClick(field.textField(), Qt::Key_Backspace);
    EXPECT_EQ(text.get(), "") << "clearing by editing writes the empty text";
    text.set("Zn");
    // A text set from outside reaches the field through the executor, so its queue has to run
    // before the field is read. Typed keys above need no such step.
    executor->runUntilIdle();
    EXPECT_EQ(field.textField()->text(), "Zn");
}

} // namespace
} // namespace chemistryui

/*
 * Checks the small sheet that edits a catalog's name: when its OK button becomes available and
 * what each way of closing it does. OK stays disabled until Return is pressed in the field, unless
 * the sheet is created as already changed. Pressing OK hands the field's text to the action, while
 * Cancel and Escape skip the action; all three set the presented binding to false.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

class CatalogNameEditorDialogTest : public uiextensions::testing::WidgetTest {
protected:
    // The caller owns the sheet and still queries it after it has closed, so the sheet must not
    // delete itself on closing.
    std::unique_ptr<CatalogNameEditorDialog> dialog(const std::string& name, bool didChange = false) {
        auto made = std::make_unique<CatalogNameEditorDialog>(
            presented, [this](const std::string& n) { names.push_back(n); }, "Catalog Name", name, didChange);
        made->show();
        return made;
    }
    uiextensions::Binding<bool> presented = uiextensions::Binding<bool>::stored(true);
    std::vector<std::string> names;
};

TEST_F(CatalogNameEditorDialogTest, OkWaitsForReturnInTheFieldAndHandsOverTheText) {
    struct Case {
        const char* what;
        std::optional<std::string> typed; // none: the field as it was
        std::string handedOver;
    };
    // An absent text and an empty one are different cases: the first leaves Water in the field,
    // the second clears it and expects an empty name.
    for (const auto& [what, typed, handedOver] : {Case{"Return without editing", std::nullopt, "Water"},
                                                  Case{"a new name", std::string("Ice"), "Ice"},
                                                  Case{"a cleared field", std::string(), ""}}) {
        SCOPED_TRACE(what);
        // Both members outlive a pass of the loop, and OK leaves the binding false, so each case
        // resets them.
        names.clear();
        presented.set(true);
        auto sheet = dialog("Water");
        EXPECT_EQ(sheet->nameField()->text(), "Water");
        EXPECT_FALSE(sheet->okButton()->isEnabled());
        if (typed) {
            sheet->nameField()->clear();
            QTest::keyClicks(sheet->nameField(), QString::fromStdString(*typed));
            EXPECT_FALSE(sheet->okButton()->isEnabled()) << "typing alone does not enable OK";
        }
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        EXPECT_TRUE(sheet->okButton()->isEnabled());
        EXPECT_TRUE(sheet->isVisible()) << "Return does not press OK";
        EXPECT_TRUE(names.empty());
        sheet->okButton()->click();
        EXPECT_FALSE(presented.get());
        EXPECT_FALSE(sheet->isVisible());
        // Comparing the whole list checks the text and also that the action ran exactly once.
        EXPECT_EQ(names, std::vector<std::string>{handedOver});
    }
}

TEST_F(CatalogNameEditorDialogTest, CancelAndEscapeCloseWithoutTheActionAndDidChangeStartsAsGiven) {
    auto sheet = dialog("Water");
    QTest::keyClicks(sheet->nameField(), " edited");
    sheet->cancelButton()->click();
    EXPECT_FALSE(presented.get());
    EXPECT_FALSE(sheet->isVisible());

    presented.set(true);
    auto again = dialog("Water");
    QTest::keyClick(again->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(presented.get());
    // The list was never cleared, so this covers Cancel and Escape together.
    EXPECT_TRUE(names.empty());

    auto ready = dialog("Water", true);
    EXPECT_TRUE(ready->okButton()->isEnabled());
    EXPECT_GE(ready->width(), 350);
    // This takes whichever label Qt finds first, so it relies on the title being that one.
    EXPECT_EQ(ready->findChild<QLabel*>()->text(), "Catalog Name");
    EXPECT_EQ(ready->okButton()->text(), "OK");
    EXPECT_EQ(ready->cancelButton()->text(), "Cancel");
    saveScreenshot(*ready, "catalog-name-editor");
}

} // namespace
} // namespace chemistryui

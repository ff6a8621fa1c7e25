/*
 * Drives the add-line-type sheet through its real widgets and checks what its callback receives. A
 * test opens the sheet, sends keys to its window, changes the polarity and degree rows, then
 * presses Done or Cancel. Done yields a line type, Cancel an empty optional, and both end with the
 * presented flag false. The rows' edits go onto the undo stack registered on the parent window, so
 * that stack has to be in place before a sheet opens.
 */
#include <gtest/gtest.h>

#include "UIExtensions/NumberRefusal.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>

#include "ChemistryUI/AddLineType/AddLineTypeDialog.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;

class AddLineTypeDialogTest : public uiextensions::testing::WidgetTest {
protected:
    // The stack is a child of the window and goes away with it, so the raw pointer needs no
    // delete.
    AddLineTypeDialogTest() {
        window = std::make_unique<QWidget>();
        stack = new QUndoStack(window.get());
        uiextensions::setUndoStack(window.get(), stack);
        window->show();
    }
    AddLineTypeDialog& opened() {
        dialog = new AddLineTypeDialog(flag, [this](const std::optional<LineType>& type) {
            handed.push_back(type);
            // The flag is sampled inside the callback because only there can a test tell whether
            // it was cleared before or after the hand-over.
            flagAtCallback = flag.get();
        }, window.get());
        dialog->openSheet();
        QApplication::processEvents();
        return *dialog;
    }
    /// Types as the window system hands keys on: to the completion list while it is open.
    void type(AddLineTypeDialog& d, const char* text) {
        // Keys sent straight to the editor would bypass an open completion popup. Going through
        // the QWindow lets Qt route them as it does real input, which needs an active window and a
        // focused editor.
        QApplication::setActiveWindow(d.window());
        d.tokenField()->editor()->setFocus();
        QWindow* keys = d.window()->windowHandle();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(keys);
        for (const char* k = text; *k; ++k) QTest::keyClick(keys, *k);
        QTest::keyClick(keys, Qt::Key_Return);
        executor->runUntilIdle();
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    QUndoStack* stack = nullptr;
    AddLineTypeDialog* dialog = nullptr;
    uiextensions::Binding<bool> flag = uiextensions::Binding<bool>::stored(true);
    std::vector<std::optional<LineType>> handed;
    std::optional<bool> flagAtCallback;
};

TEST_F(AddLineTypeDialogTest, StartsEmptyAndDoneHandsOverANewLineType) {
    auto& d = opened();
    EXPECT_EQ(d.polarityPicker()->count(), 2) << "Undefined is not offered";
    EXPECT_EQ(d.polarityPicker()->currentText(), "Cation");
    EXPECT_EQ(d.degreeField()->text(), "1");
    EXPECT_FALSE(d.formulaHeader()->isVisible());
    EXPECT_FALSE(d.doneButton()->isEnabled());

    type(d, "Na"); // Return in the open completion list: one token, and the dialog stays
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(d.doneButton()->isEnabled());
    EXPECT_TRUE(d.formulaHeader()->isVisible());
    EXPECT_EQ(d.formulaHeader()->text(), "Na");
    d.polarityPicker()->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself. The same holds for setText and editingFinished below.
    emit d.polarityPicker()->activated(1);
    // No ion carries fewer than one charge, nor more than a line type's limit.
    for (const char* typed : {"0", "-3", "1001"}) {
        d.degreeField()->setText(typed);
        emit d.degreeField()->editingFinished();
        // No degree has been accepted yet, so each refused text falls back to the initial 1.
        EXPECT_EQ(d.degreeField()->text(), "1") << typed;
        EXPECT_EQ(uiextensions::numberRefusal(d.degreeField()).toStdString(),
                  "\u201C" + std::string(typed) + "\u201D is not a degree of ionisation from 1 to 1000, so the value was kept.");
    }
    d.degreeField()->setText("2");
    emit d.degreeField()->editingFinished();
    // An accepted value also clears the refusal left over from 1001.
    EXPECT_TRUE(uiextensions::numberRefusal(d.degreeField()).isEmpty());
    d.doneButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_TRUE(handed[0]);
    EXPECT_EQ(handed[0]->ionType, IonType::anion);
    EXPECT_EQ(handed[0]->degreeOfIonisation, 2);
    EXPECT_EQ(handed[0]->molecule.formula(), "Na");
    // An empty optional does not equal false, so this fails too if the callback never ran.
    EXPECT_EQ(flagAtCallback, false);

    // Done left the flag false; it is raised again before another sheet is opened. The list of
    // results is not cleared, hence two entries below.
    flag.set(true);
    auto& second = opened();
    type(second, "Na");
    second.doneButton()->click();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_NE(handed[0]->uuid, handed[1]->uuid) << "every dialog makes a line type of its own";
}

TEST_F(AddLineTypeDialogTest, ATypedChargeSetsPolarityAndDegree) {
    auto& d = opened();
    d.polarityPicker()->setCurrentIndex(1);
    emit d.polarityPicker()->activated(1); // an anion, until the typed charge says otherwise
    type(d, "Ca2+");
    EXPECT_EQ(d.polarityPicker()->currentText(), "Cation");
    EXPECT_EQ(d.degreeField()->text(), "2");
    // A formula typed anew without charge ends the typed one, not a degree chosen in its field.
    const auto retype = [&](const char* text) {
        // The deletion is run to its end first, so that the new text meets an empty field.
        d.tokenField()->selectAllTokens();
        d.tokenField()->deleteSelection();
        executor->runUntilIdle();
        type(d, text);
    };
    retype("K2O");
    // The 2 in K2O counts atoms and is no charge, so the degree that Ca2+ had set to 2 returns to
    // 1.
    EXPECT_EQ(d.degreeField()->text(), "1");
    retype("Ca2+");
    d.degreeField()->setText("3");
    emit d.degreeField()->editingFinished();
    retype("Fe");
    // The 3 was entered by hand after the typed charge, so a formula without charge leaves it
    // alone.
    EXPECT_EQ(d.degreeField()->text(), "3");
    retype("Ca2+");
    d.doneButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_TRUE(handed[0]);
    EXPECT_EQ(handed[0]->molecule.formula(), "Ca") << "never the dimer Ca₂";
    // A newly typed charge does replace the 3 entered by hand.
    EXPECT_EQ(handed[0]->degreeOfIonisation, 2);
    EXPECT_EQ(handed[0]->ionType, IonType::cation);
}

TEST_F(AddLineTypeDialogTest, CancelHandsOverNothingAndEachRowIsAnUndoStep) {
    auto& d = opened();
    type(d, "C");
    d.polarityPicker()->setCurrentIndex(1);
    emit d.polarityPicker()->activated(1);
    ASSERT_GE(stack->count(), 2);
    EXPECT_EQ(stack->undoText(), "Polarity");
    stack->undo();
    // Undo takes back one row at a time, last edit first: polarity returns to cation while the
    // formula stays.
    EXPECT_EQ(d.model().polarity.value(), IonType::cation);
    EXPECT_EQ(stack->undoText(), "Chemical Formula");
    stack->undo();
    executor->runUntilIdle();
    QApplication::processEvents();
    EXPECT_TRUE(d.model().molecule.value().atoms.empty());
    EXPECT_FALSE(d.doneButton()->isEnabled());
    EXPECT_FALSE(d.formulaHeader()->isVisible());

    d.cancelButton()->click();
    // Cancel calls the callback as well, once and with an empty optional.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FALSE(handed[0]);
    EXPECT_FALSE(flag.get());
}

TEST(AddLineTypeDialogModel, NamesTheIonTypes) {
    EXPECT_EQ(AddLineTypeDialogModel::displayName(IonType::cation), "Cation");
    EXPECT_EQ(AddLineTypeDialogModel::displayName(IonType::anion), "Anion");
    // The undefined type has a name although the picker offers just two entries.
    EXPECT_EQ(AddLineTypeDialogModel::displayName(IonType::undefined), "Undefined");
    AddLineTypeDialogModel model;
    EXPECT_EQ(model.polarity.value(), IonType::cation);
    EXPECT_EQ(model.degreeOfIonisation.value(), 1);
}

} // namespace
} // namespace chemistryui

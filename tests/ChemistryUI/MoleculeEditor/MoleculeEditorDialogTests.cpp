/*
 * Opens a dialog that edits a molecule's formula and checks what each way of leaving it hands
 * back. The dialog works on a copy and shares a flag with its opener, which it clears on leaving.
 * Done calls back with a molecule and Cancel calls back with none, while Escape and the window's
 * close button only clear the flag. The fixture's callback records each result together with the
 * flag at that moment, so the tests can check that the flag is cleared first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"
#include "ChemistryUI/MoleculeToken/TokenFixtures.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using testing::atom;

// Marks in the text raise and lower digits: "!U12!NC" reads as ¹²C, and "!L3!N" after an atom
// gives it the count 3.
constexpr const char* groupsAndIsotopes =
    "(!U12!NC!U1!NH!L3!N)(!U12!NC!U1!NH!L2!N)!L2!N(!U12!NC!U16!NO!U16!NO!U1!NH)!U1!NH";

class MoleculeEditorDialogTest : public uiextensions::testing::WidgetTest {
protected:
    std::unique_ptr<MoleculeEditorDialog> open(std::optional<chemistry::Molecule> molecule, bool withCallback = true) {
        // Set anew for each dialog, so that a false seen later comes from that dialog's closing
        // and not from an earlier one.
        presented.set(true);
        // Stays an empty function when no callback is wanted, which this form of the dialog
        // accepts.
        MoleculeEditorDialog::Callback callback;
        if (withCallback)
            callback = [this](std::optional<chemistry::Molecule> result) {
                flagAtCallback.push_back(presented.get());
                results.push_back(std::move(result));
            };
        auto dialog = std::make_unique<MoleculeEditorDialog>("Edit Formula", std::move(molecule), presented, callback);
        dialog->show();
        return dialog;
    }

    uiextensions::Binding<bool> presented = uiextensions::Binding<bool>::stored(true);
    // Filled in step with results: the entry at an index holds the flag as it was when that result
    // arrived. Both grow over all dialogs a test opens.
    std::vector<bool> flagAtCallback;
    std::vector<std::optional<chemistry::Molecule>> results;
};

TEST_F(MoleculeEditorDialogTest, DoneHandsBackTheEditedWorkingCopyWithTheOpenedIdentity) {
    const auto original = chemistry::Molecule::fromDescriptiveString("!U12!NC!U16!NO", 0);
    auto dialog = open(original);
    EXPECT_EQ(dialog->windowTitle(), "Edit Formula");
    EXPECT_EQ(dialog->tokenField()->size(), QSize(400, 72));
    EXPECT_EQ(dialog->doneButton()->text(), "Done");
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);

    // Typed without a closing comma: Done takes it too.
    dialog->tokenField()->editor()->setFocus();
    QTest::keyClicks(dialog->tokenField()->editor(), "O");
    dialog->doneButton()->click();
    EXPECT_FALSE(presented.get());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(flagAtCallback, std::vector<bool>{false}) << "the flag is cleared before the callback";
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->id(), original.id());
    // The O typed without a mass number stays apart from the ¹⁶O before it, and the two are not
    // merged into a count.
    EXPECT_EQ(results[0]->formula(), "¹²C¹⁶OO");
    EXPECT_EQ(original.formula(), "¹²C¹⁶O") << "the opener's molecule is untouched";
    executor->runUntilIdle();
    // Running the remaining work brings no second, delayed callback.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(MoleculeEditorDialogTest, DoneWithoutEditsAndWithoutAMolecule) {
    const auto original = chemistry::Molecule::fromDescriptiveString(groupsAndIsotopes, 0);
    // The temporary dialog lives until the end of this statement, so the click and its callback
    // are finished before it is destroyed.
    open(original)->doneButton()->click();
    ASSERT_TRUE(results.at(0));
    EXPECT_EQ(results[0]->id(), original.id());
    EXPECT_EQ(results[0]->formula(), original.formula());

    // Done with nothing to edit still gives a molecule, an empty one with an id of its own. An
    // opener can thus tell it from Cancel, which gives none.
    open(std::nullopt)->doneButton()->click();
    ASSERT_TRUE(results.at(1));
    EXPECT_TRUE(results[1]->atoms.empty());
    EXPECT_NE(results[1]->id(), original.id());
}

TEST_F(MoleculeEditorDialogTest, CancelHandsBackNothingAndOtherWaysOfClosingCallNothing) {
    auto dialog = open(chemistry::Molecule::fromDescriptiveString("!U12!NC", 0));
    // The comma ends the entry, so the edit is already a token when Cancel drops it.
    QTest::keyClicks(dialog->tokenField()->editor(), "O,");
    executor->runUntilIdle();
    dialog->cancelButton()->click();
    EXPECT_FALSE(presented.get());
    ASSERT_EQ(results.size(), 1u);
    // The callback did run, with an empty result; that differs from Escape below, after which no
    // entry is added at all.
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_EQ(flagAtCallback, std::vector<bool>{false});

    auto escaped = open(std::nullopt);
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_FALSE(presented.get());
    EXPECT_FALSE(escaped->isVisible());
    auto closed = open(std::nullopt);
    closed->close();
    EXPECT_FALSE(presented.get());
    EXPECT_EQ(results.size(), 1u) << "neither Escape nor closing calls back";

    // Without a callback both buttons only clear the flag.
    open(std::nullopt, false)->doneButton()->click();
    EXPECT_FALSE(presented.get());
    open(std::nullopt, false)->cancelButton()->click();
    EXPECT_FALSE(presented.get());
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(MoleculeEditorDialogTest, TheViewFormTakesTheSameValues) {
    MoleculeEditorDialogView view(presented, std::nullopt,
                                  [this](std::optional<chemistry::Molecule> result) { results.push_back(result); },
                                  "Edit Formula");
    view.show();
    view.doneButton()->click();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]);
    // Here a callback is required, and construction ends the process without one. The death test
    // runs it in a child process and looks for the message in its error output.
    EXPECT_DEATH(MoleculeEditorDialogView(presented, std::nullopt, {}, "Edit Formula"), "needs a callback");
}

TEST_F(MoleculeEditorDialogTest, Screenshot) {
    auto dialog = open(chemistry::Molecule::fromDescriptiveString(groupsAndIsotopes, 0));
    QApplication::processEvents();
    // Brackets are chips as well: 4 for (CH₃), 4 for (CH₂)₂, 6 for (COOH) and 1 for the last H
    // make 15.
    EXPECT_EQ(dialog->tokenField()->chipCount(), 15);
    saveScreenshot(*dialog, "molecule-editor-dialog");
}

} // namespace
} // namespace chemistryui

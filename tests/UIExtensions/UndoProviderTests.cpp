/*
 * Checks the binding wrapper that records edits on an undo stack. A write through undoBinding()
 * changes the model at once and registers a step on the stack handed over by viewShown(),
 * undoManagerChanged() or an attached widget. Writes made before the main queue next runs are
 * gathered into one step, so the tests run the executor wherever a user event would end.
 */
#include "UIExtensions/UndoProvider.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

class UndoProviderTest : public testing::WidgetTest {
protected:
    Binding<int> model = Binding<int>::stored(3);
    QUndoStack stack;
};

TEST_F(UndoProviderTest, UndoAndRedoAlternateWithoutNamingAgain) {
    UndoProvider<int> provider(model, "Density");
    provider.viewShown(&stack);
    provider.undoBinding().set(5);
    EXPECT_EQ(model.get(), 5);
    EXPECT_EQ(stack.undoText(), "Density");

    stack.undo();
    EXPECT_EQ(model.get(), 3);
    EXPECT_TRUE(stack.canRedo());
    stack.redo();
    EXPECT_EQ(model.get(), 5);
    stack.undo();
    EXPECT_EQ(model.get(), 3);
    EXPECT_EQ(stack.redoText(), "Density");
}

TEST_F(UndoProviderTest, EditsInSeparatePassesAreSeparateStepsAndWithinOnePassOne) {
    UndoProvider<int> provider(model, std::nullopt);
    provider.viewShown(&stack);
    provider.undoBinding().set(5);
    // Without this run, 5 and 7 would fall into the same step, and one undo would go straight back
    // to 3.
    executor->runUntilIdle(); // the event ends
    provider.undoBinding().set(7);
    executor->runUntilIdle();
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(model.get(), 5);
    stack.undo();
    EXPECT_EQ(model.get(), 3);

    // One event that writes twice (and a named control after an unnamed one) is one step.
    auto other = Binding<bool>::stored(false);
    UndoProvider<bool> named(other, "Is Coated");
    named.viewShown(&stack);
    // Two providers write to the same stack in one pass, so they share a step. The first has no
    // name, so the step takes its text from the second, and a single undo restores both models.
    provider.undoBinding().set(9);
    named.undoBinding().set(true);
    executor->runUntilIdle();
    EXPECT_EQ(stack.count(), 1) << "the redo steps were dropped by the new edit";
    EXPECT_EQ(stack.undoText(), "Is Coated");
    stack.undo();
    EXPECT_EQ(model.get(), 3);
    EXPECT_FALSE(other.get());
}

TEST_F(UndoProviderTest, EqualWritesRegisterNamesStayAndAMissingStackRegistersNothing) {
    UndoProvider<int> unshown(model, "Density");
    // The write still reaches the model; only the undo step is missing.
    unshown.undoBinding().set(4); // created, never shown: no stack yet
    EXPECT_EQ(model.get(), 4);
    EXPECT_EQ(stack.count(), 0);

    UndoProvider<int> empty(model, std::string());
    empty.viewShown(&stack);
    empty.undoBinding().set(4); // the same value still registers
    executor->runUntilIdle();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), "");

    QUndoStack replacement;
    // Later edits go to the new stack, and the step already on the old one stays there.
    empty.undoManagerChanged(&replacement);
    empty.undoBinding().set(6);
    executor->runUntilIdle();
    EXPECT_EQ(replacement.count(), 1);
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(UndoProviderTest, UndoWritesThroughTheBindingOfTheLastShowing) {
    auto rebuilt = Binding<int>::stored(10);
    UndoProvider<int> provider(model, "Density");
    provider.viewShown(&stack);
    provider.setBinding(rebuilt);
    EXPECT_EQ(provider.undoBinding().get(), 10);
    provider.undoBinding().set(11);
    stack.undo();
    EXPECT_EQ(rebuilt.get(), 11);
    // The edit changed rebuilt from 10 to 11. Undo writes the old value 10 into model, which held
    // 3 until then, and rebuilt keeps 11.
    EXPECT_EQ(model.get(), 10) << "undo goes to the binding attached when the view was shown";
}

TEST_F(UndoProviderTest, AttachedControlsFindTheWindowsStackWhenShown) {
    QWidget window;
    setUndoStack(&window, &stack);
    auto* box = new QCheckBox("Is Cluster Ion", &window);
    UndoProvider<int> provider(model, "Is Cluster Ion");
    provider.attach(box);
    // Showing the box makes the provider look up the window's stack, so the stack must be set
    // before an edit is to be recorded.
    window.show();
    provider.undoBinding().set(8);
    EXPECT_EQ(stack.count(), 1);

    QUndoStack other;
    // Replacing the stack of a window already shown reaches the provider without attaching again.
    setUndoStack(&window, &other);
    provider.undoBinding().set(9);
    EXPECT_EQ(other.count(), 1);
}

} // namespace
} // namespace uiextensions

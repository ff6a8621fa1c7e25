/*
 * Checks the text editor that edits a bound string: typing goes from the text widget to the
 * binding and the callbacks, and updateView carries the bound text, saved selection and appearance
 * back to the widget. Each test makes the view first and then updates it.
 */
#include "UIExtensions/MacEditorTextView.hpp"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

TEST(EditorSelection, RangesAreKeptInsideTheText) {
    struct Case {
        TextRange range;
        std::int64_t length;
        TextRange expected;
    };
    // The expected values limit the start first and the length after it. With 8 and 5 in a text of
    // 10, the end at 13 is too far and 10 - 8 = 2 remains; a start of 12 becomes 10, which leaves
    // 0.
    const std::vector<Case> cases{
        {{2, 3}, 10, {2, 3}},  // inside
        {{8, 5}, 10, {8, 2}},  // reaches past the end
        {{12, 4}, 10, {10, 0}}, // starts past the end
        {{3, 0}, 0, {0, 0}},   // empty text
    };
    for (const auto& c : cases) EXPECT_EQ(clampedRanges({c.range}, c.length), std::vector<TextRange>{c.expected});
}

class MacEditorTextViewTest : public testing::WidgetTest {};

TEST_F(MacEditorTextViewTest, TypingWritesTheBindingSavesTheSelectionAndCallsBack) {
    auto text = Binding<std::string>::stored("abc");
    std::vector<std::string> log;
    MacEditorTextView editor({.text = Binding<std::string>(
                                  [text] { return text.get(); },
                                  [text, &log](const std::string& value) {
                                      log.push_back("binding " + value);
                                      text.set(value);
                                  }),
                              .onEditingChanged = [&] { log.push_back("begin"); },
                              .onCommit = [&] { log.push_back("commit"); },
                              .onTextChange = [&](const std::string& value) { log.push_back("change " + value); }});
    QWidget window;
    auto* view = editor.makeView(&window);
    editor.updateView();
    EXPECT_TRUE(view->didSetup());
    EXPECT_EQ(view->textView()->toPlainText(), "abc");
    EXPECT_TRUE(log.empty()) << "writing the bound text is no edit";

    view->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->textView(), "d");
    // One keystroke writes the binding twice, before and after the begin callback, and the change
    // callback comes last. No commit is logged for typing alone.
    EXPECT_EQ(log, (std::vector<std::string>{"binding abcd", "begin", "binding abcd", "change abcd"}));
    EXPECT_EQ(editor.coordinator()->selectedRanges, (std::vector<TextRange>{{4, 0}}));

    // Selecting without typing saves nothing: the next update restores the insertion point.
    view->textView()->selectAll();
    editor.updateView();
    // Selecting all also leaves the cursor at position 4, so it is the missing selection checked
    // next that proves the restoring.
    EXPECT_EQ(view->textView()->textCursor().position(), 4);
    EXPECT_FALSE(view->textView()->textCursor().hasSelection());
}

TEST_F(MacEditorTextViewTest, ASavedSelectionPastTheEndOfAShortenedTextIsClamped) {
    auto text = Binding<std::string>::stored("hello world");
    MacEditorTextView editor({.text = text});
    auto* view = editor.makeView();
    editor.updateView();
    view->textView()->moveCursor(QTextCursor::End);
    // The text now has 12 characters and the saved insertion point is 12. After the text shrinks
    // to "hi", that point is clamped to 2.
    QTest::keyClicks(view->textView(), "!");
    text.set("hi"); // the caller shortens its text
    editor.updateView();
    EXPECT_EQ(view->textView()->toPlainText(), "hi");
    EXPECT_EQ(view->textView()->textCursor().position(), 2);
    // Made without a parent, the view has no widget to delete it.
    delete view;
}

TEST_F(MacEditorTextViewTest, UpdatesApplyFallbackColoursAndScrollToTheEnd) {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
    MacEditorTextView editor({.text = Binding<std::string>::constant(lines), .isEditable = false, .scrollToEnd = true,
                              .backgroundColor = QColor(Qt::yellow)});
    QWidget window;
    window.resize(200, 100);
    auto* view = editor.makeView(&window);
    window.show();
    editor.updateView();
    QPlainTextEdit* textView = view->textView();
    EXPECT_TRUE(textView->isReadOnly());
    EXPECT_EQ(textView->palette().color(QPalette::Base), QColor(Qt::yellow));
    // No text colour was given, so the view's own palette supplies it, while the given yellow is
    // used as it is.
    EXPECT_EQ(textView->palette().color(QPalette::Text), view->palette().color(QPalette::Text));
    EXPECT_EQ(textView->verticalScrollBar()->value(), textView->verticalScrollBar()->maximum());
    // Without something to scroll, value and maximum would both be 0 and the check above would
    // pass for nothing.
    EXPECT_GT(textView->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace uiextensions

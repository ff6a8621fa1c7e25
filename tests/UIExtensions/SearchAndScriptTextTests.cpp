/*
 * Checks how script markup is split into runs, and how the search field keeps its text, clear
 * button and border in step with a binding and the keyboard focus. The parser is tested as a plain
 * function, without widgets. Typing and the clear button write the binding at once, while a change
 * made by the caller reaches the field when the executor runs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "UIExtensions/SearchTextField.hpp"
#include "UIExtensions/SubSuperScriptText.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

TEST(SubSuperScript, MarkupBecomesRunsInOrder) {
    using F = ScriptRun::Font;
    // Closes the list when a script ends the text, and is the only run for empty input.
    const ScriptRun empty{"", F::body, 0};
    // Text before a marker takes the surroundings font, the braces' content the script font, and
    // the rest the body font. A marker without a brace stays as text. The first closing brace ends
    // a script, so "x^{a{b}c}" gives "a{b" and leaves "c}". An unclosed brace yields no runs at
    // all.
    const std::vector<std::pair<std::string, std::vector<ScriptRun>>> cases{
        {"H_{2}O", {{"H", F::surroundings, 0}, {"2", F::script, -2}, {"O", F::body, 0}}},
        {"10^{-3}", {{"10", F::surroundings, 0}, {"-3", F::script, 2}, empty}},
        {"x^2", {{"x", F::surroundings, 0}, {"^2", F::body, 0}}},
        {"x^23", {{"x", F::surroundings, 0}, {"^", F::body, 0}, {"23", F::body, 0}}},
        {"a^^{2}", {{"a", F::surroundings, 0}, {"^", F::body, 0}, {"", F::surroundings, 0}, {"2", F::script, 2}, empty}},
        {"x^{}", {{"x", F::surroundings, 0}, {"", F::script, 2}, empty}},
        {"x_{i}^{2}", {{"x", F::surroundings, 0}, {"i", F::script, -2}, {"", F::surroundings, 0}, {"2", F::script, 2}, empty}},
        {"x^{a_b}", {{"x", F::surroundings, 0}, {"a_b", F::script, 2}, empty}},
        {"x^{a{b}c}", {{"x", F::surroundings, 0}, {"a{b", F::script, 2}, {"c}", F::body, 0}}},
        {"a_{1", {}},
        {"{x} y", {{"{x} y", F::body, 0}}},
        {"", {empty}},
        // Characters are user-perceived: an accented letter after the marker is one character.
        {"x^e\u0301", {{"x", F::surroundings, 0}, {"^e\u0301", F::body, 0}}},
    };
    for (const auto& [input, runs] : cases) EXPECT_EQ(parseSubSuperScript(input, 2), runs) << input;
    EXPECT_EQ(parseSubSuperScript("H_{2}", -3)[1].baselineOffset, 3) << "a negative distance swaps the directions";
}

class SearchTextFieldTest : public testing::WidgetTest {};

TEST_F(SearchTextFieldTest, ClearButtonFollowsTheTextFromEitherSide) {
    auto query = Binding<std::string>::stored("");
    QWidget window;
    auto* field = new SearchTextField(query, &window);
    // isVisible() is true only inside a shown window, so the button checks need this first.
    window.show();
    EXPECT_EQ(field->textField()->placeholderText(), "Search...");
    EXPECT_FALSE(field->clearButton()->isVisible());
    EXPECT_FALSE(field->isFocused());

    QTest::keyClicks(field->textField(), "C");
    EXPECT_EQ(query.get(), "C");
    EXPECT_TRUE(field->clearButton()->isVisible());
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    EXPECT_EQ(query.get(), "");
    EXPECT_FALSE(field->clearButton()->isVisible());

    query.set("Fe"); // the caller sets its text
    executor->runUntilIdle();
    EXPECT_EQ(field->textField()->text(), "Fe");
    EXPECT_TRUE(field->clearButton()->isVisible());
}

TEST_F(SearchTextFieldTest, TheBorderShowsEditing) {
    const QPalette palette;
    const auto idle = searchFieldBorder(false, palette);
    const auto editing = searchFieldBorder(true, palette);
    EXPECT_EQ(idle.lineWidth, 1);
    EXPECT_NEAR(idle.color.alphaF(), 0.4, 1e-3);
    EXPECT_EQ(editing.lineWidth, 3);
    EXPECT_NEAR(editing.color.alphaF(), 0.7, 1e-3);
    // rgb() leaves out the alpha, so the highlight colour compares equal despite the 0.7.
    EXPECT_EQ(editing.color.rgb(), palette.color(QPalette::Highlight).rgb());

    QWidget window;
    auto* field = new SearchTextField(Binding<std::string>::stored(""), &window);
    auto* other = new QLineEdit(&window);
    window.show();
    // Qt gives keyboard focus only within the active window; the events processed after each
    // setFocus() let the change arrive.
    QApplication::setActiveWindow(&window);
    field->textField()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(field->isFocused());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(SearchTextFieldTest, Screenshot) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* empty = new SearchTextField(Binding<std::string>::stored(""));
    auto* filled = new SearchTextField(Binding<std::string>::stored("H_{2}O"));
    // setPixelSize() returns nothing, so a lambda called on the spot builds the small font within
    // the argument list.
    auto* script = new SubSuperScriptText("H_{2}O and 10^{-3} m^{2}", QFont(), [] {
        QFont small;
        small.setPixelSize(9);
        return small;
    }(), 4);
    // The list's type is spelled out because the pointers differ in type and none could be
    // deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{empty, filled, script}) layout->addWidget(widget);
    empty->setFixedHeight(24);
    filled->setFixedHeight(24);
    window.resize(240, 110);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focusing one field puts both borders, idle and editing, into the picture.
    filled->textField()->setFocus();
    QApplication::processEvents();
    saveScreenshot(window, "search-field-and-script-text");
}

} // namespace
} // namespace uiextensions

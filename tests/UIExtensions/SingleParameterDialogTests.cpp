/*
 * Checks the dialog that asks for one value, from its text rules up to its buttons. The model
 * turns a start value into text and typed text back into a parameter of the wanted kind. The panel
 * feeds keystrokes into that model, and OK or Cancel hands the outcome to the caller's callback as
 * an optional. Tests of the model's static functions need no widget, while those of the panel and
 * the button use the fixture with its application object.
 */
#include "UIExtensions/SingleParameterDialog.hpp"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

using Parameter = SingleParameterPanelViewModel::Parameter;
using Model = SingleParameterPanelViewModel;

TEST(SingleParameter, ParametersOfOneKindAreEqualWhateverTheirValues) {
    // Equality looks at the kind alone, so a parsed number has to be compared through intValue()
    // and its siblings. Comparing two parameters would pass for any number.
    EXPECT_EQ(Parameter::intParameter(1), Parameter::intParameter(2));
    EXPECT_NE(Parameter::intParameter(1), Parameter::stringParameter("1"));
    EXPECT_EQ(Parameter::doubleParameter(2.5).doubleValue(), 2.5);
    // Reading a parameter as another kind gives nothing, and a double is not converted to a float.
    EXPECT_FALSE(Parameter::doubleParameter(2.5).floatValue());
}

TEST(SingleParameter, WholeNumbersParseOnlyWhenTheWholeTextIsOne) {
    // The limits of the 64-bit range parse, and one step above the maximum gives nothing instead
    // of being clamped. The smallest value comes from numeric_limits because its digits without
    // the minus sign do not fit the type. The last text needs its explicit length 3 to keep the
    // zero byte, and its literal is split so that the 2 is not read as part of the octal escape.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"42", 42},
        {"+7", 7},
        {"-0", 0},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.0", std::nullopt},
        {std::string("1\0" "2", 3), std::nullopt},
    };
    // The empty int parameter only tells the parser which kind to produce. The result is a
    // parameter of that kind, with no value when the text is refused.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Model::parseParameter(text, std::nullopt, Parameter::intParameter({})).intValue(), expected) << text;
}

TEST(SingleParameter, RealNumbersParseInTheCLocaleAndWhole) {
    // The decimal sign is a point whatever the user's locale, so "1,5" is refused and not cut
    // short to 1. Hexadecimal text is accepted: "0x10" gives 16.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"1e3", 1000.0}, {"-2.5", -2.5}, {"1,5", std::nullopt}, {"", std::nullopt},
        {" 1", std::nullopt}, {"\t1", std::nullopt}, {"1 ", std::nullopt}, {"0x10", 16.0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Model::parseParameter(text, std::nullopt, Parameter::doubleParameter({})).doubleValue(), expected) << text;
        // For floats only the presence of a value is compared, so both kinds must accept and
        // refuse the same texts.
        const auto single = Model::parseParameter(text, std::nullopt, Parameter::floatParameter({})).floatValue();
        EXPECT_EQ(single.has_value(), expected.has_value()) << text;
    }
    EXPECT_EQ(Model::parseParameter("abc", std::nullopt, Parameter::stringParameter({})).stringValue(), "abc");
}

TEST(SingleParameter, InitialTexts) {
    platform::NumberFormatter formatter;
    formatter.locale = platform::Locale("en_US");
    formatter.maximumFractionDigits = 2;
    // Without a formatter a real number gets six decimals, and an absent value gives no text at
    // all, which differs from an empty one. With the formatter 1.256 is rounded to two decimals,
    // "1.26", while a string gives no text because the formatter handles numbers only.
    const std::vector<std::tuple<Parameter, std::optional<platform::NumberFormatter>, std::optional<std::string>>> cases{
        {Parameter::floatParameter(2.5f), std::nullopt, "2.500000"},
        {Parameter::intParameter(-3), std::nullopt, "-3"},
        {Parameter::intParameter({}), std::nullopt, std::nullopt},
        {Parameter::stringParameter("name"), std::nullopt, "name"},
        {Parameter::stringParameter("name"), formatter, std::nullopt},
        {Parameter::doubleParameter(1.256), formatter, "1.26"},
    };
    for (const auto& [parameter, numberFormatter, expected] : cases)
        EXPECT_EQ(Model::initialText(parameter, numberFormatter), expected);
    // With a formatter a whole number must come out exactly.
    EXPECT_EQ(Model::parseParameter("2.5", formatter, Parameter::intParameter({})).intValue(), std::nullopt);
    EXPECT_EQ(Model::parseParameter("3", formatter, Parameter::intParameter({})).intValue(), 3);
}

TEST(SingleParameter, ThePreviewModelAsksForAWholeNumberBelowTwenty) {
    const Model model;
    ASSERT_EQ(model.parameter.kind(), Parameter::Kind::intParameter);
    EXPECT_LT(*model.parameter.intValue(), 20);
    EXPECT_EQ(model.parameterName, "Parameter:");
    EXPECT_EQ(model.unitName, "Unit");
    // The text is compared with the number the model holds, not with a fixed one: a value of 7
    // would have to show as "7".
    EXPECT_EQ(model.text.value(), std::to_string(*model.parameter.intValue()));
}

class SingleParameterDialogTest : public testing::WidgetTest {};

TEST_F(SingleParameterDialogTest, OkDeliversTheParsedTextAfterClearingTheFlag) {
    auto presented = Binding<bool>::stored(true);
    std::vector<std::string> log;
    // The callback reads the flag itself, so the log records whether the dialog was already marked
    // as closed when the value arrived.
    auto dialog = SingleParameterDialog::forInt(presented, std::nullopt, "Count", "ions", std::nullopt,
                                                [&](std::optional<std::int64_t> value) {
                                                    log.push_back(std::string("flag ") + (presented.get() ? "on" : "off"));
                                                    log.push_back(value ? std::to_string(*value) : "none");
                                                });
    SingleParameterPanelView* panel = dialog.makeContent();
    EXPECT_EQ(panel->textField()->text(), "");
    // The field is still empty, so OK delivers no value, yet it clears the flag and calls back all
    // the same.
    panel->ok();
    QTest::keyClicks(panel->textField(), "12");
    panel->ok();
    EXPECT_EQ(log, (std::vector<std::string>{"flag off", "none", "flag off", "12"}));
    delete panel;
}

TEST_F(SingleParameterDialogTest, TextDialogOkGivesAPresentTextAndCancelNone) {
    std::vector<std::optional<std::string>> results;
    auto dialog = SingleParameterDialog::forString(Binding<bool>::stored(true), "old", std::nullopt, std::nullopt,
                                                   std::nullopt, [&](auto value) { results.push_back(value); });
    SingleParameterPanelView* panel = dialog.makeContent();
    EXPECT_EQ(panel->textField()->text(), "old");
    panel->textField()->selectAll();
    // A real key press is used so that the change travels from the field into the model's text,
    // which is checked next.
    QTest::keyClick(panel->textField(), Qt::Key_Backspace); // the user empties the field
    EXPECT_EQ(panel->viewModel()->text.value(), "");
    panel->ok();
    panel->cancel();
    // An emptied field confirmed with OK gives an empty string, while Cancel gives nothing.
    // Callers can tell the two apart only as long as the empty string is not turned into nullopt.
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{std::string(), std::nullopt}));
    delete panel;
}

TEST_F(SingleParameterDialogTest, PrimaryButtonsGrowWhilePressedAndFillGrayWhenDisabled) {
    PrimaryButtonStyle style{.backgroundColor = Qt::green, .textColor = Qt::white, .width = 70, .height = 20,
                             .cornerRadius = 4, .fontSize = 13, .disabled = false, .textSidePadding = 0,
                             .weight = QFont::Normal};
    EXPECT_EQ(style.fillColor(), QColor(Qt::green));
    // The flag stays set for the button built below. It changes the fill colour only: the button
    // still grows when pressed and still reports its click.
    style.disabled = true;
    EXPECT_EQ(style.fillColor(), QColor(Qt::gray));

    PrimaryButton button("OK", style);
    // The style asks for 70 by 20, and a tenth more is 77 by 22. The widget has this size from the
    // start, so the grown box is not cut off at its edges.
    EXPECT_EQ(button.size(), QSize(77, 22)) << "room for the box grown by a tenth";
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&button, Qt::LeftButton);
    // The wait outlasts the animation by 100 milliseconds, so the scale has reached its end value
    // when it is compared exactly.
    QTest::qWait(PrimaryButtonStyle::pressAnimationMilliseconds + 100);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTest::qWait(PrimaryButtonStyle::pressAnimationMilliseconds + 100);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
    EXPECT_EQ(clicks, 1) << "a gray button still acts";
}

TEST_F(SingleParameterDialogTest, Screenshot) {
    auto dialog = SingleParameterDialog::forDouble(Binding<bool>::stored(true), 2.5, "Drift length:", "m",
                                                   std::nullopt, [](auto) {});
    SingleParameterPanelView* panel = dialog.makeContent();
    panel->resize(300, 100);
    panel->show();
    // Nothing is compared here; the test only leaves a picture of the panel at a fixed size.
    saveScreenshot(*panel, "single-parameter-dialog");
    delete panel;
}

} // namespace
} // namespace uiextensions

/*
 * Drives the template type editor's view model without a view: a type goes in through
 * templateType, setters change it, and the tests read back the held value, the getters and
 * templateTypeDidChange. That flag records that a setter made an edit, not that the value now
 * differs from the one sent in, and sending a whole type leaves it false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Chemistry/Colours/Color.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorViewModel.hpp"

namespace chemistryui {
namespace {

using chemistry::TemplateType;

TEST(TemplateTypeEditorViewModelTest, ThresholdAccessorsReadAndWriteTheFirstTwoEntries) {
    struct Case {
        std::vector<double> thresholds;
        double first, second;
        std::vector<double> afterFirst, afterSecond;
    };
    for (const auto& c : {Case{{}, 0, 0, {4}, {0, 5}}, Case{{1}, 1, 0, {4}, {1, 5}},
                          Case{{1, 2}, 1, 2, {4, 2}, {1, 5}}, Case{{1, 2, 3}, 1, 2, {4, 2, 3}, {1, 5, 3}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.thresholds));
        TemplateType type;
        type.controlParameterThresholds = c.thresholds;
        // Each setter gets its own model, because the first write would change the list that the
        // second expectation starts from. Writing 5 as the second threshold of an empty list must
        // give {0, 5}, the gap filled with 0; on {1, 2, 3} it must give {1, 5, 3}, the third entry
        // kept.
        TemplateTypeEditorViewModel first(false, {});
        first.templateType.send(type);
        EXPECT_EQ(first.thresholdParameter1(), c.first);
        EXPECT_EQ(first.thresholdParameter2(), c.second);
        first.setThresholdParameter1(4);
        EXPECT_EQ(first.templateType.value().controlParameterThresholds, c.afterFirst);
        TemplateTypeEditorViewModel second(false, {});
        second.templateType.send(type);
        second.setThresholdParameter2(5);
        EXPECT_EQ(second.templateType.value().controlParameterThresholds, c.afterSecond);
    }
}

TEST(TemplateTypeEditorViewModelTest, EverySetterMarksAChangeButAWholeReplacementOrTheSameColourDoesNot) {
    TemplateTypeEditorViewModel model(false, {});
    TemplateType type;
    type.color = chemistry::labelColor();
    model.templateType.send(type);
    EXPECT_FALSE(model.templateTypeDidChange);

    // The colour as a colour dialog gives it back: sRGB components of the same values.
    const auto shown = type.color;
    model.setColor(platform::PlatformColor::sRGB(shown.red, shown.green, shown.blue, shown.alpha));
    EXPECT_FALSE(model.templateTypeDidChange);
    EXPECT_EQ(model.color(), type.color) << "the catalogue colour stays";

    const double margin = model.massMargin();
    model.setMassMargin(margin + 1);
    model.setMassMargin(margin); // typed back: still a change
    EXPECT_TRUE(model.templateTypeDidChange);

    const auto shapes = chemistry::LineShapeModel::allModels();
    // Fatal, because shapes[1] is indexed below.
    ASSERT_GE(shapes.size(), 2u);
    model.setLineShapeModelIndex(shapes[1].index());
    EXPECT_EQ(model.templateType.value().lineShapeModel, shapes[1]);
    EXPECT_EQ(model.lineShapeModelIndex(), shapes[1].index());
    // Edits must keep the identity of the type.
    EXPECT_EQ(model.templateType.value().uuid, type.uuid);
}

} // namespace
} // namespace chemistryui

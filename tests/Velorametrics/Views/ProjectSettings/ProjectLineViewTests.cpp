#include "SettingsPaneFixture.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectLineView.hpp"

namespace velorametrics {
namespace {

class ProjectLinePane : public testing::SettingsPaneFixture<ProjectLineView> {
protected:
    void type(int field, const QString& text) { SettingsPaneFixture::type(pane_->fields()[field], text); }
};

TEST_F(ProjectLinePane, PickersOfferTheirChoicesAndNoneForUnknownValues) {
    pane_->adjustSize();
    testsupport::writeScreenshot(*pane_, "project-settings-mass-line");
    model_->ionType.send(customunits::IonType::undefined);
    EXPECT_EQ(pane_->polarityPicker()->count(), 2);
    EXPECT_EQ(pane_->polarityPicker()->currentIndex(), -1);
    pane_->polarityPicker()->setCurrentIndex(1);
    emit pane_->polarityPicker()->activated(1);
    executor_->runUntilIdle();
    EXPECT_EQ(project_->ionType, customunits::IonType::anion);
    EXPECT_EQ(undo_.undoText(), "Polarity");

    auto* profile = pane_->profilePicker();
    EXPECT_EQ(profile->itemText(0), "");
    EXPECT_EQ(profile->itemText(2), "G+R");
    for (const auto& [text, index] : std::vector<std::pair<QString, std::int64_t>>{{"G+R", 12}, {"FS", 2}, {"", 0}}) {
        const int row = profile->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        emit profile->activated(row);
        executor_->runUntilIdle();
        EXPECT_EQ(model_->defaultLineProfileIndex.value(), index) << text.toStdString();
        EXPECT_EQ(undo_.undoText(), "Default Line Profile");
    }
    model_->defaultLineProfileIndex.send(999);
    EXPECT_EQ(profile->currentIndex(), -1);
}

TEST_F(ProjectLinePane, FieldsWriteReadableTextAsOneNamedStepEach) {
    model_->ionRetentionTime.send(1e-9);
    EXPECT_EQ(pane_->fields()[2]->text().left(1), "1");
    EXPECT_TRUE(pane_->fields()[2]->text().endsWith("ns"));

    const double before = model_->ionDecayTimeMinus.value();
    type(5, "12.5 ns");
    EXPECT_DOUBLE_EQ(project_->ionDecayTimeMinus, 12.5e-9);
    EXPECT_EQ(undo_.undoText(), QString::fromUtf8("Ion Decay Time\u207B"));
    undo_.undo();
    EXPECT_DOUBLE_EQ(model_->ionDecayTimeMinus.value(), before);

    type(1, "0.002");
    EXPECT_DOUBLE_EQ(project_->minimumAbundance, 0.002);
    EXPECT_EQ(undo_.undoText(), "Minimum Abundance");

    const int steps = undo_.count();
    type(6, "much");
    EXPECT_EQ(undo_.count(), steps) << "unreadable text leaves the value";
    EXPECT_EQ(pane_->fields()[6]->text(), QLocale().toString(model_->mixing.value(), 'g', 6));
}

} // namespace
} // namespace velorametrics

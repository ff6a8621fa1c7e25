#include <QLabel>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsPaneFixture.hpp"
#include "UIExtensions/NumberRefusal.hpp"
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

// Return in a field shown as it stands writes nothing, however the shown text rounds the value:
// no value changes, no undo step.
TEST_F(ProjectLinePane, AFieldLeftAsShownWritesNothing) {
    model_->plasmaTemperature.send(2.345);
    model_->minimumAbundance.send(0.00123456789);
    model_->ionRetentionTime.send(8.25e-9);
    model_->ionDecayTime.send(1.23456e-8);
    model_->ionRetentionTimeMinus.send(3.33333e-9);
    model_->ionDecayTimeMinus.send(7.77777e-9);
    model_->mixing.send(0.123456789);
    undo_.clear();
    const std::vector<double> before{project_->plasmaTemperature.value(), project_->minimumAbundance,
                                     project_->ionRetentionTime,         project_->ionDecayTime,
                                     project_->ionRetentionTimeMinus,    project_->ionDecayTimeMinus,
                                     project_->mixing};
    EXPECT_EQ(pane_->fields()[0]->text(), "2.3 eV");
    for (int field = 0; field < 7; ++field) type(field, pane_->fields()[field]->text());
    const std::vector<double> after{project_->plasmaTemperature.value(), project_->minimumAbundance,
                                    project_->ionRetentionTime,         project_->ionDecayTime,
                                    project_->ionRetentionTimeMinus,    project_->ionDecayTimeMinus,
                                    project_->mixing};
    EXPECT_EQ(after, before);
    EXPECT_EQ(undo_.count(), 0);
}

// Each field takes a value of its quantity as typed, decimals and edges included, -0 as 0, and
// refuses what no such quantity is, in words that say why.
TEST_F(ProjectLinePane, FieldsTakeTheirQuantitysValuesAsTypedAndRefuseTheRestInWords) {
    struct Case {
        const char* typed;
        std::optional<double> stored; // none: refused
    };
    const struct {
        int field;
        std::function<double()> stored;
        const char* words;
        std::vector<Case> cases;
    } rows[]{
        {0, [&] { return project_->plasmaTemperature.value(); }, "a positive temperature of at most 100 keV",
         {{"2.35 eV", 2.35}, {"0.5", 0.5}, {"100000 eV", 1e5}, {"0 eV", {}}, {"-0", {}}, {"-1 eV", {}},
          {"100001 eV", {}}, {"1e39", {}}, {"NaN", {}}}},
        {1, [&] { return project_->minimumAbundance; }, "a number from 0 to 1",
         {{"0.0025", 0.0025}, {"1", 1.0}, {"0", 0.0}, {"-0", 0.0}, {"1.5", {}}, {"-0.1", {}}, {"1e39", {}}}},
        {2, [&] { return project_->ionRetentionTime; }, "a time from 0 to 1 s",
         {{"12.5 ns", 12.5e-9}, {"0 ns", 0.0}, {"-0 ns", 0.0}, {"1000000000 ns", 1.0}, {"-1 ns", {}},
          {"1e39", {}}, {"1e39 ns", {}}}},
        {3, [&] { return project_->ionDecayTime; }, "a time from 0 to 1 s",
         {{"0.5 ns", 0.5e-9}, {"-0", 0.0}, {"1e39", {}}}},
        {4, [&] { return project_->ionRetentionTimeMinus; }, "a time from 0 to 1 s",
         {{"3.5 ns", 3.5e-9}, {"-2 ns", {}}, {"1e39", {}}}},
        {5, [&] { return project_->ionDecayTimeMinus; }, "a time from 0 to 1 s",
         {{"7.25 ns", 7.25e-9}, {"1e39", {}}}},
        {6, [&] { return project_->mixing; }, "a mixing weight from 0 to 1",
         {{"0.25", 0.25}, {"0", 0.0}, {"1", 1.0}, {"-0", 0.0}, {"-1", {}}, {"5", {}}, {"1e300", {}}}},
    };
    for (const auto& row : rows) {
        auto* field = pane_->fields()[row.field];
        for (const auto& c : row.cases) {
            SCOPED_TRACE(field->objectName().toStdString() + std::to_string(row.field) + ": " + c.typed);
            const double before = row.stored();
            const int steps = undo_.count();
            type(row.field, c.typed);
            if (c.stored) {
                EXPECT_DOUBLE_EQ(row.stored(), *c.stored);
                EXPECT_FALSE(std::signbit(row.stored())) << "-0 is 0";
                EXPECT_TRUE(uiextensions::numberRefusal(field).isEmpty());
                EXPECT_FALSE(field->text().startsWith('-'));
            } else {
                EXPECT_EQ(row.stored(), before);
                EXPECT_EQ(undo_.count(), steps);
                const auto words =
                    "\u201C" + std::string(c.typed) + "\u201D is not " + row.words + ", so the value was kept.";
                EXPECT_EQ(uiextensions::numberRefusal(field).toStdString(), words);
                emit field->editingFinished(); // leaving the field, which shows its value again
                executor_->runUntilIdle();
                EXPECT_EQ(uiextensions::numberRefusal(field).toStdString(), words) << "the words stay";
                EXPECT_NE(uiextensions::numberRefusalLabel(field), nullptr);
            }
        }
    }
}

} // namespace
} // namespace velorametrics

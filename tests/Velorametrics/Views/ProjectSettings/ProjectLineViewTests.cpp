/*
 * Exercises the mass line settings pane: two pickers and seven text fields, the fields addressed
 * by position. Choices and typed text pass through the view model to the project, and the tests
 * check the named undo steps they leave. They also cover stored values a picker has no entry for,
 * a shown text confirmed unchanged, and the limits of the fields' ranges. In the last test each
 * typed text is either stored and read back from the display, or refused with words and without a
 * trace in the project and the undo stack.
 */
#include <QLabel>
#include <QLocale>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsPaneFixture.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectLineView.hpp"

namespace velorametrics {
namespace {

class ProjectLinePane : public testing::SettingsPaneFixture<ProjectLineView> {
protected:
    // Takes the field's position: 0 plasma temperature, 1 minimum abundance, 2 and 3 ion retention
    // and decay time, 4 and 5 their Minus counterparts, 6 mixing. This function hides the
    // fixture's own type, hence the qualified call.
    void type(int field, const QString& text) { SettingsPaneFixture::type(pane_->fields()[field], text); }
};

TEST_F(ProjectLinePane, PickersOfferTheirChoicesAndNoneForUnknownValues) {
    pane_->adjustSize();
    testsupport::writeScreenshot(*pane_, "project-settings-mass-line");
    // An undefined ion type has no entry of its own, so the picker keeps its two choices and shows
    // none of them.
    model_->ionType.send(customunits::IonType::undefined);
    EXPECT_EQ(pane_->polarityPicker()->count(), 2);
    EXPECT_EQ(pane_->polarityPicker()->currentIndex(), -1);
    pane_->polarityPicker()->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the test emits it.
    emit pane_->polarityPicker()->activated(1);
    executor_->runUntilIdle();
    EXPECT_EQ(project_->ionType, customunits::IonType::anion);
    EXPECT_EQ(undo_.undoText(), "Polarity");

    auto* profile = pane_->profilePicker();
    EXPECT_EQ(profile->itemText(0), "");
    EXPECT_EQ(profile->itemText(2), "G+R");
    // The stored index is not the row: G+R sits in row 2 but stands for 12. The row is therefore
    // looked up by text, and the assertion catches the -1 that findText gives for a missing entry.
    for (const auto& [text, index] : std::vector<std::pair<QString, std::int64_t>>{{"G+R", 12}, {"FS", 2}, {"", 0}}) {
        const int row = profile->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        emit profile->activated(row);
        executor_->runUntilIdle();
        EXPECT_EQ(model_->defaultLineProfileIndex.value(), index) << text.toStdString();
        EXPECT_EQ(undo_.undoText(), "Default Line Profile");
    }
    // A stored index without an entry must leave the picker blank rather than on the choice made
    // before.
    model_->defaultLineProfileIndex.send(999);
    EXPECT_EQ(profile->currentIndex(), -1);
}

TEST_F(ProjectLinePane, FieldsWriteReadableTextAsOneNamedStepEach) {
    model_->ionRetentionTime.send(1e-9);
    // Compares just the first digit and the unit, so the number of decimals shown is left open.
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
    // No number can be read, so the field returns to the stored mixing value, shown with the
    // fewest digits that read back as the same double.
    type(6, "much");
    EXPECT_EQ(undo_.count(), steps) << "unreadable text leaves the value";
    EXPECT_EQ(pane_->fields()[6]->text(), QLocale().toString(model_->mixing.value(), 'g', QLocale::FloatingPointShortest));
}

// Return in a field shown as it stands writes nothing, however the shown text rounds the value:
// no value changes, no undo step.
TEST_F(ProjectLinePane, AFieldLeftAsShownWritesNothing) {
    // The values have many digits, so that a field which wrote back a rounded display would change
    // the project and be caught by the exact comparison.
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
    EXPECT_EQ(pane_->fields()[0]->text(), "2.345 eV") << "as many digits as the value has";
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
    const VelorametricsFormatter formatter;
    const auto ns = [&](const QString& text) { return formatter.nsFormatter->number(text.toStdString()); };
    const auto plain = [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    // In the lists {} means refused and 0.0 a stored zero. Zero is decided field by field: the
    // temperature refuses it, while abundance, times and mixing accept it. For abundance and times
    // a gap lies above zero, so an abundance of 0 or 1e-12 is taken but 1e-13 is refused. 1000000
    // ns is exactly 1 ms and taken, 1000001 ns is not.
    const struct {
        int field;
        std::function<double()> stored;
        const char* words;
        std::vector<Case> cases;
        // Reads the text the field shows.
        std::function<std::optional<double>(const QString&)> read;
    } rows[]{
        {0, [&] { return project_->plasmaTemperature.value(); }, "a temperature from 0.01 eV to 10 keV",
         {{"2.35 eV", 2.35}, {"0.5", 0.5}, {"0.0125 eV", 0.0125}, {"10000 eV", 1e4}, {"0 eV", {}}, {"-0", {}},
          {"-1 eV", {}}, {"1e-300 eV", {}}, {"0.001 eV", {}}, {"10001 eV", {}}, {"1e39", {}}, {"NaN", {}}},
         [&](const QString& text) { return formatter.eVFormatter->number(text.toStdString()); }},
        {1, [&] { return project_->minimumAbundance; }, "an abundance of 0 or from 10\u207B\u00B9\u00B2 to 1",
         {{"0.0025", 0.0025}, {"1", 1.0}, {"0", 0.0}, {"-0", 0.0}, {"1.25e-7", 1.25e-7}, {"1e-12", 1e-12},
          {"1e-300", {}}, {"1e-13", {}}, {"1.5", {}}, {"-0.1", {}}, {"1e39", {}}},
         plain},
        {2, [&] { return project_->ionRetentionTime; }, "a time of 0 or from 0.001 ns to 1 ms",
         {{"12.5 ns", 12.5e-9}, {"0 ns", 0.0}, {"-0 ns", 0.0}, {"0.0125 ns", 1.25e-11}, {"1000000 ns", 1e-3},
          {"-1 ns", {}}, {"1e-300 ns", {}}, {"0.0001 ns", {}}, {"1000001 ns", {}}, {"1e39", {}}, {"1e39 ns", {}}},
         ns},
        {3, [&] { return project_->ionDecayTime; }, "a time of 0 or from 0.001 ns to 1 ms",
         {{"0.5 ns", 0.5e-9}, {"-0", 0.0}, {"1e-300", {}}, {"1e39", {}}}, ns},
        {4, [&] { return project_->ionRetentionTimeMinus; }, "a time of 0 or from 0.001 ns to 1 ms",
         {{"3.5 ns", 3.5e-9}, {"-2 ns", {}}, {"1e-300", {}}, {"1e39", {}}}, ns},
        {5, [&] { return project_->ionDecayTimeMinus; }, "a time of 0 or from 0.001 ns to 1 ms",
         {{"7.25 ns", 7.25e-9}, {"1e-300", {}}, {"1e39", {}}}, ns},
        {6, [&] { return project_->mixing; }, "a mixing weight from 0 to 1",
         {{"0.25", 0.25}, {"0", 0.0}, {"1", 1.0}, {"-0", 0.0}, {"0.123456789", 0.123456789}, {"-1", {}}, {"5", {}},
          {"1e300", {}}},
         plain},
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
                // Equality treats -0 and 0 as the same, so the sign bit needs its own check.
                EXPECT_FALSE(std::signbit(row.stored())) << "-0 is 0";
                EXPECT_TRUE(uiextensions::numberRefusal(field).isEmpty());
                EXPECT_FALSE(field->text().startsWith('-'));
                // What the field shows reads back as the value stored: never "0.0 ns" for 0.0125 ns.
                const auto shown = row.read(field->text());
                ASSERT_TRUE(shown.has_value()) << field->text().toStdString();
                EXPECT_DOUBLE_EQ(*shown, *c.stored) << field->text().toStdString();
            } else {
                EXPECT_EQ(row.stored(), before);
                EXPECT_EQ(undo_.count(), steps);
                const auto words =
                    "\u201C" + std::string(c.typed) + "\u201D is not " + row.words + ", so the value was kept.";
                EXPECT_EQ(uiextensions::numberRefusal(field).toStdString(), words);
                // The signal comes once more while the field has no new text to offer; that must
                // not count as a good entry and wipe the explanation.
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

/*
 * Drives the dialogs and the context menu of the spectrum plot as a user would: fill in fields,
 * press OK or Cancel, then look at what the callback received. The sheets share one contract:
 * input is checked when it is committed, a refusal is explained in words, and OK hands back a
 * result only once the input is accepted. They differ in what a refusal leaves in the field: the
 * number sheets go back to the kept value, while the spectrum editor keeps the typed text. The
 * context menu is tested against a target that records calls instead of acting on them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractButton>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../QtTestApplication.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"

namespace velorametrics {
namespace {

// Stands in for typing and leaving the field. In Qt setText() clears the modified flag and does
// not emit editingFinished(), so both are supplied by hand, in this order: a handler that asks
// isModified() must find it set.
void type(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

TEST(ClusterFilterDialog, OkHandsBackTheSwitchedOffTypesAndCancelNothing) {
    testsupport::qtApplication();
    chemistry::ClusterType argon;
    argon.name = "Argon cluster";
    chemistry::ClusterType water;
    water.name = "Water cluster";
    // A fresh model and dialog for each button, since the first run leaves argon switched off.
    for (bool ok : {true, false}) {
        std::vector<std::vector<platform::UUID>> calls;
        // Water starts in the excluded list, so its switch must come up unchecked: a checked
        // switch means the type is kept.
        auto model = std::make_shared<ClusterFilterDialogViewModel>(std::vector{argon, water},
                                                                     std::vector<platform::UUID>{water.uuid});
        ClusterFilterDialog dialog(model, [&](const auto& excluded) { calls.push_back(excluded); });
        ASSERT_EQ(dialog.switches().size(), 2u);
        EXPECT_EQ(dialog.switches()[0]->text(), "Argon cluster");
        EXPECT_TRUE(dialog.switches()[0]->isChecked());
        EXPECT_FALSE(dialog.switches()[1]->isChecked());
        if (ok) testsupport::writeScreenshot(dialog, "ClusterFilterDialog");
        dialog.switches()[0]->setChecked(false);
        (ok ? dialog.okButton() : dialog.cancelButton())->click();
        if (ok) {
            // Compared in order: argon comes first, as in the list of types, although water was
            // excluded before it. The outer braces also demand exactly one call.
            EXPECT_EQ(calls, (std::vector<std::vector<platform::UUID>>{{argon.uuid, water.uuid}}));
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            // Argon was switched off here too, yet Cancel leaves the callback uncalled; it does
            // not pass the old list.
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST(ClusterFilterDialog, ShowsItsModelsAlertsOverTheSheetOneAtATime) {
    testsupport::qtApplication();
    chemistry::ClusterType argon;
    argon.name = "Argon cluster";
    auto model = std::make_shared<ClusterFilterDialogViewModel>(std::vector{argon}, std::vector<platform::UUID>{});
    QWidget window;
    window.show();
    // The empty callback is enough here, as neither OK nor Cancel of the dialog is pressed.
    ClusterFilterDialog dialog(model, {}, &window);
    dialog.openSheet();
    // The alert is sent before the flag, so its title and text are in place when presentAlert asks
    // for the box.
    model->alert.send(platform::Alert("No cluster types", std::string("The catalog holds none.")));
    model->presentAlert.send(true);
    ASSERT_TRUE(dialog.alertBox());
    // The box belongs to the sheet, not to the window behind it, so it appears over the sheet.
    EXPECT_EQ(dialog.alertBox()->parentWidget(), &dialog);
    EXPECT_EQ(dialog.alertBox()->text(), "No cluster types");
    EXPECT_EQ(dialog.alertBox()->informativeText(), "The catalog holds none.");
    testsupport::writeScreenshot(*dialog.alertBox(), "ClusterFilterDialogAlert");
    dialog.alertBox()->button(QMessageBox::Ok)->click();
    // Dismissing the box also clears both values in the model; the next alert then starts from a
    // clear state instead of finding the flag still true.
    EXPECT_EQ(dialog.alertBox(), nullptr);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_FALSE(model->alert.value());
    EXPECT_TRUE(dialog.isVisible()) << "the sheet stays";
}

TEST(DynamicRangeDialog, OkHandsOverTheLastAcceptedValue) {
    testsupport::qtApplication();
    std::vector<double> completed;
    // In the German locale the comma is the decimal sign, so "1500,5" below is read as 1500.5.
    DynamicRangeDialog dialog(1000, [&](double v) { completed.push_back(v); }, nullptr, platform::Locale("de_DE"));
    EXPECT_EQ(dialog.field()->text(), "1000");
    testsupport::writeScreenshot(dialog, "DynamicRangeDialog");
    type(dialog.field(), "1500,5");
    type(dialog.field(), "-3"); // refused: the field shows the kept value
    EXPECT_EQ(dialog.field()->text(), "1500,5");
    dialog.field()->setText("0"); // typed but never committed: OK still refuses it, and says so
    // The first click commits the pending "0", which is refused, so this OK only puts the kept
    // value back and shows the refusal. The second click finds 1500.5 in the field and completes.
    // Without that pause the user would hand over a number that was not the one just typed.
    dialog.okButton()->click();
    EXPECT_TRUE(completed.empty()) << "the sheet stays open with the words";
    EXPECT_EQ(uiextensions::numberRefusal(dialog.field()).toStdString(),
              "\u201C0\u201D is not a dynamic range from 10 to 10\u00B9\u00B2, so the value was kept.");
    EXPECT_EQ(dialog.field()->text(), "1500,5");
    dialog.okButton()->click();
    EXPECT_EQ(completed, std::vector{1500.5});

    DynamicRangeDialog cancelled(1000, [&](double v) { completed.push_back(v); });
    type(cancelled.field(), "20");
    // The 20 was already committed to the dialog, but Cancel still passes nothing on, so the list
    // keeps its single entry.
    cancelled.cancelButton()->click();
    EXPECT_EQ(completed.size(), 1u);
}

// A dynamic range is what a detector's amplitudes span: from one decade to twelve. Far below and
// far above are refused in words naming the range; what the field shows reads back as the value.
TEST(DynamicRangeDialog, RefusesRangesNoSpectrumHasAndShowsTheDigitsOfTheValue) {
    testsupport::qtApplication();
    DynamicRangeDialog dialog(1000, {}, nullptr, platform::Locale("en_US"));
    // Includes both near misses, 9.99 just under 10 and 1000000000001 just over 10 to the 12th,
    // besides text that parses to no finite number. A refusal leaves 1000 in place, so each round
    // starts from the same value.
    for (const char* typed : {"0", "-1000", "1e-300", "0.5", "9.99", "1000000000001", "1e308", "NaN", "inf"}) {
        SCOPED_TRACE(typed);
        type(dialog.field(), typed);
        EXPECT_EQ(dialog.model().dynamicRange(), 1000);
        EXPECT_EQ(dialog.field()->text(), "1000");
        EXPECT_EQ(uiextensions::numberRefusal(dialog.field()).toStdString(),
                  "\u201C" + std::string(typed) + "\u201D is not a dynamic range from 10 to 10\u00B9\u00B2, so the "
                  "value was kept.");
    }
    // Both ends, 10 and 10 to the 12th, belong to the range.
    for (const auto& [typed, value] : std::vector<std::pair<const char*, double>>{
             {"10", 10}, {"1000000000000", 1e12}, {"12.3456789", 12.3456789}, {"1e7", 1e7}}) {
        SCOPED_TRACE(typed);
        type(dialog.field(), typed);
        EXPECT_EQ(dialog.model().dynamicRange(), value);
        // An accepted value also removes the earlier refusal: the first round here follows the
        // refused "inf".
        EXPECT_TRUE(uiextensions::numberRefusal(dialog.field()).isEmpty());
        // A separate formatter in the dialog's locale reads the field back and compares exactly. A
        // display rounded to 12.35 would fail for 12.3456789.
        platform::NumberFormatter reader;
        reader.locale = platform::Locale("en_US");
        EXPECT_EQ(reader.number(dialog.field()->text().toStdString()), value) << dialog.field()->text().toStdString();
    }
}

TEST(MassResolutionSheet, OkHandsBackTheDriftLengthOfTheEditedResolution) {
    testsupport::qtApplication();
    auto project = Project::makeNew();
    // A linear instrument at 1000 V is the basis of the lengths worked out below.
    project->changeSpectrometer(project->instrument, [&](Spectrometer& s) { s.type = InstrumentType::linear; });
    project->accelerationVoltage = Project::Voltage(1000, platform::UnitElectricPotentialDifference::volts());
    Line line;
    // Mass 25 over a width of 0.1 is a resolution of 250, the number the sheet opens with.
    line.massAtPeak = 25;
    line.deltaMass = 0.1;
    line.deltaTime = 2e-9;

    std::vector<std::optional<double>> results;
    // Captures by reference, so the results vector has to outlive the sheets. Each call gives a
    // new sheet with a new model, which is why edits do not carry over from one to the next.
    const auto makeSheet = [&] {
        return std::make_unique<MassResolutionSheet>(MassResolutionViewModel::make(project), line,
                                                     [&](std::optional<double> r) { results.push_back(r); });
    };
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->field()->text(), "250");
    // The handler is still called, but with no value, so an untouched sheet can't change the drift
    // length through rounding.
    sheet->okButton()->click(); // nothing edited: nothing derived
    sheet->okButton()->click(); // a closed sheet has answered
    EXPECT_EQ(results.size(), 1u);
    sheet = makeSheet();
    type(sheet->field(), "300");
    // The numbers fit together as 2 × 300 × 2 ns / √25 = 240 ns, from the edited resolution, the
    // time width and the mass of the line.
    EXPECT_EQ(sheet->footer()->text(), "a: 240.0 ns");
    testsupport::writeScreenshot(*sheet, "MassResolutionSheet");
    sheet->okButton()->click();
    sheet = makeSheet();
    type(sheet->field(), "300");
    sheet->cancelButton()->click();
    // One answer for each closed sheet: nothing for OK without an edit, a length for OK after 300,
    // and nothing for Cancel. To the handler the first and the last look alike.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0]);
    ASSERT_TRUE(results[1]);
    // Works out to about 0.105, a length of 105 mm, at √1000 for the voltage set above.
    EXPECT_NEAR(*results[1], 240e-9 / 7.2e-5 * std::sqrt(1000.0), 1e-12);
    EXPECT_FALSE(results[2]);

    // No spectrometer has a resolution of 0 or just above, nor one of 10³⁹: refused in words.
    results.clear();
    sheet = makeSheet();
    // The values 0.001 and 10000001 lie outside the limits 1 and 10⁷; the kept 250 is back in the
    // field after each refusal.
    for (const char* typed : {"-5", "0", "1e-300", "0.001", "10000001", "1e39"}) {
        type(sheet->field(), typed);
        EXPECT_EQ(sheet->field()->text(), "250") << typed;
        EXPECT_EQ(uiextensions::numberRefusal(sheet->field()).toStdString(),
                  "\u201C" + std::string(typed) + "\u201D is not a resolution from 1 to 10\u2077, so the "
                  "value was kept.");
    }
    // Nor one that makes the drift length no instrument's: 10 gives 3.5 mm, 10⁶ gives 351 m.
    for (const auto& [typed, gives] : std::vector<std::pair<const char*, const char*>>{{"10", "3.51 mm"},
                                                                                         {"1000000", "351000 mm"}}) {
        // These pass the first check, from 1 to 10⁷, and fail the second. The length grows in
        // proportion to the resolution: 300 gives about 105.4 mm, so 10 gives 3.51 mm, below the
        // 10 mm limit, and 10⁶ gives 351000 mm, above 100 m.
        type(sheet->field(), typed);
        EXPECT_EQ(sheet->field()->text(), "250") << typed;
        EXPECT_EQ(uiextensions::numberRefusal(sheet->field()).toStdString(),
                  "\u201C" + std::string(typed) + "\u201D is not a resolution that gives a drift length of the "
                  "spectrometer's (a length from 10 mm to 100 m; it gives " + gives + "), so the value was kept.");
    }
    // The refusal of 1000000 is still showing, so this click must not close the sheet as if that
    // number had been taken.
    sheet->okButton()->click();
    EXPECT_TRUE(results.empty()) << "OK after a refusal keeps the sheet open once";
    // About 88 mm, well within both limits, so the value is taken and the refusal goes away.
    type(sheet->field(), "250.5");
    EXPECT_EQ(sheet->field()->text(), "250.5");
    EXPECT_TRUE(uiextensions::numberRefusal(sheet->field()).isEmpty());
    sheet->cancelButton()->click();
    results.clear();

    // A null handler is allowed: OK then closes the dialog as accepted and calls nothing.
    MassResolutionSheet withoutHandler(MassResolutionViewModel::make(project), line, nullptr);
    withoutHandler.okButton()->click();
    EXPECT_EQ(withoutHandler.result(), QDialog::Accepted);
}

TEST(SpectrumEditorSheet, EditsReachTheSpectrumOnlyThroughOk) {
    testsupport::qtApplication();
    auto spectrum = Spectrum::makeUntitled();
    spectrum->name = "Impact 7";
    std::vector<std::shared_ptr<const Spectrum>> results;
    {
        SpectrumEditorSheet sheet(spectrum, [&](auto s) { results.push_back(s); });
        sheet.show();
        EXPECT_FALSE(sheet.speedSwitch()->isChecked());
        EXPECT_FALSE(sheet.speedField()->isVisible());
        const auto okAt = [&] {
            // Qt delays layout work until events are processed. Activating the layout applies it
            // now, so the size and position read next are the current ones.
            sheet.layout()->activate();
            return std::pair(sheet.size(), sheet.okButton()->mapTo(&sheet, QPoint()));
        };
        // Taken with the speed field hidden; the later comparisons show that its room is reserved
        // from the start.
        const auto closed = okAt();
        sheet.speedSwitch()->setChecked(true);
        EXPECT_TRUE(sheet.speedField()->isVisible());
        // The spectrum has no impact speed, so switching it on offers 5.0 km/s as a starting
        // value.
        EXPECT_EQ(sheet.speedField()->text(), "5.0 km/s");
        EXPECT_EQ(okAt(), closed) << "the sheet keeps its size and OK its place as the field shows";
        sheet.speedSwitch()->setChecked(false);
        EXPECT_EQ(okAt(), closed) << "and as it goes";
        sheet.speedSwitch()->setChecked(true);
        sheet.nameField()->setText("Renamed");
        // Qt emits textEdited() for user input but not for setText(), so the signal is sent by
        // hand to make the change count as typed.
        emit sheet.nameField()->textEdited("Renamed");
        testsupport::writeScreenshot(sheet, "SpectrumEditorSheet");
        sheet.cancelButton()->click();
    }
    // Here Cancel does call the handler, with a null pointer, unlike the filter and range dialogs,
    // which stay silent. A handler has to test for null.
    EXPECT_EQ(results, std::vector<std::shared_ptr<const Spectrum>>{nullptr});
    EXPECT_EQ(spectrum->name, "Impact 7");
    EXPECT_FALSE(spectrum->impactSpeed);

    // Opened on the same spectrum after the cancelled edit, so it starts from the unchanged name
    // and no speed.
    SpectrumEditorSheet sheet(spectrum, [&](auto s) { results.push_back(s); });
    sheet.speedSwitch()->setChecked(true);
    // No editingFinished() follows, so OK itself has to read the field.
    sheet.speedField()->setText("20"); // typed, committed by OK
    sheet.selectedSwitch()->setChecked(false);
    sheet.okButton()->click();
    ASSERT_EQ(results.size(), 2u);
    // OK hands over an edited copy, which the owner applies as one edit; the spectrum waits.
    ASSERT_TRUE(results[1]);
    // A different object with the same id: the owner can match the copy to the spectrum it
    // replaces, while other holders of the original see no change.
    EXPECT_NE(results[1], spectrum);
    EXPECT_EQ(results[1]->id(), spectrum->id());
    ASSERT_TRUE(results[1]->impactSpeed);
    EXPECT_EQ(results[1]->impactSpeed->value(), 20.0);
    EXPECT_FALSE(results[1]->isSelected);
    EXPECT_FALSE(spectrum->impactSpeed);
    EXPECT_TRUE(spectrum->isSelected);
}

TEST(SpectrumEditorSheet, RefusesAnEmptyNameAndWhatIsNoSpeedWithAMessageAndKeepsTheText) {
    testsupport::qtApplication();
    auto spectrum = Spectrum::makeUntitled();
    spectrum->name = "Impact 7";
    spectrum->impactSpeed = customunits::measurement::kilometersPerSecond(12.3);
    std::vector<std::shared_ptr<const Spectrum>> results;
    QWidget window;
    window.show();
    SpectrumEditorSheet sheet(spectrum, [&](auto s) { results.push_back(s); }, &window);
    // Opened as a sheet over a visible window, because the loop below checks that it stays visible
    // after each refusal.
    sheet.openSheet();
    EXPECT_EQ(sheet.windowTitle(), "Edit Spectrum");
    struct Case {
        const char* name;
        QString speed;
        const char* title;
        const char* message;
    };
    // Each row spoils either the name or the speed, so the message can be tied to one cause. A
    // name of blanks counts as empty. The negative speeds also miss the allowed range, but get the
    // more telling message about the grain. Zero is allowed on its own; other speeds must lie from
    // 0.001 to 1000 km/s, so 1001 is just too much.
    const std::vector<Case> cases{
        {"", "12.3 km/s", "The spectrum was not changed",
         "A spectrum needs a name. Enter one, or press Cancel to keep \"Impact 7\"."},
        {"  ", "12.3 km/s", "The spectrum was not changed",
         "A spectrum needs a name. Enter one, or press Cancel to keep \"Impact 7\"."},
        {"Impact 7", "fast", "The speed was not changed",
         "\"fast\" is no speed. Enter the impact speed in km/s, such as 12.5."},
        {"Impact 7", "-5.0 km/s", "The speed was not changed",
         "\"-5.0 km/s\" is no impact speed: a grain hits the target at a speed of 0 km/s or more. Enter the impact "
         "speed in km/s, such as 12.5."},
        {"Impact 7", "-0.5", "The speed was not changed",
         "\"-0.5\" is no impact speed: a grain hits the target at a speed of 0 km/s or more. Enter the impact speed "
         "in km/s, such as 12.5."},
        {"Impact 7", "1e39", "The speed was not changed",
         "\"1e39\" is no impact speed: it is not a speed of 0 or from 0.001 km/s to 1000 km/s. Enter the impact "
         "speed in km/s, such as 12.5."},
        {"Impact 7", "1e-300", "The speed was not changed",
         "\"1e-300\" is no impact speed: it is not a speed of 0 or from 0.001 km/s to 1000 km/s. Enter the impact "
         "speed in km/s, such as 12.5."},
        {"Impact 7", "1001 km/s", "The speed was not changed",
         "\"1001 km/s\" is no impact speed: it is not a speed of 0 or from 0.001 km/s to 1000 km/s. Enter the "
         "impact speed in km/s, such as 12.5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.nameField()->setText(c.name);
        emit sheet.nameField()->textEdited(c.name);
        sheet.speedField()->setText(c.speed);
        sheet.okButton()->click();
        ASSERT_TRUE(sheet.alertBox());
        EXPECT_EQ(sheet.alertBox()->text().toStdString(), c.title);
        EXPECT_EQ(sheet.alertBox()->informativeText().toStdString(), c.message);
        // The box must be closed before the next round, which expects one of its own for the next
        // message.
        sheet.alertBox()->buttons().front()->click();
        EXPECT_TRUE(results.empty()) << "nothing handed back";
        EXPECT_TRUE(sheet.isVisible());
        // Unlike the number sheets, the editor does not go back to the old value, so the user can
        // correct what was typed.
        EXPECT_EQ(sheet.nameField()->text(), c.name);
        EXPECT_EQ(sheet.speedField()->text(), c.speed) << "kept to be corrected";
    }
    // What the field shows reads back as the speed: 12.25 km/s is not "12.2 km/s".
    for (const auto& [typed, shown] : std::vector<std::pair<QString, QString>>{
             {"12.25", "12.25 km/s"}, {"0.0125 km/s", "0.0125 km/s"}, {"1000", "1000.0 km/s"}}) {
        // The unit may be typed or left out; the field adds it. At least one decimal is shown, so
        // 1000 becomes "1000.0 km/s", and further digits are kept when the value has them.
        sheet.speedField()->setText(typed);
        emit sheet.speedField()->editingFinished();
        EXPECT_FALSE(sheet.alertBox()) << typed.toStdString();
        EXPECT_EQ(sheet.speedField()->text(), shown);
    }
    // The last row left the name at "Impact 7", so only the speed has to be put right for OK to go
    // through.
    sheet.speedField()->setText("20");
    sheet.okButton()->click();
    // One result in total: none of the refused attempts reached the handler.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->name, "Impact 7");
    EXPECT_EQ(results[0]->impactSpeed->value(), 20.0);
}

TEST(SpectrumEditorSheet, ReadsMinusZeroAsTheSpeedZero) {
    testsupport::qtApplication();
    auto spectrum = Spectrum::makeUntitled();
    spectrum->impactSpeed = customunits::measurement::kilometersPerSecond(12.3);
    // Negative speeds are refused, so a minus zero needs its own treatment: it is accepted and
    // stored as plain zero.
    for (const QString text : {QStringLiteral("-0"), QStringLiteral("-0.0 km/s"), QStringLiteral("0")}) {
        SCOPED_TRACE(text.toStdString());
        std::vector<std::shared_ptr<const Spectrum>> results;
        SpectrumEditorSheet sheet(spectrum, [&](auto s) { results.push_back(s); });
        sheet.speedField()->setText(text);
        emit sheet.speedField()->editingFinished();
        EXPECT_EQ(sheet.speedField()->text(), "0.0 km/s");
        sheet.okButton()->click();
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results[0] && results[0]->impactSpeed);
        EXPECT_EQ(results[0]->impactSpeed->value(), 0.0);
        // Needed besides the comparison above, because -0.0 == 0.0 is true in floating point; only
        // the sign bit tells them apart.
        EXPECT_FALSE(std::signbit(results[0]->impactSpeed->value()));
    }
}

// Records each request as text in the order it arrives. The setters leave the flags alone, so the
// state a menu is built from changes only when the test assigns a flag.
struct MenuTarget : SpectrumPlotMenuTarget {
    bool labels = true, major = false, dynamic = false, filtering = false;
    std::vector<std::string> calls;
    bool showLineLabels() const override { return labels; }
    void setShowLineLabels(bool on) override { calls.push_back(on ? "labels on" : "labels off"); }
    bool onlyLabelMajor() const override { return major; }
    void setOnlyLabelMajor(bool on) override { calls.push_back(on ? "major on" : "major off"); }
    bool restrictToDynamicRange() const override { return dynamic; }
    void setRestrictToDynamicRange(bool on) override { calls.push_back(on ? "dynamic on" : "dynamic off"); }
    bool isFiltering() const override { return filtering; }
    void setFiltering(bool on) override { calls.push_back(on ? "filter on" : "filter off"); }
    void presentDialog(Dialog d) override {
        // Two outcomes only: a value other than the cluster filter is logged as the range dialog.
        calls.push_back(d == Dialog::presentClusterFilterDialog ? "cluster dialog" : "range dialog");
    }
    void openStatistics(Statistics s) override {
        calls.push_back(s == Statistics::clusterSequence ? "cluster sequence" : "molecule sequence");
    }
    void clearSpectrum() override { calls.push_back("clear"); }
    void addIsotopologues() override { calls.push_back("isotopologues"); }
    std::string projectName() const override { return "Dust Run"; }
    void requestSavePDF(const std::filesystem::path& path) override { calls.push_back("pdf " + path.string()); }
};

TEST(SpectrumPlotContextMenu, ItemsFollowTheSettingsWhenBuilt) {
    testsupport::qtApplication();
    MenuTarget target;
    {
        SpectrumPlotContextMenu menu(target);
        // The items depend on the flags: "Hide Minor Lines" is there because labels are on, and
        // "Set Dynamic Range..." is missing because the range is not applied. For a missing item
        // action() gives null.
        EXPECT_TRUE(menu.action("Hide Minor Lines"));
        EXPECT_FALSE(menu.action("Set Dynamic Range..."));
        EXPECT_TRUE(menu.action("Label Mass Lines")->isChecked());
        // Both flags start false, so toggling the checkable items asks for "on". The plain items
        // are triggered instead.
        menu.action("Apply Dynamic Range")->toggle();
        menu.action("Filter Lines")->toggle();
        menu.action("Ion Cluster Filter...")->trigger();
        menu.action("Molecule Sequence")->trigger();
        menu.action("Clear Spectrum")->trigger();
        menu.action("Add Isotopologues")->trigger();
    }
    // The calls have to match in number and order, so building the menu, with its check marks set
    // from the flags, must not itself call a setter.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"dynamic on", "filter on", "cluster dialog", "molecule sequence",
                                                      "clear", "isotopologues"}));
    // The flags are changed before the second menu is built, since a menu reads them at
    // construction.
    target.labels = false;
    target.dynamic = true;
    target.calls.clear();
    std::vector<QString> proposed;
    std::optional<std::filesystem::path> chosen;
    // Takes the place of the file dialog. It captures chosen by reference, so assigning a path
    // later changes the answer for the menu already built.
    SpectrumPlotContextMenu menu(target, nullptr, [&](const QString& name) -> std::optional<std::filesystem::path> {
        proposed.push_back(name);
        return chosen;
    });
    EXPECT_FALSE(menu.action("Hide Minor Lines"));
    menu.action("Set Dynamic Range...")->trigger();
    menu.action("Save as PDF...")->trigger(); // cancelled: nothing sent
    chosen = "/tmp/plot.pdf";
    menu.action("Save as PDF...")->trigger();
    // The project name is proposed both times, also after a cancelled attempt, yet only the second
    // attempt reaches the target.
    EXPECT_EQ(proposed, (std::vector<QString>{"Dust Run", "Dust Run"}));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"range dialog", "pdf /tmp/plot.pdf"}));
    // show() returns at once, whereas exec() would wait for a choice that nobody makes in a test.
    menu.show();
    testsupport::writeScreenshot(menu, "SpectrumPlotContextMenu");
}

} // namespace
} // namespace velorametrics

/*
 * Drives the instrument settings pane through its pickers, fields and defaults button, and checks
 * what reaches the project and the undo stack. Values sent through the view model set up a state;
 * text typed in a field is read, checked against a range and stored, and an accepted change
 * becomes one named undo step. Spectrometer values live in the entry of the chosen instrument,
 * while the acceleration and reflectron voltages belong to the project. Stored values are in
 * metres, seconds and volts, whereas the fields show mm, ns and V.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLocale>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsPaneFixture.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectInstrumentView.hpp"

namespace velorametrics {
namespace {

class ProjectInstrumentPane : public testing::SettingsPaneFixture<ProjectInstrumentView> {
protected:
    // Looks the entry up anew on each call, so the closures in the tables below read what the
    // project holds at that moment. An instrument without an entry makes at() throw.
    const Spectrometer& entry(Instrument instrument) { return *project_->spectrometers().at(instrument); }
};

// The row list depends on two settings: the large area reflectron has no Drift Length, a linear
// instrument has no Reflectron Voltage, and the resolution type decides between Detector Response
// Time and Mass Resolution. The type picker is enabled for the user instrument and disabled for
// ykt and nesk.
TEST_F(ProjectInstrumentPane, RowsFollowTheInstrumentGeometryAndResolutionType) {
    const QStringList head{"Instrument", "Spectrometer Type"};
    struct Case {
        Instrument instrument;
        InstrumentType type;
        ResolutionType resolution;
        bool typeEnabled;
        QStringList rows;
    };
    // The nesk case stands between the two user cases, so the second user case is again a real
    // switch of instrument and not a choice of the one already shown.
    const std::vector<Case> cases{
        {Instrument::ykt, InstrumentType::linear, ResolutionType::detectorLimited, false,
         head + QStringList{"Drift Length", "Resolution Type", "Detector Response Time", "Reference Voltage",
                            "Stretch Reference Voltage", "Set to Defaults", "Acceleration Voltage"}},
        {Instrument::user, InstrumentType::reflectron, ResolutionType::detectorLimited, true,
         head + QStringList{"Drift Length", "Resolution Type", "Detector Response Time", "Reference Voltage",
                            "Stretch Reference Voltage", "Set to Defaults", "Acceleration Voltage",
                            "Reflectron Voltage"}},
        {Instrument::nesk, InstrumentType::largeAreaReflectron, ResolutionType::spectrometerLimited, false,
         head + QStringList{"Resolution Type", "Mass Resolution", "Reference Voltage", "Stretch Reference Voltage",
                            "Set to Defaults", "Acceleration Voltage", "Reflectron Voltage"}},
        {Instrument::user, InstrumentType::linear, ResolutionType::spectrometerLimited, true,
         head + QStringList{"Drift Length", "Resolution Type", "Mass Resolution", "Reference Voltage",
                            "Stretch Reference Voltage", "Set to Defaults", "Acceleration Voltage"}},
    };
    for (const auto& c : cases) {
        project_->changeSpectrometer(c.instrument, [&](Spectrometer& settings) {
            settings.type = c.type;
            settings.resolutionType = c.resolution;
        });
        choose(pane_->instrumentPicker(), c.instrument);
        const auto label = QString::fromUtf8(displayName(c.instrument).data());
        EXPECT_EQ(pane_->instrumentPicker()->currentText(), label);
        EXPECT_EQ(pane_->typePicker()->isEnabled(), c.typeEnabled) << label.toStdString();
        EXPECT_EQ(pane_->shownRows(), c.rows) << label.toStdString();
    }
    EXPECT_EQ(undo_.count(), 0) << "the instrument picker registers no undo step";

    // Switching the resolution type on screen puts the other row in the same place.
    model_->resolutionType.send(ResolutionType::spectrometerLimited);
    // The last case left the linear user instrument on screen, whose rows start Instrument,
    // Spectrometer Type, Drift Length, Resolution Type; index 4 is thus the row that the
    // resolution type swaps.
    choose(pane_->resolutionPicker(), ResolutionType::detectorLimited);
    EXPECT_EQ(pane_->shownRows()[4], "Detector Response Time");
    EXPECT_EQ(undo_.undoText(), "Resolution Type");
    undo_.undo();
    EXPECT_EQ(pane_->shownRows()[4], "Mass Resolution");
    EXPECT_EQ(entry(Instrument::user).resolutionType, ResolutionType::spectrometerLimited);
    window_.adjustSize();
    testsupport::writeScreenshot(window_, "project-settings-instrument-user");
}

TEST_F(ProjectInstrumentPane, FieldsShowTheirUnitsAndEditsAreNamedUndoSteps) {
    const auto texts = [](QComboBox* picker) {
        QStringList result;
        for (int row = 0; row < picker->count(); ++row) result << picker->itemText(row);
        return result;
    };
    EXPECT_EQ(texts(pane_->instrumentPicker()),
              (QStringList{"YKT", "KEVU", "NeSk", "Water Beam", "Ice Target", "User"}));
    EXPECT_EQ(texts(pane_->typePicker()), (QStringList{"Linear", "Reflectron", "Large Area Reflectron"}));
    EXPECT_EQ(texts(pane_->resolutionPicker()), (QStringList{"Dectector", "Spectrometer"}));

    choose(pane_->instrumentPicker(), Instrument::user);
    // Sent in seconds and metres through the model, so the two fields have to convert: 1e-8 s is
    // 10.0 ns and 0.6 m is 600 mm.
    model_->detectorResponse.send(1e-8);
    model_->driftLength.send(0.6);
    EXPECT_EQ(pane_->detectorResponseField()->text(), "10.0 ns");
    EXPECT_EQ(pane_->driftLengthField()->text(), "600 mm");

    type(pane_->driftLengthField(), "811 mm");
    EXPECT_DOUBLE_EQ(entry(Instrument::user).driftLength.value(), 0.811);
    EXPECT_EQ(undo_.undoText(), "Drift Length");
    undo_.undo();
    EXPECT_DOUBLE_EQ(entry(Instrument::user).driftLength.value(), 0.6);
    EXPECT_EQ(pane_->driftLengthField()->text(), "600 mm");

    type(pane_->stretchField(), "500 ns");
    EXPECT_DOUBLE_EQ(entry(Instrument::user).stretchParameter, 5e-7);
    EXPECT_EQ(undo_.undoText(), "Stretch @ Reference Voltage");

    type(pane_->accelerationVoltageField(), "2500 V");
    EXPECT_EQ(project_->accelerationVoltage.value(), 2500);
    EXPECT_EQ(undo_.undoText(), "Acceleration Voltage");

    // Text the formatter refuses leaves the value.
    const int steps = undo_.count();
    const double reference = entry(Instrument::user).referenceVoltage.value();
    // 1.5 would lie within the range of 1 V to 100 kV, so it is the unit kV that is refused;
    // dropping it would store a value a thousand times too small.
    type(pane_->referenceVoltageField(), "1.5 kV");
    EXPECT_EQ(entry(Instrument::user).referenceVoltage.value(), reference);
    EXPECT_EQ(undo_.count(), steps);
}

// Every field takes only what its quantity physically is: a value within what an instrument
// has, neither 0 nor just above it (10⁻³⁰⁰ mm would put every line at time 0), nor beyond every
// instrument's. A refused entry stores nothing, makes no undo step and says why in words that
// stay beneath the field.
TEST_F(ProjectInstrumentPane, FieldsRefuseValuesOutsideTheirQuantitysRange) {
    choose(pane_->instrumentPicker(), Instrument::user);
    // A reflectron has rows for both the drift length and the reflectron voltage. Of detector
    // response and mass resolution just one has a row at a time, yet the table types in both
    // fields, so the range check has to hold for a field without a row too.
    model_->spectrometerType.send(InstrumentType::reflectron);
    // Between them the refused texts cover negative values, zero, values barely above zero, huge
    // exponents and first steps past an edge: 9.9 mm and 100001 mm lie just outside 10 mm to 100
    // m. A number without a unit is read in the field's own unit, so .5 is 0.5 mm or 0.5 V and too
    // small.
    const struct {
        const char* field;
        QLineEdit* edit;
        std::function<double()> stored;
        std::vector<const char*> refused;
        const char* words;
    } cases[]{
        {"drift length", pane_->driftLengthField(), [&] { return entry(Instrument::user).driftLength.value(); },
         {"-5 mm", "-0 mm", "0 mm", "1e-300 mm", ".5", "9.9 mm", "100001 mm", "1e39 mm", "2000000 mm"},
         "a length from 10 mm to 100 m"},
        {"detector response", pane_->detectorResponseField(),
         [&] { return entry(Instrument::user).detectorResponse; },
         {"-1 ns", "0 ns", "1e-300 ns", "0.001 ns", "10001 ns", "1e300 ns"}, "a time from 0.01 ns to 10 \u00B5s"},
        {"mass resolution", pane_->massResolutionField(), [&] { return entry(Instrument::user).massResolution; },
         {"0", "-3000", "1e-300", "0.001", "0.5", "10000001", "1e300"}, "a resolution from 1 to 10\u2077"},
        {"reference voltage", pane_->referenceVoltageField(),
         [&] { return entry(Instrument::user).referenceVoltage.value(); },
         {"-20 V", "0 V", "1e-300 V", ".5", "0.001 V", "100001 V", "1e39 V"}, "a voltage from 1 V to 100 kV"},
        {"stretch", pane_->stretchField(), [&] { return entry(Instrument::user).stretchParameter; },
         {"-500 ns", "1e-300 ns", "0.5 ns", "10000001 ns", "1e300 ns"}, "a time from 1 ns to 10 ms"},
        {"acceleration voltage", pane_->accelerationVoltageField(),
         [&] { return project_->accelerationVoltage.value(); }, {"-2500 V", "1e-300 V", "1e308 V"},
         "a voltage from 1 V to 100 kV"},
        {"reflectron voltage", pane_->reflectronVoltageField(), [&] { return project_->reflectronVoltage.value(); },
         {"-1 V", ".5", "1000000 V"}, "a voltage from 1 V to 100 kV"},
    };
    for (const auto& c : cases) {
        for (const char* typed : c.refused) {
            SCOPED_TRACE(std::string(c.field) + ": " + typed);
            const double before = c.stored();
            const int steps = undo_.count();
            type(c.edit, typed);
            EXPECT_EQ(c.stored(), before);
            EXPECT_EQ(undo_.count(), steps);
            // For 0 mm in the drift length this gives: “0 mm” is not a length from 10 mm to 100 m,
            // so the value was kept. The typed text is quoted as it was entered.
            const auto words = "\u201C" + std::string(typed) + "\u201D is not " + c.words + ", so the value was kept.";
            EXPECT_EQ(uiextensions::numberRefusal(c.edit).toStdString(), words);
            // The same words must be in a label as well; the assertion stops the test before a
            // null label is read.
            const auto* label = uiextensions::numberRefusalLabel(c.edit);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), words);
        }
    }
    // The drift length field still carries the words for its last refused text, 2000000 mm; an
    // accepted value has to clear them.
    type(pane_->driftLengthField(), "811 mm");
    EXPECT_DOUBLE_EQ(entry(Instrument::user).driftLength.value(), 0.811);
    EXPECT_TRUE(uiextensions::numberRefusal(pane_->driftLengthField()).isEmpty());
}

// What a field shows of a value reads back as that value: the formatters' whole millimetres,
// volts and nanoseconds get the digits a value has beyond them, so 10.5 mm is not "10 mm" and
// 1.5 V not "2 V". Values at the edges of the ranges are taken.
TEST_F(ProjectInstrumentPane, FieldsShowTheDigitsAStoredValueHas) {
    choose(pane_->instrumentPicker(), Instrument::user);
    model_->spectrometerType.send(InstrumentType::reflectron);
    const VelorametricsFormatter formatter;
    // Builds a reader that turns a field's text back into the stored unit with the formatter the
    // case names. It works on a copy with decimals switched on, because the formatter is shared
    // and const, and it holds the pointer by value so the returned function keeps the formatter
    // alive.
    const auto read = [](const std::shared_ptr<const platform::NumberFormatter>& with) {
        return [with](const QString& text) {
            auto reader = *with;
            reader.allowsFloats = true;
            return reader.number(text.toStdString());
        };
    };
    // QLocale returns 0 for unreadable text, so the ok flag is what separates a failure, given as
    // nullopt, from a real zero.
    const auto plain = [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    // The typed numbers mix values finer than a whole unit, edges of the ranges and numbers
    // without a unit: 100000 mm is the upper edge and is stored as 100 m, 811.25 is taken as mm
    // and stored as 0.81125 m.
    const struct {
        QLineEdit* edit;
        std::function<double()> stored;
        std::function<std::optional<double>(const QString&)> reading;
        std::vector<std::pair<const char*, double>> typed; // text, value stored and shown
        const char* shownFirst;
    } cases[]{
        {pane_->driftLengthField(), [&] { return entry(Instrument::user).driftLength.value(); },
         read(formatter.mmFormatter), {{"10.5 mm", 0.0105}, {"10 mm", 0.01}, {"100000 mm", 100}, {"811.25", 0.81125}},
         "10.5 mm"},
        {pane_->detectorResponseField(), [&] { return entry(Instrument::user).detectorResponse; },
         read(formatter.nsFormatter), {{"0.05 ns", 5e-11}, {"0.01 ns", 1e-11}, {"10000 ns", 1e-5}, {"2.25", 2.25e-9}},
         "0.05 ns"},
        {pane_->massResolutionField(), [&] { return entry(Instrument::user).massResolution; }, plain,
         {{"1.5", 1.5}, {"1", 1}, {"10000000", 1e7}, {"2345.678", 2345.678}}, "1.5"},
        {pane_->referenceVoltageField(), [&] { return entry(Instrument::user).referenceVoltage.value(); },
         read(formatter.voltFormatter), {{"1.5 V", 1.5}, {"1 V", 1}, {"100000 V", 1e5}, {"12.6", 12.6}}, "1.5 V"},
        {pane_->stretchField(), [&] { return entry(Instrument::user).stretchParameter; },
         read(formatter.stretchFormatter), {{"1.5 ns", 1.5e-9}, {"1 ns", 1e-9}, {"10000000 ns", 1e-2}, {"471.25", 4.7125e-7}},
         "1.5 ns"},
        {pane_->accelerationVoltageField(), [&] { return project_->accelerationVoltage.value(); },
         read(formatter.voltFormatter), {{"2.75 V", 2.75}, {"2500.4", 2500.4}}, "2.75 V"},
        {pane_->reflectronVoltageField(), [&] { return project_->reflectronVoltage.value(); },
         read(formatter.voltFormatter), {{"1000.6 V", 1000.6}}, "1000.6 V"},
    };
    for (const auto& c : cases) {
        for (const auto& [text, value] : c.typed) {
            SCOPED_TRACE(text);
            type(c.edit, text);
            EXPECT_DOUBLE_EQ(c.stored(), value);
            EXPECT_TRUE(uiextensions::numberRefusal(c.edit).isEmpty());
            // A display rounded to whole units would fail here: 10.5 mm shown as 10 mm reads back
            // as 0.01 instead of 0.0105.
            const auto shown = c.reading(c.edit->text());
            ASSERT_TRUE(shown.has_value()) << c.edit->text().toStdString();
            EXPECT_DOUBLE_EQ(*shown, value) << c.edit->text().toStdString();
            // The text as shown, confirmed, is the value as it is.
            const int steps = undo_.count();
            type(c.edit, c.edit->text());
            EXPECT_EQ(undo_.count(), steps);
            EXPECT_TRUE(uiextensions::numberRefusal(c.edit).isEmpty());
        }
        // The field now holds the last value of its list, so the first text is typed again before
        // the exact wording is compared.
        type(c.edit, c.typed.front().first);
        EXPECT_EQ(c.edit->text(), c.shownFirst);
    }
}

TEST_F(ProjectInstrumentPane, SetToDefaultsResetsTheSevenSpectrometerValuesOnly) {
    choose(pane_->instrumentPicker(), Instrument::kevu);
    // An edit of a project voltage, which the reset must leave alone. It belongs to the setup, so
    // the undo count is taken after it.
    type(pane_->accelerationVoltageField(), "2500 V");
    // Sets three of the entry's values so that the reset has something to bring back.
    model_->spectrometerType.send(InstrumentType::linear);
    model_->massResolution.send(12);
    model_->stretchParameter.send(1e-6);
    const int steps = undo_.count();
    const double reflectron = model_->reflectronVoltage.value();

    pane_->defaultsButton()->click();
    executor_->runUntilIdle();
    const auto& predefined = *Spectrometer::predefinedSettings().at(Instrument::kevu);
    // Fetched after the reset, so the reference names the entry the project holds now.
    const auto& kevu = entry(Instrument::kevu);
    EXPECT_EQ(kevu.type, predefined.type);
    EXPECT_EQ(kevu.massResolution, predefined.massResolution);
    EXPECT_EQ(kevu.stretchParameter, predefined.stretchParameter);
    EXPECT_EQ(kevu.driftLength.value(), predefined.driftLength.value());
    EXPECT_EQ(model_->instrument.value(), Instrument::kevu);
    EXPECT_EQ(project_->accelerationVoltage.value(), 2500);
    EXPECT_EQ(model_->reflectronVoltage.value(), reflectron);
    EXPECT_EQ(undo_.count(), steps) << "the button registers no undo step";
}

// Return in a field shown as it stands writes nothing, however the shown text rounds the value;
// a voltage of 2.5 V is taken as typed.
TEST_F(ProjectInstrumentPane, AFieldLeftAsShownWritesNothingAndVoltagesTakeDecimals) {
    choose(pane_->instrumentPicker(), Instrument::user);
    model_->spectrometerType.send(InstrumentType::reflectron);
    // These values have more digits than whole units: 0.61234 m is 612.34 mm, and a field that
    // rounded it to 612 mm and wrote that back would store 0.612.
    model_->driftLength.send(0.61234);
    model_->stretchParameter.send(1.4736e-7);
    model_->detectorResponse.send(4.56789e-9);
    model_->referenceVoltage.send(1234.56);
    model_->accelerationVoltage.send(2500.4);
    model_->reflectronVoltage.send(1000.6);
    // Makes the count of 0 below speak for the confirmations alone.
    undo_.clear();
    EXPECT_EQ(pane_->driftLengthField()->text(), "612.34 mm");
    const auto stored = [&] {
        const auto& user = entry(Instrument::user);
        return std::vector<double>{user.driftLength.value(), user.stretchParameter, user.detectorResponse,
                                   user.referenceVoltage.value(), project_->accelerationVoltage.value(),
                                   project_->reflectronVoltage.value()};
    };
    const auto before = stored();
    for (auto* field : {pane_->driftLengthField(), pane_->stretchField(), pane_->detectorResponseField(),
                        pane_->referenceVoltageField(), pane_->accelerationVoltageField(),
                        pane_->reflectronVoltageField()})
        type(field, field->text());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(undo_.count(), 0);

    type(pane_->referenceVoltageField(), "2.5 V");
    EXPECT_DOUBLE_EQ(entry(Instrument::user).referenceVoltage.value(), 2.5);
    // Without a unit the number counts as volts.
    type(pane_->accelerationVoltageField(), "2500.5");
    EXPECT_DOUBLE_EQ(project_->accelerationVoltage.value(), 2500.5);
    EXPECT_TRUE(uiextensions::numberRefusal(pane_->accelerationVoltageField()).isEmpty());
    // 100000 V equals the upper limit of 100 kV, which still belongs to the range.
    type(pane_->reflectronVoltageField(), "100000 V");
    EXPECT_DOUBLE_EQ(project_->reflectronVoltage.value(), 1e5) << "the edge of the range";
}

} // namespace
} // namespace velorametrics

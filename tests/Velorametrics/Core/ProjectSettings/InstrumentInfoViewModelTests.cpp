/*
 * Checks the texts and row flags that InstrumentInfoViewModel derives from a project and its
 * spectrometer entry. The projectWith helper builds projects that differ in instrument, type and
 * resolution kind but share their numbers, so differences between the table rows come from those
 * choices. A second test covers the dynamic range and what happens when the project changes after
 * the model was made.
 */
#include <gtest/gtest.h>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/ProjectSettings/InstrumentInfoViewModel.hpp"

namespace velorametrics {
namespace {

namespace units = customunits::measurement;

/// A project of the instrument with one spectrometer entry (none when `type` is empty).
std::shared_ptr<Project> projectWith(Instrument instrument, std::optional<InstrumentType> type,
                                     ResolutionType resolution = ResolutionType::spectrometerLimited) {
    auto project = std::make_shared<Project>();
    project->instrument = instrument;
    project->recordedWith = instrument;
    project->accelerationVoltage = units::volts(1000);
    project->reflectronVoltage = units::volts(500);
    // Without a type the instrument gets no spectrometer entry at all, which is what leads to the
    // "Unknown", "-" and "?" texts in the table below.
    if (type) {
        auto settings = std::make_shared<Spectrometer>();
        settings->type = *type;
        settings->resolutionType = resolution;
        // Lengths and times are set in metres and seconds but shown in mm and ns: 0.811 becomes
        // "811 mm", 1e-8 becomes "10.0 ns" and 4.71e-7 becomes "471.0 ns".
        settings->driftLength = units::meters(0.811);
        settings->detectorResponse = 1e-8;
        settings->massResolution = 3000;
        settings->stretchParameter = 4.71e-7;
        settings->referenceVoltage = units::volts(1000);
        project->setSpectrometer(instrument, settings);
    }
    return project;
}

TEST(InstrumentInfoViewModel, TextsAndRowsOnATableOfProjects) {
    const platform::Locale english("en_US");
    // The resolution kind decides which of two texts is filled: a detector-limited entry shows the
    // response and "-" for the mass resolution, a spectrometer-limited one the reverse. A
    // reflectron length other than 0 mm appears just for the user instrument with a plain
    // reflectron, where 101.375 mm is an eighth of the 811 mm drift length. A large area
    // reflectron does not count as a reflectron in the flags.
    const struct {
        const char* name;
        std::shared_ptr<Project> project;
        std::vector<std::string> texts; // type, resolution, response, resolution value, drift, reflectron, stretch
        bool largeArea, reflectron, detectorLimited;
    } cases[]{
        {"no entry", projectWith(Instrument::waterBeam, std::nullopt),
         {"Unknown", "Unknown", "-", "-", "?", "0 mm", "-"}, false, false, false},
        {"large area", projectWith(Instrument::user, InstrumentType::largeAreaReflectron),
         {"Large Area Reflectron", "Spectrometer", "-", "3000", "811 mm", "0 mm", "471.0 ns"}, true, false, false},
        {"detector limited", projectWith(Instrument::kevu, InstrumentType::linear, ResolutionType::detectorLimited),
         {"Linear", "Dectector", "10.0 ns", "-", "811 mm", "0 mm", "471.0 ns"}, false, false, true},
        {"ykt reflectron", projectWith(Instrument::ykt, InstrumentType::reflectron),
         {"Reflectron", "Spectrometer", "-", "3000", "811 mm", "0 mm", "471.0 ns"}, false, true, false},
        {"user reflectron", projectWith(Instrument::user, InstrumentType::reflectron),
         {"Reflectron", "Spectrometer", "-", "3000", "811 mm", "101.375 mm", "471.0 ns"}, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstrumentInfoViewModel model(c.project, true, english);
        EXPECT_EQ(model.instrument, displayName(c.project->instrument));
        EXPECT_EQ((std::vector<std::string>{model.instrumentType, model.resolutionType, model.detectorResponse,
                                            model.massResolution, model.driftLength, model.reflectronLength,
                                            model.stretchParameter}),
                  c.texts);
        // Both voltages come from the project, not from the spectrometer entry, so they hold for
        // the row without an entry too.
        EXPECT_EQ(model.accelerationVoltage, "1000 V");
        EXPECT_EQ(model.reflectronVoltage, "500 V");
        EXPECT_EQ(model.isLargeAreaReflectron(), c.largeArea);
        EXPECT_EQ(model.isReflectron(), c.reflectron);
        EXPECT_EQ(model.isDetectorLimited(), c.detectorLimited);
    }
}

TEST(InstrumentInfoViewModel, DynamicRangeFollowsTheSettingAndTheTextsStayAsMade) {
    auto project = projectWith(Instrument::kevu, InstrumentType::linear);
    project->dynamicRange = 250;
    project->minimumAbundance = 0.001;
    // With true the text is the project's own dynamicRange, 250; with false it is the reciprocal
    // of the minimum abundance, 1 / 0.001 = 1000. An abundance of zero therefore reads "inf".
    EXPECT_EQ(InstrumentInfoViewModel(project, true).dynamicRange, "250");
    EXPECT_EQ(InstrumentInfoViewModel(project, false).dynamicRange, "1000");
    project->minimumAbundance = 0;
    EXPECT_EQ(InstrumentInfoViewModel(project, false).dynamicRange, "inf");

    const InstrumentInfoViewModel made(project, true, platform::Locale("en_US"));
    // The texts are filled in when the model is constructed, so showing a changed voltage takes a
    // new model.
    project->accelerationVoltage = units::volts(3000);
    project->setSpectrometers({});
    EXPECT_EQ(made.accelerationVoltage, "1000 V") << "made once";
    EXPECT_FALSE(made.isReflectron()) << "the rows follow the project";
}

} // namespace
} // namespace velorametrics

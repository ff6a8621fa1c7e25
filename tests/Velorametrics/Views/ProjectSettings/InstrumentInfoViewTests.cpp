/*
 * Checks the text rows that the instrument info dialog builds from a project's spectrometer entry
 * and voltages. Two dialogs are made over the same project, first with no entry for its instrument
 * and then with a reflectron entry, and their rows are compared as plain strings. The second
 * dialog is then shown, captured as a screenshot and closed with OK.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>

#include "../QtTestApplication.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Views/ProjectSettings/InstrumentInfoView.hpp"

namespace velorametrics {
namespace {

namespace units = customunits::measurement;

// The fixed en_US locale keeps texts such as "10.0 ns" the same on a machine set to another
// language.
std::shared_ptr<InstrumentInfoViewModel> modelOf(std::shared_ptr<Project> project) {
    return std::make_shared<InstrumentInfoViewModel>(std::move(project), true, platform::Locale("en_US"));
}

TEST(InstrumentInfoView, ShowsTheRowsTheSpectrometerCalls) {
    testsupport::qtApplication();
    auto project = std::make_shared<Project>();
    project->instrument = Instrument::waterBeam;
    project->accelerationVoltage = units::volts(1000);
    // With an empty map there is no entry for the water beam, so its rows fall back to Unknown, ?
    // or -, while the acceleration voltage, held by the project itself, still shows.
    project->setSpectrometers({});
    InstrumentInfoView missing(modelOf(project));
    EXPECT_EQ(missing.spectrometerSection()->title(), "Water Beam");
    EXPECT_EQ(InstrumentInfoView::rows(missing.spectrometerSection()),
              (QStringList{"Spectrometer Type → Unknown", "Drift Length → ?", "Resolution Type → Unknown",
                           "Mass Resolution → -", "Dynamic Range → 1000"}));
    EXPECT_EQ(InstrumentInfoView::rows(missing.setupSection()),
              (QStringList{"Acceleration Voltage → 1000 V", "Stretch Parameter → -"}));

    auto settings = std::make_shared<Spectrometer>();
    settings->type = InstrumentType::reflectron;
    settings->resolutionType = ResolutionType::detectorLimited;
    // Lengths and times are stored in metres and seconds: 0.6 shows as 600 mm and 1e-8 as 10.0 ns.
    // With detectorLimited, Detector Response stands where the first dialog had Mass Resolution.
    settings->driftLength = units::meters(0.6);
    settings->detectorResponse = 1e-8;
    project->instrument = project->recordedWith = Instrument::user;
    project->reflectronVoltage = units::volts(2000);
    project->accelerationVoltage = units::volts(4000);
    project->setSpectrometer(Instrument::user, settings);
    InstrumentInfoView reflectron(modelOf(project));
    EXPECT_EQ(InstrumentInfoView::rows(reflectron.spectrometerSection()),
              (QStringList{"Spectrometer Type → Reflectron", "Drift Length → 600 mm", "Reflectron Length → 75 mm",
                           "Resolution Type → Dectector", "Detector Response → 10.0 ns", "Dynamic Range → 1000"}));
    EXPECT_EQ(InstrumentInfoView::rows(reflectron.setupSection()),
              (QStringList{"Acceleration Voltage → 4000 V", "Reflectron Voltage → 2000 V",
                           "Stretch Parameter → 235.5 ns"}));
    reflectron.show();
    QApplication::processEvents();
    testsupport::writeScreenshot(reflectron, "instrument-setup");
    reflectron.okButton()->click();
    EXPECT_EQ(reflectron.result(), QDialog::Accepted);
}

} // namespace
} // namespace velorametrics

/*
 * Exercises the view models behind the cluster filter, dynamic range, mass resolution and spectrum
 * editor dialogs without any user interface. Values go in as a dialog would pass them, through
 * send, commit or a selected flag, and are read back from the model, a callback or an edited copy.
 * The mass resolution tests share a fixture with a project and a line; the others build their
 * models on the spot. Unusable or uncommitted input must leave the earlier state alone or yield no
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/SpectrumPlot/ClusterFilterDialogViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/DynamicRangeDialogModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/MassResolutionViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumEditorViewModel.hpp"

namespace velorametrics {
namespace {

chemistry::ClusterType cluster(std::string name) {
    chemistry::ClusterType type;
    type.name = std::move(name);
    return type;
}

// The exclusions name b and an identity that is not in the list, so only b starts unselected.
// After c is switched off as well, apply must call the completion once, with b and c.
TEST(ClusterFilterDialogViewModel, SwitchesAndHandsBackExcludedTypesInListOrder) {
    const auto a = cluster("Ar");
    const auto b = cluster("Kr");
    const auto c = cluster("Xe");
    const auto stale = platform::UUID::random();
    ClusterFilterDialogViewModel model({a, b, c}, {stale, b.uuid});
    ASSERT_EQ(model.filteredClusters.size(), 3u);
    EXPECT_TRUE(model.filteredClusters[0]->selected);
    EXPECT_FALSE(model.filteredClusters[1]->selected);
    EXPECT_NE(model.filteredClusters[0]->id, a.uuid);

    model.filteredClusters[2]->selected = false;
    std::vector<std::vector<platform::UUID>> calls;
    model.apply([&](const std::vector<platform::UUID>& excluded) { calls.push_back(excluded); });
    // The stale identity is dropped; the order is the list's, not the project's.
    EXPECT_EQ(calls, (std::vector<std::vector<platform::UUID>>{{b.uuid, c.uuid}}));
    model.apply(nullptr); // nothing without a completion
    EXPECT_FALSE(model.presentAlert.value());
}

TEST(ClusterFilterDialogViewModel, EmptyProjectHandsBackAnEmptyList) {
    const auto project = Project::makeNew();
    ClusterFilterDialogViewModel model(*project);
    EXPECT_TRUE(model.filteredClusters.empty());
    int calls = 0;
    model.apply([&](const std::vector<platform::UUID>& excluded) {
        ++calls;
        EXPECT_TRUE(excluded.empty());
    });
    EXPECT_EQ(calls, 1);
}

// commit reports whether the text was taken, and a rejected text must leave the previous 1000 in
// place. "inf" and "nan" are among the cases because parsers such as strtod accept them, so
// successful parsing alone is not enough.
TEST(DynamicRangeDialogModel, TakesOnlyFiniteValuesAboveZero) {
    DynamicRangeDialogModel model(1000, platform::Locale("en_US"));
    EXPECT_EQ(model.text(), "1000");
    for (const char* rejected : {"0", "-5", "abc", "", "inf", "nan"}) {
        EXPECT_FALSE(model.commit(rejected)) << rejected;
        EXPECT_EQ(model.dynamicRange(), 1000) << rejected;
    }
    EXPECT_TRUE(model.commit("1500.5"));
    EXPECT_EQ(model.dynamicRange(), 1500.5);

    // The locale governs both directions: the comma is read as the decimal separator and written
    // back by text().
    DynamicRangeDialogModel german(1000, platform::Locale("de_DE"));
    EXPECT_TRUE(german.commit("1000,5"));
    EXPECT_EQ(german.dynamicRange(), 1000.5);
    EXPECT_EQ(german.text(), "1000,5");
}

class MassResolutionViewModelTest : public ::testing::Test {
protected:
    // The instrument is assigned before setType, which passes project->instrument on to
    // changeSpectrometer. The line gives round numbers: 25 / 0.1 = 250 for the resolution and √25
    // = 5 for the stretch parameter.
    void SetUp() override {
        project->instrument = Instrument::nesk;
        setType(InstrumentType::linear);
        project->accelerationVoltage = Project::Voltage(1000, platform::UnitElectricPotentialDifference::volts());
        line.massAtPeak = 25;
        line.deltaMass = 0.1;
        line.deltaTime = 2e-9;
    }
    void setType(InstrumentType type) {
        project->changeSpectrometer(project->instrument, [type](Spectrometer& s) { s.type = type; });
    }

    std::shared_ptr<Project> project = Project::makeNew();
    Line line;
};

// update alone shows the line's own resolution, mass over mass width: 30 / 0.1 = 300, where the
// peak mass of 25 would give 250. Without a mass width it falls to 0. Stretch parameter and drift
// length stay empty until a resolution is sent.
TEST_F(MassResolutionViewModelTest, StartingValuesDeriveNothing) {
    auto model = MassResolutionViewModel::make(project);
    line.typeMass = 30; // the type mass wins over the mass at the peak
    model->update(line);
    EXPECT_EQ(model->massResolution.value(), 300);
    EXPECT_FALSE(model->stretchParameter());
    EXPECT_FALSE(model->driftLength());

    line.deltaMass.reset();
    model->update(line);
    EXPECT_EQ(model->massResolution.value(), 0);

    project->setSpectrometers({}); // no stretch parameter: the footer shows 1e-6 s
    model->update(line);
    EXPECT_EQ(model->stretchParameterString.value(), "1000.0 ns");
}

TEST_F(MassResolutionViewModelTest, EditedResolutionGivesTheDriftLength) {
    auto model = MassResolutionViewModel::make(project);
    model->update(line);
    model->massResolution.send(250); // equal to the starting value, still derived
    // Twice the resolution times the time width over √mass: 2 · 250 · 2e-9 / √25 = 2e-7 s, shown
    // in the footer as 200.0 ns.
    const double a = 500 * 2e-9 / 5;
    ASSERT_TRUE(model->stretchParameter());
    EXPECT_DOUBLE_EQ(*model->stretchParameter(), a);
    EXPECT_EQ(model->stretchParameterString.value(), "200.0 ns");
    const double linear = a / 7.2e-5 * std::sqrt(1000.0);
    EXPECT_DOUBLE_EQ(*model->driftLength(), linear);

    // Nothing is sent again after the type changes, so driftLength must follow the project's
    // current spectrometer. A reflectron gets half the linear length, a large area reflectron
    // none.
    setType(InstrumentType::reflectron);
    EXPECT_DOUBLE_EQ(*model->driftLength(), linear / 2);
    setType(InstrumentType::largeAreaReflectron);
    EXPECT_FALSE(model->driftLength());
}

TEST_F(MassResolutionViewModelTest, NothingWithoutSoundInputs) {
    auto model = MassResolutionViewModel::make(project);
    model->update(line);
    model->massResolution.send(0);
    EXPECT_FALSE(model->driftLength());
    EXPECT_EQ(model->stretchParameterString.value(), "?");
    model->massResolution.send(-100);
    EXPECT_FALSE(model->driftLength());

    // A sound resolution goes back in first, so that the voltage alone accounts for the missing
    // length. The square root of a negative voltage would be NaN.
    model->massResolution.send(250);
    project->accelerationVoltage.setValue(0);
    EXPECT_FALSE(model->driftLength());
    project->accelerationVoltage.setValue(-10);
    EXPECT_FALSE(model->driftLength());

    Line untimed = line; // no time width: never derived
    untimed.deltaTime.reset();
    // A mass of 0 would put √0 in the divisor of the stretch parameter.
    Line massless = line;
    massless.massAtPeak = 0;
    for (const Line& unsound : {untimed, massless}) {
        auto fresh = MassResolutionViewModel::make(project);
        fresh->update(unsound);
        fresh->massResolution.send(300);
        EXPECT_FALSE(fresh->stretchParameter());
        EXPECT_FALSE(fresh->driftLength());
    }
}

TEST(SpectrumEditorViewModel, EditsStayInTheModelUntilCommitted) {
    auto spectrum = Spectrum::makeUntitled();
    spectrum->name = "Impact 1";
    spectrum->isSelected = true;
    spectrum->impactSpeed = customunits::measurement::kilometersPerSecond(12.3);
    SpectrumEditorViewModel model(spectrum);
    EXPECT_TRUE(model.hasSpeed.value());
    EXPECT_EQ(model.speed.value(), 12.3);
    EXPECT_EQ(model.name.value(), "Impact 1");

    model.name.send("Renamed");
    model.isSelected.send(false);
    model.hasSpeed.send(false);
    // Nothing reaches the spectrum before "OK": "Cancel" leaves it as it was.
    EXPECT_EQ(spectrum->name, "Impact 1");
    EXPECT_TRUE(spectrum->impactSpeed.has_value());

    // "OK" hands the owner a copy with the edits; the spectrum changes only through its edit.
    const auto edited = model.edited();
    // This compares pointers: the copy must be a separate object, while the equal id still ties it
    // to its spectrum.
    ASSERT_NE(edited, spectrum);
    EXPECT_EQ(edited->id(), spectrum->id());
    EXPECT_EQ(edited->name, "Renamed");
    EXPECT_FALSE(edited->isSelected);
    EXPECT_FALSE(edited->impactSpeed.has_value());
    EXPECT_EQ(spectrum->name, "Impact 1");
    EXPECT_TRUE(spectrum->impactSpeed.has_value());
}

TEST(SpectrumEditorViewModel, SwitchingSpeedOnOffersTheDefaultSpeed) {
    auto spectrum = Spectrum::makeUntitled();
    SpectrumEditorViewModel model(spectrum);
    EXPECT_FALSE(model.hasSpeed.value());
    model.hasSpeed.send(true);
    EXPECT_EQ(model.speed.value(), 5.0);
    // The 20 must not survive switching the speed off; switching it on again starts from the
    // default.
    model.speed.send(20);
    model.hasSpeed.send(false);
    model.hasSpeed.send(true); // on, off, on: the field shows 5 again, and so does the spectrum
    EXPECT_EQ(model.speed.value(), 5.0);
    const auto edited = model.edited();
    ASSERT_TRUE(edited->impactSpeed);
    EXPECT_EQ(edited->impactSpeed->value(), 5.0);
    EXPECT_EQ(edited->impactSpeed->unit()->symbol(), "km/s");

    // A reload drops the edits and shows the spectrum again.
    model.name.send("Other");
    model.reload();
    EXPECT_EQ(model.name.value(), spectrum->name);
}

} // namespace
} // namespace velorametrics

/*
 * Checks how the state of a molecule sequence window is put together from a project, an optional
 * spectrum identifier and the settings. One test follows the lookup of the spectrum in the
 * project, the other reads the values that the model and its plot model start with. The settings
 * are a small stand-alone implementation, so no stored preferences influence the result.
 */
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"

#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"

namespace velorametrics {
namespace {

// The two molecule switches keep what is written to them, as the model under test starts from
// them. The cluster and speed switches answer false and drop writes, so a test cannot turn them
// on.
struct Settings : SequenceSettings {
    bool fit = false, uncertainties = false;
    dataplot::PlotTheme projectPlotTheme() const override { return dataplot::PlotTheme::black; }
    bool showMoleculeFit() const override { return fit; }
    void setShowMoleculeFit(const bool& value) override { fit = value; }
    bool showMoleculeFractionUncertainties() const override { return uncertainties; }
    void setShowMoleculeFractionUncertainties(const bool& value) override { uncertainties = value; }
    bool showClusterFit() const override { return false; }
    void setShowClusterFit(const bool&) override {}
    bool showClusterFractionUncertainties() const override { return false; }
    void setShowClusterFractionUncertainties(const bool&) override {}
    bool showMoleculeSpeedStatisticsFit() const override { return false; }
    void setShowMoleculeSpeedStatisticsFit(const bool&) override {}
    bool showMoleculeSpeedStatisticsUncertainties() const override { return false; }
    void setShowMoleculeSpeedStatisticsUncertainties(const bool&) override {}
    bool showClusterSpeedStatisticsUncertainties() const override { return false; }
    void setShowClusterSpeedStatisticsUncertainties(const bool&) override {}
};

// The spectrum has no lines; identifier and name are all that the lookup test needs.
std::shared_ptr<Spectrum> spectrumWithID(const platform::UUID& id, const std::string& name) {
    auto spectrum = std::make_shared<Spectrum>(id, std::vector<Line>{}, name, 4.71e-7, std::nullopt);
    return spectrum;
}

TEST(MoleculeSequenceWindowState, TheModelGetsTheFirstSpectrumWithTheWindowsIdentifier) {
    const auto executor = platform::TestExecutor::install();
    const auto settings = std::make_shared<Settings>();
    const auto project = Project::makeNew();
    // The test relies on a default-built UUID being a new value: a, b and c must differ, and the
    // one built in the loop below must match no spectrum.
    const platform::UUID a, b, c;
    project->setSpectra({spectrumWithID(a, "A"), spectrumWithID(b, "B"), spectrumWithID(b, "B twin"),
                         spectrumWithID(c, "C")});

    const auto model = MoleculeSequenceWindowState::makeModel(project, nullptr, b, settings);
    ASSERT_TRUE(model->spectrum);
    EXPECT_EQ(model->spectrum->name, "B") << "the earlier of two spectra with one identifier";
    EXPECT_EQ(model->project, project);

    // Two ways to find nothing: no identifier at all, and an identifier that none of the project's
    // spectra has. A model is made in both cases, just without a spectrum.
    for (const std::optional<platform::UUID>& id : {std::optional<platform::UUID>(), std::optional(platform::UUID())})
        EXPECT_FALSE(MoleculeSequenceWindowState::makeModel(project, nullptr, id, settings)->spectrum);
    EXPECT_FALSE(MoleculeSequenceWindowState::makeModel(Project::makeNew(), nullptr, a, settings)->spectrum);

    // Spectra removed afterwards do not change what the model was given.
    project->setSpectra({});
    // The model holds the spectrum itself, so it does not look it up in the project again.
    EXPECT_EQ(model->spectrum->name, "B");
}

TEST(MoleculeSequenceWindowState, InitialStateOfModelAndPlotModel) {
    const auto executor = platform::TestExecutor::install();
    auto settings = std::make_shared<Settings>();
    // Set before the state is made, because the checks below read starting values. The
    // uncertainties switch stays off, so a mix-up of the two would show.
    settings->fit = true;
    const auto state = MoleculeSequenceWindowState::make(Project::makeNew(), nullptr, std::nullopt, settings);
    EXPECT_EQ(state.model->windowTitle.value(), "Molecule Sequence");
    EXPECT_TRUE(state.model->showMoleculeFit.value());
    EXPECT_FALSE(state.model->showMoleculeFractionUncertainties.value());
    EXPECT_FALSE(state.model->subscriptions.empty()) << "the model follows its switches and the project";

    const auto& plot = *state.plotModel;
    EXPECT_FALSE(plot.isTracking.value());
    EXPECT_FALSE(plot.mouseClickLine.value());
    // The window's title is on the sequence model; the plot model's own title starts empty.
    EXPECT_EQ(plot.windowTitle.value(), "");
    EXPECT_FALSE(plot.hasControl);
    EXPECT_FALSE(plot.plot);
    EXPECT_FALSE(plot.graphView.lock());
    EXPECT_FALSE(plot.temporary);
    EXPECT_FALSE(plot.mouseClickPoint);
    EXPECT_EQ(plot.pannel, -1);
    EXPECT_FALSE(plot.completion);
    EXPECT_TRUE(plot.rightClickPoint.empty());
    EXPECT_TRUE(plot.subscriptions.empty());
}

} // namespace
} // namespace velorametrics

/*
 * Checks how the state of the molecule sequence window is put together: which of a project's
 * spectra the model is given for an identifier, and what the model and plot model hold at the
 * start. The first test looks at the model alone through makeModel, the second at the pair that
 * make returns.
 */
#include "Velorametrics/ViewModels/MoleculeSequenceWindowState.hpp"

#include <gtest/gtest.h>

namespace velorametrics {
namespace {

// Takes the identifier from the caller so that two spectra can share one.
std::shared_ptr<Spectrum> spectrumWithID(const platform::UUID& id, const std::string& name) {
    auto spectrum = std::make_shared<Spectrum>(id, std::vector<Line>{}, name, 4.71e-7, std::nullopt);
    return spectrum;
}

TEST(MoleculeSequenceWindowState, TheModelGetsTheFirstSpectrumWithTheWindowsIdentifier) {
    const auto project = Project::makeNew();
    // The test needs default-made identifiers to differ: were a and b equal, looking up b would
    // find "A".
    const platform::UUID a, b, c;
    project->setSpectra({spectrumWithID(a, "A"), spectrumWithID(b, "B"), spectrumWithID(b, "B twin"),
                         spectrumWithID(c, "C")});

    const auto model = MoleculeSequenceWindowState::makeModel(project, b, {});
    ASSERT_TRUE(model->spectrum);
    EXPECT_EQ(model->spectrum->name, "B") << "the earlier of two spectra with one identifier";
    EXPECT_EQ(model->project, project);

    // Neither a missing identifier nor one that no spectrum has falls back to the project's first
    // spectrum.
    for (const std::optional<platform::UUID>& id : {std::optional<platform::UUID>(), std::optional(platform::UUID())})
        EXPECT_FALSE(MoleculeSequenceWindowState::makeModel(project, id, {})->spectrum);
    EXPECT_FALSE(MoleculeSequenceWindowState::makeModel(Project::makeNew(), a, {})->spectrum);

    // Spectra removed afterwards do not change what the model was given.
    project->setSpectra({});
    EXPECT_EQ(model->spectrum->name, "B");
}

TEST(MoleculeSequenceWindowState, InitialStateOfModelAndPlotModel) {
    // The two options have opposite values, so exchanging them on the way to the model would fail
    // the checks below.
    const auto state = MoleculeSequenceWindowState::make(Project::makeNew(), std::nullopt,
                                                         {.showMoleculeFit = true, .showMoleculeFractionUncertainties = false});
    EXPECT_EQ(state.model->windowTitle.value(), "Molecule Sequence");
    EXPECT_TRUE(state.model->showMoleculeFit.value());
    EXPECT_FALSE(state.model->showMoleculeFractionUncertainties.value());
    EXPECT_TRUE(state.model->subscriptions.empty());

    const auto& plot = *state.plotModel;
    EXPECT_FALSE(plot.isTracking.value());
    EXPECT_FALSE(plot.mouseClickLine.value());
    EXPECT_EQ(plot.windowTitle.value(), "");
    EXPECT_FALSE(plot.hasControl.value());
    EXPECT_FALSE(plot.mouseClickPoint);
    EXPECT_EQ(plot.pannel, -1);
    EXPECT_FALSE(plot.completion);
    EXPECT_TRUE(plot.rightClickPoint.empty());
    EXPECT_TRUE(plot.subscriptions.empty());
}

} // namespace
} // namespace velorametrics

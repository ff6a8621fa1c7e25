/*
 * Calls the plot menu's target as the menu would and checks where each request ends up: in the
 * preferences, the project, the view model's subjects or the intent service. Statistics requests
 * go through the intent service, whose handled intents the fixture turns into window locators and
 * collects. The target asks for the current document's project through a callback, so a test can
 * exchange that project without touching the view model.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Intents/WindowIntents.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/ViewModels/VelorametricsPlotMenuTarget.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using Dialog = SpectrumPlotMenuTarget::Dialog;
using Dialogs = VelorametricsViewModel::Dialogs;

/// The plot menu's target over a view model of a project with one loaded spectrum; statistics
/// postings are turned into the windows they would open.
class PlotMenuTarget : public ViewModelTest {
protected:
    PlotMenuTarget() {
        project_->projectName = "Saturn dust";
        project_->setSpectra({std::make_shared<Spectrum>(platform::UUID::random(),
                                                         std::vector<Line>{gaussianLine(12, 1, 1), gaussianLine(56, 1, 1)},
                                                         "S", 4.71e-7, std::nullopt)});
        // Selecting and loading are separate steps: the statistics windows go by the project's
        // selected spectrum, while the view model's rows come from loadSpectrum.
        project_->selectedSpectrumIDSubject.send(project_->spectra()[0]->id());
        model_->loadSpectrum(project_->spectra()[0]->id());
        settle();
        // The handled intent is optional, and an empty one opens no window.
        scene_ = intents_.handledIntent.sink([this](const std::optional<AppIntentService::HandledIntent>& handled) {
            if (handled) openWindowForIntent(*handled, [this](const WindowLocator& locator) { opened_.push_back(locator); });
        });
        // Subscribed once the load has settled. Subscribing may itself count a request, so tests
        // compare with the count taken just before an action and not with zero.
        plots_ = model_->presentPlot.sink([this](const std::vector<LineTableRow>&) { ++plotRequests_; });
    }

    std::shared_ptr<VelorametricsViewModel> model_ =
        VelorametricsViewModel::make(project_, preferences_, std::make_shared<FakePlotBuilder>());
    // The target's callback reads this member at the time of the call, so assigning another
    // project, or null, takes effect at the next request.
    std::shared_ptr<Project> currentDocumentProject_ = project_;
    AppIntentService intents_;
    // Built from the view model and the intent service, so it has to be declared after both.
    VelorametricsPlotMenuTarget target_{model_, [this] { return currentDocumentProject_; }, intents_};
    platform::Cancellable scene_, plots_;
    std::vector<WindowLocator> opened_;
    int plotRequests_ = 0;
};

TEST_F(PlotMenuTarget, SettingsTogglesReachTheSettingsAndPlotAgain) {
    // Pairs a setter and getter of the target with a reference to the preference behind them.
    // Reading that field directly shows that the value was stored and not just remembered by the
    // target.
    struct Toggle {
        const char* name;
        void (SpectrumPlotMenuTarget::*set)(bool);
        bool (SpectrumPlotMenuTarget::*get)() const;
        bool& stored;
    };
    const Toggle toggles[] = {
        {"labels", &SpectrumPlotMenuTarget::setShowLineLabels, &SpectrumPlotMenuTarget::showLineLabels, preferences_->labels},
        {"major", &SpectrumPlotMenuTarget::setOnlyLabelMajor, &SpectrumPlotMenuTarget::onlyLabelMajor, preferences_->onlyMajor},
        {"range", &SpectrumPlotMenuTarget::setRestrictToDynamicRange, &SpectrumPlotMenuTarget::restrictToDynamicRange,
         preferences_->restrict},
    };
    for (const auto& toggle : toggles) {
        // Flipping the present value makes a real change whatever the default is.
        const bool flipped = !toggle.stored;
        const int before = plotRequests_;
        (target_.*toggle.set)(flipped);
        EXPECT_EQ(toggle.stored, flipped) << toggle.name;
        EXPECT_EQ((target_.*toggle.get)(), flipped) << toggle.name;
        // One change asks for exactly one new plot; a setter that asked twice would fail here as
        // well.
        EXPECT_EQ(plotRequests_, before + 1) << toggle.name;
    }

    // Filtering is kept on the project and not in the preferences, so it is checked apart from the
    // table above. Both directions are tried.
    target_.setFiltering(true);
    EXPECT_TRUE(project_->isFiltering);
    EXPECT_TRUE(target_.isFiltering());
    target_.setFiltering(false);
    EXPECT_FALSE(target_.isFiltering());
}

TEST_F(PlotMenuTarget, DialogsProjectNameAndPdfRequests) {
    // Puts another dialog in place first, so that the next request has something to replace.
    model_->presentDialog.send(Dialogs::presentUpdateLinesDialog);
    target_.presentDialog(Dialog::presentClusterFilterDialog);
    EXPECT_EQ(model_->presentDialog.value(), Dialogs::presentClusterFilterDialog) << "replaces the pending one";
    target_.presentDialog(Dialog::presentDynamicRangeDialog);
    EXPECT_EQ(model_->presentDialog.value(), Dialogs::presentDynamicRangeDialog);

    EXPECT_EQ(target_.projectName(), "Saturn dust");
    std::vector<std::filesystem::path> requested;
    auto token = model_->requestSavePDF.sink([&](const std::filesystem::path& path) { requested.push_back(path); });
    target_.requestSavePDF("/tmp/Saturn dust.pdf");
    // The path arrives unchanged, space included, and once: one request gives one entry.
    EXPECT_EQ(requested, std::vector<std::filesystem::path>{"/tmp/Saturn dust.pdf"});
}

TEST_F(PlotMenuTarget, LineOperationsReachTheViewModel) {
    // Line operations are awaited with settle() before their outcome is checked. For the
    // isotopologues the check is that no operation is left pending.
    target_.addIsotopologues();
    settle();
    EXPECT_FALSE(model_->hasPendingOperations());
    target_.clearSpectrum();
    settle();
    // Clearing has to empty both the rows on show and the lines of the project's own spectrum;
    // otherwise the two would disagree.
    EXPECT_TRUE(model_->rows().empty());
    EXPECT_TRUE(project_->spectra()[0]->lines().empty());
}

TEST_F(PlotMenuTarget, StatisticsOpenForTheCurrentDocumentsSelectedSpectrum) {
    const auto selected = project_->spectra()[0]->id();
    target_.openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    target_.openStatistics(SpectrumPlotMenuTarget::Statistics::moleculeSequence);
    // The locators come in the order of the requests, and both carry the project's identifier with
    // that of its selected spectrum.
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{ClusterSequenceWindowLocator{project_->id, selected},
                                                   MoleculeSequenceWindowLocator{project_->id, selected}}));

    // The current document is another window's: its project is the one opened.
    auto other = Project::makeNew();
    other->setSpectra({Spectrum::makeUntitled()});
    other->selectedSpectrumIDSubject.send(other->spectra()[0]->id());
    // The view model still belongs to project_, so a locator naming the other project can only
    // have come through the callback.
    currentDocumentProject_ = other;
    // Drops the windows recorded so far, so that the comparison covers the next request alone.
    opened_.clear();
    target_.openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{ClusterSequenceWindowLocator{other->id, other->spectra()[0]->id()}}));

    currentDocumentProject_ = nullptr;
    opened_.clear();
    target_.openStatistics(SpectrumPlotMenuTarget::Statistics::clusterSequence);
    EXPECT_TRUE(opened_.empty()) << "no document, no window";
}

} // namespace
} // namespace velorametrics

/*
 * Clicks statistics and catalog buttons against a real AppIntentService and checks which windows
 * the postings ask for. A fixture subscribes to the service as a scene would: a click posts an
 * intent, the sink notes the posting's id and, if the intent names a window, its locator. Projects
 * and their selected spectra are set up first, because the button and its intent work out project
 * and spectrum from them. The last test compares the button titles.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "PostedIntents.hpp"

namespace velorametrics {
namespace {

using SV = StatisticsViewer;

/// The application scene's side: the windows that postings open.
class StatisticsButtons : public ::testing::Test {
protected:
    StatisticsButtons() {
        // Subscribing delivers the current value at once, here an absent one, so the guard keeps
        // the start-up call from counting as a posting. Nothing in this fixture clears a posting
        // afterwards.
        scene_ = service_.handledIntent.sink([this](const auto& handled) {
            if (handled) {
                ids_.push_back(handled->id);
                if (auto locator = testing::requestedLocator(*handled)) opened_.push_back(*locator);
            }
        });
        current_->setSpectra({Spectrum::makeUntitled(), Spectrum::makeUntitled()});
    }
    /// A menu entry: neither project nor spectrum passed.
    void clickMenu(SV kind, const std::shared_ptr<Project>& currentDocument) {
        // With both arguments null, the current document has to supply the project and its
        // selected spectrum.
        OpenStatisticsButton(kind, nullptr, nullptr, std::nullopt, currentDocument).click(service_);
    }

    AppIntentService service_;
    platform::Cancellable scene_;
    std::vector<WindowLocator> opened_;
    std::vector<std::string> ids_;
    std::shared_ptr<Project> current_ = std::make_shared<Project>();
};

TEST_F(StatisticsButtons, MenuEntriesFollowTheCurrentDocument) {
    const auto selected = current_->spectra()[1]->id();
    current_->windowState().selectedSpectrumIDSubject.send(selected);
    clickMenu(SV::clusterSequence, current_);
    clickMenu(SV::lineAreaSpeedDependence, current_);
    // The selection goes into the cluster locator only; a speed dependence window is identified by
    // its project alone.
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{ClusterSequenceWindowLocator{current_->id, selected},
                                                   LineAreaSpeedDependenceWindowLocator{current_->id}}));

    opened_.clear();
    current_->windowState().selectedSpectrumIDSubject.send(std::nullopt);
    // Without a selection the two sequence kinds yield no locator, so five clicks open three
    // windows, in declaration order.
    for (const auto kind : platform::allCases<SV>()) clickMenu(kind, current_);
    EXPECT_EQ(opened_, (std::vector<WindowLocator>{CompositionSpeedDependenceWindowLocator{current_->id},
                                                   LineAreaSpeedDependenceWindowLocator{current_->id},
                                                   MoleculeSpeedDependenceWindowLocator{current_->id}}));

    opened_.clear();
    for (const auto kind : platform::allCases<SV>()) clickMenu(kind, nullptr); // no document open
    EXPECT_TRUE(opened_.empty());
    // The ids were not cleared with opened_, so they add up over the test: 2 clicks, then 5, then
    // 5.
    EXPECT_EQ(ids_.size(), 12u); // every click posts, with or without a window to open
}

TEST_F(StatisticsButtons, APassedProjectTakesTheCurrentDocumentsSelectionFirst) {
    auto passed = std::make_shared<Project>();
    passed->setSpectra({Spectrum::makeUntitled()});
    const auto passedSelection = passed->spectra()[0]->id();
    passed->windowState().selectedSpectrumIDSubject.send(passedSelection);
    const auto currentSelection = current_->spectra()[0];
    current_->windowState().selectedSpectrumIDSubject.send(currentSelection->id());

    const OpenStatisticsButton button(SV::moleculeSequence, passed, nullptr, std::nullopt, current_);
    EXPECT_EQ(button.project, passed);
    EXPECT_EQ(button.spectrum, currentSelection);
    // The locator mixes both sources: the window belongs to the passed project, while the spectrum
    // is the one selected in the current document.
    EXPECT_EQ(button.intent().locator, WindowLocator(MoleculeSequenceWindowLocator{passed->id, currentSelection->id()}));

    // Nothing selected in the current document: the intent falls back on the passed project's.
    current_->windowState().selectedSpectrumIDSubject.send(std::nullopt);
    const OpenStatisticsButton fallback(SV::moleculeSequence, passed, nullptr, std::nullopt, current_);
    // The button itself holds no spectrum here. The passed project's selection only enters when
    // the intent is built from a null spectrum.
    EXPECT_FALSE(fallback.spectrum);
    EXPECT_EQ(fallback.intent().locator, WindowLocator(MoleculeSequenceWindowLocator{passed->id, passedSelection}));
}

TEST_F(StatisticsButtons, TheLineCatalogButtonOpensTheCatalogOfItsProject) {
    const CatalogButton button{CatalogType::lineTypesCatalog, "books.vertical", current_};
    button.click(service_);
    button.click(service_);
    // Two clicks give two equal locators, since a repeated request is not merged; only the posting
    // ids tell them apart.
    EXPECT_EQ(opened_, (std::vector<WindowLocator>(2, LineCatalogWindowLocator{current_->id})));
    ASSERT_EQ(ids_.size(), 2u);
    EXPECT_NE(ids_[0], ids_[1]);
    const auto intent = button.intent();
    EXPECT_EQ(intent.catalog->catalog, "Line Catalogs");
    EXPECT_EQ(intent.catalog->type, CatalogType::lineTypesCatalog);
    // The catalog entity gets a new id with every call of intent(), so two intents of one button
    // can't be matched by that id.
    EXPECT_NE(intent.catalog->id, button.intent().catalog->id);
    CatalogButton{CatalogType::clusterTypesCatalog, std::nullopt, nullptr}.click(service_); // no project: no window
    EXPECT_EQ(opened_.size(), 2u);
}

TEST(IntentButtonTitles, AreTheButtonsOwn) {
    std::vector<std::string_view> statistics, catalogs;
    for (const auto kind : platform::allCases<SV>()) statistics.push_back(statisticsButtonTitle(kind));
    for (const auto kind : platform::allCases<CatalogType>()) catalogs.push_back(catalogButtonTitle(kind));
    // These differ from the enumerations' display titles: clusterSequence is "Ion Cluster
    // Sequence" on its button but "Cluster Sequence" as a case. The views are kept past the call,
    // so the title functions must return text that outlives it.
    EXPECT_EQ(statistics, (std::vector<std::string_view>{"Ion Cluster Sequence", "Molecule Sequence",
                                                         "Composition Speed Dependence", "Line Area Speed Dependence",
                                                         "Sequence Speed Dependence"}));
    EXPECT_EQ(catalogs, (std::vector<std::string_view>{"Line Catalogs", "Composition Types", "Cluster Catalogs",
                                                       "Instruments", "Targets", "Materials", "Spectrum Templates"}));
}

} // namespace
} // namespace velorametrics

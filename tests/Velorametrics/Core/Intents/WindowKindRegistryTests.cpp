/*
 * Checks the registry that ties window keys, titles, intents and locators together, and the
 * WindowLocator values used to look kinds up. The program's own kinds are compared row by row with
 * a table, then reached through identifiers, window types and locators. A separate registry is
 * used for adding and removing, so the shared one is only read. The locator tests at the end cover
 * equality, access to the wrapped record and hashing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"

namespace velorametrics {
namespace {

TEST(WindowKindRegistry, TheProgramsKindsKeepTheirKeysTitlesAndOrder) {
    // The last field tells whether a kind is opened with a locator, as the three catalog and five
    // statistics windows are. The others open without one.
    struct Row {
        std::string key, title, buttonTitle;
        bool byLocator;
    };
    // The scenes' declaration order; the what's-new window, opened by intent only, last.
    const std::vector<Row> expected{
        {"fetchRessources", "Fetch Resources", "", false},
        {"MainView", "", "", false},
        {"lineDatabaseView", "Line Types Database", "Line Database...", false},
        {"lineCatalogView", "Line Types Catalog", "Line Catalogs", true},
        {"clusterCatalogView", "Cluster Types Catalog", "Cluster Catalogs", true},
        {"compositionTypeCatalogView", "Composition Types Catalog", "Composition Types", true},
        {"releaseNotesView", "Spectrum Release Notes", "Release Notes...", false},
        {"clusterSequenceView", "Ion Cluster Sequence", "Ion Cluster Sequence", true},
        {"moleculeSequenceView", "Molecule Cluster Sequence", "Molecule Sequence", true},
        {"compositionSpeedDependenceView", "Composition Speed Dependence", "Composition Speed Dependence", true},
        {"lineAreaSpeedDependenceView", "Line Area Speed Dependence", "Line Area Speed Dependence", true},
        {"moleculeSpeedDependenceView", "Sequence Speed Dependence", "Sequence Speed Dependence", true},
        {"aboutView", "About Velorametrics", "About Velorametrics", false},
        {"settingsView", "Settings", "Settings...", false},
    };
    const auto& registry = WindowKindRegistry::shared();
    const auto kinds = registry.kinds();
    // Has to stop the test on a difference, because the loop reads both lists with one index.
    ASSERT_EQ(kinds.size(), expected.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(kinds[i]->key, expected[i].key);
        EXPECT_EQ(kinds[i]->title, expected[i].title);
        EXPECT_EQ(kinds[i]->buttonTitle, expected[i].buttonTitle);
        EXPECT_EQ(kinds[i]->opensByLocator(), expected[i].byLocator);
    }
    // Every identifier of the program names a kind but "whatsNewView" (no such window: the
    // release notes say what is new), and so does every locator record.
    for (AppWindows window : allAppWindows())
        EXPECT_EQ(registry.kind(window) != nullptr, window != AppWindows::whatsNewView) << rawValue(window);
    // Compares addresses, so both lookups must lead to the same registered kind, not just to two
    // alike.
    EXPECT_EQ(registry.kind(WindowType::whatsNew), registry.kind(AppWindows::releaseNotesView));
    const platform::UUID project = platform::UUID::random();
    // One locator of each record type. The ids don't matter, which is why the molecule record can
    // take the project's id as its spectrum.
    for (const WindowLocator& locator :
         std::vector<WindowLocator>{ClusterSequenceWindowLocator{project, std::nullopt},
                                    MoleculeSequenceWindowLocator{project, project},
                                    CompositionSpeedDependenceWindowLocator{project},
                                    LineAreaSpeedDependenceWindowLocator{project},
                                    MoleculeSpeedDependenceWindowLocator{project}, LineCatalogWindowLocator{project},
                                    CompositionTypeCatalogWindowLocator{project}, ClusterCatalogWindowLocator{project}}) {
        const WindowKind* kind = registry.kind(locator);
        ASSERT_TRUE(kind) << locator.kind();
        EXPECT_TRUE(kind->opensByLocator()) << locator.kind();
    }
}

TEST(WindowKindRegistry, AKindNeedsItsOwnKeyAndIntent) {
    // Starts out with the program's kinds, so that their keys and intents are already taken when
    // the additions below are tried.
    WindowKindRegistry registry(WindowKindRegistry::programKinds());
    // The last three entries have a new key each, so only the statistics kind, catalog type or
    // window type they claim can be the reason for refusal.
    const std::vector<std::pair<WindowKind, std::string>> refused{
        {WindowKind{.key = ""}, "no key"},
        {WindowKind{.key = "settingsView"}, "a taken key"},
        {WindowKind{.key = "otherSequence", .statistics = StatisticsViewer::moleculeSequence}, "a statistics kind taken"},
        {WindowKind{.key = "otherCatalog", .catalog = CatalogType::lineTypesCatalog}, "a catalog kind taken"},
        {WindowKind{.key = "otherAbout", .windowTypes = {WindowType::about}}, "a window type taken"},
    };
    for (const auto& [kind, why] : refused) EXPECT_THROW(registry.add(kind), std::invalid_argument) << why;
    // The refusal must come before anything is stored; otherwise a rejected kind would still raise
    // this count.
    EXPECT_EQ(registry.kinds().size(), WindowKindRegistry::programKinds().size()) << "nothing refused was kept";

    // Kinds stay in place while others come and go: what was looked up stays valid.
    const WindowKind* settings = registry.kind(AppWindows::settingsView);
    // Forty additions are enough to make a growing array move its elements, which would leave the
    // pointer above dangling if kinds were stored directly in one.
    for (int i = 0; i < 40; ++i) registry.add(WindowKind{.key = "extra" + std::to_string(i)});
    registry.remove("extra3");
    // Compares the address first; reading the title through the old pointer then shows that it
    // still refers to the same kind.
    EXPECT_EQ(registry.kind(AppWindows::settingsView), settings);
    EXPECT_EQ(settings->title, "Settings");
    EXPECT_FALSE(registry.kind("extra3"));
    // The loop ends with "extra39", so removing "extra3" took away only the exact key, not those
    // that begin with it.
    EXPECT_TRUE(registry.kind("extra39"));
}

TEST(WindowLocator, EqualOnlyForTheSameKindAndValue) {
    const platform::UUID a = platform::UUID::random();
    const platform::UUID b = platform::UUID::random();
    EXPECT_EQ(WindowLocator(LineCatalogWindowLocator{a}), WindowLocator(LineCatalogWindowLocator{a}));
    EXPECT_NE(WindowLocator(LineCatalogWindowLocator{a}), WindowLocator(LineCatalogWindowLocator{b}));
    EXPECT_NE(WindowLocator(LineCatalogWindowLocator{a}), WindowLocator(ClusterCatalogWindowLocator{a}))
        << "the same id in another kind of window";
    const WindowLocator sequence = ClusterSequenceWindowLocator{a, b};
    // The kind text of a locator equals the key of its window in the registry table.
    EXPECT_EQ(sequence.kind(), "clusterSequenceView");
    ASSERT_TRUE(sequence.as<ClusterSequenceWindowLocator>());
    EXPECT_EQ(sequence.as<ClusterSequenceWindowLocator>()->spectrumID, b);
    // Asking for another record type gives an empty result, although the molecule record holds the
    // same two ids.
    EXPECT_FALSE(sequence.as<MoleculeSequenceWindowLocator>());
}

TEST(WindowLocator, RecordsHashByTheirFields) {
    const platform::UUID a = platform::UUID::random();
    const platform::UUID b = platform::UUID::random();
    const std::unordered_set<ClusterSequenceWindowLocator> sequences{
        {a, std::nullopt}, {a, b}, {b, a}, {a, b} /* again */};
    // The second {a, b} is dropped, while {b, a} stays: the same ids in swapped roles are another
    // window.
    EXPECT_EQ(sequences.size(), 3u);
    EXPECT_TRUE(sequences.contains({a, std::nullopt}));
    const std::unordered_set<LineCatalogWindowLocator> catalogs{{a}, {b}, {a}};
    EXPECT_EQ(catalogs.size(), 2u);
    // Equal records must hash alike, or an unordered set couldn't find an entry again.
    EXPECT_EQ(std::hash<MoleculeSpeedDependenceWindowLocator>{}({a}), std::hash<MoleculeSpeedDependenceWindowLocator>{}({a}));
}

} // namespace
} // namespace velorametrics

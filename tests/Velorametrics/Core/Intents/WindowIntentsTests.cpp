/*
 * Follows window intents from construction to delivery. Building an intent fixes its locator from
 * the kind, project and spectrum or selection; perform() then posts it to an AppIntentService,
 * whose receivers read the locator and open a window. The first tests check the locators by
 * themselves. The service tests record events from several receivers in one list and compare the
 * entire sequence, because a scene that clears a posting must not hide it from the others.
 */
#include <gtest/gtest.h>

#include "../ModelFixtures.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "PostedIntents.hpp"

namespace velorametrics {
namespace {

// A count of 0 gives a project without spectra, enough for catalog intents, whose locators need
// only the project's id.
std::shared_ptr<Project> projectWithSpectra(int count) {
    auto project = std::make_shared<Project>();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < count; ++i) spectra.push_back(Spectrum::makeUntitled());
    project->setSpectra(spectra);
    return project;
}

TEST(OpenStatisticsViewerIntent, LocatorsFollowTheKindProjectAndSpectrum) {
    const auto project = projectWithSpectra(2);
    const auto spectra = testing::writable(project->spectra());
    // The new name lets the check further down see that the intent's spectrum entity was filled
    // from the selected spectrum, name included.
    spectra[1]->name = "Second";
    const auto p = project->id;
    const auto given = spectra[0]->id();
    const auto selected = spectra[1]->id();
    using SV = StatisticsViewer;

    // Given spectrum, then the project's selection, then nothing selected.
    EXPECT_EQ(OpenStatisticsViewerIntent(SV::clusterSequence, project, spectra[0]).locator,
              WindowLocator(ClusterSequenceWindowLocator{p, given}));
    project->windowState().selectedSpectrumIDSubject.send(selected);
    // The null spectrum makes the intent use the project's selection, both for the locator and for
    // its own spectrum parameter.
    const OpenStatisticsViewerIntent followed(SV::moleculeSequence, project, nullptr);
    EXPECT_EQ(followed.locator, WindowLocator(MoleculeSequenceWindowLocator{p, selected}));
    EXPECT_EQ(followed.spectrum, (SpectrumEntity{selected, "Second"}));
    EXPECT_EQ(followed.project, (ProjectEntity{p, "Untitled"}));
    EXPECT_EQ(followed.statistics, SV::moleculeSequence);

    // Withdraws the selection, so that the table below shows which kinds can do without a
    // spectrum.
    project->windowState().selectedSpectrumIDSubject.send(std::nullopt);
    // The locator is optional in the table because a missing one is an expected result: the two
    // sequence kinds have none without a spectrum, the three speed dependence kinds need only the
    // project.
    const struct {
        SV kind;
        std::optional<WindowLocator> locator;
    } unselected[]{{SV::clusterSequence, std::nullopt},
                   {SV::moleculeSequence, std::nullopt},
                   {SV::compositionSpeedDependence, CompositionSpeedDependenceWindowLocator{p}},
                   {SV::lineAreaSpeedDependence, LineAreaSpeedDependenceWindowLocator{p}},
                   {SV::moleculeSpeedDependence, MoleculeSpeedDependenceWindowLocator{p}}};
    for (const auto& c : unselected) {
        const OpenStatisticsViewerIntent intent(c.kind, project, nullptr);
        EXPECT_EQ(intent.locator, c.locator) << platform::description(c.kind);
        EXPECT_FALSE(intent.spectrum);
        // Without a project there is never a locator, even with a spectrum.
        const OpenStatisticsViewerIntent orphan(c.kind, nullptr, spectra[0]);
        EXPECT_FALSE(orphan.locator);
        EXPECT_FALSE(orphan.project);
    }
    // An intent built without arguments has neither a kind nor a project to derive a window from.
    EXPECT_FALSE(OpenStatisticsViewerIntent().locator);
    EXPECT_FALSE(OpenStatisticsViewerIntent().statistics);
}

TEST(OpenCatalogIntent, LocatorsOfTheThreeCatalogWindows) {
    const auto project = projectWithSpectra(0);
    // The id is random and the name is arbitrary, since the locator depends on the catalog type
    // and the project alone.
    const auto entity = [](CatalogType type) { return CatalogEntity{platform::UUID::random(), std::nullopt, "C", type}; };
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::lineTypesCatalog), project).locator,
              WindowLocator(LineCatalogWindowLocator{project->id}));
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::compositionTypesCatalog), project).locator,
              WindowLocator(CompositionTypeCatalogWindowLocator{project->id}));
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::clusterTypesCatalog), project).locator,
              WindowLocator(ClusterCatalogWindowLocator{project->id}));
    // The missing project leaves both the locator and the project parameter absent.
    const OpenCatalogIntent noProject(entity(CatalogType::targetsCatalog), nullptr);
    EXPECT_FALSE(noProject.locator);
    EXPECT_FALSE(noProject.project);
    // A catalog type without a window: the intent keeps its parameters and opens nothing.
    const OpenCatalogIntent materials(entity(CatalogType::materialsCatalog), project);
    EXPECT_FALSE(materials.locator);
    ASSERT_TRUE(materials.catalog);
    EXPECT_EQ(materials.catalog->type, CatalogType::materialsCatalog);
}

TEST(AppIntentService, ReceiversSeeEachPostingBeforeTheChangeHandlerClearsIt) {
    AppIntentService service;
    const auto project = projectWithSpectra(1);
    std::vector<std::string> events;
    // Two document windows receive the values; the scene's handler opens and clears.
    auto first = service.handledIntent.sink([&](const auto& handled) { events.push_back(handled ? "1:" + handled->id : "1:-"); });
    auto second = service.handledIntent.sink([&](const auto& handled) { events.push_back(handled ? "2:" + handled->id : "2:-"); });
    std::vector<WindowLocator> opened;
    // Runs after the sinks have received the value. Its own send starts another round with the
    // absent value, which reaches this handler again; the early return ends that chain.
    auto scene = service.onChange([&] {
        const auto handled = service.handledIntent.value();
        events.push_back(handled ? "scene:" + handled->id : "scene:-");
        if (!handled) return;
        if (auto locator = testing::requestedLocator(*handled)) opened.push_back(*locator);
        service.handledIntent.send(std::nullopt);
    });
    // Subscribing already delivered the absent value to the sinks; those entries would shift the
    // indices used below.
    events.clear();

    const OpenStatisticsViewerIntent intent(StatisticsViewer::lineAreaSpeedDependence, project, nullptr);
    intent.perform(service);
    intent.perform(service);
    // Two postings make six events each: both sinks and the scene see the id, then all three see
    // the absent value.
    ASSERT_EQ(events.size(), 12u);
    // Cuts off the two characters "1:" and leaves the id. Index 6 is the first event of the second
    // posting.
    const std::string a = events[0].substr(2);
    const std::string b = events[6].substr(2);
    // Performing the same intent again still makes a posting with an id of its own.
    EXPECT_NE(a, b);
    // Parsing and printing gives upper case, so the text only equals itself if it was upper case
    // before.
    EXPECT_EQ(platform::UUID::fromString(a).value().uuidString(), a) << "upper-case UUID text";
    EXPECT_EQ(events, (std::vector<std::string>{"1:" + a, "2:" + a, "scene:" + a, "1:-", "2:-", "scene:-", "1:" + b,
                                                "2:" + b, "scene:" + b, "1:-", "2:-", "scene:-"}));
    EXPECT_EQ(opened, (std::vector<WindowLocator>(2, LineAreaSpeedDependenceWindowLocator{project->id})));
    EXPECT_FALSE(service.handledIntent.value());

    // Built by the system: no locator, no window, and the posting is cleared all the same.
    OpenStatisticsViewerIntent().perform(service);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(service.handledIntent.value());

    // A window shown later receives only the absent value.
    std::vector<bool> late;
    auto later = service.handledIntent.sink([&](const auto& handled) { late.push_back(handled.has_value()); });
    EXPECT_EQ(late, std::vector<bool>{false});

    // With no handler the posting stays until the next one replaces it.
    scene.cancel();
    intent.perform(service);
    // The two sinks are still subscribed, but neither of them clears the value.
    EXPECT_TRUE(service.handledIntent.value());
}

TEST(AppIntentService, APostingMadeDuringDeliveryFollowsIt) {
    AppIntentService service;
    const auto project = projectWithSpectra(0);
    std::vector<std::string> order;
    auto first = service.handledIntent.sink([&](const auto& handled) {
        if (!handled) return order.push_back("-");
        const auto* intent = AppIntentService::intentAs<OpenCatalogIntent>(*handled);
        order.push_back(intent ? "catalog" : "statistics");
        // Posts from inside a delivery. It does so only for the statistics intent; answering the
        // catalog posting as well would go on without end.
        if (!intent) OpenCatalogIntent(CatalogEntity{}, project).perform(service);
    });
    auto second = service.handledIntent.sink([&](const auto& handled) {
        order.push_back(handled ? "2:" + std::string(handled->intent->title()) : "2:-");
    });
    auto scene = service.onChange([&] {
        // Sending only when a value is present keeps the handler from reacting to its own
        // clearing.
        if (service.handledIntent.value()) service.handledIntent.send(std::nullopt);
    });
    order.clear();
    // The project has no spectra, so this intent has no locator; it is posted and delivered all
    // the same.
    OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, project, nullptr).perform(service);
    // The catalog posting is made while the first sink handles "statistics", yet it arrives only
    // after the second sink has seen that posting and the scene has cleared it. Delivered at once,
    // it would reach the second sink before the statistics posting did.
    EXPECT_EQ(order, (std::vector<std::string>{"statistics", "2:Open Event Statistics", "-", "2:-", "catalog",
                                               "2:Open Catalog", "-", "2:-"}));
}

} // namespace
} // namespace velorametrics

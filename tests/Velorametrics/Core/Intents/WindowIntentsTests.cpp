#include <gtest/gtest.h>

#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

std::shared_ptr<Project> projectWithSpectra(int count) {
    auto project = std::make_shared<Project>();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < count; ++i) spectra.push_back(Spectrum::makeUntitled());
    project->setSpectra(spectra);
    return project;
}

TEST(OpenStatisticsViewerIntent, LocatorsFollowTheKindProjectAndSpectrum) {
    const auto project = projectWithSpectra(2);
    const auto spectra = project->spectra();
    spectra[1]->name = "Second";
    const auto p = project->id;
    const auto given = spectra[0]->id();
    const auto selected = spectra[1]->id();
    using SV = StatisticsViewer;

    // Given spectrum, then the project's selection, then nothing selected.
    EXPECT_EQ(OpenStatisticsViewerIntent(SV::clusterSequence, project, spectra[0]).locator,
              WindowLocator(ClusterSequenceWindowLocator{p, given}));
    project->selectedSpectrumIDSubject.send(selected);
    const OpenStatisticsViewerIntent followed(SV::moleculeSequence, project, nullptr);
    EXPECT_EQ(followed.locator, WindowLocator(MoleculeSequenceWindowLocator{p, selected}));
    EXPECT_EQ(followed.spectrum, (SpectrumEntity{selected, "Second"}));
    EXPECT_EQ(followed.project, (ProjectEntity{p, "Untitled"}));
    EXPECT_EQ(followed.statistics, SV::moleculeSequence);

    project->selectedSpectrumIDSubject.send(std::nullopt);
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
    EXPECT_FALSE(OpenStatisticsViewerIntent().locator);
    EXPECT_FALSE(OpenStatisticsViewerIntent().statistics);
}

TEST(OpenCatalogIntent, LocatorsOfTheThreeCatalogWindows) {
    const auto project = projectWithSpectra(0);
    const auto entity = [](CatalogType type) { return CatalogEntity{platform::UUID::random(), std::nullopt, "C", type}; };
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::lineTypesCatalog), project).locator,
              WindowLocator(LineCatalogWindowLocator{project->id}));
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::compositionTypesCatalog), project).locator,
              WindowLocator(CompositionTypeCatalogWindowLocator{project->id}));
    EXPECT_EQ(OpenCatalogIntent(entity(CatalogType::clusterTypesCatalog), project).locator,
              WindowLocator(ClusterCatalogWindowLocator{project->id}));
    const OpenCatalogIntent noProject(entity(CatalogType::targetsCatalog), nullptr);
    EXPECT_FALSE(noProject.locator);
    EXPECT_FALSE(noProject.project);
    EXPECT_DEATH(OpenCatalogIntent(entity(CatalogType::materialsCatalog), project), "no catalog window");
}

TEST(AppIntentService, EveryObserverSeesEachPostingBeforeItIsReset) {
    AppIntentService service;
    const auto project = projectWithSpectra(1);
    std::vector<WindowLocator> opened;
    std::vector<std::string> seen;
    std::vector<std::optional<std::string>> late;
    // The scene opens windows; a document window just looks.
    auto scene = service.handledIntent.sink([&](const auto& handled) {
        if (handled) openWindowForIntent(*handled, [&](const WindowLocator& l) { opened.push_back(l); });
    });
    auto window = service.handledIntent.sink([&](const auto& handled) {
        if (handled) seen.push_back(handled->id);
    });

    const OpenStatisticsViewerIntent intent(StatisticsViewer::lineAreaSpeedDependence, project, nullptr);
    intent.perform(service);
    intent.perform(service);
    OpenStatisticsViewerIntent().perform(service); // built by the system: no locator, no window
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0].size(), 36u);
    EXPECT_EQ(opened, (std::vector<WindowLocator>(2, LineAreaSpeedDependenceWindowLocator{project->id})));
    EXPECT_FALSE(service.handledIntent.value());

    // A window shown later receives only the absent value.
    auto later = service.handledIntent.sink([&](const auto& handled) {
        late.push_back(handled ? std::optional(handled->id) : std::nullopt);
    });
    EXPECT_EQ(late, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST(AppIntentService, APostingMadeDuringDeliveryFollowsIt) {
    AppIntentService service;
    const auto project = projectWithSpectra(0);
    std::vector<std::string> order;
    auto first = service.handledIntent.sink([&](const auto& handled) {
        if (!handled) return order.push_back("-");
        const auto* intent = AppIntentService::intentAs<OpenCatalogIntent>(*handled);
        order.push_back(intent ? "catalog" : "statistics");
        if (!intent) OpenCatalogIntent(CatalogEntity{}, project).perform(service);
    });
    auto second = service.handledIntent.sink([&](const auto& handled) {
        order.push_back(handled ? "2:" + std::string(handled->intent->title()) : "2:-");
    });
    order.clear();
    OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, project, nullptr).perform(service);
    EXPECT_EQ(order, (std::vector<std::string>{"statistics", "2:Open Event Statistics", "-", "2:-", "catalog",
                                               "2:Open Catalog", "-", "2:-"}));
}

TEST(IntentEnumerations, RawValuesAndTitles) {
    EXPECT_EQ(platform::allCases<StatisticsViewer>().size(), 5u);
    EXPECT_EQ(platform::allCases<CatalogType>().size(), 7u);
    EXPECT_EQ(platform::enumFromText<CatalogType>("spectrumTemplate"), CatalogType::spectrumTemplate);
    EXPECT_FALSE(platform::enumFromText<StatisticsViewer>("ClusterSequence"));
    EXPECT_EQ(displayTitle(StatisticsViewer::moleculeSpeedDependence), "Molecule Speed Dependence");
    EXPECT_EQ(displayTitle(CatalogType::spectrumTemplate), "Spectrum Template");
    EXPECT_EQ((ProjectEntity{platform::UUID::fromString("6a3e2450-645e-4746-b6c2-e7e0aa7a9d14").value(), "Water"})
                  .description(),
              "Water (6A3E2450-645E-4746-B6C2-E7E0AA7A9D14)");
    EXPECT_FALSE(URLEntity::of(std::nullopt));
    EXPECT_EQ(URLEntity::of(std::filesystem::path("/data/my file.sqlite"))->file, "my file.sqlite");
}

} // namespace
} // namespace velorametrics

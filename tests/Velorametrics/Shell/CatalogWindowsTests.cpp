/*
 * Follows a catalog intent all the way to a window: the service hands it to the scene, the scene
 * asks the window manager, and the manager calls one of the registered view factories. The
 * factories record their arguments and return plain labels, so the tests can count the views made
 * and inspect what each was given. Which catalog is shown depends on the app model's current
 * document, not on the project in the intent.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ProgramWindowsFixture.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Shell/CatalogWindows.hpp"

namespace velorametrics {
namespace {

/// Catalog views that record what they were made with.
class CatalogWindowsTest : public testing::ProgramWindowsFixture {
protected:
    // The factories capture the fixture and write into its vectors, which exist by the time this
    // body runs.
    CatalogWindowsTest() {
        registerCatalogWindows(windows, appModel,
                               {[this](const LineCatalogViewArguments& a) {
                                    lineArguments.push_back(a);
                                    return new QLabel("line");
                                },
                                [this](const ClusterCatalogViewArguments& a) {
                                    clusterArguments.push_back(a);
                                    return new QLabel("cluster");
                                },
                                [this](const CompositionTypesCatalogViewArguments& a) {
                                    compositionArguments.push_back(a);
                                    return new QLabel("composition");
                                }});
    }
    // Closes the windows while the scene and the vectors are still there; members go only after
    // this body.
    ~CatalogWindowsTest() override { windows.closeAll(); }
    // Each call makes an entity with a new identifier, so a window found again below was matched
    // by kind and project, not by the entity.
    void openCatalog(CatalogType type, const std::shared_ptr<Project>& project) {
        OpenCatalogIntent(CatalogEntity{platform::UUID::random(), std::nullopt, "Catalog", type}, project)
            .perform(service);
    }

    // Passes keys and locators on to the real window manager, so its rules for reusing a window
    // are part of what is tested.
    VelorametricsAppScene scene{appModel, preferences, service,
                                {[this](std::string_view key) { windows.openWindow(key); },
                                 [this](const WindowLocator& locator) { windows.openWindow(locator); }}};
    // One entry for each line view made; an opening that only brings a window forward adds none.
    std::vector<LineCatalogViewArguments> lineArguments;
    std::vector<ClusterCatalogViewArguments> clusterArguments;
    std::vector<CompositionTypesCatalogViewArguments> compositionArguments;
};

TEST_F(CatalogWindowsTest, WithoutADocumentTheLineWindowIsEmptyAndTheOthersShowTheDefaults) {
    const auto project = Project::makeNew();
    openCatalog(CatalogType::lineTypesCatalog, project);
    openCatalog(CatalogType::clusterTypesCatalog, project);
    openCatalog(CatalogType::compositionTypesCatalog, project);
    // The window is there, as the count below shows, but its factory was never called.
    EXPECT_TRUE(lineArguments.empty());
    ASSERT_EQ(windows.locatorWindows().size(), 3u);
    // Index 0 is the line window because it was opened first.
    EXPECT_FALSE(windows.locatorWindows()[0]->findChild<QLabel*>()) << "an empty line catalog window";
    ASSERT_EQ(clusterArguments.size(), 1u);
    EXPECT_EQ(clusterArguments[0].clusterCatalogID, chemistry::ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(clusterArguments[0].lineCatalogID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_DOUBLE_EQ(clusterArguments[0].minimumIsotopologueAbundance, 0.02);
    ASSERT_EQ(compositionArguments.size(), 1u);
    EXPECT_EQ(compositionArguments[0].catalogID, chemistry::CompositionTypeLibrary::defaultLibraryUUID());
}

TEST_F(CatalogWindowsTest, OneWindowPerKindAndProjectShowingTheCurrentDocumentsCatalogs) {
    const auto document = testing::documentWithSpectra(1);
    // Set before any window opens, so that the value can be recognised in the recorded arguments.
    document->project->ionType = customunits::IonType::anion;
    appModel.setCurrentDocument(document);
    // Belongs to no document of the app model.
    const auto other = Project::makeNew();

    openCatalog(CatalogType::lineTypesCatalog, document->project);
    openCatalog(CatalogType::lineTypesCatalog, document->project); // brought forward
    openCatalog(CatalogType::lineTypesCatalog, other);              // a second window
    openCatalog(CatalogType::clusterTypesCatalog, document->project); // its own kind
    // Four openings make three windows: lines for the document's project, lines for the other
    // project, and clusters for the document's project.
    EXPECT_EQ(windows.locatorWindows().size(), 3u);
    // Three line openings but two views, since the repeated one made no new content.
    ASSERT_EQ(lineArguments.size(), 2u);
    for (const auto& arguments : lineArguments) {
        // The other project's window, too, shows the current document's catalog.
        EXPECT_EQ(arguments.catalogID, appModel.currentLineCatalogID());
        EXPECT_EQ(arguments.ionType, customunits::IonType::anion);
        EXPECT_DOUBLE_EQ(arguments.minimumAbundance, 0.01);
        // One check for three flags: a single true one fails it.
        EXPECT_FALSE(arguments.archive || arguments.canEditDefault || arguments.developerMode);
    }
    EXPECT_EQ(clusterArguments.size(), 1u);
}

} // namespace
} // namespace velorametrics

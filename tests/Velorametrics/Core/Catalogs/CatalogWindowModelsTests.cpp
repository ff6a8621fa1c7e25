/*
 * Checks what the catalog windows' models hand to their views: which catalogs they name, the ion
 * type and the starting flags. The fixture puts documents into one application model, and the
 * tests build window models over it and a shared mock database. The line and cluster models take
 * their catalogs from the current document, with the default libraries as fallback, while the
 * composition model is given no application model at all. Building any of the three without a
 * database has to throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../AppModelState.hpp"

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Catalogs/CatalogWindowModels.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {
namespace {

using customunits::IonType;

// Members are initialised in the order they are declared, so state has to stay above appModel,
// which is a reference into it.
class CatalogWindowModels : public ::testing::Test {
protected:
    // Builds a project and makes its document the current one. The line catalog is stored on the
    // project, but the cluster catalog on the project's line type library, so a new library is
    // made to carry it. An empty optional means the project has chosen no catalog.
    std::shared_ptr<VelorametricsDocument> openDocument(IonType ionType, std::optional<platform::UUID> lineCatalog,
                                                        std::optional<platform::UUID> clusterCatalog) {
        auto project = std::make_shared<Project>();
        project->ionType = ionType;
        project->lineCatalogUUID = lineCatalog;
        const auto library = std::make_shared<chemistry::LineTypeLibrary>();
        library->setClusterCatalogUUID(clusterCatalog);
        project->setLineTypeLibrary(library);
        auto document = std::make_shared<VelorametricsDocument>(project);
        // A second call within a test replaces the current document, which is how a change under
        // an existing window is played through.
        appModel.setCurrentDocument(document);
        return document;
    }

    testing::AppModelState state;
    VelorametricsAppModel& appModel = state.appModel;
    // A random id, so a locator made from it matches none of the projects the tests open.
    const platform::UUID someProject = platform::UUID::random();
    const std::shared_ptr<referencedatabase::ReferenceDatabase> database = chemistry::MockAppDataBase::shared();
};

// With no document open, a line catalog window cannot be made at all, while the cluster window
// still opens on the default libraries.
TEST_F(CatalogWindowModels, WithoutADocumentTheDefaultCatalogsAndNoLineCatalogWindow) {
    EXPECT_FALSE(LineCatalogWindowModel::make(appModel, LineCatalogWindowLocator{someProject}, database));
    const auto cluster =
        ClusterCatalogWindowModel(appModel, ClusterCatalogWindowLocator{someProject}, database).viewArguments();
    EXPECT_EQ(cluster.clusterCatalogID, chemistry::ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(cluster.lineCatalogID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    // The flags are joined with "or", so a single one that is set fails the check.
    EXPECT_FALSE(cluster.archive || cluster.canEditDefault || cluster.developerMode);
    EXPECT_FALSE(cluster.completion);
    EXPECT_DOUBLE_EQ(cluster.minimumIsotopologueAbundance, 0.02);
}

// Locator and current document disagree here on purpose: the catalogs and the ion type have to
// come from the document.
TEST_F(CatalogWindowModels, TheWindowsFollowTheCurrentDocumentNotTheLocator) {
    const auto lineCatalog = platform::UUID::random();
    const auto clusterCatalog = platform::UUID::random();
    openDocument(IonType::anion, lineCatalog, clusterCatalog);
    // The locator names another project: the windows show the current document's catalogs.
    const auto window = LineCatalogWindowModel::make(appModel, LineCatalogWindowLocator{someProject}, database);
    ASSERT_TRUE(window);
    // The locator is handed back as it was given, although it does not decide which catalog is
    // shown.
    EXPECT_EQ(window->locator(), LineCatalogWindowLocator{someProject});
    EXPECT_EQ(window->database(), database);
    const auto line = window->viewArguments();
    EXPECT_EQ(line.catalogID, lineCatalog);
    EXPECT_EQ(line.ionType, IonType::anion);
    EXPECT_FALSE(line.archive || line.canEditDefault || line.developerMode);
    EXPECT_FALSE(line.completion);
    EXPECT_DOUBLE_EQ(line.minimumAbundance, 0.01);
    const auto cluster =
        ClusterCatalogWindowModel(appModel, ClusterCatalogWindowLocator{someProject}, database).viewArguments();
    EXPECT_EQ(cluster.clusterCatalogID, clusterCatalog);
    EXPECT_EQ(cluster.lineCatalogID, lineCatalog);

    // Read again each time the content is built.
    openDocument(IonType::cation, std::nullopt, std::nullopt);
    // The window was made while the anion document was current, and the same object now reports
    // the second document. A model that copied its catalog or ion type at construction would fail
    // here. That document names no line catalog, so the default library is used.
    EXPECT_EQ(window->viewArguments().catalogID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(window->viewArguments().ionType, IonType::cation);

    const auto composition =
        CompositionTypeCatalogWindowModel(CompositionTypeCatalogWindowLocator{someProject}, database).viewArguments();
    EXPECT_EQ(composition.catalogID, chemistry::CompositionTypeLibrary::defaultLibraryUUID());
    EXPECT_FALSE(composition.archive || composition.canEditDefault);
}

// A document is opened first because make gives an empty result without one. This leaves the null
// database as the reason for the exception.
TEST_F(CatalogWindowModels, EveryWindowNeedsTheProgramsDatabase) {
    openDocument(IonType::cation, std::nullopt, std::nullopt);
    EXPECT_THROW(LineCatalogWindowModel::make(appModel, std::nullopt, nullptr), std::invalid_argument);
    EXPECT_THROW(ClusterCatalogWindowModel(appModel, std::nullopt, nullptr), std::invalid_argument);
    EXPECT_THROW(CompositionTypeCatalogWindowModel(std::nullopt, nullptr), std::invalid_argument);
}

} // namespace
} // namespace velorametrics

#include "Velorametrics/Shell/CatalogWindowFactories.hpp"

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/CatalogWindows.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"

namespace velorametrics {

namespace {

/// The application's reference database; without one every command fails with its "no
/// connection" alert.
std::shared_ptr<referencedatabase::ReferenceDatabase> catalogDatabase() {
    std::shared_ptr<referencedatabase::ReferenceDatabase> database = chemistry::ClusterType::appDatabase();
    if (!database) database = chemistry::MockAppDataBase::shared();
    return database;
}

} // namespace

void installClusterCatalogWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel) {
    windows.setLocatorWindowFactory(ClusterCatalogWindowLocator::windowKind, [&appModel](const WindowLocator& locator) {
        const auto* value = locator.as<ClusterCatalogWindowLocator>();
        const auto arguments =
            ClusterCatalogWindow(appModel, value ? std::optional(*value) : std::nullopt).viewArguments();
        auto* window = new chemistryui::ClusterCatalogView(
            arguments.clusterCatalogID, arguments.lineCatalogID, catalogDatabase(), arguments.archive,
            arguments.canEditDefault, arguments.developerMode, {}, arguments.minimumIsotopologueAbundance);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(window);
    });
}

void installCompositionTypeCatalogWindowFactory(WindowManager& windows) {
    windows.setLocatorWindowFactory(CompositionTypeCatalogWindowLocator::windowKind, [](const WindowLocator& locator) {
        const auto* value = locator.as<CompositionTypeCatalogWindowLocator>();
        const auto arguments =
            CompositionTypeCatalogWindow(value ? std::optional(*value) : std::nullopt).viewArguments();
        auto* window = new chemistryui::CompositionTypesCatalogView(arguments.catalogID, catalogDatabase(),
                                                                    arguments.archive, arguments.canEditDefault, {});
        window->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(window);
    });
}

} // namespace velorametrics

/*
 * Registers, for three catalog window kinds, a function that builds the window from a locator.
 * Each unpacks the locator into an optional of its own type and hands it on with the reference
 * database. The line and cluster factories also pass the application model; the composition type
 * one works without it.
 */
#include "Velorametrics/Shell/CatalogWindowFactories.hpp"

#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Catalogs/CatalogWindowModels.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Views/Catalogs/CatalogWindows.hpp"

namespace velorametrics {

namespace {

// Copies the value out if the locator holds this type; another kind gives an empty optional rather
// than an error.
template <class Locator> std::optional<Locator> located(const WindowLocator& locator) {
    const auto* value = locator.as<Locator>();
    return value ? std::optional(*value) : std::nullopt;
}

} // namespace

void installCatalogWindowFactories(WindowManager& windows, VelorametricsAppModel& appModel,
                                   std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    // The model is captured by reference and must outlive the factories. The shared database
    // pointer is copied into each lambda, which keeps the database alive as long as they are.
    windows.setLocatorWindowFactory(LineCatalogWindowLocator::windowKind,
                                    [&appModel, database](const WindowLocator& locator) {
                                        return makeLineCatalogWindow(appModel, database,
                                                                     located<LineCatalogWindowLocator>(locator));
                                    });
    windows.setLocatorWindowFactory(ClusterCatalogWindowLocator::windowKind,
                                    [&appModel, database](const WindowLocator& locator) {
                                        return makeClusterCatalogWindow(ClusterCatalogWindowModel(
                                            appModel, located<ClusterCatalogWindowLocator>(locator), database));
                                    });
    windows.setLocatorWindowFactory(CompositionTypeCatalogWindowLocator::windowKind,
                                    [database](const WindowLocator& locator) {
                                        return makeCompositionTypeCatalogWindow(CompositionTypeCatalogWindowModel(
                                            located<CompositionTypeCatalogWindowLocator>(locator), database));
                                    });
}

} // namespace velorametrics

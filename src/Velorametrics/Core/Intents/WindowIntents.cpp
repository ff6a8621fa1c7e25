/*
 * Fills the statistics and catalog intents and works out the locator of the window each should
 * open. Both constructors rely on the static `windowLocator` functions, which ask the shared
 * window kind registry and give none where no suitable kind is registered.
 */
#include "Velorametrics/Core/Intents/WindowIntents.hpp"

#include <string>

#include <fmt/format.h>

#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

// The locator is fixed at construction: a later change of the project's selection does not alter
// the intent. A spectrum without a project still fills the entity, but yields no locator.
OpenStatisticsViewerIntent::OpenStatisticsViewerIntent(StatisticsViewer statistics,
                                                       const std::shared_ptr<const Project>& project,
                                                       const std::shared_ptr<const Spectrum>& spectrum)
    : statistics(statistics), project(ProjectEntity::of(project)) {
    std::optional<platform::UUID> projectID;
    std::optional<platform::UUID> spectrumID;
    if (project) projectID = project->id;
    if (spectrum) {
        spectrumID = spectrum->id();
        this->spectrum = SpectrumEntity::of(spectrum);
    } else if (project) {
        // The selection may be empty; the same identifier feeds both the entity and the locator,
        // so the two agree.
        spectrumID = project->windowState().selectedSpectrumIDSubject.value();
        this->spectrum = SpectrumEntity::of(project->spectrum(spectrumID));
    }
    locator = windowLocator(statistics, projectID, spectrumID);
}

std::optional<WindowLocator> OpenStatisticsViewerIntent::windowLocator(StatisticsViewer statistics,
                                                                       const std::optional<platform::UUID>& projectID,
                                                                       const std::optional<platform::UUID>& spectrumID) {
    const WindowKind* kind = WindowKindRegistry::shared().kind(statistics);
    // The kind is tested for null before it is asked whether it opens by locator. A missing
    // spectrum is left for the kind's own `locator` to judge.
    if (!projectID || !kind || !kind->opensByLocator()) return std::nullopt;
    return kind->locator(*projectID, spectrumID);
}

OpenCatalogIntent::OpenCatalogIntent(CatalogEntity catalog, const std::shared_ptr<const Project>& project)
    : project(ProjectEntity::of(project)) {
    if (project) {
        locator = windowLocator(catalog.type, project->id);
        // A catalog type a user can name need not have a window: such an intent opens nothing.
        if (!locator) {
            static const platform::Logger logger(std::string(applicationIdentifier), "OpenCatalogIntent");
            logger.error(fmt::format("No catalog window for the catalog type {}", platform::description(catalog.type)));
        }
    }
    // Moved last, because the type is still read from the parameter above. `this->` is needed
    // where a parameter hides the member of the same name.
    this->catalog = std::move(catalog);
}

// Catalog windows belong to a project as a whole, so no spectrum is passed.
std::optional<WindowLocator> OpenCatalogIntent::windowLocator(CatalogType type, const platform::UUID& projectID) {
    const WindowKind* kind = WindowKindRegistry::shared().kind(type);
    if (!kind || !kind->opensByLocator()) return std::nullopt;
    return kind->locator(projectID, std::nullopt);
}

} // namespace velorametrics

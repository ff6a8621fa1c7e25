#include "Velorametrics/Core/Intents/WindowIntents.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

OpenStatisticsViewerIntent::OpenStatisticsViewerIntent(StatisticsViewer statistics,
                                                       const std::shared_ptr<Project>& project,
                                                       const std::shared_ptr<Spectrum>& spectrum)
    : statistics(statistics), project(ProjectEntity::of(project)) {
    std::optional<platform::UUID> projectID;
    std::optional<platform::UUID> spectrumID;
    if (project) projectID = project->id;
    if (spectrum) {
        spectrumID = spectrum->id();
        this->spectrum = SpectrumEntity::of(spectrum);
    } else if (project) {
        spectrumID = project->selectedSpectrumIDSubject.value();
        this->spectrum = SpectrumEntity::of(findSpectrum(project->spectra(), spectrumID));
    }
    locator = windowLocator(statistics, projectID, spectrumID);
}

std::optional<WindowLocator> OpenStatisticsViewerIntent::windowLocator(StatisticsViewer statistics,
                                                                       const std::optional<platform::UUID>& projectID,
                                                                       const std::optional<platform::UUID>& spectrumID) {
    const WindowKind* kind = WindowKindRegistry::shared().kind(statistics);
    if (!projectID || !kind || !kind->opensByLocator()) return std::nullopt;
    return kind->locator(*projectID, spectrumID);
}

OpenCatalogIntent::OpenCatalogIntent(CatalogEntity catalog, const std::shared_ptr<Project>& project)
    : project(ProjectEntity::of(project)) {
    if (project) {
        locator = windowLocator(catalog.type, project->id);
        if (!locator) platform::fatalError("OpenCatalogIntent: no catalog window for this catalog type");
    }
    this->catalog = std::move(catalog);
}

std::optional<WindowLocator> OpenCatalogIntent::windowLocator(CatalogType type, const platform::UUID& projectID) {
    const WindowKind* kind = WindowKindRegistry::shared().kind(type);
    if (!kind || !kind->opensByLocator()) return std::nullopt;
    return kind->locator(projectID, std::nullopt);
}

} // namespace velorametrics

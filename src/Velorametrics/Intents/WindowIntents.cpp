/*
 * Builds the intents that open statistics and catalog windows, and later turns a handled intent
 * into an opened window. The constructors work out a locator from the ids up front;
 * openWindowForIntent then only passes a locator that exists to its callback. An intent without a
 * locator opens nothing, which is how a missing project ends.
 */
#include "Velorametrics/Intents/WindowIntents.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Velorametrics/Model/Project/Project.hpp"

namespace velorametrics {

OpenStatisticsViewerIntent::OpenStatisticsViewerIntent(StatisticsViewer statistics,
                                                       const std::shared_ptr<Project>& project,
                                                       const std::shared_ptr<Spectrum>& spectrum)
    : statistics(statistics), project(ProjectEntity::of(project)) {
    std::optional<platform::UUID> projectID;
    std::optional<platform::UUID> spectrumID;
    if (project) projectID = project->id;
    // A spectrum passed in wins over the project's selection. Without a project its id is still
    // taken, but windowLocator then yields nothing.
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
    if (!projectID) return std::nullopt;
    // The two sequence windows belong to a spectrum and need both ids. The three speed dependence
    // windows belong to the project alone, so asking for one from another spectrum gives an equal
    // locator.
    switch (statistics) {
    case StatisticsViewer::clusterSequence:
        if (!spectrumID) return std::nullopt;
        return ClusterSequenceWindowLocator{*projectID, *spectrumID};
    case StatisticsViewer::moleculeSequence:
        if (!spectrumID) return std::nullopt;
        return MoleculeSequenceWindowLocator{*projectID, *spectrumID};
    case StatisticsViewer::compositionSpeedDependence: return CompositionSpeedDependenceWindowLocator{*projectID};
    case StatisticsViewer::lineAreaSpeedDependence: return LineAreaSpeedDependenceWindowLocator{*projectID};
    case StatisticsViewer::moleculeSpeedDependence: return MoleculeSpeedDependenceWindowLocator{*projectID};
    }
    return std::nullopt;
}

OpenCatalogIntent::OpenCatalogIntent(CatalogEntity catalog, const std::shared_ptr<Project>& project)
    : project(ProjectEntity::of(project)) {
    if (project) {
        // The type is read here, before the catalog is moved into the member below. With a
        // project, a type other than the line, composition or cluster types ends in fatalError;
        // without one, the intent just keeps an empty locator.
        locator = windowLocator(catalog.type, project->id);
        if (!locator) platform::fatalError("OpenCatalogIntent: no catalog window for this catalog type");
    }
    this->catalog = std::move(catalog);
}

std::optional<WindowLocator> OpenCatalogIntent::windowLocator(CatalogType type, const platform::UUID& projectID) {
    switch (type) {
    case CatalogType::lineTypesCatalog: return LineCatalogWindowLocator{projectID};
    case CatalogType::compositionTypesCatalog: return CompositionTypeCatalogWindowLocator{projectID};
    case CatalogType::clusterTypesCatalog: return ClusterCatalogWindowLocator{projectID};
    default: return std::nullopt;
    }
}

void openWindowForIntent(const AppIntentService::HandledIntent& handled,
                         const std::function<void(const WindowLocator&)>& openWindow) {
    // intentAs gives null when the handled intent is of another type, so an intent of neither kind
    // falls through both branches and is ignored.
    if (const auto* catalog = AppIntentService::intentAs<OpenCatalogIntent>(handled)) {
        if (catalog->locator) openWindow(*catalog->locator);
    } else if (const auto* statistics = AppIntentService::intentAs<OpenStatisticsViewerIntent>(handled)) {
        if (statistics->locator) openWindow(*statistics->locator);
    }
}

} // namespace velorametrics

/*
 * Gathers what each catalog view is made with, afresh at each call, so a rebuilt window follows a
 * change of document or catalog. The line and cluster windows keep a bare pointer to the
 * application model, which must therefore outlive them.
 */
#include "Velorametrics/Core/Intents/CatalogWindows.hpp"

#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {

std::optional<LineCatalogWindow> LineCatalogWindow::make(const VelorametricsAppModel& appModel,
                                                         std::optional<LineCatalogWindowLocator> locator) {
    // Tested only at making; the document may be gone by the time the arguments are read.
    if (!appModel.currentDocument()) return std::nullopt;
    return LineCatalogWindow(appModel, std::move(locator));
}

LineCatalogViewArguments LineCatalogWindow::viewArguments() const {
    LineCatalogViewArguments arguments;
    arguments.catalogID = appModel_->currentLineCatalogID();
    const auto document = appModel_->currentDocument();
    // Without a document or project the ion type stays at the struct's default, cation.
    if (document && document->project) arguments.ionType = document->project->ionType;
    return arguments;
}

ClusterCatalogViewArguments ClusterCatalogWindow::viewArguments() const {
    ClusterCatalogViewArguments arguments;
    arguments.clusterCatalogID = appModel_->currentClusterCatalogID();
    arguments.lineCatalogID = appModel_->currentLineCatalogID();
    return arguments;
}

CompositionTypesCatalogViewArguments CompositionTypeCatalogWindow::viewArguments() const {
    CompositionTypesCatalogViewArguments arguments;
    arguments.catalogID = chemistry::CompositionTypeLibrary::defaultLibraryUUID();
    return arguments;
}

} // namespace velorametrics

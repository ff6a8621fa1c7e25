/*
 * Gathers what each catalog window's view is made with, reading the application model anew on
 * every call to viewArguments. The line and cluster models keep a plain pointer to that model, so
 * it must outlive them. Fields that are not set here keep the defaults of their argument structs.
 */
#include "Velorametrics/Core/Catalogs/CatalogWindowModels.hpp"

#include <stdexcept>

#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {

template <class Locator>
CatalogWindowModelBase<Locator>::CatalogWindowModelBase(std::optional<Locator> locator, Database database)
    : locator_(std::move(locator)), database_(std::move(database)) {
    // Tests the member, because the parameter has been moved from by now and would look empty even
    // for a valid database.
    if (!database_) throw std::invalid_argument("a catalog window needs the program's reference database");
}

// The constructor template is defined in this file, so a new locator type needs its own line here
// or its window model will not link.
template class CatalogWindowModelBase<LineCatalogWindowLocator>;
template class CatalogWindowModelBase<ClusterCatalogWindowLocator>;
template class CatalogWindowModelBase<CompositionTypeCatalogWindowLocator>;

std::optional<LineCatalogWindowModel> LineCatalogWindowModel::make(const VelorametricsAppModel& appModel,
                                                                   std::optional<LineCatalogWindowLocator> locator,
                                                                   Database database) {
    // Comes before the database check: without a document the result is none even when the
    // database is null.
    if (!appModel.currentDocument()) return std::nullopt;
    return LineCatalogWindowModel(appModel, std::move(locator), std::move(database));
}

LineCatalogViewArguments LineCatalogWindowModel::viewArguments() const {
    LineCatalogViewArguments arguments;
    arguments.catalogID = appModel_->currentLineCatalogID();
    const auto document = appModel_->currentDocument();
    // With no document, or a document without a project, the ion type stays cation.
    if (document && document->project) arguments.ionType = document->project->ionType;
    return arguments;
}

ClusterCatalogViewArguments ClusterCatalogWindowModel::viewArguments() const {
    ClusterCatalogViewArguments arguments;
    arguments.clusterCatalogID = appModel_->currentClusterCatalogID();
    arguments.lineCatalogID = appModel_->currentLineCatalogID();
    return arguments;
}

CompositionTypesCatalogViewArguments CompositionTypeCatalogWindowModel::viewArguments() const {
    CompositionTypesCatalogViewArguments arguments;
    arguments.catalogID = chemistry::CompositionTypeLibrary::defaultLibraryUUID();
    return arguments;
}

} // namespace velorametrics

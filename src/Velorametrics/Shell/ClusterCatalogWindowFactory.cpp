/*
 * Registers the function that opens the cluster catalog view for its window kind. The database and
 * both catalog ids are looked up at each opening, so a change of document reaches the next window.
 */
#include "Velorametrics/Shell/ClusterCatalogWindowFactory.hpp"

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"

namespace velorametrics {

void installClusterCatalogWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel) {
    // The locator's value is unused: the catalogs come from the model, which is held by reference
    // and must outlive the factory.
    windows.setLocatorWindowFactory(ClusterCatalogWindowLocator::windowKind, [&appModel](const WindowLocator&) {
        // Without a reference database every command fails with its "no connection" alert.
        std::shared_ptr<referencedatabase::ReferenceDatabase> database = chemistry::ClusterType::appDatabase();
        if (!database) database = chemistry::MockAppDataBase::shared();
        auto* window = new chemistryui::ClusterCatalogView(appModel.currentClusterCatalogID(),
                                                           appModel.currentLineCatalogID(), std::move(database), false,
                                                           false, false, {}, 0.02);
        // Qt deletes the view once its close is accepted, so a raw pointer to it must not be used
        // past that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(window);
    });
}

} // namespace velorametrics

/*
 * Builds the catalog windows and hooks up the button that asks for one. For each window, the
 * model's viewArguments() gives a single set of values, which is passed to a chemistryui view
 * together with the model's database. The caller gets the finished window as a plain QWidget
 * pointer without it being shown. The button opens nothing itself: it hands a CatalogButton to the
 * intent service.
 */
#include "Velorametrics/Views/Catalogs/CatalogWindows.hpp"

#include <QAbstractButton>

#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {

namespace {

// Sets Qt::WA_DeleteOnClose, so the window frees itself when it closes. A caller that keeps the
// pointer must expect it to dangle after that; a QPointer would notice.
QWidget* deletedOnClose(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

} // namespace

QWidget* makeLineCatalogWindow(const LineCatalogWindowModel& model, platform::UserDefaults& defaults) {
    const auto arguments = model.viewArguments();
    return deletedOnClose(new chemistryui::LineCatalogView(
        arguments.catalogID, arguments.ionType, model.database(),
        {.archive = arguments.archive,
         .canEditDefault = arguments.canEditDefault,
         .developer = arguments.developerMode,
         .minimumAbundance = arguments.minimumAbundance},
        arguments.completion, chemistryui::lineTypeEditorSheet(),
        uiextensions::TableLayoutStore::inDefaults(defaults, chemistryui::LineCatalogDefinitionView::layoutKey)));
}

QWidget* makeLineCatalogWindow(VelorametricsAppModel& appModel, LineCatalogWindowModel::Database database,
                               std::optional<LineCatalogWindowLocator> locator) {
    // No model means no window, so callers must check for nullptr before they show the result.
    // Otherwise the overload above does the building, with the column layout kept in the
    // application's user defaults.
    const auto model = LineCatalogWindowModel::make(appModel, std::move(locator), std::move(database));
    return model ? makeLineCatalogWindow(*model, appModel.preferences.userDefaults()) : nullptr;
}

QWidget* makeClusterCatalogWindow(const ClusterCatalogWindowModel& model) {
    const auto arguments = model.viewArguments();
    return deletedOnClose(new chemistryui::ClusterCatalogView(
        arguments.clusterCatalogID, arguments.lineCatalogID, model.database(), arguments.archive,
        arguments.canEditDefault, arguments.developerMode, arguments.completion,
        arguments.minimumIsotopologueAbundance));
}

QWidget* makeCompositionTypeCatalogWindow(const CompositionTypeCatalogWindowModel& model) {
    const auto arguments = model.viewArguments();
    return deletedOnClose(new chemistryui::CompositionTypesCatalogView(
        arguments.catalogID, model.database(), arguments.archive, arguments.canEditDefault, arguments.completion));
}

void connectLineCatalogButton(QAbstractButton& button, std::function<std::shared_ptr<Project>()> project,
                              AppIntentService& service) {
    button.setEnabled(true);
    // The project is looked up at each click rather than when connecting, so a later change of
    // project is followed. An empty function gives a null project. The service is captured by
    // reference and must outlive the connection, which ends with the button.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [project = std::move(project), &service] {
        CatalogButton{CatalogType::lineTypesCatalog, std::nullopt, project ? project() : nullptr}.click(service);
    });
}

} // namespace velorametrics

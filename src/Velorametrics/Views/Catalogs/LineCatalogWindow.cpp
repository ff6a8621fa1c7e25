/*
 * Builds the line catalog window straight from the application model, without a window model in
 * between, and connects the button that requests it through the intent service. The catalog, ion
 * type and column layout are read once, when the window is made.
 */
#include "Velorametrics/Views/Catalogs/LineCatalogWindow.hpp"

#include <QAbstractButton>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

namespace velorametrics {

QWidget* makeLineCatalogWindow(VelorametricsAppModel& appModel) {
    const auto document = appModel.currentDocument();
    // Both the document and its project are needed, since the ion type is read from the project
    // below. Callers get nullptr if either is absent.
    if (!document || !document->project) return nullptr;
    auto* window = new chemistryui::LineCatalogView(
        appModel.currentLineCatalogID(), document->project->ionType, chemistry::LineTypeLibrary::appDatabase(),
        {.archive = false, .canEditDefault = false, .developer = false, .minimumAbundance = 0.01}, {},
        chemistryui::lineTypeEditorSheet(),
        uiextensions::TableLayoutStore::inDefaults(appModel.preferences.userDefaults(),
                                                   chemistryui::LineCatalogDefinitionView::layoutKey));
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void connectLineCatalogButton(QAbstractButton& button, std::function<std::shared_ptr<Project>()> project,
                              AppIntentService& service) {
    button.setEnabled(true);
    // The button is also the context object, so the connection goes when the button does. The
    // service is held by reference and has to live at least as long.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [project = std::move(project), &service] {
        CatalogButton{CatalogType::lineTypesCatalog, std::nullopt, project ? project() : nullptr}.click(service);
    });
}

} // namespace velorametrics

#include "Velorametrics/Shell/ProgramWindows.hpp"

#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Shell/CatalogWindowFactories.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Views/Catalogs/LineCatalogWindow.hpp"
#include "Velorametrics/Views/Settings/PreferencesView.hpp"

namespace velorametrics {

void installLineDatabaseWindowFactory(WindowManager& windows,
                                      std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                                      platform::UserDefaults& defaults) {
    windows.setWindowFactory(AppWindows::lineDatabaseView, [database, &defaults] {
        return new chemistryui::LineTypeMaintenanceView(
            database, nullptr,
            uiextensions::TableLayoutStore::inDefaults(defaults, "LineTypeMaintenanceTableViewConfig"));
    });
}

void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, AppIntentService& service, platform::NotificationCenter& center) {
    windows.setWindowFactory(AppWindows::settingsView, [&preferences, &zorvik, &center] {
        return new PreferencesView(PreferencesView::Services{preferences, zorvik, zorvik, zorvik.secrets(), center});
    });
    installLineDatabaseWindowFactory(windows, AppDatabase::shared(), preferences.userDefaults());
    installDocumentWindowFactory(windows, appModel, preferences, service);
    installClusterCatalogWindowFactory(windows, appModel);
    installCompositionTypeCatalogWindowFactory(windows);
    windows.setLocatorWindowFactory(LineCatalogWindowLocator::windowKind,
                                    [&appModel](const WindowLocator&) { return makeLineCatalogWindow(appModel); });
    windows.setWindowDecorator([&windows, &appModel, &preferences, &service](QWidget* window) {
        if (!window->property("velorametricsMenu").toBool()) {
            window->setProperty("velorametricsMenu", true);
            MainMenu::install(window, appModel, preferences, windows, service);
        }
    });
}

} // namespace velorametrics

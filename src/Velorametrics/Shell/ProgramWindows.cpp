#include "Velorametrics/Shell/ProgramWindows.hpp"

#include <QApplication>

#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/ProjectSettings/CreateProjectButton.hpp"
#include "Velorametrics/Shell/CatalogWindowFactories.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Views/About/AboutView.hpp"
#include "Velorametrics/Views/About/ReleaseNotesView.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/Settings/PreferencesView.hpp"

namespace velorametrics {

void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, AppIntentService& service, platform::NotificationCenter& center) {
    windows.setWindowFactory(AppWindows::settingsView, [&preferences, &zorvik, &center] {
        return new PreferencesView(PreferencesView::Services{preferences, zorvik, zorvik, zorvik.secrets(), center});
    });
    windows.setWindowFactory(AppWindows::aboutView, [] { return new AboutView(AboutView::Pane::credits); });
    windows.setWindowFactory(AppWindows::releaseNotesView, [] { return new ReleaseNotesView; });
    // "Import ▸ H5 Data...": a project from an HDF5 file, in an empty document window.
    windows.setProjectCommand(WindowManager::createProjectFromH5DataCommand,
                              [&appModel, &service](std::shared_ptr<Project>) {
                                  CreateProjectButton{}.click(openDialogChooser(QApplication::activeWindow()),
                                                              appModel, service);
                              });
    installDocumentWindowFactory(windows, appModel, preferences, service);
    installClusterCatalogWindowFactory(windows, appModel);
    installCompositionTypeCatalogWindowFactory(windows);
    windows.setWindowDecorator([&windows, &appModel, &preferences, &service](QWidget* window) {
        if (!window->property("velorametricsMenu").toBool()) {
            window->setProperty("velorametricsMenu", true);
            MainMenu::install(window, appModel, preferences, windows, service);
        }
    });
}

} // namespace velorametrics

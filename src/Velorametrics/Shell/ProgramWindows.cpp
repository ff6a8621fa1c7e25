/*
 * Tells the window manager how to make the program's windows and gives them their menus.
 * Registration builds no window here: it stores lambdas that run later, when a window or command
 * is asked for, so state such as the resource host is read at that moment. Most of those lambdas
 * hold the application model, the preferences and the services by reference, and these must
 * therefore outlive the window manager's use of them. A separate path restarts the program after a
 * resource download, using a command line kept in a function-local static that has to be set
 * before the restart runs.
 */
#include "Velorametrics/Shell/ProgramWindows.hpp"

#include <optional>

#include <QApplication>
#include <QProcess>

#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/ProjectSettings/CreateProjectButton.hpp"
#include "Velorametrics/Core/Settings/AppResources.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Shell/CatalogWindowFactories.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WindowFrameAutosave.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"
#include "Velorametrics/Views/About/AboutView.hpp"
#include "Velorametrics/Views/About/ReleaseNotesView.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/Settings/PreferencesView.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"

namespace velorametrics {

namespace {

/// Quits the way the Quit command does (documents with unsaved changes ask first, a save that
/// runs is waited for) and, when nothing kept the program running, starts it again with its
/// arguments.
std::optional<std::vector<std::string>>& restartArguments() {
    // Made on the first call and shared by the setter and the restart. It stays empty until
    // setRestartArguments runs, which is how the restart tells "never set" from "set to an empty
    // list".
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

void restartProgram(WindowManager& windows) {
    // The new process is started inside the callback, not before it: if closing the windows is
    // called off, no second instance appears beside the running one.
    closeAllWindowsThen(windows, [] {
        // Qt sees only its own options: the program's whole command line is kept for this.
        QStringList arguments = QCoreApplication::arguments().mid(1);
        // A stored command line replaces Qt's list entirely rather than adding to it.
        if (const auto& own = restartArguments()) {
            arguments.clear();
            // Starts at 1 because entry 0 is the program's name, which startDetached takes
            // separately: {"app", "-v", "a.h5"} passes on "-v" and "a.h5". An empty stored list
            // skips the loop and restarts without arguments.
            for (std::size_t i = 1; i < own->size(); ++i) arguments << QString::fromLocal8Bit((*own)[i].c_str());
        }
        // Detached, so the new process lives on after this one quits in the next statement.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
        QCoreApplication::quit();
    });
}

} // namespace

// A later call replaces the earlier list; the value at the time of the restart counts.
void setRestartArguments(std::vector<std::string> arguments) { restartArguments() = std::move(arguments); }

void installFetchResourcesWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel,
                                        PreferenceManager& preferences) {
    // The check for missing resources is part of the lambda, so it is made afresh each time the
    // factory runs and not once at start-up.
    windows.setWindowFactory(AppWindows::fetchRessources, [&windows, &appModel, &preferences]() -> QWidget* {
        // Without missing resources the window has no content.
        if (!appModel.needsToFetchResources.value()) {
            auto* empty = new QWidget;
            empty->setWindowTitle("Fetch Resources");
            return empty;
        }
        FetchResourcesViewModel::Environment environment;
        // The view model gets the restart as a callback and needs no knowledge of the window
        // manager. `windows` is held by reference and must still exist when a download ends.
        environment.restarter = [&windows] { restartProgram(windows); };
        return new FetchResourcesView(FetchResourcesViewModel::make(AppResources::configured(preferences.resourcesHost()), std::move(environment)),
                                      appModel, preferences);
    });
}

void installLineDatabaseWindowFactory(WindowManager& windows,
                                      std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                                      platform::UserDefaults& defaults) {
    // `database` is captured as a shared pointer, so the factory itself keeps it alive, while
    // `defaults` is a plain reference that the caller has to keep valid.
    windows.setWindowFactory(AppWindows::lineDatabaseView, [database, &defaults] {
        auto* window = new chemistryui::LineTypeMaintenanceView(
            database, nullptr,
            uiextensions::TableLayoutStore::inDefaults(defaults, "LineTypeMaintenanceTableViewConfig"));
        // Opens at the size that shows the table, then where the user left it.
        window->resize(window->sizeHint());
        uiextensions::setFrameAutosaveName(*window, "LineTypeMaintenanceWindow", defaults);
        // The cast makes the lambda's deduced return type QWidget* instead of the concrete view's
        // pointer.
        return static_cast<QWidget*>(window);
    });
}

namespace {

/// A statistics window kind: a window of `Window` for each locator of its kind.
template <class Window, class Locator>
void setStatisticsWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel,
                                const std::shared_ptr<SequenceSettings>& settings) {
    windows.setLocatorWindowFactory(Locator::windowKind, [&appModel, settings](const WindowLocator& locator) -> QWidget* {
        const auto* value = locator.as<Locator>();
        // A locator that holds another type yields null, and the factory then answers with no
        // window instead of reading a wrong value.
        if (!value) return nullptr;
        return new Window(*value, appModel, {settings, nullptr});
    });
}

} // namespace

// The shared pointer made here owns nothing: its deleter is empty, so when the last window drops
// its copy `preferences` is not destroyed. Each factory keeps a copy of that pointer, which does
// not extend the life of the preferences.
void registerStatisticsWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences) {
    // The settings store outlives every window.
    const std::shared_ptr<SequenceSettings> settings(&preferences, [](SequenceSettings*) {});
    setStatisticsWindowFactory<ClusterSequenceWindow, ClusterSequenceWindowLocator>(windows, appModel, settings);
    setStatisticsWindowFactory<MoleculeSequenceWindow, MoleculeSequenceWindowLocator>(windows, appModel, settings);
    setStatisticsWindowFactory<MoleculeSpeedDependenceWindow, MoleculeSpeedDependenceWindowLocator>(windows, appModel,
                                                                                                    settings);
    setStatisticsWindowFactory<LineAreaSpeedDependenceWindow, LineAreaSpeedDependenceWindowLocator>(windows, appModel,
                                                                                                    settings);
    setStatisticsWindowFactory<CompositionSpeedDependenceWindow, CompositionSpeedDependenceWindowLocator>(
        windows, appModel, settings);
}

void registerProgramWindows(WindowManager& windows, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            AppZorvik& zorvik, std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                            AppIntentService& service, platform::NotificationCenter& center) {
    windows.setWindowFactory(AppWindows::settingsView, [&preferences, &zorvik, &center] {
        // The same `zorvik` object fills two of the service slots and also supplies the secrets.
        return new PreferencesView(PreferencesView::Services{preferences, zorvik, zorvik, zorvik.secrets(), center});
    });
    installFetchResourcesWindowFactory(windows, appModel, preferences);
    // `database` is copied, not moved, because the catalog factories below still need it; a move
    // would leave them a null pointer.
    installLineDatabaseWindowFactory(windows, database, preferences.userDefaults());
    windows.setWindowFactory(AppWindows::aboutView, [] { return new AboutView(AboutView::Pane::credits); });
    windows.setWindowFactory(AppWindows::releaseNotesView, [] { return new ReleaseNotesView; });
    // "Import ▸ H5 Data...": a project from an HDF5 file, in an empty document window.
    windows.setProjectCommand(WindowManager::createProjectFromH5DataCommand,
                              [&appModel, &service](std::shared_ptr<const Project>) {
                                  // The project handed to the command is ignored, since the import
                                  // makes a new one. The active window is looked up when the
                                  // command runs, so the file dialog belongs to the window in use
                                  // then.
                                  CreateProjectButton{}.click(openDialogChooser(QApplication::activeWindow()),
                                                              appModel, service);
                              });
    // "Project...": the window of the project shows its settings sheet.
    windows.setProjectCommand(WindowManager::projectSettingsCommand, [&service](std::shared_ptr<const Project> project) {
        // Without a project the command does nothing.
        if (project) OpenProjectIntent(project).perform(service);
    });
    installDocumentWindowFactory(windows, appModel, preferences, service);
    registerStatisticsWindows(windows, appModel, preferences);
    installCatalogWindowFactories(windows, appModel, database);
    // Sheets and dialogs have no menu bar: they get the Quit shortcut as they show.
    giveQuitShortcutEverywhere(windows);
    windows.setWindowDecorator([&windows, &appModel, &preferences, &service](QWidget* window) {
        // A property never set reads as false, so the first pass goes in and later passes over the
        // same window are skipped. This keeps a window from getting a second menu bar.
        if (!window->property("velorametricsMenu").toBool()) {
            window->setProperty("velorametricsMenu", true);
            // A window for which install returns false gets the Quit shortcut instead. The mark is
            // already set by then, so the menu bar is not tried again for that window.
            if (!MainMenu::install(window, appModel, preferences, windows, service)) giveQuitShortcut(window, windows);
        }
    });
}

} // namespace velorametrics

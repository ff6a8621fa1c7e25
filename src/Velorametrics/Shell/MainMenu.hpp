#pragma once

// The menu bar of the program's windows: the application menu ("About Velorametrics",
// "Settings...", quitting, and a line saying where updates come from), "File" (new, open, close,
// and save, save as and revert for the document of the menu's window), "Edit" (undo and redo of
// the window's undo stack, named after the step), "Product", "Import",
// "Export" and "Help".
//
// The menus are filled each time they open, from the application model's current document (the
// current project) and from what the window manager can open: a command whose window or view no
// factory provides yet is disabled, never silent. "Update Database..." asks for the resource
// download and opens its window. Main thread only.

#include <functional>
#include <memory>

#include <QKeySequence>
#include <QList>
#include <QObject>

#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace velorametrics {

class PreferenceManager;
class VelorametricsAppModel;
class WindowManager;

/// Closes every window, then runs `then` (quitting, restarting). A window whose unsaved changes
/// the user keeps (Cancel) stays open, and `then` does not run; one that is being saved closes
/// once its file is written, and one with edits under way once they have landed, and the
/// windows are closed again then (a failed save keeps its window, and `then` does not run). A
/// window that asks without waiting for the answer holds the quit until it is answered: any
/// answer but Cancel closes the windows again. A sheet holding typed edits asks first. A write
/// waiting for the reference database is waited for (its note offers Stop Waiting): the windows
/// close once every such write has landed, and a refusal's words, once shown, end the quit there.
void closeAllWindowsThen(WindowManager& windows, std::function<void()> then);

/// The Quit command: every window closes (asking about unsaved changes, waiting for a save under
/// way), then the program ends. Inside an event loop of its own (a dialog, a question, a menu, a
/// drag) that loop ends first as Cancel; a sheet stays, and is asked about its typed edits.
void quitProgram(WindowManager& windows);

/// A termination signal: the program quits as the Quit command does, within its usual time
/// whatever is on screen: a question on show ends without an answer, no window asks any more
/// (each logs the unsaved edits it drops), and the writes waiting for the reference database
/// are stopped (nothing of them is written; the log says so). A save under way is still finished;
/// should it fail, the quit stops there, and the windows ask about their unsaved edits again.
void endProgram(WindowManager& windows);

/// The keys of the Quit command: the desktop's, else Ctrl+Q.
QList<QKeySequence> quitKeys();
/// Gives `window`, which has no menu bar of its own (a statistics or catalog window), the Quit
/// command's shortcut: the program quits from whichever of its windows is in front.
void giveQuitShortcut(QWidget* window, WindowManager& windows);
/// Does so for every window as it shows, sheets, dialogs and alerts included, once per program:
/// the object that does it (a child of the application), which ends it when deleted; `windows`
/// must outlive it.
QObject* giveQuitShortcutEverywhere(WindowManager& windows);

class MainMenu : public QObject {
public:
    /// Fills `menuBar` (which owns the menu); the model, store, manager and service must outlive
    /// it. `window` is the window the bar belongs to (dialogs open over it).
    MainMenu(QMenuBar* menuBar, QWidget* window, VelorametricsAppModel& appModel, PreferenceManager& preferences,
             WindowManager& windows, AppIntentService& service = AppIntentService::shared());

    /// Schedules the resource download: the pending update setting and the model's flag are set,
    /// then the window "fetchRessources" is opened.
    void updateDatabase();

    /// Refills every menu from the current state (done when a menu opens).
    void rebuild();

    QMenu* applicationMenu() const noexcept { return applicationMenu_; }
    QMenu* fileMenu() const noexcept { return fileMenu_; }
    QMenu* editMenu() const noexcept { return editMenu_; }
    QMenu* productMenu() const noexcept { return productMenu_; }
    QMenu* importMenu() const noexcept { return importMenu_; }
    QMenu* exportMenu() const noexcept { return exportMenu_; }
    QMenu* helpMenu() const noexcept { return helpMenu_; }

    /// Installs the program's menu bar on a window (a QMainWindow gets it as its menu bar).
    static MainMenu* install(QWidget* window, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                             WindowManager& windows, AppIntentService& service = AppIntentService::shared());

private:
    void fillApplicationMenu();
    void fillFileMenu();
    void fillEditMenu();
    void fillProductMenu();
    void fillImportMenu();
    void fillExportMenu();
    void fillHelpMenu();
    void openDocumentFile();

    QWidget* window_;
    VelorametricsAppModel& appModel_;
    PreferenceManager& preferences_;
    WindowManager& windows_;
    AppIntentService& service_;
    QMenu* applicationMenu_;
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* productMenu_;
    QMenu* importMenu_;
    QMenu* exportMenu_;
    QMenu* helpMenu_;
};

} // namespace velorametrics

#include "Velorametrics/Shell/MainMenu.hpp"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QApplication>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "UIExtensions/TypedFileName.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Quit");
    return instance;
}

/// The quits begun so far (Ctrl+Q, a termination signal), the last one being the one that runs.
std::uint64_t& quitsBegun() {
    static std::uint64_t begun = 0;
    return begun;
}

/// The quits begun before the event loop was ended by one of them: a round of theirs still
/// waiting to run has nothing left to do.
std::uint64_t& quitsDone() {
    static std::uint64_t done = 0;
    return done;
}

/// Since when the quit that runs waits for event loops of their own to return; none while none waits.
std::optional<std::chrono::steady_clock::time_point>& waitingForLoopsSince() {
    static std::optional<std::chrono::steady_clock::time_point> since;
    return since;
}

/// A quit's end of the event loop, once the windows have closed (`exit`: at once, whatever loop runs).
void endEventLoop(bool exit = false) {
    quitsDone() = quitsBegun();
    waitingForLoopsSince().reset();
    if (exit)
        QCoreApplication::exit(0);
    else
        QCoreApplication::quit();
}

/// The quit numbered `quit` stops short of its end (a failed save, a refusal's words on screen,
/// Cancel). One begun by a termination signal ends its "ask nothing" with it: the program goes
/// on, and a later close asks about its unsaved edits again. A round of an earlier quit that a
/// signal cut short changes nothing: the signal's own rounds go on.
void quitStopped(std::uint64_t quit) {
    if (quit != quitsBegun() || !uiextensions::areQuestionsEnded()) return;
    uiextensions::askQuestionsAgain();
    logger().notice("The program was asked to end and goes on: a window's work could not be finished, and its "
                    "window stays; the windows ask about their unsaved edits again");
}

/// A quit (or restart) that a window's question holds back: it goes on once the question is
/// answered with anything but Cancel.
struct HeldQuit {
    WindowManager* windows;
    std::function<void()> then;
    std::uint64_t quit;
};

std::optional<HeldQuit>& heldQuit() {
    static std::optional<HeldQuit> held;
    return held;
}

bool isMessageBoxShown() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible() && qobject_cast<const QMessageBox*>(window); });
}

/// Whether a sheet's Save answered at the quit left it open: it refused on the sheet, and its
/// typing stays there for the user.
bool isSaveRefusedOnASheet() {
    bool refused = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* sheet = dynamic_cast<uiextensions::SheetBase*>(window); sheet && sheet->takeRefusedSaveAtQuit())
            refused = refused || sheet->isVisible();
    return refused;
}

void holdUntilAnswered(WindowManager& windows, std::function<void()> then, std::uint64_t quit) {
    static const platform::Cancellable listening =
        uiextensions::confirmationAnswers().sink([](const uiextensions::ConfirmationAnswer& role) {
            auto held = std::exchange(heldQuit(), std::nullopt);
            if (!held) return;
            // Cancel (or a box closed without a choice) keeps the window, and so the program.
            if (!role || *role == platform::ConfirmationButton::Role::cancel) return quitStopped(held->quit);
            // The answer's own work (closing, saving) comes first; a failure it shows ends the quit
            // there, rather than being closed unread by the next round.
            QTimer::singleShot(0, qApp, [held = std::move(*held)]() mutable {
                if (isSaveRefusedOnASheet() || isMessageBoxShown()) return quitStopped(held.quit);
                closeAllWindowsThen(*held.windows, std::move(held.then));
            });
        });
    heldQuit() = HeldQuit{&windows, std::move(then), quit};
}

/// A quit that waits for the writes waiting for the reference database (one at a time).
std::optional<HeldQuit>& quitAfterWrites() {
    static std::optional<HeldQuit> held;
    return held;
}

void closeOnceWritten(WindowManager& windows, std::function<void()> then, std::uint64_t quit) {
    const bool waiting = quitAfterWrites().has_value();
    quitAfterWrites() = HeldQuit{&windows, std::move(then), quit};
    for (QWidget* window : chemistryui::windowsOfWaitingWrites()) window->raise();
    if (waiting) return;
    chemistryui::afterWaitingWrites([] {
        auto held = std::exchange(quitAfterWrites(), std::nullopt);
        if (!held) return;
        // A refusal (the user stopped waiting, or the time was up) says why on screen: the quit
        // ends there rather than closing its words unread.
        if (isMessageBoxShown()) return quitStopped(held->quit);
        closeAllWindowsThen(*held->windows, std::move(held->then));
    });
}

} // namespace

void closeAllWindowsThen(WindowManager& windows, std::function<void()> then) {
    heldQuit().reset();
    // A signal's quit may begin while a window's question waits below (closing the windows).
    const std::uint64_t quit = quitsBegun();
    // A write waiting for the reference database (another connection writes) is what the user
    // asked for, a close question's Save among them, and so is a command of several steps under
    // way (Update Types): the quit waits for it, its note offering Stop Waiting, and the windows
    // close once it has landed or ended.
    if (chemistryui::areWritesWaiting()) return closeOnceWritten(windows, std::move(then), quit);
    // A sheet holding typed changes asks about them before it, or the window under it, closes;
    // one question at a time.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* sheet = dynamic_cast<uiextensions::SheetBase*>(window); sheet && sheet->isVisible() && !sheet->mayQuit())
            return holdUntilAnswered(windows, std::move(then), quit);
    QApplication::closeAllWindows();
    // A window that asks before it closes without waiting for the answer (a sheet's or a catalog
    // window's question) holds the quit until the question is answered.
    if (uiextensions::isConfirmationShown()) return holdUntilAnswered(windows, std::move(then), quit);
    for (QWidget* window : windows.documentWindows())
        if (window->isVisible()) {
            if (auto* controller = DocumentController::of(window); controller && controller->isSaving()) {
                // Once the file is written, this goes on and closes the window itself, which asks
                // about edits made during the save. Left to the window, that close would run
                // beside this one, and the two would swallow each other's question.
                controller->keepOpenWhenSaved();
                controller->afterSave([&windows, then = std::move(then), quit](bool written) mutable {
                    if (!written) return quitStopped(quit);
                    QTimer::singleShot(0, qApp, [&windows, then = std::move(then)]() mutable {
                        closeAllWindowsThen(windows, std::move(then));
                    });
                });
            } else if (auto* view = dynamic_cast<VelorametricsDocumentView*>(window); view && view->isClosingAfterEdits()) {
                // The window closes once its edits under way have landed (asking about them); the
                // other windows follow then.
                view->afterClosingAfterEdits([&windows, then = std::move(then), quit](bool closed) mutable {
                    if (!closed) return quitStopped(quit);
                    QTimer::singleShot(0, qApp, [&windows, then = std::move(then)]() mutable {
                        closeAllWindowsThen(windows, std::move(then));
                    });
                });
            } else {
                // Kept by its question's Cancel, or by a save that failed at once.
                quitStopped(quit);
            }
            return;
        }
    then();
}

namespace {

// Asked for inside something that waits in an event loop of its own (a file dialog, a question
// asked at once, a context menu, a drag), that is ended first as Cancel and the quit runs once
// its caller has returned, so that no window closes under a caller still waiting for its answer.
// Only those loops end here: a sheet (a type editor with typed text among them) waits in none,
// and is asked about its edits with the windows.
void quitProgramInRound(WindowManager& windows, std::uint64_t quit) {
    // A later quit (a signal's after Ctrl+Q's, a signal sent again) runs the rounds from here on,
    // bounded from the first of them; one that ended the event loop leaves nothing to do.
    if (quit != quitsBegun() || quitsDone() == quitsBegun()) return;
    auto& since = waitingForLoopsSince();
    if (QThread::currentThread()->loopLevel() > 1) {
        uiextensions::endEventLoops();
        if (!since) since = std::chrono::steady_clock::now();
        // A loop of a kind the program does not know of may not return. A termination signal
        // ends the program still, within its usual time: every loop ends at once (their callers
        // return as after Cancel), and the windows close as the program ends, dropping their
        // unsaved edits with a log line each. Ctrl+Q gives up and says so.
        const bool signalled = uiextensions::areQuestionsEnded();
        const auto bound = signalled ? std::chrono::milliseconds(500) : std::chrono::milliseconds(1000);
        if (std::chrono::steady_clock::now() - *since < bound) {
            QTimer::singleShot(10, qApp, [&windows, quit] { quitProgramInRound(windows, quit); });
            return;
        }
        since.reset();
        if (signalled) {
            logger().notice("The program was asked to end while a wait of its own did not return: every event loop ends");
            // The sheets go with their windows then: each logs the typed edits it drops.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* sheet = dynamic_cast<uiextensions::SheetBase*>(window); sheet && sheet->isVisible())
                    sheet->mayQuit();
            endEventLoop(true);
            return;
        }
        logger().notice("The quit was given up: a wait of the program's own did not return");
        return;
    }
    since.reset();
    closeAllWindowsThen(windows, [] { endEventLoop(); });
}

} // namespace

void quitProgram(WindowManager& windows) { quitProgramInRound(windows, ++quitsBegun()); }

void endProgram(WindowManager& windows) {
    // A quit held by a question ends here rather than with that question, which ends unanswered now.
    heldQuit().reset();
    uiextensions::endQuestions();
    chemistryui::stopWaitingWrites("the program was asked to end");
    quitProgram(windows);
}

QList<QKeySequence> quitKeys() {
    // A desktop whose key scheme names no Quit key (the Windows scheme of a bare platform) still
    // quits with Ctrl+Q, as the program does everywhere on Linux.
    auto keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty()) keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return keys;
}

namespace {

/// The window whose action `action` is: a menu's actions are its menu bar's window's.
const QWidget* windowOf(const QAction* action) {
    const auto* owner = qobject_cast<const QWidget*>(action->parent());
    while (owner && qobject_cast<const QMenu*>(owner->window())) owner = owner->window()->parentWidget();
    return owner ? owner->window() : nullptr;
}

} // namespace

void giveQuitShortcut(QWidget* window, WindowManager& windows) {
    // Only the window's own actions count: a sheet's are its children too.
    for (const QAction* action : window->findChildren<QAction*>()) {
        const QWidget* owner = windowOf(action);
        if ((!owner || owner == window) && action->shortcuts().contains(quitKeys().front())) return;
    }
    auto* quit = new QAction(QObject::tr("Quit Velorametrics"), window);
    quit->setShortcuts(quitKeys());
    quit->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(quit, &QAction::triggered, qApp, [&windows] { quitProgram(windows); });
    window->addAction(quit);
}

namespace {

/// Gives every window the program shows, dialogs and sheets included, the Quit shortcut when it
/// has none: Ctrl+Q quits from whichever window is in front.
class QuitShortcutEverywhere : public QObject {
public:
    QuitShortcutEverywhere(WindowManager& windows, QObject* parent) : QObject(parent), windows_(windows) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const auto type = widget->windowType();
            if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
                type != Qt::Desktop)
                giveQuitShortcut(widget, windows_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WindowManager& windows_;
};

} // namespace

QObject* giveQuitShortcutEverywhere(WindowManager& windows) {
    static QPointer<QuitShortcutEverywhere> installed;
    if (!installed) {
        installed = new QuitShortcutEverywhere(windows, qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}

namespace {

QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<int>(view.size())); }

std::shared_ptr<const Project> currentProject(const VelorametricsAppModel& appModel) {
    const auto document = appModel.currentDocument();
    return document ? document->project : nullptr;
}

} // namespace

MainMenu::MainMenu(QMenuBar* menuBar, QWidget* window, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                   WindowManager& windows, AppIntentService& service)
    : QObject(menuBar), window_(window), appModel_(appModel), preferences_(preferences), windows_(windows),
      service_(service) {
    applicationMenu_ = menuBar->addMenu("Velorametrics");
    fileMenu_ = menuBar->addMenu("File");
    editMenu_ = menuBar->addMenu("Edit");
    productMenu_ = menuBar->addMenu("Product");
    importMenu_ = menuBar->addMenu("Import");
    exportMenu_ = menuBar->addMenu("Export");
    helpMenu_ = menuBar->addMenu("Help");
    for (QMenu* menu : {applicationMenu_, fileMenu_, editMenu_, productMenu_, importMenu_, exportMenu_, helpMenu_})
        connect(menu, &QMenu::aboutToShow, this, [this] { rebuild(); });
    rebuild();
}

MainMenu* MainMenu::install(QWidget* window, VelorametricsAppModel& appModel, PreferenceManager& preferences,
                            WindowManager& windows, AppIntentService& service) {
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    if (!mainWindow) return nullptr;
    auto* bar = new QMenuBar(mainWindow);
    auto* menu = new MainMenu(bar, window, appModel, preferences, windows, service);
    mainWindow->setMenuBar(bar);
    return menu;
}

void MainMenu::rebuild() {
    fillApplicationMenu();
    fillFileMenu();
    fillEditMenu();
    fillProductMenu();
    fillImportMenu();
    fillExportMenu();
    fillHelpMenu();
}

void MainMenu::updateDatabase() {
    preferences_.setPendingRessourceUpdate(true);
    appModel_.needsToFetchResources.send(true);
    windows_.openWindow(AppWindows::fetchRessources);
}

void MainMenu::fillApplicationMenu() {
    applicationMenu_->clear();
    auto windowAction = [this](WindowType type) {
        const OpenWindowButton button{type, std::nullopt};
        const WindowKind* kind = windows_.kinds().kind(type);
        QAction* action = applicationMenu_->addAction(text(button.title()));
        action->setEnabled(kind && windows_.canOpen(kind->key));
        connect(action, &QAction::triggered, this, [this, button] { button.click(service_); });
        return action;
    };
    windowAction(WindowType::about);
    // No self-updating here: the package manager brings new versions.
    QAction* updates = applicationMenu_->addAction(packageManagerUpdatesText);
    updates->setEnabled(false);
    applicationMenu_->addSeparator();
    QAction* settings = windowAction(WindowType::settings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    applicationMenu_->addSeparator();
    QAction* quit = applicationMenu_->addAction("Quit Velorametrics");
    quit->setShortcuts(quitKeys());
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, [&windows = windows_] { quitProgram(windows); });
}

void MainMenu::fillEditMenu() {
    editMenu_->clear();
    // A document window's Edit menu acts on the document's history of edits, other windows' on
    // their undo stack; both name the step: "Undo Clear Spectrum". A window with neither has
    // nothing to undo.
    if (auto* document = dynamic_cast<VelorametricsDocumentView*>(window_)) {
        editMenu_->addAction(document->undoAction());
        editMenu_->addAction(document->redoAction());
        return;
    }
    QUndoStack* stack = uiextensions::undoStack(window_);
    QAction* undo = stack ? stack->createUndoAction(editMenu_, "Undo") : new QAction("Undo", editMenu_);
    QAction* redo = stack ? stack->createRedoAction(editMenu_, "Redo") : new QAction("Redo", editMenu_);
    undo->setObjectName("undo");
    redo->setObjectName("redo");
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    if (!stack) {
        undo->setEnabled(false);
        redo->setEnabled(false);
    }
    editMenu_->addAction(undo);
    editMenu_->addAction(redo);
}

void MainMenu::fillFileMenu() {
    fileMenu_->clear();
    QAction* newDocument = fileMenu_->addAction("New");
    newDocument->setShortcut(QKeySequence::New);
    connect(newDocument, &QAction::triggered, this, [this] { windows_.newDocument(); });
    QAction* open = fileMenu_->addAction("Open...");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { openDocumentFile(); });
    fileMenu_->addSeparator();
    QAction* close = fileMenu_->addAction("Close Window");
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, [this] {
        if (QWidget* active = QApplication::activeWindow())
            active->close();
        else if (window_)
            window_->close();
    });

    // The saving commands act on the document of the window whose menu bar this is.
    DocumentController* controller = DocumentController::of(window_);
    QAction* save = fileMenu_->addAction("Save");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setEnabled(controller != nullptr);
    QAction* saveAs = fileMenu_->addAction("Save As...");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs->setEnabled(controller != nullptr);
    QAction* revert = fileMenu_->addAction("Revert to Saved");
    revert->setEnabled(controller && controller->canRevert());
    if (!controller) return;
    const QPointer<DocumentController> target(controller);
    connect(save, &QAction::triggered, this, [target] {
        if (target) target->save();
    });
    connect(saveAs, &QAction::triggered, this, [target] {
        if (target) target->saveAs();
    });
    connect(revert, &QAction::triggered, this, [target] {
        if (target) target->revertToSaved();
    });
}

void MainMenu::openDocumentFile() {
    const auto file = uiextensions::chooseFileToRead(window_, QStringLiteral("Open"), DocumentController::projectFileFilter());
    if (!file) return;
    // Told in the window it was asked from, or as the program's alert when that has closed
    // while the file was read.
    const QPointer<QWidget> asking(window_);
    windows_.openDocument(*file, [asking](QWidget*, std::exception_ptr error) {
        if (!error) return;
        const platform::UserAlert alert{"The project could not be opened",
                                        platform::errorDescription(error, "Unknown error") +
                                            "\n\nThe file was left as it is."};
        if (asking)
            uiextensions::presenterFor(asking).queue().alert(alert, {}, "openFailedAlert");
        else
            platform::presentAlert(alert);
    });
}

void MainMenu::fillProductMenu() {
    productMenu_->clear();
    const auto project = currentProject(appModel_);

    QAction* projectAction = productMenu_->addAction("Project...");
    const auto projectSettings = windows_.projectCommand(WindowManager::projectSettingsCommand);
    projectAction->setEnabled(projectSettings && project);
    connect(projectAction, &QAction::triggered, this, [projectSettings, project] {
        if (projectSettings) projectSettings(project);
    });
    productMenu_->addSeparator();

    // The window items follow the window kinds: each section lists its kinds in registry order.
    const WindowKindRegistry& kinds = windows_.kinds();
    auto windowAction = [this, &project](const WindowKind& kind) {
        QAction* action = nullptr;
        std::optional<WindowLocator> locator;
        if (kind.catalog) {
            const CatalogButton button{*kind.catalog, std::nullopt, project};
            action = makeAction(button, productMenu_, service_);
            if (project) locator = button.intent().locator;
        } else if (kind.statistics) {
            const OpenStatisticsButton button(*kind.statistics, nullptr, nullptr, std::nullopt, project);
            action = makeAction(button, productMenu_, service_);
            locator = button.intent().locator;
        } else {
            return; // a window per value that no intent opens has no menu item
        }
        action->setEnabled(locator && windows_.canOpen(*locator));
        productMenu_->addAction(action);
    };
    for (const WindowKind* kind : kinds.menuKinds(WindowMenuSection::catalogs)) windowAction(*kind);
    productMenu_->addSeparator();

    const WindowKind* lineDatabaseKind = kinds.kind(WindowType::lineDatebase);
    QAction* lineDatabase = productMenu_->addAction(text(label(WindowType::lineDatebase)));
    lineDatabase->setEnabled(lineDatabaseKind && windows_.canOpen(lineDatabaseKind->key));
    connect(lineDatabase, &QAction::triggered, this, [this] { OpenLineTypesDatabaseIntent().perform(service_); });
    productMenu_->addSeparator();

    for (const WindowKind* kind : kinds.menuKinds(WindowMenuSection::statistics)) windowAction(*kind);
    if (appModel_.canShowSpeedDependence()) {
        productMenu_->addSeparator();
        for (const WindowKind* kind : kinds.menuKinds(WindowMenuSection::speedDependence)) windowAction(*kind);
    }
    productMenu_->addSeparator();

    QAction* update = productMenu_->addAction("Update Database...");
    update->setEnabled(windows_.canOpen(AppWindows::fetchRessources));
    connect(update, &QAction::triggered, this, [this] { updateDatabase(); });
}

void MainMenu::fillImportMenu() {
    importMenu_->clear();
    QAction* h5 = importMenu_->addAction("H5 Data...");
    const auto create = windows_.projectCommand(WindowManager::createProjectFromH5DataCommand);
    h5->setEnabled(static_cast<bool>(create));
    connect(h5, &QAction::triggered, this, [create] {
        if (create) create(nullptr);
    });
}

void MainMenu::fillExportMenu() {
    exportMenu_->clear();
    const auto project = currentProject(appModel_);
    for (const auto type : {ExportDataType::exportCSV, ExportDataType::exportReferenceDatabase}) {
        QAction* action = makeAction(ExportDataButton{type, project}, window_, {}, service_);
        action->setParent(exportMenu_); // cleared with the menu
        action->setEnabled(project && windows_.documentWindowsHandleExportRequests());
        exportMenu_->addAction(action);
    }
}

void MainMenu::fillHelpMenu() {
    helpMenu_->clear();
    const OpenWindowButton button{WindowType::releaseNotes, std::nullopt};
    const WindowKind* kind = windows_.kinds().kind(WindowType::releaseNotes);
    QAction* releaseNotes = helpMenu_->addAction(text(button.title()));
    releaseNotes->setEnabled(kind && windows_.canOpen(kind->key));
    connect(releaseNotes, &QAction::triggered, this, [this, button] { button.click(service_); });
}

} // namespace velorametrics

// The velorametrics program: starts the application, opens the project documents named on the
// command line (or a new one), and carries out an intent given as options.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "Initialization/Initialization.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/LocalizedString.hpp"
#include "Platform/Foundation/Memory.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Platform/Foundation/TextDecoding.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/FileDialogState.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Application/AppStartup.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Application/CommandLine.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Shell/ProgramChannel.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/SpectraLoading.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

using namespace velorametrics;

namespace {

ScenePhase scenePhase(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive: return ScenePhase::active;
    case Qt::ApplicationInactive: return ScenePhase::inactive;
    default: return ScenePhase::background;
    }
}

/// Keeps the program from launching a session bus of its own when the session has none (no
/// address given, no bus in the runtime folder), as from ssh, cron or a bare X server: the D-Bus
/// library would fork the program, threads and all, to run dbus-launch, and the start would wait
/// for that child, which may never end. What the desktop offers over the bus (portals, the tray,
/// accessibility) is not there in such a session anyway. Before any thread starts.
void withoutLaunchedSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat status {};
        if (::stat((std::filesystem::path(runtime) / "bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return;
    }
    // An address where no bus is: connecting fails at once, and nothing is launched.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velorametrics-has-no-session-bus", 1);
}

/// The text as a sentence: with a full stop unless it ends with one of its own.
std::string asSentence(std::string text) {
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    return text;
}

/// What is said of a file that did not open: that it was left as it is, when there is one.
std::string leftAsItIs(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found
               ? std::string()
               : std::string(" The file was left as it is.");
}

/// What a later start is told of a file that did not open. File names are bytes: shown escaped
/// where they are not UTF-8, as is the reason (which may hold the name).
std::string openingFailure(const std::filesystem::path& file, const std::string& reason) {
    auto sentence = asSentence(platform::escapeInvalidUTF8(reason));
    if (!sentence.empty() && sentence.front() >= 'a' && sentence.front() <= 'z') sentence.front() -= 'a' - 'A';
    return platform::escapeInvalidUTF8(file.native()) + ": " + sentence + leftAsItIs(file);
}

/// The spectra still to be read into the project of a document window, if any.
std::shared_ptr<SpectraLoading> loadingOf(QWidget* window) {
    const auto* view = dynamic_cast<VelorametricsDocumentView*>(window);
    if (!view || !view->content()) return nullptr;
    const auto& document = view->content()->documentModel()->document;
    if (!document || !document->loading() || document->loading()->project() != document->project) return nullptr;
    return document->loading();
}

/// What became of the program's own start: how many of the documents it was asked to open did
/// not open (the file, or a spectrum of it, cannot be read), and whether its intent failed. A
/// start of which a part failed ends with status 1, as a later start with the same command line
/// is answered: what was not done is not reported as success.
struct FailedDocuments {
    std::size_t requested = 0;
    std::size_t count = 0;
    /// The documents whose spectra are still being read; `whenRead` runs once none is left.
    std::size_t reading = 0;
    std::function<void()> whenRead;
    /// What is said of each document whose spectra could not be read, as a later start is told.
    std::vector<std::string> unread;
    /// What is said of each document whose reading was cut short (its window closed, a quit).
    std::vector<std::string> cutShort;
    /// The intent's outcome: heard once its work has ended; `whenHeard` runs then.
    bool intentHeard = false;
    bool intentFailed = false;
    std::function<void()> whenHeard;
    int status() const noexcept { return count != 0 || intentFailed ? 1 : 0; }
};

/// Opens the files side by side, each read on a worker: `each` hears of every file as its window
/// shows or its reading fails, `all` once every file has been heard of.
void openFiles(const std::vector<std::filesystem::path>& files, WindowManager& windows,
               std::function<void(const std::filesystem::path& file, QWidget* window, std::exception_ptr error)> each,
               std::function<void()> all) {
    if (files.empty()) {
        if (all) all();
        return;
    }
    const auto left = std::make_shared<std::size_t>(files.size());
    for (const auto& file : files)
        windows.openDocument(file, [file, left, each, all](QWidget* window, std::exception_ptr error) {
            if (each) each(file, window, error);
            if (--*left == 0 && all) all();
        });
}

/// Opens the files, or a new document when none are named; a file that cannot be read is
/// reported, left as it is and counted in `failed`. When none opens, the program ends once the
/// alerts are read, unless a window shows meanwhile. `opened` follows once every file has
/// opened or failed.
void openDocuments(const std::vector<std::filesystem::path>& files, WindowManager& windows,
                   const std::shared_ptr<FailedDocuments>& failed, std::function<void()> opened) {
    if (files.empty()) {
        windows.newDocument();
        opened();
        return;
    }
    failed->requested = files.size();
    const auto each = [failed](const std::filesystem::path& file, QWidget* window, std::exception_ptr error) {
        if (!error) {
            // The window shows before the spectra are read; one that cannot be read fails the
            // opening then (the window tells why and goes), and is said as a later start is told.
            // One the user closed (or quit) before it was read was not failed by the file: this
            // start's user ended it.
            if (const auto loading = loadingOf(window)) {
                ++failed->reading;
                loading->whenEnded([failed, file](std::exception_ptr error) {
                    if (SpectraLoading::wasCancelled(error)) {
                        failed->cutShort.push_back(
                            openingFailure(file, platform::errorDescription(error, "Unknown error")));
                    } else if (error) {
                        ++failed->count;
                        failed->unread.push_back(
                            openingFailure(file, platform::errorDescription(error, "Unknown error")));
                        std::cerr << "velorametrics: " << failed->unread.back() << "\n";
                    }
                    // Not in the middle of the loading's end.
                    if (--failed->reading == 0)
                        if (auto then = std::exchange(failed->whenRead, nullptr)) QTimer::singleShot(0, std::move(then));
                });
            }
            return;
        }
        ++failed->count;
        // File names are bytes: shown escaped where they are not UTF-8.
        const auto name = platform::escapeInvalidUTF8(file.native());
        const auto why = platform::escapeInvalidUTF8(platform::errorDescription(error, "Unknown error"));
        std::cerr << "velorametrics: " << name << ": " << why << "\n";
        const auto left = leftAsItIs(file);
        platform::presentAlert({"The project could not be opened",
                                name + "\n\n" + why + (left.empty() ? "" : "\n\n" + left.substr(1))});
    };
    openFiles(files, windows, each, [failed, opened = std::move(opened)] {
        if (failed->count == failed->requested)
            QTimer::singleShot(0, [] {
                const auto shown = QApplication::topLevelWidgets();
                if (std::none_of(shown.begin(), shown.end(), [](const QWidget* w) { return w->isVisible(); }))
                    QCoreApplication::exit(1);
            });
        opened();
    });
}

/// The project of the document the user works in: the current document, else the window
/// opened last.
std::optional<platform::UUID> frontmostProject(VelorametricsAppModel& appModel, WindowManager& windows) {
    if (const auto current = appModel.currentDocument(); current && current->project) return current->project->id;
    const auto open = windows.documentWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (const auto* view = dynamic_cast<VelorametricsDocumentView*>(*it); view && view->content())
            if (const auto& document = view->content()->documentModel()->document; document && document->project)
                return document->project->id;
    return std::nullopt;
}

/// Carries out the intent the arguments name, on the project they name or the frontmost one;
/// the error text, empty when it was handed on. The outcome, when given, goes with the posting.
std::string performIntent(const std::vector<std::string>& arguments, VelorametricsAppModel& appModel,
                          WindowManager& windows, std::shared_ptr<IntentOutcome> outcome = nullptr) {
    try {
        performIntentFromCommandLine(
            withFrontmostProject(arguments, frontmostProject(appModel, windows)),
            [&appModel](const platform::UUID& id) -> std::shared_ptr<const Project> {
                for (const auto& [documentID, document] : appModel.documents())
                    if (document->project && document->project->id == id) return document->project;
                return nullptr;
            },
            AppIntentService::shared(), std::move(outcome));
    } catch (const IntentCommandLineError& error) {
        return error.what();
    }
    return {};
}

/// The loading a request waits for before it can do what it asks: a sequence window asked for
/// without a spectrum shows the project's selected one, which a project whose spectra are still
/// being read has only once the first of them has joined. None when the request need not wait.
std::shared_ptr<SpectraLoading> spectrumAwaitedBy(const std::vector<std::string>& arguments,
                                                  VelorametricsAppModel& appModel) {
    std::vector<ArgumentRole> roles;
    try {
        roles = readCommandLine(arguments);
    } catch (const IntentCommandLineError&) {
        return nullptr; // said when it is carried out
    }
    std::optional<StatisticsViewer> statistics;
    std::optional<platform::UUID> projectID;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (roles[i] != ArgumentRole::intentOption || roles[i + 1] != ArgumentRole::intentValue) continue;
        if (arguments[i] == "--spectrum") return nullptr;
        if (arguments[i] == "--open-statistics") statistics = platform::enumFromText<StatisticsViewer>(arguments[i + 1]);
        if (arguments[i] == "--project") projectID = platform::UUID::fromString(arguments[i + 1]);
    }
    // Only the windows that show a spectrum need one.
    if (!statistics || !projectID || OpenStatisticsViewerIntent::windowLocator(*statistics, projectID, std::nullopt))
        return nullptr;
    for (const auto& [documentID, document] : appModel.documents()) {
        if (!document->project || document->project->id != *projectID) continue;
        if (document->project->windowState().selectedSpectrumIDSubject.value()) return nullptr;
        const auto& loading = document->loading();
        if (loading && !loading->isDone() && loading->project() == document->project) return loading;
    }
    return nullptr;
}

/// Carries out the intent the arguments name (as performIntent), once it can: at once, or once
/// the spectrum it waits for is selected or the project's spectra have been read (see
/// spectrumAwaitedBy). A failure goes to the outcome, when given, else to the log; a window
/// that closes meanwhile takes the request's project with it, which is then said.
void performIntentWhenItCan(const std::vector<std::string>& arguments, VelorametricsAppModel& appModel,
                            WindowManager& windows, std::shared_ptr<IntentOutcome> outcome) {
    auto perform = [outcome, &appModel, &windows](const std::vector<std::string>& resolved) {
        if (const auto error = performIntent(resolved, appModel, windows, outcome); !error.empty()) {
            if (outcome)
                outcome->fail(error);
            else
                std::cerr << "velorametrics: " << platform::escapeInvalidUTF8(error) << "\n";
        }
    };
    // The project is fixed now, as the user sees it: a window brought forward meanwhile does not
    // take the request.
    std::vector<std::string> resolved;
    try {
        resolved = withFrontmostProject(arguments, frontmostProject(appModel, windows));
    } catch (const IntentCommandLineError&) {
        return perform(arguments);
    }
    const auto loading = spectrumAwaitedBy(resolved, appModel);
    if (!loading) return perform(resolved);
    struct Waiting {
        std::function<void()> run;
        platform::Cancellable selection;
        // Dropped unrun (the loading was cancelled: its window closed), the request is carried
        // out all the same, and says that its project is no longer open.
        ~Waiting() {
            if (run && QCoreApplication::instance()) QTimer::singleShot(0, std::move(run));
        }
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->run = [perform, resolved] { perform(resolved); };
    const auto run = [weak = std::weak_ptr<Waiting>(waiting)] {
        const auto waiting = weak.lock();
        if (!waiting) return;
        waiting->selection.cancel();
        if (auto run = std::exchange(waiting->run, nullptr)) run();
    };
    waiting->selection = loading->project()->windowState().selectedSpectrumIDSubject.sink(
        [run](const std::optional<platform::UUID>& id) {
            // Run once the selection has reached every window, not in the middle of its delivery.
            if (id) QTimer::singleShot(0, run);
        });
    // Cancelled, its window closing: the waiting goes with the call, and runs then (see above).
    loading->whenEnded([waiting, run](std::exception_ptr error) {
        if (!SpectraLoading::wasCancelled(error)) run();
    });
}

/// A later start's arguments, in the running program: its files open (a new document when it
/// names neither files nor an intent and no document is open), then its intent runs. The reply
/// goes once the files' spectra are read and the intent's work has ended: status 0 when all went
/// well, 1 with the failures, one a line, when any part failed (a file that does not open, or
/// one of whose spectra cannot be read), 2 for a command line that does not read.
void handleLaterStart(const std::vector<std::string>& arguments, VelorametricsAppModel& appModel,
                      WindowManager& windows, const ProgramChannel::Reply& reply) {
    CommandLine commandLine;
    try {
        commandLine = parseCommandLine(arguments);
    } catch (const IntentCommandLineError& error) {
        return reply({2, error.what()});
    }
    // The reply goes when the last piece of the request's work lets the outcome go: the reading
    // of each file's spectra, and the intent.
    const auto outcome = IntentOutcome::make([reply](std::vector<std::string> failures) {
        std::string message;
        for (const auto& failure : failures) message += (message.empty() ? "" : "\n") + failure;
        reply({failures.empty() ? 0 : 1, message});
    });
    // The intent acts on the project of the files it names: it runs once their windows show.
    const auto each = [outcome](const std::filesystem::path& file, QWidget* window, std::exception_ptr error) {
        if (error) {
            outcome->fail(openingFailure(file, platform::errorDescription(error, "Unknown error")));
            return;
        }
        // The window shows before the spectra are read; the opening has its outcome when they
        // are, or when their reading is cut short (the window closed, the program quit), which
        // did not do what was asked either.
        if (const auto loading = loadingOf(window))
            loading->whenEnded([outcome, file](std::exception_ptr error) {
                if (error) outcome->fail(openingFailure(file, platform::errorDescription(error, "Unknown error")));
            });
    };
    openFiles(commandLine.files, windows, each, [arguments, commandLine, outcome, &appModel, &windows] {
        const auto roles = readCommandLine(arguments);
        const bool namesIntent = std::find(roles.begin(), roles.end(), ArgumentRole::intentOption) != roles.end();
        if (commandLine.files.empty() && !namesIntent) {
            if (const auto open = windows.documentWindows(); open.empty()) {
                windows.newDocument();
            } else {
                open.back()->raise();
                open.back()->activateWindow();
            }
        }
        performIntentWhenItCan(arguments, appModel, windows, outcome);
    });
}

/// While the application object reaches the window system: what Qt warned of, and the lock to
/// let go. Qt ends the process when no window system can be reached (a display that does not
/// answer, say), with a core and words that blame the installation; this start says instead what
/// Qt could not reach and ends with 1, its lock let go, so that the next start is the program.
struct WindowSystemReach {
    static inline ProgramLock* lock = nullptr;
    static inline std::vector<std::string> warnings;
    static inline QtMessageHandler previous = nullptr;

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtFatalMsg) {
            if (type == QtWarningMsg || type == QtCriticalMsg) warnings.push_back(message.toStdString());
            if (previous) previous(type, context, message);
            return;
        }
        std::string why = warnings.empty() ? message.toStdString() : warnings.front();
        // Qt names the display it tried; none at all, when no display was named.
        if (why.ends_with("display ")) why += "(none was named: DISPLAY is not set)";
        std::cerr << "velorametrics: Velorametrics cannot show its windows: "
                  << asSentence(platform::escapeInvalidUTF8(why)) << " No program was started.\n" << std::flush;
        if (lock) *lock = {};
        std::cout << std::flush;
        std::_Exit(1);
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    CommandLine commandLine;
    try {
        commandLine = parseCommandLine(arguments);
    } catch (const IntentCommandLineError& error) {
        std::cerr << "velorametrics: " << error.what() << "\nTry 'velorametrics --help'.\n";
        return 2;
    }
    if (commandLine.showHelp) {
        std::cout << commandLineHelp();
        return 0;
    }
    if (commandLine.showVersion) {
        std::cout << "Velorametrics " << AppInfo::versionString() << " (build " << AppInfo::buildString() << ")\n";
        return 0;
    }

    // One program serves the user's windows: the first start takes the user's program lock at
    // once; a start that finds it taken hands its files and intent over to that program (waiting
    // for it to listen, when it is still starting up) and ends with the answer, as does a start
    // that cannot take the lock at all. The start-up check always runs a program of its own, and
    // takes no lock.
    ProgramLock programLock;
    if (!commandLine.checkStartup) {
        auto start = ProgramChannel::claim(withAbsoluteFiles(arguments));
        if (const auto& answer = start.answer) {
            if (!answer->message.empty()) std::cerr << "velorametrics: " << answer->message << "\n";
            return answer->status;
        }
        programLock = std::move(start.lock);
    }
    withoutLaunchedSessionBus();
    platform::returnFreedMemoryPromptly();
    initialization::initialize();
    // Qt reads its own options alone: what follows "--" and the program's options are not Qt's,
    // however they look.
    std::vector<char*> qtArgv;
    for (auto& argument : commandLine.qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    WindowSystemReach::lock = &programLock;
    WindowSystemReach::previous = qInstallMessageHandler(&WindowSystemReach::handle);
    QApplication application(qtArgc, qtArgv.data());
    qInstallMessageHandler(WindowSystemReach::previous);
    WindowSystemReach::lock = nullptr;
    setRestartArguments(arguments);
    // Qt hands the user's locale to the C library. Files, kernels, logs and the libraries below
    // write and read numbers with a point, so the C library's numeric conventions stay those of
    // "C"; the windows format numbers for the user through QLocale, which this leaves alone.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Velorametrics");
    QApplication::setApplicationVersion(QString::fromStdString(AppInfo::versionString()));
    QGuiApplication::setDesktopFileName("velorametrics");
    if (const auto icon = platform::resourceFile("icons/velorametrics.svg"))
        QApplication::setWindowIcon(QIcon::fromTheme("velorametrics", QIcon(QString::fromStdString(icon->string()))));
    // Model code asks for its translated texts here; a table without an entry keeps the caller's
    // default (Qt answers the key itself then).
    platform::installStringTranslator(
        [](std::string_view table, std::string_view key, std::string_view comment) -> std::optional<std::string> {
            const std::string context(table), source(key), disambiguation(comment);
            const QString text = QCoreApplication::translate(context.c_str(), source.c_str(),
                                                             disambiguation.empty() ? nullptr : disambiguation.c_str());
            if (text == QString::fromStdString(source)) return std::nullopt;
            return text.toStdString();
        });
    platformqt::installApplicationExecutors();
    // The file dialogs hand on what they remember through the program's settings, written off
    // the main thread; Qt's own, which it would write as each dialog closes, stay off the disk.
    uiextensions::keepFileDialogStateIn(&platform::UserDefaults::standard());
    const bool check = commandLine.checkStartup;
    platform::installAlertPresenter([check](const platform::UserAlert& alert) {
        std::cerr << "velorametrics: " << alert.messageText << ": " << alert.informativeText << "\n";
        if (check) return;
        // Shown once, in the window the user works in; before any window, as a box of its own.
        if (auto* presenter = uiextensions::Presenter::frontmost()) {
            presenter->queue().alert(alert, {}, "applicationAlert");
            return;
        }
        platform::PresentationRequest request;
        request.text = alert;
        request.buttons = {{"OK", platform::ConfirmationButton::Role::accept}};
        uiextensions::askNow(request, nullptr);
    });
    // Quitting ends every event loop, also that of a modal alert: the program waits until the
    // user has read the alert that explains why it ends.
    std::function<void()> terminate;
    terminate = [&terminate] {
        if (QApplication::activeModalWidget())
            QTimer::singleShot(200, terminate);
        else
            QCoreApplication::exit(1);
    };
    setApplicationTerminator([&terminate] { terminate(); });

    PreferenceManager& preferences = PreferenceManager::shared();
    const platform::Cancellable importTimeLimit =
        preferences.h5ImportTimeLimitPublisher().sink([](double seconds) { H5Import::setTimeLimitSeconds(seconds); });
    VelorametricsAppModel& appModel = sharedAppModel();
    WindowManager& windows = WindowManager::shared();
    registerProgramWindows(windows, appModel, preferences, AppZorvik::shared(), AppDatabase::shared());
    appModel.setDocumentCreator([&windows] { return windows.newDocument() != nullptr; });
    VelorametricsAppScene scene(appModel, preferences, AppIntentService::shared(),
                                {[&windows](std::string_view key) { windows.openWindow(key); },
                                 [&windows](const WindowLocator& locator) { windows.openWindow(locator); }});
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, [&](Qt::ApplicationState state) {
        appModel.scenePhaseDidChange(scenePhase(state));
        scene.openFetchResourcesIfNeeded(scenePhase(state));
    });
    ProgramChannel channel;
    // From now on, while it starts up too: later starts find the program by its lock.
    if (!commandLine.checkStartup) channel.keep(programLock);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&windows, &channel, &programLock] {
        // However the program ends (the last window closed, a quit), a request that reached it
        // and was not carried out is told so at once, before the windows go and the work is
        // waited for: its start carries it out itself, once this program has let its lock go.
        channel.end(programLock.held() ? &programLock : nullptr);
        // A write still waiting for the reference database writes nothing (the log says so).
        chemistryui::stopWaitingWrites("the program quits");
        windows.closeAll();
        platform::NotificationCenter::defaultCenter().post(std::string(applicationWillTerminateNotification));
    });
    // SIGTERM, SIGINT and SIGHUP quit as the Quit command does, asking nothing: the work is
    // joined, a save is finished, and the program ends with its status rather than by the signal.
    TerminationSignals terminationSignals([&windows] { endProgram(windows); });
    const auto failedDocuments = std::make_shared<FailedDocuments>();
    // Whether the start-up check came to its verdict: a check whose window went before (closed
    // during its load, say) saw no document window.
    bool checkEnded = false;
    // A start that failed ends with 1 once its alert is read, also when the alert's box, the last
    // window, closing ends the event loop with 0 first.
    bool startFailed = false;
    // Documents read their catalogs from the reference database: they open once it is ready.
    auto startup = startApplication(appModel, StartupContext::standard());
    startup.onCompletion([&, commandLine](const platform::TaskResult<StartupOutcome>& result) {
        if (!result.succeeded() || result.value() == StartupOutcome::fatal) {
            startFailed = true;
            // Later starts are told at once, not after waiting for a program that ends.
            programLock.announceNoChannel("its start-up failed");
            return;
        }
        // The intent acts on the project of the files it names: it runs once their windows show,
        // and later starts are heard only then, so that one acting on the frontmost project
        // finds this start's.
        openDocuments(commandLine.files, windows, failedDocuments, [&, arguments, commandLine] {
            // What the request could not do is said, as a later start is told, and ends the
            // program with 1.
            performIntentWhenItCan(arguments, appModel, windows,
                                   IntentOutcome::make([failedDocuments](const std::vector<std::string>& failures) {
                                       for (const auto& failure : failures)
                                           std::cerr << "velorametrics: " << platform::escapeInvalidUTF8(failure)
                                                     << "\n";
                                       failedDocuments->intentFailed = !failures.empty();
                                       failedDocuments->intentHeard = true;
                                       // Not in the middle of the work whose end let the outcome go.
                                       if (auto then = std::exchange(failedDocuments->whenHeard, nullptr))
                                           QTimer::singleShot(0, std::move(then));
                                   }));
            if (commandLine.checkStartup) {
                // The check gives its verdict once the documents' spectra have been read (on
                // workers, so not at a fixed time after the start), the request's intent has done
                // its work, and a document window has been on screen for half a second; it passes
                // only when every document opened whole, and the program then quits.
                QTimer::singleShot(500, [&windows, failedDocuments, &checkEnded] {
                    auto end = [&windows, failedDocuments, &checkEnded] {
                        checkEnded = true;
                        const auto open = windows.documentWindows();
                        // A window closed while its spectra were read went before the verdict.
                        const bool shown =
                            !open.empty() && open.front()->isVisible() && failedDocuments->cutShort.empty();
                        for (const auto& cut : failedDocuments->cutShort) std::cerr << "velorametrics: " << cut << "\n";
                        std::cout << (shown ? "Start-up check: a document window opened.\n"
                                            : "Start-up check: no document window opened.\n");
                        // The sentence of the alert the window shows.
                        for (const auto& unread : failedDocuments->unread)
                            std::cout << "Start-up check: The project could not be opened: " << unread << "\n";
                        if (failedDocuments->intentFailed) std::cout << "Start-up check: the request failed.\n";
                        const bool passed = shown && failedDocuments->status() == 0;
                        windows.closeAll();
                        QCoreApplication::exit(passed ? 0 : 1);
                    };
                    auto whenRead = [failedDocuments, end = std::move(end)] {
                        if (failedDocuments->reading == 0)
                            end();
                        else
                            failedDocuments->whenRead = end;
                    };
                    if (failedDocuments->intentHeard)
                        whenRead();
                    else
                        failedDocuments->whenHeard = std::move(whenRead);
                });
                return;
            }
            // Later starts hand their files and intents over from now on; they find where in the
            // lock file, or why they cannot: a program that does not listen keeps none waiting.
            if (!channel.listen([&appModel, &windows](const std::vector<std::string>& later, ProgramChannel::Reply reply) {
                    handleLaterStart(later, appModel, windows, reply);
                }))
                std::cerr << "velorametrics: later starts cannot reach this program: "
                          << platform::escapeInvalidUTF8(channel.failure()) << "\n";
            channel.announceIn(programLock);
        });
    });
    if (commandLine.checkStartup)
        QTimer::singleShot(120000, [&checkEnded] {
            checkEnded = true;
            std::cerr << "Start-up check: timed out.\n";
            QCoreApplication::exit(3);
        });
    const int status = QApplication::exec();
    // The program ends only once no background work runs any longer: what it uses (the
    // application object, the reference database, the random numbers of new identifiers) ends
    // with the program's statics. Every task is asked to stop at once; the loadings, whose runs
    // look at a flag of their own, are cancelled; then the whole task group is joined, its frees
    // of projects and records too, and the worker pool's threads end. Both waits share one bound
    // of 30 s from the stop: the quit never waits longer than that.
    platformqt::cancelApplicationTasks();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto left = [deadline] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    const bool loadingsStopped = SpectraLoading::stopAllAndWait(left());
    if (!loadingsStopped || !platformqt::joinApplicationTasks(left())) {
        // Tearing the statics down under running work would crash: the program ends here, and
        // says that it did not end cleanly.
        std::cerr << (loadingsStopped ? "velorametrics: background work did not stop within 30 s.\n"
                                      : "velorametrics: the spectra being read did not stop within 30 s.\n")
                  << std::flush;
        std::cout << std::flush;
        std::_Exit(1);
    }
    // No work uses the reference database any longer: it goes back to its rollback journal, a
    // single file that the next start opens also where it cannot write.
    AppDatabase::shared()->leaveWriteAheadLog();
    // The plots of closed windows still waiting to be emptied use the application's windows and
    // style, which go with it.
    dataplot::render::deleteRetiredPlots();
    if (startFailed && status == 0) return 1;
    if (commandLine.checkStartup && !checkEnded) {
        std::cout << "Start-up check: no document window opened.\n";
        return status != 0 ? status : 1;
    }
    return status != 0 ? status : failedDocuments->status();
}

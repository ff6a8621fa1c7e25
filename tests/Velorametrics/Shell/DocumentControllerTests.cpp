// Saving, saving as and reverting the document of a program's document window, its modified flag,
// the question on closing a window with unsaved changes, and the File menu's saving commands.
// The windows come from the program's own document-window factory; the file dialog and the
// questions are answered by a responder that fails the test on any dialog it does not expect.

#include <gtest/gtest.h>

#include "../Core/ModelFixtures.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

#include "../Views/QtTestApplication.hpp"
#include "EventLoopWaits.hpp"
#include "LogCapture.hpp"
#include "ProgramWindowsFixture.hpp"
#include "../Core/FileReferenceDatabase.hpp"
#include "../Core/StoredLineCatalogs.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Shell/OpenDocumentNow.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "ThreadExecutor.hpp"
#include "TypedFileDialogAnswer.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include <QKeyEvent>
#include "Velorametrics/Shell/TerminationSignals.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

/// Answers the modal dialogs of a test in the order the test expects them: each expectation
/// names the dialog (a message box's object name, or "file" for a file dialog) and what to do.
/// A dialog that shows without an expectation fails the test and is dismissed, so that nothing
/// waits forever.
class Responder : public QObject {
public:
    using Action = std::function<void(QDialog*)>;

    Responder() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    /// The next message box `name` gets its button `text` clicked.
    void click(const QString& name, const QString& text) {
        expected_.push_back({name, [text](QDialog* dialog) {
                                 for (QAbstractButton* button : static_cast<QMessageBox*>(dialog)->buttons())
                                     if (button->text() == text) return button->click();
                                 ADD_FAILURE() << "no button " << text.toStdString();
                                 dialog->reject();
                             }});
    }
    /// The next file dialog chooses `file` (a name alone is taken in the dialog's folder), typed.
    void chooseFile(const fs::path& file) {
        expected_.push_back({"file", [this, file](QDialog* dialog) {
                                 auto* files = static_cast<QFileDialog*>(dialog);
                                 fileDialogs.push_back({files->windowTitle(), files->selectedFiles().value(0)});
                                 EXPECT_TRUE(testsupport::typeIntoFileDialog(*files, QString::fromStdString(file.string())));
                             }});
    }
    /// The next dialog `name` is handed to `action`.
    void expect(const QString& name, Action action) { expected_.push_back({name, std::move(action)}); }
    /// The next file dialog is cancelled.
    void cancelFileDialog() {
        expected_.push_back({"file", [](QDialog* dialog) { dialog->reject(); }});
    }
    bool done() const { return expected_.empty(); }
    /// Dialogs named `name` are let be, whether they show or not (none: every dialog is expected).
    void allow(const QString& name) { allowed_ = name; }

    /// Title and proposed file of each file dialog answered.
    std::vector<std::pair<QString, QString>> fileDialogs;

private:
    struct Expectation {
        QString name;
        Action action;
    };

    void poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible() || dialog->objectName() == "documentFileAlert") continue;
            if (!allowed_.isEmpty() && dialog->objectName() == allowed_) continue;
            const QString name = qobject_cast<QFileDialog*>(dialog) ? QString("file") : dialog->objectName();
            if (expected_.empty() || expected_.front().name != name) {
                ADD_FAILURE() << "unexpected dialog " << name.toStdString() << " \""
                              << dialog->windowTitle().toStdString() << "\"";
                dialog->reject();
                return;
            }
            const auto action = expected_.front().action;
            expected_.pop_front();
            action(dialog);
            return;
        }
    }

    QTimer timer_;
    std::deque<Expectation> expected_;
    QString allowed_;
};

/// Makes every write into `folder` fail: the folder is read-only, and for a user whom no
/// permission stops (root) files cannot grow beyond a few bytes.
class FailingWrites {
public:
    explicit FailingWrites(fs::path folder) : folder_(std::move(folder)) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (geteuid() == 0) {
            previousSignal_ = signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &previous_);
            rlimit limit = previous_;
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &limit);
            limited_ = true;
        }
    }
    ~FailingWrites() {
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &previous_);
            signal(SIGXFSZ, previousSignal_);
        }
        fs::permissions(folder_, fs::perms::owner_all);
    }

private:
    fs::path folder_;
    bool limited_ = false;
    rlimit previous_{};
    sighandler_t previousSignal_ = SIG_DFL;
};

class DocumentControllerTest : public testing::ProgramWindowsFixture {
protected:
    DocumentControllerTest() {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        responder = std::make_unique<Responder>();
        installDocumentWindowFactory(windows, appModel, preferences, service);
        windows.setWindowDecorator([this](QWidget* window) {
            MainMenu::install(window, appModel, preferences, windows, service);
        });
    }
    ~DocumentControllerTest() override {
        // What a test leaves edited is closed without saving.
        for (QWidget* window : windows.documentWindows())
            if (window->isVisible() && DocumentController::of(window)->isEdited())
                responder->click("saveChangesQuestion", "Don't Save");
        windows.closeAll();
        EXPECT_TRUE(responder->done());
        responder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// A project file of `count` spectra named "Impact 1", ...
    fs::path projectFile(const std::string& name, std::size_t count) {
        const auto file = folder.path / name;
        testing::documentWithSpectra(count)->save(file);
        return file;
    }

    /// The same with an impact speed for each spectrum (5, 10 or 15 km/s).
    fs::path projectFileWithSpeeds(const std::string& name, std::size_t count) {
        const auto project = Project::makeNew();
        project->projectName = "Saturn ring impacts";
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (std::size_t i = 0; i < count; ++i)
            spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{},
                                                         "Impact " + std::to_string(i + 1), 4.71e-7,
                                                         customunits::measurement::kilometersPerSecond(5.0 + 5.0 * (i % 3))));
        project->setSpectra(spectra);
        const auto file = folder.path / name;
        VelorametricsDocument::read(VelorametricsDocument::fileData(*project))->save(file);
        return file;
    }

    /// Opens the file's window and lets its spectra load.
    VelorametricsDocumentView* open(const fs::path& file) {
        auto* window = dynamic_cast<VelorametricsDocumentView*>(opened(file));
        QCoreApplication::processEvents();
        executor->runUntilIdle();
        return window;
    }
    /// The file's window once its reading has run; its spectra still to load when it is new.
    QWidget* opened(const fs::path& file) {
        return testing::openDocumentNow(windows, file, [this] { executor->runPendingBlock(); });
    }
    VelorametricsDocumentView* newWindow() {
        auto* window = dynamic_cast<VelorametricsDocumentView*>(windows.newDocument());
        QCoreApplication::processEvents();
        return window;
    }
    static DocumentController& controller(QWidget* window) { return *DocumentController::of(window); }
    static std::shared_ptr<Project> project(VelorametricsDocumentView* window) {
        return testing::writable(window->content()->documentModel()->document->project);
    }
    /// An edit of the project's name through the document's history.
    static void rename(VelorametricsDocumentView* window, const std::string& name) {
        window->content()->documentModel()->document->apply(
            {"Rename", ProjectStatus::Kind::projectDidChange, {},
             [name](const ProjectWriter& w) { Project& p = w.project(); p.projectName = name; }});
    }
    bool anySaving() {
        for (QWidget* window : windows.documentWindows())
            if (auto* c = DocumentController::of(window); c && (c->isSaving() || c->isReverting())) return true;
        return false;
    }
    /// Waits, handling events and running the saves' tasks, until the responder has answered
    /// every expected dialog and no window is being saved or reverted.
    void settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((!responder->done() || anySaving()) && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            executor->runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(responder->done()) << "an expected dialog did not show";
        EXPECT_FALSE(anySaving());
    }
    /// Waits, handling events and running the save's task, for the save that `started` began;
    /// whether it wrote the file.
    bool written(DocumentController& saving, bool started) {
        if (!started) return false;
        std::optional<bool> result;
        saving.afterSave([&](bool written) { result = written; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!result && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            executor->runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QCoreApplication::processEvents();
        return result.value_or(false);
    }
    /// The first action of the window's menu `title` that matches, the menu filled as when it opens.
    static QAction* menuAction(QMainWindow* window, const QString& title,
                               const std::function<bool(const QAction*)>& matches) {
        for (QAction* entry : window->menuBar()->actions())
            if (entry->menu() && entry->menu()->title() == title) {
                emit entry->menu()->aboutToShow();
                for (QAction* action : entry->menu()->actions())
                    if (matches(action)) return action;
            }
        return nullptr;
    }
    /// A project file of 300 spectra whose 150th cannot be read: its own settings read, and its
    /// load fails halfway. `withSpeeds`: each spectrum has an impact speed.
    fs::path damagedProjectFile(const std::string& name, bool withSpeeds = false) {
        const auto file = withSpeeds ? projectFileWithSpeeds(name, 300) : projectFile(name, 300);
        auto bytes = readBytes(file);
        const std::string spectrum = "\x5A" "Impact 150"; // its string's marker made one that does not exist
        const auto at = bytes.find(spectrum);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) bytes[at] = '\xF7';
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }
    /// Whether the alert of the window's opening is queued (its load failed).
    static bool openingAlertQueued(VelorametricsDocumentView* window) {
        const auto requests = window->presentations().requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const platform::PresentationRequest& r) { return r.name == "documentAlert"; });
    }
    /// Runs `start` in the program's loop, which a quit or a termination signal (resent by
    /// `resend`) is to end with 0; what the quit finds on screen, the alert of the opening among
    /// it, it closes.
    void runUntilTheProgramEnds(const std::function<void()>& start, QTimer& resend) {
        responder->allow("documentAlert");
        TerminationSignals listener([this] { quitProgram(windows); });
        QTimer::singleShot(0, start);
        // The bound goes with this try: left pending, it would end a later test's loop.
        QObject bound;
        QTimer::singleShot(20000, &bound, [] { QCoreApplication::exit(3); });
        EXPECT_EQ(QApplication::exec(), 0);
        resend.stop();
        responder->allow({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        executor->runUntilIdle();
    }
    static std::string projectNameIn(const fs::path& file) { return VelorametricsDocument::read(file)->project->projectName; }

    std::unique_ptr<Responder> responder;
};

TEST_F(DocumentControllerTest, NewDocumentAsksForAFileOnFirstSaveThenSavesInPlace) {
    auto* window = newWindow();
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    EXPECT_FALSE(saving.file());
    EXPECT_FALSE(saving.isEdited());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().endsWith("[*]")) << window->windowTitle().toStdString();

    rename(window, "Rings");
    EXPECT_TRUE(window->isWindowModified());
    // Cancelling the save dialog writes nothing and keeps the changes.
    responder->cancelFileDialog();
    EXPECT_FALSE(saving.save());
    settle();
    EXPECT_TRUE(saving.isEdited());
    EXPECT_FALSE(fs::exists(folder.path / "Rings.vlr"));

    // A name without extension gets ".vlr".
    responder->chooseFile(folder.path / "Rings");
    EXPECT_TRUE(saving.save());
    settle();
    const auto file = folder.path / "Rings.vlr";
    ASSERT_TRUE(fs::exists(file));
    ASSERT_EQ(responder->fileDialogs.size(), 1u);
    EXPECT_EQ(responder->fileDialogs[0].first, "Save As");
    EXPECT_TRUE(responder->fileDialogs[0].second.endsWith("/Rings.vlr")) << "the project's name is proposed";
    EXPECT_EQ(saving.file(), file);
    EXPECT_FALSE(saving.isEdited());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowFilePath().toStdString(), file.string());
    const auto saved = VelorametricsDocument::read(file);
    EXPECT_EQ(saved->project->id, project(window)->id);
    EXPECT_EQ(saved->project->projectName, "Rings");
    EXPECT_EQ(opened(file), window) << "the saved file is this window's";

    // Save writes to the file again, without a dialog.
    rename(window, "Rings of Saturn");
    EXPECT_TRUE(written(saving, saving.save()));
    EXPECT_EQ(projectNameIn(file), "Rings of Saturn");
    EXPECT_FALSE(saving.isEdited());

    // Save As moves the document to the new file and leaves the old one as it was.
    rename(window, "Rings, second look");
    responder->chooseFile(folder.path / "Second look.vlr");
    EXPECT_TRUE(saving.saveAs());
    settle();
    ASSERT_EQ(responder->fileDialogs.size(), 2u);
    EXPECT_EQ(responder->fileDialogs[1].second.toStdString(), file.string()) << "the current file is proposed";
    EXPECT_EQ(saving.file(), folder.path / "Second look.vlr");
    EXPECT_EQ(projectNameIn(folder.path / "Second look.vlr"), "Rings, second look");
    EXPECT_EQ(projectNameIn(file), "Rings of Saturn");
    EXPECT_EQ(opened(folder.path / "Second look.vlr"), window);
}

// A new window's project runs on the line catalog it names as the reference database stores it,
// not on the built-in content, and stores that catalog's name with its identifier; it is clean.
TEST_F(DocumentControllerTest, ANewWindowsProjectRunsOnTheStoredCatalogItNames) {
    const auto database = std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite");
    chemistry::setUpReferenceDatabase(database);
    testsupport::storeLineCatalog(3);
    auto* window = newWindow();
    ASSERT_TRUE(window);
    const auto p = project(window);
    ASSERT_TRUE(p->lineTypeLibrary());
    EXPECT_EQ(p->lineTypeLibrary()->uuid(), chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(p->lineTypeLibrary()->catalogItems().size(), 3u) << "the stored Default";
    EXPECT_EQ(p->lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(p->lineCatalogName, "Default");
    EXPECT_FALSE(controller(window).isEdited());
    windows.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chemistry::setUpReferenceDatabase(nullptr);
}

TEST_F(DocumentControllerTest, RevertShowsTheSavedFileAgainAfterConfirmation) {
    const auto file = projectFile("rings.vlr", 2);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    EXPECT_EQ(saving.file(), file);
    EXPECT_FALSE(saving.canRevert()) << "nothing to revert";
    const auto before = window->content()->documentModel()->document;
    rename(window, "Edited");
    ASSERT_TRUE(saving.canRevert());

    responder->click("revertQuestion", "Cancel");
    EXPECT_FALSE(saving.revertToSaved());
    settle();
    EXPECT_EQ(project(window)->projectName, "Edited");
    EXPECT_TRUE(saving.isEdited());

    std::vector<platform::UUID> dismissed;
    auto dismissal = appModel.requestDismiss.sink([&](const platform::UUID& id) { dismissed.push_back(id); });
    responder->click("revertQuestion", "Revert");
    EXPECT_TRUE(saving.revertToSaved());
    settle();
    // The saved file is read as when it is opened: the spectra fill in.
    executor->runUntilIdle();
    QCoreApplication::processEvents();
    const auto after = window->content()->documentModel()->document;
    EXPECT_NE(after, before);
    EXPECT_EQ(after->project->projectName, "Saturn ring impacts");
    EXPECT_EQ(after->project->id, before->project->id);
    ASSERT_EQ(after->project->spectra().size(), 2u);
    EXPECT_EQ(window->content()->navigator()->model().spectra.value().size(), 2u) << "the new content lists them";
    EXPECT_FALSE(saving.isEdited());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->history(), after->history()) << "the Edit menu follows the new document";
    EXPECT_FALSE(window->undoAction()->isEnabled()) << "the history of the old document is gone";
    EXPECT_EQ(dismissed, std::vector<platform::UUID>{before->project->id}) << "its statistics windows close";
    ASSERT_EQ(appModel.documents().size(), 1u);
    EXPECT_EQ(appModel.documents().begin()->second, after);
    EXPECT_EQ(appModel.currentDocument(), after);
    // The reverted document is followed as the first was.
    rename(window, "Edited again");
    EXPECT_TRUE(saving.isEdited());

    // A saved file that has become unreadable keeps the window's document and says why.
    std::ofstream(file, std::ios::trunc) << "not a project";
    // The file is read on a worker: until then the window shows what it showed, and no second
    // revert starts meanwhile.
    EXPECT_TRUE(saving.revert());
    EXPECT_TRUE(saving.isReverting());
    EXPECT_FALSE(saving.canRevert());
    EXPECT_FALSE(saving.revert());
    EXPECT_FALSE(saving.alertBox());
    executor->runUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(saving.isReverting());
    ASSERT_TRUE(saving.alertBox());
    EXPECT_EQ(saving.alertBox()->text(), "The project could not be reverted");
    EXPECT_EQ(window->content()->documentModel()->document, after);
    EXPECT_TRUE(saving.isEdited());
}

TEST_F(DocumentControllerTest, FailedWriteKeepsTheOldFileAndAlerts) {
    const auto file = projectFile("rings.vlr", 1);
    const auto original = readBytes(file);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    rename(window, "Never written");
    {
        const FailingWrites failing(folder.path);
        EXPECT_FALSE(written(saving, saving.save()));
    }
    EXPECT_EQ(readBytes(file), original) << "the old file is intact";
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder.path)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"rings.vlr", "settings.plist"})) << "no temporary file is left";
    ASSERT_TRUE(saving.alertBox());
    EXPECT_TRUE(saving.alertBox()->isVisible());
    EXPECT_EQ(saving.alertBox()->text(), "The project could not be saved");
    EXPECT_TRUE(saving.alertBox()->informativeText().contains(QString::fromStdString(file.string())));
    EXPECT_TRUE(saving.isEdited());
    EXPECT_TRUE(window->isWindowModified());
    testsupport::writeScreenshot(*saving.alertBox(), "document-save-failed-alert");
    saving.alertBox()->close();

    // A project file made read-only in a writable folder is refused the same way, with the reason.
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(file, readOnly);
    EXPECT_FALSE(written(saving, saving.save()));
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(fs::status(file).permissions(), readOnly);
    ASSERT_TRUE(saving.alertBox());
    EXPECT_TRUE(saving.alertBox()->informativeText().contains(QString::fromUtf8(std::strerror(EACCES))))
        << saving.alertBox()->informativeText().toStdString();
    EXPECT_TRUE(saving.isEdited());
    saving.alertBox()->close();
    fs::permissions(file, readOnly | fs::perms::owner_write);

    // Save As into a folder that does not exist fails the same way; the document keeps its file.
    responder->chooseFile(folder.path / "missing" / "elsewhere.vlr");
    EXPECT_FALSE(written(saving, saving.saveAs()));
    settle();
    EXPECT_EQ(saving.file(), file);
    EXPECT_TRUE(saving.isEdited());
    ASSERT_TRUE(saving.alertBox());

    EXPECT_TRUE(written(saving, saving.save())) << "once writing works again";
    EXPECT_EQ(projectNameIn(file), "Never written");
}

// Two windows of one program never replace each other's work unasked: a save onto the file that
// another window shows (under any of its names) is refused with the reason, and a save onto a
// window's own file that changed on disk since the window read or wrote it asks first.
TEST_F(DocumentControllerTest, TwoWindowsDoNotReplaceEachOthersFilesUnasked) {
    const auto a = projectFile("a.vlr", 40);
    const auto b = projectFile("b.vlr", 3);
    auto* windowA = open(a);
    auto* windowB = open(b);
    ASSERT_TRUE(windowA && windowB);
    auto& savingA = controller(windowA);
    auto& savingB = controller(windowB);
    rename(windowB, "B's work");
    const auto original = readBytes(a);
    fs::create_symlink(a, folder.path / "link.vlr");
    fs::create_hard_link(a, folder.path / "hard.vlr");
    for (const auto& name : {a, folder.path / "link.vlr", folder.path / "hard.vlr", folder.path / "." / "a.vlr"}) {
        EXPECT_FALSE(savingB.saveTo(name)) << name;
        EXPECT_FALSE(savingB.isSaving());
        ASSERT_TRUE(savingB.alertBox()) << name;
        EXPECT_EQ(savingB.alertBox()->text(), "The project could not be saved");
        EXPECT_EQ(savingB.alertBox()->informativeText().toStdString(),
                  "\u201c" + name.string() + "\u201d is open in another window. Saving this project there would replace "
                  "the project of that window.\n\nChoose another name, or close that window first.");
        savingB.alertBox()->close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(readBytes(a), original) << "nothing written";
    EXPECT_EQ(savingB.file(), b);
    EXPECT_TRUE(savingB.isEdited());

    // Each window saves its own file, without a question.
    rename(windowA, "A's work");
    EXPECT_TRUE(written(savingA, savingA.save()));
    EXPECT_TRUE(written(savingB, savingB.save()));
    settle();
    EXPECT_EQ(projectNameIn(a), "A's work");
    EXPECT_EQ(VelorametricsDocument::read(a)->project->spectra().size(), 40u);
    EXPECT_EQ(projectNameIn(b), "B's work");
    EXPECT_FALSE(savingA.alertBox() && savingA.alertBox()->isVisible());

    // a.vlr changed on disk since window A wrote it (another program replaced it; then one wrote
    // into it): A asks before it saves, and Cancel leaves the file as the other one wrote it.
    for (const bool inPlace : {false, true}) {
        if (inPlace) {
            std::ofstream(a, std::ios::binary | std::ios::trunc) << readBytes(b);
        } else {
            fs::copy_file(b, folder.path / "elsewhere.vlr");
            fs::rename(folder.path / "elsewhere.vlr", a);
        }
        const auto theirs = readBytes(a);
        const std::string name = inPlace ? "A, written over" : "A, replaced";
        rename(windowA, name);
        responder->click("fileChangedQuestion", "Cancel");
        EXPECT_FALSE(savingA.save());
        settle();
        EXPECT_EQ(readBytes(a), theirs);
        EXPECT_TRUE(savingA.isEdited());
        responder->click("fileChangedQuestion", "Save Anyway");
        EXPECT_TRUE(written(savingA, savingA.save()));
        settle();
        EXPECT_EQ(projectNameIn(a), name);
        EXPECT_FALSE(savingA.isEdited());
    }
    // What the window wrote itself is no change: the next save asks nothing (the responder would
    // fail on a question).
    rename(windowA, "A, third look");
    EXPECT_TRUE(written(savingA, savingA.save()));
    EXPECT_EQ(projectNameIn(a), "A, third look");
    // The question names the file; a window that closes with unsaved changes asks it as well.
    std::ofstream(a, std::ios::binary | std::ios::trunc) << readBytes(b);
    rename(windowA, "A, closing");
    responder->click("saveChangesQuestion", "Save");
    responder->click("fileChangedQuestion", "Cancel");
    windowA->close();
    settle();
    EXPECT_TRUE(windowA->isVisible()) << "the window stays with its changes";
    EXPECT_EQ(projectNameIn(a), "B's work");
}

TEST_F(DocumentControllerTest, TheWindowIsUsableWhileItsFileIsWrittenAndASecondSaveFollows) {
    const auto file = projectFile("impacts.vlr", 200);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    rename(window, "Saved");
    const auto document = window->content()->documentModel()->document;
    const auto first = document->project->spectra().front();
    const auto linesBefore = first->lines().size();

    // The window is usable at once: the edits go into the document, the file holds the snapshot.
    ASSERT_TRUE(saving.save());
    EXPECT_TRUE(saving.isSaving());
    rename(window, "Edited while saving");
    document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {first}, [first](const ProjectWriter& w) {
                         w.spectrum(first).modifyLines([](std::vector<Line>& lines) { lines.emplace_back(); });
                     }});
    const auto saveAgain = saving.save(); // follows the running one
    EXPECT_TRUE(saveAgain);
    rename(window, "After the second save");
    settle();

    // The save asked for meanwhile writes the document as it is when the first one has ended.
    const auto saved = VelorametricsDocument::read(file);
    EXPECT_EQ(saved->project->projectName, "After the second save");
    EXPECT_EQ(saved->project->spectra().front()->lines().size(), linesBefore + 1);
    EXPECT_EQ(saved->project->spectra().size(), 200u);
    EXPECT_FALSE(saving.isEdited());
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(DocumentControllerTest, AnEditDuringASaveIsNotInTheFileAndLeavesTheDocumentEdited) {
    const auto file = projectFile("impacts.vlr", 200);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    const auto document = window->content()->documentModel()->document;
    const auto last = document->project->spectra().back();
    const auto lines = last->lines().size();
    ASSERT_TRUE(saving.save());
    ASSERT_TRUE(document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {last}, [last](const ProjectWriter& w) {
        w.spectrum(last).modifyLines([](std::vector<Line>& lines) { lines.emplace_back(); });
    }}));
    EXPECT_TRUE(written(saving, true));
    EXPECT_EQ(VelorametricsDocument::read(file)->project->spectra().back()->lines().size(), lines)
        << "the file is the document as it was when the save began";
    EXPECT_EQ(last->lines().size(), lines + 1);
    EXPECT_TRUE(saving.isEdited());
    window->undoAction()->trigger();
    EXPECT_FALSE(saving.isEdited());
}

TEST_F(DocumentControllerTest, ModifiedFlagFollowsChangesAndSaving) {
    const auto file = projectFile("rings.vlr", 3);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    EXPECT_FALSE(saving.isEdited()) << "a document just read is as its file";

    // Notices of what is not stored change nothing.
    project(window)->send(ProjectStatus::Kind::selectionDidChange);
    project(window)->send(ProjectStatus::Kind::spectrumWillChange);
    project(window)->send(ProjectStatus::Kind::processingCancelled);
    EXPECT_FALSE(saving.isEdited());

    // An edit marks the document; undoing it back to the saved state clears the mark.
    rename(window, "Edit");
    EXPECT_TRUE(window->isWindowModified());
    window->undoAction()->trigger();
    EXPECT_FALSE(window->isWindowModified());
    window->redoAction()->trigger();
    EXPECT_TRUE(written(saving, saving.save()));
    EXPECT_FALSE(window->isWindowModified());
    window->undoAction()->trigger();
    EXPECT_TRUE(window->isWindowModified()) << "undoing past the save changes the document";
    window->redoAction()->trigger();
    EXPECT_FALSE(window->isWindowModified());

    // Reordering the spectra is a step of the history like any other edit.
    window->content()->navigator()->model().move({0}, 3);
    EXPECT_TRUE(window->isWindowModified());
    window->undoAction()->trigger();
    EXPECT_FALSE(window->isWindowModified()) << "the saved order is back";
    window->redoAction()->trigger();
    EXPECT_TRUE(written(saving, saving.save()));

    // "Edited" is the history's alone: a notice without an edit, from any thread, marks nothing.
    std::thread worker([project = project(window)] { project->send(ProjectStatus::Kind::linesDidChange); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isWindowModified());

    // The title carries the mark Qt shows the flag in, also after the project renames the window.
    rename(window, "Renamed");
    window->setWindowTitle("Renamed");
    EXPECT_EQ(window->windowTitle(), "Renamed[*]");
}

struct CloseCase {
    const char* answer;
    bool closes;
    bool written;
};

class CloseQuestion : public DocumentControllerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, AnswersDecideWhetherTheWindowClosesAndTheFileIsWritten) {
    const auto file = projectFile("rings.vlr", 1);
    auto* window = open(file);
    ASSERT_TRUE(window);
    rename(window, "Changed before closing");
    const QPointer<QWidget> shown(window);
    responder->click("saveChangesQuestion", GetParam().answer);
    window->close();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.isNull(), GetParam().closes);
    EXPECT_EQ(appModel.documents().empty(), GetParam().closes);
    EXPECT_EQ(projectNameIn(file) == "Changed before closing", GetParam().written);
    if (shown) {
        EXPECT_TRUE(shown->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         ::testing::Values(CloseCase{"Save", true, true}, CloseCase{"Don't Save", true, false},
                                           CloseCase{"Cancel", false, false}));

TEST_F(DocumentControllerTest, ClosingAsksOnlyForUnsavedChangesAndAFailedSaveKeepsTheWindow) {
    // Unchanged: no question (the responder fails on one).
    QPointer<QWidget> unchanged(open(projectFile("unchanged.vlr", 1)));
    unchanged->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unchanged.isNull());

    // A new document: "Save" asks for a file; cancelling that keeps the window.
    auto* fresh = newWindow();
    rename(fresh, "Fresh");
    responder->click("saveChangesQuestion", "Save");
    responder->cancelFileDialog();
    EXPECT_FALSE(fresh->close());
    settle();
    EXPECT_TRUE(fresh->isVisible());

    // "Save" that fails shows why and keeps the window.
    auto* saved = open(projectFile("rings.vlr", 1));
    rename(saved, "Cannot be written");
    responder->click("saveChangesQuestion", "Save");
    {
        const FailingWrites failing(folder.path);
        EXPECT_FALSE(saved->close());
        settle();
    }
    EXPECT_TRUE(saved->isVisible());
    ASSERT_TRUE(controller(saved).alertBox());
    controller(saved).alertBox()->close();
}

// Quitting and restarting close every window first: a window being saved closes once its file is
// written, and only then does the program go on; a save that fails keeps its window and stops it.
/// The message boxes on screen.
int shownMessageBoxes() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++shown;
    return shown;
}

/// Workers of threads of their own, whose blocks given while `holding` wait until `release`: a
/// test decides whether that work ends before or after what the main thread does meanwhile.
class HeldWorkers : public platform::Executor {
public:
    void execute(Block block) override {
        std::unique_lock lock(mutex_);
        if (holding_) {
            held_.push_back(std::move(block));
            return;
        }
        lock.unlock();
        threads_.execute(std::move(block));
    }
    /// Holds the blocks given during `give`.
    template <typename F> auto holding(F&& give) {
        setHolding(true);
        auto result = give();
        setHolding(false);
        return result;
    }
    void release() {
        std::vector<Block> held;
        {
            const std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (auto& block : held) threads_.execute(std::move(block));
    }

private:
    void setHolding(bool holding) {
        const std::lock_guard lock(mutex_);
        holding_ = holding;
    }
    std::mutex mutex_;
    bool holding_ = false;
    std::vector<Block> held_;
    testsupport::ThreadExecutor threads_{2};
};

// A project whose file has a spectrum that cannot be read never becomes whole: a save of it, asked
// for during its load or after, says that no save of the window can succeed (not to choose
// another folder), each box stands alone, and the window closes after the alert of its opening
// without asking about the change made meanwhile (what is still queued behind that alert goes
// with the window), whether the save that waited for the load ended before that alert was read
// or only after it. The file stays as it was.
TEST_F(DocumentControllerTest, ADamagedProjectIsNeverSavedAndShowsOneBoxAtATime) {
    for (const bool saveEndsFirst : {true, false}) {
        SCOPED_TRACE(saveEndsFirst ? "the save ends before the alert is read" : "the save ends after the alert is read");
        const auto file = damagedProjectFile(saveEndsFirst ? "damaged.vlr" : "damaged-late.vlr");
        const auto before = readBytes(file);
        const QPointer<QWidget> window = opened(file);
        ASSERT_TRUE(window);
        // The save waits for the load on a worker of its own.
        const auto held = std::make_shared<HeldWorkers>();
        struct Workers {
            platform::Executors previous;
            ~Workers() { platform::installExecutors(previous); }
        } workers{platform::installExecutors({executor.executor(), held})};
        auto& saving = controller(window);
        rename(dynamic_cast<VelorametricsDocumentView*>(window.data()), "Edited during the load");
        // The save's task, held when it is to end only after the alert.
        ASSERT_TRUE(saveEndsFirst ? saving.save() : held->holding([&] { return saving.save(); }))
            << "the save waits for the spectra still to load";

        const QString advice = "Not all of the project's spectra could be read from its file, so this window cannot be "
                               "saved, under this name or another.";
        QStringList saveAlerts;
        const QPointer<DocumentController> alive(&saving); // goes with its window
        const auto answerSaveAlert = [&] {
            QMessageBox* box = alive ? alive->alertBox() : nullptr;
            if (!box || !box->isVisible()) return;
            EXPECT_EQ(shownMessageBoxes(), 1) << "the save's alert stands alone";
            saveAlerts << box->informativeText();
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        };
        bool opening = false;
        responder->expect("documentAlert", [&](QDialog* box) {
            opening = true;
            EXPECT_EQ(shownMessageBoxes(), 1) << "the alert of the opening stands alone";
            if (saveEndsFirst) {
                // Its failure waits behind this alert.
                EXPECT_TRUE(testsupport::turnEventLoopUntil([&] {
                    executor->runUntilIdle();
                    return !saving.isSaving();
                }));
                EXPECT_EQ(shownMessageBoxes(), 1);
            } else {
                EXPECT_TRUE(saving.isSaving());
            }
            // Asked for now, a save says at once that none can succeed: no dialog, and its alert
            // waits behind this one.
            EXPECT_FALSE(saving.saveAs());
            EXPECT_FALSE(saving.save());
            EXPECT_EQ(shownMessageBoxes(), 1);
            for (const auto& request : dynamic_cast<VelorametricsDocumentView*>(window.data())->presentations().requests())
                if (request.name == "documentFileAlert") saveAlerts << QString::fromStdString(request.text.informativeText);
            static_cast<QMessageBox*>(box)->buttons().front()->click();
            held->release();
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (window && window->isVisible() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            executor->runUntilIdle();
            answerSaveAlert();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(opening);
        EXPECT_TRUE(!window || !window->isVisible()) << "closed after the alert of its opening, asking nothing";
        EXPECT_GE(saveAlerts.size(), 2) << "the saves asked for after the failure said why they failed";
        for (const auto& text : saveAlerts) {
            EXPECT_TRUE(text.contains(advice)) << text.toStdString();
            EXPECT_FALSE(text.contains("free some space")) << text.toStdString();
        }
        EXPECT_EQ(readBytes(file), before);
        // The save's task has ended before its workers go.
        EXPECT_TRUE(testsupport::turnEventLoopUntil([&] {
            executor->runUntilIdle();
            return !alive || !alive->isSaving();
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A damaged project's window whose load fails while a dialog of its own waits in an event loop
// (Save As, Open, the revert question): the alert of the opening does not stand beside the
// dialog, the window is not deleted under the dialog's caller, and it closes once the dialog has
// ended and the alert has gone. A quit or SIGTERM then ends the dialog as Cancel and the program's
// loop with 0. The file stays as it was.
TEST_F(DocumentControllerTest, ADamagedProjectsWindowClosesOnlyOnceItsDialogHasReturned) {
    struct Dialog {
        const char* name;
        const char* shown; // as the responder names it
        std::function<void(VelorametricsDocumentView*)> run;
    };
    const std::vector<Dialog> dialogs{
        {"Save As", "file", [](VelorametricsDocumentView* window) { EXPECT_FALSE(controller(window).saveAs()); }},
        {"Open", "file",
         [](VelorametricsDocumentView* window) {
             menuAction(window, "File", [](const QAction* action) { return action->text() == "Open..."; })->trigger();
         }},
        {"the revert question", "revertQuestion",
         [](VelorametricsDocumentView* window) { EXPECT_FALSE(controller(window).revertToSaved()); }},
    };
    enum class End { cancel, quit, signal };
    int round = 0;
    for (const auto& dialog : dialogs)
        for (const End end : {End::cancel, End::quit, End::signal}) {
            SCOPED_TRACE(std::string(dialog.name) + (end == End::cancel ? ", Cancel" : end == End::quit ? ", quit" : ", SIGTERM"));
            const auto file = damagedProjectFile("damaged" + std::to_string(++round) + ".vlr");
            const auto before = readBytes(file);
            const QPointer<QWidget> window = opened(file);
            ASSERT_TRUE(window);
            auto* view = dynamic_cast<VelorametricsDocumentView*>(window.data());
            rename(view, "Edited during the load"); // asked about by no close: the project cannot be saved
            bool failedUnder = false;
            QTimer resend;
            QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
            responder->expect(dialog.shown, [&, end](QDialog* shown) {
                // The load fails now, under the dialog.
                testsupport::turnEventLoopUntil([&] {
                    executor->runUntilIdle();
                    return openingAlertQueued(view);
                });
                failedUnder = openingAlertQueued(view);
                EXPECT_EQ(shownMessageBoxes(), qobject_cast<QMessageBox*>(shown) ? 1 : 0)
                    << "the alert of the opening does not stand beside the dialog";
                EXPECT_TRUE(window && window->isVisible());
                if (end == End::cancel) {
                    shown->reject();
                } else if (end == End::quit) {
                    quitProgram(windows);
                } else {
                    // Sent again until heard: a sanitizer's runtime may drop a signal before any handler.
                    std::raise(SIGTERM);
                    resend.start(100);
                }
            });
            if (end == End::cancel) {
                responder->expect("documentAlert", [&](QDialog* box) {
                    EXPECT_EQ(shownMessageBoxes(), 1) << "the alert stands alone, once the dialog has ended";
                    EXPECT_EQ(QApplication::activeModalWidget(), box);
                    static_cast<QMessageBox*>(box)->buttons().front()->click();
                });
                dialog.run(view);
                EXPECT_TRUE(window) << "the dialog's caller came back to its window";
                testsupport::turnEventLoopUntil([&] {
                    executor->runUntilIdle();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return window.isNull();
                });
            } else {
                runUntilTheProgramEnds([&] { dialog.run(view); }, resend);
            }
            EXPECT_TRUE(failedUnder);
            EXPECT_TRUE(window.isNull()) << "closed and gone once its dialog had returned";
            EXPECT_TRUE(responder->done());
            EXPECT_EQ(readBytes(file), before);
        }
}

TEST_F(DocumentControllerTest, ClosingAllWindowsWaitsForARunningSave) {
    const auto file = projectFile("impacts.vlr", 200);
    QPointer<VelorametricsDocumentView> window(open(file));
    rename(window, "Saved before quitting");
    bool wentOn = false;
    ASSERT_TRUE(controller(window).save());
    closeAllWindowsThen(windows, [&] { wentOn = true; });
    EXPECT_FALSE(wentOn) << "the file is still being written";
    settle();
    // The round goes on from a later turn of the event loop, once the save has ended.
    EXPECT_TRUE(testsupport::turnEventLoopUntil([&] {
        executor->runUntilIdle();
        return wentOn;
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(projectNameIn(file), "Saved before quitting");

    auto* failing = open(projectFile("rings.vlr", 1));
    rename(failing, "Cannot be written");
    wentOn = false;
    {
        const FailingWrites writes(folder.path);
        ASSERT_TRUE(controller(failing).save());
        closeAllWindowsThen(windows, [&] { wentOn = true; });
        settle();
    }
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(failing->isVisible());
    ASSERT_TRUE(controller(failing).alertBox());
    controller(failing).alertBox()->close();
}

// A termination signal while a save runs that then fails: the save's alert says why, the window
// keeps its edits and the program goes on, saying so in the log; from then on a close asks about
// unsaved edits again, rather than dropping them as the signal's quit would have.
TEST_F(DocumentControllerTest, ASignalsQuitStoppedByAFailedSaveLeavesLaterClosesAsking) {
    testsupport::LogCapture log(std::string(applicationIdentifier), "Quit");
    auto* window = open(projectFile("rings.vlr", 1));
    const QPointer<VelorametricsDocumentView> kept(window);
    rename(window, "Cannot be written");
    {
        const FailingWrites writes(folder.path);
        ASSERT_TRUE(controller(window).save());
        endProgram(windows);
        settle();
    }
    ASSERT_TRUE(kept && kept->isVisible()) << "the failed save keeps the window";
    ASSERT_TRUE(controller(window).alertBox());
    EXPECT_TRUE(controller(window).isEdited());
    EXPECT_FALSE(uiextensions::areQuestionsEnded());
    EXPECT_EQ(log.count("info|The program was asked to end and goes on: a window's work could not be finished, and "
                        "its window stays; the windows ask about their unsaved edits again"),
              1u);
    controller(window).alertBox()->close();
    responder->click("saveChangesQuestion", "Cancel");
    window->close();
    settle();
    ASSERT_TRUE(kept && kept->isVisible()) << "asked, and kept by Cancel";
    EXPECT_TRUE(controller(window).isEdited());
}

// SIGTERM while Ctrl+Q's round waits for the document's question: the question ends unanswered, the
// window drops its edits (the log names them) without asking again, and the event loop ends with
// 0 at once; the round the signal cut short does not hold it back. The file stays as it was.
TEST_F(DocumentControllerTest, ASignalDuringTheQuitsQuestionEndsTheProgramAtOnce) {
    const auto file = projectFile("rings.vlr", 1);
    const auto before = readBytes(file);
    const QPointer<VelorametricsDocumentView> window(open(file));
    rename(window, "Never kept");
    TerminationSignals listener([this] { endProgram(windows); });
    QTimer resend;
    QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
    std::chrono::steady_clock::time_point signalled;
    responder->expect("saveChangesQuestion", [&](QDialog*) {
        signalled = std::chrono::steady_clock::now();
        // Sent again until heard: a sanitizer's runtime may drop a signal before any handler.
        std::raise(SIGTERM);
        resend.start(100);
    });
    std::ostringstream said;
    auto* const previous = std::cerr.rdbuf(said.rdbuf());
    QObject steps;
    QTimer::singleShot(0, &steps, [this] { quitProgram(windows); });
    QTimer::singleShot(20000, &steps, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    std::cerr.rdbuf(previous);
    // The tests after this one go on in the same process, asking again.
    uiextensions::askQuestionsAgain();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    resend.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    executor->runUntilIdle();
    EXPECT_TRUE(responder->done());
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_NE(said.str().find("the unsaved changes of the document \u201cNever kept\u201d were not kept"), std::string::npos)
        << said.str();
    EXPECT_EQ(readBytes(file), before);
}

// A quit asked while a save runs goes on when the save ends: an edit made during the save is not
// in the file, so it asks about that edit (once) and goes on as answered.
TEST_F(DocumentControllerTest, QuittingDuringASaveAsksAboutTheEditMadeMeanwhile) {
    for (const bool dontSave : {true, false}) {
        SCOPED_TRACE(dontSave ? "Don't Save" : "Cancel");
        const auto file = projectFile(dontSave ? "quit.vlr" : "stay.vlr", 200);
        QPointer<VelorametricsDocumentView> window(open(file));
        rename(window, "Saved");
        ASSERT_TRUE(controller(window).save());
        rename(window, "Edited while saving");
        bool wentOn = false;
        responder->click("saveChangesQuestion", dontSave ? "Don't Save" : "Cancel");
        closeAllWindowsThen(windows, [&] { wentOn = true; });
        EXPECT_FALSE(wentOn) << "the file is still being written";
        settle();
        // Don't Save lets the quit go on; Cancel holds it, which a short while shows.
        testsupport::turnEventLoopUntil([&] { return wentOn; },
                                        dontSave ? std::chrono::milliseconds(30000) : std::chrono::milliseconds(250));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(projectNameIn(file), "Saved");
        EXPECT_EQ(wentOn, dontSave);
        EXPECT_EQ(window.isNull() || !window->isVisible(), dontSave);
        if (window) {
            EXPECT_TRUE(controller(window).isEdited());
            window->undoAction()->trigger();
            EXPECT_FALSE(controller(window).isEdited()) << "undoing the later edit comes back to the file";
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A window closed, or a quit asked, while an edit is still being worked out (Add Isotopologues, a
// refit) does not drop the edit without a word: the edit lands, and the window then asks about it.
TEST_F(DocumentControllerTest, ClosingWhileAnEditIsUnderWayAsksAboutIt) {
    auto made = Project::makeNew();
    made->projectName = "Busy";
    made->setSpectra({std::make_shared<Spectrum>(platform::UUID::random(),
                                                 std::vector<Line>{testing::gaussianLine(100, 1e5, 40), testing::gaussianLine(50, 1e4, 10)},
                                                 "Dust 1", 4.71e-7, std::nullopt)});
    const auto file = folder.path / "busy.vlr";
    VelorametricsDocument::read(VelorametricsDocument::fileData(*made))->save(file);
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quit" : "close");
        QPointer<VelorametricsDocumentView> window(open(file));
        ASSERT_TRUE(window);
        auto& model = *window->windowModel()->viewModel();
        ASSERT_TRUE(model.spectrum());
        ASSERT_FALSE(controller(window).isEdited());
        model.lineOperations().addIsotopologues();
        model.lineOperations().clearSpectrum();
        ASSERT_TRUE(model.lineOperations().hasPendingOperations()) << "the edits are under way";
        bool wentOn = false;
        if (quitting) {
            closeAllWindowsThen(windows, [&] { wentOn = true; });
        } else {
            EXPECT_FALSE(window->close()) << "held until the edits have landed";
        }
        EXPECT_TRUE(window->isVisible());
        responder->click("saveChangesQuestion", quitting ? "Don't Save" : "Cancel");
        settle();
        testsupport::turnEventLoopUntil([&] {
            executor->runUntilIdle();
            return responder->done();
        }, std::chrono::seconds(30));
        EXPECT_TRUE(responder->done()) << "the window asked about the edit";
        EXPECT_EQ(wentOn, quitting);
        if (!quitting) {
            ASSERT_TRUE(window && window->isVisible());
            EXPECT_TRUE(controller(window).isEdited());
            EXPECT_TRUE(project(window)->spectra()[0]->lines().empty()) << "the queued edit landed";
            responder->click("saveChangesQuestion", "Don't Save");
            window->close();
            settle();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DocumentControllerTest, QuestionOnClosingNamesTheDocument) {
    auto* window = open(projectFile("rings.vlr", 1));
    rename(window, "Changed");
    QString text;
    responder->click("saveChangesQuestion", "Cancel");
    // Read the question while it shows.
    QTimer::singleShot(0, [&text] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                text = box->text() + "|" + box->informativeText();
                testsupport::writeScreenshot(*box, "document-save-changes-question");
            }
    });
    EXPECT_FALSE(window->close());
    settle();
    // The document as its title names it: the project's name, not its file's.
    EXPECT_EQ(window->windowTitle(), "Changed[*]");
    EXPECT_EQ(text, QString::fromUtf8("Do you want to save the changes made to the document \u201cChanged\u201d?|"
                                      "Your changes will be lost if you don't save them."));
}

TEST_F(DocumentControllerTest, FileMenuSavesTheDocumentOfItsWindow) {
    const auto actionIn = [](QMainWindow* window, const QString& text) {
        return menuAction(window, "File", [&](const QAction* action) { return action->text() == text; });
    };
    // A window without a document: the commands are there, disabled.
    QMainWindow plain;
    MainMenu::install(&plain, appModel, preferences, windows, service);
    for (const char* command : {"Save", "Save As...", "Revert to Saved"}) {
        ASSERT_TRUE(actionIn(&plain, command)) << command;
        EXPECT_FALSE(actionIn(&plain, command)->isEnabled()) << command;
    }
    EXPECT_EQ(actionIn(&plain, "Save")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(actionIn(&plain, "Save As...")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QStringList order;
    for (QAction* action : plain.menuBar()->actions().at(1)->menu()->actions())
        order << (action->isSeparator() ? QString("---") : action->text());
    EXPECT_EQ(order, (QStringList{"New", "Open...", "---", "Close Window", "Save", "Save As...", "Revert to Saved"}));

    const auto file = projectFile("rings.vlr", 1);
    auto* window = open(file);
    EXPECT_TRUE(actionIn(window, "Save")->isEnabled());
    EXPECT_TRUE(actionIn(window, "Save As...")->isEnabled());
    EXPECT_FALSE(actionIn(window, "Revert to Saved")->isEnabled()) << "nothing changed since the file was read";
    rename(window, "From the menu");
    EXPECT_TRUE(actionIn(window, "Revert to Saved")->isEnabled());
    actionIn(window, "Save")->trigger();
    settle();
    EXPECT_EQ(projectNameIn(file), "From the menu");
    EXPECT_FALSE(window->isWindowModified());

    rename(window, "Reverted from the menu");
    responder->click("revertQuestion", "Revert");
    actionIn(window, "Revert to Saved")->trigger();
    settle();
    EXPECT_EQ(project(window)->projectName, "From the menu");

    rename(window, "Saved as from the menu");
    responder->chooseFile(folder.path / "copy.vlr");
    actionIn(window, "Save As...")->trigger();
    settle();
    EXPECT_EQ(projectNameIn(folder.path / "copy.vlr"), "Saved as from the menu");

    // Quitting with unsaved changes asks; Cancel keeps the window and the program.
    rename(window, "Not quitting");
    QAction* quit = nullptr;
    for (QAction* entry : window->menuBar()->actions()) {
        if (!entry->menu() || entry->menu()->title() != "Velorametrics") continue;
        for (QAction* action : entry->menu()->actions())
            if (action->text() == "Quit Velorametrics") quit = action;
    }
    ASSERT_TRUE(quit);
    responder->click("saveChangesQuestion", "Cancel");
    quit->trigger();
    settle();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DocumentControllerTest, AWindowOfManySpectraShowsAtOnceAndItsSpectraFillIn) {
    const auto file = projectFile("impacts.vlr", 120);
    auto* window = dynamic_cast<VelorametricsDocumentView*>(opened(file));
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(project(window)->spectra().empty()) << "the window is there before the spectra";
    auto* progress = window->findChild<QProgressBar*>("spectraLoadingProgress");
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    // The bar lies over the window's edge: its going at the end resizes nothing under it (the
    // spectrum's plot would be drawn anew).
    auto* splitter = progress->parentWidget()->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(splitter);
    const QRect laidOut = splitter->geometry();
    // One run of spectra joins the project. The bar's step is drawn with the window's next
    // paint, not at once in the run's turn (with what lies under it).
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    progress->installEventFilter(&counter);
    for (int i = 0; i < 1000 && project(window)->spectra().empty(); ++i) ASSERT_TRUE(executor->runPendingBlock());
    const auto some = project(window)->spectra().size();
    EXPECT_GT(some, 0u);
    EXPECT_LT(some, 120u);
    EXPECT_GT(progress->value(), progress->minimum());
    EXPECT_EQ(counter.paints, 0);
    progress->removeEventFilter(&counter);
    executor->runUntilIdle();
    QCoreApplication::processEvents();
    const auto spectra = project(window)->spectra();
    ASSERT_EQ(spectra.size(), 120u);
    EXPECT_EQ(spectra.front()->name, "Impact 1");
    EXPECT_EQ(spectra.back()->name, "Impact 120");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(splitter->geometry(), laidOut);
    EXPECT_FALSE(controller(window).isEdited()) << "loading is no edit";
    EXPECT_FALSE(window->isWindowModified());

    // A window closed while its spectra load leaves the file as it was.
    const auto other = projectFile("other impacts.vlr", 120);
    const auto before = platform::readWholeFile(other);
    auto* closing = opened(other);
    ASSERT_TRUE(closing);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closing->close());
    executor->runUntilIdle();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::readWholeFile(other), before);
}

// Save during the load of a large project: the window goes on at once (the save waits for the
// spectra still to join on a worker, the loading's progress showing meanwhile), and the file
// holds every spectrum of the file and every edit made before the save; an edit made while it
// runs leaves the document edited.
TEST_F(DocumentControllerTest, ASaveDuringALargeLoadWaitsOffTheWindowAndLosesNoEdit) {
    constexpr std::size_t count = 20000;
    const auto file = folder.path / "campaign.vlr";
    {
        auto campaign = Project::makeNew();
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (std::size_t s = 0; s < count; ++s)
            spectra.push_back(std::make_shared<Spectrum>(
                platform::UUID::random(),
                std::vector<Line>{testing::gaussianLine(10.0 + 0.001 * double(s), 1.0), testing::gaussianLine(23.0, 2.0)},
                "Impact " + std::to_string(s + 1), 4.71e-7, std::nullopt));
        campaign->setSpectra(std::move(spectra));
        VelorametricsDocument::write(*campaign, file);
    }
    std::vector<platform::UUID> ids;
    try {
        for (const auto& spectrum : VelorametricsDocument::read(file)->project->spectra()) ids.push_back(spectrum->id());
    } catch (const std::exception& error) {
        FAIL() << "the file as written first: " << error.what();
    }
    const auto until = [this](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            if (!executor->runPendingBlock()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    auto* window = dynamic_cast<VelorametricsDocumentView*>(opened(file));
    ASSERT_TRUE(window);
    // Its runs go on on worker threads of their own, beside the save's.
    struct Workers {
        platform::Executors previous;
        ~Workers() { platform::installExecutors(previous); }
    } workers{platform::installExecutors({executor.executor(), std::make_shared<testsupport::ThreadExecutor>(4)})};
    {
        const auto document = window->content()->documentModel()->document;
        ASSERT_TRUE(until([&] { return !document->project->spectra().empty(); }));
        ASSERT_FALSE(document->loading()->isDone());

        rename(window, "Renamed before the save");
        const auto joined = document->project->spectra();
        const auto first = joined.front();
        document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {first}, [first](const ProjectWriter& w) {
                             w.spectrum(first).modifyLines([](std::vector<Line>& lines) { lines.emplace_back(); });
                         }});
        document->apply({"Remove Spectrum", ProjectStatus::Kind::spectraDidChange, {}, [](const ProjectWriter& w) {
                             auto spectra = w.project().spectra();
                             spectra.erase(spectra.begin() + 1);
                             w.setSpectra(spectra);
                         }});
        auto& saving = controller(window);
        ASSERT_TRUE(saving.save());
        // Nothing was waited for here: the spectra still to join have not.
        EXPECT_FALSE(document->loading()->isDone());
        EXPECT_TRUE(saving.isSaving());
        EXPECT_TRUE(window->content()->documentModel()->isProcessing.value()) << "the save's progress shows";
        rename(window, "Renamed during the save");

        ASSERT_TRUE(until([&] { return !saving.isSaving(); }));
        EXPECT_FALSE(window->content()->documentModel()->isProcessing.value());
        const auto saved = VelorametricsDocument::read(file);
        EXPECT_EQ(saved->project->projectName, "Renamed before the save");
        const auto spectra = saved->project->spectra();
        std::vector<platform::UUID> savedIDs;
        for (const auto& spectrum : spectra) savedIDs.push_back(spectrum->id());
        auto expected = ids;
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(savedIDs, expected);
        ASSERT_FALSE(spectra.empty());
        EXPECT_EQ(spectra.front()->lines().size(), 3u);
        EXPECT_EQ(document->project->spectra().size(), count - 1) << "the window's loading went on";
        EXPECT_TRUE(saving.isEdited()) << "the rename made during the save is not in the file";
        EXPECT_EQ(document->project->projectName, "Renamed during the save");
    }
}

TEST_F(DocumentControllerTest, EditMenuUndoesAndRedoesTheDocumentsEditsByName) {
    const auto editAction = [](QMainWindow* window, const QString& name) {
        return menuAction(window, "Edit", [&](const QAction* action) { return action->objectName() == name; });
    };
    QMainWindow plain;
    MainMenu::install(&plain, appModel, preferences, windows, service);
    ASSERT_TRUE(editAction(&plain, "undo"));
    EXPECT_FALSE(editAction(&plain, "undo")->isEnabled()) << "a window without undo stack has nothing to undo";
    EXPECT_FALSE(editAction(&plain, "redo")->isEnabled());

    const auto file = projectFile("rings.vlr", 1);
    auto* window = open(file);
    ASSERT_TRUE(window);
    const auto document = window->content()->documentModel()->document;
    const auto spectrum = project(window)->spectra().front();
    Line line;
    line.molecule = "Fe";
    document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                     [&](const ProjectWriter& w) { w.spectrum(spectrum).setLines({line}); }});
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(controller(window).canRevert());

    QAction* undo = editAction(window, "undo");
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), "Undo Add Line");
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(spectrum->lines().empty());
    EXPECT_FALSE(window->isWindowModified()) << "undone back to the file's state";

    QAction* redo = editAction(window, "redo");
    EXPECT_EQ(redo->text(), "Redo Add Line");
    redo->trigger();
    ASSERT_EQ(spectrum->lines().size(), 1u);
    EXPECT_EQ(spectrum->lines()[0].molecule, "Fe");
    EXPECT_TRUE(window->isWindowModified());

    EXPECT_TRUE(written(controller(window), controller(window).save()));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(document->history()->isClean());
    editAction(window, "undo")->trigger();
    EXPECT_TRUE(window->isWindowModified()) << "undoing past the save changes the document";
    editAction(window, "redo")->trigger();
    EXPECT_FALSE(window->isWindowModified());

    // The menu shows the history's index, whoever moves it (another window, a sheet).
    document->history()->undo();
    EXPECT_EQ(editAction(window, "undo")->text(), "Undo");
    EXPECT_FALSE(editAction(window, "undo")->isEnabled());
    EXPECT_EQ(editAction(window, "redo")->text(), "Redo Add Line");
    document->history()->redo();
    EXPECT_EQ(editAction(window, "undo")->text(), "Undo Add Line");
    EXPECT_FALSE(editAction(window, "redo")->isEnabled());
}

// A revert whose reading lands while the navigator's "Add..." dialog runs from the window's content:
// the dialog ends as Cancel, and the content goes, with the menu and view the dialog's caller runs
// from, only once that caller has returned; the saved file is shown then.
TEST_F(DocumentControllerTest, ARevertLandingUnderTheNavigatorsDialogReplacesTheContentOnceItHasReturned) {
    const auto file = projectFile("rings.vlr", 2);
    auto* window = open(file);
    ASSERT_TRUE(window);
    auto& saving = controller(window);
    rename(window, "Edited");
    const QPointer<VelorametricsContentView> before = window->content();
    responder->click("revertQuestion", "Revert");
    ASSERT_TRUE(saving.revertToSaved());
    auto* list = window->content()->navigator()->list();
    emit list->customContextMenuRequested(QPoint(5, 5));
    const auto menus = window->content()->navigator()->findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    QAction* add = nullptr;
    for (QAction* action : menus.front()->actions())
        if (action->text() == "Add...") add = action;
    ASSERT_TRUE(add);
    bool keptUnder = false;
    responder->expect("file", [&](QDialog* shown) {
        // The reading lands now, under the dialog: the dialog ends as Cancel.
        testsupport::turnEventLoopUntil([&] {
            executor->runUntilIdle();
            return !shown->isVisible();
        });
        keptUnder = before && window->content() == before.data();
    });
    add->trigger();
    EXPECT_TRUE(keptUnder) << "the content stays under its dialog";
    EXPECT_TRUE(before) << "and until the dialog's caller has returned";
    testsupport::turnEventLoopUntil([&] {
        executor->runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return before.isNull() && !saving.isReverting();
    });
    EXPECT_TRUE(before.isNull()) << "then it went";
    EXPECT_EQ(project(window)->projectName, "Saturn ring impacts") << "the saved file is shown";
    EXPECT_FALSE(saving.isEdited());
}

/// A key pressed and let go over `dialog`, as the user types it there.
void pressKey(QWidget* dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
    QApplication::sendEvent(dialog, &release);
}

/// The action `text` of the context menu of a statistics window's content, the menu made as a
/// secondary click makes it (a child of the content); none without content.
template <class Window> QAction* contentMenuAction(QWidget* window, const QString& text) {
    auto* shown = dynamic_cast<Window*>(window);
    if (!shown || !shown->content()) return nullptr;
    QMenu* menu = shown->content()->makeContextMenu(shown->content());
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// A damaged project's statistics window whose content's "Save as PDF..." or "Save as CSV..." dialog
// is open as the load fails: the alert of the opening waits for the dialog (one question at a time,
// across windows), and no widget of the content goes under the menu and dialog that run from it.
// Escape ends the dialog and the alert follows alone, Return on it closes the document and the
// statistics window. The document window closed under the dialog replaces the content: the dialog
// ends as Cancel and the content goes once its caller has returned. A quit or SIGTERM ends the
// dialog as Cancel and the program's loop with 0. The file stays as it was.
TEST_F(DocumentControllerTest, ADamagedProjectsStatisticsWindowKeepsItsContentUnderItsDialog) {
    registerStatisticsWindows(windows, appModel, preferences);
    struct Kind {
        const char* name;
        std::function<QWidget*(const platform::UUID& project)> open;
        std::function<QAction*(QWidget*)> action;
    };
    const QString pdf = "Save as PDF...";
    const auto spectrumID = platform::UUID::random();
    const std::vector<Kind> kinds{
        {"cluster sequence PDF",
         [&](const platform::UUID& id) { return windows.openWindow(ClusterSequenceWindowLocator{id, spectrumID}); },
         [&](QWidget* w) { return contentMenuAction<ClusterSequenceWindow>(w, pdf); }},
        {"molecule sequence PDF",
         [&](const platform::UUID& id) { return windows.openWindow(MoleculeSequenceWindowLocator{id, spectrumID}); },
         [&](QWidget* w) { return contentMenuAction<MoleculeSequenceWindow>(w, pdf); }},
        {"molecule speed dependence PDF",
         [&](const platform::UUID& id) { return windows.openWindow(MoleculeSpeedDependenceWindowLocator{id}); },
         [&](QWidget* w) { return contentMenuAction<MoleculeSpeedDependenceWindow>(w, pdf); }},
        {"line-area speed dependence PDF",
         [&](const platform::UUID& id) { return windows.openWindow(LineAreaSpeedDependenceWindowLocator{id}); },
         [&](QWidget* w) { return contentMenuAction<LineAreaSpeedDependenceWindow>(w, pdf); }},
        {"composition speed dependence PDF",
         [&](const platform::UUID& id) { return windows.openWindow(CompositionSpeedDependenceWindowLocator{id}); },
         [&](QWidget* w) { return contentMenuAction<CompositionSpeedDependenceWindow>(w, pdf); }},
        {"composition speed dependence CSV",
         [&](const platform::UUID& id) { return windows.openWindow(CompositionSpeedDependenceWindowLocator{id}); },
         [&](QWidget* w) { return contentMenuAction<CompositionSpeedDependenceWindow>(w, "Save as CSV..."); }},
    };
    enum class End { escape, documentClosed, quit, signal };
    const auto endName = [](End end) {
        switch (end) {
        case End::escape: return "Escape, then Return on the alert";
        case End::documentClosed: return "the document window closed under the dialog";
        case End::quit: return "a quit";
        case End::signal: return "SIGTERM";
        }
        return "";
    };
    int round = 0;
    for (const auto& kind : kinds)
        for (const End end : {End::escape, End::documentClosed, End::quit, End::signal}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + endName(end));
            const auto file = damagedProjectFile("damaged" + std::to_string(++round) + ".vlr", true);
            const auto before = readBytes(file);
            const QPointer<QWidget> window = opened(file);
            ASSERT_TRUE(window);
            auto* view = dynamic_cast<VelorametricsDocumentView*>(window.data());
            // Some spectra in, as a user who opens a study during the load finds them.
            for (int i = 0; i < 10000 && project(view)->spectra().size() < 20 && !openingAlertQueued(view); ++i)
                if (!executor->runPendingBlock()) QCoreApplication::processEvents();
            ASSERT_FALSE(openingAlertQueued(view));
            const QPointer<QWidget> statistics = kind.open(view->content()->documentModel()->document->project->id);
            ASSERT_TRUE(statistics);
            QCoreApplication::processEvents();
            const QPointer<QAction> action = kind.action(statistics);
            ASSERT_TRUE(action);
            bool failedUnder = false;
            QTimer resend;
            QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
            responder->expect("file", [&, end](QDialog* shown) {
                if (end == End::documentClosed) {
                    window->close();
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(action) << "the content stays under its dialog";
                    return;
                }
                // The load fails now, under the dialog.
                testsupport::turnEventLoopUntil([&] {
                    executor->runUntilIdle();
                    return openingAlertQueued(view);
                });
                failedUnder = openingAlertQueued(view);
                EXPECT_EQ(shownMessageBoxes(), 0) << "the alert of the opening does not stand beside the dialog";
                if (end == End::escape) {
                    pressKey(shown, Qt::Key_Escape);
                } else if (end == End::quit) {
                    quitProgram(windows);
                } else {
                    // Sent again until heard: a sanitizer's runtime may drop a signal before any handler.
                    std::raise(SIGTERM);
                    resend.start(100);
                }
                EXPECT_TRUE(action) << "the content stays under its dialog";
            });
            if (end == End::escape || end == End::documentClosed) {
                if (end == End::escape)
                    responder->expect("documentAlert", [&](QDialog* box) {
                        EXPECT_EQ(shownMessageBoxes(), 1) << "the alert stands alone, once the dialog has ended";
                        pressKey(box, Qt::Key_Return);
                    });
                action->trigger();
                EXPECT_TRUE(statistics) << "the dialog's caller came back to its window";
                testsupport::turnEventLoopUntil([&] {
                    executor->runUntilIdle();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return window.isNull() && statistics.isNull();
                });
            } else {
                runUntilTheProgramEnds([&] { action->trigger(); }, resend);
            }
            EXPECT_EQ(failedUnder, end != End::documentClosed);
            EXPECT_TRUE(window.isNull()) << "the document window closed and went";
            EXPECT_TRUE(statistics.isNull()) << "the statistics window closed with its project";
            EXPECT_TRUE(responder->done());
            EXPECT_EQ(readBytes(file), before);
        }
}

} // namespace
} // namespace velorametrics


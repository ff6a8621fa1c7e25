// The road of one project through the program's document windows on a real X display: a data
// set is imported into a new project, a line is identified, the lines are exported as CSV, the
// project is saved, its window closed, and the saved file opened again in a new window.
//
// It runs only in its own CTest entry (DocumentRoadOnXvfb), which starts it under xvfb-run with
// VELO_DOCUMENT_ROAD_DISPLAY set; the program's executors (the Qt main queue and the worker
// pool) do the work, as in the program, and every wait is bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "../../Core/Import/H5FixtureBuilder.hpp"
#include "../TestAppModel.hpp"
#include "../../Core/ViewModelFixtures.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Shell/OpenDocumentNow.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "PlatformQt/QtMainQueue.hpp"
#include "TemporaryFolder.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "TypedFileDialogAnswer.hpp"

namespace velorametrics {
namespace {

using namespace std::chrono_literals;

// The data set stores peak times and no masses, so this one factor ties the two together: t =
// stretch * sqrt(mass), and mass = (t / stretch)^2. The line at 100 u therefore peaks at 4.71e-7 *
// 10 = 4.71e-6 s.
constexpr double stretch = 4.71e-7;
// A mass in u, far enough from the sodium line near 22.99 u that the search window of 0.01 u used
// later cannot confuse the two.
constexpr double potassiumIon = 38.963158;

/// Waits, handling events, until `done` holds; false after `seconds`.
bool waitUntil(const std::function<bool()>& done, int seconds = 30) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // handling a single event. A condition that can never hold turns the call into a plain pause
    // that keeps the program running; the tests use that form with one second.
    const QDeadlineTimer deadline{std::chrono::seconds{seconds}};
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Qt does not carry out deleteLater() from processEvents() when the object was released
        // outside a running event loop, so these events are sent explicitly. Without this line a
        // wait for a closed window to be deleted could run into its deadline.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Keeps the loop from taking a whole processor while worker threads prepare the result it
        // waits for.
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Reads in binary mode so that line ends arrive unchanged and two exports can be compared byte for
// byte. A file that cannot be opened gives an empty string, which is why the caller tests for
// existence first.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Writes what the X server shows of the window into the build's screenshot folder, for review,
/// once `model` has published the plot of its lines and the window has painted it.
void writeScreenGrab(QWidget& window, const VelorametricsViewModel& model, const std::string& name) {
    // A plot without peak labels does not count, because the model may publish one before the
    // lines are in it. A timeout is recorded as a failure, but the picture is still taken and
    // shows the state the window was stuck in.
    EXPECT_TRUE(waitUntil([&] {
        const auto& plot = model.plot().plotData();
        return plot && !plot->peakLabels.empty() && !model.isProcessing.value();
    })) << "no plot of the lines published for " << name;
    // A published plot is not yet a painted one; this pause of one second lets the paint events
    // reach the X server before the grab.
    waitUntil([] { return false; }, 1);
    const std::filesystem::path folder = VELO_SCREENSHOTS_DIR;
    std::filesystem::create_directories(folder);
    window.screen()->grabWindow(window.winId()).save(QString::fromStdString((folder / (name + ".png")).string()));
}

/// The application object of this process, on the X display that xvfb-run provides.
QApplication* displayApplication() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so all three are
    // static rather than locals of this call.
    static int argc = 1;
    static char name[] = "VelorametricsTests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. When several tests run in the same process,
    // the later ones share the object the first one made.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    return new QApplication(argc, argv);
}

/// The Na⁺ of the program's default line catalog.
std::optional<chemistry::LineType> catalogSodium() {
    // Reads the reference database, so it gives a result only after that has been set up. The
    // formula alone is not enough: an entry of another ion type may share it, hence the test for a
    // cation. The first match is returned, and none gives nullopt.
    for (const auto& type :
         LineEditorLineTypes::referenceDatabase().catalogLineTypes(chemistry::LineTypeLibrary::defaultLibraryUUID()))
        if (type.formula() == "Na" && type.ionType == customunits::IonType::cation) return type;
    return std::nullopt;
}

/// A data set of two impacts; impact 7 has three fitted lines and no line types: one at the
/// mass of Na⁺ (`sodium`), one of K⁺ and one at 100 u.
void writeDataSet(const std::filesystem::path& path, double sodium) {
    // The order of writing matters to the tests: they expect Impact 3 in row 0 of the import sheet
    // and Impact 7 in row 1, and choose row 1.
    testing::H5FixtureBuilder file(path);
    file.minimal("Road campaign").text("description", "Dust impacts for the road test");
    const auto spectra = file.group("Spectra");
    // Creates the spectrum's group and returns its "Mass Lines" group, into which the caller may
    // put lines. The group name joins the number and a fresh UUID, such as "7:" followed by the
    // UUID.
    const auto impact = [&](int nr, const char* title, double eventTime) {
        const auto group = spectra.group(std::to_string(nr) + ":" + platform::UUID::random().uuidString());
        group.text("title", title).real("eventTime", eventTime).real("stretchParameter", stretch).integer("polarity", 1);
        return group.group("Mass Lines");
    };
    // The returned group is left empty, so this spectrum has no lines; importing it by mistake
    // would fail the later count of three.
    impact(3, "Impact 3", 1.7e9);
    const auto lines = impact(7, "Impact 7", 1.7e9 + 60);
    // Derives the times from the mass, since reading must lead back to that mass. For 100 u the
    // peak is at 4.71e-6 s and the half-height times lie 2e-9 s to either side, 4e-9 s apart. The
    // width parameter fits this for a Gaussian: 1.7e-9 * 2.355 is about 4.0e-9.
    const auto line = [&](double mass, double area) {
        const double t = stretch * std::sqrt(mass);
        testing::LineAttributes values;
        values.timeAtPeak = std::vector<double>{t};
        values.timesAtFWHM = std::vector<double>{t - 2e-9, t + 2e-9};
        values.area = area;
        values.fitParam = std::vector<double>{t, 1.7e-9, 10 * area};
        testing::addLine(lines, platform::UUID::random(), values);
    };
    line(sodium, 3.0);
    line(potassiumIon, 1.5);
    line(100.0, 0.5);
}

/// The lines of a reread spectrum against those saved: what the document stores is equal; the
/// mass and the shape's times, which are derived again on reading, agree to rounding.
void expectSameLines(const std::vector<Line>& reread, const std::vector<Line>& saved) {
    // A fatal assertion leaves only this helper, not the test that called it; here it keeps the
    // loop from indexing past the shorter list.
    ASSERT_EQ(reread.size(), saved.size());
    // The tolerance is relative to the larger value: at 22.99 u a difference of about 2.3e-8 u
    // passes. Two zeros are equal because 0 <= 0 holds, while a NaN on either side fails.
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b)); };
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const Line& a = reread[i];
        const Line& b = saved[i];
        // Adds the index and mass to the message of each failing comparison, which otherwise would
        // not tell which line differs.
        SCOPED_TRACE("line " + std::to_string(i) + " of mass " + std::to_string(b.mass()));
        // Lines are compared by position, so a changed order shows up here as differing ids. From
        // here on, stored values must match exactly, floating-point ones included; only derived
        // ones get the tolerance.
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.lineTypeUUID, b.lineTypeUUID);
        EXPECT_EQ(a.molecule, b.molecule);
        EXPECT_EQ(a.isIgnored, b.isIgnored);
        EXPECT_EQ(a.shapeModel, b.shapeModel);
        EXPECT_EQ(a.ionRetentionTime, b.ionRetentionTime);
        EXPECT_EQ(a.ionDecayTime, b.ionDecayTime);
        EXPECT_EQ(a.ionRetentionTimeMinus, b.ionRetentionTimeMinus);
        EXPECT_EQ(a.ionDecayTimeMinus, b.ionDecayTimeMinus);
        EXPECT_EQ(a.mixing, b.mixing);
        EXPECT_EQ(a.area, b.area);
        EXPECT_EQ(a.sensitivity, b.sensitivity);
        EXPECT_EQ(a.ionType, b.ionType);
        EXPECT_EQ(a.massAtPeak, b.massAtPeak);
        EXPECT_EQ(a.deltaMass, b.deltaMass);
        EXPECT_EQ(a.deltaTime, b.deltaTime);
        EXPECT_EQ(a.isotopologues, b.isotopologues);
        EXPECT_EQ(a.mergedWith, b.mergedWith);
        EXPECT_EQ(a.source, b.source);
        EXPECT_EQ(a.useForFit, b.useForFit);
        EXPECT_EQ(a.lineParameters(), b.lineParameters());
        EXPECT_TRUE(close(a.mass(), b.mass())) << a.mass() << " against " << b.mass();
        // Must come before the loop, which indexes both lists up to the size of the saved one.
        ASSERT_EQ(a.shapeParameter.size(), b.shapeParameter.size());
        for (std::size_t k = 0; k < b.shapeParameter.size(); ++k)
            EXPECT_TRUE(close(a.shapeParameter[k], b.shapeParameter[k]))
                << "shape parameter " << k << ": " << a.shapeParameter[k] << " against " << b.shapeParameter[k];
    }
}

/// The program's shell for the road: settings in a scratch file, the application model, the
/// window manager with the document windows and their menu bar.
struct Program {
    // Only `state` needs the settings path; the two references below are bound from it afterwards.
    explicit Program(const std::filesystem::path& settings) : state(settings) {}
    // Declared first because members are initialised in order of declaration and the two
    // references are obtained from it. Moving it below them would bind them through an object not
    // yet built.
    TestAppModel state;
    PreferenceManager& preferences = state.preferences();
    VelorametricsAppModel& appModel = state.model();
    // Declared last and so destroyed first: the window manager goes while the application model
    // and preferences its windows were made with still exist.
    WindowManager windows;
};

// Each test gets its own folder, database copy, settings and window manager, while the
// QApplication is shared by the process. SetUp and TearDown also replace process-wide state,
// namely the executors and the reference database, so tests of this fixture cannot run side by
// side in one process.
class DocumentRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips before anything is created, so `application_` stays null, which TearDown takes as
        // the sign that there is nothing to undo.
        if (!qEnvironmentVariableIsSet("VELO_DOCUMENT_ROAD_DISPLAY"))
            GTEST_SKIP() << "runs on an X display only, in the CTest entry DocumentRoadOnXvfb";
        application_ = displayApplication();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "the road runs on a real X display";
        // Makes Qt show its own widget dialogs. answerFileDialog looks for a visible QFileDialog
        // among the top-level widgets and types into it, which a native dialog would not allow.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The tests close their last window and carry on. It also makes the quit test meaningful:
        // its event loop must be ended by the Quit command, not merely by the window going away.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The executors in place before are kept so that TearDown can put them back for tests that
        // follow in the same process.
        previousExecutors_ = platformqt::installApplicationExecutors();

        // The test works on its own copy, so the database made by the build is not touched and no
        // state passes from one test to the next.
        std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, folder_.path / "reference.sqlite");
        database_ = std::make_shared<AppDatabase>();
        database_->connect(folder_.path / "reference.sqlite");
        chemistry::setUpReferenceDatabase(database_);
        // Clears what an earlier test may have left before the first look at the new database,
        // which is the next step.
        chemistry::LineType::clearReferenceTypes();
        const auto sodium = catalogSodium();
        ASSERT_TRUE(sodium) << "the default line catalog has no Na+";
        // The data set is written with the catalog's own mass rather than a literal, so the sodium
        // line fits the catalog entry whatever mass the database gives.
        sodiumMass_ = sodium->mass();
        writeDataSet(dataSet(), sodiumMass_);

        program_ = std::make_unique<Program>(folder_.path / "settings.plist");
        auto& program = *program_;
        // The program's own document windows, each with its document controller and menu bar.
        installDocumentWindowFactory(program.windows, program.appModel, program.preferences);
        // The decorator holds a reference to the Program that also owns the window manager it is
        // stored in. That works because the Program sits on the heap behind `program_` and does
        // not move.
        program.windows.setWindowDecorator([&program](QWidget* window) {
            MainMenu::install(window, program.appModel, program.preferences, program.windows,
                              AppIntentService::shared());
        });
    }

    // Also runs after a failed assertion in SetUp, so `program_` and `database_` are tested before
    // use.
    void TearDown() override {
        if (!application_) return;
        if (program_) {
            // A window the road leaves with unsaved changes closes without saving.
            for (QWidget* window : program_->windows.documentWindows())
                if (auto* controller = DocumentController::of(window); controller && controller->isEdited()) {
                    // Unsaved changes at this point fail the test, but an answer is prepared for
                    // each such window, as otherwise closing would wait for a user at the save
                    // question.
                    ADD_FAILURE() << "a window has unsaved changes at the end of the road";
                    answerQuestion("Don't Save");
                }
            program_->windows.closeAll();
        }
        // Gives closed windows and work still under way a second to finish while the model they
        // use exists; the Program is destroyed only after that.
        waitUntil([] { return false; }, 1);
        program_.reset();
        // The reference database is unset before the connection closes, so that nothing looks up
        // line types through a closed database. The executors go back last, after the Program that
        // used them is gone.
        chemistry::setUpReferenceDatabase(nullptr);
        chemistry::LineType::clearReferenceTypes();
        if (database_) database_->disconnect();
        platform::installExecutors(previousExecutors_);
    }

    std::filesystem::path dataSet() const { return folder_.path / "Road campaign.h5"; }

    // Gives null for a null pointer or another kind of window, which the tests assert on before
    // using the result.
    static VelorametricsDocumentView* documentWindow(QWidget* window) {
        return dynamic_cast<VelorametricsDocumentView*>(window);
    }
    // Follows the pointers without checking them, so it needs a window whose content is already in
    // place. The reference is valid only as long as the window.
    static VelorametricsViewModel& mainModel(VelorametricsDocumentView& window) {
        return *window.content()->dataView()->model();
    }
    // Returns shared ownership, so a caller that keeps the result keeps the document alive after
    // its window has closed.
    static std::shared_ptr<VelorametricsDocument> document(VelorametricsDocumentView& window) {
        return window.content()->documentModel()->document;
    }

    /// Answers the next file dialog the way a user does: types the path and presses the
    /// dialog's default button. The dialog's title is recorded in `dialogTitles_`.
    void answerFileDialog(const std::filesystem::path& file) {
        // Call this before the action that opens the dialog: a modal dialog runs its own event
        // loop, and the action may not return until it is answered. The timer looks every 20 ms
        // and fires inside that loop too.
        auto* timer = new QTimer(application_);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, file] {
            QFileDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible()) dialog = shown;
            if (!dialog) return;
            // Stopped before the dialog is touched, because typing handles events and a second
            // timeout would otherwise answer the same dialog again. deleteLater() is used since
            // this code runs in the timer's own signal.
            timer->stop();
            timer->deleteLater();
            dialogTitles_.push_back(dialog->windowTitle().toStdString());
            // The folder is set directly and only the file name is typed: for a path ending in
            // "road.csv", the dialog goes to its parent folder and receives "road.csv".
            dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
            EXPECT_TRUE(testsupport::typeIntoFileDialog(*dialog, QString::fromStdString(file.filename().string())));
        });
        timer->start();
    }

    /// Answers the next question whether to save changes with the button `answer`.
    void answerQuestion(const QString& answer) {
        // Like the file dialog's answer, this has to be started before the action that asks. Each
        // call answers one question, so several windows with unsaved changes need several calls.
        auto* timer = new QTimer(application_);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // The object name singles out the save question, so another message box on the
                // screen is left alone and does not get an unintended answer.
                if (!box || !box->isVisible() || box->objectName() != "saveChangesQuestion") continue;
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == answer) {
                        timer->stop();
                        timer->deleteLater();
                        button->click();
                        return;
                    }
            }
        });
        timer->start();
    }

    /// Chooses a menu bar command of the window, as the program builds the menu when it opens.
    static void chooseMenuCommand(QMainWindow& window, const QString& menuTitle, const QString& command) {
        // The assertions here return from this helper only; the calling test goes on and notices
        // the missing effect in its own next check.
        ASSERT_TRUE(window.menuBar());
        for (QAction* entry : window.menuBar()->actions()) {
            QMenu* menu = entry->menu();
            if (!menu || menu->title() != menuTitle) continue;
            // Opening a menu by hand emits this signal, and the program fills in the entries in
            // response. Without it the command could be absent or its enabled state out of date.
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (action->text() == command) {
                    // trigger() on a disabled action silently does nothing, so this is checked
                    // first; otherwise the failure would show only as a later wait running out.
                    ASSERT_TRUE(action->isEnabled()) << command.toStdString();
                    action->trigger();
                    return;
                }
        }
        FAIL() << "no command " << menuTitle.toStdString() << " > " << command.toStdString();
    }

    /// Exports the lines through the window's export command and CSV sheet into `file`. With
    /// `choose`, ticks those columns first; the sheet's other columns are as the project stores them.
    std::vector<CSVExportItem> exportCSV(VelorametricsDocumentView& window, const std::filesystem::path& file,
                                         const std::vector<CSVExportItem>& choose) {
        // Returns the ticked columns so that the caller can compare them with its expectation. If
        // no sheet appears, the result is empty and that comparison fails as well.
        chooseMenuCommand(window, "Export", "CSV...");
        EXPECT_TRUE(waitUntil([&] { return window.content()->csvExportSheet() != nullptr; })) << "no CSV sheet";
        auto* sheet = dynamic_cast<CSVExportView*>(window.content()->csvExportSheet());
        if (!sheet) {
            ADD_FAILURE() << "the window's CSV sheet is no CSV export view";
            return {};
        }
        // A click flips the toggle, so only unticked ones are clicked; clicking a column already
        // stored as ticked would remove it from the export.
        for (const auto item : choose)
            if (!sheet->toggle(item)->isChecked()) sheet->toggle(item)->click();
        // Collected before the export, while the sheet surely exists. The result follows
        // csvToggleOrder, not the order in `choose`, so a caller has to list its expected columns
        // in the sheet's order.
        std::vector<CSVExportItem> ticked;
        for (const auto item : csvToggleOrder)
            if (sheet->toggle(item)->isChecked()) ticked.push_back(item);
        // The sheet may be deleted once it closes. The guarded pointer turns null then, so the
        // wait below accepts both a hidden and a deleted sheet without touching freed memory.
        const QPointer<CSVExportView> open(sheet);
        answerFileDialog(file);
        sheet->exportButton()->click();
        EXPECT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); })) << "the CSV sheet stays open";
        return ticked;
    }

    QApplication* application_ = nullptr;
    platform::Executors previousExecutors_;
    testsupport::TemporaryFolder folder_;
    std::shared_ptr<AppDatabase> database_;
    std::unique_ptr<Program> program_;
    std::vector<std::string> dialogTitles_;
    double sodiumMass_ = 0;
};

// Walks the whole road in one test because each step needs the result of the one before. Steps
// that later code depends on use ASSERT and end the test; mere comparisons use EXPECT, so that one
// run reports as many differences as possible.
TEST_F(DocumentRoad, ImportIdentifyExportSaveCloseReopenAndCompare) {
    auto& appModel = program_->appModel;
    auto& windows = program_->windows;
    std::optional<::testing::ScopedTrace> trace;
    // Traces form a stack, so the previous step's trace is removed before the next is pushed. The
    // line number recorded is that of the lambda for every step; only the name tells which step
    // failed.
    const auto step = [&trace](const char* name) {
        trace.reset();
        trace.emplace(__FILE__, __LINE__, name);
    };

    step("a new project in a new window");
    auto* window = documentWindow(windows.newDocument());
    ASSERT_TRUE(window) << "the window manager makes document windows";
    // Being visible is not enough: menu commands and intents act on the current document, so the
    // test also waits until the application model names this window's document.
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && appModel.currentDocument() == document(*window); }));
    // Kept beyond the closing of the window, since the reopened project is compared with it at the
    // end.
    const auto project = document(*window)->project;
    ASSERT_TRUE(project->spectra().empty());

    step("the navigator's import button, a data-set file, the import selection sheet");
    auto* importButton = window->findChild<QPushButton*>("importButton");
    ASSERT_TRUE(importButton);
    answerFileDialog(dataSet());
    importButton->click();
    auto& navigator = *window->content()->navigator();
    ASSERT_TRUE(waitUntil([&] { return navigator.importSheet() != nullptr; })) << "no import sheet";
    auto* importSheet = dynamic_cast<ImportSelectionView*>(navigator.importSheet());
    ASSERT_TRUE(importSheet);
    ASSERT_EQ(importSheet->list()->count(), 2);
    EXPECT_EQ(importSheet->list()->item(0)->text(), "Impact 3");
    EXPECT_EQ(importSheet->list()->item(1)->text(), "Impact 7");
    importSheet->list()->setCurrentRow(1);
    importSheet->importButton()->click();
    // Exactly one spectrum must arrive although the file holds two: only the selected row is
    // imported.
    ASSERT_TRUE(waitUntil([&] { return project->spectra().size() == 1; })) << "the chosen spectrum is not added";
    const auto spectrum = project->spectra().front();
    EXPECT_EQ(spectrum->name, "Impact 7");
    EXPECT_EQ(spectrum->lines().size(), 3u);
    EXPECT_FALSE(navigator.importSheet());

    step("select the spectrum in the navigator; its lines fill the line table");
    ASSERT_EQ(navigator.list()->model()->rowCount(), 1);
    EXPECT_EQ(navigator.rowIndex(0).data().toString(), "Impact 7");
    navigator.list()->selectionModel()->select(navigator.rowIndex(0), QItemSelectionModel::ClearAndSelect);
    auto& model = mainModel(*window);
    // Both parts are needed, since the model can already name the new spectrum while the table is
    // still being filled.
    ASSERT_TRUE(waitUntil([&] { return model.spectrum() == spectrum && model.table().rows().size() == 3; }))
        << "the selected spectrum's lines are not listed";

    step("identify the line at 22.99 u as Na⁺ in the line editor");
    // Searches anew on each call, because the rows change once the line is identified; a row kept
    // from before would show the old state. The tolerance of 0.01 u leaves a single candidate, as
    // the next line is about 16 u away.
    const auto sodiumRow = [&]() -> std::optional<LineTableRow> {
        for (const auto& row : model.table().filteredRows())
            if (std::abs(row.line.massAtPeak - sodiumMass_) < 0.01) return row;
        return std::nullopt;
    };
    ASSERT_TRUE(sodiumRow());
    // The id does not change with the identification, so it finds the same line in the spectrum,
    // the table and the reread file.
    const auto lineID = sodiumRow()->id();
    model.table().selectRow(lineID);
    const auto request = model.lineOperations().makeLineEditor(*sodiumRow());
    ASSERT_TRUE(request);
    // Passed to the editor by address and therefore declared before it; it has to outlive the
    // editor. Its own file keeps the editor's settings out of the program's.
    platform::UserDefaults editorSettings(folder_.path / "editor.plist");
    auto* editor = new LineEditorView(
        std::make_shared<LineEditorViewModel>(request->spectrum, request->project,
                                              LineEditorLineTypes::referenceDatabase(), &editorSettings),
        request->line, request->onDismiss, nullptr, window);
    // The editor is deleted after it closes, so `editor` must not be used once the OK button has
    // been clicked.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    ASSERT_TRUE(waitUntil([&] { return editor->isVisible() && !editor->model().isLoadingLineTypes(); }))
        << "the line editor's line types do not arrive";
    auto* specie = editor->specieBox();
    int sodium = -1;
    // The blank after "Na" excludes entries whose formula merely begins with these letters, such
    // as NaCl. The start value -1 remains when nothing matches and is caught by the assertion.
    for (int i = 0; i < specie->count(); ++i)
        if (specie->itemText(i).startsWith("Na ")) sodium = i;
    ASSERT_GE(sodium, 0) << "the catalog offers no Na⁺ at 23 u";
    const auto sodiumType = platform::UUID::fromString(specie->itemData(sodium).toString().toStdString());
    ASSERT_TRUE(sodiumType);
    specie->setCurrentIndex(sodium);
    // setCurrentIndex() from code does not emit activated(), which Qt reserves for a choice by the
    // user, so the signal is emitted here to make the editor take the choice.
    emit specie->activated(sodium);
    editor->okButton()->click();
    // The new line type can appear in the table while an operation is still pending or the model
    // still processing. Going on earlier could catch the plot or the spectrum halfway.
    ASSERT_TRUE(waitUntil([&] {
        const auto row = sodiumRow();
        return row && row->line.lineTypeUUID == sodiumType && !model.lineOperations().hasPendingOperations() &&
               !model.isProcessing.value();
    })) << "the line is not identified";
    EXPECT_EQ(sodiumRow()->name, "Na");
    EXPECT_EQ(model.table().selectedRowID.value(), lineID);
    // Returns a copy of the line, or a default Line when the id is missing, so the comparison with
    // the sodium type fails instead of reading past the list.
    const auto identified = [&](const Spectrum& s) {
        for (const auto& line : s.lines())
            if (line.id == lineID) return line;
        return Line();
    };
    EXPECT_EQ(identified(*spectrum).lineTypeUUID, sodiumType) << "the identification reaches the spectrum";
    writeScreenGrab(*window, model, "DocumentRoadIdentified");

    step("export the lines as CSV through the Export menu and the window's CSV sheet");
    const auto csv = folder_.path / "road.csv";
    // Listed in the sheet's own order, because exportCSV reports the ticked columns in that order.
    const std::vector<CSVExportItem> columns{CSVExportItem::lineName, CSVExportItem::mass, CSVExportItem::area};
    EXPECT_EQ(exportCSV(*window, csv, columns), columns);
    ASSERT_TRUE(std::filesystem::exists(csv));
    const std::string exported = readText(csv);
    // The first text line is already data, so the export has no heading. It shows the lightest
    // line with its mass to three decimals and its area to one.
    EXPECT_EQ(exported.substr(0, exported.find('\n')), "Na, 22.990, 3.0") << exported;
    // Three line ends for three mass lines: each record, the last one included, ends with a
    // newline.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 3) << exported;

    step("save the project the window shows through File > Save As... and the save dialog");
    const auto saved = folder_.path / "Road project.vlr";
    EXPECT_TRUE(window->isWindowModified()) << "the import and the identification are unsaved changes";
    answerFileDialog(saved);
    chooseMenuCommand(*window, "File", "Save As...");
    // The file is written on a thread of its own while the window goes on.
    ASSERT_TRUE(waitUntil([&] { return !DocumentController::of(window)->isSaving(); }));
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(window->isWindowModified());

    step("close the window; its document leaves the application's registry");
    const auto projectID = project->id;
    std::vector<platform::UUID> dismissed;
    auto dismissal = appModel.requestDismiss.sink([&](const platform::UUID& id) { dismissed.push_back(id); });
    const QString title = window->windowTitle();
    // Takes the texts the user sees rather than the model's numbers, so that the comparison after
    // reopening covers their formatting as well.
    const auto rangeTexts = [](VelorametricsDocumentView& w) {
        auto* bar = w.content()->dataView()->controlBar();
        return std::make_pair(bar->rangeStartField()->text(), bar->rangeEndField()->text());
    };
    const auto shownRange = rangeTexts(*window);
    // The range ends 0.5 u above the heaviest line, which lies at 100 u.
    EXPECT_EQ(shownRange.second, "100.5 u");
    std::vector<std::pair<platform::UUID, std::string>> listedRows;
    // Ids and names are copied now because `model` belongs to the window and is gone once the
    // window has been deleted.
    for (const auto& row : model.table().rows()) listedRows.emplace_back(row.id(), row.name);
    // Becomes null when the widget is destroyed. The raw pointer `window` is no longer valid after
    // this wait.
    const QPointer<QWidget> closing(window);
    chooseMenuCommand(*window, "File", "Close Window");
    ASSERT_TRUE(waitUntil([&] { return closing.isNull(); })) << "the closed window is not deleted";
    EXPECT_TRUE(appModel.documents().empty());
    // Comparing the whole list also shows that the dismissal is announced once and not repeated.
    EXPECT_EQ(dismissed, std::vector<platform::UUID>{projectID});

    step("open the saved file in a new window, as the program opens a file it is given");
    // The callback handles events while the document loads, since the opening needs the main queue
    // that this test is itself occupying.
    testing::openDocumentNow(windows, saved, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(1ms);
    });
    ASSERT_EQ(windows.documentWindows().size(), 1u) << "the saved file opens no window";
    auto* reopened = documentWindow(windows.documentWindows().front());
    ASSERT_TRUE(reopened);
    const auto reopenedProject = document(*reopened)->project;
    auto& reopenedModel = mainModel(*reopened);
    // The table is filled without any selection by the test: the reopened window chooses its
    // spectrum itself, which is checked further down.
    ASSERT_TRUE(waitUntil([&] { return reopenedModel.table().rows().size() == 3 && !reopenedModel.isProcessing.value(); }))
        << "the reopened window lists no lines";

    step("the reopened project equals the saved one: spectra, the identified line, CSV");
    EXPECT_EQ(reopenedProject->id, projectID);
    EXPECT_EQ(reopenedProject->projectName, project->projectName);
    EXPECT_EQ(reopened->windowTitle(), title);
    EXPECT_EQ(rangeTexts(*reopened), shownRange) << "the plot range is fitted to the lines again";
    ASSERT_EQ(reopenedProject->spectra().size(), 1u);
    const auto reread = reopenedProject->spectra().front();
    EXPECT_EQ(reread->id(), spectrum->id());
    EXPECT_EQ(reread->name, spectrum->name);
    EXPECT_EQ(reread->stretchParameter, spectrum->stretchParameter);
    expectSameLines(reread->lines(), spectrum->lines());
    EXPECT_EQ(identified(*reread).lineTypeUUID, sodiumType);
    EXPECT_EQ(reopenedModel.spectrum(), reread);
    std::vector<std::pair<platform::UUID, std::string>> relisted;
    for (const auto& row : reopenedModel.table().rows()) relisted.emplace_back(row.id(), row.name);
    // Compares order as well as content, so a table sorted differently after reopening would fail.
    EXPECT_EQ(relisted, listedRows);
    EXPECT_EQ(reopenedProject->csvExportItems, project->csvExportItems);
    writeScreenGrab(*reopened, reopenedModel, "DocumentRoadReopened");

    const auto csvAgain = folder_.path / "road again.csv";
    // No columns are chosen this time, so the ticks can only come from the reopened project; equal
    // columns show that the choice was stored.
    EXPECT_EQ(exportCSV(*reopened, csvAgain, {}), columns) << "the column choice is saved with the project";
    EXPECT_EQ(readText(csvAgain), exported);
    EXPECT_FALSE(reopened->isWindowModified()) << "opening and exporting change nothing";
    // The recorded titles prove that the answers went to the intended dialogs in the intended
    // order: import, export, save, export.
    EXPECT_EQ(dialogTitles_, (std::vector<std::string>{"Add H5 Data", "Export CSV", "Save As", "Export CSV"}));
}


TEST_F(DocumentRoad, AProjectCreatedFromADataSetIsNamedAfterItsSpectrumAndTitledSo) {
    auto& windows = program_->windows;
    auto* window = documentWindow(windows.newDocument());
    ASSERT_TRUE(window);
    const auto project = document(*window)->project;
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as written,
    // whether or not the window shows a star, so it appears in every expected title here.
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");

    // "Import ▸ H5 Data...": the data set into the empty document, Impact 7 chosen.
    CreateProjectIntent(dataSet(), project).perform(AppIntentService::shared());
    auto& navigator = *window->content()->navigator();
    ASSERT_TRUE(waitUntil([&] { return navigator.importSheet() != nullptr; })) << "no import sheet";
    auto* sheet = dynamic_cast<ImportSelectionView*>(navigator.importSheet());
    ASSERT_TRUE(sheet);
    sheet->list()->setCurrentRow(1);
    sheet->importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return project->spectra().size() == 1; }));
    // The name joins "Road campaign" and the chosen spectrum's "Impact 7". The data set's title
    // and its file name without extension are both "Road campaign", so this check does not tell
    // which of them was used.
    EXPECT_EQ(project->projectName, "Road campaign Impact 7");
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == "Road campaign Impact 7[*]"; }))
        << window->windowTitle().toStdString();

    // Saved under a file name: a named project keeps its name as the title.
    answerFileDialog(folder_.path / "road.vlr");
    // True means the save was started; the writing may still be going on, hence the wait that
    // follows.
    ASSERT_TRUE(DocumentController::of(window)->saveAs());
    ASSERT_TRUE(waitUntil([&] { return !DocumentController::of(window)->isSaving(); }));
    EXPECT_EQ(window->windowTitle(), "Road campaign Impact 7[*]");
}

TEST_F(DocumentRoad, AnUnnamedProjectSavedAsIsTitledAfterItsFile) {
    auto* window = documentWindow(program_->windows.newDocument());
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    answerFileDialog(folder_.path / "Campaign.vlr");
    ASSERT_TRUE(DocumentController::of(window)->saveAs());
    ASSERT_TRUE(waitUntil([&] { return !DocumentController::of(window)->isSaving(); }));
    // With no project name to show, the title is the file name without its extension:
    // "Campaign.vlr" gives "Campaign".
    EXPECT_EQ(window->windowTitle(), "Campaign[*]");
}

TEST_F(DocumentRoad, QuitWithDontSaveEndsTheProgramAtOnce) {
    auto* window = documentWindow(program_->windows.newDocument());
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    window->content()->navigator()->model().addEmptySpectrum(); // an unsaved change
    ASSERT_TRUE(waitUntil([&] { return DocumentController::of(window)->isEdited(); }));
    QAction* quit = nullptr;
    // The menus are searched without being opened first, so this also requires the Quit command to
    // be present from the start.
    for (QAction* entry : window->menuBar()->actions())
        if (QMenu* menu = entry->menu())
            for (QAction* action : menu->actions())
                if (action->text() == "Quit Velorametrics") quit = action;
    ASSERT_TRUE(quit);
    answerQuestion("Don't Save");
    // Delayed until exec() is running, because ending an event loop that has not started has no
    // effect. The answer to the save question is already waiting at this point.
    QTimer::singleShot(0, quit, &QAction::trigger);
    // The program's event loop ends with the one Quit; a second would be needed otherwise.
    QTimer guard;
    // Bounds the test: if Quit does not end the loop within 15 seconds, the guard ends it with 7,
    // which the comparison with 0 reports as a failure instead of hanging.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(15000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program still runs after Don't Save";
    guard.stop();
    // The loop may end before the closed window has been removed from the manager, so a hidden
    // window is accepted as well as none.
    EXPECT_TRUE(program_->windows.documentWindows().empty() || !window->isVisible());
}


TEST_F(DocumentRoad, TheWindowsOfAFiftySpectrumProjectAsTheyFirstOpen) {
    // Fifty impacts at rising speeds, each with Na⁺ of the shipped catalog and two lines more.
    const auto sodium = catalogSodium();
    ASSERT_TRUE(sodium);
    VelorametricsDocument made;
    // The project is built in memory and saved directly, without window or import, so that opening
    // the file is the only thing under test afterwards.
    const auto project = testing::writable(made.project);
    project->projectName = "Campaign Fifty";
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < 50; ++i) {
        // The sodium area grows from 3.0 to 5.45 and the speed from 2.0 to 26.5 km/s over the
        // fifty spectra, so the speed-dependence windows get a spread of values instead of a
        // single point.
        std::vector<Line> lines{testing::lineOfType(*sodium, 3.0 + 0.05 * i, "Na"), testing::gaussianLine(38.96, 1e5, 1.5),
                                testing::gaussianLine(100.0, 1e5, 0.5)};
        auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), lines,
                                                   "Impact " + std::to_string(i + 1), stretch,
                                                   customunits::measurement::kilometersPerSecond(2.0 + 0.5 * i));
        spectrum->isSelected = true;
        spectra.push_back(spectrum);
    }
    project->setSpectra(spectra);
    const auto file = folder_.path / "Campaign Fifty.vlr";
    made.save(file);

    auto& windows = program_->windows;
    // Has to precede the intents below, since the window manager can open only those kinds of
    // windows that are registered with it.
    registerStatisticsWindows(windows, program_->appModel, program_->preferences);
    // The application scene opens the windows the intents ask for.
    const VelorametricsAppScene scene(program_->appModel, program_->preferences, AppIntentService::shared(),
                                      {[&windows](std::string_view key) { windows.openWindow(key); },
                                       [&windows](const WindowLocator& locator) { windows.openWindow(locator); }});
    auto* window = documentWindow(testing::openDocumentNow(windows, file, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(1ms);
    }));
    ASSERT_TRUE(window);
    window->resize(1400, 900);
    auto& model = mainModel(*window);
    ASSERT_TRUE(waitUntil([&] { return model.spectrum() && model.table().rows().size() == 3; }));
    writeScreenGrab(*window, model, "fifty-spectra-document-window");
    // Read once and used for every window that follows. The document window was resized to 1400 by
    // 900, so the screen must have room for that plus any frame.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << "the document window opens inside the screen";

    for (const auto viewer : {StatisticsViewer::clusterSequence, StatisticsViewer::moleculeSequence,
                              StatisticsViewer::moleculeSpeedDependence, StatisticsViewer::lineAreaSpeedDependence,
                              StatisticsViewer::compositionSpeedDependence}) {
        const std::string name(platform::description(viewer));
        SCOPED_TRACE(name);
        OpenStatisticsViewerIntent(viewer, document(*window)->project, model.spectrum()).perform(AppIntentService::shared());
        // "Not empty" means the new window only because the previous one is known to be gone: each
        // round ends by waiting until the list is empty.
        ASSERT_TRUE(waitUntil([&] { return !windows.locatorWindows().empty(); }));
        QWidget* statistics = windows.locatorWindows().back();
        // Lets the window take its final place and paint before its position is checked and its
        // picture taken.
        waitUntil([] { return false; }, 1);
        EXPECT_TRUE(screen.contains(statistics->frameGeometry())) << "opens inside the screen";
        const std::filesystem::path folder = VELO_SCREENSHOTS_DIR;
        statistics->screen()->grabWindow(statistics->winId())
            .save(QString::fromStdString((folder / ("fifty-spectra-" + name + ".png")).string()));
        // The standard close shortcut.
        statistics->activateWindow();
        // The result is left unchecked on purpose: without a window manager a window may never
        // become active, and the test triggers the action directly instead of sending keys.
        waitUntil([&] { return statistics->isActiveWindow(); }, 3);
        QAction* close = nullptr;
        // Looks among the actions attached to the window itself and compares with the platform's
        // standard close key, so the test does not depend on an action's text.
        for (QAction* action : statistics->actions())
            if (action->shortcuts().contains(QKeySequence(QKeySequence::Close))) close = action;
        ASSERT_TRUE(close);
        close->trigger();
        ASSERT_TRUE(waitUntil([&] { return windows.locatorWindows().empty(); })) << "Ctrl+W closes it";
    }
    // A study that finds no stored choice repairs it as derived state: opening the windows is
    // no edit, and the document is as it was read.
    const auto history = document(*window)->history();
    // A count of zero covers undoable steps and the clean flag covers the saved state. On failure
    // the name of the undo step tells what was recorded.
    EXPECT_EQ(history->count(), 0u) << history->undoName().value_or("");
    EXPECT_TRUE(history->isClean());
}

} // namespace
} // namespace velorametrics

/*
 * Exercises the window manager, the main menu and the factories that supply their windows, on an
 * offscreen Qt application. Single windows open by a text key, catalog and study windows by a
 * locator value, and documents by a file whose reading advances only when the test runs the
 * executor. A kind without a factory cannot open and its menu item is disabled, so each test
 * installs just the factories it needs and rebuilds a menu that already exists before reading it
 * again. Closing a window only queues its deletion, and tests that expect it gone deliver that
 * event first. The fixture gives each test its own settings, model, service and manager, while the
 * window kind registry is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <fstream>
#include <tuple>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Shell/OpenDocumentNow.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "ProgramWindowsFixture.hpp"
#include "../Core/ModelFixtures.hpp"
#include "../Core/ReferenceDatabaseFixture.hpp"
#include "../Views/QtTestApplication.hpp"
#include "TemporaryFolder.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "Velorametrics/Shell/CatalogWindowFactories.hpp"
#include "Velorametrics/Shell/DocumentWindowFactory.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/LineTable/LineTableView.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"

namespace velorametrics {
namespace {

// Separators become "---", so comparing the list with an expected one checks the grouping of the
// entries as well as their order.
QStringList texts(const QMenu* menu) {
    QStringList list;
    for (const QAction* action : menu->actions()) list << (action->isSeparator() ? QString("---") : action->text());
    return list;
}

// Matches the whole text and returns null when no entry has it. Several callers dereference the
// result at once, so they depend on the entry being in the menu whether it is enabled or not.
const QAction* action(const QMenu* menu, const QString& text) {
    for (const QAction* candidate : menu->actions())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

using testing::documentWithSpectra;
using testing::openDocumentNow;

class ProgramWindowsTest : public testing::ProgramWindowsFixture {
protected:
    // Runs before the fixture's members are destroyed, so the windows close while the model,
    // settings and service they were built with still exist. The locals of the test body are
    // already gone, so factories that captured them by reference must not be called from here on.
    ~ProgramWindowsTest() override { windows.closeAll(); }
};

TEST_F(ProgramWindowsTest, SingleWindowsOpenOncePerIdentifier) {
    int made = 0;
    EXPECT_FALSE(windows.canOpen(AppWindows::aboutView));
    // A missing factory is reported by a null window, not by an exception.
    EXPECT_FALSE(windows.openWindow(AppWindows::aboutView)) << "no factory: nothing opens";
    // The comma operator counts the call and then yields the new widget, so `made` tells how often
    // the manager really built a window instead of reusing one.
    windows.setWindowFactory(AppWindows::aboutView, [&made] { return ++made, new QWidget; });
    QWidget* first = windows.openWindow(AppWindows::aboutView);
    ASSERT_TRUE(first);
    EXPECT_EQ(windows.openWindow(AppWindows::aboutView), first);
    EXPECT_EQ(made, 1);
    // The manager names the widget after its window key.
    EXPECT_EQ(first->objectName(), "aboutView");
    first->close(); // deletes itself; the next opening makes a new one
    // No event loop runs here, so the queued deletion has to be delivered by hand. Until then the
    // widget still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.window(AppWindows::aboutView));
    EXPECT_TRUE(windows.openWindow(AppWindows::aboutView));
    // One widget before the close and one after it; the repeated opening in between added nothing.
    EXPECT_EQ(made, 2);
}

TEST_F(ProgramWindowsTest, LocatorWindowsAreKeptPerValue) {
    const auto a = platform::UUID::random();
    const auto b = platform::UUID::random();
    // Locator kinds follow the same rule as keys: without a factory nothing opens.
    EXPECT_FALSE(windows.openWindow(WindowLocator(LineCatalogWindowLocator{a})));
    std::vector<WindowLocator> made;
    // The locator passed here only names the kind. Its default value plays no part in later
    // openings, as this one factory serves both a and b.
    windows.setLocatorWindowFactory(LineCatalogWindowLocator{}, [&made](const WindowLocator& locator) {
        made.push_back(locator);
        return new QWidget;
    });
    EXPECT_TRUE(windows.canOpen(WindowLocator(LineCatalogWindowLocator{b})));
    // The factory covers line catalogs only; a cluster locator with the same id is still another
    // kind.
    EXPECT_FALSE(windows.canOpen(WindowLocator(ClusterCatalogWindowLocator{a})));
    QWidget* first = windows.openWindow(WindowLocator(LineCatalogWindowLocator{a}));
    EXPECT_EQ(windows.openWindow(WindowLocator(LineCatalogWindowLocator{a})), first);
    EXPECT_NE(windows.openWindow(WindowLocator(LineCatalogWindowLocator{b})), first);
    // Three openings since the factory was set, for a, a and b, make two widgets, because the
    // second a finds the window of the first.
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(windows.locatorWindows().size(), 2u);
}

TEST_F(ProgramWindowsTest, TheLineDatabaseWindowShowsTheMaintenanceOfTheReferenceDatabase) {
    EXPECT_FALSE(windows.canOpen(AppWindows::lineDatabaseView));
    const auto database = std::make_shared<chemistry::MockAppDataBase>();
    installLineDatabaseWindowFactory(windows, database, defaults);
    ASSERT_TRUE(windows.canOpen(AppWindows::lineDatabaseView));
    QWidget* window = windows.openWindow(AppWindows::lineDatabaseView);
    // The factory returns the view itself as the window, without a frame around it, so the cast
    // applies to the window directly.
    const auto* view = dynamic_cast<chemistryui::LineTypeMaintenanceView*>(window);
    ASSERT_TRUE(view);
    EXPECT_EQ(window->windowTitle(), "Line Types Database");
    // Compares shared pointers, so the window must work on the very database object it was given
    // and not on an equal one.
    EXPECT_EQ(view->model()->appDatabase, database);
    EXPECT_EQ(windows.openWindow(AppWindows::lineDatabaseView), window) << "one window";
}

/// A catalog window the program does not have yet: its locator record and one registry entry.
struct InstrumentCatalogWindowLocator {
    // This text ties the locator type to its registry entry and its factory. The calls below that
    // pass the kind as plain text must use the same spelling.
    static constexpr std::string_view windowKind = "instrumentCatalogView";
    platform::UUID projectID;
    // Equality decides whether an opening reuses a window: two locators with the same project id
    // mean the same one.
    friend bool operator==(const InstrumentCatalogWindowLocator&, const InstrumentCatalogWindowLocator&) = default;
    // Returns references into this object, so the tuple must not outlive the locator. A new member
    // has to be listed here too, or the comparison would see it and the hash would not.
    auto fields() const noexcept { return std::tie(projectID); }
};

TEST_F(ProgramWindowsTest, ANewWindowKindIsOneRegistryEntry) {
    // The registry is shared by the process, so the entry is visible outside this test until it is
    // removed again.
    WindowKindRegistry::shared().add(WindowKind::byLocator<InstrumentCatalogWindowLocator>(
        {.title = "Instruments Catalog",
         .buttonTitle = "Instruments",
         .menu = WindowMenuSection::catalogs,
         .catalog = CatalogType::instrumentsCatalog}));
    // Removes the entry even when a failed ASSERT leaves the test early. Otherwise "Instruments"
    // would stay in the registry for later tests in the process, where the exact product menu list
    // would no longer match. Being declared before the scene and the menu, it is destroyed after
    // them.
    struct Unregister {
        ~Unregister() { WindowKindRegistry::shared().remove("instrumentCatalogView"); }
    } unregister;
    // The shell's part: the widget of the kind, and the scene that opens what intents ask for.
    std::vector<WindowLocator> made;
    windows.setLocatorWindowFactory("instrumentCatalogView", [&made](const WindowLocator& locator) {
        made.push_back(locator);
        return new QWidget;
    });
    // The scene is not named again but has to stay alive until the menu item is triggered: these
    // two callbacks turn the key or locator of an intent into an opening by the manager.
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    // The helper returns a document read back from its own file data, so the project id is taken
    // from this document's project.
    const auto document = documentWithSpectra(1);
    appModel.setCurrentDocument(document);
    const WindowLocator locator = InstrumentCatalogWindowLocator{document->project->id};

    // Intents: the catalog's button and intent carry the new kind's title and locator; the
    // record hashes by its fields.
    const CatalogButton button{CatalogType::instrumentsCatalog, std::nullopt, document->project};
    // The short button title is used here and in the menu; the longer "Instruments Catalog"
    // appears only as the window title checked at the end.
    EXPECT_EQ(button.title(), "Instruments");
    EXPECT_EQ(button.intent().locator, locator);
    // One record is built on the spot and the other is taken out of the type-erased locator. Equal
    // values must have equal hashes to be found in a hashed container.
    EXPECT_EQ(std::hash<InstrumentCatalogWindowLocator>{}({document->project->id}),
              std::hash<InstrumentCatalogWindowLocator>{}(*locator.as<InstrumentCatalogWindowLocator>()));

    // Menus: offered after the program's catalogs, enabled by its factory.
    QMainWindow window;
    MainMenu* menu = MainMenu::install(&window, appModel, preferences, windows, service);
    ASSERT_TRUE(menu);
    // Skips "Project..." and the first separator, then takes five entries: three built-in
    // catalogs, the new one, and the separator that closes their group.
    EXPECT_EQ(texts(menu->productMenu()).mid(2, 5),
              (QStringList{"Line Catalogs", "Cluster Catalogs", "Composition Types", "Instruments", "---"}));
    // Triggering needs a non-const action. The cast is well defined because the menu's actions
    // were not created const; only the helper's return type adds it.
    auto* item = const_cast<QAction*>(action(menu->productMenu(), "Instruments"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());

    // Locators: the menu item opens one window per value, titled by its kind.
    item->trigger();
    item->trigger();
    // Two triggers leave one entry, which also shows that the menu built its locator from the id
    // of the current document's project.
    EXPECT_EQ(made, std::vector<WindowLocator>{locator}) << "an equal value brings its window forward";
    ASSERT_EQ(windows.locatorWindows().size(), 1u);
    EXPECT_EQ(windows.locatorWindows()[0]->windowTitle(), "Instruments Catalog");
}

/// The rows of a reference-database table with this uuid.
int rowsWithUUID(const referencedatabase::ReferenceDatabase& database, std::string_view table,
                 const platform::UUID& uuid) {
    // A table name cannot be bound as a parameter, so it is joined into the statement as a quoted
    // identifier. COUNT gives a row even when nothing matches, so a missing entry reads as 0.
    return database.database()
        ->execAndGet("SELECT COUNT(*) FROM \"" + std::string(table) + "\" WHERE uuid = '" + uuid.uuidString() + "'")
        .getInt();
}

TEST_F(ProgramWindowsTest, EveryWindowOfReferenceDataEditsTheDatabaseItIsGiven) {
    testing::ReferenceDatabaseFixture reference;
    const auto& database = reference.database;
    installLineDatabaseWindowFactory(windows, database, defaults);
    installCatalogWindowFactories(windows, appModel, database);
    const auto document = documentWithSpectra(1);

    // The line types database.
    const auto* maintenance =
        dynamic_cast<chemistryui::LineTypeMaintenanceView*>(windows.openWindow(AppWindows::lineDatabaseView));
    ASSERT_TRUE(maintenance);
    // Each window below is checked for this same shared pointer, and the catalog windows then also
    // by a row that their edit must leave in the database.
    EXPECT_EQ(maintenance->model()->appDatabase, database);

    // The line catalog window needs a current document.
    const WindowLocator lines{LineCatalogWindowLocator{document->project->id}};
    // Being able to open means only that the kind has a factory. The factory itself may still
    // decline, as the next check shows.
    ASSERT_TRUE(windows.canOpen(lines));
    EXPECT_FALSE(windows.openWindow(lines)) << "no current document: no window";
    appModel.setCurrentDocument(document);
    // The refusal was not remembered: the same locator opens once the model has a current
    // document.
    auto* lineWindow = dynamic_cast<chemistryui::LineCatalogView*>(windows.openWindow(lines));
    ASSERT_TRUE(lineWindow);
    EXPECT_EQ(lineWindow->model()->database, database);
    // The model switches to the catalog it creates, so its id afterwards names the row to look
    // for. A count of 1 shows that the row was stored, and stored once.
    lineWindow->model()->newCatalog();
    EXPECT_EQ(rowsWithUUID(*database, "LineTypeLibrary", lineWindow->model()->lineCatalogID.value()), 1);

    // The id in this locator does not come from the document. The window opens all the same and
    // takes its catalogs from the application model.
    const WindowLocator clusters{ClusterCatalogWindowLocator{platform::UUID()}};
    auto* clusterWindow = dynamic_cast<chemistryui::ClusterCatalogView*>(windows.openWindow(clusters));
    ASSERT_TRUE(clusterWindow);
    EXPECT_EQ(clusterWindow->model()->database, database);
    // Must be read before newCatalog() below, which moves the window away from the model's current
    // cluster catalog.
    EXPECT_EQ(clusterWindow->model()->clusterCatalogID.value(), appModel.currentClusterCatalogID());
    EXPECT_EQ(clusterWindow->model()->lineCatalogID.value(), appModel.currentLineCatalogID());
    EXPECT_FALSE(clusterWindow->model()->canEditDefault);
    EXPECT_DOUBLE_EQ(clusterWindow->model()->minimumIsotoplogueAbundance, 0.02);
    EXPECT_EQ(windows.openWindow(clusters), clusterWindow);
    clusterWindow->model()->newCatalog();
    EXPECT_EQ(rowsWithUUID(*database, "ClusterTypeLibrary", clusterWindow->model()->clusterCatalogID.value()), 1);

    const WindowLocator compositions{CompositionTypeCatalogWindowLocator{platform::UUID()}};
    auto* compositionWindow = dynamic_cast<chemistryui::CompositionTypesCatalogView*>(windows.openWindow(compositions));
    ASSERT_TRUE(compositionWindow);
    EXPECT_EQ(compositionWindow->model()->database, database);
    // Unlike the cluster window, this one starts at a fixed default library and not at a current
    // choice of the model.
    EXPECT_EQ(compositionWindow->model()->compositionTypesCatalogID.value(),
              chemistry::CompositionTypeLibrary::defaultLibraryUUID());
    chemistry::CompositionType type;
    type.name = "Olivine";
    compositionWindow->model()->updateInDatabase(type, type, 0); // a type not stored yet is inserted whole
    EXPECT_EQ(rowsWithUUID(*database, "CompositionType", type.uuid), 1);

    // Closes and deletes the windows while the local reference database fixture still exists; the
    // test class's destructor would come only after it is gone.
    windows.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows.locatorWindows().empty());
}

TEST_F(ProgramWindowsTest, EveryWindowKindGetsItsFactoryFromTheProgram) {
    // The secret store finds nothing and drops what is written, so the test needs no stored
    // passwords and leaves none behind.
    AppZorvik zorvik(preferences, nullptr, std::make_shared<testing::NoSecrets>());
    registerProgramWindows(windows, appModel, preferences, zorvik, std::make_shared<chemistry::MockAppDataBase>(),
                           service, center);
    // Walks the registry instead of a fixed list, so a kind that is added without a factory in
    // registerProgramWindows fails here.
    for (const WindowKind* kind : windows.kinds().kinds()) {
        // Adds the kind's key to any failure message, since the checks in the loop look the same
        // for each kind.
        SCOPED_TRACE(kind->key);
        if (kind->key == rawValue(AppWindows::mainView)) continue; // documents open through their own factory
        if (!kind->opensByLocator()) {
            EXPECT_TRUE(windows.canOpen(kind->key));
            continue;
        }
        // Random ids are enough, because only the presence of a factory is asked for and no window
        // is opened.
        const auto locator = kind->locator(platform::UUID::random(), platform::UUID::random());
        ASSERT_TRUE(locator);
        EXPECT_TRUE(windows.canOpen(*locator));
    }
    EXPECT_TRUE(windows.newDocument()) << "the document windows' factory";
}

TEST_F(ProgramWindowsTest, DocumentsOpenOncePerFileAndBadFilesOpenNothing) {
    installDocumentWindowFactory(windows, appModel, preferences, service);
    // Runs one pending block per call. The test controls in this way how far a reading has come,
    // and lends the same step to openDocumentNow.
    const auto step = [this] { executor->runPendingBlock(); };
    const auto file = folder.path / "rings.vlr";
    documentWithSpectra(2)->save(file);
    // The file is read on a worker: nothing shows before that reading has run, and a second
    // opening meanwhile, by another name of the file, waits for the same reading.
    std::vector<QWidget*> opened;
    windows.openDocument(file, [&](QWidget* window, std::exception_ptr error) {
        EXPECT_FALSE(error);
        opened.push_back(window);
    });
    // The extra "." makes the path text differ from the first one, so comparing the texts would
    // start a second reading.
    windows.openDocument(folder.path / "." / "rings.vlr", [&](QWidget* window, std::exception_ptr) { opened.push_back(window); });
    EXPECT_TRUE(windows.documentWindows().empty()) << "the window waits for the reading";
    EXPECT_TRUE(opened.empty());
    // The limit of 1000 steps turns a reading that never finishes into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 1000 && opened.size() < 2; ++i) step();
    ASSERT_EQ(opened.size(), 2u);
    QWidget* window = opened.front();
    ASSERT_TRUE(window);
    // Both callers are answered, and with the same window, although only one window was made.
    EXPECT_EQ(opened.back(), window);
    EXPECT_EQ(windows.documentWindows().size(), 1u);
    // One file, one window, by whatever name it is opened.
    std::filesystem::create_symlink(file, folder.path / "link.vlr");
    // A symbolic link can be resolved to the path of its target, but a hard link is a second,
    // equal name of the file. Tidying up paths cannot reveal that, so the match has to rest on the
    // identity of the file.
    std::filesystem::create_hard_link(file, folder.path / "hard.vlr");
    std::filesystem::create_directory(folder.path / "sub");
    std::filesystem::create_hard_link(file, folder.path / "sub" / "rings.vlr");
    // The folder "sub" must exist for the path through ".." to resolve. The last name repeats
    // "rings.vlr" in another folder, so it differs by folder and not by file name.
    for (const auto& name : {folder.path / "." / "rings.vlr", folder.path / "link.vlr", folder.path / "hard.vlr",
                             folder.path / "sub" / ".." / "hard.vlr", folder.path / "sub" / "rings.vlr"})
        EXPECT_EQ(openDocumentNow(windows, name, step), window) << name;
    // Reopening by five more names registered no further document.
    EXPECT_EQ(appModel.documents().size(), 1u);

    const auto broken = folder.path / "broken.vlr";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before it is opened.
    std::ofstream(broken) << "not a project";
    EXPECT_THROW(openDocumentNow(windows, broken, step), std::exception);
    try {
        openDocumentNow(windows, folder.path / "missing.vlr", step);
        ADD_FAILURE() << "a missing file opened";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("missing.vlr"), std::string::npos) << "the error names the file";
    }
    // Neither failure left an empty window behind or disturbed the open one.
    EXPECT_EQ(windows.documentWindows().size(), 1u);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(appModel.documents().empty()) << "a closed window unregisters its document";

    // A reading that ends after its manager has gone opens nothing.
    bool heard = false;
    {
        // Destroyed at the end of the block while its reading is still pending, since no step runs
        // in between.
        WindowManager leaving;
        installDocumentWindowFactory(leaving, appModel, preferences, service);
        leaving.openDocument(file, [&heard](QWidget*, std::exception_ptr) { heard = true; });
    }
    // Lets the abandoned reading run to its end. The callback must stay silent too, not merely
    // receive a null window.
    executor->runUntilIdle();
    EXPECT_FALSE(heard);
    EXPECT_TRUE(appModel.documents().empty());
}

TEST_F(ProgramWindowsTest, DocumentWindowsShowTheProjectWhateverTheResourceDownloadDoes) {
    installDocumentWindowFactory(windows, appModel, preferences, service);
    installFetchResourcesWindowFactory(windows, appModel, preferences);
    EXPECT_TRUE(windows.documentWindowsHandleExportRequests());
    auto* window = dynamic_cast<VelorametricsDocumentView*>(windows.newDocument());
    ASSERT_TRUE(window) << "the program's document window";
    QCoreApplication::processEvents();
    EXPECT_EQ(appModel.documents().size(), 1u);
    EXPECT_TRUE(window->content()->isVisible());
    EXPECT_TRUE(dynamic_cast<LineTableView*>(window->content()->dataView()->lineTable()));

    // "Update Database...", then the download window is closed without a download.
    QMainWindow host;
    // Calls the command directly, without the menu item, and relies on the factory installed above
    // to make the download window.
    MainMenu::install(&host, appModel, preferences, windows, service)->updateDatabase();
    auto* download = dynamic_cast<FetchResourcesView*>(windows.window(AppWindows::fetchRessources));
    ASSERT_TRUE(download);
    EXPECT_TRUE(window->content()->isVisible()) << "the document stays usable with the database it has";
    download->close();
    // updateDatabase() set this flag and the one below. Both are cleared by the closing itself, as
    // the deferred deletion has not been delivered yet.
    EXPECT_FALSE(preferences.pendingRessourceUpdate()) << "the next start asks for nothing";
    EXPECT_FALSE(appModel.needsToFetchResources.value());
    EXPECT_TRUE(window->content()->isVisible());
}

TEST_F(ProgramWindowsTest, DocumentWindowsReadAndWriteTheUsersSettings) {
    const auto settingsFile = folder.path / "settings.plist";
    // Set before the window exists, so the control bar can show the value only by reading it from
    // the preferences.
    preferences.setPinsPlotRangeToLine(true);
    preferences.setOnlyLabelMajor(true);
    installDocumentWindowFactory(windows, appModel, preferences, service);
    auto* window = dynamic_cast<VelorametricsDocumentView*>(windows.newDocument());
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    auto& data = *window->content()->dataView();
    auto& bar = *data.controlBar();
    EXPECT_TRUE(bar.pinButton()->isChecked()) << "the pin setting as the settings file holds it";
    // A pinned range hides its start field. The check after the click finds it visible, so it was
    // not hidden merely because the window was not shown.
    EXPECT_FALSE(bar.rangeStartField()->isVisible());
    EXPECT_TRUE(data.model()->preferences()->onlyLabelMajor());

    // The button was checked, so one click unpins: the stored value goes from true to false.
    bar.pinButton()->click();
    data.model()->preferences()->setShowLineLabels(false);
    // A second reader of the file sees only what has reached the disk. Nothing here asks for
    // saving, so each setter must already have written its change.
    const platform::UserDefaults written(settingsFile);
    EXPECT_EQ(written.object("pinsPlotRangeToLine"), platform::PlistValue(false));
    EXPECT_EQ(written.object("showLineLabels"), platform::PlistValue(false));
    EXPECT_TRUE(bar.rangeStartField()->isVisible());

    // The line table's column layout is kept in the settings too.
    auto& table = dynamic_cast<LineTableView&>(*data.lineTable());
    // The caller owns the new menu, hence the unique_ptr.
    std::unique_ptr<QMenu> columns(table.makeColumnsMenu());
    // Found by position, so a change in the order of the columns changes which one this toggles.
    columns->actions()[3]->toggle(); // "Abundance"
    const platform::UserDefaults layout(settingsFile);
    const auto stored = layout.object(LineTableView::layoutKey);
    ASSERT_TRUE(stored && stored->isDictionary());
    // The layout is a dictionary by column, each entry a dictionary of its own. A missing key
    // throws and fails the test; it does not pass as "not visible".
    EXPECT_FALSE(stored->asDictionary().at("abundance").asDictionary().at("visible").asBoolean());
}

TEST_F(ProgramWindowsTest, MenuEnablesOnlyWhatCanOpen) {
    QMainWindow window;
    MainMenu* menu = MainMenu::install(&window, appModel, preferences, windows, service);
    ASSERT_TRUE(menu);
    // No open document: twelve entries, no speed-dependence studies.
    const QStringList product{"Project...", "---", "Line Catalogs", "Cluster Catalogs", "Composition Types",
                              "---", "Line Database...", "---", "Ion Cluster Sequence", "Molecule Sequence",
                              "---", "Update Database..."};
    // Eight commands and four separators make the twelve entries, all present even though nothing
    // can open yet.
    EXPECT_EQ(texts(menu->productMenu()), product);
    // Separators are skipped because Qt leaves them enabled by default.
    for (const QAction* entry : menu->productMenu()->actions()) {
        if (!entry->isSeparator()) {
            EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        }
    }
    EXPECT_EQ(texts(menu->importMenu()), QStringList{"H5 Data..."});
    EXPECT_FALSE(menu->importMenu()->actions()[0]->isEnabled());
    EXPECT_EQ(menu->exportMenu()->actions().size(), 2);
    const QAction* updates = action(menu->applicationMenu(), packageManagerUpdatesText);
    ASSERT_TRUE(updates);
    EXPECT_FALSE(updates->isEnabled()) << "a line of text, not a command";
    EXPECT_FALSE(action(menu->applicationMenu(), "Settings...")->isEnabled());

    // Factories make their commands available.
    windows.setWindowFactory(AppWindows::settingsView, [] { return new QWidget; });
    windows.setWindowFactory(AppWindows::lineDatabaseView, [] { return new QWidget; });
    // Registered now, although the menu offers the study only once a spectrum has an impact speed.
    windows.setLocatorWindowFactory(CompositionSpeedDependenceWindowLocator{},
                                    [](const WindowLocator&) { return new QWidget; });
    windows.setLocatorWindowFactory(CompositionTypeCatalogWindowLocator{},
                                    [](const WindowLocator&) { return new QWidget; });
    const auto document = documentWithSpectra(2);
    appModel.setCurrentDocument(document);
    menu->rebuild();
    EXPECT_TRUE(action(menu->applicationMenu(), "Settings...")->isEnabled());
    // Qt maps CTRL to the Command key on macOS, so the same sequence suits each platform.
    EXPECT_EQ(action(menu->applicationMenu(), "Settings...")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(action(menu->productMenu(), "Line Database...")->isEnabled());
    // A current document alone is not enough: this entry and "Line Catalogs" still have no
    // factory.
    EXPECT_FALSE(action(menu->productMenu(), "Molecule Sequence")->isEnabled());
    EXPECT_FALSE(action(menu->productMenu(), "Line Catalogs")->isEnabled());
    EXPECT_TRUE(action(menu->productMenu(), "Composition Types")->isEnabled()) << "beside the other catalogs";

    // Two spectra, one with an impact speed: the studies follow a separator.
    testing::writable(document->project->spectra()[1])->impactSpeed = customunits::measurement::kilometersPerSecond(5);
    menu->rebuild();
    // Counting from 0, "Molecule Sequence" is entry 9, so the slice starts with the last entry
    // before the studies.
    const QStringList studies = texts(menu->productMenu()).mid(9, 5);
    EXPECT_EQ(studies.front(), "Molecule Sequence");
    EXPECT_EQ(studies[1], "---");
    // Four entries more than the twelve of the menu without studies.
    EXPECT_EQ(menu->productMenu()->actions().size(), 16);
    // Both studies are listed, but only this one was given a factory above.
    EXPECT_TRUE(action(menu->productMenu(), "Composition Speed Dependence")->isEnabled());
    EXPECT_FALSE(action(menu->productMenu(), "Line Area Speed Dependence")->isEnabled());

    window.resize(640, 200);
    testsupport::writeScreenshot(window, "main-window-menu-bar");
    // popup() returns at once, whereas exec() would wait for a choice that never comes. Processing
    // events then lets the menu appear before its picture is taken.
    menu->productMenu()->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    testsupport::writeScreenshot(*menu->productMenu(), "main-menu-product");
    menu->productMenu()->hide();
    menu->applicationMenu()->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    testsupport::writeScreenshot(*menu->applicationMenu(), "main-menu-application");
    menu->applicationMenu()->hide();
}

TEST_F(ProgramWindowsTest, UpdateDatabaseSetsTheFlagsThenOpensTheDownload) {
    QMainWindow window;
    MainMenu* menu = MainMenu::install(&window, appModel, preferences, windows, service);
    EXPECT_FALSE(action(menu->productMenu(), "Update Database...")->isEnabled());
    std::vector<std::pair<bool, bool>> seen;
    // Reads the flags at the moment the window is made, so the record proves that both were
    // already set by then and not just afterwards.
    windows.setWindowFactory(AppWindows::fetchRessources, [&] {
        seen.emplace_back(preferences.pendingRessourceUpdate(), appModel.needsToFetchResources.value());
        return new QWidget;
    });
    menu->rebuild();
    const_cast<QAction*>(action(menu->productMenu(), "Update Database..."))->trigger();
    menu->updateDatabase(); // again: the open window comes forward
    // A single entry for two commands: the second found the window open and did not call the
    // factory.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}}));
    // Stays set because the plain widget standing here for the download window clears nothing.
    EXPECT_TRUE(preferences.pendingRessourceUpdate());
}

TEST_F(ProgramWindowsTest, TheDownloadWindowHasContentOnlyWhileResourcesAreMissing) {
    installFetchResourcesWindowFactory(windows, appModel, preferences);
    appModel.needsToFetchResources.send(false);
    QWidget* empty = windows.openWindow(AppWindows::fetchRessources);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(dynamic_cast<FetchResourcesView*>(empty));
    EXPECT_EQ(empty->windowTitle(), "Fetch Resources");
    windows.dismissWindow(AppWindows::fetchRessources);
    // The empty window has to be gone before the next opening, which would otherwise return it
    // instead of asking the factory again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.window(AppWindows::fetchRessources));
    windows.dismissWindow(AppWindows::fetchRessources); // none open: nothing happens

    // The factory looks at this value when it makes the window, so the same key now yields the
    // real download view.
    appModel.needsToFetchResources.send(true);
    auto* download = dynamic_cast<FetchResourcesView*>(windows.openWindow(AppWindows::fetchRessources));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->model()->phase.value(), FetchResourcesViewModel::Phase::preparing);
    EXPECT_EQ(windows.openWindow(AppWindows::fetchRessources), download) << "one window";
}

TEST_F(ProgramWindowsTest, SettingsCommandPostsTheWindowIntent) {
    QMainWindow window;
    MainMenu* menu = MainMenu::install(&window, appModel, preferences, windows, service);
    // Needed only to enable the menu item. No scene listens in this test, so the check is about
    // the posted intent and not about a window.
    windows.setWindowFactory(AppWindows::settingsView, [] { return new QWidget; });
    menu->rebuild();
    std::vector<std::optional<WindowType>> posted;
    // The published value may be empty, and intents of other types give null from the cast; both
    // are passed over, so only window intents are recorded.
    auto subscription = service.handledIntent.sink([&](const auto& handled) {
        if (handled)
            if (const auto* intent = AppIntentService::intentAs<OpenWindowIntent>(*handled)) posted.push_back(intent->type);
    });
    const_cast<QAction*>(action(menu->applicationMenu(), "Settings..."))->trigger();
    // Exactly one intent for one trigger; a command that posted twice would fail here.
    EXPECT_EQ(posted, std::vector<std::optional<WindowType>>{WindowType::settings});
}

} // namespace
} // namespace velorametrics

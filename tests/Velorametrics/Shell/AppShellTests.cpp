/*
 * Checks the shell's logic at the level of values and callbacks: window keys and labels, the scene
 * that answers intents, command line parsing, and the bundle's texts. The scene tests give the
 * scene two callbacks that only record, one for window keys and one for locators, and then compare
 * what was recorded. Intents reach the scene through the fixture's service, so a scene has to be
 * alive before an intent is performed or a button clicked. Reading a named file is work for the
 * fixture's executor and goes ahead only when the test runs that executor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "ProgramWindowsFixture.hpp"
#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/Intents/IntentOutcome.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Intents/AppWindows.hpp"
#include "Velorametrics/Core/Application/CommandLine.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"

namespace velorametrics {
namespace {

// Pins the raw values and the order of the list, and that each string leads back to the window it
// came from.
TEST(AppWindowsTest, RawValuesAreExactAndInOrder) {
    const std::vector<std::string_view> expected{
        "MainView", "lineCatalogView", "clusterCatalogView", "compositionTypeCatalogView", "clusterSequenceView",
        "moleculeSequenceView", "compositionSpeedDependenceView", "lineAreaSpeedDependenceView",
        "moleculeSpeedDependenceView", "lineDatabaseView", "aboutView", "releaseNotesView", "whatsNewView",
        "settingsView", "fetchRessources"};
    // Stops the test on a mismatch, because the loop indexes the window list by the length of the
    // expected one and would read past the end of a shorter list.
    ASSERT_EQ(allAppWindows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rawValue(allAppWindows()[i]), expected[i]);
        EXPECT_EQ(appWindowsFromRawValue(expected[i]), allAppWindows()[i]);
    }
    EXPECT_FALSE(appWindowsFromRawValue("mainView")); // the capital M counts
    // The key is spelled with a double s in the list above, and a near miss gives no window rather
    // than the closest one.
    EXPECT_FALSE(appWindowsFromRawValue("fetchResources"));
    EXPECT_FALSE(appWindowsFromRawValue(""));
}

TEST(AppWindowsTest, WindowTypesOpenTheirWindowsUnderTheirLabels) {
    // Two types share a window: whatsNew and releaseNotes differ in their label, yet both lead to
    // releaseNotesView, although whatsNewView exists as a window of its own.
    const std::vector<std::tuple<WindowType, std::string_view, AppWindows>> cases{
        {WindowType::about, "About Velorametrics", AppWindows::aboutView},
        {WindowType::settings, "Settings...", AppWindows::settingsView},
        {WindowType::whatsNew, "What's New...", AppWindows::releaseNotesView},
        {WindowType::releaseNotes, "Release Notes...", AppWindows::releaseNotesView},
        {WindowType::lineDatebase, "Line Database...", AppWindows::lineDatabaseView},
    };
    for (const auto& [type, text, window] : cases) {
        EXPECT_EQ(label(type), text);
        EXPECT_EQ(appWindow(type), window);
    }
}

// Collects what the scene asks to open, so that a test can compare whole lists and notice an extra
// window as well as a missing one.
class AppSceneTest : public testing::ProgramStateFixture {
protected:
    // The callbacks capture the fixture, and the scene answers only while the caller holds on to
    // it. A key that is no raw value of a window makes value() throw, so a misspelled key fails
    // the test instead of going unnoticed.
    VelorametricsAppScene makeScene() {
        return VelorametricsAppScene(appModel, preferences, service,
                                     {[this](std::string_view key) { opened.push_back(appWindowsFromRawValue(key).value()); },
                                      [this](const WindowLocator& locator) { locators.push_back(locator); }});
    }

    // Windows asked for by key, in the order of the requests.
    std::vector<AppWindows> opened;
    // Windows asked for by locator, which names the project they show; kept apart from the keyed
    // ones, as an intent may use either way.
    std::vector<WindowLocator> locators;
};

TEST_F(AppSceneTest, SettingsButtonShowsItsLabelAndOpensTheSettingsWindow) {
    // Not used by name below, but the click goes only to the service, and it is this scene that
    // turns it into a recorded window.
    auto scene = makeScene();
    const OpenWindowButton button{WindowType::settings, std::nullopt};
    EXPECT_EQ(button.title(), "Settings...");
    button.click(service);
    EXPECT_EQ(opened, std::vector<AppWindows>{AppWindows::settingsView});
}

TEST_F(AppSceneTest, FirstActivationOpensTheResourceDownloadOnlyOnce) {
    // Raised before the first activation, since the flag is looked at then.
    appModel.needsToFetchResources.send(true);
    auto scene = makeScene();
    // A phase other than active neither opens the window nor uses up the one chance to do so.
    scene.openFetchResourcesIfNeeded(ScenePhase::inactive);
    EXPECT_TRUE(opened.empty());
    scene.openFetchResourcesIfNeeded(ScenePhase::active);
    scene.openFetchResourcesIfNeeded(ScenePhase::background);
    // Coming back from the background is a second activation: the flag was never lowered here, yet
    // the list keeps its single entry.
    scene.openFetchResourcesIfNeeded(ScenePhase::active);
    EXPECT_EQ(opened, std::vector<AppWindows>{AppWindows::fetchRessources});
}

// The first activation settles the matter even when nothing was needed: a flag raised afterwards
// does not open the download at the next activation.
TEST_F(AppSceneTest, FirstActivationWithoutNeedOpensNothingLater) {
    auto scene = makeScene();
    scene.openFetchResourcesIfNeeded(ScenePhase::active);
    appModel.needsToFetchResources.send(true);
    scene.openFetchResourcesIfNeeded(ScenePhase::active);
    EXPECT_TRUE(opened.empty());
    // True although no window opened: it tells that the first activation has been dealt with, not
    // that something is on screen.
    EXPECT_TRUE(scene.didOpen());
}

// Runs through the intents in a table, each with the keys and the locator it should produce; an
// empty list with no locator means that the scene opens nothing for that intent.
TEST_F(AppSceneTest, TheDispatcherOpensWhatEachIntentAsksForAndClearsThePosting) {
    auto scene = makeScene();
    const auto project = Project::makeNew();
    const auto catalog = [](CatalogType type) {
        return CatalogEntity{platform::UUID::random(), std::nullopt, "Catalog", type};
    };
    // Declared outside the table because the source is set after construction; the table's
    // functions refer to it, to the project and to the catalog helper by reference, so these have
    // to outlive the loop.
    ImportDataIntent h5;
    h5.source = ImportDataSource::addH5Data;
    const struct {
        std::function<void()> perform;
        std::vector<AppWindows> windows;
        std::optional<WindowLocator> locator;
    } cases[]{
        {[&] { OpenCatalogIntent(catalog(CatalogType::compositionTypesCatalog), project).perform(service); },
         {},
         CompositionTypeCatalogWindowLocator{project->id}},
        {[&] { OpenCatalogIntent().perform(service); }, {}, std::nullopt}, // built by the system: no locator
        {[&] { OpenLineTypesDatabaseIntent().perform(service); }, {AppWindows::lineDatabaseView}, std::nullopt},
        {[&] { OpenStatisticsViewerIntent(StatisticsViewer::moleculeSpeedDependence, project, nullptr).perform(service); },
         {},
         MoleculeSpeedDependenceWindowLocator{project->id}},
        {[&] { OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, project, nullptr).perform(service); },
         {},
         std::nullopt}, // no spectrum: no locator
        {[&] { OpenWindowIntent(WindowType::about).perform(service); }, {AppWindows::aboutView}, std::nullopt},
        {[&] { OpenWindowIntent(WindowType::settings).perform(service); }, {AppWindows::settingsView}, std::nullopt},
        {[&] { OpenWindowIntent(WindowType::whatsNew).perform(service); }, {AppWindows::releaseNotesView}, std::nullopt},
        {[&] { OpenWindowIntent(WindowType::releaseNotes).perform(service); }, {AppWindows::releaseNotesView}, std::nullopt},
        {[&] { OpenWindowIntent(WindowType::lineDatebase).perform(service); }, {AppWindows::lineDatabaseView}, std::nullopt},
        {[&] { OpenWindowIntent().perform(service); }, {}, std::nullopt},
        {[&] { OpenAboutIntent().perform(service); }, {AppWindows::aboutView}, std::nullopt},
        {[&] { h5.perform(service); }, {}, std::nullopt},
        {[&] { OpenProjectIntent(project).perform(service); }, {}, std::nullopt},
        {[&] { CreateProjectIntent(std::filesystem::path("/a.h5"), project).perform(service); }, {}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The recordings belong to the fixture and would otherwise carry over from the case
        // before.
        opened.clear();
        locators.clear();
        cases[i].perform();
        EXPECT_EQ(opened, cases[i].windows);
        // Compares the first locator only, with none recorded counting as nullopt. The size check
        // that follows catches a second one: two locators with the right one in front would pass
        // here and fail there.
        EXPECT_EQ(locators.empty() ? std::nullopt : std::optional(locators.front()), cases[i].locator);
        EXPECT_LE(locators.size(), 1u);
        EXPECT_FALSE(service.handledIntent.value()) << "cleared after every posting";
    }
}

// Whoever waits for a posting hears why its window did not open; one that opened its window, or
// that a document window carries out, is no failure of the scene's.
TEST_F(AppSceneTest, AnIntentThatOpensNoWindowTellsWhoeverWaitsWhy) {
    auto scene = makeScene();
    const auto project = Project::makeNew();
    // The name is quoted in the failure text expected below.
    project->projectName = "Run 7";
    // Posts an intent and returns the failures reported for it. The optional keeps two results
    // apart: an empty list means that the posting succeeded, no list that nobody reported.
    const auto withOutcome = [&](const AppIntent& intent) {
        std::optional<std::vector<std::string>> heard;
        service.post(intent, IntentOutcome::make([&](std::vector<std::string> failures) { heard = std::move(failures); }));
        // No executor runs between the post and this check, so the report has to arrive before
        // post returns.
        EXPECT_TRUE(heard) << "reported once the posting was delivered";
        // Yields a text that matches no expected list, so a missing report cannot pass for a
        // success with no failures.
        return heard.value_or(std::vector<std::string>{"never reported"});
    };
    using Failures = std::vector<std::string>;
    const struct {
        std::function<Failures()> post;
        Failures failures;
    } cases[]{
        {[&] { return withOutcome(OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, project, nullptr)); },
         {"The Ion Cluster Sequence window did not open: it shows one spectrum, and none is named or selected in the "
          "project \"Run 7\"."}},
        {[&] { return withOutcome(OpenStatisticsViewerIntent(StatisticsViewer::moleculeSequence, nullptr, nullptr)); },
         {"The Molecule Cluster Sequence window did not open: it needs a project."}},
        {[&] { return withOutcome(OpenStatisticsViewerIntent(StatisticsViewer::lineAreaSpeedDependence, project, nullptr)); },
         {}},
        {[&] {
             // A targets catalog is a catalog type without a window, so even a complete entity
             // with a project ends in a failure, which quotes the entity's name.
             return withOutcome(OpenCatalogIntent(
                 CatalogEntity{platform::UUID::random(), std::nullopt, "Targets", CatalogType::targetsCatalog}, project));
         },
         {"No catalog window opened: \"Targets\" has no window."}},
        {[&] { return withOutcome(OpenWindowIntent()); }, {"No window opened: none was named."}},
        {[&] { return withOutcome(OpenWindowIntent(WindowType::about)); }, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].post(), cases[i].failures);
    }
}

TEST_F(AppSceneTest, ReferenceDatabaseImportAsksForTheResourceDownload) {
    auto scene = makeScene();
    ImportDataIntent h5;
    h5.source = ImportDataSource::addH5Data;
    // The counterpart to the import below: adding H5 data leaves both the windows and the
    // preference alone.
    h5.perform(service);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(preferences.pendingRessourceUpdate());

    // Whatever its project, and also when no document is open.
    ImportDataIntent reference(ImportDataSource::referenceDatabase, std::nullopt, Project::makeNew());
    // Set beforehand so that the import brings no change from false to true; the window has to
    // open all the same.
    appModel.needsToFetchResources.send(true); // also when the flag is set already
    // No file is named, so nothing has to be read and the result can be checked without running
    // the executor.
    reference.perform(service);
    EXPECT_TRUE(preferences.pendingRessourceUpdate());
    EXPECT_TRUE(appModel.needsToFetchResources.value());
    EXPECT_EQ(opened, std::vector<AppWindows>{AppWindows::fetchRessources});
}

// A file named with a reference-database import is read (on a worker) before anything is asked
// for: a reference database asks for the resource download, a missing file or one that is no
// reference database fails the request with the reason and changes nothing.
TEST_F(AppSceneTest, AReferenceDatabaseImportReadsTheFileItNames) {
    namespace fs = std::filesystem;
    auto scene = makeScene();
    const auto text = folder.path / "notes.vlr";
    std::ofstream(text) << "not a database";
    const auto other = folder.path / "other.sqlite";
    {
        const auto connection = referencedatabase::openConnection(other);
        // Makes a proper SQLite file whose only fault is a table that a reference database does
        // not have. The block ends the connection's scope before the import opens the file.
        referencedatabase::Statement(*connection, "CREATE TABLE Notes (text TEXT)").run();
    }
    const auto missing = folder.path / "missing.sqlite";
    // Builds the expected text, with the full path in the outer sentence and the bare file name in
    // the inner one. For notes.vlr it ends in "The reference database notes.vlr was refused: it is
    // no SQLite database."
    const auto refused = [](const fs::path& file, const std::string& why) {
        return "No reference database was imported from " + file.string() + ": The reference database " +
               file.filename().string() + " was refused: " + why;
    };
    const struct {
        fs::path file;
        std::string failure; // empty when the download is asked for
    } cases[]{
        {missing, refused(missing, "the file \"missing.sqlite\" does not exist.")},
        {text, refused(text, "it is no SQLite database.")},
        {other, refused(other, "it holds the table \"Notes\", which is no table of a reference database.")},
        {VELO_GENERATED_REFERENCE_DATABASE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        opened.clear();
        // Both flags are lowered for each file, so a refusal can be seen to leave them down and an
        // accepted file to raise the preference by itself.
        preferences.setPendingRessourceUpdate(false);
        appModel.needsToFetchResources.send(false);
        std::optional<std::vector<std::string>> heard;
        service.post(ImportDataIntent(ImportDataSource::referenceDatabase, c.file, nullptr),
                     IntentOutcome::make([&](std::vector<std::string> failures) { heard = std::move(failures); }));
        // The post returns before the file has been judged; the report is due only after the
        // executor has run.
        EXPECT_FALSE(heard) << "the file is being read";
        executor->runUntilIdle();
        // The list is dereferenced from here on, so a missing report ends the test.
        ASSERT_TRUE(heard);
        if (c.failure.empty()) {
            EXPECT_EQ(*heard, std::vector<std::string>{});
            EXPECT_EQ(opened, std::vector<AppWindows>{AppWindows::fetchRessources});
            EXPECT_TRUE(preferences.pendingRessourceUpdate());
            continue;
        }
        EXPECT_EQ(*heard, std::vector<std::string>{c.failure});
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(preferences.pendingRessourceUpdate());
        EXPECT_FALSE(appModel.needsToFetchResources.value());
    }
}

TEST(CommandLineTest, FilesOptionsAndIntents) {
    // Puts the program's name in front, as the first argument of a real command line, so that the
    // cases list only what a user would type.
    const auto read = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "velorametrics");
        return parseCommandLine(arguments);
    };
    // "-platform offscreen" is an option of Qt with its value and yields no file. After "--" the
    // rest is taken as files, which is how a name starting with dashes gets through: five words
    // and a separator give three files.
    const auto plain = read({"a.vlr", "-platform", "offscreen", "b.vlr", "--", "--odd.vlr"});
    EXPECT_EQ(plain.files, (std::vector<std::filesystem::path>{"a.vlr", "b.vlr", "--odd.vlr"}));
    EXPECT_FALSE(plain.showHelp);
    EXPECT_TRUE(read({"--help"}).showHelp);
    EXPECT_TRUE(read({"--version"}).showVersion);
    EXPECT_TRUE(read({"--check-startup"}).checkStartup);

    const auto intent = read({"x.vlr", "--open-statistics", "clusterSequence", "--project",
                              "8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D", "--spectrum",
                              "5E0A5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"});
    EXPECT_EQ(intent.files, std::vector<std::filesystem::path>{"x.vlr"}) << "option values are no files";

    // In turn: an unknown long option, an unknown short one, a window name that does not exist, an
    // option without its value, and a malformed identifier. The first list spells out its type,
    // from which the type of the others follows.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--bogus"}, {"-x"}, {"--open-window", "preferences"}, {"--import-data"},
          {"--open-statistics", "clusterSequence", "--spectrum", "not-a-uuid"}}) {
        EXPECT_THROW(read(bad), IntentCommandLineError) << bad.front();
    }
}

TEST(CommandLineTest, NewIntentOptionsBuildTheirIntents) {
    const auto windowIntent = intentFromCommandLine({"velorametrics", "--open-window", "settings"}, nullptr);
    // Borrowed from windowIntent, which has to stay in scope. The cast gives null for another kind
    // of intent, and the assertion stops before the pointer is used.
    const auto* window = dynamic_cast<const OpenWindowIntent*>(windowIntent.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->type, WindowType::settings);
    // The identifier is well formed and "--project" is accepted with "--open-statistics"; together
    // with "--open-window" it is refused rather than ignored.
    EXPECT_THROW(intentFromCommandLine({"velorametrics", "--open-window", "settings", "--project",
                                        "8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"},
                                       nullptr),
                 IntentCommandLineError);

    const auto importIntent = intentFromCommandLine({"velorametrics", "--import-data", "referenceDatabase"}, nullptr);
    const auto* import = dynamic_cast<const ImportDataIntent*>(importIntent.get());
    ASSERT_TRUE(import);
    EXPECT_EQ(import->source, ImportDataSource::referenceDatabase);
    EXPECT_NE(intentCommandLineHelp().find("--open-window WINDOW"), std::string::npos);
    // The program's full help has to list the intent options too, not only the help of the intents
    // themselves.
    EXPECT_NE(commandLineHelp().find("--import-data SOURCE"), std::string::npos);
}

TEST(AppBundleTest, ValuesAreTextOrNothing) {
    const AppBundle bundle(platform::PlistValue::Dictionary{
        {"CFBundleName", platform::PlistValue(std::string("Velorametrics"))},
        {"CFBundleVersion", platform::PlistValue(std::int64_t{100})},
    });
    EXPECT_EQ(bundle.name(), "Velorametrics");
    // The number 100 is not turned into the text "100"; a value of another type counts as absent,
    // just like the keys missing below.
    EXPECT_FALSE(bundle.build()) << "not text";
    EXPECT_FALSE(bundle.version());
    EXPECT_FALSE(bundle.copyright());
    // The running program's own bundle has to agree with the constants of AppInfo.
    EXPECT_EQ(AppBundle::main().build(), AppInfo::buildString());
    EXPECT_TRUE(AppBundle::main().copyright());
}

TEST(AppBundleTest, VersionLine) {
    EXPECT_EQ(PreferenceViewModel::versionText(std::string("1.0"), std::string("100")),
              "You are running version 1.0, build 100.");
    // A missing version leaves its place empty and the sentence otherwise unchanged, hence the
    // space before the comma.
    EXPECT_EQ(PreferenceViewModel::versionText(std::nullopt, std::string("100")), "You are running version , build 100.");
    EXPECT_EQ(PreferenceViewModel::versionText(AppBundle::main().version(), AppBundle::main().build()),
              "You are running version " + AppInfo::versionString() + ", build " + AppInfo::buildString() + ".");
}

} // namespace
} // namespace velorametrics

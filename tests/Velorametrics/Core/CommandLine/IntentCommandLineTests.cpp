/*
 * Follows command-line arguments until they are intents, until those intents reach a window, and
 * until they are rewritten for a program that is already running. The fixture holds one project
 * with two spectra and a lookup that finds just that project. Parsing tests go through
 * intentFromCommandLine, and delivery tests subscribe their observers to a service before
 * performIntentFromCommandLine sends anything. The forwarding tests check how parseCommandLine
 * divides files from Qt's options, and that the rewritten arguments still parse to the same
 * request. Refusals arrive as IntentCommandLineError, and their text is checked as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Velorametrics/Core/Application/CommandLine.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "../Intents/PostedIntents.hpp"

namespace velorametrics {
namespace {

// The lookup captures this and reads project_ when it is called, so it is usable for as long as
// the fixture lives. It is assigned in the constructor's body, when project_ already exists.
class IntentCommandLine : public ::testing::Test {
protected:
    IntentCommandLine() {
        // Two spectra let a test tell a spectrum that was asked for from one that was merely
        // selected: the tests name the second and select the first.
        project_->setSpectra({Spectrum::makeUntitled(), Spectrum::makeUntitled()});
        // Null stands for "not open". The cases that pass a random UUID as the project depend on
        // it.
        lookup_ = [this](const platform::UUID& id) { return id == project_->id ? project_ : nullptr; };
    }
    // Puts the program's name in front, as in argv, so the tests list just the arguments a user
    // would type. The result is null when the arguments hold no intent option.
    std::unique_ptr<AppIntent> parse(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "velorametrics");
        return intentFromCommandLine(arguments, lookup_);
    }
    std::string projectID() const { return project_->id.uuidString(); }

    std::shared_ptr<Project> project_ = std::make_shared<Project>();
    OpenProjectLookup lookup_;
};

TEST_F(IntentCommandLine, BuildsTheIntentsOfTheButtons) {
    const auto csv = parse({"--export-data", "exportCSV", "--project", projectID()});
    // A pointer cast gives null for an intent of another type, and the assertion then ends the
    // test before the pointer is used.
    const auto* exportIntent = dynamic_cast<const ExportDataIntent*>(csv.get());
    ASSERT_NE(exportIntent, nullptr);
    EXPECT_EQ(exportIntent->dataType, ExportDataType::exportCSV);
    EXPECT_EQ(exportIntent->project, ProjectEntity::of(project_));
    EXPECT_FALSE(exportIntent->file);

    // The parameter stands before its intent here, so the order of the two must not matter. This
    // export also goes without a project.
    const auto database = parse({"--file", "copy.sqlite", "--export-data", "exportReferenceDatabase"});
    const auto* databaseIntent = dynamic_cast<const ExportDataIntent*>(database.get());
    ASSERT_NE(databaseIntent, nullptr);
    // A relative name is resolved against the current folder: started in /work, "copy.sqlite"
    // becomes /work/copy.sqlite.
    EXPECT_EQ(databaseIntent->file->url, std::filesystem::absolute("copy.sqlite"));
    EXPECT_FALSE(databaseIntent->project);

    // No spectrum has been selected, so the id in the locator can come only from the --spectrum
    // value.
    const auto spectrum = project_->spectra()[1];
    const auto statistics = parse({"--open-statistics", "moleculeSequence", "--project", projectID(), "--spectrum",
                                   spectrum->id().uuidString()});
    const auto* statisticsIntent = dynamic_cast<const OpenStatisticsViewerIntent*>(statistics.get());
    ASSERT_NE(statisticsIntent, nullptr);
    EXPECT_EQ(statisticsIntent->locator, WindowLocator(MoleculeSequenceWindowLocator{project_->id, spectrum->id()}));

    const auto catalog = parse({"--open-catalog", "clusterTypesCatalog", "--project", projectID()});
    const auto* catalogIntent = dynamic_cast<const OpenCatalogIntent*>(catalog.get());
    ASSERT_NE(catalogIntent, nullptr);
    EXPECT_EQ(catalogIntent->locator, WindowLocator(ClusterCatalogWindowLocator{project_->id}));

    EXPECT_EQ(parse({"project.vlr"}), nullptr); // no intent option
}

// The project id given beside --file must survive as well: a project made from data keeps a
// reference to the project named in the request.
TEST_F(IntentCommandLine, BuildsTheProjectAndWindowIntents) {
    const auto create = parse({"--create-project", "h5Data", "--file", "run 7.h5", "--project", projectID()});
    const auto* createIntent = dynamic_cast<const CreateProjectIntent*>(create.get());
    ASSERT_NE(createIntent, nullptr);
    EXPECT_EQ(createIntent->source, ProjectSource::h5Data);
    EXPECT_EQ(createIntent->file, URLEntity::of(std::filesystem::absolute("run 7.h5")));
    EXPECT_EQ(createIntent->project, ProjectEntity::of(project_));

    const auto dialog = parse({"--open-project-dialog", "--project", projectID()});
    ASSERT_NE(dynamic_cast<const OpenProjectIntent*>(dialog.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const OpenProjectIntent&>(*dialog).project, ProjectEntity::of(project_));

    const auto window = parse({"--open-window", "whatsNew"});
    // A reference cast to the wrong type throws std::bad_cast, which gtest reports as a failure of
    // this test.
    EXPECT_EQ(dynamic_cast<const OpenWindowIntent&>(*window).type, WindowType::whatsNew);
    // The parsed intent is a temporary that lives until the end of the statement, long enough for
    // the null check but not for keeping the pointer.
    EXPECT_NE(dynamic_cast<const OpenAboutIntent*>(parse({"--open-about"}).get()), nullptr);
    EXPECT_NE(dynamic_cast<const OpenLineTypesDatabaseIntent*>(parse({"--open-line-types-database"}).get()), nullptr);

    // The statistics intent falls back to the project's selected spectrum, as its button does.
    const auto selected = project_->spectra()[0];
    // The selection has to be sent before parsing, because the fallback is resolved while the
    // intent is built. The locator below then carries the first spectrum's id without any
    // --spectrum argument.
    project_->windowState().selectedSpectrumIDSubject.send(selected->id());
    const auto statistics = parse({"--open-statistics", "clusterSequence", "--project", projectID()});
    EXPECT_EQ(dynamic_cast<const OpenStatisticsViewerIntent&>(*statistics).locator,
              WindowLocator(ClusterSequenceWindowLocator{project_->id, selected->id()}));

    // Without a lookup (the check before any window opens) only the form counts.
    const auto unresolved = intentFromCommandLine(
        {"velorametrics", "--open-project-dialog", "--project", platform::UUID::random().uuidString()}, nullptr);
    // The UUID is well formed but belongs to no project. With no lookup to ask, the intent is
    // still built and its project stays empty, whereas a lookup that does not find the id leads to
    // a refusal.
    EXPECT_FALSE(dynamic_cast<const OpenProjectIntent&>(*unresolved).project);
}

// Each row pairs arguments with a fragment of the expected message, so the wording around the
// fragment may change freely.
TEST_F(IntentCommandLine, RefusesMalformedRequestsWithAReason) {
    // Rows that end in an unknown project or spectrum are well formed and fail only on lookup.
    // With projectID() given for both --project and --spectrum, the project is found, but none of
    // its two spectra has that id, so the reason is "names no spectrum of an open project".
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[]{
        {{"--export-data", "csv"}, "--export-data does not know \"csv\"; use one of: exportCSV, exportReferenceDatabase"},
        {{"--export-data"}, "--export-data needs a value"},
        {{"--export-data", "exportCSV", "--project", "not-a-uuid"}, "--project needs a UUID"},
        {{"--open-catalog", "targetsCatalog", "--project", projectID()}, "--open-catalog opens only"},
        {{"--open-statistics", "clusterSequence", "--open-catalog", "lineTypesCatalog"}, "Give one of"},
        {{"--project", projectID()}, "--project belongs to"},
        {{"--export-data", "exportCSV", "--export-data", "exportCSV"}, "--export-data is given twice"},
        {{"--export-data", "exportCSV", "--spectrum", projectID()}, "--spectrum does not go with --export-data"},
        {{"--open-statistics", "clusterSequence", "--project", projectID(), "--spectrum", projectID()},
         "names no spectrum of an open project"},
        {{"--import-data", "h5"}, "--import-data does not know \"h5\"; use one of: addH5Data, referenceDatabase"},
        {{"--import-data", "addH5Data", "--export-data", "exportCSV"}, "Give one of"},
        {{"--import-data", "addH5Data", "--spectrum", projectID()}, "--spectrum does not go with --import-data"},
        {{"--export-data", "exportCSV", "--project", platform::UUID::random().uuidString()}, "names no open project"},
        {{"--create-project", "h5Data", "--project", projectID()}, "--create-project needs --file"},
        {{"--create-project", "csv", "--file", "a.h5", "--project", projectID()},
         "--create-project does not know \"csv\"; use one of: h5Data"},
        {{"--open-project-dialog"}, "--open-project-dialog needs --project"},
        {{"--open-about", "--file", "a.h5"}, "--file does not go with --open-about"},
        {{"--open-about", "--open-window", "about"}, "Give one of"},
        {{"--open-window", "lineDatabase"}, "--open-window does not know \"lineDatabase\""},
        {{"--export-data", "exportReferenceDatabase", "--file", ""}, "--file is given an empty name, which names no file"},
        {{"--export-data", "exportReferenceDatabase", "--project", projectID()},
         "--export-data exportReferenceDatabase needs --file"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.arguments);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining rows are still checked.
            ADD_FAILURE() << c.reason;
        } catch (const IntentCommandLineError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    EXPECT_NE(intentCommandLineHelp().find("moleculeSpeedDependence"), std::string::npos);
    EXPECT_NE(intentCommandLineHelp().find("--import-data SOURCE"), std::string::npos);
}

// Two listeners share one service: the window takes imports meant for its project, and the scene
// counts updates of the reference database, which name no project.
TEST_F(IntentCommandLine, ImportRequestsReachTheirWindowAndTheApplicationScene) {
    // The service, the list and the counter are declared before the subscriptions. Locals are
    // destroyed in reverse order, so whatever the callbacks refer to outlives them.
    AppIntentService service;
    std::vector<ImportDataIntent> windowImports;
    int resourceUpdates = 0;
    // The filter turns down an empty project as well as a foreign one, which keeps the reference
    // database request away from this window.
    auto window = observeImportDataIntents(
        service, [this](const auto& entity) { return entity && entity->id == project_->id; },
        [&](const ImportDataIntent& intent) { windowImports.push_back(intent); });
    // The published value can be empty, so it is tested before it is dereferenced. An intent of
    // another type gives a null pointer and is not counted.
    auto scene = service.handledIntent.sink([&](const auto& handled) {
        const auto* intent = handled ? AppIntentService::intentAs<ImportDataIntent>(*handled) : nullptr;
        if (intent && intent->source == ImportDataSource::referenceDatabase) ++resourceUpdates;
    });
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "velorametrics");
        return performIntentFromCommandLine(arguments, lookup_, service);
    };
    EXPECT_TRUE(run({"--import-data", "addH5Data", "--file", "run7.h5", "--project", projectID()}));
    EXPECT_TRUE(run({"--import-data", "referenceDatabase"}));
    // Two requests were performed but one reached the window. The size is asserted first because
    // the lines below index the list.
    ASSERT_EQ(windowImports.size(), 1u);
    EXPECT_EQ(windowImports[0].source, ImportDataSource::addH5Data);
    EXPECT_EQ(windowImports[0].file->url, std::filesystem::absolute("run7.h5"));
    EXPECT_EQ(windowImports[0].project, ProjectEntity::of(project_));
    EXPECT_EQ(resourceUpdates, 1);
}

// The same delivery for an export and a catalog: the export ends in a dialog of the project's
// window, the catalog in a locator that the scene receives.
TEST_F(IntentCommandLine, ARequestFromTheCommandLineReachesTheWindowOfItsProject) {
    AppIntentService service;
    int csvDialogs = 0;
    std::vector<WindowLocator> opened;
    // A local class cannot use the enclosing function's variables, so the counter is reached
    // through a pointer.
    struct Window : ExportDataWindow {
        platform::UUID id;
        int* dialogs;
        bool isProject(const std::optional<ProjectEntity>& e) const override { return e && e->id == id; }
        void presentExportCSVDialog() override { ++*dialogs; }
        void presentAlert(platform::Alert) override {}
    } window;
    // Both members have to be set before a request is performed: isProject compares with id, and
    // the dialog call writes through dialogs.
    window.id = project_->id;
    window.dialogs = &csvDialogs;
    auto windowSubscription = observeExportDataIntents(service, window, [](const auto&) {});
    auto scene = service.handledIntent.sink([&](const auto& handled) {
        if (!handled) return;
        // Not every handled intent asks for a window. The CSV export yields no locator, which is
        // why the list ends with a single entry.
        if (auto locator = testing::requestedLocator(*handled)) opened.push_back(*locator);
    });
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "velorametrics");
        return performIntentFromCommandLine(arguments, lookup_, service);
    };
    EXPECT_TRUE(run({"--export-data", "exportCSV", "--project", projectID()}));
    EXPECT_TRUE(run({"--open-catalog", "lineTypesCatalog", "--project", projectID()}));
    // The program's name alone carries no intent, so the result is false and neither the counter
    // nor the list changes.
    EXPECT_FALSE(run({}));
    EXPECT_EQ(csvDialogs, 1);
    EXPECT_EQ(opened, (std::vector<WindowLocator>{LineCatalogWindowLocator{project_->id}}));
}

// Qt's options go to Qt with their values, what follows "--" is a file whatever it looks like, and
// a lone "-" is refused: read alike at a first start and in what a later start hands over.
TEST(IntentCommandLineForwarding, QtOptionsGoToQtAndWhatFollowsTheSeparatorIsAFile) {
    namespace fs = std::filesystem;
    using Arguments = std::vector<std::string>;
    const auto here = fs::current_path();
    // The qt column leaves out the program's name, which is added before comparing. In the row
    // with two "a.vlr", the first is a file and the second is the value of -qwindowtitle. In the
    // row "--", "-", "--", "--help", the first "--" is the separator, so the three arguments after
    // it are files, even the lone "-" that is refused elsewhere.
    const struct {
        Arguments given;
        Arguments files;
        Arguments qt;
    } cases[]{
        {{"--check-startup", "-reverse"}, {}, {"-reverse"}},
        // Each -plugin takes the next argument as Qt does: "--" and "--open-about" are its values.
        {{"-plugin", "--", "-plugin", "--open-about", "n/"}, {"n/"}, {"-plugin", "--", "-plugin", "--open-about"}},
        {{"--", "--file", "x.vlr"}, {"--file", "x.vlr"}, {}},
        {{"a.vlr", "-platform", "offscreen", "-style=fusion", "-qwindowtitle", "a.vlr", "-widgetcount"},
         {"a.vlr"},
         {"-platform", "offscreen", "-style=fusion", "-qwindowtitle", "a.vlr", "-widgetcount"}},
        {{"-display", ":1", "-geometry", "640x480", "-session", "s", "-stylesheet", "q.qss", "-nograb", "b.vlr"},
         {"b.vlr"},
         {"-display", ":1", "-geometry", "640x480", "-session", "s", "-stylesheet", "q.qss", "-nograb"}},
        // Qt's options of the X11 platform, and every one of Qt's written with two dashes, as Qt reads them.
        {{"-name", "n", "-title", "t", "-icon", "i.png", "-visual", "TrueColor", "-testability", "c.vlr"},
         {"c.vlr"},
         {"-name", "n", "-title", "t", "-icon", "i.png", "-visual", "TrueColor", "-testability"}},
        {{"--reverse", "--platform", "offscreen", "--style=fusion", "--qwindowtitle", "d.vlr", "e.vlr"},
         {"e.vlr"},
         {"--reverse", "--platform", "offscreen", "--style=fusion", "--qwindowtitle", "d.vlr"}},
        {{"--", "-", "--", "--help"}, {"-", "--", "--help"}, {}},
        {{"--open-about", "--", "--project", "p.vlr"}, {"--project", "p.vlr"}, {}},
    };
    for (const auto& c : cases) {
        Arguments arguments{"velorametrics"};
        arguments.insert(arguments.end(), c.given.begin(), c.given.end());
        const auto commandLine = parseCommandLine(arguments);
        Arguments files, qt;
        for (const auto& file : commandLine.files) files.push_back(file.string());
        // Qt's list starts with the program's name like any argv, even when no option is meant for
        // Qt.
        Arguments expectedQt{"velorametrics"};
        expectedQt.insert(expectedQt.end(), c.qt.begin(), c.qt.end());
        // The message shows the first given argument to identify the row, so a row must give at
        // least one.
        EXPECT_EQ(files, c.files) << arguments[1];
        EXPECT_EQ(commandLine.qtArguments, expectedQt) << arguments[1];
        // The row with "--help" behind the separator matters here: it has to be opened as a file
        // and must not ask for the help text.
        EXPECT_FALSE(commandLine.showHelp) << arguments[1];
        // The running program reads what is handed over as the first start did: the same files,
        // each made whole, and nothing else touched.
        const auto forwarded = withAbsoluteFiles(arguments);
        // Parses the rewritten arguments a second time. Names that look like options have to be
        // read as files again after they were made absolute.
        Arguments forwardedFiles;
        for (const auto& file : parseCommandLine(forwarded).files) forwardedFiles.push_back(file.string());
        Arguments whole;
        // The names in the table are relative, so joining them to the current folder gives the
        // whole path: in /work, "--file" becomes /work/--file and "n/" becomes /work/n/.
        for (const auto& file : c.files) whole.push_back((here / file).string());
        EXPECT_EQ(forwardedFiles, whole) << arguments[1];
        // Values of Qt's options must come through untouched. The window title "a.vlr" looks like
        // a file, yet it may not turn into a path.
        EXPECT_EQ(parseCommandLine(forwarded).qtArguments, expectedQt) << arguments[1];
    }
    // Qt's options may be written with one or two dashes, but three make an unknown option. A
    // refusal quotes the spelling that was typed, so "--name" is reported with both dashes.
    const struct {
        Arguments given;
        const char* reason;
    } refused[]{
        {{"-"}, "\"-\" names no file here (a project is not read from standard input); name a file called \"-\" as ./-"},
        {{"a.vlr", "-", "b.vlr"}, "\"-\" names no file here"},
        {{"-platform"}, "-platform needs a value"},
        {{"-bogus"}, "unknown option -bogus"},
        {{"---reverse"}, "unknown option ---reverse"},
        {{"--name"}, "--name needs a value"},
        {{"-visual"}, "-visual needs a value"},
        // An intent's parameter without its intent is refused whole, before any window opens, as
        // the running program would refuse it from a later start.
        {{"--check-startup", "--spectrum", "5E0A5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"}, "--spectrum belongs to one of"},
        {{"--spectrum", "5E0A5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D", "a.vlr"}, "--spectrum belongs to one of"},
        {{"--project", "8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"}, "--project belongs to one of"},
        {{"--open-about", "--spectrum", "5E0A5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"}, "--spectrum does not go with --open-about"},
    };
    for (const auto& c : refused) {
        Arguments arguments{"velorametrics"};
        arguments.insert(arguments.end(), c.given.begin(), c.given.end());
        try {
            parseCommandLine(arguments);
            // Reached when the arguments were accepted. It names the first of them and goes on to
            // the next row.
            ADD_FAILURE() << "accepted " << c.given.front();
        } catch (const IntentCommandLineError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    // A project added for the frontmost window goes before the files, where it stays an option.
    const auto id = platform::UUID::random();
    EXPECT_EQ(withFrontmostProject({"v", "--export-data", "exportCSV", "--", "x.vlr"}, id),
              (Arguments{"v", "--export-data", "exportCSV", "--project", id.uuidString(), "--", "x.vlr"}));
}

// A relative name is found from the current folder: from one that was removed, the request is
// refused with the reason, the files to open as the --file value, and nothing aborts.
TEST(IntentCommandLineForwarding, RelativeFilesFromARemovedCurrentFolderAreRefusedWithTheReason) {
    namespace fs = std::filesystem;
    // Remembered because the current folder belongs to the whole process and the other tests build
    // their expected paths from it.
    const auto here = fs::current_path();
    // The random part of the name keeps runs that share the temporary folder from colliding.
    const auto gone = fs::temp_directory_path() / ("velo-gone-" + platform::UUID::random().uuidString());
    fs::create_directory(gone);
    fs::current_path(gone);
    // POSIX systems let a process remove the folder it stands in. Asking for the current folder
    // then fails with ENOENT, whose text "No such file or directory" appears in the expected
    // messages.
    fs::remove(gone);
    // Turns each outcome into a string, so the three requests can run inside the removed folder
    // and be compared after leaving it. "accepted" is returned when nothing was thrown.
    const auto refused = [](const std::vector<std::string>& arguments) -> std::string {
        try {
            parseCommandLine(arguments);
        } catch (const IntentCommandLineError& error) {
            return error.what();
        }
        return "accepted";
    };
    const auto fileRefusal = refused({"velorametrics", "--import-data", "addH5Data", "--file", "run7.h5"});
    const auto openRefusal = refused({"velorametrics", "a.vlr"});
    // Names a file to open as well as a --file value, both with whole paths, so neither has to ask
    // for the current folder.
    const auto whole = refused({"velorametrics", "/data/a.vlr", "--import-data", "addH5Data", "--file", "/data/run7.h5"});
    // Goes back before any expectation is checked, so a failed comparison cannot leave later tests
    // in a folder that no longer exists.
    fs::current_path(here);
    EXPECT_EQ(fileRefusal, "--file \"run7.h5\" cannot be found from the current folder (No such file or directory); "
                           "give its whole path, or start from a folder that exists");
    EXPECT_EQ(openRefusal, "the file to open \"a.vlr\" cannot be found from the current folder (No such file or "
                           "directory); give its whole path, or start from a folder that exists");
    EXPECT_EQ(whole, "accepted") << "whole paths need no current folder";
}

TEST(IntentCommandLineForwarding, FilesBecomeAbsoluteAndAnIntentWithoutProjectActsOnTheFrontmostOne) {
    namespace fs = std::filesystem;
    using Arguments = std::vector<std::string>;
    const auto here = fs::current_path();
    // Three names change: the plain file, the value of --file and the name after "--". The values
    // "exportCSV" and "settings" stay as they are, since they belong to options that take no file.
    // "-odd.vlr" counts as a file because it follows the separator.
    EXPECT_EQ(withAbsoluteFiles({"velorametrics", "a.vlr", "--export-data", "exportCSV", "--file", "out.csv",
                                 "--open-window", "settings", "--", "-odd.vlr"}),
              (Arguments{"velorametrics", (here / "a.vlr").string(), "--export-data", "exportCSV", "--file",
                         (here / "out.csv").string(), "--open-window", "settings", "--", (here / "-odd.vlr").string()}));

    const auto id = platform::UUID::random();
    // The same id is offered to each row, and it is added where the intent acts on a project and
    // names none. Importing measurement data gets it, while updating the reference database,
    // opening the about window and opening a plain file do not. A --project that is already there
    // is kept as typed, even "X", which is no UUID: this step does not check the value.
    const struct {
        Arguments given;
        Arguments handed;
    } cases[]{
        {{"v", "--import-data", "addH5Data", "--file", "/d.h5"},
         {"v", "--import-data", "addH5Data", "--file", "/d.h5", "--project", id.uuidString()}},
        {{"v", "--open-catalog", "compositionTypesCatalog"},
         {"v", "--open-catalog", "compositionTypesCatalog", "--project", id.uuidString()}},
        {{"v", "--open-project-dialog", "--project", "X"}, {"v", "--open-project-dialog", "--project", "X"}},
        {{"v", "--import-data", "referenceDatabase"}, {"v", "--import-data", "referenceDatabase"}},
        {{"v", "--open-about"}, {"v", "--open-about"}},
        {{"v", "p.vlr"}, {"v", "p.vlr"}},
    };
    for (const auto& c : cases) EXPECT_EQ(withFrontmostProject(c.given, id), c.handed);
    try {
        // An empty id means that no project window is open. An intent that needs a project then
        // has nothing to act on and is refused.
        withFrontmostProject({"v", "--export-data", "exportCSV"}, std::nullopt);
        FAIL() << "no project is open";
    } catch (const IntentCommandLineError& error) {
        // Compares the whole message, because it tells the user both ways out: open a project
        // first, or name one with --project.
        EXPECT_STREQ(error.what(), "--export-data acts on a project, and no project window is open: open one first, "
                                   "or name it with --project UUID (its project settings show the UUID)");
    }
}

} // namespace
} // namespace velorametrics

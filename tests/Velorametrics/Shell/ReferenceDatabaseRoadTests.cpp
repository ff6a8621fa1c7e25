// The chemist's reference database on the roads a user takes: a fresh home with the shipped
// database, the line type maintenance opened, a type edited there, a restart, and Update
// Database from a server holding a newer set; and the upgrade of an earlier build's database.
// After each step the database is read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "../Core/Application/AppFixtures.hpp"
#include "../Core/Application/EarlierBuildDatabase.hpp"
#include "../Core/Application/LoopbackHTTPServer.hpp"
#include "../Core/ModelFixtures.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;
using chemistry::LineType;
using chemistryui::LineCatalogViewModel;
using chemistryui::LineTypeMaintenanceViewModel;
using chemistryui::LineTypeTableRow;

/// Every row of the line and cluster type tables, in one text per row, by UUID.
std::map<std::string, std::string> rows(referencedatabase::Connection& c) {
    std::map<std::string, std::string> result;
    for (const char* table : {"LineType", "ClusterType"}) {
        referencedatabase::Statement all(c, std::string("SELECT uuid, * FROM \"") + table + "\"");
        while (all.step()) {
            std::string text;
            for (int i = 1; i < all.columnCount(); ++i) text += (all.isNull(i) ? "NULL" : all.text(i)) + "|";
            result[std::string(table) + " " + all.text(0)] = text;
        }
    }
    return result;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReferenceDatabaseRoad : public ::testing::Test {
protected:
    ReferenceDatabaseRoad() {
        AppInfo::setup(app.preferences);
        fs::create_directories(app.userDatabase().parent_path());
    }
    ~ReferenceDatabaseRoad() override { chemistry::ClusterType::reset(); }

    /// Starts the program's part: the user's database connected, as start-up leaves it.
    std::shared_ptr<AppDatabase> start() {
        auto started = std::make_shared<AppDatabase>();
        started->connect();
        EXPECT_EQ(started->migrate(), AppDatabase::MigrationOutcome::unchanged);
        started->setUpReferenceDatabase();
        return started;
    }
    /// Product > Line Database...: the window's model, loaded as the table loads it.
    std::shared_ptr<LineTypeMaintenanceViewModel> openMaintenance(const std::shared_ptr<AppDatabase>& database) {
        auto model = LineTypeMaintenanceViewModel::make(database);
        model->load();
        executor->runUntilIdle();
        EXPECT_FALSE(model->presentAlert.value()) << (model->alert.value() ? model->alert.value()->title : "");
        return model;
    }
    static std::shared_ptr<LineTypeTableRow> row(const LineTypeMaintenanceViewModel& model, const std::string& formula,
                                                 customunits::IonType ionType = customunits::IonType::cation) {
        for (const auto& candidate : model.rows.value())
            if (candidate->lineType().formula() == formula && candidate->lineType().ionType == ionType) return candidate;
        return nullptr;
    }

    /// Line Catalogs on the default catalog, then Copy: the window then shows the user's copy.
    std::shared_ptr<LineCatalogViewModel> openCatalogCopy(const std::shared_ptr<AppDatabase>& database) {
        auto window = LineCatalogViewModel::make(std::nullopt, database, customunits::IonType::undefined, {});
        window->loadLineCatalog();
        window->copyCatalog();
        executor->runUntilIdle();
        EXPECT_FALSE(window->presentAlert.value()) << (window->alert ? window->alert->title : "");
        EXPECT_EQ(window->windowTitle.value(), "Default Copy");
        return window;
    }
    static const LineType* shownType(const LineCatalogViewModel& window, const LineType& type) {
        const auto* shown = window.row(type.uuid);
        return shown ? &shown->lineType : nullptr;
    }

    /// Update Database...: the download from a server holding `file`, installed into the user's
    /// database as the program does.
    AppDatabase::UpdateReport updateFromServer(const fs::path& file) {
        const auto bytes = contents(file);
        const auto digest =
            platform::SHA256::hexDigest(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        server.set("/res/reference.sqlite", {200, bytes, {}});
        server.set("/res/manifest.json", {200, "{\"reference.sqlite\":\"" + digest + "\"}", {}});
        AppResources resources(server.url("/res"));
        resources.files = {"reference.sqlite"};
        FetchResourcesViewModel::Environment environment;
        environment.temporaryDirectory = app.folder.path / "tmp";
        fs::create_directories(environment.temporaryDirectory);
        AppDatabase::UpdateReport report;
        environment.userDatabase = {[] { return true; },
                                    [&report](const fs::path& source) {
                                        report = std::make_shared<AppDatabase>()->update(source);
                                        return report.keptUserRows;
                                    },
                                    [](const fs::path&) { ADD_FAILURE() << "installed instead of updated"; }};
        environment.restarter = [] {};
        const auto model = FetchResourcesViewModel::make(std::move(resources), std::move(environment));
        model->fetchAndInstall();
        while (model->isRunning()) executor->runUntilIdle();
        if (report.keptUserRows.empty()) {
            EXPECT_EQ(model->action.value(), "Resources installed. Restarting...");
        } else {
            std::string kept;
            for (const auto& row : report.keptUserRows) kept += (kept.empty() ? "" : ", ") + row;
            EXPECT_EQ(model->action.value(), "Resources installed. Kept as you changed them: " + kept + ".")
                << "the window names the kept rows before the restart";
        }
        return report;
    }

    /// A newer set on the server: every shipped row written in 2027 (after any edit of the user),
    /// and a fix of the note of each given type.
    fs::path newerSet(const std::vector<std::string>& fixed) {
        const auto path = app.folder.path / "newer.sqlite";
        fs::copy_file(VELO_GENERATED_REFERENCE_DATABASE, path, fs::copy_options::overwrite_existing);
        const auto connection = referencedatabase::openConnection(path, false, false);
        for (const auto& type : chemistry::LineTypeTable::allItems(*connection)) {
            if (std::find(fixed.begin(), fixed.end(), type.formula()) == fixed.end()) continue;
            auto changed = type;
            changed.note = "fixed in 2027";
            chemistry::LineTypeTable::update(changed, *connection);
        }
        referencedatabase::execute(*connection, "UPDATE \"LineType\" SET \"updatedAt\" = '2027-03-01T00:00:00.000'");
        return path;
    }

    testing::TemporaryApplication app;
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::LoopbackHTTPServer server;
};

// Point by point as a chemist goes: opening the window on a fresh home writes nothing, neither
// after a restart; Update Database then brings a newer set's fixes to every untouched row and
// names no row as the user's.
TEST_F(ReferenceDatabaseRoad, OnAFreshHomeOpeningTheLineDatabaseWritesNothingAndAnUpdateReachesEveryRow) {
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    auto database = start();
    const auto installed = rows(*database->database());
    // The default catalogs and every row they list; the templates' own line types are no
    // catalog's and are not read.
    std::size_t listed = 2;
    {
        auto& c = *database->database();
        const auto lines = chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
        const auto clusters =
            chemistry::ClusterTypeLibraryTable::item(chemistry::ClusterTypeLibrary::defaultLibraryUUID(), c);
        ASSERT_TRUE(lines && clusters);
        listed += lines->catalogItems.size() + clusters->catalogItems.size();
    }
    EXPECT_GT(AppDatabase::readDownloadedDatabase(app.userDatabase()), listed)
        << "with its record of what was installed, a copy of it is a sound download";

    auto model = openMaintenance(database);
    EXPECT_EQ(rows(*database->database()), installed) << "opening the window writes nothing";
    ASSERT_TRUE(row(*model, "K") && row(*model, "³⁹K"));
    EXPECT_EQ(row(*model, "K")->isMainIsotopologue(), LineTypeTableRow::MainIsotope::no) << "average mass";
    EXPECT_EQ(row(*model, "³⁹K")->isMainIsotopologue(), LineTypeTableRow::MainIsotope::yes);
    EXPECT_TRUE(row(*model, "K")->lineType().isDefault);
    model.reset();

    database->disconnect();
    database = start();
    openMaintenance(database);
    EXPECT_EQ(rows(*database->database()), installed) << "nor after a restart";

    const auto report = updateFromServer(newerSet({"Zr", "CaO", "³⁹K"}));
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{});
    EXPECT_EQ(report.mergedEarlierRows, std::vector<std::string>{});
    database->disconnect();
    database = start();
    for (const auto& type : chemistry::LineTypeTable::allItems(*database->database())) {
        const bool fixed = type.formula() == "Zr" || type.formula() == "CaO" || type.formula() == "³⁹K";
        EXPECT_EQ(type.note, fixed ? "fixed in 2027" : "") << type.formula();
    }
    const auto updated = rows(*database->database());
    openMaintenance(database);
    EXPECT_EQ(rows(*database->database()), updated) << "the updated rows need no repair either";
}

// An edit in the maintenance is the user's: a newer download keeps it and names it, whatever
// the dates; the other rows take the download's fixes.
TEST_F(ReferenceDatabaseRoad, AnEditInTheLineDatabaseIsKeptThroughAnUpdateFromANewerDownload) {
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    auto database = start();
    const auto model = openMaintenance(database);
    const auto zirconium = row(*model, "Zr");
    ASSERT_TRUE(zirconium);
    auto edited = zirconium->lineType();
    edited.iuapacName = "zirconium(1+)";
    model->writeEditedType(edited);
    EXPECT_FALSE(model->presentAlert.value());
    // A restart and another opening leave the edit as it is.
    database->disconnect();
    database = start();
    openMaintenance(database);

    const auto report = updateFromServer(newerSet({"Zr", "Hf"}));
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type Zr of Default"});
    database->disconnect();
    database = start();
    auto& c = *database->database();
    const auto kept = chemistry::LineTypeTable::item(edited.uuid, c);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->iuapacName, "zirconium(1+)") << "the user's edit is not overwritten";
    EXPECT_EQ(kept->note, "") << "nor mixed with the download's";
    for (const auto& type : chemistry::LineTypeTable::allItems(c)) {
        if (type.formula() == "Hf") {
            EXPECT_EQ(type.note, "fixed in 2027");
        }
    }

    // The next update still knows the row is the user's.
    EXPECT_EQ(updateFromServer(newerSet({"Zr"})).keptUserRows, std::vector<std::string>{"line type Zr of Default"});
}

// The database of an earlier build, upgraded: each species once in the window, but the type the
// user changed, which can now be merged into its successor.
TEST_F(ReferenceDatabaseRoad, AnEarlierBuildsDatabaseListsEachSpeciesOnceAfterTheUpgrade) {
    const auto earlier = testing::writeEarlierBuildsDatabase(VELO_GENERATED_REFERENCE_DATABASE, app.userDatabase());
    auto database = start();
    const auto old = [&](const std::string& formula) {
        return *std::find_if(earlier.begin(), earlier.end(), [&](const LineType& t) { return t.formula() == formula; });
    };
    auto calcium = old("Ca");
    calcium.note = "my own note";
    chemistry::LineTypeTable::update(calcium, *database->database());
    database->disconnect();

    const auto report = updateFromServer(VELO_GENERATED_REFERENCE_DATABASE);
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type Ca of an earlier build"});
    database = start();
    auto model = openMaintenance(database);
    std::map<std::pair<std::string, customunits::IonType>, int> shown;
    for (const auto& r : model->rows.value()) ++shown[{r->lineType().formula(), r->lineType().ionType}];
    for (const auto& [species, count] : shown)
        EXPECT_EQ(count, species.first == "Ca" && species.second == customunits::IonType::cation ? 2 : 1) << species.first;
    EXPECT_EQ(chemistry::CompatibilityTable::compatibleType(old("C").uuid, *database->database()),
              row(*model, "C")->lineType().uuid);

    // The two calcium types can be merged: the earlier one is no default type.
    const auto shownRows = model->rows.value();
    const auto successor = std::find_if(shownRows.begin(), shownRows.end(), [&](const auto& r) {
        return r->lineType().formula() == "Ca" && r->lineType().uuid != calcium.uuid &&
               r->lineType().ionType == customunits::IonType::cation;
    });
    ASSERT_NE(successor, shownRows.end());
    const auto target = (*successor)->lineType();
    model->selectedRowIDs.send(LineTypeMaintenanceViewModel::Selection({target.uuid, calcium.uuid}));
    const auto merged = model->mergeTypes(target);
    ASSERT_TRUE(merged) << (model->alert.value() ? model->alert.value()->message.value_or("") : "");
    model->mergeSelectedTypes(*merged);
    EXPECT_EQ(chemistry::CompatibilityTable::compatibleType(calcium.uuid, *database->database()), target.uuid);
}

// The user's database, exported and brought to a new machine by Update Database, carries the
// edit as the user's there too: the next update from the server keeps it and names it. The
// maintenance's ↻ on rows that need nothing writes nothing.
TEST_F(ReferenceDatabaseRoad, AnEditBroughtByAnExportedDatabaseStaysTheUsersOnANewMachine) {
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    auto database = start();
    auto model = openMaintenance(database);
    const auto before = rows(*database->database());
    model->updateTypes();
    executor->runUntilIdle();
    EXPECT_EQ(rows(*database->database()), before) << "↻ writes no row that holds its value";
    auto edited = row(*model, "Zr")->lineType();
    edited.iuapacName = "zirconium(1+) as I write it";
    model->writeEditedType(edited);
    model.reset();
    const auto exported = app.folder.path / "export.sqlite";
    database->copyDatabaseFromApplicationSupport(exported);
    database->disconnect();

    // The new machine: a fresh installation, then Update Database from the export.
    fs::remove(app.userDatabase());
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    updateFromServer(exported);
    database = start();
    EXPECT_EQ(chemistry::LineTypeTable::item(edited.uuid, *database->database())->iuapacName,
              "zirconium(1+) as I write it");
    database->disconnect();

    const auto report = updateFromServer(newerSet({"Zr"}));
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type Zr of Default"});
    database = start();
    const auto kept = chemistry::LineTypeTable::item(edited.uuid, *database->database());
    EXPECT_EQ(kept->iuapacName, "zirconium(1+) as I write it");
    EXPECT_EQ(kept->note, "");
}

// Update Database while Line Database and a catalog copy are open: both show the update's values
// at once, a user's edit made before it is kept, and an editor opened before it cannot write back
// its older value of a field the update changed; its edit of another field is taken alone.
TEST_F(ReferenceDatabaseRoad, AnUpdateReachesTheOpenWindowsAndNoEarlierReadWritesItBack) {
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    auto database = start();
    const auto lines = openMaintenance(database);
    const auto copy = openCatalogCopy(database);
    ASSERT_TRUE(row(*lines, "Zr") && row(*lines, "Hf") && row(*lines, "CaO"));
    const auto zirconium = row(*lines, "Zr")->lineType();
    const auto hafnium = row(*lines, "Hf")->lineType();
    const auto calciumOxide = row(*lines, "CaO")->lineType();
    ASSERT_TRUE(shownType(*copy, hafnium)) << "the copy lists the default types";

    auto mine = zirconium;
    mine.iuapacName = "zirconium(1+)";
    lines->writeEditedType(mine);
    ASSERT_FALSE(lines->presentAlert.value());
    // A flag the user set: the update rewrites the row and restores the flag.
    ASSERT_TRUE(hafnium.isDefault);
    row(*lines, "Hf")->setIsDefault(false);
    executor->runUntilIdle();
    // Editors opened before the update, saved after it.
    LineType inCopy = *shownType(*copy, hafnium);
    const auto saveInCopy = copy->editorCompletion(hafnium.uuid);
    LineType inLines = calciumOxide;
    const auto saveInLines = lines->editorCompletion(calciumOxide.uuid);

    const auto report = database->update(newerSet({"Zr", "Hf", "CaO"}));
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type Zr of Default"});
    executor->runUntilIdle();
    for (const auto& type : {hafnium, calciumOxide}) {
        SCOPED_TRACE(type.formula());
        EXPECT_EQ(row(*lines, type.formula())->lineType().note, "fixed in 2027") << "Line Database, without ↻";
    }
    ASSERT_TRUE(shownType(*copy, hafnium));
    EXPECT_EQ(shownType(*copy, hafnium)->note, "fixed in 2027") << "the catalog copy, without ↻";
    EXPECT_FALSE(shownType(*copy, hafnium)->isDefault);
    EXPECT_FALSE(row(*lines, "Hf")->lineType().isDefault);
    EXPECT_EQ(row(*lines, "Zr")->lineType().iuapacName, "zirconium(1+)");
    EXPECT_EQ(row(*lines, "Zr")->lineType().note, "");

    inCopy.note = "my note from before the update";
    // The refusal goes to the editor, which stays open with what was typed.
    const auto refused = saveInCopy(inCopy);
    ASSERT_TRUE(refused) << "the older value of a field the update changed";
    EXPECT_NE(refused->message.value_or("").find("was changed since it was read (Note)"), std::string::npos)
        << refused->message.value_or("");
    inLines.shortName = "lime";
    const auto written = saveInLines(inLines);
    EXPECT_FALSE(written) << (written ? written->title : "");
    EXPECT_FALSE(lines->presentAlert.value()) << (lines->alert.value() ? lines->alert.value()->title : "");
    executor->runUntilIdle();

    database->disconnect();
    database = start();
    auto& c = *database->database();
    EXPECT_EQ(chemistry::LineTypeTable::item(hafnium.uuid, c)->note, "fixed in 2027");
    EXPECT_FALSE(chemistry::LineTypeTable::item(hafnium.uuid, c)->isDefault);
    const auto lime = chemistry::LineTypeTable::item(calciumOxide.uuid, c);
    EXPECT_EQ(lime->shortName, "lime");
    EXPECT_EQ(lime->note, "fixed in 2027") << "the editor's own field alone";
    const auto kept = chemistry::LineTypeTable::item(zirconium.uuid, c);
    EXPECT_EQ(kept->iuapacName, "zirconium(1+)");
    EXPECT_EQ(kept->note, "");
}

// The program assigns a cluster ion (a document's cluster-ion assignment) to a type a window
// edits: whether the program read the type before the window's edit or wrote it between the
// window's read and its save, both changes are stored and the window shows them.
TEST_F(ReferenceDatabaseRoad, AProgramWriteAndAWindowsEditOfOneTypeKeepBoth) {
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    const auto database = start();
    const auto lines = openMaintenance(database);
    const platform::UUID clusterType = platform::UUID::random();
    auto main = LineType::water();
    main.uuid = platform::UUID::random(); // beside the shipped water
    main.clusterIon = chemistry::ClusterIon(std::nullopt, clusterType, 3);
    chemistry::insertLineType(*database, main);
    const auto lineOf = [](const LineType& type, double area) {
        auto line = testing::gaussianLine(type.mass(), 1, area);
        line.lineTypeUUID = type.uuid;
        line.molecule = "W";
        return line;
    };
    for (const bool programReadsFirst : {true, false}) {
        SCOPED_TRACE(programReadsFirst ? "the program reads, the window edits, the program writes"
                                       : "the window reads, the program writes, the window saves");
        const auto minor = LineType::fromDescriptiveString("HDO", std::nullopt, customunits::IonType::cation);
        chemistry::insertLineType(*database, minor);
        executor->runUntilIdle();
        const auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(),
                                                         std::vector<Line>{lineOf(minor, 1.0), lineOf(main, 6.0)}, "S",
                                                         4.71e-7, std::nullopt);
        ClusterIonLookups lookups;
        ASSERT_GT(main.abundance, minor.abundance);
        ASSERT_TRUE(chemistryui::findRow(lines->rows.value(), minor.uuid)) << "the window shows the new type";
        auto edited = *chemistry::lineType(*database, minor.uuid);
        const auto save = lines->editorCompletion(minor.uuid);
        edited.shortName = "semiheavy water";
        if (programReadsFirst) {
            ASSERT_TRUE(lookups.find(minor.uuid) && lookups.find(main.uuid));
            EXPECT_FALSE(save(edited));
            spectrum->assignClusterIons(lookups);
        } else {
            spectrum->assignClusterIons(lookups);
            EXPECT_FALSE(save(edited));
        }
        executor->runUntilIdle();
        EXPECT_FALSE(lines->presentAlert.value()) << (lines->alert.value() ? lines->alert.value()->title : "");
        const auto stored = chemistry::LineTypeTable::item(minor.uuid, *database->database());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->shortName, "semiheavy water") << "the window's edit";
        EXPECT_EQ(stored->clusterIon, main.clusterIon) << "the program's cluster ion";
        EXPECT_EQ(chemistryui::findRow(lines->rows.value(), minor.uuid)->lineType().clusterIon, main.clusterIon);
        chemistry::deleteLineType(*database, minor);
        executor->runUntilIdle();
    }
}

} // namespace
} // namespace velorametrics

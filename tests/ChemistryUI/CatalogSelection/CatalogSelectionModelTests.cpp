/*
 * Runs the catalog picker's model against a temporary reference database, once for each catalog
 * kind. Tests store catalogs, load a model on one of them and then select, save, copy, rename or
 * delete, comparing the model with what the database holds afterwards. Notifications, captured log
 * lines and the model's alert show the order of the steps and how failures are reported. Models in
 * other windows follow changes through work queued on an executor, so tests with several models
 * run it until idle before looking at them.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionModel.hpp"
#include "LogCapture.hpp"

namespace chemistryui {
namespace {

using chemistry::CatalogSource;
using chemistry::CompositionTypeLibrary;
using chemistry::Target;

// Order and duplicates are kept, so comparing the result also checks the sorting.
std::vector<std::string> names(const chemistry::CatalogList& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry.first);
    return result;
}

// The base class depends on K, so the typed tests must reach its members through this->, and its
// member templates with the template keyword.
template <typename K> class CatalogSelectionModelTest : public ::testing::Test {
protected:
    using Model = CatalogSelectionModel<K>;

    /// A model on `catalog` (loaded), counting the loads it reports.
    std::shared_ptr<Model> modelOn(const std::shared_ptr<K>& catalog) {
        // A null catalog gives a model without an identifier, which is not loaded. The callback
        // holds the fixture's this, so a model must not outlive its test.
        auto model = std::make_shared<Model>(catalog ? std::optional(catalog->uuid()) : std::nullopt, false,
                                             [this](const std::shared_ptr<K>& loaded) { loads.push_back(loaded); });
        if (catalog) model->load();
        return model;
    }
    // Reads by identifier from the database source, so a check sees what was written and not the
    // object the model holds.
    static std::shared_ptr<K> stored(const platform::UUID& uuid) { return K::withUUID(uuid, CatalogSource::dataBase); }
    /// Every later database query fails (no connection).
    static void loseDatabase() { chemistry::setProgramDatabase(chemistry::MockAppDataBase::shared()); }

    // Members are destroyed in reverse order: the loaded catalogs and the log capture go first,
    // and the database is disconnected last.
    testing::CatalogDatabase database;
    testsupport::LogCapture log{"ChemistryUI", "CatalogSelectionModel"};
    std::vector<std::shared_ptr<K>> loads;
};

using Kinds = ::testing::Types<CompositionTypeLibrary, Target>;
TYPED_TEST_SUITE(CatalogSelectionModelTest, Kinds);

TYPED_TEST(CatalogSelectionModelTest, ListsTheKindsCatalogsByNameAndDoesNothingWithoutACatalog) {
    using K = TypeParam;
    for (const char* name : {"gamma", "alpha", "Beta"}) this->database.template store<K>(name);
    testing::CatalogNotifications<K> notifications;
    auto model = this->modelOn(nullptr);
    // Stored as gamma, alpha, Beta and listed by locale collation; a plain byte comparison would
    // put Beta first because of its capital.
    EXPECT_EQ(names(model->catalogMapping()), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    // With no catalog given, the selection falls back to the kind's default identifier although
    // nothing is loaded.
    EXPECT_EQ(model->catalogID.value(), K::defaultLibraryUUID());
    EXPECT_EQ(model->displayName(), std::string(K::displayName));
    EXPECT_EQ(model->catalog(), nullptr);
    EXPECT_EQ(model->catalogName(), "Untitled");
    EXPECT_EQ(model->catalogUUIDString(), "");

    model->save([](K&) { ADD_FAILURE() << "no catalog to save"; });
    model->newCatalog();
    model->copyCatalog();
    model->rename(std::string("delta"));
    model->delete_();
    EXPECT_EQ(names(K::catalogList(CatalogSource::dataBase)).size(), 3u);
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_EQ(model->alert.value(), std::nullopt);
    // Of the five calls only rename writes a line, and it gives the same refusal as for a used
    // name, although delta is not listed.
    EXPECT_EQ(this->log.entries(), (std::vector<std::string>{"error|Name is already in use."}));
}

TYPED_TEST(CatalogSelectionModelTest, CatalogsOfOneNameAreListedApartAndEachLoadsItself) {
    using K = TypeParam;
    const auto first = this->database.template store<K>("Dust");
    const auto second = this->database.template store<K>("Dust");
    auto model = this->modelOn(first);
    const auto& listed = model->catalogMapping();
    ASSERT_EQ(names(listed), (std::vector<std::string>{"Dust", "Dust"}));
    // Equal names make the identifier the only thing that tells the entries apart, so selection
    // has to go by it.
    EXPECT_NE(listed[0].second, listed[1].second);
    for (const auto& catalog : {first, second}) {
        model->select(catalog->uuid());
        ASSERT_TRUE(model->catalog());
        EXPECT_EQ(model->catalog()->uuid(), catalog->uuid());
    }

    // A second New stores a second "New" and picks it: it is in the list, not "Unknown".
    model->newCatalog();
    // Kept by value, since the second New moves the selection on.
    const auto made = model->catalogID.value();
    model->newCatalog();
    EXPECT_NE(model->catalogID.value(), made);
    std::size_t news = 0;
    for (const auto& [name, id] : model->catalogMapping())
        if (name == "New") {
            ++news;
            EXPECT_TRUE(id == made || id == model->catalogID.value());
        }
    EXPECT_EQ(news, 2u);
}

TYPED_TEST(CatalogSelectionModelTest, CopyStoresANewCatalogUnderTheCopysNameAndPicksIt) {
    using K = TypeParam;
    // Installed before the models exist, so that the other window's refresh waits until the
    // executor is run.
    const auto executor = platform::TestExecutor::install();
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    const auto other = this->modelOn(water);
    testing::CatalogNotifications<K> notifications;
    // Creating the two models has already reported two loads; clearing them leaves just those the
    // copy causes.
    this->loads.clear();
    // The changed flag was never set, so the copy has nothing to save first and must not run the
    // hook.
    model->copyCatalog([](K&) { ADD_FAILURE() << "an unchanged source is not saved"; });
    executor->runUntilIdle();
    EXPECT_EQ(names(other->catalogMapping()), (std::vector<std::string>{"Water", "Water Copy"}))
        << "the other window's picker lists the copy";
    // The other window refreshes its list but keeps its own selection.
    EXPECT_EQ(other->catalogID.value(), water->uuid());

    ASSERT_EQ(model->alert.value(), std::nullopt);
    EXPECT_EQ(names(model->catalogMapping()), (std::vector<std::string>{"Water", "Water Copy"}));
    ASSERT_NE(model->catalog(), nullptr);
    EXPECT_EQ(model->catalog()->name(), "Water Copy");
    EXPECT_NE(model->catalog()->uuid(), water->uuid());
    // The check is compiled only for a kind that has identifier(); for one without it the branch
    // is dropped.
    if constexpr (requires { water->identifier(); }) {
        EXPECT_FALSE(model->catalog()->identifier().empty());
        EXPECT_NE(model->catalog()->identifier(), water->identifier())
            << "a copy is not found, nor archived, under its source's identifier";
    }
    EXPECT_EQ(model->catalogID.value(), model->catalog()->uuid());
    EXPECT_EQ(model->catalog()->version(), K::currentVersion);
    // Revision 1, then stamped by the kind's own write, as a new catalog of revision 1 is.
    auto baseline = std::make_shared<K>();
    // The expected revision is obtained by sending a fresh catalog of revision 1 through the same
    // write, so the test need not know what number a kind stamps.
    baseline->setRevision(1);
    baseline->save(std::nullopt, false);
    EXPECT_EQ(model->catalog()->revision(), this->stored(baseline->uuid())->revision());
    ASSERT_EQ(this->loads.size(), 1u) << "the copy is loaded back from storage";
    // Pointer equality: the object reported to the callback is the very one the model now holds.
    EXPECT_EQ(this->loads.front(), model->catalog());
    // The new catalog is announced as changed: the other windows' pickers list it.
    EXPECT_EQ(notifications.names(), std::vector<std::string>{"did"});
    EXPECT_EQ(notifications.posted().back().uuid, model->catalog()->uuid());
    EXPECT_EQ(this->stored(water->uuid())->name(), "Water");
    // The log line names the source and its identifier, not the copy.
    EXPECT_EQ(this->log.entries().back(), "info|Copied " + std::string(K::displayName) + " Water (" +
                                              water->uuid().uuidString() + ")");
}

TYPED_TEST(CatalogSelectionModelTest, NewTwiceStoresTwoCatalogsNamedNew) {
    using K = TypeParam;
    const auto first = this->database.template store<K>("Ice");
    auto model = this->modelOn(first);
    model->newCatalog();
    const auto one = model->catalogID.value();
    model->newCatalog();
    const auto two = model->catalogID.value();
    ASSERT_NE(one, two);
    ASSERT_NE(one, first->uuid());
    for (const auto& id : {one, two}) {
        const auto stored = this->stored(id);
        EXPECT_EQ(stored->name(), "New");
        EXPECT_EQ(stored->version(), K::currentVersion);
    }
    EXPECT_EQ(model->catalog()->uuid(), two);
    // The first New starts from Ice and the second from the catalog the first one made. The line
    // with that catalog's identifier must therefore appear exactly once.
    const std::string line = "info|Copied " + std::string(K::displayName) + " New (" + one.uuidString() + ")";
    EXPECT_EQ(this->log.count(line), 1u) << "the second New names the catalog loaded when it was chosen";
}

TYPED_TEST(CatalogSelectionModelTest, SaveRunsTheHookThenWillChangeTheWriteDidChangeAndTheLogLine) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    // Raised beforehand so that the end of the test can show that a successful save clears it.
    model->catalogDidChange.send(true);
    std::vector<std::string> steps;
    std::vector<std::int64_t> storedRevisions;
    const std::string savedLine = "info|Saved " + std::string(K::displayName) + " Water (" + water->uuid().uuidString() + ")";
    // This runs inside each delivery, reading the stored revision at that moment. The first
    // reading must equal the old revision and the second exceed it, which places the write between
    // the two notifications.
    testing::CatalogNotifications<K> notifications([&](const auto& posted) {
        storedRevisions.push_back(this->stored(water->uuid())->revision());
        // The suffix is added once the log line exists. The expected steps carry none, so the line
        // has to be written after did-change.
        steps.push_back(posted.name + (this->log.count(savedLine) ? " after the log" : ""));
    });
    const auto before = this->stored(water->uuid())->revision();
    model->save([&](K& catalog) {
        steps.push_back("saveAction");
        // The hook receives the model's own object and no copy, so edits made in it are part of
        // what is written.
        EXPECT_EQ(&catalog, model->catalog().get());
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"saveAction", "will", "did"}));
    ASSERT_EQ(storedRevisions.size(), 2u);
    EXPECT_EQ(storedRevisions[0], before) << "will-change comes before the write";
    EXPECT_GT(storedRevisions[1], before) << "did-change after it";
    EXPECT_EQ(this->log.entries().back(), savedLine);
    EXPECT_FALSE(model->catalogDidChange.value());
    for (const auto& posted : notifications.posted()) {
        EXPECT_EQ(posted.object, model->catalog());
        EXPECT_EQ(posted.uuid, water->uuid());
    }
}

TYPED_TEST(CatalogSelectionModelTest, AFailedSavePostsWillChangeOnlyKeepsTheFlagAndSetsTheAlert) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    model->catalogDidChange.send(true);
    testing::CatalogNotifications<K> notifications;
    // The database is taken away after loading, so the write is the first thing to fail.
    this->loseDatabase();
    // The new name set in the hook turns up in the alert's title below, which shows that the hook
    // ran before the failure was reported.
    model->save([](K& catalog) { catalog.setName("Water edited"); });

    EXPECT_EQ(notifications.names(), (std::vector<std::string>{"will"}));
    // The flag stays raised because the edits are still unsaved.
    EXPECT_TRUE(model->catalogDidChange.value());
    ASSERT_TRUE(model->alert.value());
    const std::string d(K::displayName);
    EXPECT_EQ(model->alert.value()->title, "Failed to save " + d + " Water edited");
    EXPECT_EQ(model->alert.value()->message, "Reference database error: No connection to reference data base");
    EXPECT_EQ(this->log.entries().back(),
              "error|Failed to save " + d + " Water edited: Reference database error: No connection to reference data base");
    EXPECT_EQ(model->catalog()->name(), "Water edited") << "the edits stay in the object";
}

TYPED_TEST(CatalogSelectionModelTest, ASaveThatWroteNothingIsAFailure) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    model->catalogDidChange.send(true);
    chemistry::setProgramDatabase(nullptr); // nothing to write to: the kind's save writes nothing
    // Here the save does not fail with a connection error as in the test above; it returns having
    // written nothing. The model must notice this itself, or it would clear the flag and log a
    // success.
    model->save();
    EXPECT_TRUE(model->catalogDidChange.value());
    ASSERT_TRUE(model->alert.value());
    std::string kind(K::displayName);
    // The message uses the kind's name in lower case. The parameter is an unsigned char because
    // tolower is undefined for negative values.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(model->alert.value()->message, "No reference database is connected: the " + kind + " Water was not written.");
    for (const auto& line : this->log.entries()) EXPECT_EQ(line.find("info|Saved"), std::string::npos) << line;
}

TYPED_TEST(CatalogSelectionModelTest, NewAndCopySaveAChangedSourceFirstAndStopWhenThatFails) {
    using K = TypeParam;
    const std::string d(K::displayName);
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "new");
        // Both passes share one database, so the sources get different names.
        const auto source = this->database.template store<K>(copy ? "Copied" : "Renewed");
        auto model = this->modelOn(source);
        model->catalogDidChange.send(true);
        int hooks = 0;
        const auto hook = [&](K& catalog) {
            ++hooks;
            catalog.setPrivateAccess(true);
        };
        copy ? model->copyCatalog(hook) : model->newCatalog(hook);
        EXPECT_EQ(hooks, 1);
        EXPECT_FALSE(model->catalogDidChange.value());
        // Only the hook sets private access, so finding it in storage proves that the source was
        // written before the new catalog was made.
        EXPECT_TRUE(this->stored(source->uuid())->privateAccess()) << "the source's edits were saved";
        EXPECT_NE(model->catalogID.value(), source->uuid());

        // Failing: the saved source again with unsaved changes, then no database.
        model->select(source->uuid());
        model->catalogDidChange.send(true);
        this->loseDatabase();
        copy ? model->copyCatalog(hook) : model->newCatalog(hook);
        ASSERT_TRUE(model->alert.value());
        // The title speaks of saving the source, not of a copy, and the selection stays put: the
        // action stopped before making anything.
        EXPECT_EQ(model->alert.value()->title, "Failed to save " + d + " " + source->name());
        EXPECT_EQ(model->catalogID.value(), source->uuid());
        // Reconnects the same database, without which the copy pass could not store its source.
        chemistry::setUpReferenceDatabase(this->database.database);
        model->alert.send(std::nullopt);
    }
}

TYPED_TEST(CatalogSelectionModelTest, ACopyOfTheDefaultCatalogIsNoDefault) {
    using K = TypeParam;
    auto original = std::make_shared<K>();
    original->setName("Standard");
    original->setIsDefault(true);
    original->save(std::nullopt, false);
    auto model = this->modelOn(original);
    model->copyCatalog();
    ASSERT_NE(model->catalog(), nullptr);
    ASSERT_NE(model->catalog()->uuid(), original->uuid());
    // Both flags are read from storage: the copy must drop the mark, and copying must not take it
    // from the original.
    EXPECT_FALSE(this->stored(model->catalog()->uuid())->isDefault());
    EXPECT_TRUE(this->stored(original->uuid())->isDefault());
}

TYPED_TEST(CatalogSelectionModelTest, AFailedCopyKeepsTheListAndTheSelection) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    this->loseDatabase();
    // The source is unchanged, so no save comes first and the failure is that of writing the copy,
    // as the title says.
    model->copyCatalog();
    const std::string d(K::displayName);
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to save copied " + d + " Water Copy");
    EXPECT_EQ(this->log.entries().back(), "error|Failed to save copied " + d +
                                              " Water Copy: Reference database error: No connection to reference data base");
    // Water Copy must not be listed, since an entry without a stored catalog could not be loaded.
    EXPECT_EQ(names(model->catalogMapping()), (std::vector<std::string>{"Water"}));
    EXPECT_EQ(model->catalog()->uuid(), water->uuid());
}

TYPED_TEST(CatalogSelectionModelTest, RenameRefusesListedNamesAndAcceptsACaseChange) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    this->database.template store<K>("Ice");
    auto model = this->modelOn(water);
    const auto loaded = model->catalog();
    testing::CatalogNotifications<K> notifications;
    // Names are compared without surrounding blanks: "Water " counts as the catalog's present
    // name, " Ice" as the other catalog's, and two blanks as no name at all. An absent name is
    // refused as well.
    for (const std::optional<std::string>& refused :
         {std::optional<std::string>("Water"), std::optional<std::string>("Ice"), std::optional<std::string>("Water "),
          std::optional<std::string>(" Ice"), std::optional<std::string>("  "), std::optional<std::string>()}) {
        model->rename(refused);
        EXPECT_EQ(this->log.entries().back(), "error|Name is already in use.");
    }
    EXPECT_TRUE(notifications.posted().empty());
    ASSERT_TRUE(model->alert.value()) << "another catalog's name is refused with a message";
    EXPECT_EQ(model->alert.value()->title, "Failed to rename " + std::string(K::displayName) + " Water");
    // The message gives the name without its blank. The blank and the absent name tried last leave
    // this alert in place.
    EXPECT_EQ(model->alert.value()->message, "The name Ice is already in use. Choose another name.");
    EXPECT_EQ(this->stored(water->uuid())->name(), "Water");
    EXPECT_EQ(model->catalog()->name(), "Water");

    int listChanges = 0;
    auto subscription = model->objectWillChange.sink([&](const auto&) {
        ++listChanges;
        // The list already holds the new name when the change is announced, so an observer that
        // reads it at once does not see the old one.
        EXPECT_EQ(names(model->catalogMapping()), (std::vector<std::string>{"Ice", "WATER"}));
    });
    // It differs from the catalog's own name in case alone, and no other catalog has it, so it is
    // accepted.
    model->rename(std::string("WATER"));
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(notifications.names(), (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(this->stored(water->uuid())->name(), "WATER");
    // The same object as before, so a rename does not throw away what the window holds.
    EXPECT_EQ(model->catalog(), loaded) << "not reloaded";
    EXPECT_EQ(model->catalogID.value(), water->uuid());
    EXPECT_EQ(this->log.entries().back(), "info|Renamed " + std::string(K::displayName) + " to WATER (" +
                                              water->uuid().uuidString() + ")");
}

TYPED_TEST(CatalogSelectionModelTest, DeletePicksTheNextEntryTheFirstAfterTheLastAndReloadsTheOnlyOne) {
    using K = TypeParam;
    const auto a = this->database.template store<K>("a");
    const auto b = this->database.template store<K>("b");
    const auto c = this->database.template store<K>("c");
    auto model = this->modelOn(b);
    // Installed before the two other windows' models, whose refresh then waits for runUntilIdle
    // below.
    const auto executor = platform::TestExecutor::install();
    const auto other = this->modelOn(a), showing = this->modelOn(b);
    testing::CatalogNotifications<K> notifications;
    model->delete_();
    // From a, b, c the middle entry is deleted, so the selection moves on to c.
    EXPECT_EQ(model->catalogID.value(), c->uuid());
    EXPECT_EQ(model->catalog()->name(), "c");
    EXPECT_EQ(names(model->catalogMapping()), (std::vector<std::string>{"a", "c"}));
    // Announced as a rename is: every other window's picker no longer offers it; one that shows
    // it keeps its catalog, listed as "Unknown" by its picker.
    ASSERT_EQ(notifications.names(), std::vector<std::string>{"did"});
    EXPECT_EQ(notifications.posted().back().uuid, b->uuid());
    executor->runUntilIdle();
    for (const auto* window : {other.get(), showing.get()})
        EXPECT_EQ(names(window->catalogMapping()), (std::vector<std::string>{"a", "c"}));
    // A window showing the deleted catalog is not moved to another one, nor does it get an alert.
    EXPECT_EQ(showing->catalogID.value(), b->uuid());
    EXPECT_EQ(showing->alert.value(), std::nullopt);
    model->delete_();
    EXPECT_EQ(model->catalogID.value(), a->uuid()) << "after the last comes the first";
    EXPECT_EQ(model->alert.value(), std::nullopt);

    model->delete_();
    EXPECT_TRUE(model->catalogMapping().empty());
    // Nothing is left to pick, so the model keeps the identifier and loads it again. That load
    // must fail, which is where the alert comes from.
    EXPECT_EQ(model->catalogID.value(), a->uuid()) << "the deleted catalog is tried again";
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to load the " + std::string(K::displayName) + "!");
}

TYPED_TEST(CatalogSelectionModelTest, AFailedLoadKeepsTheCatalogAndPickingItAgainDiscardsEdits) {
    using K = TypeParam;
    const auto water = this->database.template store<K>("Water");
    auto model = this->modelOn(water);
    const auto loaded = model->catalog();
    // This is the model's own object, so the edit is visible in the model but not in storage.
    loaded->setName("edited in memory");
    this->loads.clear();
    // A random identifier matches no stored catalog. The failed load must leave the current
    // catalog in place and not call the callback.
    model->select(platform::UUID::random());
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to load the " + std::string(K::displayName) + "!");
    EXPECT_FALSE(model->alert.value()->message.value_or("").empty());
    EXPECT_EQ(model->catalog(), loaded);
    EXPECT_TRUE(this->loads.empty());

    model->select(water->uuid());
    // Picking the entry already selected must load again instead of being skipped, hence the two
    // loads expected below.
    model->select(water->uuid());
    EXPECT_EQ(model->catalog()->name(), "Water");
    EXPECT_EQ(this->loads.size(), 2u);
    EXPECT_TRUE(this->log.entries().empty()) << "loading writes no log line";
}

TEST(CatalogSelectionModelPrivacyTest, LoadCopiesTheCatalogsPrivateAccessFlag) {
    testing::CatalogDatabase database;
    auto hidden = std::make_shared<Target>();
    hidden->setName("Hidden");
    hidden->setPrivateAccess(true);
    hidden->save(std::nullopt, false);
    CatalogSelectionModel<Target> model(hidden->uuid(), false, {});
    // Constructing the model does not load, so the flag is still false until load reads the
    // catalog. No callback is given here, and load has to work without one.
    EXPECT_FALSE(model.privateAccess.value());
    model.load();
    EXPECT_TRUE(model.privateAccess.value());
}

} // namespace
} // namespace chemistryui

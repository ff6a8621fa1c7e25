/*
 * Checks the storage of references and of the libraries that group them, from single table calls
 * up to the objects that save and load themselves. A library row holds a list of reference UUIDs
 * while the references live in a table of their own, so many checks look at both tables after one
 * call. The fixture creates these tables and the compatibility table, which saving a reference
 * consults. Raw SQL reads the stored form, plants unusual values and makes an insert fail on
 * purpose, and the last test installs the database for objects that are not handed one.
 */
#include <limits>

#include <gtest/gtest.h>

#include "../../../LogCapture.hpp"
#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/References/ReferenceDatabaseReference.hpp"
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

class ReferenceTablesTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createReferenceLibraryTables(database());
        CompatibilityTable::createTable(db());
    }
    // Each article gets an id of its own, so two with the same title are still two references.
    static Reference article(std::string title) {
        Reference r;
        r.type = ReferenceType::phdthesis;
        r.title = std::move(title);
        r.author = "A. Author";
        r.url = "https://example.org/paper?id=1";
        return r;
    }
    // The IDL name and the identifier stay unset, which the tests on NULL and on empty text rely
    // on. The revision starts at 4, so later counts can be told from a fresh start.
    static ReferenceLibraryRecord library(std::string name, std::vector<Reference> references = {}) {
        ReferenceLibraryRecord l;
        l.id = platform::UUID();
        l.name = std::move(name);
        l.version = 1.4f;
        l.revision = 4;
        l.createdOn = "0a:1b:2c:3d:4e:5f";
        l.references = std::move(references);
        return l;
    }
    // The library must be stored already, since the optional result is dereferenced without a
    // check.
    std::int64_t revision(const ReferenceLibraryRecord& l) { return *ReferenceLibraryTable::storedRevision(l.id, db()); }
};

TEST_F(ReferenceTablesTest, TablesAreCreatedWithTheirStatementsAndProbed) {
    // SQLite keeps the text of the statement that made a table, so this comparison also fixes the
    // column order, the types and the NOT NULL rules.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'ReferenceLibraryTable'"),
              "CREATE TABLE \"ReferenceLibraryTable\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT NULL, "
              "\"libraryName\" TEXT NOT NULL, \"libraryIDLName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, "
              "\"version\" REAL NOT NULL, \"revision\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"lastSaved\" "
              "TEXT NOT NULL, \"lastRevisedBy\" TEXT NOT NULL, \"references\" BLOB, \"privateAccess\" INTEGER NOT "
              "NULL, \"isDefault\" INTEGER NOT NULL)");
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('Reference')"), 19);
    EXPECT_TRUE(referenceColumnExists(database(), "doi"));
    EXPECT_FALSE(referenceLibraryColumnExists(database(), "notes"));
    // A newly created table has this column already, so adding it again is an error and not a
    // silent success.
    EXPECT_THROW(ReferenceLibraryTable::addIsDefaultColumn(db()), ReferenceDatabaseError);
    EXPECT_THROW(createReferenceLibraryTables(database()), ReferenceDatabaseError);
    dropReferenceLibraryTables(database());
    // Dropping may be repeated, while creating a second time throws.
    dropReferenceLibraryTables(database());
    EXPECT_FALSE(referenceTableExists(database()) || referenceLibraryTableExists(database()));
}

TEST_F(ReferenceTablesTest, ReferencesRoundTripAndRespectRecordedCompatibilities) {
    const Reference bare;
    auto full = article("On dust");
    full.type = ReferenceType::misc;
    full.doi = "10.1000/1";
    for (const auto& r : {bare, full}) EXPECT_TRUE(saveReference(database(), r));
    // Only the bare reference matches: absent texts are stored as NULL, and the full one has a
    // doi.
    EXPECT_EQ(integer("SELECT count(*) FROM \"Reference\" WHERE \"key\" IS NULL AND \"doi\" IS NULL"), 1);
    const auto read = *reference(database(), full.id);
    EXPECT_EQ(read.type, ReferenceType::misc);
    EXPECT_EQ(read.title, "On dust");
    EXPECT_EQ(read.url, full.url);
    EXPECT_EQ(read.doi, full.doi);
    EXPECT_FALSE(reference(database(), bare.id)->title);

    // The number is written past the table code, and the row must still be readable: 17 comes back
    // as unpublished.
    exec("UPDATE \"Reference\" SET \"type\" = 17 WHERE \"id\" = '" + bare.id.uuidString() + "'");
    EXPECT_EQ(reference(database(), bare.id)->type, ReferenceType::unpublished);
    EXPECT_FALSE(ReferenceTable::update(article("none"), db()));
    // Three ids are asked for and the unknown one is left out, which leaves two.
    EXPECT_EQ(references(database(), {full.id, platform::UUID(), bare.id}).size(), 2u);

    // A reference the compatibility table supersedes is not stored; a stored one is still updated.
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+Reference");
    const auto superseded = article("old");
    CompatibilityTable::insert(superseded.id, full.id, db());
    // The stored reference gets an entry in the compatibility table as well, so the later save
    // shows that such an entry blocks only new rows and not updates.
    CompatibilityTable::insert(full.id, platform::UUID(), db());
    // The save returns true although nothing is written, so the result does not tell whether the
    // row exists. The lookup and the log message do.
    EXPECT_TRUE(saveReference(database(), superseded));
    EXPECT_FALSE(containsReference(database(), superseded.id));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Compatible type exist for " + superseded.id.uuidString()});
    full.note = "updated";
    EXPECT_TRUE(saveReference(database(), full));
    EXPECT_EQ(reference(database(), full.id)->note, "updated");
    deleteReference(database(), full);
    deleteReference(database(), full);
    // The one left is the bare reference: the full one was deleted and the superseded one never
    // stored.
    EXPECT_EQ(allReferences(database()).size(), 1u);
}

TEST_F(ReferenceTablesTest, LibrariesRoundTripWithTheirReferencesAndRevisions) {
    const auto a = article("a"), b = article("b"), c = article("c");
    auto l = library("Main", {a, b, c});
    ReferenceLibraryTable::insert(l, db());
    // Inserting keeps the revision of the record, here 4. Only later writes count it up.
    EXPECT_EQ(revision(l), 4);
    // The column holds a double, and 1.4f widened to double is about 1.39999998, so a comparison
    // with 1.4 would fail.
    EXPECT_EQ(real("SELECT \"version\" FROM \"ReferenceLibraryTable\""), static_cast<double>(1.4f));
    // The two unset names are stored differently: the IDL name as NULL, the identifier, whose
    // column forbids NULL, as empty text.
    EXPECT_EQ(integer("SELECT count(*) FROM \"ReferenceLibraryTable\" WHERE \"libraryIDLName\" IS NULL AND "
                      "\"libraryIdentifier\" = ''"),
              1);

    // The row of b goes while the library's list still has its UUID. Reading passes over the
    // missing entry, so a and c remain and c moves to index 1.
    ReferenceTable::delete_(b.id, db());
    auto read = *ReferenceLibraryTable::item(l.id, db());
    EXPECT_EQ(read.name, "Main");
    EXPECT_EQ(read.version, 1.4f);
    EXPECT_EQ(read.createdOn, l.createdOn);
    ASSERT_EQ(read.references.size(), 2u);
    EXPECT_EQ(read.references[1].id, c.id);

    auto changed = l;
    // The update does not take over this 9: it counts the stored revision on, from 4 to 5. The
    // creation text, by contrast, is overwritten.
    changed.revision = 9;
    changed.createdOn = "elsewhere";
    changed.references = {c};
    EXPECT_TRUE(ReferenceLibraryTable::update(changed, db()));
    EXPECT_EQ(revision(l), 5);
    EXPECT_EQ(text("SELECT \"createdOn\" FROM \"ReferenceLibraryTable\""), "elsewhere");
    EXPECT_EQ(ReferenceLibraryTable::item(l.id, db())->references.size(), 1u);
    // An update of an unknown library reports false and must not store its reference x either. The
    // count stays at 2, for a and c.
    EXPECT_FALSE(ReferenceLibraryTable::update(library("none", {article("x")}), db()));
    EXPECT_EQ(integer("SELECT count(*) FROM \"Reference\""), 2);

    // Replacing only the list of UUIDs counts as a change too, so the revision goes from 5 to 6.
    // The row of a is still there, although the update before had taken it off the list.
    EXPECT_TRUE(ReferenceLibraryTable::setReferenceUUIDs(UUIDArray({a.id, c.id}), l.id, db()));
    EXPECT_EQ(ReferenceLibraryTable::referenceUUIDsByLibrary(db()).at(l.id).uuids().size(), 2u);
    EXPECT_EQ(revision(l), 6);

    const auto empty = library("Empty");
    ReferenceLibraryTable::insert(empty, db());
    EXPECT_TRUE(ReferenceLibraryTable::item(empty.id, db())->references.empty());
    // An empty library stores an empty list in the references column and not NULL.
    EXPECT_EQ(integer("SELECT count(*) FROM \"ReferenceLibraryTable\" WHERE \"references\" IS NULL"), 0);
    deleteReferenceLibrary(database(), changed);
    deleteReferenceLibrary(database(), changed);
    EXPECT_FALSE(containsReferenceLibrary(database(), l.id));
    // Deleting a library leaves its references in their table, as the unchanged count of 2 shows.
    EXPECT_EQ(integer("SELECT count(*) FROM \"Reference\""), 2);
}

TEST_F(ReferenceTablesTest, LibrariesAreFoundAndListed) {
    // The names differ only in case, so the searches show that it counts: papers finds the second
    // and PAPERS neither.
    const auto one = library("Papers"), two = library("papers");
    for (const auto& l : {one, two}) saveReferenceLibrary(database(), l);
    EXPECT_EQ(firstReferenceLibrary(database(), "papers")->id, two.id);
    EXPECT_FALSE(firstReferenceLibrary(database(), "PAPERS"));
    // The IDL name is NULL in both rows, so empty text matches none. The identifier is stored as
    // empty text, so the search on the next line matches both and returns the one saved first.
    EXPECT_FALSE(referenceLibraryNameIDL(database(), ""));
    EXPECT_EQ(referenceLibraryIdentifier(database(), "")->id, one.id);
    EXPECT_FALSE(containsReferenceLibraryIdentifier(database(), "")); // every row holds the empty identifier
    EXPECT_EQ(referenceLibraryNameDictionary(database()).size(), 2u);
    EXPECT_EQ(referenceLibraryCatalogList(database()).size(), 2u);
    EXPECT_EQ(referenceLibraryIdentifierList(database()).size(), 2u);
    EXPECT_EQ(ReferenceLibraryTable::query(std::vector{two.id, platform::UUID()}, db()).size(), 1u);
}

TEST_F(ReferenceTablesTest, SaveLogsAndAFailureHalfwayLeavesTheDatabaseAsItWas) {
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+ReferenceLibrary");
    auto l = library("Lib", {article("a")});
    saveReferenceLibrary(database(), l);
    saveReferenceLibrary(database(), l);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{" inserted new reference library Lib", " updated reference library Lib"}));
    // The first save inserted with revision 4 and the second updated to 5, although the record in
    // memory still says 4.
    EXPECT_EQ(revision(l), 5);

    // The trigger makes SQLite abort the insert of a reference with this title, which gives a
    // failure in the middle of a save.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Reference\" WHEN NEW.\"title\" = 'refused' BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    // Taken after the trigger exists and before either failing save, so one dump serves for both.
    const auto before = dump();
    // The acceptable reference is listed before the refused one, so neither it nor the new library
    // may remain after the failure.
    EXPECT_THROW(saveReferenceLibrary(database(), library("New", {article("b"), article("refused")})),
                 ReferenceDatabaseError);
    // The same for an update: the new name must not stay when one of the references is refused.
    l.name = "renamed";
    l.references.push_back(article("refused"));
    EXPECT_THROW(saveReferenceLibrary(database(), l), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
}

TEST_F(ReferenceTablesTest, LibrariesTargetsAndTemplatesReachTheirTablesThroughTheSetUp) {
    // The objects below save and load without being handed a database, so the fixture's one has to
    // be installed first. It already has the reference tables, which the set-up must accept.
    setUpReferenceDatabase(database_);
    auto libraryObject = referenceLibrary(library("Object", {article("x")}));
    libraryObject->save(std::nullopt, false);
    const auto loaded = ReferenceLibrary::withUUID(libraryObject->uuid());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), "Object");
    EXPECT_EQ(loaded->references().size(), 1u);

    auto targetObject = target(TargetRecord{});
    targetObject->setName("Target");
    targetObject->save();
    EXPECT_EQ(Target::withUUID(targetObject->uuid(), CatalogSource::dataBase)->name(), "Target");

    // The template holds one default item, so the count after loading shows that the items are
    // stored along with it.
    SpectrumTemplateRecord templateRecord;
    templateRecord.uuid = platform::UUID();
    templateRecord.name = "Template";
    templateRecord.catalogItems = {TemplateType()};
    auto templateObject = spectrumTemplate(templateRecord);
    templateObject->save(std::nullopt, false);
    const auto stored = SpectrumTemplate::withUUID(templateObject->uuid(), CatalogSource::dataBase);
    EXPECT_EQ(stored->catalogItems().size(), 1u);
    EXPECT_EQ(stored->source(), CatalogSource::dataBase);
    // Takes the fixture's database out of use again before the fixture ends, so that nothing later
    // reaches it through the set-up.
    setUpReferenceDatabase(nullptr);
}

} // namespace

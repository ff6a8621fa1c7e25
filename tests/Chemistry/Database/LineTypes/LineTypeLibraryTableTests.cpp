/*
 * Checks the line type libraries against a real database: the schema and its upgrades, round
 * trips, lookups, and what happens to the lists when line types are deleted or merged. Tests write
 * through the free functions, which take the database, or through the table's own functions, which
 * take a connection. They often check the result with plain SQL, because the readers sort lists
 * and drop repeats. One fixture prepares the line type tables, and a second one derived from it
 * adds the template tables. Tests of failing writes compare a dump of the database from before
 * with one from after, so a single leftover row shows.
 */
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "../../ChemistryFixtures.hpp"
#include "../DatabaseFixture.hpp"

namespace chemistry::testing {
namespace {

using customunits::IonType;
using platform::UUID;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Statement;

LineType make(const std::string& formula) {
    return LineType::fromDescriptiveString(formula, std::nullopt, IonType::cation);
}

LineTypeLibraryRecord library(std::string name, std::vector<LineType> items = {}) {
    LineTypeLibraryRecord record;
    record.createdOn = "0a:1b:2c:3d:4e:5f";
    record.name = std::move(name);
    // Built from record.name because the parameter has just been moved from. Two libraries of one
    // name therefore share an identifier too, unless a test sets another.
    record.identifier = record.name + ".id";
    record.catalogItems = std::move(items);
    return record;
}

// Keeps order and repeats, so a comparison of two results also checks the sequence.
std::vector<UUID> uuidsOf(const std::vector<LineType>& types) {
    std::vector<UUID> result;
    for (const auto& type : types) result.push_back(type.uuid);
    return result;
}

// For tests that need the line type tables in place. The schema tests use DatabaseTest directly,
// since they create or upgrade the tables themselves.
class LineTypeLibraryTableTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        setUpLineTypeTables(database());
        Element::load(testing::elementsResource());
        // Library names are listed in collation order, so the locale is fixed; otherwise the
        // expected order could depend on the machine that runs the test.
        platform::setCollationLocale("en_US");
    }
    void TearDown() override {
        // The locale is set through a free function and not held by the fixture, so it has to be
        // cleared here or it would carry over into later tests.
        platform::setCollationLocale(std::nullopt);
        DatabaseTest::TearDown();
    }
    // Decodes the list column itself, so order and repeats appear as stored. A missing list and an
    // empty one both give an empty vector, so this helper cannot tell them apart.
    std::vector<UUID> storedList(const UUID& library) {
        const auto data = blob("SELECT lineTypes FROM LineTypeLibrary WHERE uuid = '" + library.uuidString() + "'");
        return data ? UUIDArray::fromColumnValue(*data)->uuids() : std::vector<UUID>{};
    }
    // The key is compared as text, so this finds a row only if its UUID is spelled the way
    // uuidString writes it.
    std::int64_t revision(const UUID& library) {
        return integer("SELECT revision FROM LineTypeLibrary WHERE uuid = '" + library.uuidString() + "'");
    }
    std::int64_t lineTypeRows() { return integer("SELECT count(*) FROM LineType"); }
};

// ---- Schema ---------------------------------------------------------------------------------

TEST_F(DatabaseTest, TheLibraryTableHas18ColumnsAndTheSetUpAddsTheClusterCatalogLink) {
    // The bare table is created without clusterCatalogUUID. That column comes from the set-up
    // further down, which is why it is expected to be absent here.
    LineTypeLibraryTable::createTable(db());
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('LineTypeLibrary')"), 18);
    // No column has a default, so an insert has to give a value for each NOT NULL column.
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('LineTypeLibrary') WHERE dflt_value IS NOT NULL"), 0);
    EXPECT_TRUE(LineTypeLibraryTable::columnExists("isDefault", db()));
    // Column names are matched with their case, although SQLite itself ignores case in them.
    EXPECT_FALSE(LineTypeLibraryTable::columnExists("IsDefault", db()));
    EXPECT_FALSE(LineTypeLibraryTable::columnExists("clusterCatalogUUID", db()));
    // The quotes have to be taken as part of the name. Pasted into a query as they are, the text
    // would end in OR '1'='1', which is true for every column, and the answer would be yes.
    EXPECT_FALSE(LineTypeLibraryTable::columnExists("uuid' OR '1'='1", db()));
    // Creating the table and adding a column are one-time steps that throw when repeated.
    // setUpLineTypeTables is the call that may be run again.
    EXPECT_THROW(LineTypeLibraryTable::createTable(db()), ReferenceDatabaseError);
    EXPECT_THROW(LineTypeLibraryTable::addIsDefaultColumn(db()), ReferenceDatabaseError);

    // The values go in by position, so there must be exactly eighteen, one for each column at this
    // point. The NULL before the 1 and 'Default' is the line type list, which is later read as an
    // empty catalog.
    exec("INSERT INTO LineTypeLibrary VALUES ('" + UUID().uuidString() +
         "', '', 'Old', NULL, 'old', 3.2, 1, 0, 0, 1, '2020-01-01T00:00:00.000', '', NULL, 1, 'Default', NULL, '', 0)");
    setUpLineTypeTables(database());
    EXPECT_TRUE(LineTypeLibraryTable::columnExists("clusterCatalogUUID", db()));
    // The upgrade leaves the new column NULL in existing rows. The default UUID checked below is
    // supplied on reading and is not stored.
    EXPECT_EQ(text("SELECT clusterCatalogUUID FROM LineTypeLibrary"), std::nullopt);
    // The row without a cluster link reads the default cluster catalog's UUID.
    const auto old = lineTypeLibraryNamed(database(), "Old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->clusterCatalogUUID->uuidString(), "655D685C-7E66-44AB-869C-E7E97A83E471");
    EXPECT_TRUE(old->catalogItems.empty());

    setUpLineTypeTables(database()); // everything is in place now
    dropLineTypeTables(database());
    EXPECT_FALSE(lineTypeLibraryTableExists(database()));
    EXPECT_FALSE(lineTypeTableExists(database()));
    // Unlike the set-up, this needs the tables to be gone: it succeeds after the drop and throws
    // when called a second time.
    createLineTypeTables(database());
    EXPECT_THROW(createLineTypeTables(database()), ReferenceDatabaseError);
}

TEST_F(DatabaseTest, OlderLibraryTablesGetTheirFlagColumnsWithFalseInEveryRow) {
    // An older layout with sixteen columns: the eighteen of today's bare table without
    // privateAccess and isDefault.
    exec("CREATE TABLE \"LineTypeLibrary\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT NULL, "
         "\"libraryName\" TEXT NOT NULL, \"idlLibraryName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, \"version\" "
         "REAL NOT NULL, \"revision\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL, "
         "\"lastRevisedBy\" TEXT NOT NULL, \"lineTypes\" BLOB, \"catalogIsotopes\" INTEGER NOT NULL, "
         "\"clusterCatalogName\" TEXT NOT NULL, \"clusterCatalogNameIDL\" TEXT, \"clusterCatalogIdentifier\" TEXT NOT "
         "NULL, \"clusterCatalogRevision\" INTEGER NOT NULL)");
    exec("INSERT INTO LineTypeLibrary VALUES ('" + UUID().uuidString() +
         "', '', 'Old', NULL, 'old', 3.2, 1, 1, '', '', NULL, 1, 'Default', NULL, '', 0)");
    setUpLineTypeTables(database());
    // One sum covers both flags of the only row: a 1 in either of them would raise it above 0.
    EXPECT_EQ(integer("SELECT privateAccess + isDefault FROM LineTypeLibrary"), 0);
    // The upgraded table has to take new libraries as well, not just keep its old row readable.
    saveLineTypeLibrary(database(), library("New", {make("Fe")}));
    EXPECT_EQ(lineTypeLibraryNamed(database(), "New")->catalogItems.size(), 1u);
}

// ---- Writing and reading --------------------------------------------------------------------

TEST_F(LineTypeLibraryTableTest, ALibraryKeepsItsValuesAndItsLineTypes) {
    auto heavy = make("Fe");
    auto light = make("H");
    auto stored = make("Na");
    stored.info = LineTypeInfo{platform::Date(), 0, {"A", "B"}, {"a", "b"}, {}, {}};
    // Stored ahead of the library, so that saving the library meets a line type that already has a
    // row and must not overwrite its provenance.
    insertLineType(database(), stored);

    // Four entries but three line types, since Fe is listed twice. The stored list therefore has
    // four UUIDs while the LineType table gets three rows.
    auto record = library("Dust", {heavy, stored, light, heavy});
    record.nameIDL = std::nullopt;
    // A first save stores the record's own revision and does not start from 0.
    record.revision = 9;
    record.privateAccess = true;
    record.catalogIsotopes = false;
    record.clusterCatalogUUID = UUID();
    record.clusterCatalogName = "Clusters";
    record.clusterCatalogNameIDL = "clusters_idl";
    record.clusterCatalogIdentifier = "clusters.id";
    record.clusterCatalogRevision = 4;
    saveLineTypeLibrary(database(), record);

    // The version is a float, and SQLite keeps REAL values as doubles. 3.2f widened to a double is
    // 3.2000000476837158, so an SQL comparison with 3.2 would not match this row.
    EXPECT_EQ(real("SELECT version FROM LineTypeLibrary"), 3.2000000476837158);
    EXPECT_EQ(text("SELECT idlLibraryName FROM LineTypeLibrary"), std::nullopt);
    EXPECT_EQ(revision(record.uuid), 9);
    EXPECT_EQ(storedList(record.uuid), uuidsOf(record.catalogItems)); // the repeat stays
    EXPECT_EQ(lineTypeRows(), 3);
    // A stored line type keeps its provenance; a new one starts with empty lists.
    EXPECT_EQ(text("SELECT libraryNames FROM LineType WHERE uuid = '" + stored.uuid.uuidString() + "'"), "A,B");
    EXPECT_EQ(text("SELECT libraryNames FROM LineType WHERE uuid = '" + light.uuid.uuidString() + "'"), "");

    const auto back = lineTypeLibrary(database(), record.uuid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->createdOn, record.createdOn);
    EXPECT_EQ(back->name, "Dust");
    EXPECT_EQ(back->identifier, "Dust.id");
    EXPECT_EQ(back->version, 3.2f);
    EXPECT_TRUE(back->privateAccess);
    EXPECT_FALSE(back->isDefault);
    EXPECT_FALSE(back->catalogIsotopes);
    EXPECT_EQ(back->clusterCatalogUUID, record.clusterCatalogUUID);
    EXPECT_EQ(back->clusterCatalogName, "Clusters");
    EXPECT_EQ(back->clusterCatalogNameIDL, "clusters_idl");
    EXPECT_EQ(back->clusterCatalogIdentifier, "clusters.id");
    EXPECT_EQ(back->clusterCatalogRevision, 4);
    // By UUID sorted by mass (equal masses in stored order); all libraries in stored order. A
    // list that names a line type twice is read with its first mention only.
    EXPECT_EQ(uuidsOf(back->catalogItems), (std::vector<UUID>{light.uuid, stored.uuid, heavy.uuid}));
    const auto all = allLineTypeLibraries(database());
    ASSERT_TRUE(all);
    // Keeps the first mention of each UUID: the stored Fe, Na, H, Fe becomes Fe, Na, H. Sorted by
    // mass, the same list read as H, Na, Fe above.
    std::vector<UUID> once;
    for (const auto& uuid : uuidsOf(record.catalogItems))
        if (std::find(once.begin(), once.end(), uuid) == once.end()) once.push_back(uuid);
    EXPECT_EQ(uuidsOf(all->front().catalogItems), once);

    // Updates raise the stored revision by one whatever the catalog's own revision says.
    record.catalogItems = {light};
    record.name = "Dust 2";
    saveLineTypeLibrary(database(), record);
    EXPECT_EQ(revision(record.uuid), 10);
    // The record still says revision 9 while the row has 10. The result of 11 shows that the new
    // number is counted from the row; counted from the record it would be 10 again.
    EXPECT_TRUE(LineTypeLibraryTable::update(record, db()));
    EXPECT_EQ(revision(record.uuid), 11);
    EXPECT_EQ(storedList(record.uuid), std::vector<UUID>{light.uuid});
    EXPECT_EQ(lineTypeRows(), 3); // a line type left out of the catalog keeps its row
    EXPECT_EQ(lineTypeLibraryNamed(database(), "Dust 2")->uuid, record.uuid);

    // An update of a library without a row returns false and has to leave its line types alone
    // too. Had K been stored, there would be four rows.
    EXPECT_FALSE(LineTypeLibraryTable::update(library("Unsaved", {make("K")}), db()));
    EXPECT_EQ(lineTypeRows(), 3);
    // The UUID is taken already, so an insert throws where saveLineTypeLibrary would update.
    EXPECT_THROW(LineTypeLibraryTable::insert(record, db()), ReferenceDatabaseError);
}

// The largest 64-bit revision has no successor, so raising it must fail and not wrap round or turn
// into a rounded number. The dump also proves that the new line type N was not left behind by the
// refused save.
TEST_F(LineTypeLibraryTableTest, TheLargestRevisionCannotBeRaisedAndNothingIsWritten) {
    auto record = library("Full", {make("C")});
    record.revision = std::numeric_limits<std::int64_t>::max();
    saveLineTypeLibrary(database(), record);
    const auto before = dump();
    record.catalogItems.push_back(make("N"));
    EXPECT_THROW(saveLineTypeLibrary(database(), record), ReferenceDatabaseError);
    // Even an empty list counts as a change that raises the revision, so this path meets the same
    // limit.
    EXPECT_THROW(LineTypeLibraryTable::updateLineTypeUUIDs({}, record.uuid, db()), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
}

TEST_F(LineTypeLibraryTableTest, AFailureHalfwayThroughALibraryLeavesTheDatabaseAsItWas) {
    saveLineTypeLibrary(database(), library("Kept", {make("O")}));
    // Refuses only sulphur, which stands behind other line types in both lists below, so that a
    // save can fail partway. In SQLite, ABORT undoes just the failing statement and keeps the
    // transaction open; rows written earlier disappear only if the save itself rolls back.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON LineType WHEN NEW.chemicalFormula = 'S' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    const auto before = dump();
    EXPECT_THROW(saveLineTypeLibrary(database(), library("New", {make("P"), make("Cl"), make("S"), make("Ar")})),
                 ReferenceDatabaseError);
    // The same failure on the update path: the row of the existing library has to keep its list
    // and revision, and P must not stay behind.
    auto kept = *lineTypeLibraryNamed(database(), "Kept");
    kept.catalogItems = {make("P"), make("S")};
    EXPECT_THROW(saveLineTypeLibrary(database(), kept), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
}

// ---- Lookups --------------------------------------------------------------------------------

TEST_F(LineTypeLibraryTableTest, LookupsMatchNamesAndIdentifiersExactly) {
    auto gamma = library("gamma");
    auto beta = library("Beta");
    beta.identifier = "shared";
    beta.nameIDL = "beta_idl";
    auto alpha = library("alpha");
    alpha.identifier = "shared";
    auto secondAlpha = library("alpha");
    // The order of saving decides the lookups below. Where two libraries share a name or an
    // identifier, the one saved first is returned: Beta before alpha for "shared", and the first
    // alpha before the second.
    for (const auto& record : {gamma, beta, alpha, secondAlpha}) saveLineTypeLibrary(database(), record);

    std::vector<std::string> names;
    for (const auto& [name, uuid] : lineTypeLibraryNames(database())) names.push_back(name);
    // The order ignores case. Sorted by bytes, "Beta" would come before "alpha".
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "alpha", "Beta", "gamma"}));
    const auto dictionary = lineTypeLibraryNameDictionary(database());
    // Four libraries but three names, because the two alphas fall on one key.
    EXPECT_EQ(dictionary.size(), 3u);
    EXPECT_EQ(dictionary.at("alpha"), alpha.uuid);

    EXPECT_EQ(database().itemsMatching<LineTypeLibraryTable>("alpha").size(), 2u);
    EXPECT_FALSE(lineTypeLibraryNamed(database(), "Alpha"));
    // The percent sign is an ordinary character here; with LIKE it would match every name.
    EXPECT_FALSE(lineTypeLibraryNamed(database(), "%"));
    EXPECT_EQ(lineTypeLibraryWithIdentifier(database(), "shared")->uuid, beta.uuid);
    // Two rows carry this identifier and the answer is no. For "gamma.id", which one row carries,
    // it is yes.
    EXPECT_FALSE(LineTypeLibraryTable::containsIdentifier("shared", db()));
    EXPECT_TRUE(LineTypeLibraryTable::containsIdentifier("gamma.id", db()));
    EXPECT_EQ(lineTypeLibraryWithIDLName(database(), "beta_idl")->uuid, beta.uuid);
    EXPECT_FALSE(lineTypeLibraryWithIDLName(database(), "none"));
    // Repeats are kept, so "shared" is counted twice among the four.
    EXPECT_EQ(lineTypeLibraryIdentifiers(database()).size(), 4u);

    // Key texts: another program's lower case is listed but not found by UUID; no UUID is skipped.
    exec("UPDATE LineTypeLibrary SET uuid = lower(uuid) WHERE libraryName = 'gamma'");
    EXPECT_FALSE(lineTypeLibrary(database(), gamma.uuid));
    EXPECT_FALSE(containsLineTypeLibrary(database(), gamma));
    EXPECT_EQ(allLineTypeLibraries(database())->size(), 4u);
    exec("UPDATE LineTypeLibrary SET uuid = 'not a uuid' WHERE libraryName = 'gamma'");
    EXPECT_EQ(allLineTypeLibraries(database())->size(), 3u);
    EXPECT_EQ(lineTypeLibraryNames(database()).size(), 3u);

    deleteLineTypeLibrary(database(), beta);
    EXPECT_FALSE(containsLineTypeLibrary(database(), beta.uuid));
    LineTypeLibraryTable::deleteLibraries({alpha, secondAlpha}, db());
    // Clears the gamma row as well, whose key text no longer is a UUID and so cannot be named by
    // one.
    exec("DELETE FROM LineTypeLibrary");
    // With no rows this function returns no value at all, while allItems returns an empty list.
    EXPECT_FALSE(allLineTypeLibraries(database()));
    EXPECT_TRUE(LineTypeLibraryTable::allItems(db()).empty());
}

// The line type is never saved beforehand, so matchLineType has to create its row along with the
// names.
TEST_F(LineTypeLibraryTableTest, MatchingRecordsTheLibraryAndTemplateOfANewLineType) {
    const auto type = make("Ti");
    matchLineType(database(), type, CatalogReference{"Dust", "dust.id"}, CatalogReference{"Template", "t.id"});
    const auto where = " FROM LineType WHERE uuid = '" + type.uuid.uuidString() + "'";
    EXPECT_EQ(text("SELECT libraryNames || '|' || libraryIdentifiers" + where), "Dust|dust.id");
    EXPECT_EQ(text("SELECT templateNames || '|' || templatesIdentifiers" + where), "Template|t.id");
    // Replaces the lists and does not append to them: "Dust" is gone afterwards. Names and
    // identifiers are stored in two columns in the same order, so the first name belongs to the
    // first identifier.
    EXPECT_TRUE(LineTypeLibraryTable::setLibraries({{"A", "a"}, {"B", "b"}}, type.uuid, db()));
    EXPECT_EQ(text("SELECT libraryNames || '|' || libraryIdentifiers" + where), "A,B|a,b");
    EXPECT_TRUE(LineTypeLibraryTable::setTemplates({}, type.uuid, db()));
    // In SQL, joining anything with NULL gives NULL. A lone bar therefore shows that both columns
    // hold empty text.
    EXPECT_EQ(text("SELECT templateNames || '|' || templatesIdentifiers" + where), "|");
    // No row has this UUID, so nothing is updated and the answer is false.
    EXPECT_FALSE(LineTypeLibraryTable::setLibraries({}, UUID(), db()));
}

// ---- Deleting and merging line types --------------------------------------------------------

/// The template tables beside the line type tables: template types that refer to line types,
/// and spectrum templates that list template types.
class LineTypeSynchronisationTest : public LineTypeLibraryTableTest {
protected:
    void SetUp() override {
        LineTypeLibraryTableTest::SetUp();
        database().perform([](auto& c) {
            TemplateTypeTable::createTable(c);
            SpectrumTemplateTable::createTable(c);
            SpectrumTemplateTable::addNotesColumn(c);
        });
    }
    // Stores a template type that points at the line type's UUID; the line type itself gets no row
    // from this. The object is also remembered, so that tests can pass plain UUIDs to
    // spectrumTemplate.
    UUID templateType(const LineType& refersTo) {
        const TemplateType type(refersTo);
        database().perform([&](auto& c) { TemplateTypeTable::insert(type, c); });
        templateTypes_.emplace(type.uuid, type);
        return type.uuid;
    }
    // Takes only UUIDs returned by templateType, since at() throws for others. Order and repeats
    // go into the record as given.
    UUID spectrumTemplate(const std::vector<UUID>& templateTypes) {
        SpectrumTemplateRecord record;
        record.uuid = UUID();
        record.createdOn = "0a:1b:2c:3d:4e:5f";
        record.name = "Template";
        record.identifier = record.uuid.uuidString();
        for (const auto& uuid : templateTypes) record.catalogItems.push_back(templateTypes_.at(uuid));
        database().perform([&](auto& c) { SpectrumTemplateTable::insert(record, c); });
        return record.uuid;
    }
    // Needs a row with a stored list, because the blob is dereferenced without a check.
    std::vector<UUID> templateList(const UUID& uuid) {
        return UUIDArray::fromColumnValue(
                   *blob("SELECT templateTypes FROM SpectrumTemplateTable WHERE uuid = '" + uuid.uuidString() + "'"))
            ->uuids();
    }
    // Empty when the template type has no row, which is how a test sees that it was deleted.
    std::optional<std::string> referredLineType(const UUID& templateType) {
        return text("SELECT lineTypeUUID FROM TemplateType WHERE uuid = '" + templateType.uuidString() + "'");
    }

    // Created together with the fixture object, before SetUp runs. They have no rows until a test
    // saves a library that lists them.
    LineType a = make("Al"), b = make("B"), c = make("C"), d = make("Na");
    std::map<UUID, TemplateType> templateTypes_;
};

// Deleting B has to reach the library lists, the template type that refers to it and the spectrum
// templates listing that template type. Each list that held it loses only that entry and gains one
// revision.
TEST_F(LineTypeSynchronisationTest, DeletingFiltersEveryListInOrderAndRewritesOnlyTheListsThatHeldIt) {
    auto listing = library("Listing", {a, b, a, c});
    auto other = library("Other", {c});
    saveLineTypeLibrary(database(), listing);
    saveLineTypeLibrary(database(), other);
    const auto withoutList = library("Without list");
    saveLineTypeLibrary(database(), withoutList);
    // A NULL list is not the same as an empty one; the deletion has to pass over it without
    // failing or writing the row.
    exec("UPDATE LineTypeLibrary SET lineTypes = NULL WHERE libraryName = 'Without list'");
    const auto t1 = templateType(a), t2 = templateType(b), t3 = templateType(c);
    const auto spectrum = spectrumTemplate({t3, t2, t1, t3});
    const auto untouched = spectrumTemplate({t1});

    deleteLineType(database(), b);
    EXPECT_EQ(storedList(listing.uuid), (std::vector<UUID>{a.uuid, a.uuid, c.uuid}));
    EXPECT_EQ(storedList(other.uuid), std::vector<UUID>{c.uuid});
    EXPECT_EQ(revision(listing.uuid), 1);
    EXPECT_EQ(revision(other.uuid), 0) << "a catalog that never listed B keeps its revision";
    EXPECT_EQ(revision(withoutList.uuid), 0);
    // t2 refers to B and disappears with it. The other three entries keep their places, including
    // the second t3.
    EXPECT_EQ(templateList(spectrum), (std::vector<UUID>{t3, t1, t3}));
    EXPECT_EQ(templateList(untouched), std::vector<UUID>{t1});
    EXPECT_EQ(integer("SELECT sum(revision) FROM SpectrumTemplateTable"), 1) << "only the template that held B";
    EXPECT_FALSE(referredLineType(t2));
    EXPECT_FALSE(containsLineType(database(), b.uuid));
    EXPECT_EQ(lineTypeRows(), 2);

    deleteLineTypesWith(database(), {}); // changes no list, so no revision
    EXPECT_EQ(revision(listing.uuid), 1);
    EXPECT_EQ(integer("SELECT sum(revision) FROM SpectrumTemplateTable"), 1);

    // A database without the template tables: only the catalogs follow.
    exec("DROP TABLE SpectrumTemplateTable");
    exec("DROP TABLE TemplateType");
    // The two dropped tables must not make the deletion fail. [A, A, C] becomes [A, A].
    deleteLineType(database(), c);
    EXPECT_EQ(storedList(listing.uuid), (std::vector<UUID>{a.uuid, a.uuid}));
    EXPECT_FALSE(containsLineType(database(), c.uuid));
}

TEST_F(LineTypeSynchronisationTest, ReplacingPutsTheReplacingLineTypeInPlaceOfTheReplacedOnes) {
    const auto abc = library("ABC", {a, b, c});
    const auto ac = library("AC", {a, c});
    const auto none = library("None", {d});
    for (const auto& record : {abc, ac, none}) saveLineTypeLibrary(database(), record);
    const auto refersToB = templateType(b), refersToA = templateType(a);

    replaceLineTypes(database(), {b}, d.uuid);
    // The replaced line type is taken out and the replacing one is added at the end, not at the
    // old position: [A, B, C] becomes [A, C, D].
    EXPECT_EQ(storedList(abc.uuid), (std::vector<UUID>{a.uuid, c.uuid, d.uuid}));
    EXPECT_EQ(revision(ac.uuid), 0); // listed none of them: not written
    EXPECT_EQ(revision(none.uuid), 0);
    EXPECT_EQ(referredLineType(refersToB), d.uuid.uuidString());
    EXPECT_EQ(referredLineType(refersToA), a.uuid.uuidString());
    EXPECT_FALSE(containsLineType(database(), b.uuid));

    // The replacing line type listed among the replaced ones keeps its row.
    replaceLineTypes(database(), {a, c, d}, d.uuid);
    // Two replaced entries yield one D: [A, C] becomes [D], and [A, C, D] also becomes [D].
    EXPECT_EQ(storedList(ac.uuid), std::vector<UUID>{d.uuid});
    EXPECT_EQ(storedList(abc.uuid), std::vector<UUID>{d.uuid}) << "the replacing one is listed once";
    EXPECT_TRUE(containsLineType(database(), d.uuid));
    EXPECT_EQ(lineTypeRows(), 1);
    EXPECT_EQ(referredLineType(refersToA), d.uuid.uuidString());
}

// The trigger refuses the removal of the LineType row itself. Whatever was already changed in
// libraries, template types and spectrum templates must be undone with it, for a deletion and for
// a merge.
TEST_F(LineTypeSynchronisationTest, AFailingPassLeavesLibrariesTemplatesAndLineTypesAsTheyWere) {
    saveLineTypeLibrary(database(), library("Listing", {a, b}));
    const auto t = templateType(b);
    spectrumTemplate({t});
    exec("CREATE TRIGGER refuse BEFORE DELETE ON LineType BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = dump();
    EXPECT_THROW(deleteLineType(database(), b), ReferenceDatabaseError);
    EXPECT_THROW(replaceLineTypes(database(), {b}, a.uuid), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
}

} // namespace
} // namespace chemistry::testing

namespace chemistry::testing {
namespace {

// Runs on the tables made by the complete set-up instead of creating the template tables by hand,
// and reads the results through the table types instead of SQL.
TEST_F(LineTypeLibraryTableTest, TheSpectrumTemplateTablesFollowDeletedAndMergedLineTypes) {
    setUpReferenceDatabase(database_);
    const auto a = make("Al"), b = make("B"), d = make("Na");
    saveLineTypeLibrary(database(), library("Listing", {a, b, d}));
    const TemplateType refersToA(a), refersToB(b);
    SpectrumTemplateRecord spectrumTemplate;
    spectrumTemplate.uuid = UUID();
    spectrumTemplate.createdOn = "0a:1b:2c:3d:4e:5f";
    spectrumTemplate.name = "Template";
    spectrumTemplate.identifier = "template.id";
    spectrumTemplate.catalogItems = {refersToA, refersToB};
    // This insert also stores the listed template types, which is why they can be looked up below
    // without having been inserted on their own.
    database().perform([&](auto& c) { SpectrumTemplateTable::insert(spectrumTemplate, c); });

    deleteLineType(database(), b);
    const auto stored = database().item<SpectrumTemplateTable>(spectrumTemplate.uuid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->catalogItems.size(), 1u);
    EXPECT_EQ(stored->catalogItems.front().uuid, refersToA.uuid);
    EXPECT_EQ(stored->revision, 1);
    // Deleting B removes the template type that referred to it, whereas merging A into D below
    // keeps the template type and points it at D.
    EXPECT_FALSE(database().item<TemplateTypeTable>(refersToB.uuid));

    replaceLineTypes(database(), {a}, d.uuid);
    EXPECT_EQ(database().item<TemplateTypeTable>(refersToA.uuid)->lineTypeUUID, d.uuid);
    // [A, D] with A merged into D: D, listed already, stays listed once.
    EXPECT_EQ(uuidsOf(lineTypeLibraryNamed(database(), "Listing")->catalogItems), std::vector<UUID>{d.uuid});
    // Undoes the set-up call at the start of the test, as the database belongs to this test alone.
    setUpReferenceDatabase(nullptr);
}

} // namespace
} // namespace chemistry::testing

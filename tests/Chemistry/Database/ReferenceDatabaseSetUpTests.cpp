// The set-up's indexes of the searched columns: made on a file that lacks them (as older builds
// leave it), used by the lookups, and changing neither the tables nor any lookup's result or order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "DatabaseFixture.hpp"

namespace chemistry::testing {
namespace {

using customunits::IonType;

// Repeats one character through the 8-4-4-4-12 pattern, so 'A' gives
// AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA. It must be a hexadecimal digit, since the parsed result is
// dereferenced without a check.
platform::UUID uuid(char digit) {
    return *platform::UUID::fromString(std::string(8, digit) + "-" + std::string(4, digit) + "-" +
                                       std::string(4, digit) + "-" + std::string(4, digit) + "-" +
                                       std::string(12, digit));
}

// Keeps the order of the result, so that two texts differ when only the order differs. No result
// and an empty result both give an empty text.
std::string uuids(const std::optional<std::vector<LineType>>& found) {
    std::string text;
    if (found)
        for (const auto& type : *found) text += type.uuid.uuidString() + " ";
    return text;
}

class SearchIndexTest : public DatabaseTest {
protected:
    // The names are collected completely before the first DROP runs, so no statement is still
    // reading the schema while it changes. The rows are written afterwards, into tables without
    // these indexes.
    void SetUp() override {
        DatabaseTest::SetUp();
        prepareReferenceDatabase(database());
        // The file as a build without indexes leaves it: every table and column, no index of ours.
        for (const auto& name : indexNames()) exec("DROP INDEX " + referencedatabase::quoteIdentifier(name));
        fill();
    }

    std::vector<std::string> indexNames() {
        std::vector<std::string> names;
        // SQLite keeps no SQL text for the indexes it makes itself for primary keys and unique
        // columns, and it refuses to drop them. The condition leaves those out, so each name
        // returned can be dropped.
        referencedatabase::Statement statement(
            db(), "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
        while (statement.step()) names.push_back(statement.text(0));
        return names;
    }

    // Rows whose UUID order runs against their table order, with repeated formulas, masses and
    // catalog names, so that a lookup reading an index in another order would show.
    void fill() {
        // Each call gives the same formula, and so the same mass, under another UUID.
        const auto water = [](char digit) {
            return LineType::fromDescriptiveString("H!L2!NO", std::nullopt, IonType::cation, uuid(digit));
        };
        // The line types are written as E, D, C and then B, A, 2, which is falling UUID order, and
        // the libraries as F and then 1. A lookup that sorted by UUID would return them the other
        // way round.
        LineTypeLibraryRecord first;
        first.uuid = uuid('F');
        first.name = "Shared";
        first.identifier = "first";
        first.catalogItems = {water('E'), LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation, uuid('D')),
                              water('C')};
        // The copy keeps the name Shared, so a search by library name has two candidates and its
        // choice depends on the order in which rows are visited.
        LineTypeLibraryRecord second = first;
        second.uuid = uuid('1');
        second.identifier = "second";
        second.catalogItems = {water('B'), LineType::fromDescriptiveString("Na", std::nullopt, IonType::anion, uuid('A')),
                               water('2')};
        saveLineTypeLibrary(database(), first);
        saveLineTypeLibrary(database(), second);

        ClusterTypeCatalogRecord clusters;
        clusters.uuid = uuid('9');
        clusters.name = "Shared";
        clusters.identifier = "clusters";
        // The digits are neither rising nor falling, so a catalog that came back sorted by UUID
        // would not match this order.
        for (const char digit : {'8', '3', '7', '4', '6', '5'})
            clusters.catalogItems.emplace_back(uuid(digit), digit, uuid('0'), std::nullopt, uuid('0'), "W",
                                               std::string("type ") + digit, systemBlueColor(), "m", false, false);
        saveClusterTypeLibrary(database(), clusters);
        // The same six types in reverse under another catalog UUID: one catalog lists 8 3 7 4 6 5,
        // the other 5 6 4 7 3 8. Each has to keep its own order although they share the types.
        auto again = clusters;
        again.uuid = uuid('0');
        again.identifier = "again";
        std::reverse(again.catalogItems.begin(), again.catalogItems.end());
        saveClusterTypeLibrary(database(), again);
    }

    /// What every indexed lookup answers, in the order it answers.
    std::vector<std::string> answers() {
        // These two serve only as search keys, for their molecule and mass, and are not stored.
        const auto water = LineType::fromDescriptiveString("H!L2!NO", std::nullopt, IonType::cation);
        const auto sodium = LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
        // No expected values are written down: the list is taken before and after the indexes are
        // made and compared with itself. The label at the start of each line shows which lookup
        // changed.
        std::vector<std::string> result = {
            "formula " + uuids(lineTypes(database(), water.molecule, IonType::cation, 1)),
            "formula " + uuids(lineTypes(database(), sodium.molecule, IonType::anion, 1)),
            "mass " + uuids(lineTypesMass(database(), water.mass(), IonType::cation)),
            "mass " + uuids(lineTypesMass(database(), sodium.mass(), IonType::cation)),
            "catalog " + uuids(lineTypesInLibrary(database(), "Shared")),
        };
        // E, A and 2 are line types from the first row to the last, while 5 belongs to a cluster
        // type only, so a search without a match is covered too.
        for (const char digit : {'E', 'A', '2', '5'})
            result.push_back("uuid " + uuids(lineTypes(database(), std::vector{uuid(digit)})));
        const auto named = lineTypeLibraryNamed(database(), "Shared");
        result.push_back("named " + (named ? named->uuid.uuidString() + " " + uuids(named->catalogItems) : ""));
        const auto identified = lineTypeLibraryWithIdentifier(database(), "second");
        result.push_back("identifier " + (identified ? identified->uuid.uuidString() : ""));
        for (const char digit : {'9', '0'}) {
            std::string line = "clusters ";
            if (const auto catalog = clusterTypeLibrary(database(), uuid(digit)))
                for (const auto& type : catalog->catalogItems) line += type.uuid.uuidString() + " ";
            result.push_back(line);
        }
        const auto matching = clusterTypeLibraryMatching(database(), "Shared");
        result.push_back("cluster catalog " + (matching ? matching->uuid.uuidString() : ""));
        const auto type = chemistry::clusterType(database(), uuid('7'));
        result.push_back("cluster type " + (type ? type->name : ""));
        return result;
    }

    // Asks SQLite how it would run the statement without running it, so the question marks can
    // stay unbound. Column 3 of each plan row holds the readable text, which names the index if
    // one is used.
    std::string plan(const std::string& sql) {
        std::string text;
        referencedatabase::Statement statement(db(), "EXPLAIN QUERY PLAN " + sql);
        while (statement.step()) text += statement.text(3) + "; ";
        return text;
    }
};

TEST_F(SearchIndexTest, IndexesChangeNoTableAndNoLookupsResultOrOrder) {
    // Both snapshots have to be taken before the set-up runs, as they are the reference for the
    // comparisons below.
    const auto tablesBefore = dump();
    const auto answersBefore = answers();
    // The first answers mean something only if they came from a file without the set-up's indexes,
    // so the test stops here otherwise.
    ASSERT_TRUE(indexNames().empty() || indexNames().front().rfind("sqlite_", 0) == 0);

    prepareReferenceDatabase(database());
    const auto made = indexNames();
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(dump(), tablesBefore);
    EXPECT_EQ(answers(), answersBefore);

    // Running the set-up again makes nothing new.
    prepareReferenceDatabase(database());
    // Equal lists mean that the second run neither added an index nor dropped or renamed one.
    EXPECT_EQ(indexNames(), made);
}

TEST_F(SearchIndexTest, TheLookupsSearchThroughAnIndex) {
    prepareReferenceDatabase(database());
    // Each entry pairs a search with the index its plan must name. The search of LineType by UUID
    // expects the automatic index SQLite makes for a key, the others expect one made by the
    // set-up.
    const std::pair<const char*, const char*> lookups[] = {
        {"SELECT \"uuid\" FROM \"LineType\" WHERE \"orderedChemicalFormula\" = ? AND \"ionType\" = ? AND "
         "\"degreeOfIonisation\" = ?",
         "LineType_orderedChemicalFormula_index"},
        {"SELECT \"uuid\" FROM \"LineType\" WHERE \"mass\" = ? AND \"ionType\" = ?", "LineType_mass_index"},
        {"SELECT \"mass\" FROM \"LineType\" WHERE \"uuid\" = ?", "sqlite_autoindex_LineType_1"},
        {"SELECT \"id\" FROM \"ClusterType\" WHERE \"uuid\" = ?", "ClusterType_uuid_index"},
        {"SELECT \"uuid\" FROM \"LineTypeLibrary\" WHERE \"libraryName\" = ?", "LineTypeLibrary_libraryName_index"},
        {"SELECT \"uuid\" FROM \"LineTypeLibrary\" WHERE \"libraryIdentifier\" = ?",
         "LineTypeLibrary_libraryIdentifier_index"},
        {"SELECT \"uuid\" FROM \"ClusterTypeLibrary\" WHERE \"libraryName\" = ?",
         "ClusterTypeLibrary_libraryName_index"},
        {"SELECT \"uuid\" FROM \"CompositionTypeLibraryTable\" WHERE \"libraryIDLName\" = ?",
         "CompositionTypeLibraryTable_libraryIDLName_index"},
        {"SELECT \"uuid\" FROM \"TargetTable\" WHERE (\"targetName\" = ?)", "TargetTable_targetName_index"},
        {"SELECT \"id\" FROM \"ReferenceLibraryTable\" WHERE (\"libraryName\" = ?)",
         "ReferenceLibraryTable_libraryName_index"},
    };
    // A scan of the whole table would not name the expected index, so the search in the plan text
    // fails, and the message prints the statement with its plan.
    for (const auto& [sql, index] : lookups) EXPECT_NE(plan(sql).find(index), std::string::npos) << sql << "\n" << plan(sql);
    // A key that has its own index gets no second one.
    for (const auto& name : indexNames()) EXPECT_EQ(name.find("LineType_uuid"), std::string::npos);
}

// An earlier build stored the Default composition catalog under a random UUID; the set-up gives
// it the one the windows ask for, once, and leaves a database that has that one alone.
TEST_F(DatabaseTest, TheSetUpGivesAnEarlierBuildsDefaultCompositionCatalogItsFixedUUID) {
    // The first run makes the tables, so that the catalogs can be stored as an earlier build would
    // have left them.
    prepareReferenceDatabase(database());
    const auto fixed = CompositionTypeLibrary::defaultLibraryUUID();
    // Three catalogs that differ in one respect each: one has the name Default without the flag,
    // one has both, and one has another name. Only the flagged one holds an item, which later
    // tells which of them was adopted.
    CompositionTypeCatalogRecord mine, earlier, other;
    mine.name = "Default";
    earlier.name = "Default";
    earlier.isDefault = true;
    earlier.catalogItems = {compositionType("Ice")};
    other.name = "Grains";
    for (const auto* record : {&mine, &earlier, &other}) saveCompositionTypeLibrary(database(), *record);
    // If the new record already had the fixed UUID, there would be nothing to adopt and the checks
    // below would prove nothing.
    ASSERT_NE(earlier.uuid, fixed);

    prepareReferenceDatabase(database());
    const auto adopted = compositionTypeLibrary(database(), fixed);
    ASSERT_TRUE(adopted) << "the default-flagged Default takes the fixed UUID";
    EXPECT_EQ(adopted->catalogItems.size(), 1u);
    // The catalog is moved and not copied, so its former UUID must no longer be found.
    EXPECT_FALSE(containsCompositionTypeLibrary(database(), earlier.uuid));
    EXPECT_TRUE(containsCompositionTypeLibrary(database(), mine.uuid));
    EXPECT_TRUE(containsCompositionTypeLibrary(database(), other.uuid));

    prepareReferenceDatabase(database());
    // The unflagged Default is the tempting candidate for a second adoption. It keeps its own
    // UUID, because the fixed one is now taken.
    EXPECT_TRUE(containsCompositionTypeLibrary(database(), mine.uuid)) << "a second set-up changes nothing";
    // Three entries remain although two of them share the name Default.
    EXPECT_EQ(compositionTypeLibraryNames(database()).size(), 3u);
}

} // namespace
} // namespace chemistry::testing

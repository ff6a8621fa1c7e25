/*
 * Checks the reference database that the build generates, first as a new installation reads it and
 * then as the source of an update to a user's existing database. The read-only tests open the
 * generated file through shippedDatabase() and compare its catalogs, isotopes, cluster ions and
 * templates with what the program builds in code. The update tests prepare a user database in a
 * temporary application folder, disconnect, call update(), and connect again to inspect the rows
 * and the report. The last tests work on copies of the file and hold the line type digest to an
 * independent second computation, because digests recorded in users' databases must stay
 * comparable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "AppFixtures.hpp"
#include "../../../Chemistry/LineTypes/LineTypeFixtures.hpp"
#include "EarlierBuildDatabase.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "Velorametrics/Core/Application/InstalledContent.hpp"

namespace velorametrics {
namespace {

using chemistry::LineType;
using Species = std::tuple<std::string, customunits::IonType, std::int64_t>;

// A query that yields no integer gives -1, a value count(*) cannot return, so a failed read does
// not pass for an empty table in the comparisons below.
std::int64_t count(referencedatabase::Connection& c, const std::string& sql) {
    referencedatabase::Statement statement(c, sql);
    return statement.scalarInt64().value_or(-1);
}

// Each call makes a connection of its own to the generated file itself, not to a copy, so tests
// using it should only read. The returned pointer owns the connection: a reference taken from
// database() must not outlive it. In one-line uses such as
// defaultCatalogItems(*shippedDatabase()->database()) the temporary lives until the end of the
// full expression, long enough for the items to be returned by value.
std::shared_ptr<AppDatabase> shippedDatabase() {
    auto database = std::make_shared<AppDatabase>();
    database->connect(std::filesystem::path(VELO_GENERATED_REFERENCE_DATABASE));
    return database;
}

// A database without the Default line catalog gives an empty list, not a failure. Callers that
// compare two lists should therefore also know that one of them has content, as the first test
// establishes with its lower bound on the size.
std::vector<LineType> defaultCatalogItems(referencedatabase::Connection& c) {
    const auto lines = chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
    return lines ? lines->catalogItems : std::vector<LineType>{};
}

/// The isotope of a line type of one atom of one isotope (¹²C), as (symbol, mass number).
std::optional<std::pair<std::string, std::int64_t>> singleIsotope(const LineType& type) {
    // The null check comes before the dereference two lines down, since the atoms are held by
    // pointer and an entry may be empty.
    if (type.molecule.atoms.size() != 1 || !type.molecule.atoms[0]) return std::nullopt;
    const auto& atom = *type.molecule.atoms[0];
    // Multiplicity matters as well as the atom count: a molecule of two like atoms can be a single
    // entry with multiplicity 2, and it is no isotope of the element by itself.
    if (atom.type() != chemistry::AtomType::isotope || atom.multiplicity() != 1) return std::nullopt;
    // An isotope without an element gets the empty symbol, so it lands under a key of its own in
    // the caller's maps and does not dereference null.
    return std::make_pair(atom.element() ? atom.element()->symbol : std::string(), atom.massNumber());
}

// The reference database that the build generates for new installations.
TEST(ShippedDatabase, HoldsTheDefaultCatalogsAtTheCurrentVersion) {
    auto database = std::make_shared<AppDatabase>();
    database->connect(std::filesystem::path(VELO_GENERATED_REFERENCE_DATABASE));
    auto& c = *database->database();
    EXPECT_EQ(AppDatabase::userVersion(c), AppDatabase::currentUserVersion);
    // With the version already current, migrate() must find nothing to do. Any other outcome would
    // mean that a new installation starts with a migration.
    EXPECT_EQ(database->migrate(), AppDatabase::MigrationOutcome::unchanged);

    const auto lines = chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->isDefault);
    // The expected size comes from the catalog built in code, so adding a built-in type needs no
    // edit here. The lower bound that follows catches the case where both sides are empty and
    // therefore equal.
    EXPECT_EQ(lines->catalogItems.size(), chemistry::LineTypeLibrary::withDefault(true)->catalogItems().size());
    EXPECT_GT(lines->catalogItems.size(), 10u);

    const auto clusterCatalogs = chemistry::ClusterTypeLibraryTable::allItems(c);
    // The size is asserted, not merely expected, because the next lines index element 0 and would
    // read past the end of an empty list.
    ASSERT_EQ(clusterCatalogs.size(), 1u);
    EXPECT_TRUE(clusterCatalogs[0].isDefault);
    EXPECT_FALSE(clusterCatalogs[0].catalogItems.empty());
    const auto compositionCatalogs = chemistry::CompositionTypeLibraryTable::allItems(c);
    ASSERT_EQ(compositionCatalogs.size(), 1u);
    EXPECT_EQ(compositionCatalogs[0].uuid, chemistry::CompositionTypeLibrary::defaultLibraryUUID());
    EXPECT_TRUE(compositionCatalogs[0].isDefault);
    EXPECT_FALSE(compositionCatalogs[0].catalogItems.empty());

    // These counts go straight to the tables, so they include only rows flagged as default in the
    // file, whatever the catalog classes would add or filter.
    EXPECT_EQ(count(c, "SELECT count(*) FROM \"TargetTable\" WHERE \"isDefault\" = 1"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) FROM \"SpectrumTemplateTable\" WHERE \"isDefault\" = 1"), 4);
    EXPECT_GT(count(c, "SELECT count(*) FROM \"TemplateType\""), 0);

    // Served for download, it passes the checks of a downloaded database within their limits.
    EXPECT_GT(AppDatabase::readDownloadedDatabase(VELO_GENERATED_REFERENCE_DATABASE), lines->catalogItems.size());
}

TEST(ShippedDatabase, ShipsTheIsotopesOfDustElementsWithTheirMainIsotopeMarked) {
    const auto database = shippedDatabase();
    const auto items = defaultCatalogItems(*database->database());
    // Two maps by element symbol: every isotope found as a cation, and the subset marked as main.
    // Sets keep the comparison independent of the catalog's order.
    std::map<std::string, std::set<std::int64_t>> isotopes, main;
    for (const auto& item : items) {
        const auto isotope = singleIsotope(item);
        // Only cations are gathered. The same isotope may also be listed with another ion type,
        // and counting that entry would say nothing more about which isotopes are present.
        if (!isotope || item.ionType != customunits::IonType::cation) continue;
        isotopes[isotope->first].insert(isotope->second);
        // A type without the mark ends the test here, since the next line dereferences the
        // optional.
        ASSERT_TRUE(item.isMainIsotopologue) << item.formula() << " says whether it is the main isotope";
        if (*item.isMainIsotopologue) main[isotope->first].insert(isotope->second);
    }
    // Natural isotopes and the most abundant one, as the tables of isotopic compositions give them.
    const std::map<std::string, std::pair<std::set<std::int64_t>, std::int64_t>> expected{
        {"H", {{1, 2}, 1}},           {"C", {{12, 13}, 12}},          {"N", {{14, 15}, 14}},
        {"O", {{16, 17, 18}, 16}},    {"Na", {{23}, 23}},             {"Mg", {{24, 25, 26}, 24}},
        {"Al", {{27}, 27}},           {"Si", {{28, 29, 30}, 28}},     {"K", {{39, 40, 41}, 39}},
        {"Ca", {{40, 42, 43, 44, 46, 48}, 40}}, {"Fe", {{54, 56, 57, 58}, 56}}, {"Rh", {{103}, 103}}};
    // For "Mg" the cations found must be exactly 24, 25 and 26, with only 24 marked. Indexing with
    // [] creates an empty set for an element the catalog lacks, so such an element is reported as
    // a mismatch under its symbol and the loop goes on to the next.
    for (const auto& [symbol, want] : expected) {
        SCOPED_TRACE(symbol);
        EXPECT_EQ(isotopes[symbol], want.first);
        EXPECT_EQ(main[symbol], std::set<std::int64_t>{want.second});
    }
    // Goes over every element with a marked isotope, including those outside the table above, so a
    // second mark on an element not listed there is found too.
    for (const auto& [symbol, marked] : main) EXPECT_EQ(marked.size(), 1u) << symbol << ": one main isotope";

    // Beside them the average-mass types stay, and the catalog holds no species twice.
    std::set<std::tuple<std::string, customunits::IonType, std::int64_t>> species;
    // A species is formula, ion type and degree of ionisation together: the same formula as cation
    // and as anion counts as two species, while a repeat of all three makes emplace report false.
    for (const auto& item : items)
        EXPECT_TRUE(species.emplace(item.formula(), item.ionType, item.degreeOfIonisation).second)
            << item.formula() << " twice";
    // These formulas carry no mass numbers, which is how a type of average mass differs from an
    // isotope such as ²⁴Mg in the same catalog.
    for (const char* average : {"K", "Mg", "Fe", "H₂O"})
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const LineType& t) { return t.formula() == average; }))
            << average;

    // Water's isotopologues, the main one marked, under the built-in water type's fixed UUID.
    std::map<std::string, bool> water;
    // Each condition removes a different neighbour of water. The cluster check is needed beside
    // the mass limit: one water with a hydrogen weighs about 18.011 + 1.008 = 19.018, which is
    // below 21. The mass limit in turn still admits ¹H₂¹⁸O at about 20.01. The check of
    // isMainIsotopologue stands first because the body dereferences it.
    for (const auto& item : items)
        if (item.isMainIsotopologue && !chemistry::hasAverageMass(item) && item.formula().find("H") != std::string::npos &&
            item.formula().find("O") != std::string::npos && item.molecule.atoms.size() >= 2 && !item.clusterIon &&
            item.mass() < 21)
            water[item.formula()] = *item.isMainIsotopologue;
    // Comparing the whole map finds a missing isotopologue, an extra one and a wrong mark in one
    // step.
    EXPECT_EQ(water, (std::map<std::string, bool>{
                         {"¹H₂¹⁶O", true}, {"¹H₂¹⁷O", false}, {"¹H₂¹⁸O", false}, {"¹H²H¹⁶O", false}}));
    // The match is by UUID and not by formula: a catalog entry with the right formula under a new
    // identity would pass the checks above, yet code that refers to the built-in type would not
    // find it.
    for (const auto& builtIn : {LineType::hydrogen(), LineType::water(), LineType::sodium(), LineType::potassium(),
                                LineType::carbon(), LineType::oxygen()})
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const LineType& t) { return t.uuid == builtIn.uuid; }))
            << builtIn.formula() << " is the built-in type itself";
}

// Looks each cluster up by family and length, from 1 to 10, instead of scanning the catalog, so
// the query itself is tested together with the stored rows.
TEST(ShippedDatabase, ShipsOneClusterIonTypeOfEachLengthOfBothWaterClusterFamilies) {
    const auto database = shippedDatabase();
    // Masses of the most abundant isotopes, with the added atom taken as neutral: no electron mass
    // is subtracted. An electron is about 0.00055, far above the tolerance of 1e-6 used below, so
    // a change of that convention would fail here.
    constexpr double water = 18.0105646863, hydrogen = 1.0078250321, sodium = 22.98976967;
    for (const auto& [cluster, ion] :
         {std::pair{chemistry::ClusterType::wxH(), hydrogen}, std::pair{chemistry::ClusterType::wxNa(), sodium}}) {
        for (std::int64_t n = 1; n <= 10; ++n) {
            SCOPED_TRACE(cluster.uuidString() + " n = " + std::to_string(n));
            const auto found = chemistry::lineTypesCluster(*database, cluster, n, customunits::IonType::cation);
            ASSERT_TRUE(found);
            ASSERT_EQ(found->size(), 1u) << "the statistics windows take one type per length";
            // For n = 2 with hydrogen this is 2 × 18.0105646863 + 1.0078250321 = 37.0289544047;
            // for n = 1 with sodium it is 41.0003343563.
            EXPECT_NEAR(found->front().mass(), n * water + ion, 1e-6);
            // Compared with true instead of dereferenced, so a type that has no mark at all fails
            // like one marked false.
            EXPECT_EQ(found->front().isMainIsotopologue, true);
        }
    }
}

TEST(ShippedDatabase, ClusterTypesHaveColoursOfTheirOwn) {
    const auto database = shippedDatabase();
    // Holds the colours of the types already visited. Each new one is compared with all before it,
    // which for three types covers the three possible pairs.
    std::vector<platform::PlatformColor> colors;
    for (const auto& uuid : {chemistry::ClusterType::wxH(), chemistry::ClusterType::wxNa(), chemistry::ClusterType::wxK()}) {
        const auto type = chemistry::ClusterTypeTable::item(uuid, *database->database());
        ASSERT_TRUE(type);
        EXPECT_FALSE(type->color.isCatalogColor()) << type->name << ": not the label colour, black on a dark plot";
        for (const auto& other : colors) EXPECT_NE(type->color, other) << type->name;
        colors.push_back(type->color);
    }
}

// A template's types name line types the database holds, one of each formula of its built-in
// set: a type that cannot be found shows as the default line type in every row of the window.
TEST(ShippedDatabase, EveryTemplateTypeNamesAStoredLineTypeOfItsSet) {
    const auto database = shippedDatabase();
    auto& c = *database->database();
    // Multisets, because a formula that occurs in several templates must be named once for each of
    // them. With plain sets, a template lacking a type that another one has would go unnoticed.
    std::multiset<std::string> expected, named;
    for (const auto* set : {"Ice", "Robust", "Silicate", "Silicate_Ice"}) {
        const auto formulas = chemistry::SpectrumTemplate::builtInFormulas(set);
        ASSERT_TRUE(formulas) << set;
        for (const auto formula : *formulas) {
            // The listed text is turned into a line type first, so that both sides are compared by
            // what formula() returns and a difference in spelling between the list and the stored
            // type does not count.
            LineType made;
            made.descriptiveString = std::string(formula);
            made.updateStructure(false, std::nullopt, 0.45);
            expected.insert(made.formula());
        }
    }
    referencedatabase::Statement statement(c, "SELECT \"lineTypeUUID\" FROM \"TemplateType\"");
    while (statement.step()) {
        const auto uuid = platform::UUID::fromString(statement.text(0));
        ASSERT_TRUE(uuid);
        // A UUID that reads correctly can still point at no row, so the lookup is asserted
        // separately from the parse above.
        const auto type = chemistry::LineTypeTable::item(*uuid, c);
        ASSERT_TRUE(type) << "a template type names " << statement.text(0) << ", which no row holds";
        named.insert(type->formula());
    }
    // The query read the types of all templates in the file, so this also fails if a template
    // outside the four sets brings types of its own.
    EXPECT_EQ(named, expected);
}

// Each build writes the same identities, so that an update finds the rows an earlier one installed.
TEST(ShippedDatabase, TheDefaultLineTypesKeepTheirIdentityFromBuildToBuild) {
    testsupport::TemporaryFolder folder;
    const auto again = folder.path / "again.sqlite";
    // The assignment in front of the program sets the variable for that one command and relies on
    // a POSIX shell behind std::system. The quotes keep paths with spaces in one piece.
    const std::string command = std::string("VELO_RESOURCES_DIR=\"") + VELO_RESOURCES_DIR + "\" \"" +
                                VELO_MAKE_REFERENCE_DATABASE + "\" \"" + again.string() + "\"";
    // The status is asserted before connecting, because without a finished file the comparisons
    // below would have nothing meaningful to read.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto rebuilt = std::make_shared<AppDatabase>();
    rebuilt->connect(again);
    // The query has no ORDER BY, so the rows may come in any order. The multiset removes that
    // order but keeps how often each line type is named.
    const auto templateLineTypes = [](referencedatabase::Connection& c) {
        std::multiset<std::string> lineTypes;
        referencedatabase::Statement statement(c, "SELECT \"lineTypeUUID\" FROM \"TemplateType\"");
        while (statement.step()) lineTypes.insert(statement.text(0));
        return lineTypes;
    };
    EXPECT_EQ(templateLineTypes(*shippedDatabase()->database()), templateLineTypes(*rebuilt->database()))
        << "the templates' types keep their line types";
    const auto first = defaultCatalogItems(*shippedDatabase()->database());
    const auto second = defaultCatalogItems(*rebuilt->database());
    ASSERT_EQ(first.size(), second.size());
    // Items are compared by position, so the order of the catalog is held constant along with the
    // UUIDs. The equal sizes asserted above keep second[i] in range.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].uuid, second[i].uuid) << first[i].formula();
        EXPECT_EQ(first[i].clusterIon.has_value(), second[i].clusterIon.has_value());
        // Both sides are checked before the access. If only one has a cluster ion, the line above
        // has already recorded the failure.
        if (first[i].clusterIon && second[i].clusterIon) {
            EXPECT_EQ(first[i].clusterIon->uuid, second[i].clusterIon->uuid) << first[i].formula();
        }
    }
}

// A user's database installed by an earlier build, whose Default line catalog had only the types
// of average mass under identities of their own, gets the new types in an update: each earlier
// type the user left as it was is merged into its successor, so that no species is there twice,
// and documents naming it find the successor through its compatibility record; the type the user
// changed stays once, no longer default, and so does the user's own type.
TEST(ShippedDatabase, AnEarlierBuildsDatabaseTakesTheNewDefaultTypesInAnUpdate) {
    testing::TemporaryApplication app;
    AppInfo::setup(app.preferences);
    // The folder has to exist before the earlier database is written into it, and that in turn
    // must happen before connect(), which opens the user's database.
    std::filesystem::create_directories(app.userDatabase().parent_path());
    const auto earlier = testing::writeEarlierBuildsDatabase(VELO_GENERATED_REFERENCE_DATABASE, app.userDatabase());
    const auto shipped = defaultCatalogItems(*shippedDatabase()->database());
    auto database = std::make_shared<AppDatabase>();
    database->connect();
    auto& c = *database->database();
    // Takes the first earlier type of that formula, whatever its ion type, and dereferences the
    // result unchecked: the formula must be among the earlier types.
    const auto earlierOf = [&](const std::string& formula) {
        return *std::find_if(earlier.begin(), earlier.end(), [&](const LineType& t) { return t.formula() == formula; });
    };
    // One changed field is enough to make this row the user's. It is the single exception that the
    // expectations after the update have to allow for.
    auto calcium = earlierOf("Ca");
    calcium.iuapacName = "calcium(1+)";
    ASSERT_TRUE(chemistry::LineTypeTable::update(calcium, c));
    auto mine = LineType::fromDescriptiveString("Ti!L2!NO", std::nullopt, customunits::IonType::cation);
    chemistry::LineTypeTable::insert(mine, c);
    // The user's own catalog lists the earlier carbon and calcium.
    chemistry::LineTypeLibraryRecord own;
    own.uuid = platform::UUID::random();
    own.name = own.identifier = "Mine";
    // The three entries stand for the three cases of an update: an untouched type that will be
    // replaced, a changed one that stays, and one that the user made.
    own.catalogItems = {earlierOf("C"), calcium, mine};
    chemistry::LineTypeLibraryTable::insert(own, c);
    // The update runs on a disconnected database, and c refers to the connection given up here, so
    // the code below takes a new reference, u, after connecting again.
    database->disconnect();

    const auto report = database->update(VELO_GENERATED_REFERENCE_DATABASE);
    database->connect();
    auto& u = *database->database();
    const auto updated = defaultCatalogItems(u);
    // Equal size is asserted first because the loop indexes both lists with the same i. The
    // updated catalog must list the shipped identities in the shipped order.
    ASSERT_EQ(updated.size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(updated[i].uuid, shipped[i].uuid);
        EXPECT_TRUE(chemistry::LineTypeTable::item(shipped[i].uuid, u)) << shipped[i].formula();
    }
    EXPECT_TRUE(chemistry::LineTypeTable::item(mine.uuid, u)) << "the user's own type stays";
    // Formula and ion type together pick the successor, so a cation is not matched with the anion
    // of the same formula. Every earlier type passed in must have one, since the result is
    // dereferenced unchecked.
    const auto successor = [&](const LineType& old) {
        return *std::find_if(shipped.begin(), shipped.end(), [&](const LineType& t) {
            return t.formula() == old.formula() && t.ionType == old.ionType;
        });
    };
    for (const auto& old : earlier) {
        SCOPED_TRACE(old.formula() + (old.ionType == customunits::IonType::anion ? "-" : "+"));
        // The changed calcium was not merged, so neither of the two expectations holds for it. Its
        // own checks follow the loop.
        if (old.uuid == calcium.uuid) continue;
        EXPECT_FALSE(chemistry::LineTypeTable::item(old.uuid, u)) << "merged into its successor";
        EXPECT_EQ(chemistry::CompatibilityTable::compatibleType(old.uuid, u), successor(old).uuid)
            << "documents naming it find the successor";
    }
    const auto kept = chemistry::LineTypeTable::item(calcium.uuid, u);
    ASSERT_TRUE(kept) << "the type the user changed stays";
    EXPECT_EQ(kept->iuapacName, "calcium(1+)");
    EXPECT_FALSE(kept->isDefault) << "the successor is the element's default type; the two can be merged";
    EXPECT_EQ(kept->isMainIsotopologue, false) << "and the main isotopologue of its species";
    // A compatibility record here would send documents that name the user's calcium to the shipped
    // one, although the row they name still exists.
    EXPECT_FALSE(chemistry::CompatibilityTable::compatibleType(calcium.uuid, u));
    // All earlier types but the calcium. The report lists only the calcium as kept: the user's own
    // type stays as well, as checked above, but is not mentioned there.
    EXPECT_EQ(report.mergedEarlierRows.size(), earlier.size() - 1);
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{"line type Ca of an earlier build"})
        << "the built-in types stored as the program makes them are the program's";

    // No species twice but the changed calcium, and the user's catalog names the successor.
    std::map<Species, int> species;
    // Reads the whole table and not just the Default catalog, so a leftover row that no catalog
    // lists any more is counted too.
    for (const auto& type : chemistry::LineTypeTable::allItems(u)) ++species[{type.formula(), type.ionType, type.degreeOfIonisation}];
    for (const auto& [key, count] : species)
        EXPECT_EQ(count, std::get<0>(key) == "Ca" && std::get<1>(key) == customunits::IonType::cation ? 2 : 1)
            << std::get<0>(key);
    const auto ownAfter = chemistry::LineTypeLibraryTable::item(own.uuid, u);
    ASSERT_TRUE(ownAfter);
    std::set<platform::UUID> listed;
    for (const auto& item : ownAfter->catalogItems) listed.insert(item.uuid);
    // Carbon is listed under its successor's UUID, while calcium and the user's type keep theirs:
    // merging a row also has to rewrite the catalogs that name it, or the user's list would lose
    // an entry.
    EXPECT_EQ(listed, (std::set{calcium.uuid, mine.uuid, successor(earlierOf("C")).uuid}));

    // Again: nothing left to merge.
    database->disconnect();
    // The second run meets a database already holding the successors and the kept calcium.
    // Reporting the calcium again would tell the user about the same row at every update.
    const auto again = database->update(VELO_GENERATED_REFERENCE_DATABASE);
    EXPECT_TRUE(again.mergedEarlierRows.empty());
    EXPECT_EQ(again.keptUserRows, std::vector<std::string>{});
}

// The same database after an update by a build that kept no record: the new types beside the
// earlier ones, 333 line types with 114 species twice, and the templates' own types. The next
// update merges them.
TEST(ShippedDatabase, TheDatabaseAnEarlierUpdateLeftWithEachSpeciesTwiceHasEachOnceAfterTheNext) {
    testing::TemporaryApplication app;
    AppInfo::setup(app.preferences);
    std::filesystem::create_directories(app.userDatabase().parent_path());
    const auto earlier = testing::writeEarlierBuildsDatabase(VELO_GENERATED_REFERENCE_DATABASE, app.userDatabase());
    const auto shipped = defaultCatalogItems(*shippedDatabase()->database());
    const auto shippedRows = count(*shippedDatabase()->database(), "SELECT count(*) FROM \"LineType\"");
    // The file holds line types that only the templates use, outside the Default catalog. They are
    // counted apart so that the 333 below speaks of the catalog's types and the earlier ones.
    const auto templatesOwn = shippedRows - static_cast<std::int64_t>(shipped.size());
    auto database = std::make_shared<AppDatabase>();
    database->connect();
    {
        auto& c = *database->database();
        // Recreates the state by hand: the shipped types are added beside the earlier ones, and
        // the Default catalog is then pointed at the shipped list. The earlier rows stay in the
        // table although this catalog no longer lists them.
        chemistry::LineTypeTable::saveAll(shipped, c);
        auto catalog = *chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(), c);
        catalog.catalogItems = shipped;
        ASSERT_TRUE(chemistry::LineTypeLibraryTable::update(catalog, c));
        EXPECT_EQ(count(c, "SELECT count(*) FROM \"LineType\""), 333 + templatesOwn);
    }
    database->disconnect();

    const auto report = database->update(VELO_GENERATED_REFERENCE_DATABASE);
    // Nothing was edited here, so every earlier type is merged, without the one exception of the
    // test before.
    EXPECT_EQ(report.mergedEarlierRows.size(), earlier.size());
    EXPECT_EQ(report.keptUserRows, std::vector<std::string>{});
    database->connect();
    auto& u = *database->database();
    // The table ends with exactly as many rows as the shipped file, which shows that the
    // duplicates are gone and that the templates' own types were neither lost nor doubled.
    EXPECT_EQ(count(u, "SELECT count(*) FROM \"LineType\""), shippedRows);
    std::set<Species> species;
    for (const auto& type : chemistry::LineTypeTable::allItems(u))
        EXPECT_TRUE(species.emplace(type.formula(), type.ionType, type.degreeOfIonisation).second) << type.formula();
}

// A copy of the Default line catalog lists the Default's own line types. Saving it writes only
// the rows whose content changed, so that a later update tells the one type the user edited from
// the untouched ones, and brings a fix of an untouched one.
TEST(ShippedDatabase, AfterACatalogCopyAnUpdateFixesUntouchedDefaultRowsAndKeepsTheEditedOne) {
    testing::TemporaryApplication app;
    AppInfo::setup(app.preferences);
    std::filesystem::create_directories(app.userDatabase().parent_path());
    // Installs the user's database from the generated file, in place of the earlier build's
    // database used by the two tests above.
    std::make_shared<AppDatabase>()->createDefaultDatabase(VELO_GENERATED_REFERENCE_DATABASE);
    const auto shipped = defaultCatalogItems(*shippedDatabase()->database());
    ASSERT_GT(shipped.size(), 2u);
    const auto& fixed = shipped[0];
    const auto& edited = shipped[1];
    const auto stampOf = [](referencedatabase::Connection& c, const platform::UUID& uuid) {
        referencedatabase::Statement s(c, "SELECT \"updatedAt\" FROM \"LineType\" WHERE \"uuid\" = ?");
        s.bindAll(uuid);
        return s.step() ? s.text(0) : std::string("<none>");
    };
    // Sets the date of every row to a known value, so that any later write which stamps its row
    // can be told from no write at all.
    const auto stampAll = [](referencedatabase::Connection& c, const std::string& date) {
        referencedatabase::Statement s(c, "UPDATE \"LineType\" SET \"updatedAt\" = ?");
        s.bindAll(date);
        s.run();
    };

    // A download made in 2024 fixes the note of both types.
    const auto download = app.folder.path / "download.sqlite";
    std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, download);
    {
        auto source = std::make_shared<AppDatabase>();
        source->connect(download);
        auto& s = *source->database();
        // Both types get the same fix, so that the only difference between them at the update is
        // what the user did: one was edited, the other was not.
        for (const auto* type : {&fixed, &edited}) {
            auto changed = *chemistry::LineTypeTable::item(type->uuid, s);
            changed.note = "fixed in the download";
            ASSERT_TRUE(chemistry::LineTypeTable::update(changed, s));
        }
        // Stamped after the edits, as the date would otherwise be open to whatever those writes
        // leave in the column. The file is then disconnected before update() reads it.
        stampAll(s, "2024-01-01T00:00:00.000");
        source->disconnect();
    }

    auto database = std::make_shared<AppDatabase>();
    database->connect();
    {
        // Installed long ago; then the user copies the Default catalog, saves the copy once more,
        // and edits one of its types.
        auto& c = *database->database();
        stampAll(c, "2020-01-01T00:00:00.000");
        auto original = std::make_shared<chemistry::LineTypeLibrary>();
        original->load(chemistry::LineTypeLibrary::defaultLibraryUUID(), false, chemistry::CatalogSource::dataBase,
                       database);
        auto copied = std::make_shared<chemistry::LineTypeLibrary>();
        // The copy receives a name, a UUID and a default flag of its own, but its entries remain
        // the Default's line types with the same UUIDs. Saving it therefore touches the very rows
        // that the next update has to judge.
        copied->copy(*original);
        copied->setName(copied->name() + " Copy");
        copied->setUUID(platform::UUID::random());
        copied->setIsDefault(false);
        ASSERT_TRUE(copied->save(std::nullopt, false, database));
        // Saved a second time because the first save creates the catalog and the second meets one
        // already stored. Neither may rewrite an unchanged line type.
        ASSERT_TRUE(copied->save(std::nullopt, false, database));
        for (const auto& type : shipped)
            EXPECT_EQ(stampOf(c, type.uuid), "2020-01-01T00:00:00.000") << type.formula() << ": unchanged, not rewritten";
        // The edit of a type is written through the reference database's store; a save of the
        // catalog with its earlier copy writes no type back.
        const auto read = chemistry::readLineType(*database, edited.uuid);
        ASSERT_TRUE(read);
        auto mine = read->value;
        mine.note = "the user's own note";
        // The edit hands over the value as read, the new value and the revision of the read, so
        // the store knows what the edit started from.
        ASSERT_TRUE(chemistry::writeLineTypeEdit(*database, read->value, mine, read->revision));
        // The catalog in memory still holds the type with its old note. If this save wrote every
        // entry, it would undo the user's edit, which the next line rules out.
        ASSERT_TRUE(copied->save(std::nullopt, false, database));
        EXPECT_EQ(chemistry::LineTypeTable::item(edited.uuid, c)->note, "the user's own note");
        EXPECT_NE(stampOf(c, edited.uuid), "2020-01-01T00:00:00.000") << "the edited row is stamped";
        // The neighbour still has its 2020 date, so neither the edit nor the three saves of the
        // copy wrote to it.
        EXPECT_EQ(stampOf(c, fixed.uuid), "2020-01-01T00:00:00.000");
    }
    database->disconnect();

    const auto report = database->update(download);
    database->connect();
    auto& u = *database->database();
    // Three dates meet here: 2020 for the installed rows, 2024 for the download and the time of
    // the run for the edit. The untouched row takes the download's note, the edited one keeps the
    // user's.
    EXPECT_EQ(chemistry::LineTypeTable::item(fixed.uuid, u)->note, "fixed in the download");
    EXPECT_EQ(chemistry::LineTypeTable::item(edited.uuid, u)->note, "the user's own note");
    EXPECT_EQ(report.keptUserRows.size(), 1u);
    for (const auto& kept : report.keptUserRows) EXPECT_NE(kept.find(edited.formula()), std::string::npos) << kept;
    // The replaced row carries the download's date and not the time of the update, so it does not
    // look as if the user had just edited it.
    EXPECT_EQ(stampOf(u, fixed.uuid), "2024-01-01T00:00:00.000");
}

// Every shipped row reads back to a line type that writes the same row again, so that saving a
// catalog of them changes none.
TEST(ShippedDatabase, EveryDefaultLineTypeWrittenBackLeavesItsRowAsItWas) {
    testsupport::TemporaryFolder folder;
    const auto path = folder.path / "reference.sqlite";
    std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, path);
    // Opens the copy directly, without AppDatabase, so that nothing but the update calls below
    // writes to it.
    const auto connection = referencedatabase::openConnection(path);
    auto& c = *connection;
    // Goes through every stored line type, including those that only templates use and that the
    // Default catalog does not list.
    for (const auto& uuid : chemistry::LineTypeTable::storedUUIDs(c)) {
        const auto type = chemistry::LineTypeTable::item(uuid, c);
        ASSERT_TRUE(type);
        // Taken before the update, since the row is overwritten in place and its former content
        // could not be digested afterwards.
        const auto before = InstalledContent::digest(InstalledContent::lineTypes, uuid, c);
        ASSERT_TRUE(chemistry::LineTypeTable::update(*type, c));
        EXPECT_EQ(InstalledContent::digest(InstalledContent::lineTypes, uuid, c), before) << type->formula();
        const auto again = chemistry::LineTypeTable::item(uuid, c);
        ASSERT_TRUE(again);
        // The digest compares the stored columns; this compares what the program reads from them,
        // which must also survive the round trip.
        EXPECT_TRUE(chemistry::LineType::sameStoredValues(*again, *type)) << type->formula();
    }
}

/// The digest as the builds that recorded the users' databases computed it: these columns, by
/// name, each with its type and value unless NULL.
std::string digestEarlierBuildsRecorded(const platform::UUID& uuid, referencedatabase::Connection& c) {
    // The order of this list is part of the digest, as the columns are fed to the hash one after
    // another. It is kept apart from the layout the program uses, so that a change there cannot
    // alter both sides of the comparison. Names and order must stay as they are, even when the
    // table gains columns.
    static const std::vector<std::string> columns{
        "alternativeNames", "alternatives", "boilingPoint", "brinellHardness0", "brinellHardness1", "bulkModulus",
        "canTrigger", "clusterIonLength", "clusterIonTypeUUID", "clusterIonUUID", "clusterLength", "cristalStructure",
        "degreeOfIonisation", "density", "descriptiveName", "descriptiveString", "heatCapacity", "inChI", "ionType",
        "isotopologue", "iuapacName", "lineName", "magneticOrdering", "mainIsotopologue", "mass", "massRange0",
        "massRange1", "massRange2", "meltingPoint", "mohsHardness", "molecule", "moleculeCategory", "note",
        "orderedChemicalFormula", "poissonRatio", "privateAccess", "pubChem", "resistivity", "shearModulus",
        "shortName", "smiles", "source", "speedOfSound", "susceptibility", "unknownStructure", "vickersHardness0",
        "vickersHardness1", "weight", "youngModulus"};
    // The constant takes result column 0, so every column can be appended with a leading comma,
    // and the pairs of type and value start at index 1.
    std::string sql = "SELECT 1";
    for (const auto& column : columns) sql += ", typeof(\"" + column + "\"), \"" + column + "\"";
    referencedatabase::Statement row(c, sql + " FROM \"LineType\" WHERE \"uuid\" = ?");
    // Parameters are numbered from 1, while the result columns read below are numbered from 0.
    row.bind(1, uuid);
    if (!row.step()) return "<no row>";
    platform::SHA256 hash;
    // Each piece is preceded by its length as eight bytes, so that neighbouring pieces cannot run
    // together: "ab" then "c" hashes differently from "a" then "bc". The length goes in as it lies
    // in memory, so the result depends on the machine's byte order.
    const auto feed = [&](std::string_view bytes) {
        const auto size = static_cast<std::uint64_t>(bytes.size());
        hash.update(std::string_view(reinterpret_cast<const char*>(&size), sizeof size));
        hash.update(bytes);
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // For i = 0 the type is at 1 and the value at 2, for i = 1 at 3 and 4, and so on.
        const int at = static_cast<int>(1 + 2 * i);
        const std::string type = row.text(at);
        // A NULL column adds nothing, not even its name. This is why the names of the others are
        // fed: otherwise the same value in two different columns could give one digest.
        if (type == "null") continue;
        feed(columns[i]);
        feed(type);
        // Numbers are fed as their eight raw bytes and not as text, which avoids any rounding or
        // formatting. The type fed before them separates an integer 1 from a real 1.0.
        if (type == "integer") {
            const auto value = row.int64(at + 1);
            feed(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
        } else if (type == "real") {
            const double value = row.real(at + 1);
            feed(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
        } else if (type == "blob") {
            // The blob is held in a local because the view passed to feed only points at its
            // bytes.
            const auto value = row.blob(at + 1);
            feed(std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
        } else {
            feed(row.text(at + 1));
        }
    }
    return hash.hexDigest();
}

// The digest follows the table of fields, yet every digest an earlier build recorded stays
// valid: each shipped row, as installed and with each of its fields as the user may set it,
// has the digest those builds computed.
TEST(ShippedDatabase, EveryRowKeepsTheDigestEarlierBuildsRecorded) {
    testsupport::TemporaryFolder folder;
    const auto path = folder.path / "reference.sqlite";
    std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, path);
    const auto connection = referencedatabase::openConnection(path);
    auto& c = *connection;
    const auto uuids = chemistry::LineTypeTable::storedUUIDs(c);
    // Keeps the loop from passing on a nearly empty table, where hardly any digest would be
    // compared.
    ASSERT_GT(uuids.size(), 200u);
    for (const auto& uuid : uuids)
        EXPECT_EQ(InstalledContent::digest(InstalledContent::lineTypes, uuid, c), digestEarlierBuildsRecorded(uuid, c))
            << chemistry::LineTypeTable::item(uuid, c)->formula();
    // A column that is NULL is skipped by the digest, so a row compares only the columns it fills.
    // These two types set the fields, and so bring in columns that the shipped rows may leave
    // empty.
    for (const auto& type : {chemistry::testing::lineTypeWithEveryField(),
                             chemistry::testing::unknownLineTypeWithEveryField()}) {
        chemistry::LineTypeTable::insert(type, c);
        EXPECT_EQ(InstalledContent::digest(InstalledContent::lineTypes, type.uuid, c),
                  digestEarlierBuildsRecorded(type.uuid, c));
    }
}

// Every column of the layout keeps a field or is named as keeping none; every field has its
// columns, and each of them is digested or named as no content of the row.
TEST(ShippedDatabase, EveryColumnKeepsAFieldAndEveryFieldIsDigested) {
    using chemistry::LineTypeTable;
    const auto database = shippedDatabase();
    auto& c = *database->database();
    // Counts how often each column is claimed. A key stands for a column that is accounted for,
    // either by a field or by the list of columns without one.
    std::map<std::string, int> mapped;
    for (std::size_t field = 0; field < chemistry::lineTypeFieldCount; ++field) {
        const auto& columns = LineTypeTable::fieldColumns(chemistry::LineTypeField(field));
        EXPECT_FALSE(columns.empty()) << chemistry::lineTypeFieldName(chemistry::LineTypeField(field));
        for (const auto& column : columns) ++mapped[column];
    }
    // The increment does two things: the value before it must be 0, meaning that no field claims
    // the column, and the entry it leaves makes the column count as accounted for in the checks
    // below.
    for (const auto& column : LineTypeTable::columnsOfNoField()) EXPECT_EQ(mapped[column]++, 0) << column;
    referencedatabase::Statement info(c, "SELECT name FROM pragma_table_info('LineType')");
    std::set<std::string> present;
    while (info.step()) present.insert(info.text(0));
    // The two loops check both directions: a column added to the table without a field fails in
    // the first, a field that names a column the table lacks fails in the second.
    for (const auto& column : present) EXPECT_TRUE(mapped.contains(column)) << column << " keeps no field";
    for (const auto& [column, times] : mapped) EXPECT_TRUE(present.contains(column)) << column << " is no column";

    const auto& layout = InstalledContent::digestLayout(InstalledContent::lineTypes);
    const std::set<std::string> digested(layout.columns.begin(), layout.columns.end());
    // A column named as no content must exist and must not be digested as well, otherwise the two
    // lists would contradict each other.
    for (const auto& column : InstalledContent::lineTypeColumnsNotContent()) {
        EXPECT_TRUE(mapped.contains(column)) << column;
        EXPECT_FALSE(digested.contains(column)) << column;
    }
    // A new field whose columns are neither digested nor excluded fails here. Without this check,
    // a user's change to it could leave the digest as it was, and the row would look untouched.
    for (const auto& [column, times] : mapped) {
        if (std::ranges::find(LineTypeTable::columnsOfNoField(), column) == LineTypeTable::columnsOfNoField().end()) {
            EXPECT_TRUE(digested.contains(column) || InstalledContent::lineTypeColumnsNotContent().contains(column))
                << column;
        }
    }
    // The recorded digests were fed in alphabetical order, as in the list of
    // digestEarlierBuildsRecorded, so a column placed out of order would change the hash of rows
    // whose content is the same.
    EXPECT_TRUE(std::ranges::is_sorted(layout.columns));
}

// A column that a field added later brings leaves a row's digest as recorded while it holds a
// new line type's value, and counts as soon as it holds another.
TEST(ShippedDatabase, AColumnAddedLaterCountsOnceItHoldsAValueOfItsOwn) {
    testsupport::TemporaryFolder folder;
    const auto path = folder.path / "reference.sqlite";
    std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, path);
    const auto connection = referencedatabase::openConnection(path);
    auto& c = *connection;
    // Any stored row will do, as only its note matters. front() needs the table to have at least
    // one.
    auto type = *chemistry::LineTypeTable::item(chemistry::LineTypeTable::storedUUIDs(c).front(), c);
    type.note = "";
    chemistry::LineTypeTable::update(type, c);
    // As the layout would read if "note" had come later: left out while it holds "".
    auto later = InstalledContent::digestLayout(InstalledContent::lineTypes);
    // The value is written as an SQL literal, quotes included, so it stands for the empty string.
    later.leftOutWhile["note"] = "''";
    // Copied first and then reduced, so that the two layouts differ in the one column under test
    // and in nothing else.
    auto before = later;
    std::erase(before.columns, "note");
    // Plays the digest that a build without the column would have recorded. With the note empty,
    // the later layout leaves the column out and must arrive at the same value.
    const auto recorded = InstalledContent::digest(InstalledContent::lineTypes, type.uuid, before, c);
    EXPECT_EQ(InstalledContent::digest(InstalledContent::lineTypes, type.uuid, later, c), recorded);
    type.note = "mine";
    chemistry::LineTypeTable::update(type, c);
    // With "mine" in the column the later layout feeds it, while the other still does not know it,
    // so the two digests part. The user's value in a new column is thus noticed even though the
    // old record never covered that column.
    EXPECT_NE(InstalledContent::digest(InstalledContent::lineTypes, type.uuid, later, c),
              InstalledContent::digest(InstalledContent::lineTypes, type.uuid, before, c));
}

} // namespace
} // namespace velorametrics

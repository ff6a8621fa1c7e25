/*
 * Checks how line types are found: by identifier through a cache in front of the program database,
 * by molecule, by catalog name and by peak label. A test reaches the database only after
 * connecting it; it then writes rows through LineTypeRows, which passes the cache by, or through
 * LineType's own methods. The reference cache, the catalog copies in libraryTypes and the program
 * database are state outside the fixture object, so TearDown resets them for the next test. The
 * last test drives both stores from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "../ChemistryFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using customunits::IonType;
namespace ct = chemistry::testing;

class LineTypeLookup : public ::testing::Test {
protected:
    // Formulas take their masses and abundances from the element table, so it has to be loaded
    // before a line type is built.
    void SetUp() override { Element::load(ct::elementsResource()); }
    // Types left behind here would answer lookups of a later test, for example the one at the
    // start of LookupByMolecule that expects nothing.
    void TearDown() override {
        setProgramDatabase(nullptr);
        LineType::clearReferenceTypes();
        LineType::setLibraryTypes({});
    }
    // Connecting is left to the tests, because some of them first check what the calls do while no
    // database is set.
    void useDatabase() { program.connect(); }
    ct::ProgramDatabase program;
};

TEST_F(LineTypeLookup, BuiltInLineTypes) {
    const auto water = LineType::water();
    EXPECT_EQ(water.uuid.uuidString(), "6A3E2450-645E-4746-B6C2-E7E0AA7A9D14");
    EXPECT_EQ(water.uuid, LineType::waterUUID());
    EXPECT_EQ(water.mainIsotopologue, LineType::waterUUID());
    EXPECT_EQ(water.isMainIsotopologue, true);
    // Two ¹H and one ¹⁶O: 2 * 1.0078250321 + 15.9949146221 = 18.0105646863.
    EXPECT_NEAR(water.mass(), 2 * 1.0078250321 + 15.9949146221, 1e-9);
    // The default window reaches 0.5 to either side of the mass, hence the width of 1.0.
    EXPECT_NEAR(water.upperMass() - water.lowerMass(), 1.0, 1e-12);

    // The molecule is the same and only the polarity differs, so a molecule alone does not
    // identify a type; each of the two has its own identifier.
    const auto h = LineType::hydrogen(), hMinus = LineType::hydrogenAnion();
    EXPECT_EQ(h.molecule.string, hMinus.molecule.string);
    EXPECT_NE(h.uuid, hMinus.uuid);
    EXPECT_EQ(h.ionType, IonType::cation);
    EXPECT_EQ(hMinus.ionType, IonType::anion);
    EXPECT_EQ(hMinus.uuid.uuidString(), "8BB29E60-CE1C-4E8B-ABB6-94DD9501A296");

    struct Case {
        LineType lineType;
        const char* uuid;
        const char* element;
    };
    // The literals pin the identifiers: comparing two calls with each other would still pass after
    // a constant had been edited, although rows saved earlier would no longer be found.
    for (const auto& c : {Case{LineType::carbon(), "5F016FED-3863-4551-BD24-1AD458A34A61", "Carbon"},
                          Case{LineType::oxygen(), "A1C1A736-7101-4151-ADAE-C4ED7369CD41", "Oxygen"},
                          Case{LineType::sodium(), "E02B40F0-46CE-44FC-A601-EF72698ECCFF", "Sodium"},
                          Case{LineType::potassium(), "7A0DA327-C9C3-4FAF-A858-949B18838F0B", "Potassium"},
                          Case{LineType::rhodium(), "5DE11A46-F235-4D65-B236-AB4C6E83AA0F", "Rhodium"}}) {
        EXPECT_EQ(c.lineType.uuid.uuidString(), c.uuid);
        EXPECT_EQ(c.lineType.descriptiveName, c.element);
        EXPECT_FALSE(c.lineType.unknownStructure);
    }

    const auto oh = LineType::hydroxide();
    EXPECT_EQ(oh.uuid, LineType::hydroxideUUID());
    EXPECT_EQ(oh.descriptiveString, "OH");
    EXPECT_FALSE(oh.unknownStructure);
    EXPECT_EQ(LineType::sodiumHydroxide().uuid, LineType::sodiumHydroxide().uuid);
    EXPECT_EQ(LineType::sodiumHydroxide().descriptiveString, "NaOH");

    // Built-ins live in memory only: the lookup does not know them.
    EXPECT_EQ(LineType::referenceType(LineType::waterUUID()), std::nullopt);
}

TEST_F(LineTypeLookup, LookupByIdentifierCachesWhatTheDatabaseHolds) {
    const auto water = LineType::water();
    useDatabase();
    // Written to the table directly, so the cache is still empty and the next lookup has to read
    // the row.
    LineTypeRows::save(*program.database(), water);

    ASSERT_TRUE(LineType::referenceType(water.uuid));
    EXPECT_EQ(LineType::referenceType(water.uuid)->uuid, water.uuid);
    // Once found, the cache answers: the row gone from the file is still known until cleared.
    LineTypeRows::remove(*program.database(), water.uuid);
    EXPECT_EQ(LineType::referenceType(water.uuid)->uuid, water.uuid);
    LineType::clearReferenceTypes();
    EXPECT_EQ(LineType::referenceType(water.uuid), std::nullopt);
    LineTypeRows::save(*program.database(), water);

    // A miss is not cached: the row saved afterwards is found.
    const auto missing = LineType::oxygen();
    EXPECT_EQ(LineType::referenceType(missing.uuid), std::nullopt);
    LineTypeRows::save(*program.database(), missing);
    EXPECT_EQ(LineType::referenceType(missing.uuid)->uuid, missing.uuid);
    // Only oxygen is counted. Water's row is back in the file, but it has not been looked up since
    // the cache was cleared, and saving through LineTypeRows does not fill the cache.
    EXPECT_EQ(LineType::referenceTypes().size(), 1u);

    // A database without connection is an error, not an empty answer, and caches nothing.
    program.loseConnection();
    // A fresh identifier cannot be in the cache, so this lookup has to go to the database.
    const auto unknown = platform::UUID::random();
    try {
        LineType::referenceType(unknown);
        ADD_FAILURE() << "no error";
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        EXPECT_EQ(error.description(), "No connection to reference data base");
    }
    EXPECT_EQ(LineType::referenceTypes().count(unknown), 0u);
    // Without an identifier there is nothing to query: the answer is nullopt even though the
    // connection is still lost, not the error above.
    EXPECT_EQ(LineType::fromReferenceDatabase(std::nullopt), std::nullopt);
}

// The cache belongs to the database it was read from: another database gives its own answer,
// and saving a line catalog empties only the cache of the database it is written to.
TEST_F(LineTypeLookup, EachDatabaseKeepsItsOwnCache) {
    const auto water = LineType::water();
    useDatabase();
    LineTypeRows::save(*program.database(), water);
    ASSERT_TRUE(LineType::referenceType(water.uuid));

    ct::ProgramDatabase other;
    // Both rows share one identifier; the note tells which database gave the answer.
    auto otherWater = water;
    otherWater.note = "other";
    LineTypeRows::save(*other.database(), otherWater);
    // From here on lookups go to this database. If the cache were shared, the water read above
    // would be returned and its note would not be "other".
    other.connect();
    EXPECT_EQ(LineType::referenceType(water.uuid)->note, "other");

    program.connect();
    // With the row gone, only what the cache kept from before the switch can answer the next
    // lookup.
    LineTypeRows::remove(*program.database(), water.uuid);
    ASSERT_TRUE(LineType::referenceType(water.uuid)) << "this database's cache still answers";
    EXPECT_EQ(LineType::referenceType(water.uuid)->note, water.note);
    // An empty catalog is enough: it is the act of saving that empties a cache, whatever the
    // catalog holds.
    LineTypeLibrary catalog;
    catalog.setName("Saved");
    catalog.save(std::nullopt, false, other.database());
    EXPECT_TRUE(LineType::referenceType(water.uuid)) << "a catalog written elsewhere leaves this cache";
    // Now the catalog goes to the connected database, whose cache is emptied. Water's row was
    // removed above, so the lookup finds nothing to fill it again.
    catalog.save(std::nullopt, false, program.database());
    EXPECT_EQ(LineType::referenceType(water.uuid), std::nullopt);
}

TEST_F(LineTypeLookup, LookupByMolecule) {
    const auto waterMolecule = Molecule::fromDescriptiveString("H!L2!NO", 0.0);
    EXPECT_EQ(LineType::referenceType(waterMolecule, IonType::cation, false), std::nullopt);

    // No database is connected in this test, so the cache is filled by hand and is the one source
    // for these lookups.
    LineType::setReferenceTypes({{LineType::water().uuid, LineType::water()}});
    // The last argument says whether the polarity is ignored: water is cached as a cation, so
    // asking for an anion fails with false and succeeds with true.
    EXPECT_TRUE(LineType::referenceType(LineType::water().molecule, IonType::cation, false));
    EXPECT_FALSE(LineType::referenceType(LineType::water().molecule, IonType::anion, false));
    EXPECT_TRUE(LineType::referenceType(LineType::water().molecule, IonType::anion, true));

    // Found through an alternative only while no line type matches by its own molecule.
    auto carrier = LineType::sodium();
    // A new identifier keeps the carrier distinct from the built-in sodium, so the comparisons
    // below show which entry was found.
    carrier.uuid = platform::UUID::random();
    carrier.alternatives = std::vector<Molecule>{LineType::carbon().molecule};
    LineType::setReferenceTypes({{carrier.uuid, carrier}});
    ASSERT_TRUE(LineType::referenceType(LineType::carbon().molecule, IonType::cation, false));
    EXPECT_EQ(LineType::referenceType(LineType::carbon().molecule, IonType::cation, false)->uuid, carrier.uuid);
    // Both entries now match carbon, the carrier through its alternative and carbon by its own
    // molecule. The carrier's identifier is random, so the result must not depend on the order in
    // which the cache is walked.
    LineType::setReferenceTypes({{carrier.uuid, carrier}, {LineType::carbon().uuid, LineType::carbon()}});
    EXPECT_EQ(LineType::referenceType(LineType::carbon().molecule, IonType::cation, false)->uuid,
              LineType::carbonUUID());
}

TEST_F(LineTypeLookup, CatalogStampsReplaceEarlierOnes) {
    auto item = LineType::water();
    // The call does two things: it returns a stamped copy that keeps the item's identifier, and it
    // files that copy in libraryTypes under this identifier.
    const auto stamped = LineType::fromCatalogItem(item, "Water ions", "WATER");
    ASSERT_TRUE(stamped.info);
    EXPECT_EQ(stamped.info->libraries, std::vector<std::string>{"Water ions"});
    EXPECT_EQ(stamped.info->libraryIdentifiers, std::vector<std::string>{"WATER"});
    EXPECT_TRUE(stamped.info->templates.empty() && stamped.info->templateIdentifiers.empty());
    EXPECT_EQ(stamped.info->buildNumber, 1);
    EXPECT_EQ(stamped.uuid, item.uuid);
    EXPECT_EQ(stamped.descriptiveString, item.descriptiveString);
    // Stamping a stamped type starts over: the list becomes {"Other"}, not {"Water ions",
    // "Other"}. The entry in libraryTypes is replaced too, as it has the same key, so its size
    // stays 1.
    const auto again = LineType::fromCatalogItem(stamped, "Other", "O");
    EXPECT_EQ(again.info->libraries, std::vector<std::string>{"Other"});
    ASSERT_EQ(LineType::libraryTypes().size(), 1u);
    EXPECT_EQ(LineType::libraryTypes().at(item.uuid).info->libraries, std::vector<std::string>{"Other"});
    // The stamp is not part of the encoded form, so a decoded type has to be stamped again if its
    // catalog matters.
    EXPECT_EQ(chemistry::testing::plistRoundTrip(again).info, std::nullopt);
}

TEST_F(LineTypeLookup, InfoColumns) {
    // Joining and splitting are not inverse: {"a", "", "c"} is written as "a,,c" and read back as
    // {"a", "c"}. Empty entries vanish and later ones move up, so positions do not survive the
    // column.
    EXPECT_EQ(LineTypeInfo::joinColumn({"a", "", "c"}), "a,,c");
    EXPECT_EQ(LineTypeInfo::joinColumn({}), "");
    EXPECT_EQ(LineTypeInfo::splitColumn("a,,c"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(LineTypeInfo::splitColumn("x,y"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(LineTypeInfo::splitColumn("").empty());
    EXPECT_TRUE(LineTypeInfo::splitColumn(",").empty());
}

TEST_F(LineTypeLookup, DatabaseOperationsAndWholeNameCatalogMatches) {
    const auto water = LineType::water();
    EXPECT_FALSE(LineType::existsInReferenceDatabase(water.uuid));
    // Without a database the answer is nullopt. With one, a name that no type carries gives an
    // empty list, as the "%" case below shows.
    EXPECT_EQ(LineType::lineTypes("Ice"), std::nullopt);
    // Without a database nothing is written, nothing throws, and the cache still takes the type.
    water.saveToReferenceDatabase();
    water.deleteFromReferenceDatabase();
    water.saveReferenceType();
    EXPECT_EQ(LineType::referenceTypes().count(water.uuid), 1u);
    LineType::clearReferenceTypes();

    useDatabase();
    EXPECT_FALSE(LineType::existsInReferenceDatabase(std::nullopt));
    water.saveReferenceType();
    EXPECT_TRUE(LineType::existsInReferenceDatabase(water.uuid));
    EXPECT_EQ(LineType::referenceTypes().count(water.uuid), 1u);
    water.deleteFromReferenceDatabase();
    EXPECT_FALSE(LineType::existsInReferenceDatabase(water.uuid));

    LineType::clearReferenceTypes();
    program.loseConnection();
    // The cache is still empty after the throw, so a type whose write failed does not turn up in
    // later lookups.
    EXPECT_THROW(water.saveReferenceType(), referencedatabase::ReferenceDatabaseError);
    EXPECT_TRUE(LineType::referenceTypes().empty());
    program.connect();

    auto a = LineType::fromCatalogItem(LineType::carbon(), "Ice", "I");
    auto b = LineType::fromCatalogItem(LineType::oxygen(), "Silicate_Ice", "S");
    auto c = LineType::fromCatalogItem(LineType::sodium(), "Dust", "D");
    // The rows now name "Ice" (a), "Silicate_Ice" and "Dust" (b), and "Dust" and "Ice" (c), so the
    // wanted name stands alone, inside a longer name, and second in a list.
    b.info->libraries = {"Silicate_Ice", "Dust"};
    c.info->libraries = {"Dust", "Ice"};
    for (const auto* type : {&a, &b, &c}) LineTypeRows::save(*program.database(), *type);
    const auto ice = LineType::lineTypes("Ice");
    ASSERT_TRUE(ice);
    // These are a and c. A plain substring search would give 3, because "Silicate_Ice" contains
    // "Ice".
    ASSERT_EQ(ice->size(), 2u);
    // "%" and "_" are wildcards of SQL's LIKE. Used as patterns, "%" would return all three rows
    // and "Ic_" would match "Ice"; here they count as ordinary characters.
    EXPECT_TRUE(LineType::lineTypes("%")->empty());
    EXPECT_TRUE(LineType::lineTypes("Ic_")->empty());
    EXPECT_EQ(LineType::lineTypes("Silicate_Ice")->size(), 1u);
}

TEST_F(LineTypeLookup, Labels) {
    const std::vector<LineType> none;
    // A null catalog gives no type even for a label that names an element; the empty catalog
    // passed below does give one.
    EXPECT_EQ(LineType::fromLabel("Na", 0, 23, nullptr, 23.0), std::nullopt);
    EXPECT_EQ(LineType::fromLabel("?", 0, 0, &none, 0.0), std::nullopt);

    // The label and the mass number 23 select the isotope, and the mass then comes from the
    // element table, 22.98976967, not from the 23.0 passed in.
    const auto na = LineType::fromLabel("Na", 0, 23, &none, 23.0);
    ASSERT_TRUE(na);
    EXPECT_EQ(na->descriptiveString, "Na");
    EXPECT_EQ(na->massNumber(), 23);
    EXPECT_NEAR(na->mass(), 22.98976967, 1e-9);

    const auto c13 = LineType::fromLabel("C", 6, 13, &none, 13.0);
    ASSERT_TRUE(c13);
    EXPECT_NEAR(c13->mass(), 13.0033548378, 1e-9);

    // Two structures of nominal mass 27 in the catalog: the nearer mass wins.
    const auto hcn = LineType::fromDescriptiveString("!U1!NH!U12!NC!U14!NN", std::nullopt, IonType::cation);
    const auto al = LineType::fromDescriptiveString("!U27!NAl", std::nullopt, IonType::cation);
    const std::vector<LineType> catalog{LineType::water(), hcn, al};
    // 26.98 lies about 0.002 from aluminium (26.9815) and 0.031 from HCN (27.0109), so aluminium
    // wins. At 27.01 the distances are about 0.028 and 0.001, and HCN wins.
    const auto nearAl = LineType::fromLabel("m27", 0, 27, &catalog, 26.98);
    ASSERT_TRUE(nearAl);
    EXPECT_EQ(nearAl->uuid, al.uuid);
    // The result keeps the identifier of the catalog type but takes the label as its text.
    EXPECT_EQ(nearAl->descriptiveString, "m27");
    EXPECT_EQ(LineType::fromLabel("m27", 0, 27, &catalog, 27.01)->uuid, hcn.uuid);

    // No catalog type has nominal mass 99, so the label becomes a type of unknown structure with a
    // window of 0.5 to either side of 99.1.
    const auto fallback = LineType::fromLabel("m99", 0, 99, &catalog, 99.1);
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->unknownStructure);
    EXPECT_EQ(fallback->massRange, (std::vector<double>{98.6, 99.1, 99.6}));
}

TEST_F(LineTypeLookup, CachesStaySoundUnderConcurrentReadsAndWrites) {
    const auto water = LineType::water();
    useDatabase();
    constexpr int threads = 8, perThread = 200;
    std::vector<std::vector<LineType>> made(threads);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i) {
            // The types are made before the threads start, and each worker reads only its own row
            // of the table, so the caches are what the threads share.
            LineType type;
            type.note = std::to_string(t);
            made[static_cast<std::size_t>(t)].push_back(type);
        }
    std::atomic<int> failures{0};
    {
        // The block ends the life of the jthreads, which joins them; the counts below are read
        // only after all workers have finished.
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (const auto& type : made[static_cast<std::size_t>(t)]) {
                    type.saveReferenceType();
                    LineType::fromCatalogItem(type, "Lib", "L");
                    const auto cached = LineType::referenceType(type.uuid);
                    if (!cached || cached->uuid != type.uuid) ++failures;
                    // The result is ignored: the call is here to read the cache by molecule while
                    // other threads insert into it.
                    LineType::referenceType(water.molecule, IonType::cation, true);
                }
            });
    }
    EXPECT_EQ(failures.load(), 0);
    // 8 * 200 = 1600 different identifiers. Water itself is never saved, so the count is exact and
    // a lost insertion would show as a smaller number.
    EXPECT_EQ(LineType::referenceTypes().size(), static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(LineType::libraryTypes().size(), static_cast<std::size_t>(threads * perThread));
}

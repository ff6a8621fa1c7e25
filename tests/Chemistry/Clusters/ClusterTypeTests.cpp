/*
 * Exercises the cluster type record: its defaults, its coded forms, its equality and ordering, and
 * the shared cache that answers lookups by identifier. The fixture detaches the program database
 * and empties the cluster type cache and the reference line types around a test, because these are
 * shared by the whole process. A lookup asks the cache, then the database, and keeps what it
 * found, so the tests change rows, cache entries and threads around that path and check which
 * value answers. The last tests stamp unidentified line types and name cluster ions, which find
 * their cluster type through the same lookup.
 */
#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../LogCapture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "../ChemistryFixtures.hpp"
#include "../ProgramDatabaseFixture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

using namespace chemistry;
using platform::UUID;
namespace ct = chemistry::testing;

// Equality also holds between different identifiers, so no hash may stand for it: containers
// of cluster types are keyed by their identifiers.
static_assert(!std::is_default_constructible_v<std::hash<ClusterType>>);

namespace {

// SetUp and TearDown clear the same shared state, so a test neither inherits entries from an
// earlier one nor leaves its own behind. The database member exists from the start, but lookups
// reach it only after a test calls useDatabase() or program.loseConnection().
class ClusterTypes : public ct::ProgramTable {
protected:
    void SetUp() override {
        ProgramTable::SetUp();
        setProgramDatabase(nullptr);
        ClusterType::reset();
        LineType::clearReferenceTypes();
    }
    void TearDown() override {
        setProgramDatabase(nullptr);
        ClusterType::reset();
        LineType::clearReferenceTypes();
    }
    // Opt-in, so a test that does not call it sees the answers given without a database.
    void useDatabase() { program.connect(); }
    // Builds a line type from a markup string, such as "!U23!NNa" for the sodium used below. The
    // masses follow from the molecule, so updateMasses comes after the molecule is set; the mass
    // and ordering checks depend on it.
    static LineType lineType(const std::string& markup) {
        LineType type;
        type.molecule = Molecule::fromDescriptiveString(markup, 0.0);
        type.descriptiveString = markup;
        type.updateMasses(false, 0.0);
        return type;
    }
    // setReferenceTypes takes the whole map, so the known types are read, merged and written back.
    // A type given again under the same identifier replaces the earlier one. Reading and writing
    // are separate steps, so this helper is for one thread.
    static void registerLineTypes(std::initializer_list<LineType> types) {
        auto known = LineType::referenceTypes();
        for (const auto& type : types) known.insert_or_assign(type.uuid, type);
        LineType::setReferenceTypes(known);
    }

    // A member outlives TearDown, so the database still exists while it is being detached from the
    // lookups.
    ct::ProgramDatabase program;
};

// Gives the coded text as a tree, so that a test can look at or erase single keys; decodeJSON
// turns the edited tree back into a type.
nlohmann::json codedJSON(const ClusterType& type) { return nlohmann::json::parse(type.jsonData()); }

ClusterType decodeJSON(const nlohmann::json& json) { return ClusterType::fromJSONData(json.dump()); }

} // namespace

// Two objects are made because the identifier is drawn anew for each, while the other fields start
// from fixed values.
TEST_F(ClusterTypes, DefaultTypeIsWaterAroundHydrogen) {
    const ClusterType a, b;
    EXPECT_EQ(a.name, "WxH");
    EXPECT_EQ(a.group, "W");
    EXPECT_EQ(a.clusterId, -1);
    EXPECT_FALSE(a.moleculeUUID);
    EXPECT_EQ(a.ionUUID, LineType::hydrogenUUID());
    EXPECT_EQ(a.clusterUUID, LineType::waterUUID());
    EXPECT_EQ(a.createdOn, "");
    EXPECT_FALSE(a.privateAccess);
    EXPECT_FALSE(a.isDefault);
    EXPECT_EQ(a.color, labelColor());
    EXPECT_NE(a.uuid, b.uuid);
    // Compared as literal text, so that a changed constant fails here instead of being compared
    // with itself.
    EXPECT_EQ(ClusterType::wxH().uuidString(), "E88DB8F8-84A8-4C76-9659-E2707BF1B807");
    EXPECT_EQ(ClusterType::wxNa().uuidString(), "1281DC86-2195-43D7-B1B8-2CEBA385D6E9");
    EXPECT_EQ(ClusterType::wxK().uuidString(), "982ACA56-F890-47E4-93A5-50496EEE6A22");
}

TEST_F(ClusterTypes, RoundTripsThroughPropertyListsAndJSONWithItsKeys) {
    // The values are chosen to differ from the defaults, for example 7 instead of -1 and true
    // instead of false. A key lost in coding can then not be hidden by a default filled in on
    // reading.
    ClusterType type(UUID::random(), 7, UUID::random(), UUID::random(), UUID::random(), "G", "Name",
                     platform::PlatformColor::sRGB(0.1, 0.2, 0.3, 1.0), "0a:1b:2c:3d:4e:5f", true, true);
    for (const auto& copy : {ct::plistRoundTrip(type), ct::jsonRoundTrip(type)}) {
        EXPECT_EQ(copy.uuid, type.uuid);
        EXPECT_EQ(copy.clusterId, 7);
        // The three line type identifiers are drawn separately, so a coder that swapped two of
        // them would fail here.
        EXPECT_EQ(copy.ionUUID, type.ionUUID);
        EXPECT_EQ(copy.moleculeUUID, type.moleculeUUID);
        EXPECT_EQ(copy.clusterUUID, type.clusterUUID);
        EXPECT_EQ(copy.group, "G");
        EXPECT_EQ(copy.name, "Name");
        EXPECT_EQ(copy.color, type.color);
        EXPECT_EQ(copy.createdOn, "0a:1b:2c:3d:4e:5f");
        EXPECT_TRUE(copy.privateAccess);
        EXPECT_TRUE(copy.isDefault);
    }
    const auto json = codedJSON(ClusterType());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // The number clusterId is stored under "id", apart from the identifier under "uuid". A
    // renamed, added or dropped key changes the stored form and fails this comparison.
    EXPECT_EQ(keys, (std::vector<std::string>{"clusterUUID", "color", "createdOn", "group", "id", "ionUUID",
                                              "isDefault", "moleculeUUID", "name", "privateAccess", "uuid"}));
    // The default type has no molecule: the key is still written, with an explicit null.
    EXPECT_TRUE(json["moleculeUUID"].is_null());
    EXPECT_TRUE(json["color"].is_object());
}

// Missing keys fall into two groups: those with a fallback, tested first, and those that make the
// reading fail, tested in the loop near the end. The machine identifier is global, so the test
// sets it and takes it back itself.
TEST_F(ClusterTypes, ReadingAppliesTheDefaultsOfMissingKeys) {
    ChemistryInfo::setMachineIdentifier("aa:bb:cc:dd:ee:ff");
    auto json = codedJSON(ClusterType());
    const auto x = UUID::random();
    // With a molecule present and the cluster key gone, the cluster takes over the molecule's
    // identifier x. Water is used only when the molecule is missing too, as the second half shows.
    json["moleculeUUID"] = x.uuidString();
    json.erase("clusterUUID");
    json.erase("createdOn");
    json.erase("ionUUID");
    json.erase("uuid");
    json.erase("privateAccess");
    json.erase("isDefault");
    // Keys the decoder does not know are passed over, whatever kind of value they hold.
    json["ion"] = "ignored";
    json["molecule"] = 42;
    const auto type = decodeJSON(json);
    EXPECT_EQ(type.clusterUUID, x);
    EXPECT_EQ(type.moleculeUUID, x);
    EXPECT_EQ(type.createdOn, "aa:bb:cc:dd:ee:ff");
    // The identifier that was filled in is not hydrogen's; hydrogen comes in only when ion()
    // resolves it.
    EXPECT_NE(type.ionUUID, LineType::hydrogenUUID());
    EXPECT_EQ(type.ion().uuid, LineType::hydrogenUUID()); // an unknown ion falls back to hydrogen
    EXPECT_FALSE(type.privateAccess);
    EXPECT_FALSE(type.isDefault);

    json.erase("moleculeUUID");
    EXPECT_EQ(decodeJSON(json).clusterUUID, LineType::waterUUID());
    EXPECT_FALSE(decodeJSON(json).moleculeUUID);
    ChemistryInfo::setMachineIdentifier("");
    EXPECT_EQ(decodeJSON(json).createdOn, "");
    // The setting would otherwise stay in force for the tests that follow.
    ChemistryInfo::setMachineIdentifier(std::nullopt);

    for (const char* required : {"id", "group", "name", "color"}) {
        // Coded afresh in each round, so exactly one key is missing and the error can be put down
        // to it.
        auto incomplete = codedJSON(ClusterType());
        incomplete.erase(required);
        EXPECT_THROW(decodeJSON(incomplete), platform::DecodingError) << required;
    }
    auto wrong = codedJSON(ClusterType());
    // A missing uuid is replaced by a new one, but one that is present and malformed is an error.
    wrong["uuid"] = "not a uuid";
    EXPECT_THROW(decodeJSON(wrong), platform::DecodingError);
}

// Either condition is enough, so the relation is not transitive: a renamed copy equals its
// original by identifier, and the original may equal a third type by content, yet the copy and the
// third type differ.
TEST_F(ClusterTypes, EqualityIsSameIdentifierOrSameContent) {
    ClusterType a, b;
    EXPECT_EQ(a, b); // same ion, cluster, no molecule, "WxH"
    b.name = "other";
    EXPECT_NE(a, b);
    ClusterType c = b;
    c.ionUUID = UUID::random();
    c.name = "something else";
    EXPECT_EQ(b, c); // same identifier, whatever the rest
    a.moleculeUUID = UUID::random();
    // The names agree again after this, so the molecule alone keeps the two apart.
    b.name = a.name;
    EXPECT_NE(a, b);
}

TEST_F(ClusterTypes, DescriptionAndMassFallBackToHydrogenAndWater) {
    ClusterType type;
    type.ionUUID = UUID::random();
    type.clusterUUID = UUID::random();
    // The double space is the empty text of the absent molecule between its label and the next
    // one.
    EXPECT_EQ(type.description().rfind("molecule:  ion: ", 0), 0u);
    EXPECT_EQ(type.description(), "molecule:  ion: " + LineType::hydrogen().formula() + " name: WxH");
    // Both identifiers are unknown, so this is one hydrogen plus one water: 3 · 1.00782503223 +
    // 15.99491461957, about 19.0184.
    EXPECT_NEAR(type.mass(), LineType::hydrogen().mass() + LineType::water().mass(), 1e-12);
    EXPECT_NEAR(LineType::hydrogen().mass(), 1.00782503223, 1e-8);
    EXPECT_NEAR(LineType::water().mass(), 2 * 1.00782503223 + 15.99491461957, 1e-8);

    const auto sodium = lineType("!U23!NNa");
    // A cluster type holds its line types by identifier, so sodium has to be registered before
    // mass() can find it; otherwise the hydrogen fallback would make both types equally heavy.
    registerLineTypes({sodium});
    ClusterType heavy;
    heavy.setIon(sodium);
    // The heavier type goes in first, so the sort has to move it: sodium and water weigh about 41,
    // the fallback pair about 19.
    std::vector<ClusterType> types{heavy, type};
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types.front().uuid, type.uuid);
    EXPECT_TRUE(type <= heavy && heavy >= type && heavy > type);
    EXPECT_FALSE(type < type);

    ClusterType withMolecule;
    withMolecule.moleculeUUID = UUID::random();
    EXPECT_EQ(withMolecule.molecule(), std::nullopt); // no fallback for the further molecule
    withMolecule.setMolecule(sodium);
    EXPECT_EQ(withMolecule.description(), "molecule: " + sodium.formula() + " ion: " +
                                              LineType::hydrogen().formula() + " name: WxH");
    EXPECT_NEAR(withMolecule.mass(), sodium.mass() + LineType::hydrogen().mass() + LineType::water().mass(), 1e-12);
    withMolecule.setMolecule(std::nullopt);
    EXPECT_FALSE(withMolecule.moleculeUUID);
}

TEST_F(ClusterTypes, LookupWithoutDatabaseFindsNothingButTheCache) {
    const auto asked = UUID::random();
    EXPECT_EQ(ClusterType::getClusterType(std::nullopt), std::nullopt);
    EXPECT_EQ(ClusterType::getClusterType(asked), std::nullopt);
    EXPECT_EQ(ClusterType::withUUID(asked), std::nullopt);
    // The argument's type picks the overload. A plain UUID gives an optional that may be empty,
    // while an optional UUID gives a type, here a new default one with an identifier of its own.
    const auto fallback = ClusterType::withUUID(std::optional<UUID>(asked));
    EXPECT_EQ(fallback.name, "WxH");
    EXPECT_NE(fallback.uuid, asked);
    EXPECT_EQ(ClusterType::getClusterTypes(LineType::hydrogenUUID(), LineType::waterUUID(), std::nullopt),
              std::nullopt);

    ClusterType saved;
    testsupport::LogCapture log("Chemistry", "ClusterType");
    // Adding without a database is no error: it logs one warning and still caches the type, which
    // is why the lookup below finds it.
    ClusterType::add(saved);
    ASSERT_EQ(log.entries().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(log.entries()[0].rfind("warning|", 0), 0u);
    ASSERT_TRUE(ClusterType::getClusterType(saved.uuid));
    EXPECT_EQ(ClusterType::getClusterType(saved.uuid)->uuid, saved.uuid);
}

// The steps build on one another: each relies on the row and the cache entry that the step before
// it left.
TEST_F(ClusterTypes, LookupCachesFoundTypesOnly) {
    useDatabase();
    ClusterType stored;
    stored.name = "stored";
    ClusterTypeRows::save(*program.database(), stored);

    ASSERT_TRUE(ClusterType::getClusterType(stored.uuid));
    // A save through the store is looked up anew.
    auto renamed = stored;
    renamed.name = "renamed";
    ClusterTypeRows::save(*program.database(), renamed);
    EXPECT_EQ(ClusterType::getClusterType(stored.uuid)->name, "renamed");
    // The row renamed behind the store's back: the cached type answers until the cache is reset.
    program.exec("UPDATE \"ClusterType\" SET \"clusterName\" = 'behind' WHERE \"uuid\" = '" +
                 stored.uuid.uuidString() + "'");
    EXPECT_EQ(ClusterType::getClusterType(stored.uuid)->name, "renamed");
    ClusterType::reset();
    EXPECT_EQ(ClusterType::getClusterType(stored.uuid)->name, "behind");

    // A miss is not cached: the row stored afterwards is found.
    ClusterType later;
    later.name = "later";
    later.moleculeUUID = UUID::random(); // no type of the same line types is stored
    EXPECT_EQ(ClusterType::getClusterType(later.uuid), std::nullopt);
    EXPECT_EQ(ClusterType::referenceCache().count(later.uuid), 0u);
    ClusterTypeRows::save(*program.database(), later);
    EXPECT_EQ(ClusterType::getClusterType(later.uuid)->name, "later");
    EXPECT_EQ(ClusterType::getClusterType(std::nullopt), std::nullopt);

    ClusterType preloaded = stored;
    preloaded.name = "preloaded";
    ClusterType::addToPreloaded(std::nullopt);
    // A preloaded type replaces the entry already cached under its identifier, so it answers ahead
    // of the row.
    ClusterType::addToPreloaded(preloaded);
    EXPECT_EQ(ClusterType::getClusterType(stored.uuid)->name, "preloaded");

    // The type named "later" has the same ion and cluster but also a molecule. It is not in the
    // result, so nullopt here means "without a molecule" and not "with whichever molecule".
    const auto matching = ClusterType::getClusterTypes(stored.ionUUID, stored.clusterUUID, std::nullopt);
    ASSERT_TRUE(matching);
    ASSERT_EQ(matching->size(), 1u);
    EXPECT_EQ(matching->front().uuid, stored.uuid);
}

// A lookup that read a row before a write (or a reset) of it, and stores after, leaves nothing
// cached for that type: the next lookup reads what the write left. A forget of another type
// keeps the lookup's value.
TEST_F(ClusterTypes, ALookupCachesNothingThatAWriteReplacedDuringItsRead) {
    useDatabase();
    ClusterType stored;
    stored.name = "read";
    ClusterTypeRows::save(*program.database(), stored);
    ClusterType other;
    other.moleculeUUID = UUID::random();
    // The race is replayed on one thread: meanwhile runs inside the reader that cachedItem calls,
    // so the order of events is fixed and the test needs no waiting.
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        const char* cachedName; // none: not cached
        const char* nextLookup;
    };
    const Case cases[] = {
        {"a store write of the type",
         [&] {
             auto renamed = stored;
             renamed.name = "written";
             ClusterTypeRows::save(*program.database(), renamed);
         },
         nullptr, "written"},
        {"a forget of the type", [&] { ClusterType::forgetCached({stored.uuid}); }, nullptr, "read"},
        {"a reset of the cache", [] { ClusterType::reset(); }, nullptr, "read"},
        {"a forget of another type", [&] { ClusterType::forgetCached({other.uuid}); }, "read", "read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the row named "written". Saving it again and then emptying the
        // cache lets each case start from the same row and forces a real read.
        ClusterTypeRows::save(*program.database(), stored);
        ClusterType::reset();
        const auto found = cachedItem<ClusterType>(stored.uuid, [&](const auto& database, const UUID& id) {
            auto read = ClusterTypeRows::item(database, id);
            c.meanwhile(); // between the read and the store, as another thread's write would be
            return read;
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, "read") << "the lookup answers what it read";
        // Copied before the next lookup, which would itself fill the cache.
        const auto cache = ClusterType::referenceCache();
        if (c.cachedName) {
            ASSERT_EQ(cache.count(stored.uuid), 1u);
            EXPECT_EQ(cache.at(stored.uuid).name, c.cachedName);
        } else {
            EXPECT_EQ(cache.count(stored.uuid), 0u);
        }
        // In the first case this gives "written" although the lookup above answered "read": the
        // outdated value reached its one caller and went no further.
        EXPECT_EQ(ClusterType::getClusterType(stored.uuid)->name, c.nextLookup);
    }
}

// Each default type has its own identifier, so 8 threads with 100 types each must leave 800
// entries in the cache that SetUp emptied. An update lost between two threads would leave fewer.
TEST_F(ClusterTypes, ConcurrentRegistrationsKeepEveryEntry) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) ClusterType::addToPreloaded(ClusterType());
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ClusterType::referenceCache().size(), 800u);
}

// A lost connection is not the same as no database: lookups throw instead of answering nullopt,
// and the overload with a fallback does not cover up the failure.
TEST_F(ClusterTypes, DatabaseErrorsReachTheCallerAndLeaveTheCache) {
    program.loseConnection();
    const auto asked = UUID::random();
    EXPECT_THROW(ClusterType::getClusterType(asked), referencedatabase::ReferenceDatabaseError);
    EXPECT_THROW(ClusterType::withUUID(asked), referencedatabase::ReferenceDatabaseError);
    EXPECT_THROW(ClusterType::withUUID(std::optional<UUID>(asked)), referencedatabase::ReferenceDatabaseError);
    ClusterType saved;
    // A failed save must leave no entry, or later lookups would answer with a type that was not
    // stored.
    EXPECT_THROW(ClusterType::add(saved), referencedatabase::ReferenceDatabaseError);
    EXPECT_TRUE(ClusterType::referenceCache().empty());

    // The cluster ion drops the failure.
    const ClusterIon ion(std::nullopt, asked, 2);
    EXPECT_EQ(ion.clusterType(), std::nullopt);
    EXPECT_EQ(ion.clusterName(), "");
    EXPECT_EQ(ion.description(), "(unknown) length: 2");
}

// An attached database that lacks the table counts as a failure too, not as an empty result.
TEST_F(ClusterTypes, DatabaseWithoutTableIsAnError) {
    setProgramDatabase(std::make_shared<ct::FakeDatabase>());
    EXPECT_THROW(ClusterType::getClusterType(UUID::random()), referencedatabase::ReferenceDatabaseError);
}

TEST_F(ClusterTypes, UnidentifiedLineTypesAreStampedWithTheirCatalog) {
    auto lineType = LineType::water();
    // This overload takes a line type and stamps the caller's own object, then registers it with
    // the same stamp.
    ClusterType::add(lineType, "Clusters", "library-id");
    ASSERT_TRUE(lineType.info);
    EXPECT_EQ(lineType.info->buildNumber, 1);
    EXPECT_EQ(lineType.info->libraries, std::vector<std::string>{"Clusters"});
    EXPECT_EQ(lineType.info->libraryIdentifiers, std::vector<std::string>{"library-id"});
    EXPECT_TRUE(lineType.info->templates.empty());
    const auto registered = ClusterType::unidentifiedLineTypes();
    ASSERT_EQ(registered.count(lineType.uuid), 1u);
    EXPECT_EQ(registered.at(lineType.uuid).info, lineType.info);
    ClusterType::setUnidentifiedLineTypes({});
}

TEST_F(ClusterTypes, ClusterIonFormulasFollowTheLength) {
    ClusterType type;
    // Preloaded so that the ions below can find the type without a database.
    ClusterType::addToPreloaded(type);
    const std::string water = LineType::water().formula();
    const std::string hydrogen = LineType::hydrogen().formula();
    // The length picks the form: 1 gives the bare formula, 0 leaves the cluster out, 12 adds
    // brackets and the subscript digits one and two, and a negative length keeps the brackets
    // without a number.
    const std::pair<std::int64_t, std::string> cases[] = {
        {1, water + hydrogen},
        {0, hydrogen},
        {12, "(" + water + ")\u2081\u2082" + hydrogen},
        {-2, "(" + water + ")" + hydrogen},
    };
    for (const auto& [length, formula] : cases) EXPECT_EQ(ClusterIon(type, length).clusterName(), formula) << length;
    EXPECT_EQ(ClusterIon(type, 3).description(), "(" + type.description() + ") length: 3");
}

/*
 * Checks how cluster type libraries are decoded, copied, searched, loaded, saved, deleted and
 * listed. The fixture's table stands for the database and stays unconnected until a test calls
 * useDatabase, so one test can compare the behaviour without and with a database. Archive tests
 * write files into the folder dir() and then read the static name index through archiveURLs, which
 * belongs to the library class and not to one object. Database errors are produced by switching
 * table.fail on after the rows are in place. Expected errors are checked by kind or by their exact
 * text, so a change of wording in the library breaks these tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "../Catalogs/CatalogFixtures.hpp"
#include "../Catalogs/DatabaseCatalogTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using Library = ClusterTypeLibrary;
using Table = testing::DatabaseCatalogTable<Library, ClusterTypeLibraryRows>;

// The table member starts unconnected. A test that needs rows must call useDatabase itself, and
// the tests without a database rely on that not having happened yet.
class ClusterLibraryTest : public ::testing::Test, protected testing::CatalogKindFixture<Library> {
protected:
    void useDatabase() { table.connect(); }
    // Puts the library into the table directly instead of calling save, so the revision is not
    // stamped and the identifier stays exactly as given. Repeated calls without a second argument
    // share the identifier "ID", so a test that looks up by identifier has to pass its own.
    std::shared_ptr<Library> stored(const std::string& name, const std::string& identifier = "ID") {
        auto library = std::make_shared<Library>();
        library->setName(name);
        library->setIdentifier(identifier);
        table.put(library);
        return library;
    }
    Table table;
};

// Produces the binary property list that the decoder reads, which lets a test drop or alter single
// keys before decoding.
platform::Data encoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PlistValue(dictionary).toBinary();
}

// ---- The catalog object ---------------------------------------------------------------------

TEST_F(ClusterLibraryTest, NewCatalogAndTheMinimalKeyedForm) {
    // A new catalog starts at revision 0 with an empty identifier. The first save raises the
    // revision to 1 and fills in the identifier.
    const Library fresh;
    EXPECT_EQ(fresh.name(), "New Catalog");
    EXPECT_EQ(fresh.version(), 3.0f);
    EXPECT_EQ(fresh.revision(), 0);
    EXPECT_EQ(fresh.identifier(), "");
    EXPECT_EQ(fresh.createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_TRUE(fresh.catalogItems().empty());

    // These four keys are the smallest form that decodes. The uuid, revision and createdOn are
    // left out on purpose, to show what the decoder puts in their place.
    const platform::PlistValue::Dictionary minimal{{"name", platform::PlistValue(std::string("Old"))},
                                                   {"identifier", platform::PlistValue(std::string(""))},
                                                   {"version", platform::PlistValue(2.5)},
                                                   {"catalogItems", platform::PlistValue(platform::PlistValue::Array{})}};
    const auto decode = [](const platform::Data& bytes) {
        return platform::PropertyListDecoder().decode<catalogs::DecodedCatalog<Library>>(bytes).catalog;
    };
    // The same content is decoded twice because the form holds no uuid: each decoding must invent
    // its own, so the two catalogs differ. The missing revision becomes 1, not the 0 of a new
    // catalog.
    const auto a = decode(encoded(minimal));
    const auto b = decode(encoded(minimal));
    EXPECT_EQ(a->revision(), 1);
    EXPECT_EQ(a->version(), 2.5f) << "the stored version is kept";
    EXPECT_EQ(a->nameIDL(), std::nullopt);
    EXPECT_EQ(a->createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_NE(a->uuid(), b->uuid());
    // Each round erases one key from a new copy of the minimal form, so the error can only come
    // from that key.
    for (const char* required : {"name", "identifier", "version", "catalogItems"}) {
        auto incomplete = minimal;
        incomplete.erase(required);
        EXPECT_THROW(decode(encoded(incomplete)), platform::DecodingError) << required;
    }
}

TEST_F(ClusterLibraryTest, CopiesKeepTheirOwnSource) {
    Library other;
    other.setName("Other");
    // The source is set to archive so that it differs from the receiver's dataBase. With equal
    // sources the check below could not tell whether the source was copied.
    other.setSource(CatalogSource::archive);
    other.setNameIDL("idl");
    Library receiver;
    receiver.copy(other);
    EXPECT_EQ(receiver.source(), CatalogSource::dataBase);
    EXPECT_EQ(receiver.uuid(), other.uuid());
    EXPECT_EQ(receiver.nameIDL(), "idl");
    // Copying a catalog onto itself must leave its content intact, which would fail if the
    // receiver were cleared before reading.
    receiver.copy(receiver);
    EXPECT_EQ(receiver.name(), "Other");
    // With false as second argument the new catalog gets its own UUID but keeps the content,
    // whereas copy on an existing receiver takes over the UUID too.
    const auto fresh = Library::copying(other, false);
    EXPECT_NE(fresh->uuid(), other.uuid());
    EXPECT_EQ(fresh->name(), "Other");
    EXPECT_EQ(other.copy()->source(), CatalogSource::dataBase);
}

TEST_F(ClusterLibraryTest, ItemIndexByName) {
    Library library;
    // Values are positions counted from 1, because 0 is reserved for "Unknown", which is present
    // even in an empty catalog.
    EXPECT_EQ(library.itemIndexByName(), (std::map<std::string, std::int64_t>{{"Unknown", 0}}));
    std::vector<ClusterType> items(3);
    items[0].name = "A";
    items[1].name = "B";
    // The repeated name shows that the last item wins: "A" stands at positions 1 and 3 and the map
    // gives 3.
    items[2].name = "A";
    library.setCatalogItems(items);
    EXPECT_EQ(library.itemIndexByName(), (std::map<std::string, std::int64_t>{{"Unknown", 0}, {"A", 3}, {"B", 2}}));
    // A real item called "Unknown" replaces the reserved entry, so the value changes from 0 to its
    // position 1.
    items[0].name = "Unknown";
    library.setCatalogItems(items);
    EXPECT_EQ(library.itemIndexByName().at("Unknown"), 1);
}

TEST_F(ClusterLibraryTest, FindsItemsByTheFormulasOfTheirLineTypes) {
    Library library;
    const ClusterType item; // water around a hydrogen ion, no further molecule
    const auto cluster = item.cluster(), ion = item.ion();
    EXPECT_FALSE(library.findClusterType(cluster, ion, std::nullopt)) << "an empty catalog";
    library.setCatalogItems({item});
    EXPECT_EQ(library.findClusterType(cluster, ion, std::nullopt)->uuid, item.uuid);
    EXPECT_FALSE(library.findClusterType(cluster, ion, cluster)) << "a molecule where the item has none";
    // The roles matter: the same two line types in swapped places match nothing.
    EXPECT_FALSE(library.findClusterType(ion, cluster, std::nullopt));
    // The overload for formulas takes its arguments in another order: the optional molecule is in
    // the middle and the ion comes last. The overload for line types has the ion second and the
    // molecule last.
    EXPECT_EQ(library.findClusterType(cluster.formula(), std::nullopt, ion.formula())->uuid, item.uuid);
    EXPECT_FALSE(library.findClusterType(cluster.formula(), cluster.formula(), ion.formula()));
}

TEST_F(ClusterLibraryTest, ArraysOfCatalogsByUUID) {
    std::vector<std::shared_ptr<Library>> catalogs{std::make_shared<Library>(), std::make_shared<Library>()};
    const auto second = catalogs[1]->uuid();
    EXPECT_EQ(catalogWithUUID(catalogs, second), catalogs[1]);
    EXPECT_EQ(catalogWithUUID(catalogs, std::nullopt), nullptr);
    const auto replacement = std::make_shared<Library>();
    // Neither an unknown UUID nor a missing one may change the array. The replacement is not
    // appended either.
    replaceCatalog(catalogs, platform::UUID::random(), replacement);
    replaceCatalog(catalogs, std::nullopt, replacement);
    EXPECT_EQ(catalogs[1]->uuid(), second);
    replaceCatalog(catalogs, second, replacement);
    EXPECT_EQ(catalogs[1], replacement);
    // The replacement brings its own UUID, so the old one can no longer be found.
    EXPECT_FALSE(containsCatalog(catalogs, second));

    std::vector<ClusterType> types(2);
    // Default-constructed cluster types have distinct UUIDs. If they shared one, the search for
    // the second would stop at index 0.
    EXPECT_EQ(firstIndex(types, types[1].uuid), 1u);
    // The result points into the vector itself, so it is valid only as long as the vector is
    // neither changed in size nor destroyed.
    EXPECT_EQ(findClusterType(types, types[0].uuid), &types[0]);
    EXPECT_FALSE(containsClusterType(types, std::nullopt));
}

TEST(MockAppDataBaseTest, ExistsWithoutConnection) {
    // The mock reports an existing and available database but throws as soon as a connection is
    // requested. Code must therefore not take availability as proof that it can connect.
    const auto& database = MockAppDataBase::shared();
    EXPECT_EQ(database, MockAppDataBase::shared());
    EXPECT_TRUE(database->databaseExists());
    EXPECT_TRUE(database->databaseAvailable());
    EXPECT_THROW(database->connection(), referencedatabase::ReferenceDatabaseError);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(ClusterLibraryTest, DefaultCatalogNeedsNoDatabaseNorIndex) {
    // Runs four cases: no UUID and the default UUID, each from the database and from the archive.
    // All must give the built-in catalog, although no table is connected and the archive index is
    // empty.
    for (const bool archive : {false, true}) {
        for (const auto& uuid : {std::optional<platform::UUID>(), std::optional(Library::defaultLibraryUUID())}) {
            const auto library = Library::withUUID(uuid, archive);
            EXPECT_EQ(library->uuid(), Library::defaultLibraryUUID());
            EXPECT_EQ(library->name(), "Default");
            EXPECT_TRUE(library->isDefault()) << "the windows offer it read-only";
            EXPECT_FALSE(library->identifier().empty());
            EXPECT_TRUE(library->catalogItems().empty()) << "no cluster type database";
        }
    }
    EXPECT_TRUE(Library::archiveURLs().empty());
    // The default catalog is built anew by each call with a fresh identifier, so only its UUID is
    // fit for recognising it.
    EXPECT_NE(Library::withDefault(true)->identifier(), Library::withDefault(true)->identifier());
}

TEST_F(ClusterLibraryTest, DatabaseLoads) {
    // Without a connected database the load ends in the same "not in data base" error as a missing
    // row, not in a database error.
    const auto missing = platform::UUID::random();
    try {
        Library::withUUID(missing, CatalogSource::dataBase);
        // Reached only if the load does not throw. Without it the test would pass silently when no
        // error is raised.
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveIsUndefined);
        EXPECT_EQ(error.text(), "Cluster types library " + missing.uuidString() + " is not in data base");
    }
    useDatabase();
    const auto water = stored("Water", "W-ID");
    const auto loaded = Library::withUUID(water->uuid(), CatalogSource::dataBase);
    EXPECT_EQ(loaded->name(), "Water");
    EXPECT_EQ(Library::withName("Water", std::nullopt, false)->uuid(), water->uuid());
    EXPECT_EQ(Library::withIdentifier("W-ID", false)->uuid(), water->uuid());
    try {
        Library::withIdentifier("nope", false);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.text(), "Cluster types library ID nope is not in data base");
    }
    // The row exists and was loaded above, so the error that follows can only come from the
    // failing table. It must have its own kind and carry the underlying database error.
    table.fail(true);
    try {
        Library::withUUID(water->uuid(), CatalogSource::dataBase);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::referenceDatabaseError);
        ASSERT_TRUE(error.databaseError());
    }
}

TEST_F(ClusterLibraryTest, ArchiveLoadsByUUID) {
    auto ions = std::make_shared<Library>();
    ions->setName("Ions");
    // The catalog has no identifier before this save. The save assigns one, uses it as the file
    // name and writes it into the archive, so the loaded copy must show the same value.
    ions->save(std::nullopt, true);
    const auto loaded = Library::withUUID(ions->uuid(), CatalogSource::archive);
    EXPECT_EQ(loaded->name(), "Ions");
    EXPECT_EQ(loaded->identifier(), ions->identifier());

    // An archived catalog named "Default" stands for the built-in default catalog.
    auto named = std::make_shared<Library>();
    named->setName("Default");
    named->save(std::nullopt, true);
    // The UUID of the archived catalog is requested, but the result carries the default UUID: the
    // name "Default" decides, not the UUID in the file.
    EXPECT_EQ(Library::withUUID(named->uuid(), CatalogSource::archive)->uuid(), Library::defaultLibraryUUID());

    const auto unknown = platform::UUID::random();
    try {
        Library::withUUID(unknown, CatalogSource::archive);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.text(), "Cluster types library " + unknown.uuidString() + " is not archived");
    }
}

TEST_F(ClusterLibraryTest, ArchivedCatalogsOfOneNameAreTwoEntriesEachLoadedAndDeletedByItsUUID) {
    // Delete first the catalog that the name reaches, then the other one.
    for (const bool deleteTheNamedOne : {true, false}) {
        SCOPED_TRACE(deleteTheNamedOne ? "the named one" : "the other one");
        // Each round has to start from an empty folder and empty static indexes. Files or entries
        // left from the first round would add to the three list entries expected below.
        fs::remove_all(dir());
        fs::create_directories(dir());
        Library::setArchiveURLs({});
        Library::setArchiveUUIDs({});
        auto first = std::make_shared<Library>();
        first->setName("Ions");
        first->save(std::nullopt, true);
        auto second = std::make_shared<Library>();
        second->setName("Ions");
        // One item in the second catalog and none in the first let the loading check tell the
        // contents apart, not only the UUIDs.
        ClusterType item;
        item.name = "WxNa";
        second->setCatalogItems({item});
        second->save(std::nullopt, true);

        const auto list = Library::catalogList(CatalogSource::archive);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[1].first, "Ions");
        EXPECT_EQ(list[2].first, "Ions");
        // Compared as sets because the order of two entries with equal names is left open.
        EXPECT_EQ((std::set{list[1].second, list[2].second}), (std::set{first->uuid(), second->uuid()}));
        EXPECT_EQ(Library::catalogNames(CatalogSource::archive), (std::vector<std::string>{"Default", "Ions", "Ions"}));
        for (const auto& made : {first, second}) {
            const auto loaded = Library::withUUID(made->uuid(), CatalogSource::archive);
            EXPECT_EQ(loaded->uuid(), made->uuid());
            EXPECT_EQ(loaded->catalogItems().size(), made->catalogItems().size());
        }

        // The URL index is keyed by name, so it holds a single entry for both catalogs. Comparing
        // its path with the file name of the first, which is its identifier, tells which of the
        // two the name currently reaches.
        const auto named = Library::archiveURLs().at("Ions") == dir() / first->identifier() ? first : second;
        const auto other = named == first ? second : first;
        const auto gone = deleteTheNamedOne ? named : other;
        const auto kept = deleteTheNamedOne ? other : named;
        Library::delete_(gone, true);
        EXPECT_FALSE(fs::exists(dir() / gone->identifier()));
        EXPECT_TRUE(fs::exists(dir() / kept->identifier()));
        EXPECT_EQ(Library::catalogList(CatalogSource::archive),
                  (CatalogList{{"Default", Library::defaultLibraryUUID()}, {"Ions", kept->uuid()}}));
        EXPECT_THROW(Library::withUUID(gone->uuid(), CatalogSource::archive), TypeCatalogError);
        // Loading by name goes through the single name entry. When the catalog it pointed to has
        // been deleted, the entry must now lead to the remaining file and must not vanish with the
        // deleted one.
        Library byName;
        byName.load("Ions", std::nullopt, true);
        EXPECT_EQ(byName.uuid(), kept->uuid()) << "the name reaches the catalog that is left";
    }
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(ClusterLibraryTest, SaveStampsAndWritesTheDatabaseOrTheArchive) {
    Library library;
    library.setName("Ions");
    EXPECT_FALSE(library.save(std::nullopt, false)); // no database: stamped, nothing written, no error
    EXPECT_EQ(library.revision(), 1);
    EXPECT_EQ(library.lastRevisedBy(), "");
    EXPECT_FALSE(library.identifier().empty());

    useDatabase();
    // The identifier given by the first save must survive later saves, because it also names the
    // archive file.
    const auto identifier = library.identifier();
    EXPECT_TRUE(library.save("me", false));
    EXPECT_EQ(library.identifier(), identifier);
    EXPECT_EQ(library.lastRevisedBy(), "me");
    ASSERT_TRUE(table.contains(library.uuid()));
    // The unwritten save above already counted, so the first row in the table carries revision 2.
    EXPECT_EQ(table.row(library.uuid())->revision(), 2);

    table.fail(true);
    EXPECT_THROW(library.save(std::nullopt, false), TypeCatalogError);
    table.fail(false);

    EXPECT_TRUE(library.save(std::nullopt, true));
    EXPECT_TRUE(fs::exists(dir() / identifier));
    // The index key is the catalog's name, while the file is named by the identifier.
    EXPECT_EQ(Library::archiveURLs().at("Ions"), dir() / identifier);

    // The default catalog is never stamped or written.
    auto defaults = Library::withDefault(true);
    const auto rows = table.size();
    EXPECT_FALSE(defaults->save("me", false));
    EXPECT_EQ(defaults->revision(), 0);
    EXPECT_EQ(table.size(), rows);
    EXPECT_FALSE(table.contains(defaults->uuid()));

    // Removing the directory setting makes an archive save fail after the stamping, so the
    // revision stays at 1 although nothing was written.
    Library::setArchiveDirectory(std::nullopt);
    Library homeless;
    try {
        homeless.save(std::nullopt, true);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::directoryDoesNotExist);
        EXPECT_EQ(error.text(), "ClusterTypeLibrary.save(producer:archive:):274 Project's directory for "
                                "ClusterTypeLibrary cluster type libraries does not exist!");
    }
    EXPECT_EQ(homeless.revision(), 1) << "the stamps stay";

    Library full;
    // Raising the largest 64-bit value by one would overflow. The save must refuse with an error
    // and leave the revision as it was.
    full.setRevision(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(full.save(std::nullopt, false), TypeCatalogError);
    EXPECT_EQ(full.revision(), std::numeric_limits<std::int64_t>::max());
}

// ---- Deleting -------------------------------------------------------------------------------

TEST_F(ClusterLibraryTest, DeleteReportsEveryFailure) {
    try {
        Library::delete_(nullptr, true);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.text(),
                  "ClusterTypeLibrary.delete(catalog:archive:):365 Cluster type library object to delete is nil!");
    }
    Library::delete_(Library::withDefault(true), true); // never deleted, no error

    // Database: removed; a failure is raised.
    useDatabase();
    const auto row = stored("Row");
    Library::delete_(row, false);
    EXPECT_FALSE(table.contains(row->uuid()));
    // Stored before the failure is switched on, so that the delete is the call that meets it.
    const auto kept = stored("Kept");
    table.fail(true);
    try {
        Library::delete_(kept, false);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::referenceDatabaseError);
    }
    table.fail(false);

    // Archive: not indexed; removed; already gone; cannot be removed.
    auto ions = std::make_shared<Library>();
    ions->setName("Ions");
    try {
        // This catalog was never saved, so the index has no entry for its name and the delete must
        // report that.
        Library::delete_(ions, true);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.text(), "ClusterTypeLibrary.delete(catalog:archive:):372 Cluster type library Ions does not "
                                "exist!");
    }
    ions->save(std::nullopt, true);
    // The path is read while the entry exists and is reused below: later saves of the same object
    // keep its identifier and so write to the same place.
    const auto url = Library::archiveURLs().at("Ions");
    Library::delete_(ions, true);
    EXPECT_FALSE(fs::exists(url));
    EXPECT_FALSE(Library::archiveURLs().contains("Ions"));

    ions->save(std::nullopt, true);
    fs::remove(url);
    Library::delete_(ions, true);
    EXPECT_FALSE(Library::archiveURLs().contains("Ions")) << "a file already gone loses its entry";

    ions->save(std::nullopt, true);
    fs::remove(url);
    // Puts a folder with content where the archive file was.
    fs::create_directories(url / "blocking"); // a non-empty folder cannot be removed as a file
    try {
        Library::delete_(ions, true);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveError);
    }
    EXPECT_TRUE(Library::archiveURLs().contains("Ions")) << "the entry stays with the file";
}

// ---- Lists ----------------------------------------------------------------------------------

TEST_F(ClusterLibraryTest, CatalogListsStartWithTheDefaultCatalog) {
    const CatalogList onlyDefault{{"Default", Library::defaultLibraryUUID()}};
    EXPECT_EQ(Library::catalogList(CatalogSource::dataBase), onlyDefault);
    EXPECT_EQ(Library::catalogList(CatalogSource::archive), onlyDefault);

    useDatabase();
    // This row has the default UUID, which the list already opens with, so it must not appear a
    // second time.
    const auto builtIn = Library::withDefault(true);
    table.put(builtIn);
    EXPECT_EQ(Library::catalogList(CatalogSource::dataBase), onlyDefault) << "a stored default is listed once";
    table.erase(builtIn->uuid());
    // The names show that sorting ignores case: "beta" comes before "Default", while a plain byte
    // comparison would put the capital D first.
    const auto beta = stored("beta");
    const auto alpha = stored("Alpha");
    // Only the UUID marks the built-in catalog. This row has the same name but its own UUID, so it
    // is listed in its sorted place as a second "Default".
    auto named = std::make_shared<Library>();
    named->setName("Default");
    table.put(named);
    const auto list = Library::catalogList(CatalogSource::dataBase);
    EXPECT_EQ(list, (CatalogList{onlyDefault[0], {"Alpha", alpha->uuid()}, {"beta", beta->uuid()},
                                 {"Default", named->uuid()}}));
    EXPECT_EQ(Library::catalogNames(CatalogSource::dataBase),
              (std::vector<std::string>{"Default", "Alpha", "beta", "Default"}));
    table.fail(true);
    EXPECT_THROW(Library::catalogList(CatalogSource::dataBase), TypeCatalogError);
}

} // namespace
} // namespace chemistry

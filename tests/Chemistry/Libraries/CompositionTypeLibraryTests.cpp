/*
 * Checks the composition type library from decoding and item look-ups to the database, the archive
 * and the upgrade of older archives, and then compares constants of both library kinds. Most error
 * checks go through caught, which turns a thrown TypeCatalogError into a value whose kind and text
 * can be compared. As with the cluster tests, the table must be connected with useDatabase before
 * rows can be found, and archive calls work on the folder dir() and on static index state. Several
 * rules differ from the cluster library: a new catalog is already filled, lists have no built-in
 * first entry, and the default UUID is saved like any other.
 */
#include <gtest/gtest.h>

#include "../Catalogs/CatalogFixtures.hpp"
#include "../Catalogs/DatabaseCatalogTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using Library = CompositionTypeLibrary;
using Table = testing::DatabaseCatalogTable<Library, CompositionTypeLibraryRows>;

// The table is unconnected at the start of each test, so calls made before useDatabase show the
// behaviour without a database.
class CompositionLibraryTest : public ::testing::Test, protected testing::CatalogKindFixture<Library> {
protected:
    void useDatabase() { table.connect(); }
    // Bypasses save, so the row keeps the revision and identifier it was given. The two existence
    // tests depend on this to have rows that were never archived.
    std::shared_ptr<Library> stored(const std::string& name, const std::string& identifier = "ID") {
        auto library = std::make_shared<Library>();
        library->setName(name);
        library->setIdentifier(identifier);
        table.put(library);
        return library;
    }
    // Runs the callable and hands back its TypeCatalogError. Exceptions of other types are not
    // caught and end the test. If nothing is thrown, the failure is recorded and a substitute
    // error is returned, so the caller's comparison still has a value to work on.
    template <typename F> static TypeCatalogError caught(F&& f) {
        try {
            f();
        } catch (const TypeCatalogError& error) {
            return error;
        }
        ADD_FAILURE() << "no TypeCatalogError";
        return TypeCatalogError::archiveError("none");
    }
    Table table;
};

// Goes through the binary form, so a changed dictionary is read the same way as stored bytes. A
// missing required key surfaces as a DecodingError.
std::shared_ptr<Library> decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder()
        .decode<catalogs::DecodedCatalog<Library>>(platform::PlistValue(dictionary).toBinary())
        .catalog;
}

// Gives the encoded catalog as an editable dictionary. Tests remove or replace keys in it and pass
// it to decoded.
platform::PlistValue::Dictionary keyedForm(const Library& library) {
    return platform::PropertyListEncoder().encodeToValue(library).asDictionary();
}

// ---- The catalog object ---------------------------------------------------------------------

TEST_F(CompositionLibraryTest, NewCatalogHoldsTheDefaultContent) {
    // Unlike a new cluster catalog, this one starts named "Default", at revision 1 and with seven
    // items. Its UUID is still its own and not that of the default library.
    const Library library;
    EXPECT_EQ(library.name(), "Default");
    EXPECT_EQ(library.revision(), 1);
    EXPECT_NE(library.uuid(), Library::defaultLibraryUUID());
    const auto items = library.catalogItems();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].name, "Unidentified");
    EXPECT_EQ(items[0].typeId, 0);
    EXPECT_EQ(items[0].color, systemBlueColor());
    EXPECT_EQ(items[1].uuid, CompositionType::iceType1());
    EXPECT_EQ(items[6].uuid, CompositionType::silicateType3());

    Library other;
    // A revision of 9 makes the reset visible: loadDefault sets it back to 1 but keeps the
    // catalog's UUID.
    other.setRevision(9);
    const auto uuid = other.uuid();
    other.loadDefault();
    EXPECT_EQ(other.uuid(), uuid);
    EXPECT_EQ(other.revision(), 1);
    // The unidentified item is created anew for each catalog and gets a different UUID, so it has
    // to be recognised by type 0.
    EXPECT_NE(other.catalogItems()[0].uuid, items[0].uuid);
}

TEST_F(CompositionLibraryTest, DecodingKeepsTheUnidentifiedTypeInvariant) {
    auto form = keyedForm(Library());
    // Without an item of type 0 the red unidentified type is appended.
    auto items = form.at("catalogItems").asArray();
    // The first item is the one of type 0. Six remain after the erase, and decoding must bring the
    // count back to seven.
    items.erase(items.begin());
    form["catalogItems"] = platform::PlistValue(items);
    auto library = decoded(form);
    ASSERT_EQ(library->catalogItems().size(), 7u);
    EXPECT_EQ(library->catalogItems().back().typeId, 0);
    // The appended item is red, while the one in a new catalog is blue, so the colour shows that
    // the decoder added it.
    EXPECT_EQ(library->catalogItems().back().color, redColor());
    // With one, wherever it stands, the list is kept.
    std::rotate(items.begin(), items.begin() + 1, items.end());
    items.push_back(keyedForm(Library()).at("catalogItems").asArray()[0]);
    form["catalogItems"] = platform::PlistValue(items);
    EXPECT_EQ(decoded(form)->catalogItems().size(), 7u);

    // Both keys are optional: without a uuid each decoding invents a new one, and createdOn falls
    // back to a fixed value. The form stays without them in the loop below, so an error there
    // comes from the erased required key.
    form.erase("uuid");
    form.erase("createdOn");
    EXPECT_NE(decoded(form)->uuid(), decoded(form)->uuid());
    EXPECT_EQ(decoded(form)->createdOn(), "0a:1b:2c:3d:4e:5f");
    for (const char* required : {"revision", "lastSaved", "lastRevisedBy", "name", "catalogItems"}) {
        auto incomplete = form;
        incomplete.erase(required);
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required;
    }
    // A missing nameIDL is still written, as the string "$null", and the key is not left out.
    EXPECT_EQ(keyedForm(Library()).at("nameIDL").asString(), "$null");
}

TEST_F(CompositionLibraryTest, ItemLookUpsAndTheirFallbacks) {
    Library library;
    // The items are edited in a local vector, and the look-ups see the changes only after
    // setCatalogItems.
    auto items = library.catalogItems();
    items[2].dbID = 42;
    items[3].name = items[1].name;
    library.setCatalogItems(items);
    // Type 0 is in the list but counts as unassigned, so no item is returned. Name, colour and
    // description come from fixed fallbacks: the colour is white although the item itself is blue.
    EXPECT_EQ(library.itemForTypeId(0), std::nullopt);
    EXPECT_EQ(library.nameForTypeId(0), "Unidentified");
    EXPECT_EQ(library.colorForTypeId(0), whiteColor());
    EXPECT_EQ(library.typeDescriptionForTypeId(0), "No Composition Type has been assigned yet");
    EXPECT_EQ(library.nameForTypeId(4), "SILICATE TYPE 1");
    // The item at index 2 received database ID 42, and its type ID is 2.
    EXPECT_EQ(library.typeIdForDBID(42), 2);
    EXPECT_EQ(library.typeIdForDBID(7), std::nullopt);
    EXPECT_EQ(library.typeIdNamed("ICE TYPE 1"), 1) << "the first of two items of one name";
    // An unknown name gives -1, while an unknown database ID gives an empty optional. Callers must
    // test for the right one.
    EXPECT_EQ(library.typeIdNamed("nothing"), -1);
    EXPECT_EQ(library.itemNames().size(), 7u);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(CompositionLibraryTest, LoadsFromTheDatabase) {
    // No UUID means the built-in default catalog, even without a database. The default UUID given
    // explicitly is looked up like any other and fails here.
    EXPECT_EQ(Library::withUUID(std::nullopt, CatalogSource::dataBase)->name(), "Default");
    const auto defaultUUID = Library::defaultLibraryUUID();
    EXPECT_EQ(caught([&] { Library::withUUID(defaultUUID, CatalogSource::dataBase); }).text(),
              "Composition Library " + defaultUUID.uuidString() + " is not in data base");
    EXPECT_EQ(caught([] { Library::withIdentifier("ID", CatalogSource::dataBase); }).text(),
              "Composition types library ID ID is not in data base");
    EXPECT_EQ(Library::withName("Default", std::nullopt, CatalogSource::dataBase)->name(), "Default");
    // The built-in name is matched with case, so "default" goes to the database look-up and is not
    // found.
    EXPECT_EQ(caught([] { Library::withName("default", std::nullopt, CatalogSource::dataBase); }).text(),
              "Composition types library default is not in data base");

    useDatabase();
    const auto ice = stored("Ice", "ICE-ID");
    EXPECT_EQ(Library::withUUID(ice->uuid(), CatalogSource::dataBase)->name(), "Ice");
    EXPECT_EQ(Library::withName("Ice", std::nullopt, CatalogSource::dataBase)->uuid(), ice->uuid());
    EXPECT_EQ(Library::withIdentifier("ICE-ID", CatalogSource::dataBase)->uuid(), ice->uuid());

    // The UUID of this new catalog was never stored, so a reload finds no row and must raise an
    // error.
    Library nowhere;
    EXPECT_EQ(caught([&] { nowhere.reload(CatalogSource::dataBase); }).kind(),
              TypeCatalogError::Kind::archiveIsUndefined);
    table.fail(true);
    EXPECT_EQ(caught([&] { Library::withUUID(ice->uuid(), CatalogSource::dataBase); }).kind(),
              TypeCatalogError::Kind::referenceDatabaseError);
}

TEST_F(CompositionLibraryTest, LoadsFromTheArchive) {
    Library ice;
    ice.setName("Ice");
    ice.save("me", true);
    const auto loaded = Library::withUUID(ice.uuid(), CatalogSource::archive);
    EXPECT_EQ(loaded->name(), "Ice");
    EXPECT_EQ(loaded->catalogItems().size(), 7u);
    // An archived catalog is reachable by UUID, by identifier and by name, and all three ways must
    // lead to the same catalog.
    EXPECT_EQ(Library::withIdentifier(ice.identifier(), CatalogSource::archive)->uuid(), ice.uuid());
    EXPECT_EQ(Library::withName("Ice", std::nullopt, CatalogSource::archive)->uuid(), ice.uuid());
    const auto unknown = platform::UUID::random();
    EXPECT_EQ(caught([&] { Library::withUUID(unknown, CatalogSource::archive); }).text(),
              "Library " + unknown.uuidString() + " is not archived");
}

TEST_F(CompositionLibraryTest, AnArchiveOfAnotherKindIsRefused) {
    // Without items the keyed forms of composition and cluster catalogs are the same; the kind
    // the archive names decides.
    Library empty;
    empty.setCatalogItems({});
    // Here archive and unarchive are given the path directly, so the check concerns the file
    // content and not the name index.
    empty.archive(dir() / "EMPTY");
    EXPECT_EQ(Library::unarchive(dir() / "EMPTY")->uuid(), empty.uuid());
    EXPECT_EQ(caught([&] { ClusterTypeLibrary::unarchive(dir() / "EMPTY"); }).kind(),
              TypeCatalogError::Kind::unarchiveError);

    ClusterTypeLibrary clusters;
    clusters.setCatalogItems({});
    clusters.archive(dir() / "CLUSTERS");
    EXPECT_EQ(ClusterTypeLibrary::unarchive(dir() / "CLUSTERS")->uuid(), clusters.uuid());
    EXPECT_EQ(caught([&] { Library::unarchive(dir() / "CLUSTERS"); }).text(),
              "Failed to unarchive from " + (dir() / "CLUSTERS").string());

    // An archive of an earlier build names no kind and is read as before.
    catalogs::writeArchive(dir() / "OLDER", platform::PlistValue(keyedForm(empty)).toBinary());
    EXPECT_EQ(Library::unarchive(dir() / "OLDER")->uuid(), empty.uuid());
    EXPECT_EQ(ClusterTypeLibrary::unarchive(dir() / "OLDER")->uuid(), empty.uuid());
}

// ---- Saving and deleting --------------------------------------------------------------------

TEST_F(CompositionLibraryTest, SaveStampsAndReportsItsOwnArchiveError) {
    Library library;
    library.setUUID(Library::defaultLibraryUUID()); // saved like any other
    // A new catalog has revision 1, and the save raises it to 2 although there is no database to
    // write to.
    library.save(std::nullopt, false);
    EXPECT_EQ(library.revision(), 2);
    useDatabase();
    library.save("me", false);
    EXPECT_TRUE(table.contains(Library::defaultLibraryUUID()));

    // The identifier serves as file name, and this one would lead out of the archive folder into
    // its parent. The save must refuse it, and the check below looks in that parent for a stray
    // file.
    library.setIdentifier("../outside");
    const auto unsafe = caught([&] { library.save(std::nullopt, true); });
    EXPECT_EQ(unsafe.kind(), TypeCatalogError::Kind::archiveError);
    EXPECT_EQ(unsafe.text(), "CompositionTypeLibrary.save(producer:archive:):284 Failed to archive "
                             "CompositionTypeLibrary composition types libraries Default (../outside)");
    EXPECT_FALSE(fs::exists(folder.root() / "outside"));

    Library::setArchiveDirectory(std::nullopt);
    // The identifier is still "../outside", yet the missing directory is reported, so the
    // directory is checked before the identifier.
    EXPECT_EQ(caught([&] { library.save(std::nullopt, true); }).text(),
              "CompositionTypeLibrary.save(producer:archive:):277 Project's directory for CompositionTypeLibrary "
              "composition types libraries does not exist!");
}

TEST_F(CompositionLibraryTest, DeleteReportsDatabaseAndArchiveFailures) {
    EXPECT_EQ(caught([] { Library::delete_(nullptr, false); }).text(),
              "CompositionTypeLibrary.delete(catalog:archive:):377 Composition types library object to delete is "
              "nil!");
    useDatabase();
    const auto row = stored("Row");
    table.fail(true);
    EXPECT_EQ(caught([&] { Library::delete_(row, false); }).kind(), TypeCatalogError::Kind::referenceDatabaseError);
    table.fail(false);
    // Deleting the same row again succeeds, which shows that the failed attempt left it in the
    // table.
    Library::delete_(row, false);
    EXPECT_TRUE((table.size() == 0));

    auto ice = std::make_shared<Library>();
    ice->setName("Ice");
    EXPECT_EQ(caught([&] { Library::delete_(ice, true); }).text(),
              "CompositionTypeLibrary.delete(catalog:archive:):382 Composition types library Ice does not exist!");
    ice->save(std::nullopt, true);
    Library::delete_(ice, true);
    // Deleting must remove the file as well as the index entry. Either one alone would leave the
    // folder and the index out of step.
    EXPECT_TRUE(testing::fileNames(dir()).empty());
    EXPECT_FALSE(Library::archiveURLs().contains("Ice"));
}

// ---- Lists and existence --------------------------------------------------------------------

TEST_F(CompositionLibraryTest, ListsIdentifiersAndExistence) {
    // Without a database both lists are empty and no error is raised. The built-in default catalog
    // is not listed here, whereas cluster lists start with it.
    EXPECT_TRUE(Library::catalogList(CatalogSource::dataBase).empty());
    EXPECT_TRUE(Library::identifierList(CatalogSource::dataBase).empty());
    // Identifier lists exist only for the database. For the archive the call throws and does not
    // return an empty list.
    const auto archiveIds = caught([] { Library::identifierList(CatalogSource::archive); });
    EXPECT_EQ(archiveIds.kind(), TypeCatalogError::Kind::uuidAccessNotSupported);
    EXPECT_EQ(archiveIds.text(),
              "Composition Types Library cannot be identified by its UUID when in archiveCompositionTypes mode");
    EXPECT_FALSE(Library::exists(std::nullopt, CatalogSource::archive));

    useDatabase();
    // Stored in reverse order, so the expected order can only come from sorting.
    const auto b = stored("b", "B-ID");
    const auto a = stored("A", "A-ID");
    EXPECT_EQ(Library::catalogList(CatalogSource::dataBase), (CatalogList{{"A", a->uuid()}, {"b", b->uuid()}}));
    EXPECT_EQ(Library::catalogNames(CatalogSource::dataBase), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(Library::identifierList(CatalogSource::dataBase).size(), 2u);
    EXPECT_TRUE(Library::exists(a->uuid(), CatalogSource::dataBase));

    // Only "A" is archived and "b" stays a database row, so existence must be answered separately
    // for each source.
    a->save(std::nullopt, true);
    EXPECT_TRUE(Library::exists(a->uuid(), CatalogSource::archive));
    EXPECT_FALSE(Library::exists(b->uuid(), CatalogSource::archive));
    EXPECT_EQ(Library::catalogList(CatalogSource::archive), (CatalogList{{"A", a->uuid()}}));
}

TEST_F(CompositionLibraryTest, UpgradeSavesOnlyOlderArchivesOnce) {
    Library old;
    old.setName("Old");
    old.setIdentifier("OLD");
    old.setVersion(2.5f);
    // Writes the file without save, so the version stays 2.5 and the revision is not raised.
    old.archive(dir() / "OLD");
    Library current;
    current.setName("Current");
    current.save(std::nullopt, true);
    // Read back from the file, so the later comparison shows whether the upgrade rewrote this
    // catalog, which already has the current version.
    const auto currentRevision = Library::unarchive(dir() / current.identifier())->revision();

    // The old file was written without save, so the index is rebuilt from the folder before the
    // upgrade runs.
    Library::refreshArchiveIndex();
    Library::upgradeArchivedCatalogs();
    const auto upgraded = Library::unarchive(dir() / "OLD");
    EXPECT_EQ(upgraded->version(), 3.0f);
    // Exactly one more than before: the upgrade saves an old catalog a single time.
    EXPECT_EQ(upgraded->revision(), old.revision() + 1);
    EXPECT_EQ(Library::unarchive(dir() / current.identifier())->revision(), currentRevision);

    Library::upgradeArchivedCatalogs();
    EXPECT_EQ(Library::unarchive(dir() / "OLD")->revision(), upgraded->revision()) << "a second run changes nothing";
}

} // namespace
} // namespace chemistry

#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"

namespace chemistry {
namespace {

// Checks the static constants of one library kind. The notification names are built from the type
// name, so renaming a type also changes what observers must listen for.
template <typename K> void expectConstants(const char* typeName, const char* displayName, const char* uuid) {
    EXPECT_EQ(K::typeName, typeName);
    EXPECT_EQ(K::displayName, displayName);
    EXPECT_EQ(K::defaultCatalogName, "Default");
    EXPECT_EQ(K::currentVersion, 3.0f);
    EXPECT_EQ(K::defaultLibraryUUID().uuidString(), uuid);
    EXPECT_EQ(K::willChangeNotification(), std::string("com.Tolvo.Chemistry.") + typeName + ".willChange");
    EXPECT_EQ(K::didChangeNotification(), std::string("com.Tolvo.Chemistry.") + typeName + ".didChange");
}

TEST(CatalogKindConstantsTest, TypeNamesDefaultCatalogsAndNotifications) {
    expectConstants<ClusterTypeLibrary>("ClusterTypeLibrary", "Cluster Catalog", "655D685C-7E66-44AB-869C-E7E97A83E471");
    expectConstants<CompositionTypeLibrary>("CompositionTypeLibrary", "Composition Type Catalog",
                                            "6F10C81F-E6CF-4D50-83D6-20E832EB7104");
    // The kinds keep separate archive state.
    ClusterTypeLibrary::setArchiveURLs({{"x", "/x"}});
    EXPECT_TRUE(CompositionTypeLibrary::archiveURLs().empty());
    // The index is static and outlives this test, so the made-up entry has to be cleared for the
    // tests that run later.
    ClusterTypeLibrary::setArchiveURLs({});
}

} // namespace
} // namespace chemistry

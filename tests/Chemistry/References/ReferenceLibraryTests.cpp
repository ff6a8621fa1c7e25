/*
 * Follows a reference library through construction, copying, coding, archiving, saving and
 * deletion. The table member starts without a connection, so a test sees the behaviour without a
 * database until it calls useDatabase; table.fail(true) then makes database calls fail until it is
 * switched off. The helpers keyedForm and decoded turn a library into a dictionary and back, which
 * lets a test drop keys in between. A save raises the revision before it writes, so the expected
 * numbers include attempts that stored nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../Catalogs/DatabaseCatalogTable.hpp"
#include "../Catalogs/RecordTableFixtures.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "LogCapture.hpp"

namespace chemistry {
namespace {

using Library = ReferenceLibrary;
using testing::caughtCatalogError;
using Kind = TypeCatalogError::Kind;

// googletest builds a new fixture object for each test, so a connection or a failure set on one
// test's table member does not carry over into the next one's.
class ReferenceLibraryTest : public ::testing::Test, protected testing::CatalogKindFixture<Library> {
protected:
    void useDatabase() { table.connect(); }
    // Derives the single reference from the name, so a test can predict it: named("Papers") holds
    // the title "Papers paper" and an address ending in "/Papers".
    static std::shared_ptr<Library> named(const std::string& name) {
        auto library = std::make_shared<Library>();
        library->setName(name);
        Reference reference;
        reference.title = name + " paper";
        reference.url = "https://example.org/" + name;
        library->setReferences({reference});
        return library;
    }
    testing::DatabaseCatalogTable<Library, ReferenceLibraryRows> table;
};

// Stops at the value before it becomes bytes, which leaves a dictionary that a test can edit.
platform::PlistValue::Dictionary keyedForm(const Library& library) {
    return platform::PropertyListEncoder().encodeToValue(library).asDictionary();
}
// Goes through binary bytes, so an edited dictionary is read as a stored one would be. The library
// is unwrapped from DecodedCatalog; a form that cannot be read throws platform::DecodingError.
std::shared_ptr<Library> decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder()
        .decode<catalogs::DecodedCatalog<Library>>(platform::PlistValue(dictionary).toBinary())
        .catalog;
}

TEST_F(ReferenceLibraryTest, NewLibraryAndItsFixedAnswers) {
    Library library;
    EXPECT_EQ(library.name(), "Untitled");
    // The f suffix matters: 1.4 has no exact binary form, so the float nearest to it is not equal
    // to the double 1.4.
    EXPECT_EQ(library.version(), 1.4f);
    EXPECT_EQ(library.revision(), 0);
    EXPECT_TRUE(library.lastRevisedBy().empty());
    EXPECT_FALSE(library.privateAccess() || library.isDefault());
    EXPECT_TRUE(library.references().empty());
    EXPECT_EQ(library.createdOn(), "0a:1b:2c:3d:4e:5f");

    // A reference library accepts these three calls, but its getters keep their fixed answers: no
    // IDL name, no identifier, and the database as source.
    library.setNameIDL("second");
    library.setIdentifier("ID");
    library.setSource(CatalogSource::archive);
    EXPECT_EQ(library.nameIDL(), std::nullopt);
    EXPECT_EQ(library.identifier(), "");
    EXPECT_EQ(library.source(), CatalogSource::dataBase);
    // Two calls give different UUIDs, so a library cannot be recognised as the default by
    // comparing with this value.
    EXPECT_NE(Library::defaultLibraryUUID(), Library::defaultLibraryUUID());
    EXPECT_EQ(Library::typeName, "ReferenceLibrary");
    EXPECT_EQ(Library::displayName, "Reference Catalog");
    EXPECT_EQ(Library::willChangeNotification(), "com.Tolvo.Chemistry.ReferenceLibrary.willChange");
    EXPECT_EQ(Library::didChangeNotification(), "com.Tolvo.Chemistry.ReferenceLibrary.didChange");
    // The integer keys have holes: 1 names nothing although name is 2, and 11 lies just past
    // isDefault at 10.
    EXPECT_EQ(sourceLibraryCodingKey(std::int64_t{1}), std::nullopt);
    EXPECT_EQ(sourceLibraryCodingKey(std::int64_t{11}), std::nullopt);
    EXPECT_EQ(sourceLibraryCodingKey(std::int64_t{10}), SourceLibraryCodingKeys::isDefault);
    EXPECT_EQ(intValue(SourceLibraryCodingKeys::name), 2);
}

TEST_F(ReferenceLibraryTest, CopiesLeaveTheFlagsAndOrigin) {
    const auto other = named("Papers");
    other->setIsDefault(true);
    other->setPrivateAccess(true);
    other->setCreatedOn("elsewhere");
    Library library;
    // Copying a library onto itself must leave it fit for use; the copy from another library
    // follows on the same object.
    library.copy(library);
    library.copy(*other);
    EXPECT_EQ(library.uuid(), other->uuid());
    EXPECT_EQ(library.name(), "Papers");
    EXPECT_EQ(library.references().size(), 1u);
    // Identity and content are taken over, but the receiving library keeps its own flags and its
    // own createdOn, although the source has all three set differently.
    EXPECT_FALSE(library.isDefault() || library.privateAccess());
    EXPECT_EQ(library.createdOn(), "0a:1b:2c:3d:4e:5f");
    const auto copy = other->copy();
    // The copy returned here is a new object with the same identity, not a new library.
    EXPECT_EQ(copy->uuid(), other->uuid());
    EXPECT_FALSE(copy->privateAccess());
}

TEST_F(ReferenceLibraryTest, StoredAndArchiveForms) {
    const auto library = named("Papers");
    const auto form = keyedForm(*library);
    // Ten keys are written: the three that may be missing on reading, erased next, and the seven
    // required ones tried one by one below.
    EXPECT_EQ(form.size(), 10u);
    EXPECT_EQ(form.at("id").asString(), library->uuid().uuidString());
    auto partial = form;
    for (const char* key : {"privateAccess", "isDefault", "createdOn"}) partial.erase(key);
    const auto read = decoded(partial);
    EXPECT_FALSE(read->privateAccess() || read->isDefault());
    EXPECT_EQ(read->createdOn(), "0a:1b:2c:3d:4e:5f");
    for (const char* required : {"id", "name", "version", "revision", "lastSaved", "lastRevisedBy", "references"}) {
        // Each round starts from the complete form, so exactly one key is missing and the failure
        // can be put down to it.
        auto incomplete = form;
        incomplete.erase(required);
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required;
    }

    const auto json = platform::JSONDecoder()
                          .decode<catalogs::DecodedCatalog<Library>>(platform::JSONEncoder().encode(*library))
                          .catalog;
    EXPECT_EQ(json->uuid(), library->uuid());
    EXPECT_EQ(json->references().at(0).url, "https://example.org/Papers");

    library->archive(dir() / "papers");
    const auto back = Library::unarchive(dir() / "papers");
    EXPECT_EQ(back->uuid(), library->uuid());
    EXPECT_EQ(back->name(), "Papers");
    EXPECT_EQ(back->lastSaved(), library->lastSaved());
    ASSERT_EQ(back->references().size(), 1u);
    EXPECT_EQ(back->references()[0].title, "Papers paper");
    EXPECT_EQ(back->references()[0].url, "https://example.org/Papers");
    testing::writeText(dir() / "plain", "no archive");
    // The failure must arrive as a catalog error; a coder's own exception escaping from unarchive
    // would not satisfy this.
    EXPECT_EQ(caughtCatalogError([&] { Library::unarchive(dir() / "plain"); }).kind(), Kind::unarchiveError);
}

TEST_F(ReferenceLibraryTest, SavesStampAndWriteOnlyWithADatabase) {
    Library library;
    // An outdated version, set so that the stamp is visible: the saves bring it back to 1.4.
    library.setVersion(2.0f);
    {
        testsupport::LogCapture log("Chemistry", "ReferenceLibrary+TypeCatalog", spdlog::level::debug);
        library.save("me", true);
        library.updateInDatabase(std::nullopt);
        // The parentheses build two copies of the line: save with its archive flag set and
        // updateInDatabase each give this one warning and nothing else.
        EXPECT_EQ(log.entries(), std::vector<std::string>(
                                     2, "warning|No reference database: reference library Untitled was not written"));
    }
    // Both attempts count although nothing was written, taking the revision from 0 to 2. The
    // second had no producer, which also replaced the "me" of the first.
    EXPECT_EQ(library.revision(), 2);
    EXPECT_EQ(library.version(), 1.4f);
    EXPECT_EQ(library.lastRevisedBy(), "");

    useDatabase();
    library.save(std::nullopt, true);
    EXPECT_TRUE(table.contains(library.uuid()));
    table.fail(true);
    EXPECT_EQ(caughtCatalogError([&] { library.save(std::nullopt, false); }).kind(), Kind::referenceDatabaseError);
    // The successful save made it 3 and the failing one 4: a failed write does not take the stamp
    // back.
    EXPECT_EQ(library.revision(), 4);

    // A revision that cannot grow stops the save before anything is stamped.
    table.fail(false);
    // Adding one to the largest 64-bit value would overflow, which is undefined for signed
    // integers, so the check has to come before the addition.
    library.setRevision(std::numeric_limits<std::int64_t>::max());
    const auto full = caughtCatalogError([&] { library.updateInDatabase("me"); });
    EXPECT_EQ(full.kind(), Kind::referenceDatabaseError);
    EXPECT_NE(std::string(full.what()).find(
                  "The revision of reference library Untitled cannot be raised above its largest value."),
              std::string::npos)
        << full.what();
    EXPECT_EQ(library.revision(), std::numeric_limits<std::int64_t>::max());
    // Had the producer been stamped before the check, "me" would show here.
    EXPECT_EQ(library.lastRevisedBy(), "");
}

TEST_F(ReferenceLibraryTest, LoadsListsAndDeletesInTheDatabase) {
    const auto some = platform::UUID::random();
    EXPECT_EQ(caughtCatalogError([&] { Library::withUUID(some); }).text(),
              "Reference " + some.uuidString() + " is not in data base");
    // No UUID means a new, untitled library and not an error, unlike a UUID that is not found.
    EXPECT_EQ(Library::withUUID(std::nullopt)->name(), "Untitled");
    EXPECT_TRUE(Library::catalogList().empty());
    {
        testsupport::LogCapture log("Chemistry", "ReferenceLibrary+TypeCatalog", spdlog::level::debug);
        Library::delete_(named("x"), false);
        EXPECT_EQ(log.entries(),
                  std::vector<std::string>{"warning|No reference database: Reference library x was not deleted"});
    }
    // The null check comes before the question of a database: with none connected, a library only
    // causes a warning, while null throws.
    const auto nil = caughtCatalogError([] { Library::delete_(nullptr, true); });
    EXPECT_EQ(nil.kind(), Kind::archiveIsUndefined);
    EXPECT_EQ(nil.text(), "ReferenceLibrary.delete(catalog:archive:):214 Reference library object to delete is nil!");

    useDatabase();
    for (const char* name : {"beta", "Alpha", "gamma"}) table.put(named(name));
    const auto list = Library::catalogList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, "Alpha");
    EXPECT_EQ(list[1].first, "beta");
    EXPECT_EQ(list[2].first, "gamma");
    // The library exists in the table alone, yet asking for it with the archive source succeeds:
    // the source makes no difference to this lookup.
    const auto alpha = Library::withUUID(list[0].second, CatalogSource::archive);
    EXPECT_EQ(alpha->name(), "Alpha");
    EXPECT_EQ(alpha->references().size(), 1u);

    table.fail(true);
    EXPECT_EQ(caughtCatalogError([&] { Library::delete_(alpha, false); }).kind(), Kind::referenceDatabaseError);
    EXPECT_EQ(caughtCatalogError([] { Library::catalogList(); }).kind(), Kind::referenceDatabaseError);
    table.fail(false);
    // The failed deletion above left the row in place. This one removes it although the archive
    // flag is set, so three rows become two.
    Library::delete_(alpha, true);
    EXPECT_EQ(table.size(), 2u);
}

TEST_F(ReferenceLibraryTest, ArchiveLoadedByNameIsSavedToTheDatabase) {
    useDatabase();
    const auto library = named("Papers");
    library->archive(dir() / "papers");
    Library loaded;
    // Loading by name also saves: the object takes over the archived library's UUID, is stamped
    // with the given producer and lands in the table, hence the connection made first.
    loaded.loadArchive("Papers", "importer");
    EXPECT_EQ(loaded.uuid(), library->uuid());
    EXPECT_EQ(loaded.lastRevisedBy(), "importer");
    EXPECT_TRUE(table.contains(library->uuid()));
}

} // namespace
} // namespace chemistry

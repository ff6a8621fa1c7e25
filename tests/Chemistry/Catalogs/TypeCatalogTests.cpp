// The shared catalog operations, exercised through the cluster kind: archive files, the archive
// index of a catalog folder, lookup by name and identifier, and the archived lists.

#include <gtest/gtest.h>

#include "CatalogFixtures.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using Library = ClusterTypeLibrary;
using testing::writeText;

// Builds a catalog in memory; nothing reaches the disk until a test calls archive on it. Without a
// uuid the library keeps the one its constructor gave it, so passing the same uuid twice is how a
// test makes two saves of one catalog. The fixed default save date makes catalogs tie on date
// unless a test sets one.
std::shared_ptr<Library> catalog(const std::string& name, const std::string& identifier,
                                 std::optional<platform::UUID> uuid = std::nullopt, double lastSaved = 1000) {
    auto library = std::make_shared<Library>();
    if (uuid) library->setUUID(*uuid);
    library->setName(name);
    library->setIdentifier(identifier);
    library->setLastSaved(platform::Date(lastSaved));
    return library;
}

// The archive folder and both indexes are static on the library, so a change made through one test
// body holds for every instance of the kind. Inheriting the kind fixture lets the bodies use dir()
// and folder directly.
class CatalogTest : public ::testing::Test, protected testing::CatalogKindFixture<Library> {};

// ---- Archive files --------------------------------------------------------------------------

TEST_F(CatalogTest, ArchiveRoundTripKeepsTheCatalogAndWritesANullForAnAbsentSecondName) {
    auto written = catalog("Water clusters", "ID-1");
    ClusterType item;
    item.name = "WxH";
    written->setCatalogItems({item});
    written->setRevision(7);
    // Set to a value other than the one expected after reading, so the check on source below
    // proves that the file does not carry it.
    written->setSource(CatalogSource::archive);
    const auto url = dir() / "ID-1";
    written->archive(url);

    const auto read = Library::unarchive(url);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uuid(), written->uuid());
    EXPECT_EQ(read->name(), "Water clusters");
    EXPECT_EQ(read->identifier(), "ID-1");
    EXPECT_EQ(read->revision(), 7);
    EXPECT_EQ(read->lastSaved(), written->lastSaved());
    EXPECT_EQ(read->createdOn(), "0a:1b:2c:3d:4e:5f");
    // The absent second name is stored as a marker string, checked further down, and has to come
    // back as no value rather than as that text.
    EXPECT_EQ(read->nameIDL(), std::nullopt);
    EXPECT_EQ(read->source(), CatalogSource::dataBase);
    ASSERT_EQ(read->catalogItems().size(), 1u);
    // The item's identifier must survive the round trip, not just the number of items.
    EXPECT_EQ(read->catalogItems()[0].uuid, item.uuid);

    // Outer layer: a keyed archive with a data root; inner layer: the catalog's property list.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(url), {"NSData"});
    // A root that is plain data shows that the catalog itself is not a keyed object; its fields
    // sit in the property list inside that data.
    ASSERT_TRUE(root.data());
    const auto inner = platform::PlistValue::fromBytes(*root.data());
    const auto& dictionary = inner.asDictionary();
    EXPECT_EQ(dictionary.at("nameIDL").asString(), "$null");
    // No source key is written, which is why the reader reports dataBase although archive was set
    // before writing.
    EXPECT_FALSE(dictionary.contains("source"));
}

TEST_F(CatalogTest, UnreadableFilesAreUnarchiveErrorsWithTheReaderOrLoadText) {
    // Three different causes must end in the same error: a file that is no archive, a path with no
    // file, and a well-formed archive whose root class cannot be read.
    const auto text = dir() / "plain";
    writeText(text, "not an archive");
    const auto missing = dir() / "missing";
    // An archive whose root is the catalog object under its former class name has no reader.
    struct OldCatalog : platform::ArchivableObject {
        // The class name is what makes this archive unreadable; the single encoded key merely
        // gives the object some content.
        std::string archiveClassName() const override { return "LineType.ClusterTypeLibrary"; }
        void encode(platform::KeyedArchiver& archiver) const override { archiver.encode("name", std::int64_t{1}); }
    };
    const auto old = dir() / "old";
    platform::writeFileAtomically(old, platform::KeyedArchiver::archivedData(
                                           platform::ArchiveValue(std::make_shared<OldCatalog>()), false));
    for (const auto& url : {text, missing, old}) {
        try {
            Library().load(url);
            ADD_FAILURE() << url;
        } catch (const TypeCatalogError& error) {
            EXPECT_EQ(error.kind(), TypeCatalogError::Kind::unarchiveError);
            // text() carries the path of the failing file, while what() stays the same fixed words
            // for every error of this kind.
            EXPECT_EQ(error.text(), "Failed to unarchive from " + url.string());
            EXPECT_STREQ(error.what(), "Unarchive error");
        }
    }
    // An archive without a root object reads as nothing; loading it is the load's own error.
    const auto empty = dir() / "empty";
    platform::writeFileAtomically(empty, platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true));
    // unarchive answers an empty archive with null instead of throwing, so a caller has to test
    // the pointer. fromURL turns that same null into an unarchiveError with a text of its own.
    EXPECT_EQ(Library::unarchive(empty), nullptr);
    try {
        Library::fromURL(empty);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.text(), "ClusterTypeLibrary.load(url:):147 Failed to unarchive ClusterTypeLibrary catalog @ " +
                                    empty.string() + "!");
    }
}

TEST_F(CatalogTest, FailedWriteIsAnArchiveErrorAndKeepsTheOldFile) {
    const auto url = dir() / "ID";
    catalog("Old", "ID")->archive(url);
    // The bytes are kept so that the later comparison covers the whole file and not just the
    // fields a reader would show.
    const auto before = platform::readWholeFile(url);
    // The target is a non-empty folder now: the rename fails and the earlier file stays intact.
    const auto blocked = dir() / "blocked";
    fs::create_directories(blocked / "inside");
    try {
        catalog("New", "ID")->archive(blocked);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveError);
        EXPECT_EQ(error.text(), "Failed to archive at " + blocked.string());
    }
    // The folder standing at the target path must keep its content too; a failed archive may not
    // clear the way for itself.
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_EQ(platform::readWholeFile(url), before);
    // Archiving does not create missing parent folders: the write fails and surfaces as a
    // TypeCatalogError like the blocked rename.
    EXPECT_THROW(catalog("New", "ID")->archive(dir() / "no-such-folder" / "ID"), TypeCatalogError);
}

// ---- Archive index --------------------------------------------------------------------------

TEST_F(CatalogTest, IndexSettlesArchivesOfOneNameAndRemovesOnlySupersededSaves) {
    // Shared by both saves where sameCatalog is set. In the other cases the second catalog gets a
    // random UUID and has just the name in common with the first.
    const auto u = platform::UUID::random();
    struct Case {
        const char* label;
        std::string firstIdentifier;
        double firstDate;
        std::string secondIdentifier;
        double secondDate;
        bool sameCatalog;
        int winner; // 0 first, 1 second, -1 either (decided by the listing order)
    };
    // An identifier outranks the date: "A" saved at 100 beats an empty identifier saved at 900.
    // The date decides when both have one, so "B" at 200 beats "A" at 100. With no identifier on
    // either side even 100 against 500 leaves the winner open, and so does an equal date.
    const Case cases[] = {
        {"later save wins", "A", 100, "B", 200, true, 1},
        {"later save wins, other catalog", "A", 100, "B", 200, false, 1},
        {"identifier beats newer", "A", 100, "", 900, true, 0},
        {"identifier beats newer, other catalog", "A", 100, "", 900, false, 0},
        {"tie keeps one", "A", 100, "B", 100, true, -1},
        {"neither identifier", "", 100, "", 500, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty folder, otherwise files left by the previous case would
        // enter the index and the counts.
        fs::remove_all(dir());
        fs::create_directories(dir());
        const auto first = catalog("Ions", c.firstIdentifier, u, c.firstDate);
        const auto second = catalog("Ions", c.secondIdentifier, c.sameCatalog ? u : platform::UUID::random(),
                                    c.secondDate);
        first->archive(dir() / "first");
        second->archive(dir() / "second");
        // A bystander under another name. It has to stay indexed and on disk in every case, and it
        // accounts for one entry in each count below.
        catalog("Other", "X")->archive(dir() / "other");

        Library::refreshArchiveIndex();
        const auto urls = Library::archiveURLs();
        // Two names exist, Ions and Other, whatever the case; the two Ions files share one entry.
        ASSERT_EQ(urls.size(), 2u);
        const auto indexed = urls.at("Ions").filename().string();
        if (c.winner >= 0) {
            EXPECT_EQ(indexed, c.winner == 0 ? "first" : "second");
        }
        const auto uuids = Library::archiveUUIDs();
        // Two saves of one catalog share a UUID, which with the bystander makes 2 entries.
        // Different catalogs of the same name keep an entry each, which makes 3, although the name
        // index points to one of them.
        EXPECT_EQ(uuids.size(), c.sameCatalog ? 2u : 3u) << "every catalog is indexed by its UUID";
        // Both indexes must agree on the winner: the UUID entry of the chosen catalog leads to the
        // same file as its name.
        EXPECT_EQ(uuids.at(indexed == "first" ? first->uuid() : second->uuid()).url, dir() / indexed);
        const auto onDisk = testing::fileNames(dir());
        // The loser's file goes away when it is an older save of the same catalog. A different
        // catalog that merely lost the name stays on disk, since deleting it would destroy data
        // held nowhere else in the folder.
        EXPECT_EQ(onDisk.size(), c.sameCatalog ? 2u : 3u) << "only a superseded save of the same catalog is removed";
        EXPECT_TRUE(fs::exists(dir() / indexed));
    }
}

TEST_F(CatalogTest, IndexSkipsHiddenAndUnreadableFilesAndLeavesThemOnDisk) {
    // A hidden file, a file that cannot be read and a subfolder stand beside one real archive.
    // None of them may stop the refresh or appear in its result.
    writeText(dir() / ".hidden", "x");
    writeText(dir() / "damaged", "not an archive");
    fs::create_directories(dir() / "folder");
    catalog("Ions", "ID")->archive(dir() / "ID");
    Library::refreshArchiveIndex();
    EXPECT_EQ(Library::archiveURLs(), (std::map<std::string, fs::path>{{"Ions", dir() / "ID"}}));
    // The expected listing is in byte order: the dot comes before capitals, and capitals before
    // small letters.
    EXPECT_EQ(testing::fileNames(dir()), (std::vector<std::string>{".hidden", "ID", "damaged", "folder"}));
}

TEST_F(CatalogTest, RefreshWithoutFolderEmptiesTheIndex) {
    // Both indexes are filled by hand first, so finding them empty afterwards proves that the
    // refresh cleared them and did not just return early.
    Library::setArchiveURLs({{"Stale", dir() / "stale"}});
    Library::setArchiveUUIDs({{platform::UUID::random(), {"Stale", dir() / "stale"}}});
    Library::setArchiveDirectory(std::nullopt);
    Library::refreshArchiveIndex();
    EXPECT_TRUE(Library::archiveURLs().empty());
    EXPECT_TRUE(Library::archiveUUIDs().empty());
    EXPECT_TRUE(Library::archivedCatalogList().empty());
    // A folder that is set but does not exist gives an empty list as well, not an exception.
    Library::setArchiveDirectory(dir() / "missing");
    EXPECT_TRUE(Library::archivedCatalogNames().empty());
}

// ---- Lookup by name and identifier ----------------------------------------------------------

TEST_F(CatalogTest, ReservedNamesResetToTheDefaultCatalogOnly) {
    for (const char* name : {"Default", "default"}) {
        Library library;
        library.loadArchive(name, std::nullopt);
        EXPECT_EQ(library.uuid(), Library::defaultLibraryUUID());
        // The name is normalized: asking for "default" still yields a catalog called "Default".
        EXPECT_EQ(library.name(), "Default");
        EXPECT_FALSE(library.identifier().empty());
    }
    EXPECT_TRUE(Library::archiveURLs().empty()) << "no index was read";
    // The match is exact for the two reserved spellings, with no case folding and no trimming.
    // These variants are therefore looked up as ordinary names and fail with fileDoesNotExist.
    for (const char* name : {"DEFAULT", " Default"}) {
        Library library;
        try {
            library.loadArchive(name, std::nullopt);
            ADD_FAILURE() << name;
        } catch (const TypeCatalogError& error) {
            EXPECT_EQ(error.kind(), TypeCatalogError::Kind::fileDoesNotExist);
            EXPECT_EQ(error.text(), std::string("ClusterTypeLibrary.loadArchive(name:producer:):116 catalog ") + name +
                                        " does not exist!");
        }
    }
}

TEST_F(CatalogTest, NameLookupRefreshesOnlyAnEmptyIndex) {
    catalog("Ions", "ID-1")->archive(dir() / "ID-1");
    Library library;
    // The index is still empty here, so the lookup builds it from the folder first and then finds
    // the archive.
    library.loadArchive("Ions", std::nullopt);
    EXPECT_EQ(library.identifier(), "ID-1");

    // archive writes the file without adding it to the index. As the index already holds Ions, the
    // next lookup does not scan the folder again and misses the new name until someone calls
    // refreshArchiveIndex.
    catalog("Later", "ID-2")->archive(dir() / "ID-2");
    EXPECT_THROW(library.loadArchive("Later", std::nullopt), TypeCatalogError) << "a non-empty index is not rebuilt";
}

TEST_F(CatalogTest, ArchiveWithoutIdentifierIsSavedAgainUnderANewOne) {
    const auto archived = catalog("Ions", "");
    archived->archive(dir() / "legacy-file");
    Library library;
    // A plain load turns into a write here: the archive found by name has no identifier, so it
    // gets a new one and is saved with the given producer. Callers must expect the folder to
    // change.
    library.loadArchive("Ions", "tester");
    const auto identifier = library.identifier();
    ASSERT_FALSE(identifier.empty());
    EXPECT_EQ(library.lastRevisedBy(), "tester");
    // The archived object in memory is separate from the loaded one and keeps its old revision, so
    // the difference of one counts exactly one save.
    EXPECT_EQ(library.revision(), archived->revision() + 1);
    EXPECT_TRUE(fs::exists(dir() / identifier));
    // The re-save holds the same catalog, so the refresh removed the file without identifier.
    EXPECT_FALSE(fs::exists(dir() / "legacy-file"));
    // The index has to follow the move, or the next lookup by name would lead to the removed file.
    EXPECT_EQ(Library::archiveURLs().at("Ions"), dir() / identifier);
}

TEST_F(CatalogTest, IdentifierLookupTakesTheGivenIdentifierOrFallsBackToTheName) {
    // The file name and the identifier stored inside differ on purpose, which shows which of the
    // two a lookup keeps.
    catalog("Ions", "INNER")->archive(dir() / "FILE");
    Library byFile;
    byFile.loadArchiveIdentifier("FILE");
    EXPECT_EQ(byFile.name(), "Ions");
    // When a file of that name exists, the requested identifier replaces the stored one, so the
    // catalog agrees with the file it came from.
    EXPECT_EQ(byFile.identifier(), "FILE");

    // An identifier that is really a name (older projects) loads through the name index and
    // is saved again under its catalog name only when the two differ.
    Library byName;
    // No file is called Ions, so the lookup falls back to the name index and finds FILE. The
    // stored identifier INNER is kept this time, because the requested text was a name.
    byName.loadArchiveIdentifier("Ions");
    EXPECT_EQ(byName.identifier(), "INNER");
    EXPECT_EQ(byName.revision(), 0) << "name equals the identifier: no save";

    Library missing;
    try {
        // Neither a file nor an indexed name matches, and the error quotes the text that was asked
        // for.
        missing.loadArchiveIdentifier("Nothing");
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::fileDoesNotExist);
        EXPECT_EQ(error.text(), "ClusterTypeLibrary.loadArchive(identifier:):213 catalog identified by Nothing does "
                                "not exist!");
    }

    // "default" resets to the default catalog, whose name differs, so it is saved; the
    // default catalog is never saved, so the save succeeds without writing.
    Library reserved;
    reserved.loadArchiveIdentifier("default");
    EXPECT_EQ(reserved.uuid(), Library::defaultLibraryUUID());

    // Without a folder the lookup reports directoryDoesNotExist instead of fileDoesNotExist, so a
    // caller can tell a missing project folder from a missing catalog.
    Library::setArchiveDirectory(std::nullopt);
    try {
        Library().loadArchiveIdentifier("Ions");
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::directoryDoesNotExist);
        EXPECT_EQ(error.text(), "ClusterTypeLibrary.loadArchive(identifier:):193 Project's directory for "
                                "ClusterTypeLibrary catalogs does not exist!");
    }
}

TEST_F(CatalogTest, HostileIdentifiersNeverNameAPath) {
    // A catalog file outside the catalog folder that a path-like identifier would reach.
    catalog("Outside", "outside")->archive(folder.root() / "outside");
    // A real file for the last two kinds of identifier to hit: the one with a null byte and the
    // absolute path.
    catalog("Inside", "inside")->archive(dir() / "inside");
    // The length 8 keeps the null byte inside the string; a C path call would stop there and open
    // "inside", which exists. The absolute path matters because joining it to a folder with
    // std::filesystem drops the folder. "a/../../outside" climbs one level into a and two out,
    // ending beside the catalog folder. The empty string and "." mean the folder itself.
    const std::string hostile[] = {"../outside", "..", ".", "", "a/../../outside", std::string("inside\0x", 8),
                                   dir().string() + "/inside"};
    for (const auto& identifier : hostile) {
        SCOPED_TRACE(identifier);
        Library library;
        try {
            library.loadArchiveIdentifier(identifier);
            ADD_FAILURE();
        } catch (const TypeCatalogError& error) {
            // The refusal looks the same as for an unknown identifier, so callers need no separate
            // handling.
            EXPECT_EQ(error.kind(), TypeCatalogError::Kind::fileDoesNotExist);
        }
        EXPECT_NE(library.name(), "Outside");
    }
    // A save never writes under such an identifier.
    const auto unsafe = catalog("Escape", "../escaped");
    try {
        unsafe->save(std::nullopt, true);
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveError);
    }
    // Joined to the catalog folder, "../escaped" would land in the root, so that is where a stray
    // file would show up.
    EXPECT_FALSE(fs::exists(folder.root() / "escaped"));
}

// ---- Lists ----------------------------------------------------------------------------------

TEST_F(CatalogTest, ArchivedListsFollowTheLocalizedOrder) {
    // The order ignores case but compares digits as characters: "Ion 10" comes before "ion 2"
    // because 1 sorts before 2. Plain byte order would instead put "Ion 10" ahead of "beta".
    const char* names[] = {"ion 2", "Ion 10", "beta", "Alpha"};
    std::vector<platform::UUID> uuids;
    for (const char* name : names) {
        // The count of UUIDs gathered so far doubles as the running number, giving ID0 to ID3 in
        // the order of names.
        const auto id = "ID" + std::to_string(uuids.size());
        const auto made = catalog(name, id);
        made->archive(dir() / id);
        uuids.push_back(made->uuid());
    }
    EXPECT_EQ(Library::archivedCatalogNames(), (std::vector<std::string>{"Alpha", "beta", "Ion 10", "ion 2"}));
    const auto list = Library::archivedCatalogList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].first, "Alpha");
    EXPECT_EQ(list[3].first, "ion 2");
    // Each UUID must travel with its name through the sort: "ion 2" was created first and is
    // listed last.
    EXPECT_EQ(list[3].second, uuids[0]);

    // Names and pairs come from the UUID index; a filled URL index is not rebuilt.
    Library::setArchiveUUIDs({});
    // The name index still holds four entries at this point, so the lists do not notice that the
    // UUID index was emptied and stay empty.
    EXPECT_TRUE(Library::archivedCatalogList().empty());
    EXPECT_TRUE(Library::archivedCatalogNames().empty());
}

TEST_F(CatalogTest, SortsAreStableForNamesThatDifferInCaseOnly) {
    const auto a = platform::UUID::random(), b = platform::UUID::random();
    // "ions" and "IONS" compare as equal, so their order in the result can come only from the
    // input; the UUIDs show that whole pairs were moved.
    CatalogList list{{"ions", a}, {"Alpha", b}, {"IONS", b}};
    sortByLocalizedName(list);
    EXPECT_EQ(list, (CatalogList{{"Alpha", b}, {"ions", a}, {"IONS", b}}));
    std::vector<std::string> names{"b", "B", "a"};
    sortLocalizedCaseInsensitive(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "B"}));
}

TEST(TypeCatalogErrorTest, DescriptionsAreTheFixedCaseTexts) {
    // The argument does not appear in what(), which is fixed for the kind. The comparison is
    // exact, so any change of the wording has to be made here as well.
    EXPECT_STREQ(TypeCatalogError::directoryDoesNotExist("anything").what(), "Catalog directory does mot exist");
    // This kind is different: its what() appends the description of the wrapped database error to
    // a fixed prefix.
    const auto error = TypeCatalogError::referenceDatabaseError(
        referencedatabase::ReferenceDatabaseError::unknown("The disk is full."));
    EXPECT_EQ(std::string(error.what()),
              "Reference database error: " +
                  referencedatabase::ReferenceDatabaseError::unknown("The disk is full.").description());
    EXPECT_EQ(platform::enumFromRawValue<CatalogSource>(1), CatalogSource::archive);
    // A raw value without a case gives no value, so a number read from storage cannot become an
    // invalid enumerator.
    EXPECT_EQ(platform::enumFromRawValue<CatalogSource>(2), std::nullopt);
}

} // namespace
} // namespace chemistry

namespace chemistry {
namespace {

// Each kind refuses an archive save without a catalog folder, or under an identifier that names
// no file inside it, with its own text.
TEST(CatalogArchiveSaveTest, RefusalsCarryTheKindsText) {
    // Each kind has its own static folder, hence one fixture per kind, all alive until the end of
    // the test.
    testing::CatalogKindFixture<ClusterTypeLibrary> clusters;
    testing::CatalogKindFixture<CompositionTypeLibrary> compositions;
    testing::CatalogKindFixture<LineTypeLibrary> lines;
    testing::CatalogKindFixture<SpectrumTemplate> templates;
    testing::CatalogKindFixture<Target> targets;
    // Returns what the refused save threw, so that kind and text can be compared in one step. A
    // save that goes through falls out of the try block and is recorded as a failure. Name and
    // identifier are set on each call, which lets the same five objects serve both rounds.
    const auto refusal = [](auto& catalog, const std::string& identifier) -> std::pair<TypeCatalogError::Kind, std::string> {
        catalog.setName("Dust");
        catalog.setIdentifier(identifier);
        try {
            catalog.save(std::nullopt, true);
        } catch (const TypeCatalogError& error) {
            return {error.kind(), error.text()};
        }
        ADD_FAILURE() << "saved under " << identifier;
        return {};
    };
    using Kind = TypeCatalogError::Kind;
    // Clusters and lines share this wording and differ in the folder it names; the other three
    // kinds have texts of their own.
    const auto unsafe = [](const fs::path& dir) {
        return "Failed to archive at " + dir.string() + ": the identifier \"../Dust\" cannot name an archive file";
    };
    ClusterTypeLibrary cluster;
    CompositionTypeLibrary composition;
    LineTypeLibrary line;
    SpectrumTemplate spectrumTemplate;
    Target target;
    EXPECT_EQ(refusal(cluster, "../Dust"), std::pair(Kind::archiveError, unsafe(clusters.dir())));
    EXPECT_EQ(refusal(composition, "../Dust"),
              std::pair(Kind::archiveError, std::string("CompositionTypeLibrary.save(producer:archive:):284 Failed to "
                                                        "archive CompositionTypeLibrary composition types libraries "
                                                        "Dust (../Dust)")));
    EXPECT_EQ(refusal(line, "../Dust"), std::pair(Kind::archiveError, unsafe(lines.dir())));
    EXPECT_EQ(refusal(spectrumTemplate, "../Dust"),
              std::pair(Kind::archiveError, std::string("SpectrumTemplate.save(producer:archive:):309 The identifier "
                                                        "../Dust of template Dust cannot name an archive file")));
    EXPECT_EQ(refusal(target, "../Dust"),
              std::pair(Kind::archiveError, std::string("Target.save(producer:archive:):293 The identifier ../Dust "
                                                        "of target Dust cannot name an archive file")));

    // From here on the folder is the sole reason to refuse: the identifier becomes "DUST", which
    // could name a file, and the expected kind changes to directoryDoesNotExist.
    ClusterTypeLibrary::setArchiveDirectory(std::nullopt);
    CompositionTypeLibrary::setArchiveDirectory(std::nullopt);
    LineTypeLibrary::setArchiveDirectory(std::nullopt);
    SpectrumTemplate::setArchiveDirectory(std::nullopt);
    Target::setArchiveDirectory(std::nullopt);
    const auto missing = [](const std::string& text) { return std::pair(Kind::directoryDoesNotExist, text); };
    EXPECT_EQ(refusal(cluster, "DUST"), missing("ClusterTypeLibrary.save(producer:archive:):274 Project's directory "
                                                "for ClusterTypeLibrary cluster type libraries does not exist!"));
    EXPECT_EQ(refusal(composition, "DUST"),
              missing("CompositionTypeLibrary.save(producer:archive:):277 Project's directory for "
                      "CompositionTypeLibrary composition types libraries does not exist!"));
    // The text for lines names archive(producer:), where the other four name
    // save(producer:archive:).
    EXPECT_EQ(refusal(line, "DUST"), missing("LineTypeLibrary.archive(producer:):178 Project's directory for "
                                             "LineTypeLibrary catalogs does not exist!"));
    EXPECT_EQ(refusal(spectrumTemplate, "DUST"),
              missing("SpectrumTemplate.save(producer:archive:):303 Project's directory for SpectrumTemplate "
                      "templates does not exist!"));
    EXPECT_EQ(refusal(target, "DUST"), missing("Target.save(producer:archive:):287 Project's directory for Target "
                                               "templates does not exist!"));
}

// Uses the same kind and fixture as the catalog tests, grouped apart because the index of second
// names is filled by a refresh of its own.
class NameIDLTest : public ::testing::Test, protected testing::CatalogKindFixture<ClusterTypeLibrary> {};

TEST_F(NameIDLTest, SecondNamesWithTheExtensionAreCutAndSavedAgain) {
    struct Case {
        const char* stored;
        const char* indexed;
        bool saved;
    };
    // The cut is made at the first dot, not just before the extension: "a.b.ext" becomes "a", not
    // "a.b". A name without the extension is left alone and its file is not written again.
    const Case cases[] = {{"lib.ext", "lib", true}, {"a.b.ext", "a", true}, {"plain", "plain", false}};
    int n = 0;
    for (const auto& c : cases) {
        auto library = catalog(std::string("Catalog ") + c.stored, "ID" + std::to_string(n++));
        library->setNameIDL(c.stored);
        library->archive(dir() / library->identifier());
    }
    writeText(dir() / ".hidden", "never read");
    // This refresh also writes: archives whose second name ends in the extension are saved again
    // with the shortened name while the index is built.
    ClusterTypeLibrary::refreshNameIDLIndex(".ext");
    const auto index = ClusterTypeLibrary::nameIDLArchiveURLs();
    // Restarting the counter makes ID0 to ID2 line up with the cases in the same order as in the
    // first loop.
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto id = "ID" + std::to_string(n++);
        ASSERT_TRUE(index.contains(c.indexed));
        // The second save keeps the identifier, so the index still points to the original file
        // path.
        EXPECT_EQ(index.at(c.indexed), dir() / id);
        const auto onDisk = ClusterTypeLibrary::unarchive(dir() / id);
        EXPECT_EQ(onDisk->nameIDL(), c.indexed);
        // Revision 1 proves a single save for the shortened names; revision 0 proves that "plain"
        // was never rewritten.
        EXPECT_EQ(onDisk->revision(), c.saved ? 1 : 0);
    }
    ClusterTypeLibrary library;
    library.loadArchiveNameIDL("lib", std::nullopt);
    // The catalog's own name keeps its ".ext"; the cut applies to the second name alone.
    EXPECT_EQ(library.name(), "Catalog lib.ext");
}

TEST_F(NameIDLTest, WithoutFolderTheLookupFails) {
    ClusterTypeLibrary::setArchiveDirectory(std::nullopt);
    try {
        ClusterTypeLibrary().loadArchiveNameIDL("lib", ".ext");
        ADD_FAILURE();
    } catch (const TypeCatalogError& error) {
        // Unlike the lookup by identifier, this one reports a missing folder as a catalog that
        // does not exist.
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::fileDoesNotExist);
        EXPECT_EQ(error.text(),
                  "ClusterTypeLibrary.loadArchive(nameIDL:fileExtension:):181 catalog lib does not exist!");
    }
}

} // namespace
} // namespace chemistry

#include <thread>

namespace chemistry {
namespace {

// Exercises the static indexes from two threads at once, so the outcome depends on timing and a
// single passing round proves little.
class CatalogLockTest : public ::testing::Test, protected testing::CatalogKindFixture<ClusterTypeLibrary> {};

// A delete never sees the index half rebuilt by a refresh, and a refresh never indexes a file
// that a delete removed.
TEST_F(CatalogLockTest, RefreshAndDeleteNeverInterleave) {
    // Repeating the race gives the threads many chances to overlap. The round number in the
    // identifiers keeps the files of one round apart from those of another, while the names C0 to
    // C7 recur.
    for (int round = 0; round < 20; ++round) {
        std::vector<std::shared_ptr<ClusterTypeLibrary>> catalogs;
        for (int i = 0; i < 8; ++i) {
            auto library = catalog("C" + std::to_string(i), "R" + std::to_string(round) + "-" + std::to_string(i));
            library->archive(dir() / library->identifier());
            catalogs.push_back(library);
        }
        // The index is complete before the race starts, so the first deletes already have entries
        // to work on.
        ClusterTypeLibrary::refreshArchiveIndex();
        std::jthread refresher([] {
            for (int i = 0; i < 4; ++i) ClusterTypeLibrary::refreshArchiveIndex();
        });
        for (const auto& library : catalogs) {
            // A delete must succeed whichever of the four refreshes is running beside it.
            EXPECT_NO_THROW(ClusterTypeLibrary::delete_(library, true));
        }
        // The index may be examined only after the last refresh has ended; without the join, the
        // loop below would race with the refresher.
        refresher.join();
        for (const auto& [name, url] : ClusterTypeLibrary::archiveURLs()) EXPECT_TRUE(fs::exists(url)) << name;
        // Empties the static name index so that no entry of this round is carried into the next
        // one or into a later test.
        ClusterTypeLibrary::setArchiveURLs({});
    }
}

} // namespace
} // namespace chemistry

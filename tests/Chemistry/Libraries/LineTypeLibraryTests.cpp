/*
 * Exercises a catalog of line types from its defaults and look-ups through its property-list form
 * and copying to saving, loading and deleting. Storage goes through one interface with two back
 * ends, a SQLite database and a folder of archive files, chosen by a flag or a CatalogSource. The
 * chemistry module keeps its database connection and reference types in static state, so the
 * fixture clears them around each test. A test that needs the database calls connect() itself, and
 * without that call the module runs with none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ChemistryFixtures.hpp"
#include "../Database/DatabaseFixture.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using customunits::IonType;
using Library = LineTypeLibrary;

// Each call gives the line type a UUID of its own, even for the same markup. Tests that compare
// UUIDs therefore keep the object they made and don't build a second one. In the markup, !L2!
// stands for a subscript 2, so "N!L2!N" is later found as N₂.
LineType make(const std::string& markup, IonType ionType = IonType::cation) {
    return LineType::fromDescriptiveString(markup, std::nullopt, ionType);
}

// Encodes the library and parses the bytes back into a plain dictionary, so that a test can count
// the keys, look at the raw values or erase entries before decoding again.
platform::PlistValue::Dictionary coded(const Library& library) {
    return platform::PlistValue::fromBytes(platform::PropertyListEncoder().encode(library)).asDictionary();
}

// Counterpart of coded(): the dictionary becomes a binary property list and is decoded through the
// DecodedCatalog wrapper, whose catalog member holds the library. A missing required key leaves
// here as a platform::DecodingError.
std::shared_ptr<Library> decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder()
        .decode<catalogs::DecodedCatalog<Library>>(platform::PlistValue(dictionary).toBinary())
        .catalog;
}

// Catches TypeCatalogError alone, so an exception of another type passes through and fails the
// calling test. An action that returns normally yields "no error", which then shows up in the
// failed comparison as the actual text.
std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const TypeCatalogError& error) {
        return error.text();
    }
    return "no error";
}

/// A real database file connected to the chemistry module and a temporary line catalog folder.
class LineTypeLibraryTest : public testing::DatabaseTest, protected testing::CatalogKindFixture<Library> {
protected:
    // The element table has to be loaded before a test looks up an element or builds a line type
    // from a formula. The other two calls undo static settings that an earlier test in the same
    // process may have left behind.
    void SetUp() override {
        DatabaseTest::SetUp();
        Element::load(testing::elementsResource());
        ClusterTypeLibrary::setArchiveDirectory(std::nullopt);
        LineType::clearReferenceTypes();
    }
    // Disconnecting comes first so that the chemistry module has let go of database_ before the
    // base fixture takes down what it set up.
    void TearDown() override {
        disconnect();
        DatabaseTest::TearDown();
    }
    void connect() { setUpReferenceDatabase(database_); }
    // Passing nullptr detaches the database from the module. The three resets then drop static
    // type data, which would otherwise carry over from this test's database into the next test.
    void disconnect() {
        setUpReferenceDatabase(nullptr);
        ClusterType::reset();
        CompositionType::reset();
        LineType::clearReferenceTypes();
    }
    // Goes through the memberwise constructor, so every value other than the name and the
    // identifier keeps the default that Library::Values gives it. An omitted identifier stays
    // empty, which the save tests use.
    static std::shared_ptr<Library> named(std::string name, std::string identifier = "") {
        Library::Values values;
        values.name = std::move(name);
        values.identifier = std::move(identifier);
        return Library::memberwise(std::move(values));
    }
    // The items are deliberately not in order of mass: Fe (about 55.85 u) stands before H (about
    // 1.008 u). That makes it visible whether a load keeps the list order or sorts by mass.
    static std::shared_ptr<Library> sample() {
        auto library = named("Dust", "dust-1");
        library->setCatalogItems({make("Fe"), make("H"), make("Na!L2!NOH")});
        return library;
    }
};

// ---- The record and the default library -----------------------------------------------------

TEST_F(LineTypeLibraryTest, ANewCatalogAndTheShippedDefaultLibrary) {
    const Library fresh;
    EXPECT_EQ(fresh.name(), "Untitled");
    EXPECT_EQ(fresh.identifier(), "");
    // Compared with a float literal because the version is a float: 3.2 has no exact binary form,
    // so the double 3.2 would differ from the stored value.
    EXPECT_EQ(fresh.version(), 3.2f);
    EXPECT_EQ(fresh.createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_TRUE(fresh.catalogIsotopes());
    EXPECT_EQ(fresh.clusterCatalogName(), "Default");
    EXPECT_FALSE(fresh.clusterCatalogUUID());
    // The UUID is made anew for each default-constructed catalog, unlike the fixed UUID of the
    // default library checked in the next line.
    EXPECT_NE(Library().uuid(), fresh.uuid());
    EXPECT_EQ(Library::defaultLibraryUUID().uuidString(), "A2DC8871-28E6-489D-BB38-9B74DBC13671");
    EXPECT_EQ(Library::willChangeNotification(), "com.Tolvo.Chemistry.LineTypeLibrary.willChange");
    EXPECT_EQ(Library::didChangeNotification(), "com.Tolvo.Chemistry.LineTypeLibrary.didChange");

    // Every entry of the resource gives a line type, in file order.
    const auto entries = platform::PlistValue::readFile(*ChemistryInfo::defaultLibraryURL()).asArray();
    // With true the shipped entries are loaded, while false gives a catalog without items, as
    // checked below. The identifier is generated on each call, so two loads of the same resource
    // carry different ones.
    const auto library = Library::withDefault(true);
    const auto items = library->catalogItems();
    ASSERT_EQ(items.size(), entries.size());
    EXPECT_EQ(library->name(), "Default");
    EXPECT_FALSE(library->identifier().empty());
    EXPECT_NE(Library::withDefault(true)->identifier(), library->identifier());
    EXPECT_EQ(Library::withDefaultLibraryNamed("any")->identifier(), "");
    EXPECT_EQ(Library::withDefault(false)->catalogItems().size(), 0u);

    const struct {
        const char* formula;
        IonType ionType;
        double mass;
    } expected[] = {{"H", IonType::cation, 1.008},    {"Na", IonType::cation, 22.99},
                    {"Fe", IonType::cation, 55.85},   {"Bi", IonType::cation, 208.98},
                    {"H₃O", IonType::cation, 19.02},  {"Na₂OH", IonType::cation, 62.99},
                    {"OH", IonType::anion, 17.007},   {"C₂H", IonType::anion, 25.03}};
    // The tolerance of 0.1 u leaves room for the rounded masses in the table. Na₂OH, for instance,
    // is 2 × 22.990 + 17.007 = 62.987 u against the listed 62.99.
    for (const auto& [formula, ionType, mass] : expected) {
        const auto found = library->lineTypeFormula(formula, ionType, false);
        ASSERT_TRUE(found) << formula;
        EXPECT_NEAR(found->mass(), mass, 0.1) << formula;
        EXPECT_EQ(found->weight, 1.0);
    }
    const auto cluster = library->lineTypeMatching("(H₂O)₁₀H", IonType::cation, false);
    ASSERT_TRUE(cluster);
    // Ten water molecules and one hydrogen: 180.15 + 1.008 = 181.158 u. The wider tolerance allows
    // for rounding that adds up over ten clusters.
    EXPECT_NEAR(cluster->mass(), 10 * 18.015 + 1.008, 0.2);
    EXPECT_FALSE(library->lineTypeFormula("Tc", IonType::cation, true));
    EXPECT_EQ(library->lineTypes(IonType::anion, false).size(), 10u);
}

// The list is built so that the look-up rules disagree about the winner. CO, N₂ and Si all lie
// near 28 u, CO also claims N₂ as an alternative, and N₂ and Si share the same weight.
TEST_F(LineTypeLibraryTest, LookUpsOverTheItems) {
    auto co = make("CO");
    co.alternatives = std::vector<Molecule>{Molecule::fromDescriptiveString("N!L2!N", 0)};
    auto heavy = make("N!L2!N");
    heavy.weight = 2;
    auto light = make("Si");
    // The same weight as heavy creates a tie, which leaves the position in the list to decide the
    // look-up by mass.
    light.weight = 2;
    light.massRange = {27.0, 28.0, 28.0};
    Library library;
    library.setCatalogItems({co, heavy, light, make("O", IonType::anion)});

    // The CO entry stands first and lists N₂ among its alternatives, so a single pass that tested
    // formula and alternatives together would return it. Getting heavy shows that all own formulas
    // are tried before any alternative.
    EXPECT_EQ(library.lineTypeMatching("N₂", IonType::cation, false)->uuid, heavy.uuid) << "own formula first";
    library.setCatalogItems({co, light});
    EXPECT_EQ(library.lineTypeMatching("N₂", IonType::cation, false)->uuid, co.uuid) << "then alternatives";
    // Same list and same formula as the line above, but lineTypeFormula ignores alternatives, so
    // without the heavy entry it finds nothing.
    EXPECT_FALSE(library.lineTypeFormula("N₂", IonType::cation, false));
    library.setCatalogItems({co, heavy, light, make("O", IonType::anion)});

    // 28 lies in every cation's window: the heaviest weight wins, the earlier one on ties.
    EXPECT_EQ(library.lineTypeMass(28.0, IonType::cation, false)->uuid, heavy.uuid);
    // Here the distance in mass decides and the weight plays no part: CO is 0.010 u away from 28,
    // N₂ at 28.014 u is 0.014 u away, so the lighter-weighted CO wins over heavy.
    EXPECT_EQ(library.closestLineType(28.0, IonType::cation, false)->uuid, co.uuid); // 28.010 u
    // The one entry near 16 u is the O anion. A search for cations passes it over while the last
    // argument is false, and gets a result once that argument is true.
    EXPECT_FALSE(library.lineTypeMass(16.0, IonType::cation, false));
    EXPECT_TRUE(library.lineTypeMass(16.0, IonType::cation, true));
    EXPECT_EQ(library.names(IonType::anion, false), std::vector<std::string>{"O"});

    auto sameChemistry = make("CO");
    EXPECT_FALSE(library.contains(sameChemistry)) << "by UUID only";
    // The index is the position in the list counted from zero, found by UUID; an absent line type
    // gives no index instead of an error.
    EXPECT_EQ(library.index(light), 2u);
    EXPECT_FALSE(library.index(std::nullopt));
}

// ---- Coding and copying ---------------------------------------------------------------------

TEST_F(LineTypeLibraryTest, TheCodedFormHasItsEighteenKeysAndReadsOlderForms) {
    // The values set here differ from those of a new catalog, for example catalogIsotopes is true
    // by default. A key that was dropped on the way would therefore come back as its default and
    // fail the comparison.
    auto library = sample();
    library->setNameIDL("dust_idl");
    library->setRevision(4);
    library->setCatalogIsotopes(false);
    library->setClusterCatalogRevision(7);
    library->setPrivateAccess(true);
    const auto form = coded(*library);
    EXPECT_EQ(form.size(), 18u);
    // A missing UUID is written as the string "$null" and its key is kept, so the number of keys
    // doesn't depend on which optional values are set. Decoding turns the string back into an
    // empty optional.
    EXPECT_EQ(form.at("clusterCatalogUUID").asString(), "$null");
    EXPECT_EQ(form.at("uuid").asString(), library->uuid().uuidString());
    EXPECT_TRUE(form.at("version").isReal());

    const auto back = decoded(form);
    EXPECT_EQ(back->uuid(), library->uuid());
    EXPECT_EQ(back->nameIDL(), "dust_idl");
    EXPECT_FALSE(back->clusterCatalogUUID());
    EXPECT_FALSE(back->clusterCatalogNameIDL());
    EXPECT_EQ(back->revision(), 4);
    EXPECT_FALSE(back->catalogIsotopes());
    EXPECT_EQ(back->clusterCatalogRevision(), 7);
    EXPECT_TRUE(back->privateAccess());
    EXPECT_EQ(back->lastSaved(), library->lastSaved());
    ASSERT_EQ(back->catalogItems().size(), 3u);
    EXPECT_EQ(back->catalogItems()[2].uuid, library->catalogItems()[2].uuid);

    // Older archives lack the keys read "if present"; the others are required.
    auto older = form;
    for (const char* key : {"uuid", "nameIDL", "clusterCatalogUUID", "clusterCatalogNameIDL", "createdOn",
                            "privateAccess", "isDefault"})
        older.erase(key);
    older["version"] = platform::PlistValue(3.0);
    const auto a = decoded(older);
    // With no stored UUID each decode creates a new one, so decoding the same dictionary twice
    // gives two different catalogs.
    EXPECT_NE(a->uuid(), decoded(older)->uuid());
    EXPECT_EQ(a->version(), 3.0f);
    EXPECT_EQ(a->createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_FALSE(a->privateAccess());
    // The dictionary already lacks the optional keys and has just been decoded without trouble, so
    // each failure below is due to the one key that was erased in addition.
    for (const char* required : {"catalogIsotopes", "clusterCatalogName", "revision", "catalogItems"}) {
        auto incomplete = older;
        incomplete.erase(required);
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required;
    }
}

// Covers the three ways to copy: into an existing catalog, which keeps its own cluster link; into
// a new one, which starts without a link; and copying() with false, which also gives the result a
// new UUID.
TEST_F(LineTypeLibraryTest, ACopyTakesEveryValueButTheLinkedClusterCatalog) {
    auto library = sample();
    library->setSource(CatalogSource::archive);
    Library receiver;
    const auto linked = std::make_shared<ClusterTypeLibrary>();
    receiver.setClusterTypeLibrary(linked);
    receiver.copy(*library);
    EXPECT_EQ(receiver.uuid(), library->uuid());
    EXPECT_EQ(receiver.source(), CatalogSource::archive);
    EXPECT_EQ(receiver.clusterTypeLibrary(), linked);
    // Emptying the source after the copy shows that the receiver holds a list of its own and isn't
    // a view of the source's items.
    library->setCatalogItems({});
    EXPECT_EQ(receiver.catalogItems().size(), 3u);
    // Copying a catalog onto itself must leave its values in place; an implementation that cleared
    // the target first would lose the name here.
    receiver.copy(receiver);
    EXPECT_EQ(receiver.name(), "Dust");
    const auto copied = receiver.copy();
    EXPECT_EQ(copied->uuid(), receiver.uuid());
    EXPECT_FALSE(copied->clusterTypeLibrary());
    EXPECT_NE(Library::copying(receiver, false)->uuid(), receiver.uuid());
}

// ---- The reference database -----------------------------------------------------------------

TEST_F(LineTypeLibraryTest, SavedToTheDatabaseAndLoadedByUUIDNameAndIdentifier) {
    connect();
    auto library = sample();
    library->save(std::nullopt, false);
    // Each save raises the revision by one, from 0 for a new catalog to 1 here and 2 after the
    // second save. Without a reviser the field is left as an empty string.
    EXPECT_EQ(library->revision(), 1);
    EXPECT_EQ(library->lastRevisedBy(), "");
    EXPECT_EQ(library->identifier(), "dust-1");
    EXPECT_EQ(integer("SELECT count(*) FROM LineType"), 3);
    library->save(std::string("tester"), false);
    EXPECT_EQ(integer("SELECT revision FROM LineTypeLibrary"), 2);

    const auto byUUID = Library::withUUID(library->uuid(), true, CatalogSource::dataBase);
    EXPECT_EQ(byUUID->name(), "Dust");
    EXPECT_EQ(byUUID->lastRevisedBy(), "tester");
    // Sorted by mass as the table reads them.
    ASSERT_EQ(byUUID->catalogItems().size(), 3u);
    EXPECT_EQ(byUUID->catalogItems().front().formula(), "H");
    // The default cluster link attaches the default cluster catalog itself.
    ASSERT_TRUE(byUUID->clusterTypeLibrary());
    EXPECT_EQ(byUUID->clusterTypeLibrary()->uuid(), ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(byUUID->clusterTypeLibrary()->name(), "Default");
    EXPECT_EQ(byUUID->clusterCatalogUUID(), ClusterTypeLibrary::defaultLibraryUUID());

    EXPECT_EQ(Library::withName("Dust", std::nullopt, false, CatalogSource::dataBase)->uuid(), library->uuid());
    EXPECT_EQ(Library::withIdentifier("dust-1", false, CatalogSource::dataBase)->uuid(), library->uuid());
    // The name look-up respects case: "Dust" was found two lines earlier, while "dust" is reported
    // as missing.
    EXPECT_EQ(errorText([] { Library::withName("dust", std::nullopt, false, CatalogSource::dataBase); }),
              "Library dust is not in data base");
    EXPECT_EQ(errorText([] { Library::withIdentifier("none", false, CatalogSource::dataBase); }),
              "Library ID none is not in data base");
    // The default library isn't a row of this table, so asking the database for its UUID fails
    // like any unknown one.
    EXPECT_EQ(errorText([] { Library::withUUID(Library::defaultLibraryUUID(), false, CatalogSource::dataBase); }),
              "Library A2DC8871-28E6-489D-BB38-9B74DBC13671 is not in data base");
    // This loader doesn't report a missing row as an error. No UUID gives a null pointer, and an
    // unknown UUID gives a catalog that still has its initial values, hence the name "Untitled".
    EXPECT_FALSE(Library::fromReferenceDatabase(std::nullopt));
    EXPECT_EQ(Library::fromReferenceDatabase(platform::UUID())->name(), "Untitled");

    // Lists.
    named("alpha")->save(std::nullopt, false);
    // The list isn't in plain byte order: there 'D' (68) would come before 'a' (97) and put "Dust"
    // ahead of "alpha".
    const auto list = Library::catalogList(false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().first, "alpha");
    EXPECT_TRUE(Library::exists(library->uuid(), false));
    EXPECT_FALSE(Library::exists(std::nullopt, false));
    EXPECT_EQ(Library::catalogIdentifiers(false).size(), 2u);
    EXPECT_EQ(errorText([] { Library::catalogIdentifiers(true); }),
              "Library cannot be identified by its UUID when in archiveLineTypes mode");
    // Without a catalog UUID the line types come from the default library, which explains the same
    // ten anions that the first test counts.
    const auto anions = Library::lineTypesOfCatalog(std::nullopt, IonType::anion, false, CatalogSource::dataBase);
    EXPECT_EQ(anions.size(), 10u);
    EXPECT_TRUE(std::is_sorted(anions.begin(), anions.end(),
                               [](const auto& a, const auto& b) { return a.mass() < b.mass(); }));

    // Deleting the row keeps the line types.
    Library::delete_(library, false);
    EXPECT_FALSE(Library::exists(library->uuid(), false));
    EXPECT_EQ(integer("SELECT count(*) FROM LineType"), 3);
    EXPECT_EQ(errorText([] { Library::delete_(nullptr, false); }),
              "LineTypeLibrary.delete(catalog:archive:):537 Line type library object to delete is nil!");
}

TEST_F(LineTypeLibraryTest, AFailingDatabaseSaveWritesNothingAndWithoutADatabaseNothingFails) {
    auto library = sample();
    library->save(std::nullopt, false); // no database: stamped only
    EXPECT_EQ(library->revision(), 1);
    // Built without an identifier to show the difference from the archive path, which generates
    // one when it saves because the identifier names the file.
    const auto plain = named("Plain");
    plain->save(std::nullopt, false);
    EXPECT_EQ(plain->identifier(), "") << "the database path leaves the identifier alone";
    EXPECT_TRUE(Library::catalogList(false).empty());
    EXPECT_NO_THROW(Library::delete_(library, false));
    // Reading is stricter than listing, saving or deleting: with no database connected, a load by
    // UUID still throws.
    EXPECT_EQ(errorText([&] { Library::withUUID(library->uuid(), false, CatalogSource::dataBase); }),
              "Library " + library->uuid().uuidString() + " is not in data base");

    connect();
    // The trigger rejects H, the second of the three sample items. The save must therefore be
    // undone as a whole, including rows that were already written when the rejection came.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON LineType WHEN NEW.chemicalFormula = 'H' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the trigger was created, so the trigger is part of both dumps and the failed
    // save is the one thing that could make them differ.
    const auto before = dump();
    try {
        library->save(std::nullopt, false);
        ADD_FAILURE() << "the save went through";
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::referenceDatabaseError);
    }
    EXPECT_EQ(dump(), before);
}

// Three cases in one list: Mg has exactly one stored match and takes over its UUID; K is stored
// twice, so the match is ambiguous; Ca isn't stored at all. The last two are stamped with the
// library's name and identifier instead.
TEST_F(LineTypeLibraryTest, UpdatingFromTheReferenceLibraryRebindsOrStampsEachLineType) {
    connect();
    const auto stored = make("Mg");
    insertLineType(database(), stored);
    insertLineType(database(), make("K"));
    insertLineType(database(), make("K"));
    auto library = sample();
    library->setCatalogItems({make("Mg"), make("K"), make("Ca")});
    library->updateFromReferenceLibrary();
    const auto items = library->catalogItems();
    EXPECT_EQ(items[0].uuid, stored.uuid);
    for (const auto& local : {items[1], items[2]}) {
        ASSERT_TRUE(local.info);
        EXPECT_EQ(local.info->libraries, std::vector<std::string>{"Dust"});
        EXPECT_EQ(local.info->libraryIdentifiers, std::vector<std::string>{"dust-1"});
    }
}

// ---- The catalog folder ---------------------------------------------------------------------

TEST_F(LineTypeLibraryTest, ArchivedToTheFolderAndLoadedByUUIDNameIdentifierAndFile) {
    auto library = sample();
    // Cleared so that the archive save has to generate an identifier, which then also serves as
    // the file name in the folder.
    library->setIdentifier("");
    library->save(std::string("tester"), true);
    const auto identifier = library->identifier();
    ASSERT_FALSE(identifier.empty());
    EXPECT_EQ(testing::fileNames(dir()), std::vector<std::string>{identifier});
    EXPECT_EQ(Library::catalogList(true), (CatalogList{{"Dust", library->uuid()}}));

    const auto byUUID = Library::withUUID(library->uuid(), false, CatalogSource::archive);
    EXPECT_EQ(byUUID->catalogItems().size(), 3u);
    EXPECT_EQ(byUUID->lastRevisedBy(), "tester");
    EXPECT_EQ(Library::withName("Dust", std::nullopt, false, CatalogSource::archive)->uuid(), library->uuid());
    EXPECT_EQ(Library::withIdentifier(identifier, false, CatalogSource::archive)->uuid(), library->uuid());
    // An identifier that is no safe file name goes on to the name lookup.
    EXPECT_EQ(Library::withIdentifier("Dust", false, CatalogSource::archive)->uuid(), library->uuid());
    EXPECT_THROW(Library::withIdentifier("../Dust", false, CatalogSource::archive), TypeCatalogError);
    Library fromFile;
    fromFile.loadURL(dir() / identifier, true);
    EXPECT_EQ(fromFile.uuid(), library->uuid());
    // Without a cluster UUID the default cluster catalog is linked and describes the link.
    ASSERT_TRUE(fromFile.clusterTypeLibrary());
    EXPECT_EQ(fromFile.clusterTypeLibrary()->uuid(), ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_FALSE(fromFile.clusterCatalogUUID());
    EXPECT_EQ(fromFile.clusterCatalogIdentifier(), fromFile.clusterTypeLibrary()->identifier());
    // Loading by name also records the UUID of the cluster catalog, whereas loading the file above
    // attached the default catalog and left clusterCatalogUUID empty.
    fromFile.setClusterTypeLibrary(nullptr);
    fromFile.loadClusterTypeLibraryNamed("Default");
    EXPECT_EQ(fromFile.clusterTypeLibrary()->uuid(), ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(fromFile.clusterCatalogUUID(), ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_TRUE(Library::exists(library->uuid(), true));
    // The full text contains the random UUID, so the comparison stops after the eight characters
    // of "Library ".
    EXPECT_EQ(errorText([] { Library::withUUID(platform::UUID(), false, CatalogSource::archive); }).substr(0, 8),
              "Library ");

    // No UUID: the default library under either source, the catalog keeps its own UUID.
    Library fallback;
    const auto own = fallback.uuid();
    fallback.load(std::optional<platform::UUID>(), false, CatalogSource::archive);
    EXPECT_EQ(fallback.uuid(), own);
    EXPECT_EQ(fallback.name(), "Default");

    // Unsafe identifiers never become paths; broken files fail with the reader's text.
    library->setIdentifier("../escape");
    try {
        library->save(std::nullopt, true);
        ADD_FAILURE() << "an unsafe identifier was saved";
    } catch (const TypeCatalogError& error) {
        EXPECT_EQ(error.kind(), TypeCatalogError::Kind::archiveError);
    }
    // Appended to a folder directly below the root, "../escape" would end up here, so a file at
    // this path would mean the identifier had been used as a path.
    EXPECT_FALSE(fs::exists(folder.root() / "escape"));
    testing::writeText(folder.root() / "broken", "not an archive");
    EXPECT_EQ(errorText([&] { Library::fromURL(folder.root() / "broken"); }),
              "Failed to unarchive data from " + (folder.root() / "broken").string());
    // A well-formed archive whose content is a null value: reading succeeds but yields no library,
    // which is a different failure from the unreadable text file above. The comparison covers the
    // first 43 characters, up to and including the number 260.
    const auto path = folder.root() / "nil";
    platform::writeFileAtomically(path, platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true));
    EXPECT_EQ(errorText([&] { fromFile.loadURL(path, false); }).substr(0, 43),
              "LineTypeLibrary.load(url:withClusters:):260");

    // Deleting: a file already gone loses its entry with a warning; then it is unknown.
    fs::remove(dir() / identifier);
    library->setName("Dust");
    EXPECT_NO_THROW(Library::delete_(library, true));
    EXPECT_EQ(errorText([&] { Library::delete_(library, true); }),
              "LineTypeLibrary.delete(catalog:archive:):542 Line type library Dust does not exist!");
    EXPECT_EQ(errorText([] { Library::delete_(nullptr, true); }),
              "LineTypeLibrary.delete(catalog:archive:):537 Line type library object to delete is nil!");
}

TEST_F(LineTypeLibraryTest, TheUpgradeRepairsIsotopeMassNumbersAndKeepsTheVersion) {
    const auto carbon = Element::element("C");
    ASSERT_TRUE(carbon);
    // The superscript in the name is the source for the repair: "¹³C" turns the wrong 99 into 13.
    // A plain "C" offers no number, so that atom falls back to mass number 0 and to the ordinary
    // atom type.
    const auto wrong = Atom::make("¹³C", carbon, 99, 1, AtomType::isotope);
    const auto hopeless = Atom::make("C", carbon, 99, 1, AtomType::isotope);
    auto repaired = LineType::fromAtoms({wrong}, IonType::cation);
    auto plain = LineType::fromAtoms({hopeless}, IonType::cation);
    auto unknown = make("¹³C");
    // Marks the line type as one the upgrade passes over, so its atom keeps 98 although the name
    // "¹³C" would allow a repair.
    unknown.unknownStructure = true;
    const auto untouched = Atom::make("¹³C", carbon, 98, 1, AtomType::isotope);
    unknown.molecule.atoms = {untouched};
    Library library;
    library.setVersion(3.1f);
    library.setCatalogItems({repaired, plain, unknown});
    library.upgrade();
    EXPECT_EQ(library.version(), 3.1f);
    // The atoms are shared with the line types in the library and are changed in place, so the
    // pointers made above show the result directly.
    EXPECT_EQ(wrong->massNumber(), 13);
    EXPECT_EQ(wrong->type(), AtomType::isotope);
    EXPECT_EQ(hopeless->massNumber(), 0);
    EXPECT_EQ(hopeless->type(), AtomType::atom);
    EXPECT_EQ(untouched->massNumber(), 98);
}

} // namespace
} // namespace chemistry

/*
 * Checks a target in its coded forms, its archive files and the database, including loading,
 * saving and deletion. A flag or a CatalogSource chooses between archive directory and database
 * for most operations, and a test often runs both. Archive mode works with an index from target
 * names to file paths; this index, the archive directory, the target cache and the line types of
 * Contamination are static state shared by all targets. The database is absent until useDatabase
 * connects the table, and table.fail(true) makes its calls fail. Failures are expected as
 * TypeCatalogError, by kind and often by exact text.
 */
#include <gtest/gtest.h>

#include "FullDisk.hpp"

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../Catalogs/DatabaseCatalogTable.hpp"
#include "../Catalogs/RecordTableFixtures.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "LogCapture.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Files.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using testing::caughtCatalogError;
using Kind = TypeCatalogError::Kind;

class TargetCatalogTest : public ::testing::Test, protected testing::CatalogKindFixture<Target> {
protected:
    // Line types and target cache are static and would be seen by the tests that follow. The body
    // runs before members and base classes are destroyed, so table and the catalog fixture still
    // exist while they are cleared.
    ~TargetCatalogTest() override {
        Contamination::setLineTypes({});
        Target::resetTargetCache();
    }
    void useDatabase() { table.connect(); }
    // With the identifier left empty, the first save makes one up; a given identifier becomes the
    // name of the archive file.
    static std::shared_ptr<Target> named(const std::string& name, const std::string& identifier = "") {
        auto target = std::make_shared<Target>();
        target->setName(name);
        target->setIdentifier(identifier);
        return target;
    }
    testing::DatabaseCatalogTable<Target, TargetRows> table;
};

// Gives the form as an editable dictionary, before it becomes bytes.
platform::PlistValue::Dictionary keyedForm(const Target& target) {
    return platform::PropertyListEncoder().encodeToValue(target).asDictionary();
}
// Reads an edited form through its binary bytes and unwraps the target; a form that is refused
// throws platform::DecodingError.
std::shared_ptr<Target> decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder()
        .decode<catalogs::DecodedCatalog<Target>>(platform::PlistValue(dictionary).toBinary())
        .catalog;
}

// ---- Stored forms -----------------------------------------------------------------------------

TEST_F(TargetCatalogTest, KeyedFormWritesTwentyThreeKeysWithNullsAndReadsTheDefaultsOfMissingOnes) {
    Target target;
    // Neither setting reaches the stored form: reading gives the database as source and no IDL
    // name.
    target.setSource(CatalogSource::archive);
    target.setNameIDL("second");
    const auto form = keyedForm(target);
    EXPECT_EQ(form.size(), 23u);
    for (const auto& [key, value] : form) EXPECT_TRUE(targetCodingKey(key).has_value()) << key;
    // Unset optional fields are written as the text "$null", so the number of keys does not depend
    // on what is filled in.
    for (const char* key : {"material", "serial", "info", "solventID", "solute1ID", "solute1Molarity", "solute3ID"})
        EXPECT_EQ(form.at(key).asString(), "$null") << key;
    const auto read = decoded(form);
    EXPECT_EQ(read->uuid(), target.uuid());
    EXPECT_EQ(read->material(), std::nullopt);
    EXPECT_EQ(read->solute1Molarity(), std::nullopt);
    EXPECT_EQ(read->source(), CatalogSource::dataBase);
    EXPECT_EQ(read->nameIDL(), std::nullopt);

    auto partial = form;
    // These six may be missing. A target without its id gets a new one at every read, so nothing
    // that refers to it by UUID would find it again.
    for (const char* key : {"id", "type", "privateAccess", "isDefault", "references", "createdOn"}) partial.erase(key);
    // Set before decoding because a missing createdOn is filled from the machine identifier at the
    // time of reading.
    ChemistryInfo::setMachineIdentifier("aa:bb:cc:dd:ee:ff");
    const auto defaults = decoded(partial);
    EXPECT_NE(defaults->uuid(), decoded(partial)->uuid()) << "a new id on each read";
    EXPECT_EQ(defaults->type(), TargetType::metal);
    EXPECT_FALSE(defaults->privateAccess() || defaults->isDefault());
    EXPECT_TRUE(defaults->references().empty());
    EXPECT_EQ(defaults->createdOn(), "aa:bb:cc:dd:ee:ff");

    for (const char* required :
         {"name", "identifier", "version", "revision", "lastSaved", "lastRevisedBy", "contaminations"}) {
        auto incomplete = form;
        incomplete.erase(required);
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required;
        // The assignment puts the erased key back with a null in it: a required field may be
        // neither missing nor null.
        incomplete[required] = platform::PlistValue("$null");
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required << " as null";
    }
}

TEST_F(TargetCatalogTest, FilledTargetSurvivesThePropertyListAndJSONCoders) {
    Target::Values values;
    values.name = "Salt ice";
    values.identifier = "SALT";
    values.version = 2.5f;
    values.revision = 4;
    values.info = "note";
    values.references = {platform::UUID::random(), platform::UUID::random()};
    values.solute1ID = Substance::sodiumChloride().id;
    values.solute1Molarity = customunits::measurement::molar(0.5);
    Contamination c;
    c.mass = 23.0;
    values.contaminations = {c};
    // The factory supplies the type ice and the solvent's UUID; the remaining fields come from the
    // values.
    const auto target = Target::ice(values, Substance::water().id);
    // Set once more on the finished target, so the checks below do not depend on what the factory
    // does with the list in values.
    target->setContaminations({c});
    using Decoded = catalogs::DecodedCatalog<Target>;
    for (const auto& read :
         {platform::PropertyListDecoder().decode<Decoded>(platform::PropertyListEncoder().encode(*target)).catalog,
          platform::JSONDecoder().decode<Decoded>(platform::JSONEncoder().encode(*target)).catalog}) {
        EXPECT_EQ(read->uuid(), target->uuid());
        EXPECT_EQ(read->name(), "Salt ice");
        // Coding keeps an older version as it is; raising it to the current 3.0 is the work of a
        // save.
        EXPECT_EQ(read->version(), 2.5f);
        // JSON carries dates as milliseconds since 1970: the shift of epoch may cost the last bits.
        EXPECT_NEAR(read->lastSaved().timeIntervalSinceReferenceDate(),
                    target->lastSaved().timeIntervalSinceReferenceDate(), 1e-6);
        EXPECT_EQ(read->type(), TargetType::ice);
        EXPECT_EQ(read->solventID(), Substance::water().id);
        EXPECT_EQ(read->solute1Molarity(), customunits::measurement::molar(0.5));
        EXPECT_EQ(read->references(), values.references);
        ASSERT_EQ(read->contaminations().size(), 1u);
        // The contamination's own UUID must survive, not just its data.
        EXPECT_EQ(read->contaminations()[0].uuid, c.uuid);
        EXPECT_EQ(read->info(), "note");
    }
}

TEST_F(TargetCatalogTest, CodingKeysHaveTheirFixedIntegerValues) {
    // The numbers 0 to 23 would make 24 keys; the hole at 13 leaves the 23 keys of the stored
    // form.
    EXPECT_EQ(targetCodingKey(std::int64_t{23}), TargetCodingKeys::isDefault);
    EXPECT_EQ(targetCodingKey(std::int64_t{9}), TargetCodingKeys::id);
    EXPECT_EQ(targetCodingKey(std::int64_t{0}), TargetCodingKeys::name);
    EXPECT_EQ(targetCodingKey(std::int64_t{13}), std::nullopt);
    EXPECT_EQ(targetCodingKey(std::int64_t{24}), std::nullopt);
    EXPECT_EQ(targetCodingKey("solute2Molarity"), TargetCodingKeys::solute2Molarity);
    EXPECT_EQ(targetCodingKey("IsDefault"), std::nullopt);
    EXPECT_EQ(intValue(TargetCodingKeys::type), 14);
    EXPECT_EQ(stringValue(TargetCodingKeys::references), "references");
}

TEST_F(TargetCatalogTest, ArchiveFilesRoundTripAndReportTheirFailures) {
    const auto target = named("Gold", "GOLD");
    target->setMaterial("Au");
    target->archive(dir() / "GOLD");
    const auto read = Target::unarchive(dir() / "GOLD");
    EXPECT_EQ(read->material(), "Au");
    EXPECT_EQ(read->uuid(), target->uuid());
    // The outer layer holds the target's property list as its data root.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(dir() / "GOLD"), {"NSData"});
    ASSERT_TRUE(root.data());

    testing::writeText(dir() / "plain", "not an archive");
    const auto unreadable = caughtCatalogError([&] { Target::unarchive(dir() / "plain"); });
    EXPECT_EQ(unreadable.kind(), Kind::unarchiveError);
    EXPECT_EQ(unreadable.text(), "Failed to unarchive target from " + (dir() / "plain").string());
    // The parent directory does not exist and archive does not create it, so the write fails with
    // the path in the message.
    const auto unwritable = caughtCatalogError([&] { target->archive(dir() / "missing" / "GOLD"); });
    EXPECT_EQ(unwritable.kind(), Kind::archiveError);
    EXPECT_EQ(unwritable.text(), "Failed to archive data at " + (dir() / "missing" / "GOLD").string());
}

// ---- Saving -----------------------------------------------------------------------------------

TEST_F(TargetCatalogTest, SavesStampTheTargetInEitherMode) {
    Target target;
    // An older version, so that the rise to 3.0 made by a save can be seen.
    target.setVersion(2.5f);
    {
        testsupport::LogCapture log("Chemistry", "Target+TypeCatalog", spdlog::level::debug);
        target.save("me", false);
        target.save(std::nullopt, false);
        // Without a database nothing is written, and nothing claims it was.
        EXPECT_EQ(log.count("warning|No reference database: target Clean was not written"), 2u);
        // Guards against a message of success after a save that had nowhere to write.
        for (const auto& message : log.messages()) EXPECT_EQ(message.find("Updated"), std::string::npos);
    }
    // Two saves without a database still count as two revisions. The second has no producer, which
    // clears the "me" of the first, and an identifier has been made up on the way.
    EXPECT_EQ(target.revision(), 2);
    EXPECT_EQ(target.version(), 3.0f);
    EXPECT_EQ(target.lastRevisedBy(), "");
    const auto identifier = target.identifier();
    EXPECT_FALSE(identifier.empty());

    target.save(std::nullopt, true);
    EXPECT_EQ(target.identifier(), identifier) << "a later save keeps the identifier";
    // The file is named by the identifier, while the index finds it under the target's name:
    // "Clean" leads to that path.
    EXPECT_EQ(testing::fileNames(dir()), std::vector<std::string>{identifier});
    EXPECT_EQ(Target::archiveURLs().at("Clean"), dir() / identifier);

    Target::setArchiveDirectory(std::nullopt);
    const auto noDirectory = caughtCatalogError([&] { target.save(std::nullopt, true); });
    EXPECT_EQ(noDirectory.kind(), Kind::directoryDoesNotExist);
    EXPECT_EQ(noDirectory.text(),
              "Target.save(producer:archive:):287 Project's directory for Target templates does not exist!");
    // The archive save made it 3 and this failed one 4, so the stamps come before the directory is
    // looked up.
    EXPECT_EQ(target.revision(), 4) << "the failed save keeps its stamps";
}

// An identifier serves as a file name, so anything that is not one plain name has to be refused,
// in saving as in loading. The load reports it as a catalog that does not exist, with the
// identifier in the text.
TEST_F(TargetCatalogTest, HostileIdentifiersNeverNameAPath) {
    // Puts a readable archive outside the archive directory, so that a path built from "../stray"
    // would have something to find.
    const auto outside = named("Stray", "unused");
    outside->archive(folder.root() / "stray");
    // The length 3 is needed for the last entry: without it the string would end at the null
    // character and be the harmless name "a".
    for (const auto& identifier : std::vector<std::string>{"../stray", "a/b", "..", ".", std::string("a\0b", 3)}) {
        const auto target = named("Hostile", identifier);
        const auto save = caughtCatalogError([&] { target->save(std::nullopt, true); });
        EXPECT_EQ(save.kind(), Kind::archiveError) << identifier;
        EXPECT_FALSE(fs::exists(folder.root() / "b"));

        // With the index empty, no entry left from earlier can answer, and the load has to judge
        // the identifier itself.
        Target::setArchiveURLs({});
        const auto load = caughtCatalogError([&] { Target::withTargetID(identifier, true); });
        EXPECT_EQ(load.kind(), Kind::fileDoesNotExist) << identifier;
        EXPECT_EQ(load.text(),
                  "Target.loadArchive(identifier:):213 catalog identified by " + identifier + " does not exist!");
    }
    // None of the refused saves may leave a file behind; this has to be checked before the next
    // save adds the one counted below.
    EXPECT_TRUE(testing::fileNames(dir()).empty());
    // An empty identifier is given a new one by the save.
    named("Fresh", "")->save(std::nullopt, true);
    EXPECT_EQ(testing::fileNames(dir()).size(), 1u);
}

TEST_F(TargetCatalogTest, FailedWriteLeavesTheOldArchiveIntact) {
    // A write onto a full disk fails; a name near the folder's limit is saved once it can be.
    const std::string identifier(250, 'T');
    named("Old", "SHORT")->archive(dir() / "SHORT");
    // The long-named file is made by copying, so the preparation does not rely on the kind of
    // write being tested.
    fs::copy_file(dir() / "SHORT", dir() / identifier);
    const auto before = platform::readWholeFile(dir() / identifier);

    const auto target = named("New", identifier);
    {
        // Lives to the end of this block, so the save after it can succeed with the same target
        // and name.
        const testsupport::FullDisk full;
        const auto error = caughtCatalogError([&] { target->save(std::nullopt, true); });
        EXPECT_EQ(error.kind(), Kind::archiveError);
        EXPECT_EQ(error.text(), "Failed to archive data at " + (dir() / identifier).string());
    }
    // Byte for byte the old content: a write that emptied or overwrote the file before failing
    // would be caught here.
    EXPECT_EQ(platform::readWholeFile(dir() / identifier), before);
    EXPECT_EQ(Target::unarchive(dir() / identifier)->name(), "Old");
    target->save(std::nullopt, true);
    EXPECT_EQ(Target::unarchive(dir() / identifier)->name(), "New");
}

// ---- Loading ----------------------------------------------------------------------------------

TEST_F(TargetCatalogTest, DefaultTargetNeedsNoStore) {
    const auto check = [](const Target& target, const platform::UUID& id) {
        EXPECT_EQ(target.name(), "Clean");
        EXPECT_EQ(target.revision(), 1);
        EXPECT_EQ(target.version(), 3.0f);
        EXPECT_FALSE(target.identifier().empty());
        EXPECT_EQ(target.uuid(), id);
        // The loaded default has a UUID of its own, so comparing with defaultUUID() does not
        // recognise it.
        EXPECT_NE(target.uuid(), Target::defaultUUID());
    };
    // With neither directory nor database, the default target has to be built in memory, whichever
    // source is asked.
    Target::setArchiveDirectory(std::nullopt); // no store at all
    for (const auto source : {CatalogSource::dataBase, CatalogSource::archive}) {
        Target target;
        // Changed beforehand to show that the load replaces the fields and does not leave the old
        // version standing.
        target.setVersion(2.0f);
        target.load(std::nullopt, source);
        check(target, target.uuid());
        const auto first = target.identifier();
        target.load("Clean", std::nullopt, source == CatalogSource::archive);
        check(target, target.uuid());
        EXPECT_NE(target.identifier(), first) << "a fresh identifier each time";
    }
    Target byName;
    // "Default" works as a second name for the target called "Clean".
    byName.loadArchive("Default", std::nullopt);
    EXPECT_EQ(byName.name(), "Clean");
    EXPECT_EQ(Target::defaultUUID().uuidString(), "ACC7BDF2-9EBF-4137-A0A2-CDED91359B55");
}

TEST_F(TargetCatalogTest, LoadsFromTheArchive) {
    const auto gold = named("Gold");
    gold->setMaterial("Au");
    gold->save("me", true);
    const auto clean = named("Clean");
    // The file named Clean holds a material, which makes it visible below that loading by its UUID
    // does not read the file.
    clean->setMaterial("not read");
    clean->save(std::nullopt, true);

    EXPECT_EQ(Target::withUUID(gold->uuid(), CatalogSource::archive)->material(), "Au");
    const auto fromClean = Target::withUUID(clean->uuid(), CatalogSource::archive);
    EXPECT_EQ(fromClean->material(), std::nullopt) << "the pair named Clean gives the default target";
    EXPECT_EQ(Target::withName("Gold", std::nullopt, true)->uuid(), gold->uuid());
    EXPECT_EQ(Target::withTargetID(gold->identifier(), true)->uuid(), gold->uuid());
    // The save made up an identifier for this target, so "Gold" matches none and the lookup has to
    // fall back to the name.
    EXPECT_EQ(Target::withTargetID("Gold", true)->uuid(), gold->uuid()) << "older projects stored names";
    const auto unknown = platform::UUID::random();
    EXPECT_EQ(caughtCatalogError([&] { Target::withUUID(unknown, CatalogSource::archive); }).text(),
              "Target " + unknown.uuidString() + " is not archived");
    // The archived Clean is listed under its own UUID, although loading that UUID gives the
    // default target.
    EXPECT_EQ(Target::catalogList(CatalogSource::archive),
              (CatalogList{{"Clean", clean->uuid()}, {"Gold", gold->uuid()}}));
    EXPECT_EQ(Target::catalogNames(CatalogSource::archive), (std::vector<std::string>{"Clean", "Gold"}));
}

TEST_F(TargetCatalogTest, LegacyArchivesClearTheLineTypesWhenLoadedAndAreSavedAgain) {
    const auto old = named("Old", "OLD");
    old->setVersion(2.0f);
    // archive writes the target as it stands, without the stamps of save, so the file keeps
    // version 2.0 and counts as legacy.
    old->archive(dir() / "OLD");
    const auto current = named("Current", "CURRENT");
    current->archive(dir() / "CURRENT");
    Target::refreshArchiveIndex();

    // The table needs an entry, or its clearing by the load could not be seen.
    Contamination::setLineTypes({{platform::UUID::random(), LineType()}});
    Target viaFile;
    viaFile.load(dir() / "OLD");
    EXPECT_TRUE(Contamination::lineTypes().empty());

    Target::resaveLegacyArchives(true);
    EXPECT_EQ(Target::unarchive(dir() / "OLD")->version(), 3.0f);
    // Saving again raises the revision once for the old file. The file with the current version is
    // passed over and keeps its revision.
    EXPECT_EQ(Target::unarchive(dir() / "OLD")->revision(), old->revision() + 1);
    EXPECT_EQ(Target::unarchive(dir() / "CURRENT")->revision(), current->revision());
}

TEST_F(TargetCatalogTest, DatabaseModeWithoutAndWithADatabase) {
    const auto some = platform::UUID::random();
    // Without a database, loading a single target reports it as missing, while lists, names and
    // exists quietly give empty or false.
    EXPECT_EQ(caughtCatalogError([&] { Target::withUUID(some, CatalogSource::dataBase); }).text(),
              "Target " + some.uuidString() + " is not in data base");
    EXPECT_EQ(caughtCatalogError([] { Target::withName("Gold", std::nullopt, false); }).text(),
              "Target Gold is not in data base");
    EXPECT_EQ(caughtCatalogError([] { Target::withTargetID("G", false); }).text(), "Target ID G is not in data base");
    EXPECT_TRUE(Target::catalogList(CatalogSource::dataBase).empty());
    EXPECT_TRUE(Target::catalogNames(CatalogSource::dataBase).empty());
    EXPECT_FALSE(Target::exists(some));
    EXPECT_TRUE(Target::allFromDatabase().empty());

    useDatabase();
    const auto gold = named("gold", "G");
    gold->setVersion(2.0f);
    gold->save("me", false);
    // The save has just raised the version to 3.0, so it is lowered again and the target is put
    // into the table directly. Both writes share one UUID and make one row, as the count of 2 with
    // Alloy shows.
    gold->setVersion(2.0f);
    table.put(gold);
    const auto alloy = table.put(named("Alloy", "A"));
    EXPECT_EQ(Target::withUUID(gold->uuid(), CatalogSource::dataBase)->name(), "gold");
    EXPECT_EQ(Target::withName("Alloy", std::nullopt, false)->uuid(), alloy->uuid());
    // Filled again so that the clearing by the legacy target can be seen, this time loaded from
    // the database.
    Contamination::setLineTypes({{platform::UUID::random(), LineType()}});
    EXPECT_EQ(Target::withTargetID("G", false)->uuid(), gold->uuid());
    EXPECT_TRUE(Contamination::lineTypes().empty()) << "a legacy target loaded by its identifier";
    EXPECT_EQ(Target::catalogNames(CatalogSource::dataBase), (std::vector<std::string>{"Alloy", "gold"}));
    EXPECT_EQ(Target::catalogList(CatalogSource::dataBase).size(), 2u);
    EXPECT_TRUE(Target::exists(alloy->uuid()));
    EXPECT_EQ(Target::databaseCopy(alloy->uuid())->name(), "Alloy");
    // Unlike withUUID, databaseCopy does not throw for an unknown UUID but gives a new target;
    // without a UUID it gives a null pointer, which callers have to expect.
    EXPECT_EQ(Target::databaseCopy(some)->name(), "Clean") << "a new target when none is stored";
    EXPECT_EQ(Target::databaseCopy(std::nullopt), nullptr);
    EXPECT_EQ(Target::allFromDatabase().size(), 2u);
    EXPECT_EQ(Target::targetCache().size(), 2u);
    Target::resetTargetCache();
    EXPECT_TRUE(Target::targetCache().empty());

    Target unchanged;
    table.fail(true);
    // A failing database must be told apart from a missing row: each call reports
    // referenceDatabaseError and not that the target is not in the database.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { unchanged.load(std::optional(gold->uuid()), CatalogSource::dataBase); },
             [&] { unchanged.load("gold", std::nullopt, false); }, [&] { unchanged.loadTargetID("G", false); },
             [&] { unchanged.save(std::nullopt, false); }, [] { Target::catalogList(CatalogSource::dataBase); }})
        EXPECT_EQ(caughtCatalogError(call).kind(), Kind::referenceDatabaseError);
    EXPECT_EQ(unchanged.name(), "Clean") << "a failed load leaves the target as it was";
    // The one step comes from the failed save; the three failed loads did not touch the revision.
    EXPECT_EQ(unchanged.revision(), 1) << "the failed save keeps its stamps";
}

// ---- Deleting ---------------------------------------------------------------------------------

TEST_F(TargetCatalogTest, DeletesReportTheirFailures) {
    // Null is refused before anything else, so it throws even with no database, where deleting a
    // real target just logs a warning.
    const auto nil = caughtCatalogError([] { Target::delete_(nullptr, false); });
    EXPECT_EQ(nil.kind(), Kind::archiveIsUndefined);
    EXPECT_EQ(nil.text(), "Target.delete(catalog:archive:):421 Target object to delete is nil!");
    const auto gold = named("Gold");
    {
        testsupport::LogCapture log("Chemistry", "Target+TypeCatalog", spdlog::level::debug);
        Target::delete_(gold, false);
        EXPECT_EQ(log.entries(), std::vector<std::string>{"warning|No reference database: target Gold was not deleted"});
    }

    useDatabase();
    table.put(gold);
    table.fail(true);
    EXPECT_EQ(caughtCatalogError([&] { Target::delete_(gold, false); }).kind(), Kind::referenceDatabaseError);
    table.fail(false);
    // The failed attempt left the row in place, so the same call can be repeated and now empties
    // the table.
    Target::delete_(gold, false);
    EXPECT_TRUE((table.size() == 0));

    // The target has not been archived at this point. Deleting from the database is no substitute:
    // in archive mode a target without a file is an error.
    const auto missing = caughtCatalogError([&] { Target::delete_(gold, true); });
    EXPECT_EQ(missing.kind(), Kind::fileDoesNotExist);
    EXPECT_EQ(missing.text(), "Target.delete(catalog:archive:):432 Target Gold does not exist!");
    gold->save(std::nullopt, true);
    Target::delete_(gold, true);
    EXPECT_TRUE(testing::fileNames(dir()).empty());
    // Deleting removes the index entry along with the file; a left-over entry would lead later
    // loads to a missing path.
    EXPECT_FALSE(Target::archiveURLs().contains("Gold"));

    // A registered file that is already gone loses its entry; one that cannot go keeps it.
    Target::setArchiveURLs({{"Gone", dir() / "gone"}, {"Stuck", dir() / "stuck"}});
    // "stuck" is a directory with something in it, which a plain, non-recursive remove refuses
    // whatever the permissions are.
    fs::create_directories(dir() / "stuck" / "inside");
    Target::delete_(named("Gone"), true);
    EXPECT_EQ(caughtCatalogError([&] { Target::delete_(named("Stuck"), true); }).kind(), Kind::archiveError);
    // Of the two entries, the one for the missing file is gone and the one whose file could not be
    // removed is kept, so its deletion can be tried again.
    EXPECT_EQ(Target::archiveURLs().size(), 1u);
    EXPECT_TRUE(Target::archiveURLs().contains("Stuck"));
}

TEST_F(TargetCatalogTest, KindConstants) {
    EXPECT_EQ(Target::typeName, "Target");
    EXPECT_EQ(Target::displayName, "Target");
    EXPECT_EQ(Target::defaultCatalogName, "Clean");
    EXPECT_EQ(Target::currentVersion, 3.0f);
    // The type name is part of both notification names, so changing it would cut off observers
    // registered under the old ones.
    EXPECT_EQ(Target::willChangeNotification(), "com.Tolvo.Chemistry.Target.willChange");
    EXPECT_EQ(Target::didChangeNotification(), "com.Tolvo.Chemistry.Target.didChange");
}

} // namespace
} // namespace chemistry

/*
 * Takes SpectrumTemplate through its encoded forms, its archive folder and the reference database,
 * and checks both what survives and the kind and text of each error. Archive mode keeps one file
 * per template, named by its identifier, in the folder that dir() returns. Database mode goes
 * through the fixture's table, and until that is connected, lookups find nothing and writes only
 * log a warning. The archive directory and the index of archive URLs are static on Template, so a
 * step that changes them affects the steps after it.
 */
#include <gtest/gtest.h>

#include "FullDisk.hpp"

#include "../Catalogs/CatalogFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../Catalogs/DatabaseCatalogTable.hpp"
#include "../Catalogs/RecordTableFixtures.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "LogCapture.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Files.hpp"

namespace chemistry {
namespace {

namespace fs = std::filesystem;
using Template = SpectrumTemplate;
using testing::caughtCatalogError;
using Kind = TypeCatalogError::Kind;

class TemplateCatalogTest : public ::testing::Test, protected testing::CatalogKindFixture<Template> {
protected:
    // The table starts unconnected, which lets a test check the behaviour without a database first
    // and connect partway through.
    void useDatabase() { table.connect(); }
    // Tests that need a known file name pass an identifier; the others read back the one the
    // template has after its save.
    static std::shared_ptr<Template> named(const std::string& name, const std::string& identifier = "") {
        auto result = std::make_shared<Template>();
        result->setName(name);
        result->setIdentifier(identifier);
        return result;
    }
    testing::DatabaseCatalogTable<Template, SpectrumTemplateRows> table;
};

// Gives the encoded template as a dictionary, so that a test can count its keys or remove some
// before decoding.
platform::PlistValue::Dictionary keyedForm(const Template& spectrumTemplate) {
    return platform::PropertyListEncoder().encodeToValue(spectrumTemplate).asDictionary();
}
// Goes through binary property list data, so the edited dictionary is read the way stored bytes
// would be. The wrapper type does the decoding and hands over the template as a shared pointer.
std::shared_ptr<Template> decoded(const platform::PlistValue::Dictionary& dictionary) {
    return platform::PropertyListDecoder()
        .decode<catalogs::DecodedCatalog<Template>>(platform::PlistValue(dictionary).toBinary())
        .catalog;
}

// ---- Stored forms -----------------------------------------------------------------------------

TEST_F(TemplateCatalogTest, KeyedAndJSONFormsKeepEveryFieldButTheSource) {
    Template original(std::nullopt, "Dust", "DUST", 3.2f, 7, platform::Date(1000.5), "me", std::nullopt,
                      std::nullopt, true, false, std::nullopt, {TemplateType(), TemplateType()});
    // The source differs from the one expected after reading, so the check in the loop shows that
    // it was dropped and not carried over.
    original.setSource(CatalogSource::archive);
    const auto form = keyedForm(original);
    // The 13 keys are seven required ones, four that fall back to defaults, and the two optionals,
    // which are written as "$null" when absent instead of being left out.
    EXPECT_EQ(form.size(), 13u);
    EXPECT_EQ(form.at("nameIDL").asString(), "$null");
    EXPECT_EQ(form.at("notes").asString(), "$null");
    EXPECT_FALSE(form.contains("source"));

    using Decoded = catalogs::DecodedCatalog<Template>;
    // Both encodings must pass the same expectations.
    for (const auto& read :
         {decoded(form), platform::JSONDecoder().decode<Decoded>(platform::JSONEncoder().encode(original)).catalog}) {
        EXPECT_EQ(read->uuid(), original.uuid());
        EXPECT_EQ(read->name(), "Dust");
        EXPECT_EQ(read->identifier(), "DUST");
        // Reading does not upgrade: 3.2 comes back as 3.2, although upgradeArchives would raise
        // it.
        EXPECT_EQ(read->version(), 3.2f);
        EXPECT_EQ(read->revision(), 7);
        // The half second shows that fractions of a second survive both encodings.
        EXPECT_EQ(read->lastSaved(), platform::Date(1000.5));
        EXPECT_EQ(read->lastRevisedBy(), "me");
        EXPECT_EQ(read->nameIDL(), std::nullopt);
        EXPECT_EQ(read->notes(), std::nullopt);
        EXPECT_TRUE(read->privateAccess());
        EXPECT_EQ(read->catalogItems(), original.catalogItems());
        EXPECT_EQ(read->source(), CatalogSource::dataBase);
    }

    auto partial = form;
    // These four keys may be missing: the uuid is then made anew and the others take their
    // defaults.
    for (const char* key : {"uuid", "createdOn", "privateAccess", "isDefault"}) partial.erase(key);
    const auto defaults = decoded(partial);
    EXPECT_NE(defaults->uuid(), original.uuid());
    EXPECT_EQ(defaults->createdOn(), "0a:1b:2c:3d:4e:5f");
    EXPECT_FALSE(defaults->privateAccess() || defaults->isDefault());
    for (const char* required :
         {"name", "identifier", "version", "revision", "lastSaved", "lastRevisedBy", "catalogItems"}) {
        // Starts from the full form each time, so exactly one key is missing and the error can
        // only come from that key.
        auto incomplete = form;
        incomplete.erase(required);
        EXPECT_THROW(decoded(incomplete), platform::DecodingError) << required;
    }
}

TEST_F(TemplateCatalogTest, ArchivesOfTheFormerClassNameAndOtherBadFilesAreUnarchiveErrors) {
    const auto dust = named("Dust", "DUST");
    dust->archive(dir() / "DUST");
    EXPECT_EQ(Template::unarchive(dir() / "DUST")->name(), "Dust");

    // The catalog object itself archived under the former class name has no reader.
    struct Former : platform::ArchivableObject {
        std::string archiveClassName() const override { return "Event.SpectrumTemplate"; }
        void encode(platform::KeyedArchiver& archiver) const override { archiver.encode("name", std::int64_t{1}); }
    };
    platform::writeFileAtomically(dir() / "former", platform::KeyedArchiver::archivedData(
                                                        platform::ArchiveValue(std::make_shared<Former>()), false));
    testing::writeText(dir() / "plain", "not an archive");
    // An archive of a class without a reader, bytes that are no archive and an absent file all
    // give the same kind and the same text, which names the path.
    for (const auto* file : {"former", "plain", "missing"}) {
        const auto error = caughtCatalogError([&] { Template::unarchive(dir() / file); });
        EXPECT_EQ(error.kind(), Kind::unarchiveError) << file;
        EXPECT_EQ(error.text(), "Failed to unarchive template from " + (dir() / file).string());
    }
    // Archiving does not create the parent folder, so a path below a folder that does not exist
    // fails.
    const auto write = caughtCatalogError([&] { dust->archive(dir() / "missing" / "DUST"); });
    EXPECT_EQ(write.text(), "Failed to archive template at " + (dir() / "missing" / "DUST").string());
}

// ---- Saving and loading -------------------------------------------------------------------------

TEST_F(TemplateCatalogTest, SavesStampAndWriteTheArchiveNamedByTheIdentifier) {
    Template spectrumTemplate;
    // Starts below the current version so that the stamp to 3.4 can be seen.
    spectrumTemplate.setVersion(3.0f);
    {
        testsupport::LogCapture log("Chemistry", "SpectrumTemplate+TypeCatalog", spdlog::level::debug);
        spectrumTemplate.save("me", false);
        spectrumTemplate.save(std::nullopt, false);
        // One warning for each save: without a database the write is skipped and nothing is
        // thrown.
        EXPECT_EQ(log.entries(), std::vector<std::string>(
                                     2, "warning|No reference database: template Untitled was not written"));
    }
    // Both saves count although neither was written. The second passed no producer, and that
    // replaced "me" with an empty string.
    EXPECT_EQ(spectrumTemplate.revision(), 2);
    EXPECT_EQ(spectrumTemplate.version(), 3.4f);
    EXPECT_EQ(spectrumTemplate.lastRevisedBy(), "");
    const auto identifier = spectrumTemplate.identifier();
    ASSERT_FALSE(identifier.empty());
    spectrumTemplate.save(std::nullopt, true);
    EXPECT_EQ(testing::fileNames(dir()), std::vector<std::string>{identifier});
    EXPECT_TRUE(Template::exists(spectrumTemplate.uuid(), true));
    EXPECT_FALSE(Template::exists(std::nullopt, true));
    EXPECT_FALSE(Template::exists(std::nullopt, false));

    Template::setArchiveDirectory(std::nullopt);
    const auto error = caughtCatalogError([&] { spectrumTemplate.save(std::nullopt, true); });
    EXPECT_EQ(error.kind(), Kind::directoryDoesNotExist);
    EXPECT_EQ(error.text(), "SpectrumTemplate.save(producer:archive:):303 Project's directory for SpectrumTemplate "
                            "templates does not exist!");
    // Two database saves and one archive save make 3; the save that threw makes 4. The template is
    // stamped before the directory is checked, so a failed save still raises the revision.
    EXPECT_EQ(spectrumTemplate.revision(), 4);
}

TEST_F(TemplateCatalogTest, HostileIdentifiersAndAFailedWrite) {
    // The four cases are a path that climbs out, an absolute path, the parent folder itself and a
    // name with an embedded NUL. The explicit length 3 keeps the characters after the NUL, which a
    // plain literal would lose.
    for (const auto& identifier : std::vector<std::string>{"../x", "/x", "..", std::string("x\0y", 3)}) {
        EXPECT_EQ(caughtCatalogError([&] { named("Hostile", identifier)->save(std::nullopt, true); }).kind(),
                  Kind::archiveError)
            << identifier;
        // With the index emptied, a lookup cannot succeed through an entry left from earlier.
        Template::setArchiveURLs({});
        EXPECT_EQ(caughtCatalogError([&] { Template::withIdentifier(identifier, CatalogSource::archive); }).kind(),
                  Kind::fileDoesNotExist)
            << identifier;
    }
    // A path that climbed out of dir() could have left its file here.
    EXPECT_FALSE(fs::exists(folder.root() / "x"));

    // At 250 characters the name fits the usual limit of 255 bytes, but a temporary file that
    // added more than five characters to it would not.
    const std::string identifier(250, 'S');
    named("Old", "SHORT")->archive(dir() / "SHORT");
    // The earlier file is put in place by a copy, so the test does not need a save under the long
    // name to work before the one it checks.
    fs::copy_file(dir() / "SHORT", dir() / identifier);
    const auto before = platform::readWholeFile(dir() / identifier);
    {
        // A write onto a full disk fails and leaves the file as it was.
        const testsupport::FullDisk full;
        EXPECT_EQ(caughtCatalogError([&] { named("New", identifier)->save(std::nullopt, true); }).kind(),
                  Kind::archiveError);
    }
    EXPECT_EQ(platform::readWholeFile(dir() / identifier), before);
    // A name near the folder's limit is saved once the disk has room.
    named("New", identifier)->save(std::nullopt, true);
    EXPECT_NE(platform::readWholeFile(dir() / identifier), before);
}

TEST_F(TemplateCatalogTest, DefaultsAndArchiveLoads) {
    // Without a directory there is nothing to read, so the defaults below must come from the
    // absent UUID or the name Default alone.
    Template::setArchiveDirectory(std::nullopt);
    for (const auto source : {CatalogSource::dataBase, CatalogSource::archive}) {
        EXPECT_EQ(Template::withUUID(std::nullopt, source)->name(), "Untitled");
        EXPECT_EQ(Template::withName("Default", std::nullopt, source)->name(), "Untitled");
    }
    EXPECT_EQ(Template::fromArchiveName("Default")->name(), "Untitled");
    EXPECT_EQ(Template::fromArchiveName("default")->name(), "Untitled");

    Template::setArchiveDirectory(dir());
    const auto dust = named("Dust");
    dust->setNotes("kept");
    dust->save("me", true);
    const auto byDefault = named("Default");
    byDefault->save(std::nullopt, true);
    EXPECT_EQ(Template::withUUID(dust->uuid(), CatalogSource::archive)->notes(), "kept");
    // The file is listed below under its own UUID, yet loading by that UUID gives a new template,
    // because the name Default stands for the defaults.
    const auto fromDefault = Template::withUUID(byDefault->uuid(), CatalogSource::archive);
    EXPECT_NE(fromDefault->uuid(), byDefault->uuid()) << "the pair named Default gives the defaults";
    EXPECT_EQ(Template::withName("Dust", std::nullopt, CatalogSource::archive)->uuid(), dust->uuid());
    EXPECT_EQ(Template::withIdentifier(dust->identifier(), CatalogSource::archive)->uuid(), dust->uuid());
    EXPECT_EQ(Template::fromArchiveName("Dust")->uuid(), dust->uuid());
    {
        testsupport::LogCapture log("Chemistry", "SpectrumTemplate");
        // An unknown archive name gives null and one logged error, whereas the lookup by UUID
        // further down throws.
        EXPECT_EQ(Template::fromArchiveName("Nothing"), nullptr);
        ASSERT_EQ(log.entries().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(log.entries()[0].rfind("error|Error: SpectrumTemplate.loadArchive(name:producer:):116", 0), 0u);
    }
    const auto unknown = platform::UUID::random();
    EXPECT_EQ(caughtCatalogError([&] { Template::withUUID(unknown, CatalogSource::archive); }).text(),
              "Template " + unknown.uuidString() + " is not archived");
    // Sorted by name: Dust was saved first but comes second.
    EXPECT_EQ(Template::catalogList(true), (CatalogList{{"Default", byDefault->uuid()}, {"Dust", dust->uuid()}}));
    EXPECT_EQ(Template::catalogNames(true), (std::vector<std::string>{"Default", "Dust"}));
    const auto entries = caughtCatalogError([] { Template::catalogEntries(true); });
    EXPECT_EQ(entries.kind(), Kind::uuidAccessNotSupported);
    EXPECT_EQ(entries.text(), "Template cannot be located by its UUID when in archiveSpectrumTemplates mode");
}

TEST_F(TemplateCatalogTest, UpgradeSavesOnlyVersionsBelowThreeThree) {
    const auto old = named("Old", "OLD");
    // 3.2 lies just below the limit and 3.3 exactly on it, so the pair shows that the limit itself
    // is not upgraded.
    old->setVersion(3.2f);
    old->archive(dir() / "OLD");
    const auto current = named("Current", "CURRENT");
    current->setVersion(3.3f);
    current->archive(dir() / "CURRENT");
    // The files were written with archive() and not through a save, so the index is rebuilt before
    // the upgrade goes through it.
    Template::refreshArchiveIndex();
    Template::upgradeArchives();
    EXPECT_EQ(Template::unarchive(dir() / "OLD")->version(), 3.4f);
    // The upgrade works on a template loaded from the file. The object in memory keeps its old
    // revision and can serve as the base for the expected one.
    EXPECT_EQ(Template::unarchive(dir() / "OLD")->revision(), old->revision() + 1);
    EXPECT_EQ(Template::unarchive(dir() / "CURRENT")->version(), 3.3f);
    EXPECT_EQ(Template::unarchive(dir() / "CURRENT")->revision(), current->revision());
}

TEST_F(TemplateCatalogTest, DatabaseMode) {
    const auto some = platform::UUID::random();
    // The table is not connected yet: single lookups throw, each with its own wording, while the
    // listings come back empty and exists gives false.
    EXPECT_EQ(caughtCatalogError([&] { Template::withUUID(some, CatalogSource::dataBase); }).text(),
              "Spectrum Template " + some.uuidString() + " is not in data base");
    EXPECT_EQ(caughtCatalogError([] { Template::withName("Dust", std::nullopt, CatalogSource::dataBase); }).text(),
              "Template Dust is not in data base");
    EXPECT_EQ(caughtCatalogError([] { Template::withIdentifier("D", CatalogSource::dataBase); }).text(),
              "Template ID D is not in data base");
    EXPECT_TRUE(Template::catalogList(false).empty());
    EXPECT_TRUE(Template::catalogNames(false).empty());
    EXPECT_TRUE(Template::catalogEntries(false).empty());
    EXPECT_FALSE(Template::exists(some, false));

    useDatabase();
    const auto dust = named("dust", "D");
    dust->setCatalogItems({TemplateType()});
    dust->save("me", false);
    // Puts the row straight into the table without a save. It goes in second, so its first place
    // in the listings shows that they are sorted by name.
    table.put(named("Alpha", "A"));
    const auto loaded = Template::withUUID(dust->uuid(), CatalogSource::dataBase);
    EXPECT_EQ(loaded->name(), "dust");
    EXPECT_EQ(loaded->catalogItems(), dust->catalogItems());
    EXPECT_EQ(Template::withName("dust", std::nullopt, CatalogSource::dataBase)->uuid(), dust->uuid());
    EXPECT_EQ(Template::withIdentifier("D", CatalogSource::dataBase)->uuid(), dust->uuid());
    ASSERT_EQ(Template::catalogList(false).size(), 2u);
    EXPECT_EQ(Template::catalogList(false)[0].first, "Alpha");
    EXPECT_EQ(Template::catalogNames(false), (std::vector<std::string>{"Alpha", "dust"}));
    EXPECT_EQ(Template::catalogEntries(false).size(), 2u);
    EXPECT_TRUE(Template::exists(dust->uuid(), false));

    // From here the table reports failures. Each call must pass them on as a database error and
    // not as a missing template or a mere warning.
    table.fail(true);
    EXPECT_EQ(caughtCatalogError([&] { dust->reload(CatalogSource::dataBase); }).kind(), Kind::referenceDatabaseError);
    EXPECT_EQ(caughtCatalogError([&] { dust->save(std::nullopt, false); }).kind(), Kind::referenceDatabaseError);
    EXPECT_EQ(caughtCatalogError([&] { Template::delete_(dust, false); }).kind(), Kind::referenceDatabaseError);
    EXPECT_EQ(caughtCatalogError([] { Template::catalogEntries(false); }).kind(), Kind::referenceDatabaseError);
    table.fail(false);
    // The same object can still be deleted after the failed calls.
    Template::delete_(dust, false);
    EXPECT_FALSE(table.contains(dust->uuid()));
}

TEST_F(TemplateCatalogTest, DeletesReportTheirFailures) {
    const auto nil = caughtCatalogError([] { Template::delete_(nullptr, true); });
    EXPECT_EQ(nil.kind(), Kind::archiveIsUndefined);
    EXPECT_EQ(nil.text(), "SpectrumTemplate.delete(catalog:archive:):407 Template object to delete is nil!");
    {
        testsupport::LogCapture log("Chemistry", "SpectrumTemplate+TypeCatalog", spdlog::level::debug);
        // Without a database a delete is skipped with a warning, like a save, and does not throw.
        Template::delete_(named("Dust"), false);
        EXPECT_EQ(log.entries(), std::vector<std::string>{"warning|No reference database: catalog Dust was not deleted"});
    }
    // Archive mode is stricter: deleting a template that was never saved throws.
    const auto missing = caughtCatalogError([] { Template::delete_(named("Dust"), true); });
    EXPECT_EQ(missing.kind(), Kind::fileDoesNotExist);
    EXPECT_EQ(missing.text(), "SpectrumTemplate.delete(catalog:archive:):412 Template Dust does not exist!");

    const auto dust = named("Dust");
    dust->save(std::nullopt, true);
    Template::delete_(dust, true);
    EXPECT_TRUE(testing::fileNames(dir()).empty());
    // The index is written by hand: Gone points to a path where no file exists, and Stuck to a
    // folder that the next line fills.
    Template::setArchiveURLs({{"Gone", dir() / "gone"}, {"Stuck", dir() / "stuck"}});
    // A folder with something in it cannot be removed by a plain remove, so this failure does not
    // depend on file permissions.
    fs::create_directories(dir() / "stuck" / "inside");
    // An indexed file that has already vanished is no error.
    Template::delete_(named("Gone"), true);
    EXPECT_EQ(caughtCatalogError([] { Template::delete_(named("Stuck"), true); }).kind(), Kind::archiveError);
    // The delete that went through dropped its entry; the one that threw kept its own.
    EXPECT_EQ(Template::archiveURLs().size(), 1u);
}

} // namespace
} // namespace chemistry

/*
 * Saves conversion tables into a temporary folder and reads them back through the constructor that
 * takes only a name. The directory is static state of ConversionTable, so the fixture points it at
 * its own folder before a test and clears it afterwards. Besides the ordinary round trip, the
 * tests place foreign, damaged and older archives in that folder by hand, and use names that must
 * not reach the file system. Failed reads are told apart by the kind of ConversionTableError,
 * while failures of saving and listing show up in the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "TemporaryFolder.hpp"

using waveforms::ConversionTable;
using waveforms::ConversionTableError;
using Case = ConversionTableError::Case;

namespace {

class ConversionTableStorage : public testing::Test {
protected:
    // The directory outlives the test object, so without the reset in TearDown a later test would
    // inherit this folder's path.
    void SetUp() override { ConversionTable::setDirectory(folder.path); }
    void TearDown() override { ConversionTable::setDirectory(std::nullopt); }

    static ConversionTable sample(std::string name = "M1.CH3") {
        return ConversionTable(std::move(name), "bench", 1.5f, {{0.5f, 1.5f}, {2.5f}}, {12, 14});
    }

    // Returns the kind of error thrown when a table is read by name. If nothing is thrown, the
    // failure is recorded and invalidRange is returned, a kind no caller here expects, so the
    // caller's comparison fails as well.
    static Case errorOf(const std::string& name) {
        try {
            ConversionTable table(name);
        } catch (const ConversionTableError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no error for " << name;
        return Case::invalidRange;
    }

    testsupport::TemporaryFolder folder;
};

/// An object of the table class archived under an older class name.
class OlderTable : public ConversionTable {
public:
    using ConversionTable::ConversionTable;
    std::string archiveClassName() const override { return "Spectrum.ConversionTable"; }
};

} // namespace

TEST_F(ConversionTableStorage, SaveAndReadBackByName) {
    auto original = sample();
    // The url is set only to show that it is not stored: the table read back has an empty one.
    original.setUrl("/elsewhere");
    original.save();
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.path / "M1.CH3"));
    const ConversionTable read("M1.CH3");
    EXPECT_EQ(read.name(), "M1.CH3");
    EXPECT_EQ(read.author(), "bench");
    EXPECT_EQ(read.version(), 1.5f);
    EXPECT_EQ(read.dn2v(), original.dn2v());
    EXPECT_EQ(read.baseLine(), original.baseLine());
    EXPECT_TRUE(read.url().empty());
    EXPECT_EQ(read.dnRamp().size(), 256u);

    // The stored file is a keyed archive whose root is the encoded form's property list.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(folder.path / "M1.CH3"),
                                                                  {"NSData"});
    // The root must come out as plain data, not as a table object. The table-object form is
    // covered separately by the test of older class names.
    ASSERT_NE(root.data(), nullptr);

    // Saving a second table under the same name replaces the file, so the next read sees the new
    // author.
    auto changed = sample();
    changed.setAuthor("second");
    changed.save();
    EXPECT_EQ(ConversionTable("M1.CH3").author(), "second");
}

TEST_F(ConversionTableStorage, MissingDamagedAndForeignFiles) {
    try {
        ConversionTable table("abc");
        FAIL();
    } catch (const ConversionTableError& error) {
        // Equality covers the message too, so this pins the text with the table's name in it.
        EXPECT_TRUE(error == ConversionTableError::tableDoesNotExist("Conversion table abc does not exist!"));
    }
    folder.write("text", "not an archive");
    EXPECT_EQ(errorOf("text"), Case::unarchivingFailed);
    // A keyed archive whose data root is no table.
    platform::writeFileAtomically(folder.path / "bytes",
                                  platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::Data{1, 2})));
    EXPECT_EQ(errorOf("bytes"), Case::unarchivingFailed);
    // A root that is neither data nor a table.
    platform::writeFileAtomically(folder.path / "string",
                                  platform::KeyedArchiver::archivedData(platform::ArchiveValue("text")));
    EXPECT_EQ(errorOf("string"), Case::unarchivingFailed);
    // The name exists but is a directory, so the error is a failed unarchiving and not a missing
    // table.
    std::filesystem::create_directory(folder.path / "folder");
    EXPECT_EQ(errorOf("folder"), Case::unarchivingFailed);

    // An archive without a root object gives an empty table.
    platform::writeFileAtomically(folder.path / "nil",
                                  platform::KeyedArchiver::archivedData(platform::ArchiveValue(nullptr)));
    // No error is thrown here, and the name stays empty instead of becoming the file's name "nil".
    const ConversionTable empty("nil");
    EXPECT_EQ(empty.rangeCount(), 0);
    EXPECT_EQ(empty.name(), "");
}

// The root of this archive is the table object itself, stored under "Spectrum.ConversionTable".
// Reading must accept both that class name and this form of root, and restore the same fields as
// the data form.
TEST_F(ConversionTableStorage, ArchivedTableObjectsUnderOlderClassNames) {
    auto older = std::make_shared<OlderTable>("Old.Name", "someone", 3.0f, std::vector<std::vector<float>>{{1, 2, 3}},
                                              std::vector<std::int64_t>{7});
    platform::writeFileAtomically(folder.path / "Old.Name", platform::KeyedArchiver::archivedData(older));
    const ConversionTable read("Old.Name");
    EXPECT_EQ(read.name(), "Old.Name");
    EXPECT_EQ(read.author(), "someone");
    EXPECT_EQ(read.version(), 3.0f);
    EXPECT_EQ(read.dn2v(), older->dn2v());
    EXPECT_EQ(read.baseLine(), older->baseLine());
}

TEST_F(ConversionTableStorage, NamesThatAreNoSingleFileNameAreNeverPaths) {
    std::filesystem::create_directory(folder.path / "sub");
    sample("target").save();
    // A valid archive really lies at "sub/x", so the tableDoesNotExist expected below shows that
    // the name is refused, not that the file is absent.
    std::filesystem::copy_file(folder.path / "target", folder.path / "sub" / "x");
    // The explicit length 3 keeps the zero byte inside the last name; a plain literal would end at
    // "a".
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../target", "sub/x", std::string("a\0b", 3)}) {
        EXPECT_EQ(errorOf(name), Case::tableDoesNotExist) << name;
        // The capture starts after the failed read, so the single entry belongs to save(), which
        // reports a refused name in the log and does not throw.
        testsupport::LogCapture log("Instrument", "ConversionTable");
        sample(name).save();
        EXPECT_EQ(log.entries().size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "target"));
    EXPECT_EQ(ConversionTable("target").name(), "target");
}

TEST_F(ConversionTableStorage, ListsEveryEntryOfTheDirectory) {
    sample("one").save();
    sample("two").save();
    std::filesystem::create_directory(folder.path / "sub");
    auto names = ConversionTable::tableNames();
    ASSERT_TRUE(names);
    // Directory iteration has no fixed order, so the names are sorted before the comparison. The
    // subfolder is listed like the files.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"one", "sub", "two"}));

    testsupport::LogCapture log("Instrument", "ConversionTable");
    // The directory now names a regular file, so listing it fails: the result is an empty optional
    // plus one log entry.
    ConversionTable::setDirectory(folder.path / "one");
    EXPECT_FALSE(ConversionTable::tableNames());
    EXPECT_EQ(log.count("error|failed to read the content of the conversion tables directory"), 1u);
}

// Without a directory nothing throws: save() returns, the read yields an empty table and the list
// is an empty optional. The three calls leave three log messages between them.
TEST(ConversionTableStorageWithoutDirectory, LogsAndStoresOrFindsNothing) {
    ConversionTable::setDirectory(std::nullopt);
    testsupport::LogCapture log("Instrument", "ConversionTable");
    ConversionTable("M1", "", 0, {}, {}).save();
    const ConversionTable read("M1");
    EXPECT_EQ(read.rangeCount(), 0);
    EXPECT_EQ(read.name(), "");
    EXPECT_FALSE(ConversionTable::tableNames());
    EXPECT_EQ(log.count("error|Conversion tables'directory does not exist!"), 2u);
    EXPECT_EQ(log.count("error|Project's conversion tables directory does not exist!"), 1u);

    // The callback gets the stored optional by reference, so its assignment changes the directory
    // itself. Only the path is compared; nothing is written there.
    ConversionTable::modifyDirectory([](auto& folder) { folder = std::filesystem::path("/tmp/x"); });
    EXPECT_EQ(ConversionTable::directory(), std::filesystem::path("/tmp/x"));
    ConversionTable::setDirectory(std::nullopt);
}

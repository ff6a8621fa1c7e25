/*
 * Checks a table of sensitive area against angle: its interpolation, its archive file, its text
 * import and its handling of unusable names or folders. Tables are found by name in one directory
 * set for the whole process, so the fixture points that directory at a temporary folder and clears
 * it afterwards. User alerts are collected in a vector, which lets a test tell a problem shown to
 * the user from one that is only logged or thrown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LogCapture.hpp"
#include "TemporaryFolder.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Spice/SensitiveAreaTable.hpp"

using spice::SensitiveAreaTable;

namespace {

class SensitiveAreaTables : public testing::Test {
protected:
    void SetUp() override {
        spice::setSensitiveAreaTablesDirectory(folder.path);
        // The lambda holds this fixture's address, so TearDown has to put the previous presenter
        // back before the fixture is destroyed.
        previous = platform::installAlertPresenter([this](const platform::UserAlert& alert) { alerts.push_back(alert); });
    }
    void TearDown() override {
        spice::setSensitiveAreaTablesDirectory(std::nullopt);
        platform::installAlertPresenter(previous);
    }

    // The areas lie on 1 + (angle/10)², which gives 1, 2 and 5 at 0, 10 and 20.
    static SensitiveAreaTable sample(const std::string& name) {
        SensitiveAreaTable table;
        table.setName(name);
        table.setAuthor("lab");
        table.setVersion(1.5f);
        table.setAngle({0, 10, 20});
        table.setSensitiveArea({1, 2, 5});
        return table;
    }

    testsupport::TemporaryFolder folder;
    std::vector<platform::UserAlert> alerts;
    platform::AlertPresenter previous;
};

/// An object of the table class archived under its older class name.
class OlderTable : public SensitiveAreaTable {
public:
    // The archiver stores this name in place of the current one, so reading such a file back shows
    // that the older name still leads to the table class.
    std::string archiveClassName() const override { return "Spectrum.SensitiveAreaTable"; }
};

} // namespace

TEST(SensitiveAreaTable, InterpolatesOnTheParabolaAndStopsAfterTheLastAngle) {
    SensitiveAreaTable table;
    // An empty table gives no value rather than zero.
    EXPECT_EQ(table.sensitiveArea(0.0f), std::nullopt);
    table.setAngle({0, 10, 20});
    table.setSensitiveArea({1, 2, 5});
    EXPECT_FLOAT_EQ(*table.sensitiveArea(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(*table.sensitiveArea(20.0f), 5.0f);
    // Between the points the parabola is followed, not the chord: 1 + 1.5² = 3.25, where a
    // straight line from 2 to 5 would give 3.5.
    EXPECT_FLOAT_EQ(*table.sensitiveArea(15.0f), 3.25f);
    // The range is open below the first angle, where the curve is extrapolated: 1 + (-1)² = 2.
    // Beyond the last angle there is no value.
    EXPECT_FLOAT_EQ(*table.sensitiveArea(-10.0f), 2.0f);
    EXPECT_EQ(table.sensitiveArea(20.5f), std::nullopt);
    EXPECT_EQ(table.sensitiveArea(NAN), std::nullopt);

    table.setAngle({0, 10});
    table.setSensitiveArea({1, 3});
    // Two points give a straight line, 1 + 0.2 · angle. Extrapolated to -10 it yields -1, so the
    // result is not clamped at zero.
    EXPECT_FLOAT_EQ(*table.sensitiveArea(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(*table.sensitiveArea(-10.0f), -1.0f);

    // Tables the interpolation cannot use.
    table.setAngle({10});
    // One point is too few. The angle asked for lies below 10, so the missing value is not due to
    // the limit after the last angle.
    table.setSensitiveArea({1});
    EXPECT_EQ(table.sensitiveArea(5.0f), std::nullopt);
    table.setAngle({0, 10, 20});
    // Three angles against two areas: lists of unequal length give no value.
    table.setSensitiveArea({1, 2});
    EXPECT_EQ(table.sensitiveArea(5.0f), std::nullopt);
}

TEST_F(SensitiveAreaTables, SavedAndLoadedBackWithoutUrl) {
    auto original = sample("detector");
    original.setUrl("/somewhere");
    original.save();
    const SensitiveAreaTable read("detector");
    EXPECT_EQ(read.name(), "detector");
    EXPECT_EQ(read.author(), "lab");
    EXPECT_EQ(read.version(), 1.5f);
    EXPECT_EQ(read.angle(), original.angle());
    EXPECT_EQ(read.sensitiveArea(), original.sensitiveArea());
    EXPECT_TRUE(read.url().empty());

    auto names = SensitiveAreaTable::list();
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"detector"});
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SensitiveAreaTables, OlderClassNameAndDamagedFiles) {
    auto older = std::make_shared<OlderTable>();
    older->setName("old");
    older->setAngle({1, 2});
    older->setSensitiveArea({3, 4});
    // The file name is the bare table name, without an extension.
    platform::writeFileAtomically(folder.path / "old", platform::KeyedArchiver::archivedData(older));
    const SensitiveAreaTable read("old");
    EXPECT_EQ(read.name(), "old");
    EXPECT_EQ(read.sensitiveArea(), (std::vector<float>{3, 4}));

    folder.write("broken", "no archive");
    EXPECT_THROW(SensitiveAreaTable("broken"), platform::ArchiveError);
    // A readable archive whose root is a string instead of a table is refused with the same error
    // type as bytes that are no archive.
    platform::writeFileAtomically(folder.path / "string",
                                  platform::KeyedArchiver::archivedData(platform::ArchiveValue("text")));
    EXPECT_THROW(SensitiveAreaTable("string"), platform::ArchiveError);
}

TEST_F(SensitiveAreaTables, MissingTableRaisesTheReadingErrorAlert) {
    // A missing file does not throw: the constructor leaves an empty table and reports through the
    // alert.
    const SensitiveAreaTable table("absent");
    EXPECT_EQ(table.name(), "");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], (platform::UserAlert{"Reading Error", "Sensitive area table absent does not exist!"}));
}

TEST_F(SensitiveAreaTables, NamesThatAreNoSingleFileNameAreNeverPaths) {
    // The tables live one level down, so that a name escaping their folder would land in this
    // test's own folder rather than in a shared one that other programs write to.
    const auto tables = folder.path / "tables";
    std::filesystem::create_directories(tables / "sub");
    spice::setSensitiveAreaTablesDirectory(tables);
    sample("x").save();
    // A real table now sits at sub/x, so treating that name as a path would load it and fill the
    // angles checked below.
    std::filesystem::rename(tables / "x", tables / "sub" / "x");
    for (const std::string& name : std::vector<std::string>{"", "..", "sub/x", "../x"}) {
        testsupport::LogCapture log("Spice", "SensitiveAreaTable");
        const SensitiveAreaTable table(name);
        EXPECT_TRUE(table.angle().empty()) << name;
        sample(name).save();
        // The refused read and the refused save together leave two lines. The capture is created
        // anew for each name, so the counts don't add up across the loop.
        EXPECT_EQ(log.entries().size(), 2u) << name;
    }
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x"));
    // The only entry left is the folder sub, since x was moved into it; a refused save that still
    // wrote here would raise the count.
    EXPECT_EQ(SensitiveAreaTable::list()->size(), 1u);
}

TEST_F(SensitiveAreaTables, ImportsTwoColumnText) {
    SensitiveAreaTable table;
    table.setName("kept");
    // Each column is read from its leading number: "7.5e1  3abc" gives 75 and 3, and "x y" gives 0
    // and 0 instead of being skipped. The table takes its name from the file, up to the first dot.
    ASSERT_TRUE(table.importText(folder.write("detector.2019.txt", "header\n5 0.2\n7.5e1  3abc\nx y\n")));
    EXPECT_EQ(table.name(), "detector");
    EXPECT_EQ(table.angle(), (std::vector<float>{5, 75, 0}));
    EXPECT_EQ(table.sensitiveArea(), (std::vector<float>{0.2f, 3, 0}));

    SensitiveAreaTable none;
    none.setName("kept");
    none.setAngle({1});
    // No line has two columns, so the import fails. The old angles are gone by then, but the name
    // stays.
    EXPECT_FALSE(none.importText(folder.write("none.txt", "header\nno-space\n")));
    EXPECT_TRUE(none.angle().empty());
    EXPECT_EQ(none.name(), "kept");
    EXPECT_FALSE(none.importText(folder.path / "missing.txt"));
}

// Uses no fixture, because the fixture would set a directory.
TEST(SensitiveAreaTableWithoutFolder, LogsAndDoesNothing) {
    spice::setSensitiveAreaTablesDirectory(std::nullopt);
    testsupport::LogCapture log("Spice", "SensitiveAreaTable");
    const SensitiveAreaTable table("any");
    EXPECT_EQ(table.name(), "");
    table.save();
    EXPECT_FALSE(SensitiveAreaTable::list());
    // The two texts differ only in "table" and "tables"; the three calls above account for the
    // three lines.
    EXPECT_EQ(log.count("error|Project's sensitive area table directory does not exist!"), 2u);
    EXPECT_EQ(log.count("error|Project's sensitive area tables directory does not exist!"), 1u);
}

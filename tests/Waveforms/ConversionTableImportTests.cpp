#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "TemporaryFolder.hpp"

using waveforms::ConversionTable;

namespace {

/// Data lines running from DN 0 to 255, `times` times over; voltage = DN/100 + pass.
std::string dataLines(int times, const std::string& separator = " ") {
    std::string text;
    for (int pass = 0; pass < times; ++pass)
        for (int dn = 0; dn < 256; ++dn) text += std::to_string(dn) + separator + std::to_string(dn / 100.0 + pass) + "\n";
    return text;
}

const std::string header = "author = test bench\nversion = 2\nmodel = M1\nchannel = CH3\n";

} // namespace

TEST(ConversionTableImport, ReadsHeaderBaselinesAndRowsPerRange) {
    testsupport::TemporaryFolder folder;
    const auto file = folder.write(
        "table.txt", header + "range = 2\nbaseline = 12\nbaseline = 14\nbegin_data\n" + dataLines(2) + "0 9.5\nend_data\n");
    ConversionTable table;
    ASSERT_TRUE(table.importTable(file));
    EXPECT_EQ(table.author(), "test bench");
    EXPECT_EQ(table.version(), 2.0f);
    EXPECT_EQ(table.name(), "M1.CH3");
    EXPECT_EQ(table.baseLine(), (std::vector<std::int64_t>{12, 14}));
    ASSERT_EQ(table.rangeCount(), 2);
    EXPECT_EQ(table.dn2v()[0].size(), 256u);
    // A line after the last range's DN 255 joins the last row.
    ASSERT_EQ(table.dn2v()[1].size(), 257u);
    EXPECT_EQ(table.dn2v()[1].back(), 9.5f);
    EXPECT_NEAR(table.volts(255.0f, 1), 3.55f, 1e-5);

    // A second import replaces name and rows but appends the baselines again.
    ASSERT_TRUE(table.importTable(folder.write("second.txt", "begin_data\n0 1\nend_data\n")));
    EXPECT_EQ(table.name(), ".");
    EXPECT_EQ(table.rangeCount(), 1);
    EXPECT_EQ(table.baseLine().size(), 2u);
}

TEST(ConversionTableImport, LineRulesOfTheTextForm) {
    struct Case {
        std::string content;
        std::string author;
        float version;
        std::vector<std::size_t> rowSizes;
    };
    const std::vector<Case> cases{
        // Keys are found anywhere in the line; the value is taken exactly.
        {"conversion = 1.2\nauthor=X\n", "", 1.2f, {}},
        {"author = X \n", "X ", 0, {}},
        // Without a range line every voltage goes into one row.
        {"begin_data\n" + dataLines(2) + "end_data\n", "", 0, {512}},
        // A second begin_data adds a row while the data go on into the current one.
        {"begin_data\n0 1\nbegin_data\n1 2\n", "", 0, {2, 0}},
        // Nothing after end_data is read.
        {"begin_data\n0 1\nend_data\nversion = 9\n", "", 0, {1}},
        // Data lines outside the block, without a space or with a tab are ignored; "+7" is a DN.
        {"0 1\nbegin_data\n7\t0.5\n+7 0.5\n", "", 0, {1}},
    };
    testsupport::TemporaryFolder folder;
    for (const auto& c : cases) {
        ConversionTable table;
        ASSERT_TRUE(table.importTable(folder.write("t.txt", c.content))) << c.content;
        EXPECT_EQ(table.author(), c.author) << c.content;
        EXPECT_EQ(table.version(), c.version) << c.content;
        std::vector<std::size_t> sizes;
        for (const auto& row : table.dn2v()) sizes.push_back(row.size());
        EXPECT_EQ(sizes, c.rowSizes) << c.content;
    }
}

TEST(ConversionTableImport, BrokenFilesFailWithTheirMessageAndKeepNameAndRows) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"conversion = old\n", "importTable: Could not convert version!"},
        {"version = 2\r\n", "importTable: Could not convert version!"},
        {"range = \n", "Could not convert nRange!"},
        {"range = 2x\n", "Could not convert nRange!"},
        {"baseline = 1.5\n", "Could not convert baseline!"},
        {"begin_data\n7  0.5\n", "Could not convert dn: 7 or v:  0.5!"},
        {"begin_data\n7.0 0.5\n", "Could not convert dn: 7.0 or v: 0.5!"},
        {"begin_data\n7 0.5\r\n", "Could not convert dn: 7 or v: 0.5\\r!"}, // logged with the CR escaped
        {"begin_data\n7 abc\n", "Could not convert dn: 7 or v: abc!"},
        // A header line inside the block is also tried as a data line.
        {"begin_data\nauthor = Y\n", "Could not convert dn: author or v: = Y!"},
        {"begin_data\n7 \xC3\xA9\n", "importTable: a line is not ASCII text!"},
    };
    testsupport::TemporaryFolder folder;
    for (const auto& [content, message] : cases) {
        testsupport::LogCapture log("Instrument", "ConversionTable");
        ConversionTable table("Kept", "", 0, {{1, 2}}, {});
        EXPECT_FALSE(table.importTable(folder.write("broken.txt", content))) << content;
        EXPECT_EQ(log.count("error|" + message), 1u) << content << " " << testing::PrintToString(log.entries());
        EXPECT_EQ(table.name(), "Kept");
        EXPECT_EQ(table.rangeCount(), 1);
    }
    ConversionTable table;
    EXPECT_FALSE(table.importTable(folder.path / "missing.txt"));
}

TEST(ConversionTableImport, AssignmentsBeforeAFailureStay) {
    testsupport::TemporaryFolder folder;
    ConversionTable table;
    EXPECT_FALSE(table.importTable(folder.write("t.txt", "author = A\nbaseline = 3\nversion = x\n")));
    EXPECT_EQ(table.author(), "A");
    EXPECT_EQ(table.baseLine(), (std::vector<std::int64_t>{3}));
}

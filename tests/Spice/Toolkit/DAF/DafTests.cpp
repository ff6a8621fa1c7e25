/*
 * Writes array files in memory in both byte orders, parses them back, then damages the bytes in
 * chosen and random places to see them refused. One builder supplies the intact file for the
 * tests, with values that depend on the array's number, so data read from a wrong address shows
 * up. The targeted cases patch known offsets of the header and the first summary record, so they
 * depend on the writer's layout. The last test checks that a damaged file also surfaces as an
 * error through the kernel-loading calls.
 */
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/SpiceTestSupport.hpp"

namespace {

using spice::toolkit::daf::DafError;
using spice::toolkit::daf::DafFile;
using spice::toolkit::daf::DafWriter;

// Enough arrays for three summary records (25 SPK summaries fit one record).
DafWriter manyArrays(bool bigEndian, const std::string& idWord = "DAF/SPK") {
    DafWriter writer(idWord, 2, 6, "TEST FILE", bigEndian);
    for (int k = 0; k < 60; ++k) {
        // Lengths cycle from 1 to 7, so arrays start at irregular addresses. Array 13 has 13 % 7 +
        // 1 = 7 values, 1300.25 to 1306.25, all exact in binary and so comparable with ==.
        std::vector<double> data(static_cast<std::size_t>(k % 7 + 1));
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = k * 100.0 + static_cast<double>(i) + 0.25;
        writer.addArray({k * 10.0, k * 10.0 + 5}, {k, 0, 1, 2}, "ARRAY " + std::to_string(k), data);
    }
    return writer;
}

TEST(DafFile, ReadsWhatTheWriterWroteInBothByteOrders) {
    for (bool big : {false, true}) {
        const auto file = DafFile::parse(manyArrays(big).bytes(), "memory");
        EXPECT_EQ(file->bigEndian(), big);
        EXPECT_EQ(file->kind(), "SPK");
        EXPECT_EQ(file->internalName(), "TEST FILE");
        ASSERT_EQ(file->summaries().size(), 60u);
        for (int k = 0; k < 60; ++k) {
            const auto& s = file->summaries()[static_cast<std::size_t>(k)];
            EXPECT_EQ(s.name, "ARRAY " + std::to_string(k));
            EXPECT_EQ(s.doubles, (std::vector<double>{k * 10.0, k * 10.0 + 5}));
            ASSERT_EQ(s.integers.size(), 6u);
            EXPECT_EQ(s.integers[0], k);
            // The last two integers are the addresses of the array's first and last words, both
            // inclusive. The writer appended them to the four it was given.
            const auto data = file->array(s.integers[4], s.integers[5]);
            ASSERT_EQ(data.size(), static_cast<std::size_t>(k % 7 + 1));
            EXPECT_EQ(data.back(), k * 100.0 + static_cast<double>(data.size() - 1) + 0.25);
        }
    }
}

TEST(DafFile, LegacyIdWordTakesItsKindFromTheSummaryFormat) {
    // The old identification word names no kind, so the summary's shape decides: 2 doubles and 6
    // integers mean SPK, 2 and 5 mean PCK, and anything else leaves the kind empty.
    EXPECT_EQ(DafFile::parse(manyArrays(false, "NAIF/DAF").bytes(), "m")->kind(), "SPK");
    EXPECT_EQ(DafFile::parse(DafWriter("NAIF/DAF", 1, 6, "", true).bytes() + std::string(1024, '\0'), "m")->kind(), "");
    EXPECT_EQ(DafFile::parse(DafWriter("NAIF/DAF", 2, 5, "").bytes() + std::string(1024, '\0'), "m")->kind(), "PCK");
    // Legacy files may leave the byte-order field blank.
    for (bool big : {false, true}) {
        std::string bytes = manyArrays(big, "NAIF/DAF").bytes();
        // Bytes 88 to 95 name the byte order. With them blank the parser has to infer the order
        // from the contents, and it must succeed for both.
        bytes.replace(88, 8, 8, ' ');
        const auto file = DafFile::parse(bytes, "m");
        EXPECT_EQ(file->bigEndian(), big);
        EXPECT_EQ(file->summaries().size(), 60u);
    }
}

TEST(DafFile, CorruptFilesGiveErrors) {
    const std::string good = manyArrays(false).bytes();
    // Patches a copy in the host's byte order, which matches the little-endian file on a
    // little-endian machine. The intact bytes stay unchanged for the next case.
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    auto withDouble = [&](std::size_t offset, double value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, 8);
        return b;
    };
    // Each case breaks one thing. Byte 1024 starts the first summary record, whose three leading
    // doubles are the next record, the previous record and the summary count: 2.0 makes the record
    // follow itself, and 40 exceeds the 25 that fit. The offset 1024 + 24 + 16 + 20 skips those
    // three, two doubles and five integers to reach the array's end address.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"short", good.substr(0, 500)},
        {"not a DAF", "KPL/SPK " + good.substr(8)},
        {"format", good.substr(0, 88) + "VAX-GFLT" + good.substr(96)},
        {"ND", withInt(8, 200)},
        {"NI", withInt(12, 1)},
        {"first summary record beyond the end", withInt(76, 9999)},
        {"summary loop", withDouble(1024, 2.0)},
        {"summary count", withDouble(1024 + 16, 40.0)},
        {"array end beyond the file", withInt(1024 + 24 + 16 + 20, 1 << 30)},
        {"truncated data", good.substr(0, good.size() - 2048)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_THROW(DafFile::parse(bytes, "bad"), DafError) << what;
    const auto file = DafFile::parse(good, "good");
    // Addresses count from 1, so word 0 is as invalid as one past the last word.
    EXPECT_THROW(file->array(0, 3), DafError);
    EXPECT_THROW(file->array(5, file->wordCount() + 1), DafError);
}

TEST(DafFile, ADamagedFtpValidationStringRevealsATextModeTransfer) {
    using namespace std::literals;
    const std::string good = manyArrays(false).bytes();
    const auto at = good.find("FTPSTR");
    ASSERT_NE(at, std::string::npos);
    // Overwrites without changing the length, so nothing after the string moves and only the
    // string can be the cause of an error.
    const auto changed = [&](std::size_t offset, std::string_view with) {
        std::string b = good;
        b.replace(at + offset, with.size(), with);
        return b;
    };
    std::string textMode = good; // every CR LF turned into LF, as a text-mode transfer does
    // Erasing the CR leaves the LF at position p, from which the search goes on.
    for (auto p = textMode.find("\r\n"); p != std::string::npos; p = textMode.find("\r\n", p)) textMode.erase(p, 1);
    // In the first case the CR at offset 11 is gone, the rest moves one byte left and a zero fills
    // the end. In the second, 0x81 without its top bit becomes 0x01.
    const std::vector<std::pair<std::string, std::string>> damaged{
        {"CR LF to LF", changed(11, "\n:\r\x00:\x81:\x10\xce:ENDFTP\0"sv)},
        {"eighth bit lost", changed(17, "\x01"sv)},
        {"closing mark lost", changed(22, "\0\0\0\0\0\0"sv)},
        {"whole file in text mode", textMode},
    };
    for (const auto& [what, bytes] : damaged) {
        try {
            DafFile::parse(bytes, "copied");
            ADD_FAILURE() << what << " read";
        } catch (const DafError& e) {
            // The message has to name the validation string; text mode also shifts the records,
            // and an error about those would hide the real cause.
            EXPECT_NE(std::string(e.what()).find("FTP validation string"), std::string::npos) << what << ": " << e.what();
        }
    }
    // Files older than the string have none; a later writer may lengthen it.
    EXPECT_EQ(DafFile::parse(changed(0, std::string(28, '\0')), "old")->summaries().size(), 60u);
    // Writes one more field separator before the closing mark, which stands for a longer string
    // and must still be accepted.
    EXPECT_EQ(DafFile::parse(changed(22, ":ENDFTP"sv), "later")->summaries().size(), 60u);
}

TEST(DafFile, RandomDamageNeverReadsOutsideTheData) {
    const std::string good = manyArrays(true).bytes();
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        // The first 3072 bytes are three 1024-byte records, where the header and the first
        // summaries lie. Damage there reaches the counts and addresses that steer the parser.
        for (int c = 0; c < changes; ++c) bytes[random() % 3072] = static_cast<char>(random());
        if (round % 5 == 0) bytes.resize(random() % bytes.size());
        try {
            const auto file = DafFile::parse(bytes, "fuzz");
            // Damage may change the number of integers in a summary, so the two addresses are
            // taken from the end rather than at fixed indexes. Reading the array or throwing
            // DafError are both accepted outcomes.
            for (const auto& s : file->summaries()) (void)file->array(s.integers.end()[-2], s.integers.end()[-1]);
        } catch (const DafError&) {
        }
    }
}

class DafKernelTest : public spicetest::SpiceTest {};

TEST_F(DafKernelTest, ACorruptBinaryKernelFailsToLoad) {
    std::string bytes = manyArrays(false).bytes();
    bytes.resize(bytes.size() - 1500);
    const auto path = write("broken.bsp", bytes);
    try {
        spice::Spice::furnsh(path.string());
        FAIL() << "loaded";
    } catch (const spice::SpiceError& e) {
        // The low-level parse error must reach the caller as a SpiceError whose message says the
        // file is corrupt.
        EXPECT_NE(e.message().find("corrupt"), std::string::npos) << e.message();
    }
    EXPECT_THROW(spice::Spice::spklef(path.string()), spice::SpiceError);
}

} // namespace

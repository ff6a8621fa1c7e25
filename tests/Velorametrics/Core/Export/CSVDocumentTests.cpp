/*
 * Checks how CSVDocument carries text to and from disk. Writing is compared with the raw bytes in
 * a temporary folder and throws when the target cannot be created, while reading turns damaged or
 * unsuitable input into text instead of throwing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Export/CSVDocument.hpp"

namespace velorametrics {
namespace {

// Gets the raw bytes without going through CSVDocument::read, whose repair of ill-formed text
// could hide a wrongly written byte.
std::string bytesOf(const std::filesystem::path& path) {
    const auto data = platform::readWholeFile(path);
    return std::string(data.begin(), data.end());
}

TEST(CSVDocument, WritesExactlyTheTextsBytesAndReplacesAnOldFile) {
    testsupport::TemporaryFolder folder;
    // The old content is longer than the new text, so a write that failed to shorten the file
    // would leave a visible tail.
    const auto path = folder.write("Untitled.csv", "old content that is longer than the new one\r\n");
    const CSVDocument document{"H!L2!NO, 18.000\n\xC3\xA9, 1.0\n"};
    document.write(path);
    EXPECT_EQ(bytesOf(path), "H!L2!NO, 18.000\n\xC3\xA9, 1.0\n"); // no byte-order mark, line feeds only
    EXPECT_EQ(CSVDocument::read(path), document);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1); // no temporary left

    EXPECT_THROW(document.write(folder.path / "missing" / "x.csv"), platform::FileError);
}

TEST(CSVDocument, ReadingNeverFails) {
    testsupport::TemporaryFolder folder;
    EXPECT_EQ(CSVDocument::read(folder.write("empty.csv", "")).csv, "");
    EXPECT_EQ(CSVDocument::read(folder.path).csv, ""); // not a regular file
    // Each ill-formed sequence becomes U+FFFD; the valid text around it stays.
    EXPECT_EQ(CSVDocument::read(folder.write("bad.csv", "a\xFF" "b\xC3" "\n\xE2\x82")).csv,
              "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\n\xEF\xBF\xBD");
}

TEST(CSVDocument, ContentTypes) {
    const auto& types = CSVDocument::readableContentTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_EQ(types[1].extensions, std::vector<std::string>{"CSV"});
    EXPECT_EQ(&CSVDocument::writableContentTypes(), &types);
}

} // namespace
} // namespace velorametrics

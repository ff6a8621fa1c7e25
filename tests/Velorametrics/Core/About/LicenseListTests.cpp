/*
 * Walks the list of licence entries and looks up the text of each by its name, then tries names
 * that must give no text.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "Velorametrics/Core/About/LicenseList.hpp"

namespace velorametrics {
namespace {

/// Whether a text holds packaging metadata (fields of a Debian copyright file) rather than the
/// licence a reader wants to see.
bool holdsPackagingFields(const std::string& text) {
    // Only the start of a line counts, so a licence that mentions "Source:" within a sentence
    // still passes.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        for (const char* field : {"Format:", "Files:", "Files-Excluded:", "Upstream-Name:", "Upstream-Contact:", "Source:"})
            if (line.starts_with(field)) return true;
    return false;
}

TEST(LicenseList, EveryLinkedLibraryWithItsLicenceNameAndText) {
    const auto& entries = licenseEntries();
    ASSERT_FALSE(entries.empty());
    std::set<std::string> names;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        // The set refuses a name it already holds, and insert() then reports false.
        EXPECT_TRUE(names.insert(entry.name).second) << "named once";
        EXPECT_TRUE(entry.url.starts_with("https://"));
        EXPECT_FALSE(entry.description) << "no remarks: there is no self-updating part";
        // The entry's name is also the key of its text, so renaming an entry means renaming its
        // file as well.
        const auto text = licenseText(entry.name);
        ASSERT_TRUE(text) << "resources/Licenses/" << entry.name << ".txt";
        EXPECT_FALSE(entry.license.empty());
        EXPECT_FALSE(holdsPackagingFields(*text)) << "the licence itself, not the package's metadata";
        EXPECT_GT(text->size(), 100u);
    }
    EXPECT_EQ(entries.front().name, "Qt 6");
}

TEST(LicenseList, TextsOutsideTheLicenceFolderAreNotRead) {
    EXPECT_FALSE(licenseText("No Such Library"));
    // This name would lead out of the licence folder into the one above it.
    EXPECT_FALSE(licenseText("../Credits"));
    EXPECT_FALSE(licenseText(""));
}

} // namespace
} // namespace velorametrics

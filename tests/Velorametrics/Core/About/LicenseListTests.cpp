#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "Velorametrics/Core/About/LicenseList.hpp"

namespace velorametrics {
namespace {

/// The licence of the "Files: *" paragraph of a Debian copyright file.
std::string mainLicense(const std::string& copyright) {
    std::istringstream lines(copyright);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Files: *") inside = true;
        if (inside && line.starts_with("License:")) return line.substr(line.find_first_not_of(' ', 8));
    }
    return {};
}

TEST(LicenseList, EveryLinkedLibraryWithTheLicenceOfItsCopyrightFile) {
    const auto& entries = licenseEntries();
    ASSERT_FALSE(entries.empty());
    std::set<std::string> names;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "named once";
        EXPECT_TRUE(entry.url.starts_with("https://"));
        EXPECT_FALSE(entry.description) << "no remarks: there is no self-updating part";
        const auto text = licenseText(entry.name);
        ASSERT_TRUE(text) << "resources/Licenses/" << entry.name << ".txt";
        EXPECT_EQ(mainLicense(*text), entry.license);
    }
    EXPECT_EQ(entries.front().name, "Qt 6");
}

TEST(LicenseList, TextsOutsideTheLicenceFolderAreNotRead) {
    EXPECT_FALSE(licenseText("No Such Library"));
    EXPECT_FALSE(licenseText("../Credits"));
    EXPECT_FALSE(licenseText(""));
}

} // namespace
} // namespace velorametrics

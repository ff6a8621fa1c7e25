/*
 * Checks where resourceFile looks: first in the folder named by an environment variable, then
 * among the program's own resources, with nullopt when no regular file has the name. The
 * environment belongs to the whole process, so each test unsets the variable when done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "Platform/Foundation/Paths.hpp"

namespace {

namespace fs = std::filesystem;

// A resource folder named by $VELO_RESOURCES_DIR for the test's duration.
class ResourceFolder : public ::testing::Test {
protected:
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("velo-resources-" + std::to_string(::getpid()));

    void SetUp() override {
        // A folder named like a file, to show that existing is not enough. The call also creates
        // the parent, which the file below needs.
        fs::create_directories(folder / "Folder.json");
        std::ofstream(folder / "Elements.plist") << "replacement";
        ::setenv("VELO_RESOURCES_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VELO_RESOURCES_DIR");
        fs::remove_all(folder);
    }
};

TEST_F(ResourceFolder, TheNamedFolderComesFirstThenTheProgramsOwn) {
    EXPECT_EQ(platform::resourceFile("Elements.plist"), folder / "Elements.plist");
    // Not in the named folder: found where the program keeps its resources.
    const auto colors = platform::resourceFile("ColorAssets.json");
    ASSERT_TRUE(colors);
    EXPECT_NE(colors->parent_path(), folder);
    EXPECT_TRUE(fs::is_regular_file(*colors));
}

TEST_F(ResourceFolder, NothingForUnknownNamesAndFolders) {
    EXPECT_EQ(platform::resourceFile("NoSuchResource.plist"), std::nullopt);
    EXPECT_EQ(platform::resourceFile("Folder.json"), std::nullopt);
}

TEST(ResourceFile, AnEmptyVariableIsIgnored) {
    ::setenv("VELO_RESOURCES_DIR", "", 1);
    const auto elements = platform::resourceFile("Elements.plist");
    ::unsetenv("VELO_RESOURCES_DIR");
    // Checked only after the variable is unset, since a failed ASSERT leaves the test at once and
    // would skip the cleanup.
    ASSERT_TRUE(elements);
    EXPECT_TRUE(fs::is_regular_file(*elements));
}

} // namespace

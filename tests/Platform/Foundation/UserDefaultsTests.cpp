/*
 * Exercises a settings store backed by a property list file, and the functions that choose the
 * support, configuration and cache folders. The store tests work inside a temporary folder, so
 * what one store object writes can be read back by another opened on the same path. Stored values
 * hide registered defaults, and a write that fails must leave both the readable values and the
 * change stream as they were. The folder test works on process-wide environment variables and
 * overrides, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/Paths.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace {

namespace fs = std::filesystem;
using platform::PlistValue;
using platform::UserDefaults;

// The process id keeps test programs that run at the same time apart; tests within one process
// reuse the path one after another, which works because the destructor removes the whole tree.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("velo-defaults-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(UserDefaults, TypedValuesWithRegisteredDefaultsPersistAcrossInstances) {
    TempFolder folder;
    // The settings subfolder does not exist yet, so the first write has to create it along with
    // the file.
    const fs::path file = folder.path / "settings" / "Velorametrics.plist";
    {
        UserDefaults defaults(file);
        defaults.registerDefaults({{"plotSimplifyMethod", 2}, {"showGrid", true}, {"title", "untitled"}});
        EXPECT_EQ(defaults.integerForKey("plotSimplifyMethod"), 2);
        EXPECT_TRUE(defaults.boolForKey("showGrid"));
        EXPECT_EQ(defaults.integerForKey("absent"), 0);
        EXPECT_FALSE(defaults.stringForKey("absent"));
        EXPECT_FALSE(fs::exists(file)); // defaults are never written

        std::vector<std::string> changed;
        auto subscription = defaults.changes().sink([&](const std::string& key) { changed.push_back(key); });
        defaults.set("plotSimplifyMethod", 1);
        defaults.set("showGrid", false);
        defaults.set("ratio", 0.25);
        defaults.set("blob", platform::Data{1, 2});
        defaults.set("title", "mine");
        defaults.removeObject("title");
        // Five sets and one removal make six: removing a stored value is reported like setting
        // one.
        EXPECT_EQ(changed.size(), 6u);
        EXPECT_EQ(defaults.stringForKey("title"), "untitled");

        // The value already stored, set again: the file is not rewritten and no one is told.
        const auto written = fs::last_write_time(file);
        // Setting the file's time back an hour makes a rewrite show even where timestamps are
        // coarse, as a write would bring the time back to now.
        fs::last_write_time(file, written - std::chrono::hours(1));
        defaults.set("plotSimplifyMethod", 1);
        defaults.set("blob", platform::Data{1, 2});
        EXPECT_EQ(changed.size(), 6u);
        EXPECT_EQ(fs::last_write_time(file), written - std::chrono::hours(1));
        defaults.set("plotSimplifyMethod", 3);
        EXPECT_EQ(changed.size(), 7u);
        // Going through 3 makes this a real change again, so the 1 that the second store reads has
        // to be written anew.
        defaults.set("plotSimplifyMethod", 1);
    }
    // No defaults are registered on this store, so what it finds came from the file.
    UserDefaults again(file);
    EXPECT_EQ(again.integerForKey("plotSimplifyMethod"), 1);
    EXPECT_FALSE(again.boolForKey("showGrid"));
    EXPECT_DOUBLE_EQ(again.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(again.integerForKey("ratio"), 0);
    EXPECT_EQ(again.dataForKey("blob"), (platform::Data{1, 2}));
    EXPECT_FALSE(again.object("title"));
}

TEST(UserDefaults, ValuesConvertBetweenKinds) {
    TempFolder folder;
    UserDefaults defaults(folder.path / "d.plist");
    // Text converts to booleans and numbers, a real loses its fraction instead of being rounded
    // (2.9 gives 2), and true counts as 1.0. The number 5 is not turned into text, so asking for a
    // string finds nothing.
    defaults.registerDefaults({{"yes", "YES"}, {"number", "12"}, {"real", 2.9}, {"flag", true}, {"text", 5}});
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_EQ(defaults.integerForKey("number"), 12);
    EXPECT_EQ(defaults.integerForKey("real"), 2);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("flag"), 1.0);
    EXPECT_FALSE(defaults.stringForKey("text"));
}

TEST(UserDefaults, ACorruptFileIsIgnoredUntilReplaced) {
    TempFolder folder;
    const fs::path file = folder.path / "d.plist";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(file) << "garbage";
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.object("anything"));
    defaults.set("key", "value");
    EXPECT_EQ(UserDefaults(file).stringForKey("key"), "value");
}

TEST(UserDefaults, AFailedWriteChangesNothing) {
    TempFolder folder;
    // With a regular file in the folder's place, the path below it cannot be created, so writes
    // fail whatever permissions the user has.
    std::ofstream(folder.path / "blocker") << "a file where the settings folder should be";
    UserDefaults defaults(folder.path / "blocker" / "d.plist");
    defaults.registerDefaults({{"title", "untitled"}});
    std::vector<std::string> changed;
    auto subscription = defaults.changes().sink([&](const std::string& key) { changed.push_back(key); });
    EXPECT_THROW(defaults.set("title", "mine"), platform::PlistError);
    EXPECT_THROW(defaults.set("count", 3), platform::PlistError);
    // One key has a default and the other has nothing: the first must show its default again and
    // the second must stay absent, so a refused value may not linger in memory.
    EXPECT_EQ(defaults.stringForKey("title"), "untitled");
    EXPECT_FALSE(defaults.object("count"));
    EXPECT_TRUE(changed.empty());
}

TEST(Paths, FoldersFollowXDGAndOverrides) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = savedData ? savedData : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/data/home/Velorametrics"));
    ::setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(platform::applicationSupportDirectory().filename(), "Velorametrics");
    EXPECT_NE(platform::applicationSupportDirectory().string().find(".local/share"), std::string::npos);
    // An override is returned as given, without the application's folder name appended.
    platform::setApplicationSupportDirectoryOverride(fs::path("/tmp/support"));
    EXPECT_EQ(platform::applicationSupportDirectory(), fs::path("/tmp/support"));
    platform::setApplicationSupportDirectoryOverride(std::nullopt);
    if (savedData)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    platform::setConfigurationDirectoryOverride(fs::path("/tmp/config"));
    EXPECT_EQ(platform::configurationDirectory(), fs::path("/tmp/config"));
    platform::setConfigurationDirectoryOverride(std::nullopt);
    EXPECT_EQ(platform::configurationDirectory().filename(), "Velorametrics");

    // The folder in effect on entry is set again as an override at the end, so later tests in this
    // process keep the same cache folder.
    const fs::path previousCache = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(std::nullopt);
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string cache = savedCache ? savedCache : "";
    ::setenv("XDG_CACHE_HOME", "/cache/home", 1);
    EXPECT_EQ(platform::cacheDirectory(), fs::path("/cache/home/Velorametrics"));
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_NE(platform::cacheDirectory().string().find(".cache/Velorametrics"), std::string::npos);
    platform::setCacheDirectoryOverride(fs::path("/tmp/cache"));
    EXPECT_EQ(platform::cacheDirectory(), fs::path("/tmp/cache"));
    platform::setCacheDirectoryOverride(previousCache);
    if (savedCache)
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

} // namespace

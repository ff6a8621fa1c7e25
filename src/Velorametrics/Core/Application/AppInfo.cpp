/*
 * Resolves the two root folders of the program, and keeps the locations derived from them in one
 * process-wide set of lock boxes. setup() fills the boxes from the roots and the preferences; the
 * plain getters only read a box and give none until then. The two folder functions work without
 * setup(), since they compute their path on each call from a redirected root or the default one.
 * Redirects therefore have to be set before setup() to reach the stored locations.
 */
#include "Velorametrics/Core/Application/AppInfo.hpp"

#include <mutex>

#include "Chemistry/Properties/MoleculeCategory.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace fs = std::filesystem;

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "AppInfo");
    return instance;
}

// An empty optional stands for "not set", so no path value has to be reserved for that meaning.
template <typename T> using Box = primitives::Locked<std::optional<T>>;

// Each box has its own lock and nothing locks the set as a whole: a reader during setup() can find
// one location filled and the next still empty.
struct Values {
    Box<fs::path> applicationSupportRoot;
    Box<fs::path> appGroupRoot;
    Box<platform::UUID> installationID;
    Box<fs::path> applicationSupportURL;
    Box<fs::path> referenceURL;
    Box<fs::path> scriptsURL;
    Box<fs::path> referenceDatabaseURL;
    Box<fs::path> legacyReferenceDatabaseURL;
};

Values& values() {
    // A function-local static is built on first use, once even when several threads arrive
    // together, so callers do not depend on the initialisation order of globals.
    static Values instance;
    return instance;
}

/// $XDG_DATA_HOME: the platform's data folder lies directly inside it.
fs::path dataHome() { return platform::applicationSupportDirectory().parent_path(); }

/// Creates the folder when nothing exists at the path; true when it was created.
bool createFolderIfMissing(const fs::path& folder) {
    if (fs::exists(folder)) return false;
    // Missing parent folders are created too, so "Reference" can be made before its container
    // folder exists.
    fs::create_directories(folder);
    return true;
}

} // namespace

const std::string& AppInfo::bundleIdentifier() {
    static const std::string text = VELO_BUNDLE_IDENTIFIER;
    return text;
}
const std::string& AppInfo::versionString() { return applicationVersion(); }
const std::string& AppInfo::buildString() { return applicationBuild(); }
// A result of 0 can mean build "0" as well as a text that is no number.
std::int64_t AppInfo::buildNumber() { return parseBuildNumber(buildString()).value_or(0); }
const std::string& AppInfo::appGroupIdentifier() {
    static const std::string text = VELO_APP_GROUP;
    return text;
}
const std::string& AppInfo::copyright() {
    static const std::string text = VELO_COPYRIGHT;
    return text;
}
const std::string& AppInfo::instrumentWebsite() {
    static const std::string text = VELO_INSTRUMENT_WEBSITE;
    return text;
}

fs::path AppInfo::appGroupContainerURL() {
    // The root is taken into a local first, so a concurrent setFolderRoots() cannot empty it
    // between the test and its use. Nothing is created here, unlike in
    // applicationSupportDirectory().
    if (auto root = values().appGroupRoot.wrappedValue()) return *root;
    return dataHome() / appGroupIdentifier();
}

fs::path AppInfo::applicationSupportDirectory() {
    fs::path folder;
    if (auto root = values().applicationSupportRoot.wrappedValue())
        folder = *root;
    else
        folder = dataHome() / bundleIdentifier();
    if (createFolderIfMissing(folder)) logger().notice("Created Application Support directory");
    return folder;
}

void AppInfo::setFolderRoots(std::optional<fs::path> applicationSupport, std::optional<fs::path> appGroupContainer) {
    values().applicationSupportRoot.setWrappedValue(std::move(applicationSupport));
    values().appGroupRoot.setWrappedValue(std::move(appGroupContainer));
}

std::optional<platform::UUID> AppInfo::installationID() { return values().installationID.wrappedValue(); }
std::optional<fs::path> AppInfo::applicationSupportURL() { return values().applicationSupportURL.wrappedValue(); }
std::optional<fs::path> AppInfo::referenceURL() { return values().referenceURL.wrappedValue(); }
std::optional<fs::path> AppInfo::scriptsURL() { return values().scriptsURL.wrappedValue(); }
std::optional<fs::path> AppInfo::referenceDatabaseURL() { return values().referenceDatabaseURL.wrappedValue(); }
std::optional<fs::path> AppInfo::legacyReferenceDatabaseURL() {
    return values().legacyReferenceDatabaseURL.wrappedValue();
}

void AppInfo::setup(PreferenceManager& preferences) {
    logger().debug("start setup....");
    auto& v = values();
    const fs::path support = applicationSupportDirectory();
    v.applicationSupportURL.setWrappedValue(support);

    const fs::path reference = appGroupContainerURL() / "Reference";
    if (createFolderIfMissing(reference)) logger().notice(" Created reference for SQL data bases");
    v.referenceURL.setWrappedValue(reference);
    v.referenceDatabaseURL.setWrappedValue(reference / "reference.sqlite");

    const fs::path legacy = support / "Reference" / "reference.sqlite";
    // This path differs from the current database's only in its root folder. Without a file there
    // the box is left as it was, and only reset() empties it.
    if (fs::is_regular_file(legacy)) v.legacyReferenceDatabaseURL.setWrappedValue(legacy);

    const fs::path scripts = support / "Scripts";
    if (createFolderIfMissing(scripts))
        logger().notice(" Created the scripts directory within the application support directory!");
    v.scriptsURL.setWrappedValue(scripts);

    if (!preferences.installationID()) preferences.setInstallationID(platform::UUID::random());
    // Read back from the preferences, so a new and an existing identifier take the same path.
    v.installationID.setWrappedValue(preferences.installationID());

    chemistry::setMoleculeCategoryColors(chemistry::moleculeCategoryDefaultColors());
    logger().debug("finished setup.");
}

// The folder redirects and the identifier held by the preferences are untouched, so a following
// setup() uses the same roots.
void AppInfo::reset() {
    auto& v = values();
    v.installationID.setWrappedValue(std::nullopt);
    v.applicationSupportURL.setWrappedValue(std::nullopt);
    v.referenceURL.setWrappedValue(std::nullopt);
    v.scriptsURL.setWrappedValue(std::nullopt);
    v.referenceDatabaseURL.setWrappedValue(std::nullopt);
    v.legacyReferenceDatabaseURL.setWrappedValue(std::nullopt);
}

} // namespace velorametrics

#pragma once

// The application's bundle values (set by the build) and the folder and database locations that
// the start-up fills. The Application Support folder and the application-group container are
// two distinct folders under $XDG_DATA_HOME, named after the bundle identifier and the
// application-group identifier; tests redirect both with `setFolderRoots`.
//
// Every value is safe to read and write from any thread: the locations sit in lock boxes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class PreferenceManager;

/// The text that stands where a self-updating program has its update commands (the menu and the
/// settings both show it).
inline constexpr const char* packageManagerUpdatesText =
    "Updates of Velorametrics come with your system's package manager (apt).";

class AppInfo {
public:
    AppInfo() = delete;

    static const std::string& bundleIdentifier();
    static const std::string& versionString();
    static const std::string& buildString();
    /// `buildString()` as a decimal integer with an optional sign; 0 when it is none.
    static std::int64_t buildNumber();
    static const std::string& appGroupIdentifier();
    static const std::string& copyright();
    /// The https address of the home page of the maker's dust-analyser instrument; empty when the
    /// build sets none (the about window then shows no link to it).
    static const std::string& instrumentWebsite();

    /// The folder of the application-group container ($XDG_DATA_HOME/<group identifier>).
    static std::filesystem::path appGroupContainerURL();
    /// The user's Application Support folder of this application ($XDG_DATA_HOME/<bundle
    /// identifier>), created when missing; throws std::filesystem::filesystem_error.
    static std::filesystem::path applicationSupportDirectory();
    /// Redirects the two folders (tests); none restores the default of each.
    static void setFolderRoots(std::optional<std::filesystem::path> applicationSupport,
                               std::optional<std::filesystem::path> appGroupContainer);

    // Filled by setup().
    static std::optional<platform::UUID> installationID();
    static std::optional<std::filesystem::path> applicationSupportURL();
    static std::optional<std::filesystem::path> referenceURL();
    static std::optional<std::filesystem::path> scriptsURL();
    static std::optional<std::filesystem::path> referenceDatabaseURL();
    /// The reference database of earlier builds in the Application Support folder; set only when
    /// its file exists.
    static std::optional<std::filesystem::path> legacyReferenceDatabaseURL();

    /// Prepares the Application Support folder (with "Scripts"), the container's "Reference"
    /// folder and the installation identifier (created in `preferences` when it has none).
    /// Throws std::filesystem::filesystem_error; the values stored before the failure stay.
    static void setup(PreferenceManager& preferences);
    /// Empties the values that setup() fills (tests).
    static void reset();
};

} // namespace velorametrics

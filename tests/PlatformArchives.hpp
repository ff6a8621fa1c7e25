#pragma once

// Folders of files that others wrote (the platform's keyed archives of colours and measurements,
// real SPICE kernels), shared beside the source tree and never copied into it: an environment
// variable's folder, else ../shared/data/<name> next to the project root. Tests skip when it is
// absent.

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Files.hpp"

namespace testsupport {

/// A folder of ../shared/data next to the project root, or the one the environment variable names.
inline std::optional<std::filesystem::path> sharedDataFolder(const char* environmentVariable, const char* name) {
    std::error_code error;
    if (const char* variable = std::getenv(environmentVariable); variable && *variable) {
        if (std::filesystem::is_directory(variable, error)) return std::filesystem::path(variable);
        return std::nullopt;
    }
    // VELO_FIXTURES_DIR is <project root>/tests/fixtures.
    const auto folder = std::filesystem::path(VELO_FIXTURES_DIR).parent_path().parent_path().parent_path() /
                        "shared" / "data" / name;
    if (std::filesystem::is_directory(folder, error)) return folder;
    return std::nullopt;
}

inline std::optional<std::filesystem::path> platformArchivesFolder() {
    return sharedDataFolder("VELO_PLATFORM_ARCHIVES", "platform-archives");
}

/// The real SPICE kernels written by NAIF's toolkit: $VELO_SPICE_KERNELS, else
/// ../shared/data/spice-kernels.
inline std::optional<std::filesystem::path> spiceKernelsFolder() {
    return sharedDataFolder("VELO_SPICE_KERNELS", "spice-kernels");
}

} // namespace testsupport

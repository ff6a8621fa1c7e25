#pragma once

// The folder of keyed archives that the platform itself wrote (colours, measurements), shared
// beside the source tree and never copied into it: $VELO_PLATFORM_ARCHIVES, else
// ../shared/data/platform-archives next to the project root. Tests skip when it is absent.

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Files.hpp"

namespace testsupport {

inline std::optional<std::filesystem::path> platformArchivesFolder() {
    std::error_code error;
    if (const char* variable = std::getenv("VELO_PLATFORM_ARCHIVES"); variable && *variable) {
        if (std::filesystem::is_directory(variable, error)) return std::filesystem::path(variable);
        return std::nullopt;
    }
    // VELO_FIXTURES_DIR is <project root>/tests/fixtures.
    const auto folder = std::filesystem::path(VELO_FIXTURES_DIR).parent_path().parent_path().parent_path() /
                        "shared" / "data" / "platform-archives";
    if (std::filesystem::is_directory(folder, error)) return folder;
    return std::nullopt;
}

} // namespace testsupport

/*
 * Resolves where the program finds its resources and helpers and where its per-user folders lie.
 * The two searches try an ordered list of folders, an environment variable's first and the build's
 * last, and return the first usable file. The per-user folders come from an override if one is
 * set, else from an XDG variable, else from a folder under the home directory. Paths are worked
 * out anew on each call, and no folder is created here.
 */
#include "Platform/Foundation/Paths.hpp"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Guards the three overrides below; the environment is read without it.
std::mutex mutex;
std::optional<std::filesystem::path> supportOverride;
std::optional<std::filesystem::path> configurationOverride;
std::optional<std::filesystem::path> cacheOverride;

std::filesystem::path homeDirectory() {
    // An empty HOME counts as unset, and the user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    // No home at all: the temporary folder, the system's when $TMPDIR names none.
    std::error_code error;
    auto temporary = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temporary;
}

std::filesystem::path xdgDirectory(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        // A relative value is ignored, as the XDG specification asks: "data" falls through to the
        // home folder, while "/srv/data" gives "/srv/data/Velorametrics".
        if (path.is_absolute()) return path / "Velorametrics";
    }
    return homeDirectory() / fallback / "Velorametrics";
}

std::optional<std::filesystem::path> executableDirectory() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable.parent_path();
}

} // namespace

std::optional<std::filesystem::path> resourceFile(std::string_view name) {
    std::vector<std::filesystem::path> folders;
    if (const char* value = std::getenv("VELO_RESOURCES_DIR"); value && *value) folders.emplace_back(value);
    const auto executable = executableDirectory();
    // Relative to the executable, so an installed tree can be moved whole: /opt/v/bin/app looks in
    // /opt/v/share/velorametrics.
    if (executable) folders.push_back(executable->parent_path() / "share" / "velorametrics");
    folders.emplace_back(VELO_INSTALLED_RESOURCES_DIR);
    if (executable) folders.push_back(*executable / "resources");
    folders.emplace_back(VELO_BUILD_RESOURCES_DIR);
    for (const auto& folder : folders) {
        const auto candidate = folder / name;
        std::error_code error;
        // With an error code, a missing or unreadable folder is no match instead of an exception,
        // and the search goes on.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> helperProgram(std::string_view name) {
    std::vector<std::filesystem::path> folders;
    if (const char* value = std::getenv("VELO_HELPERS_DIR"); value && *value) folders.emplace_back(value);
    const auto executable = executableDirectory();
    if (executable) {
        folders.push_back(*executable);
        folders.push_back(executable->parent_path() / "libexec" / "velorametrics");
    }
    folders.emplace_back(VELO_INSTALLED_HELPERS_DIR);
    folders.emplace_back(VELO_BUILD_HELPERS_DIR);
    for (const auto& folder : folders) {
        const auto candidate = folder / name;
        std::error_code error;
        // A file the user may not execute is passed over, so a later folder can still supply the
        // helper.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::filesystem::path applicationSupportDirectory() {
    {
        // The path is copied into the result before the lock is released, so a setter on another
        // thread cannot change it midway.
        std::lock_guard lock(mutex);
        if (supportOverride) return *supportOverride;
    }
    return xdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path configurationDirectory() {
    {
        std::lock_guard lock(mutex);
        if (configurationOverride) return *configurationOverride;
    }
    return xdgDirectory("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path cacheDirectory() {
    {
        std::lock_guard lock(mutex);
        if (cacheOverride) return *cacheOverride;
    }
    return xdgDirectory("XDG_CACHE_HOME", ".cache");
}

// Passing none drops the override, and the next call follows the environment again.
void setApplicationSupportDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    supportOverride = std::move(folder);
}

void setConfigurationDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    configurationOverride = std::move(folder);
}

void setCacheDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    cacheOverride = std::move(folder);
}

} // namespace platform

#include "Platform/Foundation/Paths.hpp"

#include <cstdlib>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex mutex;
std::optional<std::filesystem::path> supportOverride;
std::optional<std::filesystem::path> configurationOverride;

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path xdgDirectory(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute()) return path / "Velorametrics";
    }
    return homeDirectory() / fallback / "Velorametrics";
}

} // namespace

std::filesystem::path applicationSupportDirectory() {
    {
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

void setApplicationSupportDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    supportOverride = std::move(folder);
}

void setConfigurationDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    configurationOverride = std::move(folder);
}

} // namespace platform

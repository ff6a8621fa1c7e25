#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

/// The application's data folder: $XDG_DATA_HOME/Velorametrics, or ~/.local/share/Velorametrics
/// (an XDG variable that is not an absolute path is ignored). Not created here.
std::filesystem::path applicationSupportDirectory();
/// The folder of the user-defaults file: $XDG_CONFIG_HOME/Velorametrics or ~/.config/Velorametrics.
std::filesystem::path configurationDirectory();
/// The folder of files the program can make again, kept to save time: $XDG_CACHE_HOME/Velorametrics
/// or ~/.cache/Velorametrics. Not created here.
std::filesystem::path cacheDirectory();

/// The data file `name` shipped with the program, searched the way an installed program finds
/// it: the folder named by $VELO_RESOURCES_DIR (tests, packaging), the installed data folder
/// <prefix>/share/velorametrics (beside the executable's bin/, then the configured prefix), the
/// folder "resources" beside the executable, and last the resources of the build tree.
/// None when no folder holds a regular file of that name.
std::optional<std::filesystem::path> resourceFile(std::string_view name);

/// The helper program `name` shipped with the program (a reader of outside files, run as a
/// child process), searched in: the folder named by $VELO_HELPERS_DIR (tests, packaging), the
/// executable's own folder, <prefix>/libexec/velorametrics beside the executable's bin/, the
/// configured prefix's, and last the build tree's program folder. None when no folder holds an
/// executable file of that name.
std::optional<std::filesystem::path> helperProgram(std::string_view name);

/// Redirects the folders (tests); nothing restores the default.
void setApplicationSupportDirectoryOverride(std::optional<std::filesystem::path> folder);
void setConfigurationDirectoryOverride(std::optional<std::filesystem::path> folder);
void setCacheDirectoryOverride(std::optional<std::filesystem::path> folder);

} // namespace platform

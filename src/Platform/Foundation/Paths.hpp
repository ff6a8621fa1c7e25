#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The application's data folder: $XDG_DATA_HOME/Velorametrics, or ~/.local/share/Velorametrics
/// (an XDG variable that is not an absolute path is ignored). Not created here.
std::filesystem::path applicationSupportDirectory();
/// The folder of the user-defaults file: $XDG_CONFIG_HOME/Velorametrics or ~/.config/Velorametrics.
std::filesystem::path configurationDirectory();

/// Redirects the folders (tests); nothing restores the default.
void setApplicationSupportDirectoryOverride(std::optional<std::filesystem::path> folder);
void setConfigurationDirectoryOverride(std::optional<std::filesystem::path> folder);

} // namespace platform

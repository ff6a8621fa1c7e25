#pragma once

#include <filesystem>
#include <optional>

namespace instruments {

/// Where the module's resources lie.
struct InstrumentInfo {
    InstrumentInfo() = delete;
    /// The "Spectrometers.plist" resource, located once on first use (none when it is missing);
    /// a write replaces it for every later reader.
    static std::optional<std::filesystem::path> spectrometersURL();
    static void setSpectrometersURL(std::optional<std::filesystem::path> url);
};

} // namespace instruments

/*
 * Gives tests a temporary folder that lives as long as its object, and a helper that puts files
 * into it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace waveformstests {

/// A fresh folder under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "velo-waveforms-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code error;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::filesystem::path write(const std::string& name, std::string_view content) const {
        const auto file = path / name;
        // The unnamed stream closes at the end of this statement, so the content is written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
};

} // namespace waveformstests

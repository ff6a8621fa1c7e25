#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {

/// A file that cannot be read or written; the description names the file.
class FileError : public Error {
public:
    using Error::Error;
    FileError(std::string message, std::string reason) : Error(std::move(message)), reason_(std::move(reason)) {}
    /// The system's reason, when one is known ("No space left on device"); else empty.
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

/// True when `name` can stand as one file name inside a folder: not empty, not "." or "..", and
/// without a path separator or NUL. Names from outside (definitions, imported texts) are used
/// as file names only when they pass.
bool isSinglePathComponent(std::string_view name) noexcept;

/// The names of a folder's entries as the file system lists them (unsorted, every kind of
/// entry); nothing when the folder cannot be read.
std::optional<std::vector<std::string>> directoryEntryNames(const std::filesystem::path& folder);

/// Reads a whole file; throws FileError.
Data readWholeFile(const std::filesystem::path& path);

/// Writes bytes atomically: a temporary file beside the target, flushed to disk, then renamed
/// over the target, so a reader sees either the old or the new content. A file that is replaced
/// keeps its permissions. Throws FileError (with the system's reason); the target is left as it
/// was and no temporary file stays behind then.
void writeFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size);
/// The same for bytes in parts, written one after the other.
void writeFileAtomically(const std::filesystem::path& path, const std::vector<std::string_view>& parts);
inline void writeFileAtomically(const std::filesystem::path& path, const Data& data) {
    writeFileAtomically(path, data.data(), data.size());
}
inline void writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    writeFileAtomically(path, text.data(), text.size());
}

} // namespace platform

#pragma once

#include <cstdint>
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

/// A file that takes the place of another at once when it is complete: its bytes go to a
/// temporary file beside the target, which `commit` flushes to disk and renames over the target,
/// so a reader sees either the old or the new content. The new file keeps the permissions of the
/// one it replaces. Until it is committed, the target stays as it was; a file let go without a
/// commit (after an error) leaves no temporary file behind. Throws FileError (with the system's
/// reason).
///
///     platform::AtomicFile file(path);
///     file.write(0, header);
///     file.commit();
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    /// Writes `bytes` at `position`. Several threads may write at once where their bytes do not
    /// overlap. What is written starts on its way to the disk at once, so that the commit finds
    /// little left to flush.
    void write(std::uint64_t position, std::string_view bytes);
    /// Moves `size` bytes written at `from` to `to` (the two may overlap).
    void move(std::uint64_t from, std::uint64_t size, std::uint64_t to);
    /// Flushes the file to disk and puts it in the target's place. Once.
    void commit();

    /// The temporary file, for a writer that writes a file by its name (a database library):
    /// what it has written there when `commit` is called is what takes the target's place.
    const std::filesystem::path& temporaryPath() const noexcept { return temporary_; }

private:
    [[noreturn]] void fail(int error) const;
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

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

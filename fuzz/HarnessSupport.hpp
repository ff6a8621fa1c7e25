#pragma once

// Helpers the harnesses share: the input as bytes, quiet logs, in-memory and shared-memory scratch files.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <signal.h>
#include <spdlog/spdlog.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Compression/Compression.hpp"

namespace fuzz::detail {


inline platform::Data bytesOf(const std::uint8_t* data, std::size_t size) { return platform::Data(data, data + size); }

// Readers that log refused input would flood the output over thousands of inputs; their loggers
// come into being on first use and set their own level, so each is turned off after a run.
inline void quietLogs() {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->set_level(spdlog::level::off); });
}

// Enough for every seed; a stream that claims more is refused quickly instead of filling memory.
constexpr std::size_t maximumDecompressedSize = std::size_t(1) << 24;

inline bool decompress(const std::uint8_t* data, std::size_t size, platform::CompressionAlgorithm algorithm) {
    try {
        (void)platform::decompressedData(bytesOf(data, size), algorithm, maximumDecompressedSize);
        return true;
    } catch (const platform::CompressionError&) {
        return false;
    }
}

template <typename Record> bool decodeRecord(std::string_view text) {
    std::optional<Record> record;
    try {
        record = platform::JSONDecoder().decode<Record>(text);
    } catch (const platform::DecodingError&) {
        return false;
    }
    // What was read must be writable again.
    (void)platform::JSONEncoder().encode(*record);
    return true;
}

namespace scratch {

inline constexpr std::string_view prefix = "velo-fuzz-";

inline std::filesystem::path folder() {
    const std::filesystem::path shm("/dev/shm");
    return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
}

/// The process that made a scratch file, read from its name "velo-fuzz-<stem>-<pid><extension>"
/// (SQLite's "-journal" and "-wal" companions included); nothing for other names.
inline std::optional<::pid_t> ownerOf(std::string_view name) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const auto dot = name.find('.', prefix.size());
    if (dot == std::string_view::npos) return std::nullopt;
    const auto dash = name.rfind('-', dot);
    if (dash == std::string_view::npos || dash < prefix.size() || dash + 1 == dot) return std::nullopt;
    ::pid_t pid = 0;
    for (const char c : name.substr(dash + 1, dot - dash - 1)) {
        if (c < '0' || c > '9' || pid > 100'000'000) return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

inline void removeWithCompanions(const std::filesystem::path& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix, ignored);
}

/// Files left by processes that have ended. libFuzzer leaves by _Exit after a finding, a timeout
/// or running out of memory, which runs no exit handler, so each process clears its forerunners'
/// files when it makes its own.
inline void removeFilesOfEndedProcesses(const std::filesystem::path& in) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(in, error)) {
        const auto owner = ownerOf(entry.path().filename().native());
        if (!owner || *owner == ::getpid()) continue;
        if (::kill(*owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

/// The scratch files of this process, removed when it exits normally.
inline void removeAtExit(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::vector<std::filesystem::path> paths;
    static const bool registered = [] {
        std::atexit([] {
            const std::lock_guard lock(mutex);
            for (const auto& p : paths) removeWithCompanions(p);
        });
        return true;
    }();
    (void)registered;
    const std::lock_guard lock(mutex);
    paths.push_back(path);
}

} // namespace scratch

/// A file of this process in shared memory (or the temporary folder when there is none), for
/// readers that need a real path: "velo-fuzz-<stem>-<pid><extension>". Callers keep it for the
/// process; it is removed when the process ends.
inline std::filesystem::path scratchPath(const std::string& stem, const std::string& extension) {
    const auto folder = scratch::folder();
    scratch::removeFilesOfEndedProcesses(folder);
    auto path = folder / (std::string(scratch::prefix) + stem + "-" + std::to_string(::getpid()) + extension);
    scratch::removeAtExit(path);
    return path;
}

/// An in-memory file that holds the current input of the LeCroy reader, which reads from paths
/// only. On disk, rewriting one file thousands of times waits for the device at every close.
class ScratchFile {
public:
    ScratchFile() : descriptor_(::memfd_create("velo-fuzz-lecroy", 0)) {
        if (descriptor_ < 0) throw std::runtime_error("cannot create the in-memory scratch file");
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    ~ScratchFile() { ::close(descriptor_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& write(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(descriptor_, 0) != 0) throw std::runtime_error("cannot empty the scratch file");
        for (std::size_t done = 0; done < size;) {
            const ::ssize_t n = ::pwrite(descriptor_, data + done, size - done, static_cast<::off_t>(done));
            if (n <= 0) throw std::runtime_error("cannot write the scratch file");
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    int descriptor_;
    std::filesystem::path path_;
};

// A property list of any format, or nothing when the bytes are none.
inline std::optional<platform::PlistValue> plistOf(const std::uint8_t* data, std::size_t size) {
    try {
        return platform::PlistValue::fromBytes(bytesOf(data, size));
    } catch (const platform::PlistError&) {
        return std::nullopt;
    }
}


} // namespace fuzz::detail

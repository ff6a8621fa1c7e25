#include "Platform/Foundation/Files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace platform {

namespace {

std::string systemMessage(int error) { return std::strerror(error); }

} // namespace

bool isSinglePathComponent(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::vector<std::string>> directoryEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
    if (error) return std::nullopt;
    return names;
}

Data readWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw FileError(fmt::format("The file \"{}\" could not be opened.", path.string()));
    // A folder opens as a stream too, and reports a meaningless size.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw FileError(fmt::format("The file \"{}\" could not be read: it is a folder.", path.string()));
    Data data;
    stream.seekg(0, std::ios::end);
    const auto size = stream.tellg();
    if (size < 0) throw FileError(fmt::format("The file \"{}\" could not be read.", path.string()));
    data.resize(static_cast<std::size_t>(size));
    stream.seekg(0, std::ios::beg);
    if (!data.empty()) stream.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!stream) throw FileError(fmt::format("The file \"{}\" could not be read.", path.string()));
    return data;
}

void writeFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    writeFileAtomically(path, std::vector<std::string_view>{{static_cast<const char*>(bytes), size}});
}

void writeFileAtomically(const std::filesystem::path& path, const std::vector<std::string_view>& parts) {
    std::random_device device;
    const auto temporary =
        path.parent_path() / fmt::format(".{}.{:08x}.tmp", path.filename().string(), device());
    const auto fail = [&](int error) {
        throw FileError(fmt::format("The file \"{}\" could not be written: {}", path.string(), systemMessage(error)),
                        systemMessage(error));
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail(errno);
    int failure = 0;
    // A file that is replaced keeps who may read and write it.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        failure = errno;
    for (const auto part : parts) {
        const char* cursor = part.data();
        std::size_t left = part.size();
        while (left > 0 && failure == 0) {
            const ssize_t written = ::write(fd, cursor, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                failure = errno;
                break;
            }
            // No progress and no error: the device takes no more.
            if (written == 0) failure = ENOSPC;
            cursor += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        fail(failure);
    }
    // The new name is on disk only once its folder is (best effort: some file systems refuse).
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace platform

#include "Platform/Foundation/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "Platform/Foundation/Logger.hpp"

namespace platform {

namespace {

std::string systemMessage(int error) { return std::strerror(error); }

const Logger& logger() {
    static const Logger log("Platform", "Files");
    return log;
}

// The temporary file of a save of `target` is ".<target>.<8 hexadecimal digits>.tmp" beside it,
// with the target's name cut short where the whole would be longer than the folder allows, so
// that every name the folder takes can be saved (cut between characters, not inside one).
constexpr std::size_t temporaryNameExtra = 1 + 1 + 8 + 4;

std::string temporaryStem(const std::filesystem::path& target) {
    std::string name = target.filename().string();
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = (longest > 0 ? static_cast<std::size_t>(longest) : 255) - temporaryNameExtra;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

std::string temporaryName(const std::string& target, std::uint32_t tag) { return fmt::format(".{}.{:08x}.tmp", target, tag); }

bool isTemporaryName(const std::string& target, std::string_view name) {
    const std::string_view suffix = ".tmp";
    if (name.size() != target.size() + 2 + 8 + suffix.size() || name[0] != '.' || name.substr(1, target.size()) != target ||
        name[target.size() + 1] != '.' || !name.ends_with(suffix))
        return false;
    const auto tag = name.substr(target.size() + 2, 8);
    return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A temporary file of an earlier save of the same target is left behind when that save was
// killed. It is removed when it is this user's regular file, has not changed for a while and no
// save holds its lock: a save of another instance running now locks its file from the start and
// writes it continually.
constexpr time_t leftoverAge = 120;

void removeLeftovers(const std::filesystem::path& target) {
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string name = temporaryStem(target);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    const int listed = ::dup(dir);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0) ::close(listed);
        ::close(dir);
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(entries))
        if (isTemporaryName(name, entry->d_name)) candidates.emplace_back(entry->d_name);
    ::closedir(entries);
    const time_t now = ::time(nullptr);
    for (const auto& candidate : candidates) {
        struct stat status {};
        if (::fstatat(dir, candidate.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid() || now - status.st_mtime < leftoverAge)
            continue;
        const int fd = ::openat(dir, candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev && opened.st_ino == status.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlinkat(dir, candidate.c_str(), 0) == 0)
                logger().info("Removed {} of {} bytes, left by an earlier save of {} that did not finish", candidate,
                              static_cast<long long>(opened.st_size), target.string());
        }
        ::close(fd);
    }
    ::close(dir);
}

// Whether the user may write the file that a save would replace. access() says yes to root
// whatever the mode; a file its owner made read-only stays so for the owner.
int replacementRefusal(const std::filesystem::path& path, const struct stat& existing) {
    if (existing.st_uid == ::geteuid() && (existing.st_mode & S_IWUSR) == 0) return EACCES;
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) return errno;
    return 0;
}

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
    AtomicFile file(path);
    std::uint64_t position = 0;
    for (const auto part : parts) {
        file.write(position, part);
        position += part.size();
    }
    file.commit();
}

AtomicFile::AtomicFile(const std::filesystem::path& path) : path_(path) {
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A file the user may not write is not replaced either, though its folder would allow it.
    if (replacing)
        if (const int refusal = replacementRefusal(path, existing)) fail(refusal);
    removeLeftovers(path);
    std::random_device device;
    const std::string stem = temporaryStem(path);
    // A name taken already (a leftover still in use) is passed over.
    for (int attempt = 0; fd_ < 0 && attempt < 8; ++attempt) {
        temporary_ = path.parent_path() / temporaryName(stem, device());
        fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        fail(error);
    }
    // Locked while it is written, so that a save of another instance leaves it alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // A file that is replaced keeps who may read and write it.
    if (replacing && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        fail(error);
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::fail(int error) const {
    throw FileError(fmt::format("The file \"{}\" could not be written: {}", path_.string(), systemMessage(error)),
                    systemMessage(error));
}

void AtomicFile::write(std::uint64_t position, std::string_view bytes) {
    if (committed_) throw FileError(fmt::format("The file \"{}\" has already been written.", path_.string()));
    const char* cursor = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t at = position;
    while (left > 0) {
        const ssize_t written = ::pwrite(fd_, cursor, left, static_cast<off_t>(at));
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // No progress and no error: the device takes no more.
        if (written == 0) fail(ENOSPC);
        cursor += written;
        at += static_cast<std::uint64_t>(written);
        left -= static_cast<std::size_t>(written);
    }
    // The whole pages written start for the disk now (those at the ends may be written again by
    // a neighbour); a failure shows when the file is flushed.
    constexpr std::uint64_t page = 4096;
    const std::uint64_t first = (position + page - 1) / page * page, last = at / page * page;
    if (last > first)
        ::sync_file_range(fd_, static_cast<off_t>(first), static_cast<off_t>(last - first), SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::move(std::uint64_t from, std::uint64_t size, std::uint64_t to) {
    if (from == to || size == 0) return;
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, std::uint64_t{8} << 20)));
    // Forwards when the bytes move towards the start, backwards otherwise: nothing is overwritten
    // before it is read.
    const bool forwards = to < from;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
        const std::uint64_t offset = forwards ? done : size - done - n;
        for (std::size_t got = 0; got < n;) {
            const ssize_t read = ::pread(fd_, buffer.data() + got, n - got, static_cast<off_t>(from + offset + got));
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) fail(errno);
            if (read == 0) fail(EIO); // shorter than written
            got += static_cast<std::size_t>(read);
        }
        write(to + offset, {buffer.data(), n});
        done += n;
    }
}

void AtomicFile::commit() {
    if (committed_) throw FileError(fmt::format("The file \"{}\" has already been written.", path_.string()));
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
    committed_ = true;
    // The new name is on disk only once its folder is (best effort: some file systems refuse).
    const auto folder = path_.parent_path().empty() ? std::filesystem::path(".") : path_.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace platform

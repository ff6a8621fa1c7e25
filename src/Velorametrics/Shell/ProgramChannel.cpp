#include "Velorametrics/Shell/ProgramChannel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"

namespace velorametrics {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const platform::Logger& logger() {
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "ProgramChannel");
    return log;
}

/// The time a later start gives a busy program to take its connection.
constexpr auto connectTimeout = std::chrono::seconds(2);

/// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }
    void reset() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

/// The user the peer of a connected socket runs as; none when the system does not say.
std::optional<uid_t> peerUser(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool fitsSocketAddress(const fs::path& path) { return path.native().size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un socketAddress(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return address;
}

/// Says once per process why a folder is not taken for the socket: a start looks for its folder
/// more than once.
void logRefusedFolder(const fs::path& folder, const std::string& why) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    const auto message = fmt::format("The folder {} is not used for the socket: {}", folder.string(), why);
    {
        std::lock_guard lock(mutex);
        if (!logged.insert(message).second) return;
    }
    logger().warning("{}", message);
}

/// Why the open folder is not one that belongs to the user and is closed to everyone else; none
/// when it is.
std::optional<std::string> whyNotPrivate(int folder) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) return std::string(std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) return std::string("it is not a folder");
    if (status.st_uid != ::geteuid()) return fmt::format("it belongs to user id {}", status.st_uid);
    if ((status.st_mode & 077) != 0) return fmt::format("others may enter it (mode {:o})", status.st_mode & 07777);
    return std::nullopt;
}

/// The folder made (mode 0700) or found, when it is a real folder of the user's own; one of the
/// user's own that others may enter is closed to them first. A symbolic link, another user's
/// folder or anything else is refused (and logged): another user may have made it first to catch
/// the socket.
bool makePrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int why = errno;
        logRefusedFolder(folder, fmt::format("it cannot be made: {}", std::strerror(why)));
        return false;
    }
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0) {
        const int why = errno;
        struct stat status {};
        if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            logRefusedFolder(folder, "it is a symbolic link");
        else
            logRefusedFolder(folder, why == ENOTDIR ? std::string("it is not a folder") : std::string(std::strerror(why)));
        return false;
    }
    struct stat status {};
    if (::fstat(opened.get(), &status) != 0 || status.st_uid != ::geteuid()) {
        logRefusedFolder(folder, whyNotPrivate(opened.get()).value_or("it is not the user's own"));
        return false;
    }
    if ((status.st_mode & 077) != 0 && ::fchmod(opened.get(), 0700) != 0) {
        const int why = errno;
        logRefusedFolder(folder, fmt::format("others may enter it, and it cannot be closed to them: {}", std::strerror(why)));
        return false;
    }
    if (const auto why = whyNotPrivate(opened.get())) {
        logRefusedFolder(folder, *why);
        return false;
    }
    return true;
}

enum class Reach { nobody, busy, connected };

/// Connects to the socket, waiting up to `connectTimeout` while the program's queue of
/// connections is full. `nobody` when no program listens there.
Reach connectTo(const fs::path& path, Descriptor& socket) {
    if (!fitsSocketAddress(path)) return Reach::nobody;
    const auto address = socketAddress(path);
    const auto deadline = Clock::now() + connectTimeout;
    for (;;) {
        socket = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.get() < 0) return Reach::nobody;
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return Reach::connected;
        if (errno != EAGAIN || Clock::now() >= deadline) return errno == EAGAIN ? Reach::busy : Reach::nobody;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

/// Waits for the descriptor to become ready for `events` until the deadline.
bool waitFor(int descriptor, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{descriptor, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool sendAll(int descriptor, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto written = ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(descriptor, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

/// Why no answer is to be waited for any longer (the program that holds the request is stopped,
/// say); none while it is worth waiting.
using Watch = std::function<std::optional<std::string>()>;

/// What became of waiting for a line.
struct Received {
    std::optional<std::string> line;
    /// The watch's reason, when it ended the wait.
    std::optional<std::string> givenUp;
};

/// The first line the peer sends, without its line feed; none when none comes whole in time or
/// it is too long. The watch, when given, is asked every quarter second.
Received receiveLine(int descriptor, Clock::time_point deadline, const Watch& watch = nullptr) {
    std::string received;
    char buffer[4096];
    for (;;) {
        if (const auto end = received.find('\n'); end != std::string::npos) return {received.substr(0, end), {}};
        if (received.size() >= largestProgramMessage) return {};
        const auto count = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (count > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return {};
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const auto slice = watch ? std::min(deadline, Clock::now() + std::chrono::milliseconds(250)) : deadline;
            if (!waitFor(descriptor, POLLIN, slice)) {
                if (Clock::now() >= deadline) return {};
                if (auto why = watch()) return {std::nullopt, std::move(why)};
            }
        } else if (errno != EINTR) {
            return {};
        }
    }
}

/// The socket in the folder, when the folder is the user's own and the path fits a socket address.
std::optional<fs::path> socketIn(const fs::path& folder, bool make) {
    const auto path = folder / "velorametrics.socket";
    // The lock file tells the path as one line.
    if (!fitsSocketAddress(path) || path.native().find('\n') != std::string::npos) return std::nullopt;
    if (make) return makePrivateFolder(folder) ? std::optional(path) : std::nullopt;
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0) {
        const int why = errno;
        logRefusedFolder(folder, std::strerror(why));
        return std::nullopt;
    }
    if (const auto why = whyNotPrivate(opened.get())) {
        logRefusedFolder(folder, *why);
        return std::nullopt;
    }
    return path;
}

/// The lock file's name in the socket's folder.
constexpr const char* lockFileName = "velorametrics.lock";

/// The time a program that has taken the lock takes at most to write who it is into it.
constexpr auto lockWriteWindow = std::chrono::seconds(2);
/// The lock file's size, which the text it holds is padded to.
constexpr std::size_t lockFileSize = 4096;
/// The time a program takes at most to listen anew once its socket was removed (it looks
/// every `socketCheckInterval`).
constexpr auto socketCheckInterval = std::chrono::seconds(1);
constexpr auto socketRemakeWindow = std::chrono::seconds(3);

/// The connection as its reply sees it. The reply may come from any thread, the socket is
/// touched on its own thread only: `socket` is cleared there, under the mutex, as it goes.
struct Answering {
    std::mutex mutex;
    QLocalSocket* socket = nullptr;
    QThread* thread = nullptr;
    bool replied = false;
    /// The answer given on another thread, for the socket's thread to write.
    std::string pending;
};

/// Writes the answer and closes: on the socket's thread.
void writeAnswer(QLocalSocket& socket, const std::string& line) {
    if (socket.state() != QLocalSocket::ConnectedState) {
        logger().notice("A later start left before its answer");
        return;
    }
    socket.write(line.data(), static_cast<qint64>(line.size()));
    socket.disconnectFromServer();
}

/// A later start's connection. An answer given on another thread waits in `answering` and is
/// written when the socket's thread takes the event posted for it: the answer passes under the
/// mutex, and the event carries nothing.
class Connection final : public QLocalSocket {
public:
    Connection(std::shared_ptr<Answering> answering, QObject* parent)
        : QLocalSocket(parent), answering_(std::move(answering)) {}

    /// The program ends, its event loop done: a request not answered yet is answered `line`, and
    /// what was answered before goes out now, since no loop writes it any longer.
    void answerAtEnd(const std::string& line) {
        {
            std::lock_guard lock(answering_->mutex);
            if (!std::exchange(answering_->replied, true)) {
                answering_->pending.clear();
                write(line.data(), static_cast<qint64>(line.size()));
            } else if (!answering_->pending.empty()) {
                const auto pending = std::exchange(answering_->pending, {});
                write(pending.data(), static_cast<qint64>(pending.size()));
            }
        }
        flush();
        // Plain wait: at most 500 ms, once, at the program's end, when no event loop is left to
        // write the answer.
        if (bytesToWrite() > 0) waitForBytesWritten(500);
    }

protected:
    void customEvent(QEvent*) override {
        std::string line;
        {
            std::lock_guard lock(answering_->mutex);
            line = std::exchange(answering_->pending, {});
        }
        if (!line.empty()) writeAnswer(*this, line);
    }

private:
    const std::shared_ptr<Answering> answering_;
};

} // namespace

ProgramLock::~ProgramLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

ProgramLock::ProgramLock(ProgramLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), file_(std::move(other.file_)),
      state_(std::move(other.state_)), written_(std::move(other.written_)), heldElsewhere_(other.heldElsewhere_),
      cannotWrite_(other.cannotWrite_), occupied_(other.occupied_), failure_(std::move(other.failure_)) {}

ProgramLock& ProgramLock::operator=(ProgramLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        file_ = std::move(other.file_);
        state_ = std::move(other.state_);
        written_ = std::move(other.written_);
        heldElsewhere_ = other.heldElsewhere_;
        cannotWrite_ = other.cannotWrite_;
        occupied_ = other.occupied_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

namespace {

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

/// One line of the lock file: no line feed inside.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

/// Whether the process of this host is stopped (by a signal or a debugger).
bool isStopped(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/stat");
    std::string text;
    if (!std::getline(status, text)) return false;
    // The state follows the name in parentheses, which may hold any character.
    const auto end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && (text[end + 2] == 'T' || text[end + 2] == 't');
}

bool isAlive(pid_t process) { return process > 0 && (::kill(process, 0) == 0 || errno == EPERM); }

/// What lies in the lock file's place, said of a file status that is no regular file.
std::string occupantName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device file";
    return "something that is no file";
}

/// What lies in the lock file's place when it is something other than a regular file; none when
/// it is one, or nothing is there.
std::optional<std::string> occupantOf(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
    return occupantName(status.st_mode);
}

/// The lock file opened for reading and writing, made when missing; or why not: the system's
/// error, or what lies in its place instead of a file. Nothing that is no regular file is opened
/// (a FIFO or a device would block, or act on being opened), nor is a symbolic link followed.
struct OpenedLock {
    Descriptor file;
    int error = 0;
    std::optional<std::string> occupant;
};

OpenedLock openLockFile(const fs::path& path) {
    OpenedLock opened;
    if ((opened.occupant = occupantOf(path))) return opened;
    opened.file = Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (opened.file.get() < 0) {
        opened.error = errno;
        // Put there between the look and the opening.
        opened.occupant = occupantOf(path);
        return opened;
    }
    struct stat status {};
    if (::fstat(opened.file.get(), &status) != 0) {
        opened.error = errno;
        opened.file.reset();
    } else if (!S_ISREG(status.st_mode)) {
        opened.occupant = occupantName(status.st_mode);
        opened.file.reset();
    }
    return opened;
}

/// Holds the lock folder's own lock while this process clears the lock file's place: starts and
/// programs that clear at once take turns, and each looks at the place again in its turn, so none
/// removes what another put there meanwhile (a lock file that a program holds, once the place was
/// cleared). Waits a few seconds at most for its turn: a clearer stopped in the middle keeps no
/// start out for good.
class ClearingTurn {
public:
    explicit ClearingTurn(const fs::path& folder)
        : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (folder_.get() < 0) return;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            if (::flock(folder_.get(), LOCK_EX | LOCK_NB) == 0) return;
            if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() > deadline) {
                logger().warning("The turn to clear the program lock's place in {} was not had: cleared all the same",
                                 folder.string());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    Descriptor folder_; // closing it ends the turn
};

/// Frees the lock file's place when something that is no file took it: a symbolic link, a FIFO,
/// a socket or a device file goes (what a link names stays, and the others hold nothing of their
/// own), an empty folder goes, a folder with contents is moved aside beside it, where nothing of
/// it is lost. A regular file (a lock, which a program may hold) is never touched, nor is a place
/// that another cleared meanwhile. None once the place is free or holds a file (the caller then
/// looks again), else what is there and why it stays.
std::optional<std::string> clearLockPlace(const fs::path& file) {
    const ClearingTurn turn(file.parent_path());
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return std::nullopt; // gone meanwhile
    if (S_ISREG(status.st_mode)) return std::nullopt;
    const auto occupant = occupantName(status.st_mode);
    // Cleared by another meanwhile (nothing there, or a folder become a file): looked at again.
    const auto clearedMeanwhile = [](int why) { return why == ENOENT || why == ENOTDIR; };
    if (!S_ISDIR(status.st_mode)) {
        const bool link = S_ISLNK(status.st_mode);
        if (::unlink(file.c_str()) != 0) {
            const int why = errno;
            if (clearedMeanwhile(why)) return std::nullopt;
            return fmt::format("{}, which cannot be removed: {}", occupant, std::strerror(why));
        }
        logger().warning("The program lock {} was {}: removed{}", file.string(), occupant,
                         link ? " (what it named was left as it is)" : "");
        return std::nullopt;
    }
    if (::rmdir(file.c_str()) == 0) {
        logger().warning("The program lock {} was an empty folder: removed", file.string());
        return std::nullopt;
    }
    if (clearedMeanwhile(errno)) return std::nullopt;
    // Named with a final slash, the place is moved only while it is a folder: a lock file put
    // there meanwhile stays where the program that holds it made it.
    const auto folder = file.string() + "/";
    const auto stem = file.string() + fmt::format(".folder-{}-{}", ::getpid(),
                                                  std::chrono::duration_cast<std::chrono::seconds>(
                                                      std::chrono::system_clock::now().time_since_epoch())
                                                      .count());
    // Never onto a folder moved aside before (of the same process and second): each keeps its
    // own name.
    int why = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto aside = fs::path(attempt == 0 ? stem : fmt::format("{}-{}", stem, attempt));
        int moved = ::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        // A file system that cannot refuse to replace: only a name that is free is taken.
        if (moved != 0 && errno == EINVAL) {
            struct stat there {};
            moved = ::lstat(aside.c_str(), &there) == 0 ? (errno = EEXIST, -1) : ::rename(folder.c_str(), aside.c_str());
        }
        if (moved == 0) {
            logger().warning("The program lock {} was a folder with contents: moved to {}", file.string(),
                             aside.string());
            return std::nullopt;
        }
        why = errno;
        if (clearedMeanwhile(why)) return std::nullopt;
        if (why != EEXIST && why != ENOTEMPTY) break;
    }
    return fmt::format("a folder, which cannot be moved aside: {}", std::strerror(why));
}

} // namespace

ProgramLock ProgramLock::tryTake(const fs::path& folder) {
    const auto path = folder / lockFileName;
    auto opened = openLockFile(path);
    auto& file = opened.file;
    ProgramLock none;
    if (opened.occupant) {
        // Said by the start, which puts the place right (see clearPlace).
        none.occupied_ = true;
        none.failure_ = fmt::format("the program lock {} is {}", path.string(), *opened.occupant);
        return none;
    }
    if (file.get() < 0) {
        none.failure_ = fmt::format("the program lock {} cannot be made: {}", path.string(), std::strerror(opened.error));
        logger().error("{}", none.failure_);
        return none;
    }
    int locked;
    do
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    const int why = errno;
    if (locked == 0) {
        ProgramLock lock(file.release(), path);
        // A program whose lock says nothing of it would keep every later start waiting for it:
        // one that cannot write its lock (the folder is full, say) is no program.
        if (const auto why = lock.write("")) {
            lock = {};
            none.cannotWrite_ = true;
            none.failure_ = fmt::format("the program lock {} cannot be written: {}", path.string(), *why);
            logger().error("{}", none.failure_);
            return none;
        }
        return lock;
    }
    if (why == EWOULDBLOCK) {
        none.heldElsewhere_ = true;
    } else {
        none.failure_ = fmt::format("the program lock {} cannot be taken: {}", path.string(), std::strerror(why));
        logger().error("{}", none.failure_);
    }
    return none;
}

std::optional<std::string> ProgramLock::write(const std::string& state, bool log) {
    if (descriptor_ < 0) return std::nullopt;
    state_ = state;
    auto text = fmt::format("velorametrics program\npid {}\nhost {}\n{}", ::getpid(), oneLine(hostName()), state);
    // The file keeps one size, taken when the lock is: what is written later overwrites it in
    // place and needs no more room, so a full folder cannot leave the lock empty. The text is
    // padded with blanks; readers take a text that does not end in a line feed before them as
    // one still being written.
    if (text.size() > lockFileSize) {
        text.resize(lockFileSize - 1);
        text += '\n';
    }
    text.resize(lockFileSize, ' ');
    for (std::size_t written = 0; written < text.size();) {
        const auto count = ::pwrite(descriptor_, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            const int why = count < 0 ? errno : ENOSPC;
            if (log) logger().error("The program lock file could not be written: {}", std::strerror(why));
            return std::string(std::strerror(why));
        }
    }
    // What an earlier, longer file held beyond goes (this frees room, needs none).
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && status.st_size > static_cast<off_t>(lockFileSize)) {
        [[maybe_unused]] const int cut = ::ftruncate(descriptor_, static_cast<off_t>(lockFileSize));
    }
    written_ = std::move(text);
    return std::nullopt;
}

void ProgramLock::announceSocket(const fs::path& socket) {
    // The record is one field a line: a path with a line feed would add lines of its own (a
    // "pid" that is not this program's, say).
    if (socket.native().find('\n') != std::string::npos)
        return announceNoChannel("the path of its socket holds a line feed, which its lock cannot tell");
    write("socket " + socket.string() + "\n");
}

std::optional<std::string> ProgramLock::keep() {
    if (descriptor_ < 0) return std::nullopt;
    struct stat held {}, there {};
    if (::fstat(descriptor_, &held) != 0) return std::string(std::strerror(errno));
    if (::lstat(file_.c_str(), &there) != 0 || there.st_dev != held.st_dev || there.st_ino != held.st_ino) {
        // Removed or replaced: the lock on the old file keeps no later start out, since the
        // next one takes the file it finds. This program takes that file, or makes one.
        auto opened = openLockFile(file_);
        if (opened.occupant) {
            // Something that is no file in its place (a folder, a link, a FIFO): put aside, and
            // the lock made again.
            if (auto why = clearLockPlace(file_))
                return fmt::format("the program lock {} was replaced by {}", file_.string(), *why);
            opened = openLockFile(file_);
        }
        auto& file = opened.file;
        if (file.get() < 0) {
            return fmt::format("the program lock {} was removed, and it cannot be made again: {}", file_.string(),
                               opened.occupant ? "it is " + *opened.occupant + " again"
                                               : std::string(std::strerror(opened.error)));
        }
        int locked;
        do
            locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int why = errno;
            return why == EWOULDBLOCK ? fmt::format("the program lock {} was removed, and another process holds the "
                                                    "one made in its place",
                                                    file_.string())
                                      : fmt::format("the program lock {} was removed, and it cannot be taken again: {}",
                                                    file_.string(), std::strerror(why));
        }
        ::close(std::exchange(descriptor_, file.release()));
        const auto state = state_;
        if (auto why = write(state, false))
            return fmt::format("the program lock {} was taken again, but cannot be written: {}", file_.string(), *why);
        logger().warning("The program lock {} was removed or replaced: taken again", file_.string());
        return std::nullopt;
    }
    // Emptied or overwritten in place: it holds other bytes than those written.
    std::string text(written_.size() + 1, '\0');
    const auto count = ::pread(descriptor_, text.data(), text.size(), 0);
    if (count >= 0 && static_cast<std::size_t>(count) == written_.size() && text.compare(0, written_.size(), written_) == 0)
        return std::nullopt;
    const auto state = state_;
    if (auto why = write(state, false))
        return fmt::format("the program lock {} no longer says who holds it, and cannot be written: {}", file_.string(),
                           *why);
    logger().warning("The program lock {} no longer said who holds it: written again", file_.string());
    return std::nullopt;
}

std::optional<std::string> ProgramLock::clearPlace(const fs::path& folder) {
    const auto file = folder / lockFileName;
    if (auto why = clearLockPlace(file)) return fmt::format("the program lock {} is {}", file.string(), *why);
    return std::nullopt;
}

void ProgramLock::announceNoChannel(const std::string& reason) { write("no channel " + oneLine(reason) + "\n"); }

void ProgramLock::announceEnding() { write("ending\n"); }

std::optional<ProgramLock::Holder> ProgramLock::holder(const fs::path& folder) {
    const auto path = folder / lockFileName;
    // Nothing that is no file is opened: a FIFO in its place would keep the start waiting.
    if (occupantOf(path)) return std::nullopt;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // Only the user's own file is believed: what it names is where the request goes.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    // Read twice: a text read while it was being written in place reads otherwise the second time.
    const auto read = [&]() -> std::optional<std::string> {
        char buffer[2 * lockFileSize];
        const auto count = ::pread(file.get(), buffer, sizeof buffer, 0);
        if (count <= 0) return std::nullopt;
        std::string text(buffer, static_cast<std::size_t>(count));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const auto text = read().value_or("");
    if (text.empty() || text.back() != '\n' || !text.starts_with("velorametrics program\n") || read() != text)
        return std::nullopt;
    Holder holder;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.starts_with("pid ")) {
            const auto number = line.substr(4);
            std::from_chars(number.data(), number.data() + number.size(), holder.process);
        } else if (line.starts_with("host ")) {
            holder.host = line.substr(5);
        } else if (line.starts_with("socket ")) {
            holder.socket = fs::path(std::string(line.substr(7)));
        } else if (line.starts_with("no channel ")) {
            holder.noChannel = std::string(line.substr(11));
        } else if (line == "ending") {
            holder.ending = true;
        }
    }
    if (holder.process <= 0) return std::nullopt;
    return holder;
}

ProgramChannel::ProgramChannel(QObject* parent) : ProgramChannel(Limits{}, parent) {}

ProgramChannel::ProgramChannel(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), refusalLog_(new QTimer(this)) {
    refusalLog_->setSingleShot(true);
    connect(refusalLog_, &QTimer::timeout, this, &ProgramChannel::logRefusals);
}

ProgramChannel::~ProgramChannel() {
    // The connections go first: their ends are counted here.
    for (auto* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) delete socket;
    if (listener_ < 0) return;
    stopListening();
    // A later program may have replaced the socket; its own is left alone.
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
        ::unlink(path_.c_str());
}

namespace {

/// The socket's places for this user, in the order they are tried: the runtime folder the
/// session gives the user, taken as it is (never changed), then the program's own folders.
std::vector<fs::path> socketPaths() {
    std::vector<fs::path> paths;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        if (auto path = socketIn(runtime, false)) paths.push_back(std::move(*path));
    if (auto path = socketIn(platform::cacheDirectory() / "runtime", true)) paths.push_back(std::move(*path));
    // A temporary folder named by $TMPDIR that is none is no reason to end: the system's is taken.
    std::error_code error;
    auto temporary = fs::temp_directory_path(error);
    if (error) temporary = "/tmp";
    if (auto path = socketIn(temporary / ("velorametrics-" + std::to_string(::geteuid())), true))
        paths.push_back(std::move(*path));
    return paths;
}

} // namespace

std::optional<fs::path> ProgramChannel::socketPath() {
    auto paths = socketPaths();
    if (paths.empty()) return std::nullopt;
    return std::move(paths.front());
}

fs::path ProgramChannel::lockFolder() { return AppInfo::appGroupContainerURL(); }

namespace {

/// handOver to the socket at `path`; a socket of another user is logged when `logForeign`. The
/// watch, when given, may end the wait for the answer.
std::optional<ProgramAnswer> handOverAt(const fs::path& path, const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds timeout, uid_t user, bool logForeign = true,
                                        const Watch& watch = nullptr) {
    Descriptor socket;
    switch (connectTo(path, socket)) {
    case Reach::nobody: return std::nullopt;
    case Reach::busy: return ProgramAnswer{1, "The running program is busy with too many connections; try again."};
    case Reach::connected: break;
    }
    if (const auto peer = peerUser(socket.get()); !peer || *peer != user) {
        if (logForeign)
            logger().warning("The socket {} is held by user id {}, not by this user: nothing was handed over",
                             path.string(), peer ? std::to_string(*peer) : std::string("unknown"));
        return std::nullopt;
    }
    const auto deadline = Clock::now() + timeout;
    // A program that refuses the request answers before it closes: its answer is read even when
    // the request could not be sent whole.
    const bool sent = sendAll(socket.get(), encodeProgramRequest(arguments), deadline);
    const auto received = receiveLine(socket.get(), deadline, watch);
    if (received.givenUp) return ProgramAnswer{1, *received.givenUp};
    if (!received.line)
        return ProgramAnswer{1, sent ? "The running program gave no answer; the request may have been carried out there."
                                     : "The running program did not take the request."};
    try {
        return decodeProgramAnswer(*received.line);
    } catch (const ProgramMessageError& error) {
        return ProgramAnswer{1, std::string("The running program's answer could not be read: ") + error.what()};
    }
}

/// Why a later start cannot hand its request to the holder of the lock; none when it can (or
/// may soon, once the holder listens).
std::optional<std::string> whyNotToHolder(const ProgramLock::Holder& holder) {
    if (holder.host != hostName())
        return fmt::format("Velorametrics runs already for this user on the host \"{}\" (process {}), with the same "
                           "data folder; nothing was handed over. Work in that program, or end it first.",
                           holder.host, holder.process);
    if (holder.noChannel)
        return fmt::format("Velorametrics runs already for this user (process {}), but takes no requests from later "
                           "starts: {}. Nothing was handed over; open the files from its windows, or end it and start "
                           "again.",
                           holder.process, *holder.noChannel);
    if (isStopped(holder.process))
        return fmt::format("Velorametrics runs already for this user (process {}), but it is stopped; nothing was "
                           "handed over. Let it continue (kill -CONT {}) or end it, and start again.",
                           holder.process, holder.process);
    return std::nullopt;
}

} // namespace

std::optional<ProgramAnswer> ProgramChannel::handOver(const std::vector<std::string>& arguments,
                                                      std::chrono::milliseconds timeout, uid_t user) {
    const auto path = socketPath();
    if (!path) return std::nullopt;
    return handOverAt(*path, arguments, timeout, user);
}

ProgramChannel::Start ProgramChannel::claim(const std::vector<std::string>& arguments, std::chrono::milliseconds wait,
                                            std::chrono::milliseconds timeout, uid_t user) {
    const auto folder = lockFolder();
    {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return {ProgramAnswer{1, fmt::format("The folder {} cannot be made: {}; no program was started.",
                                                 folder.string(), error.message())},
                    {}};
    }
    const auto deadline = Clock::now() + wait;
    // Since when the holder has been unknown, and nothing has listened at the socket it names.
    constexpr auto never = Clock::time_point::max();
    Clock::time_point unknownHolderSince = never;
    Clock::time_point unusableSince = never;
    std::optional<fs::path> unreachable;
    Clock::time_point unreachableSince;
    bool toldOfEnding = false;
    // A program that ends answers a request it did not carry out so: this start waits for its
    // lock and carries the request out itself.
    const auto carriedOut = [&](std::optional<ProgramAnswer> answer) {
        if (answer && answer->ending) {
            if (!std::exchange(toldOfEnding, true))
                logger().info("The running program ends: this start carries the request out itself");
            return std::optional<ProgramAnswer>();
        }
        return answer;
    };
    for (bool first = true;; first = false) {
        auto lock = ProgramLock::tryTake(folder);
        if (lock.held()) {
            // A program that listens without holding the lock (one of an earlier build, whose lock
            // lay elsewhere) still gets the request.
            if (const auto path = socketPath())
                if (auto answer = carriedOut(handOverAt(*path, arguments, timeout, user))) return {std::move(answer), {}};
            return {std::nullopt, std::move(lock)};
        }
        // Without the lock a second program would share the user's data with the first.
        if (lock.cannotWrite())
            return {ProgramAnswer{1, "Velorametrics cannot start: " + lock.failure() +
                                         ". Later starts could not find the program; no program was started."},
                    {}};
        if (!lock.heldElsewhere()) {
            // Something else in the lock's place (a folder, a symbolic link, a FIFO), or a lock
            // that cannot be tried: a running program puts its lock right within a second or two,
            // and meanwhile answers at its socket.
            const auto now = Clock::now();
            if (unusableSince == never) unusableSince = now;
            if (now - unusableSince < std::min<Clock::duration>(lockWriteWindow, wait)) {
                for (const auto& path : socketPaths())
                    if (auto answer = carriedOut(handOverAt(path, arguments, timeout, user, false)))
                        return {std::move(answer), {}};
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            // No program put it right, so none runs: this start clears the place as a running
            // program would (nothing of what lay there is lost) and takes the lock.
            if (lock.occupied()) {
                if (auto why = ProgramLock::clearPlace(folder))
                    return {ProgramAnswer{1, "Velorametrics cannot start: " + *why +
                                                 ". Later starts could not find the program; no program was started."},
                            {}};
                unusableSince = never;
                continue;
            }
            return {ProgramAnswer{1, "Velorametrics cannot tell whether it runs already for this user: " +
                                         lock.failure() + ". No program was started."},
                    {}};
        }
        unusableSince = never;
        // The holder says where it listens once it does; what it wrote before (or what a program
        // that ended left) is read again until then.
        const auto holder = ProgramLock::holder(folder);
        const auto now = Clock::now();
        // (A process of another host is not seen from here.)
        const bool known = holder && (holder->host != hostName() || isAlive(holder->process));
        // A program writes who it is into the lock as soon as it holds it: a lock held for longer
        // that says nothing, or names a process that has ended, is held by something that will
        // not take the request.
        if (known) {
            unknownHolderSince = never;
        } else if (unknownHolderSince == never) {
            unknownHolderSince = now;
        } else if (now - unknownHolderSince >= lockWriteWindow) {
            const auto file = (folder / lockFileName).string();
            return {ProgramAnswer{1, fmt::format("The program lock {} is held, but it {}; nothing was handed over and no "
                                                 "program was started. End the process that holds it (fuser -v {}) "
                                                 "and start again.",
                                                 file,
                                                 holder ? fmt::format("names process {}, which has ended", holder->process)
                                                        : std::string("does not say by which program"),
                                                 file)},
                    {}};
        }
        if (known && holder->ending) {
            // It ends: its lock is let go soon, and then taken here.
        } else if (known) {
            if (auto why = whyNotToHolder(*holder)) return {ProgramAnswer{1, std::move(*why)}, {}};
            if (holder->socket) {
                const pid_t process = holder->process;
                const Watch watch = [process]() -> std::optional<std::string> {
                    if (!isStopped(process)) return std::nullopt;
                    return fmt::format("The running program (process {}) was stopped before it answered; the request "
                                       "is carried out there once it continues (kill -CONT {}).",
                                       process, process);
                };
                const auto handed = handOverAt(*holder->socket, arguments, timeout, user, first, watch);
                if (auto answer = carriedOut(handed)) return {std::move(answer), {}};
                // Nothing listens where the program said it does: its socket was removed. The
                // program makes another and says where, soon; until then the wait is short.
                if (handed) {
                    // Told that it ends: waiting for its lock.
                } else if (holder->socket != unreachable) {
                    unreachable = holder->socket;
                    unreachableSince = now;
                } else if (now - unreachableSince >= socketRemakeWindow) {
                    return {ProgramAnswer{1, fmt::format("Velorametrics runs already for this user (process {}), but "
                                                         "nothing listens at its socket {} any longer (was it "
                                                         "removed?), and it has made no other. Nothing was handed "
                                                         "over; end it and start again.",
                                                         holder->process, holder->socket->string())},
                            {}};
                }
            }
        }
        if (Clock::now() >= deadline)
            return {ProgramAnswer{1, fmt::format("The running program did not take requests within {} s; nothing was "
                                                 "handed over. Try again once it has started.",
                                                 std::chrono::ceil<std::chrono::seconds>(wait).count())},
                    {}};
        if (first) logger().info("The program runs already and is starting up: waiting for it to take the request");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ProgramChannel::listen(Handler handler) {
    handler_ = std::move(handler);
    if (!bindFirstFree()) return false;
    // A socket removed under the program (a cleaner of temporary files, the end of a session
    // that takes the runtime folder with it) is made anew, where it can be: the program would
    // otherwise run on without a door.
    if (!socketCheck_) {
        socketCheck_ = new QTimer(this);
        connect(socketCheck_, &QTimer::timeout, this, &ProgramChannel::checkSocket);
    }
    socketCheck_->start(socketCheckInterval);
    return true;
}

void ProgramChannel::keep(ProgramLock& lock) {
    lock_ = &lock;
    if (!lockCheck_) {
        lockCheck_ = new QTimer(this);
        connect(lockCheck_, &QTimer::timeout, this, &ProgramChannel::checkLock);
    }
    lockCheck_->start(socketCheckInterval);
}

void ProgramChannel::announceIn(ProgramLock& lock) {
    keep(lock);
    announce();
}

void ProgramChannel::checkLock() {
    if (!lock_) return;
    auto why = lock_->keep();
    if (why && why != lockFailure_) logger().error("Later starts may not find this program: {}", *why);
    lockFailure_ = std::move(why);
}

void ProgramChannel::announce() {
    if (!lock_) return;
    if (listener_ >= 0)
        lock_->announceSocket(path_);
    else
        lock_->announceNoChannel(failure_);
}

void ProgramChannel::end(ProgramLock* lock) {
    if (socketCheck_) socketCheck_->stop();
    if (lockCheck_) lockCheck_->stop();
    // From now on later starts wait for the lock to be let go, and take it.
    if (lock) lock->announceEnding();
    lock_ = nullptr;
    const auto line = encodeProgramAnswer(
        {1, "The running program ended before it carried the request out; this start carries it out itself.", true});
    // Those that connected and were not taken yet hear it without being read.
    if (listener_ >= 0) {
        for (;;) {
            const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (descriptor < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                break;
            }
            if (const auto peer = peerUser(descriptor); peer && *peer == limits_.user) {
                [[maybe_unused]] const auto sent = ::send(descriptor, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            ::close(descriptor);
        }
    }
    handler_ = nullptr;
    for (auto* connection : findChildren<Connection*>(Qt::FindDirectChildrenOnly)) connection->answerAtEnd(line);
    if (listener_ < 0) return;
    stopListening();
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
        ::unlink(path_.c_str());
    path_.clear();
}

void ProgramChannel::stopListening() {
    if (listener_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(listener_);
    listener_ = -1;
}

void ProgramChannel::checkSocket() {
    if (listener_ < 0) return;
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_dev == device_ &&
        status.st_ino == inode_)
        return;
    const auto removed = std::exchange(path_, {});
    logger().warning("The socket {} was removed: listening anew", removed.string());
    // What is there now is not this program's: it stays.
    stopListening();
    if (bindFirstFree()) {
        logger().notice("Listening for later starts at {}", path_.string());
    } else {
        failure_ = fmt::format("its socket {} was removed, and no other can be made: {}", removed.string(), failure_);
        logger().error("No channel for later starts: {}", failure_);
        socketCheck_->stop();
    }
    announce();
}

bool ProgramChannel::bindFirstFree() {
    failure_.clear();
    const auto paths = socketPaths();
    if (paths.empty()) {
        failure_ = "no folder that only this user can enter could be made";
        logger().error("No channel for later starts: {}", failure_);
        return false;
    }
    for (const auto& path : paths) {
        // A program of the user that answers keeps the socket. One nobody answers on was left by a
        // program that ended, and is replaced; so is one held by another user (which only the
        // superuser can place in this folder).
        {
            Descriptor probe;
            const auto reach = connectTo(path, probe);
            const auto peer = reach == Reach::connected ? peerUser(probe.get()) : std::nullopt;
            if (reach == Reach::busy || (peer && *peer == limits_.user)) {
                failure_ = fmt::format("a program of this user listens at {} already", path.string());
                return false;
            }
            if (reach == Reach::connected)
                logger().warning("The socket {} was held by user id {}: replaced", path.string(),
                                 peer ? std::to_string(*peer) : std::string("unknown"));
        }
        ::unlink(path.c_str());
        Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const auto address = socketAddress(path);
        if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(path.c_str(), 0600) != 0 || ::listen(listener.get(), 64) != 0) {
            // Read before anything else can change it (the logger's first use does).
            const int why = errno;
            failure_ = fmt::format("the socket {} cannot be made: {}", path.string(), std::strerror(why));
            logger().warning("No channel for later starts at {}: {}", path.string(), std::strerror(why));
            continue;
        }
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0) {
            device_ = status.st_dev;
            inode_ = status.st_ino;
        }
        path_ = path;
        listener_ = listener.release();
        notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ProgramChannel::acceptWaiting);
        failure_.clear();
        return true;
    }
    logger().error("No channel for later starts: {}", failure_);
    return false;
}

void ProgramChannel::acceptWaiting() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            serve(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: the connection stays queued, and listening pauses for a
        // moment rather than spin or end.
        logger().error("Accepting a later start failed: {}; listening again in a moment", std::strerror(errno));
        notifier_->setEnabled(false);
        QTimer::singleShot(500, this, [this] {
            if (notifier_) notifier_->setEnabled(true);
        });
        return;
    }
}

void ProgramChannel::logRefusals() {
    refusalLog_->stop();
    if (refusedSinceLog_ == 0) return;
    logger().warning("Refused {} connection(s): {} are being served, the most at once", refusedSinceLog_, connections_);
    refusedSinceLog_ = 0;
    lastRefusalLog_ = Clock::now();
}

void ProgramChannel::refuse(int descriptor, const ProgramAnswer& answer) {
    // The waiting peer reads this before it sees the end; a peer that reads nothing loses it.
    const auto line = encodeProgramAnswer(answer);
    [[maybe_unused]] const auto sent = ::send(descriptor, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(descriptor);
}

void ProgramChannel::serve(int descriptor) {
    if (const auto peer = peerUser(descriptor); !peer || *peer != limits_.user) {
        logger().warning("Refused a connection of user id {}: this program serves only user id {}",
                         peer ? std::to_string(*peer) : std::string("unknown"), limits_.user);
        ::close(descriptor);
        return;
    }
    if (connections_ >= limits_.maximumConnections) {
        // Logged once a second at most, however many a flood brings; what the last second of a
        // flood refused is logged when it has ended.
        ++refusedSinceLog_;
        if (Clock::now() - lastRefusalLog_ >= std::chrono::seconds(1))
            logRefusals();
        else if (!refusalLog_->isActive())
            refusalLog_->start(std::chrono::ceil<std::chrono::milliseconds>(lastRefusalLog_ + std::chrono::seconds(1) -
                                                                            Clock::now()));
        refuse(descriptor, {1, "The running program serves too many connections at once; try again in a moment."});
        return;
    }
    auto answering = std::make_shared<Answering>();
    auto* socket = new Connection(answering, this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++connections_;
    answering->socket = socket;
    answering->thread = socket->thread();
    connect(socket, &QObject::destroyed, this, [this, answering] {
        --connections_;
        std::lock_guard lock(answering->mutex);
        answering->socket = nullptr;
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that fails is closed and logged once; a later start that leaves (its own
    // end closed) is no failure.
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::PeerClosedError) return;
        QObject::disconnect(socket, &QLocalSocket::errorOccurred, nullptr, nullptr);
        logger().warning("A connection of a later start failed: {}; closed", socket->errorString().toStdString());
        socket->abort();
        socket->deleteLater();
    });
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket, timeout = limits_.requestTimeout] {
        logger().warning("Closed a connection that brought no whole request within {} ms", timeout.count());
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(limits_.requestTimeout);

    // The request is read as it arrives; what follows its line is not read.
    auto received = std::make_shared<std::string>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline, received, answering] {
        if (!deadline->isActive()) {
            socket->readAll();
            return;
        }
        const auto bytes = socket->readAll();
        received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const auto end = received->find('\n');
        if (end == std::string::npos && received->size() < largestProgramMessage) return;
        deadline->stop();
        // The request's work may end on any thread: the answer is written on the socket's.
        Reply reply = [answering](const ProgramAnswer& answer) {
            QLocalSocket* target = nullptr;
            {
                std::lock_guard lock(answering->mutex);
                if (std::exchange(answering->replied, true) || !answering->socket) return;
                if (QThread::currentThread() != answering->thread) {
                    // Posted while the socket is known to live: an event for a socket that goes
                    // before it runs goes with it.
                    answering->pending = encodeProgramAnswer(answer);
                    QCoreApplication::postEvent(answering->socket, new QEvent(QEvent::User));
                    return;
                }
                target = answering->socket;
            }
            // On the socket's own thread, where nothing else can delete it meanwhile.
            writeAnswer(*target, encodeProgramAnswer(answer));
        };
        if (end == std::string::npos) {
            logger().warning("Refused a request longer than {} bytes", largestProgramMessage);
            return reply({1, "The request is too long."});
        }
        std::vector<std::string> arguments;
        try {
            arguments = decodeProgramRequest(std::string_view(*received).substr(0, end));
        } catch (const ProgramMessageError& error) {
            logger().warning("A request could not be read: {}", error.what());
            return reply({1, "The request could not be read."});
        }
        received->clear();
        if (!handler_) return reply({1, "The program takes no requests."});
        // Nothing a request does ends the program: a failure is its answer.
        try {
            handler_(arguments, reply);
        } catch (const std::exception& error) {
            reply({1, error.what()});
        } catch (...) {
            reply({1, "The request failed."});
        }
    });
}

} // namespace velorametrics

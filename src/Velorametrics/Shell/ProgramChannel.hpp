#pragma once

// The running program's door for later starts. A start that finds a running program hands its
// files and intent options over a local socket and ends with the answer; the running program
// opens the files, carries out the intent and, once the request has run, answers with its
// outcome: the exit status of the later start and what it prints. One program per user
// session, so that every intent reaches the windows the user sees. The messages are those of
// ProgramMessage.hpp.
//
// The socket lives in a folder that only the user can enter: the user's runtime folder
// ($XDG_RUNTIME_DIR, when it is the user's own and closed to others), else the folder "runtime"
// of the program's cache folder, else /tmp/velorametrics-<uid>, each made with mode 0700 and
// taken only when it is a real folder of the user's own, closed to others; the program listens in
// the first of them where the socket can be made (one the user cannot write is passed over).
// Both sides check that
// the peer runs as the same user (SO_PEERCRED), so no other user's program receives a request or
// sends one.
//
// One program per user: the start that takes the user's program lock is the program, from its
// first moment until it ends; the kernel lets the lock go however the program ends, so a program
// that was killed leaves none behind. The lock is a file beside the user's data (the folder of
// the reference database, `lockFolder()`), locked with flock: every start of the user finds it
// there whatever its environment (with or without a runtime folder, from a desktop, ssh or
// cron), while the socket's folder may differ from start to start. The program writes into the
// lock file who it is (process, host) and where it listens, or why it cannot; a later start reads
// it from there; a lock file emptied, overwritten or removed under the program is written (or made
// and taken) again within a second or two, as a removed socket is; whatever is no regular file
// in its place (a folder, a symbolic link, a FIFO) is put aside or removed first. A start that
// finds such a thing there tries the socket meanwhile, and when no program has put its lock
// right within two seconds (none runs), clears the place itself and takes the lock. A program that ends says so in its lock and answers the requests it
// has not carried out that it did not: their starts wait for its lock and carry them out. A start
// that finds the lock held hands its request over, waiting for a bounded
// time while that program starts up; it ends at once, saying why, when that program cannot take
// requests, is stopped, or runs on another host that shares the data folder, when the lock says
// nothing of its holder a moment after it was taken (or names a process that has ended), and
// when nothing listens at the socket it names for a few seconds (a removed socket is made anew
// by the program within a second or two, or it says why it cannot). A lock that cannot be taken
// (the folder cannot be made or written), or that the start cannot write itself into (the
// folder is full), starts no program either: the start says why.
// A start that takes the lock while waiting (the program ended before it listened) becomes the
// program itself.
//
// The running program bounds what it serves: a connection must bring its whole request within a
// time limit, and only so many connections are served at once (later ones are answered "busy");
// each limit logs when it is hit, and the program keeps listening whatever a peer does.
//
// Main thread only, but for handOver and claim, which need no event loop, and the replies, which
// any thread may send: the answer is written on the socket's own thread.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "Velorametrics/Core/CommandLine/ProgramMessage.hpp"

class QSocketNotifier;
class QTimer;

namespace velorametrics {

/// The user's program lock, held by the program that serves the user's later starts for its life.
class ProgramLock {
public:
    /// Holds nothing.
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(ProgramLock&& other) noexcept;
    ProgramLock& operator=(ProgramLock&& other) noexcept;

    /// Takes the lock in `folder` without waiting, and writes this process into it; one that
    /// holds nothing when another process holds it, when the lock file cannot be made, or when
    /// this process cannot be written into it (`failure()` says why; the lock is let go then).
    static ProgramLock tryTake(const std::filesystem::path& folder);
    bool held() const noexcept { return descriptor_ >= 0; }
    /// Whether another process held the lock when it was tried.
    bool heldElsewhere() const noexcept { return heldElsewhere_; }
    /// Whether the lock was taken but this process could not be written into it.
    bool cannotWrite() const noexcept { return cannotWrite_; }
    /// Whether something that is no regular file lies in the lock file's place (a folder, a
    /// symbolic link, a FIFO, ...): nothing is opened there (see clearPlace).
    bool occupied() const noexcept { return occupied_; }
    /// Why the lock could not be tried or written (neither held here nor elsewhere).
    const std::string& failure() const noexcept { return failure_; }

    /// Tells later starts where this program listens, or why it takes no requests (held only).
    /// The file keeps the size it was given when the lock was taken, so these writes need no
    /// more room; one that fails nonetheless is logged, and the lock keeps saying who holds it.
    /// A socket path the record cannot hold (one with a line feed) is announced as no channel.
    void announceSocket(const std::filesystem::path& socket);
    void announceNoChannel(const std::string& reason);
    /// Tells later starts that this program ends: they wait until it lets the lock go, and take
    /// it (held only).
    void announceEnding();

    /// Keeps the lock file saying what this program last wrote (held only): one emptied or
    /// overwritten is written again, one removed or replaced is made anew and taken again
    /// (whatever else lies in its place is cleared as clearPlace does, a folder with contents
    /// moved aside to "velorametrics.lock.folder-<pid>-<time>"). None
    /// when the file says it now (or held nothing), else why it cannot (another process took the
    /// lock meanwhile, say).
    std::optional<std::string> keep();

    /// Frees the lock file's place in `folder` of what is no regular file, as keep does: a
    /// symbolic link, a FIFO, a socket or a device file and an empty folder are removed, a folder
    /// with contents is moved aside. None once the place is free (or holds a file), else why not.
    static std::optional<std::string> clearPlace(const std::filesystem::path& folder);

    /// The holder as it wrote itself into the lock file.
    struct Holder {
        pid_t process = 0;
        std::string host;
        /// Where it listens, once it does.
        std::optional<std::filesystem::path> socket;
        /// Why it takes no requests, when it cannot.
        std::optional<std::string> noChannel;
        /// It ends, and takes no more requests.
        bool ending = false;
    };
    /// What the lock file in `folder` says; none when it says nothing readable (yet).
    static std::optional<Holder> holder(const std::filesystem::path& folder);

private:
    ProgramLock(int descriptor, std::filesystem::path file) noexcept
        : descriptor_(descriptor), file_(std::move(file)) {}
    /// Writes who holds the lock and `state`; the system's reason when that fails (logged, unless
    /// the caller says it once itself).
    std::optional<std::string> write(const std::string& state, bool log = true);
    int descriptor_ = -1;
    /// The lock file, and what this program wrote into it last (padded as it was written).
    std::filesystem::path file_;
    std::string state_;
    std::string written_;
    bool heldElsewhere_ = false;
    bool cannotWrite_ = false;
    bool occupied_ = false;
    std::string failure_;
};

class ProgramChannel : public QObject {
public:
    struct Limits {
        /// The time a connection has to bring its whole request.
        std::chrono::milliseconds requestTimeout{10000};
        /// Connections served at once; one more is answered "busy" and closed.
        int maximumConnections = 16;
        /// The user whose programs this one talks to: the user running it (tests name another).
        uid_t user = ::geteuid();
    };

    /// Sends the answer; the first call counts, later ones do nothing. Any thread: the answer is
    /// written on the socket's (nothing, when the later start has gone meanwhile).
    using Reply = std::function<void(const ProgramAnswer& answer)>;
    /// Carries out the arguments of a later start (the program's name first) and replies once
    /// the request has run.
    using Handler = std::function<void(const std::vector<std::string>& arguments, Reply reply)>;

    /// With the default limits.
    explicit ProgramChannel(QObject* parent = nullptr);
    explicit ProgramChannel(Limits limits, QObject* parent = nullptr);
    ~ProgramChannel() override;

    /// The socket's path in the first folder for this user that only the user can enter, the
    /// folder made when missing; none when no such folder can be had.
    static std::optional<std::filesystem::path> socketPath();

    /// Hands the arguments to a running program of `user` and waits up to `timeout` for the
    /// outcome. None when no such program runs (or the socket belongs to another user): the
    /// caller then runs a program of its own. Once the request has gone out, a missing or
    /// unreadable answer is a failed outcome, never none, since the request may have run.
    static std::optional<ProgramAnswer> handOver(const std::vector<std::string>& arguments,
                                                 std::chrono::milliseconds timeout = std::chrono::minutes(5),
                                                 uid_t user = ::geteuid());

    /// What a start is: the program that serves the user, or a later start that handed its
    /// request over.
    struct Start {
        /// The running program's answer once the arguments were handed over (a failed one when
        /// no program listened within the wait); none when this start runs the program.
        std::optional<ProgramAnswer> answer;
        /// Held when this start runs the program.
        ProgramLock lock;
    };
    /// The folder of the user's program lock: the folder that holds the user's reference
    /// database's folder (the application-group container).
    static std::filesystem::path lockFolder();
    /// Takes the user's program lock, or hands the arguments over to the program that holds it,
    /// waiting up to `wait` for it to listen (it may still be starting up) and up to `timeout`
    /// for its answer. A lock that cannot be taken, a holder that takes no requests, is stopped
    /// or runs on another host: a failed answer at once, saying why. Something that is no file in
    /// the lock's place is left to a running program to put right for two seconds (at most
    /// `wait`), and then cleared by this start.
    static Start claim(const std::vector<std::string>& arguments,
                       std::chrono::milliseconds wait = std::chrono::minutes(2),
                       std::chrono::milliseconds timeout = std::chrono::minutes(5), uid_t user = ::geteuid());

    /// Listens for later starts, in the first of the socket's folders where a socket can be
    /// made; a socket left by a program that ended is replaced. False when a program of the user
    /// listens already, or no socket can be made (`failure()` says why). A socket removed while
    /// it listens is made anew (it looks every second), in the first folder where it can be.
    bool listen(Handler handler);
    /// Keeps `lock` saying who holds it and what was last announced in it, looking every
    /// second as it does at the socket (see ProgramLock::keep). The lock outlives the channel.
    void keep(ProgramLock& lock);
    /// Tells later starts through `lock` where it listens, or why it does not, now and whenever
    /// that changes; keeps the lock too. The lock outlives the channel.
    void announceIn(ProgramLock& lock);
    /// The program ends (its event loop has ended, or is about to): it takes no more requests,
    /// `lock` (when given) says so to later starts, and every request not answered yet, those
    /// still waiting to be taken too, is answered at once that it was not carried out, so that
    /// its start carries it out itself (see ProgramAnswer::ending). An answer given before and
    /// not yet written goes out now.
    void end(ProgramLock* lock);
    /// Where it listens (empty while it does not).
    const std::filesystem::path& path() const noexcept { return path_; }
    /// Why the last `listen` failed.
    const std::string& failure() const noexcept { return failure_; }

    /// The connections being served now.
    int connectionCount() const noexcept { return connections_; }

private:
    /// Binds in the first of the socket's folders where it can; `failure_` says why not.
    bool bindFirstFree();
    void stopListening();
    /// Listens anew when the socket is no longer the one it bound.
    void checkSocket();
    /// Writes the lock again when it no longer says what it was told.
    void checkLock();
    void announce();
    void acceptWaiting();
    void serve(int descriptor);
    void refuse(int descriptor, const ProgramAnswer& answer);
    void logRefusals();

    Limits limits_;
    Handler handler_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::filesystem::path path_;
    std::string failure_;
    /// The socket file as bound, so that only our own is removed at the end.
    std::uint64_t device_ = 0, inode_ = 0;
    int connections_ = 0;
    /// Refusals at the connection limit since it was last logged, and when that was; the timer
    /// logs those of a flood that ended before the next log was due.
    int refusedSinceLog_ = 0;
    std::chrono::steady_clock::time_point lastRefusalLog_{};
    QTimer* refusalLog_ = nullptr;
    QTimer* socketCheck_ = nullptr;
    QTimer* lockCheck_ = nullptr;
    ProgramLock* lock_ = nullptr;
    /// Why the lock could not be kept when it was last looked at, so that it is logged once.
    std::optional<std::string> lockFailure_;
};

} // namespace velorametrics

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
// taken only when it is a real folder of the user's own, closed to others. Both sides check that
// the peer runs as the same user (SO_PEERCRED), so no other user's program receives a request or
// sends one.
//
// The running program bounds what it serves: a connection must bring its whole request within a
// time limit, and only so many connections are served at once (later ones are answered "busy");
// each limit logs when it is hit, and the program keeps listening whatever a peer does.
//
// Main thread only, but for handOver, which needs no event loop.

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

namespace velorametrics {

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

    /// Sends the answer; the first call counts, later ones do nothing. Main thread.
    using Reply = std::function<void(const ProgramAnswer& answer)>;
    /// Carries out the arguments of a later start (the program's name first) and replies once
    /// the request has run.
    using Handler = std::function<void(const std::vector<std::string>& arguments, Reply reply)>;

    /// With the default limits.
    explicit ProgramChannel(QObject* parent = nullptr);
    explicit ProgramChannel(Limits limits, QObject* parent = nullptr);
    ~ProgramChannel() override;

    /// The socket's path for this user, its folder made when missing; none when no folder
    /// that only the user can enter can be had.
    static std::optional<std::filesystem::path> socketPath();

    /// Hands the arguments to a running program of `user` and waits up to `timeout` for the
    /// outcome. None when no such program runs (or the socket belongs to another user): the
    /// caller then runs a program of its own. Once the request has gone out, a missing or
    /// unreadable answer is a failed outcome, never none, since the request may have run.
    static std::optional<ProgramAnswer> handOver(const std::vector<std::string>& arguments,
                                                 std::chrono::milliseconds timeout = std::chrono::minutes(5),
                                                 uid_t user = ::geteuid());

    /// Listens for later starts; a socket left by a program that ended is replaced. False when
    /// a program of the user listens already, or the socket cannot be made (the program then
    /// runs on alone).
    bool listen(Handler handler);

    /// The connections being served now.
    int connectionCount() const noexcept { return connections_; }

private:
    void acceptWaiting();
    void serve(int descriptor);
    void refuse(int descriptor, const ProgramAnswer& answer);

    Limits limits_;
    Handler handler_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::filesystem::path path_;
    /// The socket file as bound, so that only our own is removed at the end.
    std::uint64_t device_ = 0, inode_ = 0;
    int connections_ = 0;
    /// Refusals at the connection limit since it was last logged, and when that was.
    int refusedSinceLog_ = 0;
    std::chrono::steady_clock::time_point lastRefusalLog_{};
};

} // namespace velorametrics

/*
 * Forks and executes a program, then serves its input and output from a single poll loop until it
 * exits or has to be killed. Descriptor closes the pipe and socket ends, and Child owns the
 * process id, so an exception from the output handler still ends and reaps the child. The loop has
 * two phases: while output is open it polls the descriptors, and after that it only waits for the
 * exit. The stop and the time limit are checked on each round of both.
 */
#include "Platform/Foundation/ChildProcess.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Foundation/Error.hpp"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

/// A file descriptor closed when it ends.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

[[noreturn]] void failToStart(const std::string& what) {
    throw Error("Cannot start a child process: " + what + " (" + std::strerror(errno) + ")");
}

ChildProcessEnd endOf(int status) {
    if (WIFSIGNALED(status)) return {ChildProcessEnd::Kind::signalled, WTERMSIG(status)};
    // A status that is neither a signal nor an exit gives the code -1.
    return {ChildProcessEnd::Kind::exited, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// The started child: killed and reaped when it ends unreaped, also when the output handler
/// throws.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        // The id is -1 once the child is reaped, so no signal goes to another process that has
        // since been given the same number.
        if (pid_ > 0) (void)kill(ChildProcessEnd::Kind::cancelled);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ChildProcessEnd kill(ChildProcessEnd::Kind kind) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        // A wait interrupted by a signal is repeated; otherwise the killed child would stay behind
        // as a zombie.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return {kind, 0};
    }
    /// The end of a child that has exited, or none while it runs.
    std::optional<ChildProcessEnd> poll() {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return endOf(status);
        }
        // A wait can fail with ECHILD, for example when the process ignores SIGCHLD. There is
        // nothing left to reap then, so the child counts as exited with the unknown status -1.
        if (done < 0 && errno != EINTR) {
            pid_ = -1;
            return ChildProcessEnd{ChildProcessEnd::Kind::exited, -1};
        }
        return std::nullopt;
    }

private:
    pid_t pid_;
};

} // namespace

ChildProcessEnd runChildProcess(const ChildProcessOptions& options, const ChildOutputHandler& output,
                                const std::stop_token& stop) {
    // Everything the child needs is prepared before the fork: between fork and exec only
    // async-signal-safe calls are allowed in a program with threads.
    std::vector<std::string> texts;
    texts.push_back(options.program.string());
    texts.insert(texts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `texts`, so that vector must not change from here
    // until the fork.
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = options.environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view inherited(*entry);
        // The name keeps its "=": "PATH=/bin" gives "PATH=", which "PATH=/opt" replaces and
        // "PATHS=x" does not.
        const auto name = inherited.substr(0, inherited.find('=') + 1);
        const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                          [&](const std::string& v) { return v.compare(0, name.size(), name) == 0; });
        if (!replaced) variables.emplace_back(inherited);
    }
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Standard input is a socket so that writing to a child that has gone raises no SIGPIPE.
    int inputPair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0) failToStart("socketpair");
    Descriptor inputParent(inputPair[0]), inputChild(inputPair[1]);
    int outputPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) failToStart("pipe");
    Descriptor outputParent(outputPipe[0]), outputChild(outputPipe[1]);
    Descriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (nothing.get() < 0) failToStart("/dev/null");

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) failToStart("fork");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal will come; the changed
        // parent id shows it.
        if (::getppid() != parent) ::_exit(127);
        // The signal mask survives exec, so signals blocked in the calling thread would otherwise
        // stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (options.addressSpaceLimit) {
            const rlimit space{static_cast<rlim_t>(*options.addressSpaceLimit),
                               static_cast<rlim_t>(*options.addressSpaceLimit)};
            if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(127);
        }
        // Descriptors made by dup2 do not inherit close-on-exec, so these three reach the program.
        // close_range then closes the rest, also those opened elsewhere without O_CLOEXEC.
        if (::dup2(inputChild.get(), 0) < 0 || ::dup2(outputChild.get(), 1) < 0 || ::dup2(nothing.get(), 2) < 0)
            ::_exit(127);
        ::close_range(3, ~0u, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Child child(pid);
    inputChild.reset();
    // While the parent held this write end, reading the output would never report its end.
    outputChild.reset();
    nothing.reset();
    ::fcntl(inputParent.get(), F_SETFL, O_NONBLOCK);

    const auto deadline = Clock::now() + options.timeLimit;
    std::size_t written = 0;
    // With nothing to send, closing at once gives the child end-of-file instead of a read that
    // never returns.
    if (options.input.empty()) inputParent.reset();
    std::array<std::uint8_t, 1 << 16> buffer;
    for (;;) {
        // Tested before the time limit, so a stop wins when both apply.
        if (stop.stop_requested()) return child.kill(ChildProcessEnd::Kind::cancelled);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions: 0.6 ms left counts as 0 and ends the child.
        if (left.count() <= 0) return child.kill(ChildProcessEnd::Kind::timedOut);
        // Short slices, so that a stop is noticed soon.
        const int slice = static_cast<int>(std::min<std::int64_t>(left.count(), 20));
        if (outputParent.get() < 0) {
            // The output has ended: wait for the exit.
            if (const auto end = child.poll()) return *end;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(slice, 1)));
            continue;
        }
        std::array<pollfd, 2> fds{};
        nfds_t count = 0;
        fds[count++] = {outputParent.get(), POLLIN, 0};
        // Leaves the input out once it is closed, so `count` tells below whether fds[1] is in use.
        if (inputParent.get() >= 0) fds[count++] = {inputParent.get(), POLLOUT, 0};
        const int ready = ::poll(fds.data(), count, slice);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return child.kill(ChildProcessEnd::Kind::outputRefused);
        }
        if (count > 1 && fds[1].revents) {
            const ::ssize_t n = ::send(inputParent.get(), options.input.data() + written, options.input.size() - written,
                                       MSG_NOSIGNAL | MSG_DONTWAIT);
            // A send may take only part: of 100000 bytes it might take 60000, and a later round
            // sends the other 40000.
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing marks the end of input for the child. An error such as EPIPE means that it
            // reads no more; the rest of the input is dropped, but its output is still collected.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) inputParent.reset();
        }
        // Any event counts, not just POLLIN: a hang-up must lead to the read that finds the end.
        if (fds[0].revents) {
            const ::ssize_t n = ::read(outputParent.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                outputParent.reset();
                continue;
            }
            if (!output(buffer.data(), static_cast<std::size_t>(n)))
                return child.kill(ChildProcessEnd::Kind::outputRefused);
        }
    }
}

} // namespace platform

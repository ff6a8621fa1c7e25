#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numeric>
#include <regex>
#include <thread>

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

#include "../Views/QtTestApplication.hpp"
#include "LogCapture.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Shell/ProgramChannel.hpp"

namespace velorametrics {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

/// Sets an environment variable for the test's time (unsets it for none).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        set(value);
    }
    ~ScopedVariable() { set(saved_); }

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> saved_;
};

/// A runtime folder of the test's own (mode 0700, as a session makes it), so that no running
/// program is reached.
class RuntimeFolder {
public:
    testsupport::TemporaryFolder folder;
    ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.path.string()};
};

/// What Qt warns of while it lives (a socket touched from a thread it does not belong to, say).
class QtWarnings {
public:
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::collect); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static std::vector<std::string> taken() {
        std::lock_guard lock(mutex());
        return std::exchange(messages(), {});
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        std::lock_guard lock(mutex());
        messages().push_back(message.toStdString());
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> m;
        return m;
    }
    QtMessageHandler previous_ = nullptr;
};

/// The channel's log while it lives.
testsupport::LogCapture channelLog() { return {"edu.Marnwick.Vexa.Tolvo.Velorametrics", "ProgramChannel"}; }

/// Runs `work` on a thread of its own while this thread serves the channel's events.
template <typename Work> auto whileServing(Work work) {
    std::optional<decltype(work())> result;
    std::atomic<bool> done = false;
    std::thread other([&] {
        result = work();
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    return std::move(*result);
}

std::optional<ProgramAnswer> ask(const Arguments& arguments) {
    return whileServing([&] { return ProgramChannel::handOver(arguments, 5s); });
}

/// Serves events for a while.
void serveFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// A peer written by hand: connects to the channel's socket and sends whatever it is given.
class RawPeer {
public:
    RawPeer() {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = ProgramChannel::socketPath().value();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) const {
        [[maybe_unused]] const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    /// Everything the program sends until it closes, waiting up to `time` (none when it keeps
    /// the connection open).
    std::optional<std::string> receiveAll(std::chrono::milliseconds time) const {
        std::string received;
        const auto end = std::chrono::steady_clock::now() + time;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buffer[4096];
            const auto count = ::recv(fd_, buffer, sizeof buffer, 0);
            if (count <= 0) return received;
            received.append(buffer, static_cast<std::size_t>(count));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A test never reaches a program of the user that runs beside the suite: every place where a
// socket of the channel may lie is inside the folders of the test process's own, with the
// session's runtime folder or without one (where a program's socket lies in the temporary folder).
TEST(ProgramChannel, EverySocketPlaceOfATestIsItsOwn) {
    const char* own = std::getenv("VELO_TEST_FOLDERS");
    ASSERT_TRUE(own && *own);
    for (const bool withRuntime : {true, false}) {
        std::optional<ScopedVariable> none;
        if (!withRuntime) none.emplace("XDG_RUNTIME_DIR", std::nullopt);
        const auto path = ProgramChannel::socketPath();
        ASSERT_TRUE(path);
        EXPECT_TRUE(path->string().starts_with(std::string(own) + "/")) << path->string();
    }
    EXPECT_TRUE(fs::temp_directory_path().string().starts_with(own));
    EXPECT_TRUE(std::string(std::getenv("HOME")).starts_with(own));
}

TEST(ProgramChannel, ALaterStartHearsTheOutcomeOnceTheRequestHasRun) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    EXPECT_EQ(ProgramChannel::socketPath(), runtime.folder.path / "velorametrics.socket");
    EXPECT_FALSE(ProgramChannel::handOver({"velorametrics", "--open-about"}, 500ms)) << "no program runs";

    std::vector<Arguments> received;
    auto running = std::make_unique<ProgramChannel>();
    ASSERT_TRUE(running->listen([&](const Arguments& arguments, ProgramChannel::Reply reply) {
        received.push_back(arguments);
        if (arguments.size() > 1 && arguments[1] == "--throw") throw std::runtime_error("the request broke");
        if (arguments.size() > 1 && arguments[1] == "--bad") return reply({2, "--bad is unknown"});
        // The answer waits for the request's work, which ends later.
        QTimer::singleShot(50, [reply] { reply({1, "Failed to copy reference database! disk full"}); });
    }));
    EXPECT_EQ(ask({"velorametrics", "--export-data", "exportReferenceDatabase"}),
              (ProgramAnswer{1, "Failed to copy reference database! disk full"}));
    EXPECT_EQ(ask({"velorametrics", "--bad"}), (ProgramAnswer{2, "--bad is unknown"}));
    EXPECT_EQ(ask({"velorametrics", "--throw"}), (ProgramAnswer{1, "the request broke"}));
    EXPECT_EQ(received.size(), 3u);

    // A second program finds the socket taken and leaves it to the first.
    ProgramChannel second;
    EXPECT_FALSE(second.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({}); }));
    EXPECT_EQ(ask({"velorametrics", "--bad"}), (ProgramAnswer{2, "--bad is unknown"})) << "the first still answers";

    // A program that ends removes its socket; a file that nobody answers on (a program that ended
    // without closing it) is taken over.
    running.reset();
    EXPECT_FALSE(fs::exists(runtime.folder.path / "velorametrics.socket"));
    { std::ofstream stale(runtime.folder.path / "velorametrics.socket"); }
    ProgramChannel next;
    EXPECT_TRUE(next.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({0, "next"}); }));
    EXPECT_EQ(ask({"velorametrics"}), (ProgramAnswer{0, "next"}));
}

TEST(ProgramChannel, FileNamesArriveAsBytesAndNoPeerEndsTheProgram) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    std::vector<Arguments> received;
    ProgramChannel running;
    ASSERT_TRUE(running.listen([&](const Arguments& arguments, const ProgramChannel::Reply& reply) {
        received.push_back(arguments);
        reply({1, arguments.back() + ": no such file. The file was left as it is."});
    }));
    const Arguments odd{"velorametrics", "/home/ada/run\xFF\xFE.vlr"};
    EXPECT_EQ(ask(odd), (ProgramAnswer{1, "/home/ada/run\\xFF\\xFE.vlr: no such file. The file was left as it is."}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], odd) << "the name's bytes, not a text made of them";

    // Hostile lines: each is answered and closed, and nothing reaches the handler.
    const std::string refusedLines[]{
        "{\"arguments\":[\"velorametrics\",\"\xFF\"]}\n", // raw bytes in JSON text
        "{\"arguments\":[\"velorametrics\",{\"bytes\":\"***\"}]}\n",
        "\n",
        std::string(3, '\0') + "\n",
        std::string(200000, '[') + "\n",
    };
    for (const auto& line : refusedLines) {
        const RawPeer peer;
        ASSERT_TRUE(peer.connected());
        peer.send(line);
        const auto answer = whileServing([&] { return peer.receiveAll(5s); });
        EXPECT_EQ(answer, encodeProgramAnswer({1, "The request could not be read."})) << line.substr(0, 40);
    }
    {
        const RawPeer endless;
        whileServing([&] {
            for (std::size_t sent = 0; sent <= largestProgramMessage; sent += 65536) endless.send(std::string(65536, 'a'));
            return 0;
        });
        EXPECT_EQ(whileServing([&] { return endless.receiveAll(5s); }), encodeProgramAnswer({1, "The request is too long."}));
    }
    { const RawPeer gone; } // connects and leaves at once
    serveFor(50ms);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(ask({"velorametrics", "a.vlr"}), (ProgramAnswer{1, "a.vlr: no such file. The file was left as it is."}));
    EXPECT_EQ(running.connectionCount(), 0);
}

TEST(ProgramChannel, IdleConnectionsCloseAndAFloodIsAnsweredBusyWhileTheProgramListensOn) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    ProgramChannel::Limits limits;
    limits.requestTimeout = 400ms;
    limits.maximumConnections = 4;
    ProgramChannel running(limits);
    ASSERT_TRUE(running.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({}); }));
    auto log = channelLog();

    std::vector<std::unique_ptr<RawPeer>> flood;
    for (int i = 0; i < 40; ++i) flood.push_back(std::make_unique<RawPeer>());
    serveFor(100ms);
    EXPECT_EQ(running.connectionCount(), 4);
    const auto busy = encodeProgramAnswer(
        {1, "The running program serves too many connections at once; try again in a moment."});
    for (std::size_t i = 4; i < flood.size(); ++i) EXPECT_EQ(flood[i]->receiveAll(1s), busy) << i;
    // A later start meanwhile is told so and does not start a program of its own.
    EXPECT_EQ(ask({"velorametrics"}), decodeProgramAnswer(busy.substr(0, busy.size() - 1)));
    // Every refusal is counted in the log, those of the flood's last second too, once it ended.
    serveFor(1100ms);
    int refused = 0;
    const std::regex counted("Refused ([0-9]+) connection\\(s\\): [0-9]+ are being served, the most at once");
    for (const auto& message : log.messages())
        if (std::smatch match; std::regex_match(message, match, counted)) refused += std::stoi(match[1]);
    EXPECT_EQ(refused, 37);

    // The idle ones are closed after the time limit; the socket stays, and the next start is served.
    serveFor(600ms);
    EXPECT_EQ(running.connectionCount(), 0);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(flood[i]->receiveAll(1s), std::string()) << "closed, no answer";
    EXPECT_TRUE(fs::exists(runtime.folder.path / "velorametrics.socket"));
    EXPECT_EQ(ask({"velorametrics"}), ProgramAnswer{});

    // A peer that sends its request slowly is held to the same limit.
    const RawPeer slow;
    slow.send("{\"arguments\":");
    serveFor(200ms);
    slow.send("[\"velorametrics\"");
    EXPECT_EQ(whileServing([&] { return slow.receiveAll(2s); }), std::string());
}

TEST(ProgramChannel, OnlyProgramsOfTheSameUserTalk) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    const uid_t someoneElse = ::geteuid() + 4242;
    int handled = 0;
    const auto handler = [&handled](const Arguments&, const ProgramChannel::Reply& reply) {
        ++handled;
        reply({});
    };
    {
        // The program refuses a peer of another user: it is closed unheard.
        ProgramChannel::Limits limits;
        limits.user = someoneElse;
        ProgramChannel running(limits);
        ASSERT_TRUE(running.listen(handler));
        const auto answer = ask({"velorametrics", "--open-about"});
        ASSERT_TRUE(answer);
        EXPECT_NE(answer->status, 0);
        EXPECT_EQ(handled, 0);

        // A program that meets a socket of a user other than its own in its folder replaces it.
        ProgramChannel::Limits other;
        other.user = someoneElse + 1;
        ProgramChannel replacing(other);
        EXPECT_TRUE(replacing.listen(handler));
    }
    // A later start hands nothing to a program of another user: it runs on its own.
    ProgramChannel running;
    ASSERT_TRUE(running.listen(handler));
    EXPECT_FALSE(whileServing([&] { return ProgramChannel::handOver({"velorametrics", "secret.vlr"}, 2s, someoneElse); }));
    serveFor(50ms);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(ask({"velorametrics"}), ProgramAnswer{});
    EXPECT_EQ(handled, 1);
}

TEST(ProgramChannel, TheSocketLivesInAFolderOnlyTheUserCanEnter) {
    testsupport::qtApplication();
    testsupport::TemporaryFolder home;
    const auto savedCache = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(home.path / "cache");
    ScopedVariable temporary("TMPDIR", (home.path / "tmp").string());
    fs::create_directory(home.path / "tmp");
    const auto mode = [](const fs::path& folder) {
        struct stat status {};
        return ::lstat(folder.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    const auto cacheFolder = home.path / "cache" / "runtime";
    const auto temporaryFolder = home.path / "tmp" / ("velorametrics-" + std::to_string(::geteuid()));
    {
        // A runtime folder that others may enter is not used, nor changed.
        testsupport::TemporaryFolder open;
        fs::permissions(open.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        ScopedVariable runtime("XDG_RUNTIME_DIR", open.path.string());
        auto log = channelLog();
        EXPECT_EQ(ProgramChannel::socketPath(), cacheFolder / "velorametrics.socket");
        EXPECT_EQ(ProgramChannel::socketPath(), cacheFolder / "velorametrics.socket");
        EXPECT_EQ(mode(open.path), 0755u);
        EXPECT_EQ(log.count("warning|The folder " + open.path.string() + " is not used for the socket: others may enter it (mode 755)"), 1u)
            << "said once, however often the folder is looked for";
    }
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(ProgramChannel::socketPath(), cacheFolder / "velorametrics.socket");
    EXPECT_EQ(mode(cacheFolder), 0700u);
    // The user's own folder that others could enter is closed to them.
    fs::permissions(cacheFolder, fs::perms::all);
    EXPECT_EQ(ProgramChannel::socketPath(), cacheFolder / "velorametrics.socket");
    EXPECT_EQ(mode(cacheFolder), 0700u);

    // A link in the folder's place (which another user could point anywhere) is refused; so is
    // a folder another user made first.
    fs::remove(cacheFolder);
    fs::create_directory(home.path / "elsewhere");
    fs::create_directory_symlink(home.path / "elsewhere", cacheFolder);
    auto log = channelLog();
    EXPECT_EQ(ProgramChannel::socketPath(), temporaryFolder / "velorametrics.socket");
    EXPECT_EQ(mode(temporaryFolder), 0700u);
    EXPECT_EQ(log.count("warning|The folder " + cacheFolder.string() + " is not used for the socket: it is a symbolic link"), 1u)
        << "the folder passed over says why";
    if (::geteuid() == 0) {
        // Only the superuser can make a folder that belongs to someone else.
        ASSERT_EQ(::chown(temporaryFolder.c_str(), 4242, 4242), 0);
        EXPECT_FALSE(ProgramChannel::socketPath());
        EXPECT_EQ(log.count("warning|The folder " + temporaryFolder.string() + " is not used for the socket: it belongs to user id 4242"), 1u);
        ProgramChannel alone;
        EXPECT_FALSE(alone.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({}); }));
        EXPECT_FALSE(ProgramChannel::handOver({"velorametrics"}, 500ms)) << "the start runs a program of its own";
    }
    platform::setCacheDirectoryOverride(savedCache);
}

// The request's work may end on a worker, where the last copy of its reply goes: the answer is
// written on the socket's own thread all the same, each time, and a reply to a start that left
// is dropped. Qt says nothing of sockets touched from other threads.
TEST(ProgramChannel, AnAnswerSentFromAnotherThreadIsWrittenOnTheSocketsOwn) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    const QtWarnings warnings;
    std::vector<std::thread> workers;
    ProgramChannel running;
    ASSERT_TRUE(running.listen([&](const Arguments& arguments, ProgramChannel::Reply reply) {
        const auto late = arguments.back() == "--late" ? 200ms : 0ms;
        workers.emplace_back([late, text = arguments.back(), reply = std::move(reply)]() mutable {
            std::this_thread::sleep_for(late);
            const auto last = std::move(reply);
            last({1, text + " failed"});
        });
    }));
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(ask({"velorametrics", std::to_string(i)}), (ProgramAnswer{1, std::to_string(i) + " failed"})) << i;
    {
        const RawPeer leaving;
        leaving.send(encodeProgramRequest({"velorametrics", "--late"}));
        serveFor(50ms);
    }
    serveFor(400ms);
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(ask({"velorametrics", "next"}), (ProgramAnswer{1, "next failed"}));
    for (auto& worker : workers)
        if (worker.joinable()) worker.join();
    serveFor(50ms);
    EXPECT_EQ(running.connectionCount(), 0);
    EXPECT_EQ(QtWarnings::taken(), std::vector<std::string>{});
}

/// The user's data folder of the test's own, where the program lock lies.
class LockFolder {
public:
    LockFolder() { AppInfo::setFolderRoots(folder.path / "support", folder.path / "group"); }
    ~LockFolder() { AppInfo::setFolderRoots(std::nullopt, std::nullopt); }
    fs::path path() const { return folder.path / "group"; }
    fs::path file() const { return path() / "velorametrics.lock"; }
    /// Writes the lock file as a holder would.
    void pretend(pid_t process, const std::string& host, const std::string& state) const {
        std::ofstream(file(), std::ios::trunc) << "velorametrics program\npid " << process << "\nhost " << host << "\n" << state;
    }

private:
    testsupport::TemporaryFolder folder;
};

/// Runs `work` while no file may grow: a write fails as on a full disk (with the signal it sends
/// ignored).
void withFullDisk(const std::function<void()>& work) {
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    work();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

std::string thisHost() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// One program per user: the start that takes the lock is the program; a start that finds it
// held waits until that program listens and hands its request over, or says so when it never
// does, or becomes the program when the holder ends first (the lock of a program that ended is
// no longer held, whatever file it left).
/// A program of the test's own: it holds the user's lock, listens, says so in its lock and
/// answers every request "heard <its last argument>".
class HearingProgram {
public:
    HearingProgram() : start(ProgramChannel::claim({"velorametrics"}, 1s, 5s)) {
        listening_ = start.lock.held() && channel.listen([](const Arguments& arguments, const ProgramChannel::Reply& reply) {
            reply({0, "heard " + arguments.back()});
        });
        if (listening_) channel.announceIn(start.lock);
    }
    bool listens() const { return listening_; }
    ProgramChannel::Start start;
    ProgramChannel channel;

private:
    bool listening_ = false;
};

TEST(ProgramChannel, TheProgramLockDecidesWhichStartIsTheProgram) {
    testsupport::qtApplication();
    RuntimeFolder runtime;
    const LockFolder data;
    EXPECT_EQ(ProgramChannel::lockFolder(), data.path());
    auto first = ProgramChannel::claim({"velorametrics"}, 1s, 5s);
    EXPECT_FALSE(first.answer);
    ASSERT_TRUE(first.lock.held());
    EXPECT_TRUE(fs::exists(data.file())) << "beside the user's data, not in the runtime folder";
    EXPECT_FALSE(fs::exists(runtime.folder.path / "velorametrics.lock"));
    const auto holder = ProgramLock::holder(data.path());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, ::getpid());
    EXPECT_EQ(holder->host, thisHost());
    EXPECT_FALSE(holder->socket) << "not listening yet";

    // The program is still starting up: the later start waits for it to listen.
    auto program = std::make_unique<ProgramChannel>();
    QTimer::singleShot(300, [&] {
        ASSERT_TRUE(program->listen(
            [](const Arguments& arguments, const ProgramChannel::Reply& reply) { reply({0, arguments.back()}); }));
        first.lock.announceSocket(program->path());
    });
    const auto started = std::chrono::steady_clock::now();
    auto later = whileServing([] { return ProgramChannel::claim({"velorametrics", "b.vlr"}, 10s, 5s); });
    EXPECT_EQ(later.answer, (ProgramAnswer{0, "b.vlr"}));
    EXPECT_FALSE(later.lock.held());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);

    // A holder that does not listen: the wait is bounded and says that nothing was handed over.
    program.reset();
    later = ProgramChannel::claim({"velorametrics", "c.vlr"}, 300ms, 5s);
    EXPECT_EQ(later.answer, (ProgramAnswer{1, "The running program did not take requests within 1 s; nothing was handed "
                                              "over. Try again once it has started."}));
    EXPECT_FALSE(later.lock.held());

    // The holder ends before it listens: the waiting start is the program now.
    QTimer::singleShot(200, [&] { first.lock = {}; });
    later = whileServing([] { return ProgramChannel::claim({"velorametrics", "d.vlr"}, 10s, 5s); });
    EXPECT_FALSE(later.answer);
    EXPECT_TRUE(later.lock.held());
    EXPECT_FALSE(ProgramLock::tryTake(data.path()).held());
    EXPECT_TRUE(ProgramLock::tryTake(data.path()).heldElsewhere());
}

// Every start of the user finds the one lock, whatever runtime folder its environment names:
// the later start reaches the program where that one listens, and is told at once, not after a
// wait, when the program cannot take its request.
TEST(ProgramChannel, ALaterStartFindsTheProgramWhereverItListensOrHearsWhyNot) {
    testsupport::qtApplication();
    const LockFolder data;
    auto first = ProgramChannel::claim({"velorametrics"}, 1s, 5s);
    ASSERT_TRUE(first.lock.held());
    const RuntimeFolder programRuntime;
    ProgramChannel program;
    ASSERT_TRUE(program.listen([](const Arguments& arguments, const ProgramChannel::Reply& reply) {
        reply({0, "heard " + arguments.back()});
    }));
    EXPECT_EQ(program.path(), programRuntime.folder.path / "velorametrics.socket");
    first.lock.announceSocket(program.path());
    for (const bool withRuntime : {false, true}) {
        // From ssh or cron: no runtime folder, or another one.
        ScopedVariable none("XDG_RUNTIME_DIR", std::nullopt);
        std::optional<RuntimeFolder> other;
        if (withRuntime) other.emplace();
        const auto later = whileServing([] { return ProgramChannel::claim({"velorametrics", "a.vlr"}, 5s, 5s); });
        EXPECT_EQ(later.answer, (ProgramAnswer{0, "heard a.vlr"})) << withRuntime;
        EXPECT_FALSE(later.lock.held());
    }

    // A program that could not listen says so in the lock file; later starts end at once.
    const auto quickly = [](const std::function<void()>& work) {
        const auto started = std::chrono::steady_clock::now();
        work();
        return std::chrono::steady_clock::now() - started < 5s;
    };
    first.lock.announceNoChannel("the socket /run/user/1000/velorametrics.socket cannot be made: Permission denied");
    std::optional<ProgramAnswer> answer;
    EXPECT_TRUE(quickly([&] { answer = ProgramChannel::claim({"velorametrics", "a.vlr"}, 60s, 60s).answer; }));
    EXPECT_EQ(answer, (ProgramAnswer{1, "Velorametrics runs already for this user (process " + std::to_string(::getpid()) +
                                            "), but takes no requests from later starts: the socket "
                                            "/run/user/1000/velorametrics.socket cannot be made: Permission denied. "
                                            "Nothing was handed over; open the files from its windows, or end it and "
                                            "start again."}));

    // A stopped program, and one on another host that shares the data folder.
    const pid_t stopped = ::fork();
    if (stopped == 0) {
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    ASSERT_GT(stopped, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));
    data.pretend(stopped, thisHost(), "socket /nonexistent/velorametrics.socket\n");
    EXPECT_TRUE(quickly([&] { answer = ProgramChannel::claim({"velorametrics"}, 60s, 60s).answer; }));
    EXPECT_EQ(answer, (ProgramAnswer{1, fmt::format("Velorametrics runs already for this user (process {}), but it is "
                                                    "stopped; nothing was handed over. Let it continue (kill -CONT {}) "
                                                    "or end it, and start again.",
                                                    stopped, stopped)}));
    ::kill(stopped, SIGKILL);
    ::waitpid(stopped, &status, 0);
    data.pretend(::getpid(), "elsewhere.example", "");
    EXPECT_TRUE(quickly([&] { answer = ProgramChannel::claim({"velorametrics"}, 60s, 60s).answer; }));
    EXPECT_EQ(answer->status, 1);
    EXPECT_NE(answer->message.find("on the host \"elsewhere.example\""), std::string::npos) << answer->message;
    EXPECT_TRUE(first.lock.held());
}

// A later start learns at once, and why, when the lock's holder cannot take its request: the
// lock says nothing of who holds it (or names a process that ended) longer than a program takes
// to write it, or nothing listens at the socket it names longer than a program takes to make a
// removed socket anew.
TEST(ProgramChannel, ALaterStartHearsAtOnceWhyAHolderThatSaysNothingOrListensNowhereTakesNoRequest) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    auto first = ProgramChannel::claim({"velorametrics"}, 1s, 5s);
    ASSERT_TRUE(first.lock.held());
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const auto lockFile = data.file().string();
    struct Case {
        const char* name;
        std::function<void()> state;
        std::string said;
    };
    const std::vector<Case> cases{
        {"empty", [&] { fs::resize_file(data.file(), 0); },
         "The program lock " + lockFile + " is held, but it does not say by which program; nothing was handed over "
                                          "and no program was started. End the process that holds it (fuser -v " +
             lockFile + ") and start again."},
        {"ended holder", [&] { data.pretend(ended, thisHost(), ""); },
         "The program lock " + lockFile + " is held, but it names process " + std::to_string(ended) +
             ", which has ended; nothing was handed over"},
        {"socket gone", [&] { data.pretend(::getpid(), thisHost(), "socket /nonexistent/velorametrics.socket\n"); },
         "Velorametrics runs already for this user (process " + std::to_string(::getpid()) +
             "), but nothing listens at its socket /nonexistent/velorametrics.socket any longer (was it removed?), "
             "and it has made no other. Nothing was handed over; end it and start again."},
    };
    for (const auto& door : cases) {
        SCOPED_TRACE(door.name);
        door.state();
        const auto started = std::chrono::steady_clock::now();
        const auto later = ProgramChannel::claim({"velorametrics", "a.vlr"}, 60s, 60s);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "no wait for the whole two minutes";
        ASSERT_TRUE(later.answer);
        EXPECT_EQ(later.answer->status, 1);
        EXPECT_TRUE(later.answer->message.starts_with(door.said)) << later.answer->message;
        EXPECT_FALSE(later.lock.held());
    }
    EXPECT_TRUE(first.lock.held());
}

// A socket removed under the program is made anew and announced, and later starts reach the
// program there; when none can be made, the lock says why, and later starts hear it at once.
TEST(ProgramChannel, ASocketRemovedUnderTheProgramIsMadeAnewOrTheLockSaysWhyNot) {
    testsupport::qtApplication();
    testsupport::TemporaryFolder home;
    const auto savedCache = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(home.path / "cache");
    ScopedVariable temporary("TMPDIR", (home.path / "tmp").string());
    fs::create_directory(home.path / "tmp");
    const RuntimeFolder runtime;
    const LockFolder data;
    HearingProgram serving;
    ASSERT_TRUE(serving.listens());
    auto& program = serving.channel;
    const auto socket = runtime.folder.path / "velorametrics.socket";
    ASSERT_EQ(ProgramLock::holder(data.path())->socket, socket);
    EXPECT_EQ(fs::file_size(data.file()), 4096u) << "the size it keeps, so that a later write needs no room";

    auto log = channelLog();
    fs::remove(socket);
    const auto later = whileServing([] { return ProgramChannel::claim({"velorametrics", "a.vlr"}, 60s, 5s); });
    EXPECT_EQ(later.answer, (ProgramAnswer{0, "heard a.vlr"}));
    EXPECT_EQ(program.path(), socket);
    EXPECT_EQ(log.count("warning|The socket " + socket.string() + " was removed: listening anew"), 1u);

    // Gone with its folder, and no folder left where one can be made.
    fs::remove_all(runtime.folder.path);
    for (const auto& folder : {home.path / "cache" / "runtime", home.path / "tmp" / ("velorametrics-" + std::to_string(::geteuid()))})
        fs::create_directories(folder / "velorametrics.socket" / "taken");
    serveFor(1500ms);
    const auto holder = ProgramLock::holder(data.path());
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->socket);
    ASSERT_TRUE(holder->noChannel);
    EXPECT_TRUE(holder->noChannel->starts_with("its socket " + socket.string() + " was removed, and no other can be made: "))
        << *holder->noChannel;
    const auto started = std::chrono::steady_clock::now();
    const auto refused = ProgramChannel::claim({"velorametrics", "a.vlr"}, 60s, 5s);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    ASSERT_TRUE(refused.answer);
    EXPECT_NE(refused.answer->message.find("takes no requests from later starts: its socket " + socket.string() +
                                           " was removed"),
              std::string::npos)
        << refused.answer->message;
    platform::setCacheDirectoryOverride(savedCache);
}

// The running program keeps its lock as it keeps its socket: a lock file emptied, overwritten or
// removed (or replaced) under it says again who holds it and where it listens, and is held again;
// one that another process has taken meanwhile is not taken from it, and the program says why.
TEST(ProgramChannel, ALockFileEmptiedOverwrittenOrRemovedUnderTheProgramIsWrittenAgain) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    auto first = ProgramChannel::claim({"velorametrics"}, 1s, 5s);
    ASSERT_TRUE(first.lock.held());
    ProgramChannel program;
    ASSERT_TRUE(program.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({0, "heard"}); }));
    program.announceIn(first.lock);
    const auto socket = runtime.folder.path / "velorametrics.socket";
    struct Case {
        const char* name;
        std::function<void()> change;
        bool takenAgain;
    };
    const std::vector<Case> cases{
        {"emptied", [&] { fs::resize_file(data.file(), 0); }, false},
        {"overwritten", [&] { data.pretend(1, "elsewhere.example", ""); }, false},
        {"overwritten in place", [&] { std::fstream(data.file(), std::ios::in | std::ios::out) << "velorametrics program\npid 1\n"; },
         false},
        {"removed", [&] { fs::remove(data.file()); }, true},
        {"replaced",
         [&] {
             const auto other = data.path() / "other";
             std::ofstream(other) << "something else";
             fs::rename(other, data.file());
         },
         true},
    };
    const auto file = data.file().string();
    for (const auto& change : cases) {
        SCOPED_TRACE(change.name);
        auto log = channelLog();
        change.change();
        std::optional<ProgramLock::Holder> holder;
        for (int i = 0; i < 300 && !(holder && holder->process == ::getpid() && holder->socket); ++i) {
            serveFor(10ms);
            holder = ProgramLock::holder(data.path());
        }
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->process, ::getpid());
        EXPECT_EQ(holder->host, thisHost());
        EXPECT_EQ(holder->socket, socket);
        EXPECT_EQ(fs::file_size(data.file()), 4096u);
        EXPECT_TRUE(ProgramLock::tryTake(data.path()).heldElsewhere()) << "held again";
        EXPECT_EQ(log.entries(), std::vector<std::string>{change.takenAgain
                                                               ? "warning|The program lock " + file +
                                                                     " was removed or replaced: taken again"
                                                               : "warning|The program lock " + file +
                                                                     " no longer said who holds it: written again"});
        EXPECT_EQ(first.lock.keep(), std::nullopt) << "nothing more to mend";
    }

    // Emptied on a full disk: it says why it cannot be written, once room is there it is written.
    fs::resize_file(data.file(), 0);
    std::optional<std::string> full;
    withFullDisk([&] { full = first.lock.keep(); });
    EXPECT_EQ(full, "the program lock " + file + " no longer says who holds it, and cannot be written: File too large");
    EXPECT_EQ(first.lock.keep(), std::nullopt);
    EXPECT_EQ(ProgramLock::holder(data.path())->socket, socket);

    // Taken meanwhile by another start: that one keeps it, and the program says why it cannot.
    fs::remove(data.file());
    auto other = ProgramLock::tryTake(data.path());
    ASSERT_TRUE(other.held());
    const auto why = first.lock.keep();
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "the program lock " + data.file().string() + " was removed, and another process holds the one "
                                                                 "made in its place");
    EXPECT_EQ(ProgramLock::holder(data.path())->socket, std::nullopt) << "the other's record stays";
}

/// What may lie in the lock file's place instead of it, each put there (over the file, when there
/// is one) by `put`, and the line logged once it was cleared. A link names `target`, which is
/// made with the text "kept".
struct LockOccupant {
    const char* name;
    std::function<void()> put;
    std::string logged;
};
std::vector<LockOccupant> lockOccupants(const fs::path& file, const fs::path& target) {
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "kept";
    const auto said = [&](const std::string& what) { return "warning|The program lock " + file.string() + " was " + what; };
    return {
        {"an empty folder", [=] { fs::remove(file); fs::create_directory(file); }, said("an empty folder: removed")},
        {"a folder with contents",
         [=] {
             fs::remove(file);
             fs::create_directory(file);
             std::ofstream(file / "note") << "mine";
         },
         said("a folder with contents: moved to ")},
        {"a symbolic link", [=] { fs::remove(file); fs::create_symlink(target, file); },
         said("a symbolic link: removed (what it named was left as it is)")},
        {"a dangling symbolic link", [=] { fs::remove(file); fs::create_symlink(file.parent_path() / "nowhere", file); },
         said("a symbolic link: removed (what it named was left as it is)")},
        {"a FIFO",
         [=] {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         said("a FIFO: removed")},
    };
}

/// Whether the log holds an entry that begins with `start`.
::testing::AssertionResult loggedAsStart(const testsupport::LogCapture& log, const std::string& start) {
    const auto entries = log.entries();
    if (std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) { return entry.starts_with(start); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testing::PrintToString(entries);
}

/// Nothing of what stood in the lock's place in `folder` is lost: the links' target holds what it
/// held, and each folder with contents (`folders` of them) lies beside the lock, whole.
void expectNothingOfTheOccupantsLost(const fs::path& folder, const fs::path& target, std::size_t folders = 1) {
    std::string kept;
    std::ifstream(target) >> kept;
    EXPECT_EQ(kept, "kept");
    std::size_t movedAside = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("velorametrics.lock.folder-")) {
            ++movedAside;
            EXPECT_TRUE(fs::exists(entry.path() / "note"));
        }
    EXPECT_EQ(movedAside, folders);
}

// Whatever is no file put in the lock's place under the program: the program puts its lock right
// (nothing of a folder's contents or of a link's target is lost), and a later start that comes
// meanwhile reaches it at its socket and ends with its answer.
TEST(ProgramChannel, WhateverReplacesTheLockUnderTheProgramIsPutRightAndALaterStartReachesTheProgram) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    HearingProgram serving;
    ASSERT_TRUE(serving.listens());
    auto& first = serving.start;
    auto& program = serving.channel;
    const auto target = data.path() / "target";
    for (const auto& c : lockOccupants(data.file(), target)) {
        SCOPED_TRACE(c.name);
        auto log = channelLog();
        c.put();
        // A later start at once, before the program has looked at its lock.
        const auto later = whileServing([] { return ProgramChannel::claim({"velorametrics", "a.vlr"}, 5s, 5s); });
        EXPECT_EQ(later.answer, (ProgramAnswer{0, "heard a.vlr"}));
        EXPECT_FALSE(later.lock.held());
        std::optional<ProgramLock::Holder> holder;
        for (int i = 0; i < 300 && !(holder && holder->socket); ++i) {
            serveFor(10ms);
            holder = ProgramLock::holder(data.path());
        }
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->process, ::getpid());
        EXPECT_EQ(holder->socket, program.path());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.file())));
        EXPECT_TRUE(ProgramLock::tryTake(data.path()).heldElsewhere()) << "held again";
        EXPECT_EQ(first.lock.keep(), std::nullopt);
        EXPECT_TRUE(loggedAsStart(log, c.logged));
    }
    expectNothingOfTheOccupantsLost(data.path(), target);
}

// Whatever is no regular file in the lock's place before a start, with no program running, keeps
// no start out: after the moment a running program would take to put it right, the start clears
// the place as that program would (a full folder is moved aside, whole) and is the program.
TEST(ProgramChannel, WhateverLiesInTheLockPlaceBeforeAStartIsClearedAndTheStartIsTheProgram) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    const auto file = data.file();
    const auto target = data.path() / "target";
    for (const auto& c : lockOccupants(file, target)) {
        SCOPED_TRACE(c.name);
        auto log = channelLog();
        c.put();
        // A short wait: the moment left to a running program to put its lock right is no longer.
        const auto started = std::chrono::steady_clock::now();
        auto start = ProgramChannel::claim({"velorametrics", "a.vlr"}, 200ms, 5s);
        EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms) << "a running program was given its moment";
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        EXPECT_EQ(start.answer, std::nullopt) << start.answer->message;
        ASSERT_TRUE(start.lock.held());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(ProgramLock::holder(data.path())->process, ::getpid());
        EXPECT_TRUE(loggedAsStart(log, c.logged));
        start.lock = {};
    }
    expectNothingOfTheOccupantsLost(data.path(), target);

    // A place that cannot be cleared (a full folder in a folder the user may not write) starts no
    // program, and says why.
    if (::geteuid() != 0) {
        fs::remove(file);
        fs::create_directory(file);
        std::ofstream(file / "note") << "mine";
        fs::permissions(data.path(), fs::perms::owner_read | fs::perms::owner_exec);
        const auto stuck = ProgramChannel::claim({"velorametrics"}, 200ms, 5s);
        fs::permissions(data.path(), fs::perms::owner_all);
        ASSERT_TRUE(stuck.answer);
        EXPECT_EQ(stuck.answer->status, 1);
        EXPECT_EQ(stuck.answer->message, "Velorametrics cannot start: the program lock " + file.string() +
                                             " is a folder, which cannot be moved aside: Permission denied. Later "
                                             "starts could not find the program; no program was started.");
        EXPECT_FALSE(stuck.lock.held());
        EXPECT_TRUE(fs::exists(file / "note"));
    }
}

// Starts at once against whatever lies in the lock's place: each clears it in its turn, none
// moves or removes the lock another took meanwhile, and so one start is the program and every
// other hands its request to it (none ends because another cleared the place first). The starts
// run on threads of their own, each opening the lock as a process of its own would.
TEST(ProgramChannel, StartsAtOnceAgainstWhateverLiesInTheLockPlaceLeaveOneProgramThatHearsEveryOther) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    const auto target = data.path() / "target";
    constexpr int starts = 6;
    constexpr int rounds = 3;
    for (const auto& c : lockOccupants(data.file(), target)) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            c.put();
            std::vector<std::optional<ProgramChannel::Start>> outcomes(starts);
            std::atomic<int> ended = 0;
            std::atomic<int> holder = -1; // the first start that took the lock
            std::vector<std::thread> threads;
            for (int i = 0; i < starts; ++i)
                threads.emplace_back([&, i] {
                    outcomes[i] = ProgramChannel::claim({"velorametrics", std::to_string(i)}, 4s, 5s);
                    if (outcomes[i]->lock.held()) {
                        int none = -1;
                        holder.compare_exchange_strong(none, i);
                    }
                    ++ended;
                });
            // The start that holds the lock is the program: it listens once it is known.
            std::optional<ProgramChannel> program;
            std::size_t holders = 0;
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (ended < starts && std::chrono::steady_clock::now() < deadline) {
                serveFor(5ms);
                if (program || holder < 0) continue;
                program.emplace();
                EXPECT_TRUE(program->listen([](const Arguments& arguments, const ProgramChannel::Reply& reply) {
                    reply({0, "heard " + arguments.back()});
                }));
                program->announceIn(outcomes[holder]->lock);
            }
            for (auto& thread : threads) thread.join();
            for (int i = 0; i < starts; ++i) {
                ASSERT_TRUE(outcomes[i]);
                if (outcomes[i]->lock.held()) {
                    ++holders;
                    EXPECT_FALSE(outcomes[i]->answer);
                } else {
                    EXPECT_EQ(outcomes[i]->answer, (ProgramAnswer{0, "heard " + std::to_string(i)}))
                        << (outcomes[i]->answer ? outcomes[i]->answer->message : std::string("no answer"));
                }
            }
            EXPECT_EQ(holders, 1u);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.file())));
            EXPECT_TRUE(ProgramLock::tryTake(data.path()).heldElsewhere());
            program.reset();
        }
    }
    expectNothingOfTheOccupantsLost(data.path(), target, rounds);
}

// A request that reached the program as it ends, not yet carried out, is answered at once that
// it was not: its start waits until the program lets its lock go, and is the program itself,
// with the request to carry out. Those still waiting to be taken hear it too.
TEST(ProgramChannel, ARequestThatReachesAnEndingProgramIsCarriedOutByItsStart) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    auto first = ProgramChannel::claim({"velorametrics"}, 1s, 5s);
    ASSERT_TRUE(first.lock.held());
    auto program = std::make_unique<ProgramChannel>();
    // The request's work never ends before the program does (a file still being read).
    std::vector<ProgramChannel::Reply> held;
    ASSERT_TRUE(program->listen([&](const Arguments&, ProgramChannel::Reply reply) { held.push_back(std::move(reply)); }));
    program->announceIn(first.lock);

    std::optional<ProgramChannel::Start> later;
    std::atomic<bool> claimed = false;
    std::thread start([&] {
        later = ProgramChannel::claim({"velorametrics", "a.vlr"}, 20s, 20s);
        claimed = true;
    });
    for (int i = 0; i < 500 && held.empty(); ++i) serveFor(10ms);
    ASSERT_EQ(held.size(), 1u);
    // One more connects but is not taken before the end.
    RawPeer waiting;
    ASSERT_TRUE(waiting.connected());
    program->end(&first.lock);
    EXPECT_TRUE(ProgramLock::holder(data.path())->ending);
    EXPECT_FALSE(fs::exists(runtime.folder.path / "velorametrics.socket")) << "it takes no more requests";
    held.front()({0, "too late"}); // the work's end, after the program's: not told
    const auto toWaiting = waiting.receiveAll(2s);
    ASSERT_TRUE(toWaiting);
    EXPECT_EQ(decodeProgramAnswer(toWaiting->substr(0, toWaiting->find('\n'))),
              (ProgramAnswer{1, "The running program ended before it carried the request out; this start carries it "
                                "out itself.",
                             true}));
    // The program lets its lock go as it ends: the start is the program then.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(claimed) << "it waits for the lock";
    program.reset();
    first.lock = {};
    start.join();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->answer);
    EXPECT_TRUE(later->lock.held());
}

// The lock record is one field a line: a socket path with a line feed cannot add a line of its
// own (a "pid" of another process), and is announced as no channel.
TEST(ProgramChannel, ASocketPathWithALineFeedCannotRewriteTheLockRecord) {
    testsupport::qtApplication();
    const LockFolder data;
    fs::create_directories(data.path());
    auto lock = ProgramLock::tryTake(data.path());
    ASSERT_TRUE(lock.held());
    lock.announceSocket("/run/user/x\npid 1\nsocket /tmp/elsewhere.socket/velorametrics.socket");
    const auto holder = ProgramLock::holder(data.path());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, ::getpid());
    EXPECT_EQ(holder->socket, std::nullopt);
    EXPECT_EQ(holder->noChannel, "the path of its socket holds a line feed, which its lock cannot tell");
    lock.announceNoChannel("a reason\npid 1");
    EXPECT_EQ(ProgramLock::holder(data.path())->process, ::getpid());
}

// A start that takes the lock but cannot write itself into it (the folder is full) starts no
// program, says why and lets the lock go: no later start waits behind a lock that says nothing.
TEST(ProgramChannel, AStartThatCannotWriteItsLockStartsNoProgram) {
    testsupport::qtApplication();
    const RuntimeFolder runtime;
    const LockFolder data;
    fs::create_directories(data.path());
    std::optional<ProgramLock> taken;
    std::optional<ProgramChannel::Start> claimed;
    withFullDisk([&] {
        taken = ProgramLock::tryTake(data.path());
        claimed = ProgramChannel::claim({"velorametrics"}, 5s, 5s);
    });
    const auto& lock = *taken;
    const auto& start = *claimed;

    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_TRUE(lock.cannotWrite());
    EXPECT_EQ(lock.failure(), "the program lock " + data.file().string() + " cannot be written: File too large");
    EXPECT_EQ(start.answer, (ProgramAnswer{1, "Velorametrics cannot start: the program lock " + data.file().string() +
                                                  " cannot be written: File too large. Later starts could not find the "
                                                  "program; no program was started."}));
    EXPECT_FALSE(start.lock.held());
    EXPECT_TRUE(ProgramLock::tryTake(data.path()).held()) << "let go";
}

// A lock that cannot be taken starts no second program: the start is told why, with the
// system's own reason.
TEST(ProgramChannel, ALockThatCannotBeTakenStartsNoProgram) {
    testsupport::qtApplication();
    const LockFolder data;
    // The data folder's place taken by a file.
    fs::create_directories(data.path().parent_path());
    std::ofstream(data.path()) << "no folder";
    auto log = channelLog();
    const auto start = ProgramChannel::claim({"velorametrics"}, 1s, 1s);
    ASSERT_TRUE(start.answer);
    EXPECT_EQ(start.answer->status, 1);
    EXPECT_FALSE(start.lock.held());
    EXPECT_NE(start.answer->message.find("cannot be made: Not a directory"), std::string::npos) << start.answer->message;
    EXPECT_NE(start.answer->message.find("no program was started"), std::string::npos) << start.answer->message;

    const auto missing = data.path() / "gone";
    const auto lock = ProgramLock::tryTake(missing);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_EQ(lock.failure(), "the program lock " + (missing / "velorametrics.lock").string() +
                                  " cannot be made: Not a directory");
    EXPECT_EQ(log.count("error|" + lock.failure()), 1u) << "the system's reason, read before the log is written";
}

// The program listens in the first of its folders where a socket can be made: a runtime folder
// where it cannot is passed over, and one that fails everywhere says why.
TEST(ProgramChannel, AListenThatFailsInTheRuntimeFolderTakesTheNextAndOneThatFailsEverywhereSaysWhy) {
    testsupport::qtApplication();
    testsupport::TemporaryFolder home;
    const auto savedCache = platform::cacheDirectory();
    platform::setCacheDirectoryOverride(home.path / "cache");
    ScopedVariable temporary("TMPDIR", (home.path / "tmp").string());
    fs::create_directory(home.path / "tmp");
    RuntimeFolder runtime;
    // A folder in the socket's place: it can be neither removed nor bound.
    fs::create_directories(runtime.folder.path / "velorametrics.socket" / "x");
    auto log = channelLog();
    {
        ProgramChannel program;
        ASSERT_TRUE(program.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({}); }));
        EXPECT_EQ(program.path(), home.path / "cache" / "runtime" / "velorametrics.socket");
        EXPECT_EQ(log.count("warning|No channel for later starts at " + (runtime.folder.path / "velorametrics.socket").string() +
                            ": Address already in use"),
                  1u);
    }
    fs::create_directories(home.path / "cache" / "runtime" / "velorametrics.socket" / "x");
    const auto temporaryFolder = home.path / "tmp" / ("velorametrics-" + std::to_string(::geteuid()));
    fs::create_directories(temporaryFolder / "velorametrics.socket" / "x");
    ProgramChannel program;
    EXPECT_FALSE(program.listen([](const Arguments&, const ProgramChannel::Reply& reply) { reply({}); }));
    EXPECT_EQ(program.failure(), "the socket " + (temporaryFolder / "velorametrics.socket").string() +
                                     " cannot be made: Address already in use");
    platform::setCacheDirectoryOverride(savedCache);
}

} // namespace
} // namespace velorametrics

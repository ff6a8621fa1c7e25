/*
 * Runs real shell scripts as child processes and checks what comes back: the output, the kind of
 * end and its code. The helper gathers output through a callback, which can also refuse more, and
 * measures the time taken. Short limits against long sleeps tell a child that was killed from one
 * that was merely waited for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/ChildProcess.hpp"

namespace platform {
namespace {

using Kind = ChildProcessEnd::Kind;

// What one run gave: how the child ended, the output it wrote, and the seconds of wall-clock time
// from before the start until the call returned.
struct Run {
    ChildProcessEnd end;
    std::string output;
    double seconds = 0;
};

Run run(const std::string& script, std::chrono::milliseconds limit = std::chrono::seconds(10),
        const std::string& input = {}, const std::stop_token& stop = {}, std::size_t refuseAfter = SIZE_MAX,
        std::optional<std::uint64_t> addressSpace = std::nullopt) {
    ChildProcessOptions options{"/bin/sh", {"-c", script}, std::vector<std::uint8_t>(input.begin(), input.end()), limit,
                                addressSpace, {}};
    Run result;
    const auto start = std::chrono::steady_clock::now();
    result.end = runChildProcess(
        options,
        [&](const std::uint8_t* data, std::size_t size) {
            result.output.append(reinterpret_cast<const char*>(data), size);
            // Returning false refuses further output. The size is compared after appending, so the
            // bytes that reach the limit are still kept.
            return result.output.size() < refuseAfter;
        },
        stop);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

TEST(ChildProcessTest, InputGoesInOutputComesOutAndTheExitIsReported) {
    const auto echoed = run("cat; echo done >&2; exit 3", std::chrono::seconds(10), "plan bytes");
    EXPECT_EQ(echoed.output, "plan bytes");
    EXPECT_EQ(echoed.end.kind, Kind::exited);
    EXPECT_EQ(echoed.end.code, 3);
    // More input than a pipe holds, read only after a pause.
    const std::string large(1 << 20, 'x');
    const auto slow = run("sleep 0.1; wc -c", std::chrono::seconds(10), large);
    EXPECT_EQ(slow.output.substr(0, slow.output.find_first_of(" \n")), std::to_string(large.size()));
    ::setenv("VELO_CHILD_TEST", "inherited", 1);
    ChildProcessOptions environment{"/bin/sh", {"-c", "echo $VELO_CHILD_TEST $VELO_CHILD_SET"}, {},
                                    std::chrono::seconds(10), std::nullopt, {"VELO_CHILD_SET=set"}};
    std::string printed;
    (void)runChildProcess(environment, [&](const std::uint8_t* data, std::size_t size) {
        printed.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    EXPECT_EQ(printed, "inherited set\n");
    // The entry takes the place of the inherited value of the same name. The other variable is no
    // longer set, so the shell prints a single word.
    environment.environment = {"VELO_CHILD_TEST=replaced"};
    printed.clear();
    (void)runChildProcess(environment, [&](const std::uint8_t* data, std::size_t size) {
        printed.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    EXPECT_EQ(printed, "replaced\n");
    const auto missing = runChildProcess({"/nonexistent/program", {}, {}, std::chrono::seconds(5), std::nullopt, {}},
                                         [](const std::uint8_t*, std::size_t) { return true; });
    EXPECT_EQ(missing.kind, Kind::exited);
    // A program that cannot be started is reported as an ordinary exit with 127, the code shells
    // use for a command not found.
    EXPECT_EQ(missing.code, 127);
}

TEST(ChildProcessTest, AChildPastItsTimeOrStoppedOrRefusedIsKilledAtOnce) {
    // The child also closes its output early and still counts as running.
    const auto late = run("exec >&-; sleep 30", std::chrono::milliseconds(300));
    EXPECT_EQ(late.end.kind, Kind::timedOut);
    // Well above the 300 ms limit to allow for a busy machine, yet far below the 30 seconds of the
    // sleep.
    EXPECT_LT(late.seconds, 5.0);

    // Declared before the thread that uses it, so it is destroyed after that thread has been
    // joined.
    std::stop_source stop;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    const auto stopped = run("sleep 30", std::chrono::seconds(30), {}, stop.get_token());
    EXPECT_EQ(stopped.end.kind, Kind::cancelled);
    EXPECT_LT(stopped.seconds, 5.0);

    // "yes" writes without end, so only the callback's refusal at 65536 bytes can stop it before
    // the time limit.
    const auto refused = run("yes", std::chrono::seconds(30), {}, {}, 1 << 16);
    EXPECT_EQ(refused.end.kind, Kind::outputRefused);
    EXPECT_LT(refused.seconds, 5.0);

    // $$ is the shell's own process number, so the shell itself dies by the signal, and the code
    // is the signal's number instead of an exit status.
    const auto crashed = run("kill -SEGV $$");
    EXPECT_EQ(crashed.end.kind, Kind::signalled);
    EXPECT_EQ(crashed.end.code, SIGSEGV);
}

TEST(ChildProcessTest, TheAddressSpaceLimitHoldsInTheChild) {
    // A shell cannot even load its libraries within 1 MiB of address space.
    const auto limited = run("echo ran", std::chrono::seconds(10), {}, {}, SIZE_MAX, std::uint64_t{1} << 20);
    EXPECT_NE(limited.output, "ran\n");
    // With 4 GiB the same script runs, which shows that the small limit stopped it above and not
    // the setting of a limit as such.
    const auto free = run("echo ran", std::chrono::seconds(10), {}, {}, SIZE_MAX, std::uint64_t{1} << 32);
    EXPECT_EQ(free.output, "ran\n");
}

} // namespace
} // namespace platform

#pragma once

// Runs another program as a child process with a time limit and, optionally, an address-space
// limit, hands it its input on standard input and passes its standard output on as it arrives.
// Its standard error goes nowhere. The child ends with the call: when it exceeds its time, when
// the caller's stop is requested or the output handler refuses more, it is killed (SIGKILL) and
// reaped before the call returns. It also dies with the calling process.
//
//     platform::ChildProcessOptions options{program, {"--flag", file}, input, std::chrono::seconds(5)};
//     const auto end = platform::runChildProcess(options, [&](const std::uint8_t* data, std::size_t size) {
//         received.insert(received.end(), data, data + size);
//         return received.size() < cap;                       // false: enough, end the child
//     }, stop);
//     if (end.kind != platform::ChildProcessEnd::Kind::exited || end.code != 0) { ... }
//
// Safe to call from any thread; the call blocks until the child has ended.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

struct ChildProcessOptions {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    /// Written to the child's standard input, which is then closed.
    std::vector<std::uint8_t> input;
    std::chrono::milliseconds timeLimit{5000};
    /// The most bytes of address space the child may map; none for no limit.
    std::optional<std::uint64_t> addressSpaceLimit;
    /// Variables ("NAME=value") set in the child's environment, over those it inherits.
    std::vector<std::string> environment;
};

/// How a child ended.
struct ChildProcessEnd {
    enum class Kind {
        /// It exited by itself; `code` is its exit status.
        exited,
        /// A signal ended it (a crash, or the address-space limit met in a way it could not
        /// report); `code` is the signal.
        signalled,
        /// It ran past its time limit and was killed.
        timedOut,
        /// The caller's stop was requested and it was killed.
        cancelled,
        /// The output handler refused more output and it was killed.
        outputRefused,
    };
    Kind kind = Kind::exited;
    int code = 0;
};

/// Called with each piece of the child's standard output; gives false to end the child.
using ChildOutputHandler = std::function<bool(const std::uint8_t* data, std::size_t size)>;

/// Runs the program (see the file comment). Throws platform::Error when the child cannot be
/// started; a program that cannot be executed exits with status 127.
ChildProcessEnd runChildProcess(const ChildProcessOptions& options, const ChildOutputHandler& output,
                                const std::stop_token& stop = {});

} // namespace platform

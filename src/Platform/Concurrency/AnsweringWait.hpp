#pragma once

// A wait of the main thread that keeps it answering. The main thread must never block: where it
// has to wait for something outside the program (the reference database, which an update's
// write holds for seconds), the wait runs on a worker of the application's task group, and the
// main thread meanwhile runs its events in the installed answering loop, which also says that it
// waits (the program shows a note over the window that waits, with a button to stop waiting).
//
//     const bool free = platform::waitOnWorker("Waiting for the reference database...",
//                                              [path](std::stop_token stop) { return waitForTurn(path, stop); });
//
// Without an installed loop (tests, tools) or off the main thread, the wait runs where it is.

#include <functional>
#include <stop_token>
#include <string>

namespace platform {

/// Runs the main thread's events until `finished()` answers true, saying `text` meanwhile; calls
/// `stopWaiting()` when the user gives up the wait. May return before `finished()` (a quit).
using AnsweringLoop = std::function<void(const std::string& text, const std::function<bool()>& finished,
                                         const std::function<void()>& stopWaiting)>;

/// Installs the loop (none: uninstalls it) and gives back the one installed before.
AnsweringLoop installAnsweringLoop(AnsweringLoop loop);

/// Whether the calling thread must keep answering while it waits: the main thread, with an
/// answering loop installed.
bool mustKeepAnswering();

/// Runs `wait` with a stop token (the task group's, the user's stop of the wait) and gives back
/// its answer. On a thread that must keep answering it runs on a worker of the application's task
/// group while the answering loop runs; false then when the wait was stopped, failed, or the loop
/// ended first (a quit), which also stops it. Elsewhere it runs at once on the calling thread.
bool waitOnWorker(const std::string& text, std::function<bool(std::stop_token)> wait);

} // namespace platform

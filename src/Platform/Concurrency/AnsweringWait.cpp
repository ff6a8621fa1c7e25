/*
 * Moves a blocking wait to a worker while the main thread sits in the installed loop. The two meet
 * in a shared state: the task's completion, run on the main queue, stores the answer and then the
 * flag the loop polls. So the loop must run the main queue's blocks, or the flag never turns true.
 */
#include "Platform/Concurrency/AnsweringWait.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"

namespace platform {

namespace {

struct Installed {
    std::mutex mutex;
    AnsweringLoop loop;
};

Installed& installed() {
    static Installed instance;
    return instance;
}

AnsweringLoop current() {
    auto& held = installed();
    // Copied so that the loop runs without the mutex, which installing another loop also takes.
    const std::lock_guard lock(held.mutex);
    return held.loop;
}

} // namespace

AnsweringLoop installAnsweringLoop(AnsweringLoop loop) {
    auto& held = installed();
    const std::lock_guard lock(held.mutex);
    std::swap(held.loop, loop);
    return loop;
}

bool mustKeepAnswering() {
    if (!current()) return false;
    const auto queue = installedMainQueue();
    return queue && queue->isMainThread() && installedWorkerExecutor();
}

bool waitOnWorker(const std::string& text, std::function<bool(std::stop_token)> wait) {
    const auto loop = current();
    // The copy is tested too, as the loop may be uninstalled between the two looks.
    if (!loop || !mustKeepAnswering()) return wait(std::stop_token{});
    struct State {
        std::atomic<bool> finished{false};
        bool answer = false;
        std::stop_source stopWaiting;
    };
    // Shared because the completion can still run after the early return below.
    auto state = std::make_shared<State>();
    auto task = startTask(workerExecutor(), [state, wait = std::move(wait)](std::stop_token stop) {
        // Either stop ends the wait: the task group's (a quit) or the user's.
        std::stop_source either;
        // A stop requested earlier still counts: the callback then runs inside its constructor.
        const std::stop_callback byGroup(stop, [&either] { either.request_stop(); });
        const std::stop_callback byUser(state->stopWaiting.get_token(), [&either] { either.request_stop(); });
        return wait(either.get_token());
    });
    task.onCompletion(mainQueue(), [state](const TaskResult<bool>& result) {
        state->answer = result.succeeded() && result.value();
        state->finished = true;
    });
    loop(text, [state] { return state->finished.load(); }, [state] { state->stopWaiting.request_stop(); });
    if (!state->finished) {
        // The loop ended first (a quit): the worker stops, and the write does not wait for it.
        state->stopWaiting.request_stop();
        return false;
    }
    return state->answer;
}

} // namespace platform

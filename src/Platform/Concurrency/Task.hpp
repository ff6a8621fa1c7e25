#pragma once

// Tasks: a body run once on an executor, with cooperative cancellation through a stop token and
// a result that is either the body's value or the error it threw.
//
//     auto task = platform::startTask(platform::workerExecutor(), [rows](std::stop_token stop) {
//         platform::checkCancellation(stop);      // a cancellation point: throws CancellationError
//         return makePlotData(rows);
//     });
//     task.onCompletion([](const platform::TaskResult<PlotData>& result) {  // on the main queue
//         if (result.succeeded()) show(result.value());
//     });
//     task.cancel();                                 // the body sees it at its next check
//
// A task cancelled before its body starts never runs the body; its result is a CancellationError.
// Cancelling a running task only requests the stop: the body decides where it looks. Cancelling
// a finished task changes nothing.
//
// Waiting for a result: `onCompletion` delivers it on an executor and never blocks. `result()`
// and `TaskGroup::next()` block the calling worker, which meanwhile runs other queued work of the
// worker executor; on the main thread they run the main queue's pending work (the test executor)
// and stop the program when that cannot make the result arrive, since the event loop of the
// program must never block.
//
// The stop token a body gets also stops with the executor's owner (`Executor::stopToken`): the
// application's task group stops every task at quit, and a task started on it afterwards is
// cancelled before its body starts.
//
// Bodies are held in `std::function`, so they must be copyable.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {

/// The error of a task that stopped because it was cancelled.
class CancellationError : public Error {
public:
    CancellationError() : Error("CancellationError()") {}
};

/// A cancellation point: throws `CancellationError` once a stop is requested.
void checkCancellation(const std::stop_token& token);

/// The outcome of a task: its value or the error it ended with.
template <class T>
class TaskResult {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static TaskResult success(Value value) { return TaskResult(std::move(value)); }
    static TaskResult failure(std::exception_ptr error) { return TaskResult(std::move(error)); }

    bool succeeded() const noexcept { return outcome_.index() == 0; }
    /// The value; rethrows the error of a failed task.
    const Value& value() const {
        if (!succeeded()) std::rethrow_exception(std::get<1>(outcome_));
        return std::get<0>(outcome_);
    }
    /// The error, or none after a success.
    std::exception_ptr error() const { return succeeded() ? nullptr : std::get<1>(outcome_); }
    /// Whether the task ended with a `CancellationError`.
    bool wasCancelled() const {
        if (succeeded()) return false;
        try {
            std::rethrow_exception(std::get<1>(outcome_));
        } catch (const CancellationError&) {
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    explicit TaskResult(Value value) : outcome_(std::in_place_index<0>, std::move(value)) {}
    explicit TaskResult(std::exception_ptr error) : outcome_(std::in_place_index<1>, std::move(error)) {}

    std::variant<Value, std::exception_ptr> outcome_;
};

namespace detail {

template <class Body>
decltype(auto) invokeBody(Body& body, const std::stop_token& token) {
    if constexpr (std::is_invocable_v<Body&, std::stop_token>)
        return body(token);
    else
        return body();
}

template <class Body>
using BodyResult = std::decay_t<decltype(invokeBody(std::declval<Body&>(), std::declval<const std::stop_token&>()))>;

/// Runs `body` unless a stop was requested before it started, catching what it throws.
template <class T, class Body>
TaskResult<T> runBody(Body& body, const std::stop_token& token) {
    if (token.stop_requested()) return TaskResult<T>::failure(std::make_exception_ptr(CancellationError()));
    try {
        if constexpr (std::is_void_v<T>) {
            invokeBody(body, token);
            return TaskResult<T>::success({});
        } else {
            return TaskResult<T>::success(invokeBody(body, token));
        }
    } catch (...) {
        return TaskResult<T>::failure(std::current_exception());
    }
}

/// Waits with `lock` held on `condition` until `ready()`; see the file comment for what the
/// waiting thread does meanwhile.
void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
               const std::function<bool()>& ready);

/// Hands a stop on to a task's own stop source.
struct StopRelay {
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};
/// Makes `target` stop with `source` (at once when it has stopped); none when `source` cannot stop.
/// The link holds the target's stop state only, never the task, so it makes no cycle.
inline std::unique_ptr<std::stop_callback<StopRelay>> linkStop(const std::stop_token& source,
                                                               const std::stop_source& target) {
    if (!source.stop_possible()) return nullptr;
    return std::make_unique<std::stop_callback<StopRelay>>(source, StopRelay{target});
}

template <class T>
struct TaskState {
    std::mutex mutex;
    std::condition_variable finished;
    std::stop_source stop;
    /// Stops `stop` with the executor's owner.
    std::unique_ptr<std::stop_callback<StopRelay>> ownerStop;
    std::optional<TaskResult<T>> result;
    std::vector<Executor::Block> continuations;

    void complete(TaskResult<T> outcome) {
        std::vector<Executor::Block> waiting;
        {
            std::lock_guard lock(mutex);
            result = std::move(outcome);
            waiting.swap(continuations);
        }
        finished.notify_all();
        for (auto& continuation : waiting) continuation();
    }
};

} // namespace detail

/// A handle on a started task; copies refer to the same task. Dropping every handle neither
/// cancels nor waits for the task.
template <class T>
class Task {
public:
    using Result = TaskResult<T>;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    /// Whether this handle refers to a task.
    explicit operator bool() const noexcept { return static_cast<bool>(state_); }

    /// Requests the stop; see the file comment for its effect before, during and after the run.
    void cancel() const { state_->stop.request_stop(); }
    bool isCancelled() const { return state_->stop.stop_requested(); }
    bool isDone() const {
        std::lock_guard lock(state_->mutex);
        return state_->result.has_value();
    }

    /// Waits for the result (see the file comment).
    Result result() const {
        std::unique_lock lock(state_->mutex);
        // Plain wait: for a task of its executor, which the owner's stop ends or skips.
        detail::waitUntil(lock, state_->finished, [this] { return state_->result.has_value(); });
        return *state_->result;
    }
    /// Waits for the value; rethrows the task's error.
    T value() const {
        const Result outcome = result();
        if constexpr (std::is_void_v<T>)
            outcome.value();
        else
            return outcome.value();
    }

    /// Delivers the result on `executor` once the task has finished (at once when it has);
    /// nothing when the executor is gone by then.
    void onCompletion(std::shared_ptr<Executor> executor, std::function<void(const Result&)> handler) const {
        // The continuation waits inside the task's state, and the executor's queue may hold the
        // task's body: it refers to both weakly, so a task whose body never runs (its executor
        // went away with the body queued) leaves no cycle behind that nothing could free.
        // The handler moves on to the executor: what it holds is let go there, after it ran,
        // never on the thread that finished the task (a handler may hold the last share of
        // something that must end on the main thread).
        std::weak_ptr<detail::TaskState<T>> weakState = state_;
        std::weak_ptr<Executor> weakExecutor = executor;
        auto deliver = [weakState, weakExecutor, handler = std::move(handler)]() mutable {
            const auto state = weakState.lock();
            const auto target = weakExecutor.lock();
            if (!state || !target) return;
            target->execute([state, handler = std::move(handler)]() mutable {
                const auto run = std::move(handler);
                run(*state->result);
            });
        };
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->result) {
                state_->continuations.push_back(std::move(deliver));
                return;
            }
        }
        deliver();
    }
    /// Delivers the result on the main queue: the way main-thread code awaits a task.
    void onCompletion(std::function<void(const Result&)> handler) const {
        onCompletion(mainQueue(), std::move(handler));
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// Starts a task that runs `body` (taking a `std::stop_token`, or nothing) on `executor`, after
/// `delaySeconds` on the main queue's clock when positive.
template <class Body>
Task<detail::BodyResult<Body>> startTask(std::shared_ptr<Executor> executor, Body body, double delaySeconds = 0.0) {
    using T = detail::BodyResult<Body>;
    auto state = std::make_shared<detail::TaskState<T>>();
    state->ownerStop = detail::linkStop(executor->stopToken(), state->stop);
    Executor::Block run = [state, body = std::move(body)]() mutable {
        state->complete(detail::runBody<T>(body, state->stop.get_token()));
    };
    if (delaySeconds > 0.0)
        mainQueue()->executeAfter(delaySeconds, [executor, run] { executor->execute(run); });
    else
        executor->execute(std::move(run));
    return Task<T>(std::move(state));
}

/// Child tasks on the worker executor whose results are taken in the order in which the
/// children finish. Cancelling the group (or the parent token it was made with, or the stop of
/// the executor's owner) cancels every child, also those added later. A group that goes away cancels the children not yet taken
/// without waiting for them.
template <class T>
class TaskGroup {
public:
    using Result = TaskResult<T>;

    explicit TaskGroup(std::stop_token parent = {}, std::shared_ptr<Executor> executor = workerExecutor())
        : state_(std::make_shared<State>()), executor_(std::move(executor)) {
        if (parent.stop_possible()) parentLink_ = std::make_unique<ParentLink>(parent, Canceller{state_->stop});
        ownerLink_ = detail::linkStop(executor_->stopToken(), state_->stop);
    }
    ~TaskGroup() { cancelAll(); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    /// Adds a child running `body` (taking a `std::stop_token`, or nothing), which returns `T`.
    template <class Body>
    void addTask(Body body) {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->running;
        }
        executor_->execute([state = state_, body = std::move(body)]() mutable {
            Result outcome = detail::runBody<T>(body, state->stop.get_token());
            {
                std::lock_guard lock(state->mutex);
                state->finished.push_back(std::move(outcome));
                --state->running;
            }
            state->changed.notify_all();
        });
    }

    /// The result of the next child to finish, waiting for it (see the file comment of tasks);
    /// none once every child's result has been taken.
    std::optional<Result> next() {
        std::unique_lock lock(state_->mutex);
        // Plain wait: for children on the group's executor, which the group's stop (its parent's,
        // its owner's) ends or skips; they refer to what the waiting caller holds.
        detail::waitUntil(lock, state_->changed,
                          [this] { return !state_->finished.empty() || state_->running == 0; });
        if (state_->finished.empty()) return std::nullopt;
        Result outcome = std::move(state_->finished.front());
        state_->finished.pop_front();
        return outcome;
    }

    void cancelAll() { state_->stop.request_stop(); }
    bool isCancelled() const { return state_->stop.stop_requested(); }
    /// Whether no child is left whose result has not been taken.
    bool isEmpty() const {
        std::lock_guard lock(state_->mutex);
        return state_->finished.empty() && state_->running == 0;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::stop_source stop;
        std::deque<Result> finished;
        std::size_t running = 0;
    };
    struct Canceller {
        std::stop_source source;
        void operator()() { source.request_stop(); }
    };
    using ParentLink = std::stop_callback<Canceller>;

    std::shared_ptr<State> state_;
    std::shared_ptr<Executor> executor_;
    std::unique_ptr<ParentLink> parentLink_;
    std::unique_ptr<std::stop_callback<detail::StopRelay>> ownerLink_;
};

/// Runs `body` for every item (with the item, or with the item and a `std::stop_token`) as child
/// tasks of one group on `executor`, waits for all of them (see the file comment of tasks) and
/// gives their results in the order of the items, whatever order they finished in. A stop
/// requested through `parent` cancels the children that have not started yet: their results are
/// `CancellationError`s. `body` is called from several threads at once; each child reads its own
/// item and writes only its own result.
template <class Item, class Body>
auto mapConcurrently(const std::vector<Item>& items, Body body, std::stop_token parent = {},
                     std::shared_ptr<Executor> executor = workerExecutor()) {
    using Each = std::conditional_t<std::is_invocable_v<Body&, const Item&, std::stop_token>,
                                    std::invoke_result<Body&, const Item&, std::stop_token>,
                                    std::invoke_result<Body&, const Item&>>;
    using T = std::decay_t<typename Each::type>;
    std::vector<std::optional<TaskResult<T>>> outcomes(items.size());
    {
        TaskGroup<bool> group(std::move(parent), std::move(executor));
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The outcomes and the items outlive the children: every child is waited for below.
            group.addTask([&outcomes, &items, &body, i](std::stop_token stop) {
                auto call = [&](const std::stop_token& token) -> decltype(auto) {
                    if constexpr (std::is_invocable_v<Body&, const Item&, std::stop_token>)
                        return body(items[i], token);
                    else
                        return body(items[i]);
                };
                outcomes[i] = detail::runBody<T>(call, stop);
                return true;
            });
        }
        while (group.next()) {
        }
    }
    std::vector<TaskResult<T>> results;
    results.reserve(items.size());
    for (auto& outcome : outcomes)
        results.push_back(outcome ? std::move(*outcome)
                               : TaskResult<T>::failure(std::make_exception_ptr(CancellationError())));
    return results;
}

} // namespace platform

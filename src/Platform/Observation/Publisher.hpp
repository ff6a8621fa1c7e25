#pragma once

// Publishers: a stream of values that subscribers receive through `sink`, and the operators that
// derive one stream from another.
//
//     subject.publisher()
//         .removeDuplicates()
//         .dropFirst()                      // the current value delivered on subscription
//         .debounce(0.05)                   // on the main queue
//         .sink([weak](const Value& value) { if (auto self = weak.lock()) self->apply(value); })
//         .store(subscriptions);
//
// Every subscription builds its own chain of operator states, so two subscribers of one
// publisher are independent (except behind `share`). Values pass synchronously on the sender's
// thread; `debounce` delivers on its scheduler and `receive` on its executor. Cancelling the
// final Cancellable ends the whole chain, and after cancel() returns its handler is neither
// running nor called again, also for deliveries already queued on a scheduler.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Observation/Cancellable.hpp"

namespace platform {

template <class T>
class Publisher {
public:
    using Output = T;
    using Handler = std::function<void(const T&)>;
    using Subscribe = std::function<Cancellable(Handler)>;

    /// A publisher that subscribes a handler through `subscribe`.
    explicit Publisher(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

    [[nodiscard]] Cancellable sink(Handler handler) const { return subscribe_(std::move(handler)); }

    /// Each value transformed by `transform`.
    template <class F>
    auto map(F transform) const -> Publisher<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Publisher<U>([upstream = *this, transform](typename Publisher<U>::Handler handler) mutable {
            return upstream.sink([transform, handler = std::move(handler)](const T& value) mutable {
                handler(transform(value));
            });
        });
    }

    /// The values for which `isIncluded` is true.
    template <class F>
    Publisher filter(F isIncluded) const {
        return Publisher([upstream = *this, isIncluded](Handler handler) {
            return upstream.sink([isIncluded, handler = std::move(handler)](const T& value) mutable {
                if (isIncluded(value)) handler(value);
            });
        });
    }

    /// Each value unless it equals the value before it.
    Publisher removeDuplicates() const
        requires std::equality_comparable<T>
    {
        return Publisher([upstream = *this](Handler handler) {
            struct State {
                std::mutex mutex;
                std::optional<T> last;
            };
            return upstream.sink([state = std::make_shared<State>(), handler = std::move(handler)](const T& value) {
                {
                    std::lock_guard lock(state->mutex);
                    if (state->last && *state->last == value) return;
                    state->last = value;
                }
                handler(value);
            });
        });
    }

    /// The values after the first `count`.
    Publisher dropFirst(std::int64_t count = 1) const {
        return Publisher([upstream = *this, count](Handler handler) {
            struct State {
                std::mutex mutex;
                std::int64_t remaining;
            };
            auto state = std::make_shared<State>();
            state->remaining = count;
            return upstream.sink([state, handler = std::move(handler)](const T& value) {
                {
                    std::lock_guard lock(state->mutex);
                    if (state->remaining > 0) {
                        --state->remaining;
                        return;
                    }
                }
                handler(value);
            });
        });
    }

    /// The last value of every burst: a value is delivered on `scheduler` once `seconds` have
    /// passed without a further value; each value restarts the wait.
    Publisher debounce(double seconds, std::shared_ptr<MainQueue> scheduler = mainQueue()) const {
        return Publisher([upstream = *this, seconds, scheduler](Handler handler) {
            auto gate = std::make_shared<Gate>(std::move(handler));
            auto generation = std::make_shared<std::atomic<std::uint64_t>>(0);
            Cancellable source = upstream.sink([gate, generation, seconds, scheduler](const T& value) {
                const std::uint64_t mine = ++*generation;
                scheduler->executeAfter(seconds, [gate, generation, mine, value] {
                    if (generation->load() == mine) gate->deliver(value);
                });
            });
            return Gate::cancellable(std::move(gate), std::move(source));
        });
    }

    /// Every value delivered on `executor`, in the order sent when the executor keeps order.
    Publisher receive(std::shared_ptr<Executor> executor) const {
        return Publisher([upstream = *this, executor](Handler handler) {
            auto gate = std::make_shared<Gate>(std::move(handler));
            Cancellable source = upstream.sink([gate, executor](const T& value) {
                executor->execute([gate, value] { gate->deliver(value); });
            });
            return Gate::cancellable(std::move(gate), std::move(source));
        });
    }

    /// One subscription upstream for all subscribers: made with the first subscriber, ended
    /// when the last one goes. A later subscriber receives only the values sent after it came.
    Publisher share() const {
        struct Shared {
            std::recursive_mutex mutex;
            std::shared_ptr<detail::Broadcaster<T>> broadcaster = std::make_shared<detail::Broadcaster<T>>();
            std::optional<Cancellable> upstream;
            std::size_t subscribers = 0;
        };
        auto shared = std::make_shared<Shared>();
        return Publisher([upstream = *this, shared](Handler handler) {
            auto subscription = std::make_shared<Cancellable>(shared->broadcaster->subscribe(std::move(handler)));
            {
                std::lock_guard lock(shared->mutex);
                if (shared->subscribers++ == 0) {
                    shared->upstream.emplace(upstream.sink(
                        [broadcaster = shared->broadcaster](const T& value) { broadcaster->send(value); }));
                }
            }
            return Cancellable([shared, subscription] {
                subscription->cancel();
                std::optional<Cancellable> ended;
                {
                    std::lock_guard lock(shared->mutex);
                    if (--shared->subscribers == 0) ended.swap(shared->upstream);
                }
                // `ended` cancels the upstream subscription here, outside the lock.
            });
        });
    }

private:
    /// The end of a chain that delivers later on another thread: holds the handler and lets no
    /// delivery through once cancelled (a delivery in progress finishes first).
    class Gate {
    public:
        explicit Gate(Handler handler) : handler_(std::move(handler)) {}

        void deliver(const T& value) {
            std::lock_guard lock(mutex_);
            if (active_) handler_(value);
        }
        /// Ends the upstream subscription `source`, then closes the gate.
        static Cancellable cancellable(std::shared_ptr<Gate> gate, Cancellable source) {
            auto held = std::make_shared<Cancellable>(std::move(source));
            return Cancellable([gate = std::move(gate), held] {
                held->cancel();
                std::lock_guard lock(gate->mutex_);
                gate->active_ = false;
            });
        }

    private:
        std::recursive_mutex mutex_;
        Handler handler_;
        bool active_ = true;
    };

    Subscribe subscribe_;
};

} // namespace platform

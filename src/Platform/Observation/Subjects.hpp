#pragma once

// The subjects of the reactive layer: a subscriber registers a handler with sink() (or derives a
// pipeline from publisher()) and keeps the returned Cancellable. Values are delivered
// synchronously on the thread that sends them; sending from any thread is safe. A subject is a
// shared object: copies of it are the same subject, and its publishers keep it alive.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Publisher.hpp"

namespace platform {

/// Passes each sent value to the current subscribers; keeps no value.
template <typename T> class PassthroughSubject {
public:
    PassthroughSubject() : broadcaster_(std::make_shared<detail::Broadcaster<T>>()) {}

    [[nodiscard]] Cancellable sink(std::function<void(const T&)> handler) {
        return broadcaster_->subscribe(std::move(handler));
    }
    Publisher<T> publisher() const {
        return Publisher<T>([broadcaster = broadcaster_](std::function<void(const T&)> handler) {
            return broadcaster->subscribe(std::move(handler));
        });
    }
    void send(const T& value) { broadcaster_->send(value); }
    std::size_t subscriberCount() const { return broadcaster_->count(); }

private:
    std::shared_ptr<detail::Broadcaster<T>> broadcaster_;
};

/// Keeps the latest value; a new subscriber receives it at once, then every value sent.
template <typename T> class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T value) : state_(std::make_shared<State>(std::move(value))) {}

    T value() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T&)> handler) { return subscribe(state_, std::move(handler)); }
    Publisher<T> publisher() const {
        return Publisher<T>([state = state_](std::function<void(const T&)> handler) {
            return subscribe(state, std::move(handler));
        });
    }
    void send(T value) {
        {
            std::lock_guard lock(state_->mutex);
            state_->value = value;
        }
        state_->broadcaster->send(value);
    }
    std::size_t subscriberCount() const { return state_->broadcaster->count(); }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        mutable std::mutex mutex;
        T value;
        std::shared_ptr<detail::Broadcaster<T>> broadcaster = std::make_shared<detail::Broadcaster<T>>();
    };

    static Cancellable subscribe(const std::shared_ptr<State>& state, std::function<void(const T&)> handler) {
        // The current value is taken and the subscription published under one lock, so a value
        // sent meanwhile by another thread is neither missed nor delivered before the current one.
        return state->broadcaster->subscribe(std::move(handler), [&state](const auto& publish,
                                                                         const std::function<void(const T&)>& subscriber) {
            std::unique_lock lock(state->mutex);
            const T current = state->value;
            publish();
            lock.unlock();
            subscriber(current);
        });
    }

    std::shared_ptr<State> state_;
};

/// A published property of a model: its publisher delivers the current value on subscription,
/// then every value set.
template <typename T> using Published = CurrentValueSubject<T>;

} // namespace platform

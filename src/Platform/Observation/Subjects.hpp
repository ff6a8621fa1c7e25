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

/// Keeps the latest value; a new subscriber receives it at once, then every value sent. The value
/// is held behind a shared pointer, so sending a large value (a campaign's list of spectra) moves
/// it in and hands subscribers that one object, and `change` edits it in place: a list that grows
/// by a few rows costs those rows, not a copy of the whole.
template <typename T> class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T value) : state_(std::make_shared<State>(std::move(value))) {}

    T value() const {
        std::lock_guard lock(state_->mutex);
        return *state_->value;
    }
    /// Calls `reader` with the current value, under the subject's lock: for a look into a large
    /// value without copying it. The reader must not send to, or read, this subject.
    template <typename Reader> decltype(auto) read(Reader&& reader) const {
        std::lock_guard lock(state_->mutex);
        return std::forward<Reader>(reader)(std::as_const(*state_->value));
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T&)> handler) { return subscribe(state_, std::move(handler)); }
    Publisher<T> publisher() const {
        return Publisher<T>([state = state_](std::function<void(const T&)> handler) {
            return subscribe(state, std::move(handler));
        });
    }
    void send(T value) {
        auto sent = std::make_shared<T>(std::move(value));
        {
            std::lock_guard lock(state_->mutex);
            state_->value = sent;
        }
        state_->broadcaster->send(*sent);
    }
    /// Edits the value and sends it. The edit works on the value itself where no subscriber
    /// still holds it (a delivery under way on another thread), on a copy otherwise; it runs
    /// under the subject's lock, so it must not send to, or read, this subject.
    template <typename Edit> void change(Edit&& edit) {
        std::shared_ptr<T> sent;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value.use_count() > 1) state_->value = std::make_shared<T>(*state_->value);
            std::forward<Edit>(edit)(*state_->value);
            sent = state_->value;
        }
        state_->broadcaster->send(*sent);
    }
    std::size_t subscriberCount() const { return state_->broadcaster->count(); }

private:
    struct State {
        explicit State(T initial) : value(std::make_shared<T>(std::move(initial))) {}
        mutable std::mutex mutex;
        std::shared_ptr<T> value;
        std::shared_ptr<detail::Broadcaster<T>> broadcaster = std::make_shared<detail::Broadcaster<T>>();
    };

    static Cancellable subscribe(const std::shared_ptr<State>& state, std::function<void(const T&)> handler) {
        // The current value is taken and the subscription published under one lock, so a value
        // sent meanwhile by another thread is neither missed nor delivered before the current one.
        return state->broadcaster->subscribe(std::move(handler), [&state](const auto& publish,
                                                                         const std::function<void(const T&)>& subscriber) {
            std::unique_lock lock(state->mutex);
            const std::shared_ptr<const T> current = state->value;
            publish();
            lock.unlock();
            subscriber(*current);
        });
    }

    std::shared_ptr<State> state_;
};

/// A published property of a model: its publisher delivers the current value on subscription,
/// then every value set.
template <typename T> using Published = CurrentValueSubject<T>;

} // namespace platform

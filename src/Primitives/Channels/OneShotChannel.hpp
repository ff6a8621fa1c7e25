#pragma once

#include "Primitives/Channels/Channel.hpp"
#include "Primitives/Channels/ChannelState.hpp"
#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <memory>
#include <mutex>

namespace primitives {

/// A channel that carries at most one value in its whole life: the first successful send fills
/// it, every later send is refused, and once the value is taken every receive gives nothing.
template <class T>
class OneShotChannel : public ChannelIteration<OneShotChannel<T>> {
public:
    using value_type = T;

    OneShotChannel() : state_(std::make_shared<State>()) {}

    bool isClosed() const { return detail::readLocked(*state_, [](const State& s) { return s.closed; }); }
    bool isEmpty() const {
        return detail::readLocked(*state_, [](const State& s) { return !s.buffer.has_value(); });
    }
    std::int64_t count() const {
        return detail::readLocked(*state_, [](const State& s) -> std::int64_t { return s.buffer.has_value() ? 1 : 0; });
    }

    /// True for the first send into an open channel, false for every other.
    bool send(T value) const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (s.readyToReceive || s.closed) {
            return false;
        }
        s.buffer.emplace(std::move(value));
        s.readyToReceive = true;
        s.condition.signal();
        return true;
    }

    /// Waits until a value was sent or the channel closed; gives the value once, then nothing.
    std::optional<T> receive() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        // Plain wait: a channel blocks as its user asked; the program's workers use none.
        s.condition.waitUntil(s.mutex, [&] { return s.readyToReceive || s.closed; });
        std::optional<T> value = std::move(s.buffer);
        s.buffer.reset();
        return value;
    }

    /// Drops the value, if any; no other can be sent afterwards.
    void clear() const {
        std::lock_guard guard(state_->mutex);
        state_->buffer.reset();
    }

    /// Marks the channel closed for good and wakes every waiting receiver.
    void close() const { detail::closeChannel(*state_, state_->condition); }

private:
    struct State {
        Mutex mutex;
        Condition condition;
        std::optional<T> buffer;
        bool readyToReceive = false; // a value was sent (never cleared)
        bool closed = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace primitives

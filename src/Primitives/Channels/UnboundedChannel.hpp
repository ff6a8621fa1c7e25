#pragma once

#include "Primitives/Channels/Buffer.hpp"
#include "Primitives/Channels/Channel.hpp"
#include "Primitives/Channels/ChannelState.hpp"
#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <memory>
#include <mutex>

namespace primitives {

/// A channel without a size limit: senders never wait, receivers wait while it is open and empty.
template <class T>
class UnboundedChannel : public ChannelIteration<UnboundedChannel<T>> {
public:
    using value_type = T;

    UnboundedChannel() : state_(std::make_shared<State>()) {}

    bool isClosed() const { return detail::readLocked(*state_, [](const State& s) { return s.closed; }); }
    bool isEmpty() const {
        return detail::readLocked(*state_, [](const State& s) { return s.buffer.isEmpty(); });
    }
    std::int64_t count() const {
        return detail::readLocked(*state_, [](const State& s) { return s.buffer.count(); });
    }

    /// False, dropping the value, when the channel is closed.
    bool send(T value) const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (s.closed) {
            return false;
        }
        s.buffer.push(std::move(value));
        s.ready = true;
        s.condition.signal();
        return true;
    }

    /// The oldest value; waits while the channel is open and empty; nothing once it is closed
    /// and drained.
    std::optional<T> receive() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (!s.closed) {
            // Plain wait: a channel blocks as its user asked; the program's workers use none.
            s.condition.waitUntil(s.mutex, [&] { return s.ready || s.closed; });
        }
        std::optional<T> value = s.buffer.pop();
        if (s.buffer.isEmpty()) {
            s.ready = false;
        }
        return value;
    }

    /// Drops every buffered value; the channel stays as open or closed as it was.
    void clear() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        s.buffer.clear();
        s.ready = false;
    }

    /// Marks the channel closed for good and wakes every waiting receiver.
    void close() const { detail::closeChannel(*state_, state_->condition); }

private:
    struct State {
        Buffer<T> buffer;
        bool closed = false;
        bool ready = false; // a value is buffered
        Mutex mutex;
        Condition condition;
    };
    std::shared_ptr<State> state_;
};

} // namespace primitives

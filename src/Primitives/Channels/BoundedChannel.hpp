#pragma once

#include "Primitives/Channels/Buffer.hpp"
#include "Primitives/Channels/Channel.hpp"
#include "Primitives/Channels/ChannelState.hpp"
#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include "Platform/Foundation/Error.hpp"

#include <memory>
#include <mutex>

namespace primitives {

/// A channel of fixed capacity: senders wait while it is full, receivers while it is empty.
template <class T>
class BoundedChannel : public ChannelIteration<BoundedChannel<T>> {
public:
    using value_type = T;

    /// A capacity below 1 stops the program.
    explicit BoundedChannel(std::int64_t capacity) {
        if (capacity < 1) {
            platform::fatalError("");
        }
        state_ = std::make_shared<State>(capacity);
    }

    std::int64_t capacity() const {
        std::lock_guard guard(state_->mutex);
        return state_->capacity;
    }
    bool isClosed() const { return detail::readLocked(*state_, [](const State& s) { return s.closed; }); }
    bool isEmpty() const {
        return detail::readLocked(*state_, [](const State& s) { return s.buffer.isEmpty(); });
    }
    std::int64_t count() const {
        return detail::readLocked(*state_, [](const State& s) { return s.buffer.count(); });
    }

    /// Waits while the channel is full; false, dropping the value, when it is (or becomes) closed.
    bool send(T value) const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (!detail::waitForRoom(s)) {
            return false;
        }
        s.bufferCount += 1;
        if (s.bufferCount == s.capacity) {
            s.send = false;
        }
        s.buffer.push(std::move(value));
        s.receive = true;
        s.receiveCondition.signal();
        return true;
    }

    /// The oldest value; waits while the channel is open and empty; nothing once it is closed
    /// and drained.
    std::optional<T> receive() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (!s.closed) {
            // Plain wait: a channel blocks as its user asked; the program's workers use none.
            s.receiveCondition.waitUntil(s.mutex, [&] { return s.receive || s.closed; });
        }
        // A closed channel only hands out what is left; its counters no longer matter.
        if (!s.closed) {
            s.bufferCount -= 1;
            if (s.bufferCount == 0) {
                s.receive = false;
            }
            s.send = true;
            s.sendCondition.signal();
        }
        return s.buffer.pop();
    }

    /// Drops every buffered value and makes room for senders again.
    void clear() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        s.buffer.clear();
        s.bufferCount = 0;
        s.receive = false;
        s.send = true;
        s.sendCondition.broadcast();
    }

    /// Marks the channel closed for good and wakes every waiting sender and receiver.
    void close() const { detail::closeChannel(*state_, state_->sendCondition, state_->receiveCondition); }

private:
    struct State {
        explicit State(std::int64_t capacity) : capacity(capacity) {}
        std::int64_t capacity;
        Buffer<T> buffer;
        bool send = true;     // there is room for a sender
        bool receive = false; // a value is buffered
        std::int64_t bufferCount = 0;
        bool closed = false;
        Condition sendCondition;
        Condition receiveCondition;
        Mutex mutex;
    };
    std::shared_ptr<State> state_;
};

} // namespace primitives

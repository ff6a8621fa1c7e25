#pragma once

#include "Primitives/Channels/Channel.hpp"
#include "Primitives/Channels/ChannelState.hpp"
#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <memory>
#include <mutex>

namespace primitives {

/// A channel with one slot: a sender waits while the slot is occupied, places its value and
/// returns without waiting for a receiver.
template <class T>
class UnbufferedChannel : public ChannelIteration<UnbufferedChannel<T>> {
public:
    using value_type = T;

    UnbufferedChannel() : state_(std::make_shared<State>()) {}

    bool isClosed() const { return detail::readLocked(*state_, [](const State& s) { return s.closed; }); }
    bool isEmpty() const {
        return detail::readLocked(*state_, [](const State& s) { return !s.innerValue.has_value(); });
    }
    std::int64_t count() const {
        return detail::readLocked(*state_, [](const State& s) -> std::int64_t {
            return s.innerValue.has_value() ? 1 : 0;
        });
    }

    /// Waits while the slot is full; false, dropping the value, when the channel is (or becomes)
    /// closed.
    bool send(T value) const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (!detail::waitForRoom(s)) {
            return false;
        }
        s.innerValue.emplace(std::move(value));
        s.receive = true;
        s.send = false;
        s.receiveCondition.signal();
        return true;
    }

    /// The value in the slot; waits while the channel is open and the slot empty; nothing once
    /// the channel is closed and the slot empty.
    std::optional<T> receive() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        if (s.closed) {
            return take(s);
        }
        // Plain wait: a channel blocks as its user asked; the program's workers use none.
        s.receiveCondition.waitUntil(s.mutex, [&] { return s.receive || s.closed; });
        std::optional<T> value = take(s);
        if (!s.closed) {
            s.send = true;
            s.receive = false;
        }
        s.sendCondition.signal();
        return value;
    }

    /// Empties the slot and frees it for senders.
    void clear() const {
        State& s = *state_;
        std::lock_guard guard(s.mutex);
        s.innerValue.reset();
        s.send = true;
        s.receive = false;
        s.sendCondition.signal();
    }

    /// Marks the channel closed for good and wakes every waiting sender and receiver.
    void close() const { detail::closeChannel(*state_, state_->sendCondition, state_->receiveCondition); }

private:
    struct State {
        std::optional<T> innerValue;
        bool send = true;     // the slot is free
        bool receive = false; // the slot holds a value
        bool closed = false;
        Mutex mutex;
        Condition sendCondition;
        Condition receiveCondition;
    };

    static std::optional<T> take(State& s) {
        std::optional<T> value = std::move(s.innerValue);
        s.innerValue.reset();
        return value;
    }

    std::shared_ptr<State> state_;
};

} // namespace primitives

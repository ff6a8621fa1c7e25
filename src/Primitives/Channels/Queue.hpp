/*
 * Keeps a shared FIFO in which each operation is one buffer call under one lock, so values leave
 * in the order their pushes took it. Nothing here waits for a value: `pop` on an empty queue gives
 * nothing at once.
 */
#pragma once

#include "Primitives/Channels/Buffer.hpp"
#include "Primitives/Locking/Lock.hpp"

#include <memory>

namespace primitives {

/// A FIFO guarded by an unfair lock. Copies share the buffer and the lock.
template <class T>
class Queue {
public:
    Queue() : state_(std::make_shared<State>()) {}

    void push(T value) const {
        state_->lock.withLock([&] { state_->buffer.push(std::move(value)); });
    }
    std::optional<T> pop() const {
        return state_->lock.withLock([&] { return state_->buffer.pop(); });
    }
    void clear() const {
        state_->lock.withLock([&] { state_->buffer.clear(); });
    }
    std::int64_t count() const {
        return state_->lock.withLock([&] { return state_->buffer.count(); });
    }
    // Another holder of the queue may change it as soon as the lock is released, so test what
    // `pop` gives rather than relying on this answer.
    bool isEmpty() const {
        return state_->lock.withLock([&] { return state_->buffer.isEmpty(); });
    }

private:
    struct State {
        Buffer<T> buffer;
        DarwinLock lock;
    };
    std::shared_ptr<State> state_;
};

} // namespace primitives

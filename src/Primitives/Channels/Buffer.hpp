#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace primitives {

/// FIFO store under the buffered channels and `Queue`: front = oldest. It does no locking of its
/// own; every user holds a lock around it.
template <class T>
class Buffer {
public:
    std::int64_t count() const { return static_cast<std::int64_t>(innerBuffer_.size()); }
    bool isEmpty() const { return innerBuffer_.empty(); }

    void push(T value) { innerBuffer_.push_back(std::move(value)); }

    /// Removes and gives back the oldest element; nothing when empty.
    std::optional<T> pop() {
        if (innerBuffer_.empty()) {
            return std::nullopt;
        }
        std::optional<T> front(std::move(innerBuffer_.front()));
        innerBuffer_.pop_front();
        return front;
    }

    /// Removes every element and releases the storage.
    void clear() { std::deque<T>().swap(innerBuffer_); }

private:
    std::deque<T> innerBuffer_;
};

} // namespace primitives

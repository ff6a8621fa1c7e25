#pragma once

// Subscriptions: a subscriber registers a handler and keeps the returned Cancellable; the
// subscription ends when the Cancellable is cancelled or destroyed. After cancel() returns, the
// handler is not running and will not run again (cancelling from inside the handler itself is
// allowed).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

/// Ends a subscription when cancelled or destroyed. Move-only.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Cancellable(Cancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Cancellable& operator=(Cancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    bool isActive() const noexcept { return static_cast<bool>(cancel_); }
    /// Keeps the subscription in a collection (as with a set of cancellables).
    void store(std::vector<Cancellable>& collection) && { collection.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

namespace detail {

/// The subscriber list shared by the subjects and the notification centre.
template <typename... Args> class Broadcaster : public std::enable_shared_from_this<Broadcaster<Args...>> {
public:
    using Handler = std::function<void(const Args&...)>;

    Cancellable subscribe(Handler handler) {
        return subscribe(std::move(handler), [](const auto& publish, const Handler&) { publish(); });
    }

    /// Subscribes through `first(publish, handler)`, which must call `publish()` once to make the
    /// subscriber visible to `send`, and may deliver a first value; no value sent by another
    /// thread reaches the new subscriber before `first` has returned. `first` runs before any
    /// other lock of the caller is taken here, so the caller's locks nest inside the delivery
    /// lock in the same order as during `send`.
    template <typename First> Cancellable subscribe(Handler handler, First&& first) {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        std::lock_guard firstLock(entry->callMutex);
        const auto publish = [this, &entry] {
            std::lock_guard lock(mutex_);
            entries_.push_back(entry);
        };
        std::weak_ptr<Broadcaster> weakSelf = this->shared_from_this();
        Cancellable token([weakSelf, entry] {
            if (auto self = weakSelf.lock()) self->remove(entry);
            // Wait for a delivery in progress on another thread; the own thread may re-enter.
            std::lock_guard callLock(entry->callMutex);
            entry->active = false;
        });
        first(publish, entry->handler);
        return token;
    }

    void send(const Args&... args) {
        std::vector<std::shared_ptr<Entry>> entries;
        {
            std::lock_guard lock(mutex_);
            entries = entries_;
        }
        for (const auto& entry : entries) {
            std::lock_guard callLock(entry->callMutex);
            if (entry->active) entry->handler(args...);
        }
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        Handler handler;
        std::recursive_mutex callMutex;
        bool active = true;
    };

    void remove(const std::shared_ptr<Entry>& entry) {
        std::lock_guard lock(mutex_);
        std::erase(entries_, entry);
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace detail

} // namespace platform

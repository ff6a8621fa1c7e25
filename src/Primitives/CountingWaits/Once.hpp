#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace primitives {

/// A flag that turns from false to true once and never back. Copies share the flag.
class OnceState {
public:
    OnceState() : done_(std::make_shared<std::atomic<bool>>(false)) {}

    /// The current value of the flag; true from the moment of the flip, not from the end of the
    /// block that the flip ran.
    bool isDone() const { return done_->load(std::memory_order_acquire); }

private:
    friend struct Once;
    /// Turns the flag from false to true; true when this call turned it.
    bool flip() const {
        bool expected = false;
        return done_->compare_exchange_strong(expected, true, std::memory_order_relaxed);
    }

    std::shared_ptr<std::atomic<bool>> done_;
};

/// Runs a start-up action exactly once.
struct Once {
    Once() = delete;

    /// Runs `block` on the calling thread only if this call turns `state` from false to true;
    /// otherwise returns at once, without waiting for the block another caller runs. An exception
    /// of the block passes on, and the flag stays true.
    template <class F>
    static void run(F&& block, const OnceState& state) {
        if (state.flip()) {
            std::invoke(std::forward<F>(block));
        }
    }

    /// `run(block, state)` on the one program-wide flag: only the first call anywhere runs its block.
    template <class F>
    static void run(F&& block) {
        run(std::forward<F>(block), programState());
    }

private:
    static const OnceState& programState();
};

} // namespace primitives

#include "Primitives/CountingWaits/Semaphore.hpp"

#include "Platform/Foundation/Error.hpp"

#include <mutex>

namespace primitives {

Semaphore::Semaphore(std::int64_t count) {
    if (count < 0) {
        platform::fatalError("");
    }
    state_ = std::make_shared<State>(count);
}

void Semaphore::signal() const {
    std::lock_guard guard(state_->mutex);
    if (state_->index.load(std::memory_order_acquire) >= 1) {
        if (state_->index.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            state_->condition.broadcast();
        }
    }
}

void Semaphore::wait() const {
    std::lock_guard guard(state_->mutex);
    // Plain wait: the primitive's own wait, as its user asked; the program's workers use none.
    state_->condition.waitWhile(state_->mutex,
                                [&] { return state_->index.load(std::memory_order_acquire) != 0; });
}

} // namespace primitives

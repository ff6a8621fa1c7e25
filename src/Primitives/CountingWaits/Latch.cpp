#include "Primitives/CountingWaits/Latch.hpp"

#include "Platform/Foundation/Error.hpp"

#include <mutex>

namespace primitives {

Latch::Latch(std::int64_t count) : blockedThreadsCount_(count) {
    if (count < 1) {
        platform::fatalError("Cannot initialize an instance of Latch with count of 0");
    }
}

bool Latch::decrement() {
    if (blockedThreadsCount_ == 0) {
        return false;
    }
    blockedThreadsCount_ -= 1;
    if (blockedThreadsCount_ == 0) {
        condition_.broadcast();
    }
    return true;
}

void Latch::countDown() {
    std::lock_guard guard(mutex_);
    decrement();
}

void Latch::countDownAndWait() {
    std::lock_guard guard(mutex_);
    if (decrement()) {
        // Plain wait: the primitive's own wait, as its user asked; the program's workers use none.
        condition_.waitWhile(mutex_, [&] { return blockedThreadsCount_ != 0; });
    }
}

void Latch::wait() {
    std::lock_guard guard(mutex_);
    // Plain wait: the primitive's own wait, as its user asked; the program's workers use none.
    condition_.waitWhile(mutex_, [&] { return blockedThreadsCount_ != 0; });
}

} // namespace primitives

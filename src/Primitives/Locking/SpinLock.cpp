/*
 * Waits by retrying `tryLock`, so competing threads acquire in no set order.
 */
#include "Primitives/Locking/SpinLock.hpp"

#include <thread>

namespace primitives {

void SpinLock::lock() noexcept {
    while (!tryLock()) {
        std::this_thread::yield();
    }
}

} // namespace primitives

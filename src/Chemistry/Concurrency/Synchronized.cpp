#include "Chemistry/Concurrency/Synchronized.hpp"

namespace chemistry::detail {

const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue() {
    // deliberately leaked: boxes of objects released while the process exits still reach it
    static const auto* const queue = new std::shared_ptr<const primitives::SerialQueue>(
        std::make_shared<const primitives::SerialQueue>("Chemistry.synchronized.queue"));
    return *queue;
}

std::recursive_mutex& globalLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace chemistry::detail

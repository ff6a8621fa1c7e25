#include "Chemistry/Concurrency/Synchronized.hpp"

namespace chemistry::detail {

const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue() {
    static const auto queue = std::make_shared<const primitives::SerialQueue>("Chemistry.synchronized.queue");
    return queue;
}

std::recursive_mutex& globalLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace chemistry::detail

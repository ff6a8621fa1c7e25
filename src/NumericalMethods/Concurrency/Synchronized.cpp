#include "NumericalMethods/Concurrency/Synchronized.hpp"

namespace numericalmethods::detail {

const std::shared_ptr<const SerialQueue>& sharedSynchronizedQueue() {
    // A function-local static is created exactly once, even when the first two boxes
    // are made on two threads at the same moment.
    static const std::shared_ptr<const SerialQueue> queue =
        std::make_shared<const SerialQueue>("NumericalMethods.synchronized.queue");
    return queue;
}

} // namespace numericalmethods::detail

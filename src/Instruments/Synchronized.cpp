#include "Instruments/Synchronized.hpp"

namespace instruments::detail {

const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue() {
    // never released: boxes of objects released while the process exits still reach it
    static const auto* const queue = new std::shared_ptr<const primitives::SerialQueue>(
        std::make_shared<const primitives::SerialQueue>("Instruments.synchronized.queue"));
    return *queue;
}

} // namespace instruments::detail

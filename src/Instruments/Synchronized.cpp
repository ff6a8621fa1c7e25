#include "Instruments/Synchronized.hpp"

namespace instruments::detail {

const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue() {
    static const auto queue = std::make_shared<const primitives::SerialQueue>("Instruments.synchronized.queue");
    return queue;
}

} // namespace instruments::detail

/*
 * Stops a synchronous dispatch made by the thread that already owns the queue, which would
 * otherwise wait for itself.
 */
#include "NumericalMethods/Concurrency/SerialQueue.hpp"

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

void SerialQueue::checkNotNested() const {
    if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        platform::fatalError("SerialQueue.sync(_:): nested synchronous dispatch onto \"" + label_ + "\"");
    }
}

} // namespace numericalmethods

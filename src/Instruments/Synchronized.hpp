#pragma once

#include <memory>

#include "Primitives/Executors/ModuleQueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace instruments {

namespace detail {
/// The one serial queue of every box of the instrument module, made on first use and never
/// released; labelled "Instruments.synchronized.queue".
const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue();
} // namespace detail

/// A property box of the instrument classes: every read and write of the value is one synchronous
/// pass through the module's single serial queue. `modify` is two passes (read, write back, also
/// when the change throws), so a concurrent write between them is overwritten.
template <typename T> using Synchronized = primitives::ModuleQueueBox<T, &detail::sharedSynchronizedQueue>;

/// The module's copy interface for classes.
template <typename T>
concept Copy = primitives::CopyInterface<T>;

} // namespace instruments

#pragma once

#include "Primitives/Executors/SerialQueue.hpp"

namespace numericalmethods {

/// The numerics module's serial executor (the boxes' queues, the background lock queue, the
/// multinomial actors): blocks run one at a time, a synchronous dispatch on the calling thread.
using SerialQueue = primitives::SerialQueue;

} // namespace numericalmethods

#pragma once

#include <chrono>
#include <future>

namespace primitivestest {

/// True when `operation`, run on another thread, is still blocked after a short while; then
/// `release` runs and must let it finish.
template <class Operation, class Release>
bool blocksUntil(Operation operation, Release release) {
    using namespace std::chrono_literals;
    auto result = std::async(std::launch::async, operation);
    const bool blocked = result.wait_for(30ms) == std::future_status::timeout;
    release();
    result.wait();
    return blocked;
}

} // namespace primitivestest

#pragma once

#include <string_view>

namespace primitives {

/// Shutdown policy of a thread pool: drop the queued work, or run it all first.
enum class WaitType { cancelAll, waitForAll };

/// The case name: "cancelAll" or "waitForAll".
constexpr std::string_view description(WaitType waitType) {
    return waitType == WaitType::cancelAll ? "cancelAll" : "waitForAll";
}

} // namespace primitives

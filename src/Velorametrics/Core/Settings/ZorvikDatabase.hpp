#pragma once

// The data service's connection defaults, which the settings start from and the accounts use.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ZorvikQuery/QueryRoute.hpp"
#include "ZorvikQuery/ZorvikURLBuilder.hpp"

namespace velorametrics {

/// The data service's connection defaults: route `none`, the service's host, the local server
/// "127.0.0.1" on port 8080 (a local server is "127.0.0.1" or "localhost", exactly).
struct ZorvikDatabase : zorvikquery::ZorvikQueryDefaults<zorvikquery::QueryRoute> {
    /// A copy of the one instance.
    static ZorvikDatabase shared();

    using ZorvikQueryDefaults::port;
    /// For a local server `defaultPort` (with `useDefault`) or the given port; else none.
    std::optional<std::int64_t> port(std::string_view host, std::int64_t port, bool useDefault) const {
        if (!isLocalhost(host)) return std::nullopt;
        return useDefault ? defaultPort : port;
    }
};

} // namespace velorametrics

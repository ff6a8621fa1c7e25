#pragma once

// The service's preset servers and their short labels: configuration, kept in this one table.

#include <span>
#include <string_view>

namespace zorvikquery {

struct ServerPreset {
    std::string_view host;
    std::string_view label;
};

/// The presets in the order in which a host is compared with them.
std::span<const ServerPreset> presetServers();

} // namespace zorvikquery

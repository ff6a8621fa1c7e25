#include "ZorvikQuery/ServerPresets.hpp"

#include <array>

namespace zorvikquery {

// Placeholders in the reserved documentation ranges until the service's hosts are configured.
constexpr std::array<ServerPreset, 4> presets{{
    {"zorvik.example.org", "zorvik"},
    {"zorvik-test.example.org", "zorviktest"},
    {"ykt.example.org", "ykt"},
    {"192.0.2.10", "lab"},
}};

std::span<const ServerPreset> presetServers() { return presets; }

} // namespace zorvikquery

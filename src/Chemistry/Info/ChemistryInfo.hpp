#pragma once

// Facts about the chemistry module and its host that catalogs and the reference database stamp
// into what they create: the module version and build number, the machine identifier and the
// locations of the module's two property lists. Each value is computed once, on first read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chemistry {

class ChemistryInfo {
public:
    ChemistryInfo() = delete;

    /// The module's version text (configured at build time).
    static const std::string& bundleVersion();
    /// `bundleVersion()` read as a decimal integer, 0 when it is none.
    static std::int64_t buildNumber();
    /// The hardware address of the machine's primary physical interface as six lower-case hex
    /// pairs joined by ":" ("0a:1b:2c:3d:4e:5f"); empty when there is none. An identifier set
    /// with setMachineIdentifier() takes precedence.
    static std::string machineIdentifier();
    /// The resources "Elements.plist" and "DefaultLibrary.plist"; none when missing.
    static std::optional<std::filesystem::path> elementsURL();
    static std::optional<std::filesystem::path> defaultLibraryURL();

    /// Replaces the machine identifier for the rest of the process (tests, machines without
    /// Ethernet); none returns to the machine's own.
    static void setMachineIdentifier(std::optional<std::string> identifier);

    /// An optional sign followed by decimal digits and nothing else, within 64 bits; else 0.
    static std::int64_t parseBuildNumber(std::string_view text);
    /// The address of the first interface under `netRoot` (a /sys/class/net tree) that is no
    /// loopback and has a 6-byte address, physical interfaces (with a "device" entry) before
    /// virtual ones (bridges, containers, tunnels), each in name order; empty when none has one.
    static std::string machineIdentifier(const std::filesystem::path& netRoot);
};

} // namespace chemistry

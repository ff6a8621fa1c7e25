#pragma once

// Process-wide facts for the chemistry windows. They are the chemistry module's own values
// (one lookup per process, and one place where tests set the machine identifier), not a second
// lookup of the machine.

#include <filesystem>
#include <optional>
#include <string>

namespace chemistryui {

class ChemistryUIInfo {
public:
    ChemistryUIInfo() = delete;

    /// The hardware address of the machine's primary interface ("3c:22:fb:0a:1b:2c"), stamped
    /// into the `createdOn` of the items the windows create; empty when the machine has none.
    static std::string machineIdentifier();
    /// `machineIdentifier()`, or none when it is empty.
    static std::optional<std::string> macAddress();
    /// The module's "DefaultLibrary.plist" resource; none when it is missing.
    static std::optional<std::filesystem::path> defaultLibraryURL();
};

} // namespace chemistryui

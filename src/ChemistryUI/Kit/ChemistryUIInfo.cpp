/*
 * Forwards to the chemistry module and keeps no state of its own; macAddress() alone adds
 * something, turning an empty identifier into none so callers can test the optional.
 */
#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"

#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistryui {

std::string ChemistryUIInfo::machineIdentifier() { return chemistry::ChemistryInfo::machineIdentifier(); }

std::optional<std::string> ChemistryUIInfo::macAddress() {
    auto identifier = machineIdentifier();
    if (identifier.empty()) return std::nullopt;
    return identifier;
}

std::optional<std::filesystem::path> ChemistryUIInfo::defaultLibraryURL() {
    return chemistry::ChemistryInfo::defaultLibraryURL();
}

} // namespace chemistryui

#pragma once

// The alert of the chemistry windows: a title, an optional message and an identity of its own,
// so a window shows one alert per value (two alerts with the same texts are two alerts).

#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace chemistryui {

struct ChemistryAlert {
    platform::UUID id;
    std::string title;
    std::optional<std::string> message;

    ChemistryAlert(std::string title, std::optional<std::string> message)
        : id(platform::UUID::random()), title(std::move(title)), message(std::move(message)) {}
    /// The error's text as message: a LineTypeMaintenanceError's description, else `what()`.
    ChemistryAlert(std::string title, const std::exception& error);

    friend bool operator==(const ChemistryAlert&, const ChemistryAlert&) = default;
};

/// The message of an alert about `error` (as the error constructor above takes it).
std::string alertMessage(const std::exception& error);

} // namespace chemistryui

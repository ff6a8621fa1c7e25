#pragma once

#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserAlert.hpp"

namespace velorametrics {

/// One alert that a model publishes and a window's presentation queue shows. Every alert made is a new one: two
/// alerts are told apart by `id` only.
struct VelorametricsAlert {
    platform::UUID id = platform::UUID::random();
    std::string title;
    /// None: the alert shows its title only.
    std::optional<std::string> message;

    VelorametricsAlert(std::string title, std::optional<std::string> message = std::nullopt)
        : title(std::move(title)), message(std::move(message)) {}
    /// The message the user reads for an error: the details of a ProjectError, the text of a
    /// LineError, else the error's description.
    VelorametricsAlert(std::string title, const std::exception& error);
    VelorametricsAlert(std::string title, const std::exception_ptr& error);

    /// The alert as the presentation queue shows it: the title, and the message as its
    /// informative text (empty when there is none).
    platform::UserAlert userAlert() const { return {title, message.value_or(std::string())}; }

    friend bool operator==(const VelorametricsAlert& a, const VelorametricsAlert& b) { return a.id == b.id; }
};

} // namespace velorametrics

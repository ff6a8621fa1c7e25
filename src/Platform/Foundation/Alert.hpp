#pragma once

// The alert that a model or view model publishes and a window's presentation queue shows: a
// title, an optional message and an identity of its own. Every alert made is a new one, so a
// window shows two alerts with equal texts twice.
//
//     platform::Alert failed("Failed to save template!", error);   // message: the error's alert text
//     queue.alert(failed.userAlert());

#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserAlert.hpp"

namespace platform {

/// Implemented by an error whose alert tells the user a text of its own instead of the error's
/// description (`what()`).
class AlertText {
public:
    virtual ~AlertText() = default;
    virtual std::string alertText() const = 0;
};

struct Alert {
    UUID id = UUID::random();
    std::string title;
    /// None: the alert shows its title only.
    std::optional<std::string> message;

    Alert(std::string title, std::optional<std::string> message = std::nullopt)
        : title(std::move(title)), message(std::move(message)) {}
    /// The message is `alertMessage(error)`.
    Alert(std::string title, const std::exception& error);
    /// The same for a caught error; "unknown error" for one that is no std::exception, an empty
    /// message for none.
    Alert(std::string title, const std::exception_ptr& error);

    /// The alert as the presentation queue shows it: the title, and the message as its
    /// informative text (empty when there is none).
    UserAlert userAlert() const { return {title, message.value_or(std::string())}; }

    friend bool operator==(const Alert&, const Alert&) = default;
};

/// The text an alert shows for an error: its `alertText()` where it has one, else `what()`.
std::string alertMessage(const std::exception& error);

} // namespace platform

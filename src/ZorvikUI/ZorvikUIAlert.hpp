#pragma once

// An alert that the accounts pane shows: a title and an optional message. Every alert made gets
// an identifier of its own, so two alerts with equal texts are still two alerts.

#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace zorvikui {

struct ZorvikUIAlert {
    platform::UUID id;
    std::string title;
    std::optional<std::string> message;

    ZorvikUIAlert(std::string title, std::optional<std::string> message = std::nullopt)
        : id(platform::UUID::random()), title(std::move(title)), message(std::move(message)) {}

    friend bool operator==(const ZorvikUIAlert&, const ZorvikUIAlert&) = default;
};

} // namespace zorvikui

#pragma once

#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// An alert a document window shows: a title naming what failed and a message saying why.
struct VelorametricsAlert {
    platform::UUID id = platform::UUID::random();
    std::string title;
    std::optional<std::string> message;

    /// A new alert for `error`: the details of a project error, else the error's description.
    static VelorametricsAlert make(std::string title, const std::exception_ptr& error);

    friend bool operator==(const VelorametricsAlert&, const VelorametricsAlert&) = default;
};

} // namespace velorametrics

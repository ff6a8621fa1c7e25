#pragma once

// The alert the export sheet and the export request show: an identity, a title and an optional
// message. It has the fields of the application's alert record, so the two can be merged.

#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

struct ExportAlert {
    platform::UUID id = platform::UUID::random();
    std::string title;
    std::optional<std::string> message;

    /// A new alert whose message is taken from the error: the details of a project error, the
    /// text of a line error, else the error's own description.
    static ExportAlert fromError(std::string title, const std::exception& error);

    friend bool operator==(const ExportAlert&, const ExportAlert&) = default;
};

} // namespace velorametrics

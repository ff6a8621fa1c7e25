#pragma once

// The alert record that the window view models hand to their windows: a new identity, a title
// and a message. Made from an error, the message is what `alertMessage` gives (the details of a
// ProjectError, else the error's own text).

#include <exception>
#include <string>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

struct AlertRecord {
    platform::UUID id;
    std::string title;
    std::string message;

    static AlertRecord make(std::string title, const std::exception& error);
    friend bool operator==(const AlertRecord&, const AlertRecord&) = default;
};

} // namespace velorametrics

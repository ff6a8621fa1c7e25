#pragma once

// Failures of the HTTP transport, with the platform's URL-loading codes.

#include <cstdint>
#include <string>

#include "Platform/Foundation/Error.hpp"

namespace zorvikquery {

class URLError : public platform::Error {
public:
    enum Code : std::int64_t {
        unknown = -1,
        cancelled = -999,
        timedOut = -1001,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
    };

    /// `what()` is the code's localised description.
    explicit URLError(std::int64_t code);
    /// A failure without a text of its own: `what()` is the given description.
    URLError(std::int64_t code, std::string description);

    std::int64_t code() const noexcept { return code_; }
    /// The platform's text of a code ("The request timed out." for -1001).
    static std::string localizedDescription(std::int64_t code);

private:
    std::int64_t code_;
};

} // namespace zorvikquery

#pragma once

// Requests, answers and the injectable transport that sends them.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Data.hpp"

namespace zorvikquery {

/// One HTTP request: URL, method, headers in the order set, optional body and time-out.
struct URLRequest {
    std::string url;
    std::string httpMethod = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<platform::Data> httpBody;
    double timeoutInterval = 60.0; // seconds

    /// Sets (or replaces) a header; names compare without regard to ASCII case.
    void setValue(std::string value, std::string field);
    /// The header's value, names compared without regard to ASCII case.
    std::optional<std::string> value(std::string_view field) const;
};

/// The status line of an answer.
struct HTTPURLResponse {
    std::int64_t statusCode = 0;
};

struct HTTPAnswer {
    HTTPURLResponse response;
    platform::Data body;
};

/// Sends requests. Implementations are safe to call from several threads at once. Failures of
/// the connection are thrown as URLError; a stop request ends the transfer with URLError cancelled.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual HTTPAnswer send(const URLRequest& request, std::stop_token stop) = 0;
};

} // namespace zorvikquery

#pragma once

// Requests, answers and the injectable transport that sends them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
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

/// The file a download writes its body into as it arrives. A failure to make or write it is a
/// platform::FileError that names the file and gives the system's reason ("No space left on
/// device"). Closed when let go.
class DownloadFile {
public:
    explicit DownloadFile(const std::filesystem::path& destination);
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;
    ~DownloadFile();

    /// Appends the bytes; false when they could not be written (`throwFailure` then says why).
    bool write(const void* bytes, std::size_t size) noexcept;
    /// Closes the file; throws when a write or the close failed.
    void close();
    /// Throws the error of the failed write.
    [[noreturn]] void throwFailure() const;
    /// Whether a write failed.
    bool failed() const noexcept { return error_ != 0; }

private:
    std::filesystem::path destination_;
    int fd_ = -1;
    int error_ = 0;
};

/// Sends requests. Implementations are safe to call from several threads at once. Failures of
/// the connection are thrown as URLError; a stop request ends the transfer with URLError cancelled.
class HTTPTransport {
public:
    /// Told each piece of a downloaded body as it arrives, in order.
    using Received = std::function<void(std::span<const std::uint8_t>)>;

    virtual ~HTTPTransport() = default;
    virtual HTTPAnswer send(const URLRequest& request, std::stop_token stop) = 0;
    /// Writes the answer's body into `destination` (made anew) as it arrives and hands each piece
    /// to `received`; a body of more than `maximumSize` bytes ends the transfer with URLError
    /// (unknown). The file holds what arrived also after a failure; the caller removes it. This
    /// default sends the request whole and then writes the file; transports stream.
    virtual HTTPURLResponse download(const URLRequest& request, const std::filesystem::path& destination,
                                     std::uint64_t maximumSize, const Received& received, std::stop_token stop);
};

} // namespace zorvikquery

#pragma once

// The HTTP transport over libcurl: HTTP and HTTPS only, TLS peer and host verification on,
// redirects never followed (a redirect is answered to the caller as it is), no verbose output,
// no proxy for servers on this machine, time-outs from the request, answers bounded in size,
// transfers ended by a stop request.

#include <cstddef>

#include "ZorvikQuery/HTTPTransport.hpp"

namespace zorvikquery {

namespace detail { struct CurlTransfer; }

class CurlTransport final : public HTTPTransport {
public:
    /// `maximumBodySize`: answers larger than this fail with URLError (unknown).
    explicit CurlTransport(std::size_t maximumBodySize = 64u << 20);

    HTTPAnswer send(const URLRequest& request, std::stop_token stop) override;
    /// Streams the body to the file; the cap is `maximumSize`, not the transport's answer size,
    /// and the request's time-out bounds a stall (under a byte a second) rather than the whole
    /// transfer, so that large files can arrive over slow lines.
    HTTPURLResponse download(const URLRequest& request, const std::filesystem::path& destination,
                             std::uint64_t maximumSize, const Received& received, std::stop_token stop) override;

private:
    HTTPURLResponse perform(const URLRequest& request, detail::CurlTransfer& transfer);
    std::size_t maximumBodySize_;
};

} // namespace zorvikquery

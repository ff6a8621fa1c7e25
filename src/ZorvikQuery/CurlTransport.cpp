#include "ZorvikQuery/CurlTransport.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "Platform/Foundation/Error.hpp"
#include "ZorvikQuery/URLError.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace zorvikquery {

struct detail::CurlTransfer {
    /// Takes a piece of the body; false ends the transfer.
    std::function<bool(const char*, std::size_t)> sink;
    std::uint64_t received = 0;
    std::uint64_t limit;
    bool tooLarge = false;
    bool sinkFailed = false;
    std::stop_token stop;
    /// A download of any length: the time-out bounds a stall, not the whole transfer.
    bool streaming = false;
};


namespace {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Transfer = detail::CurlTransfer;

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.received + bytes > transfer.limit) {
        transfer.tooLarge = true;
        return 0; // ends the transfer
    }
    transfer.received += bytes;
    if (!transfer.sink(data, bytes)) {
        transfer.sinkFailed = true;
        return 0;
    }
    return bytes;
}

int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

std::int64_t urlErrorCode(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT: return URLError::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return URLError::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return URLError::cannotFindHost;
    case CURLE_PEER_FAILED_VERIFICATION: return URLError::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED: return URLError::secureConnectionFailed;
    case CURLE_ABORTED_BY_CALLBACK: return URLError::cancelled;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return URLError::networkConnectionLost;
    default: return URLError::unknown;
    }
}

/// Whether the URL names this machine (localhost, 127.0.0.0/8, ::1).
bool isLoopbackURL(const std::string& url) {
    CURLU* parts = curl_url();
    if (!parts) return false;
    bool loopback = false;
    char* host = nullptr;
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view name(host);
        loopback = name == "localhost" || name.starts_with("127.") || name == "[::1]";
        curl_free(host);
    }
    curl_url_cleanup(parts);
    return loopback;
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

CurlTransport::CurlTransport(std::size_t maximumBodySize) : maximumBodySize_(maximumBodySize) { initialiseCurl(); }

HTTPAnswer CurlTransport::send(const URLRequest& request, std::stop_token stop) {
    platform::Data body;
    Transfer transfer{[&body](const char* data, std::size_t bytes) {
                          body.insert(body.end(), data, data + bytes);
                          return true;
                      },
                      0, maximumBodySize_, false, false, stop};
    const auto response = perform(request, transfer);
    return HTTPAnswer{response, std::move(body)};
}

HTTPURLResponse CurlTransport::download(const URLRequest& request, const std::filesystem::path& destination,
                                        std::uint64_t maximumSize, const Received& received, std::stop_token stop) {
    if (stop.stop_requested()) throw URLError(URLError::cancelled);
    DownloadFile file(destination);
    Transfer transfer{[&](const char* data, std::size_t bytes) {
                          if (!file.write(data, bytes)) return false;
                          if (received) received(std::span(reinterpret_cast<const std::uint8_t*>(data), bytes));
                          return true;
                      },
                      0, maximumSize, false, false, stop, true};
    HTTPURLResponse response;
    try {
        response = perform(request, transfer);
    } catch (...) {
        // The file's own failure says what was not written, where and why.
        if (file.failed()) file.throwFailure();
        throw;
    }
    file.close();
    return response;
}

HTTPURLResponse CurlTransport::perform(const URLRequest& request, detail::CurlTransfer& transfer) {
    const auto& stop = transfer.stop;
    if (stop.stop_requested()) throw URLError(URLError::cancelled);
    // A header value with a line break would add headers of its own.
    for (const auto& [name, value] : request.headers)
        if (hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            throw ZorvikQueryError(ZorvikQueryError::Kind::failedToBuildRequest);
    if (request.httpMethod != "GET" && request.httpMethod != "POST")
        throw ZorvikQueryError(ZorvikQueryError::Kind::failedToBuildRequest);

    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw URLError(URLError::unknown);
    CURL* curl = handle.get();

    std::unique_ptr<curl_slist, ListDeleter> headers;
    const auto appendHeader = [&](const std::string& line) {
        curl_slist* list = curl_slist_append(headers.get(), line.c_str());
        if (!list) throw URLError(URLError::unknown);
        (void)headers.release();
        headers.reset(list);
    };
    for (const auto& [name, value] : request.headers) appendHeader(name + ": " + value);
    appendHeader("Expect:"); // no 100-continue round trip for bodies

    const double timeout = std::isfinite(request.timeoutInterval) && request.timeoutInterval > 0
                               ? std::min(request.timeoutInterval, 86400.0)
                               : 60.0;
    const auto timeoutMs = static_cast<long>(timeout * 1000.0);

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // A server on this machine is reached directly, never through a proxy of the environment.
    if (isLoopbackURL(request.url)) curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (transfer.streaming) {
        // Less than a byte a second for the whole time-out ends the transfer.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeoutMs / 1000));
    } else {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 30000L));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    // An answer that announces a larger body ends before its body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(transfer.limit, std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.httpMethod == "POST") {
        static const platform::Data empty;
        const platform::Data& body = request.httpBody ? *request.httpBody : empty;
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // Never a null pointer: that would make curl read the body from standard input.
        static const char nothing[] = "";
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS,
                         body.empty() ? static_cast<const void*>(nothing) : static_cast<const void*>(body.data()));
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            throw URLError(URLError::dataLengthExceedsMaximum,
                           "The resource exceeds the maximum size of " + std::to_string(transfer.limit) + " bytes.");
        if (transfer.sinkFailed) throw platform::Error("The downloaded data could not be written.");
        const auto code = urlErrorCode(result);
        // No text of the platform's for it: curl's says what happened.
        if (code == URLError::unknown) throw URLError(code, std::string(curl_easy_strerror(result)) + ".");
        throw URLError(code);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return HTTPURLResponse{status};
}

} // namespace zorvikquery

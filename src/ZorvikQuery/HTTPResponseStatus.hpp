#pragma once

// HTTP status codes the client knows, with their reason phrases and classes, and the check that
// turns an answer into its bytes or a query error.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Data.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace zorvikquery {

/// The named statuses; the raw value is the code, the text the reason phrase.
enum class HTTPStatusCase : std::int64_t {
    custom = 0,
    continue_ = 100, switchingProtocols = 101, processing = 102,
    ok = 200, created = 201, accepted = 202, nonAuthoritativeInformation = 203, noContent = 204,
    resetContent = 205, partialContent = 206, multiStatus = 207, alreadyReported = 208, imUsed = 226,
    multipleChoices = 300, movedPermanently = 301, found = 302, seeOther = 303, notModified = 304,
    useProxy = 305, temporaryRedirect = 307, permanentRedirect = 308,
    badRequest = 400, unauthorized = 401, paymentRequired = 402, forbidden = 403, notFound = 404,
    methodNotAllowed = 405, notAcceptable = 406, proxyAuthenticationRequired = 407, requestTimeout = 408,
    conflict = 409, gone = 410, lengthRequired = 411, preconditionFailed = 412, payloadTooLarge = 413,
    uriTooLong = 414, unsupportedMediaType = 415, rangeNotSatisfiable = 416, expectationFailed = 417,
    imATeapot = 418, misdirectedRequest = 421, unprocessableEntity = 422, locked = 423, failedDependency = 424,
    upgradeRequired = 426, preconditionRequired = 428, tooManyRequests = 429,
    requestHeaderFieldsTooLarge = 431, unavailableForLegalReasons = 451,
    internalServerError = 500, notImplemented = 501, badGateway = 502, serviceUnavailable = 503,
    gatewayTimeout = 504, httpVersionNotSupported = 505, variantAlsoNegotiates = 506,
    insufficientStorage = 507, loopDetected = 508, notExtended = 510, networkAuthenticationRequired = 511,
};

class HTTPResponseStatus {
public:
    /// A known code gives its case (the phrase given is dropped); any other code a custom status.
    HTTPResponseStatus(std::int64_t statusCode, std::string reasonPhrase);
    HTTPResponseStatus(HTTPStatusCase knownCase);
    /// A custom status whatever the code (also one of the table's codes).
    static HTTPResponseStatus custom(std::int64_t code, std::string reasonPhrase);

    /// The named case, `custom` for a code outside the table.
    HTTPStatusCase statusCase() const noexcept { return case_; }
    std::int64_t code() const noexcept { return code_; }
    const std::string& reasonPhrase() const noexcept { return reasonPhrase_; }
    const std::string& description() const noexcept { return reasonPhrase_; }

    bool isInformational() const noexcept { return code_ >= 100 && code_ < 200; }
    bool isSuccessful() const noexcept { return code_ >= 200 && code_ < 300; }
    bool isRedirection() const noexcept { return code_ >= 300 && code_ < 400; }
    bool isClientError() const noexcept { return code_ >= 400 && code_ < 500; }
    bool isServerError() const noexcept { return code_ >= 500 && code_ < 600; }
    bool allowsBody() const noexcept;

    /// Named cases by case; custom statuses by code and phrase; never a named with a custom one.
    friend bool operator==(const HTTPResponseStatus&, const HTTPResponseStatus&) = default;

private:
    HTTPStatusCase case_;
    std::int64_t code_;
    std::string reasonPhrase_;
};

/// The service's JSON error body {"reason": text}.
struct HTTPResponse {
    std::string reason;
    static HTTPResponse decode(platform::Decoder& decoder);
    void encode(platform::Encoder& encoder) const;
};

/// The answer's bytes on success, else the query error that describes the failure. Never throws.
std::variant<platform::Data, ZorvikQueryError> checkResponse(const std::optional<HTTPURLResponse>& response,
                                                             const std::optional<platform::Data>& data);

} // namespace zorvikquery

template <> struct platform::EnumerationTraits<zorvikquery::HTTPStatusCase> {
    static constexpr std::string_view name = "HTTPResponseStatus";
    static constexpr bool listable = false;
    static std::span<const EnumerationCase<zorvikquery::HTTPStatusCase>> cases();
};

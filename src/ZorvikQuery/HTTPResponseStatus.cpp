/*
 * Maps status codes to named cases with standard phrases, and turns a server's answer into either
 * its bytes or one query error. The table feeds the enumeration traits at the end, through which
 * the constructor finds a code's case and phrase. The check builds such a status from the answer's
 * code, returns the data for a 2xx code, and otherwise picks the error from the case first and
 * from the JSON error body second.
 */
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikQuery/HTTPResponseStatus.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace zorvikquery {

namespace {

using S = HTTPStatusCase;
// The custom case is not listed: its code and phrase are the value's own.
constexpr platform::EnumerationCase<S> statusCases[]{
    {S::continue_, "Continue"}, {S::switchingProtocols, "Switching Protocols"}, {S::processing, "Processing"},
    {S::ok, "OK"}, {S::created, "Created"}, {S::accepted, "Accepted"},
    {S::nonAuthoritativeInformation, "Non-Authoritative Information"}, {S::noContent, "No Content"},
    {S::resetContent, "Reset Content"}, {S::partialContent, "Partial Content"}, {S::multiStatus, "Multi-Status"},
    {S::alreadyReported, "Already Reported"}, {S::imUsed, "IM Used"}, {S::multipleChoices, "Multiple Choices"},
    {S::movedPermanently, "Moved Permanently"}, {S::found, "Found"}, {S::seeOther, "See Other"},
    {S::notModified, "Not Modified"}, {S::useProxy, "Use Proxy"}, {S::temporaryRedirect, "Temporary Redirect"},
    {S::permanentRedirect, "Permanent Redirect"}, {S::badRequest, "Bad Request"}, {S::unauthorized, "Unauthorized"},
    {S::paymentRequired, "Payment Required"}, {S::forbidden, "Forbidden"}, {S::notFound, "Not Found"},
    {S::methodNotAllowed, "Method Not Allowed"}, {S::notAcceptable, "Not Acceptable"},
    {S::proxyAuthenticationRequired, "Proxy Authentication Required"}, {S::requestTimeout, "Request Timeout"},
    {S::conflict, "Conflict"}, {S::gone, "Gone"}, {S::lengthRequired, "Length Required"},
    {S::preconditionFailed, "Precondition Failed"}, {S::payloadTooLarge, "Payload Too Large"},
    {S::uriTooLong, "URI Too Long"}, {S::unsupportedMediaType, "Unsupported Media Type"},
    {S::rangeNotSatisfiable, "Range Not Satisfiable"}, {S::expectationFailed, "Expectation Failed"},
    {S::imATeapot, "I'm a teapot"}, {S::misdirectedRequest, "Misdirected Request"},
    {S::unprocessableEntity, "Unprocessable Entity"}, {S::locked, "Locked"}, {S::failedDependency, "Failed Dependency"},
    {S::upgradeRequired, "Upgrade Required"}, {S::preconditionRequired, "Precondition Required"},
    {S::tooManyRequests, "Too Many Requests"}, {S::requestHeaderFieldsTooLarge, "Request Header Fields Too Large"},
    {S::unavailableForLegalReasons, "Unavailable For Legal Reasons"}, {S::internalServerError, "Internal Server Error"},
    {S::notImplemented, "Not Implemented"}, {S::badGateway, "Bad Gateway"}, {S::serviceUnavailable, "Service Unavailable"},
    {S::gatewayTimeout, "Gateway Timeout"}, {S::httpVersionNotSupported, "HTTP Version Not Supported"},
    {S::variantAlsoNegotiates, "Variant Also Negotiates"}, {S::insufficientStorage, "Insufficient Storage"},
    {S::loopDetected, "Loop Detected"}, {S::notExtended, "Not Extended"},
    {S::networkAuthenticationRequired, "Network Authentication Required"},
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
const platform::Logger& logger() {
    static const platform::Logger log("ZorvikQuery", "HTTPResponseStatus");
    return log;
}

} // namespace

// Starts as a custom status and is upgraded when the code is known: 404 with "Missing" becomes
// notFound with "Not Found", while 299 with "Odd" stays custom and keeps its phrase.
HTTPResponseStatus::HTTPResponseStatus(std::int64_t statusCode, std::string reasonPhrase)
    : case_(S::custom), code_(statusCode), reasonPhrase_(std::move(reasonPhrase)) {
    if (auto known = platform::enumFromRawValue<S>(statusCode)) {
        case_ = *known;
        // Taking the table's phrase keeps equality working: the defaulted comparison includes the
        // phrase, so two statuses for 404 are equal whatever text came with them.
        reasonPhrase_ = std::string(platform::description(*known));
    }
}

// Goes through the code so that the phrase comes from the table; the phrase passed here counts
// only if the lookup finds no case.
HTTPResponseStatus::HTTPResponseStatus(HTTPStatusCase knownCase)
    : HTTPResponseStatus(platform::rawValue(knownCase), std::string()) {}

HTTPResponseStatus HTTPResponseStatus::custom(std::int64_t code, std::string reasonPhrase) {
    // Starting from the unlisted custom case and setting the fields afterwards bypasses the
    // lookup, so custom(404, "Gone fishing") keeps its own phrase and does not compare equal to
    // notFound.
    HTTPResponseStatus status(HTTPStatusCase::custom);
    status.code_ = code;
    status.reasonPhrase_ = std::move(reasonPhrase);
    return status;
}

bool HTTPResponseStatus::allowsBody() const noexcept {
    switch (case_) {
    case S::continue_:
    case S::switchingProtocols:
    case S::processing:
    case S::noContent: return false;
    // An unlisted code is judged by its range: 103 allows no body, 299 does.
    case S::custom: return !isInformational();
    default: return true;
    }
}

HTTPResponse HTTPResponse::decode(platform::Decoder& decoder) {
    return HTTPResponse{decoder.container().decode<std::string>("reason")};
}

void HTTPResponse::encode(platform::Encoder& encoder) const { encoder.container().encode("reason", reason); }

// The order of the checks decides the error: a missing response comes first, then success, then
// the four codes with their own error kinds, and only then the body. A 404 therefore gives
// notFound whatever its body says.
std::variant<platform::Data, ZorvikQueryError> checkResponse(const std::optional<HTTPURLResponse>& response,
                                                             const std::optional<platform::Data>& data) {
    using K = ZorvikQueryError::Kind;
    if (!response) return ZorvikQueryError(K::invalidServerResponse);
    const HTTPResponseStatus status(response->statusCode, std::string());
    // The whole range from 200 to 299 counts, including codes outside the table. A redirect such
    // as 302 falls through to the failures below.
    if (status.isSuccessful()) {
        if (data) return *data;
        // Success without data is still an error, since the caller is promised bytes; a 204 whose
        // data is nullopt ends here, whereas present but empty data is returned as it is.
        return ZorvikQueryError(K::invalidData);
    }
    logger().error("status code indicates no success: {}", status.reasonPhrase());
    switch (status.statusCase()) {
    case S::notFound: return ZorvikQueryError(K::notFound);
    case S::internalServerError: return ZorvikQueryError(K::internalServerError, "Don't know yet");
    case S::badGateway: return ZorvikQueryError(K::badGateway);
    case S::serviceUnavailable: return ZorvikQueryError(K::serviceUnavailable);
    default: break;
    }
    // With no body to explain the failure, the status phrase stands in: a 403 without data gives
    // receivedHttpError with "Forbidden".
    if (!data) return ZorvikQueryError(K::receivedHttpError, status.reasonPhrase());
    try {
        const auto body = platform::JSONDecoder().decode<HTTPResponse>(*data);
        // The comparison is exact and looks at the body, not the code: a 401 gives
        // unauthorizedServerAccess only when its reason is precisely "Unauthorized", and any other
        // reason is passed on as serverError.
        if (body.reason == "Unauthorized") return ZorvikQueryError(K::unauthorizedServerAccess);
        return ZorvikQueryError(K::serverError, body.reason);
    } catch (const std::exception& error) {
        // A body that cannot be decoded, such as an HTML error page, becomes a returned error that
        // keeps the decoder's message instead of an exception.
        return ZorvikQueryError::from(ZorvikQueryError(K::dataDecodingError, error.what()), "data");
    }
}

} // namespace zorvikquery

// Defined outside the namespace because it belongs to a platform template; the span stays valid
// because the table has static storage.
std::span<const platform::EnumerationCase<zorvikquery::HTTPStatusCase>>
platform::EnumerationTraits<zorvikquery::HTTPStatusCase>::cases() {
    return zorvikquery::statusCases;
}

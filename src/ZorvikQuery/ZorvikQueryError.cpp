/*
 * Builds the client's single error value out of a case, an optional payload text and an optional
 * instrument, and converts foreign exceptions into it. One table supplies the name, title and
 * description of each case; the constructor composes the one-line text from it, and alertContent()
 * reads the title from it. The two from() overloads form the entry path: a captured exception is
 * rethrown, caught by reference and passed to the typed overload, which sorts it by dynamic type.
 * Decoding errors get a sentence written around the caller's subject, and transport errors are
 * sorted by their numeric code, whose texts are also defined here.
 */
#include "ZorvikQuery/ZorvikQueryError.hpp"

#include <array>

#include <fmt/format.h>

#include "Platform/Coding/CodingContainers.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace zorvikquery {

namespace {

using K = ZorvikQueryError::Kind;

// One row of the table below. The views point at string literals, so rows can be copied or kept
// for the whole run without owning any text.
struct KindEntry {
    K value;
    std::string_view name;
    std::string_view title;       // empty: no title
    std::string_view description; // for the cases with a payload: the prefix of the payload text
};

// entry() uses the enumerator's number as the index, so the rows must stay in the declaration
// order of Kind: row 0 is unexpectedTokenContent, row 21 somethingWentWrong, row 42 userCancelled.
// hasPayload() draws its line at somethingWentWrong, so a new case with a payload belongs before
// it, in the enumeration and here alike. The size must grow with the enumeration; a row too few
// still compiles and leaves an empty row at the end.
constexpr std::array<KindEntry, 43> kindTable{{
    {K::unexpectedTokenContent, "unexpectedTokenContent", "Undefined token content", "Received token data could not be decoded: "},
    {K::failedBase64Encoding, "failedBase64Encoding", "Base64 encoding failed", "Failed base64 encoding of string "},
    {K::failedJSONEncoding, "failedJSONEncoding", "Failed JSON encoding", "Failed JSON encoding: "},
    {K::failedJSONDecoding, "failedJSONDecoding", "JSON decoding failed", "JSON decoding failed: "},
    {K::undefinedRoute, "undefinedRoute", "Undefined server route", "Undefined server route: "},
    {K::receivedHttpError, "receivedHttpError", "Failed to connect with database", "Received HTTP error: "},
    {K::internalServerError, "internalServerError", "Internal serevr error", "Internal server error: "},
    {K::serverError, "serverError", "Server Error", "Server error: "},
    {K::dataDecodingError, "dataDecodingError", "Data Decoding Error", "Data decoding error: "},
    {K::waveformUncompressionFailed, "waveformUncompressionFailed", "Waveform uncompression failed", "Waveform uncompression failed: "},
    {K::waveformCompressionFailed, "waveformCompressionFailed", "Waveform compression failed", "Waveform compression failed: "},
    // The two packet cases carry each other's texts; kept as the stored vocabulary has them.
    {K::packetDataUncompressionFailed, "packetDataUncompressionFailed", "Packet application data compression failed", "Packet application data compression failed: "},
    {K::packetDataCompressionFailed, "packetDataCompressionFailed", "Packet application data uncompression failed", "Packet application data uncompression failed: "},
    {K::incorrectBlobLength, "incorrectBlobLength", "Data size error", "Incorrect blob length: "},
    {K::undefinedRessource, "undefinedRessource", "Undefined Ressource", "Undefined ressource: "},
    {K::undefinedInstrument, "undefinedInstrument", "Undefined Instrument", "Undefined instrument: "},
    {K::undefinedProperty, "undefinedProperty", "Undefined Property", "Undefined property: "},
    {K::missingData, "missingData", "Missing data", "Missing Data: "},
    {K::internalError, "internalError", "Internal Error", "Internal error: "},
    {K::spiceError, "spiceError", "Spice Toolkit error", "Spice Toolkit Error: "},
    {K::processingError, "processingError", "Data processing error", "Data processing error: "},
    {K::somethingWentWrong, "somethingWentWrong", "Something went wrong", "Something went wrong: "},
    {K::undefinedHost, "undefinedHost", "No host provided", "Undefined data base host"},
    {K::undefinedUser, "undefinedUser", "No user name provided!", "Undefined data base user"},
    {K::undefinedPassword, "undefinedPassword", "No password provided!", "Undefined user password"},
    {K::couldNotConnectToHost, "couldNotConnectToHost", "Could not connect to the server", "Could not connect to host"},
    {K::invalidAccessTokenRequest, "invalidAccessTokenRequest", "Invalid Access Token", "Invalid authorization token request URL"},
    {K::undefinedAccessToken, "undefinedAccessToken", "Undefined access token", "Undefined access token"},
    {K::tokenExpired, "tokenExpired", "Granted database access expired", "Granted database access expired"},
    {K::invalidServerURL, "invalidServerURL", "Invalid server URL!", "Invalid Server URL"},
    {K::failedToBuildRequest, "failedToBuildRequest", "Failed to build request", "Failed to build URL request"},
    {K::invalidServerResponse, "invalidServerResponse", "Invalid server response", "Invalid HTTP server response"},
    {K::unauthorizedServerAccess, "unauthorizedServerAccess", "Incorrect user name or password", "Anauthorized Server Access"},
    {K::serviceUnavailable, "serviceUnavailable", "Service unavailable", "Service unavailable"},
    {K::badGateway, "badGateway", "Bad gateway", "Bad gateway"},
    {K::notFound, "notFound", "Not Found", "Not found"},
    {K::invalidData, "invalidData", "Invalid data", "Invalid Data"},
    {K::timeConversionError, "timeConversionError", "Time conversion error", "SCLK conversion error"},
    {K::incorrectFilter, "incorrectFilter", "Incorrect filter", "Incorrect data filter"},
    {K::noDataForExport, "noDataForExport", "No data for export", "No event data selected for export"},
    {K::noMatchingData, "noMatchingData", "Found no data matching the query parameters!", "Found no data matching the query parameters."},
    {K::disposed, "disposed", "", "Operation got disposed"},
    {K::userCancelled, "userCancelled", "The operation was cancelled", "The operation was cancelled"},
}};

// The enumeration's text is its description.
constexpr auto kindCases = platform::enumerationCases(kindTable, &KindEntry::description);

// Unchecked index: `kind` has to be one of the declared enumerators.
const KindEntry& entry(K kind) { return kindTable[static_cast<std::size_t>(kind)]; }

/// The type named by a value-not-found text ("Expected String value but found null instead.").
std::string missingTypeName(const std::string& debugDescription) {
    // The spaces are part of both markers, so the cut leaves the bare type name. For "Expected
    // String value but found null instead." the prefix is 9 long, the suffix is found at 15, and
    // substr(9, 6) gives "String".
    constexpr std::string_view prefix = "Expected ";
    constexpr std::string_view suffix = " value";
    if (debugDescription.starts_with(prefix)) {
        const auto end = debugDescription.find(suffix, prefix.size());
        if (end != std::string::npos) return debugDescription.substr(prefix.size(), end - prefix.size());
    }
    // A text of another shape still yields a readable sentence, with "Any" in the place of the
    // type.
    return "Any";
}

// Writes the payload of failedJSONDecoding. `subject` is the caller's word for what was being
// read, and the decoder's own debug text is appended after a dash so that the detail is kept.
std::string decodingFailureText(const platform::DecodingError& error, std::string_view subject) {
    using DK = platform::DecodingError::Kind;
    const std::string& context = error.debugDescription();
    switch (error.kind()) {
    case DK::typeMismatch: return fmt::format("Failed to decode {} due to type mismatch \u2013 {}", subject, context);
    case DK::valueNotFound:
        return fmt::format("Failed to decode {} due to missing {} value \u2013 {}", subject,
                           missingTypeName(context), context);
    case DK::keyNotFound: {
        const auto& path = error.codingPath();
        // The key reported is the last element of the coding path; back() on an empty path would
        // be undefined, so that case gives an empty name between the quotes.
        const std::string key = path.empty() ? std::string() : path.back().stringValue;
        return fmt::format("Failed to decode {} due to missing key '{}' not found \u2013 {}", subject, key, context);
    }
    case DK::dataCorrupted:
        return fmt::format("Failed to decode {} because it appears to be invalid JSON \u2013 {}", subject, context);
    }
    // Reached when the kind matches none of the four labels; the switch has no default, so this
    // return covers such a value.
    return fmt::format("Failed to decode {} - {}", subject, error.what());
}

} // namespace

// Payload and instrument are dropped here when the case doesn't carry them, which lets text() and
// instrument() return the members without checking the kind. An instrument passed with
// serverError, for example, is stored as nullopt.
ZorvikQueryError::ZorvikQueryError(Kind kind, std::string text, std::optional<platform::UUID> instrument)
    : kind_(kind), text_(hasPayload(kind) ? std::move(text) : std::string()),
      instrument_(kind == Kind::undefinedInstrument ? instrument : std::nullopt) {
    // Has to read the member `text_`, since the parameter `text` may already have been moved from.
    // serverError with "disk full" becomes "Server error: disk full", while undefinedHost with the
    // same text stays "Undefined data base host".
    setDescription(std::string(platform::description(kind)) + text_);
}

// The title is left unset for a case whose table title is empty, which is `disposed`. The message
// is the bare payload without the description prefix, and it is set for each payload case, even
// when that payload is an empty string.
ZorvikQueryError::AlertContent ZorvikQueryError::alertContent() const {
    AlertContent content;
    if (!entry(kind_).title.empty()) content.title = std::string(entry(kind_).title);
    if (hasPayload(kind_)) content.message = text_;
    return content;
}

ZorvikQueryError ZorvikQueryError::from(const std::exception& error, std::string_view subject) {
    // A query error passes through as a copy with its kind, payload and instrument intact, so
    // converting twice doesn't wrap the text again. Testing it first also keeps it from reaching
    // the catch-all at the end.
    if (const auto* query = dynamic_cast<const ZorvikQueryError*>(&error)) return *query;
    if (const auto* decoding = dynamic_cast<const platform::DecodingError*>(&error))
        return ZorvikQueryError(Kind::failedJSONDecoding, decodingFailureText(*decoding, subject));
    // Only a refused connection has a case of its own. Other transport codes, cancelled and
    // timedOut among them, become somethingWentWrong with the number and text in the payload, so
    // -1001 stays readable in the message.
    if (const auto* url = dynamic_cast<const URLError*>(&error)) {
        if (url->code() == URLError::cannotConnectToHost) return ZorvikQueryError(Kind::couldNotConnectToHost);
        return ZorvikQueryError(Kind::somethingWentWrong,
                                fmt::format("Unndefined NSURL error code {}:  {}", url->code(), url->what()));
    }
    return ZorvikQueryError(Kind::somethingWentWrong, fmt::format("Wrong error type: {}", error.what()));
}

// `error` must hold an exception, because std::rethrow_exception requires a non-null pointer.
// Catching by reference keeps the dynamic type that the other overload tests with dynamic_cast,
// and the result is returned by value, so it doesn't depend on the caught object.
ZorvikQueryError ZorvikQueryError::from(std::exception_ptr error, std::string_view subject) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return from(e, subject);
    } catch (...) {
        // Something thrown that doesn't derive from std::exception has no what() to quote, hence
        // the fixed text.
        return ZorvikQueryError(Kind::somethingWentWrong, "Wrong error type: unknown error");
    }
}

// localizedDescription() is static, so it can be called here before the object's own members
// exist.
URLError::URLError(std::int64_t code) : platform::Error(localizedDescription(code)), code_(code) {}
URLError::URLError(std::int64_t code, std::string description) : platform::Error(std::move(description)), code_(code) {}

// A code without a label, including `unknown` (-1), gets the general text; the number itself is
// still available from code().
std::string URLError::localizedDescription(std::int64_t code) {
    switch (code) {
    case cancelled: return "cancelled";
    case timedOut: return "The request timed out.";
    case cannotFindHost: return "A server with the specified hostname could not be found.";
    case cannotConnectToHost: return "Could not connect to the server.";
    case networkConnectionLost: return "The network connection was lost.";
    case dataLengthExceedsMaximum: return "The resource exceeds the maximum size.";
    case secureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case serverCertificateUntrusted: return "The certificate for this server is invalid.";
    default: return "An unknown error occurred.";
    }
}

} // namespace zorvikquery

// The span refers to a constant with static storage duration, so callers may keep it.
std::span<const platform::EnumerationCase<zorvikquery::ZorvikQueryError::Kind>>
platform::EnumerationTraits<zorvikquery::ZorvikQueryError::Kind>::cases() {
    return zorvikquery::kindCases;
}

#include <gtest/gtest.h>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Service/AccessTokenDTO.hpp"
#include "ZorvikQuery/URLError.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace {

using zorvikquery::URLError;
using zorvikquery::ZorvikQueryError;
using K = ZorvikQueryError::Kind;

struct ErrorText {
    K kind;
    const char* title; // nullptr: none
    const char* description;
};

// Every case with the payload "X" (ignored by the cases without one).
const ErrorText errorTexts[] = {
    {K::unexpectedTokenContent, "Undefined token content", "Received token data could not be decoded: X"},
    {K::failedBase64Encoding, "Base64 encoding failed", "Failed base64 encoding of string X"},
    {K::failedJSONEncoding, "Failed JSON encoding", "Failed JSON encoding: X"},
    {K::failedJSONDecoding, "JSON decoding failed", "JSON decoding failed: X"},
    {K::undefinedRoute, "Undefined server route", "Undefined server route: X"},
    {K::receivedHttpError, "Failed to connect with database", "Received HTTP error: X"},
    {K::internalServerError, "Internal serevr error", "Internal server error: X"},
    {K::serverError, "Server Error", "Server error: X"},
    {K::dataDecodingError, "Data Decoding Error", "Data decoding error: X"},
    {K::waveformUncompressionFailed, "Waveform uncompression failed", "Waveform uncompression failed: X"},
    {K::waveformCompressionFailed, "Waveform compression failed", "Waveform compression failed: X"},
    {K::packetDataUncompressionFailed, "Packet application data compression failed",
     "Packet application data compression failed: X"},
    {K::packetDataCompressionFailed, "Packet application data uncompression failed",
     "Packet application data uncompression failed: X"},
    {K::incorrectBlobLength, "Data size error", "Incorrect blob length: X"},
    {K::undefinedRessource, "Undefined Ressource", "Undefined ressource: X"},
    {K::undefinedInstrument, "Undefined Instrument", "Undefined instrument: X"},
    {K::undefinedProperty, "Undefined Property", "Undefined property: X"},
    {K::missingData, "Missing data", "Missing Data: X"},
    {K::internalError, "Internal Error", "Internal error: X"},
    {K::spiceError, "Spice Toolkit error", "Spice Toolkit Error: X"},
    {K::processingError, "Data processing error", "Data processing error: X"},
    {K::somethingWentWrong, "Something went wrong", "Something went wrong: X"},
    {K::undefinedHost, "No host provided", "Undefined data base host"},
    {K::undefinedUser, "No user name provided!", "Undefined data base user"},
    {K::undefinedPassword, "No password provided!", "Undefined user password"},
    {K::couldNotConnectToHost, "Could not connect to the server", "Could not connect to host"},
    {K::invalidAccessTokenRequest, "Invalid Access Token", "Invalid authorization token request URL"},
    {K::undefinedAccessToken, "Undefined access token", "Undefined access token"},
    {K::tokenExpired, "Granted database access expired", "Granted database access expired"},
    {K::invalidServerURL, "Invalid server URL!", "Invalid Server URL"},
    {K::failedToBuildRequest, "Failed to build request", "Failed to build URL request"},
    {K::invalidServerResponse, "Invalid server response", "Invalid HTTP server response"},
    {K::unauthorizedServerAccess, "Incorrect user name or password", "Anauthorized Server Access"},
    {K::serviceUnavailable, "Service unavailable", "Service unavailable"},
    {K::badGateway, "Bad gateway", "Bad gateway"},
    {K::notFound, "Not Found", "Not found"},
    {K::invalidData, "Invalid data", "Invalid Data"},
    {K::timeConversionError, "Time conversion error", "SCLK conversion error"},
    {K::incorrectFilter, "Incorrect filter", "Incorrect data filter"},
    {K::noDataForExport, "No data for export", "No event data selected for export"},
    {K::noMatchingData, "Found no data matching the query parameters!", "Found no data matching the query parameters."},
    {K::disposed, nullptr, "Operation got disposed"},
    {K::userCancelled, "The operation was cancelled", "The operation was cancelled"},
};

TEST(ZorvikQueryError, EveryCaseHasItsTitleMessageAndDescription) {
    ASSERT_EQ(std::size(errorTexts), 43u);
    for (const auto& expected : errorTexts) {
        const ZorvikQueryError error(expected.kind, "X");
        SCOPED_TRACE(expected.description);
        EXPECT_STREQ(error.what(), expected.description);
        const auto alert = error.alertContent();
        EXPECT_EQ(alert.title, expected.title ? std::optional<std::string>(expected.title) : std::nullopt);
        EXPECT_EQ(alert.message, ZorvikQueryError::hasPayload(expected.kind) ? std::optional<std::string>("X")
                                                                              : std::nullopt);
    }
}

TEST(ZorvikQueryError, AnEmptyPayloadLeavesThePrefixAlone) {
    EXPECT_STREQ(ZorvikQueryError(K::serverError, "").what(), "Server error: ");
    EXPECT_EQ(ZorvikQueryError(K::serverError, "").alertContent().message, "");
}

TEST(ZorvikQueryError, EqualityIsByCaseAlone) {
    EXPECT_EQ(ZorvikQueryError(K::processingError, "a"), ZorvikQueryError(K::processingError, "b"));
    EXPECT_NE(ZorvikQueryError(K::processingError, "a"), ZorvikQueryError(K::internalError, "a"));
    const ZorvikQueryError first(K::undefinedInstrument, "A", platform::UUID());
    const ZorvikQueryError second(K::undefinedInstrument, "B", platform::UUID());
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first.what(), "Undefined instrument: A");
    EXPECT_EQ(first.alertContent().message, "A");
}

TEST(ZorvikQueryError, AQueryErrorPassesThroughUnchanged) {
    const auto converted = ZorvikQueryError::from(ZorvikQueryError(K::serverError, "busy"));
    EXPECT_EQ(converted.kind(), K::serverError);
    EXPECT_EQ(converted.text(), "busy");
}

std::exception_ptr decodingFailure(const char* json) {
    try {
        platform::JSONDecoder().decode<zorvikmodels::AccessTokenDTO>(std::string(json));
    } catch (...) {
        return std::current_exception();
    }
    ADD_FAILURE() << json << " decoded";
    return {};
}

TEST(ZorvikQueryError, DecodingErrorsNameTheirKind) {
    struct Case {
        const char* json;
        const char* start;
    };
    const Case cases[] = {
        {R"({"expiresAt": 1, "issuer": "i"})", "Failed to decode data due to missing key 'accessToken' not found \u2013 "},
        {R"({"accessToken": 5, "expiresAt": 1, "issuer": "i"})", "Failed to decode data due to type mismatch \u2013 "},
        {R"({"accessToken": null, "expiresAt": 1, "issuer": "i"})",
         "Failed to decode data due to missing String value \u2013 "},
        {"{not json", "Failed to decode data because it appears to be invalid JSON \u2013 "},
    };
    for (const auto& c : cases) {
        const auto error = ZorvikQueryError::from(decodingFailure(c.json), "data");
        EXPECT_EQ(error.kind(), K::failedJSONDecoding) << c.json;
        EXPECT_TRUE(error.text().starts_with(c.start)) << error.text();
    }
}

TEST(ZorvikQueryError, URLErrorsMapByCode) {
    EXPECT_EQ(ZorvikQueryError::from(URLError(URLError::cannotConnectToHost)).kind(), K::couldNotConnectToHost);
    const auto timedOut = ZorvikQueryError::from(URLError(URLError::timedOut));
    EXPECT_EQ(timedOut.kind(), K::somethingWentWrong);
    EXPECT_EQ(timedOut.text(), "Unndefined NSURL error code -1001:  The request timed out.");
}

TEST(ZorvikQueryError, OtherErrorsAreOfTheWrongType) {
    const auto error = ZorvikQueryError::from(std::runtime_error("disk full"));
    EXPECT_EQ(error.kind(), K::somethingWentWrong);
    EXPECT_EQ(error.text(), "Wrong error type: disk full");
    EXPECT_EQ(ZorvikQueryError::from(std::make_exception_ptr(42)).text(), "Wrong error type: unknown error");
    EXPECT_EQ(ZorvikQueryError::from(std::make_exception_ptr(ZorvikQueryError(K::notFound))).kind(), K::notFound);
}

} // namespace

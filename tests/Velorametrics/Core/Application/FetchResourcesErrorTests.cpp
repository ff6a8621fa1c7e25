/*
 * Pins down the texts, status cases and decisions that turn an HTTP answer into data or a
 * FetchResourcesError. The tests are tables of input and expected result: one for the error texts
 * and the cancellation check, one for the status codes and their phrases, and one that sends pairs
 * of status and body through checkFetchResponse. The texts are compared in full, so a change of
 * wording in the program has to be made here too.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Application/FetchResourcesError.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace velorametrics {
namespace {

using Case = FetchResourcesError::Case;

TEST(FetchResourcesError, Texts) {
    struct Row {
        FetchResourcesError error;
        const char* text;
    };
    // The domain and code end up in the generic sentence: "Hash mismatch for a.bin" with code 0
    // reads "(Hash mismatch for a.bin error 0.)".
    const DomainError plain("Hash mismatch for a.bin", 0);
    // Wrapping treats the cases differently. A urlSessionError shows the text of the inner error
    // alone, while failedWrite puts its own lead before it each time, so wrapping twice gives the
    // lead twice.
    const Row rows[] = {
        {FetchResourcesError(Case::somethingWentWrong, "x"), "Something went wrong: x"},
        {FetchResourcesError(Case::dataDecodingError, "x"), "Data decoding error: x"},
        {FetchResourcesError::wrapping(Case::decodingError, platform::Error("bad")), "Failed to decode the data: bad"},
        {FetchResourcesError(Case::failedJSONDecoding, "x"), "JSON decoding failed: x"},
        {FetchResourcesError(Case::failedJSONEncoding, "x"), "Failed JSON encoding: x"},
        {FetchResourcesError(Case::internalServerError, "Don't know yet"), "Internal server error: Don't know yet"},
        {FetchResourcesError(Case::receivedHttpError, "x"), "Received HTTP error: x"},
        {FetchResourcesError(Case::serverError, ""), "Server error: "},
        {FetchResourcesError::wrapping(Case::urlSessionError, FetchResourcesError(Case::badResponse)),
         "Server returned an unsuccessful response."},
        {FetchResourcesError::wrapping(Case::failedWrite, FetchResourcesError::wrapping(Case::failedWrite, plain)),
         "Failed to write temporary files: Failed to write temporary files: "
         "The operation couldn’t be completed. (Hash mismatch for a.bin error 0.)"},
        {FetchResourcesError(Case::badDestination), "The destination is invalid or not writable."},
        {FetchResourcesError(Case::badSource), "The source is invalid or not readable."},
        {FetchResourcesError(Case::wrongResponseType), "Received a non-HTTP response."},
        {FetchResourcesError(Case::badResponse), "Server returned an unsuccessful response."},
        {FetchResourcesError(Case::invalidServerResponse), "Invalid HTTP server response"},
        {FetchResourcesError(Case::couldNotConnectToHost), "Could not connect to host"},
        {FetchResourcesError(Case::invalidData), "Invalid Data"},
        {FetchResourcesError(Case::serviceUnavailable), "Service unavailable"},
        {FetchResourcesError(Case::badGateway), "Bad gateway"},
        {FetchResourcesError(Case::notFound), "Not found"},
        {FetchResourcesError(Case::unauthorizedServerAccess), "Anauthorized Server Access"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.error.errorDescription(), row.text);

    // A cancellation is recognised in two forms, the task's CancellationError and a URLError with
    // the code cancelled, when wrapped as urlSessionError. The same CancellationError inside
    // failedWrite does not count, nor does a URLError for a timeout.
    EXPECT_TRUE(FetchResourcesError::wrapping(Case::urlSessionError, platform::CancellationError()).isCancellation());
    EXPECT_TRUE(FetchResourcesError::wrapping(Case::urlSessionError, zorvikquery::URLError(zorvikquery::URLError::cancelled))
                    .isCancellation());
    EXPECT_FALSE(FetchResourcesError::wrapping(Case::failedWrite, platform::CancellationError()).isCancellation());
    EXPECT_FALSE(FetchResourcesError::wrapping(Case::urlSessionError, zorvikquery::URLError(zorvikquery::URLError::timedOut))
                     .isCancellation());
}

TEST(FetchHTTPResponseStatus, SixtyNamedCodesWithTheirPhrases) {
    const std::int64_t named[] = {100, 101, 102, 200, 201, 202, 203, 204, 205, 206, 207, 208, 226, 300, 301,
                                  302, 303, 304, 305, 307, 308, 400, 401, 402, 403, 404, 405, 406, 407, 408,
                                  409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 421, 422, 423, 424, 426,
                                  428, 429, 431, 451, 500, 501, 502, 503, 504, 505, 506, 507, 508, 510, 511};
    // Ties the table to the number in the test's name at compile time, so a code dropped by
    // accident does not go unnoticed.
    static_assert(std::size(named) == 60);
    for (const auto code : named) {
        // A named code must use its own phrase and ignore the one passed in. "dropped" is no real
        // phrase, so it would show up at once.
        const FetchHTTPResponseStatus status(code, "dropped");
        EXPECT_NE(status.statusCase(), zorvikquery::HTTPStatusCase::custom) << code;
        EXPECT_EQ(status.code(), code);
        EXPECT_NE(status.reasonPhrase(), "dropped") << code;
    }
    // Codes without a name become custom, even where they lie between named ones, as 306 does
    // between 305 and 307.
    for (const std::int64_t code : {103, 306, 425, 509, 599})
        EXPECT_EQ(FetchHTTPResponseStatus(code, "").statusCase(), zorvikquery::HTTPStatusCase::custom) << code;
    const std::pair<std::int64_t, const char*> phrases[] = {
        {200, "OK"}, {203, "Non-Authoritative Information"}, {207, "Multi-Status"}, {226, "IM Used"},
        {413, "Payload Too Large"}, {414, "URI Too Long"}, {416, "Range Not Satisfiable"}, {418, "I'm a teapot"},
        {422, "Unprocessable Entity"}, {505, "HTTP Version Not Supported"}};
    for (const auto& [code, phrase] : phrases) EXPECT_EQ(FetchHTTPResponseStatus(code, "").description(), phrase);
    // Equality looks at the case as well: a custom status with code 200 and the phrase "OK"
    // differs from the named 200, although code and phrase agree.
    EXPECT_NE(FetchHTTPResponseStatus::custom(200, "OK"), FetchHTTPResponseStatus(200, ""));
}

TEST(FetchHTTPResponseStatus, CheckOfTheJSONAnswers) {
    struct Row {
        std::optional<std::int64_t> status;
        // No body and an empty body are different inputs: 204 with "" is accepted, 200 without a
        // body is "Invalid Data".
        std::optional<std::string> body;
        std::optional<std::string> text; // none: accepted
    };
    // The accepted rows include 299 with the body "x", so success does not depend on the body
    // being JSON. A missing body matters only once the status is a success: 502 without one is
    // still "Bad gateway". For 401 the reason is compared exactly: "Unauthorized" gives the fixed
    // text, while "unauthorized" is passed on as a server error.
    const Row rows[] = {
        {200, "[]", std::nullopt},
        {204, "", std::nullopt},
        {299, "x", std::nullopt},
        {200, std::nullopt, "Invalid Data"},
        {std::nullopt, "x", "Invalid HTTP server response"},
        {404, R"({"reason":"x"})", "Not found"},
        {500, "x", "Internal server error: Don't know yet"},
        {502, std::nullopt, "Bad gateway"},
        {503, "x", "Service unavailable"},
        {401, R"({"reason":"Unauthorized"})", "Anauthorized Server Access"},
        {401, R"({"reason":"unauthorized"})", "Server error: unauthorized"},
        {403, R"({"reason":"Forbidden"})", "Server error: Forbidden"},
        {418, std::nullopt, "Received HTTP error: I'm a teapot"},
    };
    for (const auto& row : rows) {
        std::optional<zorvikquery::HTTPURLResponse> response;
        if (row.status) response = zorvikquery::HTTPURLResponse{*row.status};
        std::optional<platform::Data> body;
        if (row.body) body = platform::dataFromString(*row.body);
        const auto checked = checkFetchResponse(response, body);
        if (!row.text) {
            // An ASSERT, because std::get on the other alternative would throw. Reading row.status
            // is fine here, since each accepted row has one.
            ASSERT_TRUE(std::holds_alternative<platform::Data>(checked)) << *row.status;
            EXPECT_EQ(std::get<platform::Data>(checked), *body);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<FetchResourcesError>(checked)) << row.status.value_or(0);
        EXPECT_EQ(std::get<FetchResourcesError>(checked).errorDescription(), *row.text);
    }
    // A body that is not JSON.
    const auto html = checkFetchResponse(zorvikquery::HTTPURLResponse{403}, platform::dataFromString("<html>"));
    // The body of a 403 is decoded for its reason, so HTML ends as a decoding error and not as a
    // text about the status. The 404, 500 and 503 rows above get by with a body that is no JSON.
    EXPECT_EQ(std::get<FetchResourcesError>(html).kind(), Case::dataDecodingError);
}

} // namespace
} // namespace velorametrics

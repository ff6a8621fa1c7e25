/*
 * Checks how a status code becomes a status value with a case, a phrase and a class, and how
 * checkResponse turns a response and its optional body into either the body's bytes or a
 * ZorvikQueryError. The status tests compare values directly. Most of the response tests go
 * through failure(), which unwraps the error, and the last one reads the log lines that failing
 * checks write.
 */
#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "ZorvikQuery/HTTPResponseStatus.hpp"

namespace {

using namespace zorvikquery;
using K = ZorvikQueryError::Kind;

platform::Data bytes(std::string_view text) { return platform::dataFromString(text); }

// An unexpected success is recorded as a non-fatal failure, and the placeholder error lets the
// calling test run on. FAIL() would not compile here, because it returns without a value.
ZorvikQueryError failure(std::int64_t code, std::optional<platform::Data> data) {
    auto result = checkResponse(HTTPURLResponse{code}, data);
    if (auto* error = std::get_if<ZorvikQueryError>(&result)) return *error;
    ADD_FAILURE() << code << " succeeded";
    return ZorvikQueryError(K::internalError);
}

TEST(HTTPResponseStatus, KnownCodesTakeTheirPhrase) {
    // The phrase passed in counts only for a code without a named case: 404 drops "Missing" for
    // "Not Found", while 299 keeps it.
    const HTTPResponseStatus notFound(404, "Missing");
    EXPECT_EQ(notFound.statusCase(), HTTPStatusCase::notFound);
    EXPECT_EQ(notFound.reasonPhrase(), "Not Found");
    EXPECT_EQ(HTTPResponseStatus(418, "").description(), "I'm a teapot");
    const HTTPResponseStatus custom(299, "Missing");
    EXPECT_EQ(custom.statusCase(), HTTPStatusCase::custom);
    EXPECT_EQ(custom.reasonPhrase(), "Missing");
    EXPECT_EQ(custom.code(), 299);
}

TEST(HTTPResponseStatus, ClassesAndBodies) {
    struct Case {
        std::int64_t code;
        bool informational, successful, redirection, client, server, body;
    };
    // The class follows the hundreds even for codes without a name: 150 is informational and 599 a
    // server error. 600 lies past the last class, so all five class checks are false.
    const Case cases[] = {
        {100, true, false, false, false, false, false}, {150, true, false, false, false, false, false},
        {200, false, true, false, false, false, true},  {204, false, true, false, false, false, false},
        {304, false, false, true, false, false, true},  {499, false, false, false, true, false, true},
        {599, false, false, false, false, true, true},  {600, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        const HTTPResponseStatus status(c.code, "");
        EXPECT_EQ(status.isInformational(), c.informational) << c.code;
        EXPECT_EQ(status.isSuccessful(), c.successful) << c.code;
        EXPECT_EQ(status.isRedirection(), c.redirection) << c.code;
        EXPECT_EQ(status.isClientError(), c.client) << c.code;
        EXPECT_EQ(status.isServerError(), c.server) << c.code;
        EXPECT_EQ(status.allowsBody(), c.body) << c.code;
    }
}

TEST(HTTPResponseStatus, CustomStatusesNeverEqualNamedOnes) {
    // The factory keeps a status custom even when its code has a name. The constructor picks the
    // named case for the same 200, so only its result equals ok.
    EXPECT_NE(HTTPResponseStatus::custom(200, "OK"), HTTPResponseStatus(HTTPStatusCase::ok));
    EXPECT_TRUE(HTTPResponseStatus::custom(200, "OK").isSuccessful());
    EXPECT_EQ(HTTPResponseStatus(200, "whatever"), HTTPResponseStatus(HTTPStatusCase::ok));
    EXPECT_EQ(HTTPResponseStatus(299, "a"), HTTPResponseStatus(299, "a"));
    EXPECT_NE(HTTPResponseStatus(299, "a"), HTTPResponseStatus(299, "b"));
}

TEST(ResponseCheck, SuccessKeepsTheBytes) {
    // A successful body is handed over unparsed. Present but empty data is a success, whereas
    // nullopt is invalidData even at 200.
    EXPECT_EQ(std::get<platform::Data>(checkResponse(HTTPURLResponse{200}, bytes("not json"))), bytes("not json"));
    EXPECT_EQ(std::get<platform::Data>(checkResponse(HTTPURLResponse{204}, platform::Data{})), platform::Data{});
    EXPECT_EQ(failure(200, std::nullopt).kind(), K::invalidData);
    EXPECT_EQ(std::get<ZorvikQueryError>(checkResponse(std::nullopt, bytes("x"))).kind(), K::invalidServerResponse);
}

TEST(ResponseCheck, FailuresByStatusAndBody) {
    struct Case {
        std::int64_t code;
        std::optional<std::string> body;
        K kind;
        std::string text;
    };
    // The body can decide the kind: 401 is unauthorizedServerAccess only for the exact reason
    // "Unauthorized", and the lower-case spelling becomes a serverError carrying that reason. 403
    // without a body falls back to the status phrase.
    const Case cases[] = {
        {401, R"({"reason":"Unauthorized","error":true})", K::unauthorizedServerAccess, ""},
        {401, R"({"reason":"unauthorized"})", K::serverError, "unauthorized"},
        {403, std::nullopt, K::receivedHttpError, "Forbidden"},
        {304, std::nullopt, K::receivedHttpError, "Not Modified"},
        {499, std::nullopt, K::receivedHttpError, ""},
        {404, R"({"reason":"x"})", K::notFound, ""},
        {500, R"({"reason":"x"})", K::internalServerError, "Don't know yet"},
        {502, std::nullopt, K::badGateway, ""},
        {503, std::nullopt, K::serviceUnavailable, ""},
        {409, R"({"reason":"duplicate"})", K::serverError, "duplicate"},
    };
    for (const auto& c : cases) {
        const auto error = failure(c.code, c.body ? std::optional(bytes(*c.body)) : std::nullopt);
        EXPECT_EQ(error.kind(), c.kind) << c.code;
        EXPECT_EQ(error.text(), c.text) << c.code;
    }
    // HTML and valid JSON that lacks a reason end in the same kind of error.
    const auto undecodable = failure(400, bytes("<html>"));
    EXPECT_EQ(undecodable.kind(), K::dataDecodingError);
    EXPECT_FALSE(undecodable.text().empty());
    EXPECT_EQ(failure(400, bytes(R"({"message":"no reason"})")).kind(), K::dataDecodingError);
}

TEST(ResponseCheck, LogsThePhraseOfAFailingStatus) {
    // The capture has to exist before the failing checks run.
    testsupport::LogCapture log("ZorvikQuery", "HTTPResponseStatus");
    failure(403, std::nullopt);
    failure(499, std::nullopt);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error|status code indicates no success: Forbidden",
                                                    "error|status code indicates no success: "}));
}

} // namespace

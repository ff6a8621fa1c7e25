/*
 * Checks the one-line JSON texts that carry program requests and answers: what encoding writes,
 * what decoding reads back and which texts it refuses with ProgramMessageError. The encoders end a
 * line with a line feed while the decoders are given it without one, so the round trips pass
 * through withoutLineFeed.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/CommandLine/ProgramMessage.hpp"

namespace velorametrics {
namespace {

using Arguments = std::vector<std::string>;

// The line must not be empty: back() and pop_back() are undefined on an empty string.
std::string withoutLineFeed(std::string line) {
    EXPECT_EQ(line.back(), '\n');
    line.pop_back();
    return line;
}

TEST(ProgramMessage, ArgumentsTravelAsTheBytesTheyAre) {
    // The explicit length keeps the zero byte: 3 + 1 + 6 = 10 characters, where the bare literal
    // would end after "nul".
    const Arguments arguments{"velorametrics", "/home/ada/run 7.vlr", "/home/ada/run\xFF.vlr",
                              std::string("nul\0inside", 10), "\xC3\xA9t\xC3\xA9", ""};
    const auto line = encodeProgramRequest(arguments);
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_NE(line.find(R"("/home/ada/run 7.vlr")"), std::string::npos) << "UTF-8 stays text";
    // An argument that is not valid UTF-8, here because of the byte FF, becomes an object with
    // Base64 text instead of a string.
    EXPECT_NE(line.find(R"({"bytes":"L2hvbWUvYWRhL3J1bv8udmxy"})"), std::string::npos);
    EXPECT_EQ(decodeProgramRequest(withoutLineFeed(line)), arguments);
    // A request of an earlier build, all strings, reads as well.
    EXPECT_EQ(decodeProgramRequest(R"({"arguments":["velorametrics","--open-about"]})"),
              (Arguments{"velorametrics", "--open-about"}));
}

TEST(ProgramMessage, AnswersCarryStatusAndEscapedMessage) {
    const auto line = encodeProgramAnswer({1, "Failed to copy reference database! /tmp/\xFF.sqlite: denied"});
    // A message does not come back byte for byte: the single byte FF is read back as the four
    // characters \xFF.
    EXPECT_EQ(decodeProgramAnswer(withoutLineFeed(line)),
              (ProgramAnswer{1, "Failed to copy reference database! /tmp/\\xFF.sqlite: denied"}));
    EXPECT_EQ(decodeProgramAnswer(withoutLineFeed(encodeProgramAnswer({}))), ProgramAnswer{});
    EXPECT_EQ(withoutLineFeed(encodeProgramAnswer({1, "ends", true})), R"({"ending":true,"message":"ends","status":1})");
    EXPECT_EQ(decodeProgramAnswer(withoutLineFeed(encodeProgramAnswer({1, "ends", true}))), (ProgramAnswer{1, "ends", true}));
    EXPECT_THROW(decodeProgramAnswer(R"({"status":1,"message":"","ending":1})"), ProgramMessageError);
    // 18446744073709551615 is 2^64 - 1; like -1 it is read as status 1. Without a status the error
    // text decides: empty gives 0, anything else 1.
    const struct {
        const char* line;
        ProgramAnswer answer;
    } read[]{
        {R"({"status":2,"message":"--open-window does not know \"x\""})", {2, "--open-window does not know \"x\""}},
        {R"({"status":-1,"message":""})", {1, ""}},                     // no exit status: a failure
        {R"({"status":18446744073709551615,"message":""})", {1, ""}},
        {R"({"error":""})", {0, ""}},                                    // an earlier build's answers
        {R"({"error":"--bad is unknown"})", {1, "--bad is unknown"}},
        // An ending program did not carry the request out: its start does.
        {R"({"status":1,"message":"ends","ending":true})", {1, "ends", true}},
        {R"({"status":0,"message":"","ending":false})", {0, ""}},
    };
    for (const auto& c : read) EXPECT_EQ(decodeProgramAnswer(c.line), c.answer) << c.line;
}

TEST(ProgramMessage, AnythingElseIsRefused) {
    const std::string longLine = R"({"arguments":[")" + std::string(largestProgramMessage, 'a') + R"("]})";
    const std::string refusedRequests[]{
        "",
        "not json",
        "[\"velorametrics\"]",
        R"({"arguments":[]})",
        R"({"arguments":"velorametrics"})",
        R"({"arguments":["velorametrics",7]})",
        R"({"arguments":["velorametrics",{"bytes":"not base64!"}]})",
        R"({"arguments":["velorametrics",{"bytes":"AA==","more":1}]})",
        "{\"arguments\":[\"\xFF\"]}", // raw bytes are no JSON text
        std::string(100000, '[') ,
        longLine,
    };
    for (const auto& line : refusedRequests)
        EXPECT_THROW(decodeProgramRequest(line), ProgramMessageError) << line.substr(0, 60);
    // A status of the wrong type is refused, whereas an integer out of range is read as a failure
    // above.
    for (const char* line : {"{}", R"({"status":"0","message":""})", R"({"status":0,"message":1})",
                             R"({"status":0.5,"message":""})", R"({"error":3})"})
        EXPECT_THROW(decodeProgramAnswer(line), ProgramMessageError) << line;
}

} // namespace
} // namespace velorametrics

/*
 * Checks that userPerceivedCharacters cuts UTF-8 text where a reader sees one character end,
 * keeping combining marks, joined emoji, flags and CR LF whole, and that no byte is lost even when
 * the text is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "Platform/Foundation/TextSegmentation.hpp"

namespace {

using Characters = std::vector<std::string>;

TEST(TextSegmentationTest, SplitsIntoUserPerceivedCharacters) {
    struct Case {
        const char* name;
        std::string text;
        Characters characters;
    };
    // Some literals are split, as in "\x81" "C", because a hex escape takes in every hex digit
    // that follows and would swallow the C.
    const Case cases[] = {
        {"empty", "", {}},
        {"ASCII", "C(=O)", {"C", "(", "=", "O", ")"}},
        {"combining mark stays with its letter", "Ce\xCC\x81" "C", {"C", "e\xCC\x81", "C"}},
        {"precomposed letter", "\xC3\xA9", {"\xC3\xA9"}},
        {"emoji", "C\xF0\x9F\x98\x80" "O", {"C", "\xF0\x9F\x98\x80", "O"}},
        // man, zero-width joiner, woman, zero-width joiner, girl: one family
        {"joined emoji sequence", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7N",
         {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "N"}},
        {"flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}},
        {"carriage return with line feed", "C\r\nC", {"C", "\r\n", "C"}},
        {"line feeds", "\n\n", {"\n", "\n"}},
        {"lone carriage returns and controls", "\r\r\n\n\r\t\x01", {"\r", "\r\n", "\n", "\r", "\t", "\x01"}},
        {"ASCII before a combining mark", "C=e\xCC\x81\r\n", {"C", "=", "e\xCC\x81", "\r\n"}},
    };
    // A carriage return joins only a line feed directly after it: "\r\r\n\n" gives "\r", "\r\n"
    // and "\n".
    for (const auto& c : cases) EXPECT_EQ(platform::userPerceivedCharacters(c.text), c.characters) << c.name;
}

TEST(TextSegmentationTest, KeepsInvalidBytesSoThePiecesGiveTheTextBack) {
    // Holds a byte that never occurs in UTF-8, a lead byte without its continuation, a stray
    // continuation byte and a sequence cut off at the end.
    const std::string text = "C\xFF\xC3(\x80N\xE2\x82";
    const Characters pieces = platform::userPerceivedCharacters(text);
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::string()), text);
    EXPECT_EQ(pieces.front(), "C");
    // Only a lower bound, so how neighbouring invalid bytes are grouped stays open.
    EXPECT_GE(pieces.size(), 5u);
}

} // namespace

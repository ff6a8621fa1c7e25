#include <gtest/gtest.h>

#include "Platform/Foundation/TextDecoding.hpp"

namespace platform {
namespace {

TEST(TextDecoding, KeepsValidTextAndReplacesEachMaximalIllFormedPart) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        std::string bytes;
        std::string text;
    } cases[]{
        {"", ""},
        {"plain, text\n", "plain, text\n"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, // é € 😀
        {std::string("a\0b", 3), std::string("a\0b", 3)},                                 // NUL is text
        {"\xFF", r},
        {"\xC0\xAF", r + r},                 // overlong: no valid lead byte
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF0\x9F\x98", r},                 // truncated at the end: one part
        {"\xE2\x82x", r + "x"},              // truncated before an ASCII byte
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUTF8Replacing(c.bytes), c.text);
}

TEST(TextDecoding, EscapesEachByteOfAnIllFormedPartAndKeepsValidText) {
    const struct {
        std::string bytes;
        std::string escaped;
    } cases[]{
        {"", ""},
        {"plain \\x41 \xC3\xA9", "plain \\x41 \xC3\xA9"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"run\xFF.vlr", "run\\xFF.vlr"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80z", "\\xED\\xA0\\x80z"}, // a surrogate
        {"\xF0\x9F\x98", "\\xF0\\x9F\\x98"},    // cut at the end
        {"\xE2\x82x\xE2\x82\xAC", "\\xE2\\x82x\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeInvalidUTF8(c.bytes), c.escaped) << c.escaped;
        EXPECT_EQ(isValidUTF8(c.bytes), c.bytes == c.escaped) << c.escaped;
        EXPECT_TRUE(isValidUTF8(escapeInvalidUTF8(c.bytes)));
    }
}

} // namespace
} // namespace platform

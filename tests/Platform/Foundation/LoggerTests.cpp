/*
 * Checks that logged text cannot split or restyle the log: control characters turn into visible
 * escapes, and an error entry on standard error takes up exactly one line.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/ControlCharacters.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace {

using platform::escapeControlCharacters;

TEST(LoggerEscaping, WritesControlCharactersOut) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain name", "plain name"},
        {"line\nforged [Chemistry:X] error: y", "line\\nforged [Chemistry:X] error: y"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"nul\0hidden"s, "nul\\x00hidden"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"del\x7F", "del\\x7F"},
        {"next line \xC2\x85 here", "next line \\u{0085} here"},
        {"caf\xC3\xA9 \xC2\xA0", "caf\xC3\xA9 \xC2\xA0"}, // letters and no-break space stay
        {"\xC2", "\xC2"},                                   // a cut-off sequence is no control
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.escaped) << c.escaped;
}

TEST(LoggerEscaping, EveryEntryIsOneLine) {
    const platform::Logger logger("Tests", "LoggerEscaping");
    testing::internal::CaptureStderr();
    // The length 11 is explicit because the text holds a NUL, at which a plain C string would end
    // and lose the final x.
    logger.error("Skipped the archive {}", std::string("evil\nname\0x", 11));
    const auto output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("Skipped the archive evil\\nname\\x00x"), std::string::npos) << output;
    // The first line feed is also the last character, so the one inside the archive name was
    // escaped and only the entry's own terminator is left.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

} // namespace

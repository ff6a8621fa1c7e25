/*
 * Checks the error type's text, the message printed by a fatal error, and a logger that formats
 * only what it writes. The last is shown by a value that counts its own formatting: a dropped
 * entry must leave the count alone, while a written one raises it.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "LogCapture.hpp"

namespace {

// A value that counts how often it is formatted.
struct Counted {
    static inline int formatted = 0;
};

} // namespace

// A specialisation may not stand inside an unnamed namespace, so that namespace is closed before
// it and opened again after it. The parsing of format options is inherited from the text
// formatter.
template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
    auto format(Counted, fmt::format_context& context) const {
        ++Counted::formatted;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace {

TEST(Error, DescriptionIsWhat) {
    platform::Error error("Something went wrong");
    EXPECT_STREQ(error.what(), "Something went wrong");
    EXPECT_EQ(error.description(), "Something went wrong");
    // The text must also reach handlers that catch only the standard base class.
    const std::exception& base = error;
    EXPECT_STREQ(base.what(), "Something went wrong");
}

TEST(FatalErrorDeathTest, PrintsMessageWithFileAndLine) {
    // This style runs the test program anew for the child instead of only forking, which is
    // sturdier when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file name in the pattern is this one, so the place printed must be the caller's and not
    // that of the function's own source.
    EXPECT_DEATH(platform::fatalError("count must be positive"),
                 "Fatal error: count must be positive: file .*ErrorTests\\.cpp, line [0-9]+");
}

TEST(Logger, KeepsSubsystemAndCategory) {
    platform::Logger logger("Velorametrics", "ErrorTests");
    EXPECT_EQ(logger.subsystem(), "Velorametrics");
    EXPECT_EQ(logger.category(), "ErrorTests");
    logger.debug("value {}", 42);
    platform::Logger again("Velorametrics", "ErrorTests"); // same name twice must not throw
    again.info("ok");
}

// Entries below the logger's level are dropped before their text is formatted.
TEST(Logger, FormatsOnlyTheEntriesItWrites) {
    testsupport::LogCapture capture("Velorametrics", "LoggerLevels", spdlog::level::info);
    const auto& logger = *capture.logger;
    EXPECT_FALSE(logger.isEnabled(platform::Logger::Level::debug));
    EXPECT_TRUE(logger.isEnabled(platform::Logger::Level::info));
    Counted::formatted = 0;
    logger.debug("debug {}", Counted{});
    // The argument was passed but never turned into text, as the level is checked first.
    EXPECT_EQ(Counted::formatted, 0);
    logger.info("info {}", Counted{});
    logger.error("error {}", Counted{});
    EXPECT_EQ(Counted::formatted, 2);
    EXPECT_EQ(capture.entries(), (std::vector<std::string>{"info|info counted", "error|error counted"}));
}

} // namespace

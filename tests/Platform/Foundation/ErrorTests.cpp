#include <gtest/gtest.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace {

TEST(Error, DescriptionIsWhat) {
    platform::Error error("Something went wrong");
    EXPECT_STREQ(error.what(), "Something went wrong");
    EXPECT_EQ(error.description(), "Something went wrong");
    const std::exception& base = error;
    EXPECT_STREQ(base.what(), "Something went wrong");
}

TEST(FatalErrorDeathTest, PrintsMessageWithFileAndLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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

} // namespace

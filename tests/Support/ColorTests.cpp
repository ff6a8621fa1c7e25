#include <gtest/gtest.h>

#include "Support/Color.hpp"
#include "Support/NamedPlatformColors.hpp"

TEST(ColorSmoke, Builds) {
    auto c = support::Color::acidGreen(0.5);
    EXPECT_EQ(c.description(), "acidGreen");
    EXPECT_EQ(support::nscolor::zompColor(1).red, 57 / 255.0);
}

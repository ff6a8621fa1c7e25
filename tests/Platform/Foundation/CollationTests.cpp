#include <gtest/gtest.h>

#include "Platform/Foundation/Collation.hpp"

namespace {

using platform::localizedCaseInsensitiveCompare;
using platform::canonicalComposition;

class CollationTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setCollationLocale("en_US"); }
    void TearDown() override { platform::setCollationLocale(std::nullopt); }
};

TEST_F(CollationTest, IgnoresCaseOnlyAndComparesDigitsAsCharacters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},      // case only
        {"apple", "Banana", -1}, // letters before case
        {"x10", "x2", -1},      // digits as characters, not numbers
        {"resume", "résumé", -1}, // accents count
        {"Zebra", "zebra", 0},
        {"", "a", -1},
    };
    for (const auto& c : cases) {
        const int result = localizedCaseInsensitiveCompare(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = localizedCaseInsensitiveCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST_F(CollationTest, FollowsThePinnedLocale) {
    // Swedish orders "ä" after "z"; English orders it with "a".
    EXPECT_LT(localizedCaseInsensitiveCompare("äpple", "zebra"), 0);
    platform::setCollationLocale("sv_SE");
    EXPECT_GT(localizedCaseInsensitiveCompare("äpple", "zebra"), 0);
}

TEST(CanonicalComposition, MakesCanonicallyEquivalentTextsEqual) {
    const std::string composed = "Caf\xC3\xA9";     // é as one code point
    const std::string decomposed = "Cafe\xCC\x81";  // e + combining acute accent
    EXPECT_NE(composed, decomposed);
    EXPECT_EQ(canonicalComposition(decomposed), composed);
    EXPECT_EQ(canonicalComposition(composed), composed);
    EXPECT_EQ(canonicalComposition("CAFE"), "CAFE"); // letter case stays
    EXPECT_EQ(canonicalComposition(""), "");
}

} // namespace

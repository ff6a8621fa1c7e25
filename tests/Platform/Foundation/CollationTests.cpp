/*
 * Checks the text orders used for sorting and the canonical form used for comparing texts. The
 * collation locale is global to the process, so each test that depends on it pins it, or sets the
 * environment, and then puts it back. The cases cover a plain case-insensitive order, one that
 * reads digit runs as numbers, and locales that name no language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Collation.hpp"

namespace {

using platform::localizedCaseInsensitiveCompare;
using platform::canonicalComposition;
using platform::localizedStandardCompare;

// Pins English before each test and unpins it afterwards, so that results depend neither on the
// machine's settings nor on a test that ran before and pinned another locale.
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
        // Only the sign of a result counts, so it is reduced to -1, 0 or 1: a result of 5 gives 1
        // - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the arguments must turn the sign round, which sorting relies on; equal texts
        // stay at 0.
        const int reverse = localizedCaseInsensitiveCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST_F(CollationTest, FollowsThePinnedLocale) {
    // Swedish orders "ä" after "z"; English orders it with "a".
    EXPECT_LT(localizedCaseInsensitiveCompare("äpple", "zebra"), 0);
    platform::setCollationLocale("sv_SE");
    // The same pair as above with the opposite result, so the new locale must take effect at once,
    // even after a comparison under the old one.
    EXPECT_GT(localizedCaseInsensitiveCompare("äpple", "zebra"), 0);
}

TEST_F(CollationTest, LocalesWithoutLanguageUseTheRootOrder) {
    // "C" and "POSIX" would give ICU's en_US_POSIX, which sorts by bytes: "Beta" before "alpha".
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", "POSIX@euro"}) {
        platform::setCollationLocale(std::string(name));
        EXPECT_LT(localizedCaseInsensitiveCompare("alpha", "Beta"), 0) << name;
        EXPECT_EQ(localizedCaseInsensitiveCompare("Gamma", "gamma"), 0) << name;
        EXPECT_LT(localizedCaseInsensitiveCompare("resume", "résumé"), 0) << name;
    }
}

TEST(CollationEnvironment, AnEnvironmentWithoutLanguageUsesTheRootOrder) {
    // A variable as it was before the test. No value means it was not set, which differs from
    // being set to an empty text.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        // The text is copied, because the pointer from getenv may no longer hold once the variable
        // is changed.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    const auto restore = [&] {
        // Variables that were not set are removed again instead of being set to an empty text.
        for (const auto& s : saved) s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
        platform::setCollationLocale(std::nullopt);
    };
    for (const char* lang : {"C", "POSIX", ""}) {
        // LC_ALL and LC_COLLATE take precedence over LANG, so both must be gone for LANG to
        // decide.
        unsetenv("LC_ALL");
        unsetenv("LC_COLLATE");
        setenv("LANG", lang, 1);
        // Unpinned only after the variables are set, so that the comparisons below go by the new
        // environment.
        platform::setCollationLocale(std::nullopt);
        EXPECT_LT(localizedCaseInsensitiveCompare("alpha", "Beta"), 0) << "LANG=" << lang;
        EXPECT_GT(localizedCaseInsensitiveCompare("beta", "Alpha"), 0) << "LANG=" << lang;
    }
    restore();
}

TEST(CanonicalComposition, MakesCanonicallyEquivalentTextsEqual) {
    const std::string composed = "Caf\xC3\xA9";     // é as one code point
    const std::string decomposed = "Cafe\xCC\x81";  // e + combining acute accent
    // The same visible text in 5 and in 6 bytes: a plain comparison tells them apart until both
    // are composed.
    EXPECT_NE(composed, decomposed);
    EXPECT_EQ(canonicalComposition(decomposed), composed);
    EXPECT_EQ(canonicalComposition(composed), composed);
    EXPECT_EQ(canonicalComposition("CAFE"), "CAFE"); // letter case stays
    EXPECT_EQ(canonicalComposition(""), "");
}

TEST(LocalizedStandardCompare, IgnoresCaseComparesDigitRunsByValueAndBreaksTiesByCase) {
    platform::setCollationLocale("en_US");
    std::vector<std::string> names{"Zn", "x10", "Al", "ca", "x2", "b", "B", "x02"};
    // Under this order the list becomes Al, b, B, ca, the two spellings of x2, x10, Zn. Places 4
    // and 5 are not checked one by one, as which twin comes first is left open.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    // "ca" between "B" and "x": case ignored; "x2" (and its zero-padded twin) before "x10".
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[0], "Al");
    EXPECT_EQ((std::vector<std::string>(names.begin() + 1, names.begin() + 3)), (std::vector<std::string>{"b", "B"}));
    EXPECT_EQ(names[3], "ca");
    EXPECT_EQ(names[6], "x10");
    EXPECT_EQ(names[7], "Zn");
    // Equal but for case or zero padding: still a fixed, antisymmetric order.
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{{"b", "B"}, {"x2", "x02"}}) {
        EXPECT_NE(localizedStandardCompare(a, b), 0) << a << " " << b;
        // Comparing for exact negation demands results of equal size both ways, not just opposite
        // signs.
        EXPECT_EQ(localizedStandardCompare(a, b), -localizedStandardCompare(b, a)) << a << " " << b;
    }
    EXPECT_EQ(localizedStandardCompare("Same", "Same"), 0);
    platform::setCollationLocale(std::nullopt);
}

} // namespace

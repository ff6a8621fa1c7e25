#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Spice/Text/LeadingNumber.hpp"

namespace {

TEST(LeadingNumberText, TakesTheLongestDecimalPrefixOnly) {
    struct Case {
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"  12.5e-3x", "12.5e-3"}, {"\t-7", "-7"},      {"+.5", "+.5"},   {"5.", "5."},       {"7.5e1xyz", "7.5e1"},
        {"3e", "3"},               {"3e+", "3"},        {"3E+2", "3E+2"}, {"1.2.3", "1.2"},   {"0x1p3", "0"},
        {"inf", ""},               {"nan", ""},         {".", ""},        {"-", ""},          {"+e5", ""},
        {"", ""},                  {"   ", ""},        {"abc 4", ""},    {"4 5", "4"},       {"-.e1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spice::detail::leadingNumberText(c.text), c.number) << '"' << c.text << '"';
    }
}

// A Qt program runs with the user's locale in the C library; with a decimal comma, strtod stops at
// the point of "12.5". Kernels and tables are read with a point all the same.
TEST(LeadingNumberValues, AreReadWithAPointInADecimalCommaLocale) {
    const auto folder = std::filesystem::temp_directory_path() / ("velo-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ::setenv("LOCPATH", folder.c_str(), 1);
    const bool comma = std::system(command.c_str()) == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
                       std::string(std::localeconv()->decimal_point) == ",";
    if (comma) {
        EXPECT_EQ(std::strtod("12.5", nullptr), 12.0); // the fault these readers avoid
        EXPECT_EQ(spice::detail::leadingDouble("  12.5e-1 deg"), 1.25);
        EXPECT_EQ(spice::detail::leadingFloat("0.75 cm2"), 0.75f);
        EXPECT_EQ(spice::detail::leadingDouble("2451545.25"), 2451545.25); // a Julian date
    }
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    if (!comma) GTEST_SKIP() << "no decimal-comma locale can be made here (localedef and the de_DE sources)";
}

} // namespace

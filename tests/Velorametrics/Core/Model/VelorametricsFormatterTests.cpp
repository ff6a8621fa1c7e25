/*
 * Checks the number formatters that translate between stored values in base units, such as seconds
 * and metres, and the text of a field with its unit. Formatters for an American and a German
 * locale run side by side, since only the decimal separator should differ. The first test covers
 * writing and the second reading, which is not always the exact reverse: rounding applies to the
 * text shown, not to what is typed.
 */
#include <gtest/gtest.h>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

namespace velorametrics {
namespace {

TEST(VelorametricsFormatter, ShowsValuesInTheUsersUnitsInBothLocales) {
    const VelorametricsFormatter us(platform::Locale("en_US"));
    const VelorametricsFormatter de(platform::Locale("de_DE"));
    const struct {
        // A pointer to member lets one row drive the same formatter in both locale objects.
        std::shared_ptr<const platform::NumberFormatter> VelorametricsFormatter::*field;
        double value;
        const char* english;
        const char* german;
    } cases[]{
        {&VelorametricsFormatter::stretchFormatter, 4.71e-7, "471 ns", "471 ns"},
        {&VelorametricsFormatter::stretchFormatter, 2.336e-6, "2336 ns", "2336 ns"}, // no grouping
        {&VelorametricsFormatter::nsFormatter, 1e-8, "10.0 ns", "10,0 ns"},
        {&VelorametricsFormatter::nsFormatter, 0, "0.0 ns", "0,0 ns"},
        {&VelorametricsFormatter::mmFormatter, 0.811, "811 mm", "811 mm"},
        {&VelorametricsFormatter::voltFormatter, 2500, "2500 V", "2500 V"},
        {&VelorametricsFormatter::voltFormatter, 12.6, "13 V", "13 V"},
        {&VelorametricsFormatter::eVFormatter, 2, "2.0 eV", "2,0 eV"},
        {&VelorametricsFormatter::speedFormatter, 10.25, "10.2 km/s", "10,2 km/s"}, // half to even
        {&VelorametricsFormatter::resolutionFormatter, 3000.4, "3000", "3000"},
        {&VelorametricsFormatter::voltFormatter, -1000, "-1000 V", "-1000 V"},
    };
    for (const auto& c : cases) {
        // The value is scaled before rounding: 4.71e-7 s becomes 471 ns and 0.811 m becomes 811
        // mm.
        EXPECT_EQ((us.*c.field)->string(c.value), c.english);
        EXPECT_EQ((de.*c.field)->string(c.value), c.german);
    }
    EXPECT_EQ(us.measurementFormatter->string(customunits::measurement::volts(1000)), "1000 V");
}

TEST(VelorametricsFormatter, ReadsWhatItWritesAndRefusesFractionsOfWholeFields) {
    const VelorametricsFormatter us(platform::Locale("en_US"));
    const VelorametricsFormatter de(platform::Locale("de_DE"));
    // value() throws on an empty result, so a refused text fails the test instead of being
    // compared.
    EXPECT_DOUBLE_EQ(us.stretchFormatter->number("500 ns").value(), 5e-7);
    EXPECT_DOUBLE_EQ(us.nsFormatter->number("500 ns").value(), 5e-7);
    EXPECT_DOUBLE_EQ(de.nsFormatter->number("12,5 ns").value(), 1.25e-8);
    EXPECT_DOUBLE_EQ(us.mmFormatter->number("811 mm").value(), 0.811);
    EXPECT_DOUBLE_EQ(us.voltFormatter->number("2500 V").value(), 2500);
    // A voltage is shown whole but read as typed.
    EXPECT_DOUBLE_EQ(us.voltFormatter->number("1.5 V").value(), 1.5);
    // The resolution takes whole numbers only and refuses the fraction instead of rounding it,
    // unlike the voltage above.
    EXPECT_FALSE(us.resolutionFormatter->number("1000.5"));
    // A bare number is taken in the field's unit; blanks around the text are not accepted.
    EXPECT_DOUBLE_EQ(us.nsFormatter->number("500").value(), 5e-7);
    EXPECT_FALSE(us.nsFormatter->number(" 500 ns "));
    // A unit of another kind is refused; the number is not taken on its own.
    EXPECT_FALSE(us.nsFormatter->number("500 mm"));
}

} // namespace
} // namespace velorametrics

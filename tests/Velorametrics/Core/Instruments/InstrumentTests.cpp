/*
 * Pins how an instrument case is coded and how the lookups turn a spectrometer table into
 * voltages, lengths and resolutions. The lookups read the entry filed under the instrument, so a
 * small helper builds a one-entry table with known numbers, and the expected results follow from
 * those by hand. A lookup that finds no entry throws a ProjectError carrying the function's name,
 * and so does unusable input to the two lookups that convert between voltage and stretch
 * parameter. A reflectron length that cannot be given comes back empty instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
namespace units = customunits::measurement;
using Dictionary = platform::PlistValue::Dictionary;

/// One entry for the instrument.
SpectrometerTable tableOf(Instrument instrument, InstrumentType type = InstrumentType::reflectron) {
    // The expected results below are worked from these numbers. The resolution of 1234 differs
    // from the Spectrometer default of 3000, so a lookup that returns it must have read this
    // entry.
    auto settings = std::make_shared<Spectrometer>();
    settings->type = type;
    settings->driftLength = units::meters(0.6);
    settings->stretchParameter = 4.71e-7;
    settings->referenceVoltage = units::volts(1000);
    settings->massResolution = 1234;
    return {{instrument, settings}};
}

TEST(InstrumentCoding, EveryCaseAsOneKeyBothWays) {
    const std::vector<std::tuple<Instrument, std::string, std::string>> cases{
        {Instrument::ykt, "ykt", "YKT"},           {Instrument::kevu, "kevu", "KEVU"},
        {Instrument::nesk, "nesk", "NeSk"},        {Instrument::waterBeam, "waterBeam", "Water Beam"},
        {Instrument::iceTarget, "iceTarget", "Ice Target"}, {Instrument::user, "user", "User"}};
    // Stops the test when the counts differ, since the loop uses one index for both lists. Row
    // order matters as well: row i has to be the i-th case.
    ASSERT_EQ(platform::allCases<Instrument>().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [instrument, key, text] = cases[i];
        EXPECT_EQ(platform::allCases<Instrument>()[i], instrument);
        EXPECT_EQ(displayName(instrument), text);
        EXPECT_EQ(plistOf(instrument), platform::PlistValue(Dictionary{{key, Dictionary{}}}));
        EXPECT_EQ(fromPlist<Instrument>(Dictionary{{key, Dictionary{}}}), instrument);
    }
    // A key that names no instrument is ignored, so one known key still decodes. The loop below
    // covers the two refused counts, no key and two known keys.
    EXPECT_EQ(fromPlist<Instrument>(Dictionary{{"user", Dictionary{}}, {"note", std::string("x")}}), Instrument::user);
    for (const auto& bad : {platform::PlistValue(Dictionary{}),
                            platform::PlistValue(Dictionary{{"ykt", Dictionary{}}, {"kevu", Dictionary{}}})}) {
        try {
            fromPlist<Instrument>(bad);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(InstrumentLookups, TheFormulasOnTheirNumbers) {
    // Worked by hand: nesk goes by the drift length, 0.6 * 0.000144 / sqrt(1000) = 2.7322e-6,
    // while kevu scales its stored parameter, 4.71e-7 * sqrt(1000 / 4000) = 2.355e-7. The voltage
    // lookup inverts the latter, 1000 * (4.71e-7 / 2.355e-7)^2 = 4000, and the length is 2000 *
    // 0.6 * 0.25 / 4000 = 0.075.
    EXPECT_NEAR(stretchParameter(Instrument::nesk, 1000, tableOf(Instrument::nesk)), 2.7322e-6, 1e-10);
    EXPECT_DOUBLE_EQ(stretchParameter(Instrument::kevu, 4000, tableOf(Instrument::kevu)), 2.355e-7);
    EXPECT_DOUBLE_EQ(accelerationVoltage(Instrument::kevu, 2.355e-7, tableOf(Instrument::kevu)).value(), 4000);
    EXPECT_DOUBLE_EQ(reflectronLength(Instrument::user, 4000, 2000, tableOf(Instrument::user))->value(), 0.075);
    EXPECT_FALSE(reflectronLength(Instrument::user, 4000, 2000, tableOf(Instrument::user, InstrumentType::largeAreaReflectron)));
    // Empty although the entry's type is reflectron: for ykt the instrument decides, not the
    // table.
    EXPECT_FALSE(reflectronLength(Instrument::ykt, 4000, 2000, tableOf(Instrument::ykt)));
    for (const auto instrument : platform::allCases<Instrument>())
        EXPECT_EQ(massResolution(instrument, tableOf(instrument)), 1234);

    // With an empty table the four lookups fail with the same kind and details, so only the
    // thrower tells which one raised the error.
    const struct {
        std::function<void()> lookup;
        const char* thrower;
    } missing[]{{[] { massResolution(Instrument::kevu, {}); }, "Instrument.massResolution"},
                {[] { stretchParameter(Instrument::kevu, 1000, {}); }, "Instrument.stretchParameter"},
                {[] { accelerationVoltage(Instrument::kevu, 1e-7, {}); }, "Instrument.accelerationVoltage"},
                {[] { reflectronLength(Instrument::kevu, 1000, 500, {}); }, "Instrument.reflectronLength"}};
    for (const auto& [lookup, thrower] : missing) {
        try {
            lookup();
            ADD_FAILURE() << thrower;
        } catch (const ProjectError& error) {
            EXPECT_EQ(error.error, ProjectError::ErrorType::spectrometerDoesNotExist);
            EXPECT_EQ(error.details, "KEVU does not have associated Spectrometer");
            EXPECT_EQ(error.thrower, thrower);
        }
    }
}

TEST(InstrumentLookups, VoltagesAndStretchParametersThatGiveNoFiniteValueAreRefused) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Checking the result alone would not be enough: dividing by an infinite voltage gives a
    // finite zero, and squaring hides the sign of a negative stretch parameter.
    for (const double bad : {0.0, -1000.0, infinity, nan}) {
        SCOPED_TRACE(bad);
        // These two compute the parameter in different ways, from the drift length and from the
        // stored value, so both paths need the refusal.
        for (const auto instrument : {Instrument::nesk, Instrument::kevu}) {
            try {
                stretchParameter(instrument, bad, tableOf(instrument));
                ADD_FAILURE() << "a stretch parameter";
            } catch (const ProjectError& error) {
                EXPECT_EQ(error.error, ProjectError::ErrorType::unknownError);
                EXPECT_EQ(error.thrower, "Instrument.stretchParameter");
                EXPECT_NE(error.details.find("acceleration voltage"), std::string::npos);
            }
        }
        try {
            accelerationVoltage(Instrument::kevu, bad, tableOf(Instrument::kevu));
            ADD_FAILURE() << "an acceleration voltage";
        } catch (const ProjectError& error) {
            EXPECT_EQ(error.error, ProjectError::ErrorType::unknownError);
            EXPECT_EQ(error.thrower, "Instrument.accelerationVoltage");
        }
        EXPECT_FALSE(reflectronLength(Instrument::user, bad, 2000, tableOf(Instrument::user)));
    }
    // A usable voltage whose result overflows is refused as well.
    auto settings = std::make_shared<Spectrometer>(*tableOf(Instrument::kevu).at(Instrument::kevu));
    // The argument 1e-300 is positive and finite, so it passes as input. The ratio 4.71e-7 /
    // 1e-300 is about 4.7e293, and its square already exceeds the range of a double.
    settings->referenceVoltage = units::volts(1e308);
    const SpectrometerTable huge{{Instrument::kevu, settings}};
    EXPECT_THROW(accelerationVoltage(Instrument::kevu, 1e-300, huge), ProjectError);
}

} // namespace
} // namespace velorametrics

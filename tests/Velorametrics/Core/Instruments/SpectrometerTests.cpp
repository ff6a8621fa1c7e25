/*
 * Fixes the values and the object semantics of spectrometer settings: defaults, the predefined
 * table, identity against equality, copying and the property list form. Settings are shared
 * objects with an id of their own, and the predefined table is a single instance, so code that
 * wants to change an entry works on copies. Later tests cover the coding of the instrument type
 * and its theoretical resolution, then run the instrument lookups on the predefined numbers.
 */
#include <gtest/gtest.h>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
namespace units = customunits::measurement;

TEST(SpectrometerSettings, Defaults) {
    const Spectrometer settings;
    EXPECT_EQ(settings.resolutionType, ResolutionType::detectorLimited);
    EXPECT_EQ(settings.type, InstrumentType::reflectron);
    EXPECT_EQ(settings.driftLength, units::meters(0.6));
    EXPECT_EQ(settings.detectorResponse, 1e-8);
    EXPECT_EQ(settings.ionRetentionTime, 1e-9);
    EXPECT_EQ(settings.massResolution, 3000);
    EXPECT_EQ(settings.stretchParameter, 4.71e-7);
    EXPECT_EQ(settings.referenceVoltage, units::volts(1000));
    EXPECT_FALSE(settings.isPredefined());
}

TEST(SpectrometerSettings, PredefinedTable) {
    struct Row {
        Instrument instrument;
        InstrumentType type;
        ResolutionType resolution;
        double drift, detector, retention, resolutionValue, stretch, voltage;
    };
    const Row rows[]{
        {Instrument::ykt, InstrumentType::linear, ResolutionType::spectrometerLimited, 0.23, 1e-8, 1.5e-8, 30, 4.71e-7, 1000},
        {Instrument::kevu, InstrumentType::largeAreaReflectron, ResolutionType::detectorLimited, 0, 1e-8, 1e-8, 200, 8e-7, 2000},
        {Instrument::nesk, InstrumentType::reflectron, ResolutionType::detectorLimited, 0.811, 1e-8, 2e-9, 2000, 2.336e-6, 2500},
        {Instrument::waterBeam, InstrumentType::reflectron, ResolutionType::detectorLimited, 0, 4e-9, 1e-9, 800, 1e-6, 2000},
        {Instrument::iceTarget, InstrumentType::linear, ResolutionType::spectrometerLimited, 1.0, 1e-8, 1.5e-8, 500, 9.5e-7, 2000},
    };
    const auto& table = Spectrometer::predefinedSettings();
    // Five rows are compared in full. The sixth entry is the user instrument, which is present but
    // not marked predefined and is checked after the loop.
    ASSERT_EQ(table.size(), 6u);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(displayName(row.instrument)));
        const auto& settings = *table.at(row.instrument);
        EXPECT_TRUE(settings.isPredefined());
        EXPECT_EQ(settings.type, row.type);
        EXPECT_EQ(settings.resolutionType, row.resolution);
        EXPECT_EQ(settings.driftLength.value(), row.drift);
        EXPECT_EQ(settings.detectorResponse, row.detector);
        EXPECT_EQ(settings.ionRetentionTime, row.retention);
        EXPECT_EQ(settings.massResolution, row.resolutionValue);
        EXPECT_EQ(settings.stretchParameter, row.stretch);
        EXPECT_EQ(settings.referenceVoltage.value(), row.voltage);
    }
    EXPECT_FALSE(table.at(Instrument::user)->isPredefined());
    // Repeated calls return the same object, so a change made through one reference would show up
    // for other holders of the table.
    EXPECT_EQ(&Spectrometer::predefinedSettings(), &table);
}

TEST(SpectrometerSettings, IdentityEqualityAndCopies) {
    const auto a = Spectrometer::nesk();
    const auto b = Spectrometer::nesk();
    // Each call to the factory builds a new object with a new id, yet the two compare equal
    // because equality leaves the id out.
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(std::hash<Spectrometer>{}(*a), std::hash<Spectrometer>{}(*b));

    // Equality also ignores the stretch parameter and the reference voltage: both are changed here
    // and the objects still match. The ion retention time does count, so changing it separates
    // them.
    b->stretchParameter = 1;
    b->referenceVoltage = units::volts(1);
    EXPECT_EQ(*a, *b);
    b->ionRetentionTime = 1;
    EXPECT_FALSE(*a == *b);

    // The two ways of copying are opposites. copy() keeps the id and drops the predefined mark,
    // while makeCopying() gives a new id and keeps the mark. Swapping one for the other changes
    // which object the result is taken for.
    const auto copy = a->copy();
    EXPECT_EQ(copy->id, a->id);
    EXPECT_FALSE(copy->isPredefined());
    const auto duplicate = Spectrometer::makeCopying(*a);
    EXPECT_NE(duplicate->id, a->id);
    EXPECT_TRUE(duplicate->isPredefined());
    EXPECT_EQ(*duplicate, *a);

    const auto before = a->id;
    // Copying an object onto itself must leave its id as it was.
    a->copy(*a);
    EXPECT_EQ(a->id, before);
}

TEST(SpectrometerSettings, PredefinedCopiesAreIndependentOfTheSharedTable) {
    auto copies = Spectrometer::predefinedSettingsCopies();
    const auto& shared = Spectrometer::predefinedSettings();
    for (const auto& [instrument, settings] : copies) {
        // Both the pointer and the id have to differ. A copy that kept the id could still be
        // mistaken for the shared entry, although its settings could be edited separately.
        EXPECT_NE(settings.get(), shared.at(instrument).get());
        EXPECT_NE(settings->id, shared.at(instrument)->id);
        EXPECT_EQ(settings->isPredefined(), shared.at(instrument)->isPredefined());
    }
}

TEST(SpectrometerSettings, CodedForm) {
    const auto settings = Spectrometer::nesk();
    const auto plist = plistOf(*settings);
    // Nine is the id plus the eight settings whose defaults are checked in the first test. The
    // predefined mark is not among them, and a decoded object comes back without it.
    EXPECT_EQ(keysOf(plist).size(), 9u);
    EXPECT_EQ(plist.find("plasmaTemperature"), nullptr);
    EXPECT_EQ(plist.find("minimumAbundance"), nullptr);
    // The type is written as a dictionary whose single key is the case name and whose value is an
    // empty dictionary.
    EXPECT_EQ(plist.find("type")->find("reflectron")->asDictionary().size(), 0u);

    const auto back = fromPlist<Spectrometer>(plist);
    EXPECT_EQ(back.id, settings->id);
    EXPECT_EQ(back, *settings);
    // Compared one by one because == skips these two, so the line above would pass even if they
    // were lost in coding.
    EXPECT_EQ(back.stretchParameter, settings->stretchParameter);
    EXPECT_EQ(back.referenceVoltage, settings->referenceVoltage);
    EXPECT_FALSE(back.isPredefined());

    // Two keys may be absent and fall back to defaults. The samples are picked so that the
    // fallback shows: nesk stores 2500 volts, so reading 1000 proves the default, and ykt is
    // linear, so reading reflectron does. With nesk alone the type check would prove nothing.
    auto older = plist;
    older.asDictionary().erase("type");
    older.asDictionary().erase("referenceVoltage");
    auto linear = Spectrometer::ykt();
    auto linearPlist = plistOf(*linear);
    linearPlist.asDictionary().erase("type");
    const auto defaults = fromPlist<Spectrometer>(linearPlist);
    EXPECT_EQ(defaults.type, InstrumentType::reflectron);
    EXPECT_EQ(fromPlist<Spectrometer>(older).referenceVoltage, units::volts(1000));

    // The mass resolution has no fallback, so a list without it is rejected.
    auto missing = plist;
    missing.asDictionary().erase("massResolution");
    EXPECT_THROW(fromPlist<Spectrometer>(missing), platform::DecodingError);
}

TEST(InstrumentTypeCoding, ExactlyOneKnownKey) {
    using Dictionary = platform::PlistValue::Dictionary;
    EXPECT_EQ(fromPlist<InstrumentType>(Dictionary{{"reflectron", Dictionary{}}}), InstrumentType::reflectron);
    // The unknown key is skipped and its value, a plain number here, is not held against the
    // entry. Only known keys count towards the one expected, which is why the lone "prism" below
    // is refused just like an empty dictionary.
    EXPECT_EQ(fromPlist<InstrumentType>(Dictionary{{"reflectron", Dictionary{}}, {"other", 1}}), InstrumentType::reflectron);
    for (const auto& bad : {platform::PlistValue(Dictionary{}),
                            platform::PlistValue(Dictionary{{"linear", Dictionary{}}, {"reflectron", Dictionary{}}}),
                            platform::PlistValue(Dictionary{{"prism", Dictionary{}}})}) {
        try {
            fromPlist<InstrumentType>(bad);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    EXPECT_EQ(platform::description(InstrumentType::largeAreaReflectron), "Large Area Reflectron");
}

TEST(InstrumentTypeCoding, TheoreticalMassResolution) {
    // The ratio is 2000 / 5 = 400, and the reflectron value is 4 * 400^2 = 640000, exact in a
    // double and so compared exactly. The large area type has no theoretical value and yields an
    // empty result.
    const auto t = units::volts(5);
    const auto u = units::volts(2000);
    EXPECT_DOUBLE_EQ(*massResolution(InstrumentType::linear, t, u), 14.641834086785936);
    EXPECT_EQ(*massResolution(InstrumentType::reflectron, t, u), 640000);
    EXPECT_EQ(massResolution(InstrumentType::largeAreaReflectron, t, u), std::nullopt);
}

TEST(InstrumentSettings, StretchParameterAndReflectronLength) {
    const auto table = Spectrometer::predefinedSettingsCopies();
    // sqrt(2500) = 50 gives the divisor for nesk. For kevu the reference is 2000 volts, and
    // sqrt(2000 / 500) = 2 doubles the stored 8e-7.
    EXPECT_DOUBLE_EQ(stretchParameter(Instrument::nesk, 2500, table), 0.811 * 0.000144 / 50);
    EXPECT_DOUBLE_EQ(stretchParameter(Instrument::kevu, 500, table), 8e-7 * 2);
    // The predefined kevu entry is a large area reflectron, so it has no length to report, while
    // nesk gives 500 * 0.811 * 0.25 / 1000 = 0.101375.
    EXPECT_EQ(reflectronLength(Instrument::kevu, 1000, 500, table), std::nullopt);
    EXPECT_DOUBLE_EQ(reflectronLength(Instrument::nesk, 1000, 500, table)->value(), 500 * 0.811 * 0.25 / 1000);

    try {
        stretchParameter(Instrument::ykt, 1000, {});
        ADD_FAILURE() << "no error";
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.error, ProjectError::ErrorType::spectrometerDoesNotExist);
        EXPECT_EQ(error.details, "YKT does not have associated Spectrometer");
        EXPECT_EQ(error.thrower, "Instrument.stretchParameter");
    }
    const auto plist = plistOf(Instrument::waterBeam);
    EXPECT_NE(plist.find("waterBeam"), nullptr);
    EXPECT_EQ(fromPlist<Instrument>(plist), Instrument::waterBeam);
}

} // namespace
} // namespace velorametrics

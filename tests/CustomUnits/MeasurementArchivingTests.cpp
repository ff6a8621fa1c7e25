/*
 * Checks that measurements survive keyed archiving, both on their own and as a field of an
 * archived object. A measurement is turned into bytes, the bytes are inspected as property list
 * text, and then read back and compared with the original. Holder supplies the nested case: its
 * encode and decode use the same field key, and its class must be registered before its bytes are
 * read.
 */
#include <gtest/gtest.h>

#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"

using namespace customunits;
using namespace platform;

namespace {
/// A record with a measurement field, as older documents archived them.
class Holder : public ArchivableObject {
public:
    explicit Holder(Measurement<UnitDensity> density) : density(std::move(density)) {}
    Measurement<UnitDensity> density;

    std::string archiveClassName() const override { return "TestHolder"; }
    void encode(KeyedArchiver& archiver) const override { encodeMeasurement(archiver, "density", density); }
    static std::shared_ptr<Holder> decode(KeyedUnarchiver& unarchiver) {
        // A field that yields no density measurement gives zero kg/m³ here, so decoding a Holder
        // still returns an object rather than failing.
        return std::make_shared<Holder>(
            decodeMeasurement<UnitDensity>(unarchiver, "density").value_or(measurement::zeroKilogramsPerCubicMeter()));
    }
};
} // namespace

TEST(MeasurementArchiving, CustomDimensionSurvivesSecureArchiving) {
    const auto original = measurement::kilojoulesPerMoleKelvin(0.0251);
    const Data data = archivedMeasurement(original);
    const auto plist = PlistValue::fromBytes(data);
    const std::string xml = plist.toXML();
    // These strings are part of the stored bytes. A round trip alone would still pass if writer
    // and reader changed a name together, so the text is checked separately.
    EXPECT_NE(xml.find("_TtC11CustomUnits21UnitMolarHeatCapacity"), std::string::npos);
    EXPECT_NE(xml.find("NSMeasurement"), std::string::npos);
    EXPECT_NE(xml.find("NS.converter"), std::string::npos);

    const auto restored = unarchivedMeasurement<UnitMolarHeatCapacity>(data);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->value(), 0.0251);
    EXPECT_EQ(restored->unit()->symbol(), "kJ/mol∙K");
    EXPECT_EQ(restored->unit()->converter().coefficient(), 1000);
    // Stricter than ==, which also holds between equal amounts in different units.
    EXPECT_TRUE(restored->isIdentical(original));
    // Read as another dimension it is no measurement of that dimension.
    EXPECT_FALSE(unarchivedMeasurement<UnitDensity>(data));
}

TEST(MeasurementArchiving, PlatformUnitsAndNestedFields) {
    const auto speed = measurement::kilometersPerSecond(12.5);
    const auto restored = unarchivedMeasurement<UnitSpeed>(archivedMeasurement(speed));
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isIdentical(speed));
    const auto temperature = Measurement<UnitTemperature>(20, UnitTemperature::celsius());
    // Celsius needs an offset as well as a factor: 20 + 273.15 = 293.15, so a lost converter
    // constant would show here.
    EXPECT_DOUBLE_EQ(unarchivedMeasurement<UnitTemperature>(archivedMeasurement(temperature))
                         ->converted(UnitTemperature::kelvin()).value(), 293.15);

    // The name must equal what archiveClassName returns, and the registration has to come before
    // unarchivedObject.
    KeyedUnarchiver::registerClass<Holder>("TestHolder");
    const auto data = KeyedArchiver::archivedData(std::make_shared<Holder>(measurement::density3200()));
    const auto holder = KeyedUnarchiver::unarchivedObject<Holder>(data);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->density.isIdentical(measurement::density3200()));
}

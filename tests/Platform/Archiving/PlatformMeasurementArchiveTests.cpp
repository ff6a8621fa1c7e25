/*
 * Writes measurements with the keyed archiver, alters some of the archives as property-list trees,
 * and checks what the two ways of reading make of them. `archived` registers the classes and then
 * reads a measurement whatever the class of its unit; `unarchivedMeasurement` asks for one
 * dimension and gives back nothing when the unit belongs to another. Damaged units must raise
 * ArchiveError instead of an empty result. The last test reads files from a shared folder and is
 * skipped when that folder is absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Foundation/Files.hpp"
#include "PlatformArchives.hpp"

// Measurements archived with units of every class: dimensions with a class here, dimensions
// without one, this program's own dimensions and plain units.

using namespace platform;

namespace {

std::shared_ptr<ArchivedMeasurement> archived(const Data& data) {
    // Runs on each call, so the registration has to bear being repeated.
    registerMeasurementArchiveClasses();
    return KeyedUnarchiver::unarchivedObject<ArchivedMeasurement>(data);
}

// A measurement archive as the platform writes it: the unit carries "NS.specifier" too.
Data platformLayout(double value, std::shared_ptr<ArchivedUnit> unit) {
    PlistValue archive =
        PlistValue::fromBytes(KeyedArchiver::archivedData(std::make_shared<ArchivedMeasurement>(value, unit)));
    // A keyed archive keeps its objects in the flat list "$objects", where a UID is an index into
    // that list. Place 0 holds "$null" and place 1 the measurement, so the UID under its "NS.unit"
    // leads to the dictionary of the unit.
    auto& objects = archive.asDictionary()["$objects"].asArray();
    objects.at(objects.at(1).find("NS.unit")->asUid().value).asDictionary()["NS.specifier"] = std::int64_t{4098};
    return archive.toBinary();
}

TEST(PlatformMeasurementArchives, EveryUnknownDimensionReadsAlike) {
    const UnitConverterLinear mega(1e6, 0);
    // "NSUnitLength" stands among the names to show that a dimension with a class here also comes
    // back through `archived` with its class name, symbol and converter as they were stored, even
    // with the odd symbol "MHz".
    for (const char* className : {"NSUnitFrequency", "NSUnitVolume", "_TtC3App12UnitUnheardOf", "NSUnitLength"}) {
        const Data data = platformLayout(1400, std::make_shared<ArchivedUnit>(className, "MHz", mega));
        // Read as a dimension it does not belong to: none, never a class error.
        EXPECT_NO_THROW(EXPECT_FALSE(unarchivedMeasurement<UnitAngle>(data))) << className;
        const auto measurement = archived(data);
        ASSERT_TRUE(measurement) << className;
        EXPECT_EQ(measurement->value(), 1400);
        EXPECT_EQ(measurement->unit()->className(), className);
        EXPECT_EQ(measurement->unit()->symbol(), "MHz");
        EXPECT_EQ(measurement->unit()->converter(), mega);
    }
    const auto length = unarchivedMeasurement<UnitLength>(
        platformLayout(45, std::make_shared<ArchivedUnit>("NSUnitLength", "mi", UnitConverterLinear(1609.34, 0))));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->unit()->symbol(), "mi");
    // Compared exactly: the converter's constant is 0, so the base value is the same double
    // product as on the right.
    EXPECT_EQ(length->baseUnitValue(), 45 * 1609.34);
}

TEST(PlatformMeasurementArchives, PlainUnitsHaveNoConverter) {
    const Data data = KeyedArchiver::archivedData(
        std::make_shared<ArchivedMeasurement>(0, std::make_shared<ArchivedUnit>("NSUnit", "", std::nullopt)));
    const auto archive = PlistValue::fromBytes(data);
    const auto& objects = archive.find("$objects")->asArray();
    // The same walk from the measurement to its unit as in `platformLayout`. The key has to be
    // left out altogether, not written as a null.
    EXPECT_FALSE(objects.at(objects.at(1).find("NS.unit")->asUid().value).find("NS.converter"));
    const auto measurement = archived(data);
    ASSERT_TRUE(measurement);
    EXPECT_EQ(measurement->unit()->className(), "NSUnit");
    EXPECT_EQ(measurement->unit()->symbol(), "");
    EXPECT_FALSE(measurement->unit()->converter());
    EXPECT_FALSE(unarchivedMeasurement<UnitLength>(data));
}

TEST(PlatformMeasurementArchives, MalformedUnitsAreErrors) {
    // A dimension without converter, and a unit class that is no unit.
    PlistValue archive = PlistValue::fromBytes(KeyedArchiver::archivedData(std::make_shared<ArchivedMeasurement>(
        1, std::make_shared<ArchivedUnit>("NSUnitFrequency", "Hz", UnitConverterLinear(1, 0)))));
    auto& objects = archive.asDictionary()["$objects"].asArray();
    const auto unit = objects.at(1).find("NS.unit")->asUid().value;
    // Copied before the class list is changed below, so that each of the two archives carries one
    // defect only. The index `unit` holds for both.
    auto noConverter = archive;
    noConverter.asDictionary()["$objects"].asArray().at(unit).asDictionary().erase("NS.converter");
    EXPECT_THROW((void)archived(noConverter.toBinary()), ArchiveError);
    auto& description = objects.at(objects.at(unit).find("$class")->asUid().value).asDictionary();
    // The chain of class names now lacks "NSUnit". That is an error, whereas a sound unit of
    // another dimension would only give an empty result.
    description["$classes"] = PlistValue::Array{"NSUnitFrequency", "NSObject"};
    EXPECT_THROW((void)unarchivedMeasurement<UnitLength>(archive.toBinary()), ArchiveError);
}

TEST(PlatformMeasurementArchives, ReadsWhatThePlatformWrote) {
    const auto folder = testsupport::platformArchivesFolder();
    if (!folder) GTEST_SKIP() << "The shared folder of platform archives is not present.";
    auto file = [&](const char* name) {
        return readWholeFile(*folder / (std::string("swiftlang__swift-corelibs-foundation__macOS-10.14__NSMeasurement-") +
                                        name + ".plist"));
    };
    const auto length = unarchivedMeasurement<UnitLength>(file("Length"));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->value(), 45);
    EXPECT_EQ(length->unit()->symbol(), "mi");
    EXPECT_EQ(length->unit()->converter(), UnitConverterLinear(1609.34, 0));
    const auto angle = unarchivedMeasurement<UnitAngle>(file("Angle"));
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->value(), 90);
    EXPECT_EQ(angle->unit()->symbol(), "°");
    EXPECT_EQ(angle->unit()->converter(), UnitConverterLinear(1, 0));

    // Both files are well formed; nothing comes back because one unit is a frequency and the other
    // a plain NSUnit, neither of them a length.
    for (const char* name : {"Frequency", "Zero"}) EXPECT_FALSE(unarchivedMeasurement<UnitLength>(file(name))) << name;
    const auto frequency = archived(file("Frequency"));
    ASSERT_TRUE(frequency);
    EXPECT_EQ(frequency->value(), 1400);
    EXPECT_EQ(frequency->unit()->className(), "NSUnitFrequency");
    EXPECT_EQ(frequency->unit()->symbol(), "MHz");
    EXPECT_EQ(frequency->unit()->converter(), UnitConverterLinear(1e6, 0));
    const auto zero = archived(file("Zero"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->value(), 0);
    EXPECT_EQ(zero->unit()->className(), "NSUnit");
    EXPECT_EQ(zero->unit()->symbol(), "");
    EXPECT_FALSE(zero->unit()->converter());
}

} // namespace

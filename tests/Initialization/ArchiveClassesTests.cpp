// Every archive class is readable right after start-up: CTest runs each case in a process of
// its own, in which only initialization::initialize() (called by the test runner's main) has
// registered anything, and the archives are written without reading any object first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Chemistry/Legacy/LegacyArchives.hpp"
#include "Chemistry/LineShapes/ShapeInfo.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "NumericalMethods/Signal/Background.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Units/Unit.hpp"
#include "Spice/SensitiveAreaTable.hpp"
#include "Support/NSColorPlot.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/Legacy/WaveformObjc.hpp"

namespace {

// One class name with its own check. The function runs later, inside the test, so it must own
// everything it uses.
struct ArchiveCase {
    std::string className;
    // Writes an archive holding an object of the class and reads it back; true when the
    // object read equals the one written.
    std::function<bool()> roundTrip;
};

// Makes the case for a unit class from its static members alone: U needs `archivedClassName` and
// `baseUnit()`. The value 2.5 is exact in binary, so the comparison with == needs no tolerance.
template <typename U> ArchiveCase unitCase() {
    return {std::string(U::archivedClassName), [] {
                const platform::Measurement<U> written(2.5, U::baseUnit());
                // The result is tested before it is dereferenced, so a class that cannot be read
                // fails the case instead of crashing it.
                const auto read = platform::unarchivedMeasurement<U>(platform::archivedMeasurement(written));
                return read && *read == written;
            }};
}

// Serves two entries of the list, the measurement and the linear converter: the archive of a
// length measurement is the check for both names.
bool measurementRoundTrip() {
    const platform::Measurement<platform::UnitLength> written(3, platform::UnitLength::baseUnit());
    const auto read = platform::unarchivedMeasurement<platform::UnitLength>(platform::archivedMeasurement(written));
    return read && *read == written;
}

// A plain unit of a dimension without a class here: symbol kept, no converter.
bool plainUnitRoundTrip() {
    using namespace platform;
    // Built from the archive objects directly, because the typed Measurement needs a unit class
    // and this unit has only its class name and symbol.
    const Data data = KeyedArchiver::archivedData(
        std::make_shared<ArchivedMeasurement>(4, std::make_shared<ArchivedUnit>("NSUnit", "Hz", std::nullopt)));
    const auto read = KeyedUnarchiver::unarchivedObject<ArchivedMeasurement>(data);
    // The order matters: `read` guards every later access. The last term makes sure that reading
    // does not invent a converter where none was written.
    return read && read->value() == 4 && read->unit()->className() == "NSUnit" && read->unit()->symbol() == "Hz" &&
           !read->unit()->converter();
}

/// An object of class T archived under `className` (a current or an older name of T).
template <typename T> class Named : public T {
public:
    // The name is taken by value and moved into the member, so the object does not depend on the
    // caller's string.
    explicit Named(std::string className) : className_(std::move(className)) {}
    // The archiver asks the object for its class name, so this override alone puts an older name
    // into the archive while T still writes the contents.
    std::string archiveClassName() const override { return className_; }

private:
    std::string className_;
};

// Archives the table under the given name and reads it back as the plain ConversionTable. The name
// must therefore lead the unarchiver to that class, whichever of its names was written.
ArchiveCase conversionTableCase(std::string className) {
    // The lambda captures the name by copy, since it runs long after this function has returned
    // and its parameter is gone.
    return {className, [className] {
                auto written = std::make_shared<Named<waveforms::ConversionTable>>(className);
                written->setName("M1.CH3");
                written->setDn2v({{1, 2}});
                const auto read = platform::KeyedUnarchiver::unarchivedObject<waveforms::ConversionTable>(
                    platform::KeyedArchiver::archivedData(written));
                // The contents are compared too: an empty table under the right class name would
                // not pass.
                return read && read->name() == "M1.CH3" && read->dn2v() == written->dn2v();
            }};
}

// Same scheme as for the conversion table: the object is written as a Named one and read as a
// plain SensitiveAreaTable.
ArchiveCase sensitiveAreaTableCase(std::string className) {
    return {className, [className] {
                auto written = std::make_shared<Named<spice::SensitiveAreaTable>>(className);
                written->setName("detector");
                // Data other than the default, so that losing the angles in the archive would
                // show.
                written->setAngle({0, 10});
                const auto read = platform::KeyedUnarchiver::unarchivedObject<spice::SensitiveAreaTable>(
                    platform::KeyedArchiver::archivedData(written));
                return read && read->name() == "detector" && read->angle() == written->angle();
            }};
}

// Checks the colour and its colour space in one go and so stands for both names in the list. The
// components are exact binary fractions and survive the equality without tolerance.
bool colorRoundTrip() {
    // An sRGB colour carries its colour space as an object of its own.
    const auto written = platform::PlatformColor::sRGB(0.25, 0.5, 0.75, 0.5);
    const auto read = support::nscolor::unarchived(support::nscolor::archivedData(written));
    return read && *read == written;
}

// The chemistry and waveform modules only read these archive classes (objects of older versions): an archive
// built by hand whose root is an object of that class, without keys, reads as a wrapper.
template <typename Wrapper> ArchiveCase legacyCase(std::string className) {
    // Passes as soon as reading yields an object. With no keys in the archive there is nothing to
    // compare, so this shows only that the name is registered for a Wrapper and that missing keys
    // are tolerated.
    return {className, [className] {
                using platform::PlistValue;
                // Objects refer to each other by their position in this array: 0 is the null
                // marker, 1 the root object, whose only entry points to 2, the class description.
                // Inserting an object means renumbering the Uids.
                const PlistValue::Array objects{
                    PlistValue("$null"), PlistValue(PlistValue::Dictionary{{"$class", PlistValue::Uid{2}}}),
                    PlistValue(PlistValue::Dictionary{{"$classname", className},
                                                      {"$classes", PlistValue::Array{className, "NSObject"}}})};
                // The entry point: "root" under "$top" holds Uid 1, the position of the root
                // object in `objects`.
                const PlistValue archive(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                                {"$version", 100000},
                                                                {"$top", PlistValue::Dictionary{{"root", PlistValue::Uid{1}}}},
                                                                {"$objects", objects}});
                return platform::KeyedUnarchiver::unarchivedObject<Wrapper>(archive.toBinary()) != nullptr;
            }};
}

// Called twice, once to create the parameterized tests and once to compare with the registry, so
// both rest on the same list. A newly registered class needs an entry here, and so does every
// further name it can be read under.
std::vector<ArchiveCase> archiveCases() {
    using namespace platform;
    using namespace customunits;
    return {
        {"NSMeasurement", measurementRoundTrip},
        {"NSUnitConverterLinear", measurementRoundTrip},
        {"NSUnit", plainUnitRoundTrip},
        unitCase<UnitAngle>(),
        unitCase<UnitDuration>(),
        unitCase<UnitElectricCharge>(),
        unitCase<UnitElectricCurrent>(),
        unitCase<UnitElectricPotentialDifference>(),
        unitCase<UnitEnergy>(),
        unitCase<UnitLength>(),
        unitCase<UnitMass>(),
        unitCase<UnitPower>(),
        unitCase<UnitPressure>(),
        unitCase<UnitSpeed>(),
        unitCase<UnitTemperature>(),
        unitCase<UnitDensity>(),
        unitCase<UnitElectricalConductivity>(),
        unitCase<UnitElectricalResistivity>(),
        unitCase<UnitEnergyDensity>(),
        unitCase<UnitHeatCapacity>(),
        unitCase<UnitMassFlux>(),
        unitCase<UnitMassRate>(),
        unitCase<UnitMolarConcentration>(),
        unitCase<UnitMolarEnergy>(),
        unitCase<UnitMolarHeatCapacity>(),
        unitCase<UnitMolarMagneticSusceptibility>(),
        unitCase<UnitNumber>(),
        unitCase<UnitNumberDensity>(),
        unitCase<UnitRadiationDose>(),
        unitCase<UnitRate>(),
        legacyCase<chemistry::AtomObjc>("AtomObjc"),
        legacyCase<chemistry::AtomObjc>("LineType.Atom"),
        legacyCase<chemistry::AtomObjc>("Spectrum.Atom"),
        legacyCase<chemistry::MoleculeObjc>("MoleculeObjc"),
        legacyCase<chemistry::MoleculeObjc>("LineType.Molecule"),
        legacyCase<chemistry::MoleculeObjc>("Spectrum.Molecule"),
        legacyCase<chemistry::ClusterIonObjc>("ClusterIonObjc"),
        legacyCase<chemistry::ClusterIonObjc>("LineType.ClusterIon"),
        legacyCase<chemistry::ClusterIonObjc>("Spectrum.ClusterIon"),
        legacyCase<chemistry::ClusterTypeObjc>("ClusterTypeObjc"),
        legacyCase<chemistry::ClusterTypeObjc>("LineType.ClusterType"),
        legacyCase<chemistry::ClusterTypeObjc>("Spectrum.ClusterType"),
        legacyCase<chemistry::LineTypeObjc>("LineTypeObjc"),
        legacyCase<chemistry::LineTypeObjc>("Spectrum.LineType"),
        legacyCase<chemistry::LineTypeRatioObjc>("LineTypeRatioObjc"),
        {"NSColor", colorRoundTrip},
        {"NSColorSpace", colorRoundTrip},
        {numericalmethods::Background::archiveName,
         [] {
             // The numbers are exact as floats, so the comparisons below can use ==.
             numericalmethods::Background written(std::vector<float>{1, 2, 3}, std::vector<float>{0.5f, 0.25f, 0.125f});
             // Set after construction so that the check covers a value the constructor was not
             // given.
             written.setFlatModel(1.5f);
             // The archiver takes a shared pointer, so a copy of the local object is written.
             const auto read = platform::KeyedUnarchiver::unarchivedObject<numericalmethods::Background>(
                 platform::KeyedArchiver::archivedData(std::make_shared<numericalmethods::Background>(written)));
             // Pointer first, then one scalar and one array: the two kinds of content are both
             // seen to survive.
             return read && read->flatModel() == 1.5f && read->userModelTime() == written.userModelTime();
         }},
        {numericalmethods::ParameterInfo::archiveClassNameText,
         [] {
             auto written = std::make_shared<numericalmethods::ParameterInfo>();
             written->setValue(4.25);
             const auto read = platform::KeyedUnarchiver::unarchivedObject<numericalmethods::ParameterInfo>(
                 platform::KeyedArchiver::archivedData(written));
             // The uuid must come back unchanged: the parameter keeps its identity through the
             // archive, not only its value.
             return read && read->value() == 4.25 && read->uuid() == written->uuid();
         }},
        {chemistry::ShapeInfo::archiveClassNameText,
         [] {
             auto written = std::make_shared<chemistry::ShapeInfo>();
             // 1e-8 has no exact binary form, so the equality below holds only if the double is
             // stored at full precision.
             written->setValue(1e-8);
             const auto read = platform::KeyedUnarchiver::unarchivedObject<chemistry::ShapeInfo>(
                 platform::KeyedArchiver::archivedData(written));
             return read && read->value() == 1e-8 && read->uuid() == written->uuid();
         }},
        sensitiveAreaTableCase(spice::SensitiveAreaTable::archiveName),
        sensitiveAreaTableCase("Spectrum.SensitiveAreaTable"),
        conversionTableCase(waveforms::ConversionTable::archiveName),
        conversionTableCase("Spectrometer.ConversionTable"),
        conversionTableCase("Spectrum.ConversionTable"),
        legacyCase<waveforms::FeatureObjc>(waveforms::FeatureObjc::archiveName),
        legacyCase<waveforms::FeatureObjc>("Waveform.Feature"),
        legacyCase<waveforms::FeatureObjc>("Spectrum.Feature"),
        legacyCase<waveforms::WaveformObjc>(waveforms::WaveformObjc::archiveName),
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArchiveCase. Without it a failing case would print the bytes of the struct instead of the class
// name.
void PrintTo(const ArchiveCase& archiveCase, std::ostream* out) { *out << archiveCase.className; }

class ArchiveClassTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveClassTest, ReadableAfterStartUp) {
    // Taken before the round trip, so it shows the registry as start-up left it and not after this
    // case's own reading.
    const auto registered = platform::KeyedUnarchiver::registeredClassNames();
    EXPECT_NE(std::find(registered.begin(), registered.end(), GetParam().className), registered.end());
    // Runs even when the name was not found above, since EXPECT does not end the test; both
    // results then appear together.
    EXPECT_TRUE(GetParam().roundTrip());
}

INSTANTIATE_TEST_SUITE_P(AllModules, ArchiveClassTest, ::testing::ValuesIn(archiveCases()),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dots go: "LineType.Atom" becomes "LineTypeAtom". Two class names
                             // that differ only in such characters would collide, and GoogleTest
                             // requires unique names.
                             std::string name;
                             // The cast below is needed because std::isalnum is undefined for
                             // negative values, which a plain char may have.
                             for (char c : info.param.className)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A class registered at start-up but missing above would go untested, and one above but no
// longer registered would fail only in its own case: the two lists agree.
TEST(ArchiveClasses, StartUpRegistersExactlyTheClassesAbove) {
    std::vector<std::string> expected;
    for (const auto& archiveCase : archiveCases()) expected.push_back(archiveCase.className);
    // The comparison is by position, so the registry must give its names in ascending order, each
    // one once.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::KeyedUnarchiver::registeredClassNames(), expected);
}

} // namespace

/*
 * Checks how the enumerations and option sets of the service models travel through JSON and how
 * they are read from text. Enumerations are strict when decoded, so a number without a case is an
 * error, but lenient when read from text, where unknown input becomes a default case. Option sets
 * accept any bits and hand them back unchanged. Small templates for decoding, encoding and
 * capturing the kind of error keep the tests short.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"
#include "ZorvikModels/Coding/ServiceOptionSets.hpp"
#include "ZorvikModels/Events/OrbitObject.hpp"

namespace {

using namespace zorvikmodels;
using Kind = platform::DecodingError::Kind;

template <typename T> T decode(const std::string& json) { return platform::JSONDecoder().decode<T>(json); }
template <typename T> std::string encode(const T& value) { return platform::JSONEncoder().encode(value); }

// Returns the kind of the error that decoding raises. If nothing is thrown, it records a failure
// and returns keyNotFound, a kind that no test here expects, so the caller's comparison fails as
// well. Exceptions of other types pass through.
template <typename T> Kind decodingErrorKind(const std::string& json) {
    try {
        decode<T>(json);
    } catch (const platform::DecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << json << " decoded";
    return Kind::keyNotFound;
}

TEST(ServiceEnumerations, RawValuesTravelAsIntegers) {
    EXPECT_EQ(decode<IonType>("0"), IonType::cation);
    EXPECT_EQ(decode<IonType>("1"), IonType::anion);
    EXPECT_EQ(encode(IonType::undefined), "2");
    EXPECT_EQ(decode<SpectrometerPolarity>("0"), SpectrometerPolarity::negative);
    EXPECT_EQ(decode<SpectrometerPolarity>("1"), SpectrometerPolarity::positive);
    EXPECT_EQ(encode(Quality::excellent), "5");
    EXPECT_EQ(encode(Quality::notApplicable), "0");
    // Raw values can have gaps: 14 is a case here although 13 is not, so they must not be treated
    // as positions in a list.
    EXPECT_EQ(decode<LineShapeModel>("14"), LineShapeModel::gsRinging);
    EXPECT_EQ(decode<WaveformType>("100"), WaveformType::other);
    EXPECT_EQ(decode<AuxiliaryChannel>("999"), AuxiliaryChannel::undefined);
    EXPECT_EQ(rawValue(DustSource::laser), 2);
    EXPECT_EQ(rawValue(ImpactType::laser), 3);
}

// Three kinds of error are kept apart: a number that names no case is corrupted data, a string is
// a type mismatch and null is a missing value. 2.5 is refused, not cut down to 2.
TEST(ServiceEnumerations, NumbersThatNameNoCaseAreCorrupted) {
    EXPECT_EQ(decodingErrorKind<Quality>("6"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<LineShapeModel>("13"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<WaveformType>("11"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<AuxiliaryChannel>("0"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<IonType>("-1"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<EventType>("300"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<EventType>("2.5"), Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorKind<EventType>("\"noise\""), Kind::typeMismatch);
    EXPECT_EQ(decodingErrorKind<EventType>("null"), Kind::valueNotFound);
    EXPECT_FALSE(enumFromRawValue<MoleculeCategory>(13));
    EXPECT_FALSE(enumFromRawValue<WaveformModel>(6));
    EXPECT_EQ(enumFromRawValue<MoleculeCategory>(19), MoleculeCategory::fattyAcidFragment);
}

TEST(ServiceEnumerations, TextInitialiserFallsBackToItsDefault) {
    // This type is read by its description, so its own case name "gsRinging" is unknown text and
    // gives none. RawDataSource below is the opposite and expects the case name.
    EXPECT_EQ(enumFromText<LineShapeModel>("gs+R"), LineShapeModel::gsRinging);
    EXPECT_EQ(enumFromText<LineShapeModel>("gsRinging"), LineShapeModel::none);
    EXPECT_EQ(description(LineShapeModel::gsRinging), "gs+R");
    EXPECT_EQ(enumFromText<AuxiliaryChannel>("wf9"), AuxiliaryChannel::undefined);
    EXPECT_EQ(enumFromText<AuxiliaryChannel>("wf8"), AuxiliaryChannel::wf8);
    for (const char* text : {"space", "laser", "waterBeam"})
        EXPECT_EQ(description(enumFromText<DustSource>(text)), text);
    // Matching is exact, including case and spaces. "2" is the raw value of laser, but text is not
    // read as a number, so it too ends at the default, accelerator.
    for (const char* text : {"Laser", "", "water Beam", "2"})
        EXPECT_EQ(enumFromText<DustSource>(text), DustSource::accelerator) << text;
    EXPECT_EQ(enumFromText<RawDataSource>("dnSignal"), RawDataSource::dnSignal);
    EXPECT_EQ(enumFromText<RawDataSource>("DNSignal"), RawDataSource::waveform);
    // These are checked at compile time: giving one of these types a text initialiser, or making
    // WaveformType listable, stops the build instead of failing a test.
    static_assert(!HasTextInitialiser<BackgroundModel> && !HasTextInitialiser<CompressionAlgorithm> &&
                  !HasTextInitialiser<NoiseModel> && !HasTextInitialiser<ReferenceTime> &&
                  !HasTextInitialiser<SignalType>);
    static_assert(!ListableEnumeration<WaveformType> && !ListableEnumeration<OrbitObject> &&
                  ListableEnumeration<CompressionAlgorithm>);
}

TEST(ServiceEnumerations, ListsFollowDeclarationOrder) {
    EXPECT_EQ(allCases<CompressionAlgorithm>(),
              (std::vector{CompressionAlgorithm::none, CompressionAlgorithm::lzfse, CompressionAlgorithm::zlib,
                           CompressionAlgorithm::lz4, CompressionAlgorithm::lzma}));
    const auto categories = allCases<MoleculeCategory>();
    ASSERT_EQ(categories.size(), 26u);
    // A position in the list is not the raw value: fattyAcidFragment has raw value 19 but stands
    // at index 17, before organicCluster.
    EXPECT_EQ(categories[17], MoleculeCategory::fattyAcidFragment);
    EXPECT_EQ(categories[18], MoleculeCategory::organicCluster);
}

// NAIF codes are positive or zero for natural bodies and barycentres and negative for spacecraft,
// so the sign has to survive both directions.
TEST(OrbitObjects, CodesAreNaifIdentifiers) {
    EXPECT_EQ(decode<OrbitObject>("399"), OrbitObject::earth);
    EXPECT_EQ(decode<OrbitObject>("301"), OrbitObject::moon);
    EXPECT_EQ(decode<OrbitObject>("0"), OrbitObject::solarSystemBarycenter);
    // 9999 is a code of its own for an unknown object. Codes that match no case are not turned
    // into it; they raise an error, as the loop below shows.
    EXPECT_EQ(decode<OrbitObject>("9999"), OrbitObject::unknown);
    EXPECT_EQ(decode<OrbitObject>("-1004"), OrbitObject::dustRam);
    EXPECT_EQ(decode<OrbitObject>("-650"), OrbitObject::europa_orbiter);
    // Being next to a valid code is not enough: -1004 and -1007 are cases, while -1006 is not.
    for (const char* code : {"-1001", "-1002", "-1006", "11", "200", "1000"})
        EXPECT_EQ(decodingErrorKind<OrbitObject>(code), Kind::dataCorrupted) << code;
    EXPECT_EQ(encode(OrbitObject::plasmaRam), "-1007");
    EXPECT_EQ(encode(OrbitObject::sun), "10");
}

TEST(OrbitObjects, TextInitialiser) {
    // Names are compared exactly as the cases are spelled, underscores included, so "mars_express"
    // is found but "mars express" is not.
    for (const char* name : {"despina", "euanthe", "sycorax", "desdemona", "erriapus", "suttungr", "mars_express",
                             "cluster3", "smart1"})
        EXPECT_EQ(description(enumFromText<OrbitObject>(name)), name);
    for (const char* name : {"Mars", "mars express", "", "unknown"})
        EXPECT_EQ(enumFromText<OrbitObject>(name), OrbitObject::unknown) << name;
}

TEST(CalibrationStates, VerifiedIsTheSignBit) {
    // -2^63 is the signed 64-bit value with only the top bit set, so a verified state is a
    // negative number in JSON.
    EXPECT_EQ(encode(CalibrationState::verified), "-9223372036854775808");
    EXPECT_EQ(decode<CalibrationState>("-9223372036854775808"), CalibrationState::verified);
}

TEST(CalibrationStates, ImpactorSpeedDerivedSharesTheCompositionBit) {
    // 33554432 is 2^25, the bit of both options. Setting one sets the other, and a stored state
    // cannot tell which was meant.
    const auto state = decode<CalibrationState>("33554432");
    EXPECT_TRUE(state.contains(CalibrationState::compositionTypeIdentified));
    EXPECT_TRUE(state.contains(CalibrationState::impactorSpeedDerived));
    EXPECT_EQ(CalibrationState::impactorSpeedDerived.rawValue, 33554432);
}

TEST(CalibrationStates, BitsOfNoOptionAreKept) {
    const std::vector named{CalibrationState::incompleteData,        CalibrationState::impactorMaterialIdentified,
                            CalibrationState::compositionTypeIdentified, CalibrationState::impactorMassDerived,
                            CalibrationState::impactorOriginIdentified, CalibrationState::verified};
    // These are 2^26 and 2^31. Neither matches a named option, yet both must come back unchanged
    // so that decoding and encoding a state loses nothing. The second would also turn negative if
    // it passed through a signed 32-bit integer.
    for (const char* raw : {"67108864", "2147483648"}) {
        const auto state = decode<CalibrationState>(raw);
        for (const auto& option : named) EXPECT_FALSE(state.contains(option)) << raw;
        EXPECT_EQ(encode(state), raw);
    }
}

TEST(WaveformIssuesSet, OptionsCombine) {
    auto issues = WaveformIssues::of({WaveformIssues::clipped, WaveformIssues::lowResolution});
    // clipped is 1 and lowResolution is 64.
    EXPECT_EQ(issues.rawValue, 65);
    EXPECT_EQ(WaveformIssues::of({}).rawValue, 0);
    // insert tells whether the option was new and returns the member; adding one that is already
    // there changes nothing.
    EXPECT_EQ(issues.insert(WaveformIssues::clipped), std::make_pair(false, WaveformIssues::clipped));
    EXPECT_EQ(issues.insert(WaveformIssues::lateTrigger), std::make_pair(true, WaveformIssues::lateTrigger));
    // remove returns the option it took out, or nothing if it was absent.
    EXPECT_EQ(issues.remove(WaveformIssues::nonImpact), std::nullopt);
    EXPECT_EQ(issues.remove(WaveformIssues::lateTrigger), WaveformIssues::lateTrigger);
    // update also returns nothing for an option that was absent, but it does add it: 65 + 32 = 97.
    EXPECT_EQ(issues.update(WaveformIssues::nonImpact), std::nullopt);
    EXPECT_EQ(issues.rawValue, 97);
    EXPECT_EQ(issues.subtracting(WaveformIssues::clipped).rawValue, 96);
    // Bits present on both sides cancel: 97 against 1 + 16 loses the 1 and gains the 16, which
    // gives 96 + 16 = 112.
    EXPECT_EQ(issues.symmetricDifference(WaveformIssues::of({WaveformIssues::clipped, WaveformIssues::nonMonotonic})).rawValue,
              112);
    // contains requires every bit asked for. Of 1 + 32 both are set in 97, but of 1 + 16 the 16 is
    // missing.
    EXPECT_TRUE(issues.contains(WaveformIssues::of({WaveformIssues::clipped, WaveformIssues::nonImpact})));
    EXPECT_FALSE(issues.contains(WaveformIssues::of({WaveformIssues::clipped, WaveformIssues::nonMonotonic})));
}

} // namespace

/*
 * Pins the shared box of the instruments module and the several ways its enumerations are read. A
 * number from the database falls back to a default case, a coded number without a case throws, a
 * raw value without a case gives nullopt, and an unknown text falls back again. The same input can
 * therefore have different results depending on the way in, and code that changes one way must
 * leave the others as they are.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "Instruments/InstrumentEnumerations.hpp"
#include "Instruments/Synchronized.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace instruments;
using platform::allCases;
using platform::description;
using platform::enumFromRawValue;
using platform::enumFromText;

TEST(InstrumentBoxes, ShareTheModuleQueueAndWriteBackAfterAnError) {
    std::shared_ptr<Synchronized<int>> a, b;
    // The first box is made on another thread to show that the queue belongs to the module and not
    // to the creating thread. The join comes before `a` is used, so the pointer is read without a
    // race.
    std::thread first([&] { a = std::make_shared<Synchronized<int>>(1); });
    first.join();
    b = std::make_shared<Synchronized<int>>(2);
    EXPECT_EQ(a->syncQueue(), b->syncQueue());
    EXPECT_EQ(a->syncQueue()->label(), "Instruments.synchronized.queue");

    std::thread writer([&] { a->setWrappedValue(42); });
    writer.join();
    EXPECT_EQ(a->wrappedValue(), 42);

    // The value is changed before the exception leaves, and the change stays: the box then holds
    // 7, not the earlier 42. Reading it afterwards also shows that the failed call has not left
    // the queue blocked.
    EXPECT_THROW(a->modify([](int& value) {
        value = 7;
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    EXPECT_EQ(a->wrappedValue(), 7);
}

TEST(InstrumentEnumerations, AuxiliaryChannelRawValuesAndIndex) {
    EXPECT_EQ(enumFromRawValue<AuxiliaryChannel>(0), std::nullopt);
    EXPECT_EQ(enumFromRawValue<AuxiliaryChannel>(9), std::nullopt);
    EXPECT_EQ(enumFromRawValue<AuxiliaryChannel>(999), AuxiliaryChannel::undefined);
    // The extreme value must be turned down like any other number without a case.
    EXPECT_EQ(enumFromRawValue<AuxiliaryChannel>(std::numeric_limits<std::int64_t>::min()), std::nullopt);
    // The raw value 0 has no case, yet from the database it reads as undefined.
    EXPECT_EQ(fromDatabaseValue<AuxiliaryChannel>(0), AuxiliaryChannel::undefined);
    EXPECT_EQ(fromDatabaseValue<AuxiliaryChannel>(3), AuxiliaryChannel::wf3);

    // The index is the raw value less one: wf1 gives 0 and undefined, with 999, gives 998.
    EXPECT_EQ(index(AuxiliaryChannel::undefined), 998);
    EXPECT_EQ(index(AuxiliaryChannel::wf1), 0);
    // An index without a channel, such as 8, gives undefined here but nullopt from
    // auxiliaryChannel below; 998 is a true index and gives undefined in both.
    EXPECT_EQ(withIndex(8), AuxiliaryChannel::undefined);
    EXPECT_EQ(withIndex(998), AuxiliaryChannel::undefined);
    EXPECT_EQ(withIndex(0), AuxiliaryChannel::wf1);
    EXPECT_EQ(auxiliaryChannel(std::int64_t{7}), AuxiliaryChannel::wf8);
    EXPECT_EQ(auxiliaryChannel(std::int64_t{8}), std::nullopt);
    EXPECT_EQ(auxiliaryChannel(std::int64_t{998}), AuxiliaryChannel::undefined);
    EXPECT_EQ(auxiliaryChannel(std::uint16_t{7}), AuxiliaryChannel::wf8);
    // Adding one to this index would overflow a signed 64-bit number, so it must be refused
    // without forming the sum.
    EXPECT_EQ(auxiliaryChannel(std::numeric_limits<std::int64_t>::max()), std::nullopt);

    // ASSERT ends the test here if the size is wrong, since back() on an empty list is undefined.
    ASSERT_EQ(allCases<AuxiliaryChannel>().size(), 9u);
    EXPECT_EQ(allCases<AuxiliaryChannel>().back(), AuxiliaryChannel::undefined);
    EXPECT_EQ(description(AuxiliaryChannel::wf2), "wf2");
    EXPECT_EQ(intentDisplayText(AuxiliaryChannel::wf2), "Channel 2");
    EXPECT_EQ(intentDisplayText(AuxiliaryChannel::undefined), "Undefined");
    // If undefined were drawn as often as each of the other eight, 50 draws would miss it with a
    // chance of (8/9)^50, about 0.3 percent.
    for (int i = 0; i < 50; ++i) EXPECT_NE(randomAuxiliaryChannel(), AuxiliaryChannel::undefined);
}

// Each enumeration has its own fallback, and not all of them have an unknown case: signal types
// fall back to collection, reference times to spectrum and stretch parameters to fix.
TEST(InstrumentEnumerations, DatabaseFallbacks) {
    EXPECT_EQ(fromDatabaseValue<SignalType>(2), SignalType::collection);
    EXPECT_EQ(fromDatabaseValue<SignalType>(-1), SignalType::collection);
    EXPECT_EQ(fromDatabaseValue<AuxiliaryElectrodeType>(2), AuxiliaryElectrodeType::electrode);
    EXPECT_EQ(fromDatabaseValue<AuxiliaryElectrodeType>(1), AuxiliaryElectrodeType::grid);
    EXPECT_EQ(fromDatabaseValue<ElectrodeType>(7), ElectrodeType::other);
    EXPECT_EQ(fromDatabaseValue<ReferenceTime>(3), ReferenceTime::spectrum);
    EXPECT_EQ(fromDatabaseValue<SpectrometerType>(3), SpectrometerType::unknown);
    EXPECT_EQ(fromDatabaseValue<StretchParameterType>(3), StretchParameterType::fix);
    EXPECT_EQ(fromDatabaseValue<EventDataSource>(4), EventDataSource::unknown);
    EXPECT_EQ(fromDatabaseValue<SensorType>(4), SensorType::unknown);
    EXPECT_EQ(fromDatabaseValue<SensorType>(2), SensorType::microChannelPlate);
    // Undefined is written as 999, so a stored 0 that is read and written again comes back as 999.
    EXPECT_EQ(databaseValue(AuxiliaryChannel::undefined), 999);
}

TEST(InstrumentEnumerations, CodedFormIsTheRawValueWithoutFallback) {
    EXPECT_EQ(platform::JSONDecoder().decode<SpectrometerType>("2"), SpectrometerType::reflectron);
    // From the database the same 3 reads as unknown; in coded data it is an error.
    EXPECT_THROW(platform::JSONDecoder().decode<SpectrometerType>("3"), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<AuxiliaryChannel>("0"), platform::DecodingError);
    EXPECT_EQ(platform::JSONEncoder().encode(AuxiliaryChannel::undefined), "999");
    EXPECT_EQ(platform::PropertyListDecoder().decode<ElectrodeType>(platform::PlistValue(3)), ElectrodeType::detectorV);
}

TEST(InstrumentEnumerations, CaseNameTexts) {
    EXPECT_EQ(enumFromText<ElectrodeType>("focusing1V"), ElectrodeType::focusing1V);
    // Case names are matched exactly, so a capital letter is enough to reach the fallback.
    EXPECT_EQ(enumFromText<ElectrodeType>("Focusing1V"), ElectrodeType::other);
    EXPECT_EQ(enumFromText<ElectrodeType>(""), ElectrodeType::other);
    // `other` is a case name and the fallback as well, so this result does not tell a known text
    // from an unknown one.
    EXPECT_EQ(enumFromText<ElectrodeType>("other"), ElectrodeType::other);
    // An empty text gives grid, while the number 2 from the database gives electrode: the two ways
    // in do not share a default.
    EXPECT_EQ(enumFromText<AuxiliaryElectrodeType>(""), AuxiliaryElectrodeType::grid);
    EXPECT_EQ(enumFromText<AuxiliaryElectrodeType>("electrode"), AuxiliaryElectrodeType::electrode);
    EXPECT_EQ(enumFromText<SignalType>(""), SignalType::collection);
    EXPECT_EQ(enumFromText<SignalType>("influence"), SignalType::influence);
    EXPECT_EQ(enumFromText<SignalType>("Influence"), SignalType::collection);
}

TEST(InstrumentEnumerations, Texts) {
    // The short and the long text of a case are separate strings; neither is cut from the other.
    EXPECT_EQ(shortDescription(ElectrodeType::accelerationV), "Target V");
    EXPECT_EQ(description(ElectrodeType::accelerationV), "Acceleration voltage");
    EXPECT_EQ(shortDescription(EventDataSource::ccsdsPackets), "Packets");
    EXPECT_EQ(shortDescription(ReferenceTime::spectrometer), "Spectrometer");
    EXPECT_EQ(description(ReferenceTime::spectrometer), "Spectrometer Defined");
    EXPECT_EQ(description(SensorType::microChannelPlate), "MCP");
    EXPECT_EQ(description(StretchParameterType::script), "Python Script");
    EXPECT_EQ(description(SignalType::influence), "Influence Charge");
    // The order counts in both lists: the unknown source comes first among the descriptions, the
    // unknown spectrometer last among the types.
    EXPECT_EQ(eventDataSourceDescriptions(),
              (std::vector<std::string_view>{"Unknown Data Source", "CCSDS Packets", "Scope Files", "CSV Data"}));
    EXPECT_EQ(spectrometerTypesUnknownLast(),
              (std::vector<SpectrometerType>{SpectrometerType::linear, SpectrometerType::reflectron,
                                             SpectrometerType::unknown}));
}

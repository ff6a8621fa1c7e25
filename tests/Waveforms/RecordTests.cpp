/*
 * Checks the stored forms, defaults and texts of the small value types that accompany a waveform
 * record. Values are encoded to a property list or to JSON and decoded again, which shows which
 * keys may be absent and which must be there. The enumerations are read in three ways, by raw
 * value, from a database integer and from text, and these differ in how they treat unknown input.
 * The error type is checked through its message and its equality.
 */
#include <gtest/gtest.h>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/DataProcessingError.hpp"
#include "Waveforms/Feature.hpp"
#include "Waveforms/RawData.hpp"

using namespace waveforms;

TEST(Feature, KeyedAndJSONFormsKeepAllSixFields) {
    const Feature feature(1.5, -2.0, {1, 2}, {3, 4}, "Maximum", "max");
    const auto plist = platform::PropertyListEncoder().encodeToValue(feature);
    // The count catches an added key, which the round trip below would not notice.
    EXPECT_EQ(plist.asDictionary().size(), 6u);
    EXPECT_EQ(platform::PropertyListDecoder().decode<Feature>(plist), feature);
    const auto json = platform::JSONEncoder().encode(feature);
    EXPECT_EQ(platform::JSONDecoder().decode<Feature>(json), feature);
    EXPECT_EQ(Feature("x").name, "x");
}

// Absent series decode as empty vectors, while an absent symbol makes the whole decode throw.
TEST(Feature, SeriesAreOptionalButTheSymbolIsRequired) {
    const auto read =
        platform::JSONDecoder().decode<Feature>(R"({"time": 1, "amplitude": 2, "name": "n", "symbol": "s"})");
    EXPECT_TRUE(read.times.empty());
    EXPECT_TRUE(read.amplitudes.empty());
    EXPECT_THROW(platform::JSONDecoder().decode<Feature>(R"({"time": 1, "amplitude": 2, "name": "n"})"),
                 platform::DecodingError);
}

TEST(ChangedGainContainer, AbsentSeriesAreLeftOut) {
    const ChangedGainContainer bare{std::nullopt, std::nullopt, true};
    const auto plist = platform::PropertyListEncoder().encodeToValue(bare);
    ASSERT_EQ(plist.asDictionary().size(), 1u);
    EXPECT_TRUE(plist.asDictionary().at("yktStagnatedSwitch").asBoolean());
    // The exact text pins the key name as well as the omission: an absent series leaves no key
    // behind, not even one with null.
    EXPECT_EQ(platform::JSONEncoder().encode(bare), R"({"yktStagnatedSwitch":true})");

    const ChangedGainContainer full{std::vector<double>{1.5, 2.5}, std::vector<std::int64_t>{10, 20}, false};
    EXPECT_EQ(platform::JSONDecoder().decode<ChangedGainContainer>(platform::JSONEncoder().encode(full)), full);
    // The switch flag is the one member that has to be present, so an empty object is refused.
    EXPECT_THROW(platform::JSONDecoder().decode<ChangedGainContainer>("{}"), platform::DecodingError);
}

TEST(MPCorrect, InitialValues) {
    const MPCorrect correct;
    EXPECT_EQ(correct.iMP, (std::vector<std::uint16_t>{0, 0, 0, 0}));
    EXPECT_EQ(correct.mpOffset, 0);
    EXPECT_TRUE(correct.mpReplaced.empty());
}

TEST(RawDataEnumerations, RawValuesTextsAndDatabaseValues) {
    using M = RawDataConversionMethod;
    using S = RawDataSource;
    EXPECT_EQ(platform::allCases<M>(), (std::vector<M>{M::none, M::factor, M::table}));
    EXPECT_EQ(platform::allCases<S>(), (std::vector<S>{S::dnSignal, S::waveform}));
    EXPECT_EQ(platform::description(M::none), "None");
    EXPECT_EQ(platform::description(M::factor), "Factor");
    EXPECT_EQ(platform::description(M::table), "Table");
    EXPECT_EQ(platform::description(S::dnSignal), "DN");
    EXPECT_EQ(platform::description(S::waveform), "V");
    EXPECT_EQ(platform::enumFromRawValue<M>(2), M::table);
    // Reading by raw value reports an unknown number as absent. The database readers below replace
    // it with a default instead.
    EXPECT_EQ(platform::enumFromRawValue<M>(3), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<S>(1), S::waveform);

    EXPECT_EQ(rawDataDatabaseType, "INTEGER");
    EXPECT_EQ(rawDataConversionMethodFromDatabase(1), M::factor);
    EXPECT_EQ(rawDataConversionMethodFromDatabase(2), M::table);
    // Unknown database integers fall back to a fixed case: 5 becomes none, the method with raw
    // value 0, but 7 becomes waveform, the source with raw value 1.
    EXPECT_EQ(rawDataConversionMethodFromDatabase(5), M::none);
    EXPECT_EQ(rawDataSourceFromDatabase(0), S::dnSignal);
    EXPECT_EQ(rawDataSourceFromDatabase(7), S::waveform);

    // Text is matched against the case name, not the description. Writing
    // description(S::dnSignal), which is "DN", and reading it back therefore yields waveform, the
    // default for unknown text.
    EXPECT_EQ(platform::enumFromText<S>("dnSignal"), S::dnSignal);
    EXPECT_EQ(platform::enumFromText<S>("DN"), S::waveform);
    EXPECT_EQ(platform::enumFromText<S>(""), S::waveform);
}

TEST(RawDataEnumerations, StoredAsTheRawInteger) {
    EXPECT_EQ(platform::JSONEncoder().encode(std::vector{RawDataConversionMethod::table}), "[2]");
    EXPECT_EQ(platform::JSONDecoder().decode<std::vector<RawDataSource>>("[0,1]"),
              (std::vector{RawDataSource::dnSignal, RawDataSource::waveform}));
    // Decoding is strict where the database reader is lenient: 5 throws here but reads as none
    // there.
    EXPECT_THROW(platform::JSONDecoder().decode<std::vector<RawDataConversionMethod>>("[5]"), platform::DecodingError);
}

TEST(DataProcessingError, DescriptionsAndEquality) {
    // Most messages quote their argument, but failedToReadFile drops the file name, so a caller
    // who wants to show it has to add it. The texts are compared in full, punctuation included.
    const std::vector<std::pair<DataProcessingError, std::string>> cases{
        {DataProcessingError::invalidData("x"), "Invalid waveform data: (x)"},
        {DataProcessingError::invalidFitParameters("p"), "Invalid parameters for waveform fitting: (p)"},
        {DataProcessingError::invalidIntervalBoundaries("1.0, 2.0"), "Interval boundaries (1.0, 2.0) are invalid"},
        {DataProcessingError::failedAlgorithm("fft"), "Execution of fft failed"},
        {DataProcessingError::failedToReadFile("a.trc"), "Failed to read file"},
        {DataProcessingError::externalMethodError("e"), "External method error: (e)"},
        {DataProcessingError::failedFit("f"), "Failed to fit waveform: (f)"},
        {DataProcessingError::unknownError(""), "Unknown error: ()"},
        {DataProcessingError::invalidTimeRange(), "Invalid time range"},
        {DataProcessingError::failedToAssignLineAmplitudes(), "Failed to assign line amplitudes"},
        {DataProcessingError::unconvertedDnAmplitudes(), "DN amplitudes have not been converted yet"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
    // Equality needs both the same kind and the same argument: "x" under two kinds differs, and so
    // does one kind with "x" and "y".
    EXPECT_FALSE(DataProcessingError::invalidData("x") == DataProcessingError::failedFit("x"));
    EXPECT_FALSE(DataProcessingError::invalidData("x") == DataProcessingError::invalidData("y"));
    EXPECT_TRUE(DataProcessingError::invalidTimeRange() == DataProcessingError::invalidTimeRange());
}

/*
 * Checks the archive format of a Waveform: which keys are written, what survives a round trip,
 * which defaults fill in for absent keys, how legacy keys are translated and which archives are
 * refused. fullRecord() supplies a richly filled record, archived() and decoded() convert to and
 * from an in-memory property list, and requiredKeys() gives the smallest dictionary that still
 * decodes. The tests for old and bad archives start from that dictionary and change or remove
 * entries, so a failure can be traced to the key that was touched.
 */
#include <gtest/gtest.h>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;
using platform::PlistValue;

namespace {
// Fields are set away from their defaults, for example isSelected to false and maximumDNvalue to
// 4095, so a field lost in the archive shows up as a difference. The random UUIDs make two calls
// give unequal records; a comparison has to keep one record and use it on both sides.
std::shared_ptr<Waveform> fullRecord() {
    Waveform::Contents c;
    c.identifier = "ev-1";
    c.id = 12;
    c.name = "High Gain TOF";
    c.shortName = "HG";
    c.t0 = {0, 1e-5};
    c.dt = {1e-8, 2e-8};
    c.gain = 2.5f;
    // 65535 and 300 need both bytes of a sample, so a wrong width or byte order would be noticed.
    c.amplitudeDN = std::vector<std::uint16_t>{1, 65535, 300};
    c.maximumDNvalue = 4095;
    c.rawAmplitudesUnsafe = {1.5f, -2.25f};
    c.physicalAmplitudesUnsafe = std::vector<float>{0.5f, 1e-20f};
    // The space and the percent sign need escaping in a URL and must come back unchanged.
    c.scopeFileHigh = std::filesystem::path("/data/scope traces/high%1.trc");
    c.creationTime = platform::Date(7.25e8);
    c.preProcessingShrinking = 4;
    c.issues = WaveformIssues(2 | 256);
    c.method = 3;
    c.baseLine = 0.125;
    c.rmsNoise = 0.5;
    c.features = {{"maximum", Feature(1, 2, {3}, {4}, "maximum", "max")}};
    c.trendingModel = TrendingModel::sineLinear;
    c.trendingModelParameters = std::vector<float>{1, 2, 3, 4, 5, 6};
    c.minLowGainAmplitude = 0.25f;
    c.scopeStartOffset = -1e-6;
    c.fitModel = WaveformModel::userModel(platform::UUID::random());
    auto info = std::make_shared<numericalmethods::ParameterInfo>();
    info->setValue(3.5);
    c.fitParametersInfo = fieldtypes::OptionalParameterInfos(std::in_place, 1, info);
    c.fitParameters = std::vector<double>{3.5};
    c.fitParameterUncertainties = std::vector<double>{0.1};
    c.fitChi2 = 1.25;
    c.isFitted = true;
    c.diffT0 = 1;
    c.diffDt = 2;
    c.alpha = 3;
    c.diffAmplitude = {4, 5};
    c.isEquidistant = false;
    c.sampleTimes = std::vector<double>{0, 1e-8};
    c.isInverted = true;
    c.changedGain = true;
    c.rawDataSource = RawDataSource::dnSignal;
    c.rawDataConversionMethod = RawDataConversionMethod::table;
    c.conversionFactor = 0.5f;
    c.conversionTable = "HG";
    c.physicalAmplitudeParametersUnsafe = {{WaveformParameter::baseline, 1.5f}, {WaveformParameter::rmsNoise, 0.25f}};
    c.rawCompressionFactor = 3.5;
    c.noiseModel = WaveformNoise::poisson;
    c.physicalAmplitude2ions = 1e15;
    c.artifacts = {std::make_shared<ArtefactDefinition>(platform::UUID::random(), "ringing", 1e-6, 2e-6, 0.5f)};
    c.gridFeatureParameters = std::map<std::string, double>{{"speed", 5000}};
    c.isSelected = false;
    auto w = std::make_shared<Waveform>(c);
    // Set so that the round trip can show that the channel is not carried over.
    w->setScopeChannel(2);
    return w;
}

PlistValue archived(const Waveform& w) { return platform::PropertyListEncoder().encodeToValue(w); }

// The keys every reader needs; an archive of an older build with only these.
PlistValue::Dictionary requiredKeys() {
    // Starting from a real archive of a default record keeps the remaining entries valid in type.
    // A key may be erased here only if the decoder has a fallback for it; without method or
    // fitModelWithUser, for instance, decoding fails with keyNotFound.
    auto dictionary = archived(Waveform()).asDictionary();
    for (const auto* key : {"uuid", "identifier", "isEquidistant", "maximumDNvalue", "isInverted", "changedGain",
                            "rawDataSource", "rawDataConversionMethod", "conversionFactor", "conversionTable",
                            "physicalAmplitudeParameters", "artifacts", "isSelected", "issues", "noiseModel",
                            "sampleTimes", "fitParametersInfo", "fitParameters", "fitParameterUncertainties", "fitChi2",
                            "trendingModelParameters", "scopeFileHigh", "scopeFileLow", "creationTime",
                            "preProcessingShrinking", "preProcessingDenoising", "physicalAmplitude2ions",
                            "gridFeatureParameters"})
        dictionary.erase(key);
    return dictionary;
}

Waveform decoded(const PlistValue& value) { return platform::PropertyListDecoder().decode<Waveform>(value); }
} // namespace

TEST(WaveformArchive, WrittenKeys) {
    const auto keys = archived(*fullRecord()).asDictionary();
    // The 47 keys of an empty record plus the four conditional ones tested below. Adding or
    // dropping an archived field changes both counts.
    EXPECT_EQ(keys.size(), 51u);
    for (const auto* legacy : {"fitModel", "saturated", "convert2physicalUnit", "nElements", "speed", "mass", "radius"})
        EXPECT_FALSE(keys.contains(legacy)) << legacy;
    // Counts are stored as two bytes each, low byte first: 300 = 1 × 256 + 44 becomes 44, 1.
    EXPECT_EQ(keys.at("amplitudeDN").asData(), (platform::Data{1, 0, 255, 255, 44, 1}));
    // The issues are archived as their bit mask, 2 | 256 = 258.
    EXPECT_EQ(keys.at("issues").asInteger(), 258);
    EXPECT_TRUE(keys.at("fitModelWithUser").asDictionary().contains("userModel"));

    const auto empty = archived(Waveform()).asDictionary();
    // These keys are left out when there is nothing to store, whereas an unset identifier is still
    // written, as the string "$null".
    for (const auto* conditional : {"amplitudeDN", "amplitude", "physicalAmplitudes", "rawCompressionFactor"})
        EXPECT_FALSE(empty.contains(conditional)) << conditional;
    EXPECT_EQ(empty.at("identifier").asString(), "$null");
    EXPECT_EQ(empty.size(), 47u);
}

TEST(WaveformArchive, RoundTripKeepsEveryArchivedField) {
    const auto original = fullRecord();
    const Waveform back = decoded(archived(*original));
    EXPECT_EQ(back.uuid(), original->uuid());
    EXPECT_EQ(back.identifier(), original->identifier());
    EXPECT_EQ(back.amplitudeDN(), original->amplitudeDN());
    EXPECT_EQ(back.rawAmplitudesUnsafe(), original->rawAmplitudesUnsafe());
    EXPECT_EQ(back.physicalAmplitudesUnsafe(), original->physicalAmplitudesUnsafe());
    EXPECT_EQ(back.physicalAmplitudeParametersUnsafe(), original->physicalAmplitudeParametersUnsafe());
    EXPECT_EQ(back.scopeFileHigh(), original->scopeFileHigh());
    EXPECT_FALSE(back.scopeFileLow());
    EXPECT_EQ(back.creationTime(), original->creationTime());
    EXPECT_EQ(back.issues(), original->issues());
    EXPECT_EQ(back.features(), original->features());
    EXPECT_EQ(back.fitModel(), original->fitModel());
    ASSERT_TRUE(back.fitParametersInfo());
    // The decoded parameter info is a new object behind a pointer, so its value is compared and
    // not the pointer.
    EXPECT_EQ((*back.fitParametersInfo())[0]->value(), 3.5);
    EXPECT_EQ(back.fitParameters(), original->fitParameters());
    EXPECT_EQ(back.fitChi2(), original->fitChi2());
    EXPECT_TRUE(back.isFitted());
    EXPECT_EQ(back.sampleTimes(), original->sampleTimes());
    EXPECT_EQ(back.rawDataSource(), RawDataSource::dnSignal);
    EXPECT_EQ(back.rawDataConversionMethod(), RawDataConversionMethod::table);
    EXPECT_EQ(back.rawCompressionFactor(), 3.5);
    EXPECT_EQ(back.noiseModel(), WaveformNoise::poisson);
    ASSERT_EQ(back.artifacts().size(), 1u);
    EXPECT_EQ(back.artifacts()[0]->name(), "ringing");
    EXPECT_EQ(back.gridFeatureParameters(), original->gridFeatureParameters());
    EXPECT_FALSE(back.isSelected());
    EXPECT_EQ(back.maximumDNvalue(), 4095);
    EXPECT_FALSE(back.scopeChannel()); // not archived
    // Progress belongs to the individual record and is not restored from the archive.
    EXPECT_NE(back.progress(), original->progress());
    // every archived field, compared through a second archive
    EXPECT_EQ(archived(back), archived(*original));

    // JSON has to carry the same content. Re-encoding the decoded record as a property list lets
    // the two be compared entry by entry.
    const auto json = platform::JSONEncoder().encode(*original);
    EXPECT_EQ(archived(platform::JSONDecoder().decode<Waveform>(json)), archived(*original));
}

TEST(WaveformArchive, OlderArchivesAndDefaults) {
    // Defaults for absent keys are part of the format: changing one would alter how existing
    // archives read.
    const Waveform minimal = decoded(requiredKeys());
    EXPECT_TRUE(minimal.isEquidistant());
    EXPECT_TRUE(minimal.isSelected());
    EXPECT_FALSE(minimal.isInverted());
    EXPECT_FALSE(minimal.changedGain());
    EXPECT_EQ(minimal.rawDataSource(), RawDataSource::waveform);
    EXPECT_EQ(minimal.rawDataConversionMethod(), RawDataConversionMethod::none);
    EXPECT_EQ(minimal.maximumDNvalue(), 65535);
    EXPECT_EQ(minimal.conversionFactor(), 1.0f);
    EXPECT_FALSE(minimal.rawCompressionFactor());
    EXPECT_FALSE(minimal.amplitudeDN());
    EXPECT_TRUE(minimal.rawAmplitudesUnsafe().empty());
    // Without a stored uuid each decode creates a fresh one, so the same archive decoded twice
    // gives two different identities.
    EXPECT_NE(decoded(requiredKeys()).uuid(), minimal.uuid());

    auto legacy = requiredKeys();
    // With no issues key present, the legacy flag becomes the issue mask 1.
    legacy["saturated"] = true;
    // The legacy value is the reciprocal of today's factor and takes precedence over
    // conversionFactor: 1 / 4 = 0.25 is used and the 3 is ignored.
    legacy["convert2physicalUnit"] = 4.0;
    legacy["conversionFactor"] = 3.0;
    // The legacy key also wins over fitModelWithUser, which is still in this dictionary; the value
    // 11 further down shows it by giving diffuse.
    legacy["fitModel"] = std::int64_t{5}; // the legacy user model
    // The first four bytes, low byte first, are 0x3F800000, which is 1.0f. The three bytes left
    // over do not fill a float and are dropped.
    legacy["amplitude"] = platform::Data{0, 0, 128, 63, 1, 2, 3};
    // One byte is less than a whole count. The result is a present but empty list, not an absent
    // one.
    legacy["amplitudeDN"] = platform::Data{7};
    const Waveform old = decoded(legacy);
    EXPECT_EQ(old.issues().rawValue, 1);
    EXPECT_EQ(old.conversionFactor(), 0.25f);
    EXPECT_EQ(old.fitModel(), WaveformModel());
    EXPECT_EQ(old.rawAmplitudesUnsafe(), std::vector<float>{1.0f});
    EXPECT_EQ(old.amplitudeDN(), std::vector<std::uint16_t>{});

    legacy["fitModel"] = std::int64_t{11};
    legacy["issues"] = std::int64_t{5};
    // The reciprocal of zero gives an infinite factor; decoding does not throw.
    legacy["convert2physicalUnit"] = 0.0;
    const Waveform diffuse = decoded(legacy);
    EXPECT_EQ(diffuse.fitModel(), WaveformModel(WaveformModel::Kind::diffuse));
    EXPECT_EQ(diffuse.issues().rawValue, 5);
    EXPECT_TRUE(std::isinf(diffuse.conversionFactor()));

    // An unknown legacy model number is an error and does not fall back to a default model.
    legacy["fitModel"] = std::int64_t{12};
    EXPECT_THROW(decoded(legacy), platform::DecodingError);
}

TEST(WaveformArchive, BadArchivesAreRejected) {
    using Kind = platform::DecodingError::Kind;
    // Takes the dictionary by value and catches DecodingError only; another exception type would
    // escape and fail the test as well.
    const auto expectError = [](PlistValue::Dictionary dictionary, Kind kind) {
        try {
            decoded(dictionary);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
        }
    };
    auto missing = requiredKeys();
    missing.erase("method");
    expectError(missing, Kind::keyNotFound);
    auto noModel = requiredKeys();
    noModel.erase("fitModelWithUser");
    expectError(noModel, Kind::keyNotFound);
    auto nullRequired = requiredKeys();
    // "$null" under a required key counts as a key without a value, which is reported differently
    // from a missing key. The optional identifier accepts the same string.
    nullRequired["name"] = "$null";
    expectError(nullRequired, Kind::valueNotFound);
    auto wrongType = requiredKeys();
    wrongType["isSelected"] = "yes";
    expectError(wrongType, Kind::typeMismatch);
    auto tooLarge = requiredKeys();
    // One more than 16 bits can hold: it must be reported, not wrapped to 0.
    tooLarge["maximumDNvalue"] = std::int64_t{65536};
    expectError(tooLarge, Kind::dataCorrupted);
    auto badURL = requiredKeys();
    // The scope file has to be a file location, so a web address is treated as corrupt data.
    badURL["scopeFileLow"] = PlistValue::Dictionary{{"relative", "http://host/x"}};
    expectError(badURL, Kind::dataCorrupted);
}

TEST(WaveformArchive, BlobReadersAndLookups) {
    EXPECT_EQ(floatArray(platform::Data{0, 0, 128, 63, 1, 2, 3}), std::vector<float>{1.0f});
    EXPECT_TRUE(floatArray(platform::Data{1, 2, 3}).empty());
    EXPECT_TRUE(uint16Array(platform::Data{1}).empty());
    // Low byte first, so 1, 2 gives 0x0201, and the odd third byte is dropped.
    EXPECT_EQ(uint16Array(platform::Data{1, 2, 3}), std::vector<std::uint16_t>{0x0201});

    auto a = std::make_shared<Waveform>();
    auto b = std::make_shared<Waveform>();
    b->setIdentifier("b");
    EXPECT_EQ(first({a, b}, "b"), b);
    // A search without an identifier matches a record that has none, which is a. With b alone
    // there is no match and the result is a null pointer.
    EXPECT_EQ(first({a, b}, std::nullopt), a);
    EXPECT_EQ(first({b}, std::nullopt), nullptr);
    EXPECT_EQ(firstIndex({a, b}, b->uuid()), 1u);
    // For the uuid lookup, in contrast, no uuid means no match.
    EXPECT_EQ(firstIndex({a, b}, std::nullopt), std::nullopt);
}

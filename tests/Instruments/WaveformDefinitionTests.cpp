/*
 * Pins down how WaveformDefinition behaves as a value and how it is read from stored data. The
 * first tests settle identity and equality, on which the later ones rely: two definitions match
 * only if uuid, the fields varied here and the parameter pointers agree. Coding tests then send
 * definitions through JSON and property lists, and feed hand-written older records to the decoder
 * through the two helpers in the unnamed namespace. Dictionary reading is tested separately
 * because its fallbacks differ from those of the decoder, for example in the channel chosen when
 * none is given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Instruments/WaveformDefinition.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

using namespace instruments;
using numericalmethods::ParameterInfo;
using waveforms::WaveformModel;
using waveforms::WaveformType;

TEST(WaveformDefinition, DefaultsCopiesAndEquality) {
    WaveformDefinition a, b;
    EXPECT_EQ(a.channel, AuxiliaryChannel::wf1);
    EXPECT_EQ(a.waveformType, WaveformType::undefined);
    EXPECT_EQ(a.electrodeType, AuxiliaryElectrodeType::grid);
    EXPECT_EQ(a.signalType, SignalType::collection);
    EXPECT_EQ(a.rawDataSource, waveforms::RawDataSource::waveform);
    EXPECT_EQ(a.rawDataConversionMethod, waveforms::RawDataConversionMethod::factor);
    EXPECT_TRUE(a.fixedGainRecording);
    EXPECT_EQ(a.conversion, 1.0f);
    EXPECT_EQ(a.scalingFactor, 1.0f);
    EXPECT_EQ(a.transmission, 0.0f);
    EXPECT_FALSE(a.hasGridSensorDefinition());
    EXPECT_FALSE(a.hasWaveformModel());
    EXPECT_TRUE(a.waveformModelParameterInfo.empty());
    // Both objects hold the same defaults and still differ, because each construction gives its
    // own uuid and the uuid counts in equality.
    EXPECT_NE(a, b);

    // A parameter object has to be present before copying, so that the checks below can tell a
    // shared pointer from a cloned object.
    a.waveformModelParameterInfo = {std::make_shared<ParameterInfo>()};
    // The second argument decides about identity: true keeps the uuid, so the copy equals its
    // source, while false gives the copy a new one.
    WaveformDefinition kept(a, true);
    EXPECT_EQ(kept, a);
    WaveformDefinition fresh(a, false);
    EXPECT_NE(fresh, a);
    // Even the copy with a new identity points to the same ParameterInfo. Copying is shallow here,
    // so a change made through one definition's parameter shows in the other.
    EXPECT_EQ(fresh.waveformModelParameterInfo[0], a.waveformModelParameterInfo[0]);
    // An absent definition passes through as absent; no default object is made in its place.
    EXPECT_EQ(WaveformDefinition::copying(std::nullopt, true), std::nullopt);

    WaveformDefinition lookalike(a, true);
    // Same uuid and same fields, but another ParameterInfo object with default content. The
    // inequality shows that parameters are compared by pointer and not by what they hold.
    lookalike.waveformModelParameterInfo = {std::make_shared<ParameterInfo>()};
    EXPECT_NE(lookalike, a);

    WaveformDefinition renamed(a, true);
    renamed.name = "other";
    EXPECT_NE(renamed, a);
    // The name takes part in equality but not in the hash. That is allowed, since only equal
    // objects must hash alike; a hashed container still keeps both definitions apart through
    // operator==.
    EXPECT_EQ(std::hash<WaveformDefinition>()(renamed), std::hash<WaveformDefinition>()(a));

    WaveformDefinition noisy(a, true);
    // A noise of zero is a value of its own and differs from the unset default, so code must not
    // treat the two as the same.
    noisy.minimumNoise = 0.0;
    EXPECT_NE(noisy, a);
}

// The constructor takes its arguments by position, with strings, flags and numbers side by side,
// so the compiler would accept many swapped neighbours. The result is therefore compared with an
// object filled field by field under its names.
TEST(WaveformDefinition, FullInitialiserStoresEveryField) {
    auto parameter = std::make_shared<ParameterInfo>();
    const GridSensorDefinition sensor(platform::UUID(), "S", GridFeatureType::triangle, {});
    // One uuid goes into both objects; with a uuid of its own, `expected` could never equal `d`.
    const platform::UUID uuid;
    const WaveformDefinition d(uuid, AuxiliaryChannel::wf4, WaveformType::targetWaveform, "Name", "Short", "Sym",
                               waveforms::RawDataSource::dnSignal, waveforms::RawDataConversionMethod::table, false,
                               2.5f, "T", 0.1, AuxiliaryElectrodeType::electrode, SignalType::influence, 0.5f, "V",
                               true, true, true, sensor, true, 0.02, true, true, true, 3.0f, "S()",
                               WaveformModel(WaveformModel::Kind::diffuse), {parameter},
                               waveforms::TrendingModel::linear);
    // Starts from the defaults, so a field added to the constructor call must also be set here, or
    // the comparison at the end fails.
    WaveformDefinition expected;
    expected.uuid = uuid;
    expected.channel = AuxiliaryChannel::wf4;
    expected.waveformType = WaveformType::targetWaveform;
    expected.name = "Name";
    expected.shortName = "Short";
    expected.symbol = "Sym";
    expected.rawDataSource = waveforms::RawDataSource::dnSignal;
    expected.rawDataConversionMethod = waveforms::RawDataConversionMethod::table;
    expected.fixedGainRecording = false;
    expected.conversion = 2.5f;
    expected.conversionTable = "T";
    expected.minimumNoise = 0.1;
    expected.electrodeType = AuxiliaryElectrodeType::electrode;
    expected.signalType = SignalType::influence;
    expected.transmission = 0.5f;
    expected.unit = "V";
    expected.hasImpactChargeFeature = expected.impactChargeFeatureIsMaximumAmplitude = true;
    expected.auxiliaryHasDustChargeFeature = true;
    expected.gridSensorDefinition = sensor;
    expected.dustChargeIsGridFeatureAmplitude = true;
    expected.gridToTargetDistance = 0.02;
    expected.hasBulge = expected.isReference = expected.isReferenceForAlternateTarget = true;
    expected.scalingFactor = 3.0f;
    expected.processingScript = "S()";
    expected.waveformModel = WaveformModel(WaveformModel::Kind::diffuse);
    // The very same pointer as in the constructor call is needed, because a second ParameterInfo
    // with equal content would compare unequal.
    expected.waveformModelParameterInfo = {parameter};
    expected.baselineTrendModel = waveforms::TrendingModel::linear;
    EXPECT_EQ(d, expected);
}

TEST(WaveformDefinitionCoding, KeysByTextAndInteger) {
    using Key = AuxiliaryDefinitionCodingKeys;
    // Ties single keys to their numbers, among them both ends of the range, 0 and 33. Renumbering
    // one of these keys fails here, even if the range as a whole stays without gaps.
    const std::pair<Key, std::int64_t> samples[]{{Key::uuid, 24},          {Key::name, 1},
                                                 {Key::minimumNoise, 32},  {Key::isReferenceForAlternateTarget, 33},
                                                 {Key::id, 0},             {Key::waveformModel, 21},
                                                 {Key::gridFeatureType, 26}, {Key::waveformModelWithUser, 30}};
    for (const auto& [key, value] : samples) {
        // Both lookups must lead back to the same key, from the number and from the text that
        // text() gives for it.
        EXPECT_EQ(auxiliaryDefinitionCodingKey(value), key) << value;
        EXPECT_EQ(auxiliaryDefinitionCodingKey(text(key)), key) << text(key);
    }
    // Every integer from 0 to 33 is a key, and no other.
    for (std::int64_t value = 0; value < 34; ++value) EXPECT_TRUE(auxiliaryDefinitionCodingKey(value)) << value;
    // The nearest integers outside the range, 34 and -1, give an empty result and do not throw.
    EXPECT_FALSE(auxiliaryDefinitionCodingKey(std::int64_t{34}));
    EXPECT_FALSE(auxiliaryDefinitionCodingKey(std::int64_t{-1}));
    EXPECT_EQ(text(Key::waveformModelParameterInfo), "waveformModelParameterInfo");
    // Text lookup is case-sensitive: the records below spell this key "name".
    EXPECT_FALSE(auxiliaryDefinitionCodingKey("Name"));
}

TEST(WaveformDefinition, DerivedProperties) {
    WaveformDefinition d;
    // The amplitude flag alone is not enough. The derived property needs hasImpactChargeFeature as
    // well, so a flag left over on a definition without the feature has no effect.
    d.impactChargeFeatureIsMaximumAmplitude = true;
    EXPECT_FALSE(d.hasMaximumAmplitudeImpactChargeFeature());
    d.hasImpactChargeFeature = true;
    EXPECT_TRUE(d.hasMaximumAmplitudeImpactChargeFeature());
    // A user model counts as a model although it names no built-in kind, whereas a default
    // definition has none.
    d.waveformModel = WaveformModel::userModel(platform::UUID());
    EXPECT_TRUE(d.hasWaveformModel());
    d.baselineTrendModel = waveforms::TrendingModel::linear;
    EXPECT_TRUE(d.hasBaselineTrendModel());
    d.waveformType = WaveformType::ionGridWaveform;
    EXPECT_TRUE(d.isIonGridWaveform());
    EXPECT_FALSE(d.isTargetWaveform());
    EXPECT_FALSE(d.isVelocityGridWaveform());
}

TEST(WaveformDefinition, Lookups) {
    // With nothing to search, the lookup returns an empty optional.
    EXPECT_EQ(first(std::vector<WaveformDefinition>{}, AuxiliaryChannel::wf1), std::nullopt);
    WaveformDefinition a, b, c;
    a.channel = b.channel = AuxiliaryChannel::wf3;
    a.shortName = "QT";
    b.waveformType = c.waveformType = WaveformType::targetWaveform;
    // The order matters: b matches both the channel and the type but stands last. Channel wf3 fits
    // a and b, so a is found; targetWaveform fits c and b, so c is found.
    std::vector<WaveformDefinition> list{c, a, b};
    // The uuid tells the objects apart, since a and b share the same channel.
    EXPECT_EQ(first(list, AuxiliaryChannel::wf3)->uuid, a.uuid);
    EXPECT_EQ(first(list, WaveformType::targetWaveform)->uuid, c.uuid);
    EXPECT_EQ(firstWithShortName(list, "QT")->uuid, a.uuid);
    // Short names are matched with case, so "qt" does not find "QT".
    EXPECT_EQ(firstWithShortName(list, "qt"), std::nullopt);
}

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace {
// An older record: no uuid, channel, optional flags or trend model.
std::string olderRecord(const std::string& extra) {
    return R"({"name":"Ion grid","shortName":"IG","symbol":"Q","unit":"C","rawDataSource":1,"conversion":2.5,)"
           R"("conversionTable":"","electrodeType":1,"signalType":0,"transmission":0.75,)"
           R"("hasImpactChargeFeature":false,"impactChargeFeatureIsMaximumAmplitude":false,)"
           R"("auxiliaryHasDustChargeFeature":true,"dustChargeIsGridFeatureAmplitude":false,)"
           R"("gridToTargetDistance":0.12,"hasBulge":false,"isReference":false,"scalingFactor":1,)"
           R"("processingScript":"","waveformModelParameterInfo":[])" +
           extra + "}";
}
WaveformDefinition decodeJSON(const std::string& text) {
    return platform::JSONDecoder().decode<WaveformDefinition>(text);
}
} // namespace

TEST(WaveformDefinitionCoding, RoundTripsWithNullsAndParameterIdentity) {
    WaveformDefinition d;
    d.name = "Target";
    d.channel = AuxiliaryChannel::wf5;
    d.waveformType = WaveformType::targetWaveform;
    d.conversion = 0.5f;
    d.waveformModel = WaveformModel::userModel(platform::UUID());
    d.baselineTrendModel = waveforms::TrendingModel::sine;
    // Equality includes the uuid, so this also proves that the identity is stored and not created
    // anew on decoding.
    EXPECT_EQ(decodeJSON(platform::JSONEncoder().encode(d)), d);
    EXPECT_EQ(platform::PropertyListDecoder().decode<WaveformDefinition>(platform::PropertyListEncoder().encode(d)), d);
    const auto json = platform::JSONEncoder().encode(d);
    // The noise and the grid sensor are unset here, yet their keys are written. A reader of the
    // JSON finds the key even where there is no value.
    EXPECT_NE(json.find("\"minimumNoise\""), std::string::npos);
    EXPECT_NE(json.find("\"gridSensorDefinition\""), std::string::npos);

    // The second round trip covers the same two fields with values in them. 0.25 has an exact
    // binary form, so the comparison does not depend on rounding in the text.
    d.minimumNoise = 0.25;
    d.gridSensorDefinition = GridSensorDefinition(std::nullopt, "s", GridFeatureType::rectangle, {});
    EXPECT_EQ(decodeJSON(platform::JSONEncoder().encode(d)), d);

    d.waveformModelParameterInfo = {std::make_shared<ParameterInfo>()};
    auto decoded = decodeJSON(platform::JSONEncoder().encode(d));
    ASSERT_EQ(decoded.waveformModelParameterInfo.size(), 1u);
    // Decoding builds new ParameterInfo objects, and these are compared by pointer. A definition
    // with parameters therefore never equals its decoded copy, which is why the checks above use
    // an empty list.
    EXPECT_NE(decoded, d);
}

TEST(WaveformDefinitionCoding, OlderRecords) {
    // Two ways of storing "no model": the keyed form with "none" and the plain number 0. Either
    // one satisfies the decoder.
    auto a = decodeJSON(olderRecord(R"(,"waveformModelWithUser":{"none":{}})"));
    auto b = decodeJSON(olderRecord(R"(,"waveformModel":0)"));
    // A record without a uuid gets a new one on each decoding, so reading the same old record
    // twice gives two unequal definitions.
    EXPECT_NE(a.uuid, b.uuid);
    // Without an id or channel the decoder gives undefined, unlike a default-constructed
    // definition, which starts at wf1.
    EXPECT_EQ(b.channel, AuxiliaryChannel::undefined);
    EXPECT_TRUE(b.fixedGainRecording);
    EXPECT_EQ(b.rawDataConversionMethod, waveforms::RawDataConversionMethod::factor);
    EXPECT_FALSE(b.hasWaveformModel());
    EXPECT_EQ(b.conversion, 2.5f);
    // With neither model key the record is rejected. Other absent fields, such as the uuid and the
    // conversion method, are filled in instead.
    EXPECT_THROW(decodeJSON(olderRecord("")), platform::DecodingError);
    // The legacy model key wins over the current one; a legacy user model has no model.
    EXPECT_EQ(decodeJSON(olderRecord(R"(,"waveformModel":3,"waveformModelWithUser":{"diffuse":{}})")).waveformModel,
              WaveformModel(WaveformModel::Kind::shielding));
    // The number 5 is accepted and leaves the definition without a model; it does not raise a
    // decoding error.
    EXPECT_FALSE(decodeJSON(olderRecord(R"(,"waveformModel":5)")).hasWaveformModel());

    struct Case {
        std::string extra;
        AuxiliaryChannel channel;
    };
    // A record may carry both "id" and "channel"; with 3 and 2 it ends at wf4. The ids 8 and 998
    // do not throw but give undefined.
    for (const auto& [extra, channel] : std::vector<Case>{{R"(,"id":3,"channel":2)", AuxiliaryChannel::wf4},
                                                          {R"(,"id":8)", AuxiliaryChannel::undefined},
                                                          {R"(,"id":998)", AuxiliaryChannel::undefined}})
        EXPECT_EQ(decodeJSON(olderRecord(R"(,"waveformModel":0)" + extra)).channel, channel) << extra;

    // The old flag makes the decoder build a grid sensor from the flat fields of the record: one
    // grid with the transmission 0.75 and, as its position, the gridToTargetDistance of 0.12. With
    // no feature type stored, triangle is used.
    auto legacyGrid = decodeJSON(olderRecord(R"(,"waveformModel":0,"auxiliaryHasGridFeature":true)"));
    ASSERT_TRUE(legacyGrid.gridSensorDefinition);
    EXPECT_EQ(legacyGrid.gridSensorDefinition->featureType, GridFeatureType::triangle);
    ASSERT_EQ(legacyGrid.gridSensorDefinition->grids.size(), 1u);
    EXPECT_DOUBLE_EQ(legacyGrid.gridSensorDefinition->grids[0].transmission, 0.75);
    EXPECT_DOUBLE_EQ(legacyGrid.gridSensorDefinition->grids[0].position.value(), 0.12);

    // With the flag false and feature type 0 no sensor is built, even though the record still
    // holds a transmission and a distance.
    auto noneType =
        decodeJSON(olderRecord(R"(,"waveformModel":0,"gridFeatureType":0,"auxiliaryHasGridFeature":false)"));
    EXPECT_FALSE(noneType.gridSensorDefinition);
}

TEST(WaveformDefinitionDictionary, DefaultsKindsAndLegacyGrid) {
    using platform::PlistValue;
    // An empty dictionary is valid input. Each missing entry falls back to a default, and the
    // channel becomes wf1 here where the JSON decoder gives undefined.
    auto empty = WaveformDefinition::fromDictionary({});
    EXPECT_EQ(empty.channel, AuxiliaryChannel::wf1);
    EXPECT_EQ(empty.symbol, "?");
    EXPECT_EQ(empty.conversion, 1.0f);
    EXPECT_EQ(empty.scalingFactor, 1.0f);
    EXPECT_FALSE(empty.gridSensorDefinition);
    EXPECT_NE(empty.uuid, WaveformDefinition::fromDictionary({}).uuid);

    // Entries of the wrong kind are ignored, not converted: the strings "2" and "yes" leave
    // conversion at 1 and hasBulge false. An integer is accepted for a float, so scalingFactor
    // becomes 3. "DNSignal" and "Influence" are not recognized and fall back to the defaults,
    // while "electrode" is read.
    auto d = WaveformDefinition::fromDictionary({{"id", PlistValue(std::int64_t{8})},
                                                 {"waveformType", PlistValue(std::int64_t{6})},
                                                 {"conversion", PlistValue(std::string("2"))},
                                                 {"hasBulge", PlistValue(std::string("yes"))},
                                                 {"scalingFactor", PlistValue(std::int64_t{3})},
                                                 {"rawDataSource", PlistValue(std::string("DNSignal"))},
                                                 {"signalType", PlistValue(std::string("Influence"))},
                                                 {"electrodeType", PlistValue(std::string("electrode"))},
                                                 {"auxiliaryHasGridFeature", PlistValue(true)},
                                                 {"gridToTargetDistance", PlistValue(0.12)}});
    // Id 8 leads to wf1 in a dictionary but to undefined in a JSON record; the two readers must
    // not be merged without keeping this difference.
    EXPECT_EQ(d.channel, AuxiliaryChannel::wf1);
    EXPECT_EQ(d.waveformType, WaveformType::ionGridWaveform);
    EXPECT_EQ(d.conversion, 1.0f);
    EXPECT_FALSE(d.hasBulge);
    EXPECT_EQ(d.scalingFactor, 3.0f);
    EXPECT_EQ(d.rawDataSource, waveforms::RawDataSource::waveform);
    EXPECT_EQ(d.signalType, SignalType::collection);
    EXPECT_EQ(d.electrodeType, AuxiliaryElectrodeType::electrode);
    ASSERT_TRUE(d.gridSensorDefinition);
    EXPECT_EQ(d.gridSensorDefinition->featureType, GridFeatureType::triangle);
    ASSERT_EQ(d.gridSensorDefinition->grids.size(), 1u);
    EXPECT_DOUBLE_EQ(d.gridSensorDefinition->grids[0].position.value(), 0.12);
    EXPECT_DOUBLE_EQ(d.gridSensorDefinition->grids[0].orientation.value(), 0.0);
    // No transmission was given, and the grid gets 1.0, not the 0.0 that a default definition
    // holds in its own transmission field.
    EXPECT_DOUBLE_EQ(d.gridSensorDefinition->grids[0].transmission, 1.0);
    EXPECT_EQ(WaveformDefinition::fromDictionary({{"id", PlistValue(std::int64_t{998})}}).channel,
              AuxiliaryChannel::undefined);
}

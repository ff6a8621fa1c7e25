#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <nlohmann/json.hpp>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Catalogs/ZorvikLineTypeDTO.hpp"
#include "ZorvikModels/Coding/ContentConvertable.hpp"
#include "ZorvikModels/Events/ZorvikDataSetDTO.hpp"
#include "ZorvikModels/Events/ZorvikEventDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikInstrumentDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikSnapshotDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikStatusDTO.hpp"
#include "ZorvikModels/Service/AccessTokenDTO.hpp"
#include "ZorvikModels/Service/ZorvikPermissions.hpp"
#include "ZorvikModels/Ykt/YktEventDTO.hpp"

namespace {

using namespace zorvikmodels;
using nlohmann::json;
using Option = ZorvikPermissions::Option;

json toJSON(const auto& value) { return platform::JSONEncoder().encodeToJSON(value); }

TEST(AccessToken, ExpiryIsMillisecondsSince1970) {
    const platform::JSONDecoder decoder;
    const auto zero = decoder.decode<AccessTokenDTO>(R"({"accessToken":"t","expiresAt":0,"issuer":"i"})");
    EXPECT_EQ(zero.expiresAt.timeIntervalSince1970(), 0.0);
    const auto later = decoder.decode<AccessTokenDTO>(R"({"accessToken":"t","expiresAt":1500,"issuer":"i"})");
    EXPECT_EQ(later.expiresAt.timeIntervalSince1970(), 1.5);
    EXPECT_EQ(toJSON(later), json::parse(R"({"accessToken":"t","expiresAt":1500,"issuer":"i"})"));
}

ZorvikEventDTO minimalEvent() {
    return platform::JSONDecoder().decode<ZorvikEventDTO>(
        R"({"instrumentID":"0F8FAD5B-D9CB-469F-A165-70867728950E","eventTime":1700000000000,"ionType":0,
            "lines":[],"waveforms":[],"backgroundModel":0,"calibrationRating":0,"eventType":0})");
}

TEST(ServiceRecords, NonFiniteNumbersCannotBeEncoded) {
    auto event = minimalEvent();
    event.projectileSpeed = std::vector{1.0, std::nan("")};
    EXPECT_THROW(toJSON(event), platform::EncodingError);

    event = minimalEvent();
    event.baseline = std::numeric_limits<double>::infinity();
    try {
        toJSON(event);
        ADD_FAILURE() << "encoded an infinite baseline";
    } catch (const platform::EncodingError& error) {
        EXPECT_EQ(platform::codingPathText(error.codingPath()), "baseline");
    }
}

TEST(ServiceRecords, AssignedIdentifierIsWrittenNext) {
    auto event = minimalEvent();
    const json before = toJSON(event);
    const auto id = platform::UUID::fromString("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    event.id = id;
    json after = toJSON(event);
    EXPECT_EQ(after.at("id"), "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    after.erase("id");
    EXPECT_EQ(after, before);

    ZorvikDataSetDTO dataSet = platform::JSONDecoder().decode<ZorvikDataSetDTO>(
        R"({"instrumentID":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"Run 7","calibrationRating":3,
            "dustSource":1,"polarity":0})");
    EXPECT_EQ(dataSet.dustSource, ImpactType::space);
    for (auto [raw, source] : {std::pair{2, ImpactType::accelerator}, std::pair{5, ImpactType::iceAccelerator}}) {
        json input = toJSON(dataSet);
        input["dustSource"] = raw;
        EXPECT_EQ(platform::JSONDecoder().decode<ZorvikDataSetDTO>(input).dustSource, source);
    }
    EXPECT_FALSE(toJSON(dataSet).contains("instrumentFocusingVoltage2"));
    dataSet.instrumentFocusingVoltage2 = 1250.0;
    EXPECT_EQ(toJSON(dataSet).at("instrumentFocusingVoltage2"), 1250.0);
}

// A record built field by field (`T record;`, as the converters do) over memory that held
// something else: every required enumeration must start at a case of its own, so that a field
// left unset never travels as a number that names no case.
template <typename T> json encodeDefaultInitialised() {
    alignas(T) unsigned char storage[sizeof(T)];
    std::memset(storage, 0x5a, sizeof storage);
    T* record = new (storage) T;
    json encoded = toJSON(*record);
    record->~T();
    return encoded;
}

template <typename T> void expectDefaultInitialisedRecordDecodes(const char* name) {
    SCOPED_TRACE(name);
    const json encoded = encodeDefaultInitialised<T>();
    EXPECT_NO_THROW(platform::JSONDecoder().decode<T>(encoded)) << encoded.dump();
}

TEST(ServiceRecords, RequiredEnumerationsStartAtACase) {
    expectDefaultInitialisedRecordDecodes<ZorvikDataSetDTO>("ZorvikDataSetDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikEventDTO>("ZorvikEventDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikInstrumentDTO>("ZorvikInstrumentDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikLineDTO>("ZorvikLineDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikLineTypeDTO>("ZorvikLineTypeDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikOrbitDTO>("ZorvikOrbitDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikPacketDTO>("ZorvikPacketDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikSnapshotDTO>("ZorvikSnapshotDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikStatusDTO>("ZorvikStatusDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikTargetDTO>("ZorvikTargetDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikWaveformDTO>("ZorvikWaveformDTO");
    expectDefaultInitialisedRecordDecodes<ZorvikWaveformDefinitionDTO>("ZorvikWaveformDefinitionDTO");

    // The fallback cases: the text initialiser's default, or the case 0 where there is none.
    const json event = encodeDefaultInitialised<ZorvikEventDTO>();
    EXPECT_EQ(event.at("ionType"), 2);
    EXPECT_EQ(event.at("backgroundModel"), 0);
    EXPECT_EQ(event.at("calibrationRating"), 0);
    EXPECT_EQ(event.at("eventType"), 0);
    EXPECT_EQ(encodeDefaultInitialised<ZorvikOrbitDTO>().at("sc"), 9999);
    EXPECT_EQ(encodeDefaultInitialised<ZorvikWaveformDefinitionDTO>().at("channel"), 999);
    EXPECT_EQ(encodeDefaultInitialised<ZorvikPacketDTO>().at("sequenceFlag"), 3);
}

TEST(ServiceRecords, TargetTypeChangedAfterCreation) {
    ZorvikTargetDTO target;
    target.name = "Ag plate";
    const json metal = toJSON(target);
    target.type = TargetType::ice;
    json ice = toJSON(target);
    EXPECT_EQ(ice.at("type"), 1);
    ice["type"] = 0;
    EXPECT_EQ(ice, metal);
}

TEST(ServiceRecords, LineTypeRecordIsItsOwnContent) {
    static_assert(ContentConvertable<ZorvikLineTypeDTO>);
    ZorvikLineTypeDTO lineType;
    lineType.mass = 22.99;
    lineType.smiles = "[Na+]";
    EXPECT_EQ(ZorvikLineTypeDTO::contentName(), "Line Type DTO");
    EXPECT_EQ(toJSON(lineType.content()), toJSON(lineType));
}

TEST(Permissions, SetAlgebra) {
    ZorvikPermissions permissions{Option::zorvikUpdatePermission, Option::yktReadPermission};
    EXPECT_EQ(permissions.rawValue, 5u);
    EXPECT_EQ(permissions.descriptions(), (std::vector<std::string>{"yktReadPermission", "zorvikUpdatePermission"}));
    EXPECT_EQ(permissions.insert(Option::yktReadPermission), std::make_pair(false, Option::yktReadPermission));
    EXPECT_EQ(permissions.rawValue, 5u);
    EXPECT_EQ(permissions.remove(Option::zorvikDropPermission), std::nullopt);
    EXPECT_EQ(permissions.update(Option::zorvikDropPermission), std::nullopt);
    EXPECT_EQ(permissions.update(Option::zorvikDropPermission), Option::zorvikDropPermission);
    EXPECT_TRUE(permissions.isSuperset(ZorvikPermissions{Option::yktReadPermission}));
    EXPECT_TRUE(permissions.isDisjoint(ZorvikPermissions{Option::zorvikWritePermission}));
    EXPECT_EQ(permissions.subtracting(ZorvikPermissions(std::uint64_t{1})).rawValue, 20u);

    ZorvikPermissions withHighBits(std::uint64_t{1} << 40 | 2);
    EXPECT_TRUE(withHighBits.contains(Option::zorvikReadPermission));
    withHighBits.setDescriptions({"zorvikWritePermission", "root"});
    EXPECT_EQ(withHighBits.rawValue, 8u);
    EXPECT_EQ(ZorvikPermissions::allPermissions().size(), 5u);
    EXPECT_EQ(description(Option::zorvikDropPermission), "zorvikDropPermission");
    EXPECT_EQ(optionFromDescription<Option>("ZorvikDropPermission"), std::nullopt);
}

TEST(Permissions, NamesDecideOverTheNumberOnTheWayBack) {
    const platform::JSONDecoder decoder;
    const auto set = decoder.decode<ZorvikPermissions>(R"({"rawValue":33})");
    EXPECT_EQ(set.rawValue, 33u);
    EXPECT_EQ(decoder.decode<ZorvikPermissions>(toJSON(set)).rawValue, 1u);
}

YktEventDTO::RawValues rawEvent() {
    YktEventDTO::RawValues raw;
    raw.id = 17;
    raw.sclk = 123456;
    raw.model = "m";
    raw.amplitude = "a";
    raw.time = "t";
    return raw;
}

TEST(SecondServiceRawValues, LateTriggerOnlyForCodeOne) {
    for (auto [code, expected] : std::vector<std::pair<std::optional<std::int64_t>, bool>>{
             {1, true}, {0, false}, {2, false}, {-1, false}, {std::nullopt, false}}) {
        auto raw = rawEvent();
        raw.lateTrigger = code;
        EXPECT_EQ(YktEventDTO::fromRawValues(raw).lateTrigger, expected);
    }
}

TEST(SecondServiceRawValues, ModelListsAreCompactedAndCut) {
    auto raw = rawEvent();
    raw.modelA = {1.0, std::nullopt, 3.0, 4.0};
    raw.modelT = {std::nullopt, 2.0};
    raw.nModel = 2;
    raw.clusterLength = {std::nullopt, std::nullopt};
    raw.trigchannel = "QT";
    raw.fdescr = 9;
    raw.eventRating = 4;
    raw.calibrationRating = 2;
    auto event = YktEventDTO::fromRawValues(raw);
    EXPECT_EQ(event.backgroundModelAmplitudes, (std::vector{1.0, 3.0}));
    EXPECT_EQ(event.backgroundModelTimes, (std::vector{2.0}));
    EXPECT_TRUE(event.clusterLength.empty());
    EXPECT_EQ(event.triggerChannel, "QT");
    EXPECT_EQ(event.frameDescriptor, 9);
    EXPECT_EQ(event.eventRating, 4);
    EXPECT_EQ(event.calibrationRating, 2);

    for (std::optional<std::int64_t> nModel : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{0},
                                               std::optional<std::int64_t>{-3}, std::optional<std::int64_t>{5}}) {
        raw.nModel = nModel;
        EXPECT_EQ(YktEventDTO::fromRawValues(raw).backgroundModelAmplitudes, (std::vector{1.0, 3.0, 4.0}));
    }
    raw.trigchannel.reset();
    raw.fdescr.reset();
    event = YktEventDTO::fromRawValues(raw);
    EXPECT_FALSE(event.triggerChannel || event.frameDescriptor);
}

TEST(SecondServiceRawValues, AuxiliaryCodesAndLists) {
    YktAuxiliaryDTO::RawValues raw;
    raw.name = "QC";
    for (auto [code, clipped] : std::vector<std::pair<std::optional<std::int64_t>, bool>>{
             {1, false}, {0, true}, {2, true}, {-1, true}, {std::nullopt, false}}) {
        raw.isComplete = code;
        EXPECT_EQ(YktAuxiliaryDTO::fromRawValues(raw).isClipped, clipped);
    }
    for (auto [code, fitted] : std::vector<std::pair<std::optional<std::int64_t>, bool>>{
             {1, true}, {0, false}, {2, false}, {std::nullopt, false}}) {
        raw.isFitted = code;
        EXPECT_EQ(YktAuxiliaryDTO::fromRawValues(raw).isFitted, fitted);
    }
    raw.fitParameters = {1.5, std::nullopt, 2.5};
    raw.fitParameterUncertainties = {0.1, std::nullopt, std::nullopt};
    raw.wfSwitch = {std::nullopt, 3};
    raw.ampFac = 2.0;
    raw.gridTimes = std::vector<double>{};
    const auto auxiliary = YktAuxiliaryDTO::fromRawValues(raw);
    EXPECT_EQ(auxiliary.fitParameters, (std::vector{1.5, 2.5}));
    EXPECT_EQ(auxiliary.fitParameterUncertainties, (std::vector{0.1}));
    EXPECT_EQ(auxiliary.wfSwitch, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(auxiliary.amplitudeFactor, 2.0);
    EXPECT_EQ(auxiliary.gridTimes, std::vector<double>{});
    EXPECT_FALSE(auxiliary.gridAmplitudes);
    raw.ampFac.reset();
    EXPECT_FALSE(YktAuxiliaryDTO::fromRawValues(raw).amplitudeFactor);
}

TEST(SecondServiceRawValues, LineValuesAreWidenedExactly) {
    YktLineDTO::RawValues raw;
    raw.id = 3;
    raw.timeAtPeak = 0.1f;
    raw.machNumber = 1.5f;
    const auto line = YktLineDTO::fromRawValues(raw);
    EXPECT_EQ(line.id, 3);
    EXPECT_EQ(line.timeAtPeak, static_cast<double>(0.1f));
    EXPECT_NE(line.timeAtPeak, 0.1);
    EXPECT_EQ(line.machNumber, 1.5);
    EXPECT_FALSE(line.area);
}

} // namespace

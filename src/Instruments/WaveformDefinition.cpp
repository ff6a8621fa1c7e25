/*
 * Copies, compares, searches and serialises waveform definitions. encode and decode form a pair
 * over a keyed container, and decode also accepts older keys that encode no longer needs, folding
 * them into the current fields. fromDictionary is the lenient reader for property lists: it
 * replaces missing or mistyped entries by fallbacks. Both readers build a grid sensor from older
 * flags through synthesisedSensor, so the distance has to be read before that step, and both
 * derive the channel from an older number through channelFromLegacyID.
 */
#include "Instruments/WaveformDefinition.hpp"

#include <limits>

#include "Instruments/CodingKeys.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

namespace instruments {

using waveforms::WaveformType;

// Delegates to the copy constructor and then replaces only the definition's own UUID. The grid
// sensor and the parameters stay as copied, so with keepUUID false the copy is a new definition
// that still names the same children.
WaveformDefinition::WaveformDefinition(const WaveformDefinition& other, bool keepUUID) : WaveformDefinition(other) {
    if (!keepUUID) uuid = platform::UUID();
}

// Lets callers copy an optional definition without testing it first: empty in, empty out.
std::optional<WaveformDefinition> WaveformDefinition::copying(const std::optional<WaveformDefinition>& other,
                                                              bool keepUUID) {
    if (!other) return std::nullopt;
    return WaveformDefinition(*other, keepUUID);
}

bool WaveformDefinition::isVelocityGridWaveform() const noexcept {
    return waveformType == WaveformType::velocityGridWaveform;
}
bool WaveformDefinition::isTargetWaveform() const noexcept { return waveformType == WaveformType::targetWaveform; }
bool WaveformDefinition::isIonGridWaveform() const noexcept { return waveformType == WaveformType::ionGridWaveform; }

// The UUID takes part, so a copy made with keepUUID false differs from its source. Floating-point
// fields are compared exactly, and a NaN in one of them makes a definition unequal even to itself.
// As decode creates new parameter objects, a definition that has parameters does not equal its own
// encoded and decoded form.
bool operator==(const WaveformDefinition& a, const WaveformDefinition& b) noexcept {
    // Parameter descriptions have no value equality: the same objects in the same places.
    return a.uuid == b.uuid && a.waveformType == b.waveformType && a.channel == b.channel && a.name == b.name &&
           a.shortName == b.shortName && a.symbol == b.symbol && a.unit == b.unit &&
           a.electrodeType == b.electrodeType && a.signalType == b.signalType && a.transmission == b.transmission &&
           a.rawDataSource == b.rawDataSource && a.rawDataConversionMethod == b.rawDataConversionMethod &&
           a.fixedGainRecording == b.fixedGainRecording && a.conversion == b.conversion &&
           a.conversionTable == b.conversionTable && a.minimumNoise == b.minimumNoise &&
           a.hasImpactChargeFeature == b.hasImpactChargeFeature &&
           a.impactChargeFeatureIsMaximumAmplitude == b.impactChargeFeatureIsMaximumAmplitude &&
           a.auxiliaryHasDustChargeFeature == b.auxiliaryHasDustChargeFeature &&
           a.gridSensorDefinition == b.gridSensorDefinition &&
           a.dustChargeIsGridFeatureAmplitude == b.dustChargeIsGridFeatureAmplitude &&
           a.gridToTargetDistance == b.gridToTargetDistance && a.hasBulge == b.hasBulge &&
           a.isReference == b.isReference && a.isReferenceForAlternateTarget == b.isReferenceForAlternateTarget &&
           a.scalingFactor == b.scalingFactor && a.processingScript == b.processingScript &&
           a.waveformModel == b.waveformModel && a.waveformModelParameterInfo == b.waveformModelParameterInfo &&
           a.baselineTrendModel == b.baselineTrendModel;
}

// Returns a copy of the earliest match in list order, so changing the result does not change the
// list. Later definitions on the same channel are ignored, and an empty list gives nullopt.
std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, AuxiliaryChannel channel) {
    for (const auto& definition : list)
        if (definition.channel == channel) return definition;
    return std::nullopt;
}

// Same search by waveform type. Several definitions may share a type; the order of the list
// decides which one is returned.
std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, WaveformType type) {
    for (const auto& definition : list)
        if (definition.waveformType == type) return definition;
    return std::nullopt;
}

// The comparison is exact, including case and spaces.
std::optional<WaveformDefinition> firstWithShortName(std::span<const WaveformDefinition> list,
                                                     std::string_view shortName) {
    for (const auto& definition : list)
        if (definition.shortName == shortName) return definition;
    return std::nullopt;
}

} // namespace instruments

namespace instruments {

namespace {
// Builds the sensor that older data described only by a type and a distance: a single grid at
// `distance` metres, at 0 degrees. No UUIDs are passed for the grid or the sensor, so repeated
// reads of the same old data are not tied together by a stored key.
GridSensorDefinition synthesisedSensor(GridFeatureType type, double distance, double transmission) {
    GridDefinition grid(std::nullopt, "", Length{distance, platform::UnitLength::meters()},
                        Angle{0.0, platform::UnitAngle::degrees()}, false, transmission, std::nullopt);
    return GridSensorDefinition(std::nullopt, "", type, {grid});
}

// Older ids lie one below the channel's raw value: id 4 becomes raw value 5. When no channel has
// that raw value, the caller's fallback is returned.
AuxiliaryChannel channelFromLegacyID(std::int64_t id, AuxiliaryChannel fallback) {
    // Adding 1 to the largest 64-bit value would overflow, which is undefined for signed integers,
    // so that id goes straight to the fallback.
    if (id < std::numeric_limits<std::int64_t>::max())
        if (auto channel = platform::enumFromRawValue<AuxiliaryChannel>(id + 1)) return *channel;
    return fallback;
}
} // namespace

namespace {
using Key = AuxiliaryDefinitionCodingKeys;
// Pairs each key with its text for the lookups below. The size 34 has to grow with the list. Four
// keys are read by decode but not written by encode: gridFeatureType, auxiliaryHasGridFeature, id
// and waveformModel. encode and decode spell their keys as literals, so a renamed key must be
// changed there as well.
constexpr detail::CodingKeyTexts<Key, 34> keyTexts{{{
    {Key::uuid, "uuid"},
    {Key::channel, "channel"},
    {Key::waveformType, "waveformType"},
    {Key::name, "name"},
    {Key::shortName, "shortName"},
    {Key::symbol, "symbol"},
    {Key::unit, "unit"},
    {Key::rawDataSource, "rawDataSource"},
    {Key::rawDataConversionMethod, "rawDataConversionMethod"},
    {Key::fixedGainRecording, "fixedGainRecording"},
    {Key::conversion, "conversion"},
    {Key::conversionTable, "conversionTable"},
    {Key::minimumNoise, "minimumNoise"},
    {Key::electrodeType, "electrodeType"},
    {Key::signalType, "signalType"},
    {Key::transmission, "transmission"},
    {Key::hasImpactChargeFeature, "hasImpactChargeFeature"},
    {Key::impactChargeFeatureIsMaximumAmplitude, "impactChargeFeatureIsMaximumAmplitude"},
    {Key::auxiliaryHasDustChargeFeature, "auxiliaryHasDustChargeFeature"},
    {Key::gridFeatureType, "gridFeatureType"},
    {Key::auxiliaryHasGridFeature, "auxiliaryHasGridFeature"},
    {Key::dustChargeIsGridFeatureAmplitude, "dustChargeIsGridFeatureAmplitude"},
    {Key::gridSensorDefinition, "gridSensorDefinition"},
    {Key::gridToTargetDistance, "gridToTargetDistance"},
    {Key::hasBulge, "hasBulge"},
    {Key::isReference, "isReference"},
    {Key::isReferenceForAlternateTarget, "isReferenceForAlternateTarget"},
    {Key::scalingFactor, "scalingFactor"},
    {Key::processingScript, "processingScript"},
    {Key::waveformModelWithUser, "waveformModelWithUser"},
    {Key::waveformModelParameterInfo, "waveformModelParameterInfo"},
    {Key::baselineTrendModel, "baselineTrendModel"},
    {Key::id, "id"},
    {Key::waveformModel, "waveformModel"}}}};
} // namespace

std::string_view text(AuxiliaryDefinitionCodingKeys key) noexcept { return keyTexts.text(key); }

// Gives nullopt for a text that is not in the table, as the overload below does for an unlisted
// number.
std::optional<AuxiliaryDefinitionCodingKeys> auxiliaryDefinitionCodingKey(std::string_view text) noexcept {
    return keyTexts.key(text);
}

std::optional<AuxiliaryDefinitionCodingKeys> auxiliaryDefinitionCodingKey(std::int64_t value) noexcept {
    return keyTexts.key(value);
}

// Inside the initialiser list, a name in parentheses means the parameter, not the member of the
// same name. The parameter order differs from the initialiser order: `unit`, for example, comes
// after `transmission` here. Neighbouring strings and bools have the same type, so the compiler
// does not notice when a caller swaps two of them.
WaveformDefinition::WaveformDefinition(
    platform::UUID uuid, AuxiliaryChannel channel, waveforms::WaveformType waveformType, std::string name,
    std::string shortName, std::string symbol, waveforms::RawDataSource rawDataSource,
    waveforms::RawDataConversionMethod rawDataConversionMethod, bool fixedGainRecording, float conversion,
    std::string conversionTable, std::optional<double> minimumNoise, AuxiliaryElectrodeType electrodeType,
    SignalType signalType, float transmission, std::string unit, bool hasImpactChargeFeature,
    bool impactChargeFeatureIsMaximumAmplitude, bool auxiliaryHasDustChargeFeature,
    std::optional<GridSensorDefinition> gridSensorDefinition, bool dustChargeIsGridFeatureAmplitude,
    double gridToTargetDistance, bool hasBulge, bool isReference, bool isReferenceForAlternateTarget,
    float scalingFactor, std::string processingScript, waveforms::WaveformModel waveformModel,
    std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> waveformModelParameterInfo,
    waveforms::TrendingModel baselineTrendModel)
    : uuid(uuid), waveformType(waveformType), channel(channel), name(std::move(name)), shortName(std::move(shortName)),
      symbol(std::move(symbol)), unit(std::move(unit)), electrodeType(electrodeType), signalType(signalType),
      transmission(transmission), rawDataSource(rawDataSource), rawDataConversionMethod(rawDataConversionMethod),
      fixedGainRecording(fixedGainRecording), conversion(conversion), conversionTable(std::move(conversionTable)),
      minimumNoise(minimumNoise), hasImpactChargeFeature(hasImpactChargeFeature),
      impactChargeFeatureIsMaximumAmplitude(impactChargeFeatureIsMaximumAmplitude),
      auxiliaryHasDustChargeFeature(auxiliaryHasDustChargeFeature),
      gridSensorDefinition(std::move(gridSensorDefinition)),
      dustChargeIsGridFeatureAmplitude(dustChargeIsGridFeatureAmplitude), gridToTargetDistance(gridToTargetDistance),
      hasBulge(hasBulge), isReference(isReference), isReferenceForAlternateTarget(isReferenceForAlternateTarget),
      scalingFactor(scalingFactor), processingScript(std::move(processingScript)),
      waveformModel(std::move(waveformModel)), waveformModelParameterInfo(std::move(waveformModelParameterInfo)),
      baselineTrendModel(baselineTrendModel) {}

// Writes current keys only. The older ones must stay out: decode lets them override the current
// fields, so writing "id" or "auxiliaryHasGridFeature" again would replace the channel or the full
// grid sensor on the next read.
void WaveformDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("channel", channel);
    c.encode("waveformType", waveformType);
    c.encode("name", name);
    c.encode("shortName", shortName);
    c.encode("symbol", symbol);
    c.encode("unit", unit);
    c.encode("rawDataSource", rawDataSource);
    c.encode("rawDataConversionMethod", rawDataConversionMethod);
    c.encode("fixedGainRecording", fixedGainRecording);
    c.encode("conversion", conversion);
    c.encode("conversionTable", conversionTable);
    c.encode("minimumNoise", minimumNoise);
    c.encode("electrodeType", electrodeType);
    c.encode("signalType", signalType);
    c.encode("transmission", transmission);
    c.encode("hasImpactChargeFeature", hasImpactChargeFeature);
    c.encode("impactChargeFeatureIsMaximumAmplitude", impactChargeFeatureIsMaximumAmplitude);
    c.encode("auxiliaryHasDustChargeFeature", auxiliaryHasDustChargeFeature);
    c.encode("dustChargeIsGridFeatureAmplitude", dustChargeIsGridFeatureAmplitude);
    c.encode("gridSensorDefinition", gridSensorDefinition);
    c.encode("gridToTargetDistance", gridToTargetDistance);
    c.encode("hasBulge", hasBulge);
    c.encode("isReference", isReference);
    c.encode("isReferenceForAlternateTarget", isReferenceForAlternateTarget);
    c.encode("scalingFactor", scalingFactor);
    c.encode("processingScript", processingScript);
    // The model goes under this key because "waveformModel" is the older form, which decode tries
    // first and reads as another type.
    c.encode("waveformModelWithUser", waveformModel);
    // The container is requested even when there are no parameters, because decode asks for it
    // unconditionally.
    auto parameters = c.nestedUnkeyedContainer("waveformModelParameterInfo");
    for (const auto& info : waveformModelParameterInfo) {
        // Each parameter gets an encoder of its own inside the list, matching the superDecoder
        // calls in decode. The pointer is dereferenced, so the list must not hold null.
        auto sub = parameters.superEncoder();
        info->encode(sub);
    }
    c.encode("baselineTrendModel", baselineTrendModel);
}

// Keys read with decodeIfPresent may be absent and then take the fallback given here; those read
// with plain decode are required. Current fields come first and the older keys last, because the
// latter override what was read and need the distance and the transmission.
WaveformDefinition WaveformDefinition::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    WaveformDefinition d;
    // Data without a key gets a newly constructed UUID, so its identity is not carried over from
    // the input.
    d.uuid = c.decodeIfPresent<platform::UUID>("uuid").value_or(platform::UUID());
    d.channel = c.decodeIfPresent<AuxiliaryChannel>("channel").value_or(AuxiliaryChannel::undefined);
    d.waveformType = c.decodeIfPresent<WaveformType>("waveformType").value_or(WaveformType::undefined);
    d.name = c.decode<std::string>("name");
    d.shortName = c.decode<std::string>("shortName");
    d.symbol = c.decode<std::string>("symbol");
    d.rawDataSource = c.decode<waveforms::RawDataSource>("rawDataSource");
    // Absent means factor here, whereas the database fallback for this enumeration is none; the
    // two defaults are separate.
    d.rawDataConversionMethod = c.decodeIfPresent<waveforms::RawDataConversionMethod>("rawDataConversionMethod")
                                    .value_or(waveforms::RawDataConversionMethod::factor);
    d.fixedGainRecording = c.decodeIfPresent<bool>("fixedGainRecording").value_or(true);
    d.conversion = c.decode<float>("conversion");
    d.conversionTable = c.decode<std::string>("conversionTable");
    d.minimumNoise = c.decodeIfPresent<double>("minimumNoise");
    d.electrodeType = c.decode<AuxiliaryElectrodeType>("electrodeType");
    d.signalType = c.decode<SignalType>("signalType");
    d.transmission = c.decode<float>("transmission");
    d.unit = c.decode<std::string>("unit");
    d.hasImpactChargeFeature = c.decode<bool>("hasImpactChargeFeature");
    d.impactChargeFeatureIsMaximumAmplitude = c.decode<bool>("impactChargeFeatureIsMaximumAmplitude");
    d.auxiliaryHasDustChargeFeature = c.decode<bool>("auxiliaryHasDustChargeFeature");
    d.gridSensorDefinition = c.decodeIfPresent<GridSensorDefinition>("gridSensorDefinition");
    d.dustChargeIsGridFeatureAmplitude = c.decode<bool>("dustChargeIsGridFeatureAmplitude");
    d.gridToTargetDistance = c.decode<double>("gridToTargetDistance");
    d.hasBulge = c.decode<bool>("hasBulge");
    d.isReference = c.decode<bool>("isReference");
    d.isReferenceForAlternateTarget = c.decodeIfPresent<bool>("isReferenceForAlternateTarget").value_or(false);
    d.scalingFactor = c.decode<float>("scalingFactor");
    d.processingScript = c.decode<std::string>("processingScript");
    // The older key wins when present, and the newer one is then not read at all. An older value
    // without a counterpart becomes the default model instead of an error. Without the older key,
    // "waveformModelWithUser" is required.
    if (auto legacy = c.decodeIfPresent<waveforms::WaveformModelCompat>("waveformModel"))
        d.waveformModel = waveforms::waveformModel(*legacy).value_or(waveforms::WaveformModel());
    else
        d.waveformModel = c.decode<waveforms::WaveformModel>("waveformModelWithUser");
    auto parameters = c.nestedUnkeyedContainer("waveformModelParameterInfo");
    // Elements are appended in stored order, each as a new object. An empty container leaves the
    // list empty.
    while (!parameters.isAtEnd()) {
        auto sub = parameters.superDecoder();
        d.waveformModelParameterInfo.push_back(std::make_shared<numericalmethods::ParameterInfo>(sub));
    }
    d.baselineTrendModel =
        c.decodeIfPresent<waveforms::TrendingModel>("baselineTrendModel").value_or(waveforms::TrendingModel::none);

    // An older type other than none replaces a sensor decoded above, while none leaves that sensor
    // alone. With a distance of 0.05 and a transmission of 0.9, the result is one grid at 0.05 m
    // that transmits 0.9.
    if (auto type = c.decodeIfPresent<GridFeatureType>("gridFeatureType"); type && *type != GridFeatureType::none)
        d.gridSensorDefinition = synthesisedSensor(*type, d.gridToTargetDistance, d.transmission);
    // Runs after the type check, so if both older keys are set, the triangle sensor is the one
    // that remains.
    if (c.decodeIfPresent<bool>("auxiliaryHasGridFeature").value_or(false))
        d.gridSensorDefinition = synthesisedSensor(GridFeatureType::triangle, d.gridToTargetDistance, d.transmission);
    // An older id replaces the channel read above, even when it matches no channel; the result is
    // then undefined.
    if (auto id = c.decodeIfPresent<std::int64_t>("id"))
        d.channel = channelFromLegacyID(*id, AuxiliaryChannel::undefined);
    return d;
}

// Does not report bad entries: a missing key or a value of the wrong kind yields the fallback. The
// conversion method, fixed gain flag, minimum noise, parameters and baseline trend model are not
// looked up and keep the values of a default definition.
WaveformDefinition WaveformDefinition::fromDictionary(const platform::PlistValue::Dictionary& dictionary) {
    // Returns a pointer into the caller's dictionary, or null for a missing key, so nothing is
    // copied until a value is used.
    auto find = [&](const char* key) -> const platform::PlistValue* {
        auto found = dictionary.find(key);
        return found == dictionary.end() ? nullptr : &found->second;
    };
    auto text = [&](const char* key, std::string fallback) {
        auto value = find(key);
        return value && value->isString() ? value->asString() : fallback;
    };
    // Large unsigned values are refused before asInteger, which delivers a signed 64-bit number.
    auto integer = [&](const char* key) -> std::optional<std::int64_t> {
        auto value = find(key);
        if (value && value->isInteger() && !value->isLargeUnsigned()) return value->asInteger();
        return std::nullopt;
    };
    // Property lists tell integers from reals; a real field takes either.
    auto number = [&](const char* key, double fallback) {
        // A conversion written as the integer 2 is read as 2.0; a string "2" gives the fallback.
        auto value = find(key);
        if (value && value->isReal()) return value->asReal();
        if (value && value->isInteger() && !value->isLargeUnsigned()) return static_cast<double>(value->asInteger());
        return fallback;
    };
    // Only a real boolean set to true counts. A missing key or another kind of value, such as a
    // string, reads as false.
    auto boolean = [&](const char* key) {
        auto value = find(key);
        return value && value->isBoolean() && value->asBoolean();
    };

    WaveformDefinition d;
    // Missing or malformed text leaves the UUID that `d` was constructed with.
    if (auto uuid = platform::UUID::fromString(text("uuid", ""))) d.uuid = *uuid;
    // A missing id counts as 0 and therefore looks up raw value 1. Unlike decode, which falls back
    // to undefined, an id without a channel becomes wf1 here.
    d.channel = channelFromLegacyID(integer("id").value_or(0), AuxiliaryChannel::wf1);
    d.waveformType = platform::enumFromRawValue<WaveformType>(integer("waveformType").value_or(0))
                         .value_or(WaveformType::undefined);
    d.name = text("name", "");
    d.shortName = text("shortName", "");
    d.symbol = text("symbol", "?");
    // Enumerations are spelled as words in this format. Just the less common word is tested, so a
    // misspelled one ends up as waveform; electrodeType and signalType below work the same way,
    // ending up as grid and collection.
    d.rawDataSource = text("rawDataSource", "waveform") == "dnSignal" ? waveforms::RawDataSource::dnSignal
                                                                       : waveforms::RawDataSource::waveform;
    // number works in double, and the result is narrowed to the float field.
    d.conversion = static_cast<float>(number("conversion", 1.0));
    d.conversionTable = text("conversionTable", "");
    d.electrodeType = text("electrodeType", "grid") == "electrode" ? AuxiliaryElectrodeType::electrode
                                                                   : AuxiliaryElectrodeType::grid;
    d.signalType = text("signalType", "collection") == "influence" ? SignalType::influence : SignalType::collection;
    d.transmission = static_cast<float>(number("transmission", 0.0));
    d.unit = text("unit", "");
    d.hasImpactChargeFeature = boolean("hasImpactChargeFeature");
    d.impactChargeFeatureIsMaximumAmplitude = boolean("impactChargeFeatureIsMaximumAmplitude");
    d.auxiliaryHasDustChargeFeature = boolean("auxiliaryHasDustChargeFeature");
    d.dustChargeIsGridFeatureAmplitude = boolean("dustChargeIsGridFeatureAmplitude");
    d.gridToTargetDistance = number("gridToTargetDistance", 0.0);
    d.hasBulge = boolean("hasBulge");
    d.isReference = boolean("isReference");
    d.isReferenceForAlternateTarget = boolean("isReferenceForAlternateTarget");
    d.scalingFactor = static_cast<float>(number("scalingFactor", 1.0));
    d.processingScript = text("processingScript", "");
    // The model is found by its display name; a name that is not recognised gives the default
    // model.
    d.waveformModel =
        waveforms::WaveformModel::fromDisplayName(text("waveformModel", "")).value_or(waveforms::WaveformModel());
    // Needs gridToTargetDistance, which is read above. The grid's transmission is fixed at 1.0
    // here, while decode passes on the definition's own transmission.
    if (boolean("auxiliaryHasGridFeature"))
        d.gridSensorDefinition = synthesisedSensor(GridFeatureType::triangle, d.gridToTargetDistance, 1.0);
    return d;
}

} // namespace instruments

/*
 * Converts waveform and gain-stage definitions to the data service's record type and back. One
 * record type carries three kinds, told apart by flags: time-of-flight, auxiliary and gain-stage,
 * and each kind fills a different set of fields. Reading replaces absent fields by defaults but
 * throws on a grid sensor text that can't be decoded, whereas writing leaves out what can't be
 * encoded. Some properties have no place in the record, so a definition written and read again
 * comes back with fixed values for them.
 */
#include "Instruments/Spectrometer/WaveformDefinitionContent.hpp"

#include <exception>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Waveforms/Service/ZorvikWaveformConversion.hpp"

namespace instruments {

namespace detail {

waveforms::WaveformModel waveformModel(zorvikmodels::WaveformModel model) {
    using Z = zorvikmodels::WaveformModel;
    using K = waveforms::WaveformModel::Kind;
    // The switch has no default, so a compiler can warn when a new model lacks a case. The return
    // after it handles a value outside the enumeration.
    switch (model) {
    case Z::none: return K::none;
    case Z::noShielding: return K::noShielding;
    case Z::noShieldingImageCharge: return K::noShieldingImageCharge;
    case Z::noShieldingImageChargeFlatTarget: return K::noShieldingImageChargeFlatTarget;
    case Z::shielding: return K::shielding;
    case Z::shieldingImageCharge: return K::shieldingImageCharge;
    // The record carries no model identifier: a user model comes back as a new one.
    case Z::userModel: return waveforms::WaveformModel::userModel(platform::UUID::random());
    case Z::diffuse: return K::diffuse;
    case Z::onePulseDiffuse: return K::onePulseDiffuse;
    case Z::twoPulsesDiffuse: return K::twoPulsesDiffuse;
    case Z::threePulsesDiffuse: return K::threePulsesDiffuse;
    }
    return K::none;
}

} // namespace detail

namespace {

// No text means no sensor, but a text that fails to decode is an error. Each decoding error is
// rethrown as failedJSONDecoding with its cause in words, so callers deal with one error type;
// other exceptions pass unchanged.
std::optional<GridSensorDefinition> gridSensor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        return platform::JSONDecoder().decode<GridSensorDefinition>(*text);
    } catch (const platform::DecodingError& error) {
        const std::string prefix = "Failed to decode gridSensorDefinition data ";
        const std::string context = error.debugDescription();
        switch (error.kind()) {
        case platform::DecodingError::Kind::typeMismatch:
            throw ZorvikInstrumentError::failedJSONDecoding(prefix + "due to type mismatch \u2013 " + context);
        case platform::DecodingError::Kind::valueNotFound: {
            // The decoder names the expected type in its text: "Expected <type> value but found null instead."
            std::string type = "value";
            // "Expected " has 9 characters, so the type name starts at index 9 and ends before the
            // next space. In "Expected Double value but found null instead." that space is at 15,
            // and 15 - 9 = 6 characters give "Double". Without a further space the length is huge
            // and substr stops at the end of the text.
            if (context.starts_with("Expected ")) type = context.substr(9, context.find(' ', 9) - 9);
            throw ZorvikInstrumentError::failedJSONDecoding(prefix + "due to missing " + type + " value \u2013 " +
                                                            context);
        }
        case platform::DecodingError::Kind::keyNotFound: {
            const auto& path = error.codingPath();
            // The last path element is the innermost key. An empty path is tested first, because
            // calling back on an empty container is undefined.
            const std::string key = path.empty() ? std::string() : path.back().stringValue;
            throw ZorvikInstrumentError::failedJSONDecoding(prefix + "due to missing key '" + key +
                                                            "' not found \u2013 " + context);
        }
        case platform::DecodingError::Kind::dataCorrupted:
            throw ZorvikInstrumentError::failedJSONDecoding(prefix + "because it appears to be invalid JSON \u2013 " +
                                                            context);
        }
        throw ZorvikInstrumentError::failedJSONDecoding(prefix + "- " + error.what());
    }
}

// Any failure to encode gives no text, so one bad sensor does not keep the rest of the definition
// from being written.
std::optional<std::string> gridSensorText(const std::optional<GridSensorDefinition>& sensor) {
    if (!sensor) return std::nullopt;
    try {
        return sensor->jsonString();
    } catch (const std::exception&) {
        return std::nullopt; // a record without the sensor, as for a definition without one
    }
}

} // namespace

WaveformDefinition waveformDefinition(const zorvikmodels::ZorvikWaveformDefinitionDTO& r) {
    std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> parameters;
    // The parameter texts and the sensor are parsed before the definition is filled, so an error
    // there leaves no half-built result.
    for (const auto& text : r.waveformModelParameterInfo) parameters.push_back(numericalmethods::ParameterInfo::fromJSON(text));
    // A record without an id gets a random one, so converting it twice gives two definitions with
    // different identities.
    const platform::UUID uuid = r.id.value_or(platform::UUID::random());
    auto sensor = gridSensor(r.gridSensorDefinition);

    WaveformDefinition d;
    d.uuid = uuid;
    d.waveformType = r.waveformType ? detail::sameCase<waveforms::WaveformType>(*r.waveformType)
                                    : waveforms::WaveformType::undefined;
    d.channel = detail::sameCase<AuxiliaryChannel>(r.channel);
    d.name = r.name;
    d.shortName = r.shortName.value_or("");
    d.symbol = r.symbol.value_or("");
    d.unit = r.unit.value_or("");
    d.electrodeType = detail::sameCase<AuxiliaryElectrodeType>(r.electrodeType);
    d.signalType = detail::sameCase<SignalType>(r.signalType);
    d.transmission = static_cast<float>(r.transmission.value_or(0.0));
    d.rawDataSource = detail::sameCase<waveforms::RawDataSource>(r.rawDataSource);
    d.rawDataConversionMethod = detail::sameCase<waveforms::RawDataConversionMethod>(r.rawDataConversionMethod);
    // Fixed gain, minimum noise and the processing script are constants here because content does
    // not write them. Code that needs other values must set them after the conversion.
    d.fixedGainRecording = true;
    // A missing factor becomes 1, which leaves samples unchanged when they are multiplied by it;
    // the scaling factor below has the same default. Transmission, by contrast, falls back to 0.
    d.conversion = static_cast<float>(r.conversionFactor.value_or(1.0));
    d.conversionTable = r.conversionTable;
    d.minimumNoise = std::nullopt;
    d.hasImpactChargeFeature = r.hasImpactChargeFeature.value_or(false);
    d.impactChargeFeatureIsMaximumAmplitude = r.impactChargeFeatureIsMaximumAmplitude.value_or(false);
    d.auxiliaryHasDustChargeFeature = r.hasDustChargeFeature.value_or(false);
    d.gridSensorDefinition = std::move(sensor);
    d.dustChargeIsGridFeatureAmplitude = r.dustChargeIsGridFeatureAmplitude.value_or(false);
    d.gridToTargetDistance = r.gridToTargetDistance;
    d.hasBulge = r.hasBulge.value_or(false);
    d.isReference = r.isReference.value_or(false);
    d.isReferenceForAlternateTarget = r.isReferenceForAlternateTarget.value_or(false);
    d.scalingFactor = static_cast<float>(r.scalingFactor.value_or(1.0));
    d.processingScript = "";
    d.waveformModel = detail::waveformModel(r.waveformModel);
    d.waveformModelParameterInfo = std::move(parameters);
    d.baselineTrendModel = detail::sameCase<waveforms::TrendingModel>(r.baselineTrendModel);
    return d;
}

zorvikmodels::ZorvikWaveformDefinitionDTO content(const WaveformDefinition& d, const platform::UUID& instrumentID,
                                                   bool isAuxiliary) {
    namespace z = zorvikmodels;
    z::ZorvikWaveformDefinitionDTO r;
    r.id = d.uuid;
    r.instrumentID = instrumentID;
    r.name = d.name;
    r.rawDataSource = detail::sameCase<z::RawDataSource>(d.rawDataSource);
    r.rawDataConversionMethod = detail::sameCase<z::RawDataConversionMethod>(d.rawDataConversionMethod);
    r.conversionFactor = static_cast<double>(d.conversion);
    r.conversionTable = d.conversionTable;
    r.hasBulge = d.hasBulge;
    // A time-of-flight definition ends here with fixed channel, electrode and signal type. Its
    // short name, symbol, unit, features and models are not written, so a field added further down
    // reaches auxiliary records alone.
    if (!isAuxiliary) {
        r.channel = z::AuxiliaryChannel::undefined;
        r.electrodeType = z::ElectrodeType::electrode;
        r.signalType = z::SignalType::collection;
        r.isTimeOfFlightWaveform = true;
        r.gridToTargetDistance = 0.0;
        return r;
    }
    r.gridSensorDefinition = gridSensorText(d.gridSensorDefinition);
    // Null entries and those without a JSON form are left out, so the stored list can be shorter
    // than the definition's and a position in one need not match the other.
    for (const auto& parameter : d.waveformModelParameterInfo)
        if (parameter)
            if (auto text = parameter->json()) r.waveformModelParameterInfo.push_back(std::move(*text));
    r.shortName = d.shortName;
    r.symbol = d.symbol;
    r.unit = d.unit;
    r.waveformType = detail::sameCase<z::WaveformType>(d.waveformType);
    r.channel = detail::sameCase<z::AuxiliaryChannel>(d.channel);
    r.electrodeType = detail::sameCase<z::ElectrodeType>(d.electrodeType);
    r.signalType = detail::sameCase<z::SignalType>(d.signalType);
    r.transmission = static_cast<double>(d.transmission);
    r.isAuxiliaryWaveform = true;
    r.hasImpactChargeFeature = d.hasImpactChargeFeature;
    r.impactChargeFeatureIsMaximumAmplitude = d.impactChargeFeatureIsMaximumAmplitude;
    r.hasDustChargeFeature = d.auxiliaryHasDustChargeFeature;
    r.dustChargeIsGridFeatureAmplitude = d.dustChargeIsGridFeatureAmplitude;
    r.gridToTargetDistance = d.gridToTargetDistance;
    r.isReference = d.isReference;
    r.isReferenceForAlternateTarget = d.isReferenceForAlternateTarget;
    r.scalingFactor = static_cast<double>(d.scalingFactor);
    r.waveformModel = waveforms::zorvikWaveformModel(d.waveformModel);
    r.baselineTrendModel = detail::sameCase<z::TrendingModel>(d.baselineTrendModel);
    return r;
}

// Stores a gain stage in the fields of a waveform record, combining the stage's own values with
// the unit, data source and conversion of the waveform definition it belongs to.
zorvikmodels::ZorvikWaveformDefinitionDTO content(const GainStageDefinition& stage, const WaveformDefinition& definition,
                                                   const platform::UUID& instrumentID) {
    namespace z = zorvikmodels;
    z::ZorvikWaveformDefinitionDTO r;
    r.id = stage.uuid;
    r.instrumentID = instrumentID;
    // A stage has no name of its own, so the description of its waveform type fills the field. Its
    // identifier goes into the short name, from which gainStageDefinition restores it.
    r.name = std::string(platform::description(stage.waveformType));
    r.shortName = stage.identifier;
    // The symbol field carries the UUID of the waveform definition, which links the stage's record
    // to it. Do not show it as a symbol.
    r.symbol = definition.uuid.uuidString();
    r.unit = definition.unit;
    r.waveformType = detail::sameCase<z::WaveformType>(stage.waveformType);
    r.channel = z::AuxiliaryChannel::undefined;
    r.electrodeType = z::ElectrodeType::electrode;
    r.signalType = z::SignalType::collection;
    r.rawDataSource = detail::sameCase<z::RawDataSource>(definition.rawDataSource);
    r.rawDataConversionMethod = detail::sameCase<z::RawDataConversionMethod>(definition.rawDataConversionMethod);
    r.conversionFactor = static_cast<double>(definition.conversion);
    r.conversionTable = definition.conversionTable;
    r.isGainStageWaveform = true;
    r.stageNumber = stage.nr;
    // Widening a float to double loses nothing, so the gain and the clipping amplitude come back
    // exactly when narrowed again on reading.
    r.gain = static_cast<double>(stage.gain);
    r.offset = stage.offset;
    r.clippingAmplitude = static_cast<double>(stage.clippingAmplitude);
    r.gridToTargetDistance = 0.0;
    return r;
}

// The reverse of the gain-stage content above for the stage's own fields; the shared definition's
// unit, source and conversion are not read here.
GainStageDefinition gainStageDefinition(const zorvikmodels::ZorvikWaveformDefinitionDTO& r) {
    GainStageDefinition stage;
    stage.uuid = r.id.value_or(platform::UUID::random());
    // Without a short name the stage gets a generated identifier, so stages lacking one do not all
    // share an empty string.
    stage.identifier = r.shortName.value_or(processUniqueString());
    stage.nr = r.stageNumber.value_or(0);
    stage.gain = static_cast<float>(r.gain.value_or(1.0));
    stage.waveformType =
        r.waveformType ? detail::sameCase<waveforms::WaveformType>(*r.waveformType) : waveforms::WaveformType::undefined;
    // Scale, voltage, the three role flags and the merging flag are not in the record. They take
    // fixed values here, so a stage that had others loses them on a round trip.
    stage.scale = 1.0f;
    stage.voltage = 0.0f;
    stage.offset = r.offset.value_or(0.0);
    stage.clippingAmplitude = static_cast<float>(r.clippingAmplitude.value_or(0.0));
    stage.isDynode = stage.isAnode = stage.isConverter = false;
    stage.useForMerging = true;
    return stage;
}

} // namespace instruments

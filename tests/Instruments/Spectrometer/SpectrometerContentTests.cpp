/*
 * Checks the conversion between spectrometers with their waveform definitions and the flat records
 * that carry them elsewhere. Each test converts to a record, back from one, or both, and compares
 * what survives, what falls back to a default and what gets a new identity. One waveform record
 * type serves auxiliary, time-of-flight and gain stage definitions, marked by flags, and a
 * spectrometer record holds them in a single list in that order. Nested definitions travel as JSON
 * text, so broken text fails when it is read and values without a JSON form fail when they are
 * written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerTestSupport.hpp"
#include "Instruments/Spectrometer/WaveformDefinitionContent.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/JSONCoding.hpp"

using namespace instruments;
namespace z = zorvikmodels;

namespace {

// Fills fields with values other than the defaults, so that a field lost in conversion does not
// pass unnoticed.
WaveformDefinition auxiliary() {
    WaveformDefinition d;
    d.name = "Ion grid";
    d.shortName = "QI";
    d.symbol = "Q";
    d.unit = "C";
    d.channel = AuxiliaryChannel::wf4;
    d.waveformType = waveforms::WaveformType::ionGridWaveform;
    d.electrodeType = AuxiliaryElectrodeType::grid;
    d.signalType = SignalType::influence;
    d.transmission = 0.1f;
    d.conversion = 2.0f;
    d.hasImpactChargeFeature = true;
    d.isReferenceForAlternateTarget = true;
    d.scalingFactor = 0.5f;
    d.gridToTargetDistance = 0.3;
    d.waveformModel = waveforms::WaveformModel::Kind::diffuse;
    d.baselineTrendModel = waveforms::TrendingModel::sineLinear;
    auto parameter = std::make_shared<numericalmethods::ParameterInfo>();
    parameter->setValue(3.5);
    d.waveformModelParameterInfo = {parameter};
    GridSensorDefinition sensor;
    sensor.name = "sensor";
    d.gridSensorDefinition = sensor;
    return d;
}

} // namespace

TEST(WaveformDefinitionContent, AuxiliaryRecordRoundTrip) {
    const auto d = auxiliary();
    const platform::UUID instrument;
    // With true the definition is written in its auxiliary form; with false it takes the reduced
    // time-of-flight form.
    const auto r = content(d, instrument, true);
    EXPECT_TRUE(r.isAuxiliaryWaveform);
    EXPECT_FALSE(r.isTimeOfFlightWaveform);
    EXPECT_EQ(r.instrumentID, instrument);
    // The float 0.1f is widened to double, which gives 0.10000000149011612 and not the double
    // nearest to 0.1. Narrowing it on the way back restores the same float.
    EXPECT_EQ(r.transmission, 0.10000000149011612);
    EXPECT_EQ(r.channel, z::AuxiliaryChannel::wf4);
    EXPECT_EQ(r.waveformModel, z::WaveformModel::diffuse);
    ASSERT_EQ(r.waveformModelParameterInfo.size(), 1u);
    // The sensor is stored as text in an optional, and its name is checked after the way back.
    ASSERT_TRUE(r.gridSensorDefinition);

    const auto back = waveformDefinition(r);
    EXPECT_EQ(back.uuid, d.uuid);
    EXPECT_EQ(back.name, d.name);
    EXPECT_EQ(back.shortName, d.shortName);
    EXPECT_EQ(back.channel, d.channel);
    EXPECT_EQ(back.waveformType, d.waveformType);
    EXPECT_EQ(back.electrodeType, d.electrodeType);
    EXPECT_EQ(back.signalType, d.signalType);
    EXPECT_EQ(back.transmission, d.transmission);
    EXPECT_EQ(back.conversion, d.conversion);
    EXPECT_EQ(back.scalingFactor, d.scalingFactor);
    EXPECT_TRUE(back.isReferenceForAlternateTarget);
    EXPECT_EQ(back.waveformModel, d.waveformModel);
    EXPECT_EQ(back.baselineTrendModel, d.baselineTrendModel);
    EXPECT_EQ(back.gridSensorDefinition->name, "sensor");
    ASSERT_EQ(back.waveformModelParameterInfo.size(), 1u);
    // The parameters go through text, so the result holds new objects and is compared by value,
    // not by pointer.
    EXPECT_EQ(back.waveformModelParameterInfo[0]->value(), 3.5);
}

TEST(WaveformDefinitionContent, WhatTheRecordCannotCarry) {
    auto d = auxiliary();
    // These three fields are set away from their defaults, because only then does reading back
    // true, empty and "" show that the record drops them.
    d.fixedGainRecording = false;
    d.minimumNoise = 0.2;
    d.processingScript = "x";
    d.waveformModel = waveforms::WaveformModel::userModel(platform::UUID());
    const auto back = waveformDefinition(content(d, platform::UUID(), true));
    EXPECT_TRUE(back.fixedGainRecording);
    EXPECT_FALSE(back.minimumNoise);
    EXPECT_EQ(back.processingScript, "");
    EXPECT_TRUE(back.waveformModel.isUserModel());
    // The record keeps that this is a user model but not which one, so the restored model has
    // another id and compares unequal.
    EXPECT_NE(back.waveformModel, d.waveformModel);

    d.waveformModel = waveforms::WaveformModel::Kind::triangularGridFeature;
    // A model without a counterpart in the record becomes none, without an error.
    EXPECT_EQ(content(d, platform::UUID(), true).waveformModel, z::WaveformModel::none);

    // The time-of-flight form carries only the conversion settings.
    const auto tof = content(d, platform::UUID(), false);
    EXPECT_TRUE(tof.isTimeOfFlightWaveform);
    EXPECT_EQ(tof.channel, z::AuxiliaryChannel::undefined);
    EXPECT_FALSE(tof.waveformType);
    EXPECT_FALSE(tof.shortName);
    EXPECT_EQ(tof.gridToTargetDistance, 0.0);
    EXPECT_TRUE(tof.waveformModelParameterInfo.empty());
    const auto tofBack = waveformDefinition(tof);
    // Channel and waveform type cannot be recovered from this form and come back as undefined.
    EXPECT_EQ(tofBack.channel, AuxiliaryChannel::undefined);
    EXPECT_EQ(tofBack.waveformType, waveforms::WaveformType::undefined);
}

TEST(WaveformDefinitionContent, RecordWithoutOptionals) {
    z::ZorvikWaveformDefinitionDTO r;
    r.name = "bare";
    const auto d = waveformDefinition(r);
    EXPECT_EQ(d.shortName, "");
    EXPECT_EQ(d.waveformType, waveforms::WaveformType::undefined);
    EXPECT_EQ(d.transmission, 0.0f);
    // Conversion and scaling factor fall back to 1, which leaves a product unchanged, while a
    // missing transmission becomes 0.
    EXPECT_EQ(d.conversion, 1.0f);
    EXPECT_EQ(d.scalingFactor, 1.0f);
    EXPECT_FALSE(d.hasImpactChargeFeature || d.isReference || d.hasBulge);
    EXPECT_FALSE(d.gridSensorDefinition);
    // Without an id in the record each conversion makes up a new one, so two results from the same
    // record are not the same definition.
    EXPECT_NE(d.uuid, waveformDefinition(r).uuid);
}

TEST(WaveformDefinitionContent, GridSensorTextsThatDoNotDecode) {
    z::ZorvikWaveformDefinitionDTO r;
    // Text that is not JSON at all. The "{}" further down is valid JSON without the required keys
    // and gives a different message.
    r.gridSensorDefinition = "{";
    try {
        waveformDefinition(r);
        FAIL();
    } catch (const ZorvikInstrumentError& error) {
        EXPECT_EQ(error.kind(), ZorvikInstrumentError::Kind::failedJSONDecoding);
        // Only the start is compared, since what follows comes from the parser. The payload has
        // this text alone, and what() puts the kind in front.
        EXPECT_EQ(error.payload().rfind("Failed to decode gridSensorDefinition data because it appears to be invalid JSON \u2013 ", 0), 0u);
        EXPECT_EQ(std::string(error.what()).rfind("JSON decoding failed: ", 0), 0u);
    }
    r.gridSensorDefinition = "{}";
    try {
        waveformDefinition(r);
        FAIL();
    } catch (const ZorvikInstrumentError& error) {
        EXPECT_EQ(error.payload().rfind("Failed to decode gridSensorDefinition data due to missing key '", 0), 0u);
    }
    // The sensor text is removed so that the failure can come only from the parameter list. That
    // failure stays a plain DecodingError and is not wrapped.
    r.gridSensorDefinition.reset();
    r.waveformModelParameterInfo = {"not json"};
    EXPECT_THROW(waveformDefinition(r), platform::DecodingError);
}

TEST(WaveformDefinitionContent, GainStageRecords) {
    GainStageDefinition stage;
    stage.nr = 2;
    stage.gain = 10;
    stage.offset = 0.5;
    stage.waveformType = waveforms::WaveformType::lowGainWaveform;
    WaveformDefinition shared;
    shared.unit = "V";
    const auto r = content(stage, shared, platform::UUID());
    // A gain stage has no name here; the record takes one from its waveform type.
    EXPECT_EQ(r.name, "Low Gain Waveform");
    EXPECT_EQ(r.stageNumber, 2);
    EXPECT_TRUE(r.isGainStageWaveform);
    EXPECT_EQ(r.channel, z::AuxiliaryChannel::undefined);
    // The symbol field of a stage record holds the uuid of the shared definition, so it must not
    // be read as a display symbol.
    EXPECT_EQ(r.symbol, shared.uuid.uuidString());
    const auto back = gainStageDefinition(r);
    EXPECT_EQ(back.uuid, stage.uuid);
    EXPECT_EQ(back.identifier, stage.identifier);
    EXPECT_EQ(back.gain, 10.0f);
    EXPECT_EQ(back.waveformType, stage.waveformType);

    z::ZorvikWaveformDefinitionDTO bare;
    const auto a = gainStageDefinition(bare), b = gainStageDefinition(bare);
    // Like the uuid elsewhere, a missing identifier is made up anew for each conversion.
    EXPECT_NE(a.identifier, b.identifier);
    EXPECT_EQ(a.gain, 1.0f);
    EXPECT_EQ(a.clippingAmplitude, 0.0f);
}

TEST(SpectrometerContent, RoundTripKeepsWhatTheRecordCarries) {
    EXPECT_EQ(Spectrometer::contentName(), "Instrument DTO");
    auto values = testsupport::sampleValues();
    values.auxiliaryDefinitions = {auxiliary(), auxiliary()};
    // The second definition gets its own uuid, so the check after the way back can tell the two
    // apart.
    values.auxiliaryDefinitions[1].uuid = platform::UUID();
    values.dynodesDefinition.push_back(GainStageDefinition());
    // The record has a single flag for variable stretch. A script sets it, but on the way back the
    // flag can only mean variable, and the script text is gone.
    values.stretchParameterType = StretchParameterType::script;
    // Without need for spice data both body names are left out of the record. Reading it back
    // gives false again, and the spacecraft falls back to cassini.
    values.needsSpiceData = false;
    const Spectrometer original(values);
    const auto r = original.content();

    // Stops the test on another count, because the indices below reach up to 5. The sample brings
    // two stages and one more was added, so 2 + 1 + 3 = 6.
    ASSERT_EQ(r.waveforms.size(), 6u); // auxiliary, auxiliary, time of flight, three stages
    EXPECT_TRUE(r.waveforms[1].isAuxiliaryWaveform);
    EXPECT_TRUE(r.waveforms[2].isTimeOfFlightWaveform);
    EXPECT_TRUE(r.waveforms[5].isGainStageWaveform);
    EXPECT_TRUE(r.hasVariableStretch);
    EXPECT_FALSE(r.spiceSC || r.spiceOrigin);
    EXPECT_EQ(r.polarity, z::SpectrometerPolarity::dual);

    const auto back = Spectrometer::fromContent(r);
    EXPECT_EQ(back->uuid(), original.uuid());
    EXPECT_EQ(back->name(), original.name());
    EXPECT_EQ(back->version(), original.version());
    EXPECT_EQ(back->sensorResponseTime(), original.sensorResponseTime());
    EXPECT_EQ(back->sensitiveArea(), original.sensitiveArea());
    EXPECT_EQ(back->adcNoise(), original.adcNoise());
    EXPECT_EQ(back->polarity(), original.polarity());
    EXPECT_EQ(back->sensorType(), original.sensorType());
    EXPECT_EQ(back->timeRange(), original.timeRange());
    EXPECT_EQ(back->stretchParameterType(), StretchParameterType::variable);
    EXPECT_EQ(back->stretchParameterScript(), "");
    EXPECT_FALSE(back->needsSpiceData());
    EXPECT_EQ(back->spiceSC(), spice::SpiceObject::cassini);
    EXPECT_TRUE(back->electrodeDefinitions() == original.electrodeDefinitions());
    // Artefacts are held by pointer, so they are compared by content.
    EXPECT_TRUE(testsupport::sameValue(back->artefacts(), original.artefacts()));
    EXPECT_EQ(back->orbitObservables(), original.orbitObservables());
    ASSERT_EQ(back->auxiliaryDefinitions().size(), 2u);
    EXPECT_EQ(back->auxiliaryDefinitions()[1].uuid, values.auxiliaryDefinitions[1].uuid);
    ASSERT_EQ(back->dynodesDefinition().size(), 3u);
    EXPECT_EQ(back->dynodesDefinition()[1].nr, 2);
    // Not carried by the record.
    EXPECT_EQ(back->catalogVersion(), 0.0f);
    EXPECT_EQ(back->revision(), 0);
    EXPECT_FALSE(back->impactTarget());
    EXPECT_EQ(back->sensitiveAreaTable(), "");
    // The shared gain stage definition is created anew, so its uuid no longer equals the original
    // one.
    EXPECT_NE(back->gainStageWaveformDefinition().uuid, original.gainStageWaveformDefinition().uuid);
}

TEST(SpectrometerContent, RecordDefaults) {
    Spectrometer s;
    // An empty range is written as an absent value, not as an empty list.
    s.setStretchParameterRange({});
    const auto r = s.content();
    // Even a spectrometer without auxiliary definitions or stages writes its time-of-flight
    // waveform.
    ASSERT_EQ(r.waveforms.size(), 1u);
    EXPECT_TRUE(r.waveforms[0].isTimeOfFlightWaveform);
    EXPECT_FALSE(r.hasVariableStretch);
    EXPECT_FALSE(r.stretchParameterRange);
    EXPECT_FALSE(r.adcNoise);
    EXPECT_TRUE(r.orbitObservables.empty());

    z::ZorvikInstrumentDTO bare;
    // The text names no known body, so the spacecraft falls back to cassini without an error, and
    // needsSpiceData is true all the same.
    bare.spiceSC = "no such body anywhere";
    const auto back = Spectrometer::fromContent(bare);
    EXPECT_EQ(back->stretchParameterType(), StretchParameterType::fix);
    EXPECT_EQ(back->stretchParameterRange(), (std::vector<double>{0.0006, 0.000001}));
    EXPECT_EQ(back->stretchParameter(), 0.0000007);
    EXPECT_EQ(back->timeRange(), (std::vector<double>{0.0, 0.0000064}));
    EXPECT_EQ(back->sensorGain(), 0.0f);
    EXPECT_TRUE(back->needsSpiceData());
    EXPECT_EQ(back->spiceSC(), spice::SpiceObject::cassini);
    EXPECT_FALSE(back->orbitObservables());
    EXPECT_TRUE(back->adcNoise().empty());
    EXPECT_EQ(back->spectrumDefinition().name, WaveformDefinition().name);
}

TEST(SpectrometerContent, FailuresAreReported) {
    z::ZorvikInstrumentDTO record;
    record.electrodeDefinitions = {"not json"};
    EXPECT_THROW(Spectrometer::fromContent(record), platform::DecodingError);

    // An electrode definition that cannot be written fails the record instead of emptying the list.
    Spectrometer s;
    ElectrodeDefinition good, bad;
    good.name = "good";
    s.setElectrodeDefinitions({good, bad});
    // Both definitions can be written, the one without a name too, so the count is 2.
    EXPECT_EQ(s.content().electrodeDefinitions.size(), 2u);
    // JSON has no form for NaN, so encoding this artefact throws and content() passes the error on
    // instead of leaving the artefact out.
    s.setArtefacts({std::make_shared<waveforms::ArtefactDefinition>(platform::UUID(), "nan",
                                                                    std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0f)});
    EXPECT_THROW(s.content(), platform::EncodingError);
}

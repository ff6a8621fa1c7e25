#pragma once

// The stored properties of a spectrometer, declared once. Each row:
//   X(Type, name, Name, initial value, read rule)
// The coding key of a property is its name. The rows are in the order in which a coded record is
// read (so the first missing required key is the one a decoding error names); the read rules:
//   required   missing or mistyped fails the decoding
//   nullable   an optional property: a missing key or null gives none; written as null when absent
//   fallback   a missing key or null keeps the initial value (uuid: a new random one)
// `spectrumDefinition` is the one property without a box; it has its own row macro.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomUnits/Polarity.hpp"
#include "Instruments/ElectrodeDefinition.hpp"
#include "Instruments/GainStageDefinition.hpp"
#include "Instruments/InstrumentEnumerations.hpp"
#include "Instruments/WaveformDefinition.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Items/SpiceItem.hpp"
#include "Waveforms/ArtefactDefinition.hpp"

namespace instruments::spectrometerfields {
using Text = std::string;
using OptionalText = std::optional<std::string>;
using OptionalInteger = std::optional<std::int64_t>;
using Doubles = std::vector<double>;
using Floats = std::vector<float>;
using GainStages = std::vector<GainStageDefinition>;
using WaveformDefinitions = std::vector<WaveformDefinition>;
using ElectrodeDefinitions = std::vector<ElectrodeDefinition>;
using Artefacts = std::vector<std::shared_ptr<waveforms::ArtefactDefinition>>;
using OrbitObservables = std::optional<std::vector<spice::SpiceItem>>;
} // namespace instruments::spectrometerfields

// Before `spectrumDefinition`.
#define VELO_SPECTROMETER_FIELDS_A(X)                                                                                 \
    X(platform::UUID, uuid, Uuid, platform::UUID::random(), fallback)                                                 \
    X(Text, name, Name, "Unknown", required)                                                                          \
    X(Text, family, Family, "Unknown", required)                                                                      \
    X(std::int64_t, version, Version, 1, required)                                                                    \
    X(SpectrometerType, spectrometerType, SpectrometerType, SpectrometerType::unknown, required)                      \
    X(customunits::Polarity, polarity, Polarity, customunits::Polarity::positive, required)                           \
    X(SensorType, sensorType, SensorType, SensorType::unknown, required)                                              \
    X(Text, sensorIdentifier, SensorIdentifier, Text(), required)                                                     \
    X(float, sensorResponseTime, SensorResponseTime, 2e-8f, required)                                                 \
    X(float, sensorGain, SensorGain, 1000000.0f, required)                                                            \
    X(std::int64_t, dynodesNumber, DynodesNumber, 0, required)                                                        \
    X(bool, isGainStage, IsGainStage, true, fallback)                                                                 \
    X(WaveformDefinition, gainStageWaveformDefinition, GainStageWaveformDefinition, WaveformDefinition(), fallback)   \
    X(GainStages, dynodesDefinition, DynodesDefinition, GainStages(), required)                                       \
    X(OptionalText, targetMaterial, TargetMaterial, std::nullopt, nullable)                                           \
    X(OptionalInteger, impactTarget, ImpactTarget, std::nullopt, nullable)                                            \
    X(ReferenceTime, referenceTime, ReferenceTime, ReferenceTime::spectrum, required)                                 \
    X(bool, hasTimeRange, HasTimeRange, false, required)                                                              \
    X(Doubles, timeRange, TimeRange, (Doubles{0.0, 6.4e-6}), required)                                                \
    X(bool, hasMassRange, HasMassRange, false, required)                                                              \
    X(Doubles, massRange, MassRange, (Doubles{0.0, 500.0}), required)                                                 \
    X(StretchParameterType, stretchParameterType, StretchParameterType, StretchParameterType::fix, required)          \
    X(double, stretchParameter, StretchParameter, 8e-7, required)                                                     \
    X(Doubles, stretchParameterRange, StretchParameterRange, (Doubles{0.0006, 1e-6}), required)                       \
    X(Text, stretchParameterScript, StretchParameterScript, Text(), required)                                         \
    X(bool, hasAdcNoise, HasAdcNoise, false, required)                                                                \
    X(Floats, adcNoise, AdcNoise, Floats(), required)                                                                 \
    X(bool, hasPreprocessedData, HasPreprocessedData, false, required)

// After `spectrumDefinition`.
#define VELO_SPECTROMETER_FIELDS_B(X)                                                                                 \
    X(Artefacts, artefacts, Artefacts, Artefacts(), required)                                                         \
    X(bool, isArticulatable, IsArticulatable, false, required)                                                        \
    X(float, sensitiveArea, SensitiveArea, 1.0f, required)                                                            \
    X(Text, sensitiveAreaTable, SensitiveAreaTable, Text(), required)                                                 \
    X(bool, needsLabData, NeedsLabData, false, required)                                                              \
    X(double, accelerationLength, AccelerationLength, 0.0, fallback)                                                  \
    X(double, reflectronLength, ReflectronLength, 0.0, fallback)                                                      \
    X(WaveformDefinitions, auxiliaryDefinitions, AuxiliaryDefinitions, WaveformDefinitions(), required)               \
    X(ElectrodeDefinitions, electrodeDefinitions, ElectrodeDefinitions, ElectrodeDefinitions(), required)             \
    X(bool, needsSpiceData, NeedsSpiceData, false, required)                                                          \
    X(spice::SpiceObject, spiceSC, SpiceSC, spice::SpiceObject::cassini, required)                                    \
    X(spice::SpiceObject, spiceOrigin, SpiceOrigin, spice::SpiceObject::saturn, required)                             \
    X(OrbitObservables, orbitObservables, OrbitObservables, std::nullopt, nullable)                                   \
    X(EventDataSource, eventDataSource, EventDataSource, EventDataSource::scopeData, fallback)                         \
    X(OptionalText, notes, Notes, std::nullopt, nullable)                                                             \
    X(float, catalogVersion, CatalogVersion, 0.0f, required)                                                          \
    X(std::int64_t, revision, Revision, 0, required)                                                                  \
    X(platform::Date, lastSaved, LastSaved, platform::Date::now(), required)                                          \
    X(Text, lastRevisedBy, LastRevisedBy, Text(), required)

// The boxed properties, in record order with the spectrum definition left out.
#define VELO_SPECTROMETER_BOXED_FIELDS(X) VELO_SPECTROMETER_FIELDS_A(X) VELO_SPECTROMETER_FIELDS_B(X)

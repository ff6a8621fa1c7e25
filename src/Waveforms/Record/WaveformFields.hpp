#pragma once

// The stored fields of a waveform record, declared once. Waveform.hpp generates from these
// tables the boxes and their accessors, the all-fields contents, copying and the archive coding.
//
// X(type, name, Name, initial value, archive key, archive rule): the key is empty for a field that
// is not archived (and not set by the all-fields initialiser). Rules:
//   required      always written; reading fails without it
//   nullable      written as null when absent; missing or null reads as absent
//   defaulted     always written; missing reads as the initial value
//   blob          samples as little-endian bytes, written when not empty; missing reads as empty
//   optionalBlob  samples as little-endian bytes, written when present; missing reads as absent
//   ifPresent     written when present; missing reads as absent
//   notArchived   neither written nor read

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Waveforms/ArtefactDefinition.hpp"
#include "Waveforms/Feature.hpp"
#include "Waveforms/Models/TrendingModel.hpp"
#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/RawData.hpp"
#include "Waveforms/Record/WaveformValueTypes.hpp"

namespace waveforms::fieldtypes {
using OptionalText = std::optional<std::string>;
using OptionalTimes = std::optional<std::vector<double>>;
using OptionalCounts = std::optional<std::vector<std::uint16_t>>;
using Floats = std::vector<float>;
using OptionalFloats = std::optional<std::vector<float>>;
using Doubles = std::vector<double>;
using OptionalDoubles = std::optional<std::vector<double>>;
using PhysicalParameters = std::map<WaveformParameter, float>;
using OptionalDouble = std::optional<double>;
using OptionalInteger = std::optional<std::int64_t>;
using OptionalURL = std::optional<std::filesystem::path>;
using OptionalDate = std::optional<platform::Date>;
using OptionalNoise = std::optional<WaveformNoise>;
using Artefacts = std::vector<std::shared_ptr<ArtefactDefinition>>;
using Features = std::map<std::string, Feature>;
using OptionalParameterInfos = std::optional<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>>;
using OptionalGridParameters = std::optional<std::map<std::string, double>>;

/// How a field is archived (see the rules above).
enum class ArchiveRule { required, nullable, defaulted, blob, optionalBlob, ifPresent, notArchived };
} // namespace waveforms::fieldtypes

namespace waveforms {
// The field tables name their types unqualified.
using namespace fieldtypes;
} // namespace waveforms

// The 47 boxed fields, in declaration order. The sample-time box is set through
// setSampleTimesField(); setSampleTimes() is the edit that also resets t0 and dt.
#define VELO_WAVEFORM_BOXED_FIELDS(X)                                                                                  \
    X(platform::UUID, uuid, Uuid, platform::UUID::random(), "uuid", defaulted)                                         \
    X(std::int64_t, id, Id, 0, "id", required)                                                                         \
    X(OptionalText, identifier, Identifier, std::nullopt, "identifier", nullable)                                      \
    X(std::string, name, Name, std::string(), "name", required)                                                        \
    X(std::string, shortName, ShortName, std::string(), "shortName", required)                                         \
    X(bool, isEquidistant, IsEquidistant, true, "isEquidistant", defaulted)                                            \
    X(OptionalTimes, sampleTimes, SampleTimesField, std::nullopt, "sampleTimes", nullable)                             \
    X(float, gain, Gain, 1.0f, "gain", required)                                                                       \
    X(RawDataSource, rawDataSource, RawDataSource, RawDataSource::waveform, "rawDataSource", defaulted)                \
    X(float, conversionFactor, ConversionFactor, 1.0f, "conversionFactor", defaulted)                                  \
    X(std::string, conversionTable, ConversionTable, std::string(), "conversionTable", defaulted)                      \
    X(OptionalCounts, amplitudeDN, AmplitudeDN, std::nullopt, "amplitudeDN", optionalBlob)                             \
    X(std::uint16_t, maximumDNvalue, MaximumDNvalue, 65535, "maximumDNvalue", defaulted)                               \
    X(Floats, rawAmplitudesUnsafe, RawAmplitudesUnsafe, Floats(), "amplitude", blob)                                   \
    X(OptionalFloats, physicalAmplitudesUnsafe, PhysicalAmplitudesUnsafe, std::nullopt, "physicalAmplitudes", optionalBlob) \
    X(PhysicalParameters, physicalAmplitudeParametersUnsafe, PhysicalAmplitudeParametersUnsafe,                        \
      PhysicalParameters(), "physicalAmplitudeParameters", defaulted)                                                  \
    X(OptionalDouble, rawCompressionFactor, RawCompressionFactor, std::nullopt, "rawCompressionFactor", ifPresent)     \
    X(bool, isInverted, IsInverted, false, "isInverted", defaulted)                                                    \
    X(bool, changedGain, ChangedGain, false, "changedGain", defaulted)                                                 \
    X(double, diffT0, DiffT0, 0.0, "diffT0", required)                                                                 \
    X(double, diffDt, DiffDt, 0.0, "diffDt", required)                                                                 \
    X(Floats, diffAmplitude, DiffAmplitude, Floats(), "diffAmplitude", required)                                       \
    X(double, alpha, Alpha, 0.0, "alpha", required)                                                                    \
    X(std::int64_t, method, Method, 0, "method", required)                                                             \
    X(OptionalInteger, preProcessingShrinking, PreProcessingShrinking, std::nullopt, "preProcessingShrinking", nullable) \
    X(OptionalInteger, preProcessingDenoising, PreProcessingDenoising, std::nullopt, "preProcessingDenoising", nullable) \
    X(OptionalURL, scopeFileHigh, ScopeFileHigh, std::nullopt, "scopeFileHigh", nullable)                              \
    X(OptionalURL, scopeFileLow, ScopeFileLow, std::nullopt, "scopeFileLow", nullable)                                 \
    X(float, minLowGainAmplitude, MinLowGainAmplitude, 0.0f, "minLowGainAmplitude", required)                          \
    X(double, scopeStartOffset, ScopeStartOffset, 0.0, "scopeStartOffset", required)                                   \
    X(OptionalInteger, scopeChannel, ScopeChannel, std::nullopt, "", notArchived)                                      \
    X(OptionalDate, creationTime, CreationTime, std::nullopt, "creationTime", nullable)                                \
    X(double, baseLine, BaseLine, 0.0, "baseLine", required)                                                           \
    X(double, rmsNoise, RmsNoise, 0.0, "rmsNoise", required)                                                           \
    X(OptionalNoise, noiseModel, NoiseModel, std::nullopt, "noiseModel", nullable)                                     \
    X(OptionalDouble, physicalAmplitude2ions, PhysicalAmplitude2ions, std::nullopt, "physicalAmplitude2ions", nullable) \
    X(TrendingModel, trendingModel, TrendingModel, TrendingModel::none, "trendingModel", required)                     \
    X(OptionalFloats, trendingModelParameters, TrendingModelParameters, std::nullopt, "trendingModelParameters", nullable) \
    X(Artefacts, artifacts, Artifacts, Artefacts(), "artifacts", defaulted)                                            \
    X(Features, features, Features, Features(), "features", required)                                                  \
    X(OptionalParameterInfos, fitParametersInfo, FitParametersInfo, std::nullopt, "fitParametersInfo", nullable)       \
    X(OptionalDoubles, fitParameters, FitParameters, std::nullopt, "fitParameters", nullable)                          \
    X(OptionalDoubles, fitParameterUncertainties, FitParameterUncertainties, std::nullopt,                             \
      "fitParameterUncertainties", nullable)                                                                           \
    X(OptionalDouble, fitChi2, FitChi2, std::nullopt, "fitChi2", nullable)                                             \
    X(bool, isFitted, IsFitted, false, "isFitted", required)                                                           \
    X(OptionalGridParameters, gridFeatureParameters, GridFeatureParameters, std::nullopt,                              \
      "gridFeatureParameters", nullable)                                                                               \
    X(bool, isSelected, IsSelected, true, "isSelected", defaulted)

// The three published fields: every assignment is announced to their subscribers.
#define VELO_WAVEFORM_PUBLISHED_FIELDS(X)                                                                              \
    X(Doubles, t0, T0, Doubles(), "t0", required)                                                                      \
    X(Doubles, dt, Dt, Doubles(), "dt", required)                                                                      \
    X(RawDataConversionMethod, rawDataConversionMethod, RawDataConversionMethod, RawDataConversionMethod::none,        \
      "rawDataConversionMethod", defaulted)

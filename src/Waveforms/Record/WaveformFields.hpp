#pragma once

// The stored fields of a waveform record, declared once. Waveform.hpp generates from these
// tables the boxes and their accessors, the all-fields contents, copying and the archive coding.
//
// X(type, name, Name, initial value, archive key): the key is empty for a field that is not
// archived (and not set by the all-fields initialiser).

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
} // namespace waveforms::fieldtypes

namespace waveforms {
// The field tables name their types unqualified.
using namespace fieldtypes;
} // namespace waveforms

// The 47 boxed fields, in declaration order.
#define VELO_WAVEFORM_BOXED_FIELDS(X)                                                                           \
    X(platform::UUID, uuid, Uuid, platform::UUID::random(), "uuid")                                            \
    X(std::int64_t, id, Id, 0, "id")                                                                            \
    X(OptionalText, identifier, Identifier, std::nullopt, "identifier")                                         \
    X(std::string, name, Name, std::string(), "name")                                                           \
    X(std::string, shortName, ShortName, std::string(), "shortName")                                            \
    X(bool, isEquidistant, IsEquidistant, true, "isEquidistant")                                                \
    X(OptionalTimes, sampleTimes, SampleTimes, std::nullopt, "sampleTimes")                                     \
    X(float, gain, Gain, 1.0f, "gain")                                                                          \
    X(RawDataSource, rawDataSource, RawDataSource, RawDataSource::waveform, "rawDataSource")                    \
    X(float, conversionFactor, ConversionFactor, 1.0f, "conversionFactor")                                      \
    X(std::string, conversionTable, ConversionTable, std::string(), "conversionTable")                          \
    X(OptionalCounts, amplitudeDN, AmplitudeDN, std::nullopt, "amplitudeDN")                                    \
    X(std::uint16_t, maximumDNvalue, MaximumDNvalue, 65535, "maximumDNvalue")                                   \
    X(Floats, rawAmplitudesUnsafe, RawAmplitudesUnsafe, Floats(), "amplitude")                                  \
    X(OptionalFloats, physicalAmplitudesUnsafe, PhysicalAmplitudesUnsafe, std::nullopt, "physicalAmplitudes")   \
    X(PhysicalParameters, physicalAmplitudeParametersUnsafe, PhysicalAmplitudeParametersUnsafe,                 \
      PhysicalParameters(), "physicalAmplitudeParameters")                                                      \
    X(OptionalDouble, rawCompressionFactor, RawCompressionFactor, std::nullopt, "rawCompressionFactor")         \
    X(bool, isInverted, IsInverted, false, "isInverted")                                                        \
    X(bool, changedGain, ChangedGain, false, "changedGain")                                                     \
    X(double, diffT0, DiffT0, 0.0, "diffT0")                                                                    \
    X(double, diffDt, DiffDt, 0.0, "diffDt")                                                                    \
    X(Floats, diffAmplitude, DiffAmplitude, Floats(), "diffAmplitude")                                          \
    X(double, alpha, Alpha, 0.0, "alpha")                                                                       \
    X(std::int64_t, method, Method, 0, "method")                                                                \
    X(OptionalInteger, preProcessingShrinking, PreProcessingShrinking, std::nullopt, "preProcessingShrinking")  \
    X(OptionalInteger, preProcessingDenoising, PreProcessingDenoising, std::nullopt, "preProcessingDenoising")  \
    X(OptionalURL, scopeFileHigh, ScopeFileHigh, std::nullopt, "scopeFileHigh")                                 \
    X(OptionalURL, scopeFileLow, ScopeFileLow, std::nullopt, "scopeFileLow")                                    \
    X(float, minLowGainAmplitude, MinLowGainAmplitude, 0.0f, "minLowGainAmplitude")                             \
    X(double, scopeStartOffset, ScopeStartOffset, 0.0, "scopeStartOffset")                                      \
    X(OptionalInteger, scopeChannel, ScopeChannel, std::nullopt, "")                                            \
    X(OptionalDate, creationTime, CreationTime, std::nullopt, "creationTime")                                   \
    X(double, baseLine, BaseLine, 0.0, "baseLine")                                                              \
    X(double, rmsNoise, RmsNoise, 0.0, "rmsNoise")                                                              \
    X(OptionalNoise, noiseModel, NoiseModel, std::nullopt, "noiseModel")                                        \
    X(OptionalDouble, physicalAmplitude2ions, PhysicalAmplitude2ions, std::nullopt, "physicalAmplitude2ions")   \
    X(TrendingModel, trendingModel, TrendingModel, TrendingModel::none, "trendingModel")                        \
    X(OptionalFloats, trendingModelParameters, TrendingModelParameters, std::nullopt, "trendingModelParameters") \
    X(Artefacts, artifacts, Artifacts, Artefacts(), "artifacts")                                                \
    X(Features, features, Features, Features(), "features")                                                     \
    X(OptionalParameterInfos, fitParametersInfo, FitParametersInfo, std::nullopt, "fitParametersInfo")         \
    X(OptionalDoubles, fitParameters, FitParameters, std::nullopt, "fitParameters")                             \
    X(OptionalDoubles, fitParameterUncertainties, FitParameterUncertainties, std::nullopt,                      \
      "fitParameterUncertainties")                                                                              \
    X(OptionalDouble, fitChi2, FitChi2, std::nullopt, "fitChi2")                                                \
    X(bool, isFitted, IsFitted, false, "isFitted")                                                              \
    X(OptionalGridParameters, gridFeatureParameters, GridFeatureParameters, std::nullopt,                       \
      "gridFeatureParameters")                                                                                  \
    X(bool, isSelected, IsSelected, true, "isSelected")

// The three published fields: every assignment is announced to their subscribers.
#define VELO_WAVEFORM_PUBLISHED_FIELDS(X)                                                                       \
    X(Doubles, t0, T0, Doubles(), "t0")                                                                         \
    X(Doubles, dt, Dt, Doubles(), "dt")                                                                         \
    X(RawDataConversionMethod, rawDataConversionMethod, RawDataConversionMethod, RawDataConversionMethod::none, \
      "rawDataConversionMethod")

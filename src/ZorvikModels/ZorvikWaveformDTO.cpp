#include "ZorvikModels/ZorvikWaveformDTO.hpp"

#include "ZorvikModels/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikWaveformDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id),
    ZORVIK_FIELD(eventID),
    ZORVIK_FIELD(definitionID),
    ZORVIK_FIELD(samplingTime),
    ZORVIK_FIELD(startTime),
    ZORVIK_FIELD(compression),
    ZORVIK_FIELD(amplitudes),
    ZORVIK_FIELD(amplitudesDN),
    ZORVIK_FIELD(times),
    ZORVIK_FIELD(isClipped),
    ZORVIK_FIELD(isInverted),
    ZORVIK_FIELD(changedGain),
    ZORVIK_FIELD(issues),
    ZORVIK_FIELD(isSelected),
    ZORVIK_FIELD(riseTime),
    ZORVIK_FIELD(maximumAmplitude),
    ZORVIK_FIELD(maximumAmplitudeDN),
    ZORVIK_FIELD(maximumAmplitudeTime),
    ZORVIK_FIELD(baseline),
    ZORVIK_FIELD(rmsNoise),
    ZORVIK_FIELD(baselineDN),
    ZORVIK_FIELD(rmsNoiseDN),
    ZORVIK_FIELD(impactFeatureAmplitude),
    ZORVIK_FIELD(impactFeatureAmplitudeDN),
    ZORVIK_FIELD(impactFeatureTime),
    ZORVIK_FIELD(gridFeatureAmplitude),
    ZORVIK_FIELD(gridFeatureAmplitudeDN),
    ZORVIK_FIELD(gridFeatureTime),
    ZORVIK_FIELD(gridFeatureParameters),
    ZORVIK_FIELD(dustFeatureAmplitude),
    ZORVIK_FIELD(dustFeatureAmplitudeDN),
    ZORVIK_FIELD(dustFeatureTime),
    ZORVIK_FIELD(baselineTrendModel),
    ZORVIK_FIELD(baselineTrendModelParameters),
    ZORVIK_FIELD(fitModel),
    ZORVIK_FIELD(fitParameters),
    ZORVIK_FIELD(fitParameterUncertainties),
    ZORVIK_FIELD(fitChi2),
    ZORVIK_FIELD(fitParametersInfo),
    ZORVIK_FIELD(createdAt),
    ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikWaveformDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikWaveformDTO ZorvikWaveformDTO::decode(platform::Decoder& decoder) { return detail::decodeRecord<ZorvikWaveformDTO>(decoder, fields); }

} // namespace zorvikmodels

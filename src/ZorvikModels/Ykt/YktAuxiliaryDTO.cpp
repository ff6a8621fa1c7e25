#include "ZorvikModels/Ykt/YktAuxiliaryDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"
#include "ZorvikModels/Ykt/RawValueHelpers.hpp"

namespace zorvikmodels {

namespace {

using Record = YktAuxiliaryDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields =
    std::make_tuple(ZORVIK_FIELD(name), ZORVIK_FIELD(length), ZORVIK_FIELD(amplitude), ZORVIK_FIELD(dnAmplitude),
                    ZORVIK_FIELD(time), ZORVIK_FIELD(maximumAmplitude), ZORVIK_FIELD(baseline), ZORVIK_FIELD(rmsNoise),
                    ZORVIK_FIELD(timeAt10PercentAmplitude), ZORVIK_FIELD(timeAt90PercentAmplitude),
                    ZORVIK_FIELD(timeAtMaximumAmplitude), ZORVIK_FIELD(preProcessingDenoising),
                    ZORVIK_FIELD(preProcessingShrinking), ZORVIK_FIELD(wfSwitch), ZORVIK_FIELD(fitParameters),
                    ZORVIK_FIELD(fitParameterUncertainties), ZORVIK_FIELD(fitModel), ZORVIK_FIELD(isFitted),
                    ZORVIK_FIELD(isClipped), ZORVIK_FIELD(amplitudeFactor), ZORVIK_FIELD(gridTimes),
                    ZORVIK_FIELD(gridAmplitudes), ZORVIK_FIELD(mass), ZORVIK_FIELD(speed), ZORVIK_FIELD(radius));
#undef ZORVIK_FIELD

} // namespace

void YktAuxiliaryDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

YktAuxiliaryDTO YktAuxiliaryDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<YktAuxiliaryDTO>(decoder, fields);
}

YktAuxiliaryDTO YktAuxiliaryDTO::fromRawValues(const RawValues& raw) {
    YktAuxiliaryDTO auxiliary;
    auxiliary.name = raw.name;
    auxiliary.length = raw.length;
    auxiliary.amplitude = raw.amplitude;
    auxiliary.dnAmplitude = raw.dnAmplitude;
    auxiliary.time = raw.time;
    auxiliary.maximumAmplitude = raw.maximumAmplitude;
    auxiliary.baseline = raw.baseline;
    auxiliary.rmsNoise = raw.rmsNoise;
    auxiliary.timeAt10PercentAmplitude = raw.timeAt10PercentAmplitude;
    auxiliary.timeAt90PercentAmplitude = raw.timeAt90PercentAmplitude;
    auxiliary.timeAtMaximumAmplitude = raw.timeAtMaximumAmplitude;
    auxiliary.preProcessingDenoising = raw.preProcessingDenoising;
    auxiliary.preProcessingShrinking = raw.preProcessingShrinking;
    auxiliary.wfSwitch = detail::compacted(raw.wfSwitch);
    auxiliary.fitParameters = detail::compacted(raw.fitParameters);
    auxiliary.fitParameterUncertainties = detail::compacted(raw.fitParameterUncertainties);
    auxiliary.fitModel = raw.fitModel;
    auxiliary.isFitted = detail::isCodeOne(raw.isFitted);
    // A complete signal (code 1) is not clipped; any other given code marks it clipped.
    auxiliary.isClipped = raw.isComplete.has_value() && *raw.isComplete != 1;
    auxiliary.amplitudeFactor = raw.ampFac;
    auxiliary.gridTimes = raw.gridTimes;
    auxiliary.gridAmplitudes = raw.gridAmplitudes;
    auxiliary.mass = raw.mass;
    auxiliary.speed = raw.speed;
    auxiliary.radius = raw.radius;
    return auxiliary;
}

} // namespace zorvikmodels

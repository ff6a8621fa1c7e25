#include "ZorvikModels/Ykt/YktEventDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"
#include "ZorvikModels/Ykt/RawValueHelpers.hpp"

namespace zorvikmodels {

namespace {

using Record = YktEventDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(eventClassifier), ZORVIK_FIELD(calibrationRating), ZORVIK_FIELD(eventRating),
    ZORVIK_FIELD(sclk), ZORVIK_FIELD(baseline), ZORVIK_FIELD(changed), ZORVIK_FIELD(generated), ZORVIK_FIELD(model),
    ZORVIK_FIELD(isNoiseEvent), ZORVIK_FIELD(mpLength), ZORVIK_FIELD(amplitude), ZORVIK_FIELD(dnAmplitude),
    ZORVIK_FIELD(time), ZORVIK_FIELD(preProcessingDenoising), ZORVIK_FIELD(preProcessingShrinking), ZORVIK_FIELD(nr),
    ZORVIK_FIELD(frameDescriptor), ZORVIK_FIELD(origin), ZORVIK_FIELD(compositionType),
    ZORVIK_FIELD(projectilePotential), ZORVIK_FIELD(projectileDeltaPotential), ZORVIK_FIELD(projectileSpeed),
    ZORVIK_FIELD(projectileDeltaSpeed), ZORVIK_FIELD(projectileMass), ZORVIK_FIELD(projectileDeltaMass),
    ZORVIK_FIELD(projectileCharge), ZORVIK_FIELD(projectileDeltaCharge), ZORVIK_FIELD(impactTarget),
    ZORVIK_FIELD(genBasl), ZORVIK_FIELD(rmsNoise), ZORVIK_FIELD(scaleId), ZORVIK_FIELD(stretchParameter),
    ZORVIK_FIELD(shiftParameter), ZORVIK_FIELD(refLine), ZORVIK_FIELD(lateTrigger), ZORVIK_FIELD(triggerChannel),
    ZORVIK_FIELD(backgroundModel), ZORVIK_FIELD(nModel), ZORVIK_FIELD(backgroundModelAmplitudes),
    ZORVIK_FIELD(backgroundModelTimes), ZORVIK_FIELD(clusterLength), ZORVIK_FIELD(instrumentSpecific),
    ZORVIK_FIELD(auxiliary), ZORVIK_FIELD(lines));
#undef ZORVIK_FIELD

} // namespace

void YktEventDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

YktEventDTO YktEventDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<YktEventDTO>(decoder, fields);
}

YktEventDTO YktEventDTO::fromRawValues(const RawValues& raw) {
    YktEventDTO event;
    event.id = raw.id;
    event.eventClassifier = raw.eventClassifier;
    event.calibrationRating = raw.calibrationRating;
    event.eventRating = raw.eventRating;
    event.sclk = raw.sclk;
    event.baseline = raw.baseline;
    event.changed = raw.changed;
    event.generated = raw.generated;
    event.model = raw.model;
    event.isNoiseEvent = raw.isNoiseEvent;
    event.mpLength = raw.mpLength;
    event.amplitude = raw.amplitude;
    event.dnAmplitude = raw.dnAmplitude;
    event.time = raw.time;
    event.preProcessingDenoising = raw.preProcessingDenoising;
    event.preProcessingShrinking = raw.preProcessingShrinking;
    event.nr = raw.nr;
    event.frameDescriptor = raw.fdescr;
    event.origin = raw.origin;
    event.compositionType = raw.compositionType;
    event.projectilePotential = raw.projectilePotential;
    event.projectileDeltaPotential = raw.projectileDeltaPotential;
    event.projectileSpeed = raw.projectileSpeed;
    event.projectileDeltaSpeed = raw.projectileDeltaSpeed;
    event.projectileMass = raw.projectileMass;
    event.projectileDeltaMass = raw.projectileDeltaMass;
    event.projectileCharge = raw.projectileCharge;
    event.projectileDeltaCharge = raw.projectileDeltaCharge;
    event.impactTarget = raw.impactTarget;
    event.genBasl = raw.genBasl;
    event.rmsNoise = raw.rmsNoise;
    event.scaleId = raw.scaleId;
    event.stretchParameter = raw.stretchParameter;
    event.shiftParameter = raw.shiftParameter;
    event.refLine = raw.refLine;
    event.lateTrigger = detail::isCodeOne(raw.lateTrigger);
    event.triggerChannel = raw.trigchannel;
    event.backgroundModel = raw.backgroundModel;
    event.nModel = raw.nModel;
    event.backgroundModelAmplitudes = detail::compacted(raw.modelA);
    event.backgroundModelTimes = detail::compacted(raw.modelT);
    // The service may send more model points than it counts; only the first nModel are valid.
    if (raw.nModel && *raw.nModel >= 1) {
        const auto count = static_cast<std::size_t>(*raw.nModel);
        if (event.backgroundModelAmplitudes.size() > count) event.backgroundModelAmplitudes.resize(count);
        if (event.backgroundModelTimes.size() > count) event.backgroundModelTimes.resize(count);
    }
    event.clusterLength = detail::compacted(raw.clusterLength);
    event.instrumentSpecific = raw.instrumentSpecific;
    event.auxiliary = raw.auxiliary;
    event.lines = raw.lines;
    return event;
}

} // namespace zorvikmodels

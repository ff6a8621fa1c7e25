#include "ZorvikModels/Ykt/YktLineDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = YktLineDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields =
    std::make_tuple(ZORVIK_FIELD(id), ZORVIK_FIELD(lineType), ZORVIK_FIELD(timeAtPeak), ZORVIK_FIELD(timesAtLeftFWHM),
                    ZORVIK_FIELD(timesAtRightFWHM), ZORVIK_FIELD(amplitude), ZORVIK_FIELD(machNumber),
                    ZORVIK_FIELD(amplitudeAtPeak), ZORVIK_FIELD(quality), ZORVIK_FIELD(area));
#undef ZORVIK_FIELD

} // namespace

void YktLineDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

YktLineDTO YktLineDTO::decode(platform::Decoder& decoder) { return detail::decodeRecord<YktLineDTO>(decoder, fields); }

YktLineDTO YktLineDTO::fromRawValues(const RawValues& raw) {
    const auto widen = [](const std::optional<float>& value) -> std::optional<double> {
        if (!value) return std::nullopt;
        return static_cast<double>(*value);
    };
    YktLineDTO line;
    line.id = raw.id;
    line.lineType = raw.lineType;
    line.timeAtPeak = widen(raw.timeAtPeak);
    line.timesAtLeftFWHM = widen(raw.timesAtLeftFWHM);
    line.timesAtRightFWHM = widen(raw.timesAtRightFWHM);
    line.amplitude = raw.amplitude;
    line.machNumber = widen(raw.machNumber);
    line.amplitudeAtPeak = raw.amplitudeAtPeak;
    line.quality = raw.quality;
    line.area = widen(raw.area);
    return line;
}

} // namespace zorvikmodels

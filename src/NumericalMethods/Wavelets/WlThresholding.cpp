/*
 * Turns shrinkage rules into display text and coded integers, and back from integers; both ways in
 * test for 0 to 4.
 */
#include "NumericalMethods/Wavelets/WlThresholding.hpp"

#include "Platform/Coding/Coding.hpp"

namespace numericalmethods {

std::optional<WlThresholding> wlThresholdingFromRawValue(std::int64_t raw) {
    // The test must precede the cast: casting 5 would compile and give a rule that no case below
    // handles.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<WlThresholding>(raw);
}

std::string_view description(WlThresholding rule) {
    switch (rule) {
    case WlThresholding::visu: return "Visually Adaptive";
    case WlThresholding::sure: return "SURE";
    case WlThresholding::hybrid: return "Hybrid";
    case WlThresholding::minMax: return "MinMax";
    case WlThresholding::mad: return "MAD";
    }
    // Reached just for a value with no enumerator.
    return "";
}

} // namespace numericalmethods

namespace platform {

void Codable<numericalmethods::WlThresholding>::encode(Encoder& encoder, const numericalmethods::WlThresholding& value) {
    encodeRawValue(encoder, value);
}

numericalmethods::WlThresholding Codable<numericalmethods::WlThresholding>::decode(Decoder& decoder) {
    // Same bounds as wlThresholdingFromRawValue; a new rule has to widen both.
    return decodeRawValue<numericalmethods::WlThresholding>(decoder, "WlThresholding", [](std::int64_t raw) { return 0 <= raw && raw <= 4; });
}

} // namespace platform

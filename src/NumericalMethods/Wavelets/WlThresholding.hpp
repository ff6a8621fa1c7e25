#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace numericalmethods {

/// Wavelet-shrinkage rules; stored and coded as the raw value.
enum class WlThresholding : std::int64_t {
    visu = 0,
    sure = 1,
    hybrid = 2,
    minMax = 3,
    mad = 4,
};

/// Every rule in raw-value order.
inline constexpr std::array<WlThresholding, 5> wlThresholdingAllCases{
    WlThresholding::visu, WlThresholding::sure, WlThresholding::hybrid, WlThresholding::minMax, WlThresholding::mad};

constexpr std::int64_t rawValue(WlThresholding rule) { return static_cast<std::int64_t>(rule); }
constexpr std::int64_t id(WlThresholding rule) { return rawValue(rule); }
/// The rule of a raw value; nothing outside 0…4.
std::optional<WlThresholding> wlThresholdingFromRawValue(std::int64_t rawValue);

/// "Visually Adaptive", "SURE", "Hybrid", "MinMax", "MAD".
std::string_view description(WlThresholding rule);
inline std::string_view name(WlThresholding rule) { return description(rule); }

} // namespace numericalmethods

namespace platform {
class Encoder;
class Decoder;
template <typename T> struct Codable;

/// Coded as the raw value; any other integer is data corrupted.
template <> struct Codable<numericalmethods::WlThresholding> {
    static void encode(Encoder& encoder, const numericalmethods::WlThresholding& value);
    static numericalmethods::WlThresholding decode(Decoder& decoder);
};
} // namespace platform

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

/// Wavelet families of the orthonormal wavelet transforms; stored and coded as the raw value.
enum class WlWaveletType : std::int64_t {
    haar = 0,
    beylkin = 1,
    coiflet = 2,
    daubechies = 3,
    symlet = 4,
    vaidyanathan = 5,
    battle = 6,
};

/// Every family in raw-value order.
inline constexpr std::array<WlWaveletType, 7> wlWaveletTypeAllCases{
    WlWaveletType::haar,   WlWaveletType::beylkin,      WlWaveletType::coiflet, WlWaveletType::daubechies,
    WlWaveletType::symlet, WlWaveletType::vaidyanathan, WlWaveletType::battle};

constexpr std::int64_t rawValue(WlWaveletType type) { return static_cast<std::int64_t>(type); }
/// The identity of a family is its raw value.
constexpr std::int64_t id(WlWaveletType type) { return rawValue(type); }
/// The family of a raw value; nothing outside 0…6.
std::optional<WlWaveletType> wlWaveletTypeFromRawValue(std::int64_t rawValue);

/// "Haar", "Beylkin", "Coiflet", "Daubechies", "Symlet", "Vaidyanathan", "Battle".
std::string_view description(WlWaveletType type);
inline std::string_view name(WlWaveletType type) { return description(type); }

/// True for the families whose member is chosen by a parameter.
bool hasParameters(WlWaveletType type);
/// The parameters that select a member of the family, increasing; empty for the others.
std::vector<std::int64_t> validParameterNumber(WlWaveletType type);

/// The normalised low-pass quadrature-mirror filter of the family (unit Euclidean norm, coefficients
/// summing to √2). The parameter selects the member of Coiflet, Daubechies, Symlet and Battle; a value
/// outside the accepted set is logged and the family's default member is built instead. It is ignored
/// for the other families.
std::vector<float> makeOrthonormalWaveletFilter(WlWaveletType type, std::int64_t parameter);

} // namespace numericalmethods

namespace platform {
class Encoder;
class Decoder;
template <typename T> struct Codable;

/// Coded as the raw value; any other integer is data corrupted.
template <> struct Codable<numericalmethods::WlWaveletType> {
    static void encode(Encoder& encoder, const numericalmethods::WlWaveletType& value);
    static numericalmethods::WlWaveletType decode(Decoder& decoder);
};
} // namespace platform

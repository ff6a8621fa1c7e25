#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"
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

} // namespace numericalmethods

/// allCases in raw-value order; any other integer is data corrupted.
template <> struct platform::EnumerationTraits<numericalmethods::WlWaveletType> {
    using E = numericalmethods::WlWaveletType;
    static constexpr std::string_view name = "WlWaveletType";
    static constexpr EnumerationCase<E> cases[]{
        {E::haar, "Haar"},
        {E::beylkin, "Beylkin"},
        {E::coiflet, "Coiflet"},
        {E::daubechies, "Daubechies"},
        {E::symlet, "Symlet"},
        {E::vaidyanathan, "Vaidyanathan"},
        {E::battle, "Battle"},
    };
};

namespace numericalmethods {

using platform::description;
using platform::rawValue;

/// The identity of a family is its raw value.
constexpr std::int64_t id(WlWaveletType type) { return rawValue(type); }
/// "Haar", "Beylkin", "Coiflet", "Daubechies", "Symlet", "Vaidyanathan", "Battle".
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

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

/// How the sample uncertainties of a line-shape fit are set: one constant (gaussian) or
/// from the counts of each sample (poisson). Stored as its integer raw value.
enum class LineShapeNoiseModel : std::int64_t { gaussian = 0, poisson = 1 };

/// Per-sample uncertainties: gaussian gives every sample σmin; poisson gives
/// max(√|y|/√poissonScale, σmin).
std::vector<double> uncertainties(LineShapeNoiseModel model, std::span<const double> y, double sigma,
                                  double poissonScale);
std::vector<float> uncertainties(LineShapeNoiseModel model, std::span<const float> y, float sigma,
                                 double poissonScale);

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::LineShapeNoiseModel> {
    using E = chemistry::LineShapeNoiseModel;
    static constexpr std::string_view name = "LineShapeNoiseModel";
    static std::span<const EnumerationCase<E>> cases() {
        static constexpr std::array<EnumerationCase<E>, 2> table{{{E::gaussian, "Gaussian"}, {E::poisson, "Poisson"}}};
        return table;
    }
};

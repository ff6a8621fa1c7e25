#pragma once

// How the probability of detecting a line depends on the control parameter: a step at a lower
// or an upper threshold, or a Fermi curve (logistic in ln x) fixed by its 10 % and 90 % values.
// Thresholds are kept by the model's owner as a list of values of the control parameter.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Storage/IntegerColumn.hpp"
#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/RichText.hpp"

namespace chemistry {

enum class ThresholdModel : std::int64_t { lowerThreshold = 1, upperThreshold = 2, fermi = 3, undefined = 4 };

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::ThresholdModel> {
    using E = chemistry::ThresholdModel;
    static constexpr std::string_view name = "ThresholdModel";
    static constexpr EnumerationCase<E> cases[]{{E::lowerThreshold, "Lower Threshold"},
                                                {E::upperThreshold, "Upper Threshold"},
                                                {E::fermi, "Fermi Model"},
                                                {E::undefined, "Undefined"}};
};

namespace chemistry {

/// Integers other than 1...4 (0 included) read as lowerThreshold.
using ThresholdModelColumn = IntegerColumn<ThresholdModel, ThresholdModel::lowerThreshold>;

/// 1, 1, 2 and 0.
std::int64_t numberOfThresholds(ThresholdModel model) noexcept;

/// The detection probability at `value`; none (logged) when the model lacks its thresholds, and
/// none for undefined. The steps include the threshold; a NaN comparison gives 0.
std::optional<double> probability(ThresholdModel model, const std::vector<double>& thresholds, double value);

/// 1 / (1 + exp(k (m − ln x))) with m the mean of ln T10 and ln T90 and k = 2 ln 9 / (ln T90 − ln T10);
/// none (logged) with fewer than two thresholds. Nothing is validated beyond that.
std::optional<double> fermiProbability(const std::vector<double>& thresholds, double value);

/// The fitter's model: 1 / (exp(p0 (p1 − x)) + 1) for every x (x = ln of the control value).
std::vector<double> fermiFunction(const std::vector<double>& x, const std::vector<double>& parameters,
                                  const std::optional<std::vector<double>>& externalParameters);

/// Fits the Fermi curve to the points with positive probability (x = ln value); none with fewer
/// than three such points. The fitter's error is thrown. The value and error lists must be at
/// least as long as the probability list. Gives ([p0, p1], [s0, s1]).
std::optional<std::pair<std::vector<double>, std::vector<double>>>
fitFermi(const std::vector<double>& values, const std::vector<double>& probabilities,
         const std::vector<double>& errors, bool option);

/// For fermi only: ([T10, T90], [s, s]) with s the uncertainty of ln T10 and of ln T90; none when
/// the fit fails or gives non-finite numbers.
std::optional<std::pair<std::vector<double>, std::vector<double>>>
fitThresholds(ThresholdModel model, const std::vector<double>& values, const std::vector<double>& probabilities,
              const std::vector<double>& errors);

/// The font size of the threshold labels.
inline constexpr double thresholdLabelFontSize = 13.0;

/// The label of the first threshold field: the control symbol (with "10%" at half size for fermi);
/// none for undefined.
std::optional<platform::RichText> firstThresholdLabel(ThresholdModel model, ControlParameter parameter);
/// For fermi the symbol with "90%" at half size; none otherwise.
std::optional<platform::RichText> secondThresholdLabel(ThresholdModel model, ControlParameter parameter);

} // namespace chemistry

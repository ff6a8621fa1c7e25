#pragma once

// Baseline trend models of a waveform: formulas, parameter display, initial parameter sets,
// evaluation at sample times and the fit to a waveform's samples.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"

namespace numericalmethods {
class ParameterInfo;
}

namespace waveforms {

enum class TrendingModel : std::int64_t { none = 0, sine = 1, sineLinear = 2, powerLaw = 3, linear = 4, kevuCSA = 5 };

namespace trending {

/// 2π·56000: the fixed angular frequency of kevuCSA.
inline constexpr double kevuAngularFrequency = 351858.3772020568;

std::int64_t numberOfParameters(TrendingModel model) noexcept;
std::vector<std::string> parameterNames(TrendingModel model);
std::vector<std::shared_ptr<platform::NumberFormatter>> parameterFormatters(TrendingModel model);
/// The six display names in code order.
const std::vector<std::string>& names();
std::optional<TrendingModel> fromName(std::string_view name);
TrendingModel random();
/// A column value: a code, none for every other integer.
TrendingModel fromDatabase(std::int64_t value) noexcept;

/// The formula at each time in single and double precision; empty for none and for a
/// parameter list shorter than the model's count.
std::vector<float> function(TrendingModel model, const std::vector<float>& times, const std::vector<float>& parameters);
std::vector<double> doubleFunction(TrendingModel model, const std::vector<double>& times,
                                   const std::vector<double>& parameters);

/// The trend at the times; absent for none or absent parameters.
std::optional<std::vector<float>> evaluate(TrendingModel model, const std::vector<double>& times,
                                           const std::optional<std::vector<float>>& parameters);

using ParameterInfos = std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>;
/// Start values and limits of a fit; absent for none. `frequency` in hertz fixes the frequency.
std::optional<ParameterInfos> initialParameters(TrendingModel model, std::optional<double> frequency, double noise,
                                                double startTime);
/// Fits the trend (at least 100 samples); absent for none, too few samples or a failed noise
/// estimate; a failure of the fitter is logged and thrown on.
std::optional<std::vector<float>> fit(TrendingModel model, const std::vector<double>& times,
                                      const std::vector<float>& amplitudes, double noise, bool estimateNoise);

/// Process-wide lists kept under one lock: additional models (initially empty) and the model
/// list (initially the six cases).
std::vector<TrendingModel> additionalModels();
void setAdditionalModels(std::vector<TrendingModel> models);
std::vector<TrendingModel> allModels();
std::vector<TrendingModel> modelList();
void setModelList(std::vector<TrendingModel> models);

} // namespace trending
} // namespace waveforms

template <> struct platform::EnumerationTraits<waveforms::TrendingModel> {
    using E = waveforms::TrendingModel;
    static constexpr std::string_view name = "TrendingModel";
    static constexpr EnumerationCase<E> cases[]{{E::none, "None"},         {E::sine, "Sine"},
                                                {E::sineLinear, "Sine + Linear"}, {E::powerLaw, "Power Law"},
                                                {E::linear, "Linear"},     {E::kevuCSA, "KEVU CSA"}};
};

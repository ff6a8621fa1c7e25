#include "Waveforms/Models/TrendingModel.hpp"

#include <cmath>
#include <numbers>
#include <random>

#include "NumericalMethods/Fitting/MPFit.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "NumericalMethods/Statistics/Moment.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace waveforms::trending {

namespace {
constexpr double twoPi = 2.0 * std::numbers::pi;

const platform::Logger& log() {
    static const platform::Logger logger("Waveform", "TrendingModel");
    return logger;
}

struct Lists {
    std::vector<TrendingModel> additional;
    std::vector<TrendingModel> models = platform::allCases<TrendingModel>();
};
primitives::Locked<Lists>& lists() {
    static primitives::Locked<Lists> box;
    return box;
}

std::shared_ptr<platform::NumberFormatter> formatter(std::optional<double> multiplier, std::string_view pattern) {
    auto result = std::make_shared<platform::NumberFormatter>();
    if (multiplier) {
        result->multiplier = multiplier;
        result->setPositiveFormat(pattern);
    }
    return result;
}

// The formula in the precision T; the caller has checked the parameter count.
template <typename T> T formula(TrendingModel model, T t, const std::vector<T>& p) {
    switch (model) {
    case TrendingModel::sine: return p[0] + p[1] * std::sin(p[3] + p[2] * t);
    case TrendingModel::sineLinear: return p[0] + p[1] * std::sin(p[3] + p[2] * t) + p[4] * (t - p[5]);
    case TrendingModel::powerLaw: return p[0] + p[1] * std::pow(t, p[2]);
    case TrendingModel::linear: return p[0] + p[1] * t;
    case TrendingModel::kevuCSA:
        return p[0] + p[1] * std::sin(p[2] + static_cast<T>(kevuAngularFrequency) * t) + p[3] * (t - p[4]);
    case TrendingModel::none: break;
    }
    return T(0);
}

template <typename T>
std::vector<T> apply(TrendingModel model, const std::vector<T>& times, const std::vector<T>& parameters) {
    const auto need = static_cast<std::size_t>(numberOfParameters(model));
    if (need == 0 || parameters.size() < need) return {};
    std::vector<T> values(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) values[i] = formula(model, times[i], parameters);
    return values;
}

std::shared_ptr<numericalmethods::ParameterInfo> info(double value, bool fixed, std::array<bool, 2> limited,
                                                      std::array<double, 2> limits) {
    return std::make_shared<numericalmethods::ParameterInfo>(value, fixed, limited, limits, nullptr, 1.0, std::nullopt,
                                                             std::nullopt, std::nullopt,
                                                             numericalmethods::ParameterInfo::Side::oneSidedAutomatic,
                                                             std::nullopt, nullptr);
}
} // namespace

std::int64_t numberOfParameters(TrendingModel model) noexcept {
    switch (model) {
    case TrendingModel::none: return 0;
    case TrendingModel::sine: return 4;
    case TrendingModel::sineLinear: return 6;
    case TrendingModel::powerLaw: return 3;
    case TrendingModel::linear: return 2;
    case TrendingModel::kevuCSA: return 5;
    }
    return 0;
}

std::vector<std::string> parameterNames(TrendingModel model) {
    switch (model) {
    case TrendingModel::none: return {};
    case TrendingModel::sine: return {"Baseline", "Amplitude", "Frequency", "Phase"};
    case TrendingModel::sineLinear: return {"Baseline", "Amplitude", "Frequency", "Phase", "Slope", "Start Time"};
    case TrendingModel::powerLaw: return {"Baseline", "Factor", "Exponent"};
    case TrendingModel::linear: return {"Baseline", "Slope"};
    case TrendingModel::kevuCSA: return {"Baseline", "Amplitude", "Phase", "Slope", "Start Time"};
    }
    return {};
}

std::vector<std::shared_ptr<platform::NumberFormatter>> parameterFormatters(TrendingModel model) {
    const auto plain = [] { return formatter(std::nullopt, {}); };
    const auto frequency = [] { return formatter(0.00015915494309189535, "####0.##kHz"); };
    const auto phase = [] { return formatter(0.15915494309189535, "#0.##π"); };
    const auto time = [] { return formatter(1000000.0, "# µs"); };
    switch (model) {
    case TrendingModel::none: return {};
    case TrendingModel::sine: return {plain(), plain(), frequency(), phase()};
    case TrendingModel::sineLinear: return {plain(), plain(), frequency(), phase(), plain(), time()};
    case TrendingModel::powerLaw: return {plain(), plain(), plain()};
    case TrendingModel::linear: return {plain(), plain()};
    case TrendingModel::kevuCSA: return {plain(), plain(), phase(), plain(), time()};
    }
    return {};
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> result;
        for (const auto model : platform::allCases<TrendingModel>()) result.emplace_back(platform::description(model));
        return result;
    }();
    return list;
}

std::optional<TrendingModel> fromName(std::string_view name) {
    for (const auto model : platform::allCases<TrendingModel>())
        if (platform::description(model) == name) return model;
    return std::nullopt;
}

TrendingModel random() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> code(0, 5);
    return static_cast<TrendingModel>(code(generator));
}

TrendingModel fromDatabase(std::int64_t value) noexcept {
    return platform::enumFromRawValue<TrendingModel>(value).value_or(TrendingModel::none);
}

std::vector<float> function(TrendingModel model, const std::vector<float>& times, const std::vector<float>& parameters) {
    if (model != TrendingModel::kevuCSA) return apply(model, times, parameters);
    // kevuCSA works in double precision: its fixed frequency times microsecond times loses
    // too much phase in single precision.
    const auto values = apply(model, std::vector<double>(times.begin(), times.end()),
                              std::vector<double>(parameters.begin(), parameters.end()));
    return {values.begin(), values.end()};
}

std::vector<double> doubleFunction(TrendingModel model, const std::vector<double>& times,
                                   const std::vector<double>& parameters) {
    return apply(model, times, parameters);
}

std::optional<std::vector<float>> evaluate(TrendingModel model, const std::vector<double>& times,
                                           const std::optional<std::vector<float>>& parameters) {
    if (!parameters || model == TrendingModel::none) return std::nullopt;
    std::vector<float> narrowed(times.begin(), times.end());
    return function(model, narrowed, *parameters);
}

std::optional<ParameterInfos> initialParameters(TrendingModel model, std::optional<double> frequency, double noise,
                                                double startTime) {
    const double omega = frequency ? twoPi * *frequency : 414690.2302738527;
    const double s = noise;
    const auto baseline = [&] { return info(0, false, {true, true}, {-3 * s, 3 * s}); };
    const auto amplitude = [&] { return info(5 * s, false, {true, false}, {s, 1000 * s}); };
    const auto freq = [&] { return info(omega, frequency.has_value(), {true, true}, {0.5 * omega, 1.5 * omega}); };
    const auto phase = [&] { return info(std::numbers::pi, false, {true, true}, {0, twoPi}); };
    const auto free = [&](double value) { return info(value, false, {false, false}, {0, 0}); };
    switch (model) {
    case TrendingModel::none: return std::nullopt;
    case TrendingModel::sine: return ParameterInfos{baseline(), amplitude(), freq(), phase()};
    case TrendingModel::sineLinear:
        return ParameterInfos{baseline(), amplitude(), freq(), phase(), free(0), free(startTime)};
    case TrendingModel::powerLaw: return ParameterInfos{baseline(), free(1), free(0)};
    case TrendingModel::linear: return ParameterInfos{baseline(), free(0)};
    case TrendingModel::kevuCSA: return ParameterInfos{baseline(), amplitude(), phase(), free(0), free(startTime)};
    }
    return std::nullopt;
}

std::optional<std::vector<float>> fit(TrendingModel model, const std::vector<double>& times,
                                      const std::vector<float>& amplitudes, double noise, bool estimateNoise) {
    if (times.size() < 100 || model == TrendingModel::none) return std::nullopt;
    if (amplitudes.size() != times.size()) return std::nullopt;
    const std::vector<double> y(amplitudes.begin(), amplitudes.end());
    double sigma = noise;
    if (estimateNoise) {
        const auto statistics = numericalmethods::moment(std::span<const double>(y.data(), std::min<std::size_t>(51, y.size())));
        if (!statistics) return std::nullopt;
        sigma = (*statistics)[1];
    }
    const std::vector<double> errors(times.size(), sigma);
    const auto initial = initialParameters(model, 60000.0, sigma, times.front());
    if (!initial) return std::nullopt;
    numericalmethods::MPFit fitter([model](const std::vector<double>& x, const std::vector<double>& p,
                                           const std::optional<std::vector<double>>&) {
        return doubleFunction(model, x, p);
    });
    numericalmethods::MPFitResult result;
    try {
        result = fitter.fitData(times, y, errors, std::nullopt, *initial, std::nullopt, true, 1e-10, 1e-10, 1e-10, 1);
    } catch (...) {
        log().error("MPFit failed");
        throw;
    }
    const auto& p = result.p;
    if (model == TrendingModel::sineLinear)
        log().info(fmt::format("frequency: {:.3f}kHz phase: {:.2f}pi period: {:.3f}µs amplitude: {:.2f} baseline: {:.2f}",
                               p[2] / twoPi / 1000, p[3] / twoPi, twoPi / p[2] * 1000000, p[1], p[0]));
    else log().info(platform::numberListText(p));
    return std::vector<float>(p.begin(), p.end());
}

std::vector<TrendingModel> additionalModels() {
    return lists().withLock([](const Lists& l) { return l.additional; });
}
void setAdditionalModels(std::vector<TrendingModel> models) {
    lists().modify([&](Lists& l) { l.additional = std::move(models); });
}
std::vector<TrendingModel> allModels() {
    auto result = platform::allCases<TrendingModel>();
    const auto extra = additionalModels();
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}
std::vector<TrendingModel> modelList() {
    return lists().withLock([](const Lists& l) { return l.models; });
}
void setModelList(std::vector<TrendingModel> models) {
    lists().modify([&](Lists& l) { l.models = std::move(models); });
}

} // namespace waveforms::trending

/*
 * Computes detection probabilities from thresholds, fits Fermi thresholds to measured
 * probabilities and builds the labels of the threshold fields. The Fermi curve occurs in two
 * forms, both in the logarithm of the control value: fermiProbability() takes the 10% and 90%
 * thresholds, fermiFunction() a steepness p0 and a midpoint p1. fitThresholds() calls fitFermi(),
 * which gives fermiFunction() to the fitter, and then converts p0 and p1 into the two thresholds
 * that fermiProbability() reads.
 */
#include "Chemistry/Thresholds/ThresholdModel.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "NumericalMethods/Fitting/MPFit.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "ThresholdModel");
    return log;
}

// A logistic curve is at 10% and 90% where its exponent is ln 9 away from the middle: 1 / (1 + 9)
// = 0.1 and 1 / (1 + 1/9) = 0.9. The two points are thus 2 ln 9 apart.
constexpr double twoLn9 = 4.394449154672439;
constexpr double ln9 = 2.1972245773362196;

bool allFinite(const std::vector<double>& values) {
    for (const double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// These counts match the list sizes that probability() demands, so a change to one needs the same
// change in the other.
std::int64_t numberOfThresholds(ThresholdModel model) noexcept {
    switch (model) {
    case ThresholdModel::lowerThreshold:
    case ThresholdModel::upperThreshold: return 1;
    case ThresholdModel::fermi: return 2;
    case ThresholdModel::undefined: break;
    }
    return 0;
}

std::optional<double> probability(ThresholdModel model, const std::vector<double>& thresholds, double value) {
    switch (model) {
    case ThresholdModel::lowerThreshold:
        if (thresholds.empty()) {
            logger().error("Need lower threshold for control parameter");
            return std::nullopt;
        }
        // A lower threshold of 5 gives 1 at 5 and 0 at 4.9. Further list entries are ignored.
        return thresholds[0] <= value ? 1.0 : 0.0;
    case ThresholdModel::upperThreshold:
        if (thresholds.empty()) {
            logger().error("Need upper threshold for control parameter");
            return std::nullopt;
        }
        return thresholds[0] >= value ? 1.0 : 0.0;
    case ThresholdModel::fermi:
        if (thresholds.size() < 2) {
            logger().error("Need 10% and 90% thresholds for control parameter");
            return std::nullopt;
        }
        return fermiProbability(thresholds, value);
    case ThresholdModel::undefined: break;
    }
    return std::nullopt;
}

std::optional<double> fermiProbability(const std::vector<double>& thresholds, double value) {
    if (thresholds.size() < 2) {
        logger().error("model needs to have 2 elements, but it has just {}", thresholds.size());
        return std::nullopt;
    }
    // Thresholds 1 and 81 give a = 0, b = 4.394, m = 2.197 and k = 1. The value 1 then yields 1 /
    // (1 + 9) = 0.1, the value 81 yields 0.9, and their geometric mean 9 yields 0.5. If the first
    // threshold is the larger one, k is negative and the curve falls.
    const double a = std::log(thresholds[0]);
    const double b = std::log(thresholds[1]);
    const double m = (a + b) * 0.5;
    const double k = twoLn9 / (b - a);
    return 1.0 / (1.0 + std::exp(k * (m - std::log(value))));
}

// p0 plays the part of k and p1 that of m in fermiProbability(), but `x` already holds logarithms.
// The unnamed argument is there only to fit the signature the fitter calls.
std::vector<double> fermiFunction(const std::vector<double>& x, const std::vector<double>& parameters,
                                  const std::optional<std::vector<double>>&) {
    if (parameters.size() < 2)
        platform::fatalError("Chemistry/ThresholdModel: the Fermi model needs 2 parameters, " +
                             std::to_string(parameters.size()) + " given");
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        result[i] = 1.0 / (std::exp(parameters[0] * (parameters[1] - x[i])) + 1.0);
    return result;
}

std::optional<std::pair<std::vector<double>, std::vector<double>>>
fitFermi(const std::vector<double>& values, const std::vector<double>& probabilities,
         const std::vector<double>& errors, bool option) {
    if (values.size() < probabilities.size() || errors.size() < probabilities.size())
        platform::fatalError("Chemistry/ThresholdModel: fitFermi needs as many values and errors as probabilities");
    std::vector<double> x, y, dy;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        // Written as a negation so that NaN is dropped along with zero and negative probabilities.
        // A skipped point loses its value and error too, which keeps the three lists aligned.
        if (!(probabilities[i] > 0)) continue;
        x.push_back(std::log(values[i]));
        y.push_back(probabilities[i]);
        dy.push_back(errors[i]);
    }
    // Two parameters are fitted, so three points are the fewest that leave a degree of freedom.
    if (y.size() < 3) return std::nullopt;

    std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> parameters;
    for (int i = 0; i < 2; ++i) {
        auto info = std::make_shared<numericalmethods::ParameterInfo>();
        // Both parameters start at 1, which puts the initial midpoint at a control value of e,
        // about 2.72.
        info->setValue(1.0);
        parameters.push_back(std::move(info));
    }
    numericalmethods::MPFit fitter(fermiFunction);
    auto result = fitter.fitData(x, y, dy, std::nullopt, parameters, std::nullopt, option, 1e-10, 1e-10, 1e-10, 1);
    return std::pair{std::move(result.p), std::move(result.perror)};
}

std::optional<std::pair<std::vector<double>, std::vector<double>>>
fitThresholds(ThresholdModel model, const std::vector<double>& values, const std::vector<double>& probabilities,
              const std::vector<double>& errors) {
    if (model != ThresholdModel::fermi) return std::nullopt;
    std::optional<std::pair<std::vector<double>, std::vector<double>>> fit;
    try {
        fit = fitFermi(values, probabilities, errors, false);
    } catch (const numericalmethods::MPFit::MPFitError&) {
        return std::nullopt; // a failed fit is no result
    }
    if (!fit || fit->first.size() < 2 || fit->second.size() < 2) return std::nullopt;
    if (!allFinite(fit->first) || !allFinite(fit->second)) return std::nullopt;
    const double p0 = fit->first[0], p1 = fit->first[1];
    const double s0 = fit->second[0], s1 = fit->second[1];
    // Solves the fitted curve for 10% and 90%: p0 (p1 - x) = ±ln 9. With p0 = 1 and p1 = 2.197
    // this gives exp(0) = 1 and exp(4.394) = 81.
    const double t10 = std::exp(p1 - ln9 / p0);
    const double t90 = std::exp(p1 + ln9 / p0);
    // This also rejects p0 = 0, where one of the two exponentials is infinite, so the division by
    // p0² below never meets a zero p0.
    if (!std::isfinite(t10) || !std::isfinite(t90)) return std::nullopt;
    logger().info("Fermi: v10: {:f} v90: {:f}", t10, t90);
    // ln T = p1 ∓ c/p0, so d(ln T)/dp0 = ±c/p0²: the same uncertainty for both thresholds.
    const double slopeTerm = ln9 * s0 / (p0 * p0);
    // The two contributions are added in quadrature, which treats p0 and p1 as independent. With
    // p0 = 2, s0 = 0.1 and s1 = 0.05 the slope term is 0.055 and s is 0.074. As this refers to ln
    // T, it means roughly 7.4% of each threshold.
    const double s = std::sqrt(s1 * s1 + slopeTerm * slopeTerm);
    return std::pair{std::vector<double>{t10, t90}, std::vector<double>{s, s}};
}

namespace {

platform::RichText symbolLabel(ControlParameter parameter, std::string_view percent) {
    // Only the font is set: the system font, the percentage at half its size.
    const auto run = [](std::string_view text, double size) {
        platform::RichTextRun r;
        r.text = std::string(text);
        r.fontSize = size;
        return r;
    };
    // For ControlParameter::none the symbol is empty, so a Fermi label then shows the percentage
    // alone.
    platform::RichText label(run(symbol(parameter), thresholdLabelFontSize));
    if (!percent.empty()) label.append(run(percent, thresholdLabelFontSize * 0.5));
    return label;
}

} // namespace

std::optional<platform::RichText> firstThresholdLabel(ThresholdModel model, ControlParameter parameter) {
    switch (model) {
    case ThresholdModel::lowerThreshold:
    case ThresholdModel::upperThreshold: return symbolLabel(parameter, {});
    // 10% belongs to the first field and 90% to the second, the order in which fermiProbability()
    // reads the thresholds and fitThresholds() returns them.
    case ThresholdModel::fermi: return symbolLabel(parameter, "10%");
    case ThresholdModel::undefined: break;
    }
    return std::nullopt;
}

std::optional<platform::RichText> secondThresholdLabel(ThresholdModel model, ControlParameter parameter) {
    if (model != ThresholdModel::fermi) return std::nullopt;
    return symbolLabel(parameter, "90%");
}

} // namespace chemistry

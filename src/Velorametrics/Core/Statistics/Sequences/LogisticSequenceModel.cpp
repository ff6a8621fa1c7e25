#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "Chemistry/LineTypes/LineType.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Support/AttributedText.hpp"

namespace velorametrics {

namespace {

constexpr std::size_t curvePointCount = 100;

bool isLightTheme(dataplot::PlotTheme theme) {
    return theme == dataplot::PlotTheme::white || theme == dataplot::PlotTheme::print;
}

// A free parameter of the logistic fit with a right-sided derivative. Plain settings, not shared
// descriptions: the fits of a study of many spectra run side by side and share nothing.
numericalmethods::ParameterInfo::FitSettings parameter(double value, std::array<bool, 2> limited,
                                                       std::array<double, 2> limits) {
    numericalmethods::ParameterInfo::FitSettings settings;
    settings.uuid = platform::UUID::random();
    settings.value = value;
    settings.limited = limited;
    settings.limits = limits;
    settings.side = numericalmethods::ParameterInfo::Side::rightSided;
    return settings;
}

std::vector<double> curveMasses(double xMin, double xMax) {
    std::vector<double> values(curvePointCount);
    const double last = static_cast<double>(curvePointCount - 1);
    if (xMin > 0 && xMax > 0) {
        const double a = std::log(xMin), b = std::log(xMax);
        for (std::size_t i = 0; i < curvePointCount; ++i) values[i] = std::exp(a + static_cast<double>(i) * (b - a) / last);
    } else {
        for (std::size_t i = 0; i < curvePointCount; ++i)
            values[i] = xMin + static_cast<double>(i) * (xMax - xMin) / last;
    }
    return values;
}

} // namespace

std::vector<double> logisticModel(const std::vector<double>& x, const std::vector<double>& parameters) {
    std::vector<double> y;
    if (x.empty() || parameters.size() < 4) return y;
    const double p0 = parameters[0], p1 = parameters[1], p2 = parameters[2], p3 = parameters[3];
    y.reserve(x.size());
    for (const double value : x) y.push_back(p0 / (p1 * std::pow(p2, -(value - p3)) + 1.0));
    return y;
}

std::optional<LogisticFit> logisticFit(const std::vector<DataPoint>& points,
                                       const std::function<bool(const DataPoint&)>& takesPart,
                                       const dataplot::PlotRange& xRange, double fontSize,
                                       const platform::PlatformColor& labelColor, dataplot::PlotTheme theme,
                                       bool showFit) {
    if (!showFit) return std::nullopt;
    std::vector<double> x, y, dy;
    for (const auto& point : points) {
        if (!takesPart(point)) continue;
        x.push_back(point.x);
        y.push_back(point.y);
        dy.push_back(point.dy);
    }
    if (x.size() < 4) return std::nullopt;
    // Areas in V·s are of order 1e-11: the fit runs on values scaled to order one, so that its
    // tolerances and start values mean the same at every magnitude; p0 is scaled back after it.
    double scale = 0;
    for (const double value : y)
        if (std::isfinite(value)) scale = std::max(scale, std::abs(value));
    if (!(scale > 0)) scale = 1;
    for (auto& value : y) value /= scale;
    for (auto& value : dy) value /= scale;

    const double xMin = xRange.x0, xMax = xRange.x1;
    const std::vector<numericalmethods::ParameterInfo::FitSettings> parameters{
        parameter(y.front(), {false, false}, {0, 0}),
        parameter(1.0, {true, false}, {0, 1000}),
        parameter(0.5, {true, true}, {0, 1}),
        parameter((xMin + xMax) / 2, {true, true}, {xMin, xMax}),
    };
    numericalmethods::MPFit fitter([](const std::vector<double>& xs, const std::vector<double>& p,
                                      const std::optional<std::vector<double>>&) { return logisticModel(xs, p); });
    fitter.ftolerance = fitter.xtolerance = fitter.gtolerance = 1e-10;
    fitter.factor = 100;
    fitter.maxIterations = 200;
    fitter.automaticDerivatives = true;
    // Only p1·p2^p3 is determined by the data, so the covariance may be singular: only the
    // fitted values are used.
    // A line whose area uncertainty is unknown carries 0, which would weigh its point without
    // bound and end the fit with an overflow: the errors weigh the points only when every one is
    // finite and positive, else the fit is unweighted.
    const bool weighted = std::all_of(dy.begin(), dy.end(), [](double e) { return std::isfinite(e) && e > 0; });
    LogisticFit fit;
    try {
        const auto result = fitter.fitData(x, y, weighted ? std::optional(dy) : std::nullopt, std::nullopt,
                                           parameters, std::nullopt, true, 1e-10, 1e-10, 1e-10, 1);
        fit.fit = result.p;
        fit.failure = logisticFitFailure(x, y, dy, weighted, fit.fit,
                                         fitter.fitStatus != numericalmethods::MPFit::MPFitStatus::successMaxIterations);
    } catch (const numericalmethods::MPFit::MPFitError& error) {
        // One spectrum's points that the fitter cannot take are that spectrum's failure, said
        // where its curve would be, not the end of the whole plot.
        if (error.kind() == numericalmethods::MPFitErrorKind::canceled) throw;
        fit.failure = std::string("No fit: the logistic fit failed (") + error.what() + ")";
    }
    if (!fit.fit.empty()) fit.fit[0] *= scale;
    if (fit.failure) {
        // Drawn, its curve would pass for the result: the plot says why there is none instead.
        fit.annotations.emplace_back(std::vector<double>{0.95, 0.8}, dataplot::PlotAnnotation::Coordinates::normal,
                                     sequenceForegroundColor(theme), 12.0f, *fit.failure, std::nullopt,
                                     dataplot::PlotAnnotation::Alignment::right);
        return fit;
    }
    fit.annotations.emplace_back(std::vector<double>{0.95, 0.8}, dataplot::PlotAnnotation::Coordinates::normal,
                                 sequenceForegroundColor(theme), 12.0f, std::nullopt,
                                 logisticFitFormula(fit.fit, fontSize, labelColor),
                                 dataplot::PlotAnnotation::Alignment::right);
    fit.xFit = curveMasses(xMin, xMax);
    fit.yFit = logisticModel(fit.xFit, fit.fit);
    return fit;
}

std::optional<std::string> logisticFitFailure(const std::vector<double>& x, const std::vector<double>& y,
                                              const std::vector<double>& dy, bool weighted,
                                              const std::vector<double>& parameters, bool converged) {
    if (!converged) return std::string("No fit: the logistic fit did not converge");
    const auto model = logisticModel(x, parameters);
    const auto weight = [&](std::size_t i) { return weighted ? 1 / (dy[i] * dy[i]) : 1.0; };
    double sum = 0, weights = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        sum += weight(i) * y[i];
        weights += weight(i);
    }
    const double mean = sum / weights;
    double fitted = 0, flat = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (i >= model.size() || !std::isfinite(model[i])) return std::string("No fit: the logistic fit is degenerate");
        fitted += weight(i) * (model[i] - y[i]) * (model[i] - y[i]);
        flat += weight(i) * (mean - y[i]) * (mean - y[i]);
    }
    // A logistic curve that is no closer than a flat line at the mean has found no transition
    // (its factor or base at a bound, all points alike): its parameters mean nothing.
    if (!(fitted < flat * (1 - 1e-9)))
        return std::string("No fit: the logistic fit is degenerate (flat, no closer to the points than their mean)");
    return std::nullopt;
}

platform::RichText logisticFitFormula(const std::vector<double>& parameters, double fontSize,
                                      const platform::PlatformColor& color) {
    const auto p = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : 0.0; };
    // fmt formats without a locale: the decimal separator is always a point.
    // Three significant digits: the parameters range from areas of 1e-11 V·s to factors of 1e6.
    platform::RichText formula = support::plainAttributedString(fmt::format("{:.3g} / (1 + {:.3g} e", p(0), p(1)),
                                                                fontSize, platform::FontWeight::regular, color);
    formula.append(support::superscriptAttributedString(fmt::format("{:.3g}(m - {:.0f}u)", -std::log(p(2)), p(3)),
                                                        fontSize, platform::FontWeight::medium, color));
    formula.append(support::plainAttributedString(")", fontSize, platform::FontWeight::regular, color));
    return formula;
}

std::vector<dataplot::PlotMarker> sequenceMarkers(const std::vector<DataPoint>& points,
                                                  const chemistry::LineType& lineType, dataplot::PlotTheme theme) {
    return sequenceMarkers(points, lineType.name(), theme);
}

std::vector<dataplot::PlotMarker> sequenceMarkers(const std::vector<DataPoint>& points, const std::string& name,
                                                  dataplot::PlotTheme theme) {
    std::vector<dataplot::PlotMarker> markers;
    markers.reserve(points.size());
    for (const auto& point : points)
        markers.emplace_back(std::optional<std::string>(sequenceMemberName(name, point.index)), point.x, point.y,
                             false, sequenceLabelColor(theme), std::nullopt);
    return markers;
}

std::string sequenceMemberName(const std::string& name, std::int64_t count) {
    if (count == 1) return name;
    // The count as a subscript of the whole molecule: "¹H₂¹⁶O2" would read as a second atom count.
    static constexpr const char* digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string subscript;
    for (const char c : std::to_string(count)) subscript += c == '-' ? std::string("₋") : digits[c - '0'];
    return "(" + name + ")" + subscript;
}

support::Color sequenceForegroundColor(dataplot::PlotTheme theme) {
    return isLightTheme(theme) ? support::Color::macOsBlack(1.0) : support::Color::macOsWhite(1.0);
}

support::Color sequenceLabelColor(dataplot::PlotTheme theme) {
    return isLightTheme(theme) ? support::Color::macOsDarkGray(1.0) : support::Color::macOsLightGray(1.0);
}

void appendUncertaintyBar(std::vector<std::optional<double>>& entries, double y, double dy) {
    entries.emplace_back(y - dy);
    entries.emplace_back(y + dy);
    entries.emplace_back(std::nullopt);
}

dataplot::PlotRange sequenceRange(const std::vector<double>& values) {
    if (values.empty()) return {0.0, 1.0};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Values all alike (one point among them) stand in the middle of an axis of some width, never
    // on an axis of none or beside one.
    const double margin = *high > *low ? 0.05 * (*high - *low) : (*low != 0 ? 0.05 * std::abs(*low) : 0.5);
    return dataplot::PlotRange(std::vector<double>{*low - margin, *high + margin});
}

} // namespace velorametrics

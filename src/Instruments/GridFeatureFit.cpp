/*
 * Prepares and runs the least-squares fit of a grid-feature model to a waveform. Parameter
 * descriptions are created with wide default limits, narrowed by earlier results or rough
 * estimates, and then handed to the fitter together with the model function of the feature type.
 * All steps share one parameter order, speed, charge, baseline and then the QP entry point and
 * angles, so names, formatters, start values and results match by index. Descriptions are held by
 * shared pointers and changed in place, so configuring has to come before fitting.
 */
#include "Instruments/GridFeatureFit.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Instruments/GridFeature.hpp"
#include "Instruments/GridFeatureError.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace instruments {

namespace {

using numericalmethods::ParameterInfo;

const platform::Logger& logger() {
    static const platform::Logger log("Instruments", "GridFeatureType");
    return log;
}

// Every type other than `none` and `triangle` counts as a QP kind. The result bounds the loops
// over `starts`, so it must not exceed the number of rows there.
std::size_t parameterCount(GridFeatureType type) {
    if (type == GridFeatureType::none) return 0;
    return type == GridFeatureType::triangle ? 3 : 7;
}

std::shared_ptr<const platform::NumberFormatter> formatter(std::string suffix, int fractionDigits, double multiplier) {
    auto result = std::make_shared<platform::NumberFormatter>();
    result->positiveSuffix = std::move(suffix);
    result->maximumFractionDigits = fractionDigits;
    result->multiplier = multiplier;
    return result;
}

// One row per parameter in fit order; the triangle uses the first three rows, the QP kinds all
// seven. Entry point and angles are fixed by default, so a QP fit varies speed, charge and
// baseline unless a caller releases the others.
struct Start {
    double value;
    std::array<double, 2> limits;
    bool fixed;
};
constexpr Start starts[]{{5000, {0, 30000}, false}, {0, {0.1, 100}, false}, {0, {-0.1, 0.1}, false},
                         {0, {-0.1, 0.1}, true},    {0, {-0.1, 0.1}, true}, {0, {-40, 40}, true},
                         {0, {-40, 40}, true}};

} // namespace

const std::vector<std::string>& parameterNames(GridFeatureType type) {
    static const std::vector<std::string> none, triangle{"Speed", "Charge", "Baseline"},
        qp{"Speed", "Charge", "Baseline", "Entry x", "Entry y", "Angle x", "Angle y"};
    if (type == GridFeatureType::none) return none;
    return type == GridFeatureType::triangle ? triangle : qp;
}

// Entries that share a format point to the same formatter object. A fitted speed of 5230 m/s shows
// as 5.2 km/s, an entry of 0.012 m as 12 mm.
std::vector<std::shared_ptr<const platform::NumberFormatter>> parameterFormatters(GridFeatureType type) {
    if (type == GridFeatureType::none) return {};
    // "#.# km/s" ×0.001, "#.## fC" ×1, "# mm" ×1000, "#º" ×1.
    const auto speed = formatter(" km/s", 1, 0.001), charge = formatter(" fC", 2, 1);
    if (type == GridFeatureType::triangle) return {speed, charge, charge};
    const auto length = formatter(" mm", 0, 1000), angle = formatter("º", 0, 1);
    return {speed, charge, charge, length, length, angle, angle};
}

// Each call makes new objects, so configuring one fit leaves others alone. Copying the returned
// vector copies pointers only, and both copies then refer to the same descriptions.
ParameterInfos parameterInfos(GridFeatureType type) {
    ParameterInfos result;
    for (std::size_t i = 0; i < parameterCount(type); ++i)
        result.push_back(std::make_shared<ParameterInfo>(starts[i].value, starts[i].fixed, std::array{true, true},
                                                         starts[i].limits, nullptr, 1.0, std::nullopt, std::nullopt,
                                                         std::nullopt, ParameterInfo::Side::rightSided, std::nullopt,
                                                         nullptr));
    return result;
}

void configureParameters(const GridSensorDefinition& sensor, const ParameterInfos& p,
                         const std::optional<std::vector<double>>& previous, std::optional<double> time,
                         std::optional<double> charge, std::optional<double> baselineRange) {
    const auto count = parameterCount(sensor.featureType);
    if (count == 0) return;
    requireCount(p.size(), count, "Fit parameters of the grid feature");
    // Earlier values take precedence: `time` and `charge` are then ignored, while `baselineRange`
    // still sets the baseline limits. The length check comes before the first setter, so a short
    // list leaves the descriptions unchanged.
    if (previous) {
        const auto& e = *previous;
        requireCount(e.size(), count, "Earlier values of the grid feature");
        p[0]->setValue(e[0]);
        p[0]->setLimits({0.9 * e[0], 1.1 * e[0]});
        p[1]->setValue(e[1]);
        p[1]->setLimits({0.7 * e[1], 1.3 * e[1]});
        // Coulombs to femtocoulombs: a half-range of 5e-17 C becomes 0.05 fC around the earlier
        // baseline.
        const double h = baselineRange ? *baselineRange * 1e15 : 0.1;
        p[2]->setValue(e[2]);
        p[2]->setLimits({e[2] - h, e[2] + h});
        // Entry point and angles get a new value only; their limits and fixed flags stay as the
        // descriptions hold them.
        for (std::size_t i = 3; i < count; ++i) p[i]->setValue(e[i]);
        return;
    }
    // The estimate exists for the triangle only, so QP kinds take the wide 0 to 30000 m/s range
    // below even when a time is given.
    const auto estimate = time ? speedEstimate(sensor, *time) : std::nullopt;
    if (estimate) {
        const double v = estimate->converted(platform::UnitSpeed::metersPerSecond()).value();
        p[0]->setValue(v);
        p[0]->setLimits({0.9 * v, 1.1 * v});
    } else {
        p[0]->setValue(5000);
        p[0]->setLimits({0, 30000});
    }
    if (charge) {
        // A charge of 2e-15 C starts the fit at 2 fC with limits of 1.4 and 2.6 fC.
        const double c = *charge * 1e15;
        p[1]->setValue(c);
        p[1]->setLimits({0.7 * c, 1.3 * c});
    } else {
        p[1]->setValue(1.0);
        p[1]->setLimits({0.1, 100});
    }
    const double h = baselineRange ? *baselineRange * 1e15 : 0.1;
    p[2]->setValue(0);
    p[2]->setLimits({-h, h});
    for (std::size_t i = 3; i < count; ++i) p[i]->setValue(0);
}

// The length is checked before either element changes. Speed, entry point and angles keep their
// values: {5000, 2, 0.1} with factor 0.5 becomes {5000, 1, 0.05}.
void scaleChargeAndBaseline(GridFeatureType type, std::vector<double>& values, double factor) {
    if (type == GridFeatureType::none) return;
    requireCount(values.size(), 3, "Values to scale charge and baseline");
    values[1] *= factor;
    values[2] *= factor;
}

std::optional<numericalmethods::MPFitResult> fit(GridFeatureType type, const std::vector<double>& times,
                                                 const std::vector<double>& values, const ParameterInfos& parameters,
                                                 const std::optional<std::vector<double>>& geometry,
                                                 const std::shared_ptr<platform::Progress>& progress, double error) {
    if (type == GridFeatureType::none) return std::nullopt;
    numericalmethods::MPFit fitter(modelFunction(type));
    // The fitter reports to its own progress object, attached as a child worth 10 units of the
    // caller's.
    if (progress) {
        fitter.progress = platform::Progress::make();
        progress->addChild(fitter.progress, 10);
    }
    const std::vector<double> errors(times.size(), error);
    // Called on success and in both handlers, so a caller watching the progress sees it end even
    // when the fit throws.
    auto finish = [&] {
        if (progress) progress->setCompletedUnitCount(progress->totalUnitCount());
    };
    try {
        auto result = fitter.fitData(times, values, errors, std::nullopt, parameters, geometry, false, 1e-10, 1e-10,
                                     1e-10, 1);
        logger().info("fit a: {} errors: {}", fmt::format("{}", result.p), fmt::format("{}", result.perror));
        finish();
        return result;
    } catch (const numericalmethods::MPFit::MPFitError&) {
        logger().error("MPFit failed");
        finish();
        throw;
    } catch (...) {
        finish(); // a grid feature the model cannot evaluate ends the fit as well
        throw;
    }
}

} // namespace instruments

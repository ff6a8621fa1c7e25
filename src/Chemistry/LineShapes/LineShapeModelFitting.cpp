// Fits of a line shape to spectrum samples: parameter descriptions, sample uncertainties,
// the iteratively reweighted fit for counting noise, write-back and the fit log.
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Chemistry/LineShapes/LineShapeModelChecks.hpp"
#include "NumericalMethods/Fitting/AsyncMPFit.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

using Kind = LineShapeModel::Kind;
using Infos = std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>;

// Passed for all three tolerance arguments of every fit.
constexpr double fitTolerance = 1e-10;
// Passes that follow the first fit, so a Poisson fit runs up to five fits in all.
constexpr std::int64_t reweightingPasses = 4;
// The vector routines behind the Poisson uncertainties count samples in 32 bits.
constexpr std::size_t maximumPoissonSamples = 2147483647;
// Upper bound on the sample uncertainties of the reweighting passes on the asynchronous path; the
// minimum uncertainty is tested against it before fitting starts.
constexpr double maximumAsyncSigma = 1e8;

// The channel is built on the first call and then shared; C++ makes this initialisation
// thread-safe. It is separate from the channel of `LineShapeModel::logger()`.
const platform::Logger& noiseLogger() {
    static const platform::Logger channel("Chemistry", "LineShapeNoiseModel");
    return channel;
}

// What differs between `fit` and `fitAsync`. `progress` is a reference to the caller's pointer, so
// a value of this type must not outlive the call it was built for.
struct DriverSettings {
    const std::shared_ptr<platform::Progress>& progress;
    bool asynchronous;
    std::stop_token cancellation;
};

// Does nothing on the synchronous path. The exception is thrown inside the try block of
// `fitLineShape`, which turns it into `failedProfileFit`.
void checkCancellation(const DriverSettings& settings) {
    if (settings.asynchronous && settings.cancellation.stop_requested())
        throw numericalmethods::AsyncMPFit::CancellationError();
}

// One fit with its own fitter. `pendingUnitCount` is the share of the caller's progress this fit
// fills, while `progressUnitCount` is handed on to the fitter.
numericalmethods::MPFitResult runFit(const numericalmethods::MPFit::Function& function,
                                     const std::shared_ptr<platform::Progress>& progress,
                                     std::int64_t pendingUnitCount, const std::vector<double>& x,
                                     const std::vector<double>& y, const std::vector<double>& sigma, const Infos& infos,
                                     const std::optional<std::vector<double>>& externalParameters, bool verbose,
                                     std::int64_t progressUnitCount) {
    numericalmethods::MPFit fitter(function);
    // Attached before the fit starts, so that the caller's progress can follow it while it runs. A
    // null progress is allowed.
    if (progress) progress->addChild(fitter.progress, pendingUnitCount);
    return fitter.fitData(x, y, sigma, std::nullopt, infos, externalParameters, verbose, fitTolerance, fitTolerance,
                          fitTolerance, progressUnitCount);
}

// Gaussian noise needs one fit with fixed uncertainties. Any other noise model starts from
// uncertainties based on the measured samples, then repeats the fit with uncertainties taken from
// the fitted curve, each pass starting at the values of the one before.
numericalmethods::MPFitResult drive(const numericalmethods::MPFit::Function& function, const std::vector<double>& x,
                                    const std::vector<double>& y, LineShapeNoiseModel noiseModel, const Infos& infos,
                                    const std::optional<std::vector<double>>& externalParameters, bool verbose,
                                    const DriverSettings& settings, double sigmaMin, double poissonScale) {
    const auto sigma = uncertainties(noiseModel, y, sigmaMin, poissonScale);
    checkCancellation(settings);
    if (noiseModel == LineShapeNoiseModel::gaussian)
        return runFit(function, settings.progress, 100, x, y, sigma, infos, externalParameters, verbose, 10);

    // Splits the 100 progress units evenly over the first fit and the passes: 100 / (4 + 1) = 20
    // each.
    const auto pending = std::llround(100.0 / static_cast<double>(reweightingPasses + 1));
    auto result = runFit(function, settings.progress, pending, x, y, sigma, infos, externalParameters, verbose, 10);
    // The passes change their start values, so they work on copies; the caller's descriptions must
    // keep their values if a later pass fails.
    Infos copies;
    copies.reserve(infos.size());
    for (const auto& info : infos) {
        auto copy = std::make_shared<ShapeInfo>();
        copy->copy(*info);
        copies.push_back(std::move(copy));
    }
    // Taken out of the loop because it is the same for every sample and pass.
    const double scale = 1.0 / std::sqrt(poissonScale);
    for (std::int64_t pass = 1; pass <= reweightingPasses; ++pass) {
        // The fitted curve at every sample, turned in place into uncertainties below.
        auto weights = function(x, result.p, externalParameters);
        for (double& value : weights) {
            // The root of the curve's magnitude, scaled and kept at or above `sigmaMin`. With a
            // curve value of 100 and `poissonScale` 4 this is 10 · 0.5 = 5. A curve value of 0
            // gives `sigmaMin`.
            value = std::max(std::sqrt(std::abs(value)) * scale, sigmaMin);
            // Cannot push the value below `sigmaMin`, since `fitLineShape` rejects a minimum above
            // this bound.
            if (settings.asynchronous) value = std::min(value, maximumAsyncSigma);
        }
        // Each pass continues from the latest fitted values instead of the original start values.
        numericalmethods::ParameterInfo::setValues(copies, result.p);
        checkCancellation(settings);
        result = runFit(function, settings.progress, pending, x, y, weights, copies, externalParameters, verbose, 1);
        noiseLogger().info(" iteration {}: chi2: {:f}", pass,
                           result.chi2 / static_cast<double>(result.degreesOfFreedom));
        // Tested after the pass, so a cancelled synchronous fit still returns the result of its
        // latest pass and is not an error. The asynchronous path stops by exception instead.
        if (!settings.asynchronous && settings.progress && settings.progress->isCancelled()) break;
    }
    return result;
}

// False for NaN as well as for infinities; true for an empty list.
bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

namespace detail {

// The common body of `fit` and `fitAsync`. Input is checked first and reported as
// `inproperProfileFitParameters`; failures of the fit itself become `failedProfileFit`. The
// caller's descriptions are written only after the result has passed its checks.
LineShapeFitResult fitLineShape(const LineShapeModel& model, const std::vector<double>& x,
                                const std::vector<double>& y, LineShapeNoiseModel noiseModel, const Infos& infos,
                                const std::optional<std::vector<double>>& externalParameters, bool verbose,
                                const DriverSettings& settings, double sigma, double poissonScale) {
    const auto n = componentCount(externalParameters);
    const auto m = model.parameterCount();
    // Tests by division because the product itself could overflow. Models without parameters skip
    // it, which also avoids dividing by zero.
    if (m > 0 && n > std::numeric_limits<std::int64_t>::max() / m) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Component count {} times {} parameters exceeds 2^63 - 1", n, m));
    }
    const auto required = m * n;
    // The list must match exactly: two hemg33 components need 2 · 16 = 32 descriptions. For none
    // and user models only an empty list passes.
    if (static_cast<std::int64_t>(infos.size()) != required) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Incorrect parameterInfo dimension: have {}, need: {}", infos.size(), required));
    }
    if (noiseModel == LineShapeNoiseModel::poisson && y.size() > maximumPoissonSamples) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Too many samples for the Poisson noise model: have {}, at most {}", y.size(),
                        maximumPoissonSamples));
    }
    // Written as a negated comparison so that a NaN minimum is rejected too.
    if (settings.asynchronous && noiseModel == LineShapeNoiseModel::poisson && !(sigma <= maximumAsyncSigma)) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Minimum uncertainty {} is above 1e8", sigma));
    }
    // Done outside the try block below, so an unusable time axis is reported as
    // `inproperProfileFitParameters` and not as a failed fit. At most the first two times are
    // passed.
    if (model.kind() == Kind::gsRinging) {
        // The ringing window is a property of the time axis: test it once, before fitting.
        const std::vector<double> probe{0, 1e-8, 1, 1.5625e7, 5e-8};
        (void)model.profile(std::span<const double>(x.data(), std::min<std::size_t>(x.size(), 2)), probe);
    }

    const LineShapeModel copy = model;
    // Holds its own copy of the model, so it does not depend on the lifetime of the reference
    // passed in.
    const numericalmethods::MPFit::Function function =
        [copy](const std::vector<double>& xs, const std::vector<double>& p,
               const std::optional<std::vector<double>>& ext) { return copy.profile(xs, p, ext); };
    numericalmethods::MPFitResult fit;
    try {
        fit = drive(function, x, y, noiseModel, infos, externalParameters, verbose, settings, sigma, poissonScale);
    } catch (const std::exception& error) {
        throw LineShapeModelError::failedProfileFit("Fit to " + model.description() + " has failed: " + error.what());
    }
    // One NaN or infinity in the values or uncertainties discards the whole result, before
    // anything reaches the caller's list.
    if (!allFinite(fit.perror) || !allFinite(fit.p))
        throw LineShapeModelError::failedProfileFit("Fit to " + model.description() + " returned infinite parameters.");
    // Must come before the write-back, so that the descriptions, the log and the returned result
    // all hold the same normalised weights.
    if (model.kind() == Kind::hemg33) model.normaliseWeights(fit.p, fit.perror);
    numericalmethods::ParameterInfo::setValues(infos, fit.p);

    const double reducedChiSquare = fit.chi2 / static_cast<double>(fit.degreesOfFreedom);
    const auto& logger = LineShapeModel::logger();
    logger.info("    {} DOF: {}  chi2: {:f}", model.shortName(), fit.degreesOfFreedom, reducedChiSquare);
    const auto formatters = model.parameterFormatters();
    const auto labels = model.parameterLabels();
    // The formatters cover one component, so a fit with several components logs only the first.
    for (std::size_t i = 0; i < formatters.size() && i < fit.p.size(); ++i) {
        // These formatters were created for this call, so changing the digits affects no other
        // user.
        formatters[i]->maximumFractionDigits = 3;
        logger.info("  --- {}: {}", labels[i],
                    formatters[i]->string(fit.p[i]).value_or("??") + " ± " +
                        formatters[i]->string(fit.perror[i]).value_or("??"));
    }
    return {std::move(fit.p), std::move(fit.perror), reducedChiSquare};
}

} // namespace detail

// Passes an empty stop token, which is never consulted because the asynchronous flag is off.
LineShapeFitResult LineShapeModel::fit(const std::vector<double>& x, const std::vector<double>& y,
                                       LineShapeNoiseModel noiseModel, const Infos& parameterInfos,
                                       const std::optional<std::vector<double>>& externalParameters, bool verbose,
                                       const std::shared_ptr<platform::Progress>& progress, double sigma,
                                       double poissonScale) const {
    return detail::fitLineShape(*this, x, y, noiseModel, parameterInfos, externalParameters, verbose,
                                DriverSettings{progress, false, {}}, sigma, poissonScale);
}

// Starts no thread: the fit runs on the calling thread, and the flag switches on the stop checks
// and the upper bound on uncertainties.
LineShapeFitResult LineShapeModel::fitAsync(const std::vector<double>& x, const std::vector<double>& y,
                                            LineShapeNoiseModel noiseModel, const Infos& parameterInfos,
                                            const std::optional<std::vector<double>>& externalParameters,
                                            bool verbose, const std::shared_ptr<platform::Progress>& progress,
                                            double sigma, double poissonScale, std::stop_token cancellation) const {
    return detail::fitLineShape(*this, x, y, noiseModel, parameterInfos, externalParameters, verbose,
                                DriverSettings{progress, true, std::move(cancellation)}, sigma, poissonScale);
}

std::optional<std::vector<std::shared_ptr<ShapeInfo>>>
LineShapeModel::parameterInfos(std::optional<double> tof, std::optional<std::array<double, 2>> limits,
                               std::optional<double> amplitude) const {
    // Must be tested first, since `getParameterInfoForInternalModels` stops the program for a user
    // model.
    if (isUser()) return std::vector<std::shared_ptr<ShapeInfo>>{};
    return getParameterInfoForInternalModels(tof, limits, amplitude);
}

void LineShapeModel::setupParameterInfos(const Infos& infos) const {
    if (infos.empty()) return;
    if (kind_ == Kind::none) {
        logger().error("In case of the <none> model, parametersInfo should be empty");
        return;
    }
    // Only a list for exactly one component fits. A user model has no slots, so any non-empty list
    // ends here.
    if (static_cast<std::int64_t>(infos.size()) != parameterCount()) {
        logger().error("Dimension of parametersInfo array is incorrect! Have {} need: {}", infos.size(),
                       parameterCount());
        return;
    }
    const auto symbols = parameterSymbols();
    const auto formatters = parameterFormatters();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        infos[i]->setName(symbols[i]);
        // Slots of one kind receive the same formatter object, so a later change through one
        // description shows in the others.
        infos[i]->setFormatter(formatters[i]);
    }
}

namespace {
void setSlotValue(double value, const Infos& infos, std::int64_t slot) {
    // Throws when the list is too short: slot 1 needs at least two entries. Longer lists are
    // accepted, and only the first component is changed.
    detail::requireSlots(infos.size(), 1, slot + 1, "Parameter description list");
    auto& info = *infos[static_cast<std::size_t>(slot)];
    // An equal value is not written again.
    if (info.value() != value) info.setValue(value);
}
} // namespace

void LineShapeModel::setTofValue(double value, const Infos& infos) const {
    // `tofIndex()` and `amplitudeIndex()` stop the program for none, so both setters return before
    // calling them.
    if (kind_ == Kind::none) return;
    setSlotValue(value, infos, tofIndex());
}

void LineShapeModel::setAmplitudeValue(double value, const Infos& infos) const {
    if (kind_ == Kind::none) return;
    setSlotValue(value, infos, amplitudeIndex());
}

void LineShapeModel::setLimits(std::array<double, 2> limits, numericalmethods::ParameterInfo& info) {
    const auto present = info.limits();
    const double value = info.value();
    // A value exactly on a present limit counts as outside, so the new limits are applied.
    if (present[0] < value && value < present[1]) return;
    info.setLimits(limits);
    const auto limited = info.limited();
    // Only limits in force are tested. With present limits [0, 10] and value 12, new limits [5,
    // 20] keep 12, while [20, 40] move it to the middle, 30.
    if ((limited[0] && value < limits[0]) || (limited[1] && value > limits[1]))
        info.setValue((limits[0] + limits[1]) / 2);
}

void LineShapeModel::normaliseWeights(std::vector<double>& parameters, std::vector<double>& errors) const {
    if (kind_ != Kind::hemg33) return;
    constexpr std::size_t slots = 16;
    // The division rounds down to whole components: 35 parameters require 32 errors, and the
    // trailing 3 values stay unchanged.
    detail::requireSlots(errors.size(), 1, static_cast<std::int64_t>(parameters.size() / slots * slots),
                         "Error list");
    for (std::size_t base = 0; base + slots <= parameters.size(); base += slots) {
        // The three weights of the two sides start at slots 5 and 11 of each component.
        for (std::size_t first : {std::size_t{5}, std::size_t{11}}) {
            const std::size_t i = base + first;
            // Computed before the loop overwrites the weights. Weights 2, 1, 1 give s = 0.25 and
            // become 0.5, 0.25, 0.25; the errors take the same factor, so relative uncertainties
            // are kept.
            const double s = 1.0 / (parameters[i] + parameters[i + 1] + parameters[i + 2]);
            for (std::size_t j = i; j < i + 3; ++j) {
                parameters[j] *= s;
                errors[j] *= s;
            }
        }
    }
}

std::optional<std::string> LineShapeModel::parameterSummary(const std::optional<std::vector<double>>& parameters) const {
    // Describes exactly one component; an absent vector or one of another length gives nothing.
    if (!parameters || static_cast<std::int64_t>(parameters->size()) != parameterCount()) return std::nullopt;
    const auto labels = parameterLabels();
    const auto formatters = parameterFormatters();
    std::string text = shortName() + ":";
    for (std::size_t i = 0; i < parameters->size(); ++i)
        text += " " + labels[i] + " = " + formatters[i]->string((*parameters)[i]).value_or("??");
    return text;
}

std::optional<std::string>
LineShapeModel::shapeParameterSummary(const std::optional<std::vector<double>>& parameters) const {
    if (!parameters || static_cast<std::int64_t>(parameters->size()) != parameterCount()) return std::nullopt;
    const auto labels = parameterLabels();
    const auto formatters = parameterFormatters();
    std::string text;
    // Walks only the slots other than position and amplitude, in increasing order, with two spaces
    // between entries and no model name in front.
    for (const auto slot : shapeParameterIndices()) {
        const auto i = static_cast<std::size_t>(slot);
        if (!text.empty()) text += "  ";
        text += labels[i] + " = " + formatters[i]->string((*parameters)[i]).value_or("??");
    }
    return text;
}

} // namespace chemistry

/*
 * Minimises the sum of squared, scaled residuals between data and a model by the
 * Levenberg-Marquardt method, with fixed, tied and limited parameters. A fit goes through run,
 * setup, iterate and makeResult: setup checks the input and copies it into members, and iterate
 * works on those. Each outer round takes a numerical Jacobian, factorises it and tries damped
 * steps until one is accepted or a stopping rule holds. The iteration moves the free parameters
 * alone, and ties are filled in before the model sees a full list. Because data and settings live
 * in the instance, one fitter can run one fit at a time.
 */
#include "NumericalMethods/Fitting/MPFit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Platform/Foundation/NumberText.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

using mpfit::ColumnMatrix;
using mpfit::elementwise;
using mpfit::machinePrecision;
using mpfit::RowMatrix;

namespace {

const platform::Logger& mpfitLogger() {
    static const platform::Logger logger("NumericalMethods", "MPFit");
    return logger;
}

// The texts are looked up by the numeric value of the status, so their order has to follow the
// enumeration.
constexpr std::array<const char*, 9> statusTexts{
    "Improper input parameters.",
    "Both actual and predicted relative reductions in the sum of squares are at most ftol.",
    "Relative error between two consecutive iterates is at most xtol.",
    "Both actual and predicted relative reductions in the sum of squares are at mostftol and relative error "
    "between two consecutive iterates is at most xtol.",
    "The cosine of the angle between fvec and any column of the jacobian is at most gtol in absolute value.",
    "The number of calls to function has reached or exceeded max. number of iterations.",
    "ftol is too small. no further reduction in the sum of squares is possible.",
    "xtol is too small. no further improvement in the approximate solution x is possible.",
    "gtol is too small. fvec is orthogonal to the columns of the jacobian to machine precision.",
};

bool allFinite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// A position past the table gives an empty text instead of a read outside it.
std::string detail::mpfitStatusText(std::size_t position) {
    return position < statusTexts.size() ? statusTexts[position] : std::string();
}

std::string description(MPFit::MPFitStatus status) {
    return detail::mpfitStatusText(static_cast<std::size_t>(status));
}

std::string description(MPFitErrorKind kind) {
    switch (kind) {
    case MPFitErrorKind::fatal: return "Fatal error";
    case MPFitErrorKind::failedInfiniteParameter: return "Failed due to infinite parameter";
    case MPFitErrorKind::failedError: return "Method failed";
    case MPFitErrorKind::failedImproperInputParameters: return "Improper input parameters";
    case MPFitErrorKind::canceled: return "Canceled fit";
    }
    // With no default case above, a compiler can warn about a kind that lacks its text; this
    // return serves values outside the enumeration.
    return {};
}

MPFit::MPFit(Function function) : progress(platform::Progress::make()), function(std::move(function)) {
    // The total stays at -1 until run() derives it from the iteration limit.
    progress->setTotalUnitCount(-1);
}

MPFitResult MPFit::fitData(const std::vector<double>& x, const std::vector<double>& y,
                           const std::optional<std::vector<double>>& errors,
                           const std::optional<std::vector<double>>& weights,
                           const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
                           const std::optional<std::vector<double>>& externalParameters, bool verbose,
                           double ftolerance, double xtolerance, double gtolerance, std::int64_t progressUnitCount) {
    Hooks hooks;
    // The logger has to be set before run(), since fail() and makeResult() dereference it.
    hooks.logger = &mpfitLogger();
    return run(hooks, x, y, errors, weights, parameterInfo, externalParameters, verbose, ftolerance, xtolerance,
               gtolerance, progressUnitCount);
}

MPFitResult MPFit::fitData(const std::vector<double>& x, const std::vector<double>& y,
                           const std::optional<std::vector<double>>& errors,
                           const std::optional<std::vector<double>>& weights,
                           const std::vector<ParameterInfo::FitSettings>& settings,
                           const std::optional<std::vector<double>>& externalParameters, bool verbose,
                           double ftolerance, double xtolerance, double gtolerance, std::int64_t progressUnitCount) {
    Hooks hooks;
    hooks.logger = &mpfitLogger();
    // An empty list takes the plain path too and fails there as a missing description would.
    return run(hooks, x, y, errors, weights, {}, externalParameters, verbose, ftolerance, xtolerance, gtolerance,
               progressUnitCount, settings);
}

MPFitResult MPFit::run(const Hooks& hooks, const std::vector<double>& x, const std::vector<double>& y,
                       const std::optional<std::vector<double>>& errors,
                       const std::optional<std::vector<double>>& weights,
                       const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
                       const std::optional<std::vector<double>>& externalParameters, bool verbose,
                       double ftolerance, double xtolerance, double gtolerance, std::int64_t progressUnitCount,
                       std::span<const Parameter> plainSettings) {
    // The unit count divides the iteration limit and the iteration number.
    if (progressUnitCount < 1) {
        fail(hooks, MPFitErrorKind::failedImproperInputParameters,
             fmt::format("progressUnitCount must be at least 1, got {}", progressUnitCount));
    }
    progressUnitCount_ = progressUnitCount;
    // A limit of 200 iterations with a unit count of 10 gives a total of 20, and iteration 50 is
    // then reported as 5 completed units.
    progress->setTotalUnitCount(maxIterations / progressUnitCount_);
    this->verbose = verbose;
    // The tolerances are stored before setup() because its last check reads them from the members.
    this->ftolerance = ftolerance;
    this->xtolerance = xtolerance;
    this->gtolerance = gtolerance;
    setup(hooks, x, y, errors, weights, parameterInfo, externalParameters, plainSettings);
    return iterate(hooks);
}

// Does not return: it logs, marks the progress as complete so that an observer sees the end of a
// failed fit too, and throws. The code after each check relies on this and goes on as if the check
// had passed.
void MPFit::fail(const Hooks& hooks, MPFitErrorKind kind, const std::string& message,
                 std::shared_ptr<ParameterInfo> parameter) const {
    hooks.logger->error(message);
    completeProgress();
    throw MPFitError(kind, message, std::move(parameter));
}

void MPFit::completeProgress() const { progress->setCompletedUnitCount(progress->totalUnitCount()); }

void MPFit::setWeights(const std::vector<double>& weights) {
    if (weights.empty()) {
        gaussScale_.reset();
        return;
    }
    std::vector<double> scale(weights.size());
    // Residuals are multiplied by the scale before they are squared, hence the root. A weight of 4
    // gives the scale 2; a residual of 3 becomes 6 and adds 36 = 4·9 to chi-square. The sign of a
    // weight is dropped.
    std::transform(weights.begin(), weights.end(), scale.begin(), [](double w) { return std::sqrt(std::fabs(w)); });
    gaussScale_ = std::move(scale);
}

void MPFit::setErrors(const std::vector<double>& errors) {
    if (errors.empty()) {
        gaussScale_.reset();
        return;
    }
    std::vector<double> scale(errors.size());
    // The same as a weight of 1/e²: an error of 0.5 gives the scale 2. An error of 0 gives an
    // infinite scale.
    std::transform(errors.begin(), errors.end(), scale.begin(), [](double e) { return 1.0 / std::fabs(e); });
    gaussScale_ = std::move(scale);
}

void MPFit::setup(const Hooks& hooks, const std::vector<double>& x, const std::vector<double>& y,
                  const std::optional<std::vector<double>>& errors, const std::optional<std::vector<double>>& weights,
                  const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
                  const std::optional<std::vector<double>>& externalParameters,
                  std::span<const Parameter> plainSettings) {
    using enum MPFitErrorKind;
    // Descriptions take precedence over plain settings; the plain list is used when no description
    // is given.
    const bool described = !parameterInfo.empty();
    if ((!described && plainSettings.empty()) || x.empty() || y.empty()) {
        fail(hooks, failedImproperInputParameters, "No parameter info provided");
    }
    if (std::any_of(parameterInfo.begin(), parameterInfo.end(), [](const auto& p) { return !p; })) {
        fail(hooks, failedImproperInputParameters, "parameter info list holds a null entry");
    }
    // Inputs of different lengths would be read past their ends.
    if (x.size() != y.size()) {
        fail(hooks, failedImproperInputParameters,
             fmt::format("x and y must have the same length ({} != {})", x.size(), y.size()));
    }
    const std::vector<double>* scaleSource = nullptr;
    const char* scaleName = "";
    // Weights win over errors when both are given, and even an empty weights list hides the
    // errors. An empty list is exempt from the length check because it stands for an unweighted
    // fit.
    if (weights) {
        scaleSource = &*weights;
        scaleName = "weights";
    } else if (errors) {
        scaleSource = &*errors;
        scaleName = "errors";
    }
    if (scaleSource && !scaleSource->empty() && scaleSource->size() != y.size()) {
        fail(hooks, failedImproperInputParameters,
             fmt::format("{} must have one entry per data point ({} != {})", scaleName, scaleSource->size(), y.size()));
    }

    this->x = x;
    this->y = y;
    // A fit without errors or weights is unweighted; the scale of an earlier fit on this
    // instance may not even have the length of these data.
    if (weights) {
        setWeights(*weights);
    } else if (errors) {
        setErrors(*errors);
    } else {
        gaussScale_.reset();
    }

    this->parameterInfo = parameterInfo;
    const std::size_t npar = described ? parameterInfo.size() : plainSettings.size();
    // The settings are read in one pass through the descriptions' shared queue each.
    if (described) {
        settings_.resize(npar);
        for (std::size_t i = 0; i < npar; ++i) settings_[i] = parameterInfo[i]->fitSettings();
    } else {
        settings_.assign(plainSettings.begin(), plainSettings.end());
    }
    parameters_.resize(npar);
    anyTied_ = false;
    for (std::size_t i = 0; i < npar; ++i) {
        Parameter& s = settings_[i];
        parameters_[i] = s.value;
        s.tiedToIndex = -1; // what an earlier fit found, not necessarily this one's tie
        if (s.tiedToUUID) anyTied_ = true;
    }
    // Messages name the description, or the plain parameter by its uuid.
    const auto nameOf = [&](std::size_t i) {
        return described ? parameterInfo[i]->displayName() : settings_[i].uuid.uuidString();
    };
    const auto infoOf = [&](std::size_t i) { return described ? parameterInfo[i] : nullptr; };

    // Turns the identifier of each tie's target into an index once, so that every model evaluation
    // needs an array access and no search. A parameter tied to the uuid of the first setting gets
    // index 0. If several settings share a uuid, the first one is taken.
    for (std::size_t i = 0; anyTied_ && i < npar; ++i) {
        const auto& target = settings_[i].tiedToUUID;
        if (!target) continue;
        const auto match = std::find_if(settings_.begin(), settings_.end(),
                                        [&](const Parameter& candidate) { return candidate.uuid == *target; });
        if (match == settings_.end()) {
            fail(hooks, failedImproperInputParameters, "tied parameter " + nameOf(i) + " does not exist", infoOf(i));
        }
        const auto index = static_cast<std::int64_t>(match - settings_.begin());
        if (described) parameterInfo[i]->setTiedToIndex(index);
        settings_[i].tiedToIndex = index;
    }

    // Fixed parameters do not count here, so a fit whose limits all belong to fixed parameters
    // takes the plain step in iterate().
    anyLimit_ = std::any_of(settings_.begin(), settings_.end(),
                            [](const Parameter& s) { return !s.fixed && (s.limited[0] || s.limited[1]); });
    anyMinMaxSteps_ = std::any_of(settings_.begin(), settings_.end(),
                                  [](const Parameter& s) { return !s.fixed && (s.minStep || s.maxStep); });

    for (std::size_t i = 0; i < npar; ++i) {
        const Parameter& s = settings_[i];
        if (!s.fixed && s.minStep && s.maxStep && *s.maxStep < *s.minStep) {
            fail(hooks, failedImproperInputParameters,
                 "parameter " + nameOf(i) + "'s minStep is greater than maxStep", infoOf(i));
        }
    }

    // Maps a position among the free parameters to its position in the full list. With four
    // parameters, the second one fixed, it holds {0, 2, 3}, and free value 1 belongs to parameter
    // 2. Jacobian columns, scales and pivots use the free positions; settings and results use the
    // full ones.
    iFree.clear();
    for (std::size_t i = 0; i < npar; ++i)
        if (!settings_[i].fixed) iFree.push_back(static_cast<std::int64_t>(i));
    if (iFree.empty()) fail(hooks, failedImproperInputParameters, "Model has no free parameters");
    numberFreeParameters_ = static_cast<std::int64_t>(iFree.size());
    // The iteration forms R from the first n rows of the Jacobian.
    if (y.size() < iFree.size()) {
        fail(hooks, failedImproperInputParameters,
             fmt::format("fewer data points than free parameters ({} < {})", y.size(), iFree.size()));
    }

    for (std::size_t i = 0; i < npar; ++i) {
        const Parameter& s = settings_[i];
        // A fixed parameter may lie outside its limits, as it never takes a step.
        if (s.fixed) continue;
        const double value = parameters_[i];
        const auto prefix = [&] {
            return nameOf(i) + " parameter info limits are not consistent -> ";
        };
        // The negated comparison rejects equal and NaN limits as well as reversed ones; a
        // parameter that is to stay at one value has to be fixed instead.
        if (s.limited[0] && s.limited[1] && !(s.limits[0] < s.limits[1])) {
            fail(hooks, failedImproperInputParameters,
                 prefix() + "limit 1 < limit 0 (" + platform::numberText(s.limits[1]) + " < " +
                     platform::numberText(s.limits[0]) + ")",
                 infoOf(i));
        }
        // The iteration shortens steps that would cross a limit, which presumes that it starts
        // between the limits.
        if (s.limited[0] && value < s.limits[0]) {
            fail(hooks, failedImproperInputParameters,
                 prefix() + "start value < limit 0 (" + platform::numberText(value) + " < " +
                     platform::numberText(s.limits[0]) + ")",
                 infoOf(i));
        }
        if (s.limited[1] && value > s.limits[1]) {
            fail(hooks, failedImproperInputParameters,
                 prefix() + "start value > limit 1 (" + platform::numberText(value) + " > " +
                     platform::numberText(s.limits[1]) + ")",
                 infoOf(i));
        }
    }

    this->externalParameters = externalParameters;

    // A limit of 0 iterations is valid: iterate() then evaluates the start values and returns them
    // with their errors.
    if (ftolerance <= 0.0 || xtolerance <= 0.0 || gtolerance <= 0.0 || maxIterations < 0 || factor <= 0.0) {
        fail(hooks, failedImproperInputParameters, "tolerances are inconsistent");
    }
}

void MPFit::tieParameters(std::vector<double>& parameters) const {
    if (!anyTied_) return;
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        const Parameter& s = settings_[i];
        if (s.tiedToIndex >= 0) parameters[i] = s.tieFactor * parameters[static_cast<std::size_t>(s.tiedToIndex)];
    }
}

void MPFit::tieErrors(std::vector<double>& errors) const {
    if (!anyTied_) return;
    // An error is a magnitude, also for a negative tie factor.
    for (std::size_t i = 0; i < settings_.size(); ++i) {
        const Parameter& s = settings_[i];
        if (s.tiedToIndex >= 0) errors[i] = std::fabs(s.tieFactor) * errors[static_cast<std::size_t>(s.tiedToIndex)];
    }
}

std::vector<double> MPFit::expandParameters(const std::vector<double>& freeValues) const {
    // Fixed parameters keep the values stored at the start. Ties are not applied here, so the
    // caller has to run tieParameters() on the result.
    std::vector<double> full = parameters_;
    for (std::size_t k = 0; k < iFree.size(); ++k) full[static_cast<std::size_t>(iFree[k])] = freeValues[k];
    return full;
}

// Does the work of expandParameters() in a buffer of the caller, whose storage is reused from
// round to round, and applies the ties as well.
void MPFit::fullParameters(const std::vector<double>& freeValues, std::vector<double>& full) const {
    full.assign(parameters_.begin(), parameters_.end());
    for (std::size_t k = 0; k < iFree.size(); ++k) full[static_cast<std::size_t>(iFree[k])] = freeValues[k];
    tieParameters(full);
}

// Fills `model` first with the model values and then, in place, with the scaled residuals. The
// ties are written into the caller's `parameters`, which iterate() uses to bring the start values
// in line with their ties.
void MPFit::residuals(const Hooks& hooks, std::vector<double>& parameters, std::vector<double>& model) const {
    tieParameters(parameters);
    // A model that writes into a given buffer is preferred, because it saves a new vector per
    // evaluation; it does not receive the external parameters.
    if (modelValues_) {
        modelValues_(x, parameters, model);
    } else {
        model = function(x, parameters, externalParameters);
    }
    const std::size_t m = y.size();
    // Too few values would be read past their end; values beyond the data points are not read.
    if (model.size() < m) {
        fail(hooks, MPFitErrorKind::failedImproperInputParameters,
             fmt::format("model function returned {} values for {} data points", model.size(), m));
    }
    // Surplus values are cut off so that the norm of the residuals covers the data points alone.
    model.resize(m);
    if (gaussScale_) {
        // The sign is data minus model. With y = 5, model value 3 and an error of 0.5 the residual
        // is 2·2 = 4. The Jacobian is taken of these residuals, not of the model, so both have to
        // keep the same sign and scale.
        elementwise(0, m, model.data(), [](auto yi, auto fi, auto si) { return (yi - fi) * si; }, y.data(),
                    model.data(), gaussScale_->data());
    } else {
        elementwise(0, m, model.data(), [](auto yi, auto fi) { return yi - fi; }, y.data(), model.data());
    }
}

// Fills column j of `fjac` with the derivative of the residuals in free parameter j. `fvec` has to
// hold the residuals at `freeValues`, since one-sided differences use it as their base point. A
// one-sided parameter costs one model evaluation, a two-sided one costs two.
void MPFit::fdjac2(const Hooks& hooks, const std::vector<double>& freeValues, const std::vector<double>& fvec,
                   const std::vector<double>& fullParameters, ColumnMatrix& fjac) const {
    const std::size_t m = fvec.size();
    const std::size_t n = freeValues.size();
    // Working lists of this thread, kept between calls: a fit differentiates once per iteration
    // (the model call applies the ties to `shifted`, refilled for every evaluation). A fit run by
    // the model itself, on this thread, makes lists of its own.
    struct Lists {
        std::vector<double> steps, shifted, r1, r2;
        bool inUse = false;
    };
    thread_local Lists kept;
    Lists own;
    Lists& lists = kept.inUse ? own : kept;
    lists.inUse = true;
    // The destructor releases the lists also when the model or fail() throws; otherwise the flag
    // would stay set and later fits on this thread would no longer reuse the kept lists.
    struct Release {
        Lists& lists;
        ~Release() { lists.inUse = false; }
    } release{lists};
    auto& steps = lists.steps;
    auto& shifted = lists.shifted;
    auto& r1 = lists.r1;
    auto& r2 = lists.r2;
    steps.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const Parameter& s = settings_[static_cast<std::size_t>(iFree[j])];
        const double xj = freeValues[j];
        double h;
        // A relative step wins over an absolute one, and the default is relative too.
        if (s.relStep) {
            h = *s.relStep * std::fabs(xj);
        } else if (s.step) {
            h = *s.step;
        } else {
            h = std::fabs(xj) * mpfit::derivativeStep;
        }
        // A relative step vanishes for a parameter at 0, and the difference quotient would then
        // divide by zero.
        if (h == 0.0) h = mpfit::derivativeStep;
        // Reversing h keeps the quotient a valid derivative, because numerator and denominator
        // change sign together. Near an upper limit this keeps the shifted value below it: with
        // limit 10, value 9.9995 and h = 0.001 the model is evaluated at 9.9985 instead of
        // 10.0005.
        if (s.side == ParameterInfo::Side::rightSided) {
            h = -h;
        } else if (s.limited[1] && xj > s.limits[1] - h) {
            h = -h;
        }
        steps[j] = h;
    }

    for (std::size_t j = 0; j < n; ++j) {
        const auto position = static_cast<std::size_t>(iFree[j]);
        const double h = steps[j];
        // Refilled for each column, because the evaluation before shifted another parameter and
        // wrote the values tied to it. Those tied to the shifted one follow it, so the column
        // contains their effect as well.
        shifted.assign(fullParameters.begin(), fullParameters.end());
        shifted[position] += h;
        residuals(hooks, shifted, r1);
        std::span<double> column = fjac.column(j);
        // The central difference cancels the error of first order in h. For a residual x² at 3
        // with h = 0.1 it gives (9.61 - 8.41)/0.2 = 6, the one-sided quotient (9.61 - 9)/0.1 =
        // 6.1.
        if (settings_[position].side == ParameterInfo::Side::twoSided) {
            shifted.assign(fullParameters.begin(), fullParameters.end());
            shifted[position] = fullParameters[position] - h;
            residuals(hooks, shifted, r2);
            elementwise(0, m, column.data(), [h](auto a, auto b) { return (a - b) / (2.0 * h); }, r1.data(),
                        r2.data());
        } else {
            elementwise(0, m, column.data(), [h](auto a, auto b) { return (a - b) / h; }, r1.data(), fvec.data());
        }
    }
}

void MPFit::reportStatus(const Hooks& hooks, const std::vector<double>& fullParameters, std::int64_t iteration,
                         std::int64_t degreesOfFreedom, double fnorm) const {
    // Without `verbose` the completed units are not advanced either, until completeProgress() ends
    // the fit.
    if (!verbose) return;
    // Merely reports the cancellation; the step loop in iterate() is what ends the fit with an
    // error.
    if (progress->isCancelled()) {
        hooks.logger->info(hooks.asynchronousTexts ? "MPFit.reportStatus: Fit got canceled" : "Fit got canceled");
        return;
    }
    if (iteration % progressUnitCount_ == 0) progress->setCompletedUnitCount(iteration / progressUnitCount_);
    hooks.logger->debug("MPFit Iteration: {} Chi Square: {:f} DOF: {}", iteration, fnorm * fnorm, degreesOfFreedom);
    for (std::size_t i = 0; i < fullParameters.size(); ++i) hooks.logger->debug("  p[{}] = {:f}", i, fullParameters[i]);
}

// Runs the whole fit and returns through finish() or throws through fail(). The outer loop renews
// the Jacobian at an accepted point; the inner loop retries steps from that point with the same
// factorisation while it changes the damping `par` and the step bound `delta`.
MPFitResult MPFit::iterate(const Hooks& hooks) {
    using enum MPFitErrorKind;
    const std::size_t m = y.size();
    const std::size_t n = iFree.size();
    constexpr double eps = machinePrecision;

    // Start: residuals at the start values (which receive the tied values).
    std::vector<double> fvec, wa4;
    residuals(hooks, parameters_, fvec);
    double fnorm = enorm(fvec);

    std::vector<double> xFree(n);
    std::vector<const Parameter*> freeSettings(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto position = static_cast<std::size_t>(iFree[j]);
        xFree[j] = parameters_[position];
        freeSettings[j] = &settings_[position];
    }

    // Counts accepted steps, starting at 1; rejected trials do not count towards the iteration
    // limit.
    std::int64_t iteration = 1;
    double par = 0.0;
    double delta = 0.0;
    double xnorm = 0.0;
    std::vector<double> diag;
    std::vector<double> wa2(n, 0.0);
    std::vector<double> qtf(n, 0.0);
    std::vector<double> s, p(n), trial(n), wa3(n), scaledStep(n);
    std::vector<std::size_t> ipvt;
    std::vector<double> rdiag, acnorm;
    RowMatrix r(n, std::vector<double>(n, 0.0));
    // Kept at 1 or more, so that as many points as free parameters do not give 0.
    const std::int64_t degreesOfFreedom =
        std::max<std::int64_t>(static_cast<std::int64_t>(m) - static_cast<std::int64_t>(n), 1);

    // Working storage of the whole fit, allocated once.
    std::vector<double> full, trialFull, w;
    ColumnMatrix fjac(m, n);
    // Reads the state as it is at the call. `r` and `ipvt` come from the latest factorisation, so
    // after an accepted last step the covariance rests on the Jacobian of the point before it.
    const auto finish = [&](MPFitStatus status) {
        fitStatus = status;
        fullParameters(xFree, full);
        reportStatus(hooks, full, iteration, degreesOfFreedom, fnorm);
        return makeResult(hooks, xFree, r, ipvt, degreesOfFreedom, fnorm * fnorm);
    };

    for (bool firstOuterIteration = true;; firstOuterIteration = false) {
        fullParameters(xFree, full);
        if (hooks.checkTaskCancellation) hooks.checkTaskCancellation();
        reportStatus(hooks, full, iteration, degreesOfFreedom, fnorm);

        fdjac2(hooks, xFree, fvec, full, fjac);

        // A parameter sitting on a limit whose gradient points outward does not move.
        if (anyLimit_) {
            iPeggedLower_.clear();
            iPeggedUpper_.clear();
            peggedLower_ = false;
            peggedUpper_ = false;
            for (std::size_t j = 0; j < n; ++j) {
                const Parameter& ps = *freeSettings[j];
                // Exact comparison is enough, because a step that reaches a limit stores the limit
                // itself.
                const bool low = ps.limited[0] && ps.limits[0] == xFree[j];
                const bool high = ps.limited[1] && ps.limits[1] == xFree[j];
                if (low) {
                    iPeggedLower_.push_back(static_cast<std::int64_t>(j));
                    peggedLower_ = true;
                }
                if (high) {
                    iPeggedUpper_.push_back(static_cast<std::int64_t>(j));
                    peggedUpper_ = true;
                }
                if (!low && !high) continue;
                std::span<double> column = fjac.column(j);
                // `gs` is half the derivative of chi-square in this parameter. A positive value at
                // the lower limit means that chi-square would fall only below the limit, so the
                // column is cleared. Its norm is then 0, which also takes the parameter out of the
                // gradient test.
                double gs = 0.0;
                for (std::size_t i = 0; i < m; ++i) gs += fvec[i] * column[i];
                if ((low && gs > 0.0) || (high && gs < 0.0)) std::fill(column.begin(), column.end(), 0.0);
            }
        }

        // The columns stay in place and `ipvt` records the pivot order: place j of R belongs to
        // column ipvt[j]. `rdiag` is read by place, `acnorm` by column, and mixing the two would
        // scale the wrong parameter.
        mpfit::qrfac(fjac, true, ipvt, rdiag, acnorm);

        if (firstOuterIteration) {
            diag.resize(n);
            // A column of zeros gets the scale 1, so that no parameter is left with a scale of
            // zero.
            for (std::size_t j = 0; j < n; ++j) diag[j] = acnorm[j] == 0.0 ? 1.0 : acnorm[j];
            for (std::size_t j = 0; j < n; ++j) wa3[j] = diag[j] * xFree[j];
            xnorm = enorm(wa3);
            // The first bound is proportional to the scaled length of the start values: scales of
            // 1 and values 3 and 4 give 5·factor. Start values of all zeros would give a bound of
            // 0 and no step, hence the fallback.
            delta = factor * xnorm;
            if (delta == 0.0) delta = factor;
        }

        // Qᵀ·fvec, and the diagonal of R back into the factorised matrix.
        w.assign(fvec.begin(), fvec.end());
        // Applies the stored reflections one after another to a copy of the residuals; `fvec`
        // itself is still needed if steps are rejected. A leading element of 0 means that there is
        // no reflection to apply.
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t l = ipvt[j];
            std::span<double> column = fjac.column(l);
            const double d = column[j];
            if (d != 0.0) {
                double t = 0.0;
                for (std::size_t i = j; i < m; ++i) t += column[i] * w[i];
                elementwise(j, m, w.data(), [t, d](auto wi, auto ci) { return wi - t * ci / d; }, w.data(),
                            column.data());
            }
            // This place held the first element of the reflection vector, so R's diagonal may go
            // in only after the vector has been used.
            column[j] = rdiag[j];
            qtf[j] = w[j];
        }
        // Puts the columns into pivot order. Below the diagonal the rows still hold parts of the
        // reflection vectors, so the sums in this method read elements with i <= j.
        for (std::size_t row = 0; row < n; ++row)
            for (std::size_t k = 0; k < n; ++k) r[row][k] = fjac(row, ipvt[k]);
        // Catches an overflowed or NaN Jacobian before the step computation would work with it.
        for (const auto& row : r) {
            if (!allFinite(row)) {
                fail(hooks, failedError,
                     "Parameter or function value(s) have become infinite check model function for over- and "
                     "underflow");
            }
        }

        // Scaled gradient: the largest cosine between fvec and a Jacobian column.
        double gnorm = 0.0;
        // A perfect fit leaves `gnorm` at 0 and so ends at the test below, before anything is
        // divided by a zero `fnorm`.
        if (fnorm != 0.0) {
            for (std::size_t j = 0; j < n; ++j) {
                const std::size_t l = ipvt[j];
                if (acnorm[l] == 0.0) continue;
                double sum = 0.0;
                // Element j of Rᵀ·Qᵀ·fvec equals the product of the original Jacobian column and
                // `fvec`, although the factorisation has overwritten that column.
                for (std::size_t i = 0; i <= j; ++i) sum += r[i][j] * qtf[i];
                gnorm = std::max(gnorm, std::fabs(sum / (fnorm * acnorm[l])));
            }
        }
        if (gnorm <= gtolerance) return finish(MPFitStatus::successGTOL);
        if (maxIterations == 0) return finish(MPFitStatus::successMaxIterations);
        // The scales can only grow: column norms of 5, 3 and 8 in successive rounds give 5, 5 and
        // 8. With `rescale` set they keep the values of the first round.
        if (!rescale) {
            for (std::size_t j = 0; j < n; ++j) diag[j] = std::max(diag[j], acnorm[j]);
        }

        // Left by an accepted step, a stopping rule or a failure. A rejected step leaves point,
        // residuals and factorisation unchanged and tries again with a smaller bound.
        for (;;) {
            if (hooks.checkTaskCancellation) hooks.checkTaskCancellation();
            if (progress->isCancelled()) {
                fail(hooks, canceled, fmt::format("MPFit.fitData(): Canceled after {} iterations", iteration));
            }

            // Looks for the damping that fits the step to the bound, starting from the previous
            // `par`. The result solves J·s ≈ fvec, so the step that reduces the residuals is its
            // negative.
            par = mpfit::lmpar(delta, par, r, ipvt, diag, qtf, s, wa2, fastNorm);
            for (std::size_t j = 0; j < n; ++j) p[j] = -s[j];

            double alpha = 1.0;
            if (anyLimit_) {
                // A parameter on a limit may move inwards only. This is needed besides the cleared
                // columns, as a parameter whose gradient points inwards can still get an outward
                // step from its coupling with others.
                for (auto j : iPeggedLower_) p[static_cast<std::size_t>(j)] = std::max(p[static_cast<std::size_t>(j)], 0.0);
                for (auto j : iPeggedUpper_) p[static_cast<std::size_t>(j)] = std::min(p[static_cast<std::size_t>(j)], 0.0);
                for (std::size_t j = 0; j < n; ++j) {
                    // Skips components that hardly move, which also keeps the divisions below away
                    // from zero.
                    if (!(std::fabs(p[j]) > eps)) continue;
                    const Parameter& ps = *freeSettings[j];
                    // The smallest fraction found shortens the whole step, so its direction is
                    // kept. A value of 1 with the limit 0 and a step of -4 gives (0 - 1)/(-4) =
                    // 0.25.
                    if (ps.limited[0] && xFree[j] + p[j] < ps.limits[0]) {
                        alpha = std::min(alpha, (ps.limits[0] - xFree[j]) / p[j]);
                    }
                    if (ps.limited[1] && xFree[j] + p[j] > ps.limits[1]) {
                        alpha = std::min(alpha, (ps.limits[1] - xFree[j]) / p[j]);
                    }
                }
            }
            if (anyMinMaxSteps_) {
                double largest = 0.0;
                for (std::size_t j = 0; j < n; ++j) {
                    const auto& maxStep = freeSettings[j]->maxStep;
                    // Measures the step after the limits have shortened it. A component of 6 with
                    // a largest step of 2 gives 3, and `alpha` is then divided by 3 for all
                    // parameters.
                    if (maxStep && *maxStep > 0.0) largest = std::max(largest, std::fabs(alpha * p[j] / *maxStep));
                }
                if (largest > 1.0) alpha /= largest;
            }

            if (!anyLimit_ && !anyMinMaxSteps_) {
                for (std::size_t j = 0; j < n; ++j) trial[j] = xFree[j] + p[j];
            } else {
                for (std::size_t j = 0; j < n; ++j) {
                    p[j] *= alpha;
                    trial[j] = xFree[j] + p[j];
                    // Land exactly on a limit reached within the machine precision, so that
                    // the next iteration finds the parameter pegged.
                    const Parameter& ps = *freeSettings[j];
                    const double upper = ps.limited[1] ? ps.limits[1] : 0.0;
                    const double lower = ps.limited[0] ? ps.limits[0] : 0.0;
                    // The signs move both thresholds inwards whatever the sign of the limit: an
                    // upper limit of 10 is taken from slightly below 10, one of -10 from slightly
                    // below -10. For a limit of 0 a relative margin would vanish, so `eps` itself
                    // is used.
                    const double su = upper > 0.0 ? 1.0 : -1.0;
                    const double sl = lower > 0.0 ? 1.0 : -1.0;
                    const double u1 = upper * (1.0 - su * eps) - (upper == 0.0 ? eps : 0.0);
                    const double l1 = lower * (1.0 + sl * eps) + (lower == 0.0 ? eps : 0.0);
                    if (ps.limited[1] && trial[j] >= u1) trial[j] = upper;
                    if (ps.limited[0] && trial[j] <= l1) trial[j] = lower;
                }
            }

            for (std::size_t j = 0; j < n; ++j) scaledStep[j] = diag[j] * p[j];
            const double pnorm = enorm(scaledStep);
            // Until the first step is accepted, the bound is cut to the length really tried, since
            // the initial bound is a guess from the start values alone.
            if (iteration == 1) delta = std::min(delta, pnorm);

            trialFull.assign(parameters_.begin(), parameters_.end());
            for (std::size_t j = 0; j < n; ++j) trialFull[static_cast<std::size_t>(iFree[j])] = trial[j];
            // The trial residuals go into a buffer of their own, because `fvec` has to survive a
            // rejected step. The ties are applied inside the call.
            residuals(hooks, trialFull, wa4);
            const double fnorm1 = enorm(wa4);

            // The relative fall of chi-square: norms of 10 before and 8 after give 1 - 0.64 =
            // 0.36. The value -1 stays when the norm has grown tenfold or more, or is NaN, so the
            // step counts as bad without a huge number being squared.
            double actred = -1.0;
            if (0.1 * fnorm1 < fnorm) {
                const double quotient = fnorm1 / fnorm;
                actred = 1.0 - quotient * quotient;
            }

            std::fill(wa3.begin(), wa3.end(), 0.0);
            for (std::size_t j = 0; j < n; ++j) {
                // R is in pivot order while `p` is in parameter order, so the component is fetched
                // through `ipvt`. The sum builds R·p, whose length equals that of J·p.
                const double pj = p[ipvt[j]];
                for (std::size_t i = 0; i <= j; ++i) wa3[i] += r[i][j] * pj;
            }
            const double temp1 = enorm(wa3) * alpha / fnorm;
            const double temp2 = std::sqrt(par * alpha) * pnorm / fnorm;
            // The reduction expected if the residuals were linear in the parameters. With temp1 =
            // 0.3 and temp2 = 0.1 it is 0.09 + 0.02 = 0.11, and `dirder` is -0.10. An actual
            // reduction of 0.055 then gives the ratio 0.5.
            const double prered = temp1 * temp1 + temp2 * temp2 / 0.5;
            const double dirder = -(temp1 * temp1 + temp2 * temp2);
            const double ratio = prered != 0.0 ? actred / prered : 0.0;

            // Update the step bound.
            if (ratio <= 0.25) {
                // The linear model predicted badly, so the bound shrinks by a factor between 0.1
                // and 0.5 and the damping grows by its inverse. With actred = -0.3 and dirder =
                // -0.1 the factor is -0.05/-0.25 = 0.2, and `par` becomes five times as large.
                double temp = actred >= 0.0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
                if (0.1 * fnorm1 >= fnorm || temp < 0.1) temp = 0.1;
                delta = temp * std::min(delta, pnorm / 0.1);
                par /= temp;
            } else if (par == 0.0 || ratio >= 0.75) {
                delta = pnorm / 0.5;
                par *= 0.5;
            }

            // A step is accepted if it brings at least a ten-thousandth of the predicted
            // reduction. The point, its residuals and its norm have to change together, since the
            // next Jacobian takes them as one state.
            if (ratio >= 1e-4) {
                xFree = trial;
                for (std::size_t j = 0; j < n; ++j) wa2[j] = diag[j] * xFree[j];
                fvec.swap(wa4);
                xnorm = enorm(wa2);
                fnorm = fnorm1;
                ++iteration;
            }

            // These tests follow the update, so a final accepted step is part of the result. The
            // ratio bound of 2 keeps a reduction far above its prediction from passing as
            // convergence.
            if (std::fabs(actred) <= ftolerance && prered <= ftolerance && 0.5 * ratio <= 1.0) {
                return finish(MPFitStatus::successFTOL);
            }
            if (delta <= xtolerance * xnorm) return finish(MPFitStatus::successXTOL);
            if (iteration >= maxIterations) return finish(MPFitStatus::successMaxIterations);
            // The remaining tests can hold only when the matching tolerance lies below the machine
            // precision; they report that the arithmetic allows no further progress.
            if (std::fabs(actred) <= eps && prered <= eps && 0.5 * ratio <= 1.0) {
                return finish(MPFitStatus::successFTOLtooSmall);
            }
            if (delta <= eps * xnorm) return finish(MPFitStatus::successXTOLtooSmall);
            if (gnorm <= eps) return finish(MPFitStatus::successGTOLtooSmall);

            // A NaN ratio has to leave the loop as well: every comparison with it is false, so no
            // rule above would accept the step or shrink the bound. The check inside turns it into
            // an error.
            if (ratio >= 1e-4 || std::isnan(ratio)) {
                if (!allFinite(xFree) || !allFinite(p) || !allFinite(wa2) || !std::isfinite(ratio)) {
                    fail(hooks, failedInfiniteParameter,
                         "parameter or function value(s) have become infinite; check model function for over- and "
                         "underflow");
                }
                break;
            }
        }
    }
}

MPFitResult MPFit::makeResult(const Hooks& hooks, const std::vector<double>& freeValues, const RowMatrix& r,
                              const std::vector<std::size_t>& ipvt, std::int64_t degreesOfFreedom,
                              double chi2) const {
    MPFitResult result;
    // The full list is rebuilt from the free values, so fixed parameters return with their start
    // values and tied ones follow their targets.
    result.p = expandParameters(freeValues);
    tieParameters(result.p);
    const std::string statusText = description(fitStatus);
    if (hooks.asynchronousTexts) {
        hooks.logger->info("MPFit succeeded: {}", statusText);
    } else {
        hooks.logger->info(statusText);
    }
    completeProgress();

    const std::size_t npar = parameters_.size();
    result.perror.assign(npar, 0.0);
    // If no covariance is returned, the result carries none and the errors stay at 0.
    if (auto c = mpfit::computeCovarianceMatrix(1e-14, r, ipvt, *hooks.logger)) {
        // Spreads the matrix of the free parameters over the full list. With free positions {0,
        // 2}, element (1, 0) goes to (2, 0); rows and columns of fixed parameters stay 0, and so
        // do their errors.
        std::vector<std::vector<double>> covariance(npar, std::vector<double>(npar, 0.0));
        for (std::size_t i = 0; i < iFree.size(); ++i)
            for (std::size_t j = 0; j < iFree.size(); ++j)
                covariance[static_cast<std::size_t>(iFree[i])][static_cast<std::size_t>(iFree[j])] = (*c)[i][j];
        // The errors are not scaled by chi-square per degree of freedom, so those of an unweighted
        // fit presume an error of 1 for each data point.
        for (std::size_t k = 0; k < npar; ++k) result.perror[k] = std::sqrt(covariance[k][k]);
        result.covariance = std::move(covariance);
    }
    // Runs after the square roots because a tied parameter takes its error from its target's
    // finished one. The covariance matrix is not changed by ties.
    tieErrors(result.perror);
    result.chi2 = chi2;
    result.degreesOfFreedom = degreesOfFreedom;
    return result;
}

MPFitResult detail::fitWithDefaultSettings(MPFit::Function model, const std::vector<double>& x,
                                           const std::vector<double>& y, const std::vector<double>& dy,
                                           const std::vector<double>& a, bool verbose) {
    MPFit fitter(std::move(model));
    // Default settings with the starting values; no description is made, none is shared.
    std::vector<ParameterInfo::FitSettings> settings(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) settings[i].value = a[i];
    // An empty `dy` arrives as a present but empty errors list, which setErrors() takes as an
    // unweighted fit.
    return fitter.fitData(x, y, dy, std::nullopt, settings, std::nullopt, verbose, 1e-10, 1e-10, 1e-10, 1);
}

MPFitResult detail::fitWithDefaultSettings(ModelValues model, const std::vector<double>& x,
                                           const std::vector<double>& y, const std::vector<double>& dy,
                                           const std::vector<double>& a, bool verbose) {
    // The constructor needs a function that returns its values, so the buffer-filling model is
    // wrapped in one.
    MPFit fitter([model](const std::vector<double>& x, const std::vector<double>& parameters,
                         const std::optional<std::vector<double>>&) {
        std::vector<double> values;
        model(x, parameters, values);
        return values;
    });
    // Once this is set, residuals() calls the model directly and no longer goes through the
    // wrapper.
    fitter.modelValues_ = model;
    // The same fit as through descriptions with default settings, without making them.
    std::vector<MPFit::Parameter> settings(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) settings[i].value = a[i];
    MPFit::Hooks hooks;
    hooks.logger = &mpfitLogger();
    return fitter.run(hooks, x, y, dy, std::nullopt, {}, std::nullopt, verbose, 1e-10, 1e-10, 1e-10, 1, settings);
}

std::vector<double> detail::toDouble(const std::vector<float>& values) {
    return std::vector<double>(values.begin(), values.end());
}

std::vector<float> detail::toFloat(const std::vector<double>& values) {
    std::vector<float> result(values.size());
    std::transform(values.begin(), values.end(), result.begin(), [](double v) { return static_cast<float>(v); });
    return result;
}

// Carries over the parameters and their errors; chi-square, degrees of freedom and covariance are
// not passed on.
MPFitFloatResult detail::toFloat(const MPFitResult& result) { return {toFloat(result.p), toFloat(result.perror)}; }

} // namespace numericalmethods

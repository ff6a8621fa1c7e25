// Fitting a signal model to a waveform's samples and reading the fit's results; the fit of the
// baseline trend.

#include <cmath>

#include "NumericalMethods/Fitting/MPFit.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Waveforms/DataProcessingError.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// Fits a signal model to the samples of a time range and keeps the result in the record's fields,
// where the reading and scaling methods pick it up. prepareFitParameters() fills the parameter
// descriptions that fit() requires, so it runs first unless they are already set. fit() builds
// times and amplitudes, calls the model and stores values, uncertainties and chi2. isFitted() is
// the shared state: most readers return nothing without it. fitTrendingModel() is a separate path
// whose result fit() subtracts from the amplitudes.
const platform::Logger& log() {
    static const platform::Logger logger("com.Tolvo.WaveformInfo", "Waveform+WaveformModel");
    return logger;
}

// Being noreturn, it lets callers dereference an optional right after the check that calls it.
[[noreturn]] void fail(const std::string& text) {
    log().error(text);
    throw DataProcessingError::invalidData(text);
}

// An empty list counts as finite, so fit() tests for an empty parameter list before calling this.
bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::string reason(numericalmethods::MPFitErrorKind kind) {
    using K = numericalmethods::MPFitErrorKind;
    // Without a default case the compiler can warn when a new kind is not handled; the return
    // below the switch covers values outside the enumeration.
    switch (kind) {
    case K::fatal: return "Fatal error";
    case K::failedInfiniteParameter: return "Failed due to infinite parameter";
    case K::failedError: return "Method failed";
    case K::failedImproperInputParameters: return "Improper input parameters";
    case K::canceled: return "Canceled fit";
    }
    return "Fatal error";
}

using Scaling = void (WaveformModel::*)(std::vector<double>&, std::vector<double>&, double) const;

// Rescales the chosen entries of the fitted values and their uncertainties together.
void scaleFitted(Waveform& w, double factor, Scaling scaling) {
    // Grid features, unfitted records, a factor of 1 and missing values or uncertainties all leave
    // the record unchanged. The scaling works on local values, and both lists are written back
    // together so that they keep the same unit.
    const auto model = w.fitModel();
    if (!w.isFitted() || model.isTriangularGridFeature() || factor == 1) return;
    auto values = w.fitParameters();
    auto uncertainties = w.fitParameterUncertainties();
    if (!values || !uncertainties) return;
    (model.*scaling)(*values, *uncertainties, factor);
    w.setFitParameters(std::move(values));
    w.setFitParameterUncertainties(std::move(uncertainties));
}

// The two factors undo each other: a physical amplitude of 2e-15 is fitted as 2 and stored again
// as 2e-15.
constexpr double femto = 1e-15;
constexpr double perFemto = 1e15;
} // namespace

// A fit that yields no parameters, or values that are not finite, returns without an exception, so
// callers have to check isFitted() afterwards. Missing data, missing descriptions and solver
// errors throw DataProcessingError.
void Waveform::fit(std::optional<WaveformModel> model, const std::optional<std::vector<double>>& timeRange,
                   bool verbose, double timeOffset) {
    if (model) setFitModel(*model);
    // Clearing the values first means that no exit below leaves the parameters of an earlier fit
    // in place.
    setFitParameters(std::nullopt);
    const auto fitted = fitModel();
    if (fitted.isNone()) return;
    const auto ownRange = this->timeRange();
    if (!ownRange) {
        log().error("Waveform's time range is not defined");
        throw DataProcessingError::invalidTimeRange();
    }
    const std::vector<double> range = timeRange ? *timeRange : std::vector<double>{(*ownRange)[0], (*ownRange)[1]};
    auto t = times(range);
    if (!t || t->empty()) fail("No time stamps for the requested time range");
    // At least 10 time stamps are needed.
    if (t->size() <= 9) fail("Insufficient number of data points for fitting waveform");
    // The list holds shared pointers to the descriptions, which is why any scaling done for the
    // solver has to be undone by finish.
    const auto infos = fitParametersInfo();
    if (!infos) {
        log().error("fitParametersInfo are not provided");
        throw DataProcessingError::invalidFitParameters("No fit parameters have been provided.");
    }
    const auto progress = this->progress();
    progress->setTotalUnitCount(10);

    // Set once the descriptions have really been scaled up, so that finish never scales down
    // something that was not.
    bool amplitudesScaled = false;
    // Runs however the fit ends: the descriptions go back to the record's units.
    const auto finish = [&] {
        progress->setCompletedUnitCount(progress->totalUnitCount());
        if (!amplitudesScaled) return;
        // A std::exception is logged here instead of leaving finish, because it would otherwise
        // replace the error that the outer handler is about to rethrow.
        try {
            fitted.scaleAmplitudeParameterInfos(*infos, femto);
            // If the fit stops before the flag is reset, it may still be true from an earlier fit;
            // the fit parameters are already cleared then, so the scaling changes nothing.
            if (isFitted()) scaleFittedAmplitudes(femto);
        } catch (const std::exception& error) {
            log().error(fmt::format("Rescaling the fit failed: {}", error.what()));
        }
    };

    try {
        // Data step: amplitudes and the noise of every sample.
        std::vector<float> amplitudes;
        double noise = 0;
        // Without a conversion table the fit runs on raw amplitudes and raw noise; with one it
        // runs on physical amplitudes multiplied by 1e15.
        if (rawDataConversionMethod() != RawDataConversionMethod::table) {
            auto raw = rawAmplitudes(std::optional<std::vector<double>>(range));
            if (!raw) fail("No raw amplitudes for the requested time range");
            amplitudes = std::move(*raw);
            if (const double b = baseLine(); b != 0)
                for (auto& a : amplitudes) a -= static_cast<float>(b);
            noise = rmsNoise();
        } else {
            const auto physical = physicalAmplitudesUnsafe();
            const auto indices = sampleIndexRange(range);
            // The bounds are checked before iterators are formed from them. Both ends are
            // inclusive, hence the + 1 below: lo 3 and hi 7 copy 5 samples.
            if (!physical || !indices || indices->lo < 0 ||
                indices->hi >= static_cast<std::int64_t>(physical->size()))
                fail("No physical amplitudes for the requested time range");
            noise = static_cast<double>(physicalRmsNoise()) * perFemto;
            // This test must precede std::max, which would turn a NaN into 1.0 and hide it from
            // the check below. A finite noise is raised to at least 1 in scaled units: 2e-16
            // becomes 0.2 and then 1.
            if (std::isfinite(noise)) {
                fitted.scaleAmplitudeParameterInfos(*infos, perFemto);
                amplitudesScaled = true;
                noise = std::max(1.0, noise);
            }
            amplitudes.assign(physical->begin() + indices->lo, physical->begin() + indices->hi + 1);
            // The physical baseline is not scaled, so it has to be subtracted before the
            // amplitudes are multiplied.
            if (const float b = physicalBaseLine(); b != 0)
                for (auto& a : amplitudes) a -= b;
            for (auto& a : amplitudes) a *= static_cast<float>(perFemto);
        }
        // A noise of NaN or infinity would make every residual 0 and return the start values as a fit.
        if (!std::isfinite(noise)) fail("Noise level must be finite");
        // Times and amplitudes come from separate lookups, and the solver needs them in pairs.
        if (amplitudes.size() != t->size()) fail("Time stamps and amplitudes differ in number");

        // The offset moves the local times alone; the trend below is evaluated at the moved times.
        if (timeOffset != 0)
            for (auto& x : *t) x += timeOffset;
        if (const auto trendValues = trend(*t); trendValues && trendValues->size() == amplitudes.size())
            for (std::size_t i = 0; i < amplitudes.size(); ++i) amplitudes[i] -= (*trendValues)[i];

        // Reset just before the solver runs, so a failed attempt leaves the record marked as not
        // fitted.
        setIsFitted(false);
        numericalmethods::MPFitResult result;
        try {
            result = fitted.fit(*t, amplitudes, *infos, verbose, progress, noise);
        } catch (const numericalmethods::MPFit::MPFitError& error) {
            // The specific solver error is caught first to keep its reason; other standard
            // exceptions become an unknown error.
            throw DataProcessingError::failedFit("The fit failed with error: " + reason(error.kind()));
        } catch (const std::exception&) {
            throw DataProcessingError::unknownError("MPFit throw an unknown error");
        }
        if (result.p.empty()) {
            finish();
            return;
        }
        if (!allFinite(result.p)) {
            log().error("Fit failed because not all parameters are finite: " + platform::numberListText(result.p));
            finish();
            return;
        }
        if (!allFinite(result.perror)) {
            log().error("Fit failed because not all parameter errors are finite: " +
                        platform::numberListText(result.perror));
            finish();
            return;
        }
        if (verbose) log().info("Successful fit: " + platform::numberListText(result.p));
        setIsFitted(true);
        setFitParameters(result.p);
        setFitParameterUncertainties(result.perror);
        // Stored per degree of freedom: a chi2 of 30 with 15 degrees of freedom is kept as 2.
        setFitChi2(result.chi2 / static_cast<double>(result.degreesOfFreedom));
        numericalmethods::ParameterInfo::setValues(*infos, result.p);
    } catch (...) {
        finish();
        throw;
    }
    // Has to come after the results are stored, because finish also scales the fitted values,
    // their uncertainties and the descriptions back.
    finish();
}

// Default descriptions are created when there are none or when no fitted values exist. Since fit()
// clears the values at its start, preparing again after a failed fit begins from the defaults.
void Waveform::prepareFitParameters(bool fixBaseline) {
    const auto model = fitModel();
    const std::string description(model.description());
    const auto parameters = fitParameters();
    if (!fitParametersInfo() || !parameters || parameters->empty()) {
        try {
            setFitParametersInfo(model.defaultParameterInfo(fixBaseline));
        } catch (const std::exception&) {
            throw DataProcessingError::invalidFitParameters("Failed to get parameters for fitting " + description +
                                                            " to waveform.");
        }
    }
    const auto infos = fitParametersInfo();
    if (!infos) {
        log().error(fmt::format("Failed to create parameters for fitting {} to waveform", description));
        throw DataProcessingError::invalidFitParameters("Failed to create parameters for fitting " + description +
                                                        " to waveform.");
    }
    const auto [baseline, maximum] = baselineAndMaximum();
    try {
        // Earlier values serve as input just when they belong to a successful fit; otherwise the
        // model gets the baseline and maximum alone.
        model.adaptParameterInfo(*infos, isFitted() ? parameters : std::nullopt, maximum,
                                 static_cast<double>(baseline));
    } catch (const std::exception&) {
        throw DataProcessingError::invalidFitParameters("Failed to update parameters for fitting " + description +
                                                        " to waveform.");
    }
}

void Waveform::scaleFittedAmplitudes(double factor) {
    scaleFitted(*this, factor, &WaveformModel::scaleAmplitudeParameters);
}

void Waveform::scaleFittedTimes(double factor) { scaleFitted(*this, factor, &WaveformModel::scaleTimeParameters); }

// The chosen model and its parameter descriptions stay, so a new fit can follow.
void Waveform::resetFit() {
    setFitParameters(std::nullopt);
    setFitParameterUncertainties(std::nullopt);
    setFitChi2(std::nullopt);
    setIsFitted(false);
}

std::optional<double> Waveform::fittedTimeOfImpact() const {
    if (!isFitted()) return std::nullopt;
    return fitModel().timeOfImpact(fitParameters());
}

std::optional<std::pair<double, double>> Waveform::fittedLevelTimes() const {
    if (!isFitted()) return std::nullopt;
    return fitModel().risePoints(fitParameters());
}

std::optional<std::pair<double, double>> Waveform::fittedMaximum() const {
    if (!isFitted()) return std::nullopt;
    return fitModel().signalMaximum(fitParameters());
}

std::optional<std::pair<double, double>> Waveform::fittedDustAmplitude() const {
    if (!isFitted()) return std::nullopt;
    return fitModel().imageCharge(fitParameters());
}

// The baseline is read before it is cleared, since the stored parameters no longer hold it
// afterwards. Uncertainties and descriptions are not touched.
std::optional<double> Waveform::removeFittedBaseline() {
    if (!isFitted()) return std::nullopt;
    const auto model = fitModel();
    auto parameters = fitParameters();
    const auto removed = model.baseline(parameters);
    model.clearBaseline(parameters);
    setFitParameters(std::move(parameters));
    return removed;
}

// Needs stored parameters but not the fitted flag. An empty curve for a non-empty time list is
// taken as a failed evaluation; an empty time list gives an empty curve.
std::optional<std::vector<float>> Waveform::fittedCurve(const std::vector<double>& times) const {
    const auto parameters = fitParameters();
    if (!parameters) return std::nullopt;
    const auto curve = fitModel().evaluate(times, *parameters);
    if (curve.empty() && !times.empty()) return std::nullopt;
    return std::vector<float>(curve.begin(), curve.end());
}

// Descriptions and values are shifted in one call so that a later fit starts from times matching
// the stored result.
void Waveform::shiftFittedTimes(double offset) {
    if (!isFitted()) return;
    const auto infos = fitParametersInfo();
    auto values = fitParameters();
    if (!infos || !values) return;
    fitModel().shiftImpactTimes(*infos, *values, offset);
    setFitParametersInfo(infos);
    setFitParameters(std::move(values));
}

void Waveform::fitTrendingModel(std::optional<TrendingModel> model, const std::vector<double>& timeRange,
                                const std::vector<double>& excluding) {
    if (timeRange.size() != 2) return;
    auto t = times(timeRange);
    auto a = rawAmplitudes(std::optional<std::vector<double>>(timeRange));
    if (!t || !a) return;
    // The model is stored after the data lookups, so a range without data leaves the record as it
    // was.
    if (model) setTrendingModel(*model);
    if (excluding.size() >= 2) {
        std::vector<double> keptTimes;
        std::vector<float> keptAmplitudes;
        const auto n = std::min(t->size(), a->size());
        for (std::size_t i = 0; i < n; ++i) {
            // Both ends of the window are excluded too: {2, 3} drops samples at 2.0, 2.5 and 3.0.
            if (excluding[0] <= (*t)[i] && (*t)[i] <= excluding[1]) continue;
            keptTimes.push_back((*t)[i]);
            keptAmplitudes.push_back((*a)[i]);
        }
        t = std::move(keptTimes);
        a = std::move(keptAmplitudes);
    }
    if (const double b = baseLine(); b != 0)
        for (auto& value : *a) value -= static_cast<float>(b);
    auto parameters = trending::fit(trendingModel(), *t, *a, rmsNoise(), false);
    // A failed trend fit removes the old trend parameters but keeps the baseline.
    if (!parameters || parameters->empty()) {
        setTrendingModelParameters(std::nullopt);
        return;
    }
    // The fit ran on amplitudes with the baseline removed, so its first parameter is a correction:
    // baseline 10 and parameter 0.5 give 10.5. It is then zeroed, because fit() subtracts both
    // baseline and trend and would otherwise count it twice.
    setBaseLine(baseLine() + static_cast<double>((*parameters)[0]));
    (*parameters)[0] = 0;
    setTrendingModelParameters(std::move(parameters));
}

} // namespace waveforms

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NumericalMethods/Fitting/MPFitLinearAlgebra.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Progress.hpp"

namespace platform { class Logger; }

namespace numericalmethods {

/// The result of a successful fit.
struct MPFitResult {
    /// The fitted full parameter list (one value per description, ties applied).
    std::vector<double> p;
    /// One-sigma error of every parameter (0 for fixed ones and when no covariance exists).
    std::vector<double> perror;
    /// The full covariance matrix (zero rows and columns for fixed parameters), if it exists.
    std::optional<std::vector<std::vector<double>>> covariance;
    /// Sum of the squared scaled residuals at `p`.
    double chi2 = 0.0;
    /// Residuals minus free parameters, at least 1.
    std::int64_t degreesOfFreedom = 0;
};

/// The 32-bit result of the ready-made fits: the fitted values and their errors.
struct MPFitFloatResult {
    std::vector<float> p;
    std::vector<float> perror;
};

/// The cases of a fitter error, in their declared order.
enum class MPFitErrorKind { fatal, failedInfiniteParameter, failedError, failedImproperInputParameters, canceled };

/// The fixed text of an error case ("Canceled fit", ...).
std::string description(MPFitErrorKind kind);

namespace detail {

/// Text of the status with the given position among the status cases.
std::string mpfitStatusText(std::size_t position);

/// A fitter error: its case, the carried message and, for
/// `failedImproperInputParameters`, the offending parameter. `what()` gives the case's
/// fixed text; `message()` the carried message. Each fitter has its own error type.
template <typename Owner>
class BasicMPFitError : public platform::Error {
public:
    using Kind = MPFitErrorKind;

    BasicMPFitError(Kind kind, std::string message, std::shared_ptr<ParameterInfo> parameterInfo = nullptr)
        : platform::Error(numericalmethods::description(kind)), kind_(kind), message_(std::move(message)),
          parameterInfo_(std::move(parameterInfo)) {}

    Kind kind() const noexcept { return kind_; }
    const std::string& message() const noexcept { return message_; }
    const std::shared_ptr<ParameterInfo>& parameterInfo() const noexcept { return parameterInfo_; }
    std::string localizedDescription() const { return description(); }

private:
    Kind kind_;
    std::string message_;
    std::shared_ptr<ParameterInfo> parameterInfo_;
};

} // namespace detail

class AsyncMPFit;
class MPFit;

namespace detail {

/// The model form of the ready-made fits: abscissae and the full parameter list in, one model value
/// per data point into `values`, whose storage the fit reuses from call to call.
using ModelValues = void (*)(const std::vector<double>& x, const std::vector<double>& parameters,
                             std::vector<double>& values);

MPFitResult fitWithDefaultSettings(ModelValues model, const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& dy, const std::vector<double>& a, bool verbose);

} // namespace detail

/// The bounded Levenberg-Marquardt least-squares fitter (MINPACK's lmdif with MPFIT's
/// fixed, limited, tied and step-bounded parameters). A value type: one instance runs
/// one fit at a time on the calling thread, any number of fits one after the other.
class MPFit {
public:
    /// The model: abscissae, the full parameter list (ties applied) and the external
    /// parameters in; one model value per data point out.
    using Function = std::function<std::vector<double>(const std::vector<double>& x,
                                                       const std::vector<double>& parameters,
                                                       const std::optional<std::vector<double>>& externalParameters)>;

    /// The test that ended a successful fit.
    enum class MPFitStatus {
        unknown,
        successFTOL,
        successXTOL,
        successFTOLandXTOL,
        successGTOL,
        successMaxIterations,
        successFTOLtooSmall,
        successXTOLtooSmall,
        successGTOLtooSmall,
    };

    using MPFitError = detail::BasicMPFitError<MPFit>;

    explicit MPFit(Function function);

    /// Fits the model to (x, y). `weights` (when given) scale the residuals by their
    /// square roots, otherwise `errors` by their reciprocals; an empty array counts as
    /// none. Throws `MPFitError`.
    MPFitResult fitData(const std::vector<double>& x, const std::vector<double>& y,
                        const std::optional<std::vector<double>>& errors,
                        const std::optional<std::vector<double>>& weights,
                        const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
                        const std::optional<std::vector<double>>& externalParameters, bool verbose, double ftolerance,
                        double xtolerance, double gtolerance, std::int64_t progressUnitCount);
    /// The same fit on plain parameter settings instead of descriptions: nothing is read from or
    /// written to a description, so fits side by side share nothing. Ties refer to the settings'
    /// uuids; messages name a parameter by its uuid and errors carry no description.
    MPFitResult fitData(const std::vector<double>& x, const std::vector<double>& y,
                        const std::optional<std::vector<double>>& errors,
                        const std::optional<std::vector<double>>& weights,
                        const std::vector<ParameterInfo::FitSettings>& settings,
                        const std::optional<std::vector<double>>& externalParameters, bool verbose, double ftolerance,
                        double xtolerance, double gtolerance, std::int64_t progressUnitCount);

    // Configuration, read by every fit.
    std::shared_ptr<platform::Progress> progress;
    double ftolerance = 1e-10;
    double xtolerance = 1e-10;
    double gtolerance = 1e-10;
    double factor = 100.0;
    std::int64_t maxIterations = 200;
    bool automaticDerivatives = true; // kept for callers; the fit always differentiates numerically
    bool fastNorm = true;
    bool rescale = false;
    MPFitStatus fitStatus = MPFitStatus::unknown;
    bool verbose = true;

    // The data of the last fit.
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::shared_ptr<ParameterInfo>> parameterInfo;
    std::vector<std::int64_t> iFree;
    std::optional<std::vector<double>> externalParameters;
    Function function;

private:
    friend class AsyncMPFit;
    friend MPFitResult detail::fitWithDefaultSettings(detail::ModelValues, const std::vector<double>&,
                                                      const std::vector<double>&, const std::vector<double>&,
                                                      const std::vector<double>&, bool);

    // What differs between the synchronous fitter and its asynchronous twin.
    struct Hooks {
        const platform::Logger* logger = nullptr;
        std::function<void()> checkTaskCancellation; // throws to abandon the fit
        bool asynchronousTexts = false;
    };

    // The settings of one parameter, read once when the fit starts; `tiedToIndex` is the fit's own.
    using Parameter = ParameterInfo::FitSettings;

    MPFitResult run(const Hooks& hooks, const std::vector<double>& x, const std::vector<double>& y,
                    const std::optional<std::vector<double>>& errors, const std::optional<std::vector<double>>& weights,
                    const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
                    const std::optional<std::vector<double>>& externalParameters, bool verbose, double ftolerance,
                    double xtolerance, double gtolerance, std::int64_t progressUnitCount,
                    std::span<const Parameter> plainSettings = {});

    // Without descriptions, `plainSettings` give the parameters.
    void setup(const Hooks& hooks, const std::vector<double>& x, const std::vector<double>& y,
               const std::optional<std::vector<double>>& errors, const std::optional<std::vector<double>>& weights,
               const std::vector<std::shared_ptr<ParameterInfo>>& parameterInfo,
               const std::optional<std::vector<double>>& externalParameters, std::span<const Parameter> plainSettings);
    void setWeights(const std::vector<double>& weights);
    void setErrors(const std::vector<double>& errors);
    MPFitResult iterate(const Hooks& hooks);

    [[noreturn]] void fail(const Hooks& hooks, MPFitErrorKind kind, const std::string& message,
                           std::shared_ptr<ParameterInfo> parameter = nullptr) const;
    void completeProgress() const;

    void tieParameters(std::vector<double>& parameters) const;
    void tieErrors(std::vector<double>& errors) const;
    std::vector<double> expandParameters(const std::vector<double>& freeValues) const;
    /// The full list of the free values into `full`, ties applied, reusing its storage.
    void fullParameters(const std::vector<double>& freeValues, std::vector<double>& full) const;
    /// The scaled residuals at `parameters` (ties applied to them first) into `values`.
    void residuals(const Hooks& hooks, std::vector<double>& parameters, std::vector<double>& values) const;
    double enorm(std::span<const double> v) const { return mpfit::enorm(v, fastNorm); }
    void fdjac2(const Hooks& hooks, const std::vector<double>& freeValues, const std::vector<double>& fvec,
                const std::vector<double>& fullParameters, mpfit::ColumnMatrix& fjac) const;
    void reportStatus(const Hooks& hooks, const std::vector<double>& fullParameters, std::int64_t iteration,
                      std::int64_t degreesOfFreedom, double fnorm) const;
    MPFitResult makeResult(const Hooks& hooks, const std::vector<double>& freeValues, const mpfit::RowMatrix& r,
                           const std::vector<std::size_t>& ipvt, std::int64_t degreesOfFreedom, double chi2) const;

    // Set by the ready-made fits: their model, called in place of `function` without a new array per call.
    detail::ModelValues modelValues_ = nullptr;
    std::optional<std::vector<double>> gaussScale_;
    std::vector<double> parameters_;
    std::vector<Parameter> settings_;
    bool anyLimit_ = false;
    bool anyTied_ = false;
    bool anyMinMaxSteps_ = false;
    std::int64_t numberFreeParameters_ = 0;
    bool peggedLower_ = false;
    bool peggedUpper_ = false;
    std::vector<std::int64_t> iPeggedLower_;
    std::vector<std::int64_t> iPeggedUpper_;
    std::int64_t progressUnitCount_ = 1;
};

/// The text of a status case.
std::string description(MPFit::MPFitStatus status);

namespace detail {

/// The common run of the ready-made fits: a fresh fitter on `model`, one description
/// with default settings per starting value, `dy` as the errors (empty: unweighted),
/// tolerances 1e-10 and one iteration per progress unit. The `ModelValues` form (above) runs the
/// same fit on a model that fills a reused array.
MPFitResult fitWithDefaultSettings(MPFit::Function model, const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& dy, const std::vector<double>& a, bool verbose);

std::vector<double> toDouble(const std::vector<float>& values);
std::vector<float> toFloat(const std::vector<double>& values);
MPFitFloatResult toFloat(const MPFitResult& result);

} // namespace detail
inline std::string localizedDescription(MPFit::MPFitStatus status) { return description(status); }

} // namespace numericalmethods

/*
 * Evaluates a power law and fits it by handing the model to the shared least-squares fitter. Both
 * fit overloads check the number of starting values and then meet in one double-precision call;
 * the float overload widens its inputs before it and narrows the result after it.
 */
#include "NumericalMethods/Fitting/LogLogFit.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& logLogFitLogger() {
    static const platform::Logger logger("NumericalMethods", "LogLogFit");
    return logger;
}

template <typename T>
std::vector<T> powerLaw(const std::vector<T>& x, const std::vector<T>& a) {
    // An empty x passes with any parameter count, because no element of `a` is read then.
    if (!x.empty() && a.size() < 2) {
        platform::fatalError(fmt::format("NumericalMethods/LogLogFit: logLog needs 2 parameters, {} given", a.size()));
    }
    std::vector<T> result(x.size());
    // With a = {2, 3}, x = 2 gives 2·8 = 16. A negative x with a non-integer exponent gives NaN.
    for (std::size_t i = 0; i < x.size(); ++i) result[i] = a[0] * std::pow(x[i], a[1]);
    return result;
}

void checkStartCount(const std::vector<double>& a) {
    if (a.size() != 2) {
        logLogFitLogger().error("a needs to 2 elements!");
        throw MPFit::MPFitError(MPFitErrorKind::failedImproperInputParameters, "logLogFit(): a needs to 2 elements!");
    }
}

MPFitResult fitPowerLaw(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                        const std::vector<double>& a, bool verbose) {
    // `logLog` is overloaded for double and float, so the lambda selects the double version for
    // the fitter.
    return detail::fitWithDefaultSettings(
        [](const std::vector<double>& x, const std::vector<double>& p,
           const std::optional<std::vector<double>>& external) { return logLog(x, p, external); },
        x, y, dy, a, verbose);
}

} // namespace

std::vector<double> logLog(const std::vector<double>& x, const std::vector<double>& parameters,
                           const std::optional<std::vector<double>>&) {
    return powerLaw(x, parameters);
}

std::vector<float> logLog(const std::vector<float>& x, const std::vector<float>& parameters,
                          const std::optional<std::vector<float>>&) {
    return powerLaw(x, parameters);
}

MPFitResult logLogFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                      const std::vector<double>& a, bool verbose) {
    // The check stands outside the try block, so a wrong count logs its own message without "MPFit
    // failed" after it.
    checkStartCount(a);
    try {
        return fitPowerLaw(x, y, dy, a, verbose);
    } catch (const MPFit::MPFitError&) {
        logLogFitLogger().error("MPFit failed");
        throw;
    }
}

MPFitFloatResult logLogFit(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& dy,
                           const std::vector<float>& a, bool verbose) {
    using detail::toDouble;
    const std::vector<double> start = toDouble(a);
    checkStartCount(start);
    return detail::toFloat(fitPowerLaw(toDouble(x), toDouble(y), toDouble(dy), start, verbose));
}

} // namespace numericalmethods

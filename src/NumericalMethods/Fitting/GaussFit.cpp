#include "NumericalMethods/Fitting/GaussFit.hpp"

#include <cmath>

#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& gaussFitLogger() {
    static const platform::Logger logger("NumericalMethods", "GaussFit");
    return logger;
}

// The model values into `result`; none for a parameter count outside 3 to 6.
template <typename T>
void gaussModel(const std::vector<T>& x, const std::vector<T>& a, std::vector<T>& result) {
    const std::size_t count = a.size();
    if (count < 3 || count > 6) {
        result.clear();
        return;
    }
    result.resize(x.size());
    // One loop per parameter count, so that the loops carry no branch.
    const auto fill = [&](auto value) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const T z = (x[i] - a[1]) / a[2];
            result[i] = value(x[i], a[0] * std::exp(T(-0.5) * z * z));
        }
    };
    switch (count) {
    case 3: fill([](T, T g) { return g; }); break;
    case 4: fill([&](T, T g) { return a[3] + g; }); break;
    case 5: fill([&](T xi, T g) { return a[4] * xi + (a[3] + g); }); break;
    default: fill([&](T xi, T g) { return a[3] + a[4] * xi + xi * (a[5] * xi) + g; }); break;
    }
}

template <typename T>
std::vector<T> gaussModel(const std::vector<T>& x, const std::vector<T>& a) {
    std::vector<T> result;
    gaussModel(x, a, result);
    return result;
}

} // namespace

std::vector<double> gauss(const std::vector<double>& x, const std::vector<double>& parameters,
                          const std::optional<std::vector<double>>&) {
    return gaussModel(x, parameters);
}

std::vector<float> gauss(const std::vector<float>& x, const std::vector<float>& parameters,
                         const std::optional<std::vector<float>>&) {
    return gaussModel(x, parameters);
}

MPFitResult gaussFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                     const std::vector<double>& a, bool verbose) {
    // The model knows 3 to 6 parameters; more would leave it without values.
    const char* countError = a.size() < 3 ? "a needs to have 3 or more elements!"
                             : a.size() > 6 ? "a needs to have at most 6 elements!"
                                            : nullptr;
    if (countError) {
        gaussFitLogger().error(countError);
        throw MPFit::MPFitError(MPFitErrorKind::failedImproperInputParameters, countError);
    }
    try {
        return detail::fitWithDefaultSettings(
            [](const std::vector<double>& x, const std::vector<double>& p, std::vector<double>& values) {
                gaussModel(x, p, values);
            },
            x, y, dy, a, verbose);
    } catch (const MPFit::MPFitError&) {
        gaussFitLogger().error("MPFit failed");
        throw;
    }
}

MPFitFloatResult gaussFit(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& dy,
                          const std::vector<float>& a, bool verbose) {
    using detail::toDouble;
    return detail::toFloat(gaussFit(toDouble(x), toDouble(y), toDouble(dy), toDouble(a), verbose));
}

} // namespace numericalmethods

#include "NumericalMethods/Fitting/GaussFit.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& gaussFitLogger() {
    static const platform::Logger logger("NumericalMethods", "GaussFit");
    return logger;
}

// The exponentials exp(−z²/2) of the last few centres and widths of a thread's fit. Most of a
// fit's derivative steps (in the amplitude and the background) leave centre and width as they
// were, and the model takes its exponentials from here instead of computing them again: the same
// values, so the fit gives the same bits. Valid for the abscissae of one fit, which stay in place
// while it runs.
class GaussExponentials {
public:
    static GaussExponentials& ofThread() {
        thread_local GaussExponentials exponentials;
        return exponentials;
    }
    void clear() {
        for (auto& entry : entries_) entry.valid = false;
    }
    const std::vector<double>& get(const std::vector<double>& x, double centre, double width) {
        for (const auto& entry : entries_)
            if (entry.valid && entry.centre == centre && entry.width == width && entry.x == x.data() &&
                entry.values.size() == x.size())
                return entry.values;
        auto& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.values.resize(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double z = (x[i] - centre) / width;
            entry.values[i] = std::exp(-0.5 * z * z);
        }
        entry = {centre, width, x.data(), std::move(entry.values), true};
        return entry.values;
    }

private:
    struct Entry {
        double centre = 0, width = 0;
        const double* x = nullptr;
        std::vector<double> values;
        bool valid = false;
    };
    // a trial step, the steps in centre and width, and one more
    std::array<Entry, 4> entries_;
    std::size_t next_ = 0;
};

// The model values into `result` from the exponential of each point; none for a parameter count
// outside 3 to 6.
template <typename T, typename Exponential>
void gaussModel(const std::vector<T>& x, const std::vector<T>& a, std::vector<T>& result, Exponential exponential) {
    const std::size_t count = a.size();
    if (count < 3 || count > 6) {
        result.clear();
        return;
    }
    result.resize(x.size());
    // The parameters are read into locals once: read through `a` in the loop, each would be loaded
    // again after every store into `result`, which the compiler must assume may overlap them, and
    // such a load waits on the store wherever the two addresses happen to agree in their low bits.
    const T a0 = a[0];
    const T a3 = count > 3 ? a[3] : T(0);
    const T a4 = count > 4 ? a[4] : T(0);
    const T a5 = count > 5 ? a[5] : T(0);
    const T* xs = x.data();
    T* out = result.data();
    const std::size_t points = x.size();
    // One loop per parameter count, so that the loops carry no branch.
    const auto fill = [&](auto value) {
        for (std::size_t i = 0; i < points; ++i)
            out[i] = value(xs[i], a0 * exponential(i));
    };
    switch (count) {
    case 3: fill([](T, T g) { return g; }); break;
    case 4: fill([a3](T, T g) { return a3 + g; }); break;
    case 5: fill([a3, a4](T xi, T g) { return a4 * xi + (a3 + g); }); break;
    default: fill([a3, a4, a5](T xi, T g) { return a3 + a4 * xi + xi * (a5 * xi) + g; }); break;
    }
}

template <typename T>
void gaussModel(const std::vector<T>& x, const std::vector<T>& a, std::vector<T>& result) {
    const T centre = a.size() > 2 ? a[1] : T(0);
    const T width = a.size() > 2 ? a[2] : T(0);
    gaussModel(x, a, result, [&](std::size_t i) {
        const T z = (x[i] - centre) / width;
        return std::exp(T(-0.5) * z * z);
    });
}

template <typename T>
std::vector<T> gaussModel(const std::vector<T>& x, const std::vector<T>& a) {
    std::vector<T> result;
    gaussModel(x, a, result);
    return result;
}

// The model of a fit, its exponentials kept for the thread's fit.
void fittedGaussModel(const std::vector<double>& x, const std::vector<double>& a, std::vector<double>& result) {
    if (a.size() < 3) {
        result.clear();
        return;
    }
    const double* exponentials = GaussExponentials::ofThread().get(x, a[1], a[2]).data();
    gaussModel(x, a, result, [exponentials](std::size_t i) { return exponentials[i]; });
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
    // What a fit before this one left is not for this one, whose abscissae may lie where its lay.
    GaussExponentials::ofThread().clear();
    try {
        return detail::fitWithDefaultSettings(fittedGaussModel, x, y, dy, a, verbose);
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

#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace platform { class UserDefaults; }

namespace numericalmethods {

/// Thins a long curve (x in double, y in float) to about as many points as a plot can show, and
/// then thins further y arrays of the same curve in exactly the same way (`apply`).
class SimplifyPolyline {
public:
    enum class Method : std::int64_t {
        radialDistance = 0,
        douglasPeucker = 1,
        lang = 2,
        opheim = 3,
        reumannWitkam = 4,
        nthPoint = 5,
        maxInWindow = 6,
        absoluteMaxInWindow = 7,
    };
    static constexpr const char* userDefaultsKey = "plotSimplifyMethod";

    /// The method stored under "plotSimplifyMethod" as its raw integer; nothing when absent or invalid.
    static std::optional<Method> storedMethod(const platform::UserDefaults& defaults);
    static void storeMethod(platform::UserDefaults& defaults, Method method);

    using Curve = std::pair<std::vector<double>, std::vector<float>>;

    SimplifyPolyline(double xLength, double xShowLength, float yLength, std::int64_t nPoints, std::int64_t nShow);

    /// Stores the method and thins (x, y); the methods that do not thin return their input.
    Curve simplify(Method method, const std::vector<double>& x, const std::vector<float>& y);
    /// The same work in a task; the value must not be touched until the future is ready.
    std::future<Curve> simplifyAsync(Method method, std::vector<double> x, std::vector<float> y);

    /// Another y array of the same curve, thinned as the last simplification did.
    std::vector<float> apply(const std::vector<float>& y) const;

    Curve radialDistance(const std::vector<double>& x, const std::vector<float>& y, float tolerance);
    Curve nthPoint(const std::vector<double>& x, const std::vector<float>& y);
    Curve maxInWindow(const std::vector<double>& x, const std::vector<float>& y);
    Curve absoluteMaxInWindow(const std::vector<double>& x, const std::vector<float>& y);

    double xLength;
    double xShowLength;
    float yLength;
    std::int64_t nPoints;
    std::int64_t nShow;
    std::int64_t nCulled = 0;
    Method method = Method::nthPoint;
    std::vector<std::uint64_t> keys;  ///< 1-based indices of the kept samples
    std::int64_t pointsPerInterval = 1;
    float scale = 0;
    float tolerance = 0;
    bool canApply = false;

private:
    Curve windowMaxima(const std::vector<double>& x, const std::vector<float>& y, bool magnitude);
    std::vector<double> strided(const std::vector<double>& v) const;
    std::vector<float> strided(const std::vector<float>& v) const;
};

} // namespace numericalmethods

/// allCases in raw-value order, 0 to 7.
template <> struct platform::EnumerationTraits<numericalmethods::SimplifyPolyline::Method> {
    using E = numericalmethods::SimplifyPolyline::Method;
    static constexpr std::string_view name = "Method";
    static constexpr EnumerationCase<E> cases[]{
        {E::radialDistance, "Radial Distance method"},
        {E::douglasPeucker, "Douglas Peucker method"},
        {E::lang, "Lang's method"},
        {E::opheim, "Opheim method"},
        {E::reumannWitkam, "Reumann Witkam's method"},
        {E::nthPoint, "nth Point method"},
        {E::maxInWindow, "Max. in Window"},
        {E::absoluteMaxInWindow, "Absolute max. in window"},
    };
};

/*
 * Evaluates the scaled complementary error function through Faddeeva and inverts it by taking an
 * analytic guess, bracketing the root around it and refining that bracket with zbrent.
 */
#include "NumericalMethods/SpecialFunctions/ErrorFunctions.hpp"

#include <array>
#include <vector>

#include "Fadeeva/Fadeeva.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"

namespace numericalmethods::ErrorFunctions {

double erfcx(double x) { return fadeeva::Faddeeva_erfcx_re(x); }

std::optional<double> erfcxinv(double y, double tolerance) {
    constexpr double sqrtPi = 1.7724538509055159;
    const double guess = (1 / y) / sqrtPi + (y * sqrtPi) * 0.5;
    if (y < 1e-5) return guess;

    // erfcx(x) − parameters[0]; zero everywhere without parameters.
    auto objective = [](double x, ExternalParameters parameters) {
        return parameters ? fadeeva::Faddeeva_erfcx_re(x) - (*parameters)[0] : 0.0;
    };
    const std::vector<double> parameters{y};
    // For y = 1 the guess is about 1.45 and the start about 0.73 to 2.18, yet erfcx(0) = 1 puts
    // the root at 0, so the interval has to be widened.
    const std::array<double, 2> start{0.5 * guess, 1.5 * guess};
    const auto bracket = bracketRoot(objective, start, &parameters, 50);
    if (!bracket) {
        detail::printLine("bracketRoot has failed");
        return std::nullopt;
    }
    return zbrent(objective, (*bracket)[0], (*bracket)[1], tolerance, &parameters);
}

} // namespace numericalmethods::ErrorFunctions

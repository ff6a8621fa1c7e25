/*
 * Builds a truncated power basis on equally spaced points and runs a lasso fit of the samples on
 * it for eleven penalties, reporting each fit's scores on standard output. Data flows one way: the
 * sample count sets the rows, the basis becomes the design matrix, and the fits are discarded
 * after printing, so nothing the scan finds reaches the returned baseline.
 */
#include "NumericalMethods/Signal/ConstrainedSplines.hpp"

#include <cmath>

#include <cstdio>

#include "NumericalMethods/LinearAlgebra/Lasso.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

SplineBasis generateSplines(std::int64_t n, std::int64_t degreeOfSplines, std::int64_t numberOfKnots) {
    if (n < 0 || degreeOfSplines < 0 || numberOfKnots < 0)
        platform::fatalError("NumericalMethods/ConstrainedSplines: generateSplines needs non-negative counts");
    SplineBasis basis;
    // K knots cut [0, 1] into K + 1 equal parts, so neither end is a knot: three knots give 0.25,
    // 0.5 and 0.75.
    const double knotStep = 1.0 / static_cast<double>(numberOfKnots + 1);
    for (std::int64_t j = 1; j <= numberOfKnots; ++j)
        basis.knots.push_back(knotStep * static_cast<double>(j));

    // Five points lie 0.25 apart and end on x = 1; a single point would divide by zero, so its
    // step is 0.
    const double step = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    const auto p = static_cast<double>(degreeOfSplines);
    basis.h.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * step;
        std::vector<double> row;
        row.reserve(static_cast<std::size_t>(1 + degreeOfSplines + numberOfKnots));
        row.push_back(1.0);
        if (degreeOfSplines >= 1)
            row.push_back(x);
        if (degreeOfSplines >= 2)
            row.push_back(x * x);
        for (std::int64_t k = 3; k <= degreeOfSplines; ++k)
            row.push_back(std::pow(x, static_cast<double>(k)));
        // Testing x first keeps pow from a negative base. For degree 3, x = 0.75 gives 0.015625 at
        // knot 0.5 and 0 at a knot above x.
        for (double knot : basis.knots)
            row.push_back(x < knot ? 0.0 : std::pow(x - knot, p));
        basis.h.push_back(std::move(row));
    }
    return basis;
}

void detail::penaltyScan(const std::vector<std::vector<double>>& design, const std::vector<double>& y, double tau,
                         double beta) {
    for (int k = -10; k <= 0; ++k) {
        const double lambda = std::pow(10.0, k);
        try {
            const auto fit = lasso(design, y, tau, lambda, beta, 1e-6);
            std::printf("lambda: %s gacv: %s sic: %s\n", platform::numberText(lambda).c_str(), platform::numberText(fit.gacv).c_str(),
                        platform::numberText(fit.sic).c_str());
            std::fflush(stdout);
        } catch (const NumericsError& error) {
            // Only NumericsError is caught; lines already printed stay, and the larger penalties
            // are not tried.
            static const platform::Logger logger("NumericalMethods", "Background");
            logger.error("Baseline penalty scan stopped: {}", error.what());
            return;
        }
    }
}

std::vector<float> findBaseline(const std::vector<float>& y, float tau, float /*lambda*/, float beta2,
                                std::int64_t degreeOfSplines, std::int64_t numberOfKnots) {
    const auto basis = generateSplines(static_cast<std::int64_t>(y.size()), degreeOfSplines, numberOfKnots);
    const std::vector<double> data(y.begin(), y.end());
    detail::penaltyScan(basis.h, data, static_cast<double>(tau), static_cast<double>(beta2));
    return {0.0f};
}

} // namespace numericalmethods

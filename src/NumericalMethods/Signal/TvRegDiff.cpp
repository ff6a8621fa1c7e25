/*
 * Estimates a derivative u by repeated linearisation. Each pass builds the smoothing matrix `L`
 * from the current u, forms the gradient of misfit plus smoothing, solves for a step by conjugate
 * gradients and subtracts it. `dx`, `n` and `L` are members because the operator handed to the
 * solver reads them, so they must be set before each solve, and one object cannot serve two calls
 * at once.
 */
#include "NumericalMethods/Signal/TvRegDiff.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

[[noreturn]] void precondition(const std::string& message) {
    platform::fatalError("NumericalMethods/TvRegDiff: " + message);
}

double euclideanNorm(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x * x;
    return std::sqrt(sum);
}

} // namespace

TvRegDiff::TvRegDiff(std::int64_t iterations_, double alpha_, double ep_, bool diagnostic_)
    : iterations(iterations_), alpha(alpha_), ep(ep_), diagnostic(diagnostic_) {}

// With dx = 1, u = 1, 2, 3 gives 1.5, 4. u must not be empty, or the size would wrap around.
std::vector<double> TvRegDiff::antiderivative(const std::vector<double>& u) const {
    // Trapezoidal integral of u from the first node: a[i] = h·(c[i] − (u[i] + u[0])/2), first dropped.
    const auto c = cumulativeSum(u);
    std::vector<double> a(u.size() - 1);
    for (std::size_t i = 1; i < u.size(); ++i)
        a[i - 1] = dx * (c[i] - 0.5 * (u[i] + u[0]));
    return a;
}

// Applies the transpose of `antiderivative` without forming a matrix: entry i + 1 takes half of
// w[i] plus all later elements, entry 0 half the total. With dx = 1, w = 1, 1 gives 1, 1.5, 0.5.
std::vector<double> TvRegDiff::antiderivativeAdjoint(const std::vector<double>& w) const {
    const double S = total(w);
    const auto c = cumulativeSum(w);
    std::vector<double> r(w.size() + 1);
    r[0] = dx * S - 0.5 * dx * S;
    for (std::size_t i = 0; i < w.size(); ++i)
        r[i + 1] = dx * S - dx * (c[i] - 0.5 * w[i]);
    return r;
}

// Overwrites y with the system matrix times x: integral, then its transpose, plus alpha·L·x.
// Working by running sums avoids storing the dense product of the two integrals.
void TvRegDiff::applyOperator(bool accumulate, bool transpose, const double* x, double* y) const {
    if (transpose)
        precondition("Transpose L not implemented");
    if (accumulate)
        precondition("accumulate not implemented");
    const auto size = static_cast<std::size_t>(n + 1);
    const std::vector<double> xv(x, x + size);
    auto sum = antiderivativeAdjoint(antiderivative(xv));
    const auto lx = L * SparseVector::over(x, n + 1);
    const double* lxValues = lx.vector()->data;
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += alpha * lxValues[i];
    std::copy(sum.begin(), sum.end(), y);
}

std::vector<double> TvRegDiff::differentiate(const std::vector<double>& data, const std::vector<double>& u0,
                                             Scale scale, std::optional<double> spacing) {
    dx = spacing ? *spacing : 1.0 / static_cast<double>(data.size());
    if (scale == Scale::large)
        return {};
    // No samples, no derivative: nothing to estimate, as for the large scale.
    if (data.empty())
        return {};
    if (iterations < 1)
        precondition("the number of iterations must be at least 1");
    if (data.size() + 1 > static_cast<std::size_t>(INT32_MAX))
        precondition("too many samples for the sparse solver");

    const auto count = static_cast<std::int64_t>(data.size());
    const double h = dx;
    std::vector<double> u;
    // The default start pads the differences with a zero at both ends to reach count + 1 values:
    // data 1, 3, 6 start from 0, 2, 3, 0.
    if (u0.empty()) {
        u.push_back(0.0);
        const auto diff = differences(data);
        u.insert(u.end(), diff.begin(), diff.end());
        u.push_back(0.0);
    } else {
        if (static_cast<std::int64_t>(u0.size()) != count + 1)
            precondition("u0 must have " + std::to_string(count + 1) + " elements");
        u = u0;
    }
    n = count;

    const SparseMatrix D({-1.0 / h, 1.0 / h}, {0, 1}, count, count + 1);

    // The integral starts at zero, so the data are taken relative to their first sample. This part
    // of the gradient does not depend on u and is computed once.
    std::vector<double> offset(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        offset[i] = data[0] - data[i];
    const auto b = antiderivativeAdjoint(offset);

    const auto size = static_cast<std::size_t>(count + 1);
    for (std::int64_t k = 1; k <= iterations; ++k) {
        const auto d = (D * SparseVector(u)).data();
        std::vector<double> w(d.size());
        // ep keeps the root above zero where u is flat: with d = 0 and ep = 1e-6 the weight is
        // −1000/h.
        for (std::size_t i = 0; i < d.size(); ++i)
            w[i] = (-1.0 / std::sqrt(ep + d[i] * d[i])) / h;
        // The diagonal cancels the off-diagonal weights, so every row of L sums to zero and a
        // constant u costs nothing: w = −2, −3 gives l = 2, 5, 3.
        std::vector<double> l(size);
        l[0] = -w[0];
        for (std::size_t j = 1; j + 1 < size; ++j)
            l[j] = -w[j - 1] - w[j];
        l[size - 1] = -w[size - 2];
        // Must precede the gradient and the solve, which both use L for the current u.
        L = SparseMatrix({w, l}, {-1, 0}, count + 1, count + 1, SparseKind::symmetric, SparseTriangle::lower);

        auto g = antiderivativeAdjoint(antiderivative(u));
        const auto lu = (L * SparseVector(u)).data();
        for (std::size_t i = 0; i < size; ++i)
            g[i] += b[i] + alpha * lu[i];

        const SparseMatrix P = SparseMatrix(l).multiplied(alpha / h).added(1.0);
        const auto solution = conjugatedGradientSolver(
            [this](bool accumulate, bool transpose, const double* x, double* y) {
                applyOperator(accumulate, transpose, x, y);
            },
            SparseVector(g), {}, 1e-4, 100, P, {});
        const auto& s = solution.x.data();

        if (diagnostic) {
            std::printf("iteration: %i  relative change: %.3f  gradient norm: %.3f\n", static_cast<int>(k),
                        euclideanNorm(s) / euclideanNorm(u), euclideanNorm(g));
            std::fflush(stdout);
        }
        // Updated after the diagnostics, which compare the step with the u it started from.
        for (std::size_t i = 0; i < size; ++i)
            u[i] -= s[i];
    }
    return u;
}

} // namespace numericalmethods

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "NumericalMethods/LinearAlgebra/SparseMatrix.hpp"

namespace numericalmethods {

/// Derivative of a noisy sampled signal by total-variation regularisation: finds u whose integral
/// best matches the data while the total variation of u stays small (lagged-diffusivity iterations,
/// each solved by preconditioned conjugate gradients). u has one value more than the data.
class TvRegDiff {
public:
    enum class Scale : std::int64_t { small = 0, large = 1 };

    static constexpr std::int64_t defaultIterations = 100;

    TvRegDiff(std::int64_t iterations, double alpha, double ep = 1e-6, bool diagnostic = false);

    /// The derivative estimate (data count + 1 values). `u0` empty takes [0, differences(data), 0];
    /// otherwise it must hold data count + 1 values. `dx` defaults to 1 / data count. The large scale
    /// has no method and gives an empty result; so does empty data.
    std::vector<double> differentiate(const std::vector<double>& data, const std::vector<double>& u0, Scale scale,
                                      std::optional<double> dx = std::nullopt);

    std::int64_t iterations;
    double alpha;
    double ep;
    bool diagnostic;
    std::int64_t n = 0;
    SparseMatrix L;
    double dx = 0;

private:
    std::vector<double> antiderivative(const std::vector<double>& u) const;
    std::vector<double> antiderivativeAdjoint(const std::vector<double>& w) const;
    void applyOperator(bool accumulate, bool transpose, const double* x, double* y) const;
};

} // namespace numericalmethods

#pragma once

#include <tuple>
#include <utility>
#include <vector>

namespace numericalmethods {

/// A mixture of `kk` multivariate Gaussians fitted to `nn` points of dimension
/// `mm` by expectation-maximisation. Creation performs one expectation and one
/// maximisation step; the caller alternates further steps itself and watches
/// the change of the log-likelihood.
struct GaussianMixtureModel {
    using Matrix = std::vector<std::vector<double>>;

    const Matrix data;
    Matrix means;
    /// nn rows of kk posterior probabilities after an expectation step.
    Matrix responsibilities;
    std::vector<double> frac;
    std::vector<double> lndets;
    std::vector<Matrix> sigma;
    /// Without the constant −(mm/2)·ln 2π of the Gaussian density.
    double logLikelihood = 0;
    const std::size_t nn;
    const std::size_t mm;
    const std::size_t kk;

    /// Throws the error of the first expectation step (`gaussianMixModeError`
    /// without components, `choleskyDecompositionError`), and
    /// `wrongDimensionsError` for empty data or points and means whose length
    /// differs from the first point's.
    GaussianMixtureModel(Matrix data, Matrix means);

    /// Recomputes `lndets`, `responsibilities` and `logLikelihood`; returns the
    /// change of the log-likelihood. A failure leaves the fields partly updated.
    double eStep();
    /// Recomputes `frac`, `means` and `sigma`; returns (means, sigmas).
    std::pair<Matrix, std::vector<Matrix>> mStep();
    /// (means, crosscorrelations: the covariance matrices, logLikelihood).
    std::tuple<Matrix, std::vector<Matrix>, double> getResults() const;
};

} // namespace numericalmethods

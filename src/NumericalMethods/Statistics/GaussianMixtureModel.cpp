/*
 * Fits a Gaussian mixture by alternating two steps over shared fields. eStep turns frac, means and
 * sigma into responsibilities and a log-likelihood, and mStep turns the responsibilities back into
 * new parameters. The constructor sets starting values and runs both once, in that order, because
 * mStep depends on what eStep has filled in.
 */
#include "NumericalMethods/Statistics/GaussianMixtureModel.hpp"

#include <algorithm>
#include <cmath>

#include "NumericalMethods/LinearAlgebra/Cholesky.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

namespace {

std::size_t checkedDimension(const GaussianMixtureModel::Matrix& data, const GaussianMixtureModel::Matrix& means) {
    if (data.empty()) throw NumericsError::wrongDimensionsError();
    const std::size_t mm = data.front().size();
    auto mismatched = [mm](const std::vector<double>& row) { return row.size() != mm; };
    if (std::any_of(data.begin(), data.end(), mismatched) || std::any_of(means.begin(), means.end(), mismatched)) {
        throw NumericsError::wrongDimensionsError();
    }
    return mm;
}

} // namespace

// Members are initialised in declaration order, so data and means are already in place when nn, mm
// and kk read them. The parameters have been moved from by then.
GaussianMixtureModel::GaussianMixtureModel(Matrix data_, Matrix means_)
    : data(std::move(data_)), means(std::move(means_)), nn(data.size()), mm(checkedDimension(data, means)),
      kk(means.size()) {
    frac.assign(kk, 1.0 / static_cast<double>(kk));
    Matrix tiny(mm, std::vector<double>(mm, 0.0));
    // Such tiny equal variances make the first eStep nearly a hard assignment to the nearest mean:
    // squared distances of 1 and 1.01 differ by 5e7 in the exponent.
    for (std::size_t i = 0; i < mm; ++i) tiny[i][i] = 1e-10;
    sigma.assign(kk, tiny);
    lndets.assign(kk, 0.0);
    responsibilities.assign(nn, std::vector<double>(kk, 0.0));
    eStep();
    mStep();
}

double GaussianMixtureModel::eStep() {
    std::vector<double> u(mm);
    for (std::size_t k = 0; k < kk; ++k) {
        const Cholesky factor(sigma[k]);
        lndets[k] = factor.logDeterminant();
        for (std::size_t n = 0; n < nn; ++n) {
            for (std::size_t m = 0; m < mm; ++m) u[m] = data[n][m] - means[k][m];
            const auto v = factor.solveL(u);
            double s = 0;
            for (double value : v) s += value * value;
            // Holds an unnormalised log density for now; the loop over rows below turns it into a
            // probability. s is the squared distance of the point from the mean, scaled by the
            // covariance.
            responsibilities[n][k] = std::log(frac[k]) - 0.5 * (s + lndets[k]);
        }
    }
    const double previous = logLikelihood;
    logLikelihood = 0;
    for (auto& row : responsibilities) {
        // Without components the rows are empty, and max_element would return an end iterator that
        // must not be dereferenced.
        if (row.empty()) throw NumericsError::gaussianMixModeError();
        const double largest = *std::max_element(row.begin(), row.end());
        double sum = 0;
        // Subtracting the largest value first avoids underflow. For logs -1000 and -1001 both
        // direct exponentials are 0, but here the sum is 1.368, t is -999.69 and the probabilities
        // are 0.731 and 0.269.
        for (double value : row) sum += std::exp(value - largest);
        const double t = largest + std::log(sum);
        for (double& value : row) value = std::exp(value - t);
        logLikelihood += t;
    }
    // logLikelihood starts at 0, so the first call returns the log-likelihood itself rather than a
    // change.
    return logLikelihood - previous;
}

std::pair<GaussianMixtureModel::Matrix, std::vector<GaussianMixtureModel::Matrix>> GaussianMixtureModel::mStep() {
    for (std::size_t k = 0; k < kk; ++k) {
        double w = 0;
        for (std::size_t n = 0; n < nn; ++n) w += responsibilities[n][k];
        frac[k] = w / static_cast<double>(nn);
        for (std::size_t m = 0; m < mm; ++m) {
            double sum = 0;
            for (std::size_t n = 0; n < nn; ++n) sum += responsibilities[n][k] * data[n][m];
            means[k][m] = sum / w;
        }
        // The covariance uses the new mean, so the loop above must finish all coordinates first.
        for (std::size_t m = 0; m < mm; ++m) {
            for (std::size_t j = 0; j < mm; ++j) {
                double sum = 0;
                for (std::size_t n = 0; n < nn; ++n) {
                    sum += responsibilities[n][k] * (data[n][m] - means[k][m]) * (data[n][j] - means[k][j]);
                }
                sigma[k][m][j] = sum / w;
            }
        }
    }
    return {means, sigma};
}

std::tuple<GaussianMixtureModel::Matrix, std::vector<GaussianMixtureModel::Matrix>, double>
GaussianMixtureModel::getResults() const {
    // After an mStep, logLikelihood still belongs to the parameters that the last eStep used, not
    // to the means and sigma returned beside it.
    return {means, sigma, logLikelihood};
}

} // namespace numericalmethods

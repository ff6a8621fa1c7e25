/*
 * Exercises a Gaussian mixture fit on data whose answer is known in advance: two well separated
 * clusters, a single component that can be worked out by hand, and inputs that are empty,
 * inconsistent or degenerate. Creating a model already assigns the points and updates the means;
 * after that the tests alternate eStep, which refreshes the responsibilities, and mStep, which
 * derives fractions, means and covariances from them. The tests read and even overwrite the
 * model's public state between the steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NumericalMethods/Statistics/GaussianMixtureModel.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace {

using numericalmethods::GaussianMixtureModel;
using numericalmethods::NumericsError;
using Matrix = GaussianMixtureModel::Matrix;

/// Two clusters in the plane: 300 points around (0, 0) with standard deviations
/// (1, 0.5) and 100 points around (8, 5) with standard deviation 0.7.
Matrix twoClusters() {
    // The seed fixes the engine's sequence, but the standard leaves the algorithm of
    // normal_distribution open, so the points can differ between standard libraries. Comparisons
    // with the nominal parameters therefore need wide tolerances.
    std::mt19937 generator(11);
    std::normal_distribution<double> normal;
    Matrix points;
    // Order matters: the tests rely on points 0 to 299 being the first cluster and 300 to 399 the
    // second.
    for (int i = 0; i < 300; ++i) points.push_back({normal(generator), 0.5 * normal(generator)});
    for (int i = 0; i < 100; ++i) points.push_back({8 + 0.7 * normal(generator), 5 + 0.7 * normal(generator)});
    return points;
}

// Averages the rows of the half-open range [from, to); points must not be empty.
std::vector<double> columnMean(const Matrix& points, std::size_t from, std::size_t to) {
    std::vector<double> mean(points.front().size(), 0.0);
    for (std::size_t n = from; n < to; ++n) {
        for (std::size_t m = 0; m < mean.size(); ++m) mean[m] += points[n][m] / static_cast<double>(to - from);
    }
    return mean;
}

TEST(GaussianMixtureModel, RecoversTwoSeparatedComponents) {
    const auto points = twoClusters();
    GaussianMixtureModel model(points, {{1, 1}, {7, 4}});
    // After creation each point belongs to its own cluster and the means are the cluster means.
    for (std::size_t n = 0; n < points.size(); ++n) {
        EXPECT_NEAR(model.responsibilities[n][n < 300 ? 0 : 1], 1.0, 1e-9) << n;
    }
    const auto first = columnMean(points, 0, 300);
    const auto second = columnMean(points, 300, 400);
    for (std::size_t m = 0; m < 2; ++m) {
        EXPECT_NEAR(model.means[0][m], first[m], 1e-9);
        EXPECT_NEAR(model.means[1][m], second[m], 1e-9);
    }
    // Alternating steps converge: the changes of the log-likelihood shrink towards 0.
    double change = 0;
    for (int i = 0; i < 20; ++i) {
        // eStep returns the change of the log-likelihood, not its value, so the last change can be
        // tested for convergence.
        change = model.eStep();
        model.mStep();
    }
    EXPECT_LT(std::abs(change), 1e-9);
    const auto [means, covariances, logLikelihood] = model.getResults();
    // The fractions are the cluster sizes over the total, 300/400 and 100/400. The expected
    // variances are the squared deviations: 1, 0.5² = 0.25 and 0.7² = 0.49.
    EXPECT_NEAR(model.frac[0], 0.75, 1e-6);
    EXPECT_NEAR(model.frac[1], 0.25, 1e-6);
    EXPECT_NEAR(means[0][0], 0, 0.15);
    EXPECT_NEAR(means[0][1], 0, 0.1);
    EXPECT_NEAR(means[1][0], 8, 0.2);
    EXPECT_NEAR(means[1][1], 5, 0.2);
    EXPECT_NEAR(covariances[0][0][0], 1.0, 0.2);
    EXPECT_NEAR(covariances[0][1][1], 0.25, 0.05);
    EXPECT_NEAR(covariances[1][0][0], 0.49, 0.15);
    EXPECT_NEAR(covariances[0][0][1], covariances[0][1][0], 1e-15);
    EXPECT_EQ(logLikelihood, model.logLikelihood);
}

TEST(GaussianMixtureModel, OneComponentIsTheDataMeanAndPopulationCovariance) {
    const Matrix points{{1, 2}, {3, 1}, {2, 6}, {6, 3}};
    GaussianMixtureModel model(points, {{0, 0}});
    EXPECT_EQ(model.frac, std::vector<double>{1.0});
    model.eStep();
    for (const auto& row : model.responsibilities) EXPECT_DOUBLE_EQ(row[0], 1.0);
    model.mStep();
    // With responsibilities of 1 the update is a plain average: (1 + 3 + 2 + 6)/4 = 3. The
    // covariances divide by the 4 points, not by 3.
    EXPECT_DOUBLE_EQ(model.means[0][0], 3.0);
    EXPECT_DOUBLE_EQ(model.means[0][1], 3.0);
    EXPECT_DOUBLE_EQ(model.sigma[0][0][0], (4 + 0 + 1 + 9) / 4.0);
    EXPECT_DOUBLE_EQ(model.sigma[0][1][1], (1 + 4 + 9 + 0) / 4.0);
    EXPECT_DOUBLE_EQ(model.sigma[0][0][1], (2 + 0 - 3 + 0) / 4.0);
}

TEST(GaussianMixtureModel, DegenerateInputs) {
    // Points without coordinates: the responsibilities equal the fractions.
    GaussianMixtureModel empty({{}, {}, {}}, {{}, {}});
    EXPECT_EQ(empty.mm, 0U);
    // Without coordinates the determinant is an empty product, 1, and its logarithm 0.
    EXPECT_EQ(empty.lndets, (std::vector<double>{0, 0}));
    for (const auto& row : empty.responsibilities) EXPECT_DOUBLE_EQ(row[0], 0.5);

    // Returns the kind of the error thrown by body. A body that throws nothing yields
    // invalidArgument, so this helper cannot be used to expect that kind.
    auto caseOf = [](auto&& body) {
        try {
            body();
        } catch (const NumericsError& error) {
            return error.kind();
        }
        return NumericsError::Case::invalidArgument;
    };
    EXPECT_EQ(caseOf([] { GaussianMixtureModel({{1, 2}}, {}); }), NumericsError::Case::gaussianMixModeError);
    EXPECT_EQ(caseOf([] { GaussianMixtureModel({}, {{1}}); }), NumericsError::Case::wrongDimensionsError);
    EXPECT_EQ(caseOf([] { GaussianMixtureModel({{1, 2}, {3}}, {{1, 2}}); }),
              NumericsError::Case::wrongDimensionsError);

    // A component far from every point gets no responsibility: its mean becomes NaN.
    GaussianMixtureModel model({{0, 0}, {0.1, 0.2}, {0.2, 0.1}}, {{0, 0}, {100, 100}});
    EXPECT_TRUE(std::isnan(model.means[1][0]));
    EXPECT_EQ(model.frac[1], 0.0);

    // A covariance that is not positive definite ends the expectation step.
    model.sigma[0] = {{1, 2}, {2, 1}};
    EXPECT_EQ(caseOf([&] { model.eStep(); }), NumericsError::Case::choleskyDecompositionError);
}

} // namespace

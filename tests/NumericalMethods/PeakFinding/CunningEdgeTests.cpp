#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stop_token>

#include "NumericalMethods/PeakFinding/CunningEdge.hpp"

namespace {

using numericalmethods::CunningEdge;

/// Plateaus 0 | 5 | 2 | 4 with steps at samples 100, 200 and 300, on white
/// noise of standard deviation 0.05.
std::vector<float> stepSignal() {
    std::mt19937 generator(5);
    std::normal_distribution<float> noise(0, 0.05f);
    std::vector<float> signal(400);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float level = i < 100 ? 0.0f : i < 200 ? 5.0f : i < 300 ? 2.0f : 4.0f;
        signal[i] = level + noise(generator);
    }
    return signal;
}

TEST(CunningEdge, GaussianKernel) {
    CunningEdge detector;
    EXPECT_EQ(detector.gaussianKernel(1, 1, 3).size(), 7U);
    EXPECT_EQ(detector.gaussianKernel(1, 2.5f, 3).size(), 19U);
    const auto gaussian = detector.gaussianKernel(0, 2, 3);
    EXPECT_EQ(std::max_element(gaussian.begin(), gaussian.end()), gaussian.begin());
    EXPECT_NEAR(gaussian[0], 1 / (2 * 2.5066283f), 1e-7f);
    // First derivative, centre first: 0, then the falling half, then the rising half.
    const auto first = detector.gaussianKernel(1, 1, 3);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_LT(first[1], 0.0f);
    EXPECT_GT(first[6], 0.0f);
    EXPECT_NEAR(first[1], -std::exp(-0.5f) / 2.5066283f, 1e-7f);
}

TEST(CunningEdge, FindsTheStepsOfAPlateauSignal) {
    CunningEdge detector;
    const auto signal = stepSignal();
    const auto result = detector.analyseEdges(signal, {1, 2, 4}, {0.3f, 0.3f, 0.3f}, std::nullopt, std::nullopt, 3);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->dData.size(), 3U);
    EXPECT_EQ(result->dData[0].size(), signal.size());
    ASSERT_EQ(result->minmaxIdx.size(), 3U);
    const std::vector<std::int64_t> steps{100, 200, 300};
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(result->minmaxIdx[i], steps[i], 2) << i;
    const std::vector<float> levels{0, 5, 2, 4};
    ASSERT_EQ(result->statistics.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(result->statistics[i].size(), 2U) << i;
        EXPECT_NEAR(result->statistics[i][0], levels[i], 0.02f) << i;
        EXPECT_NEAR(result->statistics[i][1], 0.0025f, 0.001f) << i;
    }
}

TEST(CunningEdge, TimeWindowStatisticsDescribeTheWindow) {
    // Samples 150 … 350 (Δ = 0.5): edges near 50 and 150 of the window, and the
    // plateaus before, between and after them are 5, 2 and 4.
    CunningEdge detector;
    const auto result = detector.analyseEdges(stepSignal(), {1, 2, 4}, {0.3f, 0.3f, 0.3f}, 0.5f,
                                              std::vector<float>{75, 175}, 3);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->dData[0].size(), 201U);
    ASSERT_EQ(result->minmaxIdx.size(), 2U);
    EXPECT_NEAR(result->minmaxIdx[0], 50, 2);
    EXPECT_NEAR(result->minmaxIdx[1], 150, 2);
    ASSERT_EQ(result->statistics.size(), 3U);
    EXPECT_NEAR(result->statistics[0][0], 5, 0.02f);
    EXPECT_NEAR(result->statistics[1][0], 2, 0.02f);
    EXPECT_NEAR(result->statistics[2][0], 4, 0.02f);

    // The window bounds are divided in single precision: 15.25 / 0.1 is 152.5 there (sample 153),
    // although the quotient of the two values in double precision lies just below 152.5.
    const auto rounded = detector.analyseEdges(stepSignal(), {1, 2, 4}, {0.3f, 0.3f, 0.3f}, 0.1f,
                                               std::vector<float>{15.25f, 35.0f}, 3);
    ASSERT_TRUE(rounded.has_value());
    EXPECT_EQ(rounded->dData[0].size(), 198U); // samples 153 … 350
    ASSERT_EQ(rounded->minmaxIdx.size(), 2U);
    EXPECT_NEAR(rounded->minmaxIdx[0], 47, 2);

    // Without an interval the whole signal is analysed.
    const auto whole = detector.analyseEdges(stepSignal(), {2}, {0.3f}, std::nullopt, std::vector<float>{2, 4}, 3);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->dData[0].size(), 400U);
}

TEST(CunningEdge, NothingWithoutBothKindsOfEdgeOrWhenCancelled) {
    CunningEdge detector;
    // The rising step sits within the scale's reach of the start, where no edge
    // is detected, so only the falling search finds one.
    std::vector<float> plateau(200, 0.0f);
    for (std::size_t i = 2; i < 100; ++i) plateau[i] = 5;
    EXPECT_FALSE(detector.analyseEdges(plateau, {2}, {0.3f}, std::nullopt, std::nullopt, 3).has_value());
    for (std::size_t i = 0; i < 2; ++i) plateau[i + 20] = 0; // a notch further in gives it a rising edge
    EXPECT_TRUE(detector.analyseEdges(plateau, {2}, {0.3f}, std::nullopt, std::nullopt, 3).has_value());
    EXPECT_FALSE(detector.analyseEdges({}, {2}, {0.3f}, std::nullopt, std::nullopt, 3).has_value());
    // A window over a recorded interval of zero or not-a-number samples nothing.
    for (float timeStep : {0.0f, std::nanf("")}) {
        detector.setProgress(platform::Progress::make(-1));
        EXPECT_FALSE(detector.analyseEdges(stepSignal(), {1, 2}, {0.3f, 0.3f}, timeStep, std::vector<float>{10, 90}, 3)
                         .has_value());
        EXPECT_TRUE(detector.progress()->isFinished());
    }

    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(detector
                     .analyseEdges(stepSignal(), {1, 2}, {0.3f, 0.3f}, std::nullopt, std::nullopt, 3,
                                   source.get_token())
                     .has_value());
    EXPECT_TRUE(detector.progress()->isFinished());

    // Cancelling the progress object ends the detection the same way.
    detector.setProgress(platform::Progress::make(-1));
    detector.progress()->cancel();
    EXPECT_FALSE(detector.analyseEdges(stepSignal(), {1, 2}, {0.3f, 0.3f}, std::nullopt, std::nullopt, 3).has_value());
    EXPECT_TRUE(detector.progress()->isFinished());
}

TEST(CunningEdge, MergesEdgesAtMostFourSamplesApart) {
    // A pulse of w samples from sample 100 has its edges at 99 and 99 + w at scale 1.
    CunningEdge detector;
    struct Case { int width; std::vector<std::int64_t> found, merged; };
    const Case cases[] = {{3, {99, 102}, {99}}, {4, {99, 103}, {99}}, {5, {99, 104}, {99, 104}}};
    for (const auto& c : cases) {
        std::vector<float> signal(200, 0.0f);
        for (int i = 100; i < 100 + c.width; ++i) signal[static_cast<std::size_t>(i)] = 5;
        const auto responses = detector.scaleSpace(signal, 1, {1});
        ASSERT_TRUE(responses.has_value());
        EXPECT_EQ(detector.findEdges(responses->front(), 1, std::nullopt, nullptr, 0.3f), c.found) << c.width;
        const auto result = detector.analyseEdges(signal, {1}, {0.3f}, std::nullopt, std::nullopt, 1);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->minmaxIdx, c.merged) << c.width;
    }
}

TEST(CunningEdge, ReportsProgress) {
    CunningEdge detector;
    EXPECT_TRUE(detector.progress()->isIndeterminate());
    ASSERT_TRUE(detector.analyseEdges(stepSignal(), {1, 2, 4}, {0.3f, 0.3f, 0.3f}, std::nullopt, std::nullopt, 3));
    EXPECT_EQ(detector.progress()->totalUnitCount(), 37);
    EXPECT_EQ(detector.progress()->completedUnitCount(), 37);

    const auto child = platform::Progress::make();
    const auto edges = detector.findEdges(std::vector<float>(50, 0.0f), 2, std::vector<std::int64_t>{10, 30}, child, 0.3f);
    EXPECT_EQ(child->totalUnitCount(), 4);
    EXPECT_TRUE(child->isFinished());
    (void)edges;
}

TEST(CunningEdge, RegionStatistics) {
    std::vector<float> x(30);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i);
    const auto statistics = CunningEdge::computeRegionStatistics(x, {10, 15, 24}, 2);
    ASSERT_EQ(statistics.size(), 4U);
    EXPECT_EQ(statistics[0], (std::vector<float>{4, 7.5f}));     // samples 0 … 8
    EXPECT_TRUE(statistics[1].empty());                          // 12 … 13 is too short
    EXPECT_EQ(statistics[2], (std::vector<float>{19.5f, 3.5f})); // 17 … 22
    ASSERT_EQ(statistics[3].size(), 2U);                         // 26 … 29
    EXPECT_FLOAT_EQ(statistics[3][0], 27.5f);
    EXPECT_FLOAT_EQ(statistics[3][1], 5.0f / 3.0f);
    EXPECT_TRUE(CunningEdge::computeRegionStatistics(x, {}, 2).empty());
    // A margin beyond the first edge leaves that plateau without samples.
    EXPECT_TRUE(CunningEdge::computeRegionStatistics(x, {1}, 3)[0].empty());
}

} // namespace

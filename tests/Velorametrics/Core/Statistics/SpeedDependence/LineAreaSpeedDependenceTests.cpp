#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../SpeedDependenceFixture.hpp"
#include "Velorametrics/Core/Statistics/ErrorBars.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotModel.hpp"

namespace velorametrics {
namespace {

using chemistry::ClusterType;
using chemistry::LineType;
using customunits::IonType;

TEST(ErrorBars, ThreeEntriesPerPairUpToTheShorterList) {
    const auto bars = errorBars({1.0, 2.0, 3.0}, {0.5, 0.25});
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], (std::vector<std::optional<double>>{0.5, 1.5, std::nullopt}));
    EXPECT_EQ(bars[1], (std::vector<std::optional<double>>{1.75, 2.25, std::nullopt}));
    EXPECT_TRUE(errorBars({}, {1.0}).empty());
}

/// The default (water) cluster type as reference at n = 3, so that its line #n is the one of
/// length 4, and two other cluster types compared at length 3.
class LineAreaSpeedDependence : public testing::SpeedDependenceFixture {
protected:
    LineAreaSpeedDependence() {
        alpha = storeCluster("Alpha");
        beta = storeCluster("Beta");
        storeType("W3", 54, waterCluster, 3); // the length a non-default type would use
        reference = storeType("W4", 72, waterCluster, 4);
        storeType("W4b", 73, waterCluster, 4); // a second match later in database order
        storeType("A3-", 60, alpha, 3, IonType::anion); // an anion row first never counts
        alpha3 = storeType("A3", 60, alpha, 3);
        storeType("A3b", 61, alpha, 3);
        storeType("A4", 80, alpha, 4);
        beta3 = storeType("B3", 90, beta, 3);
    }

    std::optional<LineAreaSpeedDependencePlotModel> model(const std::vector<std::shared_ptr<Spectrum>>& spectra,
                                                          std::vector<ClusterType> clusters, bool uncertainties = true,
                                                          std::int64_t n = 3) const {
        return LineAreaSpeedDependencePlotModel::make({spectra.begin(), spectra.end()}, waterCluster, clusters, n, uncertainties,
                                                      dataplot::PlotTheme::white);
    }

    ClusterType alpha, beta;
    LineType reference, alpha3, beta3;
};

TEST_F(LineAreaSpeedDependence, ReferenceLineIsTheFirstCationOfLengthNPlusOneForTheDefaultType) {
    auto deselected = spectrumAt(1.0, {});
    deselected->isSelected = false;
    const auto made = model({spectrumAt(2.0, {}), deselected}, {alpha});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->referenceType.uuid, reference.uuid);
    EXPECT_EQ(made->backboneType.uuid, backbone.uuid);
    EXPECT_EQ(made->spectra.size(), 1u) << "only the spectra selected when the model is made";
    EXPECT_EQ(made->effectiveLength(alpha), 3);
    EXPECT_EQ(made->effectiveLength(waterCluster), 4);

    // A reference without a cation row at its length gives no model, and a failing query throws.
    EXPECT_FALSE(LineAreaSpeedDependencePlotModel::make({}, beta, {alpha}, 5, false, std::nullopt));
    execute("DROP TABLE \"LineType\"");
    EXPECT_THROW(model({}, {alpha}), referencedatabase::ReferenceDatabaseError);
}

TEST_F(LineAreaSpeedDependence, SeriesRatiosUncertaintiesTitlesAndLegend) {
    // Ratios 0.2 to 0.6 at 2 to 12 km/s; the reference line is found after other lines, ignored
    // lines count, and a spectrum lacking the beta line still gives an alpha point.
    std::vector<std::shared_ptr<Spectrum>> spectra;
    const double speeds[] = {12, 2, 7};
    const double ratios[] = {0.6, 0.2, 0.4};
    for (int k = 0; k < 3; ++k) {
        std::vector<Line> lines{line(alpha3, 10 * ratios[k], 0.3, k == 1), line(reference, 10, 0.4)};
        if (k != 2) lines.push_back(line(beta3, 5, 0.1));
        spectra.push_back(spectrumAt(speeds[k], lines));
    }
    spectra.push_back(spectrumAt(std::nullopt, {line(alpha3, 1), line(reference, 1)})); // no speed

    const auto made = model(spectra, {alpha, waterCluster, beta});
    ASSERT_TRUE(made);
    const auto data = made->plotData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->plotData.size(), 2u) << "the reference is never compared with itself";
    // Heaviest first: beta (90) is series 0, alpha (60) series 1.
    const auto& b = data->plotData[0];
    const auto& a = data->plotData[1];
    EXPECT_EQ(b.x, (std::vector<double>{2, 12}));
    EXPECT_EQ(a.x, (std::vector<double>{2, 7, 12}));
    EXPECT_DOUBLE_EQ(a.y[0], 0.2);
    EXPECT_DOUBLE_EQ(a.y[2], 0.6);
    ASSERT_EQ(a.dy.size(), 9u);
    const double dr = 0.2 * std::sqrt(std::pow(0.4 / 10, 2) + std::pow(0.3 / 2, 2));
    EXPECT_DOUBLE_EQ(*a.dy[0], 0.2 - dr);
    EXPECT_DOUBLE_EQ(*a.dy[1], 0.2 + dr);
    EXPECT_FALSE(a.dy[2]);
    EXPECT_FALSE(a.dy[8]);
    EXPECT_EQ(a.color.kind(), support::Color::plotColor(1).kind());
    EXPECT_EQ(a.theme, dataplot::PlotTheme::white);
    EXPECT_FALSE(a.symbol);

    // The ranges of the alpha series alone would be 1.5…12.5 and 0.18…0.62; beta's own
    // ratios (0.5, 0.5) pad to 0.5…0.5, inside them.
    EXPECT_DOUBLE_EQ(data->xRange.x0, 1.5);
    EXPECT_DOUBLE_EQ(data->xRange.x1, 12.5);
    EXPECT_DOUBLE_EQ(data->yRange.x0, 0.18);
    EXPECT_DOUBLE_EQ(data->yRange.x1, 0.62);

    EXPECT_EQ(data->title, "(H2O)₃ Clusters") << "n itself, not the looked-up length";
    EXPECT_EQ(data->xTitle, "Impact Speed (km/s)");
    EXPECT_EQ(data->yTitle, "Line Area relative to W4");
    ASSERT_EQ(data->annotations.size(), 2u);
    EXPECT_EQ(data->annotations[0]->label(), "B3/W4");
    EXPECT_EQ(data->annotations[1]->label(), "A3/W4");
    EXPECT_DOUBLE_EQ(data->annotations[0]->location().x, 0.025);
    EXPECT_DOUBLE_EQ(data->annotations[0]->location().y, 0.915);
    EXPECT_DOUBLE_EQ(data->annotations[1]->location().y, 0.88);
    EXPECT_EQ(data->annotations[1]->coordinates(), dataplot::PlotAnnotation::Coordinates::normal);
    EXPECT_EQ(data->annotations[1]->alignment(), dataplot::PlotAnnotation::Alignment::left);
    EXPECT_EQ(data->annotations[1]->color(), support::Color::plotColor(1).nsColor());

    // Every call computes anew; without uncertainties no error bars.
    EXPECT_NE(made->plotData()->id, data->id);
    const auto plain = model(spectra, {alpha, beta}, false)->plotData();
    for (const auto& series : plain->plotData) EXPECT_TRUE(series.dy.empty());
}

TEST_F(LineAreaSpeedDependence, EqualMassesGapsAndOnePointRanges) {
    // Gamma's line #3 has alpha's mass: listed later, it comes first after the reversal. Beta's
    // series has no point, leaving a gap at index 0 that the others keep.
    const auto gamma = storeCluster("Gamma");
    const auto gamma3 = storeType("G3", 60, gamma, 3);
    const auto spectrum = spectrumAt(5.0, {line(reference, 4), line(alpha3, 2), line(gamma3, 1)});
    const auto data = model({spectrum}, {alpha, beta, gamma})->plotData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->plotData.size(), 2u);
    EXPECT_DOUBLE_EQ(data->plotData[0].y[0], 0.25) << "gamma, series 1";
    EXPECT_DOUBLE_EQ(data->plotData[1].y[0], 0.5) << "alpha, series 2";
    EXPECT_EQ(data->plotData[0].color.kind(), support::Color::plotColor(1).kind());
    EXPECT_EQ(data->plotData[1].color.kind(), support::Color::plotColor(2).kind());
    EXPECT_DOUBLE_EQ(data->annotations[1]->location().y, 0.88);
    // One point per series: each stands inside axes of some width about it.
    EXPECT_DOUBLE_EQ(data->xRange.x0, 4.75);
    EXPECT_DOUBLE_EQ(data->xRange.x1, 5.25);
    EXPECT_DOUBLE_EQ(data->yRange.x0, 0.25 - 0.0125);
    EXPECT_DOUBLE_EQ(data->yRange.x1, 0.5 + 0.025);
}

TEST_F(LineAreaSpeedDependence, PointsThatCannotBePlottedAndNothingToPlot) {
    // A zero reference area gives an infinite ratio: that point is left out, the others stay.
    const auto zero = spectrumAt(3.0, {line(reference, 0), line(alpha3, 2)});
    const auto nan = spectrumAt(4.0, {line(reference, 0), line(alpha3, 0)});
    const auto good = spectrumAt(6.0, {line(reference, 4), line(alpha3, 2)});
    const auto later = spectrumAt(8.0, {line(reference, 4), line(alpha3, 1)});
    const auto made = model({zero, nan, good, later}, {alpha});
    later->isSelected = false; // deselected after the model was made
    const auto data = made->plotData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->plotData[0].x, (std::vector<double>{6}));
    for (const auto& entry : data->plotData[0].dy)
        if (entry) {
            EXPECT_TRUE(std::isfinite(*entry));
        }
    EXPECT_TRUE(std::isfinite(data->yRange.x0) && std::isfinite(data->yRange.x1));

    // Nothing to plot: no speeds, no reference lines, no matching cluster line types.
    EXPECT_FALSE(model({spectrumAt(std::nullopt, {line(reference, 1), line(alpha3, 1)})}, {alpha})->plotData());
    EXPECT_FALSE(model({spectrumAt(2.0, {line(alpha3, 1)})}, {alpha})->plotData());
    EXPECT_FALSE(model({good}, {beta})->plotData()) << "no beta line in the spectrum";
    EXPECT_FALSE(model({good}, {storeCluster("Epsilon")})->plotData()) << "no line type of the cluster type";
}

TEST_F(LineAreaSpeedDependence, OnlyAnionLinesDropTheClusterType) {
    const auto delta = storeCluster("Delta");
    const auto anion = storeType("D3-", 50, delta, 3, IonType::anion);
    const auto spectrum = spectrumAt(2.0, {line(reference, 2), line(anion, 1), line(alpha3, 1)});
    const auto data = model({spectrum}, {delta, alpha})->plotData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->plotData.size(), 1u);
    EXPECT_EQ(data->annotations[0]->label(), "A3/W4");
}

} // namespace
} // namespace velorametrics

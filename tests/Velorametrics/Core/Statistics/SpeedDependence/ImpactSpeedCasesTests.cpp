// The speed-dependence studies over spectra with and without impact speeds, and of one speed:
// spectra without a speed are left out, a study with nothing left says so in its pane, and one of
// a single speed says what that cannot show while its points stand inside its axes.

#include <gtest/gtest.h>

#include <algorithm>

#include "../SequenceFakes.hpp"
#include "../SpeedDependenceFixture.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"

namespace velorametrics {
namespace {

// Provides water and sodium cluster types of lengths 1 to 4, so that the molecule, line area and
// composition studies all find lines in the same spectra.
class ImpactSpeeds : public testing::SpeedDependenceFixture {
protected:
    ImpactSpeeds() {
        const auto sodium = storeCluster("Sodium");
        for (std::int64_t n = 1; n <= 4; ++n) {
            // The two series alternate in the list: W1 has mass 19, N1 41, W2 37, N2 59, up to N4
            // at 95.
            types.push_back(storeType("W" + std::to_string(n), 18.0 * n + 1, waterCluster, n));
            types.push_back(storeType("N" + std::to_string(n), 18.0 * n + 23, sodium, n));
        }
    }

    // Makes one spectrum per entry, in the order given; an empty entry gives a spectrum without a
    // speed. The line areas depend only on the position in the list, 1 for W1 up to 8 for N4, so
    // the spectra of a project differ in nothing but their speed.
    std::shared_ptr<Project> projectAt(const std::vector<std::optional<double>>& speeds) const {
        auto project = Project::makeNew();
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (const auto& speed : speeds) {
            std::vector<Line> lines;
            for (std::size_t i = 0; i < types.size(); ++i) lines.push_back(line(types[i], 1.0 + i, 0.1));
            spectra.push_back(spectrumAt(speed, std::move(lines)));
        }
        project->setSpectra(spectra);
        return project;
    }

    // Runs what is already queued, moves the clock on so that delayed computations start, then
    // runs what these have queued in turn.
    void settle() {
        executor->runUntilIdle();
        executor->advance(0.1);
        executor->runUntilIdle();
    }

    std::vector<chemistry::LineType> types;
    std::shared_ptr<testing::fakes::FakeSettings> settings = std::make_shared<testing::fakes::FakeSettings>();
};

TEST_F(ImpactSpeeds, StudiesLeaveOutSpectraWithoutASpeedAndSayWhenNoneIsLeft) {
    const std::string noSpeed =
        "No selected spectrum of this project has an impact speed: import spectra with their impact speeds "
        "(Import ▸ H5 Data) or enter the speed in the spectrum editor to see values over the impact speed";
    // The speed is passed as the text to be shown, with one decimal and its unit. Only the purpose
    // at the end differs between the studies.
    const auto oneSpeed = [](const std::string& speed, const std::string& purpose) -> std::optional<std::string> {
        return "Every selected spectrum with an impact speed was recorded at " + speed +
               ": select spectra of at least two impact speeds (navigator) or enter their speeds in the spectrum "
               "editor " + purpose;
    };
    // The molecule sequences are drawn over the mass: one speed lacks nothing there.
    const std::string areaRatios = "to compare line areas over the impact speed",
                      shares = "to see the ion fractions of their species over the impact speed";
    // An empty expected text means that the study lacks nothing.
    struct Case {
        const char* name;
        std::vector<std::optional<double>> speeds;
        /// The speeds studied, ascending.
        std::vector<double> studied;
        std::optional<std::string> sequenceMissing, areasMissing, compositionMissing;
    };
    // The case of 6.0 twice shows that different speeds are what counts, not the number of
    // spectra: both are studied, yet the text for a single speed appears. The speeds 5, 7, 6 check
    // the sorting.
    const std::vector<Case> cases{
        {"all with a speed", {5.0, 7.0, 6.0}, {5.0, 6.0, 7.0}, std::nullopt, std::nullopt, std::nullopt},
        {"one without", {5.0, std::nullopt, 7.0}, {5.0, 7.0}, std::nullopt, std::nullopt, std::nullopt},
        {"none with a speed", {std::nullopt, std::nullopt}, {}, noSpeed, noSpeed, noSpeed},
        {"one speed twice", {6.0, 6.0}, {6.0, 6.0}, std::nullopt, oneSpeed("6.0 km/s", areaRatios),
         oneSpeed("6.0 km/s", shares)},
        {"one speed left", {std::nullopt, 4.0}, {4.0}, std::nullopt, oneSpeed("4.0 km/s", areaRatios),
         oneSpeed("4.0 km/s", shares)},
        {"one spectrum", {10.0}, {10.0}, std::nullopt, oneSpeed("10.0 km/s", areaRatios),
         oneSpeed("10.0 km/s", shares)},
    };
    // The points of a record that is drawn stand inside its axes, of some width.
    const auto inside = [](const dataplot::PlotRange& range, const std::vector<double>& values) {
        // The comparison is strict, so a point on the edge of an axis fails, and so does an axis
        // of no width, even when there are no values.
        return range.x0 < range.x1 &&
               std::all_of(values.begin(), values.end(), [&](double v) { return range.x0 < v && v < range.x1; });
    };
    // Each case gets its own project and models, so nothing carries over from one to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = projectAt(c.speeds);
        const auto history = std::make_shared<ProjectEditHistory>(project);

        const auto sequences = MoleculeSpeedDependenceViewModel::make(project, settings);
        const auto areas = LineAreaSpeedDependenceViewModel::make(project, history, settings);
        // Lengths run to 4, so lines exist both at the chosen length 2 and at the next one, 3,
        // which a water reference uses.
        areas->setClusterNumber(2);
        const auto composition = CompositionSpeedDependenceViewModel::make(project, settings);
        settle();

        EXPECT_EQ(sequences->missingData(), c.sequenceMissing);
        // Stays empty when there is no plot, which matches the empty list of studied speeds when
        // no spectrum has one.
        std::vector<std::string> titles;
        if (const auto& data = sequences->plotAction.value().plotData)
            for (const auto& spectrum : data->plotData) titles.push_back(spectrum.title);
        EXPECT_EQ(titles.size(), c.studied.size()) << "one sequence per spectrum with a speed";
        // A missing speed must not turn into a sequence at zero.
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "0.0 km/s"), 0);
        if (const auto& data = sequences->plotAction.value().plotData) {
            std::vector<double> x, y;
            for (const auto& marker : data->markers) {
                x.push_back(marker.x);
                y.push_back(marker.y);
            }
            EXPECT_TRUE(inside(data->xRange, x));
            EXPECT_TRUE(inside(data->yRange, y));
        }

        EXPECT_EQ(areas->missingData(), c.areasMissing);
        // These also stay empty without a plot, so the comparison with the studied speeds below
        // holds for that case too.
        std::vector<double> x, y;
        if (const auto& data = areas->plotAction.value().plotData) {
            for (const auto& series : data->plotData) {
                x.insert(x.end(), series.x.begin(), series.x.end());
                y.insert(y.end(), series.y.begin(), series.y.end());
            }
            EXPECT_TRUE(inside(data->xRange, x)) << "the points inside the speed axis";
            EXPECT_TRUE(inside(data->yRange, y));
        }
        // Compares values and order, with duplicates kept: 6.0 twice gives two points. It also
        // requires that only one series is drawn, as a second would repeat the speeds.
        EXPECT_EQ(x, c.studied) << "one ratio per spectrum with a speed";

        EXPECT_EQ(composition->missingData(), c.compositionMissing);
        const auto& shares = composition->plotAction.value().plotData;
        // Here the composition differs from the line areas: a single speed still gives the areas a
        // plot beside their text, while the composition shows the text alone.
        EXPECT_EQ(shares.has_value(), !c.compositionMissing) << "one speed gives no plot to draw";
        if (shares) {
            EXPECT_EQ(shares->x, c.studied);
        }
    }
}

} // namespace
} // namespace velorametrics

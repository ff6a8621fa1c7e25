/*
 * Checks the plot data that the molecule, cluster and speed dependence models compute from
 * spectra, and the search for the line nearest to a point. A test stores line types of the
 * fixture's cluster type, puts them on lines with chosen areas, builds a model for the spectrum
 * and reads what plotData returns. Molecule points sum the areas of a size as a percentage of the
 * total area, while cluster points take one line per size and divide its area by its abundance.
 * Later tests run requests on a worker pool, with a stop token and while the spectrum loses its
 * lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>

#include "../SequenceFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/LogisticSequenceModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlotModel.hpp"

namespace velorametrics {
namespace {

using testing::SequenceFixture;

class SequencePlotModel : public SequenceFixture {
protected:
    // Refers to the molecule by its identifier, so plotData has to read it from the database that
    // the fixture filled; an identifier that was never stored gives no data.
    MoleculeSequencePlotModel moleculeModel(std::shared_ptr<Spectrum> spectrum, bool fit, bool uncertainties) const {
        MoleculeSequencePlotModel model;
        model.theme = dataplot::PlotTheme::none;
        model.spectrum = std::move(spectrum);
        model.moleculeSequence = molecule.uuid;
        model.showFit = fit;
        model.showUncertainties = uncertainties;
        return model;
    }
    // The print theme differs from the theme of the molecule helper, so the two models together
    // cover white and black drawing colours.
    ClusterSequencePlotModel clusterModel(std::shared_ptr<Spectrum> spectrum, bool fit, bool uncertainties) const {
        ClusterSequencePlotModel model;
        model.theme = dataplot::PlotTheme::print;
        model.spectrum = std::move(spectrum);
        model.clusterSequence = cluster.uuid;
        model.showFit = fit;
        model.showUncertainties = uncertainties;
        return model;
    }
};

TEST_F(SequencePlotModel, MoleculePointsSharesGapsAndRanges) {
    const auto two = memberType(2), three = memberType(3), five = memberType(5), none = memberType(0);
    const double m = molecule.mass();
    // Total area 400: size 3 holds 10 + 30 with delta areas 1 + 2, size 2 holds 40, size 5 holds 20.
    auto spectrum = spectrumOf({line(two, 40, 2 * m, 4), line(three, 10, 3 * m, 1), line(none, 300, 7),
                                line(three, 30, 3 * m, 2), line(five, 20, 5 * m, 2)});
    // The length 0 line makes up 300 of the 400. It gets no point but stays in the total, so the
    // shares add up to 25% and not to 100%.
    ASSERT_DOUBLE_EQ(spectrum->totalArea, 400);
    const auto data = moleculeModel(spectrum, false, true).plotData(false);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->x.size(), 4u) << "sizes 2, 3, 4 and 5; length 0 takes no part";
    EXPECT_DOUBLE_EQ(data->x[1], 3 * m);
    // Size 2 has 40 / 400 = 10%, size 3 has (10 + 30) / 400 = 10% and size 5 has 20 / 400 = 5%.
    EXPECT_DOUBLE_EQ(data->y[0], 10);
    EXPECT_DOUBLE_EQ(data->y[1], 10);
    EXPECT_DOUBLE_EQ(data->y[2], 0) << "a size without members";
    EXPECT_DOUBLE_EQ(data->y[3], 5);
    // A point takes three entries: lower end, upper end and an empty one that separates its bar
    // from the next. Four points make 12.
    ASSERT_EQ(data->dy.size(), 12u);
    // The delta areas of a size are added up plainly: (1 + 2) / 400 = 0.75%.
    EXPECT_DOUBLE_EQ(*data->dy[3], 10 - 0.75);
    EXPECT_DOUBLE_EQ(*data->dy[4], 10 + 0.75);
    EXPECT_FALSE(data->dy[5]);
    EXPECT_DOUBLE_EQ(*data->error(0, 4), 3 * m) << "x of point 4 ÷ 3";
    // The margin is 5% of the spread, and the sizes 2 to 5 span 3 m, which gives 0.15 m.
    EXPECT_DOUBLE_EQ(data->xRange.x0, 2 * m - 0.15 * m);
    EXPECT_DOUBLE_EQ(data->xRange.x1, 5 * m + 0.15 * m);
    // The range follows the shares 0 to 10 and not the bars. With the bar of size 2, which reaches
    // 11, the lower end would be −0.55.
    EXPECT_DOUBLE_EQ(data->yRange.x0, -0.5);
    EXPECT_EQ(data->index, -1);
    EXPECT_EQ(data->title, molecule.name());
    ASSERT_EQ(data->markers.size(), 4u);
    EXPECT_EQ(data->markers[2].label, "(" + molecule.name() + ")₄");
    EXPECT_TRUE(data->xFit.empty());
    EXPECT_TRUE(data->annotations.empty());
    EXPECT_EQ(data->theme, dataplot::PlotTheme::none);
    EXPECT_EQ(data->color.kind(), support::Color::Kind::macOsWhite);

    // The argument true asks for a white plot and overrides the theme of the model, which is none
    // here.
    const auto white = moleculeModel(spectrum, false, false).plotData(true);
    ASSERT_TRUE(white);
    EXPECT_TRUE(white->dy.empty());
    EXPECT_EQ(white->theme, dataplot::PlotTheme::white);
    EXPECT_EQ(white->color.kind(), support::Color::Kind::macOsBlack);
    EXPECT_EQ(white->markers[0].color->kind(), support::Color::Kind::macOsDarkGray);
    EXPECT_NE(white->id, data->id);
}

TEST_F(SequencePlotModel, MoleculeSequenceWithoutData) {
    const auto one = memberType(1);
    auto onePoint = spectrumOf({line(one, 5, 18)});
    // The fit is switched on although one point can never carry it; the points must come back all
    // the same.
    const auto single = moleculeModel(onePoint, true, true).plotData(false);
    ASSERT_TRUE(single);
    // The lone point stands inside both axes, which have some width.
    ASSERT_EQ(single->x.size(), 1u);
    EXPECT_LT(single->xRange.x0, single->x[0]);
    EXPECT_GT(single->xRange.x1, single->x[0]);
    EXPECT_LT(single->yRange.x0, single->y[0]);
    EXPECT_GT(single->yRange.x1, single->y[0]);

    auto other = moleculeModel(onePoint, true, true);
    other.moleculeSequence = platform::UUID::random();
    EXPECT_FALSE(other.plotData(false)) << "no such molecule";
    // The spectrum has area, but its one line has length 0, so no size is left to plot.
    EXPECT_FALSE(moleculeModel(spectrumOf({line(memberType(0), 5, 1)}), true, true).plotData(false));
    auto zero = spectrumOf({line(one, 0, 18)});
    EXPECT_FALSE(moleculeModel(zero, true, true).plotData(false)) << "a total area of 0 has no shares";
}

TEST_F(SequencePlotModel, MoleculeFitTakesPointsWithAMarkedMember) {
    const double m = molecule.mass();
    std::vector<Line> lines;
    const std::vector<double> truth{40.0, 2.0, 0.9, 60.0};
    for (int n = 1; n <= 7; ++n) {
        const double x = n * m;
        const double share = logisticModel({x}, truth)[0];
        // With a total area of 1000, an area of share · 10 turns back into the share in percent.
        // The delta area is 1% of the area.
        lines.push_back(line(memberType(n), share * 10, x, share * 0.1));
    }
    // Its uncertainty is 0, and one such point in the fit would take the weights from all the
    // others.
    lines.push_back(line(memberType(8), 0.0, 8 * m, 0.0));
    lines.back().useForFit = false; // a point whose only member is not marked takes no part
    // The rest of the total area (1000) sits on a line outside the sequence.
    double sum = 0;
    for (const auto& l : lines) sum += l.area;
    // Length 0 keeps this line out of the points while its area fills the total up to 1000, on
    // which the factor 10 above depends.
    lines.push_back(line(memberType(0), 1000 - sum, 3));
    const auto data = moleculeModel(spectrumOf(lines), true, false).plotData(false);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->xFit.size(), 100u);
    // The curve spans the whole x axis, so it starts left of the first point.
    EXPECT_NEAR(data->xFit.front(), data->xRange.x0, 1e-9);
    ASSERT_EQ(data->annotations.size(), 1u);
    // The fitted curve runs through the seven shares.
    EXPECT_NEAR(logisticModel({3 * m}, truth)[0], data->y[2], 1e-9);
    // The curve is known at 100 sampled masses, which need not include the one asked for. The
    // nearest sample is returned with its own mass, so that the model is evaluated at that mass
    // and the spacing adds no error.
    const auto fittedAt = [&](double x) {
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < data->xFit.size(); ++i)
            if (std::fabs(data->xFit[i] - x) < std::fabs(data->xFit[nearest] - x)) nearest = i;
        return std::pair(data->xFit[nearest], data->yFit[nearest]);
    };
    const auto [x, y] = fittedAt(4 * m);
    EXPECT_NEAR(y, logisticModel({x}, truth)[0], 1e-3);
}

TEST_F(SequencePlotModel, ClusterPointsTiesGapsAndAnnotations) {
    const auto two = memberType(2), three = memberType(3), five = memberType(5);
    // The line type is stored a second time under a new identifier and with a foreign cluster
    // type. It has the length 4 that the sequence lacks, so a missing check of the cluster type
    // would fill the gap.
    auto outsider = memberType(4);
    outsider.clusterIon = chemistry::ClusterIon(std::nullopt, platform::UUID::random(), 4);
    outsider.uuid = platform::UUID::random();
    outsider = database.store(outsider);
    // The second line has the larger area, so choosing by area instead of by order would show.
    Line a = line(two, 10, 36, 0, 0.6), b = line(two, 12, 37, 0, 0.6); // a tie: the first wins
    Line c = line(three, 40, 54, 0, 0.5), d = line(three, 50, 55, 0, 0.6); // the larger abundance wins
    // Area and uncertainty are both divided by the abundance: 50 / 0.5 = 100 and 5 / 0.5 = 10, so
    // the bar runs from 90 to 110.
    Line e = line(five, 50, 90, 5, 0.5); // its uncertainty corrected as its area: 10
    // Without a type mass the point falls back to the mass at the peak, hence 91 among the
    // expected x values.
    e.typeMass.reset();
    e.massAtPeak = 91;
    c.source = LineDataSource::fitted;
    d.source = LineDataSource::predicted;
    // The line chosen for size 3 is not marked for the fit, which shows as a rectangle instead of
    // a circle and leaves two points for the fit.
    d.useForFit = false;
    auto spectrum = spectrumOf({a, b, c, line(outsider, 38, 72), d, e});
    const auto data = clusterModel(spectrum, true, true).plotData(false);
    ASSERT_TRUE(data);
    // Unlike the molecule sequence, which gives a missing size a point at 0, the cluster sequence
    // leaves it out.
    ASSERT_EQ(data->x.size(), 3u) << "sizes 2, 3 and 5; 4 is a gap";
    EXPECT_EQ(data->lines, (std::vector<platform::UUID>{a.id, d.id, e.id}));
    EXPECT_EQ(data->x, (std::vector<double>{36, 55, 91}));
    EXPECT_DOUBLE_EQ(data->y[1], 50 / 0.6);
    EXPECT_DOUBLE_EQ(data->y[2], 100);
    ASSERT_EQ(data->dy.size(), 9u);
    EXPECT_DOUBLE_EQ(*data->dy[6], 90);
    EXPECT_DOUBLE_EQ(*data->dy[7], 110);
    EXPECT_FALSE(data->dy[8]);
    EXPECT_EQ(data->symbols, (std::vector{dataplot::PlotSymbol::circle, dataplot::PlotSymbol::rectangle,
                                          dataplot::PlotSymbol::circle}));
    EXPECT_EQ(data->colors[1], color(LineDataSource::predicted));
    EXPECT_EQ(data->colors[0], color(LineDataSource::unknown));
    ASSERT_EQ(data->markers.size(), 3u);
    EXPECT_EQ(data->markers[2].label, "5");
    EXPECT_EQ(data->markers[2].color->kind(), support::Color::Kind::macOsDarkGray);
    EXPECT_EQ(data->title, "Water");
    EXPECT_FALSE(data->fitData) << "three points, one of them not marked";
    ASSERT_EQ(data->annotations.size(), 1u);
    // Ion fraction: the raw areas of the chosen lines (110) over the spectrum's area (200).
    ASSERT_DOUBLE_EQ(spectrum->area, 200);
    // The chosen lines have 10 + 50 + 50 = 110. The lines that lost their size and the outsider
    // count in the area of 200 but not in the 110, and no area is divided by its abundance here.
    EXPECT_EQ(data->annotations[0].label(), "Ion Fraction: 55.00%");
    EXPECT_EQ(data->annotations[0].color(), support::Color::macOsBlack(1.0).nsColor());

    EXPECT_TRUE(clusterModel(spectrum, true, false).plotData(false)->dy.empty());
    // Areas of V·s without uncertainties: no bars, and the plot says why.
    auto small = line(two, 3e-11, 36), larger = line(three, 5e-11, 54);
    const auto bare = clusterModel(spectrumOf({small, larger}), true, true).plotData(false);
    ASSERT_TRUE(bare);
    // The bar entries are still there, but both ends lie on the value itself.
    EXPECT_EQ(bare->dy, (std::vector<std::optional<double>>{3e-11, 3e-11, std::nullopt, 5e-11, 5e-11, std::nullopt}));
    // The notice needs all lines to be without uncertainty. In the spectrum above two of the three
    // chosen lines had none either, yet the third was enough to keep it away.
    ASSERT_EQ(bare->annotations.size(), 2u);
    EXPECT_EQ(bare->annotations[1].label(), "No uncertainties: the lines hold no area uncertainty");
    EXPECT_FALSE(clusterModel(spectrumOf({line(outsider, 1, 1)}), true, true).plotData(false));
    auto unknown = clusterModel(spectrum, true, true);
    unknown.clusterSequence = platform::UUID::random();
    EXPECT_FALSE(unknown.plotData(false));
}

TEST_F(SequencePlotModel, ClusterFitAndNearestLine) {
    std::vector<Line> lines;
    const std::vector<double> truth{400.0, 2.0, 0.9, 60.0};
    for (int n = 1; n <= 6; ++n) lines.push_back(line(memberType(n), logisticModel({18.0 * n}, truth)[0], 18.0 * n));
    const auto data = clusterModel(spectrumOf(lines), true, false).plotData(false);
    ASSERT_TRUE(data && data->fitData && data->fitData->fit);
    EXPECT_NEAR((*data->fitData->fit)[0], 400, 1);
    // One annotation is the ion fraction, the other the formula of the fit. Uncertainties are off,
    // so their absence is not reported.
    EXPECT_EQ(data->annotations.size(), 2u);
    EXPECT_DOUBLE_EQ(data->fitValue(0, 99).value_or(-1), data->fitData->xFit[99]);

    struct Case {
        const char* name;
        std::vector<double> point;
        bool xLog, yLog;
        std::optional<std::size_t> expected;
    };
    const auto& r = data->xRange;
    // The point just outside differs from the one at the upper end by 1e-9, so the range rejects
    // it and not the distance. The point that is too far lies inside both ranges, halfway between
    // two masses and at the top of the y axis.
    const std::vector<Case> cases{
        {"on a point", {data->x[2], data->y[2]}, false, false, 2},
        {"upper end of the range", {r.x1, data->y[5]}, false, false, 5},
        {"just outside", {r.x1 + 1e-9, data->y[5]}, false, false, std::nullopt},
        {"too far", {(data->x[2] + data->x[3]) / 2, data->yRange.x1}, false, false, std::nullopt},
        {"log x", {data->x[0], data->y[0]}, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = data->lineID(c.point, c.xLog, c.yLog, 0.05);
        if (c.expected) {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, data->lines[*c.expected]);
        } else {
            EXPECT_FALSE(found);
        }
    }
    ClusterSequencePlotData tie;
    tie.x = {1, 3};
    tie.y = {1, 1};
    tie.lines = {platform::UUID::random(), platform::UUID::random()};
    tie.xRange = dataplot::PlotRange(0.0, 4.0);
    tie.yRange = dataplot::PlotRange(0.0, 2.0);
    // Distances are measured as parts of the axis: both points are 1 of 4 away, 0.25, which is
    // within the limit of 0.5. In plain units the distance of 1 would be too far.
    EXPECT_EQ(tie.lineID({2, 1}, false, false, 0.5), tie.lines[0]) << "equal distances: the earlier point";
    EXPECT_FALSE(tie.lineID({1, 1}, false, true, 0.5)) << "a log axis from 0 has no distances";
    // The same request succeeds once the axis starts above 0, where its logarithm exists.
    tie.yRange = dataplot::PlotRange(0.5, 2.0);
    EXPECT_EQ(tie.lineID({1, 1}, false, true, 0.5), tie.lines[0]);
}

TEST_F(SequencePlotModel, SpeedDependenceMergesSpectraInTheirOrder) {
    const auto two = memberType(2), three = memberType(3);
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < 21; ++i) {
        auto s = spectrumOf({line(two, 10 + i, 2 * molecule.mass()), line(three, 10, 3 * molecule.mass())},
                            "S" + std::to_string(i));
        // One spectrum is left without a speed, and another has a speed with many digits to show
        // the rounding to one decimal.
        if (i != 4) s->impactSpeed = customunits::measurement::kilometersPerSecond(i == 1 ? 2.126089918898783 : i + 0.5);
        spectra.push_back(s);
    }
    // Inserted after the lines above were built, this shifts the later spectra by one: the
    // spectrum made with i = 4 is now at position 5.
    spectra.insert(spectra.begin() + 2, spectrumOf({line(memberType(0), 1, 1)})); // contributes nothing
    MoleculeSpeedDependencePlotModel model;
    model.theme = dataplot::PlotTheme::white;
    model.spectra = {spectra.begin(), spectra.end()};
    model.moleculeSequence = molecule.uuid;
    model.showFit = false;
    model.showUncertainties = false;
    const auto data = model.plotData(false);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->plotData.size(), 21u);
    for (std::size_t k = 0; k < data->plotData.size(); ++k) {
        const auto& record = data->plotData[k];
        // A record's index is the position of its spectrum in the model's list, counting the one
        // without data. Record 2 therefore has index 3, and record and index must not be used for
        // each other.
        EXPECT_EQ(record.index, static_cast<std::int64_t>(k < 2 ? k : k + 1));
        EXPECT_EQ(record.id, spectra[static_cast<std::size_t>(record.index)]->id());
        EXPECT_TRUE(record.dy.empty());
        // The titles stand in columns of 19 rows, from 0.95 down to 0.05. Record 19 begins the
        // next column to the left at x = 0.75, y = 0.95.
        const auto location = data->annotations[k].location();
        EXPECT_NEAR(location.x, 0.95 - 0.2 * static_cast<double>(k / 19), 1e-12);
        EXPECT_NEAR(location.y, 0.95 - 0.05 * static_cast<double>(k % 19), 1e-12);
        EXPECT_EQ(data->annotations[k].label(), record.title);
    }
    EXPECT_EQ(data->plotData[0].title, "0.5 km/s");
    EXPECT_EQ(data->plotData[1].title, "2.1 km/s") << "as speeds are shown elsewhere";
    EXPECT_EQ(data->plotData[4].title, "0.0 km/s") << "no speed";
    EXPECT_EQ(data->plotData[0].color.kind(), support::Color::plotColorNumber(1)->kind());
    // The fifteenth spectrum (index 14) sits at record 13: the series colours start again.
    EXPECT_EQ(data->plotData[13].color.kind(), support::Color::plotColorNumber(1)->kind());
    ASSERT_EQ(data->markers.size(), 2u) << "shared labels: one marker each";
    // Where several spectra have a marker with the same label, the one of the first record is
    // kept, at the height of its point.
    EXPECT_DOUBLE_EQ(data->markers[0].y, data->plotData[0].markers[0].y);
    ASSERT_TRUE(data->dataLabel(1, 1));
    EXPECT_EQ(data->dataLabel(1, 1)->text, *data->plotData[1].markers[1].label);
    EXPECT_EQ(data->theme, dataplot::PlotTheme::white);
    EXPECT_EQ(data->xTitle, "Molecule Mass (u)");
    EXPECT_EQ(data->yTitle, "Fraction (%)");

    // On the worker pool the children finish in any order (the first spectrum, many times larger,
    // last of all): the records still follow the spectra.
    std::vector<Line> many;
    for (int i = 0; i < 400; ++i) many.push_back(line(two, 1, 2 * molecule.mass()));
    many.push_back(line(three, 10, 3 * molecule.mass()));
    model.spectra[0] = spectrumOf(many);
    // The test executor stays in the first place and the shared pool takes the second. The call
    // returns the executors that were installed, which are needed to put them back.
    const auto previous = platform::installExecutors({executor.executor(), primitives::PoolExecutor::shared()});
    // The request runs on a thread of its own, and get() waits for it, so the executors are not
    // exchanged while it is still running.
    auto pooled = std::async(std::launch::async, [&] { return model.plotData(false); }).get();
    platform::installExecutors(previous);
    ASSERT_TRUE(pooled);
    ASSERT_EQ(pooled->plotData.size(), 21u);
    for (std::size_t k = 1; k < pooled->plotData.size(); ++k)
        EXPECT_LT(pooled->plotData[k - 1].index, pooled->plotData[k].index);
    EXPECT_EQ(pooled->plotData[0].id, model.spectra[0]->id());

    // The stop is requested before the call, so the request has to notice it by itself; it reports
    // this by an exception and not by an empty result, which stands for "no data" as in the last
    // check.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(model.plotData(false, stop.get_token()), platform::CancellationError);
    model.spectra = {};
    EXPECT_FALSE(model.plotData(false));
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

/// The fixture's database, which removes the spectrum's lines whenever it is asked for its
/// connection, after letting the first `untouched` requests pass: the document window removing
/// them while a request reads a cluster type.
class LinesRemovedOnRead : public referencedatabase::ReferenceDatabase {
public:
    LinesRemovedOnRead(std::shared_ptr<referencedatabase::ReferenceDatabase> inner, std::shared_ptr<Spectrum> spectrum,
                       int untouched)
        : inner_(std::move(inner)), spectrum_(std::move(spectrum)), untouched_(untouched) {}
    std::optional<std::filesystem::path> databaseURL() const override { return inner_->databaseURL(); }
    referencedatabase::ConnectionPointer database() const override {
        // The count is compared before it is lowered: a start of 0 removes the lines at the first
        // request, a start of 1 lets one pass and removes them at the second. It goes on below 0,
        // so later requests remove them too. The lines go before the connection is handed out, so
        // the caller continues with an empty spectrum.
        if (untouched_-- <= 0) spectrum_->setLines({});
        return inner_->database();
    }
    bool databaseAvailable() const override { return inner_->databaseAvailable(); }

private:
    std::shared_ptr<referencedatabase::ReferenceDatabase> inner_;
    std::shared_ptr<Spectrum> spectrum_;
    // Mutable because database() is const and still has to count, atomic because requests may come
    // from several threads.
    mutable std::atomic<int> untouched_;
};

// The lines of a spectrum go away in the middle of a request: the request works on the lines it
// read at its start.
TEST_F(SequencePlotModel, LinesRemovedWhileARequestRuns) {
    std::vector<Line> lines;
    // The areas 100, 50, 33.3, 25 and 20 fall with the size, so the model can follow them, and a
    // delta area of 1 gives all points a weight.
    for (int n = 1; n <= 5; ++n) lines.push_back(line(memberType(n), 100.0 / n, 18.0 * n, 1.0));
    const auto spectrum = spectrumOf(lines);
    const auto removeLinesOnRead = [&](int untouched) {
        chemistry::ClusterType::reset();
        chemistry::setProgramDatabase(std::make_shared<LinesRemovedOnRead>(database.database, spectrum, untouched));
    };
    removeLinesOnRead(0);
    const auto cluster = clusterModel(spectrum, true, true).plotData(false);
    // The cluster request has emptied the spectrum by now, so the lines are put back before the
    // molecule request starts.
    spectrum->setLines(lines);
    removeLinesOnRead(1); // the molecule request reads its molecule before it takes its lines
    const auto molecules = moleculeModel(spectrum, true, true).plotData(false);
    // The fixture's database is put back ahead of the checks, because a failing ASSERT leaves the
    // test at once and would skip it.
    chemistry::setProgramDatabase(database.database);
    chemistry::ClusterType::reset();
    // Shows that the removal did take place; without this the counts below would also pass if the
    // wrapper had never been asked.
    EXPECT_TRUE(spectrum->lines().empty()) << "the lines were removed during the requests";
    ASSERT_TRUE(cluster);
    EXPECT_EQ(cluster->x.size(), 5u);
    // The line identifiers, symbols and markers must all come from the lines read at the start; a
    // second look at the spectrum would find none.
    EXPECT_EQ(cluster->lines.back(), lines.back().id);
    EXPECT_EQ(cluster->symbols.size(), 5u);
    EXPECT_EQ(cluster->markers.size(), 5u);
    ASSERT_TRUE(molecules);
    EXPECT_EQ(molecules->x.size(), 5u);
    // The fit also needs to know which lines are marked for it, and a full curve of 100 samples
    // shows that this was still known after the removal.
    EXPECT_EQ(molecules->xFit.size(), 100u);
}

} // namespace
} // namespace velorametrics

/*
 * Checks the molecule speed dependence plot from its parts up to the view model. Hand-made records
 * first test the numbers that identify each plot, the values and labels given out for them, the
 * graph and the host that shows it. The later tests run the view model on a simulated clock: it
 * hands copies of the selected spectra to a worker and publishes an action whose record already
 * holds its graph. The host passes that record to the plot, which shows the finished graph or
 * builds one itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <thread>

#include "../SequenceFakes.hpp"
#include "../SequenceFixture.hpp"
#include "DataPlot/ColorConversions.hpp"
#include "LogCapture.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"

namespace velorametrics {
namespace {

using Id = MoleculeSpeedDependencePlot::PlotIdentifier;

// A series of two points. Its theme is white while the whole record's is black, so a test can tell
// which of the two was used.
MoleculeSequencePlotData member(support::Color color, bool errors) {
    MoleculeSequencePlotData m;
    m.x = {18, 36};
    m.y = {10, 20};
    // Three entries for each point: lower end, upper end and an empty one that breaks the line
    // before the next bar. For y = 10 these are 9, 11 and nothing, so two points give six records.
    if (errors) m.dy = {9.0, 11.0, std::nullopt, 19.0, 21.0, std::nullopt};
    m.color = color;
    m.markers = {dataplot::PlotMarker(std::string("a"), 18, 10, false, std::nullopt, std::nullopt)};
    m.theme = dataplot::PlotTheme::white;
    return m;
}

// The first member has error bars and the second has none, so code that assumes bars for each
// member would show itself in the plot list and in the record counts.
MoleculeSpeedDependencePlotData speedRecord() {
    MoleculeSpeedDependencePlotData data;
    data.xRange = {10.0, 40.0};
    data.yRange = {0.0, 25.0};
    data.plotData = {member(support::Color::macOsRed(1.0), true), member(support::Color::macOsBlue(1.0), false)};
    data.title = "Water";
    // Two markers at one mass with one label, and one without label.
    data.markers = {dataplot::PlotMarker(std::string("1"), 18, 30, false, std::nullopt, std::nullopt),
                    dataplot::PlotMarker(std::string("1"), 18, 30, false, std::nullopt, std::nullopt),
                    dataplot::PlotMarker(36, 30, std::nullopt)};
    data.theme = dataplot::PlotTheme::black;
    return data;
}

// An identifier packs the kind of plot and the member's index into one number. Values start at
// 100, errors at 200 and labels at 10000. Index 100 of the values would give 200, the errors of
// member 0, so larger indices move to ranges from 1000000, 2000000 and 3000000: values(100) is
// 1000100.
TEST(MoleculeSpeedDependencePlotIdentifier, NumbersKeepMembersApart) {
    // The rows without a result lie in the gaps around the ranges, such as 300 just after the
    // small errors range and 11000 just after the small labels range. A decoder with a wrong limit
    // would accept one of them.
    const std::vector<std::pair<std::int64_t, std::optional<Id>>> table{
        {100, Id::values(0)},        {199, Id::values(99)},        {250, Id::errors(50)},
        {10500, Id::labels(500)},    {0, Id::marker()},            {1000150, Id::values(150)},
        {2000100, Id::errors(100)},  {3001500, Id::labels(1500)},  {99, std::nullopt},
        {300, std::nullopt},         {9999, std::nullopt},         {11000, std::nullopt},
        {999999, std::nullopt},      {4000000, std::nullopt},      {-1, std::nullopt}};
    for (const auto& [number, expected] : table)
        EXPECT_EQ(Id::fromIdentifier(number), expected) << number;
    // An identifier may arrive as a floating-point number. A whole one is accepted, but 250.5 must
    // not be cut down to 250, and text or an empty value names no plot.
    EXPECT_EQ(Id::fromIdentifier(250.0), Id::errors(50));
    EXPECT_FALSE(Id::fromIdentifier(250.5));
    EXPECT_FALSE(Id::fromIdentifier(std::string("100")));
    EXPECT_FALSE(Id::fromIdentifier(std::monostate{}));
    // The numbers given out decode to the same plot, below and above the small ranges.
    for (const auto& id : {Id::values(0), Id::values(99), Id::values(100), Id::errors(99), Id::errors(100),
                           Id::labels(999), Id::labels(1000), Id::marker()})
        EXPECT_EQ(Id::fromIdentifier(id.number()), id) << id.number();
    // The first index that no longer fits the small range, beside one that does: 200 + 5 = 205.
    EXPECT_EQ(Id::values(100).number(), 1000100);
    EXPECT_EQ(Id::errors(5).number(), 205);
}

// The plot answers for whichever series the identifier names, and has to give a defined answer for
// a missing record, a missing member and a record past the end.
TEST(MoleculeSpeedDependencePlotAnswers, MembersMarkerAndNoRecord) {
    MoleculeSpeedDependencePlot plot;
    EXPECT_EQ(plot.recordCount(Id::marker()), 0u);
    // An unknown plot answers 0.0, while a known plot without a record answers nothing. The two
    // cases are easily confused when this method is changed.
    EXPECT_EQ(plot.number(std::nullopt, 0, 0), 0.0);
    EXPECT_FALSE(plot.number(Id::values(0), 0, 0));
    const auto data = speedRecord();
    plot.plotData = data;
    EXPECT_EQ(plot.recordCount(Id::values(1)), 2u);
    EXPECT_EQ(plot.recordCount(Id::errors(0)), 6u);
    // The blue member has no error values, so it has no error records either.
    EXPECT_EQ(plot.recordCount(Id::errors(1)), 0u);
    EXPECT_EQ(plot.recordCount(Id::labels(0)), 1u);
    EXPECT_EQ(plot.recordCount(Id::values(2)), 0u) << "no such member";
    EXPECT_EQ(plot.number(Id::values(1), 1, 1), 20.0);
    // The first number is the field, 0 for x and 1 for y, and the second the record. Error records
    // come in threes, so record 4 belongs to point 4 / 3 = 1, whose x is 36.
    EXPECT_EQ(plot.number(Id::errors(0), 0, 4), 36.0);
    // A label sits at the height of its own marker, here 10.
    EXPECT_EQ(plot.number(Id::labels(0), 1, 0), 10.0);
    EXPECT_FALSE(plot.number(Id::values(5), 0, 0));
    // The marker line: y 1 for any record, x the ends of the x range.
    EXPECT_EQ(plot.recordCount(Id::marker()), 2u);
    // Record 7 does not exist, since the marker line has two records, but its y is 1 whatever
    // record is asked for.
    EXPECT_EQ(plot.number(Id::marker(), 1, 7), 1.0);
    EXPECT_EQ(plot.number(Id::marker(), 0, 0), 10.0);
    EXPECT_EQ(plot.number(Id::marker(), 0, 1), 40.0);
    EXPECT_EQ(moleculeSpeedDependenceMarkerValue(data, 0, 1), 40.0);
    // Labels only for labels plots, symbols only for values plots: always the cornflower circle.
    EXPECT_EQ(plot.label(Id::labels(1), 0)->text, "a");
    EXPECT_FALSE(plot.label(Id::values(1), 0));
    const auto circle =
        dataplot::symbol(dataplot::PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), dataplot::PlotTheme::white);
    // One member is red and the other blue, yet both get the same circle: the symbol does not take
    // the member's colour.
    EXPECT_EQ(plot.recordSymbol(Id::values(0), 1), circle);
    EXPECT_EQ(plot.recordSymbol(Id::values(1), 0), circle);
    EXPECT_FALSE(plot.recordSymbol(Id::errors(0), 0));
    // The member has two points, so record 2 is one past the end and gets no symbol.
    EXPECT_FALSE(plot.recordSymbol(Id::values(0), 2));
}

// Starts with an empty host and then shows a record, so both the graph without data and the full
// one are checked on the same plot.
TEST(MoleculeSpeedDependencePlotGraph, LinesPerMemberAndTheTopAxisMarks) {
    MoleculeSpeedDependenceGraphView host;
    host.makeNSView()->setFrame({0, 0, 500, 300});
    int builds = 0;
    // Called each time the plot puts a graph in place, which makes it the counter for needless
    // work.
    host.plot()->graphChanged = [&] { ++builds; };
    using Action = MoleculeSpeedDependenceGraphView::PlotAction;

    // There is no record yet, but the host still has to have a graph with titled axes and a
    // default range.
    host.updateNSView(Action::update({0.0, 0.0}));
    auto graph = host.plot()->graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->axisSet->axes[0]->title, "Molecule Mass (u)");
    EXPECT_EQ(graph->axisSet->axes[1]->title, "") << "a title, empty";
    const auto& empty = dynamic_cast<const dataplot::XYPlotSpace&>(*graph->defaultPlotSpace);
    EXPECT_EQ(empty.xRange, (dataplot::PlotRangeLocation{1, 9}));

    const auto data = speedRecord();
    host.updateNSView(Action::show(data, {0.0, 0.0}));
    host.updateNSView(Action::show(data, {0.0, 0.0}));
    // One for the empty graph and one for the first show; the second show brings the same record
    // and changes nothing.
    EXPECT_EQ(builds, 2) << "the record shown last builds no new graph";
    EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::black);
    graph = host.plot()->graph();
    std::vector<std::int64_t> ids;
    for (const auto& plot : graph->allPlots()) ids.push_back(std::get<std::int64_t>(plot->identifier));
    // 100 and 200 are values and errors of the first member, 101 the values of the second. Number
    // 201 is absent because that member has no errors.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{100, 200, 101})) << "no error bars for the member without";
    const auto& line = dynamic_cast<const dataplot::ScatterPlot&>(*graph->allPlots()[2]);
    EXPECT_EQ(line.dataLineStyle->lineColor, dataplot::graphColor(support::Color::macOsBlue(1.0)));
    const auto& errors = dynamic_cast<const dataplot::ScatterPlot&>(*graph->allPlots()[1]);
    // The value line takes the member's colour, but error bars take the colour of the record's
    // theme.
    EXPECT_EQ(errors.dataLineStyle->lineColor, dataplot::plotGraphColor(dataplot::PlotTheme::black));
    const auto& top = *graph->axisSet->axes[2];
    // Three markers, two of them at 18, give two ticks. The one at 36 has a tick although it has
    // no label.
    EXPECT_EQ(top.majorTickLocations, (std::set<double>{18, 36})) << "every marker ticks; the same place once";
    ASSERT_EQ(top.axisLabels.size(), 1u) << "the same label once; no label without one";
    EXPECT_EQ(top.axisLabels[0].text, "1");
    EXPECT_EQ(graph->title, "Water");
}

// A record may bring a graph built beforehand. The plot must show that very object and keep it on
// a resize, build its own when the themes differ, and leave nothing alive once record and host are
// gone.
TEST(MoleculeSpeedDependencePlotGraph, ARecordsOwnGraphIsShownAsItIsAndKeptOnAResize) {
    const auto plain = speedRecord();
    MoleculeSpeedDependencePlotData built;
    // Built on another thread, as the study builds it on its worker.
    std::thread([&] { built = MoleculeSpeedDependencePlot::withGraph(plain); }).join();
    ASSERT_TRUE(built.graph);
    // Held weakly so that the test itself does not keep the graph alive; the check after the block
    // depends on that.
    const std::weak_ptr<dataplot::XYGraph> graphOfRecord = built.graph->graph;
    {
        MoleculeSpeedDependenceGraphView host;
        host.makeNSView()->setFrame({0, 0, 500, 300});
        int builds = 0;
        host.plot()->graphChanged = [&] { ++builds; };
        using Action = MoleculeSpeedDependenceGraphView::PlotAction;
        host.updateNSView(Action::show(built, {0.0, 0.0}));
        auto graph = host.plot()->graph();
        ASSERT_EQ(graph, graphOfRecord.lock());
        EXPECT_EQ(host.plot()->hostingView()->hostedGraph(), graph);
        // The graph was built without a view, so it can have this width only from the host.
        EXPECT_EQ(graph->frame.width, 500);
        std::vector<std::int64_t> ids;
        for (const auto& plot : graph->allPlots()) {
            ids.push_back(std::get<std::int64_t>(plot->identifier));
            // A plot refers to its data source weakly, so the record has to keep alive the object
            // that answers for the graph. Otherwise the lock fails and the curves have no data.
            const auto source = plot->dataSource.lock();
            ASSERT_TRUE(source) << "the plot it was built with answers";
            EXPECT_EQ(source->numberOfRecords(*plot), host.plot()->numberOfRecords(*plot));
        }
        EXPECT_EQ(ids, (std::vector<std::int64_t>{100, 200, 101}));
        EXPECT_EQ(graph->title, "Water");

        host.updateNSView(Action::update({0.0, 0.0}));
        EXPECT_EQ(host.plot()->graph(), graph) << "a resize hosts the same graph again";
        // Here the callback counts placements, not builds: one for the show and one for the
        // resize, both with the same graph.
        EXPECT_EQ(builds, 2);

        // A graph in another theme than the plot's is not its picture: the plot builds its own.
        host.plot()->theme = dataplot::PlotTheme::white;
        host.updateNSView(Action::update({0.0, 0.0}));
        EXPECT_NE(host.plot()->graph(), graph);
        EXPECT_EQ(host.plot()->graph()->allPlots().size(), 3u);

        // The plot without a graph of its own record builds one, as before.
        host.plot()->theme = dataplot::PlotTheme::black;
        host.updateNSView(Action::show(plain, {0.0, 0.0}));
        EXPECT_NE(host.plot()->graph(), graph);
        EXPECT_EQ(host.plot()->graph()->allPlots().size(), 3u);
    }
    // The host was destroyed with the block above, so this releases the last owner. A graph still
    // alive after it would mean that record and graph own each other.
    built = {};
    EXPECT_TRUE(graphOfRecord.expired()) << "the record and its graph's plot hold no cycle";

    std::stop_source stop;
    // Stopped before the call, so the build has to notice the request and throw instead of
    // returning a record.
    stop.request_stop();
    EXPECT_THROW(MoleculeSpeedDependencePlot::withGraph(plain, stop.get_token()), platform::CancellationError);
}

/// A plot that holds its record behind a base pointer, as the line-area plot does.
struct HeldRecord {
    // Being virtual, it also makes the type polymorphic, which the dynamic_cast in the test below
    // needs.
    virtual ~HeldRecord() = default;
};
// The id is drawn when a record is made and kept by copies, so showing one object twice counts as
// showing the same record.
struct FakeRecord : HeldRecord {
    platform::UUID id = platform::UUID::random();
    dataplot::PlotTheme theme = dataplot::PlotTheme::white;
};
// Draws nothing and only counts how often the host asks for a graph; the other answers are empty
// because the host test does not use them.
struct FakePlot : dataplot::DataPlot {
    std::shared_ptr<const HeldRecord> plotData;
    int builds = 0;
    void setupGraph() { ++builds; }
    void show(const dataplot::PlotRange&) override {}
    void createHostingView() override {}
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }
    std::uint64_t numberOfRecords(const dataplot::Plot&) override { return 0; }
    std::optional<double> number(const dataplot::Plot&, std::uint64_t, std::uint64_t) override { return std::nullopt; }
};

TEST(SpeedDependenceHosts, LogTextsAndRecordsHeldBehindABase) {
    const std::string subsystem = "edu.Marnwick.Vexa.Tolvo.Velorametrics";
    {
        // Captures from debug level on, since the messages of the hosts are debug messages.
        testsupport::LogCapture log(subsystem, "LineAreaSpeedDependenceGraphView", spdlog::level::debug);
        PlotHost<FakePlot, FakeRecord, LineAreaSpeedDependenceGraphViewNames> host;
        host.makeNSView();
        const FakeRecord record;
        host.updateNSView(SequencePlotAction<FakeRecord>::show(record, {0.0, 0.0}));
        host.updateNSView(SequencePlotAction<FakeRecord>::show(record, {0.0, 0.0}));
        // Making the view builds nothing, the first show builds once, and the second is recognised
        // as the same record even behind the base pointer.
        EXPECT_EQ(host.plot()->builds, 1);
        EXPECT_TRUE(dynamic_cast<const FakeRecord*>(host.plot()->plotData.get()));
        EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::white);
        host.dismantleNSView();
        EXPECT_EQ(log.count("debug|dismantled LineAreaSpeedDependenceGraphView"), 1u);
        EXPECT_EQ(log.messages().size(), 1u) << "no message when its coordinator is made";
    }
    testsupport::LogCapture log(subsystem, "MoleculeSpeedDependenceGraphView", spdlog::level::debug);
    {
        MoleculeSpeedDependenceGraphView host;
        host.makeNSView();
        host.dismantleNSView();
    }
    // This host does log the making of its coordinator, unlike the line-area host above, which may
    // log only its dismantling.
    EXPECT_EQ(log.count("debug|created MoleculeSpeedDependenceCorePlotView.Coordinator"), 1u);
    EXPECT_EQ(log.count("debug|dismantled MoleculeSpeedDependenceGraphView"), 1u);
}

using namespace testing::fakes;

// Three spectra of one molecule's lines with 1 to 5 members, at 2, 3 and 4 km/s. The middle
// spectrum is not selected, so a plot must have two series, and one that took all spectra would
// have three.
class MoleculeSpeedDependenceModel : public testing::SequenceFixture {
protected:
    MoleculeSpeedDependenceModel() {
        for (int s = 0; s < 3; ++s) {
            std::vector<Line> lines;
            for (int n = 1; n <= 5; ++n) {
                const double x = 18.0 * n;
                // The areas fall smoothly with the mass, which gives a fit a shape to follow: in
                // the first spectrum from about 374 at 18 to about 3 at 90. The second and third
                // spectra have two and three times these areas.
                lines.push_back(line(member(n), (s + 1) * 400.0 / (2 * std::pow(0.9, -(x - 50)) + 1), x, 1.0));
            }
            spectra_.push_back(spectrumOf(lines, "S" + std::to_string(s + 1)));
            spectra_.back()->isSelected = s != 1;
            spectra_.back()->impactSpeed = Spectrum::Speed(2.0 + s, platform::UnitSpeed::kilometersPerSecond());
        }
        project_->projectName = "P  ";
        project_->setSpectra(spectra_);
    }
    // Makes each line type once and then returns the kept one, so the three spectra share their
    // types instead of getting a new one each.
    chemistry::LineType member(std::int64_t n) {
        if (!members_.contains(n)) members_[n] = memberType(n);
        return members_[n];
    }
    std::shared_ptr<MoleculeSpeedDependenceViewModel> make(std::shared_ptr<platform::Executor> worker = nullptr) {
        return MoleculeSpeedDependenceViewModel::make(project_, settings_, {chooser_, renderer_}, std::move(worker));
    }

    std::map<std::int64_t, chemistry::LineType> members_;
    std::vector<std::shared_ptr<Spectrum>> spectra_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeChooser> chooser_ = std::make_shared<FakeChooser>();
    std::shared_ptr<FakeRenderer<MoleculeSpeedDependencePlotData>> renderer_ =
        std::make_shared<FakeRenderer<MoleculeSpeedDependencePlotData>>();
    testsupport::TemporaryFolder folder_;
};

// The opening has to fill the menu without duplicates, read the settings without writing them and
// end in exactly one plot.
TEST_F(MoleculeSpeedDependenceModel, SetUpOffersEachMoleculeOnceAndPlotsTheSelectedSpectra) {
    // A second cluster type on the same molecule is offered once.
    chemistry::ClusterType twin;
    twin.name = "Water again";
    // Another cluster type with another name, but pointing at the same molecule, so a menu built
    // from cluster types would list that molecule twice.
    twin.clusterUUID = molecule.uuid;
    chemistry::ClusterTypeTable::insert(twin, *database.database->database());
    auto type = chemistry::LineType::water();
    // A new identifier, so the type is stored beside water's own line type and not under the same
    // key.
    type.uuid = platform::UUID::random();
    type.clusterIon = chemistry::ClusterIon(std::nullopt, twin.uuid, 2);
    spectra_[2]->setLines([&] {
        auto lines = spectra_[2]->lines();
        lines.push_back(line(database.store(type), 5, 36));
        return lines;
    }());
    // Set before make(), because the model takes over the switch when it opens.
    settings_->speedFit = false;
    const auto model = make();
    EXPECT_TRUE(model->moleculeTypes.empty()) << "the menu comes with the first study";
    const auto plots = countPlots(*model);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "the set-up makes one plot";
    EXPECT_EQ(settings_->writes, 0) << "opening writes no setting";
    ASSERT_EQ(model->moleculeTypes.size(), 1u);
    EXPECT_EQ(model->moleculeSequence.value(), molecule.uuid) << "water's own id is the backbone's here";
    EXPECT_EQ(model->windowTitle.value(), molecule.name() + " Sequence Speed Dependence");
    EXPECT_EQ(model->windowTitleFor(platform::UUID::random()), "Unknown Molecule Sequence Speed Dependence");
    EXPECT_FALSE(model->showFit.value());
    EXPECT_EQ(model->makePlotModel(dataplot::PlotTheme::print).spectra.size(), 2u) << "the selected ones, in order";
    // The second of the two is S3, as S2 is not selected. The id is equal but the object differs,
    // so later edits in the project do not touch what the worker reads.
    EXPECT_EQ(model->makePlotModel(dataplot::PlotTheme::print).spectra[1]->id(), spectra_[2]->id());
    EXPECT_NE(model->makePlotModel(dataplot::PlotTheme::print).spectra[1], spectra_[2]) << "a snapshot for the worker";

    ASSERT_TRUE(model->plotAction.value().plotData);
    EXPECT_EQ(model->plotAction.value().plotData->plotData.size(), 2u);
    ASSERT_TRUE(model->plotAction.value().plotData->graph) << "its graph comes with it from the worker";
    // Two spectra with a value line and error bars each: 2 x 2 = 4.
    EXPECT_EQ(model->plotAction.value().plotData->graph->graph->allPlots().size(), 4u) << "a line and errors each";

    model->showUncertainties.send(false);
    executor->advance(0.1);
    EXPECT_FALSE(settings_->speedUncertainties);
    EXPECT_EQ(*plots, 2);
}

// The menu comes from the lines present, but the chosen molecule must outlive an empty menu, so
// that undoing the deletion brings the earlier view back.
TEST_F(MoleculeSpeedDependenceModel, TheMoleculeMenuFollowsAnEditItsUndoAndRedo) {
    const auto history = std::make_shared<ProjectEditHistory>(project_);
    const auto model = make();
    executor->advance(0.1);
    ASSERT_EQ(model->moleculeTypes.size(), 1u);
    // Every cluster line deleted: no molecule left to offer.
    std::vector<std::shared_ptr<const Spectrum>> all(spectra_.begin(), spectra_.end());
    history->apply({"Delete Lines", ProjectStatus::Kind::spectrumDidChange, all, [&](const ProjectWriter& w) {
                        for (const auto& spectrum : all) w.spectrum(spectrum).modifyLines([](auto& lines) { lines.clear(); });
                    }});
    // The deletion is already applied, so the first road does nothing and finds no molecule. Undo
    // brings the one molecule back and redo removes it again.
    const std::vector<std::pair<std::function<void()>, std::size_t>> roads{
        {[] {}, 0u}, {[&] { history->undo(); }, 1u}, {[&] { history->redo(); }, 0u}};
    for (std::size_t k = 0; k < roads.size(); ++k) {
        roads[k].first();
        executor->advance(0.1);
        EXPECT_EQ(model->moleculeTypes.size(), roads[k].second) << k;
        EXPECT_EQ(model->moleculeSequence.value(), molecule.uuid) << k << ": the choice stays";
    }
}

TEST_F(MoleculeSpeedDependenceModel, StatusesAndAMoleculeChangeReplot) {
    const auto model = make();
    executor->advance(0.1);
    const auto plots = countPlots(*model);
    using Kind = ProjectStatus::Kind;
    // Sent without moving the clock between them, so all three fall into one delay and must give a
    // single plot.
    for (const auto kind : {Kind::spectraDidChange, Kind::spectrumDidChange, Kind::lineCatalogDidChange})
        project_->statusSubject().send(kind);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1) << "a burst of notices is one plot";
    // Neither of these may replot: the first is a kind the model does not follow, the second comes
    // before the change is made.
    project_->statusSubject().send(Kind::linesDidChange);
    project_->statusSubject().send(Kind::spectrumWillChange);
    executor->advance(0.1);
    EXPECT_EQ(*plots, 1);

    model->moleculeSequence.send(platform::UUID::random());
    // Read before the clock moves, so the title must not wait for the delayed plot.
    EXPECT_EQ(model->windowTitle.value(), "Unknown Molecule Sequence Speed Dependence") << "retitled at once";
    executor->advance(0.1);
    EXPECT_EQ(*plots, 2);
    // The action is still sent, which is why the count rises to 2, but it carries no record, so
    // the old molecule's curves do not stay under the new title.
    EXPECT_FALSE(model->plotAction.value().plotData) << "no such molecule: nothing to show";
}

// The second request is made while the first job still waits. The newer job runs first, and the
// late result of the older must neither replace its plot nor set the processing flag again.
TEST_F(MoleculeSpeedDependenceModel, TheNewestResultWins) {
    const auto worker = std::make_shared<ManualExecutor>();
    const auto model = make(worker);
    executor->advance(0.1);
    const auto plots = countPlots(*model);
    model->showFit.send(false);
    executor->advance(0.1);
    ASSERT_EQ(worker->blocks.size(), 2u);
    // The job of the changed switch; index 0 is still the one of the opening.
    worker->run(1);
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1);
    const auto newest = model->plotAction.value().plotData->id;
    worker->run(0); // the older one finishes last: it shows nothing
    executor->runUntilIdle();
    EXPECT_EQ(*plots, 1);
    EXPECT_EQ(model->plotAction.value().plotData->id, newest);
    EXPECT_FALSE(model->isProcessing.value());
}

// The name is trimmed only at its end, and an export that cannot produce a file has to raise an
// alert with its reason.
TEST_F(MoleculeSpeedDependenceModel, PDFNamesAndFailures) {
    const auto model = make();
    executor->advance(0.1);
    model->savePDF(PlotViewSize{400, 300});
    ASSERT_EQ(chooser_->proposed.size(), 1u);
    EXPECT_EQ(chooser_->proposed[0], "P_SequenceSpeedDependency") << "trailing blanks cut";
    project_->projectName = "   ";
    EXPECT_EQ(model->proposedPDFName(), "   _SequenceSpeedDependency") << "blanks only are kept";

    // Confirmed exports that write nothing say why.
    expectConfirmedPDFExports(*model, *chooser_, *renderer_, folder_.path / "speed.pdf", [&] { executor->runUntilIdle(); });
    // Cleared before each further attempt, or the alert of the last one could pass for a new one.
    model->presentAlert.send(false);
    // The renderer now returns no page, so the export fails before a file is written.
    renderer_->page.reset();
    model->savePDF(PlotViewSize{400, 300});
    executor->runUntilIdle();
    EXPECT_EQ(model->alert->message, noPDFDataMessage);
    model->presentAlert.send(false);
    chooser_->answer = folder_.path / "missing" / "speed.pdf";
    // The page is back, so only the folder that was never created can make this export fail.
    renderer_->page = platform::Data{'%'};
    model->savePDF(PlotViewSize{400, 300});
    executor->runUntilIdle();
    EXPECT_TRUE(model->presentAlert.value()) << "an unwritable place";
}

} // namespace
} // namespace velorametrics

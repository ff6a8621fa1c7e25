// The README's first road, through the view models on the shipped reference database: the sample
// data set is written by its tool and imported, every line is identified with a type of the
// shipped Default line catalog through the line editor's edit, the isotopologues are added, and
// every statistics window shows what the data set was written with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "../FileReferenceDatabase.hpp"
#include "../SampleDataSet.hpp"
#include "../ViewModelFixtures.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "SequenceFakes.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"

namespace velorametrics {
namespace {

using chemistry::ClusterType;
using chemistry::LineType;

constexpr int impacts = 8;

/// What make_sample_data_set writes of the clusters ion⁺(H₂O)ₙ at `speed` km/s, in V·s, before its
/// ±10 % scatter: an area falling off along a logistic curve in n.
double clusterArea(bool sodium, int n, double speed) {
    const double total = sodium ? 1.2 * std::pow(speed / 10.0, -0.2) : 2.5 * std::pow(speed / 10.0, -0.6);
    const double midpoint = sodium ? 0.5 + 2.1 * std::pow(10.0 / speed, 0.6) : 1.0 + 2.7 * std::pow(10.0 / speed, 0.6);
    return 1e-9 * total / (1.0 + std::exp(n - midpoint));
}

/// The type a scientist picks in the line editor's Specie list for a line at `mass`: of the
/// catalog's main isotopologues, the one closest to the line; none within 0.1 u: none.
std::optional<LineType> pick(const std::vector<LineType>& catalog, double mass) {
    std::optional<LineType> best;
    for (const auto& type : catalog) {
        if (type.ionType != customunits::IonType::cation || type.isMainIsotopologue != true) continue;
        if (std::abs(type.mass() - mass) > 0.1) continue;
        if (!best || std::abs(type.mass() - mass) < std::abs(best->mass() - mass)) best = type;
    }
    return best;
}

class FirstRoad : public ::testing::Test {
protected:
    FirstRoad() {
        std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, folder.path / "reference.sqlite");
        database = std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite");
        chemistry::setUpReferenceDatabase(database);
        LineType::clearReferenceTypes();
        ClusterType::reset();
    }
    ~FirstRoad() override {
        chemistry::setUpReferenceDatabase(nullptr);
        LineType::clearReferenceTypes();
        ClusterType::reset();
    }

    void settle() {
        executor->runUntilIdle();
        executor->advance(0.1);
        executor->runUntilIdle();
    }

    /// The sample data set, read as Import > H5 Data reads it, as a new project of its impacts.
    std::shared_ptr<Project> importedProject() {
        const auto file = folder.path / "impacts.h5";
        EXPECT_TRUE(testing::writeSampleDataSet(file, impacts));
        auto project = testing::sampleProject(file);
        EXPECT_TRUE(project) << "the sample data set does not read";
        return project;
    }

    /// Every line identified in the line editor; the first spectrum's K⁺ as the catalog's K of
    /// average mass, the others as isotopes.
    void identifyEveryLine(const Project& project, VelorametricsViewModel& window) {
        const auto catalog = chemistry::LineTypeLibraryTable::item(chemistry::LineTypeLibrary::defaultLibraryUUID(),
                                                                   *database->database())
                                 ->catalogItems;
        const auto averagePotassium =
            std::find_if(catalog.begin(), catalog.end(), [](const LineType& type) { return type.formula() == "K"; });
        ASSERT_NE(averagePotassium, catalog.end());
        // The last first: the window starts on the first spectrum, whose rows come when it is picked.
        const auto spectra = project.spectra();
        for (auto it = spectra.rbegin(); it != spectra.rend(); ++it) {
            const auto& spectrum = *it;
            window.loadSpectrum(spectrum->id());
            settle();
            ASSERT_EQ(window.table().rows().size(), spectrum->lines().size());
            const auto rows = window.table().rows();
            for (const auto& row : rows) {
                auto type = pick(catalog, row.mass());
                ASSERT_TRUE(type) << "no shipped type for the line at " << row.mass() << " u";
                if (spectrum == project.spectra().front() && type->formula() == "³⁹K") type = *averagePotassium;
                Line identified = row.line;
                identified.lineTypeUUID = type->uuid;
                identified.molecule = type->formula();
                window.lineOperations().edit(row, identified);
                settle();
                ASSERT_FALSE(window.alert()) << window.alert()->title;
            }
            for (const auto& line : spectrum->lines())
                EXPECT_TRUE(storedLineType(line.lineTypeUUID)) << "the line at " << line.mass() << " u is identified";
        }
    }

    /// The imported project in a document window, every line identified.
    struct Identified {
        std::shared_ptr<Project> project;
        std::shared_ptr<ProjectEditHistory> history;
        std::shared_ptr<VelorametricsViewModel> window;
    };
    Identified identifiedDocument() {
        Identified made;
        made.project = importedProject();
        if (!made.project) return made;
        made.history = std::make_shared<ProjectEditHistory>(made.project);
        made.window = VelorametricsViewModel::make(made.project, preferences,
                                                   std::make_shared<testing::FakePlotBuilder>(), made.history);
        identifyEveryLine(*made.project, *made.window);
        return made;
    }

    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FileReferenceDatabase> database;
    std::shared_ptr<testing::FakePreferences> preferences = std::make_shared<testing::FakePreferences>();
    std::shared_ptr<testing::fakes::FakeSettings> settings = std::make_shared<testing::fakes::FakeSettings>();
};

TEST_F(FirstRoad, FromTheSampleDataSetToEveryStatisticsWindowWithTheShippedCatalogs) {
    const auto project = importedProject();
    ASSERT_TRUE(project);
    ASSERT_EQ(project->spectra().size(), static_cast<std::size_t>(impacts));
    const auto history = std::make_shared<ProjectEditHistory>(project);
    const auto window = VelorametricsViewModel::make(project, preferences, std::make_shared<testing::FakePlotBuilder>(),
                                                     history);
    identifyEveryLine(*project, *window);
    if (HasFatalFailure()) return;

    // Add Isotopologues: K of average mass is the ³⁹K peak; ⁴¹K beside it takes its share.
    const auto first = project->spectra().front();
    const auto before = first->lines().size();
    window->lineOperations().addIsotopologues();
    settle();
    EXPECT_FALSE(window->alert()) << window->alert()->title;
    EXPECT_GT(first->lines().size(), before);
    const auto lines = first->lines();
    const auto k39 = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.molecule == "K"; });
    const auto k41 = std::find_if(lines.begin(), lines.end(), [](const Line& l) {
        const auto type = l.lineTypeUUID ? LineType::referenceType(*l.lineTypeUUID) : std::nullopt;
        return type && type->formula() == "⁴¹K";
    });
    ASSERT_NE(k39, lines.end());
    ASSERT_NE(k41, lines.end());
    EXPECT_EQ(LineType::referenceType(*k39->lineTypeUUID)->formula(), "³⁹K");
    EXPECT_NEAR(k41->area / k39->area, 0.067302 / 0.932581, 1e-3) << "⁴¹K : ³⁹K as in nature";

    // Ion Cluster Sequence of a spectrum at about 10 km/s: both families, each falling off with n.
    const auto middle = project->spectra()[impacts / 2];
    const auto clusters = ClusterSequenceViewModel::make(middle, project, history, settings);
    std::vector<platform::UUID> clusterTypes;
    for (const auto& type : clusters->clusterTypes) clusterTypes.push_back(type.uuid);
    EXPECT_NE(std::find(clusterTypes.begin(), clusterTypes.end(), ClusterType::wxH()), clusterTypes.end());
    EXPECT_NE(std::find(clusterTypes.begin(), clusterTypes.end(), ClusterType::wxNa()), clusterTypes.end());
    EXPECT_FALSE(clusters->missingData());
    for (const auto& cluster : {ClusterType::wxH(), ClusterType::wxNa()}) {
        clusters->clusterSequence.send(cluster);
        settle();
        const auto& data = clusters->plotAction.value().plotData;
        ASSERT_TRUE(data);
        EXPECT_GE(data->x.size(), 5u) << cluster.uuidString();
        EXPECT_TRUE(std::is_sorted(data->y.rbegin(), data->y.rend())) << "areas fall off with the cluster length";
    }

    // Molecule Sequence: water, the backbone of both families.
    const auto molecules = MoleculeSequenceViewModel::make(middle, project, history, settings);
    settle();
    EXPECT_NE(std::find_if(molecules->moleculeTypes.begin(), molecules->moleculeTypes.end(),
                           [](const LineType& t) { return t.uuid == LineType::waterUUID(); }),
              molecules->moleculeTypes.end());
    ASSERT_TRUE(molecules->plotAction.value().plotData);
    EXPECT_GE(molecules->plotAction.value().plotData->x.size(), 5u);

    // Line Area Speed Dependence: the Na⁺(H₂O)ₙ lines against the H⁺(H₂O)ₙ at every speed, as written.
    const auto areas = LineAreaSpeedDependenceViewModel::make(project, history, settings);
    settle();
    EXPECT_FALSE(areas->missingData());
    EXPECT_EQ(areas->referenceCluster(), ClusterType::wxH());
    for (const auto& line : areas->clusterLines) line->isSelected = line->clusterType.uuid == ClusterType::wxNa();
    areas->updateSelectedClusters();
    areas->setClusterNumber(2);
    settle();
    const auto& ratios = areas->plotAction.value().plotData;
    ASSERT_TRUE(ratios);
    ASSERT_EQ(ratios->plotData.size(), 1u);
    const auto& series = ratios->plotData.front();
    EXPECT_EQ(series.x.size(), static_cast<std::size_t>(impacts));
    for (std::size_t i = 0; i < series.x.size(); ++i) {
        // The study counts the water clusters of WxH one further: its line #2 is H⁺(H₂O)₃.
        const double expected = clusterArea(true, 2, series.x[i]) / clusterArea(false, 3, series.x[i]);
        EXPECT_NEAR(series.y[i] / expected, 1.0, 0.25) << "at " << series.x[i] << " km/s";
    }

    // Sequence Speed Dependence: the water sequence of every spectrum.
    const auto sequences = MoleculeSpeedDependenceViewModel::make(project, settings);
    settle();
    EXPECT_FALSE(sequences->missingData());
    ASSERT_TRUE(sequences->plotAction.value().plotData);
    EXPECT_EQ(sequences->plotAction.value().plotData->plotData.size(), static_cast<std::size_t>(impacts));

    // Composition Speed Dependence: every spectrum, all of its area, the clusters in shades of
    // their colours.
    const auto composition = CompositionSpeedDependenceViewModel::make(project, settings);
    settle();
    EXPECT_FALSE(composition->missingData());
    const auto& shares = composition->plotAction.value().plotData;
    ASSERT_TRUE(shares);
    EXPECT_EQ(shares->x.size(), static_cast<std::size_t>(impacts));
    ASSERT_EQ(shares->ySpecie.size(), shares->x.size());
    for (const auto& row : shares->ySpecie) {
        ASSERT_EQ(row.size(), shares->species.size());
        EXPECT_NEAR(row.back(), 100.0, 1e-3) << "every line identified: the whole area";
    }
    std::vector<dataplot::GraphColor> colours;
    for (std::size_t i = 0; i < shares->species.size(); ++i)
        if (shares->species[i].find("¹H₂¹⁶O") != std::string::npos &&
            std::find(colours.begin(), colours.end(), shares->fillColors[i]) == colours.end())
            colours.push_back(shares->fillColors[i]);
    EXPECT_EQ(colours.size(), 10u) << "the two cluster families, each in five shades of a colour of its own";
    EXPECT_EQ(shares->legend.size(), shares->species.size());
}

/// What each statistics window plots, as numbers to compare.
template <class Model> std::vector<double> plotted(const Model& model) {
    std::vector<double> values;
    const auto& data = model.plotAction.value().plotData;
    if (!data) return values;
    using Data = std::decay_t<decltype(*data)>;
    if constexpr (requires { data->ySpecie; }) {
        for (const auto& row : data->ySpecie) values.insert(values.end(), row.begin(), row.end());
    } else if constexpr (std::is_same_v<Data, LineAreaSpeedDependencePlotData>) {
        for (const auto& series : data->plotData) values.insert(values.end(), series.y.begin(), series.y.end());
    } else if constexpr (requires { data->plotData; }) {
        for (const auto& spectrum : data->plotData) values.insert(values.end(), spectrum.y.begin(), spectrum.y.end());
    } else {
        values = data->y;
    }
    return values;
}

TEST_F(FirstRoad, EveryStatisticsWindowFollowsAnEditOfALineItsUndoAndItsRedo) {
    const auto identified = identifiedDocument();
    if (!identified.project || HasFatalFailure()) return;
    const auto& project = identified.project;
    const auto& history = identified.history;
    const auto& window = identified.window;
    const auto middle = project->spectra()[impacts / 2];

    // The five windows open, on (H₂O)ₙNa⁺ where a window shows one family.
    const auto clusters = ClusterSequenceViewModel::make(middle, project, history, settings);
    clusters->clusterSequence.send(ClusterType::wxNa());
    const auto molecules = MoleculeSequenceViewModel::make(middle, project, history, settings);
    const auto areas = LineAreaSpeedDependenceViewModel::make(project, history, settings);
    for (const auto& line : areas->clusterLines) line->isSelected = line->clusterType.uuid == ClusterType::wxNa();
    areas->updateSelectedClusters();
    areas->setClusterNumber(2);
    const auto sequences = MoleculeSpeedDependenceViewModel::make(project, settings);
    const auto composition = CompositionSpeedDependenceViewModel::make(project, settings);
    settle();

    // Each open window against the same window opened afresh on the document as it is now.
    struct Readings {
        std::vector<double> clusters, molecules, areas, sequences, composition;
        bool operator==(const Readings&) const = default;
    };
    const auto open = [&] {
        return Readings{plotted(*clusters), plotted(*molecules), plotted(*areas), plotted(*sequences),
                        plotted(*composition)};
    };
    const auto reopened = [&] {
        const auto c = ClusterSequenceViewModel::make(middle, project, history, settings);
        const auto m = MoleculeSequenceViewModel::make(middle, project, history, settings);
        const auto a = LineAreaSpeedDependenceViewModel::make(project, history, settings);
        const auto s = MoleculeSpeedDependenceViewModel::make(project, settings);
        const auto p = CompositionSpeedDependenceViewModel::make(project, settings);
        settle();
        return Readings{plotted(*c), plotted(*m), plotted(*a), plotted(*s), plotted(*p)};
    };
    const auto expectShown = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto shown = open();
        const auto fresh = reopened();
        EXPECT_EQ(shown.clusters, fresh.clusters) << "Ion Cluster Sequence";
        EXPECT_EQ(shown.molecules, fresh.molecules) << "Molecule Sequence";
        EXPECT_EQ(shown.areas, fresh.areas) << "Line Area Speed Dependence";
        EXPECT_EQ(shown.sequences, fresh.sequences) << "Sequence Speed Dependence";
        EXPECT_EQ(shown.composition, fresh.composition) << "Composition Speed Dependence";
        return shown;
    };
    const auto before = expectShown("opened");
    ASSERT_FALSE(before.clusters.empty());
    ASSERT_FALSE(before.areas.empty());
    ASSERT_FALSE(before.composition.empty());

    // Selecting a spectrum in the document window loads it, which changes no stored value:
    // no window replots, no step is recorded.
    int plots = 0;
    std::vector<platform::Cancellable> counting;
    const auto count = [&](auto& model) {
        counting.push_back(model.plotAction.publisher().dropFirst().sink([&](const auto&) { ++plots; }));
    };
    count(*clusters), count(*molecules), count(*areas), count(*sequences), count(*composition);
    const auto steps = history->count();
    window->loadSpectrum(middle->id());
    settle();
    EXPECT_EQ(plots, 0) << "a load replots nothing";
    EXPECT_EQ(history->count(), steps);
    counting.clear();

    // The line editor sets the area of (H₂O)₂Na⁺ of the middle spectrum five times as large.
    const auto rows = window->table().rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const LineTableRow& r) { return std::abs(r.mass() - 59.011) < 0.01; });
    ASSERT_NE(row, rows.end());
    Line edited = row->line;
    edited.area *= 5;
    window->lineOperations().edit(*row, edited);
    settle();
    ASSERT_EQ(history->undoName(), "Edit Line");
    const auto after = expectShown("edited");
    EXPECT_NE(after.clusters, before.clusters);
    EXPECT_NE(after.molecules, before.molecules);
    EXPECT_NE(after.areas, before.areas);
    EXPECT_NE(after.sequences, before.sequences);
    EXPECT_NE(after.composition, before.composition);

    history->undo();
    settle();
    EXPECT_EQ(expectShown("undone"), before);
    history->redo();
    settle();
    EXPECT_EQ(expectShown("redone"), after);
    history->undo();
    settle();

    // A line made unidentified again: the composition names its spectrum, until the undo.
    EXPECT_FALSE(composition->missingData());
    const auto current = window->table().rows();
    const auto same = std::find_if(current.begin(), current.end(), [&](const LineTableRow& r) { return r.id() == row->id(); });
    ASSERT_NE(same, current.end());
    Line unidentified = same->line;
    unidentified.lineTypeUUID.reset();
    window->lineOperations().edit(*same, unidentified);
    settle();
    ASSERT_TRUE(composition->missingData());
    EXPECT_NE(composition->missingData()->find(middle->name + " (1 line)"), std::string::npos) << *composition->missingData();
    history->undo();
    settle();
    EXPECT_FALSE(composition->missingData());
    EXPECT_EQ(open(), before);
}

// An edit of a line type in the reference database (another window's, through the store) shows
// at once in the open document's line table and in an open Ion Cluster Sequence window, as a
// freshly opened window shows it: for a type of the document's catalog, and for one no catalog
// of it lists that a line carries all the same.
TEST_F(FirstRoad, AnEditOfALineTypeShowsInTheOpenDocumentAndItsClusterSequence) {
    const auto identified = identifiedDocument();
    if (!identified.project || HasFatalFailure()) return;
    const auto& project = identified.project;
    const auto& history = identified.history;
    const auto& window = identified.window;
    // The program's own model: it hands the store's notices to the open documents.
    testsupport::TemporaryFolder settingsFolder;
    platform::UserDefaults defaults{settingsFolder.path / "settings.plist"};
    PreferenceManager preferenceStore{defaults};
    VelorametricsAppModel application{preferenceStore};
    application.add(std::make_shared<VelorametricsDocument>(project));

    const auto middle = project->spectra()[impacts / 2];
    window->loadSpectrum(middle->id());
    settle();
    const auto clusters = ClusterSequenceViewModel::make(middle, project, history, settings);
    clusters->clusterSequence.send(ClusterType::wxH());
    settle();
    const auto clusterOf = [](const VelorametricsViewModel& shown, const platform::UUID& line) {
        const auto rows = shown.table().rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const LineTableRow& r) { return r.id() == line; });
        return row == rows.end() ? std::string("(no row)") : row->cluster;
    };
    const auto freshly = [&](const platform::UUID& line) {
        const auto fresh = VelorametricsViewModel::make(project, preferences, std::make_shared<testing::FakePlotBuilder>(),
                                                        history);
        fresh->loadSpectrum(middle->id());
        settle();
        const auto c = ClusterSequenceViewModel::make(middle, project, history, settings);
        settle();
        return std::pair(clusterOf(*fresh, line), plotted(*c));
    };
    const auto wxHRows = [&] {
        std::vector<LineTableRow> found;
        for (const auto& row : window->table().rows())
            if (row.cluster == "WxH") found.push_back(row);
        return found;
    };
    ASSERT_GE(wxHRows().size(), 2u);

    // A line of the middle spectrum carries a copy of its type that no catalog lists.
    {
        const auto row = wxHRows().back();
        auto unlisted = *storedLineType(row.line.lineTypeUUID);
        unlisted.uuid = platform::UUID::random();
        chemistry::saveLineType(*database, unlisted);
        Line identified = row.line;
        identified.lineTypeUUID = unlisted.uuid;
        window->lineOperations().edit(row, identified);
        settle();
        ASSERT_FALSE(window->alert());
        ASSERT_EQ(clusterOf(*window, row.id()), "WxH");
    }
    struct Case {
        const char* what;
        LineTableRow row;
    };
    for (const auto& c : {Case{"a type the catalog lists", wxHRows().front()}, Case{"a type no catalog lists", wxHRows().back()}}) {
        SCOPED_TRACE(c.what);
        const auto before = plotted(*clusters);
        const auto read = chemistry::readLineType(*database, *c.row.line.lineTypeUUID);
        ASSERT_TRUE(read);
        auto edited = read->value;
        edited.setIsClusterIon(false);
        chemistry::writeLineTypeEdit(*database, read->value, edited, read->revision);
        settle();
        settle();
        EXPECT_EQ(clusterOf(*window, c.row.id()), "") << "the line table shows the stored type";
        const auto [freshCluster, freshPlot] = freshly(c.row.id());
        EXPECT_EQ(clusterOf(*window, c.row.id()), freshCluster);
        EXPECT_EQ(plotted(*clusters), freshPlot) << "the open Ion Cluster Sequence shows what a fresh one shows";
        EXPECT_NE(plotted(*clusters), before);
    }
}

// A cluster type renamed in the reference database, by a window of the user or by the program
// itself, shows at once in the open document's line table and in an open Ion Cluster Sequence
// window (its plot's title and its window title), as freshly opened ones show it; no catalog Save
// is needed.
TEST_F(FirstRoad, ARenamedClusterTypeShowsInTheOpenDocumentAndItsClusterSequence) {
    const auto identified = identifiedDocument();
    if (!identified.project || HasFatalFailure()) return;
    const auto& project = identified.project;
    const auto& history = identified.history;
    const auto& window = identified.window;
    testsupport::TemporaryFolder settingsFolder;
    platform::UserDefaults defaults{settingsFolder.path / "settings.plist"};
    PreferenceManager preferenceStore{defaults};
    VelorametricsAppModel application{preferenceStore};
    application.add(std::make_shared<VelorametricsDocument>(project));

    const auto middle = project->spectra()[impacts / 2];
    window->loadSpectrum(middle->id());
    settle();
    const auto clusters = ClusterSequenceViewModel::make(middle, project, history, settings);
    clusters->clusterSequence.send(ClusterType::wxH());
    settle();
    struct Shown {
        std::vector<std::string> rowClusters;
        std::string windowTitle;
        std::string plotTitle;
        std::vector<std::string> pickerNames;
        bool operator==(const Shown&) const = default;
    };
    const auto shown = [](const VelorametricsViewModel& table, const ClusterSequenceViewModel& sequence) {
        Shown s;
        for (const auto& row : table.table().rows()) s.rowClusters.push_back(row.cluster);
        s.windowTitle = sequence.windowTitle.value();
        const auto& data = sequence.plotAction.value().plotData;
        s.plotTitle = data ? data->title : std::string("(no plot)");
        for (const auto& type : sequence.clusterTypes) s.pickerNames.push_back(type.name);
        return s;
    };
    const auto freshly = [&] {
        const auto fresh = VelorametricsViewModel::make(project, preferences, std::make_shared<testing::FakePlotBuilder>(),
                                                        history);
        fresh->loadSpectrum(middle->id());
        settle();
        const auto c = ClusterSequenceViewModel::make(middle, project, history, settings);
        settle();
        return shown(*fresh, *c);
    };
    const auto before = shown(*window, *clusters);
    ASSERT_NE(std::count(before.rowClusters.begin(), before.rowClusters.end(), "WxH"), 0);
    ASSERT_NE(before.windowTitle.find("WxH"), std::string::npos);

    struct Case {
        const char* name;
        chemistry::TypeWriter writer;
    };
    for (const auto& c : {Case{"WxH_one", chemistry::TypeWriter::user}, Case{"WxH_two", chemistry::TypeWriter::program}}) {
        SCOPED_TRACE(c.name);
        const auto read = chemistry::readClusterType(*database, ClusterType::wxH());
        ASSERT_TRUE(read);
        auto renamed = read->value;
        renamed.name = c.name;
        ASSERT_TRUE(chemistry::writeClusterTypeEdit(*database, read->value, renamed, read->revision, c.writer));
        settle();
        settle();
        const auto now = shown(*window, *clusters);
        EXPECT_NE(std::count(now.rowClusters.begin(), now.rowClusters.end(), c.name), 0) << "the line table shows the name";
        EXPECT_EQ(now.windowTitle, middle->name + ": " + c.name + " Sequence");
        EXPECT_EQ(now, freshly()) << "the open windows show what freshly opened ones show";
    }
}

} // namespace
} // namespace velorametrics

/*
 * Tests lines and spectra against the project they belong to: which lines are ignored, what a new
 * line takes over, how shapes follow the instrument, and how cluster ions spread between line
 * types. The cluster tests share a fixture with a reference database; types are inserted there
 * first, then read and written through the spectra of a project. That work runs either directly on
 * the project or as a refresh in three steps: take a snapshot, run the computation, apply the
 * result through the edit history. The order matters, because a spectrum written between taking
 * and applying keeps its own lines.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../ReferenceDatabaseFixture.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/SpectraRefresh.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using chemistry::LineShapeModel;

TEST(LineWithProject, IgnoringByRelativeAreaAndMass) {
    const auto project = Project::makeNew();
    project->minimumAbundance = 0.25;
    const auto spectrum = Spectrum::makeUntitled();
    spectrum->area = 4.0;
    struct Case {
        double area, mass;
        bool ignored;
    };
    for (const Case c : {Case{1.0, 12, true}, Case{1.0001, 12, false}, Case{3.0, 0, true}}) {
        const auto line = gaussianLine(c.mass, 1, c.area);
        EXPECT_EQ(line.shouldBeIgnored(spectrum.get(), project.get()), c.ignored) << c.area << " " << c.mass;
    }
    spectrum->area = 0; // infinite relative area counts, not-a-number does not
    // 1.0 / 0 is infinite and lies above the minimum of 0.25. The next check has 0 / 0, and a
    // comparison with not-a-number is false, so a rule written as "ignore if share <= minimum"
    // would let that line through.
    EXPECT_FALSE(gaussianLine(12, 1, 1.0).shouldBeIgnored(spectrum.get(), project.get()));
    EXPECT_TRUE(gaussianLine(12, 1, 0.0).shouldBeIgnored(spectrum.get(), project.get()));
    // Without a spectrum there is no relative area to judge by, so even a line of area zero is
    // kept.
    EXPECT_FALSE(gaussianLine(12, 1, 0.0).shouldBeIgnored(nullptr, project.get()));
    EXPECT_TRUE(gaussianLine(12, 1, 0.0).shouldBeSelected(spectrum.get(), nullptr));
}

// What the new line takes from the type (identifier, formula), what from the project (ion type,
// retention time, profile) and what it starts with. The shape parameters stay empty and the mass
// is 0 until something sets them.
TEST(LineWithProject, NewLineForALineType) {
    const auto project = Project::makeNew();
    project->ionType = customunits::IonType::anion;
    project->defaultLineProfile = LineShapeModel::emg;
    auto type = chemistry::LineType::water();
    type.shortName = "";
    const auto line = Line::forLineType(type, *project);
    EXPECT_EQ(line.lineTypeUUID, type.uuid);
    EXPECT_EQ(line.molecule, type.orderedFormula());
    EXPECT_EQ(line.ionType, customunits::IonType::anion);
    EXPECT_EQ(line.ionRetentionTime, project->ionRetentionTime);
    EXPECT_EQ(line.shapeModel, LineShapeModel::emg);
    EXPECT_TRUE(line.shapeParameter.empty());
    EXPECT_EQ(line.area, 1.0);
    EXPECT_EQ(line.source, LineDataSource::data);
    EXPECT_EQ(line.mass(), 0.0);
}

// Goes through three sources of a shape in turn: the fit the line came from, the project's
// instrument, and an instrument whose spectrometer cannot be found.
TEST(LineWithProject, ShapeUpdateFromTheProjectsInstrument) {
    const auto project = Project::makeNew();
    auto fit = LineParameters::make(LineShapeModel::emg, {1e-5, 1e-9, 2e-9, 5.0}, 0, {1}, {});
    Line fitted(fit);
    fitted.massAtPeak = 18;
    fitted.deltaTime = 7e-9;
    fitted.updateShapeParameters(*project); // nesk recorded the data: the fit's shape
    EXPECT_EQ(fitted.shapeModel, LineShapeModel::emg);
    EXPECT_EQ(fitted.shapeParameter, *fit->shapeParameter());
    // The update replaces the shape but leaves a time shift set on the line after the fit.
    EXPECT_EQ(fitted.deltaTime, 7e-9);

    project->instrument = Instrument::kevu; // large-area reflectron: resolution 1000
    Line computed = gaussianLine(18, 1);
    computed.updateShapeParameters(*project);
    Line expected = gaussianLine(18, 1);
    // The expected shape comes from the overload that takes every setting explicitly, so this
    // checks which values the project overload picks for the instrument, not the shape formula
    // itself.
    expected.updateShapeParameters(ResolutionType::detectorLimited, *project->stretchParameter(), 1000.0, 1e-8);
    EXPECT_EQ(computed.shapeParameter, expected.shapeParameter);

    project->setSpectrometer(Instrument::kevu, nullptr);
    Line untouched = gaussianLine(18, 1);
    // A copy from before the call, to show that a failed update leaves the whole line as it was,
    // not half changed.
    const Line before = untouched;
    try {
        untouched.updateShapeParameters(*project);
        ADD_FAILURE();
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.error, ProjectError::ErrorType::spectrometerDoesNotExist);
        EXPECT_EQ(error.thrower, "Line.updateShapeParameters");
    }
    EXPECT_EQ(untouched, before);
    const auto spectrum = Spectrum::makeUntitled();
    // A missing spectrometer concerns the spectrum as a whole, so the error reaches the caller,
    // unlike the failure of a single line, which is logged.
    EXPECT_THROW(spectrum->updateShapeParameters(*project), ProjectError);
}

TEST(SpectrumWithProject, ShapeUpdateRestoresFittedShapesOrComputesAll) {
    const auto project = Project::makeNew();
    auto fit = LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 5.0}, 0, {1}, {});
    Line fitted(fit);
    fitted.massAtPeak = 18;
    Line plain = gaussianLine(20, 1);
    // The 4.71e-7 passed here returns in the expectations below as the factor before the square
    // root of the mass.
    const auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{fitted, plain}, "S",
                                                     4.71e-7, std::nullopt);
    // With the instrument of a new project, the fitted line gets its fit's shape back and the line
    // without a fit keeps the shape it has.
    spectrum->updateShapeParameters(*project);
    auto lines = spectrum->lines();
    EXPECT_EQ(lines[0].shapeParameter, *fit->shapeParameter());
    EXPECT_EQ(lines[1].shapeParameter, plain.shapeParameter);

    project->instrument = Instrument::ykt;
    Line failing = gaussianLine(22, 1);
    failing.shapeModel = LineShapeModel::fs; // has no computed parameters: logged, the others go on
    spectrum->setLines({fitted, plain, failing});
    spectrum->updateShapeParameters(*project);
    lines = spectrum->lines();
    // With this instrument the fit no longer counts: the width is computed from the mass for both
    // lines, about 1.998e-6 for mass 18 and 2.106e-6 for mass 20.
    EXPECT_DOUBLE_EQ(lines[0].shapeParameter[0], 4.71e-7 * std::sqrt(18.0));
    EXPECT_DOUBLE_EQ(lines[1].shapeParameter[0], 4.71e-7 * std::sqrt(20.0));
    EXPECT_EQ(lines[2].shapeParameter, failing.shapeParameter);
}

// GoogleTest constructs a new fixture object for each test, so the reference database member is
// set up and torn down around every one of them.
class ClusterAssignment : public ::testing::Test {
protected:
    // The type's identifier links the line to its database entry, while the molecule is a plain
    // label that groups lines: lines with the same label in a spectrum count as isotopologues of
    // one molecule.
    Line lineOf(const chemistry::LineType& type, const std::string& molecule, double area) {
        Line line = gaussianLine(type.mass(), 1, area);
        line.lineTypeUUID = type.uuid;
        line.molecule = molecule;
        return line;
    }
    ReferenceDatabaseFixture reference_;
};

TEST_F(ClusterAssignment, IsotopologuesShareTheMainTypesClusterIon) {
    const platform::UUID clusterType = platform::UUID::random();
    auto main = chemistry::LineType::water(); // the most abundant of the three
    main.clusterIon = chemistry::ClusterIon(std::nullopt, clusterType, 3);
    auto minor = chemistry::LineType::fromDescriptiveString("HDO", std::nullopt, customunits::IonType::cation);
    auto same = chemistry::LineType::fromDescriptiveString("H2!L18!NO", std::nullopt, customunits::IonType::cation);
    same.clusterIon = chemistry::ClusterIon(std::nullopt, clusterType, 3); // another id, same ion: not written
    // The assignment looks the types up in the database by the lines' identifiers, so they must be
    // stored before it runs.
    for (const auto& type : {main, minor, same}) chemistry::insertLineType(*reference_.database, type);

    const auto spectrum = std::make_shared<Spectrum>(
        platform::UUID::random(),
        std::vector<Line>{lineOf(minor, "W", 1.0), lineOf(main, "W", 6.0), lineOf(same, "W", 1.0), gaussianLine(30, 1, 2.0)},
        "S", 4.71e-7, std::nullopt);
    const auto project = Project::makeNew();
    project->setSpectra({spectrum});
    {
        // Forgets the types held in memory, so that the read below shows what the database holds.
        // The same is done again after the assignment.
        chemistry::LineType::clearReferenceTypes();
        const auto storedMain = chemistry::LineType::fromReferenceDatabase(main.uuid);
        ASSERT_TRUE(storedMain && storedMain->clusterIon) << "the main type keeps its cluster ion in the database";
    }
    project->assignClusterIons();

    chemistry::LineType::clearReferenceTypes();
    const auto stored = chemistry::LineType::fromReferenceDatabase(minor.uuid);
    ASSERT_TRUE(stored && stored->clusterIon);
    EXPECT_EQ(*stored->clusterIon, *main.clusterIon);
    EXPECT_EQ(spectrum->lines()[0].typeMass, minor.mass());

    // The three lines labelled W have areas 1 + 6 + 1 = 8, and the line at mass 30, which has no
    // cluster type, brings the total to 10. The minor line counts only because the assignment gave
    // its type the cluster ion.
    EXPECT_DOUBLE_EQ(*spectrum->clusterFraction(clusterType), 8.0 / 10.0);
    // An unknown cluster type gives no value, which differs from a fraction of 0.
    EXPECT_FALSE(spectrum->clusterFraction(platform::UUID::random()));
    spectrum->area = 0;
    EXPECT_FALSE(spectrum->clusterFraction(clusterType)); // no share of an empty spectrum
}

// The spectra of a run read the line types as the spectra before them have written them: the
// second spectrum's main type got its cluster ion from the first, and passes it on. Lines as
// imported, with identifiers that no database holds, change nothing.
TEST_F(ClusterAssignment, LaterSpectraOfARunReadWhatEarlierOnesWrote) {
    // Kept in a named variable so that the installation lasts until the end of the test instead of
    // ending with this statement.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    const platform::UUID clusterType = platform::UUID::random();
    auto main = chemistry::LineType::water();
    main.clusterIon = chemistry::ClusterIon(std::nullopt, clusterType, 3);
    // ¹H₂¹⁸O, the main type of the second spectrum's molecule, and the rarer ¹H²H¹⁶O
    const auto heavy =
        chemistry::LineType::fromDescriptiveString("!U1!NH!L2!N!U18!NO", std::nullopt, customunits::IonType::cation);
    const auto minor =
        chemistry::LineType::fromDescriptiveString("!U1!NH!U2!NH!U16!NO", std::nullopt, customunits::IonType::cation);
    // The second spectrum can pass the ion on only if the heavy type is its main type, so the
    // order of abundances is a precondition of the test.
    ASSERT_GT(heavy.abundance, minor.abundance);
    for (const auto& type : {main, heavy, minor}) chemistry::insertLineType(*reference_.database, type);
    Line imported = gaussianLine(40, 1, 1.0);
    imported.lineTypeUUID = platform::UUID::random();
    // Builds new spectra for each pass, so no line carries over what an earlier pass computed. The
    // first spectrum links main to heavy, the second heavy to minor; main does not occur in the
    // second.
    const auto spectra = [&] {
        return std::vector<std::shared_ptr<Spectrum>>{
            std::make_shared<Spectrum>(platform::UUID::random(),
                                       std::vector<Line>{lineOf(main, "A", 6.0), lineOf(heavy, "A", 1.0), imported},
                                       "S1", 4.71e-7, std::nullopt),
            std::make_shared<Spectrum>(platform::UUID::random(),
                                       std::vector<Line>{imported, lineOf(minor, "B", 1.0), lineOf(heavy, "B", 2.0)},
                                       "S2", 4.71e-7, std::nullopt)};
    };
    // Gives no ion both for a type without one and for a type that is not stored.
    const auto clusterIonOf = [](const chemistry::LineType& type) {
        chemistry::LineType::clearReferenceTypes();
        const auto stored = chemistry::LineType::fromReferenceDatabase(type.uuid);
        return stored ? stored->clusterIon : std::nullopt;
    };
    const auto project = Project::makeNew();
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh" : "project");
        // Writes both types back without a cluster ion, undoing what the previous pass stored.
        // Otherwise the refresh pass would succeed without doing anything.
        for (const auto& type : {heavy, minor}) chemistry::saveLineType(*reference_.database, type);
        ASSERT_FALSE(clusterIonOf(minor));
        const auto fresh = spectra();
        project->setSpectra(fresh);
        if (refresh) {
            auto work = SpectraRefresh::take(*project, false);
            EXPECT_FALSE(work.run({}));
            EXPECT_EQ(work.computed(fresh[1]->id())->lines()[0], fresh[1]->lines()[0]) << "the imported line";
        } else {
            project->assignClusterIons();
        }
        EXPECT_EQ(clusterIonOf(heavy), main.clusterIon);
        // Minor shares no spectrum with main, so its ion can only have come through heavy, which
        // had to be written to the database before the second spectrum was handled.
        EXPECT_EQ(clusterIonOf(minor), main.clusterIon);
    }
}

TEST_F(ClusterAssignment, TheRefreshWorksOnSnapshotsAndAppliesOneEditToTheSpectraStillAsItFoundThem) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    const platform::UUID clusterType = platform::UUID::random();
    auto main = chemistry::LineType::water();
    main.clusterIon = chemistry::ClusterIon(std::nullopt, clusterType, 3);
    auto minor = chemistry::LineType::fromDescriptiveString("HDO", std::nullopt, customunits::IonType::cation);
    for (const auto& type : {main, minor}) chemistry::insertLineType(*reference_.database, type);
    const auto spectrum = [&](const char* name) {
        auto lines = std::vector<Line>{lineOf(minor, "W", 1.0), lineOf(main, "W", 6.0)};
        lines[0].typeMass.reset(); // the assignment takes the stored type's mass
        return std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines), name, 4.71e-7, std::nullopt);
    };
    // One spectrum for each outcome: left alone until the result is applied, written in between,
    // and one for which the work finds nothing to change.
    const auto kept = spectrum("kept"), changed = spectrum("changed"), untouched = Spectrum::makeUntitled();
    const auto project = Project::makeNew();
    project->setSpectra({kept, changed, untouched});
    ProjectEditHistory history(project);
    const auto keptBefore = kept->lines(), changedBefore = changed->lines();
    const auto untouchedRevision = untouched->revision();

    auto refresh = SpectraRefresh::take(*project, false);
    EXPECT_FALSE(refresh.run({}));
    EXPECT_EQ(kept->lines(), keptBefore) << "the work changes snapshots only";
    // Read before the result is applied, so the stored ion must come from the run. It therefore
    // does not depend on whether a spectrum later accepts its result.
    chemistry::LineType::clearReferenceTypes();
    const auto stored = chemistry::LineType::fromReferenceDatabase(minor.uuid);
    ASSERT_TRUE(stored && stored->clusterIon) << "the database writes are the work's";
    ASSERT_TRUE(refresh.computed(kept->id()));
    EXPECT_EQ(refresh.computed(kept->id())->lines()[0].typeMass, minor.mass());

    // The lines written are equal to those already there; the write itself makes the snapshot
    // stale, not a difference in content.
    changed->setLines(changed->lines()); // written meanwhile: its result is dropped
    EXPECT_EQ(refresh.apply(history), std::vector<std::shared_ptr<const Spectrum>>{kept});
    EXPECT_EQ(kept->lines()[0].typeMass, minor.mass());
    // These lines still lack the type mass, which shows that the computed result did not reach
    // them.
    EXPECT_EQ(changed->lines(), changedBefore);
    EXPECT_EQ(untouched->revision(), untouchedRevision) << "a spectrum the work did not change is not written";
    // Only what a load derives changed (the type's mass): written as a load writes it, without
    // an undo step or a notice that would replot the statistics windows.
    EXPECT_EQ(history.count(), 0u);
    EXPECT_TRUE(history.isClean());
    // The first application was itself a write to the kept spectrum, so the same result cannot be
    // applied twice.
    EXPECT_TRUE(refresh.apply(history).empty()) << "the spectrum has moved on";
}

TEST_F(ClusterAssignment, AReloadUpdatesOnlyTheSpectraWrittenSinceTheirLastUpdate) {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    // Mass 30 stands before mass 12, so an update shows itself by reversing the two lines.
    const auto unordered = [] {
        return std::make_shared<Spectrum>(platform::UUID::random(),
                                          std::vector<Line>{gaussianLine(30, 1, 2.0), gaussianLine(12, 1, 1.0)}, "S",
                                          4.71e-7, std::nullopt);
    };
    const auto updated = unordered(), written = unordered();
    updated->update();
    EXPECT_TRUE(updated->isUpdated());
    EXPECT_FALSE(written->isUpdated()) << "never updated";
    const auto project = Project::makeNew();
    project->setSpectra({updated, written});
    ProjectEditHistory history(project);
    const auto updatedRevision = updated->revision();

    // Declared before the subscription, whose callback refers to it, and so destroyed after it.
    // Subscribing only now keeps the notices of setting the spectra out of the list.
    std::vector<ProjectStatus::Kind> notices;
    const auto listening = project->statusSubject().publisher().sink([&](const ProjectStatus& s) { notices.push_back(s.kind()); });

    auto refresh = SpectraRefresh::take(*project, true, false);
    EXPECT_FALSE(refresh.run({}));
    EXPECT_EQ(refresh.apply(history), std::vector<std::shared_ptr<const Spectrum>>{written});
    EXPECT_EQ(updated->revision(), updatedRevision);
    EXPECT_EQ(written->lines()[0].mass(), 12.0) << "ordered by mass";
    // The order of the lines is stored: an edit, with the notices the statistics windows follow.
    EXPECT_EQ(history.undoName(), "Update Spectra");
    EXPECT_EQ(notices, (std::vector<ProjectStatus::Kind>{ProjectStatus::Kind::spectrumWillChange,
                                                         ProjectStatus::Kind::spectrumDidChange}));
    EXPECT_TRUE(written->isUpdated()) << "the adopted result is an update's";
    // Even a modification that changes nothing counts as a write and ends the updated state.
    written->modifyLines([](std::vector<Line>&) {});
    EXPECT_FALSE(written->isUpdated());
}

TEST_F(ClusterAssignment, ProjectsWithoutSpectraOrStoppedDoNothing) {
    const auto project = Project::makeNew();
    EXPECT_NO_THROW(project->assignClusterIons());
    project->setSpectra({Spectrum::makeUntitled()});
    std::stop_source stop;
    // Stop is requested before the call, so the assignment meets a token that is already stopped
    // and must return without an error.
    stop.request_stop();
    EXPECT_NO_THROW(project->assignClusterIons(stop.get_token()));
}

} // namespace
} // namespace velorametrics

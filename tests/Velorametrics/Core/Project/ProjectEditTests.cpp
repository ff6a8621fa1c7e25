/*
 * Tests how edits reach a project: an edit names the spectra it may write and carries a change,
 * the history runs that change with a writer, and the result becomes a step that undo and redo
 * replay. Compile-time assertions first pin down which handles are read-only. The fixture tests
 * then share one project, one spectrum and one history, and record the notices sent while edits
 * run. Later tests follow the shared spectrum snapshots, which are reused for as long as nobody
 * writes the spectrum, and check that a saved file matches the moment its snapshot was taken, even
 * while the document is edited on another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "../ModelFixtures.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

using Kind = ProjectStatus::Kind;

// Read-only by default: whatever reaches a document's project (the document, its history, the
// window models) holds it and its spectra const; the one writable road is the writer that the
// history hands to an edit's change, which nothing else can make.
template <class T> constexpr bool isReadOnlyProject = std::is_same_v<std::remove_cvref_t<T>, std::shared_ptr<const Project>>;
// remove_cvref_t strips only the outer const and reference, so a const member and a returned
// reference both pass. The const inside shared_ptr<const Project> is part of the type's argument
// and survives, and that is the const being checked.
static_assert(isReadOnlyProject<decltype(std::declval<VelorametricsDocument&>().project)>);
static_assert(isReadOnlyProject<decltype(std::declval<const ProjectEditHistory&>().project())>);
static_assert(isReadOnlyProject<decltype(std::declval<const VelorametricsNavigatorViewModel&>().project())>);
static_assert(isReadOnlyProject<decltype(std::declval<const VelorametricsViewModel&>().project())>);
// Compared without stripping anything: spectra() must return a vector by value. A caller can
// therefore erase from its own copy without touching the project, as the save test further down
// does before it hands the shorter list to a writer.
static_assert(std::is_same_v<decltype(std::declval<const Project&>().spectra()), std::vector<std::shared_ptr<const Spectrum>>>);
static_assert(std::is_same_v<decltype(std::declval<const VelorametricsNavigatorViewModel&>().spectrum({})),
                             std::shared_ptr<const Spectrum>>);
// A const table alone would not be enough, since a const map of shared_ptr<Spectrometer> still
// lets its pointees be written. The next assertion closes that road by requiring the mapped type
// itself to point to const.
static_assert(std::is_same_v<decltype(std::declval<const Project&>().spectrometers()), const SpectrometerTable&>);
static_assert(std::is_same_v<SpectrometerTable::mapped_type, std::shared_ptr<const Spectrometer>>);
static_assert(std::is_same_v<decltype(std::declval<const Project&>().spectrometer(Instrument::nesk)),
                             std::shared_ptr<const Spectrometer>>);
static_assert(std::is_same_v<decltype(std::declval<const Project&>().lineTypeLibrary()),
                             std::shared_ptr<const chemistry::LineTypeLibrary>>);
// A call that does not compile makes the concept false instead of stopping the build, so the
// assertion below can put the same question to Project and to const Project. A new settings writer
// belongs in this list if it is to be covered.
template <class P>
concept writesSettings = requires(P& p, const std::function<void(Spectrometer&)>& change) {
    p.changeSpectrometer(Instrument::nesk, change);
    p.setSpectrometer(Instrument::nesk, nullptr);
    p.setSpectrometers({});
    p.setLineTypeLibrary(nullptr);
};
static_assert(writesSettings<Project> && !writesSettings<const Project>);
static_assert(std::is_same_v<decltype(ProjectEdit::spectra), std::vector<std::shared_ptr<const Spectrum>>>);
static_assert(std::is_same_v<decltype(ProjectEdit::change), std::function<void(const ProjectWriter&)>>);
// The writer is passed to a change as const, yet it must still hand out a writable Spectrum&. Its
// constness says nothing about the spectrum it gives access to.
static_assert(std::is_same_v<decltype(std::declval<const ProjectWriter&>().spectrum(nullptr)), Spectrum&>);
// is_constructible also counts access, judged from outside the class, so a constructor that exists
// but is private satisfies this. Making it public would break the assertion.
static_assert(!std::is_constructible_v<ProjectWriter, Project&, const std::vector<std::shared_ptr<const Spectrum>>&,
                                       ProjectWriter::Recorder&>);
// With no copy constructor, a change cannot put a copy of its writer aside and write with it after
// the history has finished recording.
static_assert(!std::is_copy_constructible_v<ProjectWriter>);

// Member order matters here. The executor is installed before anything else exists and is released
// after the rest, and history_ is built from project_, so it has to be declared after it.
class EditHistory : public ::testing::Test {
protected:
    void SetUp() override {
        spectrum_ = std::make_shared<Spectrum>(platform::UUID::random(),
                                               std::vector<Line>{testing::gaussianLine(12, 1, 2), testing::gaussianLine(16, 0.5, 1)},
                                               "S", 4.71e-7, std::nullopt);
        // The list is set before the sink below is connected, so the notices of this setup are not
        // recorded and each test starts with empty vectors.
        project_->setSpectra({spectrum_});
        // Records two things for each notice: its kind, and whether the history reported being in
        // the middle of applying when the notice arrived. Both vectors therefore grow together,
        // one entry per notice.
        notices_ = project_->statusSubject().sink([this](const ProjectStatus& status) {
            notices_seen.push_back(status.kind());
            applyingSeen.push_back(history_.isApplying());
        });
    }
    // Empties the lines and then calls update() within the same change, so the lines and the
    // values derived from them, such as the area, belong to one step and come back together on
    // undo.
    ProjectEdit clearEdit() {
        return {"Clear Spectrum", Kind::linesDidChange, {spectrum_}, [this](const ProjectWriter& w) {
                    w.spectrum(spectrum_).setLines({});
                    w.spectrum(spectrum_).update();
                }};
    }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<Spectrum> spectrum_;
    ProjectEditHistory history_{project_};
    platform::Cancellable notices_;
    std::vector<Kind> notices_seen;
    std::vector<bool> applyingSeen;
};

// Walks one edit through apply, undo and redo, and then checks how the saved mark behaves. Values
// are copied before the edit, so the comparison after undo is against the original numbers and not
// against the live spectrum.
TEST_F(EditHistory, AnEditIsOneNamedStepThatUndoesAndRedoesExactly) {
    const auto lines = spectrum_->lines();
    const double area = spectrum_->area, amplitude = spectrum_->largestLineAmplitude;
    std::vector<ProjectEditHistory::Action> events;
    // The subscription is kept in a variable for the whole test. The handler also hears the later
    // steps, but the list is compared before those happen.
    auto watch = history_.events.sink([&](const auto& event) { events.push_back(event.action); });

    EXPECT_TRUE(history_.isClean());
    EXPECT_TRUE(history_.apply(clearEdit()));
    EXPECT_TRUE(spectrum_->lines().empty());
    EXPECT_EQ(spectrum_->area, 0.0);
    EXPECT_FALSE(history_.isClean());
    EXPECT_EQ(history_.undoName(), "Clear Spectrum");
    EXPECT_FALSE(history_.canRedo());
    EXPECT_EQ(notices_seen, (std::vector<Kind>{Kind::linesWillChange, Kind::linesDidChange}));
    // Both notices arrive while isApplying() is true, so an observer can tell a change made
    // through the history from a direct write.
    EXPECT_EQ(applyingSeen, (std::vector<bool>{true, true}));

    history_.undo();
    EXPECT_EQ(spectrum_->lines(), lines);
    EXPECT_EQ(spectrum_->area, area);
    EXPECT_EQ(spectrum_->largestLineAmplitude, amplitude);
    EXPECT_TRUE(history_.isClean()) << "back at the saved state";
    EXPECT_EQ(history_.redoName(), "Clear Spectrum");
    history_.redo();
    EXPECT_TRUE(spectrum_->lines().empty());
    EXPECT_FALSE(history_.isClean());
    // Two notices each for apply, undo and redo: 3 * 2 = 6.
    EXPECT_EQ(notices_seen.size(), 6u) << "undo and redo send the edit's notices";
    EXPECT_FALSE(history_.isApplying());
    EXPECT_EQ(events, (std::vector<ProjectEditHistory::Action>{ProjectEditHistory::Action::applied,
                                                                ProjectEditHistory::Action::undone,
                                                                ProjectEditHistory::Action::redone}));

    // Saving makes the state clean; a new edit after an undo drops the redo step, and the saved
    // state can no longer be reached.
    history_.markClean();
    // This undo leaves the marked state behind, which makes the history unclean. It also brings
    // the two lines back, and the rename below needs them because it writes all[0].
    history_.undo();
    EXPECT_FALSE(history_.isClean());
    EXPECT_FALSE(history_.apply({"Nothing", Kind::linesDidChange, {spectrum_}, [](const ProjectWriter&) {}}))
        << "an edit that changes nothing is no step";
    // Since the empty edit was no step, the undone "Clear Spectrum" can still be redone. Only an
    // edit that really changes something drops it, as the next one does.
    EXPECT_TRUE(history_.canRedo());
    history_.apply({"Rename", Kind::linesDidChange, {spectrum_}, [this](const ProjectWriter& w) {
                        w.spectrum(spectrum_).modifyLines([](std::vector<Line>& all) { all[0].molecule = "X"; });
                    }});
    EXPECT_FALSE(history_.canRedo());
    EXPECT_EQ(history_.count(), 1u);
    // The history is back at its very first position, which was clean at the start of the test. It
    // is not clean now, because the mark was moved to the step after it and that step was dropped
    // by "Rename".
    history_.undo();
    EXPECT_FALSE(history_.isClean());
}

// The change throws after it has written both a spectrum and a field of the project, so restoring
// only one of the two would be noticed. apply() passes the exception on to its caller once it has
// put things back.
TEST_F(EditHistory, AFailedChangeIsRestoredAndRecordsNoStep) {
    const auto lines = spectrum_->lines();
    const auto removed = project_->removedClusters;
    EXPECT_THROW(history_.apply({"Broken", Kind::linesDidChange, {spectrum_}, [&](const ProjectWriter& w) {
        Project& project = w.project();
                                     w.spectrum(spectrum_).setLines({});
                                     project.removedClusters.push_back(platform::UUID::random());
                                     throw std::runtime_error("half way");
                                 }}),
                 std::runtime_error);
    EXPECT_EQ(spectrum_->lines(), lines);
    EXPECT_EQ(project_->removedClusters, removed);
    EXPECT_FALSE(history_.canUndo());
    EXPECT_TRUE(history_.isClean());
    // An observer may have begun something on the will-change notice, so the matching did-change
    // notice has to follow even when the change throws.
    EXPECT_EQ(notices_seen, (std::vector<Kind>{Kind::linesWillChange, Kind::linesDidChange}))
        << "observers that heard the will-change notice hear the end of it";
}

// Names no spectra, because the change only writes settings through w.project(). One step covers
// three separate settings, and undo and redo have to move all three.
TEST_F(EditHistory, SettingsStepsRestoreInstrumentClustersAndDriftLengths) {
    const auto instrument = project_->instrument;
    const auto length = project_->spectrometers().at(instrument)->driftLength;
    const auto cluster = platform::UUID::random();
    history_.apply({"Settings", ProjectStatus::spectrometerDidChange(Instrument::kevu), {}, [&](const ProjectWriter& w) {
        Project& project = w.project();
                        // Has to come before the instrument is switched on the next line.
                        // project.instrument still names the original one here, and it is that
                        // entry's drift length that the checks below read back.
                        project.changeSpectrometer(project.instrument, [&](Spectrometer& s) { s.driftLength = customunits::measurement::meters(3.0); });
                        project.instrument = Instrument::kevu;
                        project.removedClusters = {cluster};
                    }});
    // The edit gives only its did-change status. The will-change notice sent ahead of it is
    // derived from that, by the pairing tested further down.
    EXPECT_EQ(notices_seen.front(), Kind::spectrometerWillChange);
    history_.undo();
    EXPECT_EQ(project_->instrument, instrument);
    EXPECT_TRUE(project_->removedClusters.empty());
    EXPECT_EQ(project_->spectrometers().at(instrument)->driftLength, length);
    history_.redo();
    EXPECT_EQ(project_->instrument, Instrument::kevu);
    EXPECT_EQ(project_->removedClusters, std::vector<platform::UUID>{cluster});
    EXPECT_EQ(project_->spectrometers().at(instrument)->driftLength.value(), 3.0);
}

// A step holds what it changed and not the state of the whole project, so undoing a rename must
// not roll back unrelated values that were set later.
TEST_F(EditHistory, UndoAndRedoTakeBackOnlyWhatTheirStepChanged) {
    history_.apply({"Rename", Kind::projectDidChange, {spectrum_}, [this](const ProjectWriter& w) {
        Project& project = w.project();
                        project.projectName = "Plume";
                        w.spectrum(spectrum_).name = "Impact 7";
                    }});
    // Changed since by something other than the step: an undo leaves these alone.
    project_->dynamicRange = 500;
    // project_ and spectrum_ are the fixture's writable handles, so these writes go past the
    // history and are recorded in no step.
    project_->instrument = Instrument::ykt;
    spectrum_->isSelected = false;
    // Read after the isSelected write above, so that a difference later on can only come from the
    // undo. The step changed nothing but names, so the undo has no reason to write the lines and
    // move the revision.
    const auto revision = spectrum_->revision();
    history_.undo();
    EXPECT_EQ(project_->projectName, "Untitled");
    EXPECT_EQ(spectrum_->name, "S");
    EXPECT_EQ(project_->dynamicRange, 500);
    EXPECT_EQ(project_->instrument, Instrument::ykt);
    EXPECT_FALSE(spectrum_->isSelected);
    EXPECT_EQ(spectrum_->revision(), revision) << "lines the step left alone are not written";
    history_.redo();
    EXPECT_EQ(project_->projectName, "Plume");
    EXPECT_EQ(project_->dynamicRange, 500);
}

// Undo merges line by line, matched by ID. If it put the whole old list back, the line added later
// and the later area of the second line would be lost.
TEST_F(EditHistory, UndoRestoresTheLinesItsStepChangedByIDAndKeepsOthersLaterWrites) {
    const auto lines = spectrum_->lines();
    const auto first = lines[0].id, second = lines[1].id;
    // Looks a line up by ID because its position can shift as lines come and go. A missing line
    // gives -1, which matches none of the areas expected here.
    const auto areaOf = [this](const platform::UUID& id) {
        for (const auto& line : spectrum_->lines())
            if (line.id == id) return line.area;
        return -1.0;
    };
    history_.apply({"Edit Line", Kind::linesDidChange, {spectrum_}, [&](const ProjectWriter& w) {
                        w.spectrum(spectrum_).modifyLines([&](std::vector<Line>& all) { all[0].area = 5; });
                        // Updates the sum inside the change, so the new total is part of the step
                        // along with the line's area of 5.
                        w.spectrum(spectrum_).updateArea();
                    }});
    // Another window writes the second line and adds one, after the step.
    Line added = testing::gaussianLine(30, 0.2, 0.5);
    spectrum_->modifyLines([&](std::vector<Line>& all) {
        all[1].area = 42;
        all.push_back(added);
    });
    history_.undo();
    EXPECT_EQ(areaOf(first), lines[0].area) << "what the step changed comes back";
    EXPECT_EQ(areaOf(second), 42) << "a later write of another line stays";
    EXPECT_EQ(spectrum_->lines().size(), 3u);
    // The first line returns from 5 to its old area, the second keeps 42, and the added line
    // brings the 0.5 it was made with. Restoring the total recorded before the step would miss the
    // last two, so it has to be summed again after the merge.
    EXPECT_EQ(spectrum_->area, lines[0].area + 42 + 0.5) << "the sums describe the merged lines";
    history_.redo();
    EXPECT_EQ(areaOf(first), 5);
    EXPECT_EQ(areaOf(second), 42);

    // A removed line comes back at its place; a line the step added goes; a line gone since is
    // skipped.
    history_.apply({"Remove Line", Kind::linesDidChange, {spectrum_}, [&](const ProjectWriter& w) {
                        w.spectrum(spectrum_).modifyLines([&](std::vector<Line>& all) { all.erase(all.begin()); });
                    }});
    // Changes the added line while the first one is removed. Undo must then put the first line
    // back at index 0 and leave this 7 in place, now at index 2.
    spectrum_->modifyLines([&](std::vector<Line>& all) { all.back().area = 7; });
    history_.undo();
    ASSERT_EQ(spectrum_->lines().size(), 3u);
    EXPECT_EQ(spectrum_->lines()[0].id, first);
    EXPECT_EQ(spectrum_->lines()[2].area, 7);
    // Leaves the second and the added line. The step still to be undone, "Edit Line", changed only
    // the first line, so its undo finds nothing to restore and must neither bring that line back
    // nor touch the two that remain.
    spectrum_->modifyLines([&](std::vector<Line>& all) { all.erase(all.begin()); }); // gone behind the step's back
    history_.undo();                                                                 // "Edit Line": its line has gone
    EXPECT_EQ(spectrum_->lines().size(), 2u);
    EXPECT_EQ(areaOf(second), 42);
}

// A write that follows from an edit can join that edit's step if the caller still holds the step
// and it is still the last one. In both cases below where a real write is passed, the write is
// made, and the result tells whether it joined.
TEST_F(EditHistory, AFollowingWriteJoinsItsStepOnlyWhileThatIsTheLastOne) {
    const auto lines = spectrum_->lines();
    const double own = spectrum_->stretchParameter;
    const auto rename = [](std::string name) {
        return ProjectEdit{"Rename", Kind::projectDidChange, {},
                           [name](const ProjectWriter& w) { w.project().projectName = name; }};
    };
    // Writes both a plain value and the lines, so that undo has to take back both kinds. With s =
    // 5e-7 the first line's first shape parameter becomes 2e-6.
    const auto restretch = [this](double s) {
        return ProjectEdit{"Stretch Parameter", Kind::linesDidChange, {spectrum_}, [this, s](const ProjectWriter& w) {
                               Spectrum& written = w.spectrum(spectrum_);
                               written.stretchParameter = s;
                               written.modifyLines([s](std::vector<Line>& all) { all[0].shapeParameter[0] = s * 4; });
                           }};
    };
    EXPECT_FALSE(history_.lastStep());
    ASSERT_TRUE(history_.apply(rename("Plume")));
    // Keeps hold of the step, since applyFollowing() is told which step to join and does not
    // simply take the newest one.
    const auto step = history_.lastStep();
    ASSERT_TRUE(step);
    const auto noticesBefore = notices_seen.size();
    EXPECT_TRUE(history_.applyFollowing(step, restretch(5e-7)));
    // Copied after the joined write, so the redo below can be checked to bring back exactly these
    // lines and not just those of the rename.
    const auto moved = spectrum_->lines();
    EXPECT_EQ(notices_seen.size(), noticesBefore) << "no notice of its own";
    EXPECT_EQ(history_.count(), 1u);
    history_.undo();
    EXPECT_EQ(project_->projectName, "Untitled");
    EXPECT_EQ(spectrum_->stretchParameter, own) << "the step undoes what joined it";
    EXPECT_EQ(spectrum_->lines(), lines);
    // An empty edit will do, because only the answer matters here: with the step undone there is
    // nothing to join.
    EXPECT_FALSE(history_.applyFollowing(step, {})) << "undone: no longer the last step";
    history_.redo();
    EXPECT_EQ(spectrum_->stretchParameter, 5e-7);
    EXPECT_EQ(spectrum_->lines(), moved);

    // Another step since: the write is made, and belongs to no step.
    ASSERT_TRUE(history_.apply(rename("Dust")));
    EXPECT_NE(history_.lastStep(), step);
    EXPECT_FALSE(history_.applyFollowing(step, restretch(6e-7)));
    EXPECT_EQ(spectrum_->stretchParameter, 6e-7);
    // Undoes only "Dust". The stretch of 6e-7 was recorded neither in that step nor in the earlier
    // one, so it stays.
    history_.undo();
    EXPECT_EQ(project_->projectName, "Plume");
    EXPECT_EQ(spectrum_->stretchParameter, 6e-7);
}

// The spectrum is taken out of the project directly and not by a step, so the history still holds
// a step that refers to it. Undo uses that step up, which is why canUndo() is false afterwards,
// but writes nothing.
TEST_F(EditHistory, AStepOfASpectrumThatHasLeftTheProjectUndoesNothing) {
    history_.apply({"Rename", Kind::spectrumDidChange, {spectrum_},
                    [this](const ProjectWriter& w) { w.spectrum(spectrum_).name = "T"; }});
    const auto other = Spectrum::makeUntitled();
    project_->setSpectra({other});
    history_.undo();
    EXPECT_EQ(spectrum_->name, "T") << "not in the project: left alone";
    EXPECT_FALSE(history_.canUndo());
}

// The edit and the change hold the spectrum only as const, and the writer turns that handle into a
// writable reference. EXPECT_DEATH runs its statement in a child process, so the write of "U"
// cannot affect the spectrum in this one.
TEST_F(EditHistory, AWriterGivesOutOnlyTheSpectraItsEditNames) {
    const std::shared_ptr<const Spectrum> named = spectrum_;
    history_.apply({"Rename", Kind::spectrumDidChange, {named},
                    [&](const ProjectWriter& w) { w.spectrum(named).name = "T"; }});
    EXPECT_EQ(spectrum_->name, "T");
    history_.undo();
    EXPECT_EQ(spectrum_->name, "S");
    // A write the step would not know of stops the program rather than escape undo.
    EXPECT_DEATH(history_.apply({"Rename", Kind::spectrumDidChange, {},
                                 [&](const ProjectWriter& w) { w.spectrum(named).name = "U"; }}),
                 "does not name");
}

// The shared snapshots follow every road by which a spectrum changes: an edit of its values or
// lines, its undo and redo, a change of the list, a loading's appended run; a spectrum nothing
// wrote keeps its snapshot, and a list nothing changed is the same list.
TEST_F(EditHistory, TheSharedSnapshotsAreTakenAgainOnlyForWhatChanged) {
    auto other = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{testing::gaussianLine(20, 1, 1)},
                                            "T", 4.71e-7, std::nullopt);
    project_->setSpectra({spectrum_, other});
    const auto first = project_->spectrumSnapshots();
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(project_->spectrumSnapshots(), first) << "nothing changed: the same list";
    // Compares pointers: a snapshot is a separate object that carries the same ID, so later writes
    // to the live spectrum do not show through it.
    EXPECT_NE((*first)[0], spectrum_) << "copies, not the spectra";
    EXPECT_EQ((*first)[0]->id(), spectrum_->id());

    const auto speed = customunits::measurement::kilometersPerSecond(7.5);
    // The name is captured by value because the edit outlives this call, while the argument may be
    // a temporary string made from a literal.
    const auto rename = [&](const std::string& name) {
        return ProjectEdit{"Rename", Kind::spectrumDidChange, {spectrum_}, [&, name](const ProjectWriter& w) {
                               w.spectrum(spectrum_).name = name;
                               w.spectrum(spectrum_).impactSpeed = speed;
                           }};
    };
    struct Step {
        const char* name;
        std::function<void()> run;
        // The name and line count the first spectrum's snapshot holds afterwards.
        std::string shownName;
        std::size_t lines;
        bool speeds;
    };
    // The rows run in order and each starts where the one before left off. The line counts go 2,
    // 2, 2, 0, 0, 1: the derived rename keeps the emptied lines, and only the last row, a direct
    // write without the history, adds one.
    const std::vector<Step> steps{
        {"a value edit", [&] { history_.apply(rename("Renamed")); }, "Renamed", 2, true},
        {"its undo", [&] { history_.undo(); }, "S", 2, false},
        {"its redo", [&] { history_.redo(); }, "Renamed", 2, true},
        {"a line edit", [&] { history_.apply(clearEdit()); }, "Renamed", 0, true},
        {"a derived write", [&] { history_.applyDerived(rename("Derived")); }, "Derived", 0, true},
        {"the lines written in place", [&] { spectrum_->setLines({testing::gaussianLine(12, 1, 2)}); }, "Derived", 1, true},
    };
    auto before = project_->spectrumSnapshots();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // This is a copy of the string. A reference into the old list would be compared with
        // itself further down and could never show that the list had been altered.
        const auto was = (*before)[0]->name;
        step.run();
        const auto now = project_->spectrumSnapshots();
        ASSERT_EQ(now->size(), 2u);
        // before still holds the previous list, so the project may not rewrite it and has to give
        // out a different one.
        EXPECT_NE(now, before);
        EXPECT_EQ((*now)[0]->name, step.shownName);
        EXPECT_EQ((*now)[0]->lines().size(), step.lines);
        EXPECT_EQ((*now)[0]->impactSpeed.has_value(), step.speeds);
        EXPECT_EQ((*now)[1], (*before)[1]) << "the other spectrum's snapshot is kept";
        EXPECT_EQ((*before)[0]->name, was) << "a list handed out stays as it was";
        before = now;
    }
    // A list nobody holds takes the written spectrum's snapshot anew in place; writes beyond what
    // the record of the last writes keeps, of a spectrum of no project here, leave it looking at
    // each spectrum, and it still keeps what is current.
    {
        // The address is kept only to be compared, never to be followed. The list must be released
        // before the next write and reading, since holding it would force a new list instead of a
        // change in place.
        const auto* list = before.get();
        const auto otherSnapshot = (*before)[1];
        before.reset();
        spectrum_->setLines({});
        auto now = project_->spectrumSnapshots();
        EXPECT_EQ(now.get(), list) << "changed in place";
        EXPECT_EQ((*now)[0]->lines().size(), 0u);
        EXPECT_EQ((*now)[1], otherSnapshot);
        EXPECT_EQ(project_->spectrumSnapshots(), now);
        now.reset();
        const auto stranger = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, "X", 4.71e-7,
                                                         std::nullopt);
        // The count has to exceed what the record of last writes keeps. If that record is ever
        // made longer than 5000, this loop no longer reaches the case and must grow with it.
        for (int k = 0; k < 5000; ++k) stranger->setLines({});
        spectrum_->setLines({testing::gaussianLine(12, 1, 2), testing::gaussianLine(14, 1, 2)});
        now = project_->spectrumSnapshots();
        EXPECT_EQ((*now)[0]->lines().size(), 2u);
        EXPECT_EQ((*now)[1], otherSnapshot);
        stranger->setLines({});
        EXPECT_EQ(project_->spectrumSnapshots(), now) << "a write of no spectrum of the project";
        before = now;
    }

    // The list: a spectrum removed goes; a run appended joins a list nobody holds in place, and
    // a list another reader holds is not changed under it.
    history_.apply({"Remove", Kind::spectraDidChange, {}, [&](const ProjectWriter& w) { w.setSpectra({other}); }});
    auto removed = project_->spectrumSnapshots();
    ASSERT_EQ(removed->size(), 1u);
    // The remaining spectrum moves from index 1 to index 0 and keeps its snapshot, so snapshots
    // follow the spectrum and not its position.
    EXPECT_EQ((*removed)[0], (*before)[1]);
    before.reset();
    const auto newSpectrum = [&](const std::string& name) {
        return std::vector<std::shared_ptr<Spectrum>>{
            std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, name, 4.71e-7, speed)};
    };
    // removed still holds the current list here, so the append has to build a second one. The next
    // append is made with the list released and must reuse it.
    project_->appendSpectra(newSpectrum("U"));
    auto appended = project_->spectrumSnapshots();
    ASSERT_EQ(appended->size(), 2u);
    EXPECT_EQ((*appended)[1]->name, "U");
    EXPECT_EQ((*appended)[0], (*removed)[0]);
    EXPECT_EQ(removed->size(), 1u) << "held, so left as it was";
    const auto* list = appended.get();
    removed.reset();
    const auto thirdSpectrum = newSpectrum("V");
    const auto third = thirdSpectrum.front();
    // Releasing the list has to come before the append; otherwise the address check below would
    // fail, as a held list is left alone.
    appended.reset();
    project_->appendSpectra(thirdSpectrum);
    auto grown = project_->spectrumSnapshots();
    EXPECT_EQ(grown.get(), list) << "grown in place";
    ASSERT_EQ(grown->size(), 3u);
    EXPECT_EQ((*grown)[2]->name, "V");
    EXPECT_EQ(project_->spectrumCount(), 3u);
    // Lookup by ID gives the live spectrum that was appended and not its snapshot. An unknown ID
    // gives null.
    EXPECT_EQ(project_->spectrum(third->id()), third);
    EXPECT_FALSE(project_->spectrum(platform::UUID::random()));
    EXPECT_TRUE(project_->anySpectrum([](const Spectrum& s) { return s.name == "V"; }));
    EXPECT_FALSE(project_->anySpectrum([](const Spectrum& s) { return s.name == "S"; }));
    // A run whose snapshots were taken where it was made (a loading's worker) joins with those
    // very snapshots, and they count as current: no later reading takes them again.
    grown.reset();
    const auto fourth = newSpectrum("W");
    // Taken before the append, from the spectrum as it is at that moment. The project then uses
    // this very object as the spectrum's snapshot until the spectrum is written again.
    const std::vector taken{Project::joiningSnapshot(*fourth.front())};
    project_->appendSpectra(fourth, taken);
    grown = project_->spectrumSnapshots();
    ASSERT_EQ(grown->size(), 4u);
    EXPECT_EQ((*grown)[3], taken.front().snapshot);
    EXPECT_EQ(project_->spectrumSnapshots(), grown);
    grown.reset();
    fourth.front()->setLines({testing::gaussianLine(12, 1, 2)});
    grown = project_->spectrumSnapshots();
    EXPECT_NE((*grown)[3], taken.front().snapshot) << "written since it joined: taken again";
    EXPECT_EQ((*grown)[3]->lines().size(), 1u);
}

TEST(ProjectEditNotices, EveryDidChangeNoticePairsWithItsWillChangeNotice) {
    const std::pair<Kind, Kind> pairs[] = {
        {Kind::projectWillChange, Kind::projectDidChange},
        {Kind::selectionWillChange, Kind::selectionDidChange},
        {Kind::spectraWillChange, Kind::spectraDidChange},
        {Kind::spectrumWillChange, Kind::spectrumDidChange},
        {Kind::stretchWillChange, Kind::stretchDidChange},
        {Kind::linesWillChange, Kind::linesDidChange},
        {Kind::lineParametersWillChange, Kind::lineParametersDidChange},
        {Kind::lineShapesWillChange, Kind::lineShapesDidChange},
        {Kind::spectraTimeRangeWillChange, Kind::spectraTimeRangeDidChange},
        {Kind::lineCatalogWillChange, Kind::lineCatalogDidChange},
        {Kind::clusterCatalogWillChange, Kind::clusterCatalogDidChange},
        {Kind::clusterBackboneWillChange, Kind::clusterBackboneDidChange},
    };
    // The number of the did-change kind is printed on failure, so the row that broke can be told
    // from the others in the loop.
    for (const auto& [will, did] : pairs) EXPECT_EQ(willChangeNotice(did).kind(), will) << static_cast<int>(did);
    // Here the whole status is compared and not just its kind, because the instrument has to be
    // carried over to the will-change notice as well.
    EXPECT_EQ(willChangeNotice(ProjectStatus::spectrometerDidChange(Instrument::kevu)),
              ProjectStatus::spectrometerWillChange(Instrument::kevu));
    EXPECT_EQ(willChangeNotice(Kind::processingCancelled).kind(), Kind::processingCancelled) << "no partner";
}

// Encodes a save on one thread while the main thread edits the same document. The file must equal
// the one encoded before the first edit, byte for byte.
TEST(DocumentHistory, ASaveWritesTheDocumentAsItWasWhenItsSnapshotWasTaken) {
    auto executor = platform::TestExecutor::install();
    const auto project = Project::makeNew();
    project->projectName = "Before";
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < 40; ++i)
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(),
                                                     std::vector<Line>{testing::gaussianLine(12 + i, 1, 2)},
                                                     "S" + std::to_string(i), 4.71e-7, std::nullopt));
    project->setSpectra(spectra);
    // Writing and reading back gives the document a project of its own, separate from the one
    // built above.
    const auto document = VelorametricsDocument::read(VelorametricsDocument::fileData(*project));
    const auto save = document->saveSnapshot();
    // No edit has been applied yet, so there is no step for the save to name.
    EXPECT_EQ(save.step, std::nullopt);
    const auto expected = VelorametricsDocument::fileData(*save.project);

    // Edits of the live document while the snapshot is encoded on another thread.
    platform::Data bytes;
    // The encoder touches only the save's project and bytes. The main thread must not read bytes
    // before the join below.
    std::thread encoder([&] {
        const auto file = VelorametricsDocument::encodedFile(*save.project);
        file.forEachPart([&](std::string_view part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
    });
    // Makes 40 * 3 = 120 apply calls to overlap with the encoding. The rename really changes the
    // project only the first time; after that the name is already "After".
    for (const auto& spectrum : document->project->spectra()) {
        document->apply({"Edit", ProjectStatus::Kind::linesDidChange, {spectrum}, [spectrum](const ProjectWriter& w) {
                             Spectrum& written = w.spectrum(spectrum);
                             written.name = "Edited";
                             written.modifyLines([](std::vector<Line>& lines) { lines.front().area = 5; });
                         }});
        document->apply({"Clear", ProjectStatus::Kind::linesDidChange, {spectrum},
                         [spectrum](const ProjectWriter& w) { w.spectrum(spectrum).setLines({}); }});
        document->apply({"Rename", ProjectStatus::Kind::projectDidChange, {},
                         [](const ProjectWriter& w) { w.project().projectName = "After"; }});
    }
    encoder.join();
    const auto saved = VelorametricsDocument::read(bytes);
    EXPECT_EQ(saved->project->projectName, "Before");
    ASSERT_EQ(saved->project->spectra().size(), 40u);
    // Each live spectrum has been cleared by now, so finding one line in each saved spectrum shows
    // that the edits did not reach the snapshot.
    for (const auto& spectrum : saved->project->spectra()) EXPECT_EQ(spectrum->lines().size(), 1u);
    EXPECT_EQ(bytes, expected) << "the file holds the document as it was";
    EXPECT_EQ(document->project->projectName, "After");
    EXPECT_TRUE(document->project->spectra().back()->lines().empty());
}

// A save reads the project's shared snapshots: its file is the one that snapshots taken of every
// spectrum at that moment give, after edits of values and lines, their undo and redo, a removed
// spectrum and a reader that took the list before, and a spectrum nobody wrote is not taken again.
TEST(DocumentHistory, ASaveOfTheSharedSnapshotsWritesWhatFreshSnapshotsWrite) {
    auto executor = platform::TestExecutor::install();
    const auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < 6; ++i)
        spectra.push_back(std::make_shared<Spectrum>(
            platform::UUID::random(), std::vector<Line>{testing::gaussianLine(12 + i, 1, 2), testing::gaussianLine(40, 2, 3)},
            "S" + std::to_string(i), 4.71e-7, std::nullopt));
    project->setSpectra(spectra);
    const auto document = VelorametricsDocument::read(VelorametricsDocument::fileData(*project));
    // The file of the document's settings with a fresh snapshot of each spectrum as it is now.
    const auto fileOfFreshSnapshots = [&](const Project& save) {
        // Only the settings come from the save. The spectra are copied from the live document, so
        // this must be called before the document is edited again, or the two files would describe
        // different moments.
        auto fresh = save.settingsCopy(false);
        std::vector<std::shared_ptr<Spectrum>> taken;
        for (const auto& spectrum : document->project->spectra()) taken.push_back(spectrum ? spectrum->snapshot() : nullptr);
        fresh->setSpectra(std::move(taken));
        return VelorametricsDocument::fileData(*fresh);
    };
    const auto expectSameFile = [&](const char* step) {
        const auto save = document->saveSnapshot().project;
        EXPECT_EQ(VelorametricsDocument::fileData(*save), fileOfFreshSnapshots(*save)) << step;
    };
    // Held until the end of the test, so the project can never change this list in place. It also
    // keeps the first snapshots for the comparisons near the end.
    const auto reader = document->project->spectrumSnapshots();
    expectSameFile("opened");
    const auto target = document->project->spectra()[2];
    document->apply({"Edit", Kind::linesDidChange, {target}, [target](const ProjectWriter& w) {
                         Spectrum& written = w.spectrum(target);
                         written.name = "Edited";
                         written.impactSpeed = customunits::measurement::kilometersPerSecond(7.5);
                         written.modifyLines([](std::vector<Line>& lines) { lines.front().area = 5; });
                     }});
    expectSameFile("edited");
    document->history()->undo();
    expectSameFile("undone");
    document->history()->redo();
    expectSameFile("redone");
    document->apply({"Select", Kind::spectrumDidChange, {target},
                     [target](const ProjectWriter& w) { w.spectrum(target).isSelected = false; }});
    expectSameFile("a value alone");
    // spectra() returned a copy, so erasing here changes nothing in the document until the writer
    // sets the shorter list.
    auto fewer = document->project->spectra();
    fewer.erase(fewer.begin());
    document->apply({"Remove", Kind::spectraDidChange, {}, [fewer](const ProjectWriter& w) { w.setSpectra(fewer); }});
    expectSameFile("one removed");
    document->history()->undo();
    expectSameFile("removal undone");

    const auto saved = document->saveSnapshot().project->spectra();
    const auto shared = document->project->spectrumSnapshots();
    ASSERT_EQ(saved.size(), 6u);
    // Compares pointers and not contents: the save must hold the shared snapshots themselves and
    // make no copies of its own.
    for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], (*shared)[i]) << "spectrum " << i;
    // The last spectrum stayed unwritten through every edit, undo and redo, and through the
    // removal of another one, so it must still have the snapshot taken when the document was
    // opened.
    EXPECT_EQ((*shared)[5], (*reader)[5]) << "a spectrum nobody wrote keeps its snapshot";
    EXPECT_EQ((*reader)[2]->name, "S2") << "the reader's list stays as it was";

    // The save is written on one thread while a study reads the same snapshots on another.
    const auto save = document->saveSnapshot().project;
    std::size_t lines = 0;
    // Adds to lines on its own thread, and the main thread reads the sum only after the join. Six
    // spectra with two lines each give 12, since the edit changed an area and removed no line.
    std::thread study([&shared, &lines] {
        for (const auto& spectrum : *shared) lines += spectrum->lines().size();
    });
    const auto bytes = VelorametricsDocument::fileData(*save);
    study.join();
    EXPECT_EQ(lines, 12u);
    EXPECT_EQ(bytes, fileOfFreshSnapshots(*save));
}

// history() must return the same object each time, because a second history over the same project
// would know nothing of the first one's steps. The doubled parentheses in the assertion make
// decltype yield the member as an lvalue, which is the form an assignment would use.
TEST(DocumentHistory, IsTheHistoryOfTheDocumentsOneProject) {
    auto executor = platform::TestExecutor::install();
    VelorametricsDocument document;
    const auto first = document.history();
    EXPECT_EQ(first->project(), document.project);
    EXPECT_EQ(document.history(), first);
    // The project cannot be replaced behind the history's back: a document keeps its project.
    static_assert(!std::is_assignable_v<decltype((document.project)), std::shared_ptr<const Project>>);
    const auto project = Project::makeNew();
    // Compares pointers: a document made from a project takes that very project and not a copy of
    // it.
    EXPECT_EQ(VelorametricsDocument(project).project, project);
}

} // namespace
} // namespace velorametrics

#pragma once

// The one road by which a project changes: a named edit, applied on the main thread through the
// document's history of edits, which calls the model's own operations, sends the project notice
// that says what changed, and records one undo step.
//
//     history->apply({"Clear Spectrum", ProjectStatus::Kind::spectrumDidChange, {spectrum},
//                     [spectrum](const ProjectWriter& w) { w.spectrum(spectrum).setLines({}); }});
//     history->undo();     // the spectrum's lines are back, between the same notices
//
// A step keeps what the edit touched before and after it. The writer an edit's change receives
// is its recorder: the first time it hands out a spectrum, the step captures that spectrum's lines
// and stored values; the first time it hands out the project, its stored values, spectrometer
// entries and list of spectra; the first time it changes the list, the list. No flag says what an
// edit changes, so none can be wrong: what was written is what the step holds. Undo and redo write back only what the step changed, found by id: a line, a value or a
// list entry that the step left alone keeps what another edit wrote since, so undoing one edit
// never takes back another's. What the step changed but has gone since (a removed spectrum or
// line) is skipped and logged. "Edited" means the history is not at its clean index: saving
// marks it clean; undoing back to it makes the document unedited.
//
// Windows, view models and views hold their project and its spectra read-only (a document hands
// out `shared_ptr<const Project>`, a project `shared_ptr<const Spectrum>`); the only write access
// is the `ProjectWriter` that the history hands to an edit's change, so a write that bypasses
// the history does not compile (the checks below this header's classes hold that). Decoding, migration and import build projects before any history
// exists and write them directly.
//
// Threads: main thread only; background work computes on snapshots and applies its result here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

class ProjectEditHistory;

/// The write access of one edit's change, made by the history only, and the recorder of its step:
/// what it hands out writable is captured the first time, before it is written.
class ProjectWriter {
public:
    /// The project, writable: its stored values, spectrometer entries and list of spectra are
    /// captured first.
    Project& project() const;
    /// The writable spectrum behind `spectrum`, captured first. It must be one the edit names (a
    /// fatal error otherwise: an edit says whose data it may write).
    Spectrum& spectrum(const std::shared_ptr<const Spectrum>& spectrum) const { return *shared(spectrum); }
    std::shared_ptr<Spectrum> shared(const std::shared_ptr<const Spectrum>& spectrum) const;
    /// The project's list of spectra, read-only (a spectrum is written through `spectrum`).
    std::vector<std::shared_ptr<const Spectrum>> spectra() const { return project_.spectra(); }
    /// Sets the project's list to `spectra`, each of which must be in the list already (a
    /// reordered or shortened list); the list is captured first.
    void setSpectra(const std::vector<std::shared_ptr<const Spectrum>>& spectra) const;
    /// Appends a new spectrum to the project's list; the list is captured first.
    void addSpectrum(std::shared_ptr<Spectrum> spectrum) const;

    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;

    /// What the history records as the writer hands things out.
    class Recorder {
    public:
        virtual void spectrum(const std::shared_ptr<Spectrum>& spectrum) = 0;
        virtual void settings() = 0;
        virtual void spectrumList() = 0;

    protected:
        ~Recorder() = default;
    };

private:
    friend class ProjectEditHistory;
    ProjectWriter(Project& project, const std::vector<std::shared_ptr<const Spectrum>>& named, Recorder& recorder)
        : project_(project), named_(named), recorder_(recorder) {}
    Project& project_;
    const std::vector<std::shared_ptr<const Spectrum>>& named_;
    Recorder& recorder_;
};

/// One named change of a project.
struct ProjectEdit {
    /// The name of the undo step ("Clear Spectrum"); the Edit menu shows "Undo " + name.
    std::string name;
    /// The did-change notice of what changes; its will-change partner is sent before.
    ProjectStatus notice = ProjectStatus::Kind::projectDidChange;
    /// The spectra whose lines or stored values (SpectrumFields.hpp) the change may write.
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    /// Carries the change out with the model's operations, through the writer that records it.
    /// What it throws is passed on after the values it touched are restored; no step is recorded
    /// then.
    std::function<void(const ProjectWriter&)> change;
};

/// `history` when it is the history of `project`'s edits; a fatal error otherwise. A model that
/// writes to a document is given the document's history (tests pass one), never makes its own:
/// a step recorded elsewhere would not reach the document's Edit menu nor its "edited" state.
const std::shared_ptr<ProjectEditHistory>& requireHistory(const std::shared_ptr<ProjectEditHistory>& history,
                                                          const std::shared_ptr<const Project>& project);

/// The will-change notice that pairs with a did-change notice (the same notice for one without
/// a partner).
ProjectStatus willChangeNotice(const ProjectStatus& didChange);

class ProjectEditHistory {
public:
    /// What happened to the history: an edit applied (a step recorded), a step undone or redone.
    enum class Action { applied, undone, redone };
    struct Event {
        Action action;
        std::string name;
        ProjectStatus notice;
    };

    explicit ProjectEditHistory(std::shared_ptr<Project> project);
    ProjectEditHistory(const ProjectEditHistory&) = delete;
    ProjectEditHistory& operator=(const ProjectEditHistory&) = delete;

    /// The project, read-only; an edit's change gets write access (ProjectWriter).
    std::shared_ptr<const Project> project() const noexcept { return project_; }

    /// Applies the edit and records its step, dropping the steps that could be redone. An edit
    /// that changes nothing records no step. True when a step was recorded. Rethrows the change's
    /// error (see `ProjectEdit::change`).
    bool apply(ProjectEdit edit);
    /// Writes values that follow from what the project holds, such as the times of flight and
    /// strongest lines a load derives from the stored lines and settings: the change runs with
    /// the edit's write access, but records no step, sends no notice and leaves "edited" as it
    /// is, as a load derives the same values again. Rethrows the change's error after restoring
    /// what it touched.
    void applyDerived(ProjectEdit edit);
    /// The last applied step, the one undo would act on (none when there is none). Another edit,
    /// an undo or a redo makes it another.
    std::optional<std::uint64_t> lastStep() const noexcept;
    /// Writes what an edit's step brings about but is worked out after it, such as the times of
    /// flight that a changed stretch parameter gives the loaded spectrum. While `step` is still
    /// the last applied step, the change joins it: undoing the step restores what the change
    /// overwrote, redoing writes it again. Otherwise (another step since, or the step undone) it
    /// is a derived write as `applyDerived`. Records no step of its own and sends no notice. True
    /// when the change joined the step. Rethrows the change's error after restoring what it
    /// touched.
    bool applyFollowing(std::optional<std::uint64_t> step, ProjectEdit edit);

    bool canUndo() const noexcept { return index_ > 0; }
    bool canRedo() const noexcept { return index_ < steps_.size(); }
    /// The name of the step undo or redo would act on.
    std::optional<std::string> undoName() const;
    std::optional<std::string> redoName() const;
    /// Restores the state before the last applied step; nothing when there is none.
    void undo();
    /// Restores the state after the next undone step; nothing when there is none.
    void redo();

    /// The number of steps applied (undone ones not counted), and of all steps.
    std::size_t index() const noexcept { return index_; }
    std::size_t count() const noexcept { return steps_.size(); }
    /// True while the history is at its clean index (the state last saved or read).
    bool isClean() const noexcept { return clean_ && *clean_ == index_; }
    /// The current state is the saved one.
    void markClean() noexcept { clean_ = index_; }
    /// The saved state is the one after `step` (none: before the first step), which the history
    /// may have moved on from (a save that ran while edits went on): undoing or redoing back to
    /// it makes the document clean. A step no longer held leaves no clean state.
    void markClean(std::optional<std::uint64_t> step) noexcept;
    /// Forgets every step (a document read again); the state counts as clean.
    void clear();
    /// True while an edit, undo or redo changes the project, so that observers of the project's
    /// notices can tell the history's own changes from others.
    bool isApplying() const noexcept { return applying_; }

    /// Sent after every recorded step, undo and redo, after the project's did-change notice.
    platform::PassthroughSubject<Event> events;

private:
    struct SpectrumState {
        std::shared_ptr<Spectrum> spectrum;
        std::vector<Line> lines;
        Spectrum::StoredValues values;
        bool operator==(const SpectrumState&) const = default;
    };
    struct SettingsState {
        Project::StoredValues values;
        /// The read-only entries themselves: restoring puts them back.
        SpectrometerTable spectrometers;
        /// Entries count as the same when they hold the same values and identity, whichever
        /// object holds them.
        bool operator==(const SettingsState& other) const;
    };
    struct State {
        std::optional<std::vector<std::shared_ptr<Spectrum>>> spectrumList;
        std::vector<SpectrumState> spectra;
        std::optional<SettingsState> settings;
        bool operator==(const State&) const = default;
    };
    struct Step {
        std::uint64_t serial;
        std::string name;
        ProjectStatus notice;
        State before;
        State after;
    };

    class Recording;
    /// What `like` holds, as the project holds it now.
    State captureAgain(const State& like) const;
    static SpectrumState captureSpectrum(const std::shared_ptr<Spectrum>& spectrum);
    static SettingsState captureSettings(const Project& project);
    static std::vector<std::shared_ptr<Spectrum>> captureList(const Project& project);
    /// Writes back what `state` holds where it differs from `other` (the state being left): the
    /// values, lines (by id) and list entries the step changed, nothing else.
    void restore(const State& state, const State& other, const std::string& name);
    void restoreSpectrumList(const std::vector<std::shared_ptr<Spectrum>>& state,
                             const std::vector<std::shared_ptr<Spectrum>>& other);
    void restoreSpectrum(const SpectrumState& state, const SpectrumState& other, const std::string& name);
    void restoreStep(const Step& step, const State& state, const State& other, Action action);
    /// Runs `edit`'s change through a recording writer; gives what it touched before and after.
    /// A failed change is undone (what it touched restored) and its error passed on.
    std::pair<State, State> run(ProjectEdit& edit);

    std::shared_ptr<Project> project_;
    std::vector<Step> steps_;
    std::size_t index_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::optional<std::size_t> clean_ = 0;
    bool applying_ = false;
};

// No const road reaches a writable project or spectrum: what a reader holds gives read-only
// objects, and only the history makes a writer.
static_assert(std::is_same_v<decltype(std::declval<const Project&>().spectra()), std::vector<std::shared_ptr<const Spectrum>>>);
static_assert(std::is_same_v<decltype(std::declval<const ProjectEditHistory&>().project()), std::shared_ptr<const Project>>);
static_assert(std::is_same_v<decltype(std::declval<const Project&>().copy(true)), std::shared_ptr<const Project>>);
static_assert(std::is_same_v<decltype(std::declval<const ProjectWriter&>().spectra()), std::vector<std::shared_ptr<const Spectrum>>>);
static_assert(std::is_same_v<decltype(std::declval<const Project&>().lineTypeLibrary()),
                             std::shared_ptr<const chemistry::LineTypeLibrary>>);
static_assert(!std::is_constructible_v<ProjectWriter, Project&, const std::vector<std::shared_ptr<const Spectrum>>&,
                                       ProjectWriter::Recorder&>,
              "only the history makes a writer");
static_assert(!std::is_copy_constructible_v<ProjectWriter>);

} // namespace velorametrics

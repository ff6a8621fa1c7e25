#pragma once

// The one road by which a project changes: a named edit, applied on the main thread through the
// document's history of edits, which calls the model's own operations, sends the project notice
// that says what changed, and records one undo step.
//
//     history->apply({"Clear Spectrum", ProjectStatus::Kind::linesDidChange, {spectrum}, false,
//                     [spectrum](const ProjectWriter& w) { w.spectrum(spectrum).setLines({}); }});
//     history->undo();     // the spectrum's lines are back, between the same notices
//
// A step keeps what the edit touched before and after it (the lines and stored values of the
// spectra it names, the project's list of spectra and its stored values when it says it changes
// them). Undo and redo write back only what the step changed, found by id: a line, a value or a
// list entry that the step left alone keeps what another edit wrote since, so undoing one edit
// never takes back another's. What the step changed but has gone since (a removed spectrum or
// line) is skipped and logged. "Edited" means the history is not at its clean index: saving
// marks it clean; undoing back to it makes the document unedited.
//
// Windows, view models and views hold their project and its spectra read-only (a document hands
// out `shared_ptr<const Project>`, a project `shared_ptr<const Spectrum>`); the only write access
// is the `ProjectWriter` that the history hands to an edit's change, so a write that bypasses
// the history does not compile. Decoding, migration and import build projects before any history
// exists and write them directly.
//
// Threads: main thread only; background work computes on snapshots and applies its result here.
// A save encodes a snapshot that shares the project's spectra while the window goes on: before a
// write reaches one of them, the save is handed the spectrum as it was (`SnapshotSpectra`).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

/// The spectra of a snapshot that another thread reads in place (a save encoding them while the
/// window stays usable). Before the history lets anything write one of them, the reader is given
/// a copy of it as it was, unless it has read it already; one that it is reading at that moment
/// is waited for (the encoding of one spectrum). Each spectrum is let go once it has been read.
/// Thread safe.
class SnapshotSpectra {
public:
    explicit SnapshotSpectra(std::vector<std::shared_ptr<const Spectrum>> spectra);
    SnapshotSpectra(const SnapshotSpectra&) = delete;
    SnapshotSpectra& operator=(const SnapshotSpectra&) = delete;

    std::size_t size() const noexcept { return size_; }
    /// Reader: the i-th spectrum as it was when the snapshot was taken (none for none); it stays
    /// so until `endReading(i)`. Each i is read once.
    std::shared_ptr<const Spectrum> beginReading(std::size_t i);
    void endReading(std::size_t i);
    /// Writer: `spectrum` (or every spectrum) is about to be written.
    void willWrite(const Spectrum* spectrum);
    void willWriteAll();

private:
    enum class Phase : std::uint8_t { unread, copied, reading, read };
    void keep(std::size_t i, std::unique_lock<std::mutex>& lock);

    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable readEnded_;
    std::vector<std::shared_ptr<const Spectrum>> spectra_;
    std::vector<Phase> phases_;
};

/// The write access of one edit's change, made by the history only: the project and the spectra
/// the edit names.
class ProjectWriter {
public:
    Project& project() const noexcept { return project_; }
    /// The writable spectrum behind `spectrum`, which must be one the edit names (a fatal error
    /// otherwise: the step would not know the write, and undo would miss it).
    Spectrum& spectrum(const std::shared_ptr<const Spectrum>& spectrum) const { return *shared(spectrum); }
    std::shared_ptr<Spectrum> shared(const std::shared_ptr<const Spectrum>& spectrum) const;
    /// The project's list of spectra, writable (for an edit that reorders or removes spectra).
    std::vector<std::shared_ptr<Spectrum>> spectra() const;
    /// Sets the project's list to `spectra`, each of which must be in the list already (a
    /// reordered or shortened list; new spectra are added writable through `project()`).
    void setSpectra(const std::vector<std::shared_ptr<const Spectrum>>& spectra) const;

    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;

private:
    friend class ProjectEditHistory;
    ProjectWriter(ProjectEditHistory& history, Project& project, const std::vector<std::shared_ptr<const Spectrum>>& named)
        : history_(history), project_(project), named_(named) {}
    ProjectEditHistory& history_;
    Project& project_;
    const std::vector<std::shared_ptr<const Spectrum>>& named_;
};

/// One named change of a project.
struct ProjectEdit {
    /// The name of the undo step ("Clear Spectrum"); the Edit menu shows "Undo " + name.
    std::string name;
    /// The did-change notice of what changes; its will-change partner is sent before.
    ProjectStatus notice = ProjectStatus::Kind::projectDidChange;
    /// The spectra whose lines or stored values (SpectrumFields.hpp) the change writes.
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    /// Whether the change writes the project's stored values (ProjectFields.hpp) or the values of
    /// its spectrometer settings.
    bool changesSettings = false;
    /// Carries the change out with the model's operations. What it throws is passed on after the
    /// values it touched are restored; no step is recorded then.
    std::function<void(const ProjectWriter&)> change;
    /// Whether the change adds, removes or reorders the project's spectra.
    bool changesSpectrumList = false;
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
    /// Forgets every step (a document read again); the state counts as clean.
    void clear();
    /// True while an edit, undo or redo changes the project, so that observers of the project's
    /// notices can tell the history's own changes from others.
    bool isApplying() const noexcept { return applying_; }

    /// The current state is the one after `step` (none: before the first step), which the
    /// history may have moved on from: undoing or redoing back to it makes the document clean.
    /// A step no longer held leaves no clean state.
    void markClean(std::optional<std::uint64_t> step) noexcept;

    /// Follows `spectra`, read by another thread, as long as it lives: every write of the
    /// history's own (edit, undo, redo) first hands it what it is about to overwrite.
    void addReader(const std::shared_ptr<SnapshotSpectra>& spectra);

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

    State capture(const ProjectEdit& edit) const;
    /// Writes back what `state` holds where it differs from `other` (the state being left): the
    /// values, lines (by id) and list entries the step changed, nothing else.
    void restore(const State& state, const State& other, const std::string& name);
    void restoreSpectrumList(const std::vector<std::shared_ptr<Spectrum>>& state,
                             const std::vector<std::shared_ptr<Spectrum>>& other);
    void restoreSpectrum(const SpectrumState& state, const SpectrumState& other, const std::string& name);
    void restoreStep(const Step& step, const State& state, const State& other, Action action);
    /// Runs `edit`'s change as a write of no step of its own; gives what it touched before and after.
    std::pair<State, State> runUnrecorded(ProjectEdit& edit);

    std::shared_ptr<Project> project_;
    std::vector<Step> steps_;
    std::size_t index_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::optional<std::size_t> clean_ = 0;
    bool applying_ = false;
    friend class ProjectWriter;
    /// Hands the readers what a write of `spectrum` (none: of any spectrum) is about to overwrite.
    void willWrite(const Spectrum* spectrum);
    std::vector<std::weak_ptr<SnapshotSpectra>> readers_;
};

} // namespace velorametrics

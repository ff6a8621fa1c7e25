/*
 * Carries out the edits of a project and keeps them as steps that can be undone and redone. A
 * change writes through a `ProjectWriter`, whose recorder captures each part just before it is
 * handed out; the same parts are captured again afterwards, and the two states make the step. Undo
 * and redo write back only what differs between these states, merging it into whatever has been
 * written since. Edits can also run without a step of their own, or join the last one. Edits, undo
 * and redo belong on the main thread.
 */
#include "Velorametrics/Core/Project/ProjectEdit.hpp"

#include <algorithm>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/SpectraLoading.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

// The loaded catalog a read-only project hands out is read-only down to its cluster catalog; the
// document and a loading of its spectra give their project read-only, and a document keeps its
// project (no history is started behind the edits' back).
static_assert(std::is_same_v<decltype(std::declval<const chemistry::LineTypeLibrary&>().clusterTypeLibrary()),
                             std::shared_ptr<const chemistry::ClusterTypeLibrary>>);
static_assert(std::is_same_v<decltype(std::declval<const SpectraLoading&>().project()), std::shared_ptr<const Project>>);
static_assert(std::is_same_v<decltype(std::declval<const VelorametricsDocument&>().project), const std::shared_ptr<const Project>>);
static_assert(!std::is_assignable_v<decltype((std::declval<VelorametricsDocument&>().project)), std::shared_ptr<const Project>>);

// Gives the notice to send before a change from the one sent after it. A kind without a "will"
// form comes back unchanged, so observers then get the same notice before and after the change. A
// spectrometer notice must carry its instrument, which the "will" notice takes over.
ProjectStatus willChangeNotice(const ProjectStatus& didChange) {
    using Kind = ProjectStatus::Kind;
    switch (didChange.kind()) {
    case Kind::spectrometerDidChange: return ProjectStatus::spectrometerWillChange(*didChange.instrument());
    case Kind::projectDidChange: return Kind::projectWillChange;
    case Kind::selectionDidChange: return Kind::selectionWillChange;
    case Kind::spectraDidChange: return Kind::spectraWillChange;
    case Kind::spectrumDidChange: return Kind::spectrumWillChange;
    case Kind::stretchDidChange: return Kind::stretchWillChange;
    case Kind::linesDidChange: return Kind::linesWillChange;
    case Kind::lineParametersDidChange: return Kind::lineParametersWillChange;
    case Kind::lineShapesDidChange: return Kind::lineShapesWillChange;
    case Kind::spectraTimeRangeDidChange: return Kind::spectraTimeRangeWillChange;
    case Kind::lineCatalogDidChange: return Kind::lineCatalogWillChange;
    case Kind::clusterCatalogDidChange: return Kind::clusterCatalogWillChange;
    case Kind::clusterBackboneDidChange: return Kind::clusterBackboneWillChange;
    default: return didChange;
    }
}

namespace {

/// Resets a flag when the scope ends, also by an exception.
class Applying {
public:
    explicit Applying(bool& flag) : flag_(flag) { flag_ = true; }
    ~Applying() { flag_ = false; }
    // A copy would clear the flag when it went, while the first scope was still running.
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
};

} // namespace

// Whoever gets the whole project may write any setting or the list, so both are captured
// beforehand. The lines and values of the spectra are not: those have to be written through
// `shared`, or undo knows nothing of them.
Project& ProjectWriter::project() const {
    recorder_.settings();
    recorder_.spectrumList();
    return project_;
}

// Hands out a spectrum for writing, provided the edit named it beforehand; a null or unnamed one
// ends the program, as its change would escape the edit's declared extent.
std::shared_ptr<Spectrum> ProjectWriter::shared(const std::shared_ptr<const Spectrum>& spectrum) const {
    if (!spectrum || std::find(named_.begin(), named_.end(), spectrum) == named_.end())
        platform::fatalError("An edit wrote a spectrum that it does not name");
    // Every spectrum is made writable; the history's writer is the one place that hands that out.
    auto writable = std::const_pointer_cast<Spectrum>(spectrum);
    // Must come before the return: once the caller can write, the earlier values are lost to undo.
    recorder_.spectrum(writable);
    writable->noteValueWrite(); // a snapshot taken before is stale from here on
    return writable;
}

// Reorders the list or takes spectra out of it; new ones come in through `addSpectrum`. A null or
// a spectrum not in the current list is fatal.
void ProjectWriter::setSpectra(const std::vector<std::shared_ptr<const Spectrum>>& spectra) const {
    recorder_.spectrumList();
    const auto current = project_.writableSpectra();
    // Looked up by address: a campaign's list holds tens of thousands.
    std::unordered_set<const Spectrum*> held;
    held.reserve(current.size());
    for (const auto& spectrum : current) held.insert(spectrum.get());
    std::vector<std::shared_ptr<Spectrum>> list;
    list.reserve(spectra.size());
    for (const auto& spectrum : spectra) {
        if (!spectrum || !held.contains(spectrum.get()))
            platform::fatalError("An edit put a spectrum into the list that it does not hold");
        // Casting const away is sound here: the project's own list holds this same object as
        // writable.
        list.push_back(std::const_pointer_cast<Spectrum>(spectrum));
    }
    project_.setSpectra(std::move(list));
}

void ProjectWriter::addSpectrum(std::shared_ptr<Spectrum> spectrum) const {
    if (!spectrum) platform::fatalError("An edit added no spectrum");
    // Captured before the list is replaced, so that undo finds it without the new spectrum.
    recorder_.spectrumList();
    auto list = project_.writableSpectra();
    list.push_back(std::move(spectrum));
    project_.setSpectra(std::move(list));
}

// Checks that a history is there and belongs to `project`, the very same object and not an equal
// one. The result refers to the argument, so it must not outlive the pointer passed in.
const std::shared_ptr<ProjectEditHistory>& requireHistory(const std::shared_ptr<ProjectEditHistory>& history,
                                                          const std::shared_ptr<const Project>& project) {
    if (!history) platform::fatalError("A model of a project was made without the document's edit history");
    if (history->project() != project) platform::fatalError("A model of a project was given another project's edit history");
    return history;
}

ProjectEditHistory::ProjectEditHistory(std::shared_ptr<Project> project) : project_(std::move(project)) {}

/// Captures into a step's state what the writer hands out, each part once, before it is written.
class ProjectEditHistory::Recording final : public ProjectWriter::Recorder {
public:
    Recording(const Project& project, State& state) : project_(project), state_(state) {}
    // The first capture wins. A second request in the same edit may come after some writing, and
    // capturing again would record a half-changed spectrum as the state before.
    void spectrum(const std::shared_ptr<Spectrum>& spectrum) override {
        for (const auto& held : state_.spectra)
            if (held.spectrum == spectrum) return;
        state_.spectra.push_back(captureSpectrum(spectrum));
    }
    void settings() override {
        if (!state_.settings) state_.settings = captureSettings(project_);
    }
    void spectrumList() override {
        if (!state_.spectrumList) state_.spectrumList = captureList(project_);
    }

private:
    const Project& project_;
    State& state_;
};

// The state shares ownership of the spectrum, so one that an edit removed from the list lives on
// in its step and undo can put the same object back.
ProjectEditHistory::SpectrumState ProjectEditHistory::captureSpectrum(const std::shared_ptr<Spectrum>& spectrum) {
    return {spectrum, spectrum->lines(), spectrum->storedValues()};
}

// Taking the table's entries by pointer is enough, because a setting is changed by putting a new
// entry in the place of the old one, not by writing to it.
ProjectEditHistory::SettingsState ProjectEditHistory::captureSettings(const Project& project) {
    return {project.storedValues(), project.spectrometers()};
}

// Only the pointers and their order; a spectrum's own lines and values are captured separately.
std::vector<std::shared_ptr<Spectrum>> ProjectEditHistory::captureList(const Project& project) {
    return project.writableSpectra();
}

// Captures the parts `like` holds, as they are now. The spectra keep their order, which `restore`,
// `applyFollowing` and the comparison of two states rely on to pair them by position.
ProjectEditHistory::State ProjectEditHistory::captureAgain(const State& like) const {
    State state;
    if (like.spectrumList) state.spectrumList = captureList(*project_);
    for (const auto& held : like.spectra) state.spectra.push_back(captureSpectrum(held.spectrum));
    if (like.settings) state.settings = captureSettings(*project_);
    return state;
}

namespace {

// Two missing entries count as the same, one missing entry does not. Different objects are equal
// when both identity and values agree, so replacing an entry by an unchanged duplicate is no
// change.
bool sameEntry(const std::shared_ptr<const Spectrometer>& a, const std::shared_ptr<const Spectrometer>& b) {
    if (a == b) return true;
    return a && b && a->id == b->id && Spectrometer::sameValues(*a, *b);
}

} // namespace

bool ProjectEditHistory::SettingsState::operator==(const SettingsState& b) const {
    const SettingsState& a = *this;
    return a.values == b.values &&
           std::equal(a.spectrometers.begin(), a.spectrometers.end(), b.spectrometers.begin(), b.spectrometers.end(),
                      [](const auto& x, const auto& y) { return x.first == y.first && sameEntry(x.second, y.second); });
}

namespace {

// Position of the first entry with `id`, by a linear search; ids are expected to be unique within
// a list.
template <class T, class Id>
std::optional<std::size_t> positionOf(const std::vector<T>& items, const Id& id, const auto& idOf) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (idOf(items[i]) == id) return i;
    return std::nullopt;
}

/// Merges a step's change of a list into the current list, by id: entries the step added (in
/// `leaving`, not in `target`) go, entries it removed come back at their place in `target` (after
/// the entry that preceded them there, else first), entries it changed get `target`'s value.
/// Entries the step did not touch stay as they are now. Returns the ids of changed or removed
/// entries that are gone from the current list.
template <class T, class IdOf>
auto mergeByID(std::vector<T>& current, const std::vector<T>& target, const std::vector<T>& leaving, IdOf idOf) {
    using Id = std::decay_t<decltype(idOf(target.front()))>;
    std::vector<Id> gone;
    for (const auto& item : leaving)
        if (!positionOf(target, idOf(item), idOf))
            if (const auto at = positionOf(current, idOf(item), idOf))
                current.erase(current.begin() + static_cast<std::ptrdiff_t>(*at));
    // Going forward matters, since an entry put back serves as the anchor of the next. With target
    // A B C D, leaving A D and current A D E, B goes in after A and C after B, giving A B C D E;
    // the later E stays.
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto& item = target[i];
        const auto before = positionOf(leaving, idOf(item), idOf);
        if (before) {
            if (leaving[*before] == item) continue;
            if (const auto at = positionOf(current, idOf(item), idOf))
                current[*at] = item;
            else
                gone.push_back(idOf(item));
            continue;
        }
        // Already back by some other way: it keeps its present value and place.
        if (positionOf(current, idOf(item), idOf)) continue;
        std::size_t insertAt = 0;
        // Searches backwards for the nearest predecessor in `target` that is still in the current
        // list; when none is left, the entry goes to the front.
        for (std::size_t j = i; j-- > 0;)
            if (const auto at = positionOf(current, idOf(target[j]), idOf)) {
                insertAt = *at + 1;
                break;
            }
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(insertAt), item);
    }
    return gone;
}

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "ProjectEditHistory");
    return instance;
}

} // namespace

// Brings the list from `other` to `state`. While the list is still what the step left, it is
// replaced whole, order included. Otherwise the two are merged, which adds and removes spectra but
// moves none. With the address as id, an entry found in both lists cannot differ, so the merge
// reports nothing gone.
void ProjectEditHistory::restoreSpectrumList(const std::vector<std::shared_ptr<Spectrum>>& state,
                                             const std::vector<std::shared_ptr<Spectrum>>& other) {
    if (state == other) return;
    auto current = project_->writableSpectra();
    if (current == other) {
        project_->setSpectra(state);
        return;
    }
    mergeByID(current, state, other, [](const std::shared_ptr<Spectrum>& s) { return s.get(); });
    project_->setSpectra(std::move(current));
}

// Brings one spectrum from `other` to `state`. Lines the step did not change are not touched at
// all, so those written since stay.
void ProjectEditHistory::restoreSpectrum(const SpectrumState& state, const SpectrumState& other,
                                         const std::string& name) {
    Spectrum& spectrum = *state.spectrum;
    if (state.lines == other.lines) {
        spectrum.restoreStoredValues(state.values, other.values);
        return;
    }
    bool merged = false;
    std::vector<platform::UUID> gone;
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        if (lines == other.lines) {
            lines = state.lines; // nothing else wrote the lines since: they come back whole
            return;
        }
        merged = true;
        gone = mergeByID(lines, state.lines, other.lines, [](const Line& line) { return line.id; });
    });
    // After the lines and before the sums are worked out anew: the other way round, restored sums
    // could overwrite those of the merged lines.
    spectrum.restoreStoredValues(state.values, other.values);
    if (merged) {
        // The stored sums no longer describe the merged lines.
        spectrum.updateHeights();
        spectrum.updateArea();
        spectrum.updateTotalArea();
    }
    for (const auto& id : gone)
        logger().notice("\"{}\": line {} of spectrum \"{}\" has gone; it is not restored", name, id.uuidString(),
                        spectrum.name);
}

// Moves the project from `other`, the state being left, to `state`. Both must hold the same parts
// with the spectra in the same order, as `captureAgain` makes them. The list goes first, because
// the look-up of spectra below needs it as restored.
void ProjectEditHistory::restore(const State& state, const State& other, const std::string& name) {
    if (state.spectrumList && other.spectrumList) restoreSpectrumList(*state.spectrumList, *other.spectrumList);
    const auto spectra = project_->writableSpectra();
    for (std::size_t i = 0; i < state.spectra.size() && i < other.spectra.size(); ++i) {
        const SpectrumState& values = state.spectra[i];
        if (values == other.spectra[i]) continue;
        // Being absent rules a spectrum out only if the step left the list alone. When undoing
        // takes an added spectrum out again, its values are still put back, so that a redo starts
        // from the right ones.
        if (!state.spectrumList && std::find(spectra.begin(), spectra.end(), values.spectrum) == spectra.end()) {
            logger().notice("\"{}\": spectrum \"{}\" is no longer in the project; it is not restored", name,
                            values.spectrum->name);
            continue;
        }
        restoreSpectrum(values, other.spectra[i], name);
    }
    if (state.settings && other.settings) {
        const SettingsState& v = *state.settings;
        const SettingsState& o = *other.settings;
        Project& p = *project_;
        // Compares the step's two states, not the project's present identifier, so the catalogs
        // are reloaded only for a step that changed it.
        const bool catalogChanged = v.values.lineCatalogUUID != o.values.lineCatalogUUID;
        p.restoreStoredValues(v.values, o.values);
        // The entries the step changed come back; the others keep what was written since.
        for (const auto& [instrument, entry] : v.spectrometers) {
            const auto found = o.spectrometers.find(instrument);
            if (found != o.spectrometers.end() && sameEntry(found->second, entry)) continue;
            p.setSpectrometer(instrument, entry);
        }
        // Entries the step had added are taken out again.
        for (const auto& [instrument, entry] : o.spectrometers)
            if (!v.spectrometers.contains(instrument)) p.setSpectrometer(instrument, nullptr);
        // The loaded catalog follows its identifier (a failure is logged and keeps the default).
        if (catalogChanged) p.loadCatalogs();
    }
}

// Runs the edit between its two notices and records it as a step. Returns whether anything
// captured has changed; an edit without effect sends its notices but leaves the steps, and with
// them any redo, as they were.
bool ProjectEditHistory::apply(ProjectEdit edit) {
    platform::assertMainThread();
    State before;
    {
        Applying applying(applying_);
        project_->send(willChangeNotice(edit.notice));
        Recording recording(*project_, before);
        try {
            if (edit.change) edit.change(ProjectWriter(*project_, edit.spectra, recording));
        } catch (...) {
            // A failed change leaves the project as it was: the values it touched come back.
            restore(before, captureAgain(before), edit.name);
            // Sent after a failure too, so that observers told of a coming change also hear that
            // it is over.
            project_->send(edit.notice);
            throw;
        }
        project_->send(edit.notice);
    }
    // Taken after the closing notice, which is sent synchronously: what an observer writes in
    // reply to the captured parts becomes part of this step.
    State after = captureAgain(before);
    const bool changed = !(after == before);
    if (changed) {
        // A new edit drops the undone steps. With five steps and two undone, `index_` is 3: steps
        // 3 and 4 go, the new one takes position 3 and `index_` becomes 4. A clean mark of 5 is
        // cleared, one of 3 stays.
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(index_), steps_.end());
        if (clean_ && *clean_ > index_) clean_.reset(); // the saved state can no longer be reached
        steps_.push_back({nextSerial_++, edit.name, edit.notice, std::move(before), std::move(after)});
        ++index_;
        events.send({Action::applied, edit.name, edit.notice});
    }
    return changed;
}

// The shared core of `applyDerived` and `applyFollowing`: runs the change, which must be set,
// without notices or a step, and returns the states before and after it. If the change throws, the
// touched parts are restored and the exception goes on to the caller.
std::pair<ProjectEditHistory::State, ProjectEditHistory::State> ProjectEditHistory::run(ProjectEdit& edit) {
    State before;
    Applying applying(applying_);
    Recording recording(*project_, before);
    try {
        edit.change(ProjectWriter(*project_, edit.spectra, recording));
    } catch (...) {
        restore(before, captureAgain(before), edit.name);
        throw;
    }
    State after = captureAgain(before);
    return {std::move(before), std::move(after)};
}

void ProjectEditHistory::applyDerived(ProjectEdit edit) {
    platform::assertMainThread();
    if (!edit.change) return;
    // The returned states are dropped, so no step can undo this change by itself.
    run(edit);
}

// Serial of the newest step that is applied, not merely stored: after an undo it is that of the
// step before, and none once everything is undone.
std::optional<std::uint64_t> ProjectEditHistory::lastStep() const noexcept {
    if (index_ == 0) return std::nullopt;
    return steps_[index_ - 1].serial;
}

// Runs a change that belongs to an earlier step and makes it part of that step, provided it is
// still the last one applied. Otherwise the change is made all the same but not recorded, and the
// result is false.
bool ProjectEditHistory::applyFollowing(std::optional<std::uint64_t> step, ProjectEdit edit) {
    platform::assertMainThread();
    const bool joins = step && step == lastStep();
    if (!edit.change) return joins;
    auto [before, after] = run(edit);
    if (!joins) return false;
    // The step keeps what it found before it; what it leaves is now what the change left. What
    // the step did not touch itself it finds as the change found it.
    Step& joined = steps_[index_ - 1];
    for (std::size_t i = 0; i < after.spectra.size(); ++i) {
        auto held = std::find_if(joined.after.spectra.begin(), joined.after.spectra.end(),
                                 [&](const SpectrumState& s) { return s.spectrum == after.spectra[i].spectrum; });
        // The step touched this spectrum itself, so only its later state is replaced. If the step
        // took a value from 1 to 2 and this change takes it to 3, undo goes from 3 back to 1.
        if (held != joined.after.spectra.end()) {
            *held = std::move(after.spectra[i]);
        } else {
            // New to the step: both states are appended together, which keeps the two lists paired
            // by position.
            joined.before.spectra.push_back(std::move(before.spectra[i]));
            joined.after.spectra.push_back(std::move(after.spectra[i]));
        }
    }
    if (after.settings) {
        // Must be asked before the next line fills `after`, which would make the settings look as
        // if the step had held them from the start.
        if (!joined.after.settings) joined.before.settings = std::move(before.settings);
        joined.after.settings = std::move(after.settings);
    }
    if (after.spectrumList) {
        if (!joined.after.spectrumList) joined.before.spectrumList = std::move(before.spectrumList);
        joined.after.spectrumList = std::move(after.spectrumList);
    }
    return true;
}

std::optional<std::string> ProjectEditHistory::undoName() const {
    if (!canUndo()) return std::nullopt;
    // `index_` counts the applied steps, so the last applied one lies just below it and the next
    // to redo lies at it.
    return steps_[index_ - 1].name;
}

std::optional<std::string> ProjectEditHistory::redoName() const {
    if (!canRedo()) return std::nullopt;
    return steps_[index_].name;
}

// Restores one step in either direction, between the same notices as the edit itself. The event
// follows once the applying flag is cleared.
void ProjectEditHistory::restoreStep(const Step& step, const State& state, const State& other, Action action) {
    {
        Applying applying(applying_);
        project_->send(willChangeNotice(step.notice));
        restore(state, other, step.name);
        project_->send(step.notice);
    }
    events.send({action, step.name, step.notice});
}

void ProjectEditHistory::undo() {
    platform::assertMainThread();
    if (!canUndo()) return;
    // Moved before the restore, so that observers of its notices already find the history in its
    // new position.
    --index_;
    restoreStep(steps_[index_], steps_[index_].before, steps_[index_].after, Action::undone);
}

void ProjectEditHistory::redo() {
    platform::assertMainThread();
    if (!canRedo()) return;
    ++index_;
    // The mirror of undo: the step's `after` is the state to reach and its `before` the one being
    // left.
    restoreStep(steps_[index_ - 1], steps_[index_ - 1].after, steps_[index_ - 1].before, Action::redone);
}

// Marks the state right after the step with this serial as the saved one; none means the state
// before the first step. The mark is a count of applied steps, so the step at position 2 gives 3.
// If the step has been dropped meanwhile, no state is marked.
void ProjectEditHistory::markClean(std::optional<std::uint64_t> step) noexcept {
    if (!step) {
        clean_ = 0;
        return;
    }
    clean_.reset();
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].serial == *step) clean_ = i + 1;
}

// Forgets the steps but leaves the project as it is; its present state becomes the clean starting
// point. `nextSerial_` runs on, so a serial taken earlier cannot match a later step.
void ProjectEditHistory::clear() {
    steps_.clear();
    index_ = 0;
    clean_ = 0;
}

} // namespace velorametrics

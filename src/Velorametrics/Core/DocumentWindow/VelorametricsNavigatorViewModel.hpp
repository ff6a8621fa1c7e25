#pragma once

// The navigator of a document window: the list of the project's spectra and its selection. It is
// the one place where a window adds, removes, reorders and edits spectra. Each of these is a
// named edit of the document's history ("Add Spectrum", "Remove Spectrum", "Move Spectra",
// "Edit Spectrum"), bracketed by the project's `spectraWillChange` / `spectraDidChange` notices
// (a reorder too: it changes what the file stores), and undone and redone exactly; the list
// follows every undo and redo.
//
// Threads: main thread only. The project's list is read, changed as a copy and written back;
// this relies on every such change being made on the main thread.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/DocumentWindow/NavigatorMenuActions.hpp"

namespace velorametrics {

class ProjectWriter;

class Project;
class ProjectEditHistory;
class Spectrum;

/// How the import selection sheet ended: the project holding the chosen spectrum, a cancel by
/// the user, or a failure (the importer's error).
struct ImportSelectionOutcome {
    struct Cancelled {};
    std::variant<std::shared_ptr<const Project>, Cancelled, std::exception_ptr> value;

    static ImportSelectionOutcome success(std::shared_ptr<const Project> project) { return {std::move(project)}; }
    static ImportSelectionOutcome userCancelled() { return {Cancelled{}}; }
    static ImportSelectionOutcome failure(std::exception_ptr error) { return {std::move(error)}; }
};

class VelorametricsNavigatorViewModel : public NavigatorMenuActions,
                                        public std::enable_shared_from_this<VelorametricsNavigatorViewModel> {
public:
    static std::shared_ptr<VelorametricsNavigatorViewModel> make();
    /// A campaign's list is let go of on a worker.
    ~VelorametricsNavigatorViewModel();
    VelorametricsNavigatorViewModel(const VelorametricsNavigatorViewModel&) = delete;
    VelorametricsNavigatorViewModel& operator=(const VelorametricsNavigatorViewModel&) = delete;

    const std::shared_ptr<const Project>& project() const noexcept { return project_; }
    /// The listed spectra, in the project's order: the project's own objects.
    platform::Published<std::vector<std::shared_ptr<const Spectrum>>> spectra{std::vector<std::shared_ptr<const Spectrum>>{}};
    platform::Published<std::optional<platform::UUID>> selectedSpectrumID{std::nullopt};
    std::optional<platform::Alert> alert;
    platform::Published<bool> presentAlert{false};
    /// Identifiers the list is to scroll to.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// Sent before the model changes a listed spectrum in place (`replaceSpectrum`).
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// Lists the project's spectra, selects the first and follows the selection (each selected
    /// identifier is sent through `scrollToSubject`, the current one at once). The edits go
    /// through `history`, the document's (required with a project).
    void load(const std::shared_ptr<const Project>& project, std::shared_ptr<ProjectEditHistory> history);
    const std::shared_ptr<ProjectEditHistory>& history() const noexcept { return history_; }
    /// The first listed spectrum with this identifier.
    std::shared_ptr<const Spectrum> spectrum(const std::optional<platform::UUID>& id) const override;
    /// Adds a new "Untitled" spectrum.
    void addEmptySpectrum() override;
    /// Appends the spectrum to the project and the list, and selects it.
    void add(const std::shared_ptr<Spectrum>& spectrum);
    /// Adds the first spectrum of the chosen project, or shows the failure. A spectrum that the
    /// project already lists (the project created from the same file) is selected, not added.
    void importSelectionDidFinish(const ImportSelectionOutcome& outcome);
    /// The project read from a data set that the document's project is being created from: when
    /// its import selection finishes, the document's project takes over its settings as the
    /// selection left them (`Project::takeOverImported`), with the chosen spectrum.
    void setCreatingFrom(std::shared_ptr<const Project> carrier) { creatingFrom_ = std::move(carrier); }
    /// Selects a present identifier; none keeps the selection.
    void select(const std::optional<platform::UUID>& spectrumID);
    /// Moves the spectra at `offsets` before the one at `destination` (in the order before the move).
    void move(const std::set<std::size_t>& offsets, std::size_t destination);
    /// Removes the spectrum with this identifier and selects a neighbour.
    void remove(const std::shared_ptr<const Spectrum>& spectrum);
    /// Takes over the spectrum editor's result: the name, display flag and impact speed of
    /// `spectrum` (an edited copy, or the listed object itself) go into the listed spectrum of
    /// the same id as the edit "Edit Spectrum", between `spectraWillChange` and
    /// `spectraDidChange`. Nothing for none or for a spectrum the list does not hold.
    void replaceSpectrum(const std::shared_ptr<const Spectrum>& spectrum);
    /// Clears the alert once the user has confirmed it.
    void dismissAlert();
    /// Ends the following of the selection (the window closes).
    void close() { subscriptions_.clear(); }

    /// The selection once position `index` of the list is removed.
    std::optional<platform::UUID> selectionAfterRemoving(std::size_t index) const;

    /// Lists the project's spectra again (after an undo or redo); a selection that is no longer
    /// listed moves to the first spectrum.
    void relist();
    /// Lists the spectra of the file that joined the end of the project's list since the last
    /// listing, by themselves: the work grows with those alone, not with the project. Selects
    /// the first spectrum when none was selected. A list that an edit changed meanwhile is
    /// listed again whole.
    void listJoined();
    /// While `spectra` sends a list that grew only at its end, by `listJoined`: the number of
    /// spectra listed before. None for any other list sent.
    std::optional<std::size_t> joinedFrom() const noexcept { return joinedFrom_; }

private:
    std::shared_ptr<const Project> creatingFrom_;
    VelorametricsNavigatorViewModel() = default;
    void subscribeToSelection();
    /// Applies a change of the project's list of spectra (and of `touched`) as a named edit.
    void applyEdit(const char* name, std::vector<std::shared_ptr<const Spectrum>> touched,
                   std::function<void(const ProjectWriter&)> change);

    std::shared_ptr<const Project> project_;
    std::optional<std::size_t> joinedFrom_;
    /// An edit changed the project's list since it was last listed whole.
    bool listEdited_ = false;
    std::shared_ptr<ProjectEditHistory> history_;
    std::vector<platform::Cancellable> subscriptions_;
    platform::Cancellable historySubscription_;
};

} // namespace velorametrics

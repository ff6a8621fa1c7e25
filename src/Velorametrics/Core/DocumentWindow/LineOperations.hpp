#pragma once

// The line operations of a document window: refits, adding and removing lines, isotopologues,
// the line editor's and the mass resolution sheet's results, data sources, the cluster filter,
// and the project settings that refit the lines (instrument, stretch parameter, drift length).
// The main view model owns it (reached as `lineOperations()`); the operations work on the view
// model's loaded spectrum and read its rows. They change the spectrum only: the rows, the plot and
// the inspector follow the edit's notice, as they follow an undo.
//
// Changes: every operation that changes the project goes through the document's history of
// edits (`ProjectEditHistory`) as one named, undoable step with its project notice; a failure
// becomes the window's alert.
//
// Threads: every member runs on the main thread. The operations run one at a time, in the
// order asked, in a serial queue; work on lines runs on the worker executor on snapshots, and its
// result is applied only when the spectrum it started from is unchanged. Queued operations and
// tasks hold the view model weakly: releasing it ends them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/SerialOperationQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/LineTable/LineIdentificationSheets.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModelDetail.hpp"

namespace chemistry {
class LineType;
}

namespace velorametrics {

class LineTableRows;
class Line;
class Project;
class Spectrum;
class VelorametricsViewModel;
class VelorametricsViewModelPreferences;

class LineOperations {
public:
    using Done = std::function<void()>;

    /// The operations of `model`'s window; `model` owns them and outlives them.
    explicit LineOperations(VelorametricsViewModel& model);
    LineOperations(const LineOperations&) = delete;
    LineOperations& operator=(const LineOperations&) = delete;

    /// Whether an operation runs or waits.
    bool hasPendingOperations() const noexcept { return operations_.isBusy(); }
    /// Runs `done` once the operations asked for so far have ended, at once when none runs or
    /// waits (not at all when the view model goes first).
    void afterPendingOperations(Done done);
    /// Drops the waiting operations (the window closes).
    void cancelAll() { operations_.cancelAll(); }

    // ---- Project settings that refit -------------------------------------------------------------

    /// Gives the loaded spectrum the project's stretch parameter and refreshes times and rows.
    /// With `followsStep`, the edit step that moved the project's stretch parameter: the
    /// spectrum's change joins it while it is still the last step (see
    /// `ProjectEditHistory::applyFollowing`).
    void applyStretchParameter(Done done = {}, std::optional<std::uint64_t> followsStep = std::nullopt);
    /// Applies another instrument to the project and refits the lines.
    void changeInstrument(Instrument newInstrument, Done done = {});

    // ---- Row edits -----------------------------------------------------------------------------------

    LineDataSource selectedLineSource() const;
    /// Gives the selected line's isotopologue group the data source.
    void setSelectedLineSource(LineDataSource source);
    /// Ignores or uses the line of a visible row.
    void setIgnored(bool isIgnored, const std::optional<platform::UUID>& rowID);
    /// Removes the selected line from the spectrum and selects its neighbour.
    void removeSelectedLine();

    // ---- Lines -------------------------------------------------------------------------------------

    /// Refits all lines of the loaded spectrum.
    void updateLines(Done done = {});
    /// Gives every line the project's default line shape, then refits.
    void assignDefaultLineShape(Done done = {});
    /// Adds the isotopologue lines of every line.
    void addIsotopologues(Done done = {});
    /// Adds the missing isotopologue lines of a visible row's line.
    void addIsotopologuesOfRow(const std::optional<platform::UUID>& rowID, Done done = {});
    /// The cluster filter's result: these cluster types replace the project's removed ones, the
    /// rows' display selection is recomputed, filtering goes on and the plot follows.
    void setRemovedClusters(const std::vector<platform::UUID>& removedClusters);
    /// Gives the selected line's isotopologues the cluster ion of the group's most abundant type.
    void alignClusterType(Done done = {});
    /// Recomputes the selected line's shape.
    void updateSelectedLine();
    /// Removes every line of the loaded spectrum.
    void clearSpectrum();
    /// The panel for adding a line; its handler adds the chosen type.
    LineTypeSelectionRequest presentLineTypeSelection();
    /// Adds a line of the type with its isotopologue lines.
    void addLineType(const std::optional<chemistry::LineType>& lineType, Done done = {});
    /// The line editor over a copy of the row's line; none without a loaded spectrum.
    std::optional<LineEditorRequest> makeLineEditor(const LineTableRow& row);
    /// Stores the editor's line and carries its shape over to its isotopologue group, whose areas
    /// follow its area ÷ abundance.
    void edit(const LineTableRow& row, const Line& line, Done done = {});

    /// The mass resolution sheet at the row's line; its result sets the drift length.
    MassResolutionRequest makeMassResolutionView(const LineTableRow& row);
    /// Stores the drift length (metres) of the current instrument's spectrometer and refits;
    /// none, or a length that is not finite and > 0, changes nothing.
    void setDriftLength(std::optional<double> meters, Done done = {});

private:
    using Operation = std::function<void(LineOperations&, Done)>;

    /// Queues an operation; it runs when those before it have finished, while the view model lives.
    void enqueue(Operation operation, Done done);
    /// Applies an edit through the history; a failure becomes the alert with `failureTitle`.
    /// True when the edit was applied.
    bool applyEdit(ProjectEdit edit, const std::string& failureTitle);
    /// Runs `work` on the worker executor and hands its result to `apply` on the main thread
    /// while the view model lives.
    template <class Work, class Apply>
    void runInBackground(Work work, Apply apply);
    /// The view model's loaded spectrum.
    const std::shared_ptr<const Spectrum>& spectrum() const;

    void runUpdateLines(Done done);
    /// Refits the loaded spectrum as `prepare` (applied to snapshots of the spectrum and of the
    /// project) makes ready, then applies the edit `name`; `settle` applies the settings of the
    /// edit to the live project too.
    void runRefit(std::string name, std::function<void(Spectrum&, Project&)> prepare,
                  std::function<void(Project&)> settle, std::string failureTitle, Done done);
    using AddLines = std::function<std::vector<Line>(Spectrum&, const Project&)>;
    /// Adds the lines `add` gives on a snapshot, then applies them as the edit `name` with their
    /// rows; a failure is shown with the title.
    void runAddLines(std::string name, AddLines add, std::string failureTitle, Done done);
    void runAlignClusterType(Done done);
    void runEdit(const LineTableRow& row, const Line& line, Done done);

    VelorametricsViewModel& model_;
    // The parts of the view model that stay the same for its lifetime.
    LineTableRows* table_;
    std::shared_ptr<const Project> project_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<VelorametricsViewModelPreferences> preferences_;
    platform::SerialOperationQueue operations_;
};

} // namespace velorametrics

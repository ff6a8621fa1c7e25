#pragma once

// The main view model of a document window: the line table's rows of the selected spectrum
// (`table()`, a `LineTableRows`, with their selection, sort order, search and filter), the
// alert and dialog state, and the line operations the window offers. Its spectrum plot
// (`plot()`, a `SpectrumPlotRequests`) holds the plot settings, range, requests and data; every
// change of the rows asks it for a plot.
//
// Changes: every line operation changes the project through the document's history of edits
// (`ProjectEditHistory`): one named, undoable step with its project notice. The rows are the
// table's view of the loaded spectrum: after an edit, an undo or a redo they take fresh copies of
// the spectrum's lines; nothing is written from a row back into the spectrum.
//
// Threads: every member runs on the main thread. Work on lines (row building, refits,
// isotopologues, plot data) runs on the worker executor on snapshots of the spectrum and the
// project, and its result is applied on the main thread only when the spectrum it was computed
// from is unchanged (same revision); otherwise it is dropped. The line operations run one at a
// time in the window's serial queue. Loading a spectrum and the plot task are not operations:
// the newest request wins. The view model keeps nothing of itself alive: tasks, queued
// operations and subscriptions hold it weakly, so releasing it ends them.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Concurrency/SerialOperationQueue.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Application/VelorametricsAlert.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"
#include "Velorametrics/Core/LineTable/LineIdentificationSheets.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"
#include "Velorametrics/Core/LineTable/LineTableRows.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotRequests.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"

namespace velorametrics {

class Project;
class SpectraRefresh;
class Spectrum;

class VelorametricsViewModel : public std::enable_shared_from_this<VelorametricsViewModel> {
public:
    /// The confirmation dialogs the window shows.
    enum class Dialogs {
        presentClusterFilterDialog,
        presentUpdateLinesDialog,
        presentAssignDefaultLineShapeDialog,
        presentDynamicRangeDialog,
    };
    using Done = std::function<void()>;

    /// The view model of a project's window: the project's first spectrum as `spectrum`, its
    /// instrument and name. Starts nothing: the window calls `reload` with the selected spectrum.
    /// Edits go through `history`, the document's history of the project's edits (a history of
    /// its own when none is given).
    static std::shared_ptr<VelorametricsViewModel> make(std::shared_ptr<Project> project,
                                                        std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                                        std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                                                        std::shared_ptr<ProjectEditHistory> history = nullptr);
    ~VelorametricsViewModel();
    VelorametricsViewModel(const VelorametricsViewModel&) = delete;
    VelorametricsViewModel& operator=(const VelorametricsViewModel&) = delete;

    // ---- State the window reads and binds --------------------------------------------------

    /// The line table's rows of the loaded spectrum: sort order, search, filtering, selection.
    LineTableRows& table() const noexcept { return *table_; }
    /// The spectrum plot of the rows: its settings, range, requests and data.
    SpectrumPlotRequests& plot() const noexcept { return *plot_; }
    /// The instrument chosen in the window; a change is applied to the project.
    platform::Published<Instrument> instrument;
    platform::Published<std::string> windowTitle{std::string()};
    const std::optional<VelorametricsAlert>& alert() const noexcept { return alert_; }
    /// The window shows `alert()` while true; dismissing sets it false.
    platform::Published<bool> presentAlert{false};
    platform::Published<bool> presentAlertAndDismiss{false};
    platform::Published<std::optional<Dialogs>> presentDialog{std::nullopt};
    platform::Published<bool> showInspector{false};
    /// Set by every operation that changes the project's lines; never reset here.
    bool projectDidChange() const noexcept { return projectDidChange_; }
    /// Busy: a load, plot or line operation runs.
    platform::Published<bool> isProcessing{false};

    const std::shared_ptr<Project>& project() const noexcept { return project_; }
    const std::shared_ptr<Spectrum>& spectrum() const noexcept { return spectrum_; }
    const std::shared_ptr<VelorametricsViewModelPreferences>& preferences() const noexcept { return preferences_; }
    const std::shared_ptr<ProjectEditHistory>& history() const noexcept { return history_; }
    /// Whether a line operation runs or waits.
    bool hasPendingOperations() const noexcept { return operations_.isBusy(); }
    /// Ends the view model's work: cancels the load and the plot task, drops the waiting
    /// operations and ends every subscription (the window closes).
    void close();

    // ---- Loading and rows ------------------------------------------------------------------

    /// Loads the spectrum of this id in a cancellable task (a newer call cancels it, and a
    /// cancelled load publishes nothing); none empties the rows. The spectrum already loaded is
    /// not loaded again.
    void loadSpectrum(const std::optional<platform::UUID>& spectrumID);
    /// Brings the project's spectra up to date and loads `spectrum` (when it is not the current
    /// one), fits the plot range to the visible lines and makes the subscriptions.
    void reload(const std::shared_ptr<Spectrum>& spectrum, Done done = {});

    // ---- Filtering and plotting ------------------------------------------------------------

    /// Stores the filter setting, keeps the selection visible and asks for a plot.
    void setFiltering(bool isFiltering);
    /// Fits an empty stored range to the visible lines (mass ± 0.5), then asks for a plot.
    void refreshPlot();
    /// Exports the plot as one PDF page (white theme, the on-screen plot's size), written
    /// atomically; every export that writes no file shows the alert "Failed to write PDF".
    void savePDF(const std::filesystem::path& url, const std::shared_ptr<SpectrumPlotExportView>& plotView);

    // ---- Change subscriptions ----------------------------------------------------------------

    /// Follows the project's notices, the sort order, the plot theme, the instrument, the
    /// selection and the plot requests (debounced by 0.05 s).
    void setupSubscriptions();
    /// Gives the loaded spectrum the project's stretch parameter and refreshes times and rows.
    void applyStretchParameter(Done done = {});
    /// Applies another instrument to the project and refits the lines.
    void changeInstrument(Instrument newInstrument, Done done = {});

    // ---- Row edits ---------------------------------------------------------------------------

    LineDataSource selectedLineSource() const;
    /// Gives the selected line's isotopologue group the data source.
    void setSelectedLineSource(LineDataSource source);
    /// Ignores or uses the line of a visible row.
    void setIgnored(bool isIgnored, const std::optional<platform::UUID>& rowID);
    /// Removes the selected line from the spectrum and selects its neighbour.
    void removeSelectedLine();

    // ---- Line operations (one at a time, in the order asked) ------------------------------------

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
    struct LoadingState {
        enum class Kind { idle, isLoading, loaded };
        Kind kind = Kind::idle;
        std::optional<platform::UUID> id;
    };
    /// What a load computed: the rows of a snapshot of the spectrum, taken at `revision`, and the
    /// lines with the values the load derives (times of flight, strongest lines, mass groups);
    /// the refresh of every spectrum (cluster ions, and the updates of a reload) on snapshots.
    struct LoadResult {
        std::shared_ptr<Spectrum> spectrum;
        std::uint64_t revision = 0;
        std::shared_ptr<Spectrum> computed;
        std::vector<LineTableRow> rows;
        std::exception_ptr clusterIonError;
        std::shared_ptr<SpectraRefresh> refresh;
    };
    /// The spectrum an operation's background work started from, and its revision then.
    struct Target {
        std::shared_ptr<Spectrum> spectrum;
        std::uint64_t revision = 0;
        /// The spectrum has not changed since.
        bool isIntact() const;
    };
    using Operation = std::function<void(VelorametricsViewModel&, Done)>;

    VelorametricsViewModel(std::shared_ptr<Project> project, std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                           std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                           std::shared_ptr<ProjectEditHistory> history);

    void present();
    void fitPlotRange(bool onlyWhenEmpty);
    void reportFailure(const std::string& title, const std::exception_ptr& error);
    std::string spectrumIDText() const;

    /// Loads `spectrum` unless it is the loaded one; `finish` runs once its rows are in. With
    /// `updateSpectra` (a reload) the project's spectra are updated first.
    void startLoad(const std::shared_ptr<Spectrum>& spectrum, Done finish, bool updateSpectra = false);
    void finishLoad(const LoadResult& result, Done finish);
    /// Ends a reload whose load a newer request replaces: busy no more, its completion called.
    void abandonReload();
    void finishSetSpectrum(const std::shared_ptr<Spectrum>& loaded, std::vector<LineTableRow> rows, Done done);
    void handleStatus(const ProjectStatus& status);
    void handleHistory(const ProjectEditHistory::Event& event);

    /// Queues an operation; it runs when those before it have finished, while the view model lives.
    void enqueue(Operation operation, Done done);
    /// Applies an edit through the history; a failure becomes the alert with `failureTitle`.
    /// True when the edit was applied.
    bool applyEdit(ProjectEdit edit, const std::string& failureTitle);
    /// The loaded spectrum with its revision, for work that leaves the main thread.
    std::optional<Target> currentTarget() const;
    /// Runs `work` on the worker executor and hands its result to `apply` on the main thread
    /// while the view model lives.
    template <class Work, class Apply>
    void runInBackground(Work work, Apply apply);
    /// Gives the rows fresh copies of the loaded spectrum's lines and drops the rows of lines it
    /// no longer holds. Rows of lines it holds without a row are built in the background.
    void followSpectrum();
    void runUpdateLines(Done done);
    /// Refits the loaded spectrum as `prepare` (applied to snapshots of the spectrum and of the
    /// project) makes ready, then applies the edit `name`; `settle` applies the settings of the
    /// edit to the live project too.
    void runRefit(std::string name, std::function<void(Spectrum&, Project&)> prepare,
                  std::function<void(Project&)> settle, std::string failureTitle, Done done);
    void appendRows(std::vector<LineTableRow> added);
    using AddLines = std::function<std::vector<Line>(Spectrum&, const Project&)>;
    /// Adds the lines `add` gives on a snapshot, then applies them as the edit `name` with their
    /// rows; a failure is shown with the title.
    void runAddLines(std::string name, AddLines add, std::string failureTitle, Done done);
    void runAlignClusterType(Done done);
    void runEdit(const LineTableRow& row, const Line& line, Done done);

    std::shared_ptr<VelorametricsViewModelPreferences> preferences_;
    std::optional<VelorametricsAlert> alert_;
    bool projectDidChange_ = false;
    std::shared_ptr<Project> project_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<Spectrum> spectrum_;
    std::vector<platform::Cancellable> subscriptions_;
    platform::Cancellable historySubscription_;
    /// The instrument the project had when the window last applied or saw it.
    Instrument appliedInstrument_;
    std::unique_ptr<LineTableRows> table_;
    std::shared_ptr<SpectrumPlotRequests> plot_;
    platform::LatestTask<LoadResult> loader_;
    LoadingState loadingState_;
    /// The completion of a reload whose load is still running.
    Done pendingReload_;
    std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder_;
    platform::SerialOperationQueue operations_;
};

template <class Work, class Apply>
void VelorametricsViewModel::runInBackground(Work work, Apply apply) {
    platform::startTask(platform::workerExecutor(), std::move(work))
        .onCompletion([weak = weak_from_this(), apply = std::move(apply)](const auto& result) {
            if (auto self = weak.lock()) apply(*self, result);
        });
}

} // namespace velorametrics

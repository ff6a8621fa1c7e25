#pragma once

// The main view model of a document window: the line table's rows of the selected spectrum
// (`table()`, a `LineTableRows`, with their selection, sort order, search and filter), the
// loading of a spectrum, and the alert and dialog state. Its spectrum plot (`plot()`, a
// `SpectrumPlotRequests`) holds the plot settings, range, requests and data; every change of the
// rows asks it for a plot. The line operations the window offers are `lineOperations()`.
//
// Changes: every line operation changes the project through the document's history of edits
// (`ProjectEditHistory`): one named, undoable step with its project notice. The rows are the
// table's view of the loaded spectrum, rebuilt from it on every step of the history (an edit, an
// undo or a redo alike, from this window or another): line copies, ignore and display flags (one
// rule, `Line::shouldBeSelected`), shares of the spectrum's area, the selection and the plot. No
// operation patches a row, and nothing is written from a row back into the spectrum.
//
// Threads: every member runs on the main thread. Work on lines (row building, refits,
// isotopologues, plot data) runs on the worker executor on snapshots of the spectrum and the
// project, and its result is applied on the main thread only when the spectrum it was computed
// from is unchanged (same revision); otherwise it is dropped. The line operations run one at a
// time in the window's serial queue. Loading a spectrum and the plot task are not operations:
// the newest request wins. The view model keeps nothing of itself alive: tasks, queued
// operations and subscriptions hold it weakly, so releasing it ends them.

#include <cstdint>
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
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"
#include "Velorametrics/Core/LineTable/LineIdentificationSheets.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"
#include "Velorametrics/Core/LineTable/LineTableRows.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumPlotRequests.hpp"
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
    /// Edits go through `history`, the document's history of the project's edits (required).
    static std::shared_ptr<VelorametricsViewModel> make(std::shared_ptr<const Project> project,
                                                        std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                                        std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                                                        std::shared_ptr<ProjectEditHistory> history);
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
    const std::optional<platform::Alert>& alert() const noexcept { return alert_; }
    /// The window shows `alert()` while true; dismissing sets it false.
    platform::Published<bool> presentAlert{false};
    platform::Published<bool> presentAlertAndDismiss{false};
    platform::Published<std::optional<Dialogs>> presentDialog{std::nullopt};
    platform::Published<bool> showInspector{false};
    /// Busy: a load, plot or line operation runs.
    platform::Published<bool> isProcessing{false};

    const std::shared_ptr<const Project>& project() const noexcept { return project_; }
    const std::shared_ptr<const Spectrum>& spectrum() const noexcept { return spectrum_; }
    const std::shared_ptr<VelorametricsViewModelPreferences>& preferences() const noexcept { return preferences_; }
    const std::shared_ptr<ProjectEditHistory>& history() const noexcept { return history_; }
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
    void reload(const std::shared_ptr<const Spectrum>& spectrum, Done done = {});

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

    // ---- Line operations ----------------------------------------------------------------------

    /// The window's line operations on the loaded spectrum and its rows.
    LineOperations& lineOperations() const noexcept { return *lineOperations_; }

private:
    // The operations read and change the loaded spectrum, its rows and the window's alert.
    friend class LineOperations;

    struct LoadingState {
        enum class Kind { idle, isLoading, loaded };
        Kind kind = Kind::idle;
        std::optional<platform::UUID> id;
    };
    /// What a load computed: the rows of a snapshot of the spectrum, taken at `revision`, and the
    /// lines with the values the load derives (times of flight, strongest lines, mass groups);
    /// the refresh of every spectrum on snapshots (the updates of a reload; none for a load).
    struct LoadResult {
        std::shared_ptr<const Spectrum> spectrum;
        std::uint64_t revision = 0;
        std::shared_ptr<Spectrum> computed;
        std::vector<LineTableRow> rows;
        std::shared_ptr<SpectraRefresh> refresh;
    };
    /// The spectrum an operation's background work started from, and its revision then.
    struct Target {
        std::shared_ptr<const Spectrum> spectrum;
        std::uint64_t revision = 0;
        /// The spectrum has not changed since.
        bool isIntact() const;
    };

    VelorametricsViewModel(std::shared_ptr<const Project> project, std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                           std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                           std::shared_ptr<ProjectEditHistory> history);

    void present();
    void fitPlotRange(bool onlyWhenEmpty);
    void reportFailure(const std::string& title, const std::exception_ptr& error);
    /// Shows what the project says of a line catalog gone from the reference database, once
    /// for each time it falls back.
    void presentCatalogFallback();
    std::string spectrumIDText() const;

    /// Loads `spectrum` unless it is the loaded one; `finish` runs once its rows are in. With
    /// `updateSpectra` (a reload) the project's spectra are updated first.
    void startLoad(const std::shared_ptr<const Spectrum>& spectrum, Done finish, bool updateSpectra = false);
    void finishLoad(const LoadResult& result, Done finish);
    /// Ends a reload whose load a newer request replaces: busy no more, its completion called.
    void abandonReload();
    void finishSetSpectrum(const std::shared_ptr<const Spectrum>& loaded, std::vector<LineTableRow> rows, Done done);
    void handleStatus(const ProjectStatus& status);
    void handleHistory(const ProjectEditHistory::Event& event);

    /// The loaded spectrum with its revision, for work that leaves the main thread.
    std::optional<Target> currentTarget() const;
    /// Rebuilds the rows from the loaded spectrum: fresh line copies, flags and area shares, the
    /// rows of lines it no longer holds dropped, the selection kept visible and the plot asked
    /// for. Rows of lines it holds without a row come from `offerRows`, else are built in the
    /// background.
    void followSpectrum();
    /// Rows an operation built with the lines it is about to add, for the rebuild its edit brings.
    void offerRows(std::vector<LineTableRow> rows) { offeredRows_ = std::move(rows); }

    std::shared_ptr<VelorametricsViewModelPreferences> preferences_;
    std::optional<platform::Alert> alert_;
    std::optional<platform::UserAlert> catalogFallbackShown_;
    std::shared_ptr<const Project> project_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<const Spectrum> spectrum_;
    std::vector<platform::Cancellable> subscriptions_;
    platform::Cancellable historySubscription_;
    /// The instrument the project had when the window last applied or saw it.
    Instrument appliedInstrument_;
    /// The project's stretch parameter from which the window last derived the current spectrum's
    /// times of flight (none since the spectrum loaded): an undone or redone edit that moves the
    /// project's stretch parameter away from it, and leaves the spectrum holding it, derives them
    /// again, as the edit itself did.
    std::optional<double> derivedStretch_;
    /// The project's stretch parameter after the last edit, undo or redo, and the last applied
    /// step that moved it: the step the spectrum's new stretch and times join.
    std::optional<double> stretchSeen_;
    std::optional<std::uint64_t> stretchStep_;
    std::unique_ptr<LineTableRows> table_;
    std::vector<LineTableRow> offeredRows_;
    /// The spectrum whose rows the table holds (none before its first load and after one of no
    /// spectrum): only those rows follow its changes.
    std::optional<platform::UUID> rowsOf_;
    std::shared_ptr<SpectrumPlotRequests> plot_;
    platform::LatestTask<LoadResult> loader_;
    LoadingState loadingState_;
    /// The completion of a reload whose load is still running.
    Done pendingReload_;
    std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder_;
    std::unique_ptr<LineOperations> lineOperations_;
};

} // namespace velorametrics

/*
 * Drives a document window for one project: it loads a spectrum into table rows, tracks the
 * selection and has plot data built on a worker. A load goes through setSpectrum with the
 * subscriptions taken down, and they are set up again before the plot is requested. Plot requests
 * leave through present, and a debounced subscription turns them into a task that stops the one
 * before. Row edits, stretch changes and instrument changes wait in a queue that runs one
 * operation at a time, so each operation must call its finish callback on every path. rows_ holds
 * all lines; filteredRows derives the visible ones.
 */
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Model/Lines/LineArray.hpp"
#include "Velorametrics/Model/ModelLogging.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/ViewModels/SpectrumRows.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModelDetail.hpp"

namespace velorametrics {

namespace detail {

// The logger is built on the first call, so it does not depend on the order in which static
// objects of different files are initialised.
const platform::Logger& viewModelLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsViewModel");
    return instance;
}

const platform::Logger& viewModelProjectLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsViewModel+Project");
    return instance;
}

} // namespace detail

using detail::viewModelLogger;
using detail::viewModelProjectLogger;

namespace {

// Spectra are compared by ID, not by address. Two null pointers count as the same, one null
// pointer as different.
bool sameSpectrum(const std::shared_ptr<Spectrum>& a, const std::shared_ptr<Spectrum>& b) {
    if (!a || !b) return !a && !b;
    return a->id() == b->id();
}

/// The smallest and largest mass of the rows' lines; none without a row.
std::optional<dataplot::PlotRange> massSpan(const std::vector<LineTableRow>& rows) {
    if (rows.empty()) return std::nullopt;
    // Starting at plus and minus infinity lets the first row set both ends. A single row of mass
    // 56 gives the span 56 to 56.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const auto& row : rows) {
        lowest = std::min(lowest, row.mass());
        highest = std::max(highest, row.mass());
    }
    return dataplot::PlotRange(lowest, highest);
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

VelorametricsViewModel::VelorametricsViewModel(std::shared_ptr<Project> project,
                                               std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                               std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder)
    : instrument(project->instrument), preferences_(std::move(preferences)), project_(std::move(project)),
      plotDataBuilder_(std::move(plotDataBuilder)) {
    // The first spectrum becomes current, but no rows are made and nothing is subscribed here;
    // loading does both.
    const auto spectra = project_->spectra();
    spectrum_ = spectra.empty() ? nullptr : spectra.front();
    windowTitle.send(project_->projectName);
}

VelorametricsViewModel::~VelorametricsViewModel() = default;

// The object must be owned by a shared_ptr, because queued work calls shared_from_this, which
// throws std::bad_weak_ptr without such an owner.
std::shared_ptr<VelorametricsViewModel>
VelorametricsViewModel::make(std::shared_ptr<Project> project, std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                             std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder) {
    return std::shared_ptr<VelorametricsViewModel>(
        new VelorametricsViewModel(std::move(project), std::move(preferences), std::move(plotDataBuilder)));
}

// ---- Rows -----------------------------------------------------------------------------------

void VelorametricsViewModel::setRows(std::vector<LineTableRow> rows) {
    rows_ = std::move(rows);
    publishRows();
}

// The signal carries no rows, so receivers ask for them again. Code that edits rows_ in place has
// to call this afterwards, or the table keeps its old list.
void VelorametricsViewModel::publishRows() { rowsDidChange.send(std::monostate{}); }

// The pointer leads into rows_ and must not be kept: replacing or erasing rows can invalidate it,
// and sorting can put another row in its place.
LineTableRow* VelorametricsViewModel::rowWithID(const platform::UUID& id) {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const LineTableRow& row) { return row.id() == id; });
    return it == rows_.end() ? nullptr : &*it;
}

// selectedRow_ is a copy, so its place in rows_ is looked up by ID each time. There is no index
// when the row has since been removed.
std::optional<std::size_t> VelorametricsViewModel::selectedRowIndex() const {
    if (!selectedRow_) return std::nullopt;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id() == selectedRow_->id()) return i;
    return std::nullopt;
}

void VelorametricsViewModel::sortRowsInPlace() {
    sortRows(rows_, sortOrder.value());
    publishRows();
}

// An ignored row is hidden whatever the other settings say. With filtering on, only rows flagged
// as selected pass. The search text is matched case-sensitively against name and molecule, so "fe"
// does not find "Fe", and an empty text lets all remaining rows through. The order of rows_ is
// kept.
std::vector<LineTableRow> VelorametricsViewModel::filteredRows() const {
    const std::string text = search.value();
    const bool filtering = project_->isFiltering;
    std::vector<LineTableRow> visible;
    for (const auto& row : rows_) {
        if (row.isIgnored) continue;
        if (filtering && !row.isSelected) continue;
        if (!text.empty() && row.name.find(text) == std::string::npos && row.molecule.find(text) == std::string::npos)
            continue;
        visible.push_back(row);
    }
    return visible;
}

// A selection that is still visible is left alone. Otherwise the first visible row takes its
// place, or none if nothing is visible, and the copy and the published ID are set together.
void VelorametricsViewModel::validateSelection() {
    const auto visible = filteredRows();
    if (selectedRow_ && std::any_of(visible.begin(), visible.end(),
                                    [&](const LineTableRow& row) { return row.id() == selectedRow_->id(); }))
        return;
    if (visible.empty()) {
        selectedRow_.reset();
        selectedRowID.send(std::nullopt);
    } else {
        selectedRow_ = visible.front();
        selectedRowID.send(visible.front().id());
    }
}

// A null ID does not clear the selection, and the ID of a hidden or unknown row changes nothing.
void VelorametricsViewModel::selectRow(const std::optional<platform::UUID>& lineID) {
    if (!lineID) return;
    for (const auto& row : filteredRows())
        if (row.id() == *lineID) {
            selectedRowID.send(lineID);
            selectedRow_ = row;
            return;
        }
}

// ---- Loading ----------------------------------------------------------------------------------

void VelorametricsViewModel::loadSpectrum(const std::optional<platform::UUID>& spectrumID) {
    switch (loadingState_.kind) {
    // Any load under way is stopped, even one for the same ID, which then starts afresh. Only a
    // completed load of the same ID makes the request a no-op.
    case LoadingState::Kind::isLoading: loadingState_.task->request_stop(); break;
    case LoadingState::Kind::loaded:
        if (loadingState_.id == spectrumID) return;
        break;
    case LoadingState::Kind::idle: break;
    }
    if (spectrumID) {
        auto task = std::make_shared<std::stop_source>();
        // The state is set before the work is queued, so a further request can find this task and
        // stop it.
        loadingState_ = {LoadingState::Kind::isLoading, spectrumID, task};
        platform::mainQueue()->execute([self = shared_from_this(), id = *spectrumID, task] { self->runLoad(id, task); });
        return;
    }
    setRows({});
    // Having no spectrum is recorded as loaded too, so a second request for none returns early.
    loadingState_ = {LoadingState::Kind::loaded, std::nullopt, nullptr};
    refreshPlot();
}

void VelorametricsViewModel::runLoad(platform::UUID id, std::shared_ptr<std::stop_source> task) {
    // The task may have been stopped while it waited in the queue; it must then leave the
    // subscriptions of a newer load alone.
    if (task->stop_requested()) return;
    // Without subscriptions, the signals sent during the load do not start plots or re-sort
    // half-prepared rows.
    subscriptions_.clear();
    const auto next = findSpectrum(project_->spectra(), id);
    // The callback captures the view model strongly, which keeps it alive until the load ends. It
    // checks the stop request again, because after a stop loadingState_ belongs to the newer
    // request and must not be overwritten.
    setSpectrum(next, task->get_token(), [self = shared_from_this(), id, task] {
        if (task->stop_requested()) return;
        self->loadingState_ = {LoadingState::Kind::loaded, id, nullptr};
        viewModelLogger().debug("loaded spectrum {}", id.uuidString());
        self->setupSubscriptions();
        self->refreshPlot();
    });
}

// Makes the spectrum current and builds its rows in stages: cluster ions on a worker, then times
// of flight, then rows on a worker, then finishSetSpectrum. Each path calls done, which callers
// rely on to restore subscriptions and finish queued operations. For the spectrum that is already
// current, done runs at once and the rows stay as they are.
void VelorametricsViewModel::setSpectrum(const std::shared_ptr<Spectrum>& next, std::stop_token stop, Done done) {
    if (sameSpectrum(spectrum_, next)) {
        done();
        return;
    }
    // The spectrum becomes current before the slow stages, which lets cancelLoading tell whether a
    // newer load has replaced it.
    spectrum_ = next;
    auto self = shared_from_this();
    auto project = project_;
    platform::startTask(platform::workerExecutor(), [project, stop] { project->assignClusterIons(stop); })
        .onCompletion([self, next, stop, done](const platform::TaskResult<void>& clusterIons) {
            // A failure here raises an alert but does not end the load; rows are still built. A
            // cancellation raises no alert.
            if (!clusterIons.succeeded() && !clusterIons.wasCancelled()) {
                self->alert_ = VelorametricsAlert("Failed to update cluster ions", clusterIons.error());
                // Set, not toggled: toggling would hide an alert already shown.
                self->presentAlert.send(true);
            }
            // A project without spectra ends here with the selection cleared and no rows built.
            if (self->project_->spectra().empty()) {
                self->selectedRowID.send(std::nullopt);
                done();
                return;
            }
            // The stop request is checked between stages, since a newer load may have arrived
            // while the worker was busy.
            if (stop.stop_requested()) {
                self->cancelLoading(next);
                done();
                return;
            }
            // With no spectrum to show, the last step still runs with an empty list, so old rows
            // and the old selection disappear.
            if (!next) {
                self->finishSetSpectrum(next, {}, done);
                return;
            }
            next->updateTimesOfFlight().onCompletion([self, next, stop, done](const platform::TaskResult<void>&) {
                if (stop.stop_requested()) {
                    self->cancelLoading(next);
                    done();
                    return;
                }
                // The lines are fetched only after the times of flight have been updated, and the
                // worker gets them as an argument.
                const auto lines = next->lines();
                auto project = self->project_;
                platform::startTask(platform::workerExecutor(),
                                    [next, lines, project, stop] { return makeRows(*next, lines, *project, stop); })
                    .onCompletion([self, next, done](const platform::TaskResult<std::vector<LineTableRow>>& rows) {
                        // If building the rows fails, the table becomes empty instead of keeping
                        // the rows of the previous spectrum.
                        self->finishSetSpectrum(next, rows.succeeded() ? rows.value() : std::vector<LineTableRow>{},
                                                done);
                    });
            });
        });
}

void VelorametricsViewModel::finishSetSpectrum(const std::shared_ptr<Spectrum>& loaded, std::vector<LineTableRow> rows,
                                               Done done) {
    // The count is taken now because the vector is moved away below.
    const auto count = rows.size();
    // Sorting comes before publishing, so the table receives the rows in order and the first
    // visible one in that order is selected.
    sortRows(rows, sortOrder.value());
    setRows(std::move(rows));
    const auto visible = filteredRows();
    selectedRowID.send(visible.empty() ? std::nullopt : std::optional<platform::UUID>(visible.front().id()));
    viewModelLogger().debug("created {} rows for spectrum {}", count, loaded ? loaded->id().uuidString() : "nil");
    done();
}

void VelorametricsViewModel::cancelLoading(const std::shared_ptr<Spectrum>& loading) {
    viewModelLogger().debug("loading spectrum {} got cancelled", loading ? loading->id().uuidString() : "nil");
    // A newer load may have made its own spectrum current meanwhile; that one stays.
    if (!sameSpectrum(spectrum_, loading)) return;
    // With the spectrum cleared, a later request for the same ID loads it again; left in place,
    // setSpectrum would take it as already current and return at once.
    spectrum_.reset();
    selectedRowID.send(std::nullopt);
}

// Brings the project, its spectra and the window title up to date again. The empty stop token
// never reports a stop, so this load cannot be cancelled.
void VelorametricsViewModel::reload(const std::shared_ptr<Spectrum>& next, Done done) {
    subscriptions_.clear();
    isProcessing.send(true);
    project_->instrument = instrument.value();
    for (const auto& spectrum : project_->spectra()) spectrum->update();
    setSpectrum(next, {}, [self = shared_from_this(), done] {
        // The range is fitted again even if it is not empty, since the masses may have changed. A
        // pinned range is derived from the selected line and needs no fitting.
        if (!self->preferences_->pinsPlotRangeToLine()) self->fitPlotRange(false);
        self->windowTitle.send(self->project_->projectName);
        self->isProcessing.send(false);
        // Subscribing comes before the plot request, because the subscription to presentPlot is
        // what starts the plot task.
        self->setupSubscriptions();
        self->refreshPlot();
        if (done) done();
    });
}

// ---- Plot range and plot task ---------------------------------------------------------------------

dataplot::PlotRange VelorametricsViewModel::plotRange() const {
    // The unpinned range is stored in the project; the pinned one is computed on each call from
    // the selected row.
    if (!preferences_->pinsPlotRangeToLine()) return project_->plotRange;
    try {
        return plotRangeFor(selectedRow_ ? std::optional<Line>(selectedRow_->line) : std::nullopt);
    } catch (const std::exception& error) {
        viewModelProjectLogger().error("Failed to get plot range for line: {}", error.what());
        // An error yields a zero-width range instead of an exception, so callers need no handling
        // of their own.
        return dataplot::PlotRange(0.0, 0.0);
    }
}

// Has no effect while the range is pinned. A bound beyond the other one swaps roles with it: for a
// stored range of 10 to 50, a new lower bound of 60 gives 50 to 60, so the range is never
// reversed.
void VelorametricsViewModel::setPlotRangeLowerBound(double value) {
    if (preferences_->pinsPlotRangeToLine()) return;
    const double upper = project_->plotRange.x1;
    project_->plotRange = dataplot::PlotRange(std::min(value, upper), std::max(value, upper));
}

void VelorametricsViewModel::setPlotRangeUpperBound(double value) {
    if (preferences_->pinsPlotRangeToLine()) return;
    const double lower = project_->plotRange.x0;
    project_->plotRange = dataplot::PlotRange(std::min(lower, value), std::max(lower, value));
}

// Finds the mass range in which the line and its neighbours of the same nominal mass rise above a
// low level. Without a line, a peak height or a spectrum the result is 0 to 0.
dataplot::PlotRange VelorametricsViewModel::plotRangeFor(const std::optional<Line>& line) const {
    const dataplot::PlotRange none(0.0, 0.0);
    if (!line) return none;
    std::optional<double> height;
    try {
        // A peak height that throws is treated like one that has no value.
        height = line->shapeModel.peakHeight(line->shapeParameter, peakHeightTolerance);
    } catch (const std::exception&) {
    }
    if (!height || !spectrum_) return none;
    // The smaller limit wins. With a height of 0.5 and a minimum abundance of 0.01, the candidates
    // are 0.005 and 0.001, so the level is 0.001.
    const double level = std::min(*height / 100.0, project_->minimumAbundance / 10.0);
    const double stretch = spectrum_->stretchParameter;
    // A mass that is not finite has no nominal mass: no line is a candidate then.
    const auto nominal = integerMass(line->mass());
    std::vector<double> times;
    if (nominal)
        for (const auto& row : rows_) {
            // Candidates come from all rows, including those hidden by the search text or the
            // filter.
            if (integerMass(row.mass()) != nominal) continue;
            if (const auto found = row.line.shapeModel.computeTime(level, row.line.shapeParameter))
                times.insert(times.end(), found->begin(), found->end());
        }
    if (times.empty()) {
        // Without any times the range is centred on the line. At mass 100 a deltaMass of 0.02
        // gives 99.9 to 100.1, and without a deltaMass the range is 99.5 to 100.5.
        const double halfWidth = line->deltaMass ? 5.0 * *line->deltaMass : 0.5;
        return dataplot::PlotRange(line->mass() - halfWidth, line->mass() + halfWidth);
    }
    const auto [tmin, tmax] = std::minmax_element(times.begin(), times.end());
    // Mass is the square of time over stretch. With a stretch of 2, times of 20 and 22 give masses
    // 100 and 121; the padding is 0.3 times 21, or 6.3, and the range is 93.7 to 127.3.
    const double lower = std::pow(*tmin / stretch, 2), upper = std::pow(*tmax / stretch, 2);
    const double pad = 0.3 * (upper - lower);
    return dataplot::PlotRange(lower - pad, upper + pad);
}

// Fits the stored range to the visible rows with half a mass unit on each side: masses from 50 to
// 120 give 49.5 to 120.5. When no row is visible the stored range stays.
void VelorametricsViewModel::fitPlotRange(bool onlyWhenEmpty) {
    if (onlyWhenEmpty && !plotRange().isEmpty()) return;
    if (const auto span = massSpan(filteredRows()))
        project_->plotRange = dataplot::PlotRange(span->x0 - 0.5, span->x1 + 0.5);
}

void VelorametricsViewModel::setFiltering(bool isFiltering) {
    project_->isFiltering = isFiltering;
    // The selection is checked only after the flag has changed, because filteredRows reads that
    // flag.
    validateSelection();
    refreshPlot();
}

bool VelorametricsViewModel::showLineLabels() const { return preferences_->showLineLabels(); }

void VelorametricsViewModel::setShowLineLabels(bool on) {
    preferences_->setShowLineLabels(on);
    // Label settings do not affect the range, so a new plot is requested without fitting it.
    present();
}

bool VelorametricsViewModel::onlyLabelMajor() const { return preferences_->onlyLabelMajor(); }

void VelorametricsViewModel::setOnlyLabelMajor(bool on) {
    preferences_->setOnlyLabelMajor(on);
    present();
}

bool VelorametricsViewModel::restrictToDynamicRange() const { return preferences_->restrictToDynamicRange(); }

void VelorametricsViewModel::setRestrictToDynamicRange(bool on) {
    preferences_->setRestrictToDynamicRange(on);
    present();
}

bool VelorametricsViewModel::pinsPlotRangeToLine() const { return preferences_->pinsPlotRangeToLine(); }

void VelorametricsViewModel::setPinsPlotRangeToLine(bool on) {
    preferences_->setPinsPlotRangeToLine(on);
    // Pinning decides where the range comes from, so an empty stored range is fitted when pinning
    // is turned off.
    refreshPlot();
}

void VelorametricsViewModel::applyDynamicRange(double dynamicRange) {
    // The plot's baseline can be one over this value, so zero, negative, infinite and NaN values
    // are refused and the previous one is kept.
    if (!std::isfinite(dynamicRange) || dynamicRange <= 0.0) {
        viewModelLogger().error("dynamic range {} refused: not finite and > 0", dynamicRange);
        return;
    }
    project_->dynamicRange = dynamicRange;
    present();
}

void VelorametricsViewModel::refreshPlot() {
    // Only an empty range is fitted, so a range that was set by hand survives a refresh.
    if (!preferences_->pinsPlotRangeToLine()) fitPlotRange(true);
    present();
}

void VelorametricsViewModel::present() { presentPlot.send(filteredRows()); }

std::string VelorametricsViewModel::spectrumIDText() const { return spectrum_ ? spectrum_->id().uuidString() : "nil"; }

void VelorametricsViewModel::startPlotTask(const std::vector<LineTableRow>&) {
    // One plot task counts at a time: the earlier one is asked to stop before the new one takes
    // its place in plotTask_.
    if (plotTask_) plotTask_->request_stop();
    auto task = std::make_shared<std::stop_source>();
    plotTask_ = task;
    platform::mainQueue()->execute(
        [self = shared_from_this(), task, id = spectrumIDText()] { self->runPlotTask(task, id); });
}

void VelorametricsViewModel::runPlotTask(std::shared_ptr<std::stop_source> task, std::string spectrumID) {
    // A task replaced while still queued ends here, before it touches the processing state.
    if (task->stop_requested()) return;
    if (!preferences_->pinsPlotRangeToLine()) isProcessing.send(true);
    viewModelLogger().debug("plot spectrum {}...", spectrumID);
    // The theme is read when the task runs, not when the plot was requested, so a change in
    // between is respected.
    makePlotData(preferences_->projectPlotTheme(), task->get_token(),
                 [self = shared_from_this(), task, spectrumID](
                     const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
                     if (result.succeeded()) {
                         // A newer request has started its own task: its plot is the one to show.
                         if (!task->stop_requested()) {
                             // The plot may be null when there is nothing to draw. It is sent all
                             // the same, so that plotData_ does not keep an outdated plot.
                             self->plotAction.send(PlotAction::show(result.value(), self->plotRange()));
                             self->plotData_ = result.value();
                         }
                     } else if (result.wasCancelled()) {
                         viewModelLogger().debug("updatePlotData got cancelled.");
                     }
                     // Success, failure and cancellation all pass here, so the processing state is
                     // reset in each case.
                     self->isProcessing.send(false);
                     viewModelLogger().debug("finished plotting spectrum {}", spectrumID);
                 });
}

// Copies lines and colours out of rows_, so that building the plot on a worker does not read the
// table's rows. All rows count, not just the visible ones; ignored lines are left out, though
// their colours are still entered.
VelorametricsPlotModel VelorametricsViewModel::plotModel(const std::shared_ptr<Spectrum>& spectrum,
                                                         dataplot::PlotTheme theme) const {
    VelorametricsPlotModel model;
    model.theme = theme;
    for (const auto& row : rows_) {
        if (!row.line.isIgnored) model.lines.push_back(row.line);
        model.colors[row.id()] = row.color;
    }
    model.spectrum = spectrum;
    model.resolutionType = project_->resolutionType().value_or(ResolutionType::spectrometerLimited);
    model.detectorResponse = project_->detectorResponse().value_or(5e-9);
    model.minimumAbundance = project_->minimumAbundance;
    // With the dynamic range restriction on, a dynamic range of 1000 gives a baseline of 0.001;
    // otherwise the project's minimum abundance is the baseline.
    model.baseline =
        preferences_->restrictToDynamicRange() ? 1.0 / project_->dynamicRange : project_->minimumAbundance;
    model.relativeAmplitudeRange = {0.05, 0.8};
    return model;
}

void VelorametricsViewModel::makePlotData(
    dataplot::PlotTheme theme, std::stop_token stop,
    std::function<void(const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>&)> result) {
    using Result = platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>;
    if (stop.stop_requested()) {
        result(Result::failure(std::make_exception_ptr(platform::CancellationError())));
        return;
    }
    // The range is fixed before the worker starts, so later changes of selection or bounds do not
    // affect this build.
    const auto range = plotRange();
    // Having nothing to plot is a success with a null plot, which callers can tell apart from a
    // failure.
    if (range.isEmpty() || !spectrum_) {
        result(Result::success(nullptr));
        return;
    }
    auto model = plotModel(spectrum_, theme);
    const bool pins = preferences_->pinsPlotRangeToLine();
    platform::startTask(platform::workerExecutor(),
                        [builder = plotDataBuilder_, model = std::move(model), pins, range, stop] {
                            // The stop may have been requested while the work waited for a worker;
                            // checking first avoids starting a needless build.
                            platform::checkCancellation(stop);
                            return builder->plotData(model, pins, range.x0, range.x1, stop);
                        })
        .onCompletion(std::move(result));
}

// ---- Subscriptions --------------------------------------------------------------------------------

void VelorametricsViewModel::setupSubscriptions() {
    // Clearing first makes repeated calls harmless: each signal keeps a single handler.
    subscriptions_.clear();
    // The view model owns subscriptions_, so handlers that captured it strongly would form a cycle
    // and it would never be destroyed.
    std::weak_ptr<VelorametricsViewModel> weak = weak_from_this();

    project_->statusSubject()
        .publisher()
        .share()
        .receive(platform::mainQueue())
        .removeDuplicates()
        .sink([weak](const ProjectStatus& status) {
            if (auto self = weak.lock()) self->handleStatus(status);
        })
        .store(subscriptions_);

    // The handler sorts rows_ in place, so it must publish them itself.
    sortOrder.publisher()
        .sink([weak](const RowSortOrder& order) {
            if (auto self = weak.lock()) {
                sortRows(self->rows_, order);
                self->publishRows();
            }
        })
        .store(subscriptions_);

    preferences_->projectPlotThemePublisher()
        .removeDuplicates()
        .sink([weak](const dataplot::PlotTheme&) {
            if (auto self = weak.lock()) self->present();
        })
        .store(subscriptions_);

    // The handler compares with the instrument before the change, as the first value is dropped.
    auto previous = std::make_shared<Instrument>(instrument.value());
    instrument.publisher()
        .dropFirst()
        .removeDuplicates()
        .sink([weak, previous](const Instrument& next) {
            auto self = weak.lock();
            // Suppose the value starts at X and X is sent again: it is the first value
            // removeDuplicates sees and passes it, but it equals the remembered one and stops
            // here.
            if (!self || next == *previous) return;
            *previous = next;
            // changeInstrument clears subscriptions_, this subscription included, so it is handed
            // to the main queue instead of being called from within the handler.
            platform::mainQueue()->execute([self, next] { self->changeInstrument(next); });
        })
        .store(subscriptions_);

    selectedRowID.publisher()
        .removeDuplicates()
        .sink([weak](const std::optional<platform::UUID>& id) {
            auto self = weak.lock();
            // The selected row affects the plot range only while it is pinned; otherwise a new
            // selection needs no new plot.
            if (!self || !self->preferences_->pinsPlotRangeToLine()) return;
            // Resetting first means that an ID without a matching row leaves no selected row
            // instead of the previous one.
            self->selectedRow_.reset();
            if (id)
                if (const auto* row = self->rowWithID(*id)) self->selectedRow_ = *row;
            self->refreshPlot();
        })
        .store(subscriptions_);

    // Requests that follow each other quickly collapse into the last one, so a burst of edits
    // starts one plot task instead of many.
    presentPlot.publisher()
        .debounce(0.05)
        .sink([weak](const std::vector<LineTableRow>& rows) {
            if (auto self = weak.lock()) self->startPlotTask(rows);
        })
        .store(subscriptions_);
}

void VelorametricsViewModel::handleStatus(const ProjectStatus& status) {
    using Kind = ProjectStatus::Kind;
    auto self = shared_from_this();
    switch (status.kind()) {
    case Kind::spectrometerDidChange:
        // The dialog appears only when the status names the instrument this view model currently
        // holds.
        if (status.instrument() == instrument.value()) presentDialog.send(Dialogs::presentUpdateLinesDialog);
        break;
    case Kind::projectDidChange: present(); break;
    // The work is queued with a strong reference, so the view model lives until it has run.
    case Kind::stretchDidChange: platform::mainQueue()->execute([self] { self->applyStretchParameter(); }); break;
    case Kind::lineParametersDidChange: platform::mainQueue()->execute([self] { self->updateLines(); }); break;
    case Kind::lineShapesDidChange: presentDialog.send(Dialogs::presentAssignDefaultLineShapeDialog); break;
    default: break;
    }
}

void VelorametricsViewModel::applyStretchParameter(Done done) {
    enqueue(
        [self = shared_from_this()](Done finished) {
            // The parameter is read when the operation's turn comes, not when it was queued, so it
            // reflects the operations that ran before.
            const auto stretch = self->project_->stretchParameter();
            if (!stretch) {
                self->isProcessing.send(false);
                self->alert_ = VelorametricsAlert("Project's stretch parameter is not set!");
                self->presentAlert.send(true);
                finished();
                return;
            }
            const auto spectrum = self->spectrum_;
            if (!spectrum) {
                self->refreshPlot();
                finished();
                return;
            }
            // The spectrum gets the new stretch before its times of flight are recomputed, and
            // plotRangeFor divides times by this same value, so both have to change together.
            spectrum->stretchParameter = *stretch;
            spectrum->updateTimesOfFlight().onCompletion([self, spectrum, stretch, finished](const auto&) {
                // The rows are updated in place instead of rebuilt, and are published once all of
                // them carry the new stretch.
                refreshRows(*spectrum, self->rows_);
                for (auto& row : self->rows_) row.update(std::nullopt, *stretch);
                self->publishRows();
                self->refreshPlot();
                finished();
            });
        },
        std::move(done));
}

void VelorametricsViewModel::changeInstrument(Instrument next, Done done) {
    enqueue(
        [self = shared_from_this(), next](Done finished) {
            // Subscriptions stay off until the innermost callback, so changes made to the project
            // on the way do not trigger the status and instrument handlers.
            self->subscriptions_.clear();
            self->isProcessing.send(true);
            self->project_->instrument = next;
            self->runUpdateLines([self, finished] {
                self->setSpectrum(self->spectrum_, {}, [self, finished] {
                    self->isProcessing.send(false);
                    self->setupSubscriptions();
                    self->present();
                    // The operation finishes only at the end of the whole chain, which keeps later
                    // operations waiting until the subscriptions are back.
                    finished();
                });
            });
        },
        std::move(done));
}

// ---- Row edits ----------------------------------------------------------------------------------

LineDataSource VelorametricsViewModel::selectedLineSource() const {
    return selectedRow_ ? selectedRow_->source : LineDataSource::unknown;
}

void VelorametricsViewModel::setSelectedLineSource(LineDataSource source) {
    enqueue(
        [self = shared_from_this(), source](Done finished) {
            const auto index = self->selectedRowIndex();
            // Choosing the source that is already set changes nothing and does not mark the
            // project as changed.
            if (!index || self->rows_[*index].line.source == source) {
                finished();
                return;
            }
            self->projectDidChange_ = true;
            // The chosen source belongs to the selected line and to every line of its isotopologue
            // group; the group list need not name the line itself (and is empty without a group).
            auto group = self->rows_[*index].line.isotopologues;
            if (std::find(group.begin(), group.end(), self->rows_[*index].line.id) == group.end())
                group.insert(group.begin(), self->rows_[*index].line.id);
            for (const auto& id : group)
                if (auto* row = self->rowWithID(id)) {
                    row->source = source;
                    row->line.source = source;
                }
            // The spectrum keeps the sources too, so they are saved with the project.
            if (self->spectrum_)
                self->spectrum_->modifyLines([&](std::vector<Line>& lines) {
                    for (auto& line : lines)
                        if (std::find(group.begin(), group.end(), line.id) != group.end()) line.source = source;
                });
            // selectedRow_ is a copy and still has the old source, so it is taken anew from rows_.
            // This has to happen before the sort, which may move the row.
            if (const auto current = self->selectedRowIndex()) self->selectedRow_ = self->rows_[*current];
            self->sortRowsInPlace();
            finished();
        },
        {});
}

void VelorametricsViewModel::setIgnored(bool isIgnored, const std::optional<platform::UUID>& rowID) {
    enqueue(
        [self = shared_from_this(), isIgnored, rowID](Done finished) {
            const auto visible = self->filteredRows();
            // A missing ID, or one that is not among the visible rows, leaves everything unchanged
            // and sends no status.
            if (!rowID || std::none_of(visible.begin(), visible.end(),
                                       [&](const LineTableRow& row) { return row.id() == *rowID; })) {
                finished();
                return;
            }
            self->project_->send(ProjectStatus::Kind::spectrumWillChange);
            // The qualified name is needed because the member function of the same name would
            // otherwise hide the free function. The spectrum and the rows are changed between the
            // two status messages.
            if (self->spectrum_) velorametrics::setIgnored(*self->spectrum_, isIgnored, rowID, self->rows_);
            self->publishRows();
            self->refreshPlot();
            self->project_->send(ProjectStatus::Kind::spectrumDidChange);
            finished();
        },
        {});
}

// Picks the row to select once the given one is gone: the one after it, or the one before it at
// the end of the list. With visible rows 1, 2, 3, removing 2 gives 3, removing 3 gives 2, and a
// sole row gives none.
std::optional<LineTableRow> VelorametricsViewModel::nextSelection(const LineTableRow& row) const {
    const auto visible = filteredRows();
    if (visible.empty()) return std::nullopt;
    const auto it = std::find_if(visible.begin(), visible.end(), [&](const LineTableRow& r) { return r.id() == row.id(); });
    if (it == visible.end()) return std::nullopt;
    if (it + 1 != visible.end()) return *(it + 1);
    if (visible.size() >= 2) return *(it - 1);
    return std::nullopt;
}

void VelorametricsViewModel::removeSelectedLine() {
    enqueue(
        [self = shared_from_this()](Done finished) {
            if (!self->selectedRow_) {
                finished();
                return;
            }
            const auto removed = self->selectedRow_->id();
            // The successor has to be found before the row is erased; afterwards the row would not
            // be in the list and the search would give none.
            const auto next = self->nextSelection(*self->selectedRow_);
            self->project_->send(ProjectStatus::Kind::spectrumWillChange);
            if (self->spectrum_) remove(*self->spectrum_, removed);
            std::erase_if(self->rows_, [&](const LineTableRow& row) { return row.id() == removed; });
            self->publishRows();
            self->project_->send(ProjectStatus::Kind::spectrumDidChange);
            // The copy is set before the ID is published, so handlers of the ID already see the
            // new selected row.
            self->selectedRow_ = next;
            self->selectedRowID.send(next ? std::optional<platform::UUID>(next->id()) : std::nullopt);
            self->projectDidChange_ = true;
            // The removed line may have been the outermost one, so the range is fitted even if it
            // is not empty.
            if (!self->preferences_->pinsPlotRangeToLine()) self->fitPlotRange(false);
            self->present();
            if (const auto id = self->selectedRowID.value()) self->scrollToRowSubject.send(*id);
            finished();
        },
        {});
}

// ---- The operation queue -------------------------------------------------------------------------

void VelorametricsViewModel::enqueue(Operation operation, Done done) {
    // Wraps the operation so that the caller's done, which may be empty, runs before the next
    // operation starts. An operation queued from within done is only appended, because
    // operationRunning_ is still true at that point.
    pendingOperations_.push_back([operation = std::move(operation), done = std::move(done)](Done finished) {
        operation([done, finished] {
            if (done) done();
            finished();
        });
    });
    if (!operationRunning_) runNextOperation();
}

void VelorametricsViewModel::runNextOperation() {
    if (pendingOperations_.empty()) {
        operationRunning_ = false;
        return;
    }
    operationRunning_ = true;
    // The operation is taken off the queue before it runs, because it may finish at once and call
    // this method again, or add further operations.
    auto operation = std::move(pendingOperations_.front());
    pendingOperations_.pop_front();
    // The weak reference lets the remaining queue lapse if the view model is gone by the time an
    // operation finishes.
    operation([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->runNextOperation();
    });
}

} // namespace velorametrics

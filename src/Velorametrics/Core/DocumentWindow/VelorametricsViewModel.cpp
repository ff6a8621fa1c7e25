#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/SpectraRefresh.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumPlotRequests.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModelDetail.hpp"

namespace velorametrics {

namespace detail {

const platform::Logger& viewModelLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsViewModel");
    return instance;
}

const platform::Logger& viewModelProjectLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsViewModel+Project");
    return instance;
}

bool sameSpectrum(const std::shared_ptr<const Spectrum>& a, const std::shared_ptr<const Spectrum>& b) {
    if (!a || !b) return !a && !b;
    return a->id() == b->id();
}

} // namespace detail

using detail::sameSpectrum;
using detail::viewModelLogger;
using detail::viewModelProjectLogger;


// ---- Construction ---------------------------------------------------------------------------

VelorametricsViewModel::VelorametricsViewModel(std::shared_ptr<const Project> project,
                                               std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                               std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                                               std::shared_ptr<ProjectEditHistory> history)
    : instrument(project->instrument), preferences_(std::move(preferences)), project_(std::move(project)),
      history_(requireHistory(history, project_)),
      appliedInstrument_(project_->instrument), stretchSeen_(project_->stretchParameter()),
      table_(std::make_unique<LineTableRows>(project_)),
      plotDataBuilder_(std::move(plotDataBuilder)) {
    lineOperations_ = std::make_unique<LineOperations>(*this);
    const auto spectra = project_->spectra();
    spectrum_ = spectra.empty() ? nullptr : spectra.front();
    windowTitle.send(project_->projectName);
}

VelorametricsViewModel::~VelorametricsViewModel() = default;

std::shared_ptr<VelorametricsViewModel>
VelorametricsViewModel::make(std::shared_ptr<const Project> project, std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                             std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder,
                             std::shared_ptr<ProjectEditHistory> history) {
    auto model = std::shared_ptr<VelorametricsViewModel>(new VelorametricsViewModel(
        std::move(project), std::move(preferences), std::move(plotDataBuilder), std::move(history)));
    model->plot_ = SpectrumPlotRequests::make(model, model->project_, model->preferences_, model->plotDataBuilder_);
    // Undo and redo change the spectrum behind the rows' back: the rows follow. Also while the
    // other subscriptions are down (during a load).
    model->historySubscription_ =
        model->history_->events.sink([weak = std::weak_ptr<VelorametricsViewModel>(model)](const auto& event) {
            if (auto self = weak.lock()) self->handleHistory(event);
        });
    return model;
}

void VelorametricsViewModel::close() {
    loader_.cancel();
    plot_->cancel();
    lineOperations_->cancelAll();
    subscriptions_.clear();
    historySubscription_.cancel();
    pendingReload_ = nullptr;
}

// ---- Loading ----------------------------------------------------------------------------------

void VelorametricsViewModel::loadSpectrum(const std::optional<platform::UUID>& spectrumID) {
    switch (loadingState_.kind) {
    case LoadingState::Kind::isLoading:
        if (loadingState_.id == spectrumID) return; // on its way already
        viewModelLogger().debug("loading spectrum {} got cancelled",
                                loadingState_.id ? loadingState_.id->uuidString() : std::string("nil"));
        loader_.cancel();
        break;
    case LoadingState::Kind::loaded:
        if (loadingState_.id == spectrumID) return;
        break;
    case LoadingState::Kind::idle: break;
    }
    if (!spectrumID) {
        loader_.cancel();
        abandonReload();
        rowsOf_.reset();
        table_->setRows({});
        loadingState_ = {LoadingState::Kind::loaded, std::nullopt};
        refreshPlot();
        return;
    }
    abandonReload();
    loadingState_ = {LoadingState::Kind::isLoading, spectrumID};
    subscriptions_.clear();
    const auto next = findSpectrum(project_->spectra(), *spectrumID);
    startLoad(next, [weak = weak_from_this(), id = *spectrumID] {
        auto self = weak.lock();
        if (!self) return;
        self->loadingState_ = {LoadingState::Kind::loaded, id};
        viewModelLogger().debug("loaded spectrum {}", id.uuidString());
        self->setupSubscriptions();
        self->refreshPlot();
    });
}

void VelorametricsViewModel::abandonReload() {
    // A reload whose load is superseded is over: the newer load brings the rows.
    if (auto reload = std::exchange(pendingReload_, nullptr)) {
        isProcessing.send(false);
        reload();
    }
}

void VelorametricsViewModel::startLoad(const std::shared_ptr<const Spectrum>& next, Done finish, bool updateSpectra) {
    // While a load runs, the spectrum loaded now is about to be replaced: only an idle view
    // model has nothing to load for its own spectrum.
    if (!loader_.isRunning() && sameSpectrum(spectrum_, next)) {
        if (updateSpectra) {
            // A reload of the loaded spectrum still updates the spectra (no cluster ions then).
            auto refresh = SpectraRefresh::take(*project_, true, false);
            refresh.run({});
            refresh.apply(*history_);
        }
        finish();
        return;
    }
    auto project = project_;
    // A reload refreshes every spectrum on snapshots taken now; the results come back as one
    // edit. A load assigns no cluster ions: the isotopologue types of a cluster carry its cluster
    // ion from when they are made, and selecting a spectrum writes neither the document nor the
    // reference database.
    const auto refresh =
        updateSpectra ? std::make_shared<SpectraRefresh>(SpectraRefresh::take(*project_, true, false)) : nullptr;
    loader_.start(
        [project, next, refresh](std::stop_token stop) {
            LoadResult result;
            result.spectrum = next;
            result.refresh = refresh;
            if (refresh) refresh->run(stop);
            platform::checkCancellation(stop);
            if (!next) return result;
            // The rows are built from a snapshot (the refreshed one when the spectrum was among
            // them); the spectrum itself is changed on the main thread, and only when it is still
            // as the snapshot found it.
            if (const auto refreshed = refresh ? refresh->computed(next->id(), &result.revision) : nullptr)
                result.computed = refreshed->snapshot();
            else
                result.computed = next->snapshot(&result.revision);
            result.computed->applyTimesOfFlight();
            platform::checkCancellation(stop);
            result.rows = makeRows(*result.computed, result.computed->lines(), *project, stop);
            // Rows of a load that was cancelled meanwhile may be incomplete: none is published.
            platform::checkCancellation(stop);
            return result;
        },
        [weak = weak_from_this(), next, finish](const platform::TaskResult<LoadResult>& result) {
            auto self = weak.lock();
            if (!self) return;
            if (result.succeeded()) {
                self->finishLoad(result.value(), finish);
            } else if (!result.wasCancelled()) {
                // The load itself failed: no rows, as for a spectrum without lines.
                viewModelLogger().error("loading spectrum {} failed",
                                        next ? next->id().uuidString() : std::string("nil"));
                self->spectrum_ = next;
                self->finishSetSpectrum(next, {}, finish);
            }
        });
}

void VelorametricsViewModel::finishLoad(const LoadResult& result, Done finish) {
    const auto& next = result.spectrum;
    // What the refresh computed reaches the spectra as one edit, for those unchanged since; the
    // loaded spectrum's rows then stand on what the edit gave it.
    auto revision = result.revision;
    if (result.refresh) {
        const auto changed = result.refresh->apply(*history_);
        if (next && std::find(changed.begin(), changed.end(), next) != changed.end()) revision = next->revision();
    }
    if (project_->spectra().empty()) {
        spectrum_ = next;
        table_->selectedRowID.send(std::nullopt);
        finish();
        return;
    }
    if (next && next->revision() != revision) {
        // The spectrum changed while its rows were built: they would show what it no longer holds.
        viewModelLogger().debug("spectrum {} changed while loading; loading again", next->id().uuidString());
        startLoad(next, std::move(finish));
        return;
    }
    // The times of flight, strongest lines and mass groups the load derived belong to the spectrum.
    auto rows = result.rows;
    if (next && result.computed) {
        if (auto lines = result.computed->lines(); lines != next->lines())
            history_->applyDerived({"Load Spectrum", ProjectStatus::Kind::spectrumDidChange, {next},
                                    [&next, &lines](const ProjectWriter& w) { w.spectrum(next).setLines(std::move(lines)); }});
        refreshRows(*next, rows);
    }
    spectrum_ = next;
    finishSetSpectrum(next, std::move(rows), std::move(finish));
}

void VelorametricsViewModel::finishSetSpectrum(const std::shared_ptr<const Spectrum>& loaded, std::vector<LineTableRow> rows,
                                               Done done) {
    derivedStretch_.reset();
    rowsOf_ = loaded ? std::optional<platform::UUID>(loaded->id()) : std::nullopt;
    const auto count = rows.size();
    sortRows(rows, table_->sortOrder.value());
    table_->setRows(std::move(rows));
    const auto visible = table_->filteredRows();
    table_->selectedRowID.send(visible.empty() ? std::nullopt : std::optional<platform::UUID>(visible.front().id()));
    viewModelLogger().debug("created {} rows for spectrum {}", count, loaded ? loaded->id().uuidString() : "nil");
    done();
}

void VelorametricsViewModel::reload(const std::shared_ptr<const Spectrum>& next, Done done) {
    abandonReload();
    subscriptions_.clear();
    isProcessing.send(true);
    // The picker's instrument is the project's before the spectrum loads.
    if (const auto picked = instrument.value(); project_->instrument != picked)
        history_->apply({"Change Instrument", ProjectStatus::Kind::projectDidChange, {},
                         [picked](const ProjectWriter& w) { w.project().instrument = picked; }});
    startLoad(
        next,
        [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            auto reload = std::exchange(self->pendingReload_, nullptr);
            if (!self->preferences_->pinsPlotRangeToLine()) self->fitPlotRange(false);
            self->windowTitle.send(self->project_->projectName);
            self->isProcessing.send(false);
            self->setupSubscriptions();
            self->refreshPlot();
            if (reload) reload();
        },
        true);
    // Set after the start: a load that finishes at once has run the completion above already.
    if (loader_.isRunning()) pendingReload_ = done ? std::move(done) : Done([] {});
    else if (done) done();
}

// ---- Plot requests --------------------------------------------------------------------------------

void VelorametricsViewModel::setFiltering(bool isFiltering) {
    project_->windowState().isFiltering = isFiltering;
    table_->validateSelection();
    refreshPlot();
}

void VelorametricsViewModel::refreshPlot() { plot_->refreshPlot(); }

void VelorametricsViewModel::present() { plot_->present(); }

void VelorametricsViewModel::fitPlotRange(bool onlyWhenEmpty) { plot_->fitPlotRange(onlyWhenEmpty); }

std::string VelorametricsViewModel::spectrumIDText() const { return spectrum_ ? spectrum_->id().uuidString() : "nil"; }


// ---- Subscriptions --------------------------------------------------------------------------------

void VelorametricsViewModel::setupSubscriptions() {
    subscriptions_.clear();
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

    table_->sortOrder.publisher()
        .sink([weak](const RowSortOrder& order) {
            if (auto self = weak.lock()) {
                sortRows(self->table_->rows_, order);
                self->table_->publishRows();
            }
        })
        .store(subscriptions_);

    preferences_->projectPlotThemePublisher()
        .removeDuplicates()
        .sink([weak](const dataplot::PlotTheme&) {
            if (auto self = weak.lock()) self->present();
        })
        .store(subscriptions_);

    // The handler compares with the instrument last applied (or put back by an undo), as the
    // first value is dropped.
    instrument.publisher()
        .dropFirst()
        .removeDuplicates()
        .sink([weak](const Instrument& next) {
            auto self = weak.lock();
            if (!self || next == self->appliedInstrument_) return;
            self->appliedInstrument_ = next;
            platform::mainQueue()->execute([weak, next] {
                if (auto self = weak.lock()) self->lineOperations_->changeInstrument(next);
            });
        })
        .store(subscriptions_);

    table_->selectedRowID.publisher()
        .removeDuplicates()
        .sink([weak](const std::optional<platform::UUID>& id) {
            auto self = weak.lock();
            if (!self || !self->preferences_->pinsPlotRangeToLine()) return;
            self->table_->selectedRow_.reset();
            if (id)
                if (const auto* row = self->table_->rowWithID(*id)) self->table_->selectedRow_ = *row;
            self->refreshPlot();
        })
        .store(subscriptions_);

    plot_->presentPlot.publisher()
        .debounce(0.05)
        .sink([weak](const std::vector<LineTableRow>& rows) {
            if (auto self = weak.lock()) self->plot_->startPlotTask(rows);
        })
        .store(subscriptions_);
    // A project opened with a line catalog that is gone says so once its window shows.
    presentCatalogFallback();
}

void VelorametricsViewModel::handleStatus(const ProjectStatus& status) {
    using Kind = ProjectStatus::Kind;
    std::weak_ptr<VelorametricsViewModel> weak = weak_from_this();
    switch (status.kind()) {
    case Kind::spectrometerDidChange:
        if (status.instrument() == instrument.value()) presentDialog.send(Dialogs::presentUpdateLinesDialog);
        break;
    case Kind::projectDidChange: present(); break;
    // An edit of a line or cluster type, in any window, shows in the line table at once: the rows
    // take the stored types' names and cluster types afresh, as a freshly loaded spectrum's rows
    // would.
    case Kind::lineCatalogDidChange:
    case Kind::clusterCatalogDidChange:
        if (spectrum_ && rowsOf_ == spectrum_->id()) {
            updateRows(table_->rows_, std::nullopt, std::nullopt);
            table_->sortRowsInPlace();
            if (const auto* selected = table_->currentSelection()) table_->selectedRow_ = *selected;
        }
        present();
        // A catalog chosen in the settings, or deleted in another window, that is gone.
        if (status.kind() == Kind::lineCatalogDidChange) presentCatalogFallback();
        break;
    case Kind::stretchDidChange:
        // The spectrum's new stretch and times join the step that moved the project's stretch
        // parameter, so that undoing that edit brings back the spectrum's own.
        platform::mainQueue()->execute([weak] {
            if (auto self = weak.lock()) self->lineOperations_->applyStretchParameter({}, self->stretchStep_);
        });
        break;
    case Kind::lineParametersDidChange:
        platform::mainQueue()->execute([weak] {
            if (auto self = weak.lock()) self->lineOperations_->updateLines();
        });
        break;
    case Kind::lineShapesDidChange: presentDialog.send(Dialogs::presentAssignDefaultLineShapeDialog); break;
    default: break;
    }
}

void VelorametricsViewModel::handleHistory(const ProjectEditHistory::Event& event) {
    // The title is the project's name, whichever edit renamed it (the settings sheet, an import,
    // their undo).
    if (windowTitle.value() != project_->projectName) windowTitle.send(project_->projectName);
    const auto stretch = project_->stretchParameter();
    if (event.action == ProjectEditHistory::Action::applied && stretch != stretchSeen_) stretchStep_ = history_->lastStep();
    stretchSeen_ = stretch;
    // An instrument changed by another window, or put back by an undo, shows in the picker,
    // without changing the instrument again.
    if (project_->instrument != instrument.value()) {
        appliedInstrument_ = project_->instrument;
        instrument.send(project_->instrument);
    }
    followSpectrum();
    if (event.action == ProjectEditHistory::Action::applied) return;
    // Times of flight derived outside the step (it had others after it when they were worked
    // out) follow the restored settings; a spectrum the step gave back its own stretch keeps it.
    if (derivedStretch_ && stretch && *stretch != *derivedStretch_ && spectrum_ &&
        spectrum_->stretchParameter == *derivedStretch_)
        lineOperations_->applyStretchParameter();
}

// ---- Failures, targets and the PDF export ----------------------------------------------------------------

void VelorametricsViewModel::presentCatalogFallback() {
    const auto& fallback = project_->lineCatalogFallback();
    if (fallback == catalogFallbackShown_) return;
    catalogFallbackShown_ = fallback;
    if (!fallback) return;
    alert_ = platform::Alert(fallback->messageText, std::optional(fallback->informativeText));
    presentAlert.send(true);
}

void VelorametricsViewModel::reportFailure(const std::string& title, const std::exception_ptr& error) {
    isProcessing.send(false);
    alert_ = platform::Alert(title, error);
    presentAlert.send(true);
}

bool VelorametricsViewModel::Target::isIntact() const { return spectrum && spectrum->revision() == revision; }

std::optional<VelorametricsViewModel::Target> VelorametricsViewModel::currentTarget() const {
    if (!spectrum_) return std::nullopt;
    return Target{spectrum_, spectrum_->revision()};
}

void VelorametricsViewModel::followSpectrum() {
    auto offered = std::exchange(offeredRows_, {});
    if (!spectrum_ || rowsOf_ != spectrum_->id()) return;
    const auto lines = spectrum_->lines();
    auto& rows = table_->rows_;
    std::erase_if(rows, [&](const LineTableRow& row) { return !indexOf(lines, row.id()); });
    std::vector<Line> missing;
    for (const auto& line : lines) {
        if (table_->rowWithID(line.id)) continue;
        const auto built = std::find_if(offered.begin(), offered.end(), [&](const LineTableRow& r) { return r.id() == line.id; });
        if (built != offered.end()) rows.push_back(std::move(*built));
        else missing.push_back(line);
    }
    followLines(*spectrum_, *project_, rows);
    table_->sortRowsInPlace();
    if (const auto* selected = table_->currentSelection()) table_->selectedRow_ = *selected;
    table_->validateSelection();
    refreshPlot();
    if (missing.empty()) return;
    // Lines that came back (an undone removal) get their rows as a load would make them.
    const auto target = *currentTarget();
    detail::runInBackground(weak_from_this(),
        [snapshot = target.spectrum->snapshot(), missing, project = project_->copy(false)] {
            return makeRows(*snapshot, missing, *project);
        },
        [target](VelorametricsViewModel& self, const platform::TaskResult<std::vector<LineTableRow>>& rows) {
            if (!rows.succeeded() || !sameSpectrum(self.spectrum_, target.spectrum)) return;
            for (const auto& row : rows.value())
                if (!self.table_->rowWithID(row.id())) self.table_->rows_.push_back(row);
            // Built on a snapshot: they show the lines as the spectrum holds them now.
            followLines(*self.spectrum_, *self.project_, self.table_->rows_);
            self.table_->sortRowsInPlace();
            self.table_->validateSelection();
            self.refreshPlot();
        });
}

// ---- PDF export ------------------------------------------------------------------------------------------

void VelorametricsViewModel::savePDF(const std::filesystem::path& url,
                                     const std::shared_ptr<SpectrumPlotExportView>& plotView) {
    const auto fail = [](const std::shared_ptr<VelorametricsViewModel>& self, const std::string& reason) {
        self->reportFailure("Failed to write PDF", std::make_exception_ptr(platform::Error(reason)));
    };
    auto self = shared_from_this();
    if (!plotView) {
        fail(self, "No spectrum plot is shown.");
        return;
    }
    platform::mainQueue()->execute([self, url, plotView, fail] {
        self->isProcessing.send(true);
        const std::string title = self->spectrum() ? self->spectrum()->name : std::string();
        self->plot_->makePlotData(
            dataplot::PlotTheme::white, {},
            [self, url, plotView, fail, title](const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
                if (!result.succeeded()) {
                    if (result.wasCancelled())
                        fail(self, "The plot was cancelled.");
                    else
                        self->reportFailure("Failed to write PDF", result.error());
                    return;
                }
                if (!result.value()) {
                    fail(self, "There is nothing to plot: no spectrum is loaded or the mass range is empty.");
                    return;
                }
                const auto data = plotView->pdfData(*result.value(), title);
                if (!data) {
                    fail(self, "The plot could not be drawn as PDF.");
                    return;
                }
                try {
                    platform::writeFileAtomically(url, *data);
                } catch (...) {
                    self->reportFailure("Failed to write PDF", std::current_exception());
                    return;
                }
                self->isProcessing.send(false);
            });
    });
}

} // namespace velorametrics

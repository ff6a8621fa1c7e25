/*
 * Turns the line rows, the project settings and the preferences into a mass range and into plot
 * data for the window. The range is either the one stored in the project's window state or, while
 * pinned, one derived from the selected line; both are held at a mass limit when read. For a
 * redraw, the state is first gathered into a plot job on the calling thread, then a background
 * task builds the data from that job, and the completion publishes it. The view model is held
 * weakly, so code that needs it locks it first and does without it once it is gone.
 */
#include "Velorametrics/Core/DocumentWindow/SpectrumPlotRequests.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Instruments/QuantityRanges.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModelDetail.hpp"

namespace velorametrics {

using detail::viewModelLogger;
using detail::viewModelProjectLogger;

namespace {

/// The smallest and largest mass of the rows' lines; none without a row.
std::optional<dataplot::PlotRange> massSpan(const std::vector<LineTableRow>& rows) {
    if (rows.empty()) return std::nullopt;
    // The bounds start inverted, so the first ordinary mass sets both. The running bound is the
    // first argument of min and max, so a NaN mass leaves it unchanged.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const auto& row : rows) {
        lowest = std::min(lowest, row.mass());
        highest = std::max(highest, row.mass());
    }
    return dataplot::PlotRange(lowest, highest);
}

} // namespace

SpectrumPlotRequests::SpectrumPlotRequests(std::weak_ptr<VelorametricsViewModel> owner, std::shared_ptr<const Project> project,
                                           std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                           std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder)
    : owner_(std::move(owner)), project_(std::move(project)), preferences_(std::move(preferences)),
      plotDataBuilder_(std::move(plotDataBuilder)) {}

// The object has to live in a shared_ptr: startPlotTask hands its completion a weak_from_this(),
// which would be empty otherwise, and every result would be dropped.
std::shared_ptr<SpectrumPlotRequests>
SpectrumPlotRequests::make(const std::shared_ptr<VelorametricsViewModel>& owner, std::shared_ptr<const Project> project,
                           std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                           std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder) {
    return std::shared_ptr<SpectrumPlotRequests>(
        new SpectrumPlotRequests(owner, std::move(project), std::move(preferences), std::move(plotDataBuilder)));
}


// The limit is at least heaviestPlottedMass and grows to half a mass unit above the heaviest row,
// filtered out or not. An infinite mass is skipped, as it would remove the limit altogether.
double SpectrumPlotRequests::plotMassLimit() const {
    double limit = heaviestPlottedMass;
    if (const auto owner = owner_.lock())
        for (const auto& row : owner->table().rows())
            if (const double mass = row.mass(); std::isfinite(mass)) limit = std::max(limit, mass + 0.5);
    return limit;
}

namespace {
/// `range` with no bound beyond `limit` (a range wholly beyond it is empty there).
dataplot::PlotRange heldAt(dataplot::PlotRange range, double limit) {
    // The upper bound comes first because the lower one is held at the result. With limit 200, 100
    // to 300 becomes 100 to 200, and 250 to 300 becomes 200 to 200.
    range.x1 = std::min(range.x1, limit);
    range.x0 = std::min(range.x0, range.x1);
    return range;
}
} // namespace

// The stored range is cut on reading only, so it comes back in full if a heavier line raises the
// limit later. While pinned, a failure gives the empty range 0 to 0, for which makePlotJob makes
// no job.
dataplot::PlotRange SpectrumPlotRequests::plotRange() const {
    if (!preferences_->pinsPlotRangeToLine()) return heldAt(project_->windowState().plotRange, plotMassLimit());
    const auto owner = owner_.lock();
    const auto* selected = owner && owner->table().selectedRow() ? &*owner->table().selectedRow() : nullptr;
    try {
        return heldAt(plotRangeFor(selected ? std::optional<Line>(selected->line) : std::nullopt), plotMassLimit());
    } catch (const std::exception& error) {
        viewModelProjectLogger().error("Failed to get plot range for line: {}", error.what());
        return dataplot::PlotRange(0.0, 0.0);
    }
}

// Ignored while pinned, since the range then follows the selected line. A value above the upper
// bound swaps the roles instead of inverting the range: with 100 to 200 stored and a higher limit,
// setting 250 stores 200 to 250. Nothing is redrawn here.
void SpectrumPlotRequests::setPlotRangeLowerBound(double value) {
    if (preferences_->pinsPlotRangeToLine()) return;
    const double limit = plotMassLimit();
    value = std::min(value, limit);
    const double upper = std::min(project_->windowState().plotRange.x1, limit);
    project_->windowState().plotRange = dataplot::PlotRange(std::min(value, upper), std::max(value, upper));
}

void SpectrumPlotRequests::setPlotRangeUpperBound(double value) {
    if (preferences_->pinsPlotRangeToLine()) return;
    const double limit = plotMassLimit();
    value = std::min(value, limit);
    const double lower = std::min(project_->windowState().plotRange.x0, limit);
    project_->windowState().plotRange = dataplot::PlotRange(std::min(lower, value), std::max(lower, value));
}

// Finds the times at which lines of the same nominal mass cross a low signal level, and converts
// the earliest and latest to masses. The range thus takes in neighbours that overlap the line, not
// just the line itself.
dataplot::PlotRange SpectrumPlotRequests::plotRangeFor(const std::optional<Line>& line) const {
    const dataplot::PlotRange none(0.0, 0.0);
    if (!line) return none;
    std::optional<double> height;
    try {
        height = line->shapeModel.peakHeight(line->shapeParameter, peakHeightTolerance);
    } catch (const std::exception&) {
    }
    const auto owner = owner_.lock();
    if (!height || !owner || !owner->spectrum()) return none;
    // The lower of the two levels wins, which widens the range: a peak height of 0.5 and a minimum
    // abundance of 0.01 give min(0.005, 0.001) = 0.001.
    const double level = std::min(*height / 100.0, project_->minimumAbundance / 10.0);
    const double stretch = owner->spectrum()->stretchParameter;
    // A mass that is not finite has no nominal mass: no line is a candidate then.
    const auto nominal = integerMass(line->mass());
    std::vector<double> times;
    if (nominal)
        for (const auto& row : owner->table().rows()) {
            if (integerMass(row.mass()) != nominal) continue;
            if (const auto found = row.line.shapeModel.computeTime(level, row.line.shapeParameter))
                times.insert(times.end(), found->begin(), found->end());
        }
    if (times.empty()) {
        // No line reaches the level, so the width comes from the line alone: mass 100 with a
        // deltaMass of 0.02 gives 99.9 to 100.1, and without a deltaMass 99.5 to 100.5.
        const double halfWidth = line->deltaMass ? 5.0 * *line->deltaMass : 0.5;
        return dataplot::PlotRange(line->mass() - halfWidth, line->mass() + halfWidth);
    }
    const auto [tmin, tmax] = std::minmax_element(times.begin(), times.end());
    // Time grows with the square root of mass, scaled by the stretch parameter. With stretch 2,
    // times 20 and 22 give masses 100 and 121; the pad of 6.3 makes it 93.7 to 127.3.
    const double lower = std::pow(*tmin / stretch, 2), upper = std::pow(*tmax / stretch, 2);
    const double pad = 0.3 * (upper - lower);
    return dataplot::PlotRange(lower - pad, upper + pad);
}

void SpectrumPlotRequests::fitPlotRange(bool onlyWhenEmpty) {
    // This tests the range after the limit is applied, so a stored range wholly beyond the limit
    // counts as empty and is fitted again.
    if (onlyWhenEmpty && !plotRange().isEmpty()) return;
    const auto owner = owner_.lock();
    if (!owner) return;
    // The half unit on each side gives a single row a range one unit wide instead of an empty one.
    // Without filtered rows the stored range stays.
    if (const auto span = massSpan(owner->table().filteredRows()))
        project_->windowState().plotRange = dataplot::PlotRange(span->x0 - 0.5, span->x1 + 0.5);
}

bool SpectrumPlotRequests::showLineLabels() const { return preferences_->showLineLabels(); }

void SpectrumPlotRequests::setShowLineLabels(bool on) {
    preferences_->setShowLineLabels(on);
    present();
}

bool SpectrumPlotRequests::onlyLabelMajor() const { return preferences_->onlyLabelMajor(); }

void SpectrumPlotRequests::setOnlyLabelMajor(bool on) {
    preferences_->setOnlyLabelMajor(on);
    present();
}

bool SpectrumPlotRequests::restrictToDynamicRange() const { return preferences_->restrictToDynamicRange(); }

void SpectrumPlotRequests::setRestrictToDynamicRange(bool on) {
    // Stored before present(), because plotModel reads this preference to choose the baseline.
    preferences_->setRestrictToDynamicRange(on);
    present();
}

bool SpectrumPlotRequests::pinsPlotRangeToLine() const { return preferences_->pinsPlotRangeToLine(); }

void SpectrumPlotRequests::setPinsPlotRangeToLine(bool on) {
    preferences_->setPinsPlotRangeToLine(on);
    // Unpinning falls back to the stored range, which may still be empty; refreshPlot fits it
    // before drawing, which present() alone would not do.
    refreshPlot();
}

void SpectrumPlotRequests::applyDynamicRange(double dynamicRange) {
    // Checked before it is stored, as plotModel divides by this value.
    if (!quantityranges::dynamicRange.holds(dynamicRange)) {
        viewModelLogger().error("dynamic range {} refused: not {}", dynamicRange, quantityranges::dynamicRange.words);
        return;
    }
    // A stored value: it changes as an edit of the document, whose notice redraws the plot.
    const auto owner = owner_.lock();
    if (owner && owner->history()->apply({"Dynamic Range", ProjectStatus::Kind::projectDidChange, {},
                                          [dynamicRange](const ProjectWriter& w) { w.project().dynamicRange = dynamicRange; }}))
        return;
    // Reached only when no edit was applied, so no notice of one can be relied on to redraw.
    present();
}

void SpectrumPlotRequests::refreshPlot() {
    // Only an empty range is fitted, so a range the user has set survives a refresh.
    if (!preferences_->pinsPlotRangeToLine()) fitPlotRange(true);
    present();
}

void SpectrumPlotRequests::present() {
    if (const auto owner = owner_.lock()) presentPlot.send(owner->table().filteredRows());
}

void SpectrumPlotRequests::startPlotTask(const std::vector<LineTableRow>&) {
    const auto owner = owner_.lock();
    if (!owner) return;
    const auto spectrumID = owner->spectrum() ? owner->spectrum()->id().uuidString() : std::string("nil");
    if (!preferences_->pinsPlotRangeToLine()) owner->isProcessing.send(true);
    viewModelLogger().debug("plot spectrum {}...", spectrumID);
    // The job is made here, before the task starts, so the worker reads a snapshot and not the
    // live table or project.
    auto job = makePlotJob(preferences_->projectPlotTheme());
    plotTask_.start(
        [builder = plotDataBuilder_, job = std::move(job)](std::stop_token stop) -> std::shared_ptr<const SpectrumPlotData> {
            // Having nothing to plot still counts as success: the completion then sends null data
            // and replaces the previous plot data with it.
            if (!job) return nullptr;
            return builder->plotData(job->model, job->pins, job->range.x0, job->range.x1, stop);
        },
        [weak = weak_from_this(), spectrumID](const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
            auto self = weak.lock();
            if (!self) return;
            if (result.succeeded()) {
                // The range is read afresh, as it may have moved while the data was built. After a
                // failure neither the plot nor plotData_ changes.
                self->plotAction.send(PlotAction::show(result.value(), self->plotRange()));
                self->plotData_ = result.value();
            }
            // Sent after success and failure alike, so a failed build also ends the processing
            // state.
            if (const auto owner = self->owner_.lock()) owner->isProcessing.send(false);
            viewModelLogger().debug("finished plotting spectrum {}", spectrumID);
        });
}

VelorametricsPlotModel SpectrumPlotRequests::plotModel(const std::shared_ptr<const Spectrum>& spectrum,
                                                         dataplot::PlotTheme theme) const {
    VelorametricsPlotModel model;
    model.theme = theme;
    if (const auto owner = owner_.lock())
        for (const auto& row : owner->table().rows()) {
            // Ignored lines are left out of the plot, but their colors are still recorded. Rows
            // hidden by the filter are included.
            if (!row.line.isIgnored) model.lines.push_back(row.line);
            model.colors[row.id()] = row.color;
        }
    model.spectrum = spectrum;
    model.resolutionType = project_->resolutionType().value_or(ResolutionType::spectrometerLimited);
    model.detectorResponse = project_->detectorResponse().value_or(5e-9);
    model.minimumAbundance = project_->minimumAbundance;
    // The baseline is a fraction: a dynamic range of 1000 gives 0.001.
    model.baseline =
        preferences_->restrictToDynamicRange() ? 1.0 / project_->dynamicRange : project_->minimumAbundance;
    model.relativeAmplitudeRange = {0.05, 0.8};
    return model;
}

std::optional<SpectrumPlotRequests::PlotJob> SpectrumPlotRequests::makePlotJob(dataplot::PlotTheme theme) const {
    const auto range = plotRange();
    const auto owner = owner_.lock();
    if (range.isEmpty() || !owner || !owner->spectrum()) return std::nullopt;
    // The builder reads the spectrum on a worker: it gets a copy that nothing else changes.
    return PlotJob{plotModel(owner->spectrum()->snapshot(), theme), preferences_->pinsPlotRangeToLine(), range};
}

// Builds plot data for a caller without touching plotTask_, plotData_ or plotAction. `result` runs
// before this returns when stop is already requested or there is nothing to plot, so callers must
// be ready for both orders.
void SpectrumPlotRequests::makePlotData(
    dataplot::PlotTheme theme, std::stop_token stop,
    std::function<void(const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>&)> result) {
    using Result = platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>;
    if (stop.stop_requested()) {
        result(Result::failure(std::make_exception_ptr(platform::CancellationError())));
        return;
    }
    auto job = makePlotJob(theme);
    if (!job) {
        // A null value with success means there is nothing to plot, which callers must tell apart
        // from a failure.
        result(Result::success(nullptr));
        return;
    }
    platform::startTask(platform::workerExecutor(),
                        [builder = plotDataBuilder_, job = std::move(*job), stop] {
                            // The stop may have been requested while the task was waiting to run;
                            // checking first avoids starting the build.
                            platform::checkCancellation(stop);
                            return builder->plotData(job.model, job.pins, job.range.x0, job.range.x1, stop);
                        })
        .onCompletion(std::move(result));
}

} // namespace velorametrics

#pragma once

// The spectrum plot of a document window's main view model: the plot settings, the plotted mass
// range, the plot requests and the plot task with the plot data it last built. It plots the rows
// of its main view model's loaded spectrum (the line table's rows, the selected row for a range
// pinned to it); the main view model asks it for a plot after every change of its rows.
//
// Threads: every member runs on the main thread. Plot data is built on the worker executor from
// a snapshot of the spectrum; the newest request wins. The requests keep nothing alive: their
// task holds them weakly, and they hold their main view model weakly.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"

namespace velorametrics {

class Project;
class Spectrum;
class VelorametricsViewModel;

class SpectrumPlotRequests : public std::enable_shared_from_this<SpectrumPlotRequests> {
public:
    /// The plot of `owner`'s rows, with `owner`'s project, settings and builder.
    static std::shared_ptr<SpectrumPlotRequests> make(const std::shared_ptr<VelorametricsViewModel>& owner,
                                                      std::shared_ptr<const Project> project,
                                                      std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                                                      std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder);
    SpectrumPlotRequests(const SpectrumPlotRequests&) = delete;
    SpectrumPlotRequests& operator=(const SpectrumPlotRequests&) = delete;

    /// The last instruction to the spectrum plot.
    platform::Published<PlotAction> plotAction{PlotAction::show(nullptr, dataplot::PlotRange(0.0, 1.0))};
    /// The plot data of the last finished plot task.
    const std::shared_ptr<const SpectrumPlotData>& plotData() const noexcept { return plotData_; }
    /// Asks the plot host to save the plot as PDF to a file.
    platform::PassthroughSubject<std::filesystem::path> requestSavePDF;
    /// Plot requests; the rows sent only trigger a plot, which is built from the main view
    /// model's rows.
    platform::PassthroughSubject<std::vector<LineTableRow>> presentPlot;

    // ---- Plot range ------------------------------------------------------------------------

    /// The heaviest mass a plot reaches without the spectrum's lines reaching further: no ion
    /// of a dust impact comes near it.
    static constexpr double heaviestPlottedMass = 1e4;
    /// The heaviest mass plotted: `heaviestPlottedMass`, or half a unit beyond the spectrum's
    /// heaviest line where that lies further. A plot's mass scale has a tick every 10 u, so a
    /// range beyond what the lines need would cost memory and time without bound (10⁷ u: 1 GB).
    double plotMassLimit() const;
    /// The project's range, or with the pin setting the range around the selected line; either
    /// held at `plotMassLimit()`.
    dataplot::PlotRange plotRange() const;
    double plotRangeLowerBound() const { return plotRange().x0; }
    double plotRangeUpperBound() const { return plotRange().x1; }
    /// Store an ordered range with the other bound, held at `plotMassLimit()`; ignored with the
    /// pin setting.
    void setPlotRangeLowerBound(double value);
    void setPlotRangeUpperBound(double value);
    /// The range in which the lines of `line`'s nominal mass reach a level above the noise.
    /// Throws the line shape's error.
    dataplot::PlotRange plotRangeFor(const std::optional<Line>& line) const;
    /// Stores the visible lines' range (mass ± 0.5) in the project; with `onlyWhenEmpty` only
    /// in place of an empty range.
    void fitPlotRange(bool onlyWhenEmpty);

    // ---- Settings: each reads the setting; each setter stores it and then asks for a plot ----

    bool showLineLabels() const;
    void setShowLineLabels(bool on);
    bool onlyLabelMajor() const;
    void setOnlyLabelMajor(bool on);
    bool restrictToDynamicRange() const;
    void setRestrictToDynamicRange(bool on);
    bool pinsPlotRangeToLine() const;
    /// Turning the pin off fits an empty stored range to the visible lines first.
    void setPinsPlotRangeToLine(bool on);
    /// The dynamic range dialog's result: stored in the project and plotted. It becomes the
    /// logarithmic axis' baseline 1 / range, so a value that is not finite and > 0 is refused
    /// (logged) and the project keeps its range.
    void applyDynamicRange(double dynamicRange);

    // ---- Plotting ----------------------------------------------------------------------------

    /// Fits an empty stored range to the visible lines (mass ± 0.5), then asks for a plot.
    void refreshPlot();
    /// Asks for a plot of the visible rows.
    void present();
    /// Cancels the running plot task and starts one for this request (the newest wins).
    void startPlotTask(const std::vector<LineTableRow>& rows);
    VelorametricsPlotModel plotModel(const std::shared_ptr<const Spectrum>& spectrum, dataplot::PlotTheme theme) const;
    /// The plot data of the loaded spectrum over `plotRange()`, built on a snapshot and
    /// delivered on the main thread: none for an empty range or without spectrum, or the
    /// builder's failure.
    void makePlotData(dataplot::PlotTheme theme, std::stop_token stop,
                      std::function<void(const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>&)> result);
    /// Cancels the running plot task; its result is dropped.
    void cancel() { plotTask_.cancel(); }

private:
    /// The work of a plot: the model with its range, or none when there is nothing to plot.
    struct PlotJob {
        VelorametricsPlotModel model;
        bool pins = false;
        dataplot::PlotRange range;
    };

    SpectrumPlotRequests(std::weak_ptr<VelorametricsViewModel> owner, std::shared_ptr<const Project> project,
                         std::shared_ptr<VelorametricsViewModelPreferences> preferences,
                         std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder);
    std::optional<PlotJob> makePlotJob(dataplot::PlotTheme theme) const;

    std::weak_ptr<VelorametricsViewModel> owner_;
    std::shared_ptr<const Project> project_;
    std::shared_ptr<VelorametricsViewModelPreferences> preferences_;
    std::shared_ptr<SpectrumPlotDataBuilder> plotDataBuilder_;
    std::shared_ptr<const SpectrumPlotData> plotData_;
    platform::LatestTask<std::shared_ptr<const SpectrumPlotData>> plotTask_;
};

} // namespace velorametrics

#pragma once

// What the molecule and cluster sequence view models share: plot requests debounced on the main
// queue, one plot task at a time whose newest result alone is shown, and the PDF export.
//
// Threads: main thread only; the plot data is built on the worker executor given (the shared
// pool in the program, a test executor in tests).

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "DataPlot/PlotRange.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Files.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotAction.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"

namespace velorametrics {

/// The snapshots of a window without a project.
inline Project::SpectrumSnapshots noSpectra() {
    return std::make_shared<const std::vector<std::shared_ptr<const Spectrum>>>();
}

/// The PDF export's two services.
template <class PlotData>
struct SequencePDFExport {
    std::shared_ptr<PDFFileChooser> fileChooser;
    std::shared_ptr<SequencePDFRenderer<PlotData>> renderer;
};

/// `Menus`: what a window's menus offer, worked out with its study (the lists of a whole project
/// are too long a read for the main thread).
template <class PlotData, class Menus = std::monostate>
class SequenceWindowCore {
public:
    using Action = SequencePlotAction<PlotData>;
    /// Builds one record on the worker; none when there is nothing to show.
    using Builder = std::function<std::optional<PlotData>(std::stop_token)>;
    /// Works out on the worker what the menus offer, for the study's spectra.
    using MenuFinder = std::function<Menus(std::stop_token)>;
    /// Builds one record on the worker with the choices as the menus found leave them.
    using MenuBuilder = std::function<std::optional<PlotData>(std::stop_token, const Menus&)>;
    /// Works out on the worker, with the study, what the window lacks to show anything (the text
    /// its pane shows); none when it has it.
    using Needs = std::function<std::optional<std::string>(std::stop_token)>;
    /// `Needs` that reads what the menus found (and so need not read the spectra for it again).
    using MenuNeeds = std::function<std::optional<std::string>(std::stop_token, const Menus&)>;

    platform::Published<Action> plotAction{Action::show(std::nullopt, {0.0, 1.0})};
    /// The record shown last.
    std::optional<PlotData> plotData;
    std::optional<platform::Alert> alert;
    platform::Published<bool> presentAlert{false};
    /// True while the newest plot task builds its record.
    platform::Published<bool> isProcessing{false};
    /// What the window lacks, as the newest finished study found it (none before the first): the
    /// text its pane shows. Set before `isProcessing` turns false.
    const std::optional<std::string>& missingData() const noexcept { return missingData_; }
    /// Plot requests: any part of the window may send one; bursts within 0.05 s make one plot.
    platform::PassthroughSubject<bool> presentPlot;
    std::vector<platform::Cancellable> subscriptions;

protected:
    /// `history` is the document's history of edits, through which every write of a stored value
    /// goes; without one (no document) the window writes nothing.
    SequenceWindowCore(SequencePDFExport<PlotData> pdfExport, std::shared_ptr<platform::Executor> worker,
                       std::shared_ptr<ProjectEditHistory> history = nullptr)
        : history_(std::move(history)), pdfExport_(std::move(pdfExport)), worker_(std::move(worker)) {}

    /// Applies a named edit of the window's project through the document's history (one undo
    /// step with its notices); false when there is no history or the edit changed nothing.
    /// Rethrows the change's error.
    bool applyEdit(ProjectEdit edit) {
        platform::assertMainThread();
        if (!history_) return false;
        return history_->apply(std::move(edit));
    }

    /// Writes a stored choice that the window repairs on opening (one that names nothing the
    /// project holds): derived from the project as a load derives values, so it records no undo
    /// step and leaves the document's edited state as it is.
    void applyRepair(ProjectEdit edit) {
        platform::assertMainThread();
        if (history_) history_->applyDerived(std::move(edit));
    }

    std::shared_ptr<ProjectEditHistory> history_;

    /// Requests a plot on the project's notices that change what a sequence shows: a spectrum's
    /// lines, the line and cluster catalogues (the same notice twice in a row counts once).
    /// With `spectraToo` a change of the spectrum list replots as well.
    template <class Self>
    void subscribeToProject(const std::shared_ptr<Self>& self, const std::shared_ptr<const Project>& project,
                            bool spectraToo = false) {
        if (!project) return;
        std::weak_ptr<Self> weak = self;
        project->statusSubject()
            .publisher()
            .share()
            .receive(platform::mainQueue())
            .removeDuplicates()
            .sink([weak, spectraToo](const ProjectStatus& status) {
                using Kind = ProjectStatus::Kind;
                const auto kind = status.kind();
                if (kind != Kind::spectrumDidChange && kind != Kind::lineCatalogDidChange &&
                    kind != Kind::clusterCatalogDidChange && !(spectraToo && kind == Kind::spectraDidChange))
                    return;
                if (auto owner = weak.lock()) owner->presentPlot.send(true);
            })
            .store(subscriptions);
    }

    /// Calls `follow` on the main queue after each did-change notice of the project, so that a
    /// stored choice that an undo or redo wrote back shows in the window.
    template <class Self, class Follow>
    void followStoredChoice(const std::shared_ptr<Self>& self, const std::shared_ptr<const Project>& project,
                            Follow follow) {
        if (!project) return;
        std::weak_ptr<Self> weak = self;
        project->statusSubject()
            .publisher()
            .receive(platform::mainQueue())
            .sink([weak, follow = std::move(follow)](const ProjectStatus& status) {
                using Kind = ProjectStatus::Kind;
                if (status.kind() != Kind::spectrumDidChange && status.kind() != Kind::projectDidChange) return;
                if (auto owner = weak.lock()) follow(*owner);
            })
            .store(subscriptions);
    }

    /// Writes each change of a switch to its setting and requests a plot; then plots once per
    /// burst of requests 0.05 s apart, and requests a plot on every change of the plot theme. The
    /// current value, read from the setting, is not written back: opening a window writes no
    /// setting. The set-up requests the first plot itself.
    template <class Self>
    void subscribeToSwitches(const std::shared_ptr<Self>& self, platform::Published<bool>& fit,
                             std::function<void(Self&, bool)> writeFit, platform::Published<bool>& uncertainties,
                             std::function<void(Self&, bool)> writeUncertainties) {
        std::weak_ptr<Self> weak = self;
        for (auto [subject, write] : {std::pair(&fit, writeFit), std::pair(&uncertainties, writeUncertainties)}) {
            subject->publisher()
                .dropFirst()
                .sink([weak, write](const bool& value) {
                    auto owner = weak.lock();
                    if (!owner) return;
                    write(*owner, value);
                    owner->presentPlot.send(true);
                })
                .store(subscriptions);
        }
        subscribeToPlotRequests(self);
    }

    /// Plots once per burst of requests 0.05 s apart, and requests a plot on every change of the
    /// plot theme.
    template <class Self>
    void subscribeToPlotRequests(const std::shared_ptr<Self>& self) {
        std::weak_ptr<Self> weak = self;
        presentPlot.publisher()
            .debounce(0.05)
            .sink([weak](const bool&) {
                if (auto owner = weak.lock()) owner->plot();
            })
            .store(subscriptions);
        // Posted on any thread: the request is made on the main queue.
        themeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
            std::string(dataplot::plotThemeDidChange), [weak](const platform::Notification&) {
                platform::mainQueue()->execute([weak] {
                    if (auto owner = weak.lock()) owner->presentPlot.send(true);
                });
            });
    }

    /// Shows a failure of the PDF export's record building in the window's own way; false leaves
    /// it to the "Failed to write PDF" alert.
    virtual bool showExportFailure(const std::exception&) { return false; }

    /// Shows a failure of the newest plot task in the window's own way; true empties the plot,
    /// false drops the failure and keeps the plot shown. Main thread, newest task only.
    virtual bool showPlotFailure(const std::exception&) { return false; }

    /// Takes over what the newest study found the menus offer, before its record is shown.
    /// Main thread, newest task only.
    virtual void showMenus(const Menus&) {}

    virtual ~SequenceWindowCore() = default;

    std::shared_ptr<platform::Executor> worker() const { return worker_ ? worker_ : platform::workerExecutor(); }

    /// Starts a plot task with `needs`, then `build`, superseding the one before: a superseded
    /// task publishes nothing and leaves `isProcessing` to the newest. The newest task's error
    /// goes to `showPlotFailure`; unless that shows it, the plot shown stays. What `needs` found
    /// becomes `missingData` (also when `build` fails). Both run on the worker and must not hold
    /// the window: the last reference to it would then drop there.
    template <class Self>
    void startPlot(const std::shared_ptr<Self>& self, Builder build, Needs needs = {}) {
        startStudy(self, {}, [build = std::move(build)](std::stop_token stop, const Menus&) { return build(stop); },
                   std::move(needs));
    }

    /// `startPlot` whose study first works out what the menus offer (`find`), then builds its
    /// record with them; the newest study's menus go to `showMenus`, also when its record fails.
    template <class Self>
    void startStudy(const std::shared_ptr<Self>& self, MenuFinder find, MenuBuilder build, Needs needs = {}) {
        MenuNeeds withMenus;
        if (needs) withMenus = [needs = std::move(needs)](std::stop_token stop, const Menus&) { return needs(stop); };
        startStudy(self, std::move(find), std::move(build), std::move(withMenus));
    }

    /// The same, where what the window lacks is worked out from the menus found.
    template <class Self>
    void startStudy(const std::shared_ptr<Self>& self, MenuFinder find, MenuBuilder build, MenuNeeds needs) {
        platform::assertMainThread();
        isProcessing.send(true);
        std::weak_ptr<Self> weak = self;
        plotTask_.start(
            [find = std::move(find), build = std::move(build), needs = std::move(needs)](std::stop_token stop) {
                Study study;
                if (find) study.menus = find(stop);
                const Menus none{};
                const Menus& menus = study.menus ? *study.menus : none;
                if (needs) study.missing = needs(stop, menus);
                try {
                    study.data = build(stop, menus);
                } catch (const platform::CancellationError&) {
                    throw;
                } catch (...) {
                    study.failure = std::current_exception();
                }
                return study;
            },
            [weak](const platform::TaskResult<Study>& result) {
                const auto owner = weak.lock();
                if (!owner) return;
                if (result.succeeded()) {
                    const auto& study = result.value();
                    if (study.menus) static_cast<SequenceWindowCore&>(*owner).showMenus(*study.menus);
                    owner->missingData_ = study.missing;
                    if (!study.failure) {
                        owner->plotAction.send(Action::show(study.data, {0.0, 0.0}));
                        owner->plotData = study.data;
                    } else if (owner->showsPlotFailure(study.failure)) {
                        owner->plotAction.send(Action::show(std::nullopt, {0.0, 0.0}));
                        owner->plotData.reset();
                    }
                } else if (!result.wasCancelled() && owner->showsPlotFailure(result.error())) {
                    owner->plotAction.send(Action::show(std::nullopt, {0.0, 0.0}));
                    owner->plotData.reset();
                }
                owner->isProcessing.send(false);
            },
            worker());
    }

    /// Asks for a file proposing `proposedName`, builds the white record with `build` and writes
    /// its page; every failure, also a missing view, record or page, ends in "Failed to write PDF".
    template <class Self>
    void exportPDF(const std::shared_ptr<Self>& self, const std::string& proposedName,
                   const std::optional<PlotViewSize>& view, Builder build) {
        platform::assertMainThread();
        if (!pdfExport_.fileChooser) return;
        const auto file = pdfExport_.fileChooser->choosePDFFile(proposedName);
        if (!file) return;
        if (!view) {
            showPDFFailure(noPlotViewMessage);
            return;
        }
        std::weak_ptr<Self> weak = self;
        platform::startTask(worker(), [build = std::move(build)](std::stop_token stop) { return build(stop); })
            .onCompletion([weak, file = *file, size = *view](const platform::TaskResult<std::optional<PlotData>>& result) {
                if (const auto owner = weak.lock()) owner->writePDF(file, size, result);
            });
    }

    /// Writes the working line's fit flag into the spectrum's line of the same id, as the edit
    /// "Select for Fit" of the document's history, takes the written line as `line` (and as
    /// `selectedLine` when it is that line) and requests a plot. Without a spectrum, or when the
    /// spectrum has no such line, only the working line changes.
    template <class Self> void writeUseForFit(Self& self, bool value) {
        platform::assertMainThread();
        Line updated = self.line.value();
        updated.useForFit = value;
        if (const auto spectrum = self.spectrum) {
            const auto id = updated.id;
            const auto lines = spectrum->lines();
            const bool held = std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.id == id; });
            if (held)
                applyEdit({"Select for Fit", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                           [spectrum, id, value, &updated](const ProjectWriter& w) {
                               w.spectrum(spectrum).modifyLines([&](std::vector<Line>& all) {
                                   for (auto& l : all)
                                       if (l.id == id) {
                                           l.useForFit = value;
                                           updated = l;
                                           break;
                                       }
                               });
                           }});
        }
        if (self.selectedLine && self.selectedLine->id == updated.id) self.selectedLine = updated;
        self.line.send(updated);
        presentPlot.send(true);
    }

private:
    /// One study's outcome: its record, or the failure of its building, and what it lacks.
    struct Study {
        std::optional<PlotData> data;
        std::exception_ptr failure;
        std::optional<std::string> missing;
        std::optional<Menus> menus;
    };

    bool showsPlotFailure(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return showPlotFailure(failure);
        } catch (...) {
            return false;
        }
    }

    void writePDF(const std::filesystem::path& file, const PlotViewSize& size,
                  const platform::TaskResult<std::optional<PlotData>>& result) {
        try {
            const auto& data = result.value();
            if (!data) return showPDFFailure(noPlotDataMessage);
            if (!pdfExport_.renderer) return showPDFFailure(noPDFDataMessage);
            const auto page = pdfExport_.renderer->renderPDF(*data, size);
            if (!page) return showPDFFailure(noPDFDataMessage);
            platform::writeFileAtomically(file, *page);
        } catch (const std::exception& error) {
            if (showExportFailure(error)) return;
            alert = platform::Alert("Failed to write PDF", error);
            presentAlert.send(true);
        }
    }

    void showPDFFailure(const std::string& message) {
        alert = platform::Alert("Failed to write PDF", message);
        presentAlert.send(true);
    }

    SequencePDFExport<PlotData> pdfExport_;
    std::shared_ptr<platform::Executor> worker_;
    platform::Cancellable themeObserver_;
    platform::LatestTask<Study> plotTask_;
    std::optional<std::string> missingData_;
};

} // namespace velorametrics

// The navigator of a document window over a project of 20,000 spectra, on the offscreen
// platform: the window opens, a load's last batch of 1,000 spectra joins the list, the user
// selects a row, a spectrum is renamed in the editor's road, removed, and the removal is undone
// and redone; then the window closes. Each phase runs what the program runs on the main thread
// (the model's operation, what the main queue then runs, and the list's layout and paint) and is
// timed whole. Counters: each phase's time in ms; the longest is the main thread's longest stall.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QApplication>
#include <QItemSelectionModel>

#include "OffscreenApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListModel.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumListView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"

namespace {

using namespace velorametrics;
using Clock = std::chrono::steady_clock;

std::shared_ptr<Spectrum> impact(std::size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "Impact %05zu", number);
    return std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, name, 4.71e-7, std::nullopt);
}

void BM_NavigatorOf20000Spectra(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    constexpr std::size_t total = 20000, lastBatch = 1000;
    std::vector<std::pair<std::string, double>> phases;
    for (auto _ : state) {
        state.PauseTiming();
        phases.clear();
        auto executor = platform::TestExecutor::install();
        auto project = Project::makeNew();
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (std::size_t i = 0; i < total; ++i) spectra.push_back(impact(i + 1));
        project->setSpectra(std::vector<std::shared_ptr<Spectrum>>(spectra.begin(), spectra.end() - lastBatch));
        auto document = std::make_shared<VelorametricsDocument>(project);
        const auto history = document->history();
        auto window = DocumentWindowModel::make(std::move(document));
        std::unique_ptr<VelorametricsNavigatorView> view;
        state.ResumeTiming();

        // Each phase ends once the list has laid out and drawn what it shows.
        const auto phase = [&](const char* name, const std::function<void()>& run) {
            const auto start = Clock::now();
            run();
            executor->runUntilIdle();
            if (view) view->list()->viewport()->repaint();
            QApplication::processEvents();
            phases.emplace_back(name, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        phase("open", [&] {
            window->open();
            view = std::make_unique<VelorametricsNavigatorView>(window);
            view->resize(240, 900);
            view->show();
        });
        state.PauseTiming();
        // The load's last batch joins the project as the loading adds it, outside any edit.
        project->setSpectra(spectra);
        state.ResumeTiming();
        phase("lastBatch", [&] { view->model().relist(); });
        phase("select", [&] {
            view->list()->selectionModel()->select(view->rowIndex(int(total / 2)), QItemSelectionModel::ClearAndSelect);
        });
        phase("edit", [&] {
            auto edited = spectra[total / 2]->snapshot();
            edited->name = "Renamed";
            view->model().replaceSpectrum(edited);
        });
        phase("remove", [&] { view->model().remove(spectra[total / 2]); });
        phase("undo", [&] { history->undo(); });
        phase("redo", [&] { history->redo(); });
        phase("close", [&] {
            view.reset();
            window->close();
        });
        benchmark::DoNotOptimize(phases.data());
    }
    double longest = 0;
    for (const auto& [name, ms] : phases) {
        state.counters[name + " ms"] = ms;
        longest = std::max(longest, ms);
    }
    state.counters["longest ms"] = longest;
}
BENCHMARK(BM_NavigatorOf20000Spectra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One run of 1,000 spectra of a file joining a window that lists `already loaded` spectra, as a
// loading joins it on the main thread: the project appends the run between its notices, the
// navigator lists what joined (or, in the rows with `whole` 1, the whole list again, as it was
// listed before) and the list lays out and draws what it shows. The run's time (`run ms`, the
// median of the rounds) is to stay flat as the number already loaded grows.
void BM_LoadingRunJoiningAfter(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    const auto loaded = static_cast<std::size_t>(state.range(0));
    const bool whole = state.range(1) != 0;
    constexpr std::size_t run = 1000;
    constexpr int rounds = 9;
    auto executor = platform::TestExecutor::install();
    auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (std::size_t i = 0; i < loaded + rounds * run; ++i) spectra.push_back(impact(i + 1));
    auto document = std::make_shared<VelorametricsDocument>(project);
    auto window = DocumentWindowModel::make(document);
    window->open();
    auto view = std::make_unique<VelorametricsNavigatorView>(window);
    view->resize(240, 900);
    view->show();
    const auto join = [&](std::size_t from, std::size_t count) {
        project->send(ProjectStatus::Kind::spectraWillChange);
        project->appendSpectra(std::span(spectra).subspan(from, count));
        project->send(ProjectStatus::Kind::spectraDidChange);
        if (whole)
            view->model().relist();
        else
            view->model().listJoined();
        executor->runUntilIdle();
        view->list()->viewport()->repaint();
        QApplication::processEvents();
    };
    for (std::size_t at = 0; at < loaded; at += 8192) join(at, std::min<std::size_t>(8192, loaded - at));
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int r = 0; r < rounds; ++r) {
            const auto start = Clock::now();
            join(loaded + r * run, run);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        state.PauseTiming();
        // Back to `loaded` for the next iteration, outside the timing.
        project->setSpectra(std::vector<std::shared_ptr<Spectrum>>(spectra.begin(), spectra.begin() + loaded));
        view->model().relist();
        executor->runUntilIdle();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["run ms"] = times[times.size() / 2];
    state.counters["longest run ms"] = times.back();
    view.reset();
    window->close();
}
BENCHMARK(BM_LoadingRunJoiningAfter)
    ->ArgNames({"already loaded", "whole"})
    ->ArgsProduct({{1000, 10000, 50000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A whole load of `spectra` spectra joining a window in runs of 1,000, each timed as above: the
// longest run shows a step that grows with the campaign only now and then (a table that grows
// and hashes all it holds again), which the median of a few runs does not.
void BM_LoadingEveryRunUpTo(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    const auto total = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t run = 1000;
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (std::size_t i = 0; i < total; ++i) spectra.push_back(impact(i + 1));
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        times.clear();
        auto executor = platform::TestExecutor::install();
        auto project = Project::makeNew();
        auto window = DocumentWindowModel::make(std::make_shared<VelorametricsDocument>(project));
        window->open();
        auto view = std::make_unique<VelorametricsNavigatorView>(window);
        view->resize(240, 900);
        view->show();
        state.ResumeTiming();
        for (std::size_t at = 0; at < total; at += run) {
            // The window's selection is looked up at every run: the first spectrum, chosen as
            // the load starts.
            if (at == run) {
                state.PauseTiming();
                window->selectSpectrum(spectra.front()->id());
                executor->runUntilIdle();
                state.ResumeTiming();
            }
            const auto start = Clock::now();
            project->send(ProjectStatus::Kind::spectraWillChange);
            project->appendSpectra(std::span(spectra).subspan(at, std::min(run, total - at)));
            project->send(ProjectStatus::Kind::spectraDidChange);
            view->model().listJoined();
            executor->runUntilIdle();
            view->list()->viewport()->repaint();
            QApplication::processEvents();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        state.PauseTiming();
        view.reset();
        window->close();
        state.ResumeTiming();
    }
    const auto longest = std::max_element(times.begin(), times.end());
    state.counters["longest run ms"] = *longest;
    state.counters["longest at"] = double(std::distance(times.begin(), longest) * run);
    std::sort(times.begin(), times.end());
    state.counters["median run ms"] = times[times.size() / 2];
}
BENCHMARK(BM_LoadingEveryRunUpTo)
    ->ArgNames({"spectra"})
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

#include "Velorametrics/Core/Project/SpectraLoading.hpp"

#include <algorithm>

#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

/// Spectra per run: the first spectra show soon, and a large project takes some twenty runs.
std::size_t runLength(std::size_t total) { return std::max<std::size_t>(16, total / 20); }

void refresh(const std::vector<std::shared_ptr<Spectrum>>& spectra, std::size_t begin, std::size_t end) {
    platform::concurrentPerform(end - begin, [&](std::size_t i) {
        if (const auto& spectrum = spectra[begin + i]) spectrum->refreshLineTypes(); // ends with update()
    });
}

} // namespace

std::shared_ptr<SpectraLoading> SpectraLoading::make(std::shared_ptr<Project> project,
                                                     std::vector<std::shared_ptr<Spectrum>> spectra) {
    return std::make_shared<SpectraLoading>(std::move(project), std::move(spectra));
}

SpectraLoading::SpectraLoading(std::shared_ptr<Project> project, std::vector<std::shared_ptr<Spectrum>> spectra)
    : project_(std::move(project)), spectra_(std::move(spectra)), total_(spectra_.size()) {}

void SpectraLoading::start(Progress progress) {
    if (started_ || done_) return;
    started_ = true;
    progress_ = std::move(progress);
    if (total_ == 0) {
        add(0);
        return;
    }
    platform::workerExecutor()->execute([self = shared_from_this()] { self->refreshNextRun(); });
}

void SpectraLoading::refreshNextRun() {
    std::size_t begin = 0, end = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        refreshing_ = true;
        begin = refreshed_;
        end = std::min(total_, begin + runLength(total_));
    }
    refresh(spectra_, begin, end);
    {
        std::lock_guard lock(mutex_);
        refreshed_ = end;
        refreshing_ = false;
    }
    runEnded_.notify_all();
    platform::mainQueue()->execute([self = shared_from_this()] { self->addRefreshed(); });
}

void SpectraLoading::addRefreshed() {
    std::size_t end = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return; // finish() added everything, or the loading was cancelled
        end = refreshed_;
    }
    add(end);
    if (!done_) platform::workerExecutor()->execute([self = shared_from_this()] { self->refreshNextRun(); });
}

void SpectraLoading::add(std::size_t end) {
    if (end > added_) {
        auto spectra = project_->writableSpectra();
        spectra.insert(spectra.end(), spectra_.begin() + static_cast<std::ptrdiff_t>(added_),
                       spectra_.begin() + static_cast<std::ptrdiff_t>(end));
        project_->send(ProjectStatus::Kind::spectraWillChange);
        project_->setSpectra(std::move(spectra));
        added_ = end;
        project_->send(ProjectStatus::Kind::spectraDidChange);
    }
    if (added_ == total_) {
        done_ = true;
        project_->logSummary();
    }
    if (progress_) progress_(added_, total_);
}

void SpectraLoading::finish() {
    std::size_t begin = 0;
    {
        std::unique_lock lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
        runEnded_.wait(lock, [this] { return !refreshing_; });
        begin = refreshed_;
    }
    refresh(spectra_, begin, total_);
    {
        std::lock_guard lock(mutex_);
        refreshed_ = total_;
    }
    add(total_);
}

void SpectraLoading::cancel() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    done_ = true;
    progress_ = nullptr;
}

} // namespace velorametrics

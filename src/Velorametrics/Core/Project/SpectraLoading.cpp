#include "Velorametrics/Core/Project/SpectraLoading.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/ReleaseOnWorker.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

const platform::Logger& loadingLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "SpectraLoading");
    return instance;
}

/// Spectra in the run after the first `refreshed`: the first spectra show soon, and each run is
/// as long as all before it, so that a large project joins in few runs (every join has the main
/// thread list the project's spectra again), but no longer than the main thread files and shows
/// in a few milliseconds: a campaign's last run would otherwise hold half its spectra.
constexpr std::size_t longestRun = 8192;
std::size_t runLength(std::size_t refreshed) { return std::clamp<std::size_t>(refreshed, 16, longestRun); }

/// The loadings of the process and their work handed to the workers. Never destroyed: the end of
/// the program waits on it.
struct Loadings {
    std::mutex mutex;
    std::condition_variable idle;
    /// Blocks queued for a worker or running there, with what they hold.
    std::size_t pending = 0;
    std::vector<std::weak_ptr<SpectraLoading>> started;
};
Loadings& loadings() {
    static auto* const all = new Loadings;
    return *all;
}

/// One block's share of the work that the end of the program waits for, from the moment it is
/// queued until it and what it holds are gone.
struct Pending {
    Pending() {
        std::lock_guard lock(loadings().mutex);
        ++loadings().pending;
    }
    ~Pending() {
        {
            std::lock_guard lock(loadings().mutex);
            --loadings().pending;
        }
        loadings().idle.notify_all();
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
};

} // namespace

std::shared_ptr<SpectraLoading> SpectraLoading::make(std::shared_ptr<Project> project,
                                                     std::vector<std::shared_ptr<Spectrum>> spectra) {
    return std::make_shared<SpectraLoading>(std::move(project), std::move(spectra), Stored{});
}

std::shared_ptr<SpectraLoading> SpectraLoading::make(std::shared_ptr<Project> project, Stored stored) {
    std::vector<std::shared_ptr<Spectrum>> spectra(stored.count);
    return std::make_shared<SpectraLoading>(std::move(project), std::move(spectra), std::move(stored));
}

SpectraLoading::SpectraLoading(std::shared_ptr<Project> project, std::vector<std::shared_ptr<Spectrum>> spectra,
                               Stored stored)
    : project_(std::move(project)), spectra_(std::move(spectra)),
      snapshots_(std::make_shared<std::vector<Project::JoiningSnapshot>>(spectra_.size())),
      resolution_(std::make_shared<LineTypeResolution>()), clusterIons_(std::make_shared<ClusterIonLookups>()),
      total_(spectra_.size()), stored_(std::move(stored)) {}

void SpectraLoading::refresh(std::size_t begin, std::size_t end) {
    if (begin >= end) return; // finished already
    const std::size_t count = end - begin;
    // Decoded first, so that the line types of the whole run are read in one query; a decoding
    // error is kept for its place, so that the error of the first failing spectrum is the one
    // thrown, as when each spectrum is read and brought up to date at once.
    std::vector<std::exception_ptr> decodingErrors(count);
    // A cancelled loading stops within the spectrum each worker has in hand: what is left of the
    // run is dropped with it.
    const auto cancelling = [this] { return cancelling_.load(std::memory_order_relaxed); };
    if (stored_.read)
        platform::concurrentPerform(count, [&](std::size_t i) {
            if (cancelling()) return;
            try {
                spectra_[begin + i] = stored_.read(begin + i);
            } catch (...) {
                decodingErrors[i] = std::current_exception();
            }
        });
    if (cancelling()) return;
    resolution_->prefetch(lineTypeIDs({spectra_.begin() + static_cast<std::ptrdiff_t>(begin),
                                       spectra_.begin() + static_cast<std::ptrdiff_t>(end)}));
    platform::concurrentPerform(count, [&](std::size_t i) {
        if (cancelling()) return;
        if (decodingErrors[i]) std::rethrow_exception(decodingErrors[i]);
        auto& spectrum = spectra_[begin + i];
        if (!spectrum) return;
        if (stored_.migrate) stored_.migrate(*spectrum, *resolution_);
        spectrum->refreshLineTypes(*resolution_); // ends with update()
    });
    // The isotopologue types of a molecule share its main type's cluster ion; types of documents
    // made before the types carried one get it here, once. The program's own write of the
    // reference database, and part of loading: no step, no edited document.
    for (std::size_t i = 0; i < count; ++i) {
        if (cancelling()) return;
        const auto& spectrum = spectra_[begin + i];
        if (!spectrum) continue;
        try {
            spectrum->assignClusterIons(*clusterIons_);
        } catch (const std::exception& error) {
            // The spectrum's lines stay as read; only the shared cluster ion is missing.
            loadingLogger().error("The cluster ions of {} were not assigned: {}", spectrum->name, error.what());
        }
    }
    // Taken here, side by side, once the spectra are as they join: at the joining the main
    // thread only files them.
    platform::concurrentPerform(count, [&](std::size_t i) {
        if (cancelling()) return;
        if (const auto& spectrum = spectra_[begin + i]) (*snapshots_)[begin + i] = Project::joiningSnapshot(*spectrum);
    });
}

SpectraLoading::~SpectraLoading() { platform::releaseOnWorker(std::make_pair(std::move(spectra_), std::move(snapshots_))); }

void SpectraLoading::releaseStored() {
    if (!stored_.read && !stored_.migrate && !snapshots_) return;
    // The last reference to the file's bytes may go with them: freeing some hundred megabytes
    // is no work for the main thread (without workers, as when a file is read at once, it is
    // freed here).
    struct Release {
        Pending pending;
        Stored stored;
        std::shared_ptr<LineTypeResolution> resolution;
        /// The last share of a snapshot whose list the project did not take over.
        std::shared_ptr<std::vector<Project::JoiningSnapshot>> snapshots;
    };
    auto release = std::make_shared<Release>();
    release->snapshots = std::exchange(snapshots_, nullptr);
    release->stored = std::exchange(stored_, Stored{});
    release->resolution = std::exchange(resolution_, nullptr);
    platform::releaseOnWorker(std::move(release));
}

void SpectraLoading::onWorker(void (SpectraLoading::*work)()) {
    // The loading goes before the share that counts it (members end in reverse order).
    struct Share {
        Pending pending;
        std::shared_ptr<SpectraLoading> self;
    };
    auto share = std::make_shared<Share>();
    share->self = shared_from_this();
    platform::workerExecutor()->execute([share = std::move(share), work] { (*share->self.*work)(); });
}

bool SpectraLoading::stopAllAndWait(std::chrono::milliseconds bound) {
    auto& all = loadings();
    std::vector<std::shared_ptr<SpectraLoading>> live;
    {
        std::lock_guard lock(all.mutex);
        for (const auto& started : std::exchange(all.started, {}))
            if (auto loading = started.lock()) live.push_back(std::move(loading));
    }
    for (const auto& loading : live) loading->cancel();
    live.clear();
    std::unique_lock lock(all.mutex);
    // Plain wait: the quit's wait on the main thread, bounded.
    return all.idle.wait_for(lock, bound, [&all] { return all.pending == 0; });
}

void SpectraLoading::start(Progress progress, Failure failed) {
    if (started_ || done_) return;
    started_ = true;
    progress_ = std::move(progress);
    failed_ = std::move(failed);
    if (total_ == 0) {
        add(0);
        return;
    }
    {
        auto& all = loadings();
        std::lock_guard lock(all.mutex);
        std::erase_if(all.started, [](const std::weak_ptr<SpectraLoading>& started) { return started.expired(); });
        all.started.push_back(weak_from_this());
    }
    onWorker(&SpectraLoading::refreshNextRun);
}

void SpectraLoading::refreshNextRun() {
    std::size_t begin = 0, end = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || refreshed_ == total_) return;
        refreshing_ = true;
        begin = refreshed_;
        end = std::min(total_, begin + runLength(begin));
    }
    std::exception_ptr error;
    try {
        refresh(begin, end);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        if (error) {
            // Nothing after the spectrum that failed joins; finish() throws its error.
            error_ = error;
            stopped_ = true;
        } else if (!cancelling_.load(std::memory_order_relaxed)) {
            // (A cancelled run may have stopped part way: it stays unrefreshed.)
            refreshed_ = end;
        }
        refreshing_ = false;
    }
    runEnded_.notify_all();
    platform::mainQueue()->execute([self = shared_from_this()] { self->addRefreshed(); });
    // The next run is refreshed without waiting for the main thread, which adds this one (and
    // the window shows it) meanwhile.
    if (!error) onWorker(&SpectraLoading::refreshNextRun);
}

void SpectraLoading::addRefreshed() {
    std::size_t end = 0;
    std::exception_ptr error;
    {
        std::lock_guard lock(mutex_);
        error = error_;
        if (stopped_ && !error) return; // finish() added everything, or the loading was cancelled
        end = refreshed_;
    }
    if (error) {
        if (done_) return; // cancelled, or reported by finish()
        fail(error);
        return;
    }
    // Runs refreshed while the main thread was busy join at once.
    if (!done_ && end > added_) add(end);
}

void SpectraLoading::add(std::size_t end) {
    // Everything had joined (a save finishing a loading that was done): nothing changed, and the
    // window is told nothing, for it would list the project's spectra again.
    if (done_ && end <= added_) return;
    if (end > added_) {
        project_->send(ProjectStatus::Kind::spectraWillChange);
        // Only the run joins: the main thread's share does not grow with the project.
        project_->appendSpectra(std::span(spectra_).subspan(added_, end - added_),
                                std::span(*snapshots_).subspan(added_, end - added_));
        added_ = end;
        project_->send(ProjectStatus::Kind::spectraDidChange);
    }
    if (added_ == total_) {
        done_ = true;
        releaseStored();
        project_->logSummary();
    }
    // Taken first: what the progress does (closing the window, which cancels) drops no call.
    auto ended = added_ == total_ ? std::exchange(ended_, {}) : std::vector<Ended>{};
    if (progress_) progress_(added_, total_);
    for (auto& call : ended)
        if (call) call(nullptr);
}

void SpectraLoading::finish() {
    std::size_t begin = 0;
    {
        std::unique_lock lock(mutex_);
        // Plain wait: for the run under way, one short run of spectra that waits for nothing.
        runEnded_.wait(lock, [this] { return !refreshing_; });
        if (error_) std::rethrow_exception(error_);
        if (stopped_) return;
        stopped_ = true;
        begin = refreshed_;
    }
    try {
        refresh(begin, total_);
    } catch (...) {
        const auto error = std::current_exception();
        {
            std::lock_guard lock(mutex_);
            error_ = error;
        }
        runEnded_.notify_all();
        fail(error);
        throw;
    }
    {
        std::lock_guard lock(mutex_);
        refreshed_ = total_;
    }
    runEnded_.notify_all();
    add(total_);
}

void SpectraLoading::fail(const std::exception_ptr& error) {
    if (done_) return;
    done_ = true;
    progress_ = nullptr;
    failure_ = error;
    // Taken first: the failure's alert closes the window, which cancels.
    auto ended = std::exchange(ended_, {});
    if (const auto failed = std::exchange(failed_, nullptr)) failed(error);
    for (auto& call : ended)
        if (call) call(error);
}

void SpectraLoading::whenEnded(Ended ended) {
    if (!done_) {
        ended_.push_back(std::move(ended));
        return;
    }
    if (ended) ended(cancelled_ ? std::make_exception_ptr(SpectraLoadingCancelledError()) : failure_);
}

bool SpectraLoading::wasCancelled(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const SpectraLoadingCancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void SpectraLoading::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelling_ = true;
        stopped_ = true;
    }
    // A save waiting for the rest hears that it will not come.
    runEnded_.notify_all();
    if (!done_) cancelled_ = true;
    done_ = true;
    progress_ = nullptr;
    failed_ = nullptr;
    // Taken first: a call may close what holds the loading. A loading that had ended called them
    // already.
    auto ended = std::exchange(ended_, {});
    if (!cancelled_) return;
    const auto cut = std::make_exception_ptr(SpectraLoadingCancelledError());
    for (auto& call : ended)
        if (call) call(cut);
}

SpectraLoading::Rest SpectraLoading::rest() {
    Rest rest;
    if (done_ || added_ == total_) return rest;
    rest.loading_ = shared_from_this();
    rest.snapshots_ = snapshots_;
    rest.from_ = added_;
    return rest;
}

std::vector<std::shared_ptr<const Spectrum>> SpectraLoading::Rest::wait(const std::stop_token& stop) const {
    if (!loading_) return {};
    auto& loading = *loading_;
    {
        std::unique_lock lock(loading.mutex_);
        // Waits for the loading's own workers (or a `finish`), and for the save's stop.
        loading.runEnded_.wait(lock, stop, [&] {
            return loading.refreshed_ == loading.total_ || loading.error_ ||
                   loading.cancelling_.load(std::memory_order_relaxed);
        });
        if (loading.error_) std::rethrow_exception(loading.error_);
        if (loading.refreshed_ != loading.total_) {
            if (stop.stop_requested()) throw platform::CancellationError();
            throw SpectraLoadingCancelledError();
        }
    }
    // Every run up to the end was written before `refreshed_` passed it, and no one writes them again.
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    spectra.reserve(snapshots_->size() - from_);
    for (std::size_t i = from_; i < snapshots_->size(); ++i) spectra.push_back((*snapshots_)[i].snapshot);
    return spectra;
}

} // namespace velorametrics

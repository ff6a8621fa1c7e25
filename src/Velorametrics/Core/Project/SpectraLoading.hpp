#pragma once

// The spectra of a project document that fill in after its window shows. Opening a file reads
// the project without its spectra; each spectrum is decoded from the file and refreshed (its line
// types from the reference database, then its heights, areas and order of lines) afterwards on a
// worker, a run of spectra at a time, and each refreshed run joins the end of the project's list
// on the main queue, in the file's order, between `spectraWillChange` and `spectraDidChange`
// notices. Joining is loading, not an edit: it records no step and leaves the document unedited.
//
//     auto loading = SpectraLoading::make(project, std::move(stored));    // project holds none yet
//     loading->start(progress, failed);  // main thread
//     loading->finish();   // every spectrum read, refreshed and in the project, on this thread
//     auto rest = loading->rest();         // a save meanwhile: what is still to join ...
//     rest.wait(stop);                     // ... waited for on the save's worker
//     loading->cancel();   // the window closes: what is left is dropped
//
// A spectrum that cannot be decoded stops the loading: nothing more joins, `failed` gets the
// decoding error (it names the spectrum as the user knows it, by its name or its place in the
// file), and `finish` throws
// it, so a project that is not whole is never saved and the file stays as it is. The spectra
// before it in the file have joined by then or join no more.
//
// A spectrum being refreshed belongs to the loading alone; it reaches the project, and so any
// other reader, only once refreshed. Threads: every operation on the main thread; the decoding
// and refresh run on the worker executor. A cancelled loading stops within the spectrum each
// worker decodes; the program waits, before it ends, until no worker of any loading runs or is
// queued (`stopAllAndWait`), so that none decodes while the program's statics are torn down.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <stop_token>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

class ClusterIonLookups;
class LineTypeResolution;

/// The loading was cancelled before every spectrum had joined: its window closed (by the user,
/// or as the program quit). What waits for the opening's outcome hears it as such.
class SpectraLoadingCancelledError : public platform::Error {
public:
    SpectraLoadingCancelledError() : Error("the spectra of the file were not all read: their window was closed") {}
};

class SpectraLoading : public std::enable_shared_from_this<SpectraLoading> {
public:
    /// Called on the main thread after each run joined the project, with the number of spectra
    /// in the project from the file so far and the number in the file; the last call has both equal.
    using Progress = std::function<void(std::size_t loaded, std::size_t total)>;

    /// Called on the main thread, once, when a spectrum cannot be decoded.
    using Failure = std::function<void(std::exception_ptr error)>;

    /// Called on the main thread, once, when the loading has ended: with no error once every
    /// spectrum is in the project, with the decoding error when one could not be decoded, with a
    /// SpectraLoadingCancelledError when it was cancelled first.
    using Ended = std::function<void(std::exception_ptr error)>;

    /// The stored spectra of a file still to be decoded: `read(i)` decodes the i-th of `count`
    /// (none for a stored null) or throws its decoding error; `migrate` (when given) brings a
    /// decoded spectrum up to date with the look-ups of the whole loading, or throws. Both run
    /// on any thread, side by side.
    struct Stored {
        std::size_t count = 0;
        std::function<std::shared_ptr<Spectrum>(std::size_t)> read;
        std::function<void(Spectrum&, LineTypeResolution&)> migrate;
    };

    /// A campaign's lists of spectra and snapshots are let go of on a worker.
    ~SpectraLoading();

    /// The decoded spectra of `project`, which are not in its list.
    static std::shared_ptr<SpectraLoading> make(std::shared_ptr<Project> project,
                                                std::vector<std::shared_ptr<Spectrum>> spectra);
    /// The stored spectra of `project`, decoded as they are refreshed.
    static std::shared_ptr<SpectraLoading> make(std::shared_ptr<Project> project, Stored stored);

    /// Starts the refresh on the worker executor (once; later calls change nothing).
    void start(Progress progress = nullptr, Failure failed = nullptr);
    /// Decodes and refreshes what is left on the calling thread and the idle workers and adds
    /// every spectrum now; waits for a run the worker is refreshing. Nothing when cancelled
    /// already; throws the decoding error when a spectrum cannot be decoded (now or before).
    void finish();
    /// Stops: a run being refreshed is dropped once done, the spectra not added are dropped, and
    /// whoever waits for the end hears that it was cut short.
    void cancel();

    /// The spectra that have not joined the project yet, as they will join it: what a save
    /// taken meanwhile writes after the project's own, without waiting on the main thread.
    class Rest {
    public:
        Rest() = default;
        /// True when spectra were still to join when it was taken.
        explicit operator bool() const noexcept { return loading_ != nullptr; }
        /// Waits, on any thread but the main one, until every spectrum left has been refreshed,
        /// and gives their snapshots in the file's order (none for a stored null). Throws the
        /// decoding error that stopped the loading, `platform::CancellationError` once `stop` is
        /// requested, and a SpectraLoadingCancelledError when the loading was cancelled (its
        /// window went).
        std::vector<std::shared_ptr<const Spectrum>> wait(const std::stop_token& stop) const;

    private:
        friend class SpectraLoading;
        std::shared_ptr<SpectraLoading> loading_;
        std::shared_ptr<const std::vector<Project::JoiningSnapshot>> snapshots_;
        std::size_t from_ = 0;
    };
    /// What is still to join; none once every spectrum is in the project or the loading ended
    /// otherwise. Main thread.
    Rest rest();
    /// Cancels every loading of the process and waits, up to `bound`, until none of their work
    /// runs on a worker or waits for one. True when none is left. Main thread, at the end.
    static bool stopAllAndWait(std::chrono::milliseconds bound);
    /// Calls `ended` when the loading ends (at once when it has ended), also when it is cancelled
    /// before every spectrum joined: an opening cut short is no success. For whoever waits for
    /// the opening's outcome.
    void whenEnded(Ended ended);
    /// Whether an end's error says that the loading was cancelled (not that a spectrum failed).
    static bool wasCancelled(const std::exception_ptr& error);

    /// The project the spectra join, read-only: only the loading itself adds them.
    std::shared_ptr<const Project> project() const noexcept { return project_; }
    std::size_t total() const noexcept { return total_; }
    /// The spectra in the project so far.
    std::size_t loaded() const noexcept { return added_; }
    /// True once every spectrum is in the project (or the loading was cancelled or failed).
    bool isDone() const noexcept { return done_; }
    /// True once a spectrum could not be read: the project never becomes whole. Main thread.
    bool hasFailed() const noexcept { return static_cast<bool>(failure_); }

    SpectraLoading(std::shared_ptr<Project> project, std::vector<std::shared_ptr<Spectrum>> spectra, Stored stored);

private:
    /// Decodes (when stored) and refreshes the spectra in [begin, end) side by side; throws the
    /// first decoding error in file order.
    void refresh(std::size_t begin, std::size_t end);
    /// Worker: refreshes the next run, hands it to the main queue and goes on with the next.
    void refreshNextRun();
    /// Main thread: adds what was refreshed.
    void addRefreshed();
    void add(std::size_t end);
    /// Main thread: ends the loading with a decoding error (once).
    void fail(const std::exception_ptr& error);

    /// Main thread: the stored spectra (and the file's bytes they hold) are released on a
    /// worker once every spectrum has been read.
    void releaseStored();

    std::shared_ptr<Project> project_;
    std::vector<std::shared_ptr<Spectrum>> spectra_;
    /// The snapshots of the refreshed spectra, taken where they were refreshed, which the
    /// project's shared snapshots take over as they join; shared with the saves that wait for
    /// them. Each is written by the worker that refreshes its run, before `refreshed_` passes it.
    std::shared_ptr<std::vector<Project::JoiningSnapshot>> snapshots_;
    /// The line types of every spectrum, each looked up once for the whole loading.
    std::shared_ptr<LineTypeResolution> resolution_;
    /// The line types the cluster-ion assignments read, for the whole loading (one run at a time).
    std::shared_ptr<ClusterIonLookups> clusterIons_;
    const std::size_t total_;
    Stored stored_;
    Progress progress_;
    Failure failed_;
    std::vector<Ended> ended_;
    bool started_ = false;
    bool done_ = false;
    bool cancelled_ = false;
    std::exception_ptr failure_; // main thread: the error the loading ended with
    std::size_t added_ = 0; // main thread

    /// Worker: runs `work` with a share of the loading that the end of the program waits for.
    void onWorker(void (SpectraLoading::*work)());
    /// The work of decoding and refreshing is to stop: set by `cancel` only (`finish` needs it
    /// done), read by every spectrum's turn.
    std::atomic<bool> cancelling_{false};

    std::mutex mutex_;
    std::condition_variable_any runEnded_;
    bool stopped_ = false;   // finished or cancelled: runs end without effect
    bool refreshing_ = false; // a run is being refreshed on a worker
    std::size_t refreshed_ = 0;
    std::exception_ptr error_; // the decoding error that stopped the loading
};

} // namespace velorametrics

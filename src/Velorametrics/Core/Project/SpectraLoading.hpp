#pragma once

// The spectra of a project document that fill in after its window shows. Opening a file decodes
// the whole project at once; the refresh of each spectrum (its line types from the reference
// database, then its heights, areas and order of lines) runs afterwards on a worker, a run of
// spectra at a time, and each refreshed run joins the end of the project's list on the main
// queue, in the file's order, between `spectraWillChange` and `spectraDidChange` notices. Joining
// is loading, not an edit: it records no step and leaves the document unedited.
//
//     auto loading = SpectraLoading::make(project, std::move(decoded));   // project holds none yet
//     loading->start([](std::size_t loaded, std::size_t total) { ... });  // main thread
//     loading->finish();   // before saving: every spectrum refreshed and in the project
//     loading->cancel();   // the window closes: what is left is dropped
//
// A spectrum being refreshed belongs to the loading alone; it reaches the project, and so any
// other reader, only once refreshed. Threads: every operation on the main thread; the refresh
// runs on the worker executor.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velorametrics {

class Project;
class Spectrum;

class SpectraLoading : public std::enable_shared_from_this<SpectraLoading> {
public:
    /// Called on the main thread after each run joined the project, with the number of spectra
    /// in the project from the file so far and the number in the file; the last call has both equal.
    using Progress = std::function<void(std::size_t loaded, std::size_t total)>;

    /// The decoded spectra of `project`, which are not in its list.
    static std::shared_ptr<SpectraLoading> make(std::shared_ptr<Project> project,
                                                std::vector<std::shared_ptr<Spectrum>> spectra);

    /// Starts the refresh on the worker executor (once; later calls change nothing).
    void start(Progress progress = nullptr);
    /// Refreshes what is left on the calling thread and the idle workers and adds every spectrum
    /// now; waits for a run the worker is refreshing. Nothing when stopped already.
    void finish();
    /// Stops: a run being refreshed is dropped once done, the spectra not added are dropped.
    void cancel();

    const std::shared_ptr<Project>& project() const noexcept { return project_; }
    std::size_t total() const noexcept { return total_; }
    /// The spectra in the project so far.
    std::size_t loaded() const noexcept { return added_; }
    /// True once every spectrum is in the project (or the loading was cancelled).
    bool isDone() const noexcept { return done_; }

    SpectraLoading(std::shared_ptr<Project> project, std::vector<std::shared_ptr<Spectrum>> spectra);

private:
    /// Worker: refreshes the next run, then hands it to the main queue.
    void refreshNextRun();
    /// Main thread: adds what was refreshed and starts the next run.
    void addRefreshed();
    void add(std::size_t end);

    std::shared_ptr<Project> project_;
    std::vector<std::shared_ptr<Spectrum>> spectra_;
    const std::size_t total_;
    Progress progress_;
    bool started_ = false;
    bool done_ = false;
    std::size_t added_ = 0; // main thread

    std::mutex mutex_;
    std::condition_variable runEnded_;
    bool stopped_ = false;   // finished or cancelled: runs end without effect
    bool refreshing_ = false; // a run is being refreshed on a worker
    std::size_t refreshed_ = 0;
};

} // namespace velorametrics

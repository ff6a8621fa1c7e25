#pragma once

// The refresh a spectrum load runs over every spectrum of a project: each spectrum's cluster-ion
// assignment (which writes changed line types to the reference database) and, for a reload, the
// spectrum's update (heights, areas, order of lines). The work runs on snapshots off the main
// thread; what it computed reaches the project only through the document's history, and
// only for spectra that are still in the project at the revision the work started from.
//
//     auto refresh = SpectraRefresh::take(*project, /*reload*/ true);   // main thread
//     const auto failure = refresh.run(stop);                          // worker
//     refresh.apply(history);                                          // main thread
//
// A reload updates only the spectra whose lines were written since their last update: for the
// others `update()` would compute what they hold already.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Project;
class ProjectEditHistory;
class Spectrum;

class SpectraRefresh {
public:
    /// Main thread: snapshots of the project's spectra, in the project's order. With `update`,
    /// the snapshots of spectra not updated since their last write get an update first; with
    /// `assignClusterIons` every snapshot's cluster ions are assigned after the updates.
    static SpectraRefresh take(const Project& project, bool update, bool assignClusterIons = true);

    /// Worker: the updates, then the snapshots' cluster-ion assignments, in list order. A failed
    /// assignment ends the assignments and is returned (what was assigned before stays, in the
    /// snapshots and the database). Throws platform::CancellationError once `stop` is requested.
    std::exception_ptr run(const std::stop_token& stop);

    /// What the work computed for the spectrum of `id`, with the revision of the spectrum it was
    /// taken from; none when no snapshot has the id.
    std::shared_ptr<const Spectrum> computed(const platform::UUID& id, std::uint64_t* revision = nullptr) const;

    /// Main thread: the snapshots that differ from their spectrum become the spectra's lines and
    /// computed values, as the edit "Update Spectra"; a spectrum that has changed since or left
    /// the project is left alone. Where the work changes only values a load derives (heights,
    /// mass groups, the types' masses and abundances), they are written as derived values: no
    /// undo step, no notice. The spectra changed.
    std::vector<std::shared_ptr<const Spectrum>> apply(ProjectEditHistory& history) const;

private:
    struct Entry {
        std::shared_ptr<const Spectrum> target;
        std::uint64_t revision = 0;
        std::shared_ptr<Spectrum> work;
        bool update = false;
    };
    std::vector<Entry> entries_;
    bool assignClusterIons_ = true;
};

} // namespace velorametrics

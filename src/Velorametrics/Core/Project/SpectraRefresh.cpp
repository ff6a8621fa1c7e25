#include "Velorametrics/Core/Project/SpectraRefresh.hpp"

#include <algorithm>
#include <unordered_set>

#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

/// The spectrum holds other lines or computed values than the work computed.
bool differs(const Spectrum& target, const Spectrum& work) {
    if (target.largestLineAmplitude != work.largestLineAmplitude || target.area != work.area ||
        target.totalArea != work.totalArea)
        return true;
    // Until the work writes its lines they are the spectrum's own: compared without copying either
    // (the work is this refresh's alone, so taking both locks waits for nobody).
    return target.readLines([&work](const std::vector<Line>& lines) {
        return work.readLines([&lines](const std::vector<Line>& computed) { return &lines != &computed && lines != computed; });
    });
}

} // namespace

SpectraRefresh SpectraRefresh::take(const Project& project, bool update, bool assignClusterIons) {
    platform::assertMainThread();
    SpectraRefresh refresh;
    refresh.assignClusterIons_ = assignClusterIons;
    for (const auto& spectrum : project.spectra()) {
        Entry entry;
        entry.target = spectrum;
        entry.work = spectrum->snapshot(&entry.revision);
        entry.update = update && !spectrum->isUpdated();
        refresh.entries_.push_back(std::move(entry));
    }
    return refresh;
}

std::exception_ptr SpectraRefresh::run(const std::stop_token& stop) {
    // Each work is a snapshot of its own: they are updated side by side.
    platform::concurrentPerform(entries_.size(), [&](std::size_t i) {
        platform::checkCancellation(stop);
        if (entries_[i].update) entries_[i].work->update();
    });
    // The assignments read each line type once for all the spectra (see ClusterIonLookups).
    ClusterIonLookups lookups;
    for (auto& entry : entries_) {
        if (!assignClusterIons_) break;
        platform::checkCancellation(stop);
        try {
            entry.work->assignClusterIons(lookups);
        } catch (...) {
            return std::current_exception();
        }
    }
    return nullptr;
}

std::shared_ptr<const Spectrum> SpectraRefresh::computed(const platform::UUID& id, std::uint64_t* revision) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.work->id() == id; });
    if (found == entries_.end()) return nullptr;
    if (revision) *revision = found->revision;
    return found->work;
}

std::vector<std::shared_ptr<const Spectrum>> SpectraRefresh::apply(ProjectEditHistory& history) const {
    platform::assertMainThread();
    const auto spectra = history.project()->spectra();
    std::unordered_set<const Spectrum*> present;
    present.reserve(spectra.size());
    for (const auto& spectrum : spectra) present.insert(spectrum.get());
    std::vector<const Entry*> changed;
    std::vector<std::shared_ptr<const Spectrum>> targets;
    for (const auto& entry : entries_) {
        const bool listed = present.contains(entry.target.get());
        // Work on a spectrum that has moved on would undo what happened since: it is dropped.
        if (!listed || entry.target->revision() != entry.revision) continue;
        if (!differs(*entry.target, *entry.work)) continue;
        changed.push_back(&entry);
        targets.push_back(entry.target);
    }
    if (changed.empty()) return {};
    history.apply({"Update Spectra", ProjectStatus::Kind::linesDidChange, targets, [&changed](const ProjectWriter& w) {
                       for (const Entry* entry : changed) w.spectrum(entry->target).adopt(*entry->work);
                   }});
    return targets;
}

} // namespace velorametrics

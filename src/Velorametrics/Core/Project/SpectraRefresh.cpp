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

/// The line with the values that a load works out again from the stored ones and the reference
/// data (the type's abundance and mass, the mass group, the relative height, the strongest-line
/// mark) at rest: what is left is what the document stores.
Line storedPart(Line line) {
    line.abundance = 1.0;
    line.typeMass.reset();
    line.massGroup = 0;
    line.height.reset();
    line.isStrongestLine = false;
    return line;
}

/// The work changes a value the document stores (an area, a line's stored values, a line
/// added or gone), not only the values a load derives.
bool storedDiffers(const Spectrum& target, const Spectrum& work) {
    if (target.largestLineAmplitude != work.largestLineAmplitude || target.area != work.area ||
        target.totalArea != work.totalArea)
        return true;
    return target.readLines([&work](const std::vector<Line>& lines) {
        return work.readLines([&lines](const std::vector<Line>& computed) {
            if (&lines == &computed) return false;
            if (lines.size() != computed.size()) return true;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i] != computed[i] && storedPart(lines[i]) != storedPart(computed[i])) return true;
            return false;
        });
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
    // What changes a stored value is an edit (an undo step, a notice the windows follow); what
    // only brings the derived values up to date is written as a load derives them, without either.
    std::vector<const Entry*> changed;
    std::vector<const Entry*> derived;
    std::vector<std::shared_ptr<const Spectrum>> targets;
    std::vector<std::shared_ptr<const Spectrum>> derivedTargets;
    for (const auto& entry : entries_) {
        const bool listed = present.contains(entry.target.get());
        // Work on a spectrum that has moved on would undo what happened since: it is dropped.
        if (!listed || entry.target->revision() != entry.revision) continue;
        if (!differs(*entry.target, *entry.work)) continue;
        const bool stored = storedDiffers(*entry.target, *entry.work);
        (stored ? changed : derived).push_back(&entry);
        (stored ? targets : derivedTargets).push_back(entry.target);
    }
    const auto adopt = [](const std::vector<const Entry*>& entries) {
        return [&entries](const ProjectWriter& w) {
            for (const Entry* entry : entries) w.spectrum(entry->target).adopt(*entry->work);
        };
    };
    if (!derived.empty()) history.applyDerived({"Update Spectra", ProjectStatus::Kind::spectrumDidChange, derivedTargets, adopt(derived)});
    if (!changed.empty()) history.apply({"Update Spectra", ProjectStatus::Kind::spectrumDidChange, targets, adopt(changed)});
    targets.insert(targets.end(), derivedTargets.begin(), derivedTargets.end());
    return targets;
}

} // namespace velorametrics

/*
 * Computes the cluster fractions of the selected spectrum for the inspector pane and signals when
 * they can be shown. `load` takes over a project and its cluster types, then calls `update` with
 * the project's selected spectrum. `update` replaces the running task with one that calls
 * `computeFractions` on a snapshot, and the result is stored before `setIsValid` announces it.
 * `load` has to come before `update`, because without a project no spectrum is found and the pane
 * becomes invalid.
 */
#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"

#include <cstdio>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

const platform::Logger& inspectorLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsInspectorViewModel");
    return instance;
}

std::string idText(const std::optional<platform::UUID>& id) { return id ? id->uuidString() : "nil"; }

} // namespace

// The fraction is a share of 1, shown as a percentage with two decimals: 0.1234 becomes "12.34%".
// The identifier is new on each call, so recomputed rows do not keep their earlier ids.
ClusterFraction ClusterFraction::make(std::string cluster, double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", fraction * 100.0);
    return ClusterFraction{platform::UUID::random(), std::move(cluster), text};
}

std::shared_ptr<VelorametricsInspectorViewModel> VelorametricsInspectorViewModel::make() {
    return std::shared_ptr<VelorametricsInspectorViewModel>(new VelorametricsInspectorViewModel());
}

VelorametricsInspectorViewModel::~VelorametricsInspectorViewModel() = default;

// The value is stored before the notice goes out, so a subscriber that reads the model sees the
// new state. The notice is sent even when the value is unchanged, which is how new fractions are
// announced while the pane is already valid.
void VelorametricsInspectorViewModel::setIsValid(bool value) {
    isValid_ = value;
    isValidChanged.send(value);
}

// Project and cluster types are stored even while the pane is hidden, so a later `update` with the
// pane shown can work from them. A null project clears the types and selects no spectrum.
void VelorametricsInspectorViewModel::load(const std::shared_ptr<const Project>& project, bool isShown) {
    project_ = project;
    clusterTypes_ = project_ ? project_->clusterTypes() : std::vector<chemistry::ClusterType>{};
    update(project_ ? project_->windowState().selectedSpectrumIDSubject.value() : std::nullopt, isShown);
}

void VelorametricsInspectorViewModel::update(const std::optional<platform::UUID>& spectrumID, bool isShown) {
    // A hidden pane costs no computation. The return comes before the cancel, so a task already
    // running is left to finish.
    if (!isShown) return;
    inspectorLogger().debug("requested update for spectrum {}", idText(spectrumID));
    if (updateTask_.isRunning()) inspectorLogger().debug("Cancelled inspector update for spectrum {}", idText(updatingID_));
    // Cancelled before the spectrum is looked up, so that an unknown or absent id also ends the
    // old task and its rows cannot make the pane valid again.
    updateTask_.cancel();
    // Found in place: the list is not copied at each notice (a loading sends one per run).
    const auto spectrum = project_ ? project_->spectrum(spectrumID) : nullptr;
    if (!spectrum) {
        setIsValid(false);
        return;
    }
    // The name is set at once, while the fractions follow when the task ends.
    name_ = spectrum->name;
    updatingID_ = spectrumID;
    // Only the newest request's rows reach the pane, computed on a copy of the spectrum.
    updateTask_.start(
        [snapshot = std::shared_ptr<const Spectrum>(spectrum->snapshot()), types = clusterTypes_](std::stop_token stop) {
            return computeFractions(snapshot, types, stop);
        },
        [weak = weak_from_this(), spectrumID](const platform::TaskResult<std::vector<ClusterFraction>>& outcome) {
            const auto self = weak.lock();
            if (!self) return;
            // A task without a result leaves the earlier fractions and validity as they are.
            if (!outcome.succeeded()) {
                inspectorLogger().debug("Cancelled inspector update for spectrum {}", idText(spectrumID));
                return;
            }
            self->clusterFractions_ = outcome.value();
            self->setIsValid(true);
        });
}

// Each cluster type gets its own child task, which shares ownership of the spectrum and copies the
// type's id and name, so it depends on nothing in the loop. Stops are checked while adding and
// while collecting.
std::vector<ClusterFraction>
VelorametricsInspectorViewModel::computeFractions(const std::shared_ptr<const Spectrum>& spectrum,
                                                  const std::vector<chemistry::ClusterType>& clusterTypes,
                                                  std::stop_token stop) {
    platform::checkCancellation(stop);
    platform::TaskGroup<std::optional<ClusterFraction>> group(stop);
    for (const auto& type : clusterTypes) {
        platform::checkCancellation(stop);
        if (group.isCancelled()) break;
        group.addTask([spectrum, uuid = type.uuid, name = type.name]() -> std::optional<ClusterFraction> {
            const auto fraction = spectrum->clusterFraction(uuid);
            // A cluster type for which the spectrum gives no fraction gets no row, which differs
            // from a fraction of 0, shown as "0.00%".
            if (!fraction) return std::nullopt;
            return ClusterFraction::make(name, *fraction);
        });
    }
    std::vector<ClusterFraction> rows;
    // Two kinds of none meet here: none from `next()` ends the loop, while a child's empty value
    // only skips that cluster type.
    while (auto outcome = group.next()) {
        platform::checkCancellation(stop);
        if (outcome->value()) rows.push_back(*outcome->value());
    }
    return rows;
}

} // namespace velorametrics

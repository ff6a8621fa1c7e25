/*
 * Computes the inspector's rows, one cluster fraction per cluster type of the selected spectrum,
 * away from the main queue. Each update stops the one before it, looks the spectrum up on the main
 * queue and hands the fractions to a worker task. The stop source ends work that is no longer
 * wanted, while the generation number decides whether a finished result may still be stored.
 */
#include "Velorametrics/ViewModels/InspectorViewModel.hpp"

#include <cstdio>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Model/ModelLogging.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

const platform::Logger& inspectorLogger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsInspectorViewModel");
    return instance;
}

std::string idText(const std::optional<platform::UUID>& id) { return id ? id->uuidString() : "nil"; }

} // namespace

// The fraction is shown as a percentage with two decimals: 0.1234 becomes "12.34%". Each call
// draws a new id, so rows of two updates differ even with equal text.
ClusterFraction ClusterFraction::make(std::string cluster, double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", fraction * 100.0);
    return ClusterFraction{platform::UUID::random(), std::move(cluster), text};
}

std::shared_ptr<VelorametricsInspectorViewModel> VelorametricsInspectorViewModel::make() {
    return std::shared_ptr<VelorametricsInspectorViewModel>(new VelorametricsInspectorViewModel());
}

// The worker task holds the spectrum and the types but not this object, so without the stop
// request it would go on computing for nobody.
VelorametricsInspectorViewModel::~VelorametricsInspectorViewModel() {
    if (updateTask_) updateTask_->request_stop();
}

// Sends even when the value stays the same, which is how new rows are announced while the
// inspector is already valid.
void VelorametricsInspectorViewModel::setIsValid(bool value) {
    isValid_ = value;
    isValidChanged.send(value);
}

void VelorametricsInspectorViewModel::load(const std::shared_ptr<Project>& project, bool isShown) {
    project_ = project;
    clusterTypes_ = project_ ? project_->clusterTypes() : std::vector<chemistry::ClusterType>{};
    update(project_ ? project_->selectedSpectrumIDSubject.value() : std::nullopt, isShown);
}

// A hidden inspector returns before the running update is stopped or the generation raised, so
// that update can still finish. If request 5 comes while 4 is computing, 4 ends with a generation
// other than the current 5 and its rows are dropped.
void VelorametricsInspectorViewModel::update(const std::optional<platform::UUID>& spectrumID, bool isShown) {
    if (!isShown) return;
    inspectorLogger().debug("requested update for spectrum {}", idText(spectrumID));
    if (updateTask_) updateTask_->request_stop();
    const auto stop = std::make_shared<std::stop_source>();
    updateTask_ = stop;
    const auto generation = ++generation_;
    std::weak_ptr<VelorametricsInspectorViewModel> weak = weak_from_this();

    // Applies the outcome only for the newest request: an older one that finished after a newer
    // request was made would otherwise overwrite the newer spectrum's rows.
    auto finish = [weak, spectrumID, generation](const platform::TaskResult<std::vector<ClusterFraction>>* outcome) {
        const auto self = weak.lock();
        if (!self) return;
        const bool current = generation == self->generation_;
        // A null outcome means the request was stopped before its task started. Rows and validity
        // stay as they were in all three cases, and only the current request may reset
        // updateTask_, which otherwise belongs to a newer one.
        if (!outcome || !current || !outcome->succeeded()) {
            inspectorLogger().debug("Cancelled inspector update for spectrum {}", idText(spectrumID));
            if (current) self->updateTask_.reset();
            return;
        }
        self->updateTask_.reset();
        self->clusterFractions_ = outcome->value();
        self->setIsValid(true);
    };

    // A request that is replaced before its turn on the main queue ends here without starting a
    // task.
    platform::mainQueue()->execute([weak, spectrumID, stop, finish] {
        const auto self = weak.lock();
        if (!self) return;
        if (stop->stop_requested()) return finish(nullptr);
        const auto spectrum = self->project_ ? findSpectrum(self->project_->spectra(), spectrumID) : nullptr;
        if (!spectrum) {
            self->updateTask_.reset();
            self->setIsValid(false);
            return;
        }
        self->name_ = spectrum->name;
        // Copied for the worker, because load may replace clusterTypes_ while the task runs.
        const auto types = self->clusterTypes_;
        auto task = platform::startTask(platform::workerExecutor(), [spectrum, types, stop] {
            return computeFractions(spectrum, types, stop->get_token());
        });
        task.onCompletion([finish](const platform::TaskResult<std::vector<ClusterFraction>>& outcome) { finish(&outcome); });
    });
}

// Adds one child task per type and collects rows in the order the group yields them; nothing here
// restores the order of clusterTypes. A type for which the spectrum has no fraction gets no row.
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
            if (!fraction) return std::nullopt;
            return ClusterFraction::make(name, *fraction);
        });
    }
    std::vector<ClusterFraction> rows;
    while (auto outcome = group.next()) {
        platform::checkCancellation(stop);
        if (outcome->value()) rows.push_back(*outcome->value());
    }
    return rows;
}

} // namespace velorametrics

#pragma once

// The inspector of a document window: the selected spectrum's name and, for each cluster type
// of the project, the share of the spectrum's line area it holds, as a percentage text.
//
// Threads: every member runs on the main thread. The fractions are computed on the worker
// executor on a copy of the spectrum, one child task per cluster type; the newest request wins
// (a request cancels the one before it, whose result is dropped), so the pane never shows the
// fractions of a spectrum that is no longer selected.

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace velorametrics {

class Project;
class Spectrum;

/// One row of the inspector.
struct ClusterFraction {
    /// New for every record, so rows of two updates never share an identity.
    platform::UUID id;
    /// The cluster type's name.
    std::string cluster;
    /// The fraction as "%.2f%%" of the fraction × 100.
    std::string fraction;

    static ClusterFraction make(std::string cluster, double fraction);
};

class VelorametricsInspectorViewModel : public std::enable_shared_from_this<VelorametricsInspectorViewModel> {
public:
    static std::shared_ptr<VelorametricsInspectorViewModel> make();
    ~VelorametricsInspectorViewModel();
    VelorametricsInspectorViewModel(const VelorametricsInspectorViewModel&) = delete;
    VelorametricsInspectorViewModel& operator=(const VelorametricsInspectorViewModel&) = delete;

    /// True after an update found its spectrum; every assignment notifies, also of the same value.
    platform::PassthroughSubject<bool> isValidChanged;
    bool isValid() const noexcept { return isValid_; }
    const std::string& name() const noexcept { return name_; }
    const std::vector<ClusterFraction>& clusterFractions() const noexcept { return clusterFractions_; }
    const std::vector<chemistry::ClusterType>& clusterTypes() const noexcept { return clusterTypes_; }
    const std::shared_ptr<const Project>& project() const noexcept { return project_; }
    /// Whether an update is running.
    bool isUpdating() const noexcept { return updateTask_.isRunning(); }

    /// Takes the project and its cluster types, then updates for the project's selected spectrum.
    void load(const std::shared_ptr<const Project>& project, bool isShown);
    /// Starts an update for the spectrum (nothing while the inspector is hidden); returns at once.
    void update(const std::optional<platform::UUID>& spectrumID, bool isShown);
    /// Cancels the running update; its result is dropped (the window closes).
    void close() { updateTask_.cancel(); }

    /// The rows of one spectrum for these cluster types, in order of completion; throws
    /// `platform::CancellationError` when `stop` is requested. Runs on a worker.
    static std::vector<ClusterFraction> computeFractions(const std::shared_ptr<const Spectrum>& spectrum,
                                                         const std::vector<chemistry::ClusterType>& clusterTypes,
                                                         std::stop_token stop);

private:
    VelorametricsInspectorViewModel() = default;
    void setIsValid(bool value);

    std::shared_ptr<const Project> project_;
    bool isValid_ = false;
    std::vector<chemistry::ClusterType> clusterTypes_;
    std::vector<ClusterFraction> clusterFractions_;
    std::string name_;
    platform::LatestTask<std::vector<ClusterFraction>> updateTask_;
    std::optional<platform::UUID> updatingID_;
};

} // namespace velorametrics

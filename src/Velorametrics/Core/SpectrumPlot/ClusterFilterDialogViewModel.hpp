#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

/// The cluster types of a project's spectra, each with a switch saying whether its lines take
/// part in the filtered display. The switches live here until "OK" hands back the excluded ones.
class ClusterFilterDialogViewModel {
public:
    /// One switch; its `id` is the entry's own, not the cluster type's.
    struct FilteredCluster {
        platform::UUID id;
        chemistry::ClusterType cluster;
        bool selected = true;
    };

    /// The project's cluster types, switched off where the project removes them.
    explicit ClusterFilterDialogViewModel(const Project& project);
    /// The given cluster types (in their order), switched off where `removedClusters` lists them.
    ClusterFilterDialogViewModel(std::vector<chemistry::ClusterType> clusterTypes,
                                 const std::vector<platform::UUID>& removedClusters);

    /// The entries, sorted by cluster type name; built once.
    std::vector<std::shared_ptr<FilteredCluster>> filteredClusters;
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    platform::Published<bool> presentAlert{false};

    /// Calls `completion` once with the uuids of the switched-off cluster types, in list order
    /// (also when none is off); nothing without a completion.
    void apply(const std::function<void(const std::vector<platform::UUID>&)>& completion) const;
};

} // namespace velorametrics

/*
 * Turns a list of cluster types and a list of removed uuids into switch entries, and turns the
 * switches back into a list of excluded uuids on request. The entries are shared pointers, so a
 * switch changed through any holder is what `apply` reads.
 */
#include "Velorametrics/Core/SpectrumPlot/ClusterFilterDialogViewModel.hpp"

#include <algorithm>

namespace velorametrics {

ClusterFilterDialogViewModel::ClusterFilterDialogViewModel(const Project& project)
    : ClusterFilterDialogViewModel(project.clusterTypes(), project.removedClusters) {}

ClusterFilterDialogViewModel::ClusterFilterDialogViewModel(std::vector<chemistry::ClusterType> clusterTypes,
                                                           const std::vector<platform::UUID>& removedClusters) {
    for (auto& cluster : clusterTypes) {
        const bool removed =
            std::find(removedClusters.begin(), removedClusters.end(), cluster.uuid) != removedClusters.end();
        // The uuid was compared above because the cluster is moved from here; the list is the
        // constructor's own copy, so moving out of it leaves the caller's argument alone.
        filteredClusters.push_back(
            std::make_shared<FilteredCluster>(FilteredCluster{platform::UUID::random(), std::move(cluster), !removed}));
    }
}

void ClusterFilterDialogViewModel::apply(const std::function<void(const std::vector<platform::UUID>&)>& completion) const {
    if (!completion) return;
    std::vector<platform::UUID> excluded;
    for (const auto& entry : filteredClusters) {
        if (!entry->selected) excluded.push_back(entry->cluster.uuid);
    }
    completion(excluded);
}

} // namespace velorametrics

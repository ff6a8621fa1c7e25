#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogModel.hpp"

namespace chemistryui {

void ClusterTypeEditorDialogModel::update(const chemistry::ClusterType& edited) {
    bool changed = false;
    if (clusterType.name != edited.name) {
        clusterType.name = edited.name;
        changed = true;
    }
    if (const auto ion = edited.ion(); !(clusterType.ion() == ion)) {
        clusterType.ionUUID = ion.uuid;
        changed = true;
    }
    const auto current = clusterType.molecule();
    const auto molecule = edited.molecule();
    if (current.has_value() != molecule.has_value() || (current && !(*current == *molecule))) {
        clusterType.moleculeUUID = molecule ? std::optional(molecule->uuid) : std::nullopt;
        changed = true;
    }
    if (const auto cluster = edited.cluster(); !(clusterType.cluster() == cluster)) {
        clusterType.clusterUUID = cluster.uuid;
        changed = true;
    }
    if (clusterType.group != edited.group) {
        clusterType.group = edited.group;
        changed = true;
    }
    if (!(clusterType.color == edited.color)) {
        clusterType.color = edited.color;
        changed = true;
    }
    if (changed) didChange.send(true);
}

} // namespace chemistryui

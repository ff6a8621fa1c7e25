/*
 * Merges each form report into the dialog's copy and signals only when a field differed; typing a
 * name and then restoring it are two changes, so the flag stays set until load() clears it.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogModel.hpp"

#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableRow.hpp"

namespace chemistryui {

void ClusterTypeEditorDialogModel::update(const chemistry::ClusterType& edited) {
    bool changed = false;
    if (clusterType.name != edited.name) {
        clusterType.name = edited.name;
        changed = true;
    }
    if (takeClusterComponents(clusterType, edited)) changed = true;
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

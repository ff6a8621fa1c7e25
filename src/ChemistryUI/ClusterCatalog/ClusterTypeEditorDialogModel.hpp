#pragma once

// The cluster type editor dialog's own copy of the edited type. Every report of the form is
// merged into it field by field (name, ion, molecule, cluster, group, colour), line types
// compared as the line types they resolve to; the first merge that changes something enables
// "Save". Main thread only.

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class ClusterTypeEditorDialogModel {
public:
    /// Some merge changed a field; never cleared by a later merge.
    platform::Published<bool> didChange{false};
    /// The copy handed back on "Save"; the default type until the dialog loads its input.
    chemistry::ClusterType clusterType;

    /// The dialog came on screen with `input`.
    void load(const chemistry::ClusterType& input) {
        clusterType = input;
        didChange.send(false);
    }
    /// Merges the form's report. An ion or cluster that cannot be resolved comes in as its
    /// built-in fallback; a molecule that cannot be resolved counts as none.
    void update(const chemistry::ClusterType& edited);
};

} // namespace chemistryui

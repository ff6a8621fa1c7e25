#pragma once

// What the cluster type editor dialog is opened with: the type to edit, where its line type
// pickers draw from, how it saves, and its title. The opener's save action receives the edited
// type and answers whether it was written: a refusal keeps the editor open with what was typed
// and shows why; "Cancel" calls nothing.

#include <functional>
#include <optional>
#include <string>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/Kit/EditorSaveAction.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistryui {

struct ClusterTypeEditorRequest {
    chemistry::ClusterType clusterType;
    /// The line type catalog the pickers offer.
    std::optional<platform::UUID> lineCatalog;
    double minimumIsotoplogueAbundance = 0.02;
    /// Shows the name and identifier header of the form.
    bool hasHeader = false;
    /// "Save" is enabled before anything was changed.
    bool alwaysAllowSave = false;
    EditorSaveAction<chemistry::ClusterType> saveAction;
    std::string windowTitle;
};

} // namespace chemistryui

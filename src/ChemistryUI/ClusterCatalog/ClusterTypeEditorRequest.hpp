#pragma once

// What the cluster type editor dialog is opened with: the type to edit, where its line type
// pickers draw from, how it saves, and its title. The opener's save action receives the edited
// type; "Cancel" calls nothing.

#include <functional>
#include <optional>
#include <string>

#include "Chemistry/Clusters/ClusterType.hpp"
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
    std::function<void(const chemistry::ClusterType&)> saveAction;
    std::string windowTitle;
};

} // namespace chemistryui

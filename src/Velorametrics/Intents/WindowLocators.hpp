#pragma once

// The values that identify a statistics or catalog window: the window group of the locator's
// type shows the window of an equal value or makes a new one.

#include <optional>
#include <variant>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// The cluster sequence window of a project's spectrum.
struct ClusterSequenceWindowLocator {
    platform::UUID id;
    std::optional<platform::UUID> spectrumID;
    friend bool operator==(const ClusterSequenceWindowLocator&, const ClusterSequenceWindowLocator&) = default;
};

/// The molecule sequence window of a project's spectrum.
struct MoleculeSequenceWindowLocator {
    platform::UUID id;
    platform::UUID spectrumID;
    friend bool operator==(const MoleculeSequenceWindowLocator&, const MoleculeSequenceWindowLocator&) = default;
};

/// The speed-dependence study windows of a project.
struct CompositionSpeedDependenceWindowLocator {
    platform::UUID id;
    friend bool operator==(const CompositionSpeedDependenceWindowLocator&,
                           const CompositionSpeedDependenceWindowLocator&) = default;
};
struct LineAreaSpeedDependenceWindowLocator {
    platform::UUID id;
    friend bool operator==(const LineAreaSpeedDependenceWindowLocator&,
                           const LineAreaSpeedDependenceWindowLocator&) = default;
};
struct MoleculeSpeedDependenceWindowLocator {
    platform::UUID id;
    friend bool operator==(const MoleculeSpeedDependenceWindowLocator&,
                           const MoleculeSpeedDependenceWindowLocator&) = default;
};

/// The catalog windows; one project id can name one window of each kind.
struct LineCatalogWindowLocator {
    platform::UUID projectID;
    friend bool operator==(const LineCatalogWindowLocator&, const LineCatalogWindowLocator&) = default;
};
struct CompositionTypeCatalogWindowLocator {
    platform::UUID projectID;
    friend bool operator==(const CompositionTypeCatalogWindowLocator&,
                           const CompositionTypeCatalogWindowLocator&) = default;
};
struct ClusterCatalogWindowLocator {
    platform::UUID projectID;
    friend bool operator==(const ClusterCatalogWindowLocator&, const ClusterCatalogWindowLocator&) = default;
};

/// Any window locator; the alternative's type names the window group.
using WindowLocator =
    std::variant<ClusterSequenceWindowLocator, MoleculeSequenceWindowLocator, CompositionSpeedDependenceWindowLocator,
                 LineAreaSpeedDependenceWindowLocator, MoleculeSpeedDependenceWindowLocator, LineCatalogWindowLocator,
                 CompositionTypeCatalogWindowLocator, ClusterCatalogWindowLocator>;

} // namespace velorametrics

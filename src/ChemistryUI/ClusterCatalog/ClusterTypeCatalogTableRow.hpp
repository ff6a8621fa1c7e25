#pragma once

// One row of the cluster type tables of the cluster catalog window: a cluster type, known by
// its UUID, with the texts of the four columns. The rows are the window's working copy of the
// catalog. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

/// Takes the edited cluster type's ion, cluster and molecule into `target`; whether one changed.
/// They are line types known by identity: the user's own type of the same species (same
/// formula, another identity) is another choice. Only a reference that resolves to no stored
/// type stands for the built-in type it resolves to, which counts as a change only when it is
/// another species.
bool takeClusterComponents(chemistry::ClusterType& target, const chemistry::ClusterType& edited);

class ClusterTypeCatalogTableRow {
public:
    explicit ClusterTypeCatalogTableRow(chemistry::ClusterType clusterType) : clusterType(std::move(clusterType)) {}

    chemistry::ClusterType clusterType;
    /// The store's revision at which `clusterType` was read (its edits are written against it).
    std::uint64_t revision = 0;
    /// Fires after update(from:) changed the row.
    platform::PassthroughSubject<bool> objectWillChange;

    /// The cluster type's UUID, read anew each time.
    const platform::UUID& id() const noexcept { return clusterType.uuid; }

    // The column texts, evaluated at every reading (the line types are looked up).
    std::string name() const { return clusterType.name; }
    /// Empty without a further molecule.
    std::string moleculeName() const;
    std::string clusterName() const { return clusterType.cluster().name(); }
    std::string ionName() const { return clusterType.ion().name(); }

    /// Takes over the editable fields of `c` (name, ion, molecule, cluster, group, colour), each
    /// only where it differs; line types are compared as the line types they resolve to, so an
    /// identifier naming an equal line type changes nothing. Tells whether anything changed.
    bool update(const chemistry::ClusterType& c);

    /// The predicate of the row lookup.
    bool hasID(const std::optional<platform::UUID>& uuid) const { return uuid && *uuid == id(); }
};

using ClusterTypeRows = std::vector<std::shared_ptr<ClusterTypeCatalogTableRow>>;

/// One sort key of the cluster type table, over a column text in the localized standard order.
struct ClusterTypeRowComparator {
    enum class Key { name, moleculeName, clusterName, ionName };
    Key key = Key::clusterName;
    bool forward = true;

    /// Negative, zero or positive, as `a` orders before, with or after `b`.
    int compare(const ClusterTypeCatalogTableRow& a, const ClusterTypeCatalogTableRow& b) const;
    friend bool operator==(const ClusterTypeRowComparator&, const ClusterTypeRowComparator&) = default;
};

/// Sorts stably by the comparators, the first deciding first.
void sortRows(ClusterTypeRows& rows, const std::vector<ClusterTypeRowComparator>& order);

} // namespace chemistryui

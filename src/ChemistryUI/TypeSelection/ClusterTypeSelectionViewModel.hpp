#pragma once

// The cluster type selection panel's model: the type selection model over cluster types, whose
// catalog is a cluster type catalog of the reference database.

#include <string_view>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionViewModel.hpp"

namespace chemistryui {

template <> struct TypeSelectionTraits<chemistry::ClusterType> {
    static constexpr std::string_view defaultTitle = "Select Cluster Type to Add";
    static constexpr std::string_view loadFailedTitle = "Failed to load cluster types!";
    /// The types of the stored cluster type catalog; throws TypeCatalogError.
    static std::vector<chemistry::ClusterType> catalogTypes(const platform::UUID& catalog);
    static chemistry::ClusterType defaultType() { return chemistry::ClusterType(); }
    static const platform::UUID& uuid(const chemistry::ClusterType& type) { return type.uuid; }
    static const std::string& name(const chemistry::ClusterType& type) { return type.name; }
    static const platform::PlatformColor& color(const chemistry::ClusterType& type) { return type.color; }
};

using ClusterTypeSelectionViewModel = TypeSelectionViewModel<chemistry::ClusterType>;

} // namespace chemistryui

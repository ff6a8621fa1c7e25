#pragma once

// The composition type selection panel's model: the type selection model over composition
// types, whose catalog is a composition type catalog of the reference database.

#include <string_view>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionViewModel.hpp"

namespace chemistryui {

template <> struct TypeSelectionTraits<chemistry::CompositionType> {
    static constexpr std::string_view defaultTitle = "Select Composition Type to Add";
    static constexpr std::string_view loadFailedTitle = "Failed to load composition types!";
    /// The types of the stored composition type catalog; throws TypeCatalogError.
    static std::vector<chemistry::CompositionType> catalogTypes(const platform::UUID& catalog);
    static chemistry::CompositionType defaultType() { return chemistry::CompositionType(); }
    static const platform::UUID& uuid(const chemistry::CompositionType& type) { return type.uuid; }
    static const std::string& name(const chemistry::CompositionType& type) { return type.name; }
    static const platform::PlatformColor& color(const chemistry::CompositionType& type) { return type.color; }
};

using CompositionTypeSelectionViewModel = TypeSelectionViewModel<chemistry::CompositionType>;

} // namespace chemistryui

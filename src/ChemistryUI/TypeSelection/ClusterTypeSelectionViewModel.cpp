/*
 * Loads the given cluster type catalog into a library local to the call and returns that library's
 * items by value.
 */
#include "ChemistryUI/TypeSelection/ClusterTypeSelectionViewModel.hpp"

#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"

namespace chemistryui {

std::vector<chemistry::ClusterType> TypeSelectionTraits<chemistry::ClusterType>::catalogTypes(
    const platform::UUID& catalog) {
    chemistry::ClusterTypeLibrary library;
    library.load(catalog, false);
    return library.catalogItems();
}

} // namespace chemistryui

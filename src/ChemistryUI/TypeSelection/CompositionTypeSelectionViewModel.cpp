/*
 * Gets the composition type library with the given UUID, naming the database as its source, and
 * returns the library's items by value.
 */
#include "ChemistryUI/TypeSelection/CompositionTypeSelectionViewModel.hpp"

#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"

namespace chemistryui {

std::vector<chemistry::CompositionType> TypeSelectionTraits<chemistry::CompositionType>::catalogTypes(
    const platform::UUID& catalog) {
    return chemistry::CompositionTypeLibrary::withUUID(catalog, chemistry::CatalogSource::dataBase)->catalogItems();
}

} // namespace chemistryui

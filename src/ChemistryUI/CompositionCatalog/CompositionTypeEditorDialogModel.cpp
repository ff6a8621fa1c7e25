/*
 * Merges each form report into the dialog's copy and signals a change only when the merge made
 * one.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogModel.hpp"

#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogTableRow.hpp"

namespace chemistryui {

void CompositionTypeEditorDialogModel::update(const chemistry::CompositionType& edited) {
    if (mergeCompositionType(compositionType, edited)) didChange.send(true);
}

} // namespace chemistryui

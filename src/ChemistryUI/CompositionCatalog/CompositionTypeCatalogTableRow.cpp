/*
 * Brings a row up to date field by field, so that observers hear only of real differences.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogTableRow.hpp"

namespace chemistryui {

bool mergeCompositionType(chemistry::CompositionType& into, const chemistry::CompositionType& from) {
    bool changed = false;
    // Compares before copying: if only the density differs, one field is written and the result is
    // true; merging the same type again gives false. A field not listed below is never taken over.
    const auto take = [&changed](auto& mine, const auto& theirs) {
        if (mine == theirs) return;
        mine = theirs;
        changed = true;
    };
    take(into.name, from.name);
    take(into.typeId, from.typeId);
    take(into.dbID, from.dbID);
    take(into.mainTypeID, from.mainTypeID);
    take(into.subTypeID, from.subTypeID);
    take(into.typeDescription, from.typeDescription);
    take(into.density, from.density);
    take(into.idlColorTable, from.idlColorTable);
    take(into.idlColor, from.idlColor);
    take(into.color, from.color);
    take(into.privateAccess, from.privateAccess);
    return changed;
}

bool CompositionTypeCatalogTableRow::update(const chemistry::CompositionType& c) {
    const bool changed = mergeCompositionType(compositionType, c);
    // Sent after the merge, so observers find the new values in the row.
    if (changed) objectWillChange.send(true);
    return changed;
}

} // namespace chemistryui

/*
 * Holds the generic picker's texts in one constant set, built at the first call and shared by
 * reference.
 */
#include "ChemistryUI/CatalogSelection/CatalogCommandTexts.hpp"

namespace chemistryui {

const CatalogCommandTexts& CatalogCommandTexts::selection() {
    // The initialisers must keep the order of the struct's members. Arguments are picked by
    // number, so a text may skip some: for a kind "Target" and a catalog "Iron", saveFailed gives
    // "Failed to save Target Iron: " and the error.
    static const CatalogCommandTexts texts{
        .logCategory = "CatalogSelectionModel",
        .loadFailedTitle = "Failed to load the {0}!",
        .saved = "Saved {0} {1} ({2})",
        .saveFailed = "Failed to save {0} {1}: {3}",
        .saveFailedTitle = "Failed to save {0} {1}",
        .newName = "New",
        .copySuffix = " Copy",
        .copied = "Copied {0} {1} ({2})",
        .copyFailed = "Failed to save copied {0} {1}: {3}",
        .copyFailedTitle = "Failed to save copied {0} {1}",
        .nameInUse = "Name is already in use.",
        .renamed = "Renamed {0} to {1} ({2})",
        .renameFailed = "Failed to rename {0} {1}: {3}",
        .renameFailedTitle = "Failed to rename {0} {1}",
        .deleteFailed = "Failed to delete {0} {1}: {3}",
        .deleteFailedTitle = "Failed to delete {0} {1}",
    };
    return texts;
}

} // namespace chemistryui

#pragma once

// The texts of the catalog commands (load, save, new, copy, rename, delete) that the catalog
// windows share: the picker's model and the catalog windows' own view models run the same
// procedures and differ in these texts only. Each text is a format string over four fixed
// arguments, of which it uses those it needs:
//   {0} the catalog kind's display name, {1} the catalog's name (for new and copy: the name of
//   the new catalog in failures, of the source in the success line), {2} the catalog's UUID
//   text, {3} the error's text.

#include <string>

namespace chemistryui {

struct CatalogCommandTexts {
    std::string logCategory;
    std::string loadFailedTitle;
    std::string saved;
    std::string saveFailed;
    std::string saveFailedTitle;
    /// The name of a new catalog, and what a copy appends to its source's name.
    std::string newName;
    std::string copySuffix;
    std::string copied;
    std::string copyFailed;
    std::string copyFailedTitle;
    std::string nameInUse;
    std::string renamed;
    std::string renameFailed;
    std::string renameFailedTitle;
    std::string deleteFailed;
    std::string deleteFailedTitle;

    /// Those of the generic catalog picker.
    static const CatalogCommandTexts& selection();
};

} // namespace chemistryui

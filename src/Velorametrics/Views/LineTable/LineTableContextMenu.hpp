#pragma once

// The context menu of the line table: ignore, edit, add isotopologues, set the mass resolution
// at the clicked row's line, align the cluster type, update the shape and the data source of the
// selected row. Built anew for each opening; items whose condition fails are left out. Items 1
// to 4 act on the row the menu was opened on, the others on the view model's selected row.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/LineTable/LineTableActions.hpp"

class QMenu;
class QWidget;

namespace velorametrics {

/// The sheets the table opens for a row; each receives the row as it is now.
struct LineTableMenuSheets {
    std::function<void(const LineTableRow&)> showEditLineDialog;
    std::function<void(const LineTableRow&)> showMassResolutionDialog;
};

/// Whether the reference database holds the line type of an identifier; false for none and
/// when the look-up fails (the failure is not reported).
using LineTypeStoredCheck = std::function<bool(const std::optional<platform::UUID>&)>;
LineTypeStoredCheck referenceDatabaseLineTypeCheck();

/// The menu for the row whose line has `selectedRowID` (the first of the rows it was opened
/// on; none on empty table space). The actions refer to the model weakly.
QMenu* makeLineTableContextMenu(const std::shared_ptr<LineTableActions>& model,
                                const std::optional<platform::UUID>& selectedRowID, LineTableMenuSheets sheets,
                                QWidget* parent, LineTypeStoredCheck lineTypeStored = referenceDatabaseLineTypeCheck());

} // namespace velorametrics

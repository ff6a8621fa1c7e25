#pragma once

// The context menu of the navigator's spectrum list: "Add Empty", "Add..." (HDF5 data into the
// current document's project), "Remove..." and "Edit..." for the spectrum it was opened on.
// All items are always there and enabled; the actions look the spectrum up when they run.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/DocumentWindow/NavigatorMenuActions.hpp"

class QMenu;
class QWidget;

namespace velorametrics {

class Project;

/// What the navigator hands the menu.
struct NavigatorMenuHandlers {
    /// The navigator's remove action for one spectrum.
    std::function<void(const std::shared_ptr<const Spectrum>&)> removeSpectrum;
    /// Opens the spectrum editor for a spectrum; called with none to clear the request.
    std::function<void(const std::shared_ptr<const Spectrum>&)> showEditorDialog;
    /// The project of the application's current document; none without one. Read when the
    /// menu is built.
    std::function<std::shared_ptr<const Project>()> currentProject;
    /// Starts adding HDF5 data to a project (none without a current document).
    std::function<void(const std::shared_ptr<const Project>&)> addH5Data;
};

/// The menu for the spectrum with `selectedRowID` (the first of the rows it was opened on).
QMenu* makeNavigatorContextMenu(const std::shared_ptr<NavigatorMenuActions>& model,
                                const std::optional<platform::UUID>& selectedRowID, NavigatorMenuHandlers handlers,
                                QWidget* parent);

} // namespace velorametrics

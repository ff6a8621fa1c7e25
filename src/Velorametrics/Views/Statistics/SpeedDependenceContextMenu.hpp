#pragma once

// Fills the line-area and composition windows' context menus from their item lists: the pickers
// as submenus of exclusive choices and the switch through their undo providers (each choice one
// undo step under the item's undo name), the ratio toggles and the buttons as plain actions.

#include <cstdint>
#include <functional>
#include <vector>

#include <QMenu>

#include "Platform/Foundation/UUID.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/SpeedDependenceMenuItems.hpp"

namespace velorametrics {

struct SpeedDependenceMenuActions {
    uiextensions::UndoProvider<std::int64_t>* clusterNumber = nullptr;
    /// Switches the cluster line of this id.
    std::function<void(const platform::UUID&, bool)> toggleLine;
    uiextensions::UndoProvider<platform::UUID>* reference = nullptr;
    uiextensions::UndoProvider<bool>* showUncertainties = nullptr;
    std::function<void()> savePDF;
    std::function<void()> saveCSV;
};

void fillSpeedDependenceMenu(QMenu& menu, const std::vector<SpeedDependenceMenuItem>& items,
                             const SpeedDependenceMenuActions& actions);

} // namespace velorametrics

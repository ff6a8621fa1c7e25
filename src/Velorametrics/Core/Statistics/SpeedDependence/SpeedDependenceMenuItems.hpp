#pragma once

// The items of the line-area and composition speed-dependence windows' context menus, from top
// to bottom, as plain values: the Qt menus are built from these lists, and the lists are what the
// tests check.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class LineAreaSpeedDependenceViewModel;

struct SpeedDependenceMenuItem {
    enum class Role { clusterNumberPicker, lineRatioSubmenu, referencePicker, divider, showUncertainties, savePDF, saveCSV };
    /// One choice of a picker or one toggle of the submenu.
    struct Choice {
        std::string title;
        /// The cluster number of a "Line Cluster #" choice.
        std::int64_t number = 0;
        /// The cluster type of a "Reference Line" choice; the cluster line of a toggle.
        platform::UUID id;
        /// The current choice, or a toggle that is on.
        bool isOn = false;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    Role role = Role::divider;
    std::string title;
    /// The name of the undo step a choice makes; none where a choice registers nothing.
    std::optional<std::string> undoName;
    std::vector<Choice> choices;

    friend bool operator==(const SpeedDependenceMenuItem&, const SpeedDependenceMenuItem&) = default;
};

/// The line-area menu as the model stands: the cluster numbers, a toggle per cluster line other
/// than the reference (the default cluster type when none is stored), every cluster type as
/// reference, the uncertainty switch and the PDF export.
std::vector<SpeedDependenceMenuItem> lineAreaSpeedDependenceMenuItems(const LineAreaSpeedDependenceViewModel& model);
/// The composition menu: a divider, then the PDF and CSV exports.
std::vector<SpeedDependenceMenuItem> compositionSpeedDependenceMenuItems();

} // namespace velorametrics

#pragma once

// The items of the sequence windows' context menus, from top to bottom, as plain values: the Qt
// menus are built from these lists, and the lists are what the tests check.

#include <optional>
#include <string>
#include <vector>

#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

struct SequenceMenuItem {
    enum class Role { seriesPicker, divider, selectForFit, setToFit, showFit, showUncertainties, savePDF };
    Role role = Role::divider;
    std::string title;
    /// The name of the undo step a change of the toggle makes; none for the other items.
    std::optional<std::string> undoName;

    friend bool operator==(const SequenceMenuItem&, const SequenceMenuItem&) = default;
};

/// The formula of the line's line type in the reference database; "???" without a line type,
/// when the database has none of its id, or when the look-up fails.
std::string sequenceLineFormula(const Line& line);

/// The molecule menu; `pickedFormula` is the formula of the picked line, none without one.
std::vector<SequenceMenuItem> moleculeSequenceMenuItems(const std::optional<std::string>& pickedFormula);
/// The molecule speed-dependence menu: its picker is an undo step "Molecule Type".
std::vector<SequenceMenuItem> moleculeSpeedDependenceMenuItems();
/// The cluster menu, with the item that sets the picked line's area to the fit.
std::vector<SequenceMenuItem> clusterSequenceMenuItems(const std::optional<std::string>& pickedFormula);

} // namespace velorametrics

/*
 * Builds the sequence windows' context menus as ordered lists of plain items, and finds the
 * formula of a line. The molecule and cluster menus share one builder and differ in picker title,
 * fit title and the set-to-fit item; the speed-dependence menu takes no picked line and is written
 * out in full.
 */
#include "Velorametrics/Core/Statistics/Sequences/SequenceContextMenuItems.hpp"

#include <exception>

#include "Chemistry/LineTypes/LineType.hpp"

namespace velorametrics {

namespace {

using Role = SequenceMenuItem::Role;

// Without a formula the list has six items and `setToFit` has no effect. With one, the picked
// line's items bring a divider of their own: eight items, or nine with `setToFit`.
std::vector<SequenceMenuItem> menuItems(const char* picker, const std::optional<std::string>& formula,
                                        bool setToFit, const char* showFit) {
    std::vector<SequenceMenuItem> items{{Role::seriesPicker, picker, std::nullopt}, {Role::divider, "", std::nullopt}};
    if (formula) {
        // Only the title carries the formula: "H2O" gives "Select H2O", with the undo step "Select
        // for Fit".
        items.push_back({Role::selectForFit, "Select " + *formula, "Select for Fit"});
        if (setToFit) items.push_back({Role::setToFit, "Set " + *formula + " to Fit", std::nullopt});
        items.push_back({Role::divider, "", std::nullopt});
    }
    items.push_back({Role::showFit, showFit, showFit});
    items.push_back({Role::showUncertainties, "Show Uncertainties", "Show Uncertainties"});
    items.push_back({Role::divider, "", std::nullopt});
    items.push_back({Role::savePDF, "Save as PDF...", std::nullopt});
    return items;
}

} // namespace

std::string sequenceLineFormula(const Line& line) {
    try {
        if (const auto type = chemistry::LineType::fromReferenceDatabase(line.lineTypeUUID)) return type->formula();
    } catch (const std::exception&) {
        // An unreadable line type reads as an unknown one.
    }
    return "???";
}

std::vector<SequenceMenuItem> moleculeSequenceMenuItems(const std::optional<std::string>& pickedFormula) {
    return menuItems("Molecule Type", pickedFormula, false, "Show Molecule Fit");
}

std::vector<SequenceMenuItem> moleculeSpeedDependenceMenuItems() {
    return {{Role::seriesPicker, "Molecule Type", "Molecule Type"},
            {Role::divider, "", std::nullopt},
            {Role::showFit, "Show Fits", "Show Fits"},
            {Role::showUncertainties, "Show Uncertainties", "Show Uncertainties"},
            {Role::divider, "", std::nullopt},
            {Role::savePDF, "Save as PDF...", std::nullopt}};
}

std::vector<SequenceMenuItem> clusterSequenceMenuItems(const std::optional<std::string>& pickedFormula) {
    return menuItems("Cluster Type", pickedFormula, true, "Show Cluster Fit");
}

} // namespace velorametrics

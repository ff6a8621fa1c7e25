/*
 * Builds the entries of two context menus as value lists, the first from the view model's state at
 * the time of the call, the second fixed. A list doesn't follow later changes of the model, so it
 * has to be built again to show them.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/SpeedDependenceMenuItems.hpp"

#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"

namespace velorametrics {

using Role = SpeedDependenceMenuItem::Role;

std::vector<SpeedDependenceMenuItem> lineAreaSpeedDependenceMenuItems(const LineAreaSpeedDependenceViewModel& model) {
    SpeedDependenceMenuItem numbers{Role::clusterNumberPicker, "Line Cluster #", "Line Cluster #", {}};
    for (const auto n : model.clusterNumbers)
        numbers.choices.push_back({std::to_string(n), n, {}, n == model.clusterNumber()});

    const auto reference = model.referenceCluster();
    SpeedDependenceMenuItem ratios{Role::lineRatioSubmenu, "Line Ratio for", std::nullopt, {}};
    SpeedDependenceMenuItem references{Role::referencePicker, "Reference Line", "Reference Line", {}};
    for (const auto& line : model.clusterLines) {
        const auto& type = line->clusterType;
        // With lines of types A and B and A as reference, the toggles hold B alone, while the
        // reference picker holds both with A on. A toggle carries the line's own id, a reference
        // choice its cluster type's uuid: the two can't be swapped.
        if (type.uuid != reference) ratios.choices.push_back({type.name, 0, line->id, line->isSelected});
        references.choices.push_back({type.name, 0, type.uuid, type.uuid == reference});
    }
    // The switch keeps its state in `isOn` of one untitled choice.
    return {std::move(numbers),
            std::move(ratios),
            std::move(references),
            {Role::divider, "", std::nullopt, {}},
            {Role::showUncertainties, "Show Uncertainties", "Show Uncertainties", {{"", 0, {}, model.showUncertainties()}}},
            {Role::divider, "", std::nullopt, {}},
            {Role::savePDF, "Save as PDF...", std::nullopt, {}}};
}

std::vector<SpeedDependenceMenuItem> compositionSpeedDependenceMenuItems() {
    return {{Role::divider, "", std::nullopt, {}},
            {Role::savePDF, "Save as PDF...", std::nullopt, {}},
            {Role::saveCSV, "Save as CSV...", std::nullopt, {}}};
}

} // namespace velorametrics

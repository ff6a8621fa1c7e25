#pragma once

// The context menu of the maintenance table as data: built afresh for each right click from the
// clicked row (or none) and the model's state at that moment, a list of entries (buttons,
// submenus, dividers) with their labels and actions. The table turns it into a QMenu; tests read
// it directly.
//
//     const auto entries = maintenanceMenu(*model, clickedRow, {openEditor, openMergedEditor});
//
// `Model` is the maintenance model or a stand-in offering the same members: the labels
// editLabel(), deleteLabel(), updateLabel(), selectedRowIDs, clusterTypes, and the actions the
// entries call. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/Maintenance/LineTypeTableRow.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace chemistryui {

struct MaintenanceMenuEntry {
    enum class Kind { button, submenu, divider };
    Kind kind = Kind::button;
    std::string label;
    std::function<void()> action;
    std::vector<MaintenanceMenuEntry> items;

    static MaintenanceMenuEntry button(std::string label, std::function<void()> action) {
        return {Kind::button, std::move(label), std::move(action), {}};
    }
    static MaintenanceMenuEntry submenu(std::string label, std::vector<MaintenanceMenuEntry> items) {
        return {Kind::submenu, std::move(label), {}, std::move(items)};
    }
    static MaintenanceMenuEntry divider() { return {Kind::divider, {}, {}, {}}; }
};

/// Where the menu's editor entries send their line type: the editor for one type and the editor
/// for a merged type.
struct MaintenanceEditors {
    std::function<void(const chemistry::LineType&)> editType;
    std::function<void(const chemistry::LineType&)> editMergedType;
};

template <typename Model>
std::vector<MaintenanceMenuEntry> maintenanceMenu(Model& model, const LineTypeRowPointer& clicked,
                                                  const MaintenanceEditors& editors) {
    using Entry = MaintenanceMenuEntry;
    // Entries 1, 6, 7, 13 and 17 read the clicked row's type again when chosen; 14 and 15 act
    // on the type as it was when the menu was built.
    const auto current = [clicked]() -> std::optional<chemistry::LineType> {
        if (!clicked) return std::nullopt;
        return clicked->lineType();
    };
    std::vector<Entry> entries;
    entries.push_back(Entry::button(model.editLabel(), [current, editors] {
        if (const auto type = current(); type && editors.editType) editors.editType(*type);
    }));
    entries.push_back(Entry::button("Reset Short Name", [&model] { model.resetShortName(); }));
    entries.push_back(Entry::button("Reset Physical Properties", [&model] { model.resetPhysicalProperties(); }));
    std::vector<Entry> categories;
    for (const auto category : platform::allCases<chemistry::MoleculeCategory>())
        categories.push_back(Entry::button(std::string(platform::description(category)),
                                           [&model, category] { model.assignCategory(category); }));
    entries.push_back(Entry::submenu("Assign Category", std::move(categories)));
    entries.push_back(Entry::divider());
    entries.push_back(Entry::button("Recompute Mass", [&model, current] { model.recomputeMass(current()); }));
    if (clicked && clicked->lineType().molecule.hasValidMultiplicities())
        entries.push_back(Entry::button("Recompute Abundance", [&model, current] { model.recomputeAbundance(current()); }));
    entries.push_back(Entry::divider());
    entries.push_back(Entry::button("Reset Cluster Ion", [&model] { model.resetClusterIon(); }));
    std::vector<Entry> clusterTypes;
    for (const auto& type : model.clusterTypes)
        clusterTypes.push_back(Entry::button(type.name, [&model, type] { model.assignClusterType(type); }));
    entries.push_back(Entry::submenu("Assign Cluster Ion", std::move(clusterTypes)));
    std::vector<Entry> lengths;
    for (std::int64_t length = 1; length < 10; ++length)
        lengths.push_back(Entry::button(std::to_string(length), [&model, length] { model.assignClusterLength(length); }));
    entries.push_back(Entry::submenu("Assign Cluster Length", std::move(lengths)));
    entries.push_back(Entry::divider());
    entries.push_back(Entry::button("Verify Isotopologues", [&model, current] { model.verifyIsotopologues(current()); }));
    if (clicked) {
        const chemistry::LineType type = clicked->lineType();
        if (type.isMainIsotopologue.value_or(false))
            entries.push_back(Entry::button("Assign " + type.name() + " as Main Isotopologue",
                                            [&model, type] { model.assignMainIsotopologue(type); }));
        else
            entries.push_back(Entry::button("Show Main Isotopologue", [&model, type] { model.showMainIsotopologue(type); }));
        std::vector<Entry> candidates;
        for (const auto& candidate : model.mainIsotopologueCandidates(type))
            candidates.push_back(Entry::button(candidate.name(), [&model, candidate] { model.assignMainIsotopologue(candidate); }));
        entries.push_back(Entry::submenu("Assign Main Isotopologue", std::move(candidates)));
    }
    entries.push_back(Entry::divider());
    if (model.selectedRowIDs.value().size() >= 2)
        entries.push_back(Entry::button("Merge Types", [&model, current, editors] {
            if (const auto merged = model.mergeTypes(current()); merged && editors.editMergedType)
                editors.editMergedType(*merged);
        }));
    entries.push_back(Entry::button(model.deleteLabel(), [&model] { model.askToDeleteTypes(); }));
    entries.push_back(Entry::button(model.updateLabel(), [&model] { model.updateSelectedType(); }));
    return entries;
}

} // namespace chemistryui

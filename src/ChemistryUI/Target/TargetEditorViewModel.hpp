#pragma once

// The edit state of the target editor: editable copies of one target's fields, its
// contaminations as sortable table rows, and the table's selection. Every later edit of a field,
// and every added, removed or edited contamination, is written straight into the shared target
// and announced once on `targetDidChangeSubject`; loading a target writes and announces nothing.
// Nothing is saved here. Main thread only.
//
//     auto model = std::make_shared<TargetEditorViewModel>(std::nullopt, Polarity::positive, false);
//     model->update(target);                 // rows sorted by mass, the first one selected
//     model->material.send("Gold");          // target->material() == "Gold", announced once
//     model->addContamination(model->selectedRowID.value());

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Substances/Substance.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Targets/TargetType.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationTableRow.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

using ContaminationRows = std::vector<std::shared_ptr<ContaminationTableRow>>;

/// One sort key of the contamination table: a column's value, ascending or descending. Masses
/// compare as numbers, the texts in the localized standard order.
struct ContaminationRowComparator {
    enum class Key { mass, specieName, referenceName, modelName };
    Key key = Key::mass;
    bool forward = true;

    friend bool operator==(const ContaminationRowComparator&, const ContaminationRowComparator&) = default;
};

/// Sorts stably by the comparators, the first deciding first.
void sortRows(ContaminationRows& rows, const std::vector<ContaminationRowComparator>& order);

class TargetEditorViewModel : public std::enable_shared_from_this<TargetEditorViewModel> {
public:
    /// No line catalog: the default line type catalog. Installs no subscription.
    TargetEditorViewModel(std::optional<platform::UUID> lineCatalogID, customunits::Polarity polarity, bool archive);
    TargetEditorViewModel(const TargetEditorViewModel&) = delete;
    TargetEditorViewModel& operator=(const TargetEditorViewModel&) = delete;

    platform::Published<std::string> material{std::string()};
    platform::Published<std::string> serial{std::string()};
    platform::Published<std::string> info{std::string()};
    platform::Published<chemistry::TargetType> type{chemistry::TargetType::metal};
    platform::Published<std::optional<platform::UUID>> solventID{std::nullopt};
    platform::Published<std::optional<platform::UUID>> solute1ID{std::nullopt};
    /// In M (mol/L); an absent target value shows as 0.
    platform::Published<double> solute1Molarity{0.0};
    platform::Published<std::optional<platform::UUID>> solute2ID{std::nullopt};
    platform::Published<double> solute2Molarity{0.0};
    platform::Published<std::optional<platform::UUID>> solute3ID{std::nullopt};
    platform::Published<double> solute3Molarity{0.0};
    /// The edited target, shared with the window.
    platform::Published<std::shared_ptr<chemistry::Target>> target{std::make_shared<chemistry::Target>()};
    /// One row per contamination of the target, in table order.
    platform::Published<ContaminationRows> rows{ContaminationRows{}};
    /// The contamination uuid of the selected row.
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    /// What the contaminations editor shows.
    platform::Published<chemistry::Contamination> selectedContamination{chemistry::Contamination()};
    /// Declared with the editor; nothing reads or changes it.
    platform::Published<bool> privateAccess{false};
    /// The table's sort order; by mass, ascending, at first.
    platform::Published<std::vector<ContaminationRowComparator>> sortOrder{
        std::vector<ContaminationRowComparator>{ContaminationRowComparator{}}};

    const platform::UUID lineCatalogID;
    const bool archive;
    const customunits::Polarity polarity;
    /// Declared with the editor; nothing fills it (the forms offer the built-in substances).
    std::vector<chemistry::Substance> substances;

    /// The target after every change written into it.
    platform::PassthroughSubject<std::shared_ptr<chemistry::Target>> targetDidChangeSubject;
    /// The contamination uuid the table is to scroll to.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// A row's column values changed (the rows themselves did not).
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// Loads the editor from `target` without writing or announcing anything. Must be called on
    /// a model held by a shared_ptr.
    void update(const std::shared_ptr<chemistry::Target>& target);
    /// The contamination of the row with that uuid becomes `selectedContamination`; no id or no
    /// such row: nothing.
    void selectContamination(const std::optional<platform::UUID>& id);
    /// Installs the observations of the fields (called by update()).
    void subscribeToFields();
    /// The contaminations editor's edit: into its row, then the rows into the target. An edit
    /// without row or without change does nothing.
    void updateContamination(const chemistry::Contamination& edited);
    /// A default contamination directly after the row with that uuid, selected; no id or no
    /// such row: nothing.
    void addContamination(const std::optional<platform::UUID>& after);
    /// Removes the row with that uuid and selects the one after it (the first after the last).
    void removeContamination(const std::optional<platform::UUID>& id);

private:
    void writeRowsBack();

    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

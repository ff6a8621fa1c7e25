#pragma once

// The table of the "Line Types Database" window: the view model's shown rows in twelve columns
// whose layout (order, widths, hidden columns) the user keeps by column identifier, a click on a
// sortable header setting the view model's sort order, the selection kept equal with the view
// model's both ways, its scroll requests followed 0.1 s later, a double click opening the line
// type editor on the row, and the row menu on a right click of the line, name, formula, mass,
// abundance and main isotopologue cells. Main thread only.
//
// The line type editor opens as a sheet over the table's window with each request (the type, the
// offered cluster types and main isotopologues, whether an unchanged type may be saved, and what
// saving does); setLineTypeEditorOpener() puts another opener in its place (tests).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QTableView>

#include "ChemistryUI/Maintenance/LineTypeMaintenanceMenu.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

class QMenu;

namespace chemistryui {

class LineTypeMaintenanceTableModel;

/// What the line type editor is opened with.
struct MaintenanceEditorRequest {
    chemistry::LineType lineType;
    std::vector<chemistry::ClusterType> clusterTypes;
    std::vector<chemistry::LineType> mainIsotopologues;
    bool alwaysAllowSave = false;
    /// Called with the saved type; a refusal keeps the editor open.
    EditorSaveAction<chemistry::LineType> save;
};
using MaintenanceEditorOpener = std::function<void(QWidget& over, MaintenanceEditorRequest request)>;

class LineTypeMaintenanceTableView : public QTableView {
public:
    /// `layout` keeps the column layout; by default the user's settings under
    /// "LineTypeMaintenanceTableViewConfig".
    explicit LineTypeMaintenanceTableView(std::shared_ptr<LineTypeMaintenanceViewModel> model,
                                          std::optional<uiextensions::TableLayoutStore> layout = std::nullopt,
                                          QWidget* parent = nullptr);
    ~LineTypeMaintenanceTableView() override;

    /// The opener of every maintenance table; none restores the line type editor sheet.
    static void setLineTypeEditorOpener(MaintenanceEditorOpener opener);

    LineTypeMaintenanceTableModel* tableModel() const noexcept { return tableModel_; }
    /// Takes the view model's shown rows again and shows its selection.
    void refresh();
    /// The row menu for the row at `row` of the shown rows (none: no clicked row), each entry's
    /// command on the road of the window's writes (`writeFrom`).
    std::vector<MaintenanceMenuEntry> rowMenu(std::optional<int> row);
    /// The row menu as a Qt menu, owned by the caller.
    QMenu* makeMenu(const std::vector<MaintenanceMenuEntry>& entries, QWidget* parent) const;
    /// The menu of the header: one checkable item per column that shows or hides it.
    QMenu* makeColumnsMenu(QWidget* parent);
    /// The primary action on a row of the shown rows: the editor on its line type.
    void openEditor(int row);

private:
    void followSelection();
    void scrollToRowID(const platform::UUID& id);
    MaintenanceEditors editors();

    std::shared_ptr<LineTypeMaintenanceViewModel> model_;
    LineTypeMaintenanceTableModel* tableModel_ = nullptr;
    bool followingModel_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

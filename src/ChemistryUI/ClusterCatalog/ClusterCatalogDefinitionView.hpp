#pragma once

// The "Catalog" tab of the cluster catalog window: the line type catalog the editors draw
// from, the table of the catalog's cluster types and its button bar (new type, remove, edit,
// "+ Database"). A double click edits a row (also in a read-only catalog); Copy puts the
// selected type on the clipboard as its JSON record under its transfer type, Paste opens the
// editor over a copy of the first pasted type (items that do not decode are ignored). The tab
// reloads the catalog each time it shows, unless the catalog has unsaved changes. The view
// model does all the work; its alerts are the window's to show. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "ChemistryUI/ClusterCatalog/LineTypePicker.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

class QAction;
class QComboBox;
class QTableView;
class QToolButton;

namespace chemistryui {

class ClusterTypeCatalogTableModel;

class ClusterCatalogDefinitionView : public QWidget {
public:
    /// `layout` keeps the table's columns (the user's settings under
    /// "ClusterCatalogDefinitionView" when none); `picker` chooses line types in the editors.
    ClusterCatalogDefinitionView(std::shared_ptr<ClusterCatalogViewModel> model,
                                 std::optional<uiextensions::TableLayoutStore> layout = std::nullopt,
                                 LineTypePicker picker = {}, QWidget* parent = nullptr);
    ~ClusterCatalogDefinitionView() override;

    QComboBox* lineCatalogPicker() const noexcept { return lineCatalogPicker_; }
    QTableView* table() const noexcept { return table_; }
    ClusterTypeCatalogTableModel* tableModel() const noexcept { return tableModel_; }
    QToolButton* addButton() const noexcept { return add_; }
    QToolButton* removeButton() const noexcept { return remove_; }
    QToolButton* editButton() const noexcept { return edit_; }
    QToolButton* addFromDatabaseButton() const noexcept { return addFromDatabase_; }
    QAction* pasteAction() const noexcept { return paste_; }

    // The actions, as the buttons, the table and the clipboard commands run them.
    void presentAddType();
    void removeSelected();
    void presentEditor(const std::optional<platform::UUID>& id);
    void presentAddFromDatabase();
    void copy();
    void paste();
    /// The user picks a line type catalog.
    void pickLineCatalog(const platform::UUID& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fillLineCatalogs();
    void followSelection();
    void presentEditorRequest(const std::string& name, ClusterTypeEditorRequest request);

    std::shared_ptr<ClusterCatalogViewModel> model_;
    LineTypePicker picker_;
    QComboBox* lineCatalogPicker_;
    QTableView* table_;
    ClusterTypeCatalogTableModel* tableModel_;
    QToolButton* add_;
    QToolButton* remove_;
    QToolButton* edit_;
    QToolButton* addFromDatabase_;
    QAction* paste_ = nullptr;
    bool following_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// The line catalog window's "Catalog" tab: the polarity picker ("All", "Cations", "Anions", an
// undo step each) and the search field over the table of the catalog's line types, with the bar
// under it: plus (new line type), minus (remove), pencil (edit), "+ Database" and
// "+ Isotopologues". A double click edits a row; Copy puts the selected line type on the
// clipboard; Paste opens the editor for a copy of the first pasted line type. The table scrolls
// to a row 0.5 s after the view model asks for it. Every change goes through the view model;
// the line type editor is the opener's (`LineTypeEditorOpener`). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QAbstractButton;
class QComboBox;
class QTableView;

namespace uiextensions {
class IconButton;
}

namespace chemistryui {

class LineCatalogTableModel;
class SearchField;

/// What the line type editor is opened with.
struct LineTypeEditorRequest {
    chemistry::LineType lineType;
    std::vector<chemistry::ClusterType> clusterTypes;
    std::vector<chemistry::LineType> mainIsotopologues;
    bool developer = false;
    /// Receives the line type the user saves; a refusal keeps the editor open.
    EditorSaveAction<chemistry::LineType> saveAction;
    /// The editor's window title; empty: "Edit " and the line type's formula.
    std::string title;
};
/// Opens the line type editor over `window`; none: the editing buttons stay disabled.
using LineTypeEditorOpener = std::function<void(QWidget& window, LineTypeEditorRequest request)>;
/// The program's opener: the line type editor dialog as a window-modal sheet over the window.
LineTypeEditorOpener lineTypeEditorSheet();

class LineCatalogDefinitionView : public QWidget {
public:
    /// The table's column layout (order, widths, hidden columns) is kept in `layout` when given.
    LineCatalogDefinitionView(std::shared_ptr<LineCatalogViewModel> model, LineTypeEditorOpener openEditor = {},
                              std::optional<uiextensions::TableLayoutStore> layout = std::nullopt,
                              QWidget* parent = nullptr);
    /// The key of the kept column layout.
    static constexpr const char* layoutKey = "LineCatalogDefinitionView";
    ~LineCatalogDefinitionView() override;

    QComboBox* polarityPicker() const noexcept { return polarity_; }
    SearchField* searchField() const noexcept { return search_; }
    QTableView* table() const noexcept { return table_; }
    LineCatalogTableModel& tableModel() const noexcept { return *tableModel_; }
    uiextensions::IconButton* addButton() const noexcept { return add_; }
    uiextensions::IconButton* removeButton() const noexcept { return remove_; }
    uiextensions::IconButton* editButton() const noexcept { return edit_; }
    QAbstractButton* databaseButton() const noexcept { return database_; }
    QAbstractButton* isotopologuesButton() const noexcept { return isotopologues_; }

    /// The editor for a new line type, for the selected row, for a copy of `lineType`.
    void addNewLineType();
    void editSelectedLineType();
    void editCopy(const chemistry::LineType& lineType);
    /// The copy the paste editor starts from: a new identity, made here, " Copy" appended to
    /// the descriptive and the short name.
    static chemistry::LineType copiedLineType(const chemistry::LineType& lineType);
    void copySelection() const;
    void paste();
    /// The "+ Database" picker over the window.
    void addFromDatabase();
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncSelection();

    std::shared_ptr<LineCatalogViewModel> model_;
    LineTypeEditorOpener openEditor_;
    uiextensions::UndoProvider<customunits::IonType> polarityUndo_;
    bool syncing_ = false;
    QComboBox* polarity_ = nullptr;
    SearchField* search_ = nullptr;
    QTableView* table_ = nullptr;
    LineCatalogTableModel* tableModel_ = nullptr;
    uiextensions::IconButton* add_ = nullptr;
    uiextensions::IconButton* remove_ = nullptr;
    uiextensions::IconButton* edit_ = nullptr;
    QAbstractButton* database_ = nullptr;
    QAbstractButton* isotopologues_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

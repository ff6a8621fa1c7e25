#pragma once

// The editing panel of the composition type catalog window: the catalog's flags ("Default"
// only where the default catalog may be edited, "Private"; both undoable), the list of its
// composition types in their colours (drag to reorder, double click to edit any type, Copy of
// the selected type, Paste of composition types: other items on the clipboard are ignored), the
// icon buttons (new, remove, edit) and "Add from Database". The view model does all the work.
// Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QAction;
class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace chemistryui {

class CompositionTypesCatalogTableView : public QWidget {
public:
    explicit CompositionTypesCatalogTableView(std::shared_ptr<CompositionTypeCatalogViewModel> model,
                                              QWidget* parent = nullptr);
    ~CompositionTypesCatalogTableView() override;

    QListWidget* list() const noexcept { return list_; }
    QCheckBox* defaultToggle() const noexcept { return default_; }
    QCheckBox* privateToggle() const noexcept { return private_; }
    QToolButton* addButton() const noexcept { return add_; }
    QToolButton* removeButton() const noexcept { return remove_; }
    QToolButton* editButton() const noexcept { return edit_; }
    QPushButton* addFromDatabaseButton() const noexcept { return addFromDatabase_; }
    QAction* pasteAction() const noexcept { return paste_; }

    void presentAddType();
    void presentEditor(const std::optional<platform::UUID>& id);
    void presentAddFromDatabase();
    void copy();
    void paste();
    void refresh();

private:
    void fill();
    void followSelection();
    void presentEditorRequest(const std::string& name, CompositionTypeEditorRequest request);

    std::shared_ptr<CompositionTypeCatalogViewModel> model_;
    uiextensions::UndoProvider<bool> defaultUndo_;
    uiextensions::UndoProvider<bool> privateUndo_;
    QCheckBox* default_;
    QCheckBox* private_;
    QListWidget* list_;
    QAction* paste_ = nullptr;
    QToolButton* add_;
    QToolButton* remove_;
    QToolButton* edit_;
    QPushButton* addFromDatabase_;
    bool filling_ = false;
    bool moving_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// The "Database" tab of the cluster catalog window: the picker of the cluster catalog to edit,
// the catalog commands "New", "Copy", "Remove" (asks first) and "Rename" (the name sheet), and
// the undoable toggles "Catalog is Default" (developer mode only) and "Catalog is Private".
// Picking another catalog while the loaded one has unsaved changes asks first; cancelling that
// question puts the picker and the model back on the loaded catalog, so that the commands act
// on the catalog the picker shows. Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace chemistryui {

class ClusterCatalogSelectionView : public QWidget {
public:
    explicit ClusterCatalogSelectionView(std::shared_ptr<ClusterCatalogViewModel> model, QWidget* parent = nullptr);
    ~ClusterCatalogSelectionView() override;

    QComboBox* picker() const noexcept { return picker_; }
    QPushButton* newButton() const noexcept { return new_; }
    QPushButton* copyButton() const noexcept { return copy_; }
    QPushButton* removeButton() const noexcept { return remove_; }
    QPushButton* renameButton() const noexcept { return rename_; }
    QCheckBox* defaultToggle() const noexcept { return isDefault_; }
    QCheckBox* privateToggle() const noexcept { return isPrivate_; }
    const platform::UUID& selectedClusterCatalogID() const noexcept { return selected_; }

    /// The user picks the catalog of that identifier.
    void pick(const platform::UUID& id);
    void refresh();

private:
    void fillPicker();
    void presentRename();
    void presentDeleteConfirmation();

    std::shared_ptr<ClusterCatalogViewModel> model_;
    platform::UUID selected_;
    uiextensions::UndoProvider<bool> defaultUndo_;
    uiextensions::UndoProvider<bool> privateUndo_;
    QComboBox* picker_;
    QPushButton* new_;
    QPushButton* copy_;
    QPushButton* remove_;
    QPushButton* rename_;
    QCheckBox* isDefault_;
    QCheckBox* isPrivate_;
    bool filling_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// The line catalog window's "Database" tab: the line catalog picker with the catalog's
// identifier line and "New", "Copy", "Remove" and "Rename", the cluster catalog picker, and the
// switches "Catalog is Default" (developer mode only) and "Catalog is Private", each switch an
// undo step. Picking another line catalog loads it at once, or first asks over unsaved edits;
// cancelling that question puts the picker and the model back on the loaded catalog. Main thread
// only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace chemistryui {

class LineCatalogSelectionView : public QWidget {
public:
    explicit LineCatalogSelectionView(std::shared_ptr<LineCatalogViewModel> model, QWidget* parent = nullptr);
    ~LineCatalogSelectionView() override;

    QComboBox* linePicker() const noexcept { return linePicker_; }
    QComboBox* clusterPicker() const noexcept { return clusterPicker_; }
    QLabel* catalogInfo() const noexcept { return info_; }
    QPushButton* newButton() const noexcept { return new_; }
    QPushButton* copyButton() const noexcept { return copy_; }
    QPushButton* removeButton() const noexcept { return remove_; }
    QPushButton* renameButton() const noexcept { return rename_; }
    QCheckBox* defaultSwitch() const noexcept { return isDefault_; }
    QCheckBox* privateSwitch() const noexcept { return isPrivate_; }

    /// The user picks the line catalog `id`.
    void pickLineCatalog(const platform::UUID& id);
    /// The user picks the cluster catalog `id`.
    void pickClusterCatalog(const platform::UUID& id);
    /// Reads the model again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(QComboBox* picker, const chemistry::CatalogList& list, const platform::UUID& current);

    std::shared_ptr<LineCatalogViewModel> model_;
    uiextensions::UndoProvider<bool> defaultUndo_;
    uiextensions::UndoProvider<bool> privateUndo_;
    bool filling_ = false;
    QComboBox* linePicker_;
    QLabel* info_;
    QPushButton* new_;
    QPushButton* copy_;
    QPushButton* remove_;
    QPushButton* rename_;
    QComboBox* clusterPicker_;
    QCheckBox* isDefault_;
    QCheckBox* isPrivate_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

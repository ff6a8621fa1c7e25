#pragma once

// The cluster type catalog window, 550 points wide: the tabs "Database" (the catalog picker
// and commands) and "Catalog" (the cluster types, shown first) over "Save" and "Close", the
// view model's alerts, and a guard against closing with unsaved changes ("Would you like to
// save the catalog changes?": "Save", "Don’t Save", "Cancel"). "Save" there closes the window
// only when the save succeeded; a failed save shows its alert and keeps the window and its
// edits. The window's height follows the selected tab. Main thread only.
//
//     auto* window = new ClusterCatalogView(clusterCatalogID, lineCatalogID, database, false, false, false,
//                                           {}, 0.02);
//     window->show();

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "ChemistryUI/ClusterCatalog/LineTypePicker.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

class QPushButton;
class QTabWidget;
class QUndoStack;

namespace chemistryui {

class ClusterCatalogDefinitionView;
class ClusterCatalogSelectionView;

class ClusterCatalogView : public QWidget {
public:
    /// The window's fixed width, in points.
    static constexpr int windowWidth = 550;

    /// `completion` runs when the window closes; `layout` keeps the table's columns (the user's
    /// settings when none).
    ClusterCatalogView(std::optional<platform::UUID> clusterCatalogID, std::optional<platform::UUID> lineCatalogID,
                       std::shared_ptr<referencedatabase::ReferenceDatabase> database, bool archive,
                       bool canEditDefault, bool developer, std::function<void()> completion,
                       double minimumIsotoplogueAbundance,
                       std::optional<uiextensions::TableLayoutStore> layout = std::nullopt, LineTypePicker picker = {},
                       QWidget* parent = nullptr);
    ~ClusterCatalogView() override;

    const std::shared_ptr<ClusterCatalogViewModel>& model() const noexcept { return model_; }
    QTabWidget* tabs() const noexcept { return tabs_; }
    ClusterCatalogSelectionView* databaseTab() const noexcept { return databaseTab_; }
    ClusterCatalogDefinitionView* catalogTab() const noexcept { return catalogTab_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* closeButton() const noexcept { return close_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CloseQuestion::Question closeQuestion();
    void fitHeight();
    void showAlert();

    std::shared_ptr<ClusterCatalogViewModel> model_;
    std::function<void()> completion_;
    QTabWidget* tabs_;
    ClusterCatalogSelectionView* databaseTab_;
    ClusterCatalogDefinitionView* catalogTab_;
    QPushButton* save_;
    QPushButton* close_;
    QUndoStack* undoStack_;
    CloseQuestion closeQuestion_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

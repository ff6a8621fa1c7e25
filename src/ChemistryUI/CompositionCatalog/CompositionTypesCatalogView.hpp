#pragma once

// The composition type catalog window, 490 points wide: the catalog picker (without "New"; its
// Save first writes the rows into the catalog) over the editing panel, and the view model's
// alerts. Closing with unsaved changes asks "Do you want to save the changes of the catalog?"
// ("Yes", "No") before the window closes; when the save after "Yes" fails, its alert shows and
// the window stays open with its edits. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QUndoStack;

namespace chemistryui {

class CatalogSelectionView;
class CompositionTypesCatalogTableView;

class CompositionTypesCatalogView : public QWidget {
public:
    static constexpr int windowWidth = 490;

    CompositionTypesCatalogView(std::optional<platform::UUID> catalogID,
                                std::shared_ptr<referencedatabase::ReferenceDatabase> database, bool archive,
                                bool canEditDefault, std::function<void()> completion, QWidget* parent = nullptr);
    ~CompositionTypesCatalogView() override;

    const std::shared_ptr<CompositionTypeCatalogViewModel>& model() const noexcept { return model_; }
    CatalogSelectionView* picker() const noexcept { return picker_; }
    CompositionTypesCatalogTableView* panel() const noexcept { return panel_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAlert();
    CloseQuestion::Question closeQuestion();
    /// The picker's default flag: the catalog's own, or the loaded catalog is the shipped default.
    void refreshIsDefault();

    std::shared_ptr<CompositionTypeCatalogViewModel> model_;
    std::function<void()> completion_;
    CatalogSelectionView* picker_ = nullptr;
    bool loadedShippedDefault_ = false;
    CompositionTypesCatalogTableView* panel_;
    QUndoStack* undoStack_;
    CloseQuestion closeQuestion_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// The target window, 500 points wide: the catalog picker for targets (always on the reference
// database, with "New"), a divider and the target editor. It owns the window's undo stack,
// folds the model's pending contamination into the target once when it is first shown, shows
// the model's alert with one "OK", and runs `completion` when it closes. Closing with unsaved
// edits asks "Do you want to save the changes of the Target?": "No" closes without saving,
// "Yes" saves in the window's `archive` mode and closes only when the save succeeded (a failed
// save shows the model's alert and keeps the window and its edits). Main thread only.
//
//     auto* window = new TargetView(targetID, lineCatalogID, Polarity::positive, false, [] { ... });
//     window->show();

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Target/TargetViewModel.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

class QUndoStack;

namespace chemistryui {

class CatalogSelectionView;
class TargetEditorView;

class TargetView : public QWidget {
public:
    /// The window's width, in points.
    static constexpr int windowWidth = 500;
    /// The name of the unsaved-changes question on the window's presentation queue.
    static constexpr const char* closeQuestionName = "targetSaveQuestion";

    TargetView(std::optional<platform::UUID> targetID, std::optional<platform::UUID> lineCatalogID,
               customunits::Polarity polarity, bool archive, std::function<void()> completion,
               QWidget* parent = nullptr);
    ~TargetView() override;

    const std::shared_ptr<TargetViewModel>& model() const noexcept { return model_; }
    CatalogSelectionView* picker() const noexcept { return picker_; }
    TargetEditorView* editor() const noexcept { return editor_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CloseQuestion::Question closeQuestion();
    void showAlert();

    std::shared_ptr<TargetViewModel> model_;
    std::function<void()> completion_;
    QUndoStack* undoStack_;
    CatalogSelectionView* picker_;
    TargetEditorView* editor_;
    CloseQuestion closeQuestion_;
    platform::NotificationCenter::ObserverToken savedObserver_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// The content of the materials window: the list of materials, the editor of the selected one,
// and the row "Save" (accent while edits are unsaved, disabled otherwise) and "Close". Closing
// while edits are unsaved asks "The are unsaved changes!"; its "Save" closes only once the
// save has succeeded (a failed save leaves the window open with the model's alert). It owns
// the window's undo stack (cleared whenever another material is bound to the editor) and
// shows the model's alerts with one button. Hosts place it in a window of their own or use
// MaterialsDialog.
//
//     auto* view = new chemistryui::MaterialsView(false, canClose, saveRequests, [] { ... });
//     view->setDismiss([dialog] { dialog->accept(); });
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Materials/MaterialsViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "UIExtensions/Binding.hpp"

class QPushButton;
class QUndoStack;

namespace chemistryui {

class MaterialsEditorView;
class MaterialsListView;

class MaterialsView : public QWidget {
public:
    /// The fixed width of the content, in points.
    static constexpr int contentWidth = 575;
    /// The name of the unsaved-changes question on the window's presentation queue.
    static constexpr const char* saveReminderName = "materialsSaveReminder";

    /// `canClose` is the host's flag, which the model keeps; each value of `save` saves while
    /// the view is shown; `completion` runs whenever the view disappears.
    MaterialsView(bool canEditDefault, uiextensions::Binding<bool> canClose,
                  std::optional<platform::Publisher<std::monostate>> save, std::function<void()> completion,
                  QWidget* parent = nullptr);
    ~MaterialsView() override;

    const std::shared_ptr<MaterialsViewModel>& model() const noexcept { return model_; }
    MaterialsListView* listView() const noexcept { return list_; }
    MaterialsEditorView* editorView() const noexcept { return editor_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* closeButton() const noexcept { return close_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

    /// What closing does once allowed; by default the view's window closes.
    void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }
    /// Leaves out the view's own Save and Close row (and its divider), for a host that shows its
    /// own row of the same actions, so that the window has one row of them.
    void hideButtonRow();
    /// The Close button: closes at once while the host's flag allows it, else asks first.
    void requestClose();
    /// Saves; closes when the save succeeded.
    void saveAndClose();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void presentAlert();
    void dismiss();

    uiextensions::Binding<bool> canClose_;
    std::shared_ptr<MaterialsViewModel> model_;
    std::function<void()> completion_;
    std::function<void()> dismiss_;
    QUndoStack* undoStack_;
    MaterialsListView* list_;
    MaterialsEditorView* editor_;
    QPushButton* save_;
    QPushButton* close_;
    QWidget* buttonBar_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

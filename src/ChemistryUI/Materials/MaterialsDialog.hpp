#pragma once

// The materials window as a window-modal dialog over a host window: the materials content with
// a second button row, "Save" (always enabled) and "Cancel". The dialog's "Cancel", the
// content's "Close", Escape and the window's close button all end it the same way: at once
// while nothing is unsaved, else after the question "The are unsaved changes!" (whose "Save"
// ends the dialog only when the save succeeded). The frame is kept under "MaterialsDialog".
//
//     auto dialog = std::make_unique<chemistryui::MaterialsDialog>();
//     dialog->beginSheet(hostWindow);      // keep `dialog` while the sheet is shown
//
// Nothing inside keeps the dialog alive; releasing it closes and releases its window. Main
// thread only.

#include <variant>

#include <QPointer>

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Binding.hpp"

class QDialog;
class QPushButton;
class QWidget;

namespace platform { class UserDefaults; }

namespace chemistryui {

class MaterialsView;

class MaterialsDialog {
public:
    /// The frame name under which the window's geometry is kept.
    static constexpr const char* frameAutosaveName = "MaterialsDialog";

    /// Builds the hidden window; its frame is kept in `defaults` (the user's settings when none),
    /// which must outlive the dialog.
    explicit MaterialsDialog(platform::UserDefaults* defaults = nullptr);
    ~MaterialsDialog();
    MaterialsDialog(const MaterialsDialog&) = delete;
    MaterialsDialog& operator=(const MaterialsDialog&) = delete;

    /// Shows the window as a window-modal sheet of `parent` (kept weakly).
    void beginSheet(QWidget* parent);

    QDialog* viewWindow() const noexcept { return viewWindow_; }
    MaterialsView* content() const noexcept { return content_; }
    QPushButton* saveButton() const noexcept { return save_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }
    /// Whether the dialog can still end its sheet (false once it has ended it).
    bool canEndSheet() const noexcept { return subscription_.isActive(); }

    /// A request to end the sheet (the content's and the dialog's closing send it).
    platform::PassthroughSubject<std::monostate> willClose;
    /// A request to save.
    platform::PassthroughSubject<std::monostate> save;
    /// False while the content holds unsaved edits.
    uiextensions::Binding<bool> canClose = uiextensions::Binding<bool>::stored(true);

private:
    QPointer<QDialog> viewWindow_;
    QPointer<QWidget> sheetParent_;
    MaterialsView* content_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    platform::Cancellable subscription_;
};

} // namespace chemistryui

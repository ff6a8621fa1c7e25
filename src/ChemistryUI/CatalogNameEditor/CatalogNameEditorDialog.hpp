#pragma once

// The small sheet in which the user types a catalog's new name: one labelled text field with the
// current name above the sheet's "OK" and "Cancel". "OK" stays disabled until Return has been
// pressed in the field at least once (typing alone does not enable it); it closes the sheet and
// hands the field's text to the opener's action. "Cancel" (or Escape) closes it without the
// action. The dialog checks nothing: what the name is worth is the action's business.
//
//     presentSheet(*this, "catalogName", [=](QWidget* window) {
//         return new CatalogNameEditorDialog(isPresented, rename, "Catalog Name", name, false, window);
//     });
//
// Main thread only.

#include <functional>
#include <string>

#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"

class QLineEdit;

namespace chemistryui {

class CatalogNameEditorDialog : public uiextensions::SheetBase {
public:
    using Action = std::function<void(const std::string&)>;

    /// `isPresented` is set to false when the sheet closes; `label` titles the field as it
    /// stands; `name` and `didChange` are the field's and the flag's first values.
    CatalogNameEditorDialog(uiextensions::Binding<bool> isPresented, Action action, std::string label,
                            std::string name, bool didChange, QWidget* parent = nullptr);

    QLineEdit* nameField() const noexcept { return nameField_; }
    /// Return has been pressed in the field (or the opener said so).
    bool didChange() const noexcept { return didChange_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Save at a quit takes the name as typed, as Return in the field would.
    void saveAtQuit() override;

private:
    bool didChange_;
    QLineEdit* nameField_;
};

/// Queues the sheet `sheetName` over `over`'s window in which the user renames a catalog: the
/// field titled `label` shows `name`, and the entered name goes to `rename`.
void presentRenameSheet(QWidget& over, std::string name, CatalogNameEditorDialog::Action rename,
                        std::string label = "Catalog Name", const std::string& sheetName = "renameCatalog");

} // namespace chemistryui

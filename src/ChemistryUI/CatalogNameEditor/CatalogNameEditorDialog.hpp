#pragma once

// The small sheet in which the user types a catalog's new name: one labelled text field with the
// current name, "OK" and "Cancel". "OK" stays disabled until Return has been pressed in the
// field at least once (typing alone does not enable it); it closes the sheet and hands the
// field's text to the opener's action. "Cancel" (or Escape) closes it without the action. The
// dialog checks nothing: what the name is worth is the action's business.
// Main thread only.

#include <functional>
#include <string>

#include <QDialog>

#include "UIExtensions/Binding.hpp"

class QLineEdit;
class QPushButton;

namespace chemistryui {

class CatalogNameEditorDialog : public QDialog {
public:
    using Action = std::function<void(const std::string&)>;

    /// `isPresented` is set to false by both buttons; `label` titles the field as it stands;
    /// `name` and `didChange` are the field's and the flag's first values.
    CatalogNameEditorDialog(uiextensions::Binding<bool> isPresented, Action action, std::string label,
                            std::string name, bool didChange, QWidget* parent = nullptr);

    QLineEdit* nameField() const noexcept { return nameField_; }
    QPushButton* okButton() const noexcept { return okButton_; }
    QPushButton* cancelButton() const noexcept { return cancelButton_; }
    bool didChange() const noexcept { return didChange_; }

    void ok();
    void cancel();

protected:
    void reject() override;

private:
    uiextensions::Binding<bool> isPresented_;
    Action action_;
    bool didChange_;
    QLineEdit* nameField_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace chemistryui

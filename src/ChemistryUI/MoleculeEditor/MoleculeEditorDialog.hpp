#pragma once

// The molecule editor: a window-modal dialog, titled by its opener, that edits a working copy of
// one chemical formula in the formula token field, above "Done" and "Cancel". Both buttons clear
// the opener's flag first; then "Done" hands the working copy to the callback (its identity,
// abundance, multiplicity and markup those of the molecule it was opened with; only the atoms are
// edited) and "Cancel" hands it nothing. Escape and the window's close button also clear the flag,
// but call no callback.
//
//     presentSheet(*this, "editFormula", [=](QWidget* window) {
//         return new MoleculeEditorDialog("Edit Formula", molecule, isPresented,
//                                         [=](std::optional<chemistry::Molecule> edited) { ... }, window);
//     });
//
// Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Chemistry/Formulas/Molecule.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"

class QPushButton;

namespace chemistryui {

class MoleculeTokenField;

class MoleculeEditorDialog : public uiextensions::SheetBase {
public:
    using Callback = std::function<void(std::optional<chemistry::Molecule>)>;

    /// Edits a copy of `molecule`, or of a new empty molecule when none is given.
    MoleculeEditorDialog(std::string title, std::optional<chemistry::Molecule> molecule,
                         uiextensions::Binding<bool> isPresented, Callback onDismiss = {}, QWidget* parent = nullptr);

    /// The working copy as the field has left it.
    chemistry::Molecule molecule() const { return molecule_.value(); }
    MoleculeTokenField* tokenField() const noexcept { return field_; }
    QPushButton* doneButton() const noexcept { return done_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }

private:
    platform::Published<chemistry::Molecule> molecule_;
    MoleculeTokenField* field_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

/// The same dialog for openers that always take the result: the callback must be given.
class MoleculeEditorDialogView : public MoleculeEditorDialog {
public:
    MoleculeEditorDialogView(uiextensions::Binding<bool> isPresented, std::optional<chemistry::Molecule> molecule,
                             Callback onDismiss, std::string title, QWidget* parent = nullptr);
};

} // namespace chemistryui

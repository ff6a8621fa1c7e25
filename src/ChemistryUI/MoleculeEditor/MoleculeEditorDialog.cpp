/*
 * Builds the molecule editor around a published working copy to which the token field is bound.
 * Done and Cancel both finish into one result handler, which clears the opener's flag and then
 * decides whether to call the callback. Cancel and the other ways of closing without a molecule
 * both arrive there as an empty result, and cancelled_ tells them apart.
 */
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "Platform/Foundation/Error.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace chemistryui {

MoleculeEditorDialog::MoleculeEditorDialog(std::string title, std::optional<chemistry::Molecule> molecule,
                                           uiextensions::Binding<bool> isPresented, Callback onDismiss,
                                           QWidget* parent)
    : SheetBase(parent), molecule_(molecule ? std::move(*molecule) : chemistry::Molecule()) {
    setWindowTitle(QString::fromStdString(title));
    // Every way of closing ends here once: the flag first, then the callback, which only the two
    // buttons reach (Escape and the close button close without an answer).
    setResultHandler<chemistry::Molecule>([this, isPresented = std::move(isPresented), onDismiss = std::move(onDismiss)](
                                              const std::optional<chemistry::Molecule>& result) {
        // Cleared before the callback, so the callback already finds the dialog marked as closed.
        isPresented.set(false);
        if (!onDismiss) return;
        if (result)
            onDismiss(result);
        else if (cancelled_)
            onDismiss(std::nullopt);
    });

    auto* stack = new QVBoxLayout(this);
    // The dialog keeps to the size its content asks for and cannot be resized by the user.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    uiextensions::groupedFormStyle(*form);
    field_ = new MoleculeTokenField(uiextensions::Binding<chemistry::Molecule>::to(molecule_), this);
    field_->setFixedSize(400, 72);
    form->addRow(field_);
    form->setAlignment(field_, Qt::AlignHCenter);
    stack->addLayout(form);

    done_ = dialogButton("Done", this);
    cancel_ = dialogButton("Cancel", this);
    uiextensions::applyButtonTone(done_, uiextensions::ButtonTone::confirm);
    // Return belongs to the field (it ends a token); neither button is a default.
    addDividedButtonRow(*stack, done_, cancel_);
    setConfirmingButton(done_);

    connect(done_, &QPushButton::clicked, this, [this] {
        // Must come before the working copy is read, so that an entry still being typed is part of
        // the result.
        field_->commitEditing();
        finish<chemistry::Molecule>(molecule_.value());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Set before finish, because the result handler reads it.
        cancelled_ = true;
        finish<chemistry::Molecule>(std::nullopt);
    });
}

// The callback is checked while the base class's arguments are evaluated, before any of the dialog
// is built. The empty Callback after the comma only gives both branches of the conditional the
// same type.
MoleculeEditorDialogView::MoleculeEditorDialogView(uiextensions::Binding<bool> isPresented,
                                                   std::optional<chemistry::Molecule> molecule, Callback onDismiss,
                                                   std::string title, QWidget* parent)
    : MoleculeEditorDialog(std::move(title), std::move(molecule), std::move(isPresented),
                           onDismiss ? std::move(onDismiss)
                                     : (platform::fatalError("the molecule editor needs a callback"), Callback()),
                           parent) {}

} // namespace chemistryui

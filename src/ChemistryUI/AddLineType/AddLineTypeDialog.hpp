#pragma once

// The add line type dialog: a window-modal sheet with the polarity ("Cation" or "Anion"), the
// degree of ionisation and the chemical formula as formula tokens (the formula above the field
// once it has atoms), then "Done" (enabled while the formula has atoms) and "Cancel". Both clear
// the opener's flag first; "Done" hands the callback a new line type, "Cancel" nothing; then the
// dialog closes (Escape and the close button close it without a callback). Each
// change of a row is an undo step of the window, named after the row. The dialog writes nothing
// to a catalog or the reference database. Main thread only.

#include <memory>

#include "ChemistryUI/AddLineType/AddLineTypeDialogModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace chemistryui {

class MoleculeTokenField;

class AddLineTypeDialog : public uiextensions::SheetBase {
public:
    AddLineTypeDialog(uiextensions::Binding<bool> isPresented, AddLineTypeDialogModel::OnDismiss onDismiss,
                      QWidget* parent = nullptr);
    ~AddLineTypeDialog() override;

    AddLineTypeDialogModel& model() const noexcept { return *model_; }
    QComboBox* polarityPicker() const noexcept { return polarity_; }
    QLineEdit* degreeField() const noexcept { return degree_; }
    /// The formula header; hidden while the formula has no atoms.
    QLabel* formulaHeader() const noexcept { return header_; }
    MoleculeTokenField* tokenField() const noexcept { return field_; }
    QPushButton* doneButton() const noexcept { return okButton(); }

    void done();
    void cancel();

private:
    void refresh();

    std::shared_ptr<AddLineTypeDialogModel> model_ = std::make_shared<AddLineTypeDialogModel>();
    uiextensions::Binding<bool> isPresented_;
    AddLineTypeDialogModel::OnDismiss onDismiss_;
    uiextensions::UndoProvider<customunits::IonType> polarityUndo_;
    uiextensions::UndoProvider<std::int64_t> degreeUndo_;
    uiextensions::UndoProvider<chemistry::Molecule> moleculeUndo_;
    QComboBox* polarity_ = nullptr;
    QLineEdit* degree_ = nullptr;
    QLabel* header_ = nullptr;
    MoleculeTokenField* field_ = nullptr;
    /// The polarity and degree came with the typed formula ("Ca2+"); choosing either clears it.
    uiextensions::Binding<bool> chargeWasTyped_ = uiextensions::Binding<bool>::stored(false);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

/*
 * Keeps the widgets and a model the dialog owns in step, in both directions. Edits reach the model
 * through the undo providers' bindings, and the model's changes come back through subscriptions
 * that call refresh(), which refills the rows and decides whether Done is enabled. The charge
 * handler and the two row handlers share chargeWasTyped_, which tells a charge typed in the
 * formula from one chosen in a row. done() and cancel() end the sheet, working on local copies
 * because the opener's callback may destroy the dialog.
 */
#include "ChemistryUI/AddLineType/AddLineTypeDialog.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace chemistryui {

// The undo providers are built on the model's values, so model_ must stay declared ahead of them
// in the class: members are initialised in declaration order.
AddLineTypeDialog::AddLineTypeDialog(uiextensions::Binding<bool> isPresented, AddLineTypeDialogModel::OnDismiss onDismiss,
                                     QWidget* parent)
    : SheetBase(parent), isPresented_(std::move(isPresented)), onDismiss_(std::move(onDismiss)),
      polarityUndo_(uiextensions::Binding<customunits::IonType>::to(model_->polarity), "Polarity"),
      degreeUndo_(uiextensions::Binding<std::int64_t>::to(model_->degreeOfIonisation), "Degree of Ionisation"),
      moleculeUndo_(uiextensions::Binding<chemistry::Molecule>::to(model_->molecule), "Chemical Formula") {
    auto* stack = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    polarity_ = new QComboBox(this);
    // The undefined ion type is not offered.
    polarity_->addItem(tr("Cation"), int(customunits::IonType::cation));
    polarity_->addItem(tr("Anion"), int(customunits::IonType::anion));
    form->addRow(tr("Polarity"), polarity_);
    degree_ = new QLineEdit(this);
    degree_->setValidator(new QIntValidator(degree_));
    form->addRow(tr("Degree of Ionisation"), degree_);
    stack->addLayout(form);
    header_ = new QLabel(this);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    stack->addWidget(header_);
    field_ = new MoleculeTokenField(moleculeUndo_.undoBinding(), this);
    // A charge typed with the formula ("CN-", "Ca2+") sets the polarity and the degree.
    field_->controller()->setChargeHandler([this](const std::optional<FormulaCharge>& typed) {
        // Without a typed charge the held polarity stays and the degree becomes 1: with anion and
        // 3 held, the result is anion and 1.
        const FormulaCharge charge = typed.value_or(FormulaCharge{model_->polarity.value(), 1});
        if (charge.ionType != model_->polarity.value()) polarityUndo_.undoBinding().set(charge.ionType);
        if (charge.degreeOfIonisation != model_->degreeOfIonisation.value())
            degreeUndo_.undoBinding().set(charge.degreeOfIonisation);
    }, chargeWasTyped_);
    field_->setFixedHeight(72);
    stack->addWidget(field_);
    addButtonRow(stack, QStringLiteral("Done"), true);
    okButton()->setDefault(true);

    polarityUndo_.attach(polarity_);
    degreeUndo_.attach(degree_);
    moleculeUndo_.attach(field_);

    // A polarity or degree chosen here is the user's: a formula typed anew leaves it.
    connect(polarity_, &QComboBox::activated, this, [this](int index) {
        // The combo box emits activated for a user's choice only, so setCurrentIndex() in
        // refresh() does not land here and clear the flag.
        chargeWasTyped_.set(false);
        polarityUndo_.undoBinding().set(customunits::IonType(polarity_->itemData(index).toInt()));
    });
    connect(degree_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // Parsed with the same locale that refresh() formats with, so a number shown with group
        // separators can be read back.
        const auto value = QLocale().toLongLong(degree_->text(), &ok);
        // No ion carries fewer than one charge: a degree outside the range keeps the one held,
        // and the field says so.
        const auto range = fieldranges::degreeOfIonisation();
        if (ok && !range.holds(double(value))) {
            uiextensions::sayNumberRefused(degree_, degree_->text(), range);
        } else if (ok) {
            uiextensions::clearNumberRefusal(degree_);
            // Leaving the field unedited also ends up here; an equal value must neither clear the
            // flag nor be set again.
            if (value != model_->degreeOfIonisation.value()) {
                chargeWasTyped_.set(false);
                degreeUndo_.undoBinding().set(value);
            }
        }
        // Puts the held degree back after a refused one, but only once the field has lost focus;
        // after Return the typed text stays.
        refresh();
    });
    connect(okButton(), &QPushButton::clicked, this, [this] { done(); });
    // Drops whatever already ties the Cancel button to this dialog, so that a click runs cancel()
    // alone. It must come before the connect below, which it would otherwise remove as well.
    disconnect(cancelButton(), nullptr, this, nullptr);
    connect(cancelButton(), &QPushButton::clicked, this, [this] { cancel(); });

    QPointer<AddLineTypeDialog> self(this);
    const auto again = [self](const auto&) {
        if (self) self->refresh();
    };
    subscriptions_.push_back(model_->molecule.sink(again));
    subscriptions_.push_back(model_->polarity.sink(again));
    subscriptions_.push_back(model_->degreeOfIonisation.sink(again));
}

AddLineTypeDialog::~AddLineTypeDialog() { subscriptions_.clear(); }

void AddLineTypeDialog::refresh() {
    if (!polarity_) return;
    const int index = polarity_->findData(int(model_->polarity.value()));
    // An undefined polarity has no row, so findData() gives -1 and the box keeps the row it shows.
    if (index >= 0) polarity_->setCurrentIndex(index);
    // The text is left alone while the user is in the field, since any change of the model would
    // otherwise overwrite a half-typed number.
    if (!degree_->hasFocus()) degree_->setText(QLocale().toString(qlonglong(model_->degreeOfIonisation.value())));
    const auto formula = QString::fromStdString(model_->molecule.value().formula());
    header_->setText(formula);
    header_->setVisible(!formula.isEmpty());
    okButton()->setEnabled(!model_->molecule.value().atoms.empty());
}

void AddLineTypeDialog::done() {
    // Comes before the check, so that the check and the new line type both read the model as the
    // field leaves it.
    field_->commitEditing();
    if (model_->molecule.value().atoms.empty()) return;
    isPresented_.set(false);
    // The callback may delete the dialog and its members with it. The copies keep the model and
    // the callback alive through the call, and the guarded pointer tells whether there is still a
    // dialog to close.
    const auto model = model_;
    const auto onDismiss = onDismiss_;
    QPointer<AddLineTypeDialog> self(this);
    model->done(onDismiss);
    if (self) self->accept();
}

void AddLineTypeDialog::cancel() {
    isPresented_.set(false);
    const auto onDismiss = onDismiss_;
    QPointer<AddLineTypeDialog> self(this);
    if (onDismiss) onDismiss(std::nullopt);
    if (self) self->SheetBase::reject();
}

} // namespace chemistryui

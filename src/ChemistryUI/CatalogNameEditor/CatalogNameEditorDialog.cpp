#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace chemistryui {

CatalogNameEditorDialog::CatalogNameEditorDialog(uiextensions::Binding<bool> isPresented, Action action,
                                                 std::string label, std::string name, bool didChange, QWidget* parent)
    : QDialog(parent), isPresented_(std::move(isPresented)), action_(std::move(action)), didChange_(didChange),
      nameField_(new QLineEdit(QString::fromStdString(name))), okButton_(dialogButton("OK")),
      cancelButton_(dialogButton("Cancel")) {
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(350);
    auto* stack = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    uiextensions::groupedFormStyle(*form);
    form->addRow(new QLabel(QString::fromStdString(label)), nameField_);
    stack->addLayout(form);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    // No button answers Return: Return belongs to the field.
    for (auto* button : {okButton_, cancelButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The committing button stands out in the accent colour.
    QPalette prominent = okButton_->palette();
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    okButton_->setPalette(prominent);
    auto* row = new QHBoxLayout;
    row->addWidget(okButton_);
    row->addStretch(1);
    row->addWidget(cancelButton_);
    stack->addLayout(row);

    okButton_->setEnabled(didChange_);
    connect(nameField_, &QLineEdit::returnPressed, this, [this] {
        didChange_ = true;
        okButton_->setEnabled(true);
    });
    connect(okButton_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
}

void CatalogNameEditorDialog::ok() {
    if (!didChange_) return;
    const auto name = nameField_->text().toStdString();
    isPresented_.set(false);
    QDialog::accept();
    if (action_) action_(name);
}

void CatalogNameEditorDialog::cancel() {
    isPresented_.set(false);
    QDialog::reject();
}

void CatalogNameEditorDialog::reject() { cancel(); }

} // namespace chemistryui

#include "ZorvikUI/PasswordView.hpp"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvikui {

PasswordView::PasswordView(Handler onDismiss, QWidget* parent)
    : SheetBase(parent), onDismiss_(std::move(onDismiss)), field_(new QLineEdit(this)) {
    setWindowTitle("Password");
    setFixedWidth(250);
    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName("Password");
    auto* form = new QFormLayout;
    form->addRow("Password", field_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Return in the field does nothing by itself: only the button confirms.
    addButtonRow(layout, "OK", true);
    // A password is asked for again when needed: a quit signs in with none.
    setAsksAtQuit(false);
    connect(okButton(), &QPushButton::clicked, this, [this] { confirm(); });
    connect(this, &QDialog::rejected, field_, &QLineEdit::clear);
}

void PasswordView::confirm() {
    const std::string password = field_->text().toStdString();
    field_->clear();
    if (onDismiss_) onDismiss_(password);
    finishWith(std::any(true));
}

} // namespace zorvikui

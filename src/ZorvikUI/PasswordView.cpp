#include "ZorvikUI/PasswordView.hpp"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvikui {

PasswordView::PasswordView(Handler onDismiss, QWidget* parent)
    : QDialog(parent), onDismiss_(std::move(onDismiss)), field_(new QLineEdit(this)), ok_(new QPushButton("OK", this)) {
    setWindowTitle("Password");
    setFixedWidth(250);
    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName("Password");
    auto* form = new QFormLayout;
    form->addRow("Password", field_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    ok_->setMinimumWidth(56);
    // Return in the field does nothing by itself: only the button confirms.
    ok_->setAutoDefault(false);
    ok_->setDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(divider);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
}

void PasswordView::confirm() {
    const std::string password = field_->text().toStdString();
    field_->clear();
    if (onDismiss_) onDismiss_(password);
    accept();
}

} // namespace zorvikui

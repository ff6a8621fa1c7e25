#include "UIExtensions/SheetBase.hpp"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPointer>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"

namespace uiextensions {

SheetEndAsked::SheetEndAsked(std::function<void()> carryOut) : QEvent(eventType()), carryOut(std::move(carryOut)) {
    setAccepted(false);
}

QEvent::Type SheetEndAsked::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

SheetBase::SheetBase(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    alertPresenter_ = new Presenter(std::make_shared<platform::PresentationQueue>(), this, false);
}

SheetBase::~SheetBase() = default;

void SheetBase::openSheet() {
    setWindowModality(Qt::WindowModal);
    open();
}

QDialogButtonBox* SheetBase::addButtonRow(QBoxLayout* layout, const QString& okTitle, bool divider, int spacing) {
    if (divider) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
    }
    buttonBox_ = new QDialogButtonBox(this);
    buttonBox_->setCenterButtons(true);
    ok_ = buttonBox_->addButton(okTitle, QDialogButtonBox::AcceptRole);
    cancel_ = buttonBox_->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    applyButtonTone(ok_, ButtonTone::confirm);
    applyButtonTone(cancel_, ButtonTone::neutral);
    // Return in a field commits the field, not the sheet.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    if (spacing >= 0) {
        if (auto* row = buttonBox_->layout()) row->setSpacing(spacing);
    }
    connect(cancel_, &QAbstractButton::clicked, this, &SheetBase::reject);
    // The box makes its first confirming button the default when it is shown, unless a default
    // was chosen: the filter sees which was the case.
    buttonBox_->installEventFilter(this);
    layout->addWidget(buttonBox_);
    return buttonBox_;
}

void SheetBase::presentAlert(platform::UserAlert alert, std::function<void()> dismissed) {
    alerts().alert(std::move(alert), std::move(dismissed), "sheetAlert");
}

platform::PresentationQueue& SheetBase::alerts() const { return alertPresenter_->queue(); }

QMessageBox* SheetBase::alertBox() const { return alertPresenter_->messageBox(); }

bool SheetBase::endIsHeld(std::function<void()> carryOut) {
    SheetEndAsked asked(std::move(carryOut));
    QCoreApplication::sendEvent(this, &asked);
    return asked.isAccepted();
}

void SheetBase::finishWith(std::any result) {
    if (finished_) return;
    const QPointer<SheetBase> self(this);
    if (endIsHeld([self, result] {
            if (self) self->finishWith(result);
        }))
        return;
    finished_ = true;
    result_ = std::move(result);
    const bool accepted = result_.has_value();
    if (resultHandler_) resultHandler_(result_);
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
}

void SheetBase::reject() { finishWith({}); }

void SheetBase::done(int result) {
    // An end that passed `finishWith` was looked at there already.
    const QPointer<SheetBase> self(this);
    if (!finished_ && endIsHeld([self, result] {
            if (self) self->done(result);
        }))
        return;
    QDialog::done(result);
}

void SheetBase::keyPressEvent(QKeyEvent* event) {
    // A field has committed its text when Return reaches the sheet; without a default of the
    // sheet's own choosing, Return confirms nothing, half edited or not.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasChosenDefault_) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SheetBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buttonBox_ && event->type() == QEvent::Show) {
        hasChosenDefault_ = false;
        for (const auto* button : findChildren<QPushButton*>())
            if (button->isDefault()) hasChosenDefault_ = true;
    }
    return QDialog::eventFilter(watched, event);
}

void SheetBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (buttonBox_ && !hasChosenDefault_)
        for (auto* button : buttonBox_->findChildren<QPushButton*>()) button->setDefault(false);
}

} // namespace uiextensions

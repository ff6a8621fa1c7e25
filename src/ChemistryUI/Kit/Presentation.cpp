#include "ChemistryUI/Kit/Presentation.hpp"

#include <memory>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

QMessageBox* messageBox(QWidget& over, const std::string& title, const std::optional<std::string>& message) {
    auto* box = new QMessageBox(over.window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(qText(title));
    if (message) box->setInformativeText(qText(*message));
    return box;
}

} // namespace

void presentAlert(QWidget& over, const ChemistryAlert& alert) {
    auto* box = messageBox(over, alert.title, alert.message);
    box->setWindowTitle(qText(alert.title));
    auto* ok = box->addButton(QMessageBox::Ok);
    dialogButtonLabel(*ok, "OK");
    box->open();
}

void presentConfirmation(QWidget& over, Confirmation confirmation) {
    auto* box = messageBox(over, confirmation.title, confirmation.message);
    box->setWindowTitle(qText(confirmation.title));
    auto* action = box->addButton(qText(confirmation.actionTitle),
                                  confirmation.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    action->setMinimumWidth(dialogButtonMinimumWidth);
    auto* cancel = box->addButton(QMessageBox::Cancel);
    dialogButtonLabel(*cancel, "Cancel");
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    auto shared = std::make_shared<Confirmation>(std::move(confirmation));
    QObject::connect(box, &QMessageBox::finished, box, [box, action, shared](int) {
        if (box->clickedButton() == action) {
            if (shared->action) shared->action();
        } else if (shared->cancelled) {
            shared->cancelled();
        }
    });
    box->open();
}

QDialog* presentSheet(QWidget& over, QWidget* content) {
    auto* sheet = new QDialog(over.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    sheet->open();
    return sheet;
}

} // namespace chemistryui

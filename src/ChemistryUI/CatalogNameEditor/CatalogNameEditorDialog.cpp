/*
 * Runs the rename sheet around one flag, didChange_, which decides whether OK may finish it.
 * Return in the field, caught by the event filter, or a save at quit sets the flag; OK then
 * finishes with the field's text. The result handler, set at the start of the constructor, passes
 * a name on to the action.
 */
#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"

#include <optional>

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace chemistryui {

CatalogNameEditorDialog::CatalogNameEditorDialog(uiextensions::Binding<bool> isPresented, Action action,
                                                 std::string label, std::string name, bool didChange, QWidget* parent)
    : SheetBase(parent), didChange_(didChange), nameField_(new QLineEdit(QString::fromStdString(name))) {
    setResultHandler<std::string>([isPresented = std::move(isPresented), action = std::move(action)](
                                      const std::optional<std::string>& result) {
        // Cleared before the action runs, so the action already finds the sheet marked as closed.
        // An empty result stands for a sheet ended without a name.
        isPresented.set(false);
        if (result && action) action(*result);
    });
    setMinimumWidth(350);
    auto* stack = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    uiextensions::groupedFormStyle(*form);
    form->addRow(new QLabel(QString::fromStdString(label)), nameField_);
    stack->addLayout(form);
    addButtonRow(stack, QStringLiteral("OK"), true);
    dialogButtonLabel(*okButton(), "OK");
    dialogButtonLabel(*cancelButton(), "Cancel");

    okButton()->setEnabled(didChange_);
    nameField_->installEventFilter(this);
    connect(okButton(), &QPushButton::clicked, this, [this] {
        // The text is read at the click, not at Return: Return after "A", then typing on to "AB",
        // hands over "AB".
        if (didChange_) finish<std::string>(nameField_->text().toStdString());
    });
}

bool CatalogNameEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Return submits the field and goes no further: it must not press the sheet's OK.
    if (watched == nameField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            didChange_ = true;
            okButton()->setEnabled(true);
            // The line edit never sees this key press, so it does not emit returnPressed for it
            // either.
            return true;
        }
    }
    return SheetBase::eventFilter(watched, event);
}

void CatalogNameEditorDialog::saveAtQuit() {
    // OK's handler does nothing while the flag is false, so the flag and the button are set before
    // the base class takes over.
    didChange_ = true;
    okButton()->setEnabled(true);
    SheetBase::saveAtQuit();
}

void presentRenameSheet(QWidget& over, std::string name, CatalogNameEditorDialog::Action rename, std::string label,
                        const std::string& sheetName) {
    // The sheet is queued and may be built after this call has returned, so the lambda owns its
    // texts and the action.
    presentSheet(over, sheetName,
                 [name = std::move(name), rename = std::move(rename), label = std::move(label)](QWidget* window) {
                     return new CatalogNameEditorDialog(uiextensions::Binding<bool>::stored(true), rename, label, name,
                                                        false, window);
                 });
}

} // namespace chemistryui

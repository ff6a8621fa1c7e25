#pragma once

// Answers a file dialog of the program as a person does: the name typed into its name field, then
// the dialog's own accepting. Not `QFileDialog::selectFile`, which leaves the name field as it
// stands while the field has the keyboard focus: a dialog whose focus arrived first would keep
// the name it proposed, now and then, as the focus comes sooner or later than the answer.
//
//     testsupport::typeIntoFileDialog(*dialog, QStringLiteral("/data/missing/elsewhere.vlr"));
//
// Main thread, with the dialog shown.

#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace testsupport {

/// Types `name` (a name in the folder shown, or a whole path) into the dialog's name field and
/// accepts the dialog; false when it has no name field (the platform's own dialog).
inline bool typeIntoFileDialog(QFileDialog& dialog, const QString& name) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return false;
    // Typing into the focused field takes the list's selection of the proposed file away; without
    // the focus (the offscreen platform, or before the dialog's focus arrives) that is done here,
    // or the selection would be chosen over the name typed.
    if (auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"))) list->clearSelection();
    field->setText(name);
    static_cast<QDialog&>(dialog).accept(); // the file dialog's own accepting
    return true;
}

} // namespace testsupport

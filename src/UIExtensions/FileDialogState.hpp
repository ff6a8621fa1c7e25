#pragma once

// What the file dialogs hand on to the next one: the folder last visited, the history, the
// sidebar, the view. Qt's dialog keeps that in its own settings file, which it writes as it
// closes, syncing the disk on the thread that closes it: the main thread then answers nothing for
// 15 ms with the disk idle and for half a second under load. The program's dialogs keep it
// themselves: in memory for the session, and in the user's settings written by a worker.
//
//     QFileDialog dialog(parent, title);
//     uiextensions::restoreFileDialogState(dialog);
//     const bool chosen = dialog.exec() == QDialog::Accepted;
//     uiextensions::keepFileDialogState(dialog);
//
// Main thread only.

#include <QString>

class QFileDialog;
class QWidget;

namespace platform { class UserDefaults; }

namespace uiextensions {

/// The key of the dialogs' state in the user's settings.
inline constexpr const char* fileDialogStateKey = "FileDialogState";

/// Stops Qt's own settings of its dialogs, which no longer reach the disk, and keeps the dialogs'
/// state in `defaults` (which must outlive the workers; none: in memory only), from which the
/// first dialog takes it. Before the first dialog.
void keepFileDialogStateIn(platform::UserDefaults* defaults);

/// Gives a new dialog the state the last one left.
void restoreFileDialogState(QFileDialog& dialog);

/// Keeps the state the dialog leaves, as it closes; the user's settings are written on a worker.
void keepFileDialogState(const QFileDialog& dialog);

} // namespace uiextensions
